#include "game/level/streaming/Streamable.h"

#include <gtest/gtest.h>

#include "engine/core/EEngine.h"
#include "game/level/streaming/StreamableBudget.h"
#include "game/level/streaming/StreamingTestSupport.h"

using streamtest::FakeInstance;
using streamtest::FakeStreamable;

namespace {

constexpr uint32_t kLoadFade = Streamable::kStreamOpLoad | Streamable::kStreamOpFade;

// At 30 frames a second the progress runs 0.2, 0.4, 0.6, 0.8, 1.0: the fifth step completes. The
// new instance fades in over the first half, the old one out over the second.
TEST(StreamableTest, TheCrossFadeCompletesOnTheFifthStepAt30FramesASecond) {
  enginetest::ScopedPatch<float> dt(_dt, 1.0f / 30.0f);
  FakeStreamable s(1, 2, kLoadFade);
  FakeInstance oldOne(1.0f), newOne(0.0f);
  const float newAlpha[] = {0.4f, 0.8f, 1.0f, 1.0f, 1.0f};
  const float oldAlpha[] = {1.0f, 1.0f, 0.8f, 0.32f, 0.0f};
  for (int step = 0; step < 5; ++step) {
    const bool done = s.HandleFading(&oldOne, &newOne);
    EXPECT_EQ(done, step == 4) << step;
    EXPECT_NEAR(newOne.GetInstAlpha(), newAlpha[step], 1e-5f) << step;
    EXPECT_NEAR(oldOne.GetInstAlpha(), oldAlpha[step], 1e-5f) << step;
    // Half faded in, the new instance is kept out of the level's own fades.
    EXPECT_EQ(newOne.GetInterestFade(), newAlpha[step] >= 1.0f) << step;
    EXPECT_FALSE(oldOne.GetInterestFade());
    EXPECT_EQ(oldOne.GetFrontPlaneFadeMode(), 0);
  }
}

// An adopted instance is old and new at once: it only follows the fade-in ramp.
TEST(StreamableTest, AnAdoptedInstanceFollowsTheFadeInRampAndAPlainStepSetsItOpaque) {
  enginetest::ScopedPatch<float> dt(_dt, 1.0f / 60.0f);
  FakeStreamable s(1, 2, kLoadFade);
  FakeInstance same(1.0f);
  const float ramp[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  for (float expected : ramp) {
    s.HandleFading(&same, &same);
    EXPECT_NEAR(same.GetInstAlpha(), expected, 1e-5f);
  }

  FakeStreamable plain(2, 2, Streamable::kStreamOpUnload | Streamable::kStreamOpDelete);
  FakeInstance dim(0.3f);
  EXPECT_TRUE(plain.HandleFading(nullptr, &dim));
  EXPECT_EQ(dim.GetInstAlpha(), 1.0f);
  EXPECT_EQ(plain.GetFade(), 1.0f);
  FakeStreamable none(3, 2, Streamable::kStreamOpUnload);
  EXPECT_TRUE(none.HandleFading(&dim, nullptr));
  EXPECT_EQ(none.GetFade(), 0.0f) << "no new instance: the progress stays";
}

TEST(StreamableTest, ANewerOwnerTakesThePreparedInstanceAndTheFadeProgress) {
  enginetest::ScopedPatch<float> dt(_dt, 1.0f / 30.0f);
  FakeStreamable older(1, 2, kLoadFade), newer(1, 2, kLoadFade);
  FakeInstance prepared(0.0f);
  older.instance = &prepared;
  older.HandleFading(nullptr, &prepared);
  older.IncrementDeleteTryCount();
  newer.IncrementDeleteTryCount();
  older.SwitchInstanceForNewOwner(&newer);
  EXPECT_EQ(older.instance, nullptr);
  EXPECT_EQ(newer.instance, &prepared);
  EXPECT_NEAR(newer.GetFade(), 0.2f, 1e-6f);
  EXPECT_EQ(older.GetFade(), 1.0f);
  EXPECT_EQ(older.GetDeleteTryCount(), 0);
  EXPECT_EQ(newer.GetDeleteTryCount(), 0);

  // Without a prepared instance only the counts restart.
  FakeStreamable empty(2, 2, kLoadFade), taker(2, 2, kLoadFade);
  taker.IncrementDeleteTryCount();
  empty.SwitchInstanceForNewOwner(&taker);
  EXPECT_EQ(taker.GetFade(), 0.0f);
  EXPECT_EQ(taker.GetDeleteTryCount(), 0);
}

class RecordingHandle : public StreamableHandle {
 public:
  void OnLoadCompleted(Streamable*) override { ++loads; }
  void OnUnLoadCompleted(Streamable*) override { ++unloads; }
  int loads = 0, unloads = 0;
};

TEST(StreamableTest, APostStepThatDeclinesCountsItsAttemptsAndTellsTheHandlesOnlyOnceDone) {
  FakeStreamable s(1, 2, kLoadFade);
  RecordingHandle a, b;
  s.AddHandle(&a);
  s.AddHandle(&b);
  s.declinePosts = 2;
  EXPECT_FALSE(s.PostLoad());
  EXPECT_FALSE(s.PostLoad());
  EXPECT_EQ(s.GetPostAttempts(), 2u);
  EXPECT_EQ(a.loads, 0);
  EXPECT_TRUE(s.PostLoad());
  EXPECT_EQ(a.loads, 1);
  EXPECT_EQ(b.loads, 1);
  s.declinePosts = 0;
  EXPECT_TRUE(s.PostUnLoad());
  EXPECT_EQ(a.unloads, 1);
}

// The budget's figures come from a table the test fills in.
struct Heaps {
  int64_t free[3];      // texture, model, resource
  uint32_t largest[3];
  int measured = 0;
};
Heaps* s_heaps = nullptr;
QvHeap* HeapAt(int i) { return reinterpret_cast<QvHeap*>(intptr_t(i + 1)); }
int IndexOf(QvHeap* heap) { return int(reinterpret_cast<intptr_t>(heap)) - 1; }

class BudgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_heaps = &heaps;
    StreamableBudget::Stats() = StreamableBudget::HeapStats{
        [](QvHeap* h) { return s_heaps->free[IndexOf(h)]; },
        [](QvHeap* h) {
          ++s_heaps->measured;
          return s_heaps->largest[IndexOf(h)];
        },
        [] { return HeapAt(0); }, [] { return HeapAt(1); }, [] { return HeapAt(2); }};
    StreamableBudget::ResetLargestFreeBlock();
  }
  void TearDown() override {
    StreamableBudget::UseHeaps();
    StreamableBudget::ResetLargestFreeBlock();
  }
  // Plenty everywhere.
  Heaps heaps{{1 << 22, 1 << 22, 1 << 22}, {1 << 20, 1 << 20, 0}};
};

