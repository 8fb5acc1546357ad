// The family-creation screen's level-0 list and its answers to the movie, the menus by the family's
// make-up, and the done item's rules: no adult gives the one-button message, a household with an
// adult is stored and the game flow asked to start the game; back and yes return to the main menu.
#include "ui/targets/CreateAFamilyTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "game/app/EFamilyConstructData.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqListener.h"
#include "game/ruq/RuqMediator.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "game/statemachine/StateMachineFlow.h"
#include "platform/os/os.h"
#include "ui/core/UIDB.h"
#include "ui/targets/CreateATukTarget.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/creation/CFRelationTarget.h"
#include "ui/targets/creation/CreateATukFromParentsTarget.h"

namespace UI {
namespace {

std::string Ask(CreateAFamilyTarget& target, const char* name) {
  char* answer = target.GetVariable(name);
  if (answer == nullptr) return "(null)";
  std::string text = answer;
  TuksKelFreeFunc(answer);
  return text;
}

RuqTukDescription Person(int species, const char* first) {
  RuqTukDescription d(species);
  d.SetFirstName(first);
  d.SetLastName("Brook");
  return d;
}

// The person events the family's mediator carries, one line each: "init <slot>[ drawn]" or "store".
class FamilyEventLog : public RuqListener {
 public:
  void HandleEventInitCharacter(const RuqEventInitCharacter& e) override {
    lines.push_back("init " + std::to_string(e.getId()) + (e.GetRenderCharacter() ? " drawn" : ""));
  }
  void HandleEventStoreCharacter(const RuqEventStoreCharacter&) override { lines.push_back("store"); }
  std::vector<std::string> lines;
};

// Every person event posted to any mediator while a test watches, in order: "<whose> init <id>" or
// "<whose> store", where whose is "family" for the family screen's mediator and "person" otherwise.
std::vector<std::string> g_creationPosts;
const RuqMediator* g_creationFamilyMediator = nullptr;

void WatchCreationPost(const RuqMediator& mediator, const RuqEvent& event) {
  const std::string whose = &mediator == g_creationFamilyMediator ? "family " : "person ";
  if (event.GetCategory() == RuqEvent::kInitCharacter)
    g_creationPosts.push_back(whose + "init " + std::to_string(static_cast<const RuqEventInitCharacter&>(event).getId()));
  else if (event.GetCategory() == RuqEvent::kStoreCharacter)
    g_creationPosts.push_back(whose + "store");
}

class CreateAFamilyTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_world.Loaded());
    m_world.AddModels(0);
    EFamilyConstructData* data = _gd.CreateCreateAFamilyData();
    for (int i = 0; i < EFamilyConstructData::kSlotCount; ++i) data->GetSlot(i).SetTukInSlot(false);
    data->GetFamilyName().erase();
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
    UIDB::UIDBInit();
    UIDB::UIDBSetInt("MEM_result", 0);
    // The options record that keeps the tutorials played (a random person marks the traits one).
    if (_globals.GetOptions() == nullptr) _globals.ReplaceOptions(new OptionsRecon());
  }
  void TearDown() override {
    RuqMediator::SetPostObserver(nullptr);
    UIDB::UIDBShutdown();
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
    SetRuqCreationViews(nullptr);
  }
  chartest::CharacterWorld m_world;
};

TEST_F(CreateAFamilyTargetTest, TheLevelZeroListFollowsTheNumberOfPersons) {
  m_world.Run([] {
    CreateAFamilyTarget target;
    target.LoadMainScreen();
    EXPECT_EQ(target.GetMode(), CreateAFamilyTarget::kModeMain);
    EXPECT_EQ(UIDB::UIDBGetInt("RUQ_mode"), 5);
    // No person: add-a-person (0) and done (1).
    EXPECT_EQ(target.GetLevel0Count(), 2);
    EXPECT_TRUE(target.IsLevel0OnAddTuk(0));
    EXPECT_FALSE(target.IsLevel0OnTuk(0));
    EXPECT_EQ(Ask(target, "CF1_lvl0_maxTuks"), "1");
    EXPECT_EQ(Ask(target, "CF1_exists"), "loaded");
    const char* names[] = {"Ada", "Bo", "Cy", "Di", "Eve", "Fay"};
    for (int i = 0; i < 5; ++i) target.GetView().SaveNewTuk(Person(Character::kAdultFemale, names[i]), i, true);
    target.FirstUpdate();
    EXPECT_EQ(target.GetLevel0Count(), 7);
    EXPECT_TRUE(target.IsLevel0OnAddTuk(5));
    EXPECT_TRUE(target.IsLevel0OnTuk(4));
    EXPECT_EQ(Ask(target, "CF1_lvl0_maxTuks"), "6");
    // Six persons: no add-a-person item; the six and done.
    target.GetView().SaveNewTuk(Person(Character::kAdultFemale, names[5]), 5, true);
    target.FirstUpdate();
    EXPECT_FALSE(target.IsAddTukShown());
    EXPECT_EQ(target.GetLevel0Count(), 7);
    EXPECT_TRUE(target.IsLevel0OnTuk(5));
    EXPECT_FALSE(target.IsLevel0OnTuk(6));
    EXPECT_EQ(Ask(target, "CF1_lvl0_maxTuks"), "6");
  });
}

