// The person's animator: turns what the simulation decides (animate primitives, idling, routes,
// direct control, outfits) into tracks on the person's animation controller, keeps the person's
// props, costume description, bone particles and queued animation events, and runs the clocks
// that fire the notes of the animations it plays (footsteps, sounds, numbered events for the
// behaviour tree, rumble, bone effects).
//
// One per person, made by AnimatorFactory and bound by Initialize; the render instance (or, for a
// spawned person without one, the house) calls Update every frame; the person's primitives call
// TryAnimate, TryIdleAnimate, TryAnimateOverlay and TryChangeSuit inside the simulation tick.
// Application thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/EMat4.h"
#include "base/EBoundSphere.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "game/animation/AnimParams.h"
#include "game/animation/SAnimator.h"

struct RaycastLastHit;
class AwarenessManager;
class E3DWindow;
class EACTrack;
class EAnimController;
class EBoneParticle;
class ERNoteTracks;
class RuqTukDescription;
struct AnimParticleData;
struct EAnimNote;
struct RumbleDataElement;

// One prop worn or held by a person: its model id, its flag, and whether its model was referenced.
struct EPropItem {
  uint32_t modelId = 0;
  bool flag = false;
  bool referenced = false;
};

// What the animator reaches outside its layer: the controller's rumble, the rumble setting, the
// real-time clock and the model manager for props. Members left null take the defaults noted.
struct AnimatorServices {
  // EVibrate::VibrateAll of the game's rumble; default nothing.
  void (*vibrateAll)(int controller, float one, float two, float timeOne, float timeTwo) = nullptr;
  // The options record's rumble setting; default off.
  bool (*rumbleEnabled)() = nullptr;
  // The controller mapped to player 0; default the controller manager's answer.
  int (*playerController)() = nullptr;
  // Real time in seconds; default QTimer::RealTime.
  float (*realTime)() = nullptr;
  // Whether the model manager knows a prop's model id; default the model manager's index.
  bool (*propModelKnown)(uint32_t id) = nullptr;
  // Dresses the description in the named costume (the game installs the description's own
  // change); default none (every costume fails).
  bool (*changeToCostume)(RuqTukDescription& description, const char* costume) = nullptr;
  // The definition type byte of an object a person holds (108, 109: carried under direct
  // control); default 0.
  int (*carriedObjectKind)(cXObject* object) = nullptr;
  // The game camera's 3D window, and the picture-in-picture view's window while that view is
  // active; default none (a person that is neither forced nor selected then counts as unseen).
  E3DWindow* (*gameWindow)() = nullptr;
  E3DWindow* (*pipWindow)() = nullptr;
  // Runs every command queued with the person data manager so far; default nothing. An animator
  // going away while its person's render instance still waits for a model operation flushes them
  // first, so that no queued command meets a person without its animator.
  void (*flushCommands)() = nullptr;
};

class SmoothRouteInterpolator;
class TileList;