// The object budget: texture 128 KiB free and a block over 128 KiB, model 64 KiB free and a block
// over 25 KiB; every compare strict; the resource heap must keep 1792 KiB.
TEST_F(BudgetTest, EachThresholdIsStrictAndTexturesMayFallBackOnTheModelHeap) {
  const StreamableBudget& budget = StreamableBudget::ObjectBudget();
  EXPECT_TRUE(budget.IsBudgetValid());
  struct Case {
    const char* name;
    int heap;
    bool isFree;
    int64_t value;
    bool valid;
  } cases[] = {
      {"resource heap at the floor", 2, true, 1835008, true},
      {"resource heap under the floor", 2, true, 1835007, false},
      {"model heap free at 64 KiB", 1, true, 65536, false},
      {"model heap free over 64 KiB", 1, true, 65537, true},
      {"model block at 25 KiB", 1, false, 25600, false},
      {"model block over 25 KiB", 1, false, 25601, true},
      // The texture heap failing leaves the model heap to hold the textures, which it can.
      {"texture heap free at 128 KiB", 0, true, 131072, true},
      {"texture block at 128 KiB", 0, false, 131072, true},
  };
  for (const Case& c : cases) {
    const Heaps saved = heaps;
    if (c.isFree) {
      heaps.free[c.heap] = c.value;
    } else {
      heaps.largest[c.heap] = uint32_t(c.value);
    }
    StreamableBudget::ResetLargestFreeBlock();
    EXPECT_EQ(budget.IsBudgetValid(), c.valid) << c.name;
    heaps = saved;
  }
  // A texture heap too full, with a model heap too small for textures: no.
  heaps.free[0] = 1000;
  heaps.free[1] = 65537;
  heaps.largest[1] = 25601;
  StreamableBudget::ResetLargestFreeBlock();
  EXPECT_TRUE(budget.IsBudgetValid()) << "the model heap passes the object's model figures";
  EXPECT_FALSE(StreamableBudget::PersonBudget().IsBudgetValid()) << "but not a person's";
}

// After a success the blocks are measured before the next test; after a failure not again until
// the streamer's next pass resets them.
TEST_F(BudgetTest, TheLargestBlocksAreMeasuredAfterASuccessAndNotAfterAFailure) {
  const StreamableBudget& budget = StreamableBudget::ObjectBudget();
  EXPECT_TRUE(budget.IsBudgetValid());
  EXPECT_EQ(heaps.measured, 2);
  EXPECT_TRUE(budget.IsBudgetValid());
  EXPECT_EQ(heaps.measured, 4);
  heaps.largest[1] = 0;
  EXPECT_FALSE(budget.IsBudgetValid());
  EXPECT_EQ(heaps.measured, 6);
  heaps.largest[1] = 1 << 20;
  EXPECT_FALSE(budget.IsBudgetValid()) << "the old figure stands until the next pass";
  EXPECT_EQ(heaps.measured, 6);
  StreamableBudget::ResetLargestFreeBlock();
  EXPECT_TRUE(budget.IsBudgetValid());
}

}  // namespace
