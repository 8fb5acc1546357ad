/*
 * Tests the host's start-up, callback table, frame timer and shut-down against the real player,
 * with a clock whose time is set by hand. The fixture puts the test clock manager in place and
 * restores it and gKelFuncs afterwards, since both are globals that outlive a test. Each test
 * starts the host itself and has to shut it down again before the fixture restores them.
 */
#include "ui/host/KelAuxPCZemGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "base/core/EClock.h"
#include "base/core/EClockMan.h"
#include "base/memory/HeapLayout.h"
#include "ui/player/IKelXml.h"
#include "ui/player/KelInitParmsT.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelTarget.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/player/KelValue.h"
#include "ui/player/TAVRA_PoolManager.h"

namespace {

// A clock manager whose time the test sets.
class KelHostTestClockMan : public EClockMan {
 public:
  void Init() override {}
  void Update() override {}
  void Start(EClock*) override {}
  float GetSec(EClock*) override { return m_seconds; }
  double GetSecDouble(EClock*) override { return m_seconds; }
  // Starts well above 0, so that the step of 5 seconds backwards still leaves a positive time.
  float m_seconds = 10.0f;
};

// Installs the test clock and restores the table and the clock manager afterwards.
class KelAuxPCZemGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The heap has to exist before the host starts, as the player's memory is taken from it.
    InitHeapLayout();  // KelHeap
    m_savedTable = gKelFuncs;
    m_savedClockMan = _pClockMan;
    _pClockMan = &m_clockMan;
  }
  void TearDown() override {
    _pClockMan = m_savedClockMan;
    gKelFuncs = m_savedTable;
  }

  KelHostTestClockMan m_clockMan;
  KelUserFunctions m_savedTable;
  EClockMan* m_savedClockMan = nullptr;
};

TEST_F(KelAuxPCZemGLTest, TableLeavesTheOptionalSlotsEmptyUntilThePlayerFillsSlotTwo) {
  KelAuxPCZemGL_Initialize(640, 480, nullptr);
  const int empty[] = {2, 12, 31, 32, 37, 40, 41, 42};
  for (int slot = 0; slot < kKelUserFunctionSlots; ++slot) {
    const bool shouldBeEmpty =
        std::find(std::begin(empty), std::end(empty), slot) != std::end(empty);
    // Compares both ways: an unexpected function in a listed slot fails just like a missing one
    // elsewhere.
    EXPECT_EQ(KelUserFunctionSlot(gKelFuncs, slot) == nullptr, shouldBeEmpty) << slot;
  }
  EXPECT_EQ(gKelFuncs.stageWidth(), 640.0f);
  EXPECT_EQ(gKelFuncs.stageHeight(), 480.0f);
  EXPECT_TRUE(gKelFuncs.texturesLoaded(nullptr));
  EXPECT_FALSE(gKelFuncs.pointHitTest(1.0f, 2.0f, nullptr));
  EXPECT_EQ(gKelFuncs.bytesTotal("movie", kKelGetBytesMovie), 0);
  // The player's memory comes from KelHeap through slots 0 and 1.
  void* block = gKelFuncs.allocate(100);
  EXPECT_NE(block, nullptr);
  gKelFuncs.free(block);
  // Freeing null through the slot has to be harmless.
  gKelFuncs.free(nullptr);
  KelAuxPCZemGL_Shutdown();
  // Shows that the shut-down also took down the player's pools.
  EXPECT_EQ(gpNonGCPoolManager, nullptr);
}

TEST_F(KelAuxPCZemGLTest, StartItAllGivesThePlayerTheGameSizes) {
  StartItAll();
  EXPECT_NE(gKelFuncs.freeWithSize, nullptr);  // the player's pass-through
  // StartItAll sets four of these words, among them 32768 for the release list and 10 for the
  // zombie vector; the other eleven are not set by it.
  const int32_t expected[15] = {512, 512, 64,    256,  64,  256,  2048, 64,
                                384, 128, 32768, 1024, 128, 2048, 10};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(gKelInitParms.words[i], expected[i]) << i;
  EXPECT_EQ(gKelInitParms.flags[0], 0);
  EXPECT_EQ(gKelInitParms.flags[1], 1);
  EXPECT_EQ(gKelInitParms.flags[2], 0);
  EXPECT_EQ(gKelInitParms.flags[3], 0);
  ASSERT_NE(GetTarget(), nullptr);
  const KelTargetInitParams& words = GetTarget()->GetInitParams();
  EXPECT_EQ(words.maxIntervalTimers, 64);
  EXPECT_EQ(words.actionQueueCapacity, 256);
  // Shows that the size reached the list itself and not just the parameter record.
  EXPECT_EQ(gpValuesToRelease->GetCapacity(), 32768);
  // Movie scripts parse XML through the host's documents.
  ASSERT_NE(gpXMLImplementor, nullptr);
  IKelXml* document = gpXMLImplementor->createNewKelXml("<tuk name=\"Ada\"/>");
  ASSERT_NE(document, nullptr);
  ASSERT_NE(document->firstChild(), nullptr);
  EXPECT_STREQ(document->firstChild()->nodeName(), "tuk");
  // The caller owns the document and deletes it while the player's memory is still up.
  delete document;
  closeFunc();
  EXPECT_EQ(gpXMLImplementor, nullptr);
  EXPECT_EQ(GetTarget(), nullptr);
  EXPECT_EQ(gpGCPoolManager, nullptr);
}

TEST_F(KelAuxPCZemGLTest, FramesAreCappedAtSixtySixMillisecondsAndStallsCostNothing) {
  StartItAll();
  // Start values are noted because these counters are globals that StartItAll does not set back.
  const uint32_t tick = gnCurTick;
  const uint32_t total = gnKelUITimeTotal;
  // One case per rule: 16 ms passes, 70 ms is capped to 66, 0.6 s is dropped as a stall, and 33 ms
  // shows that the stall does not leak into the next frame.
  struct Step {
    float advance;
    uint32_t playerMs;
  } steps[] = {{0.016f, 16}, {0.070f, 66}, {0.6f, 0}, {0.033f, 33}};
  uint32_t expectedTick = tick;
  uint32_t expectedTotal = total;
  for (const Step& step : steps) {
    m_clockMan.m_seconds += step.advance;
    updateFunc();
    expectedTick += 1;  // without a movie, each player update counts one tick
    expectedTotal += step.playerMs;
    EXPECT_EQ(gnKelUITimeTotal, expectedTotal) << step.advance;
    EXPECT_EQ(gnCurTick, expectedTick) << step.advance;
  }
  EXPECT_EQ(gnKelUITimeTotal - total, 16u + 66u + 0u + 33u);
  // A clock that goes backwards also costs nothing.
  m_clockMan.m_seconds -= 5.0f;
  updateFunc();
  // The player is still updated on a frame of 0 ms, so the tick moves while the time total does
  // not.
  EXPECT_EQ(gnCurTick, expectedTick + 1);
  EXPECT_EQ(Timer_GetTicks(), 0);
  closeFunc();
}

}  // namespace
