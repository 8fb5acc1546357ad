// The super-popular lifetime wish counts the person's friends in the town's relationships.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/simulator/goals/StoryTestBits.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/social/RelationshipManager.h"
#include "tools/wishdata/WishDataWriter.h"

namespace {

// Gives each test a town with the sample wish data loaded. The bytes are copied into 32-bit words
// because a byte vector's type does not promise the alignment that wider fields may need.
class LifetimeFriendsTest : public StoryTest::StoryTown {
 protected:
  LifetimeFriendsTest() {
    const std::vector<uint8_t> bytes = WriteWishData(SampleWishData());
    // The word count is rounded up, so 10 bytes take 3 words; the load below still gets the exact
    // byte length.
    m_body.assign((bytes.size() + 3) / 4, 0);
    std::memcpy(m_body.data(), bytes.data(), bytes.size());
    // EXPECT is used because the ASSERT macros of GoogleTest return from the function, which a
    // constructor does not allow.
    EXPECT_TRUE(
        m_wishes.LoadWishes(reinterpret_cast<const uint8_t*>(m_body.data()), bytes.size()));
  }
  WishesDatabase m_wishes;
  std::vector<uint32_t> m_body;
};

// Friends, good friends and best friends count toward 20; acquaintances do not. Five friends
// show 25 percent, the twentieth friend completes the wish.
TEST_F(LifetimeFriendsTest, FriendsCountTowardTwenty) {
  using Simulation::Socializing::LongTermRelationship;
  namespace LTR = Simulation::Socializing::LTR;
  Neighbor* person = Spawned(1);
  Simulation::WishesManager& wishes = *person->GetWishesManager();
  wishes.SetLifetimeWish(Wishes::LifetimeWish(m_wishes.GetLifetimeWish(Wishes::kSuperPopular)));
  ASSERT_TRUE(wishes.IsLifetimeWishChosen());
  EXPECT_FLOAT_EQ(wishes.GetLifetimeWishPercentage(), 0.0f);
  // Friends are numbered from 100 upwards, which keeps them distinct from person 1 and from each
  // other.
  int32_t guid = 100;
  auto befriend = [&](float liking, LTR::Names expected) {
    Neighbor* other = Spawned(guid++);
    auto* ltr = relationships.GetRelationship(person, other, true)->GetLTR();
    ltr->UndoCurrentLTR(LongTermRelationship::kFlagAcquainted, liking);
    ASSERT_EQ(ltr->GetCurrentLTR(), expected);
  };
  // If the acquaintance counted, the percentage after the next five would be 30, not 25.
  befriend(10.0f, LTR::kAcquaintance);
  for (float liking : {45.0f, 45.0f, 65.0f, 85.0f, 45.0f}) {
    befriend(liking, liking < 60.0f ? LTR::kFriend : liking < 80.0f ? LTR::kGoodFriend
                                                                       : LTR::kBestFriend);
  }
  EXPECT_FLOAT_EQ(wishes.GetLifetimeWishPercentage(), 25.0f);
  // The loop adds 14 friends to the 5 above, and 19 of 20 is 95 percent, one short of completion.
  for (int n = 5; n < 19; ++n) befriend(45.0f, LTR::kFriend);
  wishes.CheckLifetimeWishCompletion();
  EXPECT_FALSE(wishes.IsLifetimeWishCompleted());
  EXPECT_FLOAT_EQ(wishes.GetLifetimeWishPercentage(), 95.0f);
  befriend(45.0f, LTR::kFriend);
  wishes.CheckLifetimeWishCompletion();
  EXPECT_TRUE(wishes.IsLifetimeWishCompleted());
}

}  // namespace
