/*
 * Builds wish files in memory with the wish data writer, loads them through the overload of
 * LoadWishes that takes a body, and checks what the lookups answer. The body is used in place, so
 * each test makes it before the database that reads it and thereby destroys it after. One test
 * damages a good body one field at a time, using the layout the writer reports for the same spec,
 * and expects the load to refuse it and leave nothing behind. The last two tests need no file: one
 * checks the special amounts, the other feeds an event array in memory and follows which database
 * is the current one.
 */
#include "game/simulator/goals/WishesDatabase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/resource/EResourceManager.h"
#include "tools/wishdata/WishDataWriter.h"

namespace {

// Icons are compared by id, so an expected icon is computed from its name with the same CalcId
// call the wish code uses for "WF_INVALID".
uint32_t Icon(const char* name) { return EResourceManager::CalcId(name, true); }

// A body kept aligned as the binaries' heap keeps it.
struct WishBody {
  // The byte count is rounded up to whole 32-bit words, so 41 bytes take 11 words, while size
  // keeps the exact 41 and the padding does not count as part of the body.
  explicit WishBody(const std::vector<uint8_t>& bytes)
      : words((bytes.size() + 3) / 4), size(bytes.size()) {
    std::memcpy(words.data(), bytes.data(), bytes.size());
  }
  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(words.data()); }
  uint8_t* data() { return reinterpret_cast<uint8_t*>(words.data()); }
  // Writes big-endian, as the BE fields read: 0x01020304 lands as the bytes 01 02 03 04. There is
  // no range check, so all four bytes must lie inside the body.
  void Put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data()[at + i] = uint8_t(v >> (24 - 8 * i));
  }
  void Put16(size_t at, uint16_t v) {
    data()[at] = uint8_t(v >> 8);
    data()[at + 1] = uint8_t(v);
  }
  // A vector of 32-bit words rather than of bytes makes the body start on a 4-byte boundary, so an
  // offset that is not a multiple of 4 is the one thing misaligned in the case that tests it.
  std::vector<uint32_t> words;
  size_t size;
};

TEST(WishesDatabaseTest, TheSampleFileLoadsItsTreesEventsLifetimeWishesAndIcons) {
  WishBody body(WriteWishData(SampleWishData()));
  WishesDatabase database;
  ASSERT_TRUE(database.LoadWishes(body.data(), body.size));
  EXPECT_EQ(database.GetNumTrees(), 3);
  EXPECT_EQ(database.GetNumLifetimeWish(), 23);
  ASSERT_NE(database.GetLifetimeWish(Wishes::kCash), nullptr);
  EXPECT_EQ(database.GetEvent(Wishes::kCash), nullptr) << "a lifetime wish is no wish event";
  const Wishes::Tree* tree = database.GetTree(10);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetNodeCount(), 4);
  const Wishes::Node* root = tree->GetRoot();
  EXPECT_TRUE(Wishes::IsCondition(root->GetEvent()->GetEventType()));
  ASSERT_EQ(root->GetNumChildren(), 2);
  const Wishes::Node* sleep = tree->GetNthChildOfNode(root, 0);
  EXPECT_EQ(sleep->GetEventID(), 32027);
  // Happiness is stored in tens, so the 150 seen here is a 15 in the file.
  EXPECT_EQ(sleep->GetHappinessPoints(), 150);
  EXPECT_EQ(sleep->GetTimeOut(), 24 * 3600);
  EXPECT_EQ(tree->GetNthChildOfNode(root, 1)->GetEventID(), 21864);
  EXPECT_EQ(tree->GetNthChildOfNode(root, 2), nullptr);
  EXPECT_EQ(tree->GetNthChildOfNode(sleep, 0)->GetEventID(), 24855);
  EXPECT_EQ(database.FindTreeOfNode(sleep), tree);
  EXPECT_TRUE(database.GetTree(30)->GetRoot()->IsRepeatable());
  // Trees by id: none below the first, between two, or above the last.
  for (uint16_t id : {0, 9, 11, 15, 25, 31, 65535}) EXPECT_EQ(database.GetTree(id), nullptr) << id;
  for (uint16_t id : {10, 20, 30}) EXPECT_EQ(database.GetTree(id)->GetId(), id);
  // Icons: the first entry of a type only; "UNDEFINED" and anything missing give "WF_INVALID".
  EXPECT_EQ(database.GetCategoryShader(1, 1), Icon("WF_category_seating"));
  // The value exists in the entry but its icon is the one named "UNDEFINED"; the next two lines
  // cover a missing value and a missing type.
  EXPECT_EQ(database.GetCategoryShader(1, 2), Icon("WF_INVALID")) << "UNDEFINED";
  EXPECT_EQ(database.GetCategoryShader(1, 3), Icon("WF_INVALID"));
  EXPECT_EQ(database.GetCategoryShader(3, 1), Icon("WF_INVALID"));
}