class SAnimator2 : public SAnimator {
 public:
  enum eAnimState {
    kAnimIdle = 0,
    kAnimWalkRun = 1,
    kAnimStandTurn = 2,
    kAnimMoveTurn = 3,
    kAnimSidestep = 4,
    kAnimPrimitive = 5,
    kAnimSocial = 6,
    kAnimSkillIdle = 7,
    kAnimObjectIdle = 8,
    kAnimFreeIdle = 9,
    kAnimImpatientIdle = 10,
    kAnimRunStop = 11,
    kAnimFreeTurn = 12,
    kAnimFreeMoveOptional = 13,
    kAnimFreeMove = 14,
    kAnimKiteSurfStart = 15,
    kAnimKiteSurfLoop = 16,
    kAnimKiteSurfEnd = 17,
    kAnimKiteSurfStart2 = 18,
    kAnimKiteSurfLoop2 = 19,
    kAnimKiteSurfEnd2 = 20,
    kAnimAwarenessTurn = 21,
    kAnimAwarenessMove = 22,
    kAnimAwarenessEndTurn = 23,
    kAnimSitToIdle = 24,
    kAnimSwirlStart = 25,
    kAnimSwirlLoop = 26,
    kAnimSwirlEnd = 27,
  };
  enum eFollowMode {
    kFollowNone = 0,
    kFollowStandToTurn = 1,
    kFollowSidestep = 2,
    kFollowMiddle = 3,
    kFollowMoveToTurn = 4,
    kFollowDone = 5,
    kFollowAwarenessStart = 6,
    kFollowAwarenessMiddle = 7,
    kFollowAwarenessEnd = 8,
  };
  enum eWalkRunStyle {
    kStyleWalk = 0,
    kStyleRun = 1,
    kStyleRun2 = 2,
    kStyleLowMotiveWalk = 3,
    kStyleLowMotiveAlt = 4,
    kStyleSidestepStart = 5,
    kStyleSidestep = 6,
    kStyleSidestepStop = 7,
    kStyleDCWalk = 8,
    kStyleDCRun = 9,
    kStyleAltWalk = 10,
  };
  enum eLocomotionState { kOnGround = 0, kSwimming = 1, kKiteSurfing = 2, kInVehicle = 3 };
  enum : uint32_t {
    kFlagPlayerControl = 1u << 0,
    kFlagWalkRunStarted = 1u << 1,
    kFlagCurveTrack = 1u << 2,
    kFlagWalkFade = 1u << 3,
    kFlagTurnStarted = 1u << 4,
    kFlagFollowDone = 1u << 5,
    kFlagShuffleInit = 1u << 6,
    kFlagProcessingNotes = 1u << 7,
    kFlagSkillNoteOption = 1u << 8,
    kFlagFxNoteOption = 1u << 9,
    kFlagOverrideCarry = 1u << 10,
    kFlagCarrying = 1u << 11,
    kFlagNoIdleOverlay = 1u << 13,
    kFlagCarryAnimation = 1u << 14,
    kFlagCarryBehavior = 1u << 15,
    kFlagCleanupSkillParticles = 1u << 16,
    kFlagCleanupFxParticles = 1u << 17,
    kFlagImpatientIdle = 1u << 18,
    kFlagLongIdlePending = 1u << 19,
    kFlagOptionalAnimPending = 1u << 20,
    kFlagKeepExecutingIdle = 1u << 21,
    kFlagDCMotionSet = 1u << 22,
    kFlagRunStopping = 1u << 23,
    kFlagImpatientStarted = 1u << 24,
    kFlagSMMotionSet = 1u << 25,
    kFlagLongIdle = 1u << 26,
    kFlagIdleOneShot = 1u << 27,
    kFlagTurnTrack = 1u << 28,
    kFlagSegmentDirection = 1u << 29,
    kFlagCurveBlend = 1u << 30,
    kFlagSmoothRouteOff = 1u << 31,
  };
  // The misc flag of a person the spawner sent away: it animates one more frame.
  static constexpr uint32_t kMiscAnimateOnce = 0x2000;
  // Sound notes fire this many milliseconds before their time.
  static constexpr int kSoundNoteLead = 400;
  static constexpr int kNoteSound = 5;
  static constexpr int kNoteFootstep = 1;
  static constexpr int kNoteEvent = 6;
  static constexpr int kNoteRumble = 7;
  static constexpr int kNoteEffectOnce = 10;
  static constexpr int kNoteBloom = 13;
  static constexpr int kNoteMotionBlur = 14;
  static constexpr int kNoteDepthOfField = 15;
  static constexpr int kNoteEffectLasting = 16;
  static constexpr int kNoteAttachEffect = 17;
  static constexpr int kNoteDetachEffect = 18;
  static constexpr int kOverlayTracks = 9;
  static constexpr float kNoFacing = -10000.0f;
  static constexpr float kUnplacedElevation = 1600.0f;
  // The record's first version that holds the costume description.
  static constexpr int kFirstVersionWithDescription = 97;
  // The save stream version of the kept description.
  static constexpr int kDescriptionStreamVersion = 12;
  // Seconds of a blend from an idle into a skill animation.
  static constexpr float kIdleToSkillBlendTime = 0.3f;
  // Locomotion tuning: blend times (s), speeds (simulation units per second), turn rates (rad/s).
  static constexpr float kDefaultBlendTime = 0.2f;
  // The idles' tuning: a long idle is drawn when the idle count reaches kReselectIdleCount - 1;
  // the impatience idle after kImpatientWaitTime s in idle state 3; a trait idle may be drawn with
  // kTraitIdleAnimChance once kIdleAnimWaitTime s have passed, the wait restarting at minus a
  // random part of kIdleAnimWaitTimeDeviation.
  static constexpr int kReselectIdleCount = 5;
  static constexpr float kImpatientWaitTime = 3.0f;
  static constexpr float kIdleAnimWaitTime = 10.0f;
  static constexpr float kIdleAnimWaitTimeDeviation = 5.0f;
  static constexpr float kTraitIdleAnimChance = 0.2f;
  static constexpr float kTurnToIdleBlendTime = 0.3f;
  static constexpr float kBlendToDefaultIdle = 0.5f;
  static constexpr float kWalkRunBlendTime = 0.1f;
  static constexpr float kTurnToTurnBlendTime = 0.2f;
  static constexpr float kOtherToTurnBlendTime = 0.1f;
  static constexpr float kSidestepBlendTime = 0.2f;
  static constexpr float kTukMoveWalkVelocity = 28.8f;
  static constexpr float kTukMoveRunVelocity = 60.8f;
  static constexpr float kRoutingSidestepVelocity = 24.0f;
  static constexpr float kFreeMoveWalkVelocity = 32.0f;
  // The radius of a person in the collision tests of a directly controlled step (tiles).
  static constexpr float kTukRadius = 0.45f;
  static constexpr float kFreeMoveRunVelocity = 92.16f;
  static constexpr float kCameraZoomVelocityFactor = 0.0f;
  static constexpr float kFreeMoveStandingTurnRate = 2.5f * 3.14159265f;
  static constexpr float kFreeMoveMovingTurnRate = 2.5f * 3.14159265f;
  static constexpr float kFreeMoveKiteSurfTurnRate = 1.25f * 3.14159265f;
  static constexpr float kSidestepStartMotionTrackPos = 0.25f;
  static constexpr float kSidestepStopMotionTrackPos = 0.7f;
  // Below this forward distance (animation units) of node 1 a walk animation is not measured.
  static constexpr float kMinWalkAnimDistance = 0.2f;
  // The longest step of direct control in one frame (simulation units).
  static constexpr float kMaxFreeMoveStep = 8.0f;
  // The turn duration (s) of a turn animation not measured yet.
  static constexpr float kDefaultTurnDuration = 0.7f;
  // Overlay track 6: the walk-turn blend (the motion curve) on smoothed routes.
  static constexpr uint32_t kWalkTurnTrack = 0x4000;
  // The standard animations of locomotion (indices into the person's standard table).
  enum StdAnimIdx {
    kStdWalkToIdle = 3,
    kStdLowMotiveWalk = 18,
    kStdWalk = 20,
    kStdRun = 21,
    kStdRunStopLeft = 49,
    kStdRunStopRight = 50,
    kStdImpatientIdle = 65,
    kStdAltLowMotiveWalk = 59,
    kStdGhostRun = 73,
    kStdGhostWalk = 74,
    kStdWalkCurve = 75,
    kStdRunCurve = 76,
    kStdSwimRunStop = 83,
    kStdAltWalk = 96,
    kStdSwirlStart = 97,  // 98 the loop, 99 the end
  };

  // Bone id -> effect id -> particle (owned).
  typedef std::map<uint32_t, std::map<uint32_t, EBoneParticle*>> ParticleMap;

  explicit SAnimator2(int type = 0);
  ~SAnimator2() override;
  SAnimator2(const SAnimator2&) = delete;
  SAnimator2& operator=(const SAnimator2&) = delete;

  static AnimatorServices& Services();
  // Takes a reference, through the animation manager, on every animation of the baby's, the
  // child's and the adult's required lists (loading each that is not loaded yet), so that they stay
  // loaded for the whole game. Called once at the global load.
  static void PreloadAnimations();

