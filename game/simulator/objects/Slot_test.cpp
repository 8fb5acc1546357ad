#include "game/simulator/objects/Slot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/cXObject.h"

namespace {

std::vector<uint8_t> SlotTestBytes(const SlotDescriptor& d) {
  const auto* p = reinterpret_cast<const uint8_t*>(&d);
  return std::vector<uint8_t>(p, p + sizeof d);
}

SlotDescriptor SlotTestDescriptor(const ObjDbSlot& slot) {
  SlotDescriptor d;
  const std::vector<uint8_t> bytes = slot.Bytes();
  std::memcpy(static_cast<void*>(&d), bytes.data(), sizeof d);
  return d;
}

ObjDbSlot SlotTestRouting() {
  ObjDbSlot r;
  r.kind = 3;
  r.x = 0.5f;
  r.y = -1.0f;
  r.altitude = 0.25f;
  r.multipliers[0] = 1;
  r.multipliers[1] = 2;
  r.multipliers[2] = 3;
  r.routingFlags = 0x15 | (1 << 12);
  r.snapTarget = 1;
  r.minDist = 8;
  r.maxDist = 40;
  r.optimalDist = 24;
  r.gradient = 0.5f;
  r.facing = -1;
  r.resolution = 8;
  r.last = 9;
  return r;
}

ObjDbSlot SlotTestObject() {
  ObjDbSlot o;
  o.kind = 0;
  o.x = 0.5f;
  o.y = -0.25f;
  o.maxSize = 30;
  o.objectFlags = 2;
  o.stdHeight = 3;
  o.facing = 4;
  o.last = 7;
  return o;
}

class SlotTest : public ObjectDataTest {};

TEST_F(SlotTest, SlotListsLoadIntoTheThreeKindsOfLiveSlots) {
  ObjDbSlot sprite;
  sprite.kind = 1;
  sprite.x = 1.0f;
  sprite.altitude = 2.5f;
  ObjDbSlot unknown;
  unknown.kind = 2;
  ObjDbSlot secondRouting = SlotTestRouting();
  secondRouting.snapTarget = -1;
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("global").AddSlotList(100, {SlotTestRouting().Bytes(), SlotTestRouting().Bytes()});
  db.Namespace("counter").AddSlotList(
      3, {SlotTestObject().Bytes(), sprite.Bytes(), SlotTestRouting().Bytes(), unknown.Bytes(),
          secondRouting.Bytes()});
  ASSERT_TRUE(Start(db));

  cXObject owner;
  std::vector<ObjectSlot> objects(1);  // the stack link is already there
  std::vector<RoutingSlot> routing;
  std::vector<SpriteSlot> sprites;
  SlotLoader loader(Namespace("counter"));
  ASSERT_TRUE(loader.Load(3, &objects, &routing, &sprites, &owner));
  ASSERT_EQ(objects.size(), 2u);
  const ObjectSlot& held = objects[1];
  EXPECT_EQ(held.GetObjectID(), 0);
  EXPECT_FLOAT_EQ(held.GetXOffset(), 0.5f);
  EXPECT_FLOAT_EQ(held.GetYOffset(), -0.25f);
  EXPECT_FLOAT_EQ(held.GetAltOffset(), 1.6329931f);  // height 3 with no altitude of its own
  EXPECT_EQ(held.GetMaxSize(), 30);
  EXPECT_TRUE(held.IsFreePos());
  EXPECT_EQ(held.GetHeight(), 3);
  EXPECT_EQ(held.GetFacingDirection(), 4);
  EXPECT_EQ(held.GetBoneIndex(), 7);
  ASSERT_EQ(sprites.size(), 1u);
  EXPECT_EQ(sprites[0].GetOwner(), &owner);
  EXPECT_FLOAT_EQ(sprites[0].GetAltOffset(), 2.5f);
  EXPECT_FALSE(sprites[0].IsActive());
  ASSERT_EQ(routing.size(), 2u);
  const RoutingSlot& stand = routing[0];
  EXPECT_TRUE(stand.IsDirectionAllowed(0));
  EXPECT_FALSE(stand.IsDirectionAllowed(1));
  EXPECT_TRUE(stand.IsDirectionAllowed(4));
  EXPECT_FALSE(stand.IsOnTopOfObject());
  EXPECT_EQ(stand.GetSnapTargetSlot(), 1);
  EXPECT_EQ(stand.GetMinDist(), 8);
  EXPECT_EQ(stand.GetMaxDist(), 40);
  EXPECT_EQ(stand.GetOptimalDist(), 24);
  EXPECT_FLOAT_EQ(stand.GetGradient(), 0.5f);
  EXPECT_TRUE(stand.IsFacingAwayFromObject());
  EXPECT_EQ(stand.GetResolution(), 8);
  EXPECT_EQ(stand.GetMultiplier(RoutingSlot::kPosition2), 3);
  EXPECT_EQ(stand.GetLastValue(), 9);
  EXPECT_EQ(routing[1].GetSnapTargetSlot(), -1);

  // Without an owner there are no sprite slots; without vectors nothing is kept.
  std::vector<SpriteSlot> none;
  EXPECT_TRUE(loader.Load(3, nullptr, nullptr, &none, nullptr));
  EXPECT_TRUE(none.empty());
  // A missing list, or namespace, fails and leaves the vectors alone.
  EXPECT_FALSE(loader.Load(4, &objects, &routing, &sprites, &owner));
  EXPECT_FALSE(
      SlotLoader(ObjectFolder::kNoNamespace).Load(3, &objects, &routing, nullptr, nullptr));
  EXPECT_EQ(objects.size(), 2u);
  EXPECT_EQ(routing.size(), 2u);

  // The global routing slots: list 100 of the global file.
  std::vector<RoutingSlot> global;
  ASSERT_TRUE(
      SlotLoader(ObjectFolder::GetGlobNamespaceID()).Load(100, nullptr, &global, nullptr, nullptr));
  EXPECT_EQ(global.size(), 2u);
}

TEST_F(SlotTest, SlotListsLoadByPositionWithinTheirVector) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("counter").AddSlotList(2, {SlotTestObject().Bytes()}).AddSlotList(5, {});
  ASSERT_TRUE(Start(db));
  ConsoleAutoRefCount<QuickDataSlotDescList> list(QuickDataSlotDescList::CreateInstance());
  EXPECT_EQ(list->GetNumSlots(), 0);
  EXPECT_FALSE(list->LoadFromIndex(Namespace("counter"), 0));
  EXPECT_FALSE(list->LoadFromIndex(Namespace("counter"), 3));
  ASSERT_TRUE(list->LoadFromIndex(Namespace("counter"), 1));
  EXPECT_EQ(list->GetDataID(), ObjectDataID(Namespace("counter"), 2));
  ASSERT_EQ(list->GetNumSlots(), 1);
  EXPECT_EQ(list->GetSlot(0)->maxSize, 30);
  EXPECT_EQ(list->GetSlot(1), nullptr);
  EXPECT_EQ(list->GetSlot(-1), nullptr);
  ASSERT_TRUE(list->LoadFromIndex(Namespace("counter"), 2));
  EXPECT_EQ(list->GetNumSlots(), 0);
  EXPECT_FALSE(list->LoadFromDataID({Namespace("counter"), 3}));
  EXPECT_EQ(list->GetDataID(), ObjectDataID(Namespace("counter"), 3));
}