TEST_F(CreateAFamilyTargetTest, FromParentsIsOfferedOnlyWithAnAdultManAndAnAdultWoman) {
  m_world.Run([] {
    CreateAFamilyTarget target;
    target.GetView().SaveNewTuk(Person(Character::kAdultFemale, "Ada"), 0, true);
    target.GetView().SaveNewTuk(Person(Character::kElderFemale, "Bo"), 1, true);
    target.GetView().SaveNewTuk(Person(Character::kTeenMale, "Cy"), 2, true);
    target.LoadMainScreen();
    target.SetVariable("CF1_Highlight", "lvl0_3");  // add-a-person
    EXPECT_EQ(Ask(target, "CF1_lvl0_selected"), "3");
    EXPECT_EQ(Ask(target, "CF1_lvl1Enable_1"), "0");
    EXPECT_EQ(target.GetView().GetCurrentTukSlot(), -1);
    target.SetVariable("CF1_Highlight", "lvl0_1");  // a person
    EXPECT_EQ(Ask(target, "CF1_lvl1Enable_1"), "1");
    EXPECT_EQ(target.GetView().GetCurrentTukSlot(), 1);
    target.GetView().SaveNewTuk(Person(Character::kAdultMale, "Di"), 3, true);
    target.FirstUpdate();
    target.SetVariable("CF1_Highlight", "lvl0_4");
    EXPECT_EQ(Ask(target, "CF1_lvl1Enable_1"), "1");
    // Choosing a person opens its two-item level 1; back closes it again.
    target.SetVariable("CF1_Choice", "lvl0_0");
    EXPECT_EQ(target.GetLevel(), 1);
    EXPECT_EQ(Ask(target, "CF1_lvl1_maxItems"), "2");
    target.SetVariable("CF1_Back", "lvl1_0");
    EXPECT_EQ(target.GetLevel(), 0);
    EXPECT_EQ(Ask(target, "CF1_lvl1_maxItems"), "0");
    // Done from there goes to the game through the relations screen: the household has adults.
    target.SetVariable("CF1_Highlight", "lvl0_5");
    target.SetVariable("CF1_Choice", "lvl0_5");
    EXPECT_EQ(target.GetMode(), CreateAFamilyTarget::kModeRelations);
    auto* relations = dynamic_cast<CFRelationTarget*>(target.GetChildScreen());
    ASSERT_NE(relations, nullptr);
    EXPECT_EQ(relations->GetTuksList().Size(), 4u);
    relations->SetVariable("RSC_Choice", "continue");
    target.Update();
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_LIVE);
  });
}

