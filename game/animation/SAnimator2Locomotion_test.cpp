// The person animator's direct-control collision (the step tested against the environment and the
// objects through the collision map, a blocked step going nine tenths of the way to the free
// point), the clean-up of a moving turn's track and the outfit-change swirl's states.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/animation/IBaseETuk.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/ruq/RuqTestTables.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/objects/CCollisionGrid.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

// A Tuk that can stand anywhere; a ghost on demand.
class LocoTuk : public cXPerson {
 public:
  LocoTuk() : cXPerson(nullptr) {}
  bool CanPlace(const FTilePt&, int, cXObject*, int) override { return true; }
  bool IsGhost() const override { return ghost; }
  bool ghost = false;
};

class LocoAnimator : public SAnimator2 {
 public:
  using SAnimator2::SAnimator2;
  void SetFlags(uint32_t bits) { m_flags |= bits; }
  float GetPosX() const { return m_position.x; }
  float GetPosY() const { return m_position.y; }
};

// One call the animator made to the collision map.
struct LocoMapCall {
  bool object;
  bool slide;
  bool ignoreWalls;
  bool checkMesh;
  float radius;
  bool hitRecord;
};

// The collision map of a test: each kind of test answers from its list of free points, one a call
// (a missing entry: no collision).
struct LocoMap {
  std::vector<LocoMapCall> calls;
  std::vector<std::unique_ptr<EVec2>> environmentHits, objectHits;
  size_t environmentAt = 0, objectAt = 0;
};
LocoMap* s_map = nullptr;

bool LocoEnvironment(const EVec2&, const EVec2&, cXPerson*, float radius, bool slide,
                     bool ignoreWalls, bool checkMesh, EVec2& out, RaycastLastHit* lastHit) {
  s_map->calls.push_back({false, slide, ignoreWalls, checkMesh, radius, lastHit != nullptr});
  const size_t i = s_map->environmentAt++;
  if (i >= s_map->environmentHits.size() || s_map->environmentHits[i] == nullptr) return false;
  out = *s_map->environmentHits[i];
  return true;
}

bool LocoObject(const EVec2&, const EVec2&, int, float radius, bool slide, EVec2& out) {
  s_map->calls.push_back({true, slide, false, false, radius, false});
  const size_t i = s_map->objectAt++;
  if (i >= s_map->objectHits.size() || s_map->objectHits[i] == nullptr) return false;
  out = *s_map->objectHits[i];
  return true;
}

class LocomotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CCollisionGrid* grid = cXPerson::GetStaticCollisionGrid();
    if (!grid->IsInitialized()) grid->Initialize(g_CollisionBucketSize, g_CollisionGridSize);
    grid->ClearAllBuckets();
    tuk.SetObjectID(1);
    anim.Initialize(&tuk);
    anim.SetTimeMultiplier(1.0f);
    saved = GetCollisionMapHooks();
    s_map = &map;
  }
  void TearDown() override {
    GetCollisionMapHooks() = saved;
    s_map = nullptr;
    cXPerson::GetStaticCollisionGrid()->ClearAllBuckets();
  }
  void InstallMap() {
    GetCollisionMapHooks().collideEnvironment = &LocoEnvironment;
    GetCollisionMapHooks().collideObject = &LocoObject;
  }
  static std::unique_ptr<EVec2> At(float x, float y) { return std::make_unique<EVec2>(x, y); }

  SimulatorTestWorld world;
  LocoTuk tuk;
  LocoAnimator anim;
  LocoMap map;
  CollisionMapHooks saved;
};

