#include "game/world/ETuksCam.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects/FrameEffect.h"
#include "game/level/EIStaticModel.h"
#include "game/simulator/objects/cXShell.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/world/CameraManager.h"
#include "game/world/EHouse.h"
#include "game/world/camera/CameraTestBits.h"

namespace {

using Cam = ETuksCam;

// The glide to or from a social or intro shot runs until the zoom has arrived; then the motion
// blur the shot turned on fades out over 0.3 s. A glide without a director ends all the same.
TEST_F(CameraTest, TheEndOfASocialGlideFadesTheMotionBlurOut) {
  CameraDirector director;
  MotionBlur* blur = director.GetFrameEffectsManager()->MotionBlurObject();
  ASSERT_NE(blur, nullptr);
  for (const bool withDirector : {true, false}) {
    SCOPED_TRACE(withDirector);
    CameraTestWorld::Get().active = withDirector ? &director : nullptr;
    TurnOnMotionBlur(director.GetFrameEffectsManager());
    m_cam->SetInterpolatingToOrFromSocialModeCameraFlag(true);
    const float start = m_cam->GetActual().zoom;
    m_cam->SetZoom(start + 1.0f);
    ASSERT_GT(std::fabs(m_cam->GetZoom() - start), 0.01f);
    m_cam->InterpolateActualCameraParamsToTarget(1.0f / 30.0f);
    EXPECT_EQ(blur->GetEffectState(), FrameEffect::kStateFadingIn) << "still gliding";
    for (int frame = 0; frame < 600 && std::fabs(m_cam->GetActual().zoom - m_cam->GetZoom()) >=
                                           0.0001f;
         ++frame)
      m_cam->InterpolateActualCameraParamsToTarget(1.0f / 30.0f);
    m_cam->InterpolateActualCameraParamsToTarget(1.0f / 30.0f);
    EXPECT_EQ(blur->GetEffectState(),
              withDirector ? FrameEffect::kStateFadingOut : FrameEffect::kStateFadingIn);
    blur->SetEffectState(FrameEffect::kStateOff);
    // Arrived, the glide is over: a later arrival does not fade again.
    TurnOnMotionBlur(director.GetFrameEffectsManager());
    m_cam->InterpolateActualCameraParamsToTarget(1.0f / 30.0f);
    EXPECT_EQ(blur->GetEffectState(), FrameEffect::kStateFadingIn);
    blur->SetEffectState(FrameEffect::kStateOff);
  }
}

// An attached camera follows where its objects are drawn: the translation and z axis rows of the
// render instance's world matrix, not the simulation's position; an object with nothing drawn (or
// no object) gives the origin and straight up.
TEST_F(CameraTest, AnAttachedCameraFollowsTheWorldMatrixOfItsObjectsRenderInstances) {
  EIStaticModel drawn;
  EMat4 m;
  m.Id();
  m.RotateX(90.0f * 3.14159265f / 180.0f);  // the z axis row now lies along the y axis
  m.PostTranslate(EVec3(7.0f, 3.0f, 1.5f));
  drawn.SetOrient(m);
  EMat4 expected;
  drawn.GetOrient(expected);
  cXShell withInstance(nullptr);
  withInstance.SetBaseITukInstance(static_cast<EInstance*>(&drawn));
  cXShell withoutInstance(nullptr);
  struct Case {
    const char* name;
    const cXObject* object;
    EVec3 position;
    EVec3 axis;
  };
  const Case cases[] = {
      {"no object", nullptr, EVec3(0.0f), EVec3(0.0f, 0.0f, 1.0f)},
      {"nothing drawn", &withoutInstance, EVec3(0.0f), EVec3(0.0f, 0.0f, 1.0f)},
      {"drawn", &withInstance, EVec3(expected[3].x, expected[3].y, expected[3].z),
       EVec3(expected[2].x, expected[2].y, expected[2].z)},
  };
  ASSERT_FLOAT_EQ(expected[3].x, 7.0f);
  ASSERT_GT(std::fabs(expected[2].y), 0.99f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EVec3 position(-1.0f), axis(-1.0f);
    Cam::GetObjectPosition(position, c.object);
    Cam::GetObjectOrientation(axis, c.object);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(axis, c.axis);
  }
  // Attached by mode 2, the eye sits at the drawn object and looks along its z axis row.
  m_cam->SetAttachMode(2, &withInstance, nullptr);
  Frames(1);
  EXPECT_EQ(m_cam->GetEye(), cases[2].position);
  EXPECT_EQ(m_cam->GetTarget(), cases[2].position + cases[2].axis);
  m_cam->SetAttachMode(0, nullptr, nullptr);
  withInstance.SetBaseITukInstance(nullptr);
}

TEST_F(CameraTest, RidesMoveTheCurrentCamera) {
  const TransportHooks saved = GetTransportHooks();
  ETuksCam::InstallRideHooks();
  TransportHooks& hooks = GetTransportHooks();
  // No camera yet: nothing happens.
  CameraManager::GetSingleton()->SetCamera(nullptr);
  hooks.cameraInitTransportation();
  CameraManager::GetSingleton()->SetCamera(m_cam.get());
  hooks.cameraInitTransportation();
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeVehicle);
  EXPECT_EQ(m_cam->GetSwitchState(), 1);
  hooks.cameraTarget(EVec3(4.0f, 5.0f, 6.0f));
  EXPECT_EQ(5.0f, m_cam->GetTarget().y);
  EXPECT_FALSE(m_cam->GetTukSwitchingCue());
  hooks.cameraSwitchingCue();
  EXPECT_TRUE(m_cam->GetTukSwitchingCue());
  CameraManager::GetSingleton()->SetCamera(nullptr);
  GetTransportHooks() = saved;
}