  // ---- The interface ----
  bool Initialize(cXPerson* person) override;
  void Render(int) override {}
  void Update() override;
  void Reset() override;
  void SnapToGrid() override { m_snapToGrid = 1, ++m_gridSnaps; }
  void ForceLocation() override { SnapToGrid(); }
  int TryAnimate(StackElem* frame, const AnimateNewParam* param) override;
  int TryIdleAnimate(StackElem* frame, IdleAnimateParam* param) override;
  int TryChangeSuit() override;
  void SetAnimDisplacements(float dx, float dy, float dd) override {
    m_displacement[0] = dx, m_displacement[1] = dy, m_displacement[2] = dd;
  }
  // Following the person's route: begun by the routing, asked each tick whether it is over (2
  // while walking, 1 when done and placed, 0 when not following or blocked), ended by the routing.
  void BeginFollow(float distance) override;
  int FollowOneStep() override;
  bool EndFollow() override;
  bool IsFollowing() const override { return m_followState != 0; }
  bool IsInterruptable() const override { return true; }
  bool DequeueAnimEvent(int* out) override;
  void ReconStream(ReconBuffer* buffer, int version) override;
  void ResetCensorship() override { m_censored = 0; }
  void SetPixelated(int level) override { m_pixelated = level; }
  void Dress(const PropRef* entry) override;
  bool PreloadDress(const PropRef* entry) override;
  void Undress(const PropRef* entry) override;
  // Slots 0 and 1: the orientation of the nodes of bones 0 and 1; slot 2: node 0's orientation
  // turned by -pi/2 about x; other slots leave `out` as it is (false).
  bool GetSlotOrient(EMat4& out, unsigned int slot) override;
  // The props' models, in list order, once loaded (with flaggedOnly only the flagged ones); nothing
  // while the render instance has a queued model operation.
  void DrawProps(ERC* rc, bool flaggedOnly, EShader* shader) override;
  void DrawPropsShadow(ERC* rc);
  bool PropsHaveAlpha() const;
  void DrawCensor(ERC*) override {}
  bool GetBonePos(BoneIdx bone, EVec3& out) override;
  EVec3 GetPos() const override { return m_position; }
  void GetBonePosAndDirForParticle(unsigned int bone, EMat4& out) override;
  void AttachParticleEffect(unsigned int bone, unsigned int effectId, int flags) override;
  void DetachParticleEffect(unsigned int bone, unsigned int effectId, int flags) override;
  // A particle effect a behaviour tree asks to start on the person (two words the tree passes
  // unchanged). The person animator starts no effect this way: it does nothing and answers 0 (not
  // started), so the tree's primitive goes on along its false branch. Effects on a person come
  // from its animations' effect notes and from AttachParticleEffect.
  int StartParticleEffectFromQueltPrimitive(uint32_t, uint32_t) override { return 0; }
  void SetIdleInitialized(bool on) override { m_idleInitialized = on ? 1 : 0; }
  float GetRealDir() const override { return m_direction; }
  // The object of awareness, kept by the awareness manager.
  void SetAwareOfObject(cXObject* object) override;
  void SetAwareOfObjectKilled(cXObject* object) override;
  void ClearAwareOfObject(cXObject* object) override;
  void ClearAwareOfObject() { ClearAwareOfObject(GetAwareOfObject()); }
  void ResetAwarenessManager();

  // ---- Life cycle and queries ----
  AwarenessManager* GetAwarenessManager() const { return m_pAwareness; }
  // The skeleton node of a named bone (-1 when the kind sets none).
  int GetBoneIndex(BoneIdx bone) const {
    return bone >= 0 && bone < kBoneCount ? m_boneIndices[bone] : -1;
  }
  void SetBoneIndex(BoneIdx bone, int node) {
    if (bone >= 0 && bone < kBoneCount) m_boneIndices[bone] = node;
  }
  const std::map<std::pair<uint32_t, bool>, uint32_t>& GetOverlayAnims() const {
    return m_overlayAnims;
  }
  int GetType() const { return m_type; }
  cXPerson* GetPerson() const { return m_pPerson; }
  // Takes over another animator's placement, facing, locomotion and player control.
  void CopyFrom(const SAnimator2& other);
  bool GetIdleInitialized() const { return m_idleInitialized != 0; }
  cXObject* GetAwareOfObject() const;
  int GetPixelated() const { return m_pixelated; }
  bool GetPlayerControl() const { return (m_flags & kFlagPlayerControl) != 0; }
  // Sets the flag and passes it on to the controller and the awareness manager.
  void SetPlayerControl(bool on);
  bool IsRouting() const { return m_followState == 1; }
  bool IsInVehicle() const { return m_locomotionState == kInVehicle; }
  bool IsKiteSurfing() const { return m_locomotionState == kKiteSurfing || m_kiteSurfing; }
  void SetKiteSurfing(bool on) { m_kiteSurfing = on; }
  bool IsDirectControlEnabled() const { return m_animState >= 9 && m_animState <= 20; }
  // The simulation moves the person: no player control, or following a route, in motive failure,
  // a ghost, running an interaction, or a skill animation still playing.
  bool IsSimulatorControlled() const;
  int GetPortalMode() const { return m_portalMode; }
  void SetPortalMode(int mode) { m_portalMode = static_cast<int8_t>(mode); }
  void EnableSmoothRoute() { SetFlag(kFlagSmoothRouteOff, false); }
  // Turns route smoothing off until EnableSmoothRoute: the walk-turn blend fades, the monitored
  // track is let go at the speed of the style, and the style the behaviour asked for is taken.
  void DisableSmoothRoute();
  // False once smoothing is off; a run of style 2 or swimming turns it off for good.
  virtual bool IsSmoothRouteEnabled();
  bool IsSmoothRoute() { return IsSmoothRouteEnabled(); }
  void SetWalkRunStyle(int style) { m_walkRunStyle = style; }
  int GetWalkRunStyle() const { return m_walkRunStyle; }
  int GetPrevWalkRunStyle() const { return m_prevWalkRunStyle; }
  const float* GetAnimDisplacements() const { return m_displacement; }
  int GetGridSnaps() const { return m_gridSnaps; }
  void setAnimationDirectionToPersonDirection();
  float getPersonDirection() const;
  void DetachMonitoredTrack();
  // Releases the animations kept for the next primitives.
  void ClearPreloadedAnims();
  int GetPreloadClears() const { return m_preloadClears; }
  void SetDesiredAnimState(int state) { m_desiredAnimState = state; }
  void SetDesiredFacing(float angle);

  // ---- The frame ----
  // The frame's steps for a person the spawner lists (Update checks that first).
  void AnimateFrame();
  // Once after a load (the stream sets the check): a person in an outfit other than 0 has its
  // render instance told not to draw the outfit-change curtain.
  void UpdateCheckDrawCurtain();
  void SetCheckDrawCurtain() { m_checkDrawCurtain = 1; }
  // Chooses the animation state from follow mode, control and the executing track.
  void setAnimationState();
  // Calls the handler of the current animation state (see the table in the source).
  virtual void handleAnimState();
  void updateRenderAnimation();
  int GetCurrentLocomotionState();
  // The locomotion state in force (on the ground, swimming, kite surfing, in a vehicle).
  int GetLocomotionState() const { return m_locomotionState; }
  void UpdateLocomotionState(int state);
  int GetAnimState() const { return m_animState; }
  void SetAnimState(int state) { m_animState = state; }
  float GetTimeMultiplier() const { return m_timeMultiplier; }
  void SetSpeedFactor(float factor) { m_speedFactor = factor; }
  // The handlers the table names and the idle overlay's stop, counted each time they run (the
  // counts show which handler served a frame).
  enum Handler {
    kHandleIdle, kHandleWalkRun, kHandleTurn, kHandleSidestep, kHandleSkillIdle,
    kHandleImpatient, kHandleRunStop, kHandleFreeMove, kHandleSitToIdle, kStopIdleOverlay,
    kHandlerCount
  };
  int GetHandlerCount(Handler h) const { return m_handlerCalls[h]; }
  // Stops the idle overlay. No animator kind plays an idle overlay (selecting one does nothing), so
  // stopping one has nothing to stop; the call is only counted.
  void stopIdleOverlay() { Count(kStopIdleOverlay); }

