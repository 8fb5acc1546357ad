// What the object instance manager's hooks answer the simulation about render instances.
#include "game/world/instances/EIObjectMan.h"

#include <gtest/gtest.h>

#include "base/EMat4.h"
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

// An object with a render instance is where its instance stands, in the instance's bounds;
// without one it stands at its average location's world position in a box of half-size 0.5.
TEST(ObjectInstanceHooksTest, AnObjectIsWhereItsRenderInstanceIs) {
  const ObjectWorldHooks saved = cXObject::sWorldHooks;
  InstallObjectInstanceHooks();
  {
    cXObject object;
    const EVec3 own = object.GetObjectPosition();
    EXPECT_FLOAT_EQ(object.GetObjectBoundingBox().max.x - own.x, 0.5f);
    auto* instance = new BusyInstance;
    instance->busy = false;
    EMat4 placed;
    placed.Id();
    placed[3] = EVec4(7.0f, 3.0f, 1.5f, 1.0f);
    instance->SetOrient(placed);
    instance->StoreBounds(EBound3(EVec3(6.0f, 2.0f, 1.0f), EVec3(8.0f, 4.0f, 3.0f)));
    object.SetBaseTukInstance(instance);
    const EVec3 at = object.GetObjectPosition();
    EXPECT_FLOAT_EQ(at.x, 7.0f);
    EXPECT_FLOAT_EQ(at.y, 3.0f);
    EXPECT_FLOAT_EQ(at.z, 1.5f);
    const EBound3 box = object.GetObjectBoundingBox();
    EXPECT_FLOAT_EQ(box.min.x, 6.0f);
    EXPECT_FLOAT_EQ(box.max.z, 3.0f);
    object.DestroyInstance();
    EXPECT_FLOAT_EQ(object.GetObjectPosition().x, own.x);
  }
  cXObject::sWorldHooks = saved;
}

// A vehicle hands its matrix to its render instance as the model's transform.
TEST(ObjectInstanceHooksTest, AVehiclesMatrixBecomesItsModelsTransform) {
  const TransportHooks saved = GetTransportHooks();
  InstallObjectInstanceHooks();
  ASSERT_NE(GetTransportHooks().setModelTransform, nullptr);
  BusyInstance instance;
  EMat4 m;
  m.Id();
  m[3] = EVec4(2.0f, 9.0f, 0.25f, 1.0f);
  GetTransportHooks().setModelTransform(static_cast<ITukInstance*>(&instance), m);
  EMat4 got;
  instance.GetOrient(got);
  EXPECT_FLOAT_EQ(got[3].x, 2.0f);
  EXPECT_FLOAT_EQ(got[3].y, 9.0f);
  GetTransportHooks() = saved;
}
