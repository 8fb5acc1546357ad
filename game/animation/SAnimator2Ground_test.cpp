// Where a person stands: the short rays cast down onto the ground under its next point, accepted
// within a step (further on water, never into water with a baby in its arms, anywhere in a
// fast-forward for the persons not selected), the casts saved while nothing moved, teleports,
// the swimmer's facing and the model matrix on upper floors and indoors.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/animation/TukAnimators.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/persons/InventoryPrimitivesTestBits.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

// The ground of a test: one height and one surface kind everywhere, each cast recorded.
struct GroundCast {
  EVec3 from;
  float searchHeight;
};
struct TestGround {
  float height = 0.0f;
  uint32_t flags = 0;
  int kind = 0;
  bool found = true;
  std::vector<GroundCast> casts;
};
TestGround* s_ground = nullptr;

bool GroundRayDown(const EVec3& from, float searchHeight, bool, float* height, uint32_t* flags) {
  s_ground->casts.push_back({from, searchHeight});
  if (!s_ground->found) return false;
  *height = s_ground->height;
  *flags = s_ground->flags;
  return true;
}
int GroundSurfaceDown(const EVec3&, float) { return s_ground->found ? s_ground->kind : -1; }

// A baby that a Tuk can hold in its arms.
class HeldBaby : public cXObject {
 public:
  using cXObject::cXObject;
  bool IsPerson() const override { return true; }
  bool IsBaby() const override { return true; }
};

class GroundAnimator : public AdultFemaleTukAnimator {
 public:
  void Stand(float x, float y, float elevation) {
    m_position = EVec3(x, y, 0.0f);
    m_elevation = elevation;
  }
  void Swim(bool on) { m_locomotionState = on ? kSwimming : kOnGround; }
  void Face(float angle) { m_direction = angle; }
};

class GroundTest : public InventoryPrimTest {
 protected:
  void SetUp() override {
    InventoryPrimTest::SetUp();
    saved = cXObject::sWorldHooks;
    s_ground = &ground;
    cXObject::sWorldHooks.rayDown = &GroundRayDown;
    cXObject::sWorldHooks.outerLotSurfaceDown = &GroundSurfaceDown;
    spawner = std::make_unique<SpawnerManager>();
    spawner->SpawnInPlaceForTest(tuk);
    anim = std::make_unique<GroundAnimator>();
    anim->Initialize(tuk);
    // Placed on flat ground at height 0.
    anim->Teleport(EVec3(32.0f, 48.0f, 0.0f));
    EXPECT_TRUE(anim->UpdatePos(EVec2(32.0f, 48.0f)));
    ground.casts.clear();
  }
  void TearDown() override {
    anim.reset();
    spawner->UnregisterTuk(tuk);
    spawner.reset();
    cXObject::sWorldHooks = saved;
    s_ground = nullptr;
    SAnimator2::s_disableAdditionalRaycasting = nullptr;
    SAnimator2::s_enableUnevenTerrain = nullptr;
    InventoryPrimTest::TearDown();
  }
  // A step of a tile along x onto ground of the height (engine units) and surface kind.
  bool StepOnto(float height, int kind = 0) {
    ground.height = height;
    ground.kind = kind;
    const EVec3 at = anim->GetPos();
    return anim->UpdatePos(EVec2(at.x + 16.0f, at.y));
  }

  TestGround ground;
  ObjectWorldHooks saved;
  std::unique_ptr<SpawnerManager> spawner;
  std::unique_ptr<GroundAnimator> anim;
};

TEST_F(GroundTest, AStepIsTakenWithinItsLimitAndAWaterStepWithinTheWaterLimit) {
  const struct {
    float height;
    int kind;
    bool taken;
  } cases[] = {{0.8f, 0, true}, {0.81f, 0, false}, {-0.8f, 0, true}, {-0.81f, 0, false},
               {0.95f, 3, true}, {0.96f, 3, false}, {0.81f, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.height << " kind " << c.kind);
    anim->Teleport(EVec3(32.0f, 48.0f, 0.0f));
    ground.height = 0.0f;
    ASSERT_TRUE(anim->UpdatePos(EVec2(32.0f, 48.0f)));
    EXPECT_EQ(StepOnto(c.height, c.kind), c.taken);
    if (c.taken) {
      EXPECT_EQ(anim->GetPos().x, 48.0f);
      EXPECT_FLOAT_EQ(anim->GetElevation(), 16.0f * c.height);
      EXPECT_FLOAT_EQ(tuk->GetElevation(), 16.0f * c.height) << "the person object stands there too";
      EXPECT_EQ(anim->GetRaycastElevation(4), c.height);
    } else {
      EXPECT_EQ(anim->GetPos().x, 32.0f) << "the person stays";
      EXPECT_EQ(anim->GetRaycastElevation(0), SAnimator2::kUnplacedElevation);
      EXPECT_EQ(anim->GetRaycastElevation(4), 0.0f) << "the last accepted height stays the reference";
    }
  }
}

