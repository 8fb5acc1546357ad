// The opportunity manager's life cycle: requests, the offer, acceptance, events counting down,
// completion with rewards, failures and time-outs, and the requirements, targets and items.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/GoalsStreamTestBits.h"
#include "game/simulator/goals/OpportunityTestBits.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/social/SocialActionCandidate.h"
#include "game/simulator/social/SocialManager.h"

namespace {

using namespace OpportunityTest;

constexpr int kChat = 500;      // a prerequisite event: a chat (type key 1)
constexpr int kFetch = 501;     // another prerequisite event
constexpr int kDone = 39;       // a completion event that always completes

// 10: chat three times, then the completion event; $200 on success, -$50 on failure.
// 11: the same with a time-out of one day at 17:00.
// 12: no completion event: chat once, fetch once.
// 13: ordered: chat, then fetch.
// 14: no completion event, a target interaction needed (target type 2, rabbit hole 3).
OpportunitySpec Chats(int id) {
  OpportunitySpec s = Spec(id);
  s.events = {{kChat, 1, 3, 0}};
  s.completion = EventSpec{kDone, 2, 1, 0};
  s.completionRewards = {{Simulation::RewardType::kMoney, 0, 200}};
  s.failureRewards = {{Simulation::RewardType::kMoney, 0, -50}};
  return s;
}
std::vector<OpportunitySpec> Specs() {
  OpportunitySpec timed = Chats(11);
  timed.timeoutEventType = 1;
  timed.timeoutDays = 1;
  timed.timeoutTime = 17 * 3600;
  OpportunitySpec pair = Spec(12);
  pair.events = {{kChat, 1, 1, 0}, {kFetch, 1, 1, 0}};
  OpportunitySpec ordered = pair;
  ordered.id = 13;
  ordered.ordered = 1;
  OpportunitySpec target = Spec(14);
  target.events = {{kChat, 1, 1, 0}};
  target.targetType = 2;
  target.targetData = 3;
  target.targetLength = 4;
  return {Chats(10), timed, pair, ordered, target};
}

class OpportunityLifeCycleTest : public OpportunityTestBase {
 protected:
  OpportunityLifeCycleTest() {
    LoadOpportunities(Specs());
    player = Listed(100);
    giver = Listed(200);
    playerHome = Household({player}, 1000);
    Household({giver}, 1000);
    sSelected = player;
  }
  // The player takes opportunity `name` from the giver: the giver holds the request, the offer
  // opens and is accepted.
  void Take(int name) {
    Of(giver).AddOpportunityRequest(name);
    Of(player).ShowOpportunityUI(giver, name);
    flow.Answer(0);
  }
  int Funds() const { return playerHome->GetFunds(); }

