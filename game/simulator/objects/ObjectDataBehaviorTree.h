// Behaviour trees as object-data items. A tree record (big-endian): structure version (s16), node
// count (s16), type, parameter count, local count, 0, tree version (32 bits; its low 8 bits are
// used), then the 20-byte nodes. Trees come from the namespace's tree-set resource or from 'BHAV'
// resources of IFF files, and are used in place; a record shorter than its node count needs is
// not a tree.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "base/BE.h"
#include "game/simulator/objects/IObjectDataResource.h"
#include "game/simulator/objects/SmartDataFactory.h"

class ERQueltTreeSet;
class iResFile;
namespace Memory {
struct HandleNode;
}

// One 20-byte node: a 16-bit code (a primitive below 256 or a tree to call, bit 15 aside), the true
// and false targets and 16 operand bytes.
struct BehaviorNode {
  BE<uint16_t> code;
  uint8_t trueTarget;
  uint8_t falseTarget;
  uint8_t operands[16];

  int GetPrimCode() const { return code & 0x7FFF; }
  int GetTreeID() const { return code & 0x7FFF; }
};
static_assert(sizeof(BehaviorNode) == 20);

class ObjectDataBehaviorTree : public IObjectDataResource {
 public:
  static constexpr uint32_t kType = 0x42484156;  // 'BHAV'
  static constexpr uint32_t kHeaderSize = 12;
  static constexpr uint32_t kNodeSize = 20;

  // Reloads the tree for the ID cheaply (the tree cache's reload).
  virtual bool GetFromDataID(const ObjectDataID& id) = 0;

  ObjectDataID GetDataID() override { return m_id; }
  bool GetResourceName(StringBuffer& name) override;
  bool SetResourceName(const StringBuffer& name) override;

  // Readers of the record (0 without one).
  int GetStructVersion() const;
  int GetNumNodes() const;
  int GetType() const;
  // From 0x8002 on the stored counts; 0x8001 caps both at 4; older versions have 4 parameters and
  // no locals.
  int GetNumParams() const;
  int GetNumLocals() const;
  int GetTreeVersion() const;
  // The node at the index, or null outside the tree.
  const BehaviorNode* GetNode(int index) const;
  const unsigned char* GetRecord() const { return m_record; }
  short GetResID() const { return m_resID; }
  void SetResID(short id) { m_resID = id; }

  // A record of `size` bytes holds its header and every node it counts.
  static bool RecordHolds(const unsigned char* record, uint32_t size);

 protected:
  // Takes a record of `size` bytes, or none when it is too short for its nodes.
  void SetRecord(const unsigned char* record, uint32_t size);

  short m_resID = 0;
  bool m_owns = false;
  std::string m_name;  // at most 64 characters
  const unsigned char* m_record = nullptr;
  ObjectDataID m_id{0, 0};
};

// Trees read in place from the namespace's tree-set resource. Objects come from a pool of 5 blocks.
class ResourceBehaviorTree
    : public ConsoleUnknownImpl<ObjectDataBehaviorTree, kIID_ObjectDataBehaviorTree> {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  ~ResourceBehaviorTree() override;

  // Looks the tree up in the set of the ID's namespace, taking the tree's own reference on that set
  // when it did not read from it yet.
  bool LoadFromDataID(const ObjectDataID& id) override;
  // The tree at the 1-based index of the namespace's set.
  bool LoadFromIndex(unsigned int namespaceID, int index) override;
  bool SaveDataByID(const ObjectDataID& id) override { return false; }
  uint32_t GetDataSourceType() override { return kDataSourceResource; }
  // Looks the tree up in the set the namespace selector holds (giving the selector the loaded set
  // when it has none), without a reference of its own.
  bool GetFromDataID(const ObjectDataID& id) override;

  ERQueltTreeSet* GetTreeSet() const { return m_treeSet; }

 private:
  void ReleaseOwnedSet();
  // Points at the tree of the set, or at none.
  bool LookUp(int treeID);
  // Takes an owned reference on the namespace's set; false when it does not load.
  bool TakeNamespaceSet(unsigned int namespaceID);

  ERQueltTreeSet* m_treeSet = nullptr;
  unsigned int m_setNamespace = 0xFFFFFFFFu;
};

// Trees read from and written to 'BHAV' resources of IFF files.
class IFFBehaviorTree
    : public ConsoleUnknownImpl<ObjectDataBehaviorTree, kIID_ObjectDataBehaviorTree> {
 public:
  ~IFFBehaviorTree() override;

  bool LoadFromDataID(const ObjectDataID& id) override;
  bool LoadFromIndex(unsigned int namespaceID, int index) override;
  // Adds the tree as a 'BHAV' resource to the namespace's file and writes it.
  bool SaveDataByID(const ObjectDataID& id) override;
  uint32_t GetDataSourceType() override { return kDataSourceIFF; }
  bool GetFromDataID(const ObjectDataID& id) override { return LoadFromDataID(id); }

 private:
  // Points at the resource's record and takes its name and ID.
  bool TakeResource(iResFile* file, Memory::HandleNode* handle);
};
