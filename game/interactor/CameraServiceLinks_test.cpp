// The game's answers to the camera's services, as InstallCameraServiceLinks installs them.
#include "game/interactor/CameraServiceLinks.h"

#include <gtest/gtest.h>

#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/RayManipulator.h"
#include "game/level/lots/LotsTestTown.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/world/PlumbBob.h"
#include "game/world/camera/CameraServices.h"

namespace {

// The rotation input is inverted by the player options: camera option A under direct control,
// camera option B otherwise, each alone; without an options record nothing is inverted.
TEST(CameraRotationOptionTest, TheRotationIsInvertedByTheTwoCameraOptions) {
  const CameraServices saved = GetCameraServices();
  InstallCameraServiceLinks();
  const auto invert = GetCameraServices().invertRotation;
  ASSERT_NE(invert, nullptr);
  _globals.ReplaceOptions(nullptr);
  EXPECT_FALSE(invert(true));
  EXPECT_FALSE(invert(false));
  auto* options = new OptionsRecon();
  _globals.ReplaceOptions(options);
  struct Case {
    bool a, b;
    bool direct, other;
  } cases[] = {{false, false, false, false},
               {true, false, true, false},
               {false, true, false, true},
               {true, true, true, true}};
  for (const Case& c : cases) {
    options->SetCameraOptionA(c.a);
    options->SetCameraOptionB(c.b);
    EXPECT_EQ(invert(true), c.direct) << c.a << c.b;
    EXPECT_EQ(invert(false), c.other) << c.a << c.b;
  }
  _globals.ReplaceOptions(nullptr);
  SetCameraServices(saved);
}

// An animator whose spine bone (2) the test places.
class SpineAnimator : public SAnimator2 {
 public:
  bool GetBonePos(BoneIdx bone, EVec3& out) override {
    if (bone != kBoneSpine || !placed) return false;
    out = spine;
    return true;
  }
  EVec3 spine{0.0f, 0.0f, 0.0f};
  bool placed = true;  // false: a teleport left the pose behind
};

class CameraServiceLinksTest : public PersonTestBase {
 protected:
  void SetUp() override {
    m_savedHooks = cXObject::sWorldHooks;
    m_savedServices = GetCameraServices();
    cXObject::sWorldHooks.worldSizeX = cXObject::sWorldHooks.worldSizeY = 64;
    // Tile (5, 7) on level 1, off the tile's corner: the Tuk's location is (7.25, 5.5), the
    // tile's corner (7, 5).
    tuk->SetLocation(FTilePt(FInt(5 * 16 + 8), FInt(7 * 16 + 4)), 1);
    _globals.SetSelectedPerson(tuk.get());
    InstallCameraServiceLinks();
  }
  void TearDown() override {
    _globals.SetSelectedPerson(nullptr);
    tuk->SetSAnimator(nullptr);
    SetCameraServices(m_savedServices);
    cXObject::sWorldHooks = m_savedHooks;
  }
  ObjectWorldHooks m_savedHooks;
  CameraServices m_savedServices;
};

// The camera centres on the Tuk where the interactors see it, on the ground: the placed spine
// bone, else (no animator, or bones not placed yet) the corner of the Tuk's tile, not the Tuk's
// own location half a tile away. A spine the animator withholds (its pose left behind on the lot
// the Tuk was teleported from) is not taken: the tile's corner stands in.
TEST_F(CameraServiceLinksTest, ThePersonPositionIsWhereTheInteractorsSeeTheTuk) {
  const CameraServices& s = GetCameraServices();
  ASSERT_NE(s.personPosition, nullptr);
  const EVec3 location = tuk->GetLocationVec();
  ASSERT_NE(EVec3(location.x, location.y, 0.0f), EVec3(7.0f, 5.0f, 0.0f));
  EXPECT_EQ(s.personPosition(false), EVec3(7.0f, 5.0f, 0.0f)) << "no animator";
  auto* animator = new SpineAnimator();
  tuk->SetSAnimator(animator);
  animator->spine = EVec3(0.25f, 0.5f, 0.125f);  // not placed yet
  EXPECT_EQ(s.personPosition(false), EVec3(7.0f, 5.0f, 0.0f)) << "bones not placed";
  animator->spine = EVec3(12.5f, 20.25f, 1.5f);
  EXPECT_EQ(s.personPosition(true), EVec3(12.5f, 20.25f, 0.0f)) << "placed spine";
  animator->placed = false;
  EXPECT_EQ(s.personPosition(true), EVec3(7.0f, 5.0f, 0.0f)) << "pose left behind";
}

// The camera follows the Tuk where its animator places it, standing or walking, and reads its
// bones as world points; without an animator the Tuk's own location stands in and no bone answers.
TEST_F(CameraServiceLinksTest, TheCameraFollowsTheTukWhereItsAnimatorPlacesIt) {
  const CameraServices& s = GetCameraServices();
  ASSERT_NE(s.animatorPosition, nullptr);
  ASSERT_NE(s.animatorBonePos, nullptr);
  tuk->SetElevation(8.0f);
  EVec3 bone(0.0f);
  EXPECT_EQ(s.animatorPosition(), tuk->GetLocationVec()) << "no animator";
  EXPECT_FALSE(s.animatorBonePos(SAnimator::kBoneSpine, &bone)) << "no animator";
  auto* animator = new SpineAnimator();
  tuk->SetSAnimator(animator);
  // Simulation units, tile order: engine (9.5, 3.25), half a tile up.
  animator->SetPos(EVec3(3.25f * 16.0f, 9.5f * 16.0f, 0.0f));
  ASSERT_FALSE(animator->IsRouting());
  EXPECT_EQ(s.animatorPosition(), EVec3(9.5f, 3.25f, 0.5f)) << "standing where the animator put it";
  animator->spine = EVec3(9.5f, 3.25f, 1.0f);
  ASSERT_TRUE(s.animatorBonePos(SAnimator::kBoneSpine, &bone));
  EXPECT_EQ(bone, EVec3(9.5f, 3.25f, 1.0f));
  animator->placed = false;
  EXPECT_FALSE(s.animatorBonePos(SAnimator::kBoneSpine, &bone)) << "pose left behind";
  tuk->SetElevation(0.0f);
}

// The plumb bob hides over the selected Tuk while it is in motive failure and shows again once it
// is out of it; with no Tuk selected nothing hides it.
TEST_F(CameraServiceLinksTest, ThePlumbBobHidesOverASelectedTukInMotiveFailure) {
  const PlumbBobLinks saved = PlumbBob::s_links;
  InstallCameraServiceLinks();
  ASSERT_NE(PlumbBob::s_links.selectedHidesPlumbBob, nullptr);
  const struct {
    bool selected, failing, hidden;
  } cases[] = {{true, false, false}, {true, true, true}, {true, false, false}, {false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << c.selected << ", failing " << c.failing);
    _globals.SetSelectedPerson(c.selected ? tuk.get() : nullptr);
    record.SetNeighborPersonData(PersistentData::kFlags, c.failing ? 16 : 0);
    ASSERT_EQ(record.IsInMotiveFailure(), c.failing);
    EXPECT_EQ(PlumbBob::s_links.selectedHidesPlumbBob(), c.hidden);
  }
  record.SetNeighborPersonData(PersistentData::kFlags, 0);
  PlumbBob::s_links = saved;
}

// The start-up flight's town: the extent of the town's lots from the world's origin, in whole
// subdivisions of 64 tiles, with the lots layout's first coordinate as the camera's second; no lots,
// no size.
TEST_F(CameraServiceLinksTest, TheTownsSizeIsItsLotsExtentInWholeSubdivisions) {
  const CameraServices& s = GetCameraServices();
  ASSERT_NE(s.townSize, nullptr);
  LotsLayout* layout = LotsLayout::GetInstance();
  const struct {
    int lotX, lotY;
    EVec2 size;
  } cases[] = {{64, 64, {64.0f, 64.0f}}, {65, 64, {64.0f, 128.0f}}, {70, 130, {192.0f, 128.0f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "lot " << c.lotX << " x " << c.lotY);
    cXObject::sWorldHooks.worldSizeX = c.lotX;
    cXObject::sWorldHooks.worldSizeY = c.lotY;
    ASSERT_NE(LayOutTestHouseLot(1), nullptr);
    EXPECT_EQ(s.townSize(), c.size);
  }
  layout->ClearLots();
  EXPECT_EQ(s.townSize(), EVec2(0.0f, 0.0f));
}

// A build tool and a plain cursor whose positions the test places; the tool keeps a camera
// rotation point of its own.
class RotationPointTool : public InteractorModule::RayManipulator {
 public:
  void OnCreate() override {}
  void OnDestroy() override {}
  void OnStart(const InteractorParams*) override {
    m_position = EVec3(3.0f, 4.0f, 0.0f);
    m_cameraRotationPoint = EVec3(9.0f, 11.0f, 0.0f);
  }
  void OnStop() override {}
  void Update(float) override {}
  void PreDraw(InteractorModule::InteractorVisualizer&) override {}
  void Draw(InteractorModule::InteractorVisualizer&) override {}
  EVec3 GetObjectPos() override { return m_position; }
};
class PlacedCursor : public InteractorModule::Interactor {
 public:
  void OnCreate() override {}
  void OnDestroy() override {}
  void OnStart(const InteractorParams*) override { m_position = EVec3(5.0f, 6.0f, 0.0f); }
  void OnStop() override {}
  void Update(float) override {}
  void PreDraw(InteractorModule::InteractorVisualizer&) override {}
  void Draw(InteractorModule::InteractorVisualizer&) override {}
};

// The camera turns around a build tool's own rotation point, and around any other interactor's
// cursor; without an interactor around the origin.
TEST(CameraRotationPointTest, BuildToolsGiveTheirRotationPointOtherInteractorsTheirCursor) {
  using InteractorModule::InteractorManager;
  using InteractorModule::InteractorType;
  const CameraServices saved = GetCameraServices();
  const InteractorManager::InteractorFactory savedFactory =
      InteractorManager::GetInteractorFactory();
  InteractorManager::SetInteractorFactory(
      [](InteractorType type, int) -> InteractorModule::Interactor* {
        if (type == InteractorModule::kGrabManipulator) return new RotationPointTool();
        return new PlacedCursor();
      });
  InstallCameraServiceLinks();
  const auto point = GetCameraServices().interactorCameraRotationPoint;
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point(), EVec3(0.0f)) << "no interactor";
  InteractorManager& manager = InteractorManager::GetSingleton();
  InteractorManager::InteractorParams params;
  params.numPlayers = 1;
  params.maxPlayers = 1;
  manager.Initialize(params);
  const struct {
    InteractorType type;
    EVec3 point;
  } cases[] = {{InteractorModule::kGrabManipulator, EVec3(9.0f, 11.0f, 0.0f)},
               {InteractorModule::kTukInteractor, EVec3(5.0f, 6.0f, 0.0f)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.type));
    InteractorModule::Interactor::InteractorParams change;
    change.type = c.type;
    change.playerId = 0;
    manager.ChangeActiveInteractor(change);
    manager.Update(1.0f / 30.0f);
    ASSERT_EQ(manager.GetPlayerInteractorType(0), c.type);
    EXPECT_EQ(point(), c.point);
  }
  manager.Shutdown();
  InteractorManager::SetInteractorFactory(savedFactory);
  SetCameraServices(saved);
}

}  // namespace
