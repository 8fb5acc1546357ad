#include "game/simulator/routing/PassiveInfluenceSystem.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/simulator/objects/cXObject.h"

namespace {

// An object that says whether it is a person; it is never placed.
class InfluenceThing : public cXObject {
 public:
  explicit InfluenceThing(bool person) : cXObject(nullptr), m_person(person) {}
  bool IsPerson() const override { return m_person; }

 private:
  bool m_person;
};

TEST(PassiveInfluenceSystemTest, TheFlagsChooseTheKindOfInfluence) {
  PassiveInfluenceSystem system;
  EXPECT_EQ(PassiveInfluenceSystem::s_passiveInfluenceSystem, &system);
  InfluenceThing fire(false), stereo(false), tuk(true);
  const InfluenceMoodlet warm{12, 3};
  // Nothing for no source, a radius below 1 or shape 5.
  EXPECT_FALSE(system.AddObjectToMap(nullptr, 0, 0, 3, 0, 0, 0, warm, 0,
                                     PassiveInfluencePerson::kNoLimitation));
  EXPECT_FALSE(system.AddObjectToMap(&fire, 0, 0, 0, 0, 0, 0, warm, 0,
                                     PassiveInfluencePerson::kNoLimitation));
  EXPECT_FALSE(system.AddObjectToMap(&fire, 0, 5, 3, 0, 0, 0, warm, 0,
                                     PassiveInfluencePerson::kNoLimitation));
  EXPECT_EQ(system.GetPersonItemCount(), 0u);
  // A custom influence: once per source, never for a person.
  EXPECT_TRUE(system.AddObjectToMap(&fire, 2, 0, 1, 0x21, 0, 0, warm, 0,
                                    PassiveInfluencePerson::kSameRoom));
  EXPECT_FALSE(system.AddObjectToMap(&fire, 2, 0, 4, 0x00, 0, 0, warm, 0,
                                     PassiveInfluencePerson::kNoLimitation));
  EXPECT_FALSE(system.AddObjectToMap(&tuk, 2, 0, 4, 0x00, 0, 0, warm, 0,
                                     PassiveInfluencePerson::kNoLimitation));
  const auto* custom =
      dynamic_cast<const PassiveInfluencePersonCustom*>(system.GetPersonItem(&fire));
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->GetType(), PassiveInfluenceItem::kPersonCustom);
  EXPECT_EQ(custom->GetRadius(), 1);
  EXPECT_TRUE(custom->NoEffectToHolder());
  EXPECT_FALSE(custom->NoEffectWhenHeld());
  EXPECT_EQ(custom->GetRoomLotLimitation(), PassiveInfluencePerson::kSameRoom);
  ASSERT_EQ(custom->GetMoodlets().size(), 1u);
  EXPECT_EQ(custom->GetMoodlets()[0].name, 12);
  // A template influence: a movable for a person, an item for anything else.
  EXPECT_TRUE(system.AddObjectToMap(&tuk, 0, 2, 7, PassiveInfluencePerson::kSameLot));
  EXPECT_FALSE(system.AddObjectToMap(&tuk, 0, 2, 7, PassiveInfluencePerson::kSameLot));
  EXPECT_TRUE(system.AddObjectToMap(&stereo, 0, 2, 9, PassiveInfluencePerson::kNoLimitation));
  ASSERT_NE(system.GetMovable(&tuk), nullptr);
  EXPECT_EQ(system.GetMovable(&tuk)->GetEntryId(), 7);
  EXPECT_EQ(system.GetPersonItem(&stereo)->GetType(), PassiveInfluenceItem::kPersonTemplate);
  // An object influence; another choice of bits adds nothing but answers true.
  EXPECT_TRUE(system.AddObjectToMap(&stereo, 6, 0, 2, 0x04, 0, 0, warm, 0,
                                    PassiveInfluencePerson::kNoLimitation));
  EXPECT_EQ(system.GetObjectItem(&stereo)->GetInfluenceKind(), 6);
  EXPECT_TRUE(system.AddObjectToMap(&fire, 0, 0, 2, 0x08, 0, 0, warm, 0,
                                    PassiveInfluencePerson::kNoLimitation));
  EXPECT_EQ(system.GetPersonItemCount() + system.GetObjectItemCount() + system.GetMovableCount(),
            4u);
  // Removing takes every item of the source.
  EXPECT_TRUE(system.RemoveObjectFromMap(&stereo));
  EXPECT_TRUE(system.RemoveObjectFromMap(&tuk));
  EXPECT_EQ(system.GetPersonItem(&stereo), nullptr);
  EXPECT_EQ(system.GetObjectItem(&stereo), nullptr);
  EXPECT_EQ(system.GetMovable(&tuk), nullptr);
  EXPECT_NE(system.GetPersonItem(&fire), nullptr);
}

TEST(PassiveInfluenceSystemTest, OnlyTheFirstSystemIsPublished) {
  auto first = std::make_unique<PassiveInfluenceSystem>();
  {
    PassiveInfluenceSystem second;
    EXPECT_EQ(PassiveInfluenceSystem::s_passiveInfluenceSystem, first.get());
  }
  EXPECT_EQ(PassiveInfluenceSystem::s_passiveInfluenceSystem, first.get());
  first.reset();
  EXPECT_EQ(PassiveInfluenceSystem::s_passiveInfluenceSystem, nullptr);
}

}  // namespace
