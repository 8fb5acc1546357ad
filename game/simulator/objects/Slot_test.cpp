/*
 * Checks how slot descriptors turn into live slots and back. Descriptors come from two sources:
 * slot lists in an object database built in memory, and 'SLOT' resources in an IFF file, whose
 * older versions are converted on load. SlotLoader sorts a list by descriptor kind into the
 * caller's object, routing and sprite vectors, and WriteSlot goes the other way. The helpers at
 * the top build sample descriptors and expose their raw bytes, so that a round trip can be
 * compared as a whole. Further tests drive the setters, the altitude derived from a height and the
 * tick-by-tick sprite animation without loading anything.
 */
#include "game/simulator/objects/Slot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/utility/StackString.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/cXObject.h"
#include "tools/iff/IffWriter.h"

namespace {

// Comparing raw bytes covers all the fields in one check, so a field added to SlotDescriptor is
// compared without changing the tests that use this.
std::vector<uint8_t> SlotTestBytes(const SlotDescriptor& d) {
  const auto* p = reinterpret_cast<const uint8_t*>(&d);
  return std::vector<uint8_t>(p, p + sizeof d);
}

// Goes through the writer's bytes rather than copying field by field, so the writer's record and
// SlotDescriptor must have the same layout. Bytes() has to supply at least sizeof d bytes, because
// the copy takes that many.
SlotDescriptor SlotTestDescriptor(const ObjDbSlot& slot) {
  SlotDescriptor d;
  const std::vector<uint8_t> bytes = slot.Bytes();
  // The cast to void* marks the bytewise overwrite as intended; SlotDescriptor has a constructor
  // that sets defaults, and the copy replaces them all.
  std::memcpy(static_cast<void*>(&d), bytes.data(), sizeof d);
  return d;
}

// A routing slot whose fields mostly differ from the defaults, so a field dropped on the way
// through a loader or WriteSlot shows up in a comparison.
ObjDbSlot SlotTestRouting() {
  ObjDbSlot r;
  r.kind = 3;
  r.x = 0.5f;
  r.y = -1.0f;
  r.altitude = 0.25f;
  r.multipliers[0] = 1;
  r.multipliers[1] = 2;
  r.multipliers[2] = 3;
  // The low bits are the allowed directions: 0x15 sets bits 0, 2 and 4, so the loaded slot allows
  // directions 0 and 4 but refuses 1.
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

// An object slot with a height but no altitude. The loaded slot therefore takes its altitude from
// height 3, and a test that wants its own altitude has to set it first.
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
  // Kind 2 matches none of the three vectors. It sits between two routing slots to show that the
  // loader passes over it and carries on with the rest of the list.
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
  // Load appends: the object slot lands at index 1, behind the element already in the vector. The
  // five descriptors add one object, one sprite and two routing slots.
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
  // Loading sets up a sprite slot but does not start it; that takes one of the Activate calls.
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
  // Slots of one kind keep their list order, so the descriptor with snap target -1, last in the
  // list, becomes the second routing slot.
  EXPECT_EQ(routing[1].GetSnapTargetSlot(), -1);

  // Without an owner there are no sprite slots; without vectors nothing is kept.
  std::vector<SpriteSlot> none;
  // A null vector is accepted and its kind is dropped. The list does hold a sprite descriptor, so
  // it is the null owner that keeps this vector empty, and the load still succeeds.
  EXPECT_TRUE(loader.Load(3, nullptr, nullptr, &none, nullptr));
  EXPECT_TRUE(none.empty());
  // A missing list, or namespace, fails and leaves the vectors alone.
  EXPECT_FALSE(loader.Load(4, &objects, &routing, &sprites, &owner));
  EXPECT_FALSE(
      SlotLoader(ObjectFolder::kNoNamespace).Load(3, &objects, &routing, nullptr, nullptr));
  // The sizes are those from the first load, so the failed calls appended nothing.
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
  // The IDs 2 and 5 leave gaps on purpose, so that a position cannot be mistaken for an ID.
  db.Namespace("counter").AddSlotList(2, {SlotTestObject().Bytes()}).AddSlotList(5, {});
  ASSERT_TRUE(Start(db));
  ConsoleAutoRefCount<QuickDataSlotDescList> list(QuickDataSlotDescList::CreateInstance());
  EXPECT_EQ(list->GetNumSlots(), 0);
  // Positions count from 1. With two lists in the namespace, 0 and 3 are the nearest values
  // outside the range.
  EXPECT_FALSE(list->LoadFromIndex(Namespace("counter"), 0));
  EXPECT_FALSE(list->LoadFromIndex(Namespace("counter"), 3));
  ASSERT_TRUE(list->LoadFromIndex(Namespace("counter"), 1));
  EXPECT_EQ(list->GetDataID(), ObjectDataID(Namespace("counter"), 2));
  ASSERT_EQ(list->GetNumSlots(), 1);
  EXPECT_EQ(list->GetSlot(0)->maxSize, 30);
  // Unlike list positions, slot indexes count from 0, and an index outside the list gives null.
  EXPECT_EQ(list->GetSlot(1), nullptr);
  EXPECT_EQ(list->GetSlot(-1), nullptr);
  // Position 2 is list 5, which is empty. That is a successful load, and it replaces the slot held
  // from the previous one.
  ASSERT_TRUE(list->LoadFromIndex(Namespace("counter"), 2));
  EXPECT_EQ(list->GetNumSlots(), 0);
  EXPECT_FALSE(list->LoadFromDataID({Namespace("counter"), 3}));
  // The list takes on the requested ID even though the load failed, so GetDataID does not tell
  // whether data was loaded.
  EXPECT_EQ(list->GetDataID(), ObjectDataID(Namespace("counter"), 3));
}

TEST_F(SlotTest, LiveSlotsWriteBackTheirDescriptors) {
  // A new descriptor is the writer's default one: kind -1 and a default routing slot.
  EXPECT_EQ(SlotTestBytes(SlotDescriptor()), ObjDbSlot().Bytes());

  const SlotDescriptor routing = SlotTestDescriptor(SlotTestRouting());
  SlotDescriptor written;
  // A routing slot gives back its whole descriptor byte for byte, including the flag bit outside
  // the direction bits.
  RoutingSlot(routing).WriteSlot(&written);
  EXPECT_EQ(SlotTestBytes(written), SlotTestBytes(routing));

  ObjDbSlot object = SlotTestObject();
  object.altitude = 0.75f;  // kept: the height does not change a set altitude
  const SlotDescriptor held = SlotTestDescriptor(object);
  SlotDescriptor heldWritten;
  ObjectSlot(held).WriteSlot(&heldWritten);
  // The object slot is compared by field, not as bytes, so this test promises nothing about the
  // fields it leaves out, such as y or the routing values.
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
  // The constructor accepts a null owner; leaving out sprites that have no owner is the loader's
  // rule, not the slot's.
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
  // Directions run from 0 to 7. Values on either side are ignored, so the slot still counts as on
  // top of the object, as it does with no direction allowed.
  slot.AllowDirection(8);
  slot.AllowDirection(-1);
  EXPECT_TRUE(slot.IsOnTopOfObject());
  slot.AllowDirection(7);
  EXPECT_TRUE(slot.IsDirectionAllowed(7));
  EXPECT_FALSE(slot.IsDirectionAllowed(8));
  slot.SetIsOnTopOfObject();
  EXPECT_TRUE(slot.IsOnTopOfObject());
  // A facing of 9 is refused and the earlier facing stays, while 5 is taken.
  slot.SetFacingDirection(9);
  EXPECT_TRUE(slot.IsFacingTowardsObject());
  slot.SetFacingDirection(5);
  EXPECT_EQ(slot.GetFacingDirection(), 5);
  // Distances are stored in sixteenths of a tile: 1.5 * 16 = 24, 2 * 16 = 32 and 0.25 * 16 = 4.
  // The optimal distance is not forced between the other two; here it lies below the minimum.
  slot.SetTileDistances(1.5f, 2.0f, 0.25f);
  EXPECT_EQ(slot.GetMinDist(), 24);
  EXPECT_EQ(slot.GetMaxDist(), 32);
  EXPECT_EQ(slot.GetOptimalDist(), 4);
  slot.SetModelOffset(1.0f, 2.0f);
  EXPECT_FLOAT_EQ(slot.GetXOffset(), 1.0f);
  EXPECT_FLOAT_EQ(slot.GetYOffset(), 2.0f);

  const RoutingSlot any = RoutingSlot::GetSlotAnyDirection();
  // Despite the name, just the even directions 0, 2, 4 and 6 are allowed. The distances below are
  // 1 tile to 5 tiles, with 1 tile as the optimum.
  for (int d = 0; d < 8; ++d) EXPECT_EQ(any.IsDirectionAllowed(d), d % 2 == 0) << d;
  EXPECT_TRUE(any.IsAnyRotationAllowed());
  EXPECT_TRUE(any.IsAnyFacingAllowed());
  EXPECT_EQ(any.GetMinDist(), 16);
  EXPECT_EQ(any.GetMaxDist(), 80);
  EXPECT_EQ(any.GetOptimalDist(), 16);
  EXPECT_EQ(any.GetMultiplier(RoutingSlot::kPosition0), 1);
}

// SetHeight fills in the altitude only while it is still unset. Height 0 is stored as 5, and
// several heights, such as 1 and 9, leave the altitude at 0.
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
    // EXPECT_FLOAT_EQ allows a few representable steps, not a fixed tolerance, so the tiny
    // altitude for height 10 is told apart from 0.
    EXPECT_FLOAT_EQ(slot.GetAltOffset(), c.altitude) << c.height;
    EXPECT_EQ(slot.GetHeight(), c.storedHeight) << c.height;
  }
  ObjectSlot raised;
  // The order matters: the altitude is set before the height, so height 3 does not replace it with
  // 1.6329931.
  raised.SetAltOffset(0.5f);
  raised.SetHeight(3);
  EXPECT_FLOAT_EQ(raised.GetAltOffset(), 0.5f);
  raised.SetHeight(0);
  EXPECT_EQ(raised.GetHeight(), 5);
  // Height n maps to bit n - 1, so 3 gives 4 and 32 gives the sign bit. Heights outside 1 to 32,
  // such as 0 and 40, give an empty mask rather than an undefined shift.
  EXPECT_EQ(ObjectSlot::GetHeightMask(3), 4);
  EXPECT_EQ(ObjectSlot::GetHeightMask(32), static_cast<int>(0x80000000u));
  EXPECT_EQ(ObjectSlot::GetHeightMask(0), 0);
  EXPECT_EQ(ObjectSlot::GetHeightMask(40), 0);
}

