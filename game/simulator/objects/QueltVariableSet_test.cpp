#include "game/simulator/objects/QueltVariableSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"

namespace {

constexpr int kQueltLamp = 1;  // the lamps' type code
constexpr int kQueltNewVersion = 149;
constexpr int kQueltOldVersion = 148;

// A store initialised as an object of the type with the ID and one object slot.
QueltVariableSet QueltStore(int type = kQueltLamp, short id = 5) {
  QueltVariableSet vars;
  vars.Initialize(type, id, 1);
  return vars;
}

// The store's save record.
std::vector<uint8_t> QueltSaved(QueltVariableSet& vars, int version) {
  ReconBuffer count;
  EXPECT_TRUE(vars.ReconStream(&count, version));
  std::vector<uint8_t> bytes(count.GetPosition());
  ReconBuffer out(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kWrite);
  EXPECT_TRUE(vars.ReconStream(&out, version));
  EXPECT_EQ(out.GetPosition(), static_cast<int>(bytes.size()));
  return bytes;
}

bool QueltLoad(QueltVariableSet& vars, std::vector<uint8_t> bytes, int version) {
  ReconBuffer in(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kRead);
  return vars.ReconStream(&in, version);
}

std::vector<short> QueltSlots(const QueltVariableSet& vars) {
  std::vector<short> out;
  for (int s = 0; s < QueltVariableSet::kNumVariables; ++s) out.push_back(vars[s]);
  return out;
}

TEST(QueltVariableSet, InitializeFillsTheDefaultsWhereTheyBelong) {
  QueltVariableSet::s_gameStartHour = 9;
  QueltVariableSet vars;
  vars.Initialize(0x103, 42, 4);  // the type code's low byte is the category
  EXPECT_EQ(vars.GetCategory(), 3);
  const QueltVariableSet::VariableMap* category = QueltVariableSet::GetCategoryVariableMap(3);
  ASSERT_NE(category, nullptr);
  const struct {
    int slot;
    short value;
    bool own;  // in the object's own map, else in the category's
  } cases[] = {{3, -1, true},   {7, 0, false}, {11, 42, true},    {14, -1, true}, {23, 2, false},
               {24, 9, false},  {29, 0, true}, {45, 2010, false}, {46, 1, false}, {47, 1, false},
               {49, 50, false}, {59, 0, true}, {67, 3, true},     {69, 0, true},  {70, -1, false},
               {71, -1, false}, {8, 0, true},  {12, 0, false},    {25, 0, false}, {73, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(vars[c.slot], c.value);
    EXPECT_TRUE(vars.Contains(c.slot));
    EXPECT_EQ(vars.GetInstanceMap().test(c.slot), c.own);
    EXPECT_EQ(category->test(c.slot), !c.own);
  }
  // The twenty forced slots and slot 67 are the object's own; nothing else.
  EXPECT_EQ(vars.GetInstanceMap().size(), 21u);
  EXPECT_EQ(category->size(), 74u - 21u - 3u);
  QueltVariableSet::s_gameStartHour = 6;
}

TEST(QueltVariableSet, SlotsNotInUseOrOutOfRangeReadZeroAndTakeNothing) {
  QueltVariableSet vars = QueltStore();
  for (int slot : {22, 44, 57, -1, 74, 1000}) {
    SCOPED_TRACE(slot);
    EXPECT_FALSE(vars.WriteVar(slot, 7));
    EXPECT_EQ(vars[slot], 0);
    EXPECT_FALSE(vars.Contains(slot));
    vars.Insert(slot, 7);
    EXPECT_EQ(vars[slot], 0);
  }
  EXPECT_EQ(vars.GetInstanceMap().size(), 21u);
}

TEST(QueltVariableSet, ObjectsShareTheirCategoryUntilAValueDiffers) {
  QueltVariableSet a = QueltStore(kQueltLamp, 1);
  QueltVariableSet b = QueltStore(kQueltLamp, 2);
  // A differing value becomes the object's own; the other object keeps the default.
  EXPECT_TRUE(a.WriteVar(23, 4));
  EXPECT_EQ(a[23], 4);
  EXPECT_EQ(b[23], 2);
  EXPECT_TRUE(a.GetInstanceMap().test(23));
  // Written back to the default, it leaves the object's map and reads the default again.
  EXPECT_TRUE(a.WriteVar(23, 2));
  EXPECT_FALSE(a.GetInstanceMap().test(23));
  EXPECT_EQ(a[23], 2);
  EXPECT_EQ(a.GetInstanceMap().capacity(), a.GetInstanceMap().size());  // shrunk
  // Forced slots stay the object's own even at the default; one the object lost takes no write.
  EXPECT_TRUE(a.WriteVar(3, -1));
  EXPECT_TRUE(a.GetInstanceMap().test(3));
  EXPECT_TRUE(a.RemoveInstanceVariable(3));
  EXPECT_FALSE(a.RemoveInstanceVariable(3));
  EXPECT_FALSE(a.WriteVar(3, 9));
  EXPECT_EQ(a[3], 0);
  // Slot 67 is the object's own without being forced: it still takes writes.
  EXPECT_TRUE(a.WriteVar(67, 6));
  EXPECT_EQ(a[67], 6);
  EXPECT_EQ(b[67], 0);
}

TEST(QueltVariableSet, CachedSlotsLiveInTheCacheUntilSaved) {
  QueltVariableSet vars = QueltStore();
  // Cleanliness (39) is cached and not forced: a write changes only the cache.
  EXPECT_TRUE(vars.WriteVar(39, -70));
  EXPECT_EQ(vars[39], -70);
  EXPECT_FALSE(vars.GetInstanceMap().test(39));
  // Saving pushes the cache into the maps first.
  QueltSaved(vars, kQueltNewVersion);
  EXPECT_TRUE(vars.GetInstanceMap().test(39));
  EXPECT_EQ(*vars.GetInstanceMap().get(39), -70);
  // Reset zeroes the object's own values but not the cache.
  EXPECT_TRUE(vars.WriteVar(1, 6));     // direction: cached
  EXPECT_TRUE(vars.WriteVar(41, 300));  // current value: own, not cached
  vars.Reset();
  EXPECT_EQ(vars[1], 6);
  EXPECT_EQ(vars[39], -70);
  EXPECT_EQ(vars[41], 0);
  EXPECT_EQ(vars[11], 0);
  EXPECT_EQ(vars[23], 2);  // category defaults stay
}

TEST(QueltVariableSet, SaveRecordRoundTripsInBothForms) {
  for (int version : {kQueltNewVersion, kQueltOldVersion}) {
    SCOPED_TRACE(version);
    QueltVariableSet saved = QueltStore(kQueltLamp, 7);
    const short writes[][2] = {{1, 4},   {8, 0x4020}, {25, 3}, {41, 250}, {23, 5},
                               {12, -9}, {66, 12},    {67, 2}, {72, 31},  {73, 17}};
    for (const auto& w : writes) ASSERT_TRUE(saved.WriteVar(w[0], w[1]));
    const std::vector<uint8_t> bytes = QueltSaved(saved, version);
    // Key words: 32 + 32 bits, then 16 bits from version 149 on, 8 bits before.
    const size_t keyBytes = version >= kQueltNewVersion ? 10 : 9;
    ASSERT_GE(bytes.size(), keyBytes);
    const uint32_t low = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
    EXPECT_EQ(low, saved.GetInstanceMap().bits()[0]);
    const size_t keys = saved.GetInstanceMap().size() - (version >= kQueltNewVersion ? 0 : 2);
    EXPECT_EQ(bytes.size(), keyBytes + 2 * keys);

    QueltVariableSet loaded = QueltStore(kQueltLamp, 99);
    ASSERT_TRUE(QueltLoad(loaded, bytes, version));
    std::vector<short> expected = QueltSlots(saved);
    if (version < kQueltNewVersion) {
      // Slots 72 and 73 were not saved: the loaded object keeps its own.
      expected[72] = 0;
      expected[73] = 0;
    }
    EXPECT_EQ(QueltSlots(loaded), expected);
    EXPECT_EQ(loaded.GetInstanceMap().capacity(), loaded.GetInstanceMap().size());
  }
}

// A value equal to its category's default is not saved: an object whose set-up gave it another
// value reads the default after the load, so saving it again gives the same record.
TEST(QueltVariableSet, ASlotTheRecordLeavesOutReadsItsDefaultAfterTheLoad) {
  QueltVariableSet saved = QueltStore(kQueltLamp, 7);
  ASSERT_TRUE(saved.WriteVar(23, 2));  // the category's default: not in the record
  const std::vector<uint8_t> bytes = QueltSaved(saved, kQueltNewVersion);
  QueltVariableSet loaded = QueltStore(kQueltLamp, 7);
  ASSERT_TRUE(loaded.WriteVar(23, 4));  // set up with a value of its own
  ASSERT_TRUE(QueltLoad(loaded, bytes, kQueltNewVersion));
  EXPECT_EQ(loaded[23], 2);
  EXPECT_FALSE(loaded.GetInstanceMap().test(23));
  EXPECT_EQ(QueltSaved(loaded, kQueltNewVersion), bytes);
  // Forced slots and, in an older record, slots 72 and 73 stay the object's own.
  QueltVariableSet old = QueltStore(kQueltLamp, 7);
  ASSERT_TRUE(old.WriteVar(73, 31));
  ASSERT_TRUE(QueltLoad(old, QueltSaved(saved, kQueltOldVersion), kQueltOldVersion));
  EXPECT_EQ(old[73], 31);
  EXPECT_EQ(old[11], 7);
}

TEST(QueltVariableSet, DamagedRecordsLeaveTheStoreAsItWas) {
  QueltVariableSet saved = QueltStore();
  ASSERT_TRUE(saved.WriteVar(41, 250));
  ASSERT_TRUE(saved.WriteVar(23, 5));
  const std::vector<uint8_t> bytes = QueltSaved(saved, kQueltNewVersion);
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    QueltVariableSet loaded = QueltStore(kQueltLamp, 3);
    const std::vector<short> before = QueltSlots(loaded);
    EXPECT_FALSE(QueltLoad(loaded, std::vector<uint8_t>(bytes.begin(), bytes.begin() + n),
                           kQueltNewVersion));
    EXPECT_EQ(QueltSlots(loaded), before);
  }
  // Keys 74-79 and keys of slots not in use: their values are read and dropped.
  std::vector<uint8_t> odd = {0,    0,    0x40, 0,  // slot 22
                              0,    0x10, 0,    0,  // slot 44
                              0x00, 0xC0,           // keys 78 and 79
                              1,    0,    2,    0, 3, 0, 4, 0};
  QueltVariableSet loaded = QueltStore();
  const std::vector<short> before = QueltSlots(loaded);
  EXPECT_TRUE(QueltLoad(loaded, odd, kQueltNewVersion));
  EXPECT_EQ(QueltSlots(loaded), before);
  odd.pop_back();
  EXPECT_FALSE(QueltLoad(loaded, odd, kQueltNewVersion));
}

TEST(QueltVariableSet, TypeCodesWithoutCategoryKeepEverySlotThemselves) {
  QueltVariableSet vars = QueltStore(19);
  EXPECT_EQ(QueltVariableSet::GetCategoryVariableMap(19), nullptr);
  EXPECT_EQ(vars[23], 2);
  EXPECT_EQ(vars[45], 2010);
  EXPECT_TRUE(vars.WriteVar(23, 8));
  EXPECT_EQ(vars[23], 8);
  EXPECT_EQ(vars.GetInstanceMap().size(), 71u);
  QueltVariableSet loaded = QueltStore(19, 6);
  ASSERT_TRUE(QueltLoad(loaded, QueltSaved(vars, kQueltNewVersion), kQueltNewVersion));
  EXPECT_EQ(QueltSlots(loaded), QueltSlots(vars));
}

}  // namespace
