#include "game/simulator/social/SocialCallbacks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/social/SocialTopicTestBits.h"

namespace {

using namespace Simulation::Socializing;

class SocialCallbacksTest : public SocialTopicTestBase {
 protected:
  void SetUp() override {
    Load(SessionSet());
    a = Person(100);
    t = Person(200, Neighbor::kAdult, true);
  }
  void Run(const char* name, Neighbor* actor, Neighbor* target) {
    callbacks.ActionCallback(name, actor, target, nullptr);
  }
  LongTermRelationship* Ltr(Neighbor* x, Neighbor* y) { return Rel(x, y)->GetLTR(); }
  SocialCallbacks callbacks;
  Neighbor* a = nullptr;
  Neighbor* t = nullptr;
};

TEST_F(SocialCallbacksTest, EveryCallbackIsRegisteredUnderItsExactName) {
  std::vector<const char*> names;
#define TUKS_NAME(name) names.push_back(#name);
  TUKS_SOCIAL_CALLBACKS(TUKS_NAME)
#undef TUKS_NAME
  EXPECT_EQ(names.size(), 105u);
  EXPECT_EQ(callbacks.GetCount(), 105u) << "no two names share a key";
  for (const char* name : names) EXPECT_TRUE(callbacks.IsRegistered(name)) << name;
  EXPECT_FALSE(callbacks.ActionCallback("onkiss", a, t, nullptr)) << "unknown: nothing runs";
  EXPECT_FALSE(callbacks.ActionCallback("", a, t, nullptr));
  EXPECT_TRUE(callbacks.ActionCallback("OnKiss", a, t, nullptr));
}

// The fight chance: 0.5 for even fighters; a brave policeman against a plain target 1.15, so he
// always wins; the trait that decides a fight makes its holder lose.
TEST_F(SocialCallbacksTest, FightChanceAndWinner) {
  EXPECT_FLOAT_EQ(GetChanceToWinFight(a, t), 0.5f);
  a->SetServiceNPCType(7);
  a->CopyTraitsFromTraitList({0x11000007});
  EXPECT_NEAR(GetChanceToWinFight(a, t), 1.15f, 1e-6f);
  for (int i = 0; i < 20; ++i) {
    Run("DecideWinnerOfFight", a, t);
    ASSERT_TRUE(Of(a).GetHasWonFight());
    ASSERT_FALSE(Of(t).GetHasWonFight());
  }
  a->CopyTraitsFromTraitList({0x11000007, 0x1100001E});
  Run("DecideWinnerOfFight", a, t);
  EXPECT_FALSE(Of(a).GetHasWonFight());
  EXPECT_TRUE(Of(t).GetHasWonFight());
  Run("AfterFight", a, t);
  EXPECT_TRUE(Of(a).GetLeaveConversationAfterSocialAction());
}

// Marriage: the couple becomes married; a couple living apart moves together, one at home stays.
TEST_F(SocialCallbacksTest, MarriageMovesTheTargetInOnlyWhenApart) {
  Family* home = Household({a});
  Household({t});
  Ltr(a, t)->AddInteractionFlag(0x40);
  Run("OnMarried", a, t);
  EXPECT_TRUE(a->LivesInSameHome(t));
  EXPECT_EQ(t->GetFamily(), home) << "the target moves in with the actor";
  EXPECT_TRUE(Ltr(a, t)->HasInteractionFlag(0x10));
  EXPECT_FALSE(Ltr(a, t)->HasInteractionFlag(0x40));
  Neighbor* c = Person(300);
  Neighbor* d = Person(400, Neighbor::kAdult, true);
  Family* together = Household({c, d});
  Run("OnMarried", c, d);
  EXPECT_EQ(c->GetFamily(), together);
  EXPECT_EQ(d->GetFamily(), together);
  EXPECT_EQ(together->CountMembers(), 2);
}

// A new best friend takes the mark from the first other best friend only; a friend already marked
// as the new one keeps everything.
TEST_F(SocialCallbacksTest, FindAndRemoveBFFTakesTheFirstOtherMark) {
  Neighbor* first = Person(150);
  Neighbor* second = Person(250);
  for (Neighbor* friendOf : {first, second}) {
    Ltr(a, friendOf)->AddInteractionFlag(0x8000);
    Ltr(a, friendOf)->SetLiking(80.0f);
  }
  FindAndRemoveBFF(a, t);
  EXPECT_FALSE(Ltr(a, first)->HasInteractionFlag(0x8000));
  EXPECT_FLOAT_EQ(Ltr(a, first)->GetLiking(), 60.0f);
  EXPECT_TRUE(Ltr(a, second)->HasInteractionFlag(0x8000));
  EXPECT_FLOAT_EQ(Ltr(a, second)->GetLiking(), 80.0f);
  FindAndRemoveBFF(a, second);
  EXPECT_TRUE(Ltr(a, second)->HasInteractionFlag(0x8000)) << "already the best friend";
  EXPECT_FLOAT_EQ(Ltr(a, second)->GetLiking(), 80.0f);
  FindAndRemoveBFF(Person(500), a);  // no relationships: nothing
}

// "Goodbye" sends the visitor home, whichever of the two it is; with no visitor it does nothing.
TEST_F(SocialCallbacksTest, GoodbyeSendsOnlyAVisitorHome) {
  AbstractLot* home = Lot(12);
  SetHome(t, home);
  SetHome(a, Lot(13));
  Put(a, home);
  Put(t, home);
  a->RestrictToLot(12, 1);
  Run("Goodbye", a, t);
  Run("Goodbye", t, a);
  EXPECT_EQ(a->GetRestrictedLotID(), 12) << "restricted, but not a visitor";
  a->RestrictToLot(12, 3);
  Run("Goodbye", t, a);
  EXPECT_EQ(a->GetRestrictedLotID(), 0) << "the visiting target leaves";
  a->RestrictToLot(12, 3);
  Run("Goodbye", a, t);
  EXPECT_EQ(a->GetRestrictedLotID(), 0) << "the visiting actor leaves";
}

// A third person asks the target to break up with its partner: the couple's flags and liking, the
// asker's enmity with the partner.
TEST_F(SocialCallbacksTest, BreakUpRequestSplitsTheCouple) {
  Neighbor* partner = Person(300);
  struct Case {
    uint32_t flags;
    uint32_t added;
  };
  for (const Case& c : {Case{0x8 | 0x100, 0x20}, Case{0x10, 0x40}}) {
    Ltr(t, partner)->ClearInteractionFlags();
    Ltr(t, partner)->AddInteractionFlag(c.flags);
    Ltr(t, partner)->SetLiking(50.0f);
    Ltr(a, partner)->SetLiking(30.0f);
    t->SetPartnerGUID(partner->GetGUID());
    partner->SetPartnerGUID(t->GetGUID());
    Run("BreakUpRequestSucceded", a, t);
    const LongTermRelationship* couple = Ltr(t, partner);
    EXPECT_FALSE(couple->HasInteractionFlag(0x8 | 0x100 | 0x10)) << c.flags;
    EXPECT_TRUE(couple->HasInteractionFlag(c.added)) << c.flags;
    EXPECT_FLOAT_EQ(couple->GetLiking(), 30.0f);
    EXPECT_TRUE(Ltr(a, partner)->HasInteractionFlag(0x800));
    EXPECT_FLOAT_EQ(Ltr(a, partner)->GetLiking(), -100.0f);
  }
  EXPECT_TRUE(HasMoodlet(partner, 17));
  Neighbor* single = Person(400);
  Run("BreakUpRequestSucceded", a, single);  // no partner: nothing
  EXPECT_EQ(relationships.GetRelationship(a, single, false), nullptr);
}

// Gossip passes on what the actor has learned about the person gossiped about: the target learns
// the first of those traits it does not know yet; without such knowledge nothing happens.
TEST_F(SocialCallbacksTest, GossipPassesOnALearnedTrait) {
  Neighbor* about = Person(300);
  about->CopyTraitsFromTraitList({0x11000004, 0x11000007});
  auto topic = About(about);
  callbacks.ActionCallback("OnGossipAboutOther", a, t, topic);
  EXPECT_EQ(relationships.GetRelationship(t, about, false), nullptr) << "the actor knows nothing";
  InformationLearnedAboutTuk* known = Rel(a, about)->GetInformationAbout(about);
  known->LearnTrait(0x11000007);
  known->LearnTrait(0x11000004);
  Rel(t, about)->GetInformationAbout(about)->LearnTrait(0x11000007);
  callbacks.ActionCallback("OnGossipAboutOther", a, t, topic);
  const InformationLearnedAboutTuk* heard = Rel(t, about)->GetInformationAbout(about);
  EXPECT_TRUE(heard->KnowsTrait(0x11000004));
  EXPECT_EQ(heard->GetTraitsKnown().size(), 2u);
}

// Learning from a social: occupation and partner become known.
TEST_F(SocialCallbacksTest, LearningCallbacksMarkWhatIsKnown) {
  Run("LearnTargetOccupation", a, t);
  Run("LearnTargetPartner", a, t);
  InformationLearnedAboutTuk* known = Rel(a, t)->GetInformationAbout(t);
  ASSERT_NE(known, nullptr);
  EXPECT_TRUE(known->IsCareerKnown());
  EXPECT_TRUE(known->IsPartnerKnown());
}

// A new last name goes to the selector whole and to the person description as at most 31
// characters and a terminating zero; unmarried children of the household take it too.
TEST_F(SocialCallbacksTest, ChangeLastNameKeepsTheTerminatingZero) {
  Neighbor* kid = Person(300, Neighbor::kChild);
  a->SetParentTo(kid);
  Household({a, kid});
  ObjSelector selectors[2];
  RuqTukDescription descriptions[2];
  Neighbor* persons[2] = {a, kid};
  for (int i = 0; i < 2; ++i) {
    persons[i]->SetSelector(&selectors[i]);
    Live(persons[i], 2 + i)->SetTukDescription(&descriptions[i]);
  }
  std::vector<unsigned short> text(40, 'K');
  text.push_back(0);
  ChangeLastName(a, BString2(text.data()));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(selectors[i].GetUserLastName().length(), 40u) << i;
    EXPECT_EQ(descriptions[i].GetLastName()[30], 'K') << i;
    EXPECT_EQ(descriptions[i].GetLastName()[31], 0) << i;
    persons[i]->SetSelector(nullptr);
    persons[i]->GetLivePerson()->SetTukDescription(nullptr);
  }
}

