#include "game/simulator/objects/CameraDirector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/EVec2.h"
#include "base/EVec4.h"
#include "base/core/EClock.h"
#include "base/core/EClockMan.h"
#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/core/EControllerManager.h"
#include "engine/core/EEngine.h"
#include "engine/effects/FrameEffect.h"
#include "engine/graphics/ERC.h"
#include "engine/ngc/EController.h"

namespace {

constexpr float kDirTestPi = 3.14159265358979f;
// Shot fields of view are in radians and the camera's are in degrees, so tests multiply by this on
// the way in and divide on the way out: 0.5 rad / kDirTestDeg is about 28.65 degrees.
constexpr float kDirTestDeg = kDirTestPi / 180.0f;

// A game camera that keeps what the director sets. Re-centring puts it over the Tuk at (9, 5).
class DirectedTestCamera : public DirectedCamera {
 public:
  void GetPos(EVec3& e, EVec3& t, EVec3& u) const override { e = eye, t = target, u = up; }
  void SetPos(const EVec3& e, const EVec3& t, const EVec3& u) override {
    eye = e, target = t, up = u;
  }
  // Forwards to SetPos, so a test cannot tell from the camera which of the two calls the director
  // made.
  void SetPosAndReset(const EVec3& e, const EVec3& t, const EVec3& u) override { SetPos(e, t, u); }
  float GetFov() const override { return fov; }
  void SetFov(float degrees) override { fov = degrees; }
  float GetZoom() const override { return zoom; }
  void SetZoom(float z) override { zoom = z; }
  void SetTarget(const EVec3& t) override { target = t; }
  void SetUp(const EVec3& u) override { up = u; }
  void Reset() override {}
  // Leaves up alone. The target's x of 9 is what the cancel test looks for when it checks which
  // way the returning flight faces.
  void ResetPos() override {
    target = EVec3(9.0f, 5.0f, 0.5f);
    eye = EVec3(9.0f, 0.0f, 4.0f);
  }
  void SetCenterNew(bool) override {}
  void Update() override {}
  void SetActiveNoiseSetting(int setting) override { noise = setting; }
  void SetInterpolatingToOrFromSocialModeCameraFlag(bool on) override { socialFlag = on; }
  void SetInterpolatingFromLotIntroCameraFlag(bool on) override { introFlag = on; }
  // This and the next four accessors return references to the fields, so the director's writes
  // land here directly, and a test can see both the changed limits and their return.
  float& MinFov() override { return minFov; }
  float& MaxFov() override { return maxFov; }
  float& NearPlaneMaxZoom() override { return nearMax; }
  float& NearPlaneMinZoom() override { return nearMin; }
  int32_t& SubjectKind() override { return subjectKind; }
  EVec3 GetSocialTargetOffset() const override { return EVec3(0.0f, 0.2f, 1.4f); }
  // Differs from the starting zoom of 7, so a hand-back that sets the minimum zoom shows up as 2.
  float GetMinZoom() const override { return 2.0f; }