TEST_F(SlotTest, SpritesPopFadeAndStepThroughTheirFrames) {
  SpriteSlot pop;
  pop.SetSprite(40, 3, false);
  pop.SetOptions(SpriteSlot::kPop | SpriteSlot::kRise);
  pop.SetPopSize(2.0f);
  // With -1 no tick count ends the sprite, so it stays active through all 25 ticks of the loop.
  pop.ActivateForTicks(-1);
  std::vector<float> sizes;
  std::vector<int> frames;
  // The first tick is age 0, so sizes[n] and frames[n] hold the state after n + 1 ticks.
  for (int age = 0; age <= 24; ++age) {
    pop.Tick();
    sizes.push_back(pop.GetSizeX());
    frames.push_back(pop.GetFrame());
  }
  // The size grows evenly to the pop size at age 7, giving 2 * 3 / 7 at age 3. It then falls to 1
  // over three ticks, a third at a time: about 1.667 at age 8 and 1 at age 10.
  EXPECT_FLOAT_EQ(sizes[3], 2.0f * 3 / 7);
  EXPECT_FLOAT_EQ(sizes[7], 2.0f);
  EXPECT_FLOAT_EQ(sizes[8], 2.0f - 1.0f / 3);
  EXPECT_FLOAT_EQ(sizes[10], 1.0f);
  // Rising starts after the pop: ages 11 to 24.
  EXPECT_FLOAT_EQ(pop.GetAltOffset(), 14 * 0.01f);
  // A frame lasts 12 ticks; three frames wrap.
  EXPECT_EQ(frames[10], 0);
  // Index 11 is the twelfth tick, where frame 1 begins; index 23 is the twenty-fourth, where frame
  // 2 begins.
  EXPECT_EQ(frames[11], 1);
  EXPECT_EQ(frames[23], 2);
  EXPECT_EQ(frames[24], 2);

  SpriteSlot reverse;
  reverse.SetSprite(41, 2, true);
  // A reversed sprite starts on its last frame, which is 1 of the frames 0 and 1.
  EXPECT_EQ(reverse.GetFrame(), 1);
  reverse.ActivateForLoops(1);
  // One loop is 2 frames of 12 ticks each.
  EXPECT_EQ(reverse.GetRemainingTicks(), 24);
  bool changed = false;
  // The variable keeps the result of the twelfth tick alone, the one that moves from frame 1 to
  // frame 0.
  for (int i = 0; i < 12; ++i) changed = reverse.Tick();
  EXPECT_TRUE(changed);
  EXPECT_EQ(reverse.GetFrame(), 0);
  for (int i = 0; i < 11; ++i) reverse.Tick();
  EXPECT_EQ(reverse.GetFrame(), 0);
  // Tick returns false here although the sprite has just ended, so its result reports no end;
  // IsActive does. Ending also clears the sprite ID to 0.
  EXPECT_FALSE(reverse.Tick());  // the last tick ends it
  EXPECT_FALSE(reverse.IsActive());
  EXPECT_EQ(reverse.GetSpriteID(), 0);

  SpriteSlot fade;
  fade.SetSprite(42, 1, false);
  fade.SetOptions(SpriteSlot::kFade | SpriteSlot::kRemoveWhenFaded);
  fade.SetPriority(3);
  fade.ActivateForTicks(-1);
  // These are 36 ticks, ages 0 to 35. Alpha falls evenly over 70 ticks, so it is 35 / 70, or one
  // half, at age 35.
  for (int age = 0; age <= 35; ++age) fade.Tick();
  EXPECT_FLOAT_EQ(fade.GetAlpha(), (70.0f - 35) / 70);
  for (int age = 36; age < 70; ++age) fade.Tick();
  EXPECT_TRUE(fade.IsActive());
  // Alpha reaches 0 at age 70. With kRemoveWhenFaded set that ends the sprite, although
  // ActivateForTicks(-1) gave it no tick limit.
  EXPECT_FALSE(fade.Tick());  // age 70
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(fade.GetSpriteID(), 0);

  SpriteSlot blink;
  blink.SetSprite(43, 1, false);
  blink.AlternateWithSprite(44, 400);
  blink.ActivateForTicks(-1);
  // The first call brings the elapsed time to 0.25, short of the 400 thousandths needed; the
  // second brings it to 0.5 and swaps the sprites. The old sprite becomes the alternate, so a
  // later swap can bring it back.
  blink.Tick(0.25f);
  EXPECT_EQ(blink.GetSpriteID(), 43);
  blink.Tick(0.25f);
  EXPECT_EQ(blink.GetSpriteID(), 44);
  EXPECT_EQ(blink.GetAlternateSpriteID(), 43);
}

