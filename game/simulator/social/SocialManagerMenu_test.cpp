#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/utility/Localization.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/social/SocialActionCandidate.h"
#include "game/simulator/social/SocialSessionTestBits.h"
#include "tools/locfiles/LanguageFileWriter.h"

namespace {

using namespace Simulation::Socializing;

constexpr uint32_t kEveryActionAlike = 0x1100001B;
constexpr uint32_t kLoner = 0x1100001D;
constexpr uint32_t kSpecialTrait = 0x11000005;

std::string Narrow(const BString2& text) {
  std::string out;
  for (uint32_t i = 0; i < text.length(); ++i) out += char(text[i]);
  return out;
}

BString2 Wide(const char* text) {
  BString2 out;
  out.assignDebug(text);
  return out;
}

// The social town with actions numbered from 100 that the short-term context "OK" offers from both
// sides at every long-term state, the commodity tab of a Friendly wish, and the menu's captions.
class SocialChoiceTest : public SocialSessionTestBase {
 protected:
  struct ActionSpec {
    uint16_t action;
    uint8_t commodity;
    std::vector<uint32_t> requiredTraits = {};
  };
  // A topic and the actions it offers (the same for its holder and for the other person).
  struct TopicSpec {
    uint16_t topic;
    std::vector<uint16_t> actions;
  };