// The surface the Tuk stands on is that of its last accepted step: wet sand, then water; a
// step refused (too high) keeps the water; ground of no kind (no level there) reads 0.
TEST_F(GroundTest, TheSurfaceUnderTheTukIsThatOfItsLastAcceptedStep) {
  EXPECT_EQ(anim->GetCurrentSurfaceType(), 0);
  ASSERT_TRUE(StepOnto(0.0f, 2));
  EXPECT_EQ(anim->GetCurrentSurfaceType(), 2);
  ASSERT_TRUE(StepOnto(0.5f, 3));
  EXPECT_EQ(anim->GetCurrentSurfaceType(), 3);
  ASSERT_FALSE(StepOnto(3.0f, 1));
  EXPECT_EQ(anim->GetCurrentSurfaceType(), 3) << "a refused step changes nothing";
  // Sideways from where the refused step left it (the same step again would not cast anew).
  ground.height = 0.5f;
  ground.kind = -1;
  const EVec3 at = anim->GetPos();
  ASSERT_TRUE(anim->UpdatePos(EVec2(at.x, at.y + 16.0f)));
  EXPECT_EQ(anim->GetCurrentSurfaceType(), 0);
}

TEST_F(GroundTest, RoutingBoundaryGroundAndWaterWithABabyInTheArmsAreNoWay) {
  ground.flags = SAnimator2::kRoutingBoundaryBit;
  EXPECT_FALSE(StepOnto(0.0f));
  ground.flags = 0;
  const size_t casts = ground.casts.size();
  EXPECT_FALSE(StepOnto(0.0f)) << "the same point is not cast again: still no way";
  EXPECT_EQ(ground.casts.size(), casts);
  anim->Face(0.25f);
  HeldBaby* baby = Make<HeldBaby>(1, 41);
  while (tuk->CountObjectSlots() < 1) tuk->AddObjectSlot(ObjectSlot());
  baby->Place(FTilePt(0, 0), 1, tuk, 0);
  ASSERT_EQ(tuk->GetContainedObject(0), baby);
  EXPECT_FALSE(StepOnto(0.0f, SAnimator2::kSurfaceWater)) << "no water with a baby";
  anim->Face(0.5f);
  EXPECT_TRUE(StepOnto(0.0f, 0)) << "dry ground is fine";
}

TEST_F(GroundTest, InAFastForwardOnlyTheSelectedTukKeepsToItsStep) {
  cSimulator simulator;
  simulator.Init();
  cSimulator* const before = Globs::pSimulator;
  Globs::pSimulator = &simulator;
  simulator.SetGlobal(cSimulator::kSpeed, -2);
  EXPECT_TRUE(StepOnto(3.0f)) << "a person not selected goes anywhere in a fast-forward";
  tuk->SetHilite(2);
  ASSERT_TRUE(tuk->IsSelected());
  EXPECT_FALSE(StepOnto(6.0f));
  tuk->SetHilite(0);
  simulator.SetGlobal(cSimulator::kSpeed, 1);
  EXPECT_FALSE(StepOnto(6.0f));
  Globs::pSimulator = before;
}

TEST_F(GroundTest, ARayIsCastOnlyWhenThePlaceOrTheFacingChanged) {
  const EVec2 here(anim->GetPos().x, anim->GetPos().y);
  EXPECT_TRUE(anim->UpdatePos(here));
  EXPECT_TRUE(ground.casts.empty()) << "nothing moved";
  anim->Face(1.0f);
  EXPECT_TRUE(anim->UpdatePos(here));
  ASSERT_EQ(ground.casts.size(), 1u) << "turning on the spot casts";
  // An ordinary cast starts 2 above the person (engine order: x and y exchanged).
  EXPECT_EQ(ground.casts[0].from.x, 3.0f);
  EXPECT_EQ(ground.casts[0].from.y, 2.0f);
  EXPECT_EQ(ground.casts[0].searchHeight, 2.0f);
}

