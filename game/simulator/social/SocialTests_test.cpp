#include "game/simulator/social/SocialTests.h"

#include <gtest/gtest.h>

#include "base/EChecksum.h"
#include "game/simulator/social/SocialTopicTestBits.h"

namespace {

using namespace Simulation::Socializing;

class SocialTestsTest : public SocialTopicTestBase {
 protected:
  void SetUp() override {
    Load(SessionSet());
    a = Person(100);
    t = Person(200);
    At(100 * 3600);
  }
  bool Run(const char* name, Neighbor* actor, Neighbor* target, bool autonomous = false,
           const std::shared_ptr<ActiveTopic>& topic = nullptr) {
    return tests.SpecificActionTest(name, actor, target, topic, autonomous);
  }
  SocialTests tests;
  Neighbor* a = nullptr;
  Neighbor* t = nullptr;
};

// Every test is registered once under the CRC-32 of its exact name; other names pass.
TEST_F(SocialTestsTest, EveryTestIsRegisteredUnderItsExactName) {
  std::vector<const char*> names;
#define TUKS_NAME(name) names.push_back(#name);
  TUKS_SOCIAL_TESTS(TUKS_NAME)
#undef TUKS_NAME
  EXPECT_EQ(names.size(), 147u);
  EXPECT_EQ(tests.GetCount(), 147u) << "no two names share a key";
  for (const char* name : names) EXPECT_TRUE(tests.IsRegistered(name)) << name;
  EXPECT_FALSE(tests.IsRegistered("testkiss"));
  // "TestKiss" fails autonomously for a stranger; in lower case the name finds nothing and passes.
  EXPECT_FALSE(Run("TestKiss", a, t, true));
  EXPECT_TRUE(Run("testkiss", a, t, true));
  EXPECT_TRUE(Run("", a, t, true));
  EXPECT_TRUE(Run(nullptr, a, t, true));
  EXPECT_FALSE(Run("TestFire", a, t)) << "a switched-off action";
}

// "TargetIsUnemployed" holds, as the data names it, for an employed target who is no service
// person.
TEST_F(SocialTestsTest, TargetIsUnemployedAsWritten) {
  EXPECT_FALSE(Run("TargetIsUnemployed", a, t));
  Job(t, 3, 1);
  EXPECT_TRUE(Run("TargetIsUnemployed", a, t));
  t->SetServiceNPCType(2);
  EXPECT_FALSE(Run("TargetIsUnemployed", a, t));
}

// "TestWatchThis" needs more than 24 whole hours since the last one.
TEST_F(SocialTestsTest, WatchThisWaitsMoreThanADay) {
  Of(a).SetDaredevilWatchThisTime(Now());
  const int32_t start = Now();
  struct Case {
    int32_t after;
    bool passes;
  };
  for (const Case& c :
       {Case{24 * 3600, false}, Case{25 * 3600 - 1, false}, Case{25 * 3600, true}}) {
    At(start + c.after);
    EXPECT_EQ(Run("TestWatchThis", a, t), c.passes) << c.after;
  }
}

// Three tests hold only for the player's own choice, so rules (which test autonomously) never
// pass them.
TEST_F(SocialTestsTest, SomeTestsAreNeverAutonomous) {
  AbstractLot* home = Lot(7);
  SetHome(t, home);
  Put(t, home);
  Live(a, 3);
  Rel(a, t)->GetLTR()->SetLiking(90.0f);
  a->SetPartnerGUID(t->GetGUID());
  t->SetPartnerGUID(a->GetGUID());
  for (const char* name : {"TestAskToStayOver", "TestProposeMarriage"}) {
    EXPECT_TRUE(Run(name, a, t, false)) << name;
    EXPECT_FALSE(Run(name, a, t, true)) << name;
  }
  // A visitor outside asked in by the host.
  AbstractLot* ownHome = Lot(8);
  SetHome(a, ownHome);
  Put(t, ownHome);
  t->RestrictToLot(8, 3);
  EXPECT_TRUE(Run("TestAskNPCToStayOver", a, t, false));
  EXPECT_FALSE(Run("TestAskNPCToStayOver", a, t, true));
  t->RestrictToLot(8, 4);
  EXPECT_FALSE(Run("TestAskNPCToStayOver", a, t, false)) << "already staying";
}

// "TestTalkAboutTukInRoom" names the first other person in the actor's room; with nobody else
// there it fails and leaves the topic alone; without a topic nothing is written.
TEST_F(SocialTestsTest, TalkAboutTukInRoomNamesSomeoneInTheRoom) {
  Neighbor* c = Person(300);
  Neighbor* d = Person(400);
  AbstractLot* lot = Lot(5);
  Put(a, lot, 2);
  Put(t, lot, 2);
  Put(c, lot, 3);
  auto topic = About(nullptr);
  topic->SetParameterGUID(77);
  for (const char* name : {"TestTalkAboutTukInRoom", "TestMakeFunOf"}) {
    EXPECT_FALSE(Run(name, a, t, true, topic)) << name;
    EXPECT_EQ(topic->GetParameterGUID(), 77);
  }
  Put(d, lot, 2);
  Put(c, lot, 2);
  EXPECT_TRUE(Run("TestMakeFunOf", a, t, true, topic));
  EXPECT_EQ(topic->GetParameterGUID(), 400) << "the first in the lot's list";
  EXPECT_TRUE(Run("TestTalkAboutTukInRoom", a, t, true, nullptr));
}

// "TestInviteOver": the target stands on the actor's home lot and lives elsewhere; relatives
// always, others only child with child or grown-up with grown-up.
TEST_F(SocialTestsTest, InviteOverPairsAgesUnlessRelated) {
  AbstractLot* home = Lot(9);
  struct Case {
    int actorType, targetType;
    bool parent;
    bool passes;
  };
  const Case cases[] = {{Neighbor::kTeen, Neighbor::kChild, false, false},
                        {Neighbor::kAdult, Neighbor::kChild, true, true},
                        {Neighbor::kAdult, Neighbor::kChild, false, false},
                        {Neighbor::kChild, Neighbor::kChild, false, true},
                        {Neighbor::kTeen, Neighbor::kAdult, false, true}};
  int guid = 1000;
  for (const Case& c : cases) {
    Neighbor* actor = Person(++guid, c.actorType);
    Neighbor* target = Person(++guid, c.targetType);
    if (c.parent) actor->SetParentTo(target);
    SetHome(actor, home);
    Put(target, home);
    EXPECT_EQ(Run("TestInviteOver", actor, target), c.passes) << guid;
  }
  Neighbor* actor = Person(++guid);
  Neighbor* target = Person(++guid);
  SetHome(actor, home);
  Put(target, Lot(10));
  EXPECT_FALSE(Run("TestInviteOver", actor, target)) << "not on the actor's lot";
}

// Fighting and slapping need a liking below -20 and -10 (or no relationship), never a parent's;
// a fight needs two teens or two grown-ups.
TEST_F(SocialTestsTest, FightAndSlapNeedDislike) {
  struct Case {
    const char* name;
    float liking;
    bool passes;
  };
  const Case cases[] = {{"TestFight", -20.0f, false}, {"TestFight", -20.5f, true},
                        {"TestSlap", -10.0f, false},  {"TestSlap", -10.5f, true},
                        {"TestSlap", -15.0f, true},   {"TestFight", -15.0f, false}};
  for (const Case& c : cases) {
    Rel(a, t)->GetLTR()->SetLiking(c.liking);
    EXPECT_EQ(Run(c.name, a, t, true), c.passes) << c.name << " " << c.liking;
  }
  Neighbor* stranger = Person(300);
  EXPECT_TRUE(Run("TestFight", a, stranger, true));
  EXPECT_TRUE(Run("TestSlap", a, stranger, true));
  Neighbor* child = Person(400);
  a->SetParentTo(child);
  EXPECT_FALSE(Run("TestSlap", a, child, true)) << "a parent";
  Neighbor* teen = Person(500, Neighbor::kTeen);
  EXPECT_FALSE(Run("TestFight", a, teen, true)) << "a grown-up and a teen";
}

// Kissing: the player may always try; autonomy needs a partner or a flirting actor, and a first
// kiss only once.
TEST_F(SocialTestsTest, KissesFollowTheKissedFlagAndAutonomy) {
  Rel(a, t);
  EXPECT_TRUE(Run("TestFirstKiss", a, t, false));
  EXPECT_FALSE(Run("TestFirstKiss", a, t, true));
  a->SetPartnerGUID(t->GetGUID());
  EXPECT_TRUE(Run("TestFirstKiss", a, t, true));
  EXPECT_FALSE(Run("TestMakeOut", a, t, true)) << "never kissed";
  Rel(a, t)->GetLTR()->AddInteractionFlag(0x2000);
  EXPECT_FALSE(Run("TestFirstKiss", a, t, true));
  EXPECT_TRUE(Run("TestMakeOut", a, t, true));
  EXPECT_TRUE(Run("TestKiss", a, t, true));
}

// By action: the row's test name decides; an action without a row fails.
TEST_F(SocialTestsTest, ByActionUsesTheRowsTest) {
  EXPECT_TRUE(tests.SpecificActionTest(kFriendly, a, t, 0, true)) << "a row without a test";
  EXPECT_FALSE(tests.SpecificActionTest(361, a, t, 0, true)) << "no row";
}

}  // namespace