  Neighbor* player = nullptr;
  Neighbor* giver = nullptr;
  Family* playerHome = nullptr;
};

// The social menu's opportunity entries on a Tuk that active opportunities target: one entry per
// opportunity completed by talking to it (action 133 when the target's own event completes it,
// 361 when it only listens), at most 14, and from the ninth on under "More" of the Opportunity
// sub-menu; an opportunity that another event completes has no entry.
TEST_F(OpportunityLifeCycleTest, TheSocialMenuOffersAtMostFourteenOpportunityEntries) {
  constexpr int kTargetCompleted = 28, kTargetListened = 321;
  std::vector<OpportunitySpec> specs;
  for (int id = 60; id < 77; ++id) {
    OpportunitySpec s = Spec(id);
    s.targetType = 1;  // a Tuk
    const int event = id == 60 ? kDone : id % 2 == 0 ? kTargetCompleted : kTargetListened;
    s.completion = EventSpec{event, 2, 1, 0};
    specs.push_back(s);
  }
  LoadOpportunities(specs, {{"objectsdb/misc:Socialization.More.Name", "More"},
                            {"objectsdb/misc:Socialization.Opportunity.Name", "Opportunity"}});
  SocialTables::Set set;
  set.commodityDefs = {{1, 1, 0, 0}, {2, 0, 0, 1}, {5, 1, 0, 1}};
  for (uint16_t action : {133, 360, 361}) {
    SocialTables::ActionRow row;
    row.action = action;
    row.commodity = 5;
    row.repeatable = 1;
    set.actions.push_back(row);
  }
  // The social tables are read from their own disc, which the opportunities' disc replaced.
  const std::string opportunitiesRoot = DVDHostGetRoot();
  DVDHostSetRoot(m_disc.root().c_str());
  Load(set);
  DVDHostSetRoot(opportunitiesRoot.c_str());
  for (int id = 60; id < 77; ++id) {
    Of(player).AddActiveOpportunity(id, 0, true);
    Of(player).ActiveMap().at(id).SetTargetedGUID(giver->GetGUID());
  }
  std::vector<Simulation::Socializing::SocialActionCandidate> out;
  player->GetSocialManager()->AddOpportunityActionsForPieMenu(giver, out);
  ASSERT_EQ(out.size(), 14u) << "16 would qualify";
  for (size_t i = 0; i < out.size(); ++i) {
    const int id = 61 + int(i);  // 60 is completed by another event
    EXPECT_EQ(out[i].GetParameter(), id);
    EXPECT_EQ(out[i].GetAction(), id % 2 == 0 ? 133 : 361) << id;
    EXPECT_EQ(OpportunityFlow::Text(out[i].GetMenuPath().c_str()),
              i < 8 ? "Opportunity" : "Opportunity/More")
        << "entry " << i + 1;
    EXPECT_EQ(OpportunityFlow::Text(out[i].GetName().c_str()), std::to_string(id) + " interaction");
  }
  // A Tuk the opportunities do not target gets none.
  out.clear();
  player->GetSocialManager()->AddOpportunityActionsForPieMenu(player, out);
  EXPECT_TRUE(out.empty());
}

TEST_F(OpportunityLifeCycleTest, OfferAcceptEventsAndCompletionWithRewards) {
  OpportunityManager::smAddOpportunity = 10;
  Of(giver).UpdateOpportunities();
  EXPECT_EQ(Of(giver).HasOpportunityRequest(player), 10);
  Of(giver).UpdateSpritesUI();
  EXPECT_TRUE(Of(giver).IsBalloonShown());

  Of(player).ShowOpportunityUI(giver, 10);
  ASSERT_EQ(flow.offers, (std::vector<std::string>{"10 name"}));
  EXPECT_EQ(flow.offerIcon, 0x1C000u + 10);
  EXPECT_TRUE(OpportunityManager::IsDialogueDisplayed());
  Of(player).ShowOpportunityUI(giver, 10);
  EXPECT_EQ(flow.offers.size(), 1u) << "a second offer while one is open is ignored";
  flow.Answer(0);
  EXPECT_FALSE(OpportunityManager::IsDialogueDisplayed());
  const OpportunityStatus* status = Of(player).GetActiveStatus(10);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->GetStatus(), kActive);
  EXPECT_EQ(status->GetNeighborGUID(), 200);
  EXPECT_EQ(Of(giver).GetRequestStatus(10)->GetStatus(), kActive);
  EXPECT_EQ(Of(giver).GetRequestStatus(10)->GetNeighborGUID(), 100);
  EXPECT_EQ(Of(giver).HasOpportunityRequest(player), 0) << "a taken request is not offered again";
  EXPECT_EQ(flow.stings, (std::vector<std::string>{"mu_sting_opp_presented01"}));
  EXPECT_EQ(flow.tutorials, (std::vector<int>{32}));
  EXPECT_EQ(bus.GetRegistrationCount(), 2u) << "the chat and the completion event";

  // Progress after each chat but the last: 1 and 2 of 3. The completion event then finishes it.
  Raise(player, kChat, 1);
  Raise(giver, kChat, 1);  // another person's event counts for nothing
  Raise(player, kChat, 1);
  EXPECT_EQ(flow.notices, (std::vector<std::string>{"1 done", "2 done"}));
  Raise(player, kChat, 1);
  EXPECT_EQ(flow.notices.size(), 2u);
  EXPECT_EQ(bus.GetRegistrationCount(), 1u);
  Raise(player, kDone, 3);  // another type key
  EXPECT_NE(Of(player).GetActiveStatus(10), nullptr);
  Raise(player, kDone, 2);
  EXPECT_EQ(Of(player).GetActiveStatus(10), nullptr);
  EXPECT_EQ(Of(player).GetNumberOfCompletedOpportunities(), 1);
  EXPECT_EQ(Of(player).CompletedMap().at(10).GetStatus(), kCompleted);
  EXPECT_EQ(flow.notices.back(), "10 completion");
  EXPECT_EQ(flow.stings.back(), "mu_sting_opp_success01");
  EXPECT_EQ(Funds(), 1200);
  EXPECT_EQ(Of(giver).GetRequestStatus(10)->GetStatus(), kRequestUsedUp);
  EXPECT_EQ(bus.GetRegistrationCount(), 0u);
  EXPECT_EQ(playerHome->GetCompletedOpportunityTotalCount(), 1);
  // Completed: not doable again, not offered to this player.
  EXPECT_EQ(Of(giver).HasOpportunityRequest(player), 0);
}

