#include "game/simulator/social/SocialManager.h"

#include <gtest/gtest.h>

#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/RelationshipManager.h"

namespace {

using namespace Simulation::Socializing;

class SocialManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a.SetGUID(1);
    b.SetGUID(2);
    c.SetGUID(3);
  }
  SocialManager& Of(Neighbor& n) { return *n.GetSocialManager(); }
  ConversationManager conversations;
  RelationshipManager relationships;
  Neighbor a, b, c;
};

// Without the social rules a session finds no effect: the start answers false, but the
// conversation of the two exists and is in progress (initialised, never animating).
TEST_F(SocialManagerTest, StartingASocialMakesAConversationForBoth) {
  EXPECT_FALSE(Of(a).StartSocializingWith(&b, 12, 0, 0, 33));
  ASSERT_NE(Of(a).GetConversation(), nullptr);
  EXPECT_EQ(Of(b).GetConversation(), Of(a).GetConversation());
  const Conversation& talk = *Of(a).GetConversation();
  EXPECT_TRUE(talk.IsInProgressWith(&b));
  EXPECT_TRUE(talk.IsActor(&a));
  EXPECT_FALSE(talk.IsAnimating());
  EXPECT_EQ(talk.GetCurrentAction(), 12);
  EXPECT_EQ(talk.GetAnimLoopCount(), 1);
  EXPECT_EQ(Of(a).GetOpportunityID(), 33);
  EXPECT_EQ(a.GetWishesManager()->GetNotificationCount(), 0) << "no session, no wish";
  // Before the action: no effect, so no action, but the two are acquainted now.
  EXPECT_FALSE(Of(a).PreActionUpdate(&b));
  Relationship* ab = relationships.GetRelationship(&a, &b, false);
  ASSERT_NE(ab, nullptr);
  EXPECT_TRUE(ab->GetLTR()->HasInteractionFlag(LongTermRelationship::kFlagAcquainted));
  EXPECT_FALSE(Of(a).PreActionUpdate(&c)) << "not in a conversation with c";
  // A person in one conversation is in no other; starting with c moves a over.
  EXPECT_FALSE(conversations.CreateConversation(&b, &c));
  EXPECT_FALSE(Of(a).StartSocializingWith(&c, 5, 0, 0, 0));
  EXPECT_EQ(Of(b).GetConversation(), nullptr);
  EXPECT_TRUE(Of(a).GetConversation()->IsInProgressWith(&c));
  EXPECT_EQ(conversations.GetConversationCount(), 1u);
  // Leaving ends it for both.
  Of(c).LeaveConversation(true);
  EXPECT_EQ(Of(a).GetConversation(), nullptr);
  EXPECT_EQ(Of(c).GetConversation(), nullptr);
  EXPECT_EQ(conversations.GetConversationCount(), 0u);
  // Nobody socialises with nobody or with itself.
  EXPECT_FALSE(Of(a).StartSocializingWith(&a, 5, 0, 0, 0));
  EXPECT_FALSE(Of(a).StartSocializingWith(nullptr, 5, 0, 0, 0));
}

TEST_F(SocialManagerTest, AReservationLetsTheReserverStartOnceTheOtherActionEnds) {
  Of(a).ReserveConversationWith(&b);
  EXPECT_TRUE(Of(a).IsReservingOtherTuk(&b));
  EXPECT_FALSE(Of(a).IsReservingOtherTuk(&c));
  EXPECT_TRUE(Of(b).IsReservedByATuk());
  EXPECT_FALSE(Of(a).CanStartSocialWithReservedTuk(&b));
  // The reserved person's action ends well: the reserver may start.
  Of(b).SocialActionDone(&c, 0);
  EXPECT_TRUE(Of(a).CanStartSocialWithReservedTuk(&b));
  // A failed action clears both sides.
  Of(a).ReserveConversationWith(&b);
  Of(b).SocialActionDone(&c, 3);
  EXPECT_FALSE(Of(a).HasConversationReservation());
  EXPECT_FALSE(Of(b).IsReservedByATuk());
}

