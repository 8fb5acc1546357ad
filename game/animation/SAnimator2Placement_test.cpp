// Placing the posed Tuk: the model matrix handed to its render instance, one controller advance a
// frame, and the pose computed only for a Tuk that a window sees and no wall hides, always for
// the selected Tuk and after a forced compute.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/graphics/EWindow.h"
#include "game/animation/IBaseETuk.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

// A render instance that records what the animator hands it.
class RecordingTuk : public IBaseETuk {
 public:
  bool IsCharacterPlaceable() const override { return true; }
  float GetCharacterScale() const override { return scale; }
  void PlaceCharacter(const EMat4& transform, const EBoundSphere& sphere, bool shadowBounds) override {
    ++placed;
    orient = transform;
    this->sphere = sphere;
    shadow = shadowBounds;
  }
  float scale = 1.0f;
  int placed = 0;
  EMat4 orient;
  EBoundSphere sphere{0.0f};
  bool shadow = false;
};

class PlacedAnimator : public SAnimator2 {
 public:
  void Stand(float x, float y, float elevation, float facing) {
    m_position = EVec3(x, y, 0.0f);
    m_elevation = elevation;
    m_direction = facing;
  }
  void Force(bool on) { m_forceCompute = on ? 1 : 0; }
  void Follow(int mode) { m_followMode = mode; }
};

E3DWindow* s_placementWindow = nullptr;

struct PlacementWall {
  EVec3 min, max;
};
std::vector<PlacementWall> s_placementWalls;

