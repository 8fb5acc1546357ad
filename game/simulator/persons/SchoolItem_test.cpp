// A pupil carries the school item while enrolled: joining school puts it in the pupil's inventory
// naming the pupil's object; leaving takes it out, or, when it was put down in the world, deletes
// the object that names the pupil. A pupil outside the player's household graduates when asked.
#include <gtest/gtest.h>

#include <memory>

#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/CareerTestBits.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InventoryItem.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/Neighbor.h"

namespace {

using Simulation::Careers::CareerManager;

constexpr int16_t kSchoolItemDefinition = 1, kPupilDefinition = 2;
constexpr short kPupilID = 40;

class SchoolItemTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    Things()
        .AddObject(kSchoolItemDefinition, CareerManager::kSchoolItemGUID,
                   LiveDefinition({{ObjDefFields::kAttributeCount, 4}}))
        .AddObject(kPupilDefinition, 0x3001, LiveDefinition({}));
    StartThings();
    m_savedObjects = Globs::pObjectModule;
    Globs::pObjectModule = m_objects.get();
    m_careers = std::make_unique<CareerTest::CareerImageHolder>();
    m_pupil = std::make_unique<Neighbor>(Neighbor::kTeen);
    m_pupil->SetGUID(0x501);
    m_pupil->SetPersonObject(Make(kPupilDefinition, kPupilID));
  }
  void TearDown() override {
    m_pupil->SetPersonObject(nullptr);
    m_pupil.reset();
    m_careers.reset();
    Globs::pObjectModule = m_savedObjects;
    LiveObjectTest::TearDown();
  }
  CareerManager& Careers() { return *m_pupil->GetCareerManager(); }
  int ItemIndex() { return m_pupil->GetInventory().GetObjectItemIndex(CareerManager::kSchoolItemGUID); }

  ObjectModule* m_savedObjects = nullptr;
  std::unique_ptr<CareerTest::CareerImageHolder> m_careers;
  std::unique_ptr<Neighbor> m_pupil;
};

TEST_F(SchoolItemTest, ThePupilCarriesTheItemWhileEnrolled) {
  ASSERT_TRUE(Careers().JoinCareer(4, 5, false));
  ASSERT_GE(ItemIndex(), 0);
  const InventoryItem* item = m_pupil->GetInventory().GetItem(ItemIndex());
  EXPECT_EQ(item->GetAttribute(1), kPupilID);
  EXPECT_EQ(item->GetAttribute(0), 0);
  EXPECT_EQ(m_pupil->GetInventory().CountItems(), 1);
  ASSERT_TRUE(Careers().LeaveCareer(Simulation::Careers::kQuit, false));
  EXPECT_LT(ItemIndex(), 0);
  // A job is no school: no item.
  ASSERT_TRUE(Careers().JoinCareer(1, 0, false));
  EXPECT_EQ(m_pupil->GetInventory().CountItems(), 0);
}

TEST_F(SchoolItemTest, LeavingWithTheItemInTheWorldDeletesTheObjectNamingThePupil) {
  ASSERT_TRUE(Careers().JoinCareer(4, 5, false));
  ASSERT_TRUE(m_pupil->GetInventory().RemoveObjectItem(CareerManager::kSchoolItemGUID));
  cXObject* someoneElses = Make(kSchoolItemDefinition, 50);
  someoneElses->SetAttr(1, kPupilID + 1);
  cXObject* mine = Make(kSchoolItemDefinition, 51);
  mine->SetAttr(1, kPupilID);
  ASSERT_TRUE(Careers().LeaveCareer(Simulation::Careers::kGraduated, false));
  EXPECT_EQ(m_objects->GetObjectFromID(51), nullptr);
  EXPECT_NE(m_objects->GetObjectFromID(50), nullptr);
}

// A teen pupil of a household the player does not control graduates at once when asked whether to
// go on at school: the school item goes with the enrolment.
TEST_F(SchoolItemTest, APupilOutsideThePlayersHouseholdGraduatesWhenAsked) {
  ASSERT_TRUE(Careers().JoinCareer(4, 9, false));
  ASSERT_GE(ItemIndex(), 0);
  Careers().AskContinueInSchool();
  EXPECT_FALSE(Careers().IsInSchoolCareer());
  EXPECT_EQ(Careers().GetGraduations(), 1);
  EXPECT_EQ(m_pupil->GetNeighborPersonData(70), 25) << "the pay adjustment of level 9";
  EXPECT_LT(ItemIndex(), 0);
}

}  // namespace