TEST_F(OpportunityLifeCycleTest, ACompletionEventWithPrerequisitesLeft) {
  // Without a time-out the opportunity fails, with its failure rewards.
  Take(10);
  Raise(player, kDone, 2);
  EXPECT_EQ(Of(player).GetActiveStatus(10), nullptr);
  EXPECT_EQ(Of(player).GetNumberOfCompletedOpportunities(), 0);
  EXPECT_EQ(flow.notices.back(), "10 failure");
  EXPECT_EQ(flow.stings.back(), "mu_sting_opp_fail01");
  EXPECT_EQ(Funds(), 950);
  EXPECT_EQ(bus.GetRegistrationCount(), 0u) << "the completion event goes with the opportunity";
  // With a time-out it is ignored until the prerequisites are done.
  Take(11);
  Raise(player, kDone, 2);
  ASSERT_NE(Of(player).GetActiveStatus(11), nullptr);
  for (int i = 0; i < 3; ++i) Raise(player, kChat, 1);
  Raise(player, kDone, 2);
  EXPECT_EQ(Of(player).GetActiveStatus(11), nullptr);
  EXPECT_EQ(Of(player).GetNumberOfCompletedOpportunities(), 1);
}

TEST_F(OpportunityLifeCycleTest, WithoutACompletionEventTheLastPrerequisiteEndsIt) {
  Take(12);
  Raise(player, kFetch, 1);
  Raise(player, kChat, 1);
  EXPECT_EQ(Of(player).GetNumberOfCompletedOpportunities(), 1);
  // A target interaction still to do makes it fail at that moment.
  Take(14);
  EXPECT_EQ(Of(player).GetActiveStatus(14)->GetTargetedGUID(), 3) << "the rabbit hole";
  Raise(player, kChat, 1);
  EXPECT_EQ(Of(player).GetActiveStatus(14), nullptr);
  EXPECT_EQ(Of(player).CompletedMap().count(14), 0u);
  EXPECT_EQ(flow.notices.back(), "14 failure");
}

TEST_F(OpportunityLifeCycleTest, AnOrderedOpportunityIgnoresEventsOutOfOrder) {
  Take(13);
  Raise(player, kFetch, 1);
  EXPECT_EQ(Of(player).ActiveMap().at(13).Prerequisites().size(), 2u);
  Raise(player, kChat, 1);
  EXPECT_EQ(Of(player).ActiveMap().at(13).Prerequisites().size(), 1u);
  Raise(player, kFetch, 1);
  EXPECT_EQ(Of(player).GetNumberOfCompletedOpportunities(), 1);
}

// The deadline is one day on at 17:00; its alarm fails the opportunity with the failure rewards.
TEST_F(OpportunityLifeCycleTest, ATimeOutFails) {
  SetTime(2, 8);
  Take(11);
  const int32_t deadline = GameTime(2010, 1, 3, 17, 0, 0).GetSecondsSinceEpoch();
  EXPECT_EQ(Of(player).GetActiveStatus(11)->GetAlarmTime(), deadline);
  EXPECT_EQ(Of(player).GetTimeRemainingBeforeTimeOutInHours(11), 33);
  EXPECT_EQ(Of(player).GetTimeRemainingBeforeTimeOutInMinutes(11), 33 * 60);
  EXPECT_EQ(Of(player).GetTimeRemainingBeforeTimeOutInMinutes(10), 0) << "not active";
  SetTime(3, 16, 59);
  world.alarms.UpdateAlarmManager();
  ASSERT_NE(Of(player).GetActiveStatus(11), nullptr);
  EXPECT_EQ(Of(player).GetTimeRemainingBeforeTimeOutInHours(11), 1) << "one minute rounds up";
  SetTime(3, 17);
  world.alarms.UpdateAlarmManager();
  EXPECT_EQ(Of(player).GetActiveStatus(11), nullptr);
  EXPECT_EQ(flow.notices.back(), "11 failure");
  EXPECT_EQ(Funds(), 950);
  EXPECT_EQ(bus.GetRegistrationCount(), 0u);
  EXPECT_EQ(world.alarms.GetAlarmCount(), 0u);
}

