#include "game/simulator/persons/TransportLinks.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimControllerTestSupport.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/objects/TransportationMgr.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

TEST(TransportLinks, TheSimulatorLendsVehiclesItsClockAndSpeedWhileItExists) {
  const TransportHooks saved = GetTransportHooks();
  GetTransportHooks() = TransportHooks();
  {
    SimulatorTestWorld world;
    TransportHooks& hooks = GetTransportHooks();
    ASSERT_NE(nullptr, hooks.gameTime);
    ASSERT_NE(nullptr, hooks.speedMultiplier);
    world.simulator.GetCurrentGameTime() = 7200;
    EXPECT_EQ(7200, hooks.gameTime());
    world.simulator.SetSpeed(cSimulator::kSpeedFast);
    EXPECT_EQ(world.simulator.GetSpeedMultiplier(), hooks.speedMultiplier());
    // No person selected, no records: nothing to find.
    EXPECT_EQ(nullptr, hooks.selectedPerson());
    EXPECT_EQ(nullptr, hooks.recordPerson(nullptr));
    EXPECT_FALSE(hooks.livesInSameHome(nullptr, nullptr));
    EXPECT_FALSE(hooks.isInVehicle(nullptr));
    // Sound and camera belong to other layers and are left alone.
    EXPECT_EQ(nullptr, hooks.playSound);
    EXPECT_EQ(nullptr, hooks.cameraTarget);
    hooks.playSound = [](const char*, short) {};
  }
  // The simulator's members go back; another layer's stay.
  EXPECT_EQ(nullptr, GetTransportHooks().gameTime);
  EXPECT_EQ(nullptr, GetTransportHooks().isTukSpawned);
  EXPECT_NE(nullptr, GetTransportHooks().playSound);
  GetTransportHooks() = saved;
}

// Two records share a home when both have a family and the families' numbers are equal (two
// family objects of one number count as one home); a record without a family shares none, not
// even with itself.
TEST(TransportLinks, TwoRecordsShareAHomeByTheirFamiliesNumbers) {
  SimulatorTestWorld world;
  FamilyImpl seven(7), sevenCopy(7), eight(8);
  Neighbor a, b, c, homeless;
  a.SetFamily(&seven);
  b.SetFamily(&sevenCopy);
  c.SetFamily(&eight);
  auto same = GetTransportHooks().livesInSameHome;
  EXPECT_TRUE(same(&a, &a));
  EXPECT_TRUE(same(&a, &b));
  EXPECT_FALSE(same(&a, &c));
  EXPECT_FALSE(same(&a, &homeless));
  EXPECT_FALSE(same(&homeless, &a));
  EXPECT_FALSE(same(&homeless, &homeless));
  EXPECT_FALSE(same(&a, nullptr));
}

TEST(TransportLinks, TheCareerHasACarPoolAndCountsItsPassengerGettingIn) {
  Neighbor record;
  Simulation::Careers::CareerManager career(&record);
  EXPECT_TRUE(career.GetCarPool().IsCarPool());
  EXPECT_EQ(&record, career.GetCarPool().GetNeighbor());
  EXPECT_EQ(TransportationMgr::kIdle, career.GetCarPool().GetState());
  career.Update();  // no selected person: the car pool rests
  EXPECT_EQ(1, career.GetUpdateCount());
  EXPECT_EQ(0, career.GetCarpoolEntries());
  career.SignalCarpoolEntered();
  EXPECT_EQ(1, career.GetCarpoolEntries());
}

// A vehicle setting the selected Tuk down starts the animation the Tuk was left playing over
// again: a held animation that had reached its end plays from its first frame.
class TransportAnimationTest : public animtest::AnimControllerTest {};

TEST_F(TransportAnimationTest, ATukSetDownStartsItsAnimationAgain) {
  CharacterFile skeleton = animtest::FourNodeSkeleton();
  skeleton.name = "AURIG_CONSOLE";
  AddCharacter(skeleton);
  AddAnim(animtest::AnimBuilder("A_RIDE", 6));
  Run([&] {
    const TransportHooks saved = GetTransportHooks();
    GetTransportHooks() = TransportHooks();
    {
      SimulatorTestWorld world;
      cXPerson tuk(nullptr);
      EAnimController& c = tuk.GetAnimController();
      ASSERT_TRUE(c.HasTracks());
      const uint32_t rideId = animtest::Id("A_RIDE");
      EACTrack* ride = c.SetTrackAnim(kTrackFlagDefault, rideId, kTrackBlendDefault, -1.0f, nullptr);
      ASSERT_NE(ride, nullptr);
      ride->m_animDef.playMode = kAnimPlayHold;
      for (int f = 0; f < 20 && !c.IsTrackAnimComplete(kTrackFlagExecuting); ++f)
        Advance(c, 1.0f / 30.0f);
      ASSERT_TRUE(c.IsTrackAnimComplete(kTrackFlagExecuting));
      ASSERT_NE(GetTransportHooks().restartAnimation, nullptr);
      GetTransportHooks().restartAnimation(&tuk);
      EXPECT_FALSE(c.IsTrackAnimComplete(kTrackFlagExecuting));
      EXPECT_EQ(c.GetTrackAnimId(kTrackFlagExecuting), rideId);
      // An object that is no Tuk is left alone.
      cXObject thing;
      GetTransportHooks().restartAnimation(&thing);
    }
    EXPECT_EQ(GetTransportHooks().restartAnimation, nullptr);
    GetTransportHooks() = saved;
  });
}

}  // namespace
