/*
 * Serves the behaviour trees of one object. A tree ID is turned into a namespace by its range, and
 * the tree is then loaded from there, either into an object the caller holds or, for single-node
 * lookups, into a cache shared by all behaviours. Init has to come before local trees and node
 * lookups, since it stores the selector that knows the namespaces and fills the cache. The two
 * subclasses differ in how they count trees and find them by index or name: one asks tree sets it
 * holds references on, the other the namespaces' resource files.
 */
#include "game/simulator/objects/Behavior.h"

#include <algorithm>

#include "engine/resource/EQueltTreeSetMan.h"
#include "engine/resource/ERQueltTreeSet.h"
#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/NamespaceSelector.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataBehaviorConstants.h"
#include "game/simulator/objects/ObjectDataBehaviorTree.h"
#include "game/simulator/objects/ObjectDataFiles.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ResFile.h"

// Ordered by use, with the object to be reloaded next at the back; the cache holds one reference
// on each.
std::vector<ObjectDataBehaviorTree*> Behavior::s_cachedTrees;
// Number of living behaviours whose Init has run; the cache is released when it falls to zero.
int Behavior::s_cacheTreesRefCount = 0;

namespace {

constexpr unsigned int kBehaviorNoNamespace = 0xFFFFFFFFu;

// A reference on the tree set of a build-file entry, or null.
ERQueltTreeSet* BehaviorTreeSetRef(const ResFile* entry) {
  const uint32_t id = entry != nullptr ? static_cast<uint32_t>(entry->treeSetID) : 0;
  // ID 0 means that the entry has no tree set.
  if (id == 0) return nullptr;
  return static_cast<ERQueltTreeSet*>(_quelttreesetman.AddRef(id, nullptr, 0));
}

}  // namespace

// ---- Behavior ----

Behavior::~Behavior() {
  // A behaviour without Init was never counted, so it must not lower the count and free trees that
  // others still use.
  if (!m_initialised) return;
  if (--s_cacheTreesRefCount <= 0) {
    for (ObjectDataBehaviorTree* tree : s_cachedTrees) tree->Release();
    s_cachedTrees.clear();
    s_cacheTreesRefCount = 0;
  }
}

void Behavior::Init(Language* language, ObjSelector* selector) {
  m_language = language;
  m_selector = selector;
  m_swizzler = language != nullptr ? language->GetSwizzler() : nullptr;
  // Only the first Init, or the first after the cache was released, has to fill it.
  if (s_cachedTrees.empty()) {
    for (int i = 0; i < kTreeCacheSize; ++i) {
      ObjectDataBehaviorTree* tree = new ResourceBehaviorTree;
      tree->AddRef();
      s_cachedTrees.push_back(tree);
    }
  }
  // Counted once per object even if Init runs again, to match the single decrement in the
  // destructor.
  if (!m_initialised) ++s_cacheTreesRefCount;
  m_initialised = true;
}

// Both ends belong to each range: 4095 is global and 4096 local, while 255, 9001 and negative IDs
// give kNotATree.
int Behavior::GetTreeClass(int treeID) {
  if (treeID >= 256 && treeID <= 4095) return kGlobal;
  if (treeID >= 4096 && treeID <= 8191) return kLocal;
  if (treeID >= 8192 && treeID <= 9000) return kSemiGlobal;
  return kNotATree;
}

int Behavior::GetBaseID(int treeClass) {
  switch (treeClass) {
    case kGlobal:
      return 256;
    case kLocal:
      return 4096;
    case kSemiGlobal:
      return 8192;
    default:
      return 0;
  }
}

unsigned int Behavior::GetNamespaceID() const {
  return m_selector != nullptr ? m_selector->GetNamespaceID() : kBehaviorNoNamespace;
}

unsigned int Behavior::GetSemiGlobalNamespaceID() const {
  return m_selector != nullptr ? m_selector->GetSemiNamespaceID() : kBehaviorNoNamespace;
}

unsigned int Behavior::GetGlobNamespaceID() { return ObjectFolder::GetGlobNamespaceID(); }

unsigned int Behavior::GetResFileID(short treeID) {
  switch (GetTreeClass(treeID)) {
    case kGlobal:
      return GetGlobNamespaceID();
    case kLocal:
      return GetNamespaceID();
    case kSemiGlobal:
      return GetSemiGlobalNamespaceID();
    default:
      return kBehaviorNoNamespace;
  }
}