TEST_F(GroundTest, ATeleportPlacesAfreshFromHighAboveAndAKeptElevationAcceptsAnyHeight) {
  anim->Teleport(EVec3(16.0f, 16.0f, 0.0f));
  ground.height = 5.0f;
  EXPECT_TRUE(anim->UpdatePos(EVec2(16.0f, 16.0f)));
  ASSERT_EQ(ground.casts.size(), 1u);
  EXPECT_EQ(ground.casts[0].from.z, 0.0f) << "the first placement casts from the ground plane";
  EXPECT_EQ(ground.casts[0].searchHeight, 100.0f);
  EXPECT_EQ(anim->GetElevation(), 80.0f);
  // Keeping the elevation: an ordinary cast, and with no reference any height is accepted.
  anim->Teleport(16.0f, 16.0f, false);
  EXPECT_EQ(anim->GetElevation(), 80.0f);
  ground.height = 0.0f;
  EXPECT_TRUE(anim->UpdatePos(EVec2(16.0f, 16.0f)));
  EXPECT_EQ(ground.casts[1].searchHeight, 2.0f);
  EXPECT_EQ(anim->GetElevation(), 0.0f);
  // A first placement that finds nothing keeps the samples it had.
  anim->Teleport(EVec3(16.0f, 16.0f, 0.0f));
  ground.found = false;
  EXPECT_TRUE(anim->UpdatePos(EVec2(16.0f, 16.0f)));
  EXPECT_EQ(anim->GetElevation(), 0.0f);
}

TEST_F(GroundTest, TheDebugOptionsStopTheRaysOrOnlyTheHeights) {
  bool disable = true, uneven = true;
  SAnimator2::s_disableAdditionalRaycasting = &disable;
  SAnimator2::s_enableUnevenTerrain = &uneven;
  const EVec2 before = anim->GetRaycastPosition();
  EXPECT_TRUE(StepOnto(0.0f)) << "the samples it had still hold";
  EXPECT_TRUE(ground.casts.empty());
  EXPECT_EQ(anim->GetRaycastPosition().x, before.x) << "not even the position follows";
  disable = false;
  uneven = false;
  EXPECT_TRUE(StepOnto(3.0f));
  EXPECT_TRUE(ground.casts.empty());
  EXPECT_EQ(anim->GetElevation(), 0.0f) << "the samples never change";
  EXPECT_EQ(anim->GetRaycastPosition().x, anim->GetPos().x) << "the position still follows";
}

TEST_F(GroundTest, APersonTheSpawnerDoesNotListIsNeverRaycast) {
  spawner->UnregisterTuk(tuk);
  EXPECT_TRUE(StepOnto(3.0f)) << "decided by the samples it has";
  EXPECT_TRUE(ground.casts.empty());
  EXPECT_EQ(anim->GetElevation(), 0.0f);
  spawner->SpawnInPlaceForTest(tuk);
}

// The ground under a spawned person decides its swimming: water makes it swim (and puts out a
// fire on it), any other ground takes a swimmer or kite surfer out. Outdoors, wet sand and water
// put a person other than the selected one into its swim outfit; dry ground takes off only the
// outfit the ground gave. The selected person chooses its own outfit.
TEST_F(GroundTest, TheGroundUnderAPersonDecidesItsSwimmingAndItsSwimOutfit) {
  const auto outfit = [&] { return tuk->GetPersonData(cXPerson::kOutfit); };
  const auto water = [&] { return tuk->GetPersonData(cXPerson::kWaterState); };
  // One frame's locomotion update: the state the ground gives becomes the animator's.
  const auto frame = [&] {
    const int state = anim->GetCurrentLocomotionState();
    anim->UpdateLocomotionState(state);
    return state;
  };
  tuk->SetPersonData(cXPerson::kOutfit, SAnimator::kOutfitFormal);
  ASSERT_EQ(tuk->GetRoom(), 0);
  EXPECT_EQ(frame(), SAnimator2::kOnGround);
  EXPECT_EQ(outfit(), SAnimator::kOutfitFormal) << "dry ground leaves a chosen outfit";

  ASSERT_TRUE(StepOnto(0.0f, SAnimator2::kSurfaceWater));
  ASSERT_EQ(anim->GetCurrentSurfaceType(), SAnimator2::kSurfaceWater);
  tuk->SetIsBurning(true);
  EXPECT_EQ(frame(), SAnimator2::kSwimming);
  EXPECT_EQ(water(), SAnimator2::kSwimming);
  EXPECT_FALSE(tuk->IsBurning());
  EXPECT_EQ(outfit(), SAnimator::kOutfitSwim);

  // Wet sand: out of the water, still in the swim outfit.
  ASSERT_TRUE(StepOnto(0.0f, SAnimator2::kSurfaceWetSand));
  EXPECT_EQ(frame(), SAnimator2::kOnGround);
  EXPECT_EQ(water(), SAnimator2::kOnGround);
  EXPECT_EQ(outfit(), SAnimator::kOutfitSwim);
  // A kite surfer off the water is on the ground too.
  tuk->SetPersonData(cXPerson::kWaterState, SAnimator2::kKiteSurfing);
  EXPECT_EQ(anim->GetCurrentLocomotionState(), SAnimator2::kOnGround);
  tuk->SetPersonData(cXPerson::kWaterState, SAnimator2::kOnGround);
  // Sand is dry: the outfit the ground gave comes off, once.
  ASSERT_TRUE(StepOnto(0.0f, 1));
  frame();
  EXPECT_EQ(outfit(), SAnimator::kOutfitCasual);
  tuk->SetPersonData(cXPerson::kOutfit, SAnimator::kOutfitSwim);
  frame();
  EXPECT_EQ(outfit(), SAnimator::kOutfitSwim) << "an outfit the behaviour chose stays";

  // The selected person keeps its outfit on wet sand, and swims on water.
  tuk->SetPersonData(cXPerson::kOutfit, SAnimator::kOutfitSport);
  tuk->SetHilite(tuk->GetHilite() | 2);
  ASSERT_TRUE(StepOnto(0.0f, SAnimator2::kSurfaceWetSand));
  frame();
  EXPECT_EQ(outfit(), SAnimator::kOutfitSport);
  ASSERT_TRUE(StepOnto(0.0f, SAnimator2::kSurfaceWater));
  EXPECT_EQ(frame(), SAnimator2::kSwimming);
  EXPECT_EQ(outfit(), SAnimator::kOutfitSport);
  tuk->SetHilite(tuk->GetHilite() & ~2);

  // With uneven terrain switched off the ground is not asked.
  bool uneven = false;
  SAnimator2::s_enableUnevenTerrain = &uneven;
  tuk->SetPersonData(cXPerson::kWaterState, SAnimator2::kOnGround);
  EXPECT_EQ(anim->GetCurrentLocomotionState(), SAnimator2::kOnGround);
  EXPECT_EQ(outfit(), SAnimator::kOutfitSport);
}