// The actor's end of a social action feeds the social motive of both persons by 20 for return
// codes 0 and 6 only; the partner's own end of the action feeds nobody.
TEST_F(SocialManagerTest, AGoodOrCutShortActionFeedsBothSocialMotives) {
  const auto social = static_cast<Simulation::CommodityKind>(0x0100000B);
  struct Case {
    int returnCode;
    float gain;
  };
  for (const Case& c : {Case{0, 20.0f}, Case{6, 20.0f}, Case{1, 0.0f}, Case{5, 0.0f}, Case{7, 0.0f}}) {
    SCOPED_TRACE(c.returnCode);
    a.GetCommodityManager()->SetCommodity(social, -30.0f);
    b.GetCommodityManager()->SetCommodity(social, 10.0f);
    Of(a).StartSocializingWith(&b, 12, 0, 0, 0);
    ASSERT_NE(Of(a).GetConversation(), nullptr);
    Of(a).SocialActionDone(&b, c.returnCode);
    EXPECT_FLOAT_EQ(a.GetCommodityManager()->GetCommodity(social), -30.0f + c.gain);
    EXPECT_FLOAT_EQ(b.GetCommodityManager()->GetCommodity(social), 10.0f + c.gain);
    Of(a).LeaveConversation(true);
  }
  a.GetCommodityManager()->SetCommodity(social, 0.0f);
  b.GetCommodityManager()->SetCommodity(social, 0.0f);
  Of(a).StartSocializingWith(&b, 12, 0, 0, 0);
  Of(b).SocialActionDone(&a, 0);
  EXPECT_FLOAT_EQ(a.GetCommodityManager()->GetCommodity(social), 0.0f) << "not the actor";
  EXPECT_FLOAT_EQ(b.GetCommodityManager()->GetCommodity(social), 0.0f);
}

// A person destroyed in the middle of a conversation ends it for the other and leaves nothing
// behind that points at it.
TEST_F(SocialManagerTest, APersonDestroyedMidConversationEndsItForBoth) {
  {
    Neighbor d;
    d.SetGUID(4);
    Of(d).StartSocializingWith(&a, 12, 0, 0, 0);
    ASSERT_EQ(conversations.GetConversationCount(), 1u);
  }
  EXPECT_EQ(conversations.GetConversationCount(), 0u);
  EXPECT_EQ(Of(a).GetConversation(), nullptr);
  EXPECT_FALSE(conversations.RemoveConversation(nullptr));
}

}  // namespace

// ---- The social manager over social tables ------------------------------------------------------

#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/animation/IBaseETuk.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/social/ActiveTopics.h"
#include "game/simulator/social/SocialSessionTestBits.h"
#include "tools/wishdata/TraitDataWriter.h"