TEST_F(LocomotionTest, AStepIsTestedAgainstTheEnvironmentThenTheObjectsAndStopsAtTheFreePoint) {
  // No collision map: nothing is hit and the step stays.
  EVec3 to(170.0f, 160.0f, 3.0f);
  EXPECT_FALSE(anim.CheckCollision(EVec3(160.0f, 160.0f, 3.0f), to));
  EXPECT_FLOAT_EQ(to.x, 170.0f);

  struct Case {
    const char* what;
    bool ghost;
    bool environmentHit;  // the first (sliding) environment test collides
    bool objectHit;       // the first (sliding) object test collides
    // The calls expected, in order: 'E'/'e' environment sliding / not, 'O'/'o' object.
    const char* calls;
    bool hit;
  };
  const Case cases[] = {
      {"nothing in the way", false, false, false, "EO", false},
      {"a wall: tested again without sliding", false, true, false, "EeO", true},
      {"an object: both tested again without sliding", false, false, true, "EOeo", true},
      {"a ghost walks through objects", true, false, true, "E", false},
      {"a ghost stopped by a wall", true, true, true, "Ee", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map = LocoMap();
    tuk.ghost = c.ghost;
    InstallMap();
    // Free points in engine order (tiles, x and y exchanged): the environment's at 10.25 tiles
    // along the simulation's x, the object's at 10.5.
    if (c.environmentHit) map.environmentHits.push_back(At(10.0f, 10.25f));
    if (c.objectHit) {
      map.environmentHits.resize(1);
      map.objectHits.push_back(At(10.0f, 10.5f));
    }
    EVec3 target(170.0f, 160.0f, 3.0f);
    EXPECT_EQ(anim.CheckCollision(EVec3(160.0f, 160.0f, 3.0f), target), c.hit);
    std::string calls;
    for (const LocoMapCall& call : map.calls) {
      calls += call.object ? (call.slide ? 'O' : 'o') : (call.slide ? 'E' : 'e');
      EXPECT_FLOAT_EQ(call.radius, SAnimator2::kTukRadius);
      if (!call.object) {
        EXPECT_EQ(call.ignoreWalls, c.ghost) << "a ghost passes walls";
        EXPECT_TRUE(call.checkMesh) << "the animation is under player control";
        EXPECT_TRUE(call.hitRecord) << "the person's own ground record";
      }
    }
    EXPECT_EQ(calls, c.calls);
    // The free point back in simulation units and order; z untouched.
    const float x = c.objectHit && !c.ghost ? 168.0f : c.environmentHit ? 164.0f : 170.0f;
    EXPECT_FLOAT_EQ(target.x, x);
    EXPECT_FLOAT_EQ(target.y, 160.0f);
    EXPECT_FLOAT_EQ(target.z, 3.0f);
  }
}

TEST_F(LocomotionTest, ABlockedDirectControlStepGoesNineTenthsOfTheWayToTheFreePoint) {
  InstallMap();
  anim.SetAnimState(SAnimator2::kAnimFreeMove);  // a run: 92.16 a second
  anim.SetDirection(0.0f);
  anim.SetPos(160.0f, 160.0f);
  const float saved = _dt;
  _dt = 0.05f;  // a step of 4.608
  // A wall half way: the free point is 2.304 along.
  map.environmentHits.push_back(At(10.0f, (160.0f + 2.304f) / 16.0f));
  anim.handleFreeMoveWalkRunAnimation();
  EXPECT_NEAR(anim.GetPosX(), 160.0f + 0.9f * 2.304f, 1e-3f);
  EXPECT_FLOAT_EQ(anim.GetPosY(), 160.0f);
  // Nothing in the way: the whole step.
  map = LocoMap();
  anim.SetPos(160.0f, 160.0f);
  anim.handleFreeMoveWalkRunAnimation();
  _dt = saved;
  EXPECT_NEAR(anim.GetPosX(), 160.0f + 4.608f, 1e-3f);
}

TEST_F(LocomotionTest, AMovingTurnsTrackCleanUpClearsTheTurnTrackFlagOfALivingAnimatorOnly) {
  anim.SetFlags(SAnimator2::kFlagTurnTrack);
  SAnimator2::TrackCleanup(anim.GetCleanupHandle(), 2);  // no bit 0: nothing
  EXPECT_NE(anim.GetFlags() & SAnimator2::kFlagTurnTrack, 0u);
  SAnimator2::TrackCleanup(anim.GetCleanupHandle(), 1);
  EXPECT_EQ(anim.GetFlags() & SAnimator2::kFlagTurnTrack, 0u);
  // A handle of an animator gone names nothing (no call reaches freed memory).
  uint32_t gone;
  {
    SAnimator2 other;
    gone = other.GetCleanupHandle();
    EXPECT_NE(gone, anim.GetCleanupHandle());
  }
  anim.SetFlags(SAnimator2::kFlagTurnTrack);
  SAnimator2::TrackCleanup(gone, 1);
  EXPECT_NE(anim.GetFlags() & SAnimator2::kFlagTurnTrack, 0u);
}

TEST_F(LocomotionTest, TheSwirlRunsItsStartAndEndToTheirEndAndStandsAfter) {
  EXPECT_FALSE(anim.UseSwirlingStates());
  anim.SetAnimState(SAnimator2::kAnimSwirlStart);
  EXPECT_TRUE(anim.UseSwirlingStates());
  // No animation plays: the start is over, the loop ends (no clothes are changing), the end is over.
  anim.updateSwirlState();
  EXPECT_EQ(anim.GetAnimState(), SAnimator2::kAnimSwirlLoop);
  anim.updateSwirlState();
  EXPECT_EQ(anim.GetAnimState(), SAnimator2::kAnimSwirlEnd);
  anim.updateSwirlState();
  EXPECT_EQ(anim.GetAnimState(), SAnimator2::kAnimFreeIdle);
  EXPECT_FALSE(anim.UseSwirlingStates());
}

TEST_F(LocomotionTest, TheFacingIsWrittenToThePersonAsAnEighthOfATurn) {
  constexpr float kPi = 3.14159265358979f;
  const struct {
    float angle;
    short code;
  } cases[] = {{0.0f, 2},       {kPi / 2.0f, 0},  {kPi, 6},          {-kPi, 6},
               {kPi / 8.0f, 2}, {-kPi / 8.0f, 3}, {kPi / 4.0f, 1},   {-kPi / 2.0f, 4},
               {3.0f * kPi / 4.0f, 7}, {-3.0f * kPi / 4.0f, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    anim.setPersonDirection(c.angle);
    EXPECT_EQ(tuk.GetData(1), c.code);
  }
}

TEST_F(LocomotionTest, AStyleTwoRunTurnsRouteSmoothingOffUntilItIsTurnedOnAgain) {
  tuk.SetData(17, SAnimator2::kStyleRun);
  EXPECT_TRUE(anim.IsSmoothRouteEnabled());
  anim.SetWalkRunStyle(SAnimator2::kStyleRun2);
  EXPECT_FALSE(anim.IsSmoothRouteEnabled());
  // The style the behaviour asked for is taken.
  EXPECT_EQ(anim.GetWalkRunStyle(), SAnimator2::kStyleRun);
  anim.SetWalkRunStyle(SAnimator2::kStyleWalk);
  EXPECT_FALSE(anim.IsSmoothRouteEnabled()) << "off for good";
  anim.EnableSmoothRoute();
  EXPECT_TRUE(anim.IsSmoothRouteEnabled());
}

// The footstep sounds: an animator whose surface and shoe the test sets, recording what it plays.
class FootAnimator : public SAnimator2 {
 public:
  int GetSurfaceType() const override { return surface; }
  int GetFootprintShoe() const override { return shoe; }
  void PlayBySource(const char* name, short source, int offset, bool footstep) override {
    played.push_back(name);
    EXPECT_EQ(source, 1);
    EXPECT_EQ(offset, -400);
    EXPECT_TRUE(footstep);
  }
  void Swim(bool on) { m_locomotionState = on ? kSwimming : kOnGround; }
  int surface = 2;  // grass
  int shoe = 4;     // bare
  std::vector<std::string> played;
};

TEST_F(LocomotionTest, FootstepsSoundForTheSelectedTukByFloorAndShoeAndNeverOverrunTheirName) {
  FootAnimator feet;
  feet.Initialize(&tuk);
  IBaseETuk instance;
  tuk.SetTukInstance(&instance);
  // Not selected: nothing.
  feet.footstepEvent("step");
  EXPECT_TRUE(feet.played.empty());
  tuk.SetHilite(2);
  ASSERT_TRUE(tuk.IsSelected());
  feet.footstepEvent("step");
  feet.surface = 1;  // carpet
  feet.footstepEvent("slide");
  feet.shoe = 2;
  feet.footstepEvent("scuff");
  EXPECT_EQ(feet.played, (std::vector<std::string>{"foot_step_grass_bare", "foot_step_cpet_bare",
                                                   "foot_scuff_cpet_slip"}));
  // Swimming, or without a shoe to tell (no description): no footstep.
  feet.played.clear();
  feet.Swim(true);
  feet.footstepEvent("step");
  feet.Swim(false);
  feet.shoe = -1;
  feet.footstepEvent("step");
  EXPECT_TRUE(feet.played.empty());
  // A note text whose name would not fit is refused; the longest that fits plays.
  feet.shoe = 4;
  const int fixed = int(std::string("foot__cpet_bare").size());
  const std::string longest(size_t(SAnimator2::kFootprintNameSize - 1 - fixed), 'x');
  feet.footstepEvent((longest + "x").c_str());
  EXPECT_TRUE(feet.played.empty());
  feet.footstepEvent(longest.c_str());
  ASSERT_EQ(feet.played.size(), 1u);
  EXPECT_EQ(feet.played[0].size(), size_t(SAnimator2::kFootprintNameSize - 1));
  // Without a render instance: nothing.
  feet.played.clear();
  tuk.SetTukInstance(nullptr);
  feet.footstepEvent("step");
  EXPECT_TRUE(feet.played.empty());
  EXPECT_EQ(feet.GetFootstepCount(), 9);
}

// The same sounds with the Tuk's own floor and shoes: the floor under it (by the low four bits of
// its floor byte) and its shoe part, bare when worn at its nude clothing set.
class HeardFeet : public SAnimator2 {
 public:
  void PlayBySource(const char* name, short, int, bool) override { played.push_back(name); }
  std::vector<std::string> played;
};

TEST_F(LocomotionTest, AFootstepNamesTheFloorUnderTheTukAndItsShoesAtTheirNudeSetAsBare) {
  RuqTestTables tables;
  ASSERT_TRUE(tables.Loaded());
  RuqTukDescription description;
  TukBodyPart* shoes = description.GetBodyPart(Character::kShoes);
  ASSERT_NE(shoes, nullptr);
  const int nude = shoes->GetNudeClothingSetIndex(description.GetSpecies());
  ASSERT_NE(nude, 0) << "the shoes' nude set is not their first";
  // A lot of 8 x 8 tiles at world tile (4, 4).
  WorldLayout::GetInstance()->SetWorldSize(32, 32);
  LotsLayout* layout = LotsLayout::GetInstance();
  cFixedWorld::CreateTheWorld();
  layout->AddLogicalLot(nullptr, 4, 4, 8, 8)->InitTileDataSet(1);
  HeardFeet feet;
  feet.Initialize(&tuk);
  IBaseETuk instance;
  tuk.SetTukInstance(&instance);
  tuk.SetTukDescription(&description);
  tuk.SetHilite(2);
  const struct {
    unsigned char floor;  // the floor byte of the Tuk's tile
    int shoeSet;          // the shoes' clothing set, -1 for the nude one
    const char* heard;
  } cases[] = {
      {0, -1, "foot_step_grass_bare"},   // no floor: outdoors
      {2, -1, "foot_step_cpet_bare"},
      {2, 0, "foot_step_cpet_slip"},     // shod
      {1, -1, "foot_step_cment_bare"},  {4, -1, "foot_step_gravel_bare"},
      {5, -1, "foot_step_lino_bare"},   {6, -1, "foot_step_marble_bare"},
      {7, -1, "foot_step_metal_bare"},  {8, -1, "foot_step_puddle_bare"},
      {11, -1, "foot_step_puddle_bare"}, {13, -1, "foot_step_puddle_bare"},
      {9, -1, "foot_step_sand_bare"},   {10, -1, "foot_step_wood_bare"},
      {3, -1, "foot_step_grass_bare"},  {14, -1, "foot_step_grass_bare"},
      {0x12, -1, "foot_step_cpet_bare"},  // only the low four bits count
  };
  const CTilePt tile(6, 7, 1);
  ASSERT_NE(GetFixedWorld(), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heard);
    GetFixedWorld()->SetFloor(tile, c.floor);
    description.SetClothingSetIndex(Character::kShoes, static_cast<unsigned char>(c.shoeSet < 0 ? nude : c.shoeSet));
    tuk.SetLocation(FTilePt(6, 7), 1);
    feet.played.clear();
    feet.footstepEvent("slide");
    EXPECT_EQ(feet.played, std::vector<std::string>{c.heard});
  }
  // Without a description the shoe cannot be told: nothing.
  tuk.SetTukDescription(nullptr);
  feet.played.clear();
  feet.footstepEvent("step");
  EXPECT_TRUE(feet.played.empty());
  tuk.SetHilite(0);
  tuk.SetTukInstance(nullptr);
  cFixedWorld::DestroyTheWorld();
  layout->ClearLogicalLots();
}

}  // namespace