  // ---- Idles ----
  // The standard animations of the idles.
  enum IdleAnimIdx {
    kStdIdleState1 = 1,
    kStdIdleState2 = 2,
    kStdDCImpatientIdle = 65,
    kStdImpatienceIdle = 66,
    kStdLongIdle1 = 67,
    kStdLongIdle2 = 68,
    kStdLongIdle3 = 69,
    kStdDefaultIdle = 70,
    kStdSwimIdle = 83,
  };
  // One frame of the idle states 0, 8 and 9: the next idle when the current one completes (the
  // default idle, now and then a long idle or a trait idle), the idle of the person's idle state.
  void handleIdleAnimation();
  void handleSkillIdleAnimation();
  // The standard animation index of the next idle; counts the default idles and draws and loads
  // the long idle.
  virtual int selectRandomIdle();
  // Starts the next idle on the main track at once.
  virtual void StartDefaultIdle();
  void SetIdleInitializedFromPerson(bool on);
  void SetPendingOptionalAnim(AnimRef anim);
  void ClearOptionalPendingAnim();
  AnimRef LoadOptionalIdleAnim();
  void UnloadOptionalIdleAnim();
  void UnloadPendingLongIdleAnim();
  // Asks for an animation to be loaded (kept until the preloads are released).
  void PreloadAnim(AnimRef anim);
  // Whether the animation manager holds the animation.
  virtual bool IsAnimHeld(uint32_t id) const;
  // The locomotion's replacement of a standard animation index: burning on the ground, swimming.
  virtual int GetLocomotionAnimIndex(int index) const;
  // An optional idle (a critical motive, burning) to play: true with its index in `index` (70
  // when none).
  virtual bool SelectOptionalIdle(int& index);
  // The idle of one of the person's traits for its species; 0 without one.
  uint32_t TraitIdleAnim() const;
  // Idle playback: looping at the time multiplier.
  void SetIdleAnimPlaybackParameters(EACTrack* track);
  int GetIdleCount() const { return m_idleCount; }
  int GetLongIdleIndex() const { return m_longIdleIndex; }
  float GetIdleWaitTimer() const { return m_idleWaitTimer; }
  float GetImpatienceTimer() const { return m_impatienceTimer; }
  bool IsTraitIdlePending() const { return m_traitIdlePending != 0; }
  uint32_t GetTraitIdleAnim() const { return m_traitIdleAnim; }

  // ---- Route following ----
  // The person's route points (the person owns them); null before Initialize.
  TileList* GetRoute() const { return m_pRoute; }
  void SetRoute(TileList* route) { m_pRoute = route; }
  SmoothRouteInterpolator* GetSmoothRoute() const { return m_pSmoothRoute; }
  int GetFollowState() const { return m_followState; }
  int GetFollowMode() const { return m_followMode; }
  int GetRouteIndex() const { return m_routeIndex; }
  int GetMinMovementIndex() const { return m_firstMoveIndex; }
  float GetDirection() const { return m_direction; }
  void SetDirection(float direction) { m_direction = direction; }
  float GetSpeed() const { return m_speed; }
  float GetMotionParam() const { return m_motionParam; }
  float GetMovingTurnRate() const { return m_movingTurnRate; }
  void SetMovingTurnRateValue(float rate) { m_movingTurnRate = rate; }
  void SetTimeMultiplier(float multiplier) { m_timeMultiplier = multiplier; }
  int GetAutoRunState() const { return m_autoRunState; }
  int determineWalkRunStyle(float distance);
  bool StartAutoRun(float distance);
  void setFirstFollowMode(int mode);
  void setFollowMiddle();
  void setFollowEnd();
  void setFollowDone();
  bool endFollowDone();
  // The frame step of a follow: the modes run in turn while one finishes within the frame.
  void moveAnimation();
  void moveAnimation(float dt);
  // Places the person at the route point nearest the animation and sets its facing.
  void endMoveAnimation();
  float getDesiredDir();
  float getDeltaDirFromDesiredDir(float desired) const;
  void updateDesiredAndDeltaDir(float& desired, float& delta);
  float GetTurnRate() const;
  void SetMovingTurnRate(int pointCount, float delta);
  bool followStandToTurnUpdate(float& desired, float& delta, float dt);
  bool followMoveToTurnUpdate(float& desired, float& delta, float dt);
  bool followDoneUpdate(float& desired, float& delta, float dt);
  bool followMiddleUpdate(float& desired, float& delta, float dt);
  bool followSidestepUpdate(float& desired, float& delta, float dt);
  bool advanceAlongNode(float& remaining);
  bool moveTowardsDestination(float& remaining, const EVec2& target);
  float getUseSpeed(float v, float rampTime, float dist, float dt) const;
  void EnableWalkFade(uint32_t& flags, float dist, float v, float stopTime) const;
  void sidestepAlongNode(float& remaining);
  void UpdatePortalMode();
  bool UpdateNPCAutoRunState();
  void UpdateNPCAutoRun();
  bool EndAutoRun();

  // ---- The walls that hide a person from the camera ----
  // The world presentation's walls, installed by the game: `collect` lists, in the current level's
  // order, its visible wall parts that can hide a person (walls, neither shadows, windows nor
  // diagonal walls); `bounds` gives a wall's box, `isHidden` and `isOpaque` its state at the time
  // asked. Without them there are no walls.
  struct WallServices {
    void (*collect)(std::vector<const void*>& out) = nullptr;
    void (*bounds)(const void* wall, EVec3& min, EVec3& max) = nullptr;
    bool (*isHidden)(const void* wall) = nullptr;
    bool (*isOpaque)(const void* wall) = nullptr;
  };
  static WallServices& GetWallServices();
  // The class-wide wall list lives from a level's global data to its unloading and is rebuilt on
  // the first search after it was marked dirty (a house or level change).
  static void InitStaticAnimationElements();
  static void DeallocateStaticAnimationElements();
  static void SetWallArrayDirty() { s_bwallArrayDirty = true; }
  static bool ShouldUpdateWallArray() { return s_bwallArrayDirty; }
  static size_t GetWallCount() { return s_wallPartArray.size(); }
  // The nearest shown opaque wall that the ray from `origin` along `dir` (normalised) enters at a
  // distance above 0 (of equal distances the earlier wall), among the walls with a corner nearer
  // than maxDistSq squared; null, with dist the largest float, for none.
  static const void* FindClosestWall(const EVec3& origin, const EVec3& dir, float& dist,
                                     float maxDistSq);
  // Whether a wall hides the point, taken 2 units high (the caller's point changes), from the eye:
  // an opaque wall lies at least one unit nearer the eye than the point.
  static bool IsTukOccluded(const EVec3& eye, EVec3& point);
  // The spheres of the person (radius 3): at its position, and at bone 3 of its last pose.
  void GetCurrentTukSphere(EBoundSphere& out) const;
  void GetAnimTukSphere(EBoundSphere& out) const;