class PlacementTest : public animtest::AnimControllerTest {
 protected:
  void SetUp() override {
    savedServices = SAnimator2::Services();
    savedWalls = SAnimator2::GetWallServices();
    SAnimator2::Services().gameWindow = [] { return s_placementWindow; };
    SAnimator2::WallServices& walls = SAnimator2::GetWallServices();
    walls.collect = [](std::vector<const void*>& out) {
      for (const PlacementWall& w : s_placementWalls) out.push_back(&w);
    };
    walls.bounds = [](const void* wall, EVec3& min, EVec3& max) {
      min = static_cast<const PlacementWall*>(wall)->min;
      max = static_cast<const PlacementWall*>(wall)->max;
    };
    SAnimator2::InitStaticAnimationElements();
    s_placementWalls.clear();
    s_placementWindow = nullptr;
  }
  void TearDown() override {
    SAnimator2::Services() = savedServices;
    SAnimator2::GetWallServices() = savedWalls;
    SAnimator2::DeallocateStaticAnimationElements();
    s_placementWalls.clear();
    s_placementWindow = nullptr;
  }
  // A narrow camera 10 units along -x from (3, 2), looking at it or away from it.
  static void Aim(E3DWindow& window, bool atTheTuk) {
    window.SetOutputCoordinates(TRect<float>(0.0f, 0.0f, 640.0f, 480.0f));
    window.SetViewport(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
    window.SetProjection(30.0f, 1.0f, 0.5f, 100.0f);
    const EVec3 eye(-7.0f, 2.0f, 2.0f);
    window.SetLookAt(eye, atTheTuk ? EVec3(3.0f, 2.0f, 1.0f) : EVec3(-20.0f, 2.0f, 2.0f),
                     EVec3(0.0f, 0.0f, 1.0f));
  }
  // Runs the body with a spawned Tuk whose controller plays a standing loop.
  template <typename Body>
  void WithTuk(Body body) {
    CharacterFile skeleton = animtest::FourNodeSkeleton();
    skeleton.name = "AURIG_CONSOLE";
    AddCharacter(skeleton);
    AddAnim(animtest::AnimBuilder("A_STAND", 60));
    Run([&] {
      SimulatorTestWorld world;
      SpawnerManager spawner;
      cXPerson tuk(nullptr);
      tuk.SetObjectID(1);
      RecordingTuk instance;
      tuk.SetTukInstance(&instance);
      spawner.SpawnInPlaceForTest(&tuk);
      EAnimController& controller = tuk.GetAnimController();
      ASSERT_NE(controller.GetCharacter(), nullptr);
      ASSERT_NE(controller.SetTrackAnim(kTrackFlagDefault, "A_STAND"), nullptr);
      {
        PlacedAnimator animator;
        animator.Initialize(&tuk);
        animator.SetBoneIndex(SAnimator::BoneIdx(3), 1);
        body(tuk, instance, animator, controller);
      }
      spawner.UnregisterTuk(&tuk);
      tuk.SetTukInstance(nullptr);
    });
  }
  // One frame: the frame counter moves on and the animator places the Tuk.
  static void Frame(PlacedAnimator& animator) {
    _dt = 1.0f / 30.0f;
    ++_framecount;
    animator.positionCharacter();
  }

  AnimatorServices savedServices;
  SAnimator2::WallServices savedWalls;
};

TEST_F(PlacementTest, TheInstanceTakesTheScaledTurnedModelMatrixAndTheControllerAdvancesOnce) {
  WithTuk([](cXPerson&, RecordingTuk& instance, PlacedAnimator& animator, EAnimController& controller) {
    instance.scale = 0.9f;
    // Simulation (32, 48) at elevation 8 is the engine point (3, 2, 0.5).
    animator.Stand(32.0f, 48.0f, 8.0f, 0.5f * 3.14159265f);
    Frame(animator);
    ASSERT_EQ(instance.placed, 1);
    EXPECT_FLOAT_EQ(instance.orient.m(3, 0), 3.0f);
    EXPECT_FLOAT_EQ(instance.orient.m(3, 1), 2.0f);
    EXPECT_FLOAT_EQ(instance.orient.m(3, 2), 0.5f);
    // A quarter turn scaled by 0.9: the x axis goes to y.
    EXPECT_NEAR(instance.orient.m(0, 0), 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(instance.orient.m(0, 1)), 0.9f, 1e-5f);
    EXPECT_TRUE(instance.shadow) << "a visible Tuk's shadow gets bounds";
    EXPECT_EQ(controller.GetLastUpdateFrame(), static_cast<int>(_framecount));
    // A controller already advanced this frame is not advanced again.
    const float at = controller.GetTrackPos(kTrackFlagDefault);
    animator.positionCharacter();
    EXPECT_EQ(controller.GetTrackPos(kTrackFlagDefault), at);
    Frame(animator);
    EXPECT_GT(controller.GetTrackPos(kTrackFlagDefault), at);
  });
}

TEST_F(PlacementTest, OnlyASeenUnhiddenSelectedOrForcedTukIsPosed) {
  WithTuk([](cXPerson& tuk, RecordingTuk&, PlacedAnimator& animator, EAnimController& controller) {
    E3DWindow lookingAt, lookingAway;
    Aim(lookingAt, true);
    Aim(lookingAway, false);
    // A wall between the camera and the Tuk, 5 units nearer the camera.
    const PlacementWall wall{EVec3(-2.0f, -2.0f, 0.0f), EVec3(-1.8f, 6.0f, 4.0f)};
    const struct {
      const char* name;
      E3DWindow* window;
      bool wall, selected, forced;
      int follow;
      bool posed;
    } cases[] = {
        {"seen", &lookingAt, false, false, false, 0, true},
        {"no window", nullptr, false, false, false, 0, false},
        {"looking away", &lookingAway, false, false, false, 0, false},
        {"behind a wall", &lookingAt, true, false, false, 0, false},
        {"walking a route behind a wall", &lookingAt, true, false, false, 3, true},
        {"selected, unseen", nullptr, false, true, false, 0, true},
        {"forced, behind a wall", &lookingAt, true, false, true, 0, true},
    };
    // The first placement computes whatever is seen: the Tuk starts posed at x = 3.
    animator.Stand(32.0f, 48.0f, 0.0f, 0.0f);
    Frame(animator);
    EXPECT_FALSE(animator.GetForceCompute());
    float x = 3.0f;
    float posedAt = x;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      s_placementWindow = c.window;
      s_placementWalls.clear();
      if (c.wall) s_placementWalls.push_back(wall);
      SAnimator2::SetWallArrayDirty();
      tuk.SetHilite(c.selected ? 2 : 0);
      animator.Force(c.forced);
      animator.Follow(c.follow);
      // A sixteenth of a tile further along engine x each time: a computed pose follows.
      x += 1.0f / 16.0f;
      animator.Stand(32.0f, x * 16.0f, 0.0f, 0.0f);
      const float before = controller.GetNodeMatrix(0).m(3, 0);
      Frame(animator);
      const float after = controller.GetNodeMatrix(0).m(3, 0);
      if (c.posed) {
        EXPECT_NEAR(after - before, x - posedAt, 1e-4f);
        posedAt = x;
        // Once the pose is computed the forced compute is spent.
        EXPECT_FALSE(animator.GetForceCompute());
      } else {
        EXPECT_EQ(after, before);
      }
    }
    tuk.SetHilite(0);
  });
}