  EVec3 eye{0.0f, -10.0f, 5.0f};
  EVec3 target{0.0f, 0.0f, 0.0f};
  EVec3 up{0.0f, 0.0f, 1.0f};
  float fov = 40.0f;
  float zoom = 7.0f;
  int noise = 3;
  bool socialFlag = false;
  bool introFlag = false;
  float minFov = 30.0f;
  float maxFov = 60.0f;
  float nearMax = 1.0f;
  float nearMin = 0.8f;
  int32_t subjectKind = 0;
};

// The system clock, set by the test.
class DirectorTestClock : public EClockMan {
 public:
  void Init() override {}
  void Update() override {}
  void Start(EClock*) override {}
  // Both read-outs ignore which clock is asked for and return the same value.
  float GetSec(EClock*) override { return now; }
  double GetSecDouble(EClock*) override { return now; }
  float now = 100.0f;
};

class DirectorTestPad : public EController {
 public:
  DirectorTestPad() { m_status = 0x7; }
  // Takes all four axes, so a test states the whole stick pose on each call. Stick 0 is the left
  // and 1 the right; axis 0 is x and 1 is y. Update runs after the four values are in.
  void Sticks(float lx, float ly, float rx, float ry) {
    ResetControllerData(true);
    UpdateStickData(0, 0, lx);
    UpdateStickData(0, 1, ly);
    UpdateStickData(1, 0, rx);
    UpdateStickData(1, 1, ry);
    Update();
  }
};

class LetterBoxRC : public ERC {
 public:
  // Draws nothing: it keeps the corners, colour and depth in call order for the test to compare,
  // and drops the two middle vectors.
  void Rect(const EVec2& c0, const EVec2& c1, const EVec2&, const EVec2&, const EVec4& colour,
            float depth) override {
    rects.push_back({c0, c1, colour, depth});
  }
  struct Bar {
    EVec2 c0, c1;
    EVec4 colour;
    float depth;
  };
  std::vector<Bar> rects;
};

// Lives at file scope because the links are plain function pointers: a lambda converts to one only
// if it captures nothing, so it could not reach a fixture member.
bool s_directorStalled = false;

class CameraDirectorTest : public animtest::AnimControllerTest {
 protected:
  // Saves each global before replacing it. The animationSpeed link is not replaced and stays as it
  // was found.
  void SetUp() override {
    m_savedLinks = CameraDirector::s_links;
    CameraDirector::s_links.directedCamera = [](void* c) -> DirectedCamera* {
      // The cast from void* checks nothing, so the key given to RegisterCurrentCamera must come
      // from a DirectedTestCamera pointer, as &m_cam does.
      return static_cast<DirectedTestCamera*>(c);
    };
    CameraDirector::s_links.simulatorStalled = [] { return s_directorStalled; };
    // The flag outlives a single test, so it is cleared here in case an earlier one ended with it
    // set.
    s_directorStalled = false;
    m_savedClock = _pClockMan;
    _pClockMan = &m_clock;
    // Saves the four slots although just slot 0 is replaced below, so TearDown restores the whole
    // table whatever the manager's Init does to it.
    for (int i = 0; i < 4; ++i) m_savedPads[i] = EControllerManager::_ctrlPads[i];
    m_savedManager = _pCtrlMan;
    EControllerManager::_ctrlPads[0] = &m_pad;
    _pCtrlMan = &m_manager;
    m_manager.Init();
    m_savedDt = _dt;
    m_savedDtLim = _dtlim15;
    // The frame time and its cap start equal, so a frame counts as 1/15 s and a 5 s hold lasts
    // about 75 frames. The hold test raises _dt alone to show the cap at work.
    _dtlim15 = 1.0f / 15.0f;
    _dt = 1.0f / 15.0f;
  }
  // The globals point at members of this fixture, so they must be restored before it is destroyed
  // or they would dangle.
  void TearDown() override {
    CameraDirector::s_links = m_savedLinks;
    _pClockMan = m_savedClock;
    _pCtrlMan = m_savedManager;
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_savedPads[i];
    _dt = m_savedDt;
    _dtlim15 = m_savedDtLim;
  }
  // The camera skeleton and a half-second shot whose one node stands at (1, 2, 3) with the field
  // of view given.
  void AddCameraShots() {
    // Tests call this before Run and build the director inside it, so the skeleton is already
    // there when the director is constructed.
    CharacterFile skeleton;
    skeleton.name = "CAM_BASE";
    CharacterFile::Node node;
    node.name = "cam";
    node.firstWord = -1;
    node.position = EVec3(0.0f, 0.0f, 0.0f);
    skeleton.nodes.push_back(node);
    skeleton.boundsRadius = 1.0f;
    AddCharacter(skeleton);
    // The three shots differ only in field of view: 0.5 rad is about 28.65 degrees, inside the
    // accepted 15 to 80, while 86 and 14 lie just outside on either side.
    m_anims.emplace_back("CAMSHOT", Shot("CAMSHOT", 0.5f));
    m_anims.emplace_back("CAMWIDE", Shot("CAMWIDE", 86.0f * kDirTestDeg));
    m_anims.emplace_back("CAMNARROW", Shot("CAMNARROW", 14.0f * kDirTestDeg));
  }
  static std::vector<uint8_t> Shot(const char* name, float fov) {
    AnimationFile f;
    f.name = name;
    // 30 frames at 60 a second give the half second that the animation test counts.
    f.frameCount = 30;
    f.rate = 60.0f;
    f.nodes.assign(1, AnimationFile::Node{0, 0, 0, 0, 0, 0, 0, 0});
    f.constants = {0.0f, 1.0f, 2.0f, 3.0f, fov};
    // The node's entries index into constants: 1 is where the position 1, 2, 3 begins, and 4 is
    // the field of view. The entries left at 0 refer to the leading 0.0.
    f.nodes[0][2] = 1;
    f.nodes[0][7] = 4;
    AnimChannelEncoder encoder;
    encoder.Put(0, 1);
    f.bitCount = encoder.BitCount();
    f.bitWords = encoder.Words();
    return WriteAnimationFile(f);
  }
  static uint32_t Anim(const char* name) { return EResourceManager::CalcId(name, true); }
  // Moves the frame counter and its parity on before each Update, as a new frame would. It does
  // not touch m_clock, so a test of a blend must advance m_clock.now itself.
  void Frames(CameraDirector& d, int n) {
    for (int i = 0; i < n; ++i) {
      ++_framecount;
      _evenodd ^= 1;
      d.Update();
    }
  }