  // ---- Positions and the ground under the person ----
  void SetPos(float x, float y) { m_position.x = x, m_position.y = y; }
  void SetPos(const EVec3& p) { m_position = p; }
  float GetElevation() const { return m_elevation; }
  // Both forget the last ground sample, so that the next UpdatePos places the person afresh; the
  // first also forgets the elevation, the second only when asked. A teleport that moves the person
  // leaves its last pose behind: the reference bones (2 and 3) read as not placed until the
  // character is posed at the new place.
  void Teleport(const EVec3& p);
  void Teleport(float x, float y, bool resetElevation);
  // Forgets the last ground hit the collision tests keep, as a person put down afresh needs.
  void ResetLastRaycastHit();
  // The ground samples: 0 the accepted height at the last raycast point (simulation units), 4 the
  // last accepted height (engine units), the reference of the step test; 1 to 3 are filled by
  // nothing. kUnplacedElevation means none.
  static constexpr int kRaycastSamples = 5;
  static constexpr float kStepThreshold = 0.8f;
  static constexpr float kWaterStepThreshold = 0.95f;
  // The surface attribute bit of ground that bounds routing (nobody walks onto it).
  static constexpr uint32_t kRoutingBoundaryBit = 0x10;
  // The ground classifications of wet sand and water (GetRaycastSurfaceType); 8 is a surface code
  // the swim outfit also answers to.
  static constexpr int kSurfaceWetSand = 2;
  static constexpr int kSurfaceWater = 3;
  static constexpr int kSurfaceSwimOutfitOther = 8;
  float GetRaycastElevation(int i) const { return m_raycastElevations[i]; }
  // The surface kind of the last accepted ground hit (0 other, 1 sand, 2 wet sand, 3 water); 0
  // before the first.
  int GetCurrentSurfaceType() const { return m_surfaceType; }
  const EVec2& GetRaycastPosition() const { return m_raycastPosition; }
  // Casts short rays straight down onto the outer-lot ground under p (simulation units) and keeps
  // the height when it lies within a step of the last accepted one; nothing when neither p nor
  // the facing changed since the last cast, or when the spawner does not list the person.
  void UpdateRaycastElevations(const EVec2& p);
  // The game-wide debug options that govern the ground rays, "disable_additional_raycasting" (off
  // when not installed) and "enable_uneven_terrain" (on when not installed); the game installs
  // its cheat table's two flags.
  static const bool* s_disableAdditionalRaycasting;
  static const bool* s_enableUnevenTerrain;
  // Simulation positions (16 to a tile, in tile order) in the engine's world units and order:
  // x and y exchanged and every coordinate divided by 16.
  static void convertAnimationFormatToEngineFormat(const EVec3& in, EVec3& out) {
    out = EVec3(in.y / 16.0f, in.x / 16.0f, in.z / 16.0f);
  }
  EVec3 GetEngineFormatPos() const {
    EVec3 out;
    convertAnimationFormatToEngineFormat(m_position, out);
    return out;
  }
  // Moves the person to p (simulation units) when there is ground there within a step: its
  // elevation and the person object's become the ground's height. False, and the person stays,
  // when there is none (the caller treats the way as blocked).
  bool UpdatePos(const EVec2& p);
  // While the person swims the facing follows the turn's root rotation, brought into (-pi, pi];
  // on the ground nothing changes.
  virtual void UpdateTukDirection(float angle);
  // The model matrix of the person where it stands: turned by its facing, at its engine position,
  // on an upper floor at the story's floor height and indoors on level 1 raised by 0.05.
  // With a character scale other than 1 the matrix is scaled by it before the turn.
  void ComputeModelMatrix(EMat4& out, float characterScale = 1.0f) const;
  // The last step of the frame for a person whose render instance has a loaded model: the model
  // matrix, the controller's advance, the pose computed only for a person a window sees and no
  // wall hides (always for the selected person and after a forced compute), the instance's
  // bounds, shadow bounds and orientation, the reference bones, and the swimmer's facing.
  void positionCharacter();
  // The facing the person is drawn with: on the ground its direction; while swimming the turn
  // track's progress from the turn's start (the child's rule holds on the ground as well).
  virtual float GetZRotation() const;
  // The turn-and-blend rule of the drawn facing; with freeTurnIsTurn state 12 counts as a turn.
  float ComputeZRotation(bool freeTurnIsTurn) const;
  // The pose's reference bones (slots 2 and 3) as the last positioning left them.
  const EVec3& GetBonePos2() const { return m_bonePos2; }
  const EVec3& GetBonePos3() const { return m_bonePos3; }
  const EMat4& GetBone2Matrix() const { return m_bone2Matrix; }
  bool GetForceCompute() const { return m_forceCompute != 0; }
  // How much a person standing inside a room on the ground floor is raised (engine units).
  static constexpr float kIndoorLift = 0.05f;
  // Writes the facing to the person as an eighth of a turn (object attribute 1).
  void setPersonDirection(float angle);
  void DrawTuk(bool show);
  float getPersonX() const;
  float getPersonY() const;

