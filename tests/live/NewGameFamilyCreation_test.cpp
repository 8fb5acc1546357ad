// A new game through the real family-creation screen: the pre-game states make the screen with the
// new game's household (the two adults of family 1), the player adds a new adult Tuk
// (add-a-person, new Tuk, made in the person-creation screen) and chooses done; the relations screen
// makes the adults partners and the newcomer a sibling; the screen stores the household of three
// into family 1 and asks the game to start, and live mode starts on lot 1, the household's house,
// with its three Tuks living with those relations.
#include <gtest/gtest.h>

#include <cstring>

#include <map>
#include <string>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "game/app/EFamilyConstructData.h"
#include "game/app/EGlobal.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameData.h"
#include "game/app/GameUi.h"
#include "game/app/OptionsRecon.h"
#include "game/app/ZEMCheats.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/dvd/DVDHost.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tests/live/LiveHousehold.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tools/sampledata/SampleHousehold.h"
#include "tools/wishdata/WishDataWriter.h"
#include "ui/core/UIDB.h"
#include "ui/targets/CreateAFamilyTarget.h"
#include "ui/targets/CreateATukTarget.h"
#include "ui/targets/creation/CFRelationTarget.h"

namespace {

// The game's UI database is the screens' own.
GameUi FamilyCreationUi() {
  GameUi ui;
  ui.setUIDBInt = [](const char* name, int value) { UIDB::UIDBSetInt(name, value); };
  ui.uidbGetInt = [](const char* name) { return UIDB::UIDBGetInt(name); };
  return ui;
}

StateMachineScreens FamilyCreationScreens() {
  StateMachineScreens screens;
  screens.createCreateAFamilyTarget = [] { return new UI::CreateAFamilyTarget(); };
  screens.loadCreateAFamilyMainScreen = [](UI::CreateAFamilyTarget* target) { target->LoadMainScreen(); };
  screens.createAFamilyToExit = [](UI::CreateAFamilyTarget* target) { return target->ToExit(); };
  screens.deleteCreateAFamilyTarget = [](UI::CreateAFamilyTarget* target) { delete target; };
  return screens;
}

class NewGameFamilyCreationTest : public LiveHouseholdTest {
 protected:
  void SetUp() override {
    std::string error;
    const std::vector<uint8_t> town = SampleHousehold::DefaultNeighborhoodFile(&error);
    ASSERT_FALSE(town.empty()) << error;
    _zemFileSys.Init(EFile::kDeviceAny);
    m_savedName = ETuksApp::GetNghName();
    ETuksApp::SetNghName(SampleHousehold::kDefaultNeighborhoodName);
    UIDB::UIDBInit();
    m_savedStartLot = _globals.GetCheatRecord().player_start_lot_id;
    m_savedUi = GetGameUi();
    SetGameUi(FamilyCreationUi());
    m_savedScreens = GetStateMachineScreens();
    SetStateMachineScreens(FamilyCreationScreens());
    LiveHouseholdTest::SetUp();
    if (HasFatalFailure()) return;
    DVDTestDisc::WriteHost(DVDHostGetRoot() + "/" + SampleHousehold::kDefaultNeighborhoodName,
                           town);
  }
  void TearDown() override {
    LiveHouseholdTest::TearDown();
    _globals.GetCheatRecord().player_start_lot_id = m_savedStartLot;
    SetStateMachineScreens(m_savedScreens);
    SetGameUi(m_savedUi);
    SetRuqCreationViews(nullptr);
    UIDB::UIDBShutdown();
    ETuksApp::SetNghName(m_savedName.c_str());
    _gd.SetNewGamePending(false);
    _globals.SetNewGame(false);
  }

