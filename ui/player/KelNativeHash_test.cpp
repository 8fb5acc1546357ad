/*
 * Checks a hash table of script members with gtest: how it sizes itself, which slots a key may
 * use, how entries are replaced and deleted, and what happens when it cannot grow. Several tests
 * pick keys that share one home slot, write them in a fixed order and then read back slots and
 * capacity. Reference counts show ownership: a test takes one reference itself and each table
 * entry adds one, so a count back at 1 means that the table has let go. Values are force-deleted
 * only after that point.
 */
#include "ui/player/KelNativeHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/player/KelObject.h"
#include "ui/player/KelPlayerTestBits.h"

namespace {

// Texts whose home slot in a table of `capacity` slots is `home`.
std::vector<std::string> CollidingHashKeys(int count, int capacity, int home) {
  std::vector<std::string> keys;
  // The mask equals the hash modulo the capacity only when the capacity is a power of two. home
  // must lie in 0 to capacity - 1, since no masked hash could equal it otherwise and the loop
  // would not end. With capacity 32 and home 0, a text is kept when the low five bits of its hash
  // are 0.
  for (int i = 0; int(keys.size()) < count; ++i) {
    std::string text = "member" + std::to_string(i);
    if ((QvStringC::CalculateHashValue(text.c_str()) & (capacity - 1)) == home) {
      keys.push_back(text);
    }
  }
  return keys;
}

class KelNativeHashTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the host exists before the test body runs and
  // outlives the tables and values local to that body.
  KelTestHost m_host{KelTestHost::kPools};
};

TEST_F(KelNativeHashTest, CapacityRoundsUpToAPowerOfTwo) {
  struct Case {
    int asked, capacity;
  } cases[] = {{1, 1}, {2, 2}, {3, 4}, {8, 8}, {9, 16}, {11, 16}};
  for (const Case& c : cases) EXPECT_EQ(KelNativeHash(c.asked).GetCapacity(), c.capacity);
}

// The window reaches 8 slots to each side of the home slot and is shifted, not cut, at the ends of
// the table. Home 20 of 32 gives 12 to 28, home 5 would start at -3 and becomes 0 to 16, and home
// 30 would end at 38 and becomes 15 to 31. A table of 16 slots or fewer is covered whole.
TEST_F(KelNativeHashTest, ProbeWindowSpansSeventeenSlotsInsideTheTable) {
  struct Case {
    int home, capacity, first, last;
  } cases[] = {
      {0, 32, 0, 16}, {5, 32, 0, 16}, {8, 32, 0, 16},  {20, 32, 12, 28},    {30, 32, 15, 31},
      {1, 2, 0, 1},   {3, 16, 0, 15}, {12, 16, 0, 15}, {100, 128, 92, 108},
  };
  for (const Case& c : cases) {
    int first = -1, last = -1;
    KelNativeHash::ProbeWindow(c.home, c.capacity, &first, &last);
    EXPECT_EQ(first, c.first) << c.home << "/" << c.capacity;
    EXPECT_EQ(last, c.last) << c.home << "/" << c.capacity;
  }
}

TEST_F(KelNativeHashTest, KeysMatchWithoutRegardToCase) {
  KelNativeHash hash(8);
  // The test holds one reference to each value.
  KelObject* v = new KelObject();
  KelObject* w = new KelObject();
  v->AddRef();
  w->AddRef();
  const QvStringC name("Name"), upper("NAME"), lower("name");
  hash.Set(&name, v);
  // A key in another case must reach the same entry. v is at 2 here: one reference from the test
  // and one from the table.
  EXPECT_EQ(hash.Lookup(&upper), v);
  EXPECT_EQ(v->getRefCount(), 2u);
  KelHashItem* slot = hash.HashFindKey(&name);
  // Writing an existing key replaces the value in its slot: the table takes a reference to w and
  // gives back the one to v, which leaves v with the test's alone.
  hash.Set(&lower, w);
  EXPECT_EQ(hash.HashFindKey(&upper), slot);
  EXPECT_EQ(hash.Lookup(&name), w);
  EXPECT_EQ(w->getRefCount(), 2u);
  EXPECT_EQ(v->getRefCount(), 1u);
  v->ForceDelete();
  hash.ClearData();
  EXPECT_EQ(w->getRefCount(), 1u);
  // "" finds nothing and is never stored.
  const QvStringC empty;
  hash.Set(&empty, w);
  EXPECT_TRUE(hash.IsEmpty());
  EXPECT_EQ(hash.Lookup(&empty), nullptr);
  w->ForceDelete();
}