TEST_F(SlotTest, LiveSlotsWriteBackTheirDescriptors) {
  // A new descriptor is the writer's default one: kind -1 and a default routing slot.
  EXPECT_EQ(SlotTestBytes(SlotDescriptor()), ObjDbSlot().Bytes());

  const SlotDescriptor routing = SlotTestDescriptor(SlotTestRouting());
  SlotDescriptor written;
  RoutingSlot(routing).WriteSlot(&written);
  EXPECT_EQ(SlotTestBytes(written), SlotTestBytes(routing));

  ObjDbSlot object = SlotTestObject();
  object.altitude = 0.75f;  // kept: the height does not change a set altitude
  const SlotDescriptor held = SlotTestDescriptor(object);
  SlotDescriptor heldWritten;
  ObjectSlot(held).WriteSlot(&heldWritten);
  EXPECT_EQ(static_cast<int16_t>(heldWritten.kind), 0);
  EXPECT_EQ(static_cast<int32_t>(heldWritten.maxSize), 30);
  EXPECT_EQ(static_cast<int32_t>(heldWritten.objectFlags), 2);
  EXPECT_EQ(static_cast<int32_t>(heldWritten.stdHeight), 3);
  EXPECT_EQ(static_cast<int32_t>(heldWritten.facing), 4);
  EXPECT_EQ(static_cast<int32_t>(heldWritten.last), 7);
  EXPECT_FLOAT_EQ(heldWritten.altitude, 0.75f);
  EXPECT_FLOAT_EQ(heldWritten.x, 0.5f);

  ObjDbSlot sprite;
  sprite.kind = 1;
  sprite.x = 2.0f;
  sprite.altitude = 1.5f;
  SlotDescriptor spriteWritten;
  SpriteSlot(SlotTestDescriptor(sprite), nullptr).WriteSlot(&spriteWritten);
  EXPECT_EQ(static_cast<int16_t>(spriteWritten.kind), 1);
  EXPECT_FLOAT_EQ(spriteWritten.x, 2.0f);
  EXPECT_FLOAT_EQ(spriteWritten.altitude, 1.5f);
}