  std::string m_savedName;
  GameUi m_savedUi;
  StateMachineScreens m_savedScreens;
  uint8_t m_savedStartLot = 0;
};

TEST_F(NewGameFamilyCreationTest, AnAdultAddedInFamilyCreationJoinsTheHouseholdInItsHouse) {
  // The game's lifetime wishes (the random person gets one) and its options record (the random
  // person marks the traits tutorial as played), as the game-wide state holds them.
  const std::vector<uint8_t> wishData = WriteWishData(SampleWishData());
  std::vector<uint32_t> wishBody((wishData.size() + 3) / 4, 0);
  std::memcpy(wishBody.data(), wishData.data(), wishData.size());
  WishesDatabase wishes;
  ASSERT_TRUE(wishes.LoadWishes(reinterpret_cast<const uint8_t*>(wishBody.data()), wishData.size()));
  const bool ownOptions = _globals.GetOptions() == nullptr;
  if (ownOptions) _globals.ReplaceOptions(new OptionsRecon());
  Run([this] {
    m_home.Flow().SetNextState(TheTuksStateMachine::kMainMenu, 0.0f);
    ASSERT_TRUE(FramesUntil(
        [this] { return m_home.Flow().GetCurStateId() == TheTuksStateMachine::kMainMenu; }, 20));
    // The debug option's starting lot (31 by default) names no house of the town's save layout,
    // which holds one: the household moves into the house the new game enters.
    _globals.GetCheatRecord().player_start_lot_id = 31;
    _gd.CreateCreateAFamilyData();  // as the game-wide defaults make it
    _gd.SetAuthorMode(false);
    _gd.SetNewGamePending(true);
    _globals.SetNewGameIndicator(1);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NEW_GAME);
    ASSERT_TRUE(FramesUntil(
        [] { return _gd.GetCreateAFamilyTarget() != nullptr && _gd.GetCreateAFamilyTarget()->IsScreenLoaded(); },
        200))
        << "flow state " << m_home.Flow().GetCurStateId();
    UI::CreateAFamilyTarget* screen = _gd.GetCreateAFamilyTarget();
    // The household of the new game's house comes into the screen: its two adults, then
    // add-a-person and done.
    ASSERT_EQ(screen->GetView().GetNumberOfCreatedTuks(), 2);
    EXPECT_EQ(screen->GetLevel0Count(), 4);
    // Add-a-person, new Tuk, then done, as the movie reports the player's choices.
    screen->SetVariable("CF1_Highlight", "lvl0_2");
    screen->SetVariable("CF1_Choice", "lvl0_2");
    screen->SetVariable("CF1_Highlight", "lvl1_0");
    screen->SetVariable("CF1_Choice", "lvl1_0");
    // The person-creation screen opens with a random person; its done confirms the person.
    auto* person = dynamic_cast<UI::CreateATukTarget*>(screen->GetChildScreen());
    ASSERT_NE(person, nullptr);
    for (int i = 0; i < 5; ++i) Frame();
    person->SetVariable("CS1_Highlight", "lvl0_4");
    person->SetVariable("CS1_Choice", "lvl0_4");
    person->SetVariable("CS1_Choice", "validate");
    // The screens' updates, as the UI's update table runs them each frame.
    person->Update();
    ASSERT_TRUE(person->ToExit()) << "the person was not accepted";
    EXPECT_TRUE(person->ToSave());
    screen->Update();
    ASSERT_EQ(screen->GetChildScreen(), nullptr);
    ASSERT_EQ(screen->GetView().GetNumberOfCreatedTuks(), 3);
    for (int i = 0; i < 5; ++i) Frame();
    screen->SetVariable("CF1_Highlight", "lvl0_4");
    screen->SetVariable("CF1_Choice", "lvl0_4");
    // A household of three says its relations first: the two adults are partners, the newcomer
    // is the first one's sibling.
    auto* relations = dynamic_cast<UI::CFRelationTarget*>(screen->GetChildScreen());
    ASSERT_NE(relations, nullptr);
    relations->SetVariable("pvn7_relationship_connection_ready", "1");
    relations->SetVariable("RSC_Highlight", "lvl0_0");
    relations->SetVariable("RSC_Choice", "relationship_7");   // Tuk 1 as partner
    relations->SetVariable("RSC_Choice", "relationship_20");  // Tuk 2 as sibling
    relations->SetVariable("RSC_Choice", "continue");
    screen->Update();
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_LIVE);
    ASSERT_TRUE(FramesUntil([this] { return m_home.Live()->IsInitialized(); }, 400))
        << "flow state " << m_home.Flow().GetCurStateId();
    EXPECT_EQ(_gd.GetCreateAFamilyTarget(), nullptr);

    Neighborhood* town = GetNeighborhood();
    ASSERT_NE(town, nullptr);
    Family* family = town->GetFamily(SampleHousehold::kFamilyNumber);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->CountMembers(), 3);
    EXPECT_EQ(family->GetHouseNumber(), SampleHousehold::kHouseNumber);
    int named = 0;
    for (int m = 0; m < family->CountMembers(); ++m) {
      const FamilyMember* member = family->GetIndexedMember(m);
      ASSERT_NE(member, nullptr);
      named += town->FindNeighborByGUID(member->guid) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(named, 3);
    // The household's persons come onto the lot as live Tuks.
    int onTheLot = 0;
    for (int m = 0; m < family->CountMembers(); ++m) {
      const Neighbor* record = town->FindNeighborByGUID(family->GetIndexedMember(m)->guid);
      onTheLot += record != nullptr && record->GetPerson() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(onTheLot, 3);
    // They live with the relations chosen: the first two as spouses (the records take their age
    // from the descriptions before the relations are stored), the first and the newcomer as
    // siblings.
    Neighbor* tuks[3] = {};
    for (int m = 0; m < 3; ++m) tuks[m] = town->FindNeighborByGUID(_gd.GetCreateAFamilyData()->GetSlot(m).GetGUID());
    ASSERT_TRUE(tuks[0] != nullptr && tuks[1] != nullptr && tuks[2] != nullptr);
    EXPECT_EQ(_gd.GetCreateAFamilyData()->GetSlot(0).GetFamilyRelationships().at(1), ENeighborhoodCustomChar::kSpouse);
    EXPECT_TRUE(tuks[0]->IsMarriedTo(tuks[1]));
    EXPECT_TRUE(tuks[1]->IsMarriedTo(tuks[0]));
    EXPECT_TRUE(tuks[0]->IsSiblingTo(tuks[2]));
    EXPECT_TRUE(tuks[2]->IsSiblingTo(tuks[0]));
    EXPECT_FALSE(tuks[1]->IsSiblingTo(tuks[2]));
    EXPECT_EQ(_globals.GetCurHouseNumber(), SampleHousehold::kHouseNumber);
  });
  if (ownOptions) _globals.ReplaceOptions(nullptr);
}

}  // namespace