TEST_F(KelNativeHashTest, PrototypeLinksStayOutsideTheTable) {
  KelNativeHash hash(8);
  KelObject* p = new KelObject();
  KelObject* q = new KelObject();
  p->AddRef();
  q->AddRef();
  const QvStringC prototype("prototype"), shouting("PROTOTYPE"), proto("__Proto__");
  // Both names are recognised in any case and go to link fields, so the table still counts as
  // empty after two writes. Each link holds a reference like an ordinary entry does, given back by
  // Unset for the prototype and by DestroyGCPointers for __proto__.
  hash.Set(&prototype, p);
  hash.Set(&proto, q);
  EXPECT_TRUE(hash.IsEmpty());
  EXPECT_EQ(hash.Lookup(&shouting), p);
  EXPECT_EQ(hash.GetPrototype(), p);
  EXPECT_EQ(hash.Get__Proto__(), q);
  hash.Unset(&shouting);
  EXPECT_EQ(hash.GetPrototype(), nullptr);
  EXPECT_EQ(p->getRefCount(), 1u);
  p->ForceDelete();
  hash.DestroyGCPointers();
  EXPECT_EQ(q->getRefCount(), 1u);
  q->ForceDelete();
}

TEST_F(KelNativeHashTest, DeletedSlotIsReusedOnlyWhenTheWindowHasNoFreeSlot) {
  KelNativeHash hash(32);
  KelObject* value = new KelObject();
  value->AddRef();
  // With home 0 in 32 slots the window is 0 to 16, which is 17 slots. 18 keys are therefore one
  // more than it can hold.
  const std::vector<std::string> keys = CollidingHashKeys(18, 32, 0);
  std::vector<QvStringC> names;
  for (const std::string& key : keys) names.emplace_back(key.c_str());
  hash.Set(&names[0], value);  // home 0
  hash.Set(&names[1], value);  // slot 1
  // Writing null deletes the entry but leaves a tombstone, so that slot 1 is marked deleted rather
  // than free.
  hash.Set(&names[1], nullptr);
  EXPECT_TRUE(hash.GetTable()[1].IsDeleted());
  // The forward probe meets the tombstone at 1, then the free slot at 2, and takes the free slot.
  hash.Set(&names[2], value);
  EXPECT_EQ(hash.SlotOf(hash.HashFindKey(&names[2])), 2);
  // Fill the rest of the window (slots 3 to 16): then the next key takes the tombstone.
  for (int i = 3; i <= 16; ++i) hash.Set(&names[i], value);
  // Slots 0 and 2 to 16 are now taken, so the tombstone at 1 is the last usable place in the
  // window. Reusing it avoids growth, and the capacity stays 32.
  hash.Set(&names[17], value);
  EXPECT_EQ(hash.SlotOf(hash.HashFindKey(&names[17])), 1);
  EXPECT_EQ(hash.GetCapacity(), 32);
  hash.ClearData();
  EXPECT_EQ(value->getRefCount(), 1u);
  value->ForceDelete();
}