// A declined offer, a refused item and an offer without a screen accept nothing.
TEST_F(OpportunityLifeCycleTest, DecliningAndRefusals) {
  Of(giver).AddOpportunityRequest(10);
  Of(player).ShowOpportunityUI(giver, 10);
  cXObject::sbModalDialogDisplayed = true;  // the tree's dialog primitive waits
  flow.Answer(1);
  EXPECT_EQ(Of(player).GetActiveStatus(10), nullptr);
  EXPECT_EQ(Of(giver).GetRequestStatus(10)->GetStatus(), kRequestOffered);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeTrue) << "the waiting dialog is released";
  flow.screen = false;
  Of(player).ShowOpportunityUI(giver, 10);
  EXPECT_EQ(flow.offers.size(), 1u);
  flow.screen = true;
  Of(player).ShowOpportunityUI(giver, 99);  // no definition
  EXPECT_EQ(flow.offers.size(), 1u);
  EXPECT_EQ(Of(player).GetPendingOpportunity(), 0);
  cXObject::overrideDialogReturnCode = kTreeHalt;
  cXObject::sbModalDialogDisplayed = false;
}

// The manager's registrations and alarms go with it: none outlives it.
TEST_F(OpportunityLifeCycleTest, NothingOutlivesTheManager) {
  auto manager = std::make_unique<OpportunityManager>(player);
  for (int name : {11, 10}) {
    Of(giver).AddOpportunityRequest(name);
    manager->ShowOpportunityUI(giver, name);
    flow.Answer(0);
  }
  ASSERT_EQ(manager->ActiveMap().size(), 2u);
  const unsigned daily = world.alarms.AddCodeAlarm(
      true, GameTime(0), GameTime(GameTime::SecondsInADay), manager.get(),
      OpportunityManager::kDailyAlarmEvent);
  ASSERT_NE(daily, AlarmManager::kNoAlarm);
  EXPECT_EQ(world.alarms.GetAlarmCount(), 2u) << "the time-out and the day's alarm";
  EXPECT_EQ(bus.GetRegistrationCount(), 4u);
  manager.reset();
  EXPECT_EQ(bus.GetRegistrationCount(), 0u);
  EXPECT_EQ(world.alarms.GetAlarmCount(), 0u);
  SetTime(5, 17);
  world.alarms.UpdateAlarmManager();  // nothing left to call
}

// The refresh of the requests around the selected person: at most once per 21600 game seconds,
// never for its own household; the day's alarm refreshes too.
TEST_F(OpportunityLifeCycleTest, RefreshLimits) {
  OpportunityManager::smAddOpportunity = 12;
  Neighbor* housemate = Listed(101);
  playerHome->AddMember(101);
  housemate->SetFamily(playerHome);
  const int32_t last = Of(player).GetLastRefreshTime();
  world.simulator.SetGameTime(GameTime(last + 21599));
  Of(player).Update();
  EXPECT_EQ(Of(giver).RequestMap().size(), 0u);
  world.simulator.SetGameTime(GameTime(last + 21600));
  Of(player).Update();
  EXPECT_EQ(Of(giver).RequestMap().size(), 1u);
  EXPECT_EQ(Of(housemate).RequestMap().size(), 0u) << "the selected person's household";
  EXPECT_EQ(Of(player).GetLastRefreshTime(), last + 21600);
  // A person who is not selected refreshes nobody.
  Of(giver).RequestMap().clear();
  world.simulator.SetGameTime(GameTime(last + 3 * 21600));
  Of(housemate).Update();
  EXPECT_EQ(Of(giver).RequestMap().size(), 0u);
  // The day's alarm.
  const unsigned daily = world.alarms.AddCodeAlarm(true, GameTime(0), GameTime(86400), &Of(giver),
                                                   OpportunityManager::kDailyAlarmEvent);
  world.alarms.UpdateAlarmManager();
  EXPECT_EQ(Of(giver).RequestMap().size(), 1u);
  world.alarms.RemoveAlarm(daily);
}