  void LoadActions(const std::vector<ActionSpec>& actions, float ltrMultiplier = 1.0f,
                   uint8_t ltrDesired = 0, const std::vector<TopicSpec>& topics = {}) {
    LanguageFileWriter texts;
    texts.Add(LanguageFileWriter::KeyId("objectsdb/misc:Socialization.More.Name"), "More");
    texts.Add(LanguageFileWriter::KeyId("objectsdb/misc:Socialization.Special.Name"), "Special");
    for (auto [commodity, name] : {std::pair<int, const char*>{4, "Insulting"}, {5, "Friendly"}})
      texts.Add(int32_t(0x5300 + commodity), name);
    for (const ActionSpec& a : actions)
      texts.Add(int32_t(0x5400 + a.action), "act " + std::to_string(a.action));
    const auto body = texts.TextBody();
    const auto keys = texts.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(body.data(), uint32_t(body.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
    Set set;
    set.ltr = SocialTables::SampleLTRRows();
    for (SocialTables::LTRRow& row : set.ltr) {
      row.autonomyMultiplier = ltrMultiplier;
      row.desiredCommodity = ltrDesired;
      row.greetingMode = m_greetingMode;
    }
    set.commodityDefs = CommodityDefs();
    set.commodityDefs[0].showInPieMenu = 1;  // Neutral actions are offered (with the Friendly ones)
    set.stc = STCRows();
    set.stc.push_back({"Seductive", "Amorous", 2, 10000});
    set.commodityTabs = {{"Friendly", {0.2f, 0.0f, 0.0f, 0.1f, 1.0f, 0.8f, 0.3f, 0.0f, 0.0f, 0.0f}}};
    std::vector<uint16_t> list;
    for (const ActionSpec& a : actions) {
      SocialTables::ActionRow row;
      row.action = a.action;
      row.commodity = a.commodity;
      row.repeatable = 1;
      row.requiredTraits = a.requiredTraits;
      set.actions.push_back(row);
      SocialTables::LHSRow rule;
      rule.action = a.action;
      rule.responseCommodity = a.commodity;
      set.lhs.push_back(rule);
      set.rhs.push_back(Reaction(a.action, a.commodity));
      list.push_back(a.action);
    }
    std::vector<uint8_t> states;
    for (uint8_t s = 1; s <= 17; ++s) states.push_back(s);
    set.stcActions = {{12, states, list, list}};
    for (const TopicSpec& t : topics) {
      SocialTables::TopicRow row;
      row.topic = t.topic;
      row.importance = 1;
      set.topics.push_back(row);
      set.topicActions.push_back({t.topic, states, t.actions, t.actions});
    }
    Load(set);
  }
  void TearDown() override { localization::UnloadLanguageStrings(); }

  void SetUp() override {
    a = Person(100);
    b = Person(200, Neighbor::kAdult, true);
    At(10 * 86400);
  }

  // The actions autonomy picks in many draws.
  std::set<int> Picks(int draws = 300) {
    std::set<int> picked;
    for (int i = 0; i < draws; ++i) {
      SocialActionCandidate out;
      if (Of(a).GetHighestScoringInteractionForAutonomy(b, out)) picked.insert(out.GetAction());
    }
    return picked;
  }

  Neighbor* a = nullptr;
  Neighbor* b = nullptr;
  uint8_t m_greetingMode = 0;
};

// Autonomy draws uniformly among the five best-scoring actions; equal scores keep the actions'
// order, so with every action alike the first five in action order are the ones drawn.
TEST_F(SocialChoiceTest, AutonomyDrawsAmongTheFiveBestInOrder) {
  struct Case {
    const char* what;
    std::vector<ActionSpec> actions;
    std::vector<uint32_t> traits;
    std::set<int> expected;
  };
  const std::vector<Case> cases = {
      {"seven alike",
       {{101, 5}, {102, 4}, {103, 6}, {104, 2}, {105, 5}, {106, 5}, {107, 5}},
       {kEveryActionAlike},
       {101, 102, 103, 104, 105}},
      {"three", {{101, 4}, {102, 5}, {103, 6}}, {}, {101, 102, 103}},
      // Scores: Friendly 1.0, Funny 0.8, Insulting 0.1, Boring 0 (104 before 107 of the same
      // score): the sixth best, 107, is never drawn.
      {"scored",
       {{101, 2}, {102, 5}, {103, 6}, {104, 2}, {105, 4}, {107, 2}},
       {},
       {101, 102, 103, 104, 105}},
      // The one Friendly action comes last in action order but first by score: it is drawn, and
      // the fifth Boring one is not.
      {"best last",
       {{101, 2}, {102, 2}, {103, 2}, {104, 2}, {105, 2}, {107, 5}},
       {},
       {101, 102, 103, 104, 107}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadActions(c.actions);
    a->CopyTraitsFromTraitList(c.traits);
    EXPECT_EQ(Picks(), c.expected);
  }
}

// Autonomy's candidates hold each action once, in action order, whichever list offered it: an
// action a topic and the short-term context both offer keeps the topic's entry (the topics are
// gathered first), one only the context offers has no topic, and one a topic offers twice is there
// once with the first topic.
TEST_F(SocialChoiceTest, AutonomyHoldsEachActionOnceInActionOrder) {
  LoadActions({{101, 5}, {102, 5}, {103, 6}, {104, 2}, {105, 5}}, 1.0f, 0,
              {{1, {105, 103}}, {2, {103, 105}}});
  Of(a).AddTopic(1, b);
  Of(a).AddTopic(2, b);
  std::vector<SocialActionCandidate> candidates;
  Of(a).GetAllInteractionsForAutonomy(b, candidates);
  std::vector<int> actions;
  std::map<int, int> topicOf;
  for (const SocialActionCandidate& c : candidates) {
    actions.push_back(c.GetAction());
    topicOf[c.GetAction()] = c.GetTopic() != nullptr ? c.GetTopic()->GetActiveTopicType() : 0;
  }
  EXPECT_EQ(actions, (std::vector<int>{101, 102, 103, 104, 105}));
  EXPECT_EQ(topicOf, (std::map<int, int>{{101, 0}, {102, 0}, {103, 1}, {104, 0}, {105, 1}}));
  // The choice is one of the five, carrying its entry's topic and its score (all Friendly-wished:
  // Friendly 1.0, Funny 0.8, Boring 0).
  for (int i = 0; i < 50; ++i) {
    SocialActionCandidate out;
    ASSERT_TRUE(Of(a).GetHighestScoringInteractionForAutonomy(b, out));
    EXPECT_EQ(out.GetTopic() != nullptr ? out.GetTopic()->GetActiveTopicType() : 0,
              topicOf[out.GetAction()]);
    const float expected = out.GetAction() == 103 ? 0.8f : out.GetAction() == 104 ? 0.0f : 1.0f;
    EXPECT_FLOAT_EQ(out.GetScore(), expected) << out.GetAction();
  }
}

TEST_F(SocialChoiceTest, WithoutACandidateAutonomyChoosesNothing) {
  LoadActions({});
  SocialActionCandidate out;
  EXPECT_FALSE(Of(a).GetHighestScoringInteractionForAutonomy(b, out));
  EXPECT_EQ(out.GetAction(), 0);
  // Nor with a person it cannot socialise with (itself).
  LoadActions({{101, 5}});
  EXPECT_FALSE(Of(a).GetHighestScoringInteractionForAutonomy(a, out));
  EXPECT_EQ(out.GetAction(), 0);
}

// The commodity a person wants: Friendly by default, the long-term row's wish, and Amorous in a
// seductive exchange whatever the row says.
TEST_F(SocialChoiceTest, TheDesiredCommodityFollowsTheRowAndASeductiveExchange) {
  LoadActions({{101, 5}}, 1.0f, 6);
  EXPECT_EQ(Of(a).GetDesiredSocialCommodity(b), Commodity::kFriendly) << "no relationship";
  Relationship* r = Rel(a, b);
  EXPECT_EQ(Of(a).GetDesiredSocialCommodity(b), Commodity::kFunny);
  r->GetSTC()->SetSTC(Commodity::kAmorous, a, 50.0f);
  r->GetSTC()->UpdateCurrentSTC();
  ASSERT_EQ(r->GetSTC()->GetCurrentSTC(), 19);
  EXPECT_EQ(Of(a).GetDesiredSocialCommodity(b), Commodity::kAmorous);
}

// The relationship multiplier: the row's value, raised to 1.5 between elders, and 0 for a loner
// toward someone it dislikes (its desire is then the short-term and trait desire alone).
TEST_F(SocialChoiceTest, TheRelationshipMultiplierAndTheDesire) {
  LoadActions({{101, 5}}, 0.4f);
  EXPECT_FLOAT_EQ(Of(a).GetSocialLTRMultiplier(b), 0.0f) << "no relationship";
  Relationship* r = Rel(a, b);
  EXPECT_FLOAT_EQ(Of(a).GetSocialLTRMultiplier(b), 0.4f);
  Neighbor* old1 = Person(300, Neighbor::kElder);
  Neighbor* old2 = Person(400, Neighbor::kElder);
  Rel(old1, old2);
  EXPECT_FLOAT_EQ(Of(old1).GetSocialLTRMultiplier(old2), 1.5f);

  const auto social = static_cast<Simulation::CommodityKind>(SocialManager::kSocialMotive);
  a->GetCommodityManager()->SetCommodity(social, 20.0f);  // 80 missing
  Of(a).AddShortTermDesireToSocializeWith(b, 7.0f);
  EXPECT_FLOAT_EQ(Of(a).CalculateDesireToSocializeWith(b), 7.0f + 80.0f * 0.4f);
  a->CopyTraitsFromTraitList({kLoner});
  r->GetLTR()->ChangeState(LTR::kDisliked);
  EXPECT_FLOAT_EQ(Of(a).GetSocialLTRMultiplier(b), 0.0f);
  EXPECT_FLOAT_EQ(Of(a).CalculateDesireToSocializeWith(b), 7.0f);
}

class SelectedPersonFlow : public GameFlowService {
 public:
  cXObject* GetSelectedPerson() override { return selected; }
  cXObject* selected = nullptr;
};

// One approach of the player's person every 900 game seconds, within 10 tiles, in the same room.
TEST_F(SocialChoiceTest, ApproachingThePlayersPersonWaitsNineHundredSeconds) {
  LoadActions({{101, 5}});
  SelectedPersonFlow flow;
  GameFlowService* saved = SetGameFlowService(&flow);
  Live(a, 10);
  flow.selected = Live(b, 12);
  EXPECT_TRUE(Of(a).AllowSocialAttemptWithPlayer());
  Of(a).UpdateSocialAttemptWithPlayer();
  EXPECT_EQ(SocialManager::smGuidOfTukAttemptedSocialWithPlayer, 100);
  const int32_t then = Now();
  At(then + 850);
  EXPECT_FALSE(Of(a).AllowSocialAttemptWithPlayer());
  At(then + 900);
  EXPECT_TRUE(Of(a).AllowSocialAttemptWithPlayer());
  // A relationship decides by its liking.
  Rel(a, b)->GetLTR()->SetLiking(0.0f);
  EXPECT_FALSE(Of(a).AllowSocialAttemptWithPlayer());
  Rel(a, b)->GetLTR()->SetLiking(5.0f);
  EXPECT_TRUE(Of(a).AllowSocialAttemptWithPlayer());
  // Too far away.
  b->GetLivePerson()->SetLocation(FTilePt(FInt(25 * 16), FInt(10 * 16)), 1);
  EXPECT_FALSE(Of(a).AllowSocialAttemptWithPlayer());
  SetGameFlowService(saved);
  SocialManager::smWhenSomeoneAttemptedSocialWithPlayer = 0;
  SocialManager::smGuidOfTukAttemptedSocialWithPlayer = 0;
}

// The menu's commodity sub-menus: 7 entries, 7 more under "More", the rest dropped; a Neutral
// action counts against Friendly; a Steamed one sits with the Insulting ones unless the exchange
// is positive; an action a trait of the owner requires goes to "Special/<trait>" instead.
TEST_F(SocialChoiceTest, TheMenuLaysOutSubMenusOfFourteen) {
  std::vector<ActionSpec> actions = {{99, 9}, {100, 1}};
  for (uint16_t n = 101; n <= 116; ++n) actions.push_back({n, 5});
  actions.push_back({120, 5, {kSpecialTrait}});
  LoadActions(actions);
  a->CopyTraitsFromTraitList({kSpecialTrait});
  std::vector<SocialActionCandidate> out;
  Of(a).GetRegularActionsForPieMenu(b, out);
  std::map<int, std::string> paths;
  for (const SocialActionCandidate& c : out) paths[c.GetAction()] = Narrow(c.GetMenuPath());
  EXPECT_EQ(paths[99], "Insulting") << "no relationship: Steamed is offered";
  EXPECT_EQ(paths[100], "Friendly");
  for (int n = 101; n <= 106; ++n) EXPECT_EQ(paths[n], "Friendly") << n;
  for (int n = 107; n <= 113; ++n) EXPECT_EQ(paths[n], "Friendly/More") << n;
  for (int n : {114, 115, 116}) EXPECT_EQ(paths.count(n), 0u) << n;
  ASSERT_EQ(paths.count(120), 1u);
  EXPECT_EQ(paths[120].rfind("Special/", 0), 0u) << paths[120];
  // A positive exchange leaves the Steamed action out.
  Rel(a, b);
  out.clear();
  Of(a).GetRegularActionsForPieMenu(b, out);
  for (const SocialActionCandidate& c : out) EXPECT_NE(c.GetAction(), 99);
}

// Acquaintances who live apart and last talked 25 hours ago, in a state that greets, are offered
// only the greetings; up to 24 whole hours they go on with the regular actions.
TEST_F(SocialChoiceTest, AfterMoreThanADayApartOnlyTheGreetingsAreOffered) {
  m_greetingMode = 2;
  LoadActions({{101, 5}, {102, 6}, {191, 5}, {202, 5}});
  Relationship* r = Rel(a, b);
  r->GetLTR()->UpdateLiking(10.0f);
  ASSERT_FALSE(r->GetLTR()->AreStrangers());
  auto offered = [&] {
    std::vector<SocialActionCandidate> out;
    Of(a).GetAllInteractionsForPieMenu(b, out);
    std::set<int> actions;
    for (const SocialActionCandidate& c : out) actions.insert(c.GetAction());
    return actions;
  };
  const int32_t now = Now();
  r->SetWhenLastTalked(now - 25 * 3600 + 1);  // 24 whole hours
  EXPECT_EQ(offered(), (std::set<int>{101, 102, 191, 202}));
  r->SetWhenLastTalked(now - 25 * 3600);
  EXPECT_EQ(offered(), (std::set<int>{191, 202}));
  // A state that does not greet starts a new conversation instead (no such actions here).
  m_greetingMode = 1;
  LoadActions({{101, 5}, {102, 6}, {191, 5}, {202, 5}});
  EXPECT_EQ(offered().count(101), 0u);
  EXPECT_EQ(offered().count(191), 0u);
}

// Of two pre-candidates of one action, the one a held trait requires is kept whichever came
// first; one the owner's traits do not mark is not taken by the trait marking.
TEST_F(SocialChoiceTest, TheRequiringPreCandidateIsKept) {
  LoadActions({{101, 5}, {120, 5, {kSpecialTrait}}});
  a->CopyTraitsFromTraitList({kSpecialTrait});
  auto topic = std::make_shared<ActiveTopic>(42, 0, 100);
  PreCandidateSet set{SocialActionPreCandidate(120, topic)};
  EXPECT_TRUE(Of(a).InsertTraitEncouragingOrRequiringSocial(SocialActionPreCandidate(120), set));
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set.begin()->GetTrait(), kSpecialTrait);
  EXPECT_TRUE(set.begin()->GetTraitRequires());
  // Offered again, the same requiring pre-candidate leaves the kept one as it is.
  EXPECT_TRUE(
      Of(a).InsertTraitEncouragingOrRequiringSocial(SocialActionPreCandidate(120, topic), set));
  ASSERT_EQ(set.size(), 1u);
  EXPECT_TRUE(set.begin()->GetTraitRequires());
  EXPECT_FALSE(Of(a).InsertTraitEncouragingOrRequiringSocial(SocialActionPreCandidate(101), set));
  EXPECT_EQ(set.size(), 1u);
}

// The entry's text: action 40 names the target's partner and keeps its text when there is none;
// 37 names the target and is dropped when its text has no place for the name.
TEST_F(SocialChoiceTest, NameTextsPutInTheNameTheActionNeeds) {
  ObjSelector selector;
  selector.SetUserName(Wide("Ada"));
  selector.SetUserLastName(Wide("Fenn"));
  b->SetSelector(&selector);
  struct Case {
    int action;
    const char* text;
    bool partner;
    const char* result;
  };
  const Case cases[] = {
      {40, "Ask about $TukFullName", false, "Ask about $TukFullName"},
      {40, "Ask about $TukFullName", true, "Ask about Ada Fenn"},
      {40, "Ask about the partner", true, ""},
      {37, "Hug $TukFullName", false, "Hug Ada Fenn"},
      {37, "Hug", false, ""},
      {101, "Chat with $TukFullName", false, "Chat with $TukFullName"},
  };
  Neighbor* target = Person(300);
  for (const Case& c : cases) {
    target->SetPartnerGUID(c.partner ? b->GetGUID() : 0);
    SocialActionCandidate entry(c.action);
    entry.SetName(Wide(c.text));
    EXPECT_EQ(Narrow(entry.GetNameText(c.action == 40 ? target : b)), c.result)
        << c.action << " " << c.text;
  }
  b->SetSelector(nullptr);
}

TEST(SocialActionCandidateTest, ReplacingATokenGoesOnAfterTheInsertedValue) {
  struct Case {
    const char* text;
    const char* value;
    bool found;
    const char* result;
  };
  const Case cases[] = {
      {"Ask $TukFullName out", "Ada", true, "Ask Ada out"},
      {"$TukFullName and $TukFullName", "Bo", true, "Bo and Bo"},
      // A name that holds the token is put in once, not again and again.
      {"Hug $TukFullName", "$TukFullName", true, "Hug $TukFullName"},
      {"Hug $TukFullName!", "x$TukFullNamex", true, "Hug x$TukFullNamex!"},
      {"No token here", "Ada", false, "No token here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BString2 text = Wide(c.text);
    EXPECT_EQ(ReplaceTokenInText(text, Wide("$TukFullName"), Wide(c.value)), c.found);
    EXPECT_EQ(Narrow(text), c.result);
  }
}

TEST(SocialActionCandidateTest, PriorityAndStackParameters) {
  auto topic = std::make_shared<ActiveTopic>(42, 777, 1);
  SocialActionPreCandidate plain(10), withTopic(10, topic), requiring(10), encouraging(10),
      higher(11);
  requiring.SetTrait(kSpecialTrait, true);
  encouraging.SetTrait(kSpecialTrait, false);
  EXPECT_TRUE(plain.HasHigherPriorityThan(higher)) << "the lower action first";
  EXPECT_FALSE(higher.HasHigherPriorityThan(plain));
  EXPECT_TRUE(requiring.HasHigherPriorityThan(plain)) << "a trait before none";
  EXPECT_FALSE(plain.HasHigherPriorityThan(requiring));
  EXPECT_TRUE(requiring.HasHigherPriorityThan(encouraging));
  EXPECT_FALSE(encouraging.HasHigherPriorityThan(requiring));
  EXPECT_TRUE(withTopic.HasHigherPriorityThan(plain)) << "a topic before none";
  EXPECT_FALSE(plain.HasHigherPriorityThan(withTopic));

  SocialActionCandidate entry(37, topic);
  entry.SetParameter(9);
  short params[4] = {};
  entry.SetupActionParam(params);
  EXPECT_EQ(params[0], 37);
  EXPECT_EQ(params[1], 42);
  EXPECT_EQ(params[2], short(777));
  EXPECT_EQ(params[3], 9);
}

}  // namespace