// A behaviour without trees that notes each tree name asked of it: the trees the callbacks run on
// the persons' objects.
class TreeNamesAsked : public ConsoleUnknownImpl<Behavior, 0x4E414D45> {
 public:
  int CountTrees(short) override { return 0; }
  bool GetTreeByIndex(int, short, ObjectDataBehaviorTree**) override { return false; }
  short GetTreeIDByName(const char* name) override {
    names.push_back(name);
    return 0;
  }
  std::vector<std::string> names;
};

// The callbacks that hand their work to a tree of the actor's object ask for it by name, and only
// when their conditions hold.
TEST_F(SocialCallbacksTest, CareerAndPartyCallbacksRunTheirTrees) {
  auto* trees = new TreeNamesAsked;
  m_selector.SetBehavior(trees, nullptr);
  Live(a, 1);
  Live(t, 2);
  struct Case {
    const char* callback;
    std::function<void()> setUp;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"QuitsWork", [] {}, {}},  // no job to quit
      {"QuitsWork", [this] { Job(a, 1, 3); }, {"Career - Quit"}},
      {"QuitsWork", [this] { Job(a, 0, 0); Job(a, 1, 0, true); }, {"Career - Quit"}},
      {"BeggedForJobBack", [this] { Job(a, 0, 0, true); }, {}},  // no job lost to this boss
      {"PayRise", [] {}, {}},                                   // no job controller in town
      {"OrganizeWeddingParty", [] {}, {"Function - Organize Wedding Party"}},
      {"OnTeenLectured", [] {}, {}},
  };
  for (const Case& c : cases) {
    c.setUp();
    trees->names.clear();
    Run(c.callback, a, t);
    EXPECT_EQ(trees->names, c.asked) << c.callback;
  }
  m_selector.SetBehavior(nullptr, nullptr);
}

