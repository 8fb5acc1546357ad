// The game-wide wish data, loaded once from the binary resource "WANTDATA_GC_WFN": the wish trees
// whose nodes each name a wish event, the wish events, the lifetime wishes and the icons by
// category. The body is used in place and read-only; every count, offset, node index and child
// list of the file is checked to lie inside the body when it loads, and a file that fails any
// check leaves the database empty, as a file of an unknown version does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/BE.h"

class BString2;
class EResource;
class WishesDatabase;

namespace Wishes {

// One 40-byte event record as it lies in the wish file (big-endian).
struct Event {
  BE<uint16_t> eventId;
  uint8_t eventType;
  uint8_t flags;
  BE<int16_t> stringId;
  uint8_t unused6[4];
  int8_t targetType;
  int8_t numberType;
  BE<uint32_t> shaderIdBase;
  uint8_t unused16[4];
  BE<uint16_t> score;
  uint8_t unused22[18];

  uint16_t GetEventId() const { return eventId; }
  uint8_t GetEventType() const { return eventType; }
  int8_t GetTargetType() const { return targetType; }
  int8_t GetNumberType() const { return numberType; }
  int16_t GetStringId() const { return stringId; }
  bool UsesSpecificShader() const { return (flags & 1) != 0; }
  uint32_t GetShaderIdBase() const { return shaderIdBase; }
  uint16_t GetScore() const { return score; }
  // The text at the index of the event's string set (a set of the wishes object's namespace,
  // counted from 0): false, with an empty text, for an event without a set; "<No Wishes Object>"
  // without the wishes object and "ERROR: Invalid Wishes String index!" for an index outside the
  // set.
  bool GetEventText(int index, BString2* out) const;
};
static_assert(sizeof(Event) == 40);

// The object whose namespace holds the wish texts.
constexpr int32_t kWishesObjectGuid = int32_t(0x9E12BF3Cu);

// Event types 0 and 1 are wishes; every other type is a condition.
inline bool IsCondition(int type) { return type != 0 && type != 1; }

// Target types of events.
enum TargetType : int8_t {
  kTargetNone = 0,
  kTargetCategory = 1,
  kTargetCareer = 2,
  kTargetSkill = 3,
  kTargetTuk = 4,
  kTargetObject = 10,
};
// Number types of events: 2 an amount that notifications count down, 4 a person, 5 an object.
constexpr int8_t kNumberCounting = 2, kNumberTuk = 4, kNumberObject = 5;

// The advertisement data of a node (its first 28 bytes).
struct AdData {
  int8_t skillWeight;
  int8_t traitWeight;
  uint8_t relationshipWeight;
  uint8_t moodWeight;
  BE<uint32_t> traitMaskLow;   // bits 0-31
  BE<uint32_t> traitMaskHigh;  // bits 32-63
  BE<uint32_t> skillMask;
  uint8_t ageMask;
  int8_t relationshipMin, relationshipMax, moodMin, moodMax, skillMin, skillMax, adMin, adMax;
  uint8_t unused25[3];
  uint64_t GetTraitMask() const { return (uint64_t(traitMaskHigh) << 32) | uint32_t(traitMaskLow); }
};
static_assert(sizeof(AdData) == 28);

// One 48-byte wish node.
class Node {
 public:
  enum Flags : uint8_t {
    kHidden = 1,
    kInheritsTarget = 2,
    kInheritsNumber = 4,
    kRepeatable = 8,
    kTimerNode = 16
  };
  const AdData& GetAdData() const { return m_ad; }
  int GetHappinessPoints() const { return int(uint16_t(m_happiness)) * 10; }
  uint16_t GetNodeId() const { return m_nodeId; }
  uint16_t GetEventID() const { return m_eventId; }
  // The node's event in the game's wish data; null when it has none.
  const Event* GetEvent() const;
  int16_t GetDefaultTarget() const { return m_defaultTarget; }
  uint16_t GetDefaultNumber() const { return m_defaultNumber; }
  int16_t GetFirstChild() const { return m_firstChild; }
  int16_t GetNumChildren() const { return m_childCount; }
  // The timeout in seconds (hours × 3600).
  int32_t GetTimeOut() const { return int32_t(int16_t(m_timeoutHours)) * 3600; }
  uint8_t GetRepetitionFrequency() const { return m_repeatHours; }
  int8_t GetComparison() const { return m_comparison; }
  bool IsHidden() const { return (m_flags & kHidden) != 0; }
  bool InheritsTarget() const { return (m_flags & kInheritsTarget) != 0; }
  bool InheritsNumber() const { return (m_flags & kInheritsNumber) != 0; }
  bool IsRepeatable() const { return (m_flags & kRepeatable) != 0; }
  bool IsTimerNode() const { return (m_flags & kTimerNode) != 0; }

