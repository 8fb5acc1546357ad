/*
 * Lays out and writes the wish-tree body in two steps that must agree. Plan sorts copies of the
 * input and works out the offset of each section; WriteWishData then emits the sections in that
 * same order, using the offsets in the header, the tree table and the icon records. A change to a
 * record's size or to the order of the sections has to be made in both. The rest supplies sample
 * data whose string ids match the sample texts.
 */
#include "tools/wishdata/WishDataWriter.h"

#include <algorithm>

#include "engine/resource/EResourceManager.h"
#include "tools/resindex/ByteWriter.h"

namespace {

// Plan advances by these sizes, so they must equal the bytes actually written per record.
constexpr uint32_t kEventSize = 40, kTreeSize = 48, kNodeSize = 48, kIconSize = 12, kValueSize = 8;

// Takes the list by value, leaving the spec as it was; the stable sort keeps entries with equal
// ids in their given order.
template <typename T, typename Key>
std::vector<T> SortedBy(std::vector<T> list, Key key) {
  std::stable_sort(list.begin(), list.end(),
                   [&](const T& a, const T& b) { return key(a) < key(b); });
  return list;
}

void WriteEvent(ByteWriter& w, const WishEventSpec& e) {
  w.U16(e.id).U8(e.type).U8(e.flags).U16(uint16_t(e.stringId)).U32(0);
  w.U8(uint8_t(e.targetType)).U8(uint8_t(e.numberType)).U32(e.shader).U32(0);
  w.U16(e.score).Bytes(std::vector<uint8_t>(18, 0));
}

// nodeId is the node's index within its tree, and firstChild is an index into that tree's child
// list, not a byte offset.
void WriteNode(ByteWriter& w, const WishNodeSpec& n, uint16_t nodeId, int16_t firstChild) {
  const WishAdSpec& a = n.ad;
  w.U8(uint8_t(a.skillWeight)).U8(uint8_t(a.traitWeight)).U8(a.relationshipWeight).U8(a.moodWeight);
  // The mask goes out low half first, so traits 0 to 31 are in the first word, although each word
  // is itself big-endian.
  w.U32(uint32_t(a.traitMask)).U32(uint32_t(a.traitMask >> 32)).U32(a.skillMask);
  w.U8(a.ageMask);
  for (int8_t v : {a.relationshipMin, a.relationshipMax, a.moodMin, a.moodMax, a.skillMin,
                   a.skillMax, a.adMin, a.adMax})
    w.U8(uint8_t(v));
  w.U8(0).U8(0).U8(0);
  w.U16(n.happinessTenths).U16(nodeId).U16(n.eventId).U16(uint16_t(n.defaultTarget));
  w.U16(n.defaultNumber).U16(uint16_t(firstChild)).U16(uint16_t(n.children.size()));
  w.U16(uint16_t(n.timeoutHours)).U8(0).U8(n.repeatHours).U8(uint8_t(n.comparison)).U8(n.flags);
}

struct Parts {
  std::vector<WishEventSpec> events, lifetime;
  std::vector<WishTreeSpec> trees;
  std::vector<WishIconSpec> icons;
  uint32_t header = 0;
  WishDataLayout layout;
  uint32_t valueLists = 0, end = 0;
  // Both run parallel to the sorted trees: childListOf holds byte offsets in the body, firstNodeOf
  // indexes into the node array shared by all trees.
  std::vector<uint32_t> childListOf, firstNodeOf;
};

Parts Plan(const WishDataSpec& spec) {
  Parts p;
  auto byId = [](const auto& x) { return x.id; };
  p.events = SortedBy(spec.events, byId);
  p.trees = SortedBy(spec.trees, byId);
  // For other versions these lists stay empty, so their sections take no bytes and the later
  // offsets need no special case.
  if (spec.version == 3) {
    p.lifetime = SortedBy(spec.lifetimeWishes, byId);
    p.icons = spec.icons;
  }
  // The word counts 7, 9 and 13 must match the header fields WriteWishData emits for each version.
  p.header = spec.version == 1 ? 7 * 4 : spec.version == 2 ? 9 * 4 : 13 * 4;
  WishDataLayout& l = p.layout;
  uint32_t at = p.header;
  l.events = at;
  at += uint32_t(p.events.size()) * kEventSize;
  l.lifetimeWishes = at;
  at += uint32_t(p.lifetime.size()) * kEventSize;
  l.treeTable = at;
  at += uint32_t(p.trees.size()) * 4;
  uint32_t nodes = 0;
  for (const WishTreeSpec& t : p.trees) {
    l.trees.push_back(at);
    at += kTreeSize;
    p.firstNodeOf.push_back(nodes);
    nodes += uint32_t(t.nodes.size());
  }
  l.nodes = at;
  at += nodes * kNodeSize;
  l.childLists = at;
  for (const WishTreeSpec& t : p.trees) {
    p.childListOf.push_back(at);
    for (const WishNodeSpec& n : t.nodes) at += uint32_t(n.children.size()) * 2;
  }
  // Child entries are two bytes each, so an odd number of them ends off a 4-byte boundary: three
  // entries from offset 100 end at 106, and the icons start at 108.
  at = (at + 3) & ~3u;
  l.icons = at;
  at += uint32_t(p.icons.size()) * kIconSize;
  p.valueLists = at;
  for (const WishIconSpec& i : p.icons) at += uint32_t(i.values.size()) * kValueSize;
  p.end = at;
  return p;
}

}  // namespace