TEST_F(CreateAFamilyTargetTest, DoneNeedsAnAdultAndOneAdultGoesStraightToTheGame) {
  m_world.Run([] {
    FamilyEventLog family;  // outlives the screen, whose mediator detaches it
    CreateAFamilyTarget target;
    target.GetView().SaveNewTuk(Person(Character::kChildMale, "Ada"), 0, true);
    target.LoadMainScreen();
    target.SetVariable("CF1_Highlight", "lvl0_2");
    target.SetVariable("CF1_Choice", "lvl0_2");  // done, with only a child
    EXPECT_EQ(target.GetMode(), CreateAFamilyTarget::kModeDialog);
    EXPECT_EQ(target.GetDialogType(), CreateAFamilyTarget::kDialogNeedAdult);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_NONE);
    target.DialogOkCallback(0);
    EXPECT_EQ(target.GetMode(), CreateAFamilyTarget::kModeMain);
    // Delete the child, add an adult through the add-a-person menu and choose done.
    target.GetView().SetCurrentTukSlot(0);
    target.GetView().DeleteCurrentTuk();
    target.RefreshMainScreen();
    target.GetView().GetRuqMediator().AddListener(&family);
    g_creationPosts.clear();
    g_creationFamilyMediator = &target.GetView().GetRuqMediator();
    RuqMediator::SetPostObserver(&WatchCreationPost);
    target.SetVariable("CF1_Highlight", "lvl0_0");
    target.SetVariable("CF1_Choice", "lvl0_0");
    target.SetVariable("CF1_Highlight", "lvl1_0");
    target.SetVariable("CF1_Choice", "lvl1_0");  // a new person, made in the person-creation screen
    EXPECT_EQ(target.GetMode(), CreateAFamilyTarget::kModeCreateNewTuk);
    auto* person = dynamic_cast<CreateATukTarget*>(target.GetChildScreen());
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(UIDB::UIDBGetInt("RUQ_mode"), 6);
    Wishes::Event wish{};
    Simulation::WishesManager wishes;
    wishes.SetLifetimeWish(Wishes::LifetimeWish(&wish));
    person->GetView().SetWishes(wishes);
    person->SetVariable("CS1_Highlight", "lvl0_4");
    person->SetVariable("CS1_Choice", "validate");
    person->Update();
    ASSERT_TRUE(person->ToExit());
    target.Update();
    EXPECT_EQ(target.GetChildScreen(), nullptr);
    EXPECT_EQ(target.GetMode(), CreateAFamilyTarget::kModeMain);
    ASSERT_EQ(target.GetView().GetNumberOfCreatedTuks(), 1);
    EXPECT_EQ(target.GetLevel0Count(), 3);
    target.SetVariable("CF1_Highlight", "lvl0_2");
    target.SetVariable("CF1_Choice", "lvl0_2");
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_LIVE);
    EXPECT_EQ(UIDB::UIDBGetInt("MEM_result"), 1);
    EXPECT_TRUE(_gd.GetCreateAFamilyData()->GetSlot(0).IsTukInSlot());
    // The adult came back into the emptied slot 0 as one drawn person.
    EXPECT_EQ(family.lines, (std::vector<std::string>{"init 0 drawn"}));
    // The person screen's own mediator, fed while the screen is built: the first description change
    // stores the default description, then the init event starts the person from it; only then
    // does the finished person reach the family.
    EXPECT_EQ(g_creationPosts, (std::vector<std::string>{"person store", "person init 0", "family init 0"}));
  });
}

TEST_F(CreateAFamilyTargetTest, ATwoAdultFamilySetsItsRelationsBeforeTheGame) {
  m_world.Run([] {
    EFamilyConstructData* data = _gd.GetCreateAFamilyData();
    // A relation left from an earlier family must not reach this one.
    data->GetSlot(2).AddRelation(0, ENeighborhoodCustomChar::kSibling);
    CreateAFamilyTarget target;
    target.GetView().SaveNewTuk(Person(Character::kAdultMale, "Ada"), 0, true);
    target.GetView().SaveNewTuk(Person(Character::kAdultFemale, "Bo"), 1, true);
    target.GetView().SaveNewTuk(Person(Character::kChildFemale, "Cy"), 2, true);
    target.LoadMainScreen();
    target.SetVariable("CF1_Highlight", "lvl0_4");
    target.SetVariable("CF1_Choice", "lvl0_4");  // done
    ASSERT_EQ(target.GetMode(), CreateAFamilyTarget::kModeRelations);
    EXPECT_FALSE(target.IsScreenLoaded());
    auto* relations = dynamic_cast<CFRelationTarget*>(target.GetChildScreen());
    ASSERT_NE(relations, nullptr);
    // Back returns to the family's list and changes nothing.
    relations->SetVariable("RSC_Choice", "-1");
    target.Update();
    EXPECT_EQ(target.GetMode(), CreateAFamilyTarget::kModeMain);
    EXPECT_EQ(target.GetChildScreen(), nullptr);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_NONE);
    target.SetVariable("CF1_Highlight", "lvl0_4");
    target.SetVariable("CF1_Choice", "lvl0_4");
    relations = dynamic_cast<CFRelationTarget*>(target.GetChildScreen());
    ASSERT_NE(relations, nullptr);
    relations->SetVariable("pvn7_relationship_connection_ready", "1");
    relations->SetVariable("RSC_Highlight", "lvl0_0");
    relations->SetVariable("RSC_Choice", "relationship_7");   // Bo, partner
    relations->SetVariable("RSC_Choice", "relationship_14");  // Cy, child
    relations->SetVariable("RSC_Choice", "continue");
    target.Update();
    EXPECT_EQ(target.GetChildScreen(), nullptr);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_LIVE);
    using Map = ENeighborhoodCustomChar::RelationMap;
    EXPECT_EQ(data->GetSlot(0).GetFamilyRelationships(),
              (Map{{1, ENeighborhoodCustomChar::kSpouse}, {2, ENeighborhoodCustomChar::kParent}}));
    // Her partner's child is not hers unless the player says so.
    EXPECT_EQ(data->GetSlot(1).GetFamilyRelationships(), (Map{{0, ENeighborhoodCustomChar::kSpouse}}));
    EXPECT_EQ(data->GetSlot(2).GetFamilyRelationships(), Map{});
  });
}