TEST(WishesDatabaseTest, OnlyTheFirstIconEntryOfATypeIsSearched) {
  WishDataSpec spec = SampleWishData();
  // Value 2 stands in the second entry for type 1 alone, so a lookup that went on past the first
  // entry would find "second" and fail the test.
  spec.icons = {{1, {{1, Icon("first")}}}, {1, {{2, Icon("second")}}}};
  WishBody body(WriteWishData(spec));
  WishesDatabase database;
  ASSERT_TRUE(database.LoadWishes(body.data(), body.size));
  EXPECT_EQ(database.GetCategoryShader(1, 1), Icon("first"));
  EXPECT_EQ(database.GetCategoryShader(1, 2), Icon("WF_INVALID"));
}

TEST(WishesDatabaseTest, OlderHeadersHaveNoLifetimeWishesOrIconsAndOtherVersionsNothing) {
  for (int version : {1, 2}) {
    WishDataSpec spec = SampleWishData();
    spec.version = version;
    WishBody body(WriteWishData(spec));
    WishesDatabase database;
    ASSERT_TRUE(database.LoadWishes(body.data(), body.size)) << version;
    EXPECT_EQ(database.GetNumLifetimeWish(), 0) << version;
    EXPECT_EQ(database.GetNumTrees(), 3) << version;
    EXPECT_NE(database.GetEvent(32027), nullptr) << version;
    EXPECT_EQ(database.GetCategoryShader(1, 1), Icon("WF_INVALID")) << version;
    EXPECT_EQ(database.GetTree(20)->GetRoot()->GetEventID(), 17910) << version;
  }
  // Here the load itself fails, unlike for versions 1 and 2, which load with some lists empty.
  for (int version : {0, 4}) {
    WishDataSpec spec = SampleWishData();
    spec.version = version;
    WishBody body(WriteWishData(spec));
    WishesDatabase database;
    EXPECT_FALSE(database.LoadWishes(body.data(), body.size)) << version;
    EXPECT_EQ(database.GetNumTrees(), 0);
    EXPECT_EQ(database.GetEvent(32027), nullptr);
  }
}