bool Behavior::GetTree(short treeID, ObjectDataBehaviorTree** tree, bool load) {
  if (tree == nullptr) return false;
  const unsigned int ns = GetResFileID(treeID);
  // Checked before the factory is asked, so an ID such as 200 makes no object and leaves *tree as
  // it was.
  if (ns == kBehaviorNoNamespace) return false;
  const ObjectDataID id(ns, static_cast<uint16_t>(treeID));
  // An object passed in is reloaded in place. A new one stays in *tree even when the load below
  // fails, and the caller has to release it.
  if (*tree == nullptr && !GetSmartDataFactory()->CreateObject(kIID_ObjectDataBehaviorTree, id,
                                                               reinterpret_cast<void**>(tree))) {
    return false;
  }
  return load ? (*tree)->LoadFromDataID(id) : (*tree)->GetFromDataID(id);
}

// Searches the cache by namespace and tree ID together and reloads the least recently used object
// on a miss. *out is written only when the node exists, but the order of the cache can change even
// when the call fails.
bool Behavior::GetNodeRef(short treeID, int index, const BehaviorNode** out) {
  if (out == nullptr || s_cachedTrees.empty()) return false;
  const ObjectDataID id(GetResFileID(treeID), static_cast<uint16_t>(treeID));
  auto hit = std::find_if(s_cachedTrees.begin(), s_cachedTrees.end(),
                          [&](ObjectDataBehaviorTree* t) { return t->GetDataID() == id; });
  if (hit != s_cachedTrees.end()) {
    // Moves the hit to the front and shifts the trees before it back by one: A, B, C with a hit on
    // C becomes C, A, B.
    std::rotate(s_cachedTrees.begin(), hit, hit + 1);
  } else {
    // Cached pointers are not null, so GetTree reloads this object and makes no new one. If that
    // fails, the object stays at the back and is the next to be reused.
    ObjectDataBehaviorTree* last = s_cachedTrees.back();
    if (!GetTree(treeID, &last, false)) return false;
    std::rotate(s_cachedTrees.begin(), s_cachedTrees.end() - 1, s_cachedTrees.end());
  }
  const BehaviorNode* node = s_cachedTrees.front()->GetNode(index);
  if (node == nullptr) return false;
  *out = node;
  return true;
}

// Gives a copy, which stays usable after the cache has reloaded the node's tree.
bool Behavior::GetNode(short treeID, int index, BehaviorNode* out) {
  const BehaviorNode* node = nullptr;
  if (out == nullptr || !GetNodeRef(treeID, index, &node)) return false;
  *out = *node;
  return true;
}

// Loads the tree into an object of its own, so the shared cache and the node pointers taken from
// it are not disturbed. Node 0 gets no special treatment: it too needs another node that jumps to
// it.
bool Behavior::IsNodeReachable(short treeID, int index) {
  ConsoleAutoRefCount<ObjectDataBehaviorTree> tree;
  if (!GetTree(treeID, tree.AsPPTypeParam(), true)) return false;
  const int count = tree->GetNumNodes();
  if (index < 0 || index >= count) return false;
  for (int i = 0; i < count; ++i) {
    // A node that jumps to itself does not count as reached.
    if (i == index) continue;
    const BehaviorNode* node = tree->GetNode(i);
    if (node->trueTarget == index || node->falseTarget == index) return true;
  }
  return false;
}

// Walks the calls with a stack instead of recursion. If tree 4096 of version 3 calls 8192 (5) and
// 256 (2), the result is (3 << 16) + 10 = 196618.
int Behavior::GetCumulativeTreeVersion(short treeID) {
  std::vector<short> stack = {treeID};
  std::vector<short> visited;
  ObjectDataBehaviorTree* tree = nullptr;  // made by the first GetTree, reloaded by the others
  // Stays 0 when the starting tree cannot be loaded; the sum is then 0 as well.
  int first = 0;
  int sum = 0;
  while (!stack.empty()) {
    const short id = stack.back();
    stack.pop_back();
    // Trees may call themselves or each other; this ends such cycles and keeps a tree called twice
    // from being added twice.
    if (std::find(visited.begin(), visited.end(), id) != visited.end()) continue;
    visited.push_back(id);
    // A missing tree adds nothing and does not stop the walk.
    if (!GetTree(id, &tree, true)) continue;
    const int version = tree->GetTreeVersion();
    if (id == treeID) first = version;
    sum += version;
    for (int i = 0; i < tree->GetNumNodes(); ++i) {
      const int code = tree->GetNode(i)->code;
      // Codes below 256 call no tree. The mask clears bit 15, so 0x8003 becomes 3, which GetTree
      // rejects for want of a namespace.
      if (code >= 256) stack.push_back(static_cast<short>(code & 0x7FFF));
    }
  }
  if (tree != nullptr) tree->Release();
  return (first << 16) + sum;
}