TEST_F(CreateAFamilyTargetTest, FromTwoParentsOpensTheGeneticsScreenAndComesBack) {
  m_world.Run([] {
    CreateAFamilyTarget target;
    target.GetView().SaveNewTuk(Person(Character::kAdultMale, "Ada"), 0, true);
    target.GetView().SaveNewTuk(Person(Character::kAdultFemale, "Bo"), 1, true);
    target.LoadMainScreen();
    target.SetVariable("CF1_Highlight", "lvl0_2");  // add-a-person
    target.SetVariable("CF1_Choice", "lvl0_2");
    target.SetVariable("CF1_Highlight", "lvl1_1");
    target.SetVariable("CF1_Choice", "lvl1_1");  // from two parents
    EXPECT_EQ(target.GetMode(), CreateAFamilyTarget::kModeFromParents);
    EXPECT_EQ(UIDB::UIDBGetInt("RUQ_mode"), 8);
    auto* genetics = dynamic_cast<CreateATukFromParentsTarget*>(target.GetChildScreen());
    ASSERT_NE(genetics, nullptr);
    for (const char* control : {"lvl0_0", "lvl1_0", "lvl4_0"}) {
      genetics->SetVariable("GEN_Highlight", control);
      genetics->SetVariable("GEN_Choice", control);
    }
    // The child's clothes are put on by the loader; done waits for it.
    for (int i = 0; i < 200 && target.GetView().GetCurrentState() == CreateAFamilyView::kStateLoading; ++i) {
      genetics->Update();
      OSSleepMilliseconds(10);
    }
    ASSERT_EQ(target.GetView().GetCurrentState(), CreateAFamilyView::kStateReady);
    genetics->SetVariable("GEN_Choice", "lvl5_0");
    target.Update();
    EXPECT_EQ(target.GetChildScreen(), nullptr);
    EXPECT_EQ(target.GetMode(), CreateAFamilyTarget::kModeMain);
    EXPECT_EQ(target.GetView().GetNumberOfCreatedTuks(), 3);
    EXPECT_EQ(target.GetLevel0Count(), 5);
  });
}

TEST_F(CreateAFamilyTargetTest, BackAndYesLeaveForTheMainMenu) {
  m_world.Run([] {
    CreateAFamilyTarget target;
    target.LoadMainScreen();
    target.SetVariable("CF1_Choice", "-1");
    EXPECT_EQ(target.GetMode(), CreateAFamilyTarget::kModeDialog);
    EXPECT_EQ(target.GetDialogType(), CreateAFamilyTarget::kDialogQuit);
    target.DialogYesNoCallback(1);  // no: only a refresh
    EXPECT_FALSE(target.ToExit());
    EXPECT_EQ(target.GetMode(), CreateAFamilyTarget::kModeMain);
    target.SetVariable("CF1_Choice", "-1");
    target.DialogYesNoCallback(0);
    EXPECT_TRUE(target.ToExit());
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_CREATION_BACK);
    NewTrcTarget::Shutdown();
  });
}

}  // namespace
}  // namespace UI
