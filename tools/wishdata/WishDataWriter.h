// Writes the wish-tree file "WANTDATA_GC_WFN" as the wishes database reads it: a header (version
// 3, or the older 1 and 2), the wish events and the lifetime wishes (40-byte records sorted by id),
// the tree table with the tree records, the node array (48-byte nodes, each tree's nodes one after
// another), the trees' child lists and the category-icon table. All numbers big-endian.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct WishEventSpec {
  uint16_t id = 0;
  uint8_t type = 0;   // 0 and 1 wishes; any other value a condition
  uint8_t flags = 0;  // bit 0: the target's own icon
  int16_t stringId = 0;
  int8_t targetType = 0;
  int8_t numberType = 0;  // 2 counting, 4 a person, 5 an object
  uint32_t shader = 0;
  uint16_t score = 0;
};

struct WishAdSpec {
  int8_t skillWeight = 0, traitWeight = 0;
  uint8_t relationshipWeight = 0, moodWeight = 0;
  uint64_t traitMask = 0;
  uint32_t skillMask = 0;
  uint8_t ageMask = 0;
  int8_t relationshipMin = 0, relationshipMax = 0, moodMin = 0, moodMax = 0;
  int8_t skillMin = 0, skillMax = 0, adMin = 0, adMax = 0;
};

struct WishNodeSpec {
  uint16_t eventId = 0;
  WishAdSpec ad;
  uint16_t happinessTenths = 0;  // happiness points / 10
  int16_t defaultTarget = 0;
  uint16_t defaultNumber = 0;
  std::vector<int16_t> children;  // node numbers of this tree
  int16_t timeoutHours = 0;
  uint8_t repeatHours = 0;
  int8_t comparison = 0;
  uint8_t flags = 0;  // 1 hidden, 2 inherits target, 4 inherits number, 8 repeatable, 16 timer
};

struct WishTreeSpec {
  uint16_t id = 0;
  std::vector<WishNodeSpec> nodes;  // node 0 is the root
};

struct WishIconSpec {
  int32_t targetType = 0;
  std::vector<std::pair<int16_t, uint32_t>> values;  // value, icon shader id
};

struct WishDataSpec {
  int version = 3;
  std::vector<WishEventSpec> events;          // written sorted by id
  std::vector<WishEventSpec> lifetimeWishes;  // version 3 only; written sorted by id
  std::vector<WishTreeSpec> trees;            // written sorted by id
  std::vector<WishIconSpec> icons;            // version 3 only
};

// The file's body.
std::vector<uint8_t> WriteWishData(const WishDataSpec& spec);

// Where the parts of a version-3 body lie (tests damage them).
struct WishDataLayout {
  uint32_t events = 0, lifetimeWishes = 0, treeTable = 0, nodes = 0, childLists = 0, icons = 0;
  std::vector<uint32_t> trees;  // each tree record, in table order
};
WishDataLayout WishDataLayoutOf(const WishDataSpec& spec);

// The sample's wish data: the 23 lifetime wishes, a few events and trees the sample household can
// fulfil (sleep, being alone, buying, a skill), and a category icon table.
WishDataSpec SampleWishData();
// The event ids of the 23 lifetime wishes, in the order the game's conditions name them.
const std::vector<uint16_t>& LifetimeWishIds();