// Goes through the folder's selector for the namespace; *out is left alone on every failure.
bool Behavior::GetConstants(short constantsID, ObjectDataBehaviorConstants** out) {
  if (out == nullptr) return false;
  const unsigned int ns = GetResFileID(constantsID);
  ObjectFolder* folder = GetObjectFolder();
  NamespaceSelector* selector = folder != nullptr ? folder->GetNamespaceSelector(ns) : nullptr;
  ObjectDataBehaviorConstants* constants =
      selector != nullptr ? selector->GetBehaviorConstants(constantsID) : nullptr;
  if (constants == nullptr) return false;
  constants->AddRef();
  *out = constants;
  return true;
}

// ---- ResourceBehavior ----

ResourceBehavior::~ResourceBehavior() {
  for (ERQueltTreeSet* set : {m_localSet, m_semiGlobalSet, m_globalSet}) {
    if (set != nullptr) set->DelRef();
  }
}

void ResourceBehavior::Init(Language* language, ObjSelector* selector) {
  Behavior::Init(language, selector);
  // The semi-global set is reached through the local entry and the global one through its
  // namespace ID, so without a selector only the global set can be found.
  const ResFile* local = selector != nullptr ? selector->GetResFileData() : nullptr;
  m_localSet = BehaviorTreeSetRef(local);
  if (local != nullptr && local->semiGlobal)
    m_semiGlobalSet = BehaviorTreeSetRef(local->semiGlobal.get());
  m_globalSet = BehaviorTreeSetRef(GetNamespaceResFile(GetGlobNamespaceID()));
}

ERQueltTreeSet* ResourceBehavior::SetOfClass(short treeClass) const {
  switch (treeClass) {
    case kGlobal:
      return m_globalSet;
    case kLocal:
      return m_localSet;
    case kSemiGlobal:
      return m_semiGlobalSet;
    default:
      return nullptr;
  }
}

int ResourceBehavior::CountTrees(short treeClass) {
  ERQueltTreeSet* set = SetOfClass(treeClass);
  return set != nullptr ? set->GetTreeCount() : 0;
}

bool ResourceBehavior::GetTreeByIndex(int index, short treeClass, ObjectDataBehaviorTree** out) {
  ERQueltTreeSet* set = SetOfClass(treeClass);
  const int id = set != nullptr ? set->GetTreeIDByIndex(index) : 0;
  // Covers both a class without a set and an index the set does not have.
  if (id == 0) return false;
  return GetTree(static_cast<short>(id), out, true);
}

short ResourceBehavior::GetTreeIDByName(const char* name) {
  // The first match wins, so a name in the object's own set hides the same name in the shared
  // ones.
  for (ERQueltTreeSet* set : {m_localSet, m_semiGlobalSet, m_globalSet}) {
    const int id = set != nullptr ? set->GetTreeIDByName(name) : 0;
    if (id != 0) return static_cast<short>(id);
  }
  return 0;
}

// ---- IFFBehavior ----

namespace {

// The file of the namespace of a class's first tree ID, or null.
iResFile* BehaviorClassFile(Behavior& behavior, short treeClass) {
  if (treeClass < Behavior::kGlobal || treeClass > Behavior::kSemiGlobal) return nullptr;
  // One ID is enough, as a whole range maps to one namespace: kLocal gives 4096 and with it the
  // object's own.
  const unsigned int ns = behavior.GetResFileID(static_cast<short>(Behavior::GetBaseID(treeClass)));
  return ns != kBehaviorNoNamespace ? GetNamespaceFile(ns) : nullptr;
}

}  // namespace

int IFFBehavior::CountTrees(short treeClass) {
  iResFile* file = BehaviorClassFile(*this, treeClass);
  return file != nullptr ? file->Count(ObjectDataBehaviorTree::kType) : 0;
}

bool IFFBehavior::GetTreeByIndex(int index, short treeClass, ObjectDataBehaviorTree** out) {
  iResFile* file = BehaviorClassFile(*this, treeClass);
  iResFile::Handle handle = file != nullptr ? file->GetByIndex(ObjectDataBehaviorTree::kType,
                                                               static_cast<short>(index), nullptr)
                                            : nullptr;
  if (handle == nullptr) return false;
  short id = 0;
  // The index only yields an ID; the loading itself is left to GetTree, as in ResourceBehavior.
  file->GetID(handle, &id);
  return GetTree(id, out, true);
}

short IFFBehavior::GetTreeIDByName(const char* name) {
  // The same order as in ResourceBehavior, with the object's own file first and the global one
  // last.
  for (short treeClass : {kLocal, kSemiGlobal, kGlobal}) {
    iResFile* file = BehaviorClassFile(*this, treeClass);
    iResFile::Handle handle =
        file != nullptr ? file->GetByName(ObjectDataBehaviorTree::kType, name, nullptr) : nullptr;
    if (handle == nullptr) continue;
    short id = 0;
    file->GetID(handle, &id);
    return id;
  }
  return 0;
}
