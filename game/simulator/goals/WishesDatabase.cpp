/*
 * Reads the binary wish data and answers lookups of events, trees and category icons in it.
 * Loading checks the offsets and counts first and only then keeps pointers into the body, whose
 * big-endian records are read in place; the body must therefore outlive its use. A load that fails
 * leaves the database empty. The newest database is the current one, and it is where a node looks
 * up its event. Tree and event lookups are binary searches, so the data must be sorted by id.
 */
#include "game/simulator/goals/WishesDatabase.h"

#include "base/ByteOrder.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/ERBinary.h"
#include "engine/resource/EResourceManager.h"

namespace Wishes {

// The event comes from the current database, so a node finds its own event only while the database
// it was loaded into is the current one.
const Event* Node::GetEvent() const {
  const WishesDatabase* database = GetWishesDatabase();
  return database != nullptr ? database->GetEvent(GetEventID()) : nullptr;
}

const Node* Tree::GetNthChildOfNode(const Node* node, int n) const {
  if (!HoldsNode(node) || n < 0 || n >= node->GetNumChildren()) return nullptr;
  // The node's first child is a position in the tree's shared child list, and the entry there is
  // the child's number within the tree. Loading has already checked that both are in range.
  return GetNodeById(m_children[node->GetFirstChild() + n]);
}

int32_t SpecialValue(uint16_t number) {
  // The list is indexed from 65001 and is not in rising order: 65015 gives entry 14, 1000000, but
  // 65016 gives 75000. It needs exactly 17 entries to match the range test below.
  static constexpr int32_t kAmounts[] = {100000, 150000, 190000, 200000, 250000, 290000,
                                         300000, 350000, 400000, 450000, 500000, 750000,
                                         900000, 950000, 1000000, 75000,  90000};
  return number >= 65001 && number <= 65017 ? kAmounts[number - 65001] : int32_t(number);
}

bool HandleSpecialValues(int32_t* number) {
  // The range is tested on the full 32 bits before the cast; otherwise 130551 would be cut to
  // 65015 and become 1000000.
  if (*number < 65001 || *number > 65017) return false;
  *number = SpecialValue(uint16_t(*number));
  return true;
}

}  // namespace Wishes

namespace {

constexpr const char* kWishDataName = "WANTDATA_GC_WFN";
// These are 64-bit so that a 32-bit count from the file times a record size cannot wrap around and
// pass the bounds test.
constexpr uint64_t kEventSize = 40, kTreeSize = 48, kNodeSize = 48, kIconSize = 12, kValueSize = 8;

// The span lies inside the body and starts at a multiple of `align`.
bool Inside(uint64_t offset, uint64_t bytes, size_t size, uint64_t align = 4) {
  // The offset is compared first, so the subtraction cannot go below zero. With size 100 and
  // offset 96, 8 bytes fail because only 4 remain. Zero bytes at the very end pass.
  return offset % align == 0 && offset <= size && bytes <= size - offset;
}

}  // namespace

// The database becomes current even if no wish data is found; it is then empty and its lookups
// give null.
WishesDatabase::WishesDatabase() : m_previous(s_current) {
  s_current = this;
  LoadWishes();
}

WishesDatabase::~WishesDatabase() {
  Clear();
  // Databases nest through m_previous, so they must be destroyed in the reverse order of their
  // construction.
  if (s_current == this) s_current = m_previous;
}

void WishesDatabase::Clear() {
  // Giving up the resource may free the body, so every pointer into it is dropped here too.
  if (m_resource != nullptr) _binaryman.DelRef(m_resource, EResourceManager::kDelRefNormal);
  m_resource = nullptr;
  m_events = m_lifetime = nullptr;
  m_eventCount = m_lifetimeCount = 0;
  m_trees.clear();
  m_icons.clear();
}

bool WishesDatabase::LoadWishes() {
  Clear();
  EResource* resource =
      _binaryman.AddRef(EResourceManager::CalcId(kWishDataName, true), nullptr, 0);
  if (resource == nullptr) return false;
  const auto* binary = static_cast<const ERBinary*>(resource);
  const bool loaded =
      LoadWishes(static_cast<const uint8_t*>(binary->GetData()), binary->GetDataSize());
  // The body stays resident while the database refers into it.
  m_resource = resource;
  // After a failed load the resource is still held; the next Clear gives it up.
  return loaded;
}