TEST_F(CameraTest, SetModePreviousTwiceAndRefusedUnderTheDirector) {
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeFollowTuk);
  m_cam->SetMode(Cam::kCamModeManual);
  m_cam->SetMode(Cam::kCamModePointer);
  m_cam->SetMode(Cam::kCamModePrevious);
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeManual);
  m_cam->SetMode(Cam::kCamModePrevious);
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModePointer);
  CameraDirector director;
  World().active = &director;
  CameraShotPoint shot;
  shot.matrix.Id();
  director.SetCameraCut(&shot);  // the director takes the camera
  ASSERT_TRUE(director.IsInControl());
  m_cam->SetMode(Cam::kCamModeCursor);
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModePointer);
  director.ReleaseToGameCamera();
  m_cam->SetMode(Cam::kCamModeCursor);
  EXPECT_EQ(m_cam->GetMode(), Cam::kCamModeCursor);
}

TEST_F(CameraTest, RotationWrapsOnceAndAlignsDownToQuarters) {
  m_cam->SetRotAng(725.0f);
  EXPECT_FLOAT_EQ(m_cam->GetRotAng(), 365.0f);
  m_cam->SetRotAng(5.0f);
  m_cam->ApplyPan(-10.0f);
  EXPECT_FLOAT_EQ(m_cam->GetRotAng(), 355.0f);
  m_cam->ApplyPan(10.0f);
  EXPECT_FLOAT_EQ(m_cam->GetRotAng(), 5.0f);
  const struct {
    float from, to;
  } cases[] = {{89.5f, 0.0f}, {90.0f, 90.0f}, {179.5f, 90.0f}, {269.99f, 180.0f},
               {270.0f, 270.0f}, {360.0f, 270.0f}};
  for (const auto& c : cases) {
    m_cam->SetRotAng(c.from);
    m_cam->AlignCameraToWorld();
    EXPECT_FLOAT_EQ(m_cam->GetRotAng(), c.to) << c.from;
  }
}

