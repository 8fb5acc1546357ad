// The skeletal animation player of one skeleton. Every world object and every person embeds one;
// cameras, level instances, the creation scene and the portrait maker hold their own.
//
// The owner binds it to a character (skeleton) resource with Init, starts animations on its
// tracks by resource id (SetTrackAnim), changes their speed, position and weight, advances them
// once a frame (Update: time, intensity blends, root motion handed back as a displacement) and
// asks for the posed skeleton (Compute: node states and one matrix per node) or a draw.
//
// Main tracks: one of them at a time is the executing track; starting a new main animation turns
// it into an outgoing track that blends out while the new one plays (up to main count - 1 of
// them, newest first), or keeps it as a statically blended partner (blend type 5). Overlay track i
// (flag 0x100 << i) is blended over the main result.
//
//   ctrl.Init(this, EResourceManager::CalcId("SKELETON", true), kAnimatedObject, 0);
//   ctrl.SetTrackAnim(kTrackFlagDefault, animId, kTrackBlendDefault, -1.0f, nullptr);
//   // each frame:
//   ctrl.Update(&displacement, nullptr, EVec3(1.0f));
//   ctrl.Draw(rc, model, modelMatrix);
//
// Application thread only; the pose evaluation uses scratch poses shared by every controller.
#pragma once

#include <cstdint>

#include "base/EVec3.h"
#include "base/thread/EMutex.h"
#include "engine/anim/EACAttributeStates.h"
#include "engine/anim/EACTrack.h"

class E3DWindow;
class EBound3;
class EBoundSphere;
class EMat4;
class ERC;
class ERCharacter;
class ERModel;
struct EACNodeState;

enum eAnimatedObjectType : int32_t {
  kAnimatedPerson = 0,
  kAnimatedObject = 1,  // world objects and mid-lot level instances
  kAnimatedCamera = 2,
  kAnimatedCreationPerson = 3,
  kAnimatedUnused = 4,
  kAnimatedPortrait = 5,
  kAnimatedTree = 6,  // objects on the tree skeleton
};

// What happens to the executing track when a new main animation starts.
enum eTrackBlendType : int32_t {
  kTrackBlendDefault = -1,
  kTrackBlendCut = 0,
  kTrackBlendHermite = 1,
  kTrackBlendSmooth = 2,
  kTrackBlendByDef = 3,
  kTrackBlendKeep = 4,
  kTrackBlendStatic = 5,
};

// Seconds of a blend whose time is given as -1.
constexpr float kEACDefaultBlendTime = 0.2f;

class EAnimController {
 public:
  // Controller flags.
  static constexpr uint32_t kControllerPlayerControl = 0x1;
  static constexpr uint32_t kControllerEnabled = 0x2;
  static constexpr uint32_t kControllerInitialised = 0x8;
  // Node-state flag: a submodel bound to the node is not drawn.
  static constexpr uint32_t kNodeHidden = 0x8;

  typedef void (*PostComputeCallback)(uint32_t data, const EMat4& model, ERCharacter* character,
                                      EMat4* nodeMatrices);

  EAnimController();
  ~EAnimController();
  EAnimController(const EAnimController&) = delete;
  EAnimController& operator=(const EAnimController&) = delete;

  // ---- Life cycle ----
  // Nothing when initialised already. Binds the character of the id (it may be missing), makes
  // the node-matrix buffers and node states for its nodes, the morph weights and the tracks of
  // the object kind.
  void Init(void* owner, unsigned int characterId, eAnimatedObjectType kind,
            unsigned int extraFlags);
  void Shutdown(void* owner) { Deallocate(owner); }
  // Stops every track and releases everything Init made; Init works again afterwards.
  void Deallocate(void* owner);