WishDataLayout WishDataLayoutOf(const WishDataSpec& spec) { return Plan(spec).layout; }

std::vector<uint8_t> WriteWishData(const WishDataSpec& spec) {
  const Parts p = Plan(spec);
  const WishDataLayout& l = p.layout;
  ByteWriter w;
  const uint32_t events = uint32_t(p.events.size()), trees = uint32_t(p.trees.size());
  if (spec.version == 1) {
    w.U32(1).U32(events).U32(trees).U32(0).U32(l.events).U32(l.treeTable).U32(l.nodes);
  } else if (spec.version == 2) {
    w.U32(2).U32(events).U32(trees).U32(0).U32(0).U32(l.events).U32(l.treeTable).U32(l.nodes);
    w.U32(0);
  } else {
    w.U32(uint32_t(spec.version)).U32(events).U32(uint32_t(p.lifetime.size())).U32(trees);
    w.U32(0).U32(0).U32(l.events).U32(l.lifetimeWishes).U32(l.treeTable).U32(l.nodes).U32(0);
    w.U32(uint32_t(p.icons.size())).U32(l.icons);
  }
  for (const WishEventSpec& e : p.events) WriteEvent(w, e);
  for (const WishEventSpec& e : p.lifetime) WriteEvent(w, e);
  for (uint32_t offset : l.trees) w.U32(offset);
  for (size_t t = 0; t < p.trees.size(); ++t) {
    w.U16(p.trees[t].id).Bytes(std::vector<uint8_t>(34, 0));
    w.U16(uint16_t(p.trees[t].nodes.size())).U16(0).U32(p.firstNodeOf[t]).U32(p.childListOf[t]);
  }
  for (const WishTreeSpec& t : p.trees) {
    int16_t position = 0;
    for (size_t k = 0; k < t.nodes.size(); ++k) {
      WriteNode(w, t.nodes[k], uint16_t(k), position);
      // Nodes take consecutive runs of the child list. Child counts of 2, 1, 0 and 0 give the
      // start positions 0, 2, 3 and 3, so a leaf still gets a position but with a count of 0. The
      // list itself must be written in the same node order.
      position = int16_t(position + int16_t(t.nodes[k].children.size()));
    }
  }
  for (const WishTreeSpec& t : p.trees)
    for (const WishNodeSpec& n : t.nodes)
      for (int16_t child : n.children) w.U16(uint16_t(child));
  while (w.size() < l.icons) w.U8(0);
  // The value lists follow the icon records back to back, so each record's offset is the previous
  // one plus 8 bytes per value.
  uint32_t values = p.valueLists;
  for (const WishIconSpec& i : p.icons) {
    w.I32(i.targetType).I32(int32_t(i.values.size())).U32(values);
    values += uint32_t(i.values.size()) * kValueSize;
  }
  for (const WishIconSpec& i : p.icons)
    for (const auto& [value, shader] : i.values) w.U16(uint16_t(value)).U16(0).U32(shader);
  return w.take();
}