  // ---- Locomotion ----
  virtual bool rotateAnimation(float dt, float desired, float delta);
  void initShuffleRotation(float delta);
  static int getShuffleDirFromDeltaDir(float delta);
  static float GetAnimationTurnAngle(int dir);
  float setRotationRateFromShuffleDir(int dir, float delta);
  void getTurnSkillID(AnimRef& out, int dir, bool& mirrored);
  void initWalkRun();
  void initWalkRunFadeOut();
  void getWalkRunSkillID(AnimRef& out);
  void getMotionCurveSkillID(AnimRef& out);
  void UpdateWalkRunStyleForMovingTurns();
  void UpdateWalkRunAnimation();
  void UpdateWalkRunMonitoredTrack(float intensity);
  float GetWalkRunIntensityRatio() const;
  virtual void setMovementVelocityFromAnimation();
  void setSideStepSpeedFromAnimation(AnimRef anim);
  // The speed (simulation units per second) that animation's node 1 moves forward over its
  // frames; 0 when it cannot be measured (one frame, no position channel, too short a step).
  static float MeasureAnimSpeed(AnimRef anim);
  void initSidestep();
  void getSidestepSkillIDs(AnimRef& blend, AnimRef& pure, float angle);
  float getSidestepIntensity() const;
  bool getIsLeftFootUp();
  void handleWalkRunAnimation();
  void handleTurnAnimation();
  void handleSidestepAnimation();
  void handleRunStopAnimation();
  // State 10: the impatient idle starts on the main track once; without an impatient animation the
  // wait is over at once and the person goes back to acting on its own.
  void handleImpatientIdleAnimation();
  void handleFreeMoveWalkRunAnimation();
  // The outfit-change swirl: states 25 (start), 26 (loop) and 27 (end) play standard animations
  // 97, 98 and 99; the clothing change of the render instance starts the swirl and ends its loop,
  // whether the player or a behaviour changed the outfit.
  virtual bool UseSwirlingStates() const;
  bool IsSwirling() const { return m_animState >= kAnimSwirlStart && m_animState <= kAnimSwirlEnd; }
  virtual void updateSwirlState();
  void handleSwirlAnimation();
  // The clean-up of a moving turn's track when the controller deactivates it: bit 0 of the bits
  // clears the turn-track flag of the animator the handle names (a destroyed animator's handle
  // names none).
  static void TrackCleanup(uint32_t animator, uint32_t bits);
  void WalkToTurnTrackEnd() { SetFlag(kFlagTurnTrack, false); }
  uint32_t GetCleanupHandle() const { return m_cleanupHandle; }
  // Tests a step (simulation units) against the environment and, unless the person is a ghost,
  // the objects of its level; on a hit `to` is moved to the last free point (its z kept) and the
  // answer is true.
  bool CheckCollision(const EVec3& from, EVec3& to);
  // Direct control's states, each frame while the player controls the person and no route is
  // followed: a turn towards the desired facing, the end of the impatient idle, the stop from a run
  // and the desired walk, run or stand.
  virtual void updateFreeMoveState();
  // After a direct-control turn: stand (desired 9 or 12), else the desired state.
  void SetNextStateFromCompletedTurn();
  int GetDesiredAnimState() const { return m_desiredAnimState; }
  float GetDesiredFacing() const { return m_desiredFacing; }
  void SetCameraZoomRatio(float ratio) { m_cameraZoomRatio = ratio; }
  virtual float GetMovementVelocityFromStyle(int style) const;
  virtual float GetTrackScaleVelocityFactor() const { return 1.0f; }
  virtual float GetMinWalkTurnRadius() const { return 0.001f; }
  virtual int GetWalkToRunDistance() const { return 16; }
  virtual int GetRunToWalkDistance() const { return 32; }
  float GetWalkAnimSpeed() const { return m_walkAnimSpeed; }
  float GetRunAnimSpeed() const { return m_runAnimSpeed; }
  uint32_t GetMeasuredSpeeds() const { return m_measuredSpeeds; }
  float GetTurnDuration(int kind, int dir) const { return m_turnDurations[kind][dir + 5]; }
  float GetShuffleTurnRate() const { return m_shuffleTurnRate; }
  float GetTurnRateCorrection() const { return m_turnRateCorrection; }
  int GetShuffleDir() const { return m_shuffleDir; }

  // ---- Clocks ----
  void SetSkillName(AnimRef anim);
  void UpdateProcessSkillEvents(float stepMs);
  void UpdateProcessOverlayEvents(float stepMs);
  // The skill clock's step: the notes of the milliseconds advanced over fire; a looping idle's
  // clock wraps past its last note.
  void AdvanceSkillClock(float stepMs, bool looping);
  // Overlay track i's clock step for its animation of `duration` milliseconds.
  void AdvanceOverlayClock(int i, AnimRef anim, int duration, float stepMs);
  void CheckForInstanceLoss(bool backwards);
  int GetSkillElapsedMs() const { return m_skillElapsedMs; }
  void SetSkillElapsedMs(int ms) { m_skillElapsedMs = ms; }
  float GetSkillTimeRemainder() const { return m_skillTimeRemainder; }
  AnimRef GetSkillAnim() const { return m_skillAnim; }
  int GetOverlayElapsedMs(int i) const { return m_overlayElapsedMs[i]; }
  void SetSkillEventsActive(bool on) { m_skillEventsActive = on ? 1 : 0; }

  // ---- Events ----
  void QueueAnimEvent(int event) { m_animEventQueue.push_back(event); }
  const std::vector<int>& GetAnimEventQueue() const { return m_animEventQueue; }
  void processEvents(const AnimRef& anim, int start, int count, bool reverse, bool fx);
  void eventHandler(const EAnimNote& note, int index, int offset);
  virtual void PlayBySource(const char* name, short source, int offset, bool footstep = false);
  void footstepEvent(const char* name);
  // The footstep sound of a footstep note for the selected person (none while swimming or without
  // a render instance): "foot_<action>_<surface>_<shoe>", the action "step" for the notes "drag",
  // "slide", "stomp" and "turn"; a name too long for its buffer is not played.
  void playFootprint(const char* name);
  // The footstep surface of the person's tile (an index of kSurfaceTypeTable).
  virtual int GetSurfaceType() const;
  // The person's shoe in kShoeTypeTable: slippers for a service person, bare feet when the shoe
  // body part is at its nude clothing set, else slippers; -1 (no footstep) without a description.
  virtual int GetFootprintShoe() const;
  static const char* const kShoeTypeTable[6];
  static const char* const kSurfaceTypeTable[10];
  // The longest footstep sound name, with its terminating zero.
  static constexpr int kFootprintNameSize = 260;
  void playRumble(const RumbleDataElement* pattern);
  // The rumble throttle shared by every animator (real seconds).
  static void ResetRumbleWindow();
  bool MakeSureAllAnimEventsAreDone(AnimRef anim, int& clock);
  int ProcessDequeueEvent(const AnimateNewParam* param, int value, StackElem* frame);
  int ProcessNoDequeueEvent(const AnimateNewParam* param, int value, StackElem* frame);
  void PreloadEvents(AnimRef anim);
  void procBoneParticleEvt(const AnimParticleData* data, int kind);
  void cleanupParticles(ParticleMap& map);
  void cleanupParticlesDelayed(ParticleMap& map);
  void cleanupParticlesImmediate(ParticleMap& map);
  const ParticleMap& GetSkillParticles() const { return m_skillParticles; }
  const ParticleMap& GetFxParticles() const { return m_fxParticles; }
  int GetSkillEventCount() const { return m_skillEventCount; }
  int GetSkillEventsHandled() const { return m_skillEventsHandled; }
  uint32_t GetFlags() const { return m_flags; }
  // The named effects of the burning and smelly moodlets: every node of the effects attachment of
  // the name is attached on (or detached from) its bone. The animator also keeps the names of the
  // running ones.
  void SpawnParticleEffect(const char* name);
  void EndParticleEffect(const char* name);
  void WalkNamedEffect(const char* name, bool attach);
  const std::vector<std::string>& GetParticleEffects() const { return m_particleEffects; }
  // The sounds and footsteps played (name, offset), for the person's own record of its notes.
  int GetFootstepCount() const { return m_footsteps; }