bool WishesDatabase::LoadWishes(const uint8_t* body, size_t size) {
  // The resource is set aside so that Clear does not release it: the body passed in may belong to
  // it.
  EResource* held = m_resource;
  m_resource = nullptr;
  Clear();
  m_resource = held;
  // The records are used in place through casts, so the body must start on a 4-byte boundary.
  if (body == nullptr || size < 4 || reinterpret_cast<uintptr_t>(body) % 4 != 0) return false;
  auto word = [&](int i) { return LoadBE32(body + 4 * i); };
  // The header as version 3 has it.
  uint32_t h[13] = {};
  // Older headers are spread out to the version 3 positions. What they lack stays 0, so a version
  // 1 file has no lifetime wishes and no icons, and the checks below need no special case.
  const uint32_t version = word(0);
  if (version == 3) {
    if (size < 13 * 4) return false;
    for (int i = 0; i < 13; ++i) h[i] = word(i);
  } else if (version == 1) {
    if (size < 7 * 4) return false;
    h[0] = 1, h[1] = word(1), h[3] = word(2), h[4] = word(3), h[6] = word(4), h[8] = word(5),
    h[9] = word(6);
  } else if (version == 2) {
    if (size < 9 * 4) return false;
    h[0] = 2, h[1] = word(1), h[3] = word(2), h[4] = word(3), h[5] = word(4), h[6] = word(5),
    h[8] = word(6), h[9] = word(7), h[10] = word(8);
  } else {
    return false;
  }
  const uint32_t events = h[1], lifetimes = h[2], trees = h[3], icons = h[11];
  // For the nodes only the start is checked, as the header words used here give no total; each
  // tree checks its own range. The results stay in locals until all checks have passed.
  if (!Inside(h[6], events * kEventSize, size) || !Inside(h[7], lifetimes * kEventSize, size) ||
      !Inside(h[8], trees * uint64_t{4}, size) || !Inside(h[9], 0, size) ||
      !Inside(h[12], icons * kIconSize, size)) {
    return false;
  }
  std::vector<Wishes::Tree> loadedTrees;
  // The count is bounded by now: its table of 4-byte offsets was found to fit in the body.
  loadedTrees.reserve(trees);
  const uint8_t* nodeArray = body + h[9];
  for (uint32_t t = 0; t < trees; ++t) {
    const uint32_t at = LoadBE32(body + h[8] + 4 * t);
    if (!Inside(at, kTreeSize, size)) return false;
    const uint8_t* record = body + at;
    const int16_t nodeCount = int16_t(LoadBE16(record + 36));
    const uint32_t first = LoadBE32(record + 40);
    const uint32_t children = LoadBE32(record + 44);
    // The negative count has to be ruled out first, as it would become huge in the unsigned
    // product. The child list holds 16-bit entries, so 2-byte alignment is enough; its length is
    // not known yet, hence the 0 bytes.
    if (nodeCount < 0 || !Inside(h[9] + uint64_t{first} * kNodeSize, nodeCount * kNodeSize, size) ||
        !Inside(children, 0, size, 2)) {
      return false;
    }
    Wishes::Tree tree;
    tree.m_id = LoadBE16(record);
    tree.m_nodeCount = nodeCount;
    tree.m_first = reinterpret_cast<const Wishes::Node*>(nodeArray + uint64_t{first} * kNodeSize);
    tree.m_children = reinterpret_cast<const BE<int16_t>*>(body + children);
    // Every child list entry a node names lies inside the body and names a node of the tree.
    for (int k = 0; k < nodeCount; ++k) {
      const Wishes::Node* node = tree.m_first + k;
      const int firstChild = node->GetFirstChild(), count = node->GetNumChildren();
      // The node's stretch of the list is checked before the loop below reads any entry of it.
      if (firstChild < 0 || count < 0 ||
          !Inside(children + 2 * uint64_t(firstChild), 2 * uint64_t(count), size, 2)) {
        return false;
      }
      for (int n = 0; n < count; ++n) {
        const int child = tree.m_children[firstChild + n];
        if (child < 0 || child >= nodeCount) return false;
      }
    }
    loadedTrees.push_back(tree);
  }
  std::vector<IconEntry> loadedIcons;
  for (uint32_t i = 0; i < icons; ++i) {
    const uint8_t* entry = body + h[12] + kIconSize * i;
    const int32_t count = int32_t(LoadBE32(entry + 4));
    const uint32_t values = LoadBE32(entry + 8);
    // Each icon entry points to its own array of 8-byte values, which may lie anywhere in the
    // body.
    if (count < 0 || !Inside(values, uint64_t(count) * kValueSize, size)) return false;
    loadedIcons.push_back({int32_t(LoadBE32(entry)), body + values, count});
  }
  // Nothing can fail from here on, so the members are filled together.
  m_events = reinterpret_cast<const Wishes::Event*>(body + h[6]);
  m_eventCount = events;
  m_lifetime = reinterpret_cast<const Wishes::Event*>(body + h[7]);
  m_lifetimeCount = lifetimes;
  m_trees = std::move(loadedTrees);
  m_icons = std::move(loadedIcons);
  return true;
}