TEST_F(SlotTest, RoutingSlotSettersKeepToTheirRanges) {
  RoutingSlot slot;
  EXPECT_TRUE(slot.IsOnTopOfObject());
  EXPECT_TRUE(slot.IsFacingTowardsObject());
  EXPECT_FLOAT_EQ(slot.GetGradient(), 0.1875f);
  slot.AllowDirection(8);
  slot.AllowDirection(-1);
  EXPECT_TRUE(slot.IsOnTopOfObject());
  slot.AllowDirection(7);
  EXPECT_TRUE(slot.IsDirectionAllowed(7));
  EXPECT_FALSE(slot.IsDirectionAllowed(8));
  slot.SetIsOnTopOfObject();
  EXPECT_TRUE(slot.IsOnTopOfObject());
  slot.SetFacingDirection(9);
  EXPECT_TRUE(slot.IsFacingTowardsObject());
  slot.SetFacingDirection(5);
  EXPECT_EQ(slot.GetFacingDirection(), 5);
  slot.SetTileDistances(1.5f, 2.0f, 0.25f);
  EXPECT_EQ(slot.GetMinDist(), 24);
  EXPECT_EQ(slot.GetMaxDist(), 32);
  EXPECT_EQ(slot.GetOptimalDist(), 4);
  slot.SetModelOffset(1.0f, 2.0f);
  EXPECT_FLOAT_EQ(slot.GetXOffset(), 1.0f);
  EXPECT_FLOAT_EQ(slot.GetYOffset(), 2.0f);

  const RoutingSlot any = RoutingSlot::GetSlotAnyDirection();
  for (int d = 0; d < 8; ++d) EXPECT_EQ(any.IsDirectionAllowed(d), d % 2 == 0) << d;
  EXPECT_TRUE(any.IsAnyRotationAllowed());
  EXPECT_TRUE(any.IsAnyFacingAllowed());
  EXPECT_EQ(any.GetMinDist(), 16);
  EXPECT_EQ(any.GetMaxDist(), 80);
  EXPECT_EQ(any.GetOptimalDist(), 16);
  EXPECT_EQ(any.GetMultiplier(RoutingSlot::kPosition0), 1);
}

