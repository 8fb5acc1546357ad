#include "game/simulator/social/RelationshipManager.h"

#include <gtest/gtest.h>

#include "game/simulator/persons/Neighbor.h"

namespace {

using namespace Simulation::Socializing;

class RelationshipManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a.SetGUID(100);
    b.SetGUID(200);
    c.SetGUID(300);
  }
  RelationshipManager manager;
  Neighbor a, b, c;
};

TEST_F(RelationshipManagerTest, ARelationshipIsOneObjectSeenFromBothPersons) {
  EXPECT_EQ(GetRelationshipManager(), &manager);
  EXPECT_EQ(manager.GetRelationship(&a, &b, false), nullptr);
  EXPECT_EQ(manager.GetRelationship(&a, nullptr, true), nullptr);
  Relationship* ab = manager.GetRelationship(&a, &b, true);
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(manager.GetRelationship(&b, &a, false), ab);
  EXPECT_EQ(manager.GetRelationship(&a, &b, true), ab) << "found, not made again";
  EXPECT_EQ(ab->GetTukA(), &a);
  EXPECT_EQ(ab->GetOtherTuk(&a), &b);
  EXPECT_EQ(ab->GetOtherTuk(nullptr), &a);
  // A new relationship settles at once; without the long-term tuning that is "Stranger".
  EXPECT_EQ(ab->GetLTR()->GetCurrentLTR(), LTR::kStranger);
  EXPECT_EQ(manager.GetCurrentLTR(&a, &c), LTR::kStranger) << "no relationship";
  EXPECT_EQ(ab->GetLTR()->GetLiking(), LongTermRelationship::skDefaultStrangerLiking);
  EXPECT_EQ(ab->GetLTR()->GetInteractionFlag(), 0u);
  // A person's relationships go with it, from both sides.
  manager.GetRelationship(&c, &a, true);
  manager.GetRelationship(&b, &c, true);
  manager.DeleteTukRelationships(&a);
  EXPECT_EQ(manager.GetRelationship(&b, &a, false), nullptr);
  EXPECT_EQ(manager.GetRelationship(&c, &a, false), nullptr);
  EXPECT_NE(manager.GetRelationship(&c, &b, false), nullptr);
  EXPECT_EQ(manager.GetTukRelationships(&a), nullptr);
  EXPECT_EQ(manager.GetTukRelationships(&b)->size(), 1u);
}

TEST_F(RelationshipManagerTest, LikingIsClampedAndAcquaintsThePair) {
  LongTermRelationship& ltr = *manager.GetRelationship(&a, &b, true)->GetLTR();
  ltr.UpdateLiking(250.0f);
  EXPECT_EQ(ltr.GetLiking(), 100.0f);
  EXPECT_EQ(ltr.GetLastLikingChange(), 250.0f);
  EXPECT_TRUE(ltr.HasInteractionFlag(LongTermRelationship::kFlagAcquainted));
  // Broken up: the flag stays while the liking is below 0 and goes once it is 0 or more.
  ltr.AddInteractionFlag(LongTermRelationship::kFlagBrokenUp);
  ltr.UpdateLiking(-250.0f);
  EXPECT_EQ(ltr.GetLiking(), -100.0f);
  EXPECT_TRUE(ltr.HasInteractionFlag(LongTermRelationship::kFlagBrokenUp));
  ltr.UpdateLiking(100.0f);
  EXPECT_EQ(ltr.GetLiking(), 0.0f);
  EXPECT_FALSE(ltr.HasInteractionFlag(LongTermRelationship::kFlagBrokenUp));
  ltr.SetLiking(-101.0f);
  EXPECT_EQ(ltr.GetLiking(), -100.0f);
}

TEST_F(RelationshipManagerTest, BloodRelationsComeFromTheFamilyTies) {
  b.SetMotherGUID(100);
  c.SiblingsGUIDs().insert(200);
  EXPECT_TRUE(a.IsParentTo(&b));
  EXPECT_FALSE(b.IsParentTo(&a));
  EXPECT_TRUE(c.IsSiblingTo(&b));
  EXPECT_FALSE(b.IsSiblingTo(&c)) << "as this record lists them";
  EXPECT_TRUE(b.IsBloodRelated(&a));
  EXPECT_FALSE(a.IsBloodRelated(&c));
  EXPECT_FALSE(a.IsBloodRelated(nullptr));
  // A record without GUID is nobody's parent, not the parent of every orphan.
  Neighbor nobody, orphan;
  EXPECT_FALSE(nobody.IsParentTo(&orphan));
  EXPECT_TRUE(manager.GetRelationship(&b, &a, true)->GetLTR()->AreBloodRelated());
}

}  // namespace