  // ---- Track lookup ----
  static bool IsMainTrackFlag(uint32_t flag) { return (flag & kMainTrackMask) != 0; }
  EACTrack* GetTrackFromFlag(eTrackFlags flag);
  int GetTrackIndexFromFlag(eTrackFlags flag);
  int GetNonMainTrackIndexFromFlag(eTrackFlags flag) const;
  EACTrack* GetExecutingTrack() const;
  uint32_t ExecutingFlags() const;
  EACTrack* GetFirstOutgoingTrack() const;
  EACTrack* GetOverlayTrack(unsigned int i) const;
  uint32_t GetOverlayTrackFlag(unsigned int i) const;
  uint32_t GetNonMainTrackFlagFromIndex(int trackIndex) const;
  EACTrack* GetOverlayTrackFromFlag(eTrackFlags flag) const;
  // The first overlay that is inactive or has no animation, reset to free; 0 when all are busy.
  int GetOpenOverlayTrackIndex();
  EACTrack* GetTrack(int index) const;

  // ---- Starting animations ----
  // Starts the animation of the resource id on the flag's track and gives that track, or null.
  // `outgoing` receives the track that now blends out (null when none).
  EACTrack* SetTrackAnim(eTrackFlags flag, unsigned int animId, int blendType, float blendTime,
                         EACTrack** outgoing);
  EACTrack* SetTrackAnim(eTrackFlags flag, const char* name);

  // ---- Activation and stopping ----
  void SetTrackActive(EACTrack* track, bool on);
  void DeactivateTrack(EACTrack* track);
  void StopTrack(EACTrack* track) { DeactivateTrack(track); }
  void StopTrack(eTrackFlags flag);
  void StopAllTracks();
  void RestartTrack(eTrackFlags flag);
  void SuspendTrack(EACTrack* track);
  void SuspendTrack(eTrackFlags flag) { SuspendTrack(GetTrackFromFlag(flag)); }
  void ResumeTrack(eTrackFlags flag);
  void ResetAnim(EACTrack* track);

  // ---- Relations between tracks ----
  void SetTrackPhaseLock(EACTrack* slave, EACTrack* master, float offset);
  void UpdateTrackPhaseLockOffset(eTrackFlags flag, float offset);
  void SetProceduralTrack(eTrackFlags flag, EACTrack::ProceduralUpdate update,
                          EACTrack::ProceduralCompute compute, unsigned int userData);
  void SetTrackCleanup(EACTrack* track, EACTrack::Cleanup cleanup, unsigned int a, unsigned int b);
  void UnsetAllTrackCleanup(unsigned int mask);
  void SetTrackBlendFactors(EACTrack* track, const float* factors);
  void SetTrackBlendFactors(eTrackFlags flag, const float* factors) {
    SetTrackBlendFactors(GetTrackFromFlag(flag), factors);
  }
  void UpdateMirrorForTrack(eTrackFlags flag, bool on);

  // ---- Queries ----
  bool IsTrackValid(eTrackFlags flag);
  bool IsTrackAnimComplete(eTrackFlags flag);
  unsigned int GetTrackAnimId(eTrackFlags flag);
  const EAnimDef* GetTrackAnimDef(eTrackFlags flag);
  float GetTrackSpeed(eTrackFlags flag);
  float GetTrackIntensity(eTrackFlags flag);
  float GetTrackFrame(eTrackFlags flag);
  int GetTrackFrameCount(eTrackFlags flag);
  float GetTrackPos(eTrackFlags flag);
  float GetTrackPos(const EACTrack* track) const;
  bool ExecutingTrackIsLooping() const;
  bool OutgoingBlendingInProcess() const;
  bool HasTracks() const { return m_tracks != nullptr; }
  int GetNodeCount() const;
  ERCharacter* GetCharacter() const { return m_character; }
  EACNodeState* GetNodeStates() const { return m_attributeStates.m_nodeStates; }
  const EACAttributeStates& GetAttributeStates() const { return m_attributeStates; }
  EMat4* GetNodeMatrices() const { return m_nodeMatrices; }
  bool AnyNodesHidden() const { return (m_nodeFlags & kNodeHidden) != 0; }
  bool IsEnabled() const { return (m_controllerFlags & kControllerEnabled) != 0; }
  bool GetPlayerControl() const { return true; }
  int GetMainTrackCount() const { return m_mainTrackCount; }
  int GetOverlayTrackCount() const { return m_overlayTrackCount; }
  int GetTrackCount() const { return m_trackCount; }
  unsigned int GetOutgoingCount() const { return m_outgoingCount; }
  // The outgoing list's entry (newest first), -1 when empty or out of range.
  int GetOutgoingEntry(int position) const;
  bool NonUniformScaleSeen() const { return m_nonUniformScaleSeen != 0; }
  int GetLastUpdateFrame() const { return m_lastUpdateFrame; }
  int GetLastComputeFrame() const { return m_lastComputeFrame; }