// The bytes of a 'SLOT' resource: the packed-object header (0, the version, the type), the
// descriptor count, then the fields, all least significant byte first.
class SlotTestResource {
 public:
  // The header is written on construction, so whatever a test adds first is read as the descriptor
  // count.
  explicit SlotTestResource(int version) {
    U32(0).U32(static_cast<uint32_t>(version)).U32(IFFSlotDescList::kType);
  }
  SlotTestResource& U16(uint16_t v) {
    m_bytes.push_back(static_cast<uint8_t>(v));
    m_bytes.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  SlotTestResource& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Copying the bits into an integer lets U32 fix the byte order, so the stream does not depend on
  // the host's.
  SlotTestResource& F32(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return U32(bits);
  }
  // The bytes go in unchanged and must already be in stream order.
  SlotTestResource& Append(const std::vector<uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

class SlotResourceTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    m_db.Namespace("counter");
  }

  // Starts the catalogue with the resources in an IFF member of the "counter" namespace.
  void StartWith(const std::vector<std::pair<int16_t, SlotTestResource>>& resources) {
    IffWriter iff;
    for (const auto& [id, resource] : resources)
      iff.AddResource(IFFSlotDescList::kType, id, "slots", resource.Bytes());
    // ASSERT_TRUE needs a function returning void and leaves only this helper when it fails, not
    // the test that called it.
    ASSERT_TRUE(Start(m_db));
    AddIffMember(Namespace("counter"), "counter.iff", iff.Build());
  }

  // The first descriptor of the resource, or null when it does not load.
  const SlotDescriptor* Load(int16_t id) {
    // The result points into m_list, which the next Load replaces, so a descriptor must be checked
    // before another one is loaded. A list that loads but is empty gives null as well.
    m_list = IFFSlotDescList::CreateInstance();
    if (!m_list->LoadFromDataID({Namespace("counter"), static_cast<uint16_t>(id)})) return nullptr;
    return m_list->GetSlot(0);
  }

  ObjectDatabaseWriter m_db;
  // Held by the fixture so that the descriptor returned by Load outlives the call and tests can
  // ask the same list for its version and slot count.
  ConsoleAutoRefCount<IFFSlotDescList> m_list;
};

TEST_F(SlotResourceTest, OlderRecordsAreBroughtToTheCurrentUnitsAndFlags) {
  // Version 9: no resolution; distances and gradient in whole tiles.
  SlotTestResource v9(9);
  // After the count come kind, x, y, altitude, three multipliers, routing flags and snap target.
  // The next line has the minimum, maximum and optimal distance, maximum size, object flags,
  // gradient, height and facing.
  v9.U32(1).U16(3).F32(1.0f).F32(2.0f).F32(0.5f).U32(1).U32(2).U32(3).U32(0x15).U32(2);
  v9.U32(1).U32(3).U32(2).U32(40).U32(6).F32(0.5f).U32(4).U32(0xFFFFFFFF);
  // Version 6: no gradient; facing bit 9 means any facing.
  SlotTestResource v6(6);
  // 0x201 is direction bit 0 plus the facing bit 9. The conversion must move bit 9 into the facing
  // field and leave 1 in the routing flags.
  v6.U32(1).U16(3).F32(0).F32(0).F32(0).U32(0).U32(0).U32(0).U32(0x201).U32(0xFFFFFFFF);
  v6.U32(2).U32(4).U32(3).U32(0).U32(0);
  // Version 8: facing bit 10 means facing away.
  SlotTestResource v8(8);
  v8.U32(1).U16(3).F32(0).F32(0).F32(0).U32(0).U32(0).U32(0).U32(0x401).U32(0xFFFFFFFF);
  v8.U32(1).U32(1).U32(1).U32(0).U32(0).F32(0.25f).U32(2);
  // Version 0: the altitude as a whole number; version 2: one more ignored word.
  SlotTestResource v0(0);
  // The kind follows the altitude in these early records, whereas the later ones start with it.
  v0.U32(1).F32(1.5f).F32(-1.0f).U16(2).U16(0);
  SlotTestResource v2(2);
  v2.U32(1).F32(0.5f).F32(0.25f).F32(0.75f).U16(1).U16(0x7777);
  // Version 5 with a damaged distance: the conversion wraps in 32 bits.
  SlotTestResource v5(5);
  v5.U32(1).U16(3).F32(0).F32(0).F32(0).U32(0).U32(0).U32(0).U32(0).U32(0xFFFFFFFF);
  v5.U32(0x10FFFFFF).U32(1).U32(1).U32(0).U32(0);
  // A count the body cannot hold.
  SlotTestResource truncated(168);
  truncated.U32(3).U16(0);
  // The resource IDs match the versions except for 5, which holds the truncated list, and 15,
  // which holds the version 5 record.
  StartWith({{9, v9}, {6, v6}, {8, v8}, {0, v0}, {2, v2}, {5, truncated}, {15, v5}});

  const SlotDescriptor* d = Load(9);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(m_list->GetLoadedVersion(), 9);
  EXPECT_EQ(static_cast<int16_t>(d->kind), 3);
  EXPECT_FLOAT_EQ(d->y, 2.0f);
  EXPECT_EQ(static_cast<int32_t>(d->multipliers[2]), 3);
  EXPECT_EQ(static_cast<int32_t>(d->routingFlags), 0x15);
  EXPECT_EQ(static_cast<int32_t>(d->snapTarget), 2);
  // Whole tiles are multiplied by 16, so 1, 3 and 2 become 16, 48 and 32. The gradient is a rate
  // per distance unit and is divided by 16 instead.
  EXPECT_EQ(static_cast<int32_t>(d->minDist), 16);
  EXPECT_EQ(static_cast<int32_t>(d->maxDist), 48);
  EXPECT_EQ(static_cast<int32_t>(d->optimalDist), 32);
  EXPECT_EQ(static_cast<int32_t>(d->maxSize), 40);
  EXPECT_EQ(static_cast<int32_t>(d->objectFlags), 6);
  EXPECT_FLOAT_EQ(d->gradient, 0.5f / 16);
  EXPECT_EQ(static_cast<int32_t>(d->stdHeight), 4);
  EXPECT_EQ(static_cast<int32_t>(d->facing), -1);
  EXPECT_EQ(static_cast<int32_t>(d->resolution), 16);  // not stored: kept
  EXPECT_EQ(static_cast<int32_t>(d->last), 0);

  d = Load(6);
  ASSERT_NE(d, nullptr);
  EXPECT_FLOAT_EQ(d->gradient, 0.1875f);  // not stored: the default stays
  EXPECT_EQ(static_cast<int32_t>(d->minDist), 32);
  EXPECT_EQ(static_cast<int32_t>(d->maxDist), 64);
  EXPECT_EQ(static_cast<int32_t>(d->optimalDist), 48);
  EXPECT_EQ(static_cast<int32_t>(d->facing), RoutingSlot::kFacingAny);
  EXPECT_EQ(static_cast<int32_t>(d->routingFlags), 1);

  d = Load(8);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(static_cast<int32_t>(d->facing), RoutingSlot::kFacingAway);
  EXPECT_EQ(static_cast<int32_t>(d->routingFlags), 1);
  EXPECT_EQ(static_cast<int32_t>(d->stdHeight), 2);

  d = Load(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(static_cast<int16_t>(d->kind), 0);
  EXPECT_FLOAT_EQ(d->x, 1.5f);
  EXPECT_FLOAT_EQ(d->altitude, 2.0f);
  EXPECT_EQ(static_cast<int32_t>(d->routingFlags), 0);
  EXPECT_EQ(static_cast<int32_t>(d->multipliers[0]), 0);

  d = Load(2);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(static_cast<int16_t>(d->kind), 1);
  EXPECT_FLOAT_EQ(d->altitude, 0.75f);
  EXPECT_EQ(m_list->GetNumSlots(), 1);

  d = Load(15);
  ASSERT_NE(d, nullptr);
  // 0x10FFFFFF * 16 is 0x10FFFFFF0, and keeping the low 32 bits leaves 0x0FFFFFF0. The next
  // distance still converts normally.
  EXPECT_EQ(static_cast<int32_t>(d->minDist), static_cast<int32_t>(0x0FFFFFF0u));
  EXPECT_EQ(static_cast<int32_t>(d->maxDist), 16);

  EXPECT_EQ(Load(5), nullptr);  // three descriptors promised, none there
  EXPECT_EQ(Load(7), nullptr);  // no such resource
}

TEST_F(SlotResourceTest, ListsAreEditedAndSavedWithEveryField) {
  SlotTestResource stored(SlotDescriptor::kStreamVersion);
  // The body brings its own descriptor count, since nothing here writes one after the header.
  stored.Append(ObjDbSlotListBody({SlotTestRouting(), SlotTestObject()}));
  StartWith({{20, stored}});
  // The writer's body holds every field as the list reads it.
  const SlotDescriptor* first = Load(20);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SlotTestBytes(*first), SlotTestBytes(SlotTestDescriptor(SlotTestRouting())));
  EXPECT_EQ(SlotTestBytes(*m_list->GetSlot(1)),
            SlotTestBytes(SlotTestDescriptor(SlotTestObject())));

  const uint32_t counter = Namespace("counter");
  ConsoleAutoRefCount<IFFSlotDescList> list(IFFSlotDescList::CreateInstance());
  SlotDescriptor routing = SlotTestDescriptor(SlotTestRouting());
  SlotDescriptor held = SlotTestDescriptor(SlotTestObject());
  EXPECT_TRUE(list->AddSlot(routing));
  EXPECT_TRUE(list->AddSlot(held));
  // The same descriptor may be added twice. Removing index 2 takes out this second copy and leaves
  // the routing slot followed by the object slot.
  EXPECT_TRUE(list->AddSlot(routing));
  EXPECT_FALSE(list->RemoveSlot(3));
  EXPECT_FALSE(list->RemoveSlot(-1));
  EXPECT_TRUE(list->RemoveSlot(2));
  StackString<64> name("counter slots");
  StackString<64> out;
  // A list has no name until one is set, and asking for it then fails.
  EXPECT_FALSE(list->GetResourceName(out));
  EXPECT_TRUE(list->SetResourceName(name));
  EXPECT_TRUE(list->GetResourceName(out));
  EXPECT_STREQ(out.c_str(), "counter slots");
  ASSERT_TRUE(list->SaveDataByID({counter, 12}));

  // Read back through the data factory's IFF source and the slot loader.
  GetSmartDataFactory()->SetDataProvider(kIID_ObjectDataSlotDescList, {counter, 0},
                                         ISmartDataFactory::kIFF);
  std::vector<ObjectSlot> objects;
  std::vector<RoutingSlot> routes;
  // The result is kept and asserted after the provider is reset. A failing ASSERT_TRUE leaves the
  // test at once and would otherwise skip the reset.
  const bool loaded = SlotLoader(counter).Load(12, &objects, &routes, nullptr, nullptr);
  GetSmartDataFactory()->SetDataProvider(kIID_ObjectDataSlotDescList, {counter, 0},
                                         ISmartDataFactory::kNone);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(objects.size(), 1u);
  ASSERT_EQ(routes.size(), 1u);
  SlotDescriptor written;
  routes[0].WriteSlot(&written);
  EXPECT_EQ(SlotTestBytes(written), SlotTestBytes(routing));

  ConsoleAutoRefCount<IFFSlotDescList> again(IFFSlotDescList::CreateInstance());
  // Reads the resource directly, without the factory, to check that saving wrote the current
  // stream version and both remaining slots in order.
  ASSERT_TRUE(again->LoadFromDataID({counter, 12}));
  EXPECT_EQ(again->GetLoadedVersion(), SlotDescriptor::kStreamVersion);
  ASSERT_EQ(again->GetNumSlots(), 2);
  EXPECT_EQ(SlotTestBytes(*again->GetSlot(1)), SlotTestBytes(held));
  EXPECT_EQ(again->GetSlot(2), nullptr);
}

}  // namespace