// Every count, offset, node index and child list must lie inside the body: a file that breaks
// any of them leaves the database empty.
TEST(WishesDatabaseTest, ABodyWithAnythingOutsideItLoadsNothing) {
  const WishDataSpec spec = SampleWishData();
  // The offsets hold for the bytes below because both come from the same spec; changing one
  // without the other would damage the wrong fields.
  const WishDataLayout layout = WishDataLayoutOf(spec);
  const std::vector<uint8_t> good = WriteWishData(spec);
  const uint32_t size = uint32_t(good.size());
  const uint32_t tree10 = layout.trees[0];
  struct Case {
    const char* what;
    std::function<void(WishBody&)> damage;
  };
  // Each case breaks one rule. The value size, used as an offset, points just past the end; size /
  // 40 event records of 40 bytes leave no room for the header before them; and child number 4 is
  // the first one outside a tree whose four nodes are numbered 0 to 3.
  const Case cases[] = {
      {"event count", [](WishBody& b) { b.Put32(4, 0x10000000); }},
      {"lifetime count", [&](WishBody& b) { b.Put32(8, size / 40); }},
      {"tree count", [&](WishBody& b) { b.Put32(12, size); }},
      {"event list offset", [&](WishBody& b) { b.Put32(24, size); }},
      {"tree table offset", [&](WishBody& b) { b.Put32(32, size - 4); }},
      {"node array offset", [&](WishBody& b) { b.Put32(36, size + 4); }},
      {"icon count", [](WishBody& b) { b.Put32(44, 0x40000000); }},
      {"icon table offset", [&](WishBody& b) { b.Put32(48, size); }},
      {"misaligned offset", [&](WishBody& b) { b.Put32(24, layout.events + 2); }},
      {"tree record offset", [&](WishBody& b) { b.Put32(layout.treeTable, size); }},
      {"tree node count", [&](WishBody& b) { b.Put16(tree10 + 36, 0x7FFF); }},
      {"negative node count", [&](WishBody& b) { b.Put16(tree10 + 36, 0xFFFF); }},
      {"first node index", [&](WishBody& b) { b.Put32(tree10 + 40, 0x01000000); }},
      {"child list offset", [&](WishBody& b) { b.Put32(tree10 + 44, size + 2); }},
      {"child number", [&](WishBody& b) { b.Put16(layout.childLists, 4); }},
      {"negative child", [&](WishBody& b) { b.Put16(layout.childLists, 0xFFFF); }},
      {"child count", [&](WishBody& b) { b.Put16(layout.nodes + 40, 0x7000); }},
      {"first child", [&](WishBody& b) { b.Put16(layout.nodes + 38, 0x7000); }},
      {"icon value list", [&](WishBody& b) { b.Put32(layout.icons + 8, size); }},
      {"icon value count", [&](WishBody& b) { b.Put32(layout.icons + 4, 0x20000000); }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that a refusal comes from this damage and not from an earlier
    // one.
    WishBody body(good);
    c.damage(body);
    WishesDatabase database;
    EXPECT_FALSE(database.LoadWishes(body.data(), body.size)) << c.what;
    EXPECT_EQ(database.GetNumTrees(), 0) << c.what;
    EXPECT_EQ(database.GetNumLifetimeWish(), 0) << c.what;
    EXPECT_EQ(database.GetEvent(32027), nullptr) << c.what;
  }
  // The control: the same bytes without damage load, which shows that the refusals above are due
  // to the damage.
  WishBody body(good);
  WishesDatabase database;
  EXPECT_TRUE(database.LoadWishes(body.data(), body.size)) << "the undamaged body";
  // 40 bytes end before the icon count at offset 44, so not even the header is complete.
  EXPECT_FALSE(database.LoadWishes(body.data(), 40)) << "cut short";
  EXPECT_FALSE(database.LoadWishes(nullptr, 0));
}

TEST(WishesDatabaseTest, SpecialNumbersStandForLargerAmounts) {
  struct Case {
    int32_t number, amount;
    bool replaced;
  };
  // The cases sit on both edges of the special range: 65000 and 65018 stay as they are, while
  // 65001 and 65017 are replaced.
  const Case cases[] = {{65000, 65000, false},     {65001, 100000, true},
                        {65015, 1000000, true},    {65016, 75000, true},
                        {65017, 90000, true},      {65018, 65018, false},
                        {0, 0, false},             {65535, 65535, false}};
  for (const Case& c : cases) {
    int32_t n = c.number;
    EXPECT_EQ(Wishes::HandleSpecialValues(&n), c.replaced) << c.number;
    EXPECT_EQ(n, c.amount) << c.number;
  }
}

TEST(WishesDatabaseTest, EventsAreFoundByIdOnlyAndTheLatestDatabaseIsTheGames) {
  // Made first, so the inner database takes over as the current one and hands the place back when
  // its scope ends.
  WishesDatabase outer;
  {
    WishesDatabase database;
    EXPECT_EQ(GetWishesDatabase(), &database);
    EXPECT_EQ(database.GetEvent(5), nullptr) << "empty";
    Wishes::Event events[5] = {};
    // The ids must ascend, since the lookup is a binary search.
    const uint16_t ids[] = {10, 20, 30, 40, 50};
    for (int i = 0; i < 5; ++i) events[i].eventId = ids[i];
    events[0].targetType = 4;
    events[2].numberType = 2;
    database.SetEvents(events, 5);
    EXPECT_EQ(database.GetEvent(10)->GetTargetType(), 4);
    EXPECT_EQ(database.GetEvent(30)->GetNumberType(), 2);
    for (uint16_t id : ids) EXPECT_EQ(database.GetEvent(id)->GetEventId(), id);
    // Missing ids below the first, between two and above the last, so that the search ends without
    // a hit on each side.
    for (uint16_t id : {0, 9, 11, 35, 49, 51, 65535}) EXPECT_EQ(database.GetEvent(id), nullptr) << id;
  }
  EXPECT_EQ(GetWishesDatabase(), &outer) << "the one before is the game's again";
}

}  // namespace