TEST_F(SlotTest, AnObjectSlotsHeightSetsAnUnsetAltitude) {
  const struct {
    int height;
    float altitude;
    int storedHeight;
  } cases[] = {{0, 0.0f, 5},       {1, 0.0f, 1},       {9, 0.0f, 9},       {2, 0.973917f, 2},
               {3, 1.6329931f, 3}, {4, 1.6329931f, 4}, {8, 1.6329931f, 8}, {10, 0.00000001f, 10},
               {5, 0.0f, 5},       {7, 0.0f, 7},       {11, 0.0f, 11}};
  for (const auto& c : cases) {
    ObjectSlot slot;
    slot.SetHeight(c.height);
    EXPECT_FLOAT_EQ(slot.GetAltOffset(), c.altitude) << c.height;
    EXPECT_EQ(slot.GetHeight(), c.storedHeight) << c.height;
  }
  ObjectSlot raised;
  raised.SetAltOffset(0.5f);
  raised.SetHeight(3);
  EXPECT_FLOAT_EQ(raised.GetAltOffset(), 0.5f);
  raised.SetHeight(0);
  EXPECT_EQ(raised.GetHeight(), 5);
  EXPECT_EQ(ObjectSlot::GetHeightMask(3), 4);
}

TEST_F(SlotTest, SpritesPopFadeAndStepThroughTheirFrames) {
  SpriteSlot pop;
  pop.SetSprite(40, 3, false);
  pop.SetOptions(SpriteSlot::kPop | SpriteSlot::kRise);
  pop.SetPopSize(2.0f);
  pop.ActivateForTicks(-1);
  std::vector<float> sizes;
  std::vector<int> frames;
  for (int age = 0; age <= 24; ++age) {
    pop.Tick();
    sizes.push_back(pop.GetSizeX());
    frames.push_back(pop.GetFrame());
  }
  EXPECT_FLOAT_EQ(sizes[3], 2.0f * 3 / 7);
  EXPECT_FLOAT_EQ(sizes[7], 2.0f);
  EXPECT_FLOAT_EQ(sizes[8], 2.0f - 1.0f / 3);
  EXPECT_FLOAT_EQ(sizes[10], 1.0f);
  // Rising starts after the pop: ages 11 to 24.
  EXPECT_FLOAT_EQ(pop.GetAltOffset(), 14 * 0.01f);
  // A frame lasts 12 ticks; three frames wrap.
  EXPECT_EQ(frames[10], 0);
  EXPECT_EQ(frames[11], 1);
  EXPECT_EQ(frames[23], 2);
  EXPECT_EQ(frames[24], 2);

  SpriteSlot reverse;
  reverse.SetSprite(41, 2, true);
  EXPECT_EQ(reverse.GetFrame(), 1);
  reverse.ActivateForLoops(1);
  EXPECT_EQ(reverse.GetRemainingTicks(), 24);
  bool changed = false;
  for (int i = 0; i < 12; ++i) changed = reverse.Tick();
  EXPECT_TRUE(changed);
  EXPECT_EQ(reverse.GetFrame(), 0);
  for (int i = 0; i < 11; ++i) reverse.Tick();
  EXPECT_EQ(reverse.GetFrame(), 0);
  EXPECT_FALSE(reverse.Tick());  // the last tick ends it
  EXPECT_FALSE(reverse.IsActive());
  EXPECT_EQ(reverse.GetSpriteID(), 0);

  SpriteSlot fade;
  fade.SetSprite(42, 1, false);
  fade.SetOptions(SpriteSlot::kFade | SpriteSlot::kRemoveWhenFaded);
  fade.SetPriority(3);
  fade.ActivateForTicks(-1);
  for (int age = 0; age <= 35; ++age) fade.Tick();
  EXPECT_FLOAT_EQ(fade.GetAlpha(), (70.0f - 35) / 70);
  for (int age = 36; age < 70; ++age) fade.Tick();
  EXPECT_TRUE(fade.IsActive());
  EXPECT_FALSE(fade.Tick());  // age 70
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(fade.GetSpriteID(), 0);

  SpriteSlot blink;
  blink.SetSprite(43, 1, false);
  blink.AlternateWithSprite(44, 400);
  blink.ActivateForTicks(-1);
  blink.Tick(0.25f);
  EXPECT_EQ(blink.GetSpriteID(), 43);
  blink.Tick(0.25f);
  EXPECT_EQ(blink.GetSpriteID(), 44);
  EXPECT_EQ(blink.GetAlternateSpriteID(), 43);
}

}  // namespace