  // These members outlive the director, which is a local of the test body, so its camera, clock
  // and pad still exist when it is destroyed.
  DirectedTestCamera m_cam;
  DirectorTestClock m_clock;
  DirectorTestPad m_pad;
  EControllerManager m_manager;
  CameraDirectorLinks m_savedLinks;
  EClockMan* m_savedClock = nullptr;
  EController* m_savedPads[4] = {};
  EControllerManager* m_savedManager = nullptr;
  float m_savedDt = 0.0f, m_savedDtLim = 0.0f;
};

TEST_F(CameraDirectorTest, AHoldOfZeroKeepsControlAndTwoSecondsCountAtMostAFifteenthPerFrame) {
  CameraDirector d;
  // Zero means no time limit rather than an immediate release: 200 frames, over 13 s, leave the
  // state unchanged.
  d.SetHoldState(0.0f);
  Frames(d, 200);
  EXPECT_TRUE(d.IsHoldState());
  // Frames of a second each count as 1/15 s: 2 s are 30 frames, released once below 0.
  _dt = 1.0f;
  d.SetHoldState(2.0f);
  Frames(d, 29);
  EXPECT_TRUE(d.IsInControl());
  // 29 frames take off 29/15 s, leaving 2 - 1.9333 = 0.0667.
  EXPECT_NEAR(d.GetHoldTime(), 2.0f / 30.0f, 1e-4f);
  // The 30th frame brings the count to about 0, where float rounding may fall on either side; the
  // 31st takes it clearly below.
  Frames(d, 2);
  EXPECT_FALSE(d.IsInControl());
  // A stalled simulator stops the count.
  d.SetHoldState(0.1f);
  s_directorStalled = true;
  Frames(d, 10);
  EXPECT_TRUE(d.IsHoldState());
  s_directorStalled = false;
  // 0.1 - 1/15 leaves 0.033 and the next frame makes it negative, so two running frames are enough
  // where ten stalled ones changed nothing.
  Frames(d, 2);
  EXPECT_EQ(d.GetState(), CameraDirector::kCamDirIdle);
}

TEST_F(CameraDirectorTest,
       RegisteringCapturesOnlyANewCameraOrWhenForcedAndReleaseGivesTheLimitsBack) {
  CameraDirector d;
  d.RegisterCurrentCamera(&m_cam, false);
  // The capture remembers the camera's 1.0 and 0.8 and then lowers them to these values.
  EXPECT_FLOAT_EQ(m_cam.nearMax, 0.6f);
  EXPECT_FLOAT_EQ(m_cam.nearMin, 0.5f);
  // Row 3 of the view matrix holds the eye position.
  EXPECT_EQ(d.GetGameCamView()[3].y, -10.0f);
  // The same camera again: no capture.
  m_cam.nearMax = 0.9f;
  // Moving the eye and the near plane makes a second capture visible: it would set the plane to
  // 0.6 and the view's y to 1.
  m_cam.eye = EVec3(1.0f, 1.0f, 1.0f);
  d.RegisterCurrentCamera(&m_cam, false);
  EXPECT_FLOAT_EQ(m_cam.nearMax, 0.9f);
  EXPECT_EQ(d.GetGameCamView()[3].y, -10.0f);
  // Forced: captured again (the near planes now remembered are 0.9 and 0.5).
  d.RegisterCurrentCamera(&m_cam, true);
  EXPECT_FLOAT_EQ(m_cam.nearMax, 0.6f);
  EXPECT_EQ(d.GetGameCamView()[3].y, 1.0f);
  // A field of view beyond the limits widens them until the release.
  d.SetFOV(70.0f * kDirTestDeg);
  EXPECT_NEAR(m_cam.maxFov, 70.0f, 1e-3f);
  EXPECT_NEAR(m_cam.fov, 70.0f, 1e-3f);
  d.SetFOV(20.0f * kDirTestDeg);
  EXPECT_NEAR(m_cam.minFov, 20.0f, 1e-3f);
  // Puts the director in control first, so the check after the release shows that control was
  // given up.
  d.SetLockState();
  d.ReleaseCurrentCamera();
  EXPECT_FALSE(d.IsInControl());
  EXPECT_EQ(d.GetCamera(), nullptr);
  EXPECT_FLOAT_EQ(m_cam.maxFov, 60.0f);
  EXPECT_FLOAT_EQ(m_cam.minFov, 30.0f);
  EXPECT_FLOAT_EQ(m_cam.nearMax, 0.9f);
  // A release gives back what the latest capture found. The forced one found the 0.5 written by
  // the first, not the initial 0.8.
  EXPECT_FLOAT_EQ(m_cam.nearMin, 0.5f);
  EXPECT_FLOAT_EQ(m_cam.zoom, 2.0f);
  EXPECT_EQ(m_cam.noise, -1);
}

TEST_F(CameraDirectorTest, AResetWhileHoldingACameraGivesItsLimitsBack) {
  CameraDirector d;
  d.RegisterCurrentCamera(&m_cam, true);
  d.SetFOV(70.0f * kDirTestDeg);
  ASSERT_FLOAT_EQ(m_cam.nearMax, 0.6f);
  d.Reset();
  EXPECT_EQ(d.GetCamera(), nullptr);
  EXPECT_FLOAT_EQ(m_cam.maxFov, 60.0f);
  // With a single capture, the values given back are the camera's initial ones.
  EXPECT_FLOAT_EQ(m_cam.nearMax, 1.0f);
  EXPECT_FLOAT_EQ(m_cam.nearMin, 0.8f);
}

TEST_F(CameraDirectorTest, TheLetterboxOnlyChangesWhileEnabledAndDrawsTwoFifthBars) {
  CameraDirector d;
  LetterBoxRC rc;
  d.Draw(&rc);
  EXPECT_TRUE(rc.rects.empty());
  d.LetterBox(true);
  d.Disable();
  d.LetterBox(false);
  // LetterBox does nothing while the director is disabled, so the bars switched on earlier remain.
  EXPECT_TRUE(d.GetLetterBox());
  d.Enable();
  d.Draw(&rc);
  ASSERT_EQ(rc.rects.size(), 2u);
  // Corners are fractions of the screen. With a bar of 0.2 the lower one starts at 1 - 0.2 = 0.8.
  const struct {
    float x0, y0, x1, y1;
  } bars[] = {{0.0f, 0.0f, 1.0f, 0.2f}, {0.0f, 0.8f, 1.0f, 1.0f}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(rc.rects[i].c0.x, bars[i].x0);
    EXPECT_FLOAT_EQ(rc.rects[i].c0.y, bars[i].y0);
    EXPECT_FLOAT_EQ(rc.rects[i].c1.x, bars[i].x1);
    EXPECT_FLOAT_EQ(rc.rects[i].c1.y, bars[i].y1);
    EXPECT_EQ(rc.rects[i].colour.w, 1.0f);
    EXPECT_EQ(rc.rects[i].colour.x, 0.0f);
    EXPECT_EQ(rc.rects[i].depth, 0.0f);
  }
  // A disabled director refuses shots, but a triggered cancel does not stop the letterbox.
  d.Disable();
  CameraShotPoint point;
  point.matrix.Id();
  d.RegisterCurrentCamera(&m_cam, false);
  // Cancelling was not allowed here, so the refusal comes from the disabled flag alone.
  d.SetCameraCut(&point);
  EXPECT_FALSE(d.IsInControl());
  EXPECT_FALSE(d.ReleaseToGameCamera());
}

TEST_F(CameraDirectorTest, ACutGoesToTheEnginePointOnTheNextUpdateWithFortyFiveDegreesForNone) {
  CameraDirector d;
  d.RegisterCurrentCamera(&m_cam, false);
  // No engine camera: an identity shot at 50 degrees and no state change.
  d.SetCameraCut(nullptr);
  EXPECT_EQ(d.GetState(), CameraDirector::kCamDirIdle);
  // There are two fallbacks: no engine point gives 50 degrees, while a point whose field of view
  // is 0, as below, gives 45.
  EXPECT_NEAR(d.GetShotFov(), 50.0f * kDirTestDeg, 1e-6f);
  CameraShotPoint point;
  point.matrix.LookAtPos(EVec3(3.0f, 4.0f, 2.0f), EVec3(3.0f, 8.0f, 0.5f), EVec3(0.0f, 0.0f, 1.0f));
  d.SetCameraCut(&point);
  EXPECT_EQ(d.GetState(), CameraDirector::kCamDirCut);
  EXPECT_TRUE(d.IsInControl());
  Frames(d, 1);
  // The cut state lasts for one Update, which places the camera and moves on to locked.
  EXPECT_EQ(d.GetState(), CameraDirector::kCamDirLocked);
  EXPECT_NEAR(m_cam.eye.x, 3.0f, 1e-4f);
  EXPECT_NEAR(m_cam.eye.y, 4.0f, 1e-4f);
  EXPECT_NEAR(m_cam.fov, 45.0f, 1e-3f);
}

TEST_F(CameraDirectorTest, ABlendTurnsAboutTheFocusPlaneOnTheSystemClockAndLocksAfterItsEnd) {
  CameraDirector d;
  // The camera looks down at 45 degrees, so its line of sight meets the height 0.5 exactly at its
  // target. The end pose is the same one shifted by 8 in x, which leaves the turn and the distance
  // unchanged.
  m_cam.eye = EVec3(0.0f, -4.0f, 4.5f);
  m_cam.target = EVec3(0.0f, 0.0f, 0.5f);
  d.RegisterCurrentCamera(&m_cam, false);
  CameraShotPoint point;
  point.matrix.LookAtPos(EVec3(8.0f, -4.0f, 4.5f), EVec3(8.0f, 0.0f, 0.5f),
                         EVec3(0.0f, 0.0f, 1.0f));
  point.fov = 40.0f * kDirTestDeg;
  d.SetCameraInterp(&point, 2.0f, CameraDirector::kCamDirInterpByTime);
  EXPECT_EQ(d.GetState(), CameraDirector::kCamDirInterp);
  EXPECT_FLOAT_EQ(d.GetInterpDuration(), 2.0f);
  // Half-way: the focus point (on the plane at 0.5) halfway, the distance to it the same.
  m_clock.now += 1.0f;
  Frames(d, 1);
  // The focus point moves from (0, 0, 0.5) to (8, 0, 0.5) and is at (4, 0, 0.5) half-way; the
  // unchanged offset (0, -4, 4) puts the eye at (4, -4, 4.5).
  EXPECT_NEAR(m_cam.eye.x, 4.0f, 1e-3f);
  EXPECT_NEAR(m_cam.eye.y, -4.0f, 1e-3f);
  EXPECT_NEAR(m_cam.eye.z, 4.5f, 1e-3f);
  // The end pose on the step that reaches t = 1, the locked state on the next.
  m_clock.now += 1.0f;
  Frames(d, 1);
  EXPECT_NEAR(m_cam.eye.x, 8.0f, 1e-3f);
  EXPECT_EQ(d.GetState(), CameraDirector::kCamDirInterp);
  Frames(d, 1);
  EXPECT_EQ(d.GetState(), CameraDirector::kCamDirLocked);
  // By speed: the largest change (8 units of position) at 4 a second takes 2 s.
  m_cam.eye = EVec3(0.0f, -4.0f, 4.5f);
  // In this mode the second argument is a speed, not a time, so the duration is 8 / 4 = 2 s.
  d.SetCameraInterp(&point, 4.0f, CameraDirector::kCamDirInterpBySpeed);
  EXPECT_NEAR(d.GetInterpDuration(), 2.0f, 1e-3f);
}

TEST_F(CameraDirectorTest, InterpToGameCameraHandsBackWithMinimumZoomAndMotionBlur) {
  CameraDirector d;
  EXPECT_FALSE(d.InterpToGameCamera(1.0f, 0));  // no camera
  d.RegisterCurrentCamera(&m_cam, false);
  d.SetLockState();
  d.LetterBox(true);
  EXPECT_TRUE(d.InterpToGameCamera(1.0f, 0));
  // The director does not fly the camera itself here: it goes idle within the call, and the flag
  // set on the camera marks the change-over.
  EXPECT_EQ(d.GetState(), CameraDirector::kCamDirIdle);
  EXPECT_FALSE(d.GetLetterBox());
  EXPECT_FLOAT_EQ(m_cam.zoom, 2.0f);
  EXPECT_TRUE(m_cam.socialFlag);
  EXPECT_TRUE(d.GetFrameEffectsManager()->MotionBlurObject()->IsEffectRunning());
  EXPECT_FLOAT_EQ(
      d.GetFrameEffectsManager()->MotionBlurObject()->GetTargetSettings().previousFrameBlendAmount,
      0.5f);
}

TEST_F(CameraDirectorTest, AStickMoveCancelsALockedShotFliesBackAtFiveAndLaterShotsAreRefused) {
  CameraDirector d;
  m_pad.Sticks(0.0f, 0.0f, 0.0f, 0.0f);
  d.RegisterCurrentCamera(&m_cam, false);
  // Must come before the stick moves, as a new director starts with cancelling not allowed.
  d.CancelEnable();
  CameraShotPoint point;
  point.matrix.LookAtPos(EVec3(5.0f, -5.0f, 4.0f), EVec3(5.0f, 5.0f, 0.5f),
                         EVec3(0.0f, 0.0f, 1.0f));
  d.SetCameraCut(&point);
  EXPECT_NE(d.GetControlFilter(), 0u);  // the left stick is masked
  Frames(d, 1);
  ASSERT_TRUE(d.IsLockedState());
  // Moves under 0.2 do not cancel; 0.2 on one axis of either stick does.
  m_pad.Sticks(0.19f, 0.0f, 0.0f, 0.0f);
  Frames(d, 1);
  EXPECT_TRUE(d.IsLockedState());
  // The 0.2 is on the right stick's y while the left stays at 0.19, so the stick that is not
  // masked can cancel too.
  m_pad.Sticks(0.19f, 0.0f, 0.0f, 0.2f);
  Frames(d, 1);
  EXPECT_EQ(d.GetState(), CameraDirector::kCamDirCancel);
  EXPECT_TRUE(d.IsCancelTriggered());
  // The flight goes to the game camera's pose from where the shot stands, turned to the Tuk it
  // re-centres on, at 5 per second of the largest change (here the turn).
  EXPECT_NEAR(d.GetShot()[3].x, 5.0f, 1e-4f);
  EXPECT_NEAR(d.GetShot()[3].y, -5.0f, 1e-4f);
  // Row 2 points backwards, hence the minus sign. Straight from (5, -5, 4) to (9, 5, 0.5) is (4,
  // 10, -3.5), about 11.3 long, so x would be near 0.35; the uncancelled shot faced along x = 0.
  EXPECT_GT(-d.GetShot()[2].x, 0.1f);  // looking towards x = 9
  EXPECT_GT(d.GetInterpDuration(), 0.0f);
  // At 5 per second, a flight under 0.5 s means a largest change below 2.5. It also lets the
  // half-second step below reach the end.
  EXPECT_LT(d.GetInterpDuration(), 0.5f);
  m_clock.now += 0.5f;
  Frames(d, 1);
  EXPECT_EQ(m_cam.noise, 0);
  m_clock.now += 1.0f;
  Frames(d, 2);
  EXPECT_FALSE(d.IsInControl());
  EXPECT_EQ(d.GetControlFilter(), 0u);
  // Refused until cancelling is allowed or forbidden again.
  d.RegisterCurrentCamera(&m_cam, false);
  // The triggered cancel survives both the hand-back and a new registration, so this cut is
  // dropped.
  d.SetCameraCut(&point);
  EXPECT_FALSE(d.IsInControl());
  // Overwrites the triggered value, which is what lets the same cut through afterwards.
  d.CancelDisable();
  d.SetCameraCut(&point);
  EXPECT_TRUE(d.IsInControl());
}

TEST_F(CameraDirectorTest, AnAnimationWithHoldAfterPlaysLocksHoldsFiveSecondsAndReleases) {
  AddCameraShots();
  Run([&] {
    CameraDirector d;
    // Inside the lambda a failed ASSERT returns from the lambda, not from the test body; nothing
    // follows Run, so the test still ends there.
    ASSERT_GT(d.GetAnimController()->GetNodeCount(), 0);
    EXPECT_FALSE(d.StartAnim(Anim("CAMSHOT"), false, true));  // no camera
    d.RegisterCurrentCamera(&m_cam, false);
    ASSERT_TRUE(d.StartAnim(Anim("CAMSHOT"), false, true));
    EXPECT_EQ(d.GetState(), CameraDirector::kCamDirAnim);
    // The limit of 100 keeps the loop from hanging if the animation does not finish. Half a second
    // is 7.5 frames, hence the range of 7 to 9.
    int frames = 0;
    while (d.GetState() == CameraDirector::kCamDirAnim && frames < 100) Frames(d, 1), ++frames;
    EXPECT_GE(frames, 7);  // half a second in fifteenths
    EXPECT_LE(frames, 9);
    EXPECT_NEAR(m_cam.eye.x, 1.0f, 1e-3f);
    EXPECT_NEAR(m_cam.eye.z, 3.0f, 1e-3f);
    EXPECT_NEAR(m_cam.fov, 0.5f / kDirTestDeg, 1e-2f);
    EXPECT_EQ(d.GetState(), CameraDirector::kCamDirLocked);
    Frames(d, 1);
    // The hold asked for by the last argument of StartAnim begins one Update after the lock.
    EXPECT_EQ(d.GetState(), CameraDirector::kCamDirHold);
    EXPECT_FLOAT_EQ(d.GetHoldTime(), 5.0f);
    // 5 - 74/15 leaves about 0.067 s; three more frames go well past zero.
    Frames(d, 74);
    EXPECT_TRUE(d.IsHoldState());
    Frames(d, 3);
    EXPECT_FALSE(d.IsInControl());
  });
}

TEST_F(CameraDirectorTest, CameraAnimationFieldsOfViewOutsideFifteenToEightyDegreesAreFortyFive) {
  AddCameraShots();
  Run([&] {
    CameraDirector d;
    d.RegisterCurrentCamera(&m_cam, false);
    const struct {
      const char* anim;
      float degrees;
    } cases[] = {{"CAMSHOT", 0.5f / kDirTestDeg}, {"CAMWIDE", 45.0f}, {"CAMNARROW", 45.0f}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.anim);
      d.AttachDummy(nullptr, nullptr);
      d.SetCameraCutAnim(Anim(c.anim));
      EXPECT_EQ(d.GetState(), CameraDirector::kCamDirCut);
      // The replacement by 45 degrees is already made when the cut is requested; the Update below
      // then passes it to the camera.
      EXPECT_NEAR(d.GetShotFov() / kDirTestDeg, c.degrees, 1e-2f);
      Frames(d, 1);
      EXPECT_NEAR(m_cam.fov, c.degrees, 1e-2f);
    }
  });
}