// A teleport that moves the Tuk leaves its pose behind: the reference bones (2 and 3) read as not
// placed until the Tuk is posed at the new place, so nobody finds the Tuk on the lot it left; a
// bone the animator answers from the controller (0) and a teleport to where the Tuk stands keep
// answering. An unseen Tuk is not posed, so its reference bones stay unplaced.
TEST_F(PlacementTest, ATeleportLeavesThePoseBehindUntilTheTukIsPosedThere) {
  WithTuk([](cXPerson& tuk, RecordingTuk&, PlacedAnimator& animator, EAnimController&) {
    animator.SetBoneIndex(SAnimator::BoneIdx(0), 0);
    animator.SetBoneIndex(SAnimator::BoneIdx(2), 1);
    for (bool selected : {true, false}) {
      SCOPED_TRACE(selected ? "selected" : "unseen");
      tuk.SetHilite(selected ? 2 : 0);
      animator.Force(true);
      animator.Stand(32.0f, 48.0f, 0.0f, 0.0f);
      Frame(animator);
      EVec3 spine(0.0f), head(0.0f), root(0.0f);
      ASSERT_TRUE(animator.GetBonePos(SAnimator::BoneIdx(2), spine));
      ASSERT_TRUE(animator.GetBonePos(SAnimator::BoneIdx(3), head));
      const EVec3 posedSpine = spine;
      // To where the Tuk stands: nothing is left behind.
      animator.Teleport(32.0f, 48.0f, false);
      EXPECT_TRUE(animator.GetBonePos(SAnimator::BoneIdx(2), spine));
      EXPECT_EQ(spine, posedSpine);
      // Across the town, engine (3, 2) to (30, 20).
      animator.Teleport(320.0f, 480.0f, false);
      EXPECT_FALSE(animator.GetBonePos(SAnimator::BoneIdx(2), spine)) << "spine left behind";
      EXPECT_FALSE(animator.GetBonePos(SAnimator::BoneIdx(3), head)) << "head left behind";
      EXPECT_TRUE(animator.GetBonePos(SAnimator::BoneIdx(0), root));
      Frame(animator);
      EXPECT_EQ(animator.GetBonePos(SAnimator::BoneIdx(2), spine), selected);
      EXPECT_EQ(animator.GetBonePos(SAnimator::BoneIdx(3), head), selected);
      if (selected) {
        EXPECT_NEAR(spine.x - posedSpine.x, 27.0f, 1e-3f);
        EXPECT_NEAR(spine.y - posedSpine.y, 18.0f, 1e-3f);
      }
      // An unseen Tuk posed by force has its bones at the new place.
      if (!selected) {
        animator.Force(true);
        Frame(animator);
        EXPECT_TRUE(animator.GetBonePos(SAnimator::BoneIdx(2), spine)) << "posed there";
      }
    }
    tuk.SetHilite(0);
  });
}