TEST_F(KelNativeHashTest, AFullWindowDoublesTheTableAndKeepsEveryEntry) {
  KelNativeHash hash(32);
  const std::vector<std::string> keys = CollidingHashKeys(18, 32, 0);
  std::vector<QvStringC> names;
  for (const std::string& key : keys) names.emplace_back(key.c_str());
  std::vector<KelObject*> values;
  for (int i = 0; i < 17; ++i) {
    values.push_back(new KelObject());
    values.back()->AddRef();
    hash.Set(&names[i], values.back());
    // Keys with the same home are placed in the order of their writes, so key i lands in slot i as
    // long as the window has room.
    EXPECT_EQ(hash.SlotOf(hash.HashFindKey(&names[i])), i);
  }
  EXPECT_EQ(hash.GetCapacity(), 32);
  values.push_back(new KelObject());
  values.back()->AddRef();
  // The 18th key finds slots 0 to 16 held by other keys, which doubles the table although slots 17
  // to 31 are free. In 64 slots the mask has one more bit, so each of these keys now has home 0 or
  // 32.
  hash.Set(&names[17], values.back());
  EXPECT_EQ(hash.GetCapacity(), 64);
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(hash.Lookup(&names[i]), values[i]) << keys[i];
    // Moving the entries to the larger table must leave the counts balanced: one reference from
    // the test and one from the table, for old and new entries alike.
    EXPECT_EQ(values[i]->getRefCount(), 2u);
  }
  hash.ClearData();
  for (KelObject* v : values) v->ForceDelete();
}

// In a table of 2 the window is both slots whatever the home is, so the third distinct key has to
// grow the table to 4.
TEST_F(KelNativeHashTest, TwoSlotLabelTableGrowsWhenBothSlotsHoldOtherKeys) {
  KelNativeHash hash(2);
  KelObject* value = new KelObject();
  value->AddRef();
  const QvStringC a("frameA"), b("frameB"), c("frameC");
  hash.Set(&a, value);
  hash.Set(&b, value);
  EXPECT_EQ(hash.GetCapacity(), 2);
  hash.Set(&c, value);
  EXPECT_EQ(hash.GetCapacity(), 4);
  EXPECT_EQ(hash.Lookup(&a), value);
  EXPECT_EQ(hash.Lookup(&c), value);
  hash.ClearData();
  value->ForceDelete();
}

TEST_F(KelNativeHashTest, IterationVisitsOccupiedSlotsInOrderAndSkipsTombstones) {
  KelNativeHash hash(16);
  KelObject* value = new KelObject();
  value->AddRef();
  const QvStringC names[] = {QvStringC("alpha"), QvStringC("beta"), QvStringC("gamma")};
  for (const QvStringC& name : names) hash.Set(&name, value);
  hash.Unset(&names[1]);
  std::vector<std::string> seen;
  int lastSlot = -1;
  for (KelHashItem* item = hash.GetFirstItem(); item; item = hash.GetNextItem(item)) {
    // Slots must rise strictly, which also shows that no entry is visited twice. The order is that
    // of the slots and need not be that of the writes.
    EXPECT_GT(hash.SlotOf(item), lastSlot);
    lastSlot = hash.SlotOf(item);
    seen.push_back(item->key.GetBuffer());
  }
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "beta"), 0);
  hash.ClearData();
  EXPECT_EQ(hash.GetFirstItem(), nullptr);
  value->ForceDelete();
}