TEST_F(GroundTest, AnUpperFloorIsNeverRaycast) {
  tuk->SetLevel(2);
  EXPECT_TRUE(StepOnto(3.0f));
  EXPECT_TRUE(ground.casts.empty());
  tuk->SetLevel(1);
}

TEST_F(GroundTest, OnlyASwimmerTakesTheTurnsFacingWrapped) {
  constexpr float kPi = 3.14159265f;
  anim->Face(0.5f);
  anim->UpdateTukDirection(4.0f);
  EXPECT_EQ(anim->GetRealDir(), 0.5f) << "on the ground nothing changes";
  anim->Swim(true);
  anim->UpdateTukDirection(4.0f);
  EXPECT_FLOAT_EQ(anim->GetRealDir(), 4.0f - 2.0f * kPi);
  anim->UpdateTukDirection(-kPi);
  EXPECT_FLOAT_EQ(anim->GetRealDir(), kPi) << "-pi is brought to pi";
  anim->Swim(false);
}

// A lot of 8 x 8 tiles at world tile (4, 4) with two stories (the second 3 above the ground) and
// one room on the ground floor.
TEST_F(GroundTest, TheModelStandsOnItsStoryAndALittleAboveARoomsFloor) {
  WorldLayout::GetInstance()->SetWorldSize(32, 32);
  LotsLayout* layout = LotsLayout::GetInstance();
  cFixedWorld::CreateTheWorld();
  LogicalLot* lot = layout->AddLogicalLot(nullptr, 4, 4, 8, 8);
  lot->InitTileDataSet(2);
  std::vector<float> heights = {0.0f, 3.0f};
  lot->GetTileDataSet()->SetLevelHeights(heights);
  lot->GetTileDataSet()->GetRoomLayer().SetLocal(2, 3, 1, 5);
  const struct {
    float x, y;  // simulation units
    int level;
    float z;
  } cases[] = {
      {6.5f * 16.0f, 7.5f * 16.0f, 1, 0.05f + 0.5f},  // tile (6, 7): local (2, 3), in the room
      {5.5f * 16.0f, 7.5f * 16.0f, 1, 0.5f},          // beside it, outdoors: the elevation
      {6.5f * 16.0f, 7.5f * 16.0f, 2, 3.0f},          // the second story's floor, whatever else
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " level " << c.level);
    tuk->SetLevel(short(c.level));
    anim->Stand(c.x, c.y, 8.0f);
    anim->Face(0.0f);
    EMat4 m;
    anim->ComputeModelMatrix(m);
    EXPECT_FLOAT_EQ(m.m(3, 0), c.y / 16.0f) << "engine x is the simulation y";
    EXPECT_FLOAT_EQ(m.m(3, 1), c.x / 16.0f);
    EXPECT_FLOAT_EQ(m.m(3, 2), c.z);
  }
  tuk->SetLevel(1);
  cFixedWorld::DestroyTheWorld();
  layout->ClearLogicalLots();
}

}  // namespace
