// The pure interface of a person's animator: what the simulation, the render instance and the
// behaviour primitives ask of it. SAnimator2 implements it; the animator kinds refine it.
#pragma once

#include <cstdint>

#include "engine/resource/ERSocialAnimationSet.h"  // AnimRef

class EMat4;
class ERC;
class EShader;
class EVec3;
class ReconBuffer;
class StackElem;
class cXObject;
class cXPerson;
struct AnimateNewParam;
struct IdleAnimateParam;
struct PropRef;

class SAnimator {
 public:
  // The bones an animator knows by name (index into the kind's skeleton node table).
  enum BoneIdx {
    // SAnimator2 uses these values to index its table of skeleton nodes, where -1 marks a bone
    // without a node.
    kBoneRoot = 0,
    kBonePelvis = 1,
    // SAnimator2::GetBonePos tests for 2 and 3 as plain numbers, refusing both after a teleport
    // leaves the pose behind, so these two values must not shift.
    kBoneSpine = 2,
    kBoneHead = 3,
    kBoneLeftHand = 4,
    kBoneRightHand = 5,
    kBoneLeftFoot = 6,
    kBoneRightFoot = 7,
    kBoneNeck = 8,
    kBoneLeftShoulder = 9,
    kBoneRightShoulder = 10,
    kBoneCarry = 11,
    // Must stay last: it bounds the index check in GetBonePos.
    kBoneCount = 12,
  };
  // Outfit categories (person data 2).
  enum OutfitQVR {
    // Outfits are stored in person data as these numbers, and SAnimator2 treats any value other
    // than 0 as a special outfit after a load.
    kOutfitCasual = 0,
    kOutfitNaked = 1,
    kOutfitSwim = 2,
    kOutfitJob = 3,
    kOutfitFormal = 4,
    kOutfitSleep = 5,
    kOutfitSport = 6,
    kOutfitFirstCostume = 7,
    kOutfitLastCostume = 10,
    kOutfitNextJob = 11,
  };

  virtual ~SAnimator() = default;
  virtual bool Initialize(cXPerson* person) = 0;
  virtual void Render(int pass) = 0;
  virtual void Update() = 0;
  virtual void Reset() = 0;
  virtual void SnapToGrid() = 0;
  virtual void ForceLocation() = 0;
  virtual int TryAnimate(StackElem* frame, const AnimateNewParam* param) = 0;
  virtual int TryIdleAnimate(StackElem* frame, IdleAnimateParam* param) = 0;
  virtual int TryChangeSuit() = 0;
  virtual void SetAnimDisplacements(float dx, float dy, float dd) = 0;
  virtual void BeginFollow(float distance) = 0;
  virtual int FollowOneStep() = 0;
  virtual bool EndFollow() = 0;
  virtual bool IsFollowing() const = 0;
  virtual bool IsInterruptable() const = 0;
  // Hands out the oldest event first; on an empty queue SAnimator2 returns false and leaves `out`
  // untouched.
  virtual bool DequeueAnimEvent(int* out) = 0;
  // One routine both saves and loads; the buffer decides the direction.
  virtual void ReconStream(ReconBuffer* buffer, int version) = 0;
  virtual void ResetCensorship() = 0;
  virtual void SetPixelated(int level) = 0;
  // SAnimator2 undresses the same entry first, so dressing twice does not add the prop twice. It
  // keeps the pointer, not a copy.
  virtual void Dress(const PropRef* entry) = 0;
  virtual bool PreloadDress(const PropRef* entry) = 0;
  virtual void Undress(const PropRef* entry) = 0;
  virtual bool GetSlotOrient(EMat4& out, unsigned int slot) = 0;
  virtual void DrawProps(ERC* rc, bool shadow, EShader* shader) = 0;
  virtual void DrawCensor(ERC* rc) = 0;
  virtual bool GetBonePos(BoneIdx bone, EVec3& out) = 0;
  virtual EVec3 GetPos() const = 0;
  // Here `bone` is a skeleton node index, not a BoneIdx. SAnimator2 gives the identity when there
  // is no controller or the index is past its nodes.
  virtual void GetBonePosAndDirForParticle(unsigned int bone, EMat4& out) = 0;
  virtual void AttachParticleEffect(unsigned int bone, unsigned int effectId, int flags) = 0;
  virtual void DetachParticleEffect(unsigned int bone, unsigned int effectId, int flags) = 0;
  virtual int StartParticleEffectFromQueltPrimitive(uint32_t first, uint32_t second) = 0;
  virtual void SetIdleInitialized(bool on) = 0;
  virtual float GetRealDir() const = 0;
  virtual void SetAwareOfObject(cXObject* object) = 0;
  virtual void SetAwareOfObjectKilled(cXObject* object) = 0;
  virtual void ClearAwareOfObject(cXObject* object) = 0;
};
