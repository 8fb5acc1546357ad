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