// "add_opportunity" from 1 to 296 gives that request only; 297 and 0 draw 4 or 5 at random.
TEST_F(OpportunityLifeCycleTest, TheDebugRequestAndRandomDraws) {
  std::vector<OpportunitySpec> all;
  for (int id = 1; id <= 296; ++id) all.push_back(Spec(id));
  OpportunityManager::DestroyData();
  localization::UnloadLanguageStrings();
  LoadOpportunities(all);
  for (int value : {0, 297, 1, 296}) {
    OpportunityManager::smAddOpportunity = int16_t(value);
    Of(giver).RequestMap().clear();
    Of(giver).UpdateOpportunities();
    const size_t n = Of(giver).RequestMap().size();
    if (value == 0 || value == 297) {
      EXPECT_TRUE(n == 4 || n == 5) << value << ": " << n;
    } else {
      EXPECT_EQ(n, 1u) << value;
      EXPECT_EQ(Of(giver).RequestMap().count(value), 1u) << value;
    }
  }
  // A child gives nothing; a used-up request stays through a refresh.
  Of(giver).RequestMap().clear();
  Of(giver).AddOpportunityRequest(5);
  Of(giver).SetOpportunityRequestStatus(5, kRequestUsedUp);
  OpportunityManager::smAddOpportunity = 7;
  Of(giver).UpdateOpportunities();
  EXPECT_EQ(Of(giver).RequestMap().size(), 2u);
  Neighbor* child = Listed(300, Neighbor::kChild);
  Household({child});
  Of(child).UpdateOpportunities();
  EXPECT_EQ(Of(child).RequestMap().size(), 0u);
  // The game's option, when installed, is the value: here 3, though the static holds 0.
  OpportunityManager::smAddOpportunity = 0;
  OpportunityManager::SetAddOpportunityOption([]() -> int16_t { return 3; });
  Of(giver).RequestMap().clear();
  Of(giver).UpdateOpportunities();
  OpportunityManager::SetAddOpportunityOption(nullptr);
  EXPECT_EQ(Of(giver).RequestMap().size(), 1u);
  EXPECT_EQ(Of(giver).RequestMap().count(3), 1u);
}

// A load registers the events again on the first update, once; a null prerequisite entry (an
// absent one in the stream) is skipped by every walk.
TEST_F(OpportunityLifeCycleTest, ReRegistrationAfterALoadAndNullEntries) {
  Take(10);
  Raise(player, kChat, 1);
  const std::vector<uint8_t> bytes = GoalsStreamTest::Write(Of(player), 226);
  OpportunityManager loaded(player);
  ASSERT_TRUE(GoalsStreamTest::Read(loaded, bytes, 226));
  EXPECT_TRUE(loaded.NeedsReRegister());
  EXPECT_EQ(loaded.ActiveMap().at(10).Prerequisites()[0]->count, 2);
  const size_t before = bus.GetRegistrationCount();
  loaded.Update();
  EXPECT_FALSE(loaded.NeedsReRegister());
  EXPECT_EQ(bus.GetRegistrationCount(), before + 2);
  loaded.Update();
  EXPECT_EQ(bus.GetRegistrationCount(), before + 2);
  EXPECT_EQ(OpportunityFlow::Text(loaded.ActiveMap().at(10).GetTexts().GetLocString(0)),
            "10 name");

  OpportunityStatus& status = loaded.ActiveMap().at(10);
  status.Prerequisites().insert(status.Prerequisites().begin(), nullptr);
  loaded.ProcessEvent(kChat, 1, {});
  loaded.Update();
  EXPECT_EQ(loaded.ActiveMap().at(10).Prerequisites().size(), 2u);
  loaded.EndOpportunity(10, kFailed);
  EXPECT_EQ(loaded.ActiveMap().count(10), 0u);
}

// ---- Requirements, targets and items ------------------------------------------------------------

class OpportunityRequirementTest : public OpportunityLifeCycleTest {
 protected:
  bool Passes(RequirementSpec spec) {
    return Of(player).IsMeetingRequirement(RequirementInfo{spec.kind, spec.data, spec.minimum,
                                                           spec.maximum});
  }
};

