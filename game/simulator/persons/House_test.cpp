#include "game/simulator/persons/House.h"

#include <gtest/gtest.h>

#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"

namespace {

TEST(HouseTest, InitializeMakesAndPublishesTheSimulatorAndTheLiveObjectManager) {
  {
    House house;
    EXPECT_EQ(GetSimulator(), nullptr);
    house.Initialize();
    cSimulator* simulator = GetSimulator();
    ObjectModule* objects = GetObjectModule();
    ASSERT_NE(simulator, nullptr);
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(simulator->GetLotValue(), 8500);  // initialised
    EXPECT_TRUE(simulator->IsPausedAtAll());
    EXPECT_TRUE(objects->IsInitialized());
    // The world objects reach the house's manager: a reset object's idle status is kept there.
    EXPECT_EQ(GetObjectSimLink()->GetObjectModule(), objects);
    cXObject lamp;
    lamp.SetObjectID(3);
    objects->AddObject(&lamp);
    lamp.SetIdleStatus(12);
    EXPECT_EQ(objects->GetIdleStatus(3), 12);

    // A second Initialize lets the first house's objects go; the new manager starts empty.
    house.Initialize();
    ASSERT_NE(GetObjectModule(), nullptr);
    EXPECT_EQ(GetObjectModule()->GetObject(3), nullptr);
    EXPECT_EQ(GetObjectModule()->GetIdleStatus(3), -1);

    house.Destroy();
    EXPECT_EQ(GetSimulator(), nullptr);
    EXPECT_EQ(GetObjectModule(), nullptr);
    EXPECT_EQ(GetObjectSimLink()->GetObjectModule(), nullptr);
    house.Destroy();  // nothing left to destroy
    house.Initialize();
  }
  // The house's destructor destroys what it still owns.
  EXPECT_EQ(GetSimulator(), nullptr);
  EXPECT_EQ(GetObjectModule(), nullptr);
}

}  // namespace
