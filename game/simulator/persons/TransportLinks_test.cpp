#include "game/simulator/persons/TransportLinks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/utility/Localization.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/TransportationMgr.h"
#include "game/simulator/persons/LiveModeHUD.h"
#include "game/simulator/persons/stTNSParams.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "tools/locfiles/LanguageFileWriter.h"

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

// The screens a car pool's arrival reaches: the tutorials of the game flow and the live-mode
// notices, each remembering what it was given.
struct ArrivalTutorials : GameFlowService {
  void ShowTutorial(int tutorial, const char* key) override {
    shown.push_back(std::to_string(tutorial) + " " + key);
  }
  std::vector<std::string> shown;
};
struct ArrivalNotices : LiveModeHUD {
  void NotifySimulatorSpeedChanged(uint32_t) override {}
  bool CanShowMoodlets() override { return false; }
  bool AddMoodlet(uint32_t, uint32_t, int, uint32_t, const unsigned short*, bool) override {
    return false;
  }
  void DeleteMoodlet(uint32_t) override {}
  void UpdateMoodlet(uint32_t, uint32_t) override {}
  void AddNotification(const UI::stTNSParams& params) override {
    std::string text;
    for (const unsigned short* c = params.rawText; c != nullptr && *c != 0; ++c) text += char(*c);
    notices.push_back(std::to_string(params.kind) + " " + text);
  }
  std::vector<std::string> notices;
};

BString2 ArrivalWide(const char* text) {
  std::vector<unsigned short> wide(text, text + std::strlen(text) + 1);
  return BString2(wide.data());
}

// The notice reads the owner's user name (not the last name), ": " and the text of the "ui:" key;
// a record without a selector gives only the separator, and a key the language lacks adds nothing.
TEST(TransportLinks, TheArrivalShowsItsTutorialAndNotifiesWithTheOwnersName) {
  SimulatorTestWorld world;
  LanguageFileWriter language;
  language.AddUIKey("TNS_CarpoolArrived", "the car pool is here");
  const auto body = language.TextBody();
  const auto keys = language.KeyBody();
  ASSERT_TRUE(localization::BuildLanguageTable(body.data(), uint32_t(body.size()), keys.data(),
                                               uint32_t(keys.size()), nullptr, 0));
  ArrivalTutorials tutorials;
  GameFlowService* previousFlow = SetGameFlowService(&tutorials);
  ArrivalNotices notices;
  LiveModeHUD* previousHUD = GetLiveModeHUD();
  SetLiveModeHUD(&notices);
  ObjSelector selector;
  selector.SetUserName(ArrivalWide("Rowan"));
  selector.SetUserLastName(ArrivalWide("Birch"));
  Neighbor named(1, &selector), nameless;

  const TransportHooks& hooks = GetTransportHooks();
  ASSERT_NE(nullptr, hooks.showTutorial);
  ASSERT_NE(nullptr, hooks.notify);
  hooks.showTutorial(35, "tutorial_firstcarpool");
  EXPECT_EQ(std::vector<std::string>{"35 tutorial_firstcarpool"}, tutorials.shown);

  const struct {
    const Neighbor* owner;
    const char* key;
    const char* notice;
  } cases[] = {
      {&named, "ui:TNS_CarpoolArrived", "13 Rowan: the car pool is here"},
      {&nameless, "ui:TNS_CarpoolArrived", "13 : the car pool is here"},
      {nullptr, "ui:TNS_CarpoolArrived", "13 : the car pool is here"},
      {&named, "ui:TNS_NoSuchText", "13 Rowan: "},
  };
  for (const auto& c : cases) {
    notices.notices.clear();
    hooks.notify(UI::kTNSWorkRelatedEvent, c.owner, c.key);
    EXPECT_EQ(std::vector<std::string>{c.notice}, notices.notices) << c.notice;
  }
  // Without the live-mode screens the notice goes nowhere.
  SetLiveModeHUD(nullptr);
  hooks.notify(UI::kTNSWorkRelatedEvent, &named, "ui:TNS_CarpoolArrived");
  SetLiveModeHUD(previousHUD);
  SetGameFlowService(previousFlow);
  localization::UnloadLanguageStrings();
}

}  // namespace