 private:
  AdData m_ad;
  BE<uint16_t> m_happiness;
  BE<uint16_t> m_nodeId;
  BE<uint16_t> m_eventId;
  BE<int16_t> m_defaultTarget;
  BE<uint16_t> m_defaultNumber;
  BE<int16_t> m_firstChild;
  BE<int16_t> m_childCount;
  BE<int16_t> m_timeoutHours;
  uint8_t m_unused44;
  uint8_t m_repeatHours;
  int8_t m_comparison;
  uint8_t m_flags;
};
static_assert(sizeof(Node) == 48);

// One wish tree: its nodes lie one after another in the node array; node number k is the first
// node + k, node 0 the root. Its child list holds node numbers of this tree.
class Tree {
 public:
  uint16_t GetId() const { return m_id; }
  int GetNodeCount() const { return m_nodeCount; }
  // Node number k, or null outside the tree.
  const Node* GetNodeById(int k) const {
    return k >= 0 && k < m_nodeCount ? m_first + k : nullptr;
  }
  const Node* GetRoot() const { return GetNodeById(0); }
  // The node number at the node's first-child position + n of the child list, as a node of this
  // tree; null when the node has no such child.
  const Node* GetNthChildOfNode(const Node* node, int n) const;
  // Whether the node lies in this tree.
  bool HoldsNode(const Node* node) const {
    return node != nullptr && node >= m_first && node < m_first + m_nodeCount;
  }

 private:
  friend class ::WishesDatabase;
  uint16_t m_id = 0;
  int m_nodeCount = 0;
  const Node* m_first = nullptr;
  const BE<int16_t>* m_children = nullptr;
};

// The special amounts: a number from 65001 to 65017 stands for a larger amount. True when the
// number was replaced.
bool HandleSpecialValues(int32_t* number);
int32_t SpecialValue(uint16_t number);

}  // namespace Wishes

class WishesDatabase {
 public:
  // Empty, then LoadWishes.
  WishesDatabase();
  ~WishesDatabase();
  WishesDatabase(const WishesDatabase&) = delete;
  WishesDatabase& operator=(const WishesDatabase&) = delete;
  // The one made last while it lives (the one before it again once it goes), null when none.
  static WishesDatabase* GetCurrent() { return s_current; }

  // Releases what it held and loads the resource "WANTDATA_GC_WFN". False, with an empty database,
  // when there is none or it does not check out.
  bool LoadWishes();
  // Loads a body the caller keeps resident while the database lives (tests, tools, fuzzing).
  bool LoadWishes(const uint8_t* body, size_t size);

  const Wishes::Event* GetEvent(uint16_t eventId) const {
    return GetEventInList(m_events, m_eventCount, eventId);
  }
  const Wishes::Event* GetLifetimeWish(uint16_t eventId) const {
    return GetEventInList(m_lifetime, m_lifetimeCount, eventId);
  }
  const Wishes::Event* GetLifetimeWishEventByIndex(int i) const {
    return i >= 0 && size_t(i) < m_lifetimeCount ? &m_lifetime[i] : nullptr;
  }
  int GetNumLifetimeWish() const { return int(m_lifetimeCount); }
  const Wishes::Tree* GetTree(uint16_t treeId) const;
  const Wishes::Tree* GetTreeByIndex(int i) const {
    return i >= 0 && size_t(i) < m_trees.size() ? &m_trees[size_t(i)] : nullptr;
  }
  int GetNumTrees() const { return int(m_trees.size()); }
  // The tree that holds the node, null for none.
  const Wishes::Tree* FindTreeOfNode(const Wishes::Node* node) const;
  // The icon of a category value; "WF_INVALID" when the first entry of the type lacks the value,
  // there is none, or the icon is the one named "UNDEFINED".
  uint32_t GetCategoryShader(int targetType, int value) const;
  void CaptureLog(bool) {}
  void SetSatisfiedThisTick(bool satisfied) { m_satisfiedThisTick = satisfied; }
  bool IsSatisfiedThisTick() const { return m_satisfiedThisTick; }

  // An event list in memory, sorted by id, used in place (no trees); replaces the loaded one.
  void SetEvents(const Wishes::Event* events, size_t count) {
    m_events = events;
    m_eventCount = count;
  }
  // Binary search over an ascending list; null when the id is not in it.
  static const Wishes::Event* GetEventInList(const Wishes::Event* list, size_t count,
                                             uint16_t eventId);

 private:
  struct IconEntry {
    int32_t targetType;
    const uint8_t* values;  // count × 8 bytes
    int32_t count;
  };
  void Clear();

  static inline WishesDatabase* s_current = nullptr;
  WishesDatabase* m_previous = nullptr;
  EResource* m_resource = nullptr;
  const Wishes::Event* m_events = nullptr;
  size_t m_eventCount = 0;
  const Wishes::Event* m_lifetime = nullptr;
  size_t m_lifetimeCount = 0;
  std::vector<Wishes::Tree> m_trees;  // in table order
  std::vector<IconEntry> m_icons;
  bool m_satisfiedThisTick = false;
};

inline WishesDatabase* GetWishesDatabase() { return WishesDatabase::GetCurrent(); }