TEST_F(OpportunityRequirementTest, Requirements) {
  EXPECT_TRUE(Passes({77, 0, 0, 0})) << "an unknown kind never blocks";
  // Skill 1 (Charisma) from level 3 to 5.
  Simulation::Skills::SkillManager& skills = *player->GetSkillManager();
  for (int level = 0; level <= 6; ++level) {
    while (skills.GetCurrentLevel(Simulation::Skills::kCharisma) < level)
      skills.AddSkillPoints(Simulation::Skills::kCharisma, 10.0f, false, false);
    EXPECT_EQ(Passes({1, Simulation::Skills::kCharisma, 3, 5}), level >= 3 && level <= 5) << level;
  }
  // Relationship counts: the giver has no relationship with the player yet.
  EXPECT_TRUE(Passes({4, 1, 0, 0}));
  EXPECT_FALSE(Passes({4, 2, 0, 0}));
  EXPECT_FALSE(Passes({3, 0, 0, 0})) << "no matching person fails whatever the count";
  relationships.GetRelationship(player, giver, true);
  EXPECT_TRUE(Passes({3, 1, 0, 0}));
  EXPECT_FALSE(Passes({4, 1, 0, 0}));
  // Not in career 1; some other person pregnant; a grown-up of another household.
  EXPECT_TRUE(Passes({10, 1, 0, 0}));
  EXPECT_FALSE(Passes({16, 0, 0, 0}));
  giver->SetNeighborPersonData(PersistentData::kPregnant, 1);
  EXPECT_TRUE(Passes({16, 0, 0, 0}));
  EXPECT_TRUE(Passes({17, 0, 0, 0}));
  EXPECT_TRUE(Passes({15, 200, 0, 0}));
  EXPECT_FALSE(Passes({15, 100, 0, 0})) << "the owner itself";
}

// The mean grade: without grades -1, so a minimum of 0 fails; grades are summed as whole numbers
// (two grades of 100 mean 100, not a wrapped byte).
TEST_F(OpportunityRequirementTest, TheMeanGrade) {
  EXPECT_FLOAT_EQ(OpportunityManager::MeanGrade({}), -1.0f);
  EXPECT_FALSE(Passes({5, 0, 0, 100}));
  EXPECT_FLOAT_EQ(OpportunityManager::MeanGrade({100, 100}), 100.0f);
  EXPECT_FLOAT_EQ(OpportunityManager::MeanGrade({127, 127, -2}), 84.0f);
  player->GetCareerManager()->AddSchoolGrade(100);
  player->GetCareerManager()->AddSchoolGrade(100);
  EXPECT_TRUE(Passes({5, 0, 100, 100}));
  EXPECT_FALSE(Passes({5, 0, 101, 120}));
}

TEST_F(OpportunityRequirementTest, TargetsAndDoability) {
  // Kind 1: persons without a relationship (the giver); kind 2 with one: none yet.
  EXPECT_EQ(Of(player).GetTargetedTukGuid(kTargetTuk, 1), 200);
  EXPECT_EQ(Of(player).GetTargetedTukGuid(kTargetTuk, 2), 0) << "no candidate";
  EXPECT_EQ(Of(player).GetTargetedTukGuid(kTargetTuk, 9), 0) << "no such kind";
  EXPECT_EQ(Of(player).GetTargetedTukGuid(kTargetRabbitHole, 1), 0);
  relationships.GetRelationship(player, giver, true);
  EXPECT_EQ(Of(player).GetTargetedTukGuid(kTargetTuk, 2), 200);
  EXPECT_EQ(Of(player).GetTargetedTukGuid(kTargetTuk, 6), 200);
  // Doability: active or completed names and unknown names are not doable.
  EXPECT_TRUE(Of(player).IsOpportunityDoable(10));
  EXPECT_FALSE(Of(player).IsOpportunityDoable(99));
  Take(10);
  EXPECT_FALSE(Of(player).IsOpportunityDoable(10));
}