  // ---- Primitives ----
  int TryAnimateOverlay(StackElem* frame, const AnimateNewParam* param);
  // ---- Overlays: up to nine overlay animations, keyed by (animation, mirrored) ----
  bool StartOverlay(unsigned int anim, const AnimateNewParam* param);
  bool StartOverlay(unsigned int anim, bool mirrored);
  bool StopOverlay(unsigned int anim, bool mirrored);
  bool OverlayAnimPlaying(const std::pair<uint32_t, bool>& key) const;
  // The overlay track of the key; -1 ("no track") for a key never started, which stays absent.
  int GetOverlayTrackindex(const std::pair<uint32_t, bool>& key) const;
  void AddOverlayAnim(const std::pair<uint32_t, bool>& key, uint32_t index);
  void RemoveOveralyAnim(const std::pair<uint32_t, bool>& key);
  // ---- Preloading ----
  // A primitive that only preloads: done tells whether it answered.
  int PreloadOnly(bool& done, const AnimateNewParam* param, AnimRef& anim, StackElem* frame);
  // Asks for the animation; whether it is loaded. False for an id the manager does not know.
  bool PreloadAnimId(uint32_t id);
  void CheckAnimPreload();
  bool IsAnyAnimPreloading() const;
  // ---- Carrying ----
  // The carry overlay (overlay 3) and its blend times.
  static constexpr uint32_t kCarryTrack = 0x800;
  static constexpr float kCarryBlendTime = 0.6f;
  virtual void startCarry() {}
  void updateCarryAnimation();
  void stopCarry();
  void clearSuspendedCarry();
  // Behaviours 2 and 5 of the animate primitive; the base answers 1 and does nothing.
  virtual int CarryBehavior(const AnimateNewParam* param, short index, AnimRef& anim, StackElem* frame);
  int CarryBehaviorWithArms(const AnimateNewParam* param, short index, AnimRef& anim,
                            StackElem* frame, const float* arm, bool adult);
  virtual void lockHandsUpCarryNodes() {}
  void lockCarryArmNodes(const float* array, EACTrack* track);
  void lockCarryArmNodes(const float* array, int trackFlags);
  virtual void SetFXNodeArrayBlendFactor(EACTrack* track) { (void)track; }
  int GetCarryState() const { return m_carryState; }
  // ---- Outfits ----
  // Once per frame: the outfit category (person data 2) is worn when it changed.
  void updateRenderModels();
  bool wearNormal(int category);
  bool setNewModel(const char* costume, bool, bool);
  bool setJobModel(bool next);
  static const char* GetCostumeName(int category);
  bool removeCostume() { return true; }
  bool HasQueuedOperation() const;
  virtual bool IsChangingClothes() const;
  // Once per frame: the censor of skeletons of more than 64 nodes from person data 11.
  void updateCensor();
  int GetCensored() const { return m_censored; }
  // ---- Kite surfing ----
  virtual void EnterKiteSurfingMode();
  virtual void LeaveKiteSurfingMode();
  virtual void UpdateKiteSurfingLoop();
  // The kite board's slot on the person and its entries: leaving the water, and the loop every
  // five game minutes.
  static constexpr int kKiteBoardSlot = 2;
  static constexpr short kKiteBoardLeaveEntry = 4;
  static constexpr short kKiteBoardLoopEntry = 5;
  void QueueKiteBoardInteraction(int entryIndex, const short* stackVars);
  virtual void updateKiteSurfOrientation();
  virtual void updateKiteSurfPosition();
  virtual void handleKiteSurfAnimation();
  virtual void updateKiteSurfFreeMoveState();
  const EVec3& GetMotionVelocity() const { return m_motionVelocity; }
  void SetMotionVelocity(const EVec3& v) { m_motionVelocity = v; }
  int GetKiteSurfState() const { return m_kiteSurfState; }
  int resolveSkillForPrimitive(StackElem* frame, const AnimateNewParam* param, AnimRef& out);
  int resolveSkillForPrimitive(StackElem* frame, const IdleAnimateParam* param, AnimRef& out);
  int loadSkillAnim(AnimRef anim);
  int SelectAlgorithmicIdle(AnimRef& out);
  bool startSkill(AnimRef anim, bool backwards, unsigned int trackFlags, float startTime,
                  bool mirrored);
  void stopCurAnim(bool resetClock);
  bool isAnimationDone();
  bool ShouldEndSkillTrack();
  bool ProcessAnimatePrimitiveNotEntered(int& out, const AnimateNewParam* param, AnimRef& anim,
                                         StackElem* frame, bool overrideCarry, bool mirrored);
  int BackgroundBehavior(const AnimateNewParam* param, short index, AnimRef& anim);
  int FXAnimationBehavior(const AnimateNewParam* param, short index, AnimRef& anim,
                          StackElem* frame);
  // A primitive that overrides the carry fades the carry overlay out, over twice the blend-out
  // time of the track its animation replaced (at once when none blends out).
  void ProcessOverrideCarry(bool override);
  int TurnOffAnim();
  void UpdateAnimationValidity();
  bool GetSkillRunning() const { return m_skillRunning != 0; }
  int GetLastCostume() const { return m_lastCostume; }
  void SetLastCostume(int costume) { m_lastCostume = costume; }
  // Outfit change bookkeeping: set while the change-outfit primitive waits for the new outfit.
  bool GetChangingOutfitMark() const { return m_changingOutfit; }

  // ---- Props ----
  void AddProp(unsigned int id, bool flag);
  void RemoveProp(unsigned int index);
  int getIndexOfPropID(unsigned int id) const;
  void RemoveAllProps();
  const std::vector<EPropItem*>& GetProps() const { return m_props; }
  const PropRef* GetDress() const { return m_dress; }
  RuqTukDescription* GetNonCostumedTukDescription() const { return m_pNonCostumedDescription; }
  void SetNonCostumedTukDescription(RuqTukDescription* description);

