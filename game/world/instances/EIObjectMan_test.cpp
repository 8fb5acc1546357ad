// What the object instance manager's hooks answer the simulation about render instances.
#include "game/world/instances/EIObjectMan.h"

#include <gtest/gtest.h>

#include "game/level/EInstance.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/world/instances/ITukInstance.h"

namespace {

// A render instance that holds its object back while it is busy (as a person's instance does
// while it builds a change of clothes).
class BusyInstance : public ITukInstance {
 public:
  bool busy = true;
  bool CanDestroy() override { return !busy; }
};

}  // namespace

// An object without a render instance may go at once; with one, only when the instance lets it.
TEST(ObjectInstanceHooksTest, AnObjectMayGoOnlyWhenItsRenderInstanceLetsIt) {
  const ObjectWorldHooks saved = cXObject::sWorldHooks;
  InstallObjectInstanceHooks();
  {
    cXObject object;
    EXPECT_TRUE(object.CanDestroy());
    auto* instance = new BusyInstance;
    object.SetBaseTukInstance(instance);
    EXPECT_FALSE(object.CanDestroy());
    instance->busy = false;
    EXPECT_TRUE(object.CanDestroy());
    object.DestroyInstance();
    EXPECT_TRUE(object.CanDestroy());
  }
  cXObject::sWorldHooks = saved;
}

// A vehicle asks its render instance's visibility flags before it probes the ground: the hook
// answers the instance's flags as they stand, and 0 without an instance.
TEST(ObjectInstanceHooksTest, TheVehiclesReadTheirInstancesVisibilityFlags) {
  const TransportHooks saved = GetTransportHooks();
  InstallObjectInstanceHooks();
  const auto flags = GetTransportHooks().instanceVisFlags;
  ASSERT_NE(flags, nullptr);
  BusyInstance instance;
  void* asObject = static_cast<ITukInstance*>(&instance);
  for (uint8_t set : {uint8_t(0), EInstance::kVisOutside, EInstance::kVisFaded,
                      uint8_t(EInstance::kVisOutside | EInstance::kVisCrossesNearPlane)}) {
    instance.SetVisFlags(set);
    EXPECT_EQ(flags(asObject), uint32_t(set)) << int(set);
  }
  EXPECT_EQ(flags(nullptr), 0u);
  GetTransportHooks() = saved;
}
