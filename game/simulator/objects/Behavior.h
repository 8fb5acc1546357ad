// The behaviour-tree source of one object definition: maps tree IDs to namespaces (256-4095 the
// global file, 4096-8191 the object's own file, 8192-9000 the semi-global file its family shares),
// loads trees, hands single nodes to the interpreter through a shared cache of three reused tree
// objects, resolves tree names, counts trees, sums tree versions and finds behaviour constants.
#pragma once

#include <cstdint>
#include <vector>

#include "game/simulator/objects/IConsoleUnknown.h"
#include "game/simulator/objects/SmartDataFactory.h"

class ERQueltTreeSet;
class ObjSelector;
class ObjectDataBehaviorConstants;
class ObjectDataBehaviorTree;
struct BehaviorNode;

// The behaviour language: the names and properties of the primitives that the behaviour editor
// asks for. The game's language (XObjLang) keeps the base's answers: every text is left as it is,
// no primitive is counted, none is single-exit or yielding, and there is no swizzler.
class Language {
 public:
  virtual ~Language() = default;
  virtual void GetTreeTypeName(short treeClass, char* text) {}
  virtual void GetNodeText(const BehaviorNode* node, char* text) {}
  virtual void GetNodeTitle(const BehaviorNode* node, char* text) {}
  virtual void GetPrimName(int primitive, char* text) {}
  virtual int CountPrimitives() { return 0; }
  virtual bool IsSingleExit(int primitive) { return false; }
  virtual bool IsYielding(const BehaviorNode* node) { return false; }
  virtual void* GetSwizzler() { return nullptr; }
};

class Behavior : public IConsoleUnknown {
 public:
  static constexpr int kTreeCacheSize = 3;
  enum TreeClass { kNotATree = 0, kGlobal = 1, kLocal = 2, kSemiGlobal = 3 };

  ~Behavior() override;

  // Keeps the language, its swizzler and the selector; the first behaviour fills the shared cache.
  virtual void Init(Language* language, ObjSelector* selector);
  // The namespace of the tree ID, -1 for none.
  virtual unsigned int GetResFileID(short treeID);
  virtual int CountTrees(short treeClass) = 0;
  virtual bool GetTreeByIndex(int index, short treeClass, ObjectDataBehaviorTree** out) = 0;
  // 0 when no file knows the name.
  virtual short GetTreeIDByName(const char* name) = 0;

  static int GetTreeClass(int treeID);
  static int GetBaseID(int treeClass);

  // Loads the tree into *tree (made through the factory when null): LoadFromDataID when `load`,
  // else the cheap GetFromDataID. False for a tree ID without namespace.
  bool GetTree(short treeID, ObjectDataBehaviorTree** tree, bool load);
  // A pointer to the node through the shared cache, valid until its tree leaves the cache.
  bool GetNodeRef(short treeID, int index, const BehaviorNode** out);
  bool GetNode(short treeID, int index, BehaviorNode* out);
  // True when another node of the tree has the index as its true or false target.
  bool IsNodeReachable(short treeID, int index);
  // (version of the tree & 0xFF) << 16 plus the sum of (version & 0xFF) over the tree and every
  // tree it calls, each counted once.
  int GetCumulativeTreeVersion(short treeID);
  short GetTreeIDByNameFast(const char* name) { return GetTreeIDByName(name); }
  // The namespace's cached constants of the ID (constants IDs use the tree-ID ranges), with one
  // reference added for the caller.
  bool GetConstants(short constantsID, ObjectDataBehaviorConstants** out);

  unsigned int GetNamespaceID() const;
  unsigned int GetSemiGlobalNamespaceID() const;
  static unsigned int GetGlobNamespaceID();

  // The shared cache (front: most recently used).
  static const std::vector<ObjectDataBehaviorTree*>& GetCachedTrees() { return s_cachedTrees; }

 protected:
  ObjSelector* m_selector = nullptr;
  Language* m_language = nullptr;
  void* m_swizzler = nullptr;
  bool m_initialised = false;

  static std::vector<ObjectDataBehaviorTree*> s_cachedTrees;
  static int s_cacheTreesRefCount;
};

// Trees from the tree-set resources of the three namespaces.
class ResourceBehavior : public ConsoleUnknownImpl<Behavior, kIID_Behavior> {
 public:
  ~ResourceBehavior() override;

  // References the local, semi-global and global tree sets.
  void Init(Language* language, ObjSelector* selector) override;
  int CountTrees(short treeClass) override;
  bool GetTreeByIndex(int index, short treeClass, ObjectDataBehaviorTree** out) override;
  // The local set, then the semi-global, then the global (case ignored).
  short GetTreeIDByName(const char* name) override;

 private:
  ERQueltTreeSet* SetOfClass(short treeClass) const;

  ERQueltTreeSet* m_localSet = nullptr;
  ERQueltTreeSet* m_semiGlobalSet = nullptr;
  ERQueltTreeSet* m_globalSet = nullptr;
};

// Trees from 'BHAV' resources of the namespaces' IFF files.
class IFFBehavior : public ConsoleUnknownImpl<Behavior, kIID_Behavior> {
 public:
  int CountTrees(short treeClass) override;
  bool GetTreeByIndex(int index, short treeClass, ObjectDataBehaviorTree** out) override;
  short GetTreeIDByName(const char* name) override;
};