TEST_F(CameraDirectorTest, TheSocialShotLeavesTheCameraToThePlayerAroundTheTarget) {
  AddCameraShots();
  Run([&] {
    CameraDirector d;
    d.RegisterCurrentCamera(&m_cam, false);
    EMat4 person;
    person.Id();
    person.Translate(4.0f, 6.0f, 0.0f);
    d.AttachDummy(nullptr, &person);
    // With this animation request the director enters the social state rather than the timed
    // blend.
    d.SetCameraInterpAnim(Anim("CAMSHOT"), 1.0f, 0, 0.0f, false);
    EXPECT_TRUE(d.IsInSocialModePlayerControlledCameraMode());
    // IsInControl leaves out the social state as well as idle, so code that asks it treats the
    // camera as the player's.
    EXPECT_FALSE(d.IsInControl());
    EXPECT_EQ(m_cam.subjectKind, 2);
    EXPECT_NEAR(m_cam.target.x, 4.0f, 1e-4f);
    // The target is the person's position plus the camera's social offset: (4, 6, 0) + (0, 0.2,
    // 1.4). The matrix has no rotation, so the sum is direct.
    EXPECT_NEAR(m_cam.target.y, 6.2f, 1e-4f);
    EXPECT_NEAR(m_cam.target.z, 1.4f, 1e-4f);
    EXPECT_TRUE(m_cam.socialFlag);
    EXPECT_TRUE(d.ReleaseToGameCamera());
    // The release also undoes the subject kind, which the social shot had set to 2.
    EXPECT_EQ(m_cam.subjectKind, 0);
  });
}

}  // namespace