// A Tuk in its carrier's slot 0 is drawn at the carrier's hand (node 56), on the carrier's story;
// its own controller still advances. In another slot it is placed as any Tuk.
TEST_F(PlacementTest, ATukInItsCarriersFirstSlotIsDrawnAtTheCarriersHand) {
  constexpr int kCarrierHandNode = 56;
  CharacterFile skeleton = animtest::FourNodeSkeleton();
  skeleton.name = "AURIG_CONSOLE";
  for (int node = 4; node <= kCarrierHandNode; ++node) {
    CharacterFile::Node n;
    n.name = "n" + std::to_string(node);
    n.firstWord = 0;
    n.position = node == kCarrierHandNode ? EVec3(0.4f, 0.3f, 1.1f) : EVec3(0.0f, 0.0f, 0.0f);
    skeleton.nodes.push_back(n);
  }
  AddCharacter(skeleton);
  AddAnim(animtest::AnimBuilder("A_STAND", 60, kCarrierHandNode + 1));
  Run([&] {
    SimulatorTestWorld world;
    SpawnerManager spawner;
    cXPerson carrier(nullptr), carried(nullptr);
    carrier.SetObjectID(1);
    carried.SetObjectID(2);
    RecordingTuk instance;
    carried.SetTukInstance(&instance);
    spawner.SpawnInPlaceForTest(&carrier);
    spawner.SpawnInPlaceForTest(&carried);
    for (cXPerson* p : {&carrier, &carried})
      ASSERT_NE(p->GetAnimController().SetTrackAnim(kTrackFlagDefault, "A_STAND"), nullptr);
    // The carrier stands posed at (3, 2) on story 2 with two containment slots.
    carrier.SetLevel(2);
    EMat4 model;
    model.Id();
    model[3] = EVec4(3.0f, 2.0f, 0.0f, 1.0f);
    carrier.GetAnimController().Compute(model);
    EMat4 hand;
    carrier.GetAnimController().CalcNodeOrient(kCarrierHandNode, hand);
    ASSERT_GT(hand.m(3, 2), 0.5f) << "the hand is held up";
    // The carrier is found through the object module by its id.
    world.objects.AddObject(&carrier);
    while (carrier.GetNumObjectSlots() < 3) carrier.AddObjectSlot(ObjectSlot());
    {
      PlacedAnimator animator;
      animator.Initialize(&carried);
      for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        const HierarchySite site(&carrier, carrier.GetLocation(), slot + 1);
        carried.HierSetSite(&site);
        ASSERT_EQ(carried.GetContainedSlotNum(), slot);
        carried.SetLevel(1);
        instance.placed = 0;
        animator.Stand(32.0f, 48.0f, 0.0f, 0.0f);
        _dt = 1.0f / 30.0f;
        ++_framecount;
        animator.updateRenderAnimation();
        ASSERT_EQ(instance.placed, 1);
        EXPECT_EQ(carried.GetAnimController().GetLastUpdateFrame(), static_cast<int>(_framecount));
        const bool atHand = instance.orient.m(3, 0) == hand.m(3, 0) &&
                            instance.orient.m(3, 1) == hand.m(3, 1) &&
                            instance.orient.m(3, 2) == hand.m(3, 2) &&
                            instance.orient.m(0, 0) == hand.m(0, 0);
        EXPECT_EQ(atHand, slot == 0);
        EXPECT_EQ(carried.GetLevel(), slot == 0 ? 2 : 1) << "the carrier's story";
        if (slot == 0) {
          EXPECT_FALSE(instance.shadow) << "no shadow bounds at the hand";
        }
        carried.HierSever();
      }
    }
    world.objects.RemoveObject(&carrier);
    spawner.UnregisterTuk(&carried);
    spawner.UnregisterTuk(&carrier);
    carried.SetTukInstance(nullptr);
  });
}

}  // namespace