// Setting a burglar free turns the police officer of the actor's burgled lot steamed with the
// actor; an officer of another lot is left alone, and freeing someone who is no burglar does
// nothing.
TEST_F(SocialCallbacksTest, SettingABurglarFreeAngersThatLotsOfficer) {
  Neighbor* elsewhere = Person(300);
  Neighbor* officer = Person(400);
  Neighbor* other = Person(500);
  Neighbor* plain = Person(600);
  t->SetServiceNPCType(6);
  for (Neighbor* police : {elsewhere, officer}) police->SetServiceNPCType(7);
  Live(t, 2);
  Live(elsewhere, 3);
  Live(officer, 4);
  Live(plain, 5);
  for (Neighbor* actor : {a, other}) actor->SetNeighborPersonData(47, 21);
  elsewhere->SetNeighborPersonData(95, 22);
  officer->SetNeighborPersonData(95, 21);
  Run("OnSetBurglarFree", a, t);
  ASSERT_NE(relationships.GetRelationship(officer, a, false), nullptr);
  EXPECT_FLOAT_EQ(Rel(officer, a)->GetSTC()->GetSTC(Commodity::kSteamed, a), 1.0f);
  EXPECT_EQ(relationships.GetRelationship(elsewhere, a, false), nullptr);
  Run("OnSetBurglarFree", other, plain);
  EXPECT_EQ(relationships.GetRelationship(officer, other, false), nullptr);
}

// A teen insulting another in front of teens: each onlooker teen likes the less liked of the two
// 20 less; both hear their wishes.
TEST_F(SocialCallbacksTest, OnlookerTeensTurnOnTheLessLikedOfTheTwo) {
  AbstractLot* lot = Lot(30);
  Neighbor* onlooker = Person(300, Neighbor::kTeen);
  Neighbor* grownUp = Person(400);
  for (Neighbor* p : {a, t, onlooker, grownUp}) Put(p, lot);
  Rel(onlooker, a)->GetLTR()->SetLiking(10.0f);
  Rel(onlooker, t)->GetLTR()->SetLiking(30.0f);
  Rel(grownUp, a)->GetLTR()->SetLiking(10.0f);
  Rel(grownUp, t)->GetLTR()->SetLiking(30.0f);
  Run("OnTeenInsulted", a, t);
  EXPECT_FLOAT_EQ(Rel(onlooker, a)->GetLTR()->GetLiking(), -10.0f);
  EXPECT_FLOAT_EQ(Rel(onlooker, t)->GetLTR()->GetLiking(), 30.0f);
  EXPECT_FLOAT_EQ(Rel(grownUp, a)->GetLTR()->GetLiking(), 10.0f) << "only teens look on";
  EXPECT_EQ(a->GetWishesManager()->GetLastNotification().type, 42446u);
  EXPECT_EQ(t->GetWishesManager()->GetLastNotification().type, 51912u);
}

}  // namespace