TEST_F(KelNativeHashTest, RegistersLinksThenSlotsAndTracksEventHandlers) {
  KelNativeHash hash(8);
  KelObject* owner = new KelObject();
  KelObject* p = new KelObject();
  KelObject* m = new KelObject();
  p->AddRef();
  m->AddRef();
  const QvStringC proto("__proto__"), member("onEnterFrame"), focus("onSetFocus");
  hash.Set(&member, m);
  hash.Set(&proto, p);
  // The callback is a plain function pointer, so the lambda cannot capture anything. A static list
  // can be used without capture, but it keeps its content between runs and has to be cleared
  // first.
  static std::vector<std::string> s_hashRegistered;
  s_hashRegistered.clear();
  const KelReferenceRegistrationCb saved = KelValue::sReferenceRegistrationCb;
  KelValue::sReferenceRegistrationCb = [](const KelValue*, KelValue*&, const char* name, int kind) {
    EXPECT_EQ(kind, 0);
    s_hashRegistered.push_back(name);
  };
  hash.RegisterReferences(owner);
  KelValue::sReferenceRegistrationCb = saved;
  // The link is reported before the slots even though the member was written first.
  EXPECT_EQ(s_hashRegistered, (std::vector<std::string>{"__proto__", "onEnterFrame"}));
  // A last argument of 0 sets the handler's bit in the event mask and 1 clears it again:
  // onEnterFrame takes the mask to 0x2 and back to 0.
  hash.UpdateObjectMethods(owner, &member, 0);
  hash.UpdateObjectMethods(owner, &focus, 0);  // no bit
  EXPECT_EQ(hash.GetEventMask(), 0x2u);
  hash.UpdateObjectMethods(owner, &member, 1);
  EXPECT_EQ(hash.GetEventMask(), 0u);
  hash.DestroyGCPointers();
  p->ForceDelete();
  m->ForceDelete();
  owner->ForceDelete();
}

// A host allocator that refuses every request while refusing is on (and counts the refusals),
// and a trace that keeps its lines.
struct HashGrowthHost {
  // The hooks are plain functions without an object to hold state, so their switches and records
  // are static.
  static inline bool s_refusing = false;
  static inline int s_refusals = 0;
  static inline std::vector<std::string> s_traces;
};
void* HashGrowthAllocate(unsigned long size) {
  // Refuses a bounded number of times, so that a write that kept asking would end and fail the
  // test instead of hanging it.
  if (HashGrowthHost::s_refusing && ++HashGrowthHost::s_refusals <= 1000) return nullptr;
  return KelTestHostAllocate(size);
}
void HashGrowthTrace(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  HashGrowthHost::s_traces.push_back(line);
}

TEST_F(KelNativeHashTest, AWriteThatCannotGrowTheTableFailsOnceAndIsReported) {
  KelNativeHash hash(32);
  const std::vector<std::string> keys = CollidingHashKeys(18, 32, 0);
  std::vector<QvStringC> names;
  for (const std::string& key : keys) names.emplace_back(key.c_str());
  KelObject* value = new KelObject();
  value->AddRef();
  for (int i = 0; i < 17; ++i) hash.Set(&names[i], value);  // the window of slot 0 is full
  gKelFuncs.allocate = HashGrowthAllocate;
  gKelFuncs.trace = HashGrowthTrace;
  HashGrowthHost::s_traces.clear();
  HashGrowthHost::s_refusals = 0;
  // Refusing starts only now, with the keys, the value and the 17 entries already made, so the one
  // refusal counted below belongs to the growth.
  HashGrowthHost::s_refusing = true;
  hash.Set(&names[17], value);
  HashGrowthHost::s_refusing = false;
  EXPECT_EQ(HashGrowthHost::s_refusals, 1);  // one try to grow, then the write gives up
  EXPECT_EQ(hash.GetCapacity(), 32);
  EXPECT_EQ(hash.Lookup(&names[17]), nullptr);
  EXPECT_EQ(value->getRefCount(), 18u);  // the 17 entries and the test: nothing taken
  for (int i = 0; i < 17; ++i) EXPECT_EQ(hash.Lookup(&names[i]), value) << keys[i];
  EXPECT_EQ(HashGrowthHost::s_traces,
            std::vector<std::string>{"KelError: no memory for the member \"" + keys[17] +
                                     "\"; not stored\n"});
  // With memory again the same write grows the table.
  hash.Set(&names[17], value);
  EXPECT_EQ(hash.GetCapacity(), 64);
  EXPECT_EQ(hash.Lookup(&names[17]), value);
  hash.ClearData();
  value->ForceDelete();
}

}  // namespace