  // ---- Setters ----
  void SetPlayerControl(bool on);
  void SetRootTransBone(int node) { m_rootTransBone = node; }
  void SetRootRotBone(int node) { m_rootRotBone = node; }
  int GetRootRotBone() const { return m_rootRotBone; }
  void SetGlobalSpeed(float speed) { m_globalSpeed = speed; }
  float GetGlobalSpeed() const { return m_globalSpeed; }
  void SetModelScaler(float scaler) { m_modelScaler = scaler; }
  float GetModelScaler() const { return m_modelScaler; }
  void SetUpdateMatrixesAtAll(bool on) { m_updateMatricesAtAll = on ? 1 : 0; }
  void SetDrawOverrideFlag(bool on) { m_drawOverride = on ? 1 : 0; }
  void SetPostComputeCallback(PostComputeCallback callback, unsigned int data) {
    m_postCompute = callback;
    m_postComputeData = data;
  }
  void ClearLastComputeFrame() { m_lastComputeFrame = -1; }

  // ---- Playback (time, intensity blends, root motion) ----
  // Advances every active track by the frame time; adds the frame's root displacement (scaled and
  // turned to the object's heading) and rotation to the given ones (either may be null).
  void Update(EVec3* displacement, EVec3* rotation, const EVec3& scale);
  void SetTrackSpeed(EACTrack* track, float speed);
  void SetTrackSpeed(eTrackFlags flag, float speed) { SetTrackSpeed(GetTrackFromFlag(flag), speed); }
  void SetAllTrackSpeed(float speed);
  void SetTrackFrame(eTrackFlags flag, float frame, bool setThisFrame);
  void SetTrackPos(EACTrack* track, float t, bool setThisFrame);
  void SetTrackPos(eTrackFlags flag, float t, bool setThisFrame) {
    SetTrackPos(GetTrackFromFlag(flag), t, setThisFrame);
  }
  float GetSlavePos(const EACTrack* slave, const EACTrack* master) const;
  void SetTrackIntensity(EACTrack* track, float value, bool resetBlend);
  void SetTrackIntensity(eTrackFlags flag, float value);
  void SetTrackBlendSmooth(EACTrack* track, float target, float duration, float tolerance);
  void SetTrackBlendSmooth(eTrackFlags flag, float target, float duration, float tolerance) {
    SetTrackBlendSmooth(GetTrackFromFlag(flag), target, duration, tolerance);
  }
  void SetTrackBlendHermite(EACTrack* track, float target, float duration, float slopeStart,
                            float slopeEnd);
  void SetTrackBlend(EACTrack* track, float target);
  void SetUpTrackBlend(EACTrack* track, unsigned int newAnimId, int blendType, float blendTime,
                       float target);
  bool DefaultBlendDoesBlend(const EACTrack* track, unsigned int newAnimId) const;
  void BlendAllOutgoingTracks(float target, float duration, bool force);
  void IgnoreComputeThisFrame();
  EACTrack* GetFirstRelevantTrack() const;
  EACTrack* GetFirstTrack(int& index) const;