TEST_F(CameraTest, ZoomStaysInItsLimitsAndTheTiltFollowsIt) {
  m_cam->SetZoom(1.0f);
  EXPECT_FLOAT_EQ(m_cam->GetZoom(), 2.5f);
  EXPECT_FLOAT_EQ(m_cam->GetTilt(), 1.17f);
  m_cam->SetZoom(25.0f);
  EXPECT_FLOAT_EQ(m_cam->GetZoom(), 20.0f);
  EXPECT_FLOAT_EQ(m_cam->GetTilt(), 35.0f);
  m_cam->SetZoom(11.25f);
  EXPECT_FLOAT_EQ(m_cam->GetCurZoomRatio(), 0.5f);
  EXPECT_NEAR(m_cam->GetTilt(), 1.17f + 0.5f * (35.0f - 1.17f), 1e-4f);
  // Blueprint mode keeps its tilt.
  m_cam->SetMode(Cam::kCamModeBlueprint);
  m_cam->SetTilt(60.0f);
  m_cam->SetZoom(20.0f);
  EXPECT_FLOAT_EQ(m_cam->GetTilt(), 60.0f);
}

// The zoom and tilt limits the camera keeps are its subject's: a pet's own, a person's for the
// person and for the director's social shot.
TEST_F(CameraTest, ZoomAndTiltLimitsAreThoseOfTheSubjectKind) {
  const struct {
    int kind;
    float minZoom, maxZoom, minTilt, maxTilt;
  } cases[] = {{0, 2.5f, 20.0f, 1.17f, 35.0f},
               {1, 5.6f, 21.5f, 24.5f, 40.0f},
               {2, 2.5f, 20.0f, 1.17f, 35.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ETuksCam::s_params.subjectKind = c.kind;
    m_cam->SetZoom(c.minZoom - 0.01f);
    EXPECT_FLOAT_EQ(m_cam->GetZoom(), c.minZoom);
    EXPECT_FLOAT_EQ(m_cam->GetTilt(), c.minTilt);
    m_cam->SetZoom(c.maxZoom + 0.01f);
    EXPECT_FLOAT_EQ(m_cam->GetZoom(), c.maxZoom);
    EXPECT_FLOAT_EQ(m_cam->GetTilt(), c.maxTilt);
  }
}

// Each update starts by checking the tuning: a maximum zoom less than 1 above the minimum is
// raised to exactly 1 above it; one that is 1 above stays.
TEST_F(CameraTest, AnUpdateRaisesAMaximumZoomWithinOneOfTheMinimum) {
  const struct {
    float maxZoom, after;
  } cases[] = {{3.49f, 3.5f}, {3.5f, 3.5f}, {3.51f, 3.51f}, {1.0f, 3.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxZoom);
    ETuksCam::s_params.maxZoom = c.maxZoom;
    m_cam->Update();
    EXPECT_FLOAT_EQ(ETuksCam::s_params.maxZoom, c.after);
  }
}

TEST_F(CameraTest, LookUpStartsAtOnceFromRestAndEndsWithThePush) {
  m_cam->SetZoom(2.5f);  // resting at the closest zoom
  Stick(true, 0.0f, 1.0f);
  m_cam->HandleZoom();
  EXPECT_FLOAT_EQ(m_cam->GetLookUpAngle(), 10.0f);
  EXPECT_FLOAT_EQ(m_cam->GetLookUpDrop(), 0.6f);
  EXPECT_FLOAT_EQ(m_cam->GetZoom(), 2.5f);
  Stick(true, 0.0f, 0.0f);
  m_cam->HandleZoom();
  EXPECT_FLOAT_EQ(m_cam->GetLookUpAngle(), 0.0f);
  EXPECT_FLOAT_EQ(m_cam->GetLookUpDrop(), 0.0f);
  // Zooming in from further out reaches the minimum without the look-up: it waits half a second.
  m_cam->SetZoom(3.0f);
  Stick(true, 0.0f, 1.0f);
  m_cam->HandleZoom();
  EXPECT_FLOAT_EQ(m_cam->GetZoom(), 2.5f);
  EXPECT_FLOAT_EQ(m_cam->GetLookUpAngle(), 0.0f);
  // A stick turned hard blocks the look-up.
  m_cam->SetZoom(2.5f);
  Stick(true, 0.95f, 1.0f);
  m_cam->HandleZoom();
  EXPECT_FLOAT_EQ(m_cam->GetLookUpAngle(), 0.0f);
}

TEST_F(CameraTest, StickTurnsOnlyBeyondHalfADegreeAFrame) {
  m_cam->SetRotAng(100.0f);
  // 70 degrees a second over 1/30 s: a squared stick of 0.2116 gives 0.494 degrees.
  Stick(true, 0.46f, 0.0f);
  EXPECT_FALSE(m_cam->HandleRotation());
  EXPECT_FLOAT_EQ(m_cam->GetRotAng(), 100.0f);
  Stick(true, 0.47f, 0.0f);
  EXPECT_TRUE(m_cam->HandleRotation());
  EXPECT_NEAR(m_cam->GetRotAng(), 100.0f + 70.0f * 0.47f * 0.47f / 30.0f, 1e-4f);
  // Without the camera button the stick does not turn the camera.
  Stick(false, 1.0f, 0.0f);
  EXPECT_FALSE(m_cam->HandleRotation());
  // Beyond the fast threshold (0.8 squared) the speed is 100 degrees a second.
  m_cam->SetRotAng(100.0f);
  Stick(true, -0.9f, 0.0f);
  EXPECT_TRUE(m_cam->HandleRotation());
  EXPECT_NEAR(m_cam->GetRotAng(), 100.0f - 100.0f * 0.81f / 30.0f, 1e-4f);
}

TEST_F(CameraTest, BlueprintTurnsInQuarterStepsThatRearmAtRest) {
  m_cam->SetMode(Cam::kCamModeBlueprint);
  m_cam->SetRotAng(90.0f);
  Stick(true, 0.9f, 0.0f);  // squared 0.81: below the 0.9 the step needs
  EXPECT_FALSE(m_cam->HandleRotation());
  Stick(true, 1.0f, 0.0f);
  EXPECT_TRUE(m_cam->HandleRotation());
  EXPECT_FLOAT_EQ(m_cam->GetRotAng(), 180.0f);
  EXPECT_FALSE(m_cam->HandleRotation());  // held: no second step
  EXPECT_FLOAT_EQ(m_cam->GetRotAng(), 180.0f);
  Stick(true, 0.0f, 0.0f);
  EXPECT_FALSE(m_cam->HandleRotation());  // back at rest: armed again
  Stick(true, -1.0f, 0.0f);
  EXPECT_TRUE(m_cam->HandleRotation());
  EXPECT_FLOAT_EQ(m_cam->GetRotAng(), 90.0f);
}

TEST_F(CameraTest, FollowedPersonInsideTheDeadZoneDoesNotMoveASettledCamera) {
  World().person = World().animator = true;
  World().personPos = EVec3(10.0f, 10.0f, 0.0f);
  m_cam->Reset();
  Frames(150);
  ASSERT_LT(m_cam->GetLookAtVel().MagSq(), 0.01f);
  ASSERT_LT(m_cam->GetEyeVel().MagSq(), 0.01f);
  const EVec3 settled = m_cam->GetTarget();
  // The view looks along +y (facing 0 plus 90 degrees): the target leads the person by 0.5 to
  // the view's left, -x.
  EXPECT_NEAR(settled.x, 9.5f, 1e-3f);
  EXPECT_NEAR(settled.y, 10.0f, 1e-3f);
  World().personPos = EVec3(10.0f, 10.3f, 0.0f);  // squared 0.09, below 0.2
  Frames(1);
  EXPECT_FLOAT_EQ(m_cam->GetTarget().x, settled.x);
  EXPECT_FLOAT_EQ(m_cam->GetTarget().y, settled.y);
  World().personPos = EVec3(10.0f, 10.5f, 0.0f);  // squared 0.25: outside
  Frames(1);
  EXPECT_NEAR(m_cam->GetTarget().y, 10.5f, 1e-4f);
  // The target stands at the look-at height above the person's ground.
  EXPECT_NEAR(m_cam->GetTarget().z, 1.52f, 1e-4f);
}

// The follow's lead ahead of a walking person is measured in the person's own time: at a fast
// game speed the person crosses the lot in a few frames, and the lead stays the one of normal
// speed instead of growing with the speed (30 times at the fastest, tiles ahead of the person).
TEST_F(CameraTest, TheLeadAheadOfAWalkingPersonDoesNotGrowWithTheGameSpeed) {
  struct Case {
    float speed;
    float leadRatio;  // the lead against normal speed's
  };
  float normalLead = 0.0f;
  for (const Case& c : {Case{1.0f, 1.0f}, Case{5.0f, 1.0f}, Case{30.0f, 1.0f}, Case{0.5f, 0.5f}}) {
    World() = CameraTestWorld();
    ETuksCam::s_params = TuksCameraParameters();
    m_cam = std::make_unique<ETuksCam>();
    World().person = World().animator = true;
    World().routing = true;
    World().speed = c.speed;
    World().personPos = EVec3(10.0f, 10.0f, 0.0f);
    m_cam->Reset();
    Frames(2);
    // A walk of 1.8 units a second of game time, along +x, for 40 frames.
    for (int f = 0; f < 40; ++f) {
      World().personPos.x += 1.8f * c.speed * _dt;
      Frames(1);
    }
    const float lead = m_cam->GetTargetPrediction().x;
    if (c.speed == 1.0f) {
      normalLead = lead;
      EXPECT_GT(lead, 0.05f);
      EXPECT_LT(lead, 1.0f);
    }
    EXPECT_NEAR(lead, normalLead * c.leadRatio, 1e-3f) << c.speed;
    EXPECT_NEAR(m_cam->GetTargetPrediction().y, 0.0f, 1e-4f);
  }
}

TEST_F(CameraTest, SetPosGivesBackItsParametersAndTheEyeDoesNotJump) {
  // Blueprint mode places the eye from the actual orbit and keeps the tilt it is given.
  m_cam->SetMode(Cam::kCamModeBlueprint);
  const EVec3 eye(3.0f, -7.0f, 6.0f), target(3.0f, 1.0f, 1.0f);
  m_cam->SetPos(eye, target, EVec3(0.0f, 0.0f, 1.0f));
  EVec3 t(0.0f), e(0.0f);
  float zoom = 0.0f, rot = 0.0f, tilt = 0.0f;
  m_cam->GetParams(t, e, zoom, rot, tilt);
  EXPECT_EQ(t, target);
  EXPECT_NEAR(zoom, (target - eye).Mag(), 1e-4f);
  EXPECT_NEAR(rot, 90.0f, 1e-3f);  // looking along +y
  EXPECT_GT(tilt, 0.0f);           // looking down
  Frames(1);
  EXPECT_NEAR((m_cam->GetEye() - eye).Mag(), 0.0f, 1e-4f);
  EXPECT_NEAR((m_cam->GetWin()->GetLookPos() - eye).Mag(), 0.0f, 1e-4f);
}

TEST_F(CameraTest, APlacedCameraStartsAtRestWhereItWasPut) {
  // A reset onto a person far from where the camera looked sets both springs moving; a placement
  // then holds the new view: no velocity left from the old goal carries it off.
  World().person = World().animator = true;
  World().liveRunning = false;  // the reset centres on the person
  World().personPos = EVec3(40.0f, 40.0f, 0.0f);
  m_cam->Reset();
  Frames(1);
  World().personPos = EVec3(10.0f, 10.0f, 0.0f);
  m_cam->Reset();
  Frames(1);
  ASSERT_GT(m_cam->GetLookAtVel().MagSq(), 1.0f);
  ASSERT_GT(m_cam->GetEyeVel().MagSq(), 1.0f);
  m_cam->ForceTarget(m_cam->GetTarget());
  EXPECT_EQ(m_cam->GetLookAtVel().MagSq(), 0.0f);
  const EVec3 placed = m_cam->GetTarget();
  Frames(1);
  EXPECT_LT((m_cam->GetActualLookAt() - placed).Mag(), 0.1f);
  EXPECT_NEAR((m_cam->GetEye() - m_cam->GetActualLookAt()).Mag(), 2.5f, 0.1f);
}

TEST_F(CameraTest, RoomIdNeedsAHouseAndIsInvalidBeforeItsFirstTile) {
  EXPECT_EQ(m_cam->CalRoomId(EVec3(5.0f, 5.0f, 0.0f)), 0);  // no house
  static EHouse s_house;
  CameraServices services = GetCameraServices();
  services.currentHouse = [] { return &s_house; };
  SetCameraServices(services);
  // Tiles are whole parts rounded up from a half: world x -0.6 and y 0.4 are tile 0.
  EXPECT_EQ(m_cam->CalRoomId(EVec3(-0.6f, 5.0f, 0.0f)), 251);
  EXPECT_EQ(m_cam->CalRoomId(EVec3(5.0f, 0.4f, 0.0f)), 251);
  // Tile 1 (from 0.5 on): the fixed world's room, none without a world.
  EXPECT_EQ(m_cam->CalRoomId(EVec3(0.5f, 0.5f, 0.0f)), 0);
}

TEST_F(CameraTest, ResetRestoresTheLimitsAFlightLeftAndFacesThePerson) {
  World().person = true;
  m_cam->InitTransportation();
  EXPECT_FLOAT_EQ(ETuksCam::s_params.maxZoom, 90.0f);
  ETuksCam::s_params.petMinZoom = 5.6f;
  m_cam->Reset();
  EXPECT_FLOAT_EQ(ETuksCam::s_params.minZoom, 2.5f);
  EXPECT_FLOAT_EQ(ETuksCam::s_params.maxZoom, 20.0f);
  EXPECT_FLOAT_EQ(ETuksCam::s_params.petMinZoom, 2.64f);
  EXPECT_FLOAT_EQ(ETuksCam::s_params.petMaxZoom, 15.0f);
  EXPECT_FLOAT_EQ(ETuksCam::s_params.eyeSpringMass, 1.0f);
  EXPECT_EQ(m_cam->GetSwitchState(), 0);
  EXPECT_FLOAT_EQ(m_cam->GetZoom(), 2.5f);
  EXPECT_FLOAT_EQ(m_cam->GetRotAng(), 90.0f);  // facing 0 plus the reset offset
  // Before live mode runs, centring puts the target on the person.
  World().liveRunning = false;
  World().facing = -3.14159265f / 4.0f;  // an eighth clockwise: 315 degrees, 405 wraps to 45
  m_cam->Reset();
  EXPECT_NEAR(m_cam->GetRotAng(), 45.0f, 1e-3f);
  EXPECT_FLOAT_EQ(m_cam->GetTarget().x, 10.0f);
  EXPECT_FLOAT_EQ(m_cam->GetTarget().y, 10.0f);
}

TEST_F(CameraTest, SpringSettlesWithoutOvershootAndSmoothStepSnaps) {
  float x = 1.0f, v = 0.0f;
  for (int i = 0; i < 60; ++i) {
    x = ETuksCam::SpringStep(x, v, 1.0f, 535.0f, 1.0f, 1.0f / 30.0f);
    EXPECT_GE(x, 0.0f);  // critically damped: never past the goal
  }
  EXPECT_LT(x, 1e-3f);
  EXPECT_FLOAT_EQ(ETuksCam::SpringStep(1.0f, v, 1.0f, 535.0f, 1.0f, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(ETuksCam::SmoothStep(0.0f, 10.0f, 3.0f, 0.1f), 3.0f);
  EXPECT_FLOAT_EQ(ETuksCam::SmoothStep(0.0f, 10.0f, 30.0f, 0.1f), 10.0f);  // never past
  EXPECT_FLOAT_EQ(ETuksCam::SmoothStep(9.99995f, 10.0f, 0.1f, 0.1f), 10.0f);
}

TEST_F(CameraTest, NearPlaneAndFieldOfViewFollowTheZoom) {
  m_cam->SetZoom(2.5f);
  EXPECT_FLOAT_EQ(m_cam->GetNearPlane(), 1.0f);
  m_cam->SetZoom(20.0f);
  EXPECT_FLOAT_EQ(m_cam->GetNearPlane(), 1.5f);
  ETuksCam::s_params.subjectKind = 1;  // a pet: its own near plane at the closest zoom
  m_cam->SetZoom(5.6f);
  EXPECT_FLOAT_EQ(m_cam->GetNearPlane(), 2.5f);
  ETuksCam::s_params.subjectKind = 0;
  m_cam->SetFov(60.0f);
  EXPECT_FLOAT_EQ(m_cam->GetZoom(), 11.25f);
}

}  // namespace

namespace {

TEST_F(CameraTest, CursorAreaHoldsTheTargetAndPinsOrPansAtItsEdges) {
  m_cam->SetMode(Cam::kCamModeCursor);
  m_cam->SetPos(EVec3(10.0f, 0.0f, 8.0f), EVec3(10.0f, 10.0f, 0.0f), EVec3(0.0f, 0.0f, 1.0f));
  m_cam->UpdateWin();
  EVec3 cursor(10.0f, 10.0f, 0.0f);
  m_cam->ValidateCursorPosition(&cursor);
  EXPECT_TRUE(m_cam->GetCursorArea().IsInQuad(EVec3(10.0f, 10.0f, 0.0f)));
  EXPECT_FALSE(m_cam->GetCursorArea().IsInQuad(EVec3(10.0f, 200.0f, 0.0f)));
  EXPECT_FALSE(m_cam->GetCursorArea().IsInQuad(EVec3(10.0f, -5.0f, 0.0f)));  // behind the eye
  // By default the camera follows the cursor instead of pinning it.
  EVec3 far(10.0f, 200.0f, 0.0f);
  m_cam->ValidateCursorPosition(&far);
  EXPECT_EQ(far, EVec3(10.0f, 200.0f, 0.0f));
  ETuksCam::s_newControlParms.moveTargetWithCursor = false;
  m_cam->ValidateCursorPosition(&far);
  EXPECT_LT(far.y, 200.0f);
  EXPECT_TRUE(std::fabs(far.x - 10.0f) < 1e-3f);
  // Mode 0 pans by 0.6 of the overshoot, and the actual target jumps along.
  ETuksCam::s_newControlParms.moveTargetWithCursor = true;
  World().interactor = true;
  World().cursor = EVec3(10.0f, 200.0f, 0.0f);
  m_cam->ValidateCursorPosition(&World().cursor);
  EVec3 pinned = World().cursor;
  m_cam->GetCursorArea().PinToQuad(pinned);
  const EVec3 before = m_cam->GetTarget();
  m_cam->Update();
  EXPECT_NEAR(m_cam->GetTarget().y, before.y + 0.6f * (200.0f - pinned.y), 1e-2f);
  EXPECT_NEAR(m_cam->GetActualLookAt().y, m_cam->GetTarget().y, 1e-2f);
}

}  // namespace
