#include <gtest/gtest.h>

#include <vector>

#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/world/CollisionMap.h"

namespace {

namespace CollF = ObjDefFields;

constexpr float kTukRadius = 0.45f;

// A stand-in for a Tuk standing on a tile: only its kind matters to the collision map.
class StandingTuk : public cXObject {
 public:
  using cXObject::cXObject;
  bool IsPerson() const override { return true; }
};

// Plain furniture (definition 1) and a door (definition 2: a portal of height 2 with a tree at
// entry point 15).
class CollisionMapObjectsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    std::vector<int16_t> doorTrees(36, 0);
    doorTrees[15] = 4096;
    Things()
        .AddObject(1, 0x3101, LiveDefinition({{CollF::kObjectType, 1}}))
        .AddObject(2, 0x3102, LiveDefinition({{CollF::kObjectType, 8}, {CollF::kHeight, 2}}))
        .AddFunctions(2, doorTrees);
    StartThings();
  }
  // A one-tile object of the definition on the tile (x, y) of story 1 (tile order), blocking
  // persons unless changed afterwards.
  template <typename T = cXObject>
  T* Put(int16_t definition, short id, int x, int y) {
    T* o = Make<T>(definition, id);
    o->SetData(8, 0);
    o->SetData(69, 1);
    o->Place(FTilePt(x, y), 1, nullptr, 0);
    o->SetData(8, 0);
    return o;
  }
  // Whether the object is registered on the tile (x, y) of story 1.
  bool OnTile(const cXObject* o, int x, int y) {
    for (cXObject* other = m_objects->GetObjectFromID(m_objects->GetTileObjectID(CTilePt(x, y, 1)));
         other != nullptr; other = other->GetNextObjectSibling()) {
      if (other == o) return true;
    }
    return false;
  }
};

// An object's footprint is the tile-wide square centred on its location. A step along tile
// y 5 from tile x 1 to 9 (world order: (5, 1) to (5, 9)) runs over one object of every kind that
// never stops a person, then against furniture centred on tile x 8.
TEST_F(CollisionMapObjectsTest, OnlyBlockingObjectsStopOrSlideAStep) {
  cXObject* passable = Put(1, 1, 3, 5);
  passable->SetData(8, 0x10);  // lets persons through
  cXObject* upstairs = Put(1, 2, 4, 5);
  upstairs->SetData(69, 2);  // standing on story 2
  Put<StandingTuk>(1, 3, 5, 5);
  cXObject* door = Put(2, 4, 6, 5);
  cXObject* gone = Put(1, 5, 1, 5);
  gone->SetLocation(FTilePt(0, 5), 1);  // out of the world, still registered on tile x 1
  ASSERT_TRUE(door->IsDoor());
  ASSERT_FALSE(gone->IsInWorld());
  for (auto [o, x] : {std::pair{passable, 3}, {upstairs, 4}, {door, 6}, {gone, 1}}) {
    ASSERT_TRUE(OnTile(o, x, 5)) << x;
  }

  const EVec2 from(5.0f, 1.0f), to(5.0f, 9.0f);
  EVec2 out(-1.0f, -1.0f);
  EXPECT_FALSE(CollisionMap::DoesCollideObject(from, to, 1, kTukRadius, false, out));
  EXPECT_FALSE(CollisionMap::DoesCollideObject(from, to, 1, kTukRadius, true, out));
  EXPECT_EQ(out.x, -1.0f) << "a free step leaves out as it was";
  EXPECT_EQ(out.y, -1.0f);
  // Towards the object out of the world, whose footprint (-0.5 .. 0.5) the circle would reach.
  EXPECT_FALSE(CollisionMap::DoesCollideObject(EVec2(5.0f, 2.0f), EVec2(5.0f, 0.6f), 1, kTukRadius,
                                               false, out));
  gone->SetLocation(FTilePt(1, 5), 1);
  ASSERT_TRUE(CollisionMap::DoesCollideObject(EVec2(5.0f, 2.0f), EVec2(5.0f, 0.6f), 1, kTukRadius,
                                              false, out));
  EXPECT_NEAR(out.y, 1.5f + kTukRadius, 1e-4f);
  gone->SetLocation(FTilePt(0, 5), 1);

  // The same objects stop the step once they block persons or stand on the step's story.
  passable->SetData(8, 0);
  ASSERT_TRUE(CollisionMap::DoesCollideObject(from, to, 1, kTukRadius, false, out));
  EXPECT_NEAR(out.y, 2.5f - kTukRadius, 1e-4f);
  passable->SetData(8, 0x10);
  ASSERT_TRUE(CollisionMap::DoesCollideObject(from, to, 2, kTukRadius, false, out));
  EXPECT_NEAR(out.y, 3.5f - kTukRadius, 1e-4f) << "the object on story 2 stops a step there";

  // Furniture centred on tile x 8: the circle's front meets x 7.5 at t = (7.05 - 1) / 8.
  Put(1, 6, 8, 5);
  out = EVec2(-1.0f, -1.0f);
  ASSERT_TRUE(CollisionMap::DoesCollideObject(from, to, 1, kTukRadius, false, out));
  EXPECT_NEAR(out.x, 5.0f, 1e-4f);
  EXPECT_NEAR(out.y, 7.05f, 1e-4f);
  // Sliding moves the end point back along the world-order normal (0, -1):
  // 9 - 8 x (1 - 0.75625) x 1.01 = 7.0305.
  ASSERT_TRUE(CollisionMap::DoesCollideObject(from, to, 1, kTukRadius, true, out));
  EXPECT_NEAR(out.x, 5.0f, 1e-4f);
  EXPECT_NEAR(out.y, 7.0305f, 1e-4f);
  // A step ending just short of the footprint is free; one reaching into it is not.
  EXPECT_FALSE(CollisionMap::DoesCollideObject(from, EVec2(5.0f, 7.0f), 1, kTukRadius, false, out));
  EXPECT_TRUE(CollisionMap::DoesCollideObject(from, EVec2(5.0f, 7.6f), 1, kTukRadius, false, out));
  // A step one row aside (tile y 6, clear of the footprint by 0.05) is free.
  EXPECT_FALSE(CollisionMap::DoesCollideObject(EVec2(6.0f, 1.0f), EVec2(6.0f, 9.0f), 1, kTukRadius,
                                               false, out));
}

}  // namespace