  // ---- Pose evaluation and node matrices ----
  void CreateStreams(EACTrack* track);
  void DestroyStreams(EACTrack* track);
  void Compute(const EMat4& model);
  void Compute(const EMat4& model, int frame);
  // Computes the pose and draws the model with the node matrices (nothing when update-matrices-
  // at-all is cleared).
  void Draw(ERC* rc, ERModel* model, const EMat4& modelMatrix);
  void SetVertexMorphWeights(ERC* rc);
  const EMat4& GetNodeMatrix(int node) const;
  void CalcNodeMatrix(int node, EMat4& out) const;
  void CalcNodeOrient(int node, EMat4& out) const;
  EVec3 CalcNodePos(int node) const;
  void CalcTightBoundBox(const EMat4& model, EBound3& box, const bool* nodeMask);
  void CalcVisibilitySphere(const EMat4& model, EBoundSphere& sphere);
  int VisibilityTestNoCompute(const EBoundSphere& sphere, E3DWindow* window) const;
  // Disabling freezes the pose: Update and Compute do nothing and Draw draws the frozen matrices.
  void Enable(bool on, const EMat4& model);
  static void CalcOrientMatrix(const EVec3& translation, const EVec3& rotation, const EVec3& scale,
                               EMat4& out);
  static void Blend(float w, EACNodeState& dst, const EACNodeState& src);
  static void Layer(float w, EACNodeState& dst, const EACNodeState& src);
  void MirrorBones(EACNodeState* states) const;
  bool IsMirrorNeeded() const;
  // The translation of the animation's node 0 at the track's position (0 when absent or not
  // decoded, or without skeleton nodes).
  EVec3 GetAnimRootNodeTrans(EACTrack* track) const { return RootAt(track, track->m_position); }

 private:
  // Outgoing list.
  void AddOutgoingTrack(EACTrack* track);
  void RemoveTrackFromOutgoingList(EACTrack* track);
  void CleanupOutgoingTracks();
  bool IsInOutgoingList(int index) const;
  EACTrack* GetOpenTrack();
  void ReleaseAnim(EACTrack* track);
  void UnlockFromMaster(EACTrack* track);

  // Playback.
  void UpdateTrack(EACTrack* track, EVec3& d, EVec3& r);
  void BlendTrackIntensity(EACTrack* track);
  EVec3 RootAt(EACTrack* track, float position) const;

  // Pose.
  void Animate(EACTrack* track, EACAttributeStates& pose);
  void AnimateMorphChannels(EACTrack* track, EACAttributeStates& pose);
  bool AnimateTrack(EACTrack* track, EACAttributeStates& pose, const EMat4* model);
  void BlendTrackAttributes(const EACTrack* track, const EACAttributeStates& src,
                            EACAttributeStates& dst) const;
  void BlendOverlayTrackAttributes(const EACTrack* track, const EACAttributeStates& src,
                                   EACAttributeStates& dst) const;
  void BlendStaticPartner(EACTrack* track, EACAttributeStates& pose);
  EACTrack* FindStaticPartner(const EACTrack* track) const;
  void ComputeMatrices(const EMat4& model);
  int PoseNodeCount() const;
  bool AnyTrackActive() const;

  uint32_t m_controllerFlags = kControllerEnabled;
  uint32_t m_nodeFlags = 0;
  int32_t m_executingTrack = -1;
  EACAttributeStates m_attributeStates;
  EMat4* m_nodeMatrices = nullptr;
  EMat4* m_frozenMatrices = nullptr;
  EMat4* m_matrixBuffers[2] = {nullptr, nullptr};
  ERCharacter* m_character = nullptr;  // holds one reference
  int32_t m_lastUpdateFrame = -1;
  int32_t m_lastBufferFrame = -1;
  int32_t m_lastComputeFrame = -1;
  int32_t m_mainTrackCount = 0;
  int32_t m_overlayTrackCount = 0;
  int32_t m_trackCount = 0;
  EACTrack* m_tracks = nullptr;
  float m_globalSpeed = 1.0f;
  float m_modelScaler = 1.0f;
  uint8_t m_nonUniformScaleSeen = 0;
  uint8_t m_updateMatricesAtAll = 1;
  uint8_t m_drawOverride = 0;
  PostComputeCallback m_postCompute = nullptr;
  uint32_t m_postComputeData = 0;
  uint32_t m_outgoingCount = 0;
  int8_t* m_outgoingList = nullptr;  // main count - 1 entries, newest first, -1 empty
  int32_t m_rootTransBone = -1;
  int32_t m_rootRotBone = -1;
  EMutex m_decoderLock;
  void* m_owner = nullptr;
};