 protected:
  // A teleport to p: when p is not where the person stands, the pose is left behind.
  void LeavePoseBehindIfMoved(float x, float y);
  void SetFlag(uint32_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
  EAnimController* Controller() const;
  const ERNoteTracks* NoteTrack(AnimRef anim) const;
  int NoteCount(AnimRef anim) const;
  int AnimLengthMs(AnimRef anim) const;
  float FrameDt() const;
  bool HasInstance() const;
  int WriteEventValue(const AnimateNewParam* param, int value, StackElem* frame);
  void Count(Handler h) { ++m_handlerCalls[h]; }
  bool IsSelectedPerson() const;
  cXObject* ControllingObject() const;

  EMat4 m_bone2Matrix;
  EVec3 m_bonePos2{0.0f, 0.0f, 0.0f};
  EVec3 m_bonePos3{0.0f, 0.0f, 0.0f};
  EMat4 m_transform;
  cXPerson* m_pPerson = nullptr;
  int m_type;
  int32_t m_followState = 0;
  int32_t m_routeIndex = 0;
  int32_t m_followMode = 0;
  TileList* m_pRoute = nullptr;
  int32_t m_firstMoveIndex = 0;
  float m_turnRateCorrection = 0.0f;
  uint32_t m_measuredSpeeds = 0;
  float m_turnDurations[2][11];
  float m_shuffleTurnRate = 2.0f * 3.14159265f;
  float m_walkAnimSpeed = 22.88f;
  float m_runAnimSpeed = 74.88f;
  float m_altWalkAnimSpeed = 19.84f;
  float m_altRunAnimSpeed = 32.0f;
  float m_sidestepVelocity = kRoutingSidestepVelocity;
  float m_lowMotiveWalkVelocity = 9.92f;
  float m_lowMotiveAltVelocity = 9.92f;
  int m_prevWalkRunStyle = 0;
  uint8_t m_walkRunStarted = 0;
  uint8_t m_portalChecked = 0;
  int8_t m_autoRunState = 0;
  SmoothRouteInterpolator* m_pSmoothRoute = nullptr;
  float m_movingTurnRate = 2.0f * 3.14159265f;
  EVec3 m_position{0.0f, 0.0f, 0.0f};
  uint8_t m_snapToGrid = 0;
  // Set by a teleport that moved the person, cleared when positionCharacter poses it again: the
  // controller's pose still stands where the person was.
  uint8_t m_poseLeftBehind = 0;
  std::map<uint32_t, int> m_preloadedAnims;
  uint32_t m_pendingOptionalAnim = 0;
  int m_animState = kAnimIdle;
  float m_direction = 0.0f;
  float m_turnStartDirection = 0.0f;
  float m_elevation = kUnplacedElevation;
  int m_surfaceType = 0;  // of the last accepted ground hit
  static std::vector<const void*> s_wallPartArray;
  static bool s_bwallArrayDirty;
  float m_raycastElevations[kRaycastSamples] = {kUnplacedElevation, kUnplacedElevation,
                                                kUnplacedElevation, kUnplacedElevation,
                                                kUnplacedElevation};
  EVec2 m_raycastPosition{0.0f, 0.0f};
  float m_raycastDirection = 0.0f;
  // The handle that names this animator to its tracks' clean-up calls (never 0).
  uint32_t m_cleanupHandle = 0;
  // The ground the person's collision tests hit last.
  std::unique_ptr<RaycastLastHit> m_lastHit;
  EVec3 m_motionVelocity{0.0f, 0.0f, 0.0f};
  int m_desiredAnimState = kAnimFreeIdle;
  float m_desiredFacing = kNoFacing;
  float m_cameraZoomRatio = 0.0f;
  int32_t m_skillElapsedMs = 0;
  int32_t m_fxElapsedMs = 0;
  float m_skillTimeRemainder = 0.0f;
  AnimRef m_skillAnim;
  AnimRef m_fxAnim;
  std::vector<int> m_animEventQueue;
  uint8_t m_skillRunning = 0;
  int32_t m_skillEventCount = 0;
  int32_t m_skillEventsHandled = 0;
  float m_timeMultiplier = 1.0f;
  float m_appliedPlayRate = -1.0f;
  float m_speedFactor = 1.0f;
  int m_walkRunStyle = 0;
  float m_motionParam = 0.0f;
  float m_speed = -1.0f;
  int32_t m_shuffleDir = 0;
  int32_t m_idleCount = 0;
  uint8_t m_idleInitialized = 0;
  int32_t m_idleState = 0;
  float m_impatienceTimer = 0.0f;
  float m_idleWaitTimer = 0.0f;
  int32_t m_longIdleIndex = 0;
  uint8_t m_traitIdleLoading = 0;
  uint8_t m_traitIdlePending = 0;
  uint32_t m_traitIdleAnim = 0;
  int32_t m_lastCostume = 0;
  uint8_t m_surfaceOutfit = 0;
  int16_t m_carryState = 0;
  std::vector<EPropItem*> m_props;
  uint8_t m_censored = 0;
  int32_t m_animateEntered = 0;
  ParticleMap m_skillParticles;
  ParticleMap m_fxParticles;
  uint32_t m_currentSkillAnimId;
  uint32_t m_savedSkillAnimId = 0;
  float m_skillEndTime = 0.0f;
  float m_skillTime = 0.0f;
  uint8_t m_skillRestorePending = 0;
  uint8_t m_checkDrawCurtain = 0;
  int8_t m_portalMode = 0;
  uint32_t m_optionalMotionSet = 0;
  uint8_t m_optionalIdleIndex = 0;
  RuqTukDescription* m_pNonCostumedDescription = nullptr;
  float m_turnStartFacing = kNoFacing;
  int32_t m_boneIndices[kBoneCount];
  uint32_t m_flags = 0;
  AwarenessManager* m_pAwareness = nullptr;
  EACTrack* m_pMonitoredTrack = nullptr;
  uint8_t m_forceCompute = 1;
  uint8_t m_skillEventsActive = 0;
  std::map<std::pair<uint32_t, bool>, uint32_t> m_overlayAnims;
  int32_t m_overlayElapsedMs[kOverlayTracks] = {};
  float m_overlayTimeRemainder[kOverlayTracks] = {};
  int m_locomotionState = kOnGround;
  uint8_t m_updateTukPosition = 1;

  int32_t m_kiteSurfState = 0;
  // Kept for the callers that read them back.
  bool m_kiteSurfing = false;
  int m_pixelated = 0;
  int m_preloadClears = 0;
  int m_gridSnaps = 0;
  float m_displacement[3] = {};
  const PropRef* m_dress = nullptr;
  bool m_changingOutfit = false;
  std::vector<std::string> m_particleEffects;
  int m_handlerCalls[kHandlerCount] = {};
  int m_footsteps = 0;
};