// The window from 22:00 to 2:00 crosses midnight; an end of 0 is "no window end" (the window then
// runs from its start to midnight), so an opportunity with it can be done.
TEST_F(OpportunityRequirementTest, TheTargetTimeWindow) {
  struct Case {
    int start, end, days, day, time;
    bool passes;
  };
  const Case cases[] = {
      {79200, 7200, 0, 0, 23 * 3600, true},   {79200, 7200, 0, 0, 1 * 3600, true},
      {79200, 7200, 0, 0, 12 * 3600, false},  {79200, 7200, 0, 0, 79200, true},
      {79200, 7200, 0, 0, 7200, true},        {79200, 7200, 0, 0, 7201, false},
      {0, 0, 0, 3, 12 * 3600, true},          {36000, 0, 0, 3, 35999, false},
      {36000, 0, 0, 3, 36000, true},          {36000, 0, 0, 3, 86399, true},
      {86400, 0, 0, 0, 50000, false},         {0, 43200, 0, 0, 43200, true},
      {0, 43200, 0, 0, 43201, false},         {0, 0, 2, 4, 100, true},
      {0, 0, 2, 5, 100, false},               {0, 0, 1, 4, 100, false},
      {0, 0, 1, 5, 100, true},                {0, 0, 3, 6, 100, true},
  };
  for (const Case& c : cases) {
    OpportunitySpec s = Spec(20);
    s.targetStartTime = c.start;
    s.targetEndTime = c.end;
    s.targetDays = uint8_t(c.days);
    OpportunityManager::DestroyData();
    localization::UnloadLanguageStrings();
    LoadOpportunities({s});
    EXPECT_EQ(OpportunityManager::IsInTargetTimeWindow(OpportunityManager::GetOpportunityDefinition(20),
                                                       c.day, c.time),
              c.passes)
        << c.start << "-" << c.end << " days " << c.days << " day " << c.day << " at " << c.time;
  }
}

// Items: recipes are taken wherever the walk meets them; a painting category outside 0 to 3
// searches only the first painting object.
TEST_F(OpportunityRequirementTest, RecipesAndPaintings) {
  InventoryItems& inventory = player->GetInventory();
  constexpr int kRecipe = int(0x95D17248u);
  auto recipe = [](short id) {
    auto* item = new StandInItem(kRecipe, true);
    item->attributes[36] = id;
    return item;
  };
  inventory.AddItem(recipe(4), kQuality_Normal);
  inventory.AddItem(recipe(5), kQuality_Normal);
  inventory.AddItem(recipe(4), kQuality_Normal);
  const ObjectInfo wanted{8, 4, 0};
  EXPECT_TRUE(Of(player).CheckObjectsInTukInventory(&wanted, 0, 1, false));
  EXPECT_EQ(inventory.CountItems(), 3);
  EXPECT_TRUE(Of(player).CheckObjectsInTukInventory(&wanted, 0, 1, true));
  ASSERT_EQ(inventory.CountItems(), 1) << "both recipes 4 are taken";
  EXPECT_EQ(inventory.GetItem(0)->GetAttribute(36), 5);
  EXPECT_FALSE(Of(player).CheckObjectsInTukInventory(&wanted, 0, 1, false));

  // Paintings live in the household's inventory: one worth 300 of the first object, one of the
  // second.
  InventoryItems* home = playerHome->GetInventory();
  ASSERT_NE(home, nullptr);
  auto painting = [](uint32_t guid, short value) {
    auto* item = new StandInItem(int(guid), false);
    item->semi[4] = value;
    return item;
  };
  home->AddItem(painting(0x69AEEDA6u, 300), kQuality_Normal);
  home->AddItem(painting(0x2396C2F8u, 300), kQuality_Normal);
  struct Case {
    int category, needed;
    bool passes;
  };
  for (const Case& c : {Case{7, 1, true}, Case{7, 2, false}, Case{1, 2, true}, Case{2, 1, false},
                        Case{0, 2, true}}) {
    const ObjectInfo paintings{6, 250, c.category};
    EXPECT_EQ(Of(player).CheckObjectsInTukInventory(&paintings, 0, c.needed, false), c.passes)
        << c.category << " " << c.needed;
  }
  const ObjectInfo dear{6, 301, 0};
  EXPECT_FALSE(Of(player).CheckObjectsInTukInventory(&dear, 0, 1, false)) << "worth too little";
  const ObjectInfo take{6, 250, 1};
  EXPECT_TRUE(Of(player).CheckObjectsInTukInventory(&take, 0, 2, true));
  EXPECT_EQ(home->CountItems(), 0);
  const ObjectInfo none{2, 0, 0};
  EXPECT_FALSE(Of(player).CheckObjectsInTukInventory(&none, 0, 0, false));
  EXPECT_FALSE(Of(player).CheckObjectsInTukInventory(nullptr, 0, 0, false));
}

}  // namespace
