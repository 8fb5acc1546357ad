// The social tables' indexing and the social rules over a small synthetic set: actions 10
// (Friendly, class 3), 20 (Insulting) and 30 (Funny); rules tagged by their liking change so that
// a test can tell which row was chosen.
#include "game/simulator/social/SocialRuleManager.h"

#include <gtest/gtest.h>

#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/social/SocialTestBits.h"

namespace {

using namespace Simulation::Socializing;

// Both values fit a positive 32-bit integer, so a rule can negate them to forbid the trait.
constexpr uint32_t kTraitA = 0x11000007, kTraitB = 0x11000009;

// The tag must not be 0, because Chosen returns 0 when no rule was found. The default response 5
// has a reaction for actions 10 and 20 in the base set, so the reaction check does not hide the
// condition under test.
SocialTables::LHSRow Rule(uint16_t action, uint8_t commodity, float score, int8_t tag,
                          uint8_t response = 5) {
  SocialTables::LHSRow row;
  row.action = action;
  row.commodity = commodity;
  row.score = score;
  row.likingChange = tag;
  row.responseCommodity = response;
  return row;
}

// Gives both sides the same number of loops, as the parser demands; tests that need a broken row
// change the result afterwards.
SocialTables::RHSRow Reaction(uint16_t action, uint8_t commodity, size_t loops = 1) {
  SocialTables::RHSRow row;
  row.action = action;
  row.commodity = commodity;
  for (size_t i = 0; i < loops; ++i) {
    row.actorLoopAnims.push_back("a_loop" + std::to_string(i));
    row.targetLoopAnims.push_back("t_loop" + std::to_string(i));
  }
  return row;
}

class SocialRulesTest : public SocialTestBase {
 protected:
  // Holds deliberate misfits: a second row for action 10 that must lose to the first, action 400
  // beyond the last code 362, and a second reaction for (10, 4) with three loops, which tells it
  // apart from the one-loop row that should win.
  Set BaseSet() {
    Set set;
    set.ltr = SocialTables::SampleLTRRows();
    set.commodityDefs = CommodityDefs();
    set.stc = STCRows();
    set.actions = {{10, 3, 5, 2}, {20, 0, 4, 0}, {30, 0, 6, 1}, {10, 9, 9, 9}, {400, 0, 5, 0}};
    set.rhs = {Reaction(10, 5), Reaction(10, 4), Reaction(20, 4),
               Reaction(20, 5), Reaction(30, 6), Reaction(10, 4, 3)};
    return set;
  }
  // Persons are made once per test, while the tables may be loaded several times within it.
  void SetUp() override {
    actor = Person(100);
    target = Person(200, Neighbor::kAdult, true);
  }
  // The tables reload; the persons and their relationship stay.
  void LoadRules(std::vector<SocialTables::LHSRow> rules) {
    Set set = BaseSet();
    set.lhs = std::move(rules);
    Load(set);
  }
  // The tag of the chosen row, 0 for none.
  int Chosen(int action) {
    // Passes no topic, so these tests cover rules that do not depend on one.
    const SocialLHSData* row =
        SocialRuleManager::FindMostSuitableRuleLHS(actor, target, action, nullptr);
    return row != nullptr ? row->likingChange : 0;
  }
  // Loads the rule as the only one, so the answer depends on its conditions alone. The tables are
  // replaced by each call; to see the effect of a changed person on the same rule, tests call
  // Chosen afterwards instead.
  bool Suits(const SocialTables::LHSRow& rule, int action = 10) {
    LoadRules({rule});
    return Chosen(action) == rule.likingChange;
  }
  void AddTrait(Neighbor* person, uint32_t trait) {
    // ASSERT_TRUE may only be used in a function returning void, and on failure it leaves just
    // this helper, not the calling test.
    ASSERT_TRUE(person->GetCommodityManager()->AddCommodity(Simulation::CommodityKind(trait)));
  }
  Neighbor* actor = nullptr;
  Neighbor* target = nullptr;
};

// ---- The social data tables ------------------------------------------------------------------

TEST_F(SocialRulesTest, TablesKeepTheFirstRowOfAKeyAndReadTheirColumns) {
  Set set = BaseSet();
  // The 99 in eighth place must not turn up as a score: commodities 8 and 9 are expected to give 8
  // and 9, the values that follow it.
  set.commodityTabs = {
      {"Friendly", {1, 2, 3, 4, 5, 6, 7, 99, 8, 9}}, {"friendly", {}}, {"Nothing", {}}};
  // Topic 12 appears twice and must keep the 24 hours of its first row; topic 255 must not be
  // stored.
  set.topics = {{12, 24, 5}, {12, 48, 6}, {255, 1, 1}};
  Load(set);
  const SocialManagerData& data = *GetSocialManagerData();
  const ActionQuickData& actions = data.GetActionQuickData();
  // An ASSERT, as the next lines dereference the pointer and a null would crash the run instead of
  // failing the test.
  ASSERT_NE(actions.GetSocialAction(10), nullptr);
  EXPECT_EQ(int(actions.GetSocialAction(10)->actionClass), 3) << "the first row of action 10";
  EXPECT_EQ(actions.GetActionCommodity(10), 5);
  EXPECT_EQ(actions.GetActionCommodity(11), 0);
  EXPECT_FALSE(actions.ActionExists(400)) << "past 362";
  EXPECT_EQ(int(actions.GetSocialAction(10)->maxChances), 2);
  const CommodityDefQuickData& defs = data.GetCommodityDefQuickData();
  EXPECT_TRUE(defs.IsCommodityPositive(5));
  EXPECT_FALSE(defs.IsCommodityPositive(4));
  EXPECT_FALSE(defs.IsCommodityPositive(12));
  EXPECT_TRUE(defs.CommodityExists(9));
  const CommodityTabQuickData& tabs = data.GetCommodityTabQuickData();
  struct Case {
    int intended;
    float score;
  };
  // 0 and 10 lie just outside the commodities 1 to 9 and must score 0 instead of reading a
  // neighbouring column.
  for (const Case& c : {Case{1, 1}, Case{7, 7}, Case{8, 8}, Case{9, 9}, Case{0, 0}, Case{10, 0}})
    EXPECT_EQ(tabs.GetSocialScoreFromCommodityTab(5, c.intended), c.score) << c.intended;
  EXPECT_EQ(tabs.GetSocialScoreFromCommodityTab(6, 1), 0.0f) << "no row";
  const ActiveTopicQuickData& topics = data.GetActiveTopicQuickData();
  ASSERT_NE(topics.GetActiveTopicData(12), nullptr);
  EXPECT_EQ(int(topics.GetActiveTopicData(12)->lifetimeHours), 24);
  EXPECT_EQ(topics.GetActiveTopicData(255), nullptr);
}

// Rows for every state give way to rows naming states; among rows for every state the first
// wins; a state outside 1 to 17 in a row's list is skipped.
TEST_F(SocialRulesTest, TopicAndContextRowsByState) {
  Set set = BaseSet();
  // Topic 40 has its general row first and the row for states 5 and 6 second, topic 41 the other
  // way round, so the outcome cannot hang on row order. The 0 and 18 listed for topic 41 are just
  // outside the valid states.
  set.topicActions = {{40, {}, {1}, {}}, {40, {5, 6}, {2}, {}}, {41, {5, 0, 18}, {3}, {}},
                      {41, {}, {4}, {}}, {41, {}, {5}, {}},     {255, {}, {6}, {}}};
  set.stcActions = {{13, {}, {7}, {8}}, {13, {2}, {9}, {}}, {1, {}, {10}, {}}};
  Load(set);
  const ATActionQuickData& byTopic = GetSocialManagerData()->GetATActionQuickData();
  // Folds a missing row and an empty action list into 0, so the expected numbers above start at 1.
  auto first = [&](int topic, int ltr) {
    const SocialATActionData* row = byTopic.GetATAction(topic, ltr);
    return row != nullptr && !row->ownTopicActions.empty() ? int(row->ownTopicActions[0]) : 0;
  };
  EXPECT_EQ(first(40, 4), 1);
  EXPECT_EQ(first(40, 5), 2);
  EXPECT_EQ(first(40, 6), 2);
  EXPECT_EQ(first(40, 17), 1);
  EXPECT_EQ(first(41, 5), 3) << "the named state keeps its row";
  EXPECT_EQ(first(41, 6), 4) << "the first row for every state";
  // State 0 finds nothing even though topic 41 has general rows: "every state" covers 1 to 17
  // only.
  EXPECT_EQ(first(41, 0), 0);
  EXPECT_EQ(first(41, 18), 0);
  EXPECT_EQ(first(255, 1), 0);
  const STCActionQuickData& byContext = GetSocialManagerData()->GetSTCActionQuickData();
  ASSERT_NE(byContext.GetSTCAction(13, 2), nullptr);
  // State 2 has its own row, so 9 replaces the 7 of the general row; state 3 below still falls
  // back to the general row with its 8.
  EXPECT_EQ(int(byContext.GetSTCAction(13, 2)->actorSideActions[0]), 9);
  EXPECT_EQ(int(byContext.GetSTCAction(13, 3)->otherSideActions[0]), 8);
  EXPECT_EQ(byContext.GetSTCAction(1, 3), nullptr) << "context 1 does not exist";
}

// ---- Choosing a rule -------------------------------------------------------------------------

TEST_F(SocialRulesTest, RulesAreTriedByScoreWithTheActionsRowsFirstAtEqualScores) {
  // Action 10 has commodity 5, so the row under commodity 4 is never a candidate despite its score
  // of 9. Of the two rows scoring 5, the later was inserted in front.
  LoadRules({Rule(0, 5, 5.0f, 1), Rule(0, 5, 5.0f, 2), Rule(0, 4, 9.0f, 3)});
  EXPECT_EQ(Chosen(10), 2) << "the later of equal generic rows";
  // The action row carries commodity 0 on purpose: it is filed under the 5 taken from the action
  // table and so competes with the generic rows of 5.
  LoadRules({Rule(0, 5, 5.0f, 1), Rule(10, 0, 5.0f, 2), Rule(0, 5, 4.0f, 3)});
  EXPECT_EQ(Chosen(10), 2) << "the action's row before the generic one";
  // Being specific only breaks ties; generic 4 still beats specific 3.
  LoadRules({Rule(10, 0, 3.0f, 1), Rule(0, 5, 4.0f, 2)});
  EXPECT_EQ(Chosen(10), 2) << "a higher generic row first";
  // A row without a reaction is passed over; an unknown action uses the Neutral generic rows.
  LoadRules({Rule(0, 5, 9.0f, 1, 7), Rule(0, 5, 2.0f, 2), Rule(0, 1, 1.0f, 3)});
  // Tag 1 has the top score, but its response 7 has no reaction for action 10, so the search moves
  // on to tag 2.
  EXPECT_EQ(Chosen(10), 2);
  // Action 11 has no table entry and therefore looks at commodity 1, where tag 3 is filed, yet
  // finds no reaction to go with it.
  EXPECT_EQ(Chosen(11), 0) << "no reaction for action 11";
  // Generic rows need a commodity; an action row takes its action's commodity.
  LoadRules({Rule(0, 0, 9.0f, 1), Rule(0, 12, 9.0f, 2), Rule(10, 4, 1.0f, 3)});
  // The row's own commodity 4 is replaced by the action's 5; if it were kept, the search under 5
  // would miss the row.
  EXPECT_EQ(Chosen(10), 3);
  // Commodities 0 and 12 fall outside 1 to 9, so neither generic row was filed. Indexing with
  // brackets adds an empty entry if there is none, which still has size 0.
  EXPECT_EQ(SocialRuleManager::smLHSData[0].size(), 0u);
}

TEST_F(SocialRulesTest, StrangersWithoutARelationshipAreInTheOKContextWithLikingZero) {
  SocialTables::LHSRow strangers = Rule(10, 0, 1.0f, 1);
  strangers.ltr = 1;
  strangers.stc = 12;
  // Equal bounds admit a single value, so this passes only if a missing relationship counts as
  // liking exactly 0.
  strangers.minLiking = 0;
  strangers.maxLiking = 0;
  EXPECT_TRUE(Suits(strangers));
  // The search must only look the relationship up; creating one as a side effect would give
  // strangers a record.
  EXPECT_EQ(relationships.GetRelationship(actor, target, false), nullptr) << "not created";
  // A negative code excludes that state, so -1 turns away the very strangers that 1 requires.
  strangers.ltr = -1;
  EXPECT_FALSE(Suits(strangers));
  strangers.ltr = 1;
  strangers.stcCommodity = -1;
  EXPECT_FALSE(Suits(strangers)) << "OK's commodity is Neutral";
  strangers.stcCommodity = 0;
  strangers.stcCommodityPositive = -1;
  EXPECT_FALSE(Suits(strangers)) << "Neutral is positive";
  strangers.stcCommodityPositive = 5;
  EXPECT_TRUE(Suits(strangers)) << "another value tests nothing";
  LoadRules({Rule(10, 0, 1.0f, 1)});
  // Creates the relationship, so from here on the context is read from it and no longer from the
  // default.
  relationships.GetRelationship(actor, target, true)
      ->GetSTC()
      ->Update(actor, target, Commodity::kFunny, 5.0f);
  EXPECT_EQ(Chosen(10), 1) << "Funny gives OK";
  // A context without a row rejects every rule.
  Set set = BaseSet();
  // The rule names no context, yet it must fail: IsSuitable requires a row for the current context
  // before it looks at any condition of the rule.
  set.stc.erase(set.stc.begin());
  set.lhs = {Rule(10, 0, 1.0f, 1)};
  Load(set);
  EXPECT_EQ(Chosen(10), 0);
}

TEST_F(SocialRulesTest, TheTargetsMoodIsTestedAgainstTheThreshold) {
  struct Case {
    int16_t threshold;
    int mood;
    bool suits;
  };
  // -101 turns the test off, so even a mood of -100 passes. The other pairs sit on or next to the
  // threshold: 0 belongs to the "at least" side, and -5 means -5 or lower.
  for (const Case& c :
       {Case{-101, -100, true}, Case{0, 0, true}, Case{0, -1, false}, Case{-5, -5, true},
        Case{-5, -4, false}, Case{30, 31, true}, Case{30, 29, false}}) {
    SocialTables::LHSRow rule = Rule(10, 0, 1.0f, 1);
    rule.targetMood = c.threshold;
    LoadRules({rule});
    // The mood is set after the tables are loaded and stays on the same target between cases, so
    // each case must set its own.
    target->GetMoodManager()->SetMoodValue(c.mood);
    EXPECT_EQ(Chosen(10) == 1, c.suits) << c.threshold << " " << c.mood;
  }
}

// Without skill data every level is 0: a level of 0 or more is needed, or one below the level.
TEST_F(SocialRulesTest, TheActorsSkillIsTestedAndAnUnknownSkillRejects) {
  struct Case {
    int8_t skill;
    uint8_t level;
    bool suits;
  };
  // Level 0 meets "at least 0" but not "at least 1", and no level is below 0, so {-2, 0} can never
  // pass. Codes 14, -100 and -128 lie outside the skill table; -100 in particular must not be
  // mistaken for the "no test" value 100.
  for (const Case& c : {Case{100, 9, true}, Case{2, 0, true}, Case{2, 1, false}, Case{-2, 1, true},
                        Case{-2, 0, false}, Case{0, 0, true}, Case{14, 0, false},
                        Case{-100, 5, false}, Case{-128, 5, false}}) {
    SocialTables::LHSRow rule = Rule(10, 0, 1.0f, 1);
    rule.skill = c.skill;
    rule.skillLevel = c.level;
    EXPECT_EQ(Suits(rule), c.suits) << int(c.skill) << " " << int(c.level);
  }
}

TEST_F(SocialRulesTest, TraitsAgesPartnersAndPreferences) {
  SocialTables::LHSRow rule = Rule(10, 0, 1.0f, 1);
  // A negative entry demands that the trait is absent, which holds for a new actor.
  rule.actorTraits = {-int32_t(kTraitA)};
  EXPECT_TRUE(Suits(rule));
  rule.actorTraits = {int32_t(kTraitA)};
  EXPECT_FALSE(Suits(rule));
  AddTrait(actor, kTraitA);
  // The rule from the last Suits call is still loaded, so only the added trait can have changed
  // the answer.
  EXPECT_EQ(Chosen(10), 1);
  rule.actorTraits = {-int32_t(kTraitA)};
  EXPECT_FALSE(Suits(rule)) << "-k rejects an actor with trait k";
  // The actor keeps trait A for the rest of the test, so the actor's list is emptied before the
  // target's is tried.
  rule.actorTraits = {};
  // Both entries must hold: the target needs B and must lack A. The actor having A plays no part
  // here.
  rule.targetTraits = {int32_t(kTraitB), -int32_t(kTraitA)};
  EXPECT_FALSE(Suits(rule));
  AddTrait(target, kTraitB);
  EXPECT_EQ(Chosen(10), 1);

  rule = Rule(10, 0, 1.0f, 1);
  // Lower-case letters count as well: "ya" becomes 0x08 | 0x10 = 0x18, which contains the adult
  // bit 0x10.
  rule.actorAges = "ya";
  EXPECT_TRUE(Suits(rule)) << "adults match a";
  // Gives 0x20 | 0x02 = 0x22, without the adult bit. The actor's ages still match, so the target
  // alone causes the rejection.
  rule.targetAges = "Ec";
  EXPECT_FALSE(Suits(rule));
  // Unknown letters are skipped while the y still sets 0x08, so the test is active and an adult
  // fails it.
  rule.targetAges = "xyz";
  EXPECT_FALSE(Suits(rule)) << "only y counts, and the target is an adult";
  rule.targetAges = "?";
  EXPECT_TRUE(Suits(rule)) << "no letter: no test";

  rule = Rule(10, 0, 1.0f, 1);
  rule.targetCommittedElsewhere = 1;
  // A target with no partner is not committed at all, so value 1 rejects.
  EXPECT_FALSE(Suits(rule));
  target->SetPartnerGUID(actor->GetGUID());
  EXPECT_FALSE(Chosen(10) == 1) << "committed to the actor";
  // 999 is neither 0 nor the actor's GUID, which is what "someone else" comes down to.
  target->SetPartnerGUID(999);
  EXPECT_TRUE(Chosen(10) == 1);
  rule.targetCommittedElsewhere = 7;
  LoadRules({rule});
  target->SetPartnerGUID(999);
  EXPECT_TRUE(Chosen(10) == 1) << "other values act as 1";
  // The target still has partner 999, so the inverted condition must reject until the partner is
  // cleared below.
  rule.targetCommittedElsewhere = -1;
  EXPECT_FALSE(Suits(rule));
  target->SetPartnerGUID(0);
  EXPECT_EQ(Chosen(10), 1);

  rule = Rule(10, 0, 1.0f, 1);
  rule.targetAvoidsActorGender = 1;
  LoadRules({rule});
  // No preference has been set yet, and a neutral value does not count as avoiding.
  EXPECT_EQ(Chosen(10), 0);
  target->SetNeighborPersonData(PersistentData::kAttractionToMales, -1);
  EXPECT_EQ(Chosen(10), 1) << "the actor is a man";
}

TEST_F(SocialRulesTest, ChancesAndBetrayal) {
  SocialTables::LHSRow rule = Rule(10, 0, 1.0f, 1);
  // -1 asks for chances to be left, 1 for none, so with two chances in the action table exactly
  // one of the two rules can pass.
  rule.outOfChances = -1;
  EXPECT_TRUE(Suits(rule)) << "action 10 has two chances";
  rule.outOfChances = 1;
  EXPECT_FALSE(Suits(rule));
  // The response is 4 to show that a reaction other than the default 5 works too; action 20 has
  // both in the base set.
  SocialTables::LHSRow insult = Rule(20, 0, 1.0f, 1, 4);
  insult.outOfChances = 1;
  EXPECT_TRUE(Suits(insult, 20)) << "action 20 has none";
  // The reward excludes "out of chances" rules whatever the action, so the rule that just passed
  // must now fail although the counter is unchanged.
  actor->GetLifetimeRewardManager()->AddLifetimeReward(6);
  EXPECT_EQ(Chosen(20), 0) << "never dull";

  rule = Rule(10, 0, 1.0f, 1);
  rule.targetBetrayed = 1;
  // There is no relationship yet, so the target counts as not betrayed.
  EXPECT_FALSE(Suits(rule));
  world.simulator.SetGameTime(GameTime(GameTime::SecondsInADay));
  relationships.GetRelationship(actor, target, true)->GetLTR()->OnHaveBeenBetrayed(target);
  target->GetMoodletManager()->AddElement(Simulation::Moodlets::MoodletNames(88),
                                          Simulation::Moodlets::Origin(0));
  EXPECT_EQ(Chosen(10), 1);
}

// A reaction whose loop lists differ in length is never used; the first reaction of a pair wins.
TEST_F(SocialRulesTest, ReactionsNeedMatchingLoopsAndTheFirstRowWins) {
  Set set = BaseSet();
  // Leaves two loops for the actor and one for the target, so the lists no longer pair up.
  SocialTables::RHSRow uneven = Reaction(30, 7, 2);
  uneven.targetLoopAnims.pop_back();
  SocialTables::RHSRow bytes = Reaction(30, 8, 2);
  // Three bytes for two loops; the row below with two bytes is the valid counterpart.
  bytes.loopBytes = {1, 2, 3};
  SocialTables::RHSRow fine = Reaction(30, 9, 2);
  fine.loopBytes = {1, 2};
  // The last two rows test the key bounds: action 400 is beyond 362 and commodity 10 beyond 9.
  set.rhs.insert(set.rhs.end(), {uneven, bytes, fine, Reaction(400, 5), Reaction(30, 10)});
  // Scores fall from the rules with broken reactions to the one with a valid reaction. Tags 1 or 2
  // would win if their reactions had been indexed, so getting 3 shows that both were dropped.
  set.lhs = {Rule(30, 0, 3.0f, 1, 7), Rule(30, 0, 2.0f, 2, 8), Rule(30, 0, 1.0f, 3, 9)};
  Load(set);
  EXPECT_EQ(Chosen(30), 3);
  // The base set has two rows for this pair, with one loop and with three; a size of 1 identifies
  // the first.
  const SocialRHSData* reaction = SocialRuleManager::smRHSData[10][4];
  ASSERT_NE(reaction, nullptr);
  EXPECT_EQ(reaction->actorLoopAnims.size(), 1u) << "the first row for action 10, Insulting";
  EXPECT_STREQ(reaction->targetLoopAnims[0].get(), "t_loop0");
  EXPECT_EQ(SocialRuleManager::smRHSData.count(400), 0u);
}

TEST_F(SocialRulesTest, TheRuleTellsWhetherTheSocialWasAccepted) {
  // Action 20 gets two rules with responses 5 and 4, so the loop below sees a positive and a
  // negative answer to the same insult. The generic row under commodity 1 serves the Neutral case.
  LoadRules({Rule(10, 0, 4.0f, 1, 5), Rule(20, 0, 4.0f, 2, 5), Rule(20, 0, 3.0f, 3, 4),
             Rule(0, 1, 1.0f, 4, 5)});
  SocialRule rule = SocialRuleManager::FindMostSuitableRule(actor, target, 10, nullptr);
  ASSERT_TRUE(rule.IsValid());
  EXPECT_TRUE(rule.GetResultingResponsePositive());
  EXPECT_EQ(rule.GetIntendedCommodity(), 5);
  EXPECT_TRUE(rule.IsSocialAccepted());
  EXPECT_EQ(rule.GetActionOutcome(), 0);
  // An insult is never accepted, whatever the answer.
  for (const SocialLHSData* row : SocialRuleManager::smLHSData[20][4]) {
    // Built directly from the row without a search, so both rules are examined and not just the
    // higher-scored one.
    SocialRule insult(20, row);
    EXPECT_EQ(insult.GetIntendedCommodity(), 4);
    EXPECT_FALSE(insult.IsSocialAccepted()) << int(row->likingChange);
    // The intent 4 is not positive, so a response of 5 gives 2 (response only) and a response of 4
    // gives 1 (neither).
    EXPECT_EQ(insult.GetActionOutcome(), row->responseCommodity == 5 ? 2 : 1);
  }
  // A Neutral social is accepted when the answer is positive.
  SocialRule neutral(400, SocialRuleManager::smLHSData[0][1][0]);
  EXPECT_EQ(neutral.GetIntendedCommodity(), 1);
  // Acceptance reads only the condition row and the commodity definitions, so it can be true for a
  // rule that has no reaction and is therefore not valid.
  EXPECT_TRUE(neutral.IsSocialAccepted());
  EXPECT_FALSE(neutral.IsValid()) << "no reaction for it";
  // No rule is found for action 11, so an empty rule with two null rows comes back.
  EXPECT_FALSE(SocialRuleManager::FindMostSuitableRule(actor, target, 11, nullptr).IsValid());
  // The five letters set 0x02, 0x04, 0x08, 0x10 and 0x20, together 0x3E, regardless of case.
  EXPECT_EQ(CharStringToAgeGenderType("cTyAe"), 0x3Eu);
  EXPECT_EQ(CharStringToAgeGenderType(nullptr), 0u);
  // The full name is needed because inside a fixture a plain Test would mean the GoogleTest base
  // class.
  EXPECT_TRUE(Simulation::Socializing::Test(MaybeBool::kTrue, true));
  EXPECT_FALSE(Simulation::Socializing::Test(MaybeBool::kFalse, true));
  EXPECT_TRUE(Simulation::Socializing::Test(MaybeBool::Value(3), true));
}

}  // namespace