namespace {

using namespace Simulation::Socializing;

class SocialManagerRulesTest : public SocialSessionTestBase {
 protected:
  void SetUp() override {
    Load(SessionSet());
    a = Person(100);
    b = Person(200, Neighbor::kAdult, true);
    c = Person(300);
    At(10 * 86400);
  }
  Neighbor* a = nullptr;
  Neighbor* b = nullptr;
  Neighbor* c = nullptr;
};

// A target whose conversation animates is only reserved: the start answers true and starts
// nothing; the reserver may start once the reserved person's action ends well (context 3).
TEST_F(SocialManagerRulesTest, AnAnimatingTargetIsReservedUntilItsActionEnds) {
  ASSERT_TRUE(Of(b).StartSocializingWith(c, kFriendly, 0, 0, 0));
  ASSERT_TRUE(Of(b).PreActionUpdate(c));
  ASSERT_TRUE(Of(b).GetConversation()->IsAnimating());
  EXPECT_TRUE(Of(a).StartSocializingWith(b, kFriendly, 0, 0, 0));
  EXPECT_EQ(Of(a).GetConversation(), nullptr) << "nothing started";
  EXPECT_TRUE(Of(a).IsReservingOtherTuk(b));
  EXPECT_TRUE(Of(b).IsReservedByATuk());
  EXPECT_FALSE(Of(a).CanSocializeWith(b, true)) << "busy, and no context 3 yet";
  EXPECT_TRUE(Of(a).CanSocializeWith(b, false)) << "the player is not held back";
  Of(b).PostActionUpdate(c);
  Of(b).SocialActionDone(c, 0);
  EXPECT_EQ(Of(a).GetReservationContext(), kMayStartWithReserved);
  EXPECT_TRUE(Of(a).CanStartSocialWithReservedTuk(b));
  EXPECT_TRUE(Of(a).StartSocializingWith(b, kFriendly, 0, 0, 0));
  EXPECT_TRUE(Of(a).GetConversation()->IsInProgressWith(b));
  EXPECT_EQ(Of(c).GetConversation(), nullptr) << "b left its conversation with c";
}

// Chances and recharges: two chances are used up by two registrations in a row; a recharge comes
// only after another action was registered, and only once.
TEST_F(SocialManagerRulesTest, ChancesRechargeOnceAfterAnotherAction) {
  SocialManager& s = Of(a);
  EXPECT_EQ(s.GetNumChancesLeft(kFriendly), 2);
  EXPECT_EQ(s.GetNumRechargesLeft(kFriendly), 1);
  EXPECT_EQ(s.GetNumChancesLeft(999), 0) << "no row";
  s.RegisterActionPerformed(kFriendly);
  s.RegisterActionPerformed(kFriendly);
  EXPECT_EQ(s.GetNumChancesLeft(kFriendly), 0);
  s.UpdateChancesLeft(kFriendly);
  EXPECT_EQ(s.GetNumChancesLeft(kFriendly), 0) << "registered last: no recharge";
  EXPECT_EQ(s.GetNumRechargesLeft(kFriendly), 1);
  s.RegisterActionPerformed(kJoke);
  s.UpdateChancesLeft(kFriendly);
  EXPECT_EQ(s.GetNumChancesLeft(kFriendly), 1);
  EXPECT_EQ(s.GetNumRechargesLeft(kFriendly), 0);
  s.UpdateChancesLeft(kFriendly);
  EXPECT_EQ(s.GetNumChancesLeft(kFriendly), 1) << "no recharges left";
  s.ClearActionMemory();
  EXPECT_EQ(s.GetNumChancesLeft(kFriendly), 2);
  EXPECT_EQ(s.GetNbActionsPerformed(), 0);
}

TEST_F(SocialManagerRulesTest, HowRecentlyCountsTheActionsRegisteredSince) {
  SocialManager& s = Of(a);
  EXPECT_EQ(s.HowRecently(kFriendly), 2147483647);
  s.RegisterActionPerformed(kFriendly);
  EXPECT_EQ(s.HowRecently(kFriendly), -1);
  s.RegisterActionPerformed(kJoke);
  EXPECT_EQ(s.HowRecently(kFriendly), 0);
  s.RegisterActionPerformed(kJoke);
  EXPECT_EQ(s.HowRecently(kFriendly), 1);
}

// The situation filter at its boundaries: the cool-down ends at 86400 s, the liking bounds pass,
// a Funny action waits for a better mood, and the current action repeats only when repeatable.
TEST_F(SocialManagerRulesTest, TheSituationFilterAtItsBoundaries) {
  Of(b).SetWhenSocialDoneToMe(kCoolDown);
  const int32_t done = Now();
  At(done + 86399);
  EXPECT_FALSE(Of(a).TestCandidateAction(kCoolDown, b, false));
  At(done + 86400);
  EXPECT_TRUE(Of(a).TestCandidateAction(kCoolDown, b, false));

  Relationship* ab = Rel(a, b);
  for (auto [liking, passes] : {std::pair{-10.0f, true}, std::pair{20.0f, true},
                                std::pair{-10.5f, false}, std::pair{20.5f, false}}) {
    ab->GetLTR()->SetLiking(liking);
    EXPECT_EQ(Of(a).TestCandidateAction(kLikingBand, b, false), passes) << liking;
  }

  for (auto [flavour, passes] : {std::pair{0, true}, std::pair{1, false}, std::pair{2, false},
                                 std::pair{3, true}}) {
    a->GetMoodManager()->SetMoodFlavor(flavour);
    EXPECT_EQ(Of(a).TestCandidateAction(kJoke, b, false), passes) << flavour;
  }
  a->GetMoodManager()->SetMoodFlavor(0);

  ASSERT_TRUE(Of(a).StartSocializingWith(b, kInsult, 0, 0, 0));
  EXPECT_FALSE(Of(a).TestCandidateAction(kInsult, b, false)) << "current, not repeatable";
  ASSERT_TRUE(Of(a).StartSocializingWith(b, kFriendly, 0, 0, 0));
  EXPECT_TRUE(Of(a).TestCandidateAction(kFriendly, b, false)) << "current, repeatable";
}

TEST_F(SocialManagerRulesTest, TheDataFilterChecksAgesRomanceAndAutonomy) {
  SocialTables::Set set = SessionSet();
  set.actions[0].actorAges = "c";
  set.actions[1].neverAutonomous = 1;
  Load(set);
  EXPECT_FALSE(Of(a).TestActionData(kFriendly, b, 0, false)) << "children only";
  EXPECT_TRUE(Of(a).TestActionData(kInsult, b, 0, false));
  EXPECT_FALSE(Of(a).TestActionData(kInsult, b, 0, true)) << "never autonomous";
  EXPECT_FALSE(Of(a).TestActionData(999, b, 0, false)) << "no row";
  Neighbor* child = Person(400, Neighbor::kChild);
  EXPECT_FALSE(Of(a).TestActionData(kKiss, child, 0, false)) << "no romance with a child";
  EXPECT_FALSE(Of(a).IsCommodityAvailable(7, child));
  EXPECT_TRUE(Of(a).IsCommodityAvailable(5, child));
}

TEST_F(SocialManagerRulesTest, CanSocializeWithRefusesBabiesSleepersAndTheLonelyPlayerApproach) {
  Neighbor* baby = Person(400, Neighbor::kBaby);
  EXPECT_FALSE(Of(a).CanSocializeWith(baby, false));
  EXPECT_FALSE(Of(baby).CanSocializeWith(a, false));
  EXPECT_TRUE(Of(a).CanSocializeWith(b, true));
  b->SetIsSleeping(true);
  EXPECT_FALSE(Of(a).CanSocializeWith(b, true));
  EXPECT_TRUE(Of(a).CanSocializeWith(b, false)) << "the player may wake a sleeper";
  b->SetIsSleeping(false);
  SocialManager::smGuidOfTukAttemptedSocialWithPlayer = b->GetGUID();
  SocialManager::smWhenSomeoneAttemptedSocialWithPlayer = Now();
  At(Now() + 599);
  EXPECT_FALSE(Of(a).CanSocializeWith(b, true));
  At(Now() + 1);
  EXPECT_TRUE(Of(a).CanSocializeWith(b, true));
  SocialManager::smGuidOfTukAttemptedSocialWithPlayer = 0;
  cXPerson* live = Live(b, 5);
  live->SetIsBurning(true);
  EXPECT_FALSE(Of(a).CanSocializeWith(b, false));
  live->SetIsBurning(false);
  EXPECT_TRUE(Of(a).CanSocializeWith(b, false));
}

// A render instance the test hides and shows.
class HideableInstance : public IBaseETuk {
 public:
  bool GetTukIsHidden() const override { return hidden; }
  void SetTukIsHidden(bool on) override { hidden = on; }
  bool hidden = false;
};

// A target whose render instance is hidden is not talked to, by the player or on the Tuk's own,
// and shows no unavailability; shown again, it is talked to. A target without a render instance
// still is (the streaming gives late arrivals none yet).
TEST_F(SocialManagerRulesTest, AHiddenTargetIsNotTalkedTo) {
  Live(a, 5);
  cXPerson* other = Live(b, 6);
  HideableInstance instance;
  other->SetTukInstance(&instance);
  struct Case {
    IBaseETuk* shown;
    bool hidden;
    bool talks;
  };
  const Case cases[] = {{&instance, false, true},
                        {&instance, true, false},
                        {nullptr, false, true},
                        {&instance, true, false},
                        {&instance, false, true}};
  int n = 0;
  for (const Case& c : cases) {
    other->SetTukInstance(c.shown);
    instance.hidden = c.hidden;
    EXPECT_EQ(Of(a).CanSocializeWith(b, false), c.talks) << n;
    EXPECT_EQ(Of(a).CanSocializeWith(b, true), c.talks) << n;
    EXPECT_EQ(Of(a).ShouldDisplayUnavailability(b), c.talks) << n;
    ++n;
  }
  other->SetTukInstance(nullptr);
}

// A person swimming, kite-surfing or in a vehicle (locomotion states 1 to 3) neither starts a
// social nor is talked to, in either mode; on the ground (0) or in a state above 3 it is.
TEST_F(SocialManagerRulesTest, NobodySocializesOffTheGround) {
  cXPerson* own = Live(a, 5);
  cXPerson* other = Live(b, 6);
  for (cXPerson* person : {own, other}) {
    auto* animator = new SAnimator2;
    animator->Initialize(person);
    person->SetSAnimator(animator);
  }
  for (cXPerson* person : {own, other}) {
    for (auto [state, passes] : {std::pair{0, true}, std::pair{1, false}, std::pair{2, false},
                                 std::pair{3, false}, std::pair{4, true}}) {
      person->SetPersonData(cXPerson::kWaterState, short(state));
      EXPECT_EQ(Of(a).CanSocializeWith(b, false), passes) << state;
      EXPECT_EQ(Of(a).CanSocializeWith(b, true), passes) << state;
    }
    person->SetPersonData(cXPerson::kWaterState, 0);
  }
}

// The effectiveness masks come from the person's traits, once until the person's simulate step
// resets them: a trait lost meanwhile still counts until then.
TEST_F(SocialManagerRulesTest, EffectivenessComesFromTheTraitsOnceUntilReset) {
  std::vector<TraitSpec> traits = SampleTraits();
  traits[3].increasedEffectiveness = 0x0101;
  traits[3].decreasedEffectiveness = 0x0020;
  const std::vector<uint8_t> bytes = TraitDataImage(traits);
  DataResourceTestFiles files;
  ERQuickdata image;
  ASSERT_TRUE(image.Load(files.Open(bytes), 0, unsigned(bytes.size())));
  Simulation::TraitManager::DestroyData();
  Simulation::TraitManager::InitData(&image);
  const auto trait = Simulation::CommodityKind(0x11000003);
  EXPECT_TRUE(a->GetCommodityManager()->AddCommodity(trait));
  SocialManager& s = Of(a);
  s.ResetSocialEffectivenessUpdate();
  EXPECT_TRUE(s.HasIncreasedEffectiveness(0x0100));
  EXPECT_TRUE(s.HasIncreasedEffectiveness(0x0001));
  EXPECT_FALSE(s.HasIncreasedEffectiveness(0x0020));
  EXPECT_TRUE(s.HasDecreasedEffectiveness(0x0020));
  EXPECT_FALSE(s.HasDecreasedEffectiveness(0x0101));
  EXPECT_TRUE(a->GetCommodityManager()->RemoveCommodity(trait));
  EXPECT_TRUE(s.HasIncreasedEffectiveness(0x0100)) << "kept until the reset";
  s.ResetSocialEffectivenessUpdate();
  EXPECT_FALSE(s.HasIncreasedEffectiveness(0xFFFF));
  EXPECT_FALSE(s.HasDecreasedEffectiveness(0xFFFF));
  Simulation::TraitManager::DestroyData();
}

// The stream at each of its gates, written and read back into a fresh person; action codes
// outside 1 to 362 are not entered and a count the data cannot hold fails the stream.
TEST_F(SocialManagerRulesTest, TheStreamKeepsItsItemsFromTheirVersions) {
  SocialManager& s = Of(a);
  s.SetPlayerIntendedSocialCommodity(b, 5);
  s.SetWhenLastSocialized();
  s.RegisterActionPerformed(kFriendly);
  s.RegisterActionPerformed(kJoke);
  s.UpdateChancesLeft(kFriendly);
  s.SetWhenSocialDoneToMe(kCoolDown);
  s.AddUsedTopicalSocial(kJoke);
  s.AddShortTermDesireToSocializeWith(c, 2.5f);
  s.SetNbSocialActionsToWaitFor(3);
  s.AddPartyWoo(c);
  s.HandlePassiveActiveTopics({12, 14});
  s.SetHasWonFight(true);
  s.AddTopic(31, b);
  struct Case {
    int version;
    bool memory, party;
  };
  for (const Case& k : {Case{160, false, false}, Case{166, false, false}, Case{167, true, false},
                        Case{186, true, false}, Case{187, true, true}}) {
    SCOPED_TRACE(k.version);
    ReconBuffer counter;
    s.DoStream(&counter, k.version);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
    if (k.version == 160) {
      EXPECT_TRUE(bytes.empty());
      continue;
    }
    ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
    s.DoStream(&writer, k.version);
    ASSERT_FALSE(writer.Failed());
    Neighbor fresh;
    fresh.SetGUID(a->GetGUID());
    ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
    Of(&fresh).DoStream(&reader, k.version);
    ASSERT_FALSE(reader.Failed());
    EXPECT_EQ(reader.GetPosition(), int(bytes.size()));
    SocialManager& r = Of(&fresh);
    EXPECT_EQ(r.GetPlayerIntendedSocialCommodity(b), 5);
    EXPECT_EQ(r.GetWhenLastSocialized(), s.GetWhenLastSocialized());
    EXPECT_EQ(r.GetWhenSocialDoneToMe(kCoolDown), s.GetWhenSocialDoneToMe(kCoolDown));
    EXPECT_EQ(r.GetNumChancesLeft(kFriendly), 2);
    EXPECT_TRUE(r.HasTopicalSocialAlreadyBeenUsed(kJoke));
    EXPECT_EQ(r.GetShortTermDesireToSocializeWith(c), k.memory ? 2.5f : 0.0f);
    EXPECT_EQ(r.GetNbSocialActionsToWaitFor(), k.memory ? 3 : 4);
    EXPECT_EQ(r.GetNbActionsPerformed(), k.memory ? 2 : 0);
    EXPECT_EQ(r.GetNumRechargesLeft(kFriendly), k.memory ? 0 : 1);
    EXPECT_EQ(r.HowRecently(kFriendly), k.memory ? 0 : 2147483647);
    EXPECT_EQ(r.GetPartyGuests().size(), k.party ? 1u : 0u);
    EXPECT_EQ(r.GetHasWonFight(), k.party);
    EXPECT_EQ(r.GetTopics(), s.GetTopics());
  }
  // Action codes outside 1 to 362 in the chances: 0 and 363 are skipped, 362 is kept.
  std::vector<uint8_t> bytes;
  auto put = [&bytes](int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  };
  for (int list = 0; list < 3; ++list) put(0);  // topics
  put(0);                                        // player-intended
  put(0);                                        // last socialized
  bytes.insert(bytes.end(), 4, 0);               // the two masks
  put(3), put(0), put(1), put(363), put(1), put(362), put(1);  // chances
  put(0), put(0), bytes.insert(bytes.end(), 2, 0), put(0), put(0), put(0);
  Neighbor fresh;
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  Of(&fresh).DoStream(&reader, 166);
  ASSERT_FALSE(reader.Failed());
  EXPECT_EQ(Of(&fresh).GetNumChancesLeft(362), 1);
  EXPECT_EQ(Of(&fresh).GetNumChancesLeft(363), 0);
  // A count larger than the data fails the stream.
  bytes[12 + 4] = 0xFF;  // the player-intended count's second byte
  std::vector<uint8_t> bad(bytes.begin(), bytes.end());
  bad[12] = 0xFF, bad[13] = 0xFF, bad[14] = 0xFF, bad[15] = 0x0F;
  Neighbor other;
  ReconBuffer badReader(bad.data(), int(bad.size()), ReconBuffer::kRead);
  Of(&other).DoStream(&badReader, 166);
  EXPECT_TRUE(badReader.Failed());
}

// Witnessing a level-1 cheat: the feedback and the relationship change, but no moodlet, no wish,
// no topic.
TEST_F(SocialManagerRulesTest, ALevelOneCheatGivesFeedbackAndTheRelationshipOnly) {
  Relationship* partners = Rel(c, a);
  partners->TryForceChangeState(LTR::kPartner);
  ASSERT_NE(partners->GetCurrentLTRData(), nullptr);
  ASSERT_TRUE(partners->GetCurrentLTRData()->isRomantic);
  const float liking = partners->GetLTR()->GetLiking();
  Rel(c, b);
  const int cheaterWishes = a->GetWishesManager()->GetNotificationCount();
  EXPECT_TRUE(Of(c).CheckCheating(a, b, 1));
  EXPECT_EQ(Of(c).GetLastFeedbackShown(), 7);
  EXPECT_FLOAT_EQ(partners->GetLTR()->GetLiking(), liking - 10.0f);
  EXPECT_FALSE(HasMoodlet(c, 17));
  EXPECT_EQ(a->GetWishesManager()->GetNotificationCount(), cheaterWishes) << "no betrayal wish";
  EXPECT_NE(c->GetWishesManager()->GetLastNotification().type, 43726u);
  EXPECT_TRUE(Of(c).GetTopics().empty());
  // Level 2: the betrayal.
  EXPECT_TRUE(Of(c).CheckCheating(a, b, 2));
  EXPECT_EQ(Of(c).GetLastFeedbackShown(), 8);
  EXPECT_TRUE(HasMoodlet(c, 17));
  EXPECT_EQ(Of(c).GetTopics().size(), 2u);
  EXPECT_EQ(a->GetWishesManager()->GetLastNotification().type, 36425u);
  EXPECT_EQ(c->GetWishesManager()->GetLastNotification().type, 43726u);
  // Level 0 and a stranger to the cheater: no reaction.
  EXPECT_FALSE(Of(c).CheckCheating(a, b, 0));
  Neighbor* stranger = Person(500);
  EXPECT_FALSE(Of(stranger).CheckCheating(a, b, 2));
}

// No double bed: nothing is queued (the tree does not exist, so it answers false).
TEST_F(SocialManagerRulesTest, WooHooWithoutABedQueuesNothing) {
  cXPerson* live = Live(a, 5);
  Live(b, 6);
  EXPECT_FALSE(Of(a).DoWooHoo(b, true));
  EXPECT_EQ(live->CountActions(true), 0);
  EXPECT_FALSE(Of(a).ForceSocialAction(0, b, false));
  EXPECT_FALSE(Of(a).ForceSocialAction(363, b, false));
  EXPECT_FALSE(Of(a).ForceSocialAction(kFriendly, nullptr, false));
}

}  // namespace