const std::vector<uint16_t>& LifetimeWishIds() {
  // Static, so the returned reference stays valid and repeated calls don't rebuild the list.
  static const std::vector<uint16_t> ids = {
      58412, 38523, 56923, 1362,  48943, 4446,  27701, 45656, 2049, 54431, 63157, 39186,
      65417, 62374, 5074,  38410, 27429, 63992, 57844, 38192, 8666, 6315,  19708,
  };
  return ids;
}

WishDataSpec SampleWishData() {
  WishDataSpec spec;
  auto icon = [](const char* name) { return EResourceManager::CalcId(name, true); };
  // Events the sample household fulfils: falling asleep, a long sleep, being alone for hours,
  // buying an object and a first object of a kind; a condition (young adult or older) gates the
  // sleep wishes.
  constexpr uint16_t kAdultCondition = 40013;
  spec.events = {
      {32027, 0, 0, 101, 0, 0, icon("WF_sleep"), 0},
      {24855, 0, 0, 102, 0, 0, icon("WF_sleep_long"), 0},
      {21864, 0, 0, 103, 0, 0, icon("WF_alone"), 0},
      {17910, 0, 0, 104, 1, 0, icon("WF_buy"), 0},
      {6740, 0, 1, 105, 1, 0, icon("UNDEFINED"), 0},
      {46804, 0, 0, 106, 0, 0, icon("WF_visit"), 0},
      {kAdultCondition, 13, 0, 0, 0, 0, 0, 0},
  };
  // Position i links the id to string set 200 + i, which the sample texts name in the same order.
  // Scores cycle from 5000 to 9000: i = 7 gives set 207 and score 7000.
  for (size_t i = 0; i < LifetimeWishIds().size(); ++i)
    spec.lifetimeWishes.push_back({LifetimeWishIds()[i], 0, 0, int16_t(200 + i), 0, 0,
                                   icon("WF_lifetime"), uint16_t(5000 + 1000 * (i % 5))});
  WishAdSpec plain;
  plain.adMin = 20;
  plain.adMax = 60;
  WishNodeSpec sleep{32027, plain, 15, 0, 0, {3}, 24, 0, 0, 0};
  WishNodeSpec alone{21864, plain, 25, 0, 2, {}, 24, 0, 4, 0};
  WishNodeSpec longSleep{24855, plain, 30, 0, 0, {}, 24, 0, 0, 0};
  // Children are indexes into the tree's node list below: the condition at 0 leads to sleep (1)
  // and alone (2), and sleep leads to longSleep (3). Reordering that list means renumbering the
  // children.
  WishNodeSpec adults{kAdultCondition, {}, 0, 0, 0, {1, 2}, 0, 0, 0, 0};
  spec.trees.push_back({10, {adults, sleep, alone, longSleep}});
  WishNodeSpec buy{17910, plain, 20, 0, 0, {1}, 48, 0, 0, 0};
  WishNodeSpec firstOfKind{6740, plain, 35, 0, 0, {}, 48, 0, 0, 2};
  spec.trees.push_back({20, {buy, firstOfKind}});
  WishAdSpec visitAd = plain;
  visitAd.traitWeight = 20;
  visitAd.traitMask = 0x3;  // traits 0 and 1
  // This single-node tree carries flag 8 together with a repeat time of 24 hours.
  spec.trees.push_back({30, {{46804, visitAd, 20, 0, 0, {}, 12, 24, 0, 8}}});
  spec.icons = {{1, {{1, icon("WF_category_seating")}, {2, icon("UNDEFINED")}}}};
  return spec;
}
