/*
 * Checks how a target takes its capacity words from the host, and that its teardown returns
 * everything it allocated and leaves the globals in order. Tests with a kPools host make targets
 * or start the player themselves; the kPlayer host comes with a target already current.
 */
#include "ui/player/KelTarget.h"

#include <gtest/gtest.h>

#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/TAVRA_PoolManager.h"

namespace {

TEST(KelTarget, DefaultHostWordsGiveTheTargetWords) {
  KelTestHost host(KelTestHost::kPlayer);
  ASSERT_NE(GetTarget(), nullptr);
  EXPECT_EQ(GetTarget(), gpDefaultTarget);
  EXPECT_EQ(gpRenderTarget, gpDefaultTarget);
  const KelTargetInitParams& words = GetTarget()->GetInitParams();
  EXPECT_EQ(words.maxIntervalTimers, 64);
  EXPECT_EQ(words.maxQueuedInputs, 64);
  EXPECT_EQ(words.listenerCapacity, 64);
  EXPECT_EQ(words.inputSetCapacity, 512);
  EXPECT_EQ(words.reserved, 512);
  EXPECT_EQ(words.actionQueueCapacity, 256);
  EXPECT_EQ(GetTarget()->GetAnimationTarget()->GetMaxIntervalTimers(), 64);
}

// Each word holds 1000 plus its index, so a value names its source: 1002 can only be word 2. The
// interval timer word is set to 10 instead.
TEST(KelTarget, EachTargetWordComesFromItsHostWord) {
  KelInitParmsT params;
  for (int i = 0; i < 15; ++i) params.words[i] = 1000 + i;
  params.words[KelInitParmsT::kIntervalTimers] = 10;
  KelTestHost host(KelTestHost::kPools);
  KelTarget* target = new KelTarget(&params);
  const KelTargetInitParams& words = target->GetInitParams();
  EXPECT_EQ(words.maxIntervalTimers, 10);
  EXPECT_EQ(words.maxQueuedInputs, 1007);
  EXPECT_EQ(words.listenerCapacity, 1002);
  EXPECT_EQ(words.inputSetCapacity, 1001);
  EXPECT_EQ(words.reserved, 1000);
  EXPECT_EQ(words.actionQueueCapacity, 1003);
  delete target;
  // A count of zero shows that the target and its managers all went back to the pool.
  EXPECT_EQ(gpNonGCPoolManager->GetAllocationCount(), 0);
}

TEST(KelTarget, ShutdownWithoutAnAnimationTargetStillFreesTheOthersAndRestoresTheGlobals) {
  KelTestHost host(KelTestHost::kPools);
  KelInitParmsT params;
  KelTarget* target = new KelTarget(&params);
  KelTarget* other = new KelTarget(&params);
  // Another target is made current, so the checks below can tell restored globals from ones left
  // on the target being shut down.
  gpUpdateTarget = other;
  gpRenderTarget = other;
  target->DropAnimationTargetForTest();
  target->Shutdown();
  EXPECT_EQ(target->GetAnimationTarget(), nullptr);
  EXPECT_EQ(target->GetLoader(), nullptr);
  EXPECT_EQ(target->GetLinker(), nullptr);
  EXPECT_EQ(target->GetRenderManager(), nullptr);
  EXPECT_EQ(gpUpdateTarget, other);
  EXPECT_EQ(gpRenderTarget, other);
  target->Shutdown();  // safe a second time
  delete target;
  delete other;
  // Deleting other put the globals back to other itself, so they must be cleared by hand.
  gpUpdateTarget = nullptr;
  gpRenderTarget = nullptr;
  EXPECT_EQ(gpNonGCPoolManager->GetAllocationCount(), 0);
}

// With only the pools set up, the sized free slot is null; KelInitialize fills it and creates the
// target.
TEST(KelTarget, StartUpFillsTheSizedFreeSlotAndShutDownClearsTheTargets) {
  KelTestHost host(KelTestHost::kPools);
  EXPECT_EQ(gKelFuncs.freeWithSize, nullptr);
  KelInitialize(nullptr, true);
  EXPECT_NE(gKelFuncs.freeWithSize, nullptr);
  EXPECT_NE(GetTarget(), nullptr);
  KelShutdown(0);
  EXPECT_EQ(GetTarget(), nullptr);
  EXPECT_EQ(gpDefaultTarget, nullptr);
  EXPECT_EQ(gpRenderTarget, nullptr);
}

}  // namespace