const Wishes::Tree* WishesDatabase::GetTree(uint16_t treeId) const {
  if (m_trees.empty()) return nullptr;
  long low = 0;
  long high = static_cast<long>(m_trees.size()) - 1;
  long middle = (low + high) / 2;
  while (high > low) {
    const uint16_t id = m_trees[size_t(middle)].GetId();
    if (treeId < id)
      high = middle - 1;
    else if (treeId > id)
      low = middle + 1;
    else
      return &m_trees[size_t(middle)];
    middle = (low + high) / 2;
  }
  // A search that stepped below the first entry finds nothing.
  if (middle < 0) return nullptr;
  // The loop ends when one candidate is left, without comparing it. With ids 5, 9 and 12, a search
  // for 12 moves from entry 1 to entry 2 and is settled here.
  return m_trees[size_t(middle)].GetId() == treeId ? &m_trees[size_t(middle)] : nullptr;
}

const Wishes::Tree* WishesDatabase::FindTreeOfNode(const Wishes::Node* node) const {
  for (const Wishes::Tree& tree : m_trees)
    if (tree.HoldsNode(node)) return &tree;
  return nullptr;
}

uint32_t WishesDatabase::GetCategoryShader(int targetType, int value) const {
  // The two ids are worked out once, on the first call, and kept.
  static const uint32_t kInvalid = EResourceManager::CalcId("WF_INVALID", true);
  static const uint32_t kUndefined = EResourceManager::CalcId("UNDEFINED", true);
  for (const IconEntry& entry : m_icons) {
    if (entry.targetType != targetType) continue;
    for (int32_t i = 0; i < entry.count; ++i) {
      const uint8_t* v = entry.values + kValueSize * uint64_t(i);
      // A value record holds the 16-bit value at byte 0 and the icon id at byte 4. The first match
      // wins if a value is repeated.
      if (int16_t(LoadBE16(v)) != value) continue;
      const uint32_t icon = LoadBE32(v + 4);
      // An icon recorded as undefined is answered like a missing one, so callers have a single id
      // to test for.
      return icon == kUndefined ? kInvalid : icon;
    }
    return kInvalid;  // only the first entry of the type is searched
  }
  return kInvalid;
}

// The same search as in GetTree, over an event array in the body; the list must be in ascending
// order of event id.
const Wishes::Event* WishesDatabase::GetEventInList(const Wishes::Event* list, size_t count,
                                                    uint16_t eventId) {
  if (list == nullptr || count == 0) return nullptr;
  long low = 0;
  long high = static_cast<long>(count) - 1;
  long middle = (low + high) / 2;
  while (high > low) {
    const uint16_t id = list[middle].GetEventId();
    if (eventId < id)
      high = middle - 1;
    else if (eventId > id)
      low = middle + 1;
    else
      return &list[middle];
    middle = (low + high) / 2;
  }
  if (middle < 0) return nullptr;
  return list[middle].GetEventId() == eventId ? &list[middle] : nullptr;
}
