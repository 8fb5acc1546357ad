// Pose evaluation: the channel decoders of active tracks, sampling tracks into node states,
// blending the executing, partner, outgoing and overlay tracks into one pose, mirroring, and the
// node matrices with the queries on them.
#include <algorithm>
#include <cstring>
#include <new>

#include "base/EBound3.h"
#include "base/EBoundSphere.h"
#include "base/EMat4.h"
#include "base/ERotDecomp.h"
#include "base/ERotDecomp1Dof.h"
#include "base/EVec3Decomp.h"
#include "base/EVisInfoDecomp.h"
#include "base/ScalarDecomp.h"
#include "base/memory/QvHeap.h"
#include "base/thread/EAutoMutex.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/EEngine.h"
#include "engine/core/EFrameAllocGroup.h"
#include "engine/graphics/EACNodeState.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/EWindow.h"
#include "engine/resource/ERAnim.h"
#include "engine/resource/ERCharacter.h"

namespace {

// The scratch poses every controller shares while it blends (numbered 1 to 3 in the comments).
struct ScratchPose {
  // Sized for the largest skeleton, which is why PoseNodeCount caps the loops at the same number.
  EACNodeState nodes[EACAttributeStates::kMaxNodes];
  float weights[EACAttributeStates::kMorphWeightCount];
  EACAttributeStates pose;
  ScratchPose() {
    // The pose points into this object's own arrays, so the object must stay where it is; a copy
    // would still write to the original.
    pose.m_nodeStates = nodes;
    pose.m_morphWeights = weights;
    std::memset(weights, 0, sizeof(weights));
  }
};

// Counts from 1. Poses 1 and 2 alternate along the outgoing chain, 1 is used again for the
// overlays, and 3 belongs to BlendStaticPartner. They are shared by all controllers, so only one
// may blend at a time.
ScratchPose& Scratch(int i) {
  static ScratchPose s_scratch[3];
  return s_scratch[i - 1];
}

const EMat4& IdentityMatrix() {
  // Static, so GetNodeMatrix can return a reference to it.
  static const EMat4 s_identity = [] {
    EMat4 m;
    m.Id();
    return m;
  }();
  return s_identity;
}

// Channel values from the constants; false when the reference runs past them.
bool ConstantVec3(const ERAnim* anim, int32_t r, EVec3& out) {
  const auto& c = anim->GetConstants();
  // Summed in 64 bits so that a huge reference cannot wrap round and pass.
  if (int64_t(r) + 3 > c.GetSize()) return false;
  out.Set(c[r], c[r + 1], c[r + 2]);
  return true;
}

bool ConstantQuat(const ERAnim* anim, int32_t r, EQuat& out) {
  const auto& c = anim->GetConstants();
  if (int64_t(r) + 4 > c.GetSize()) return false;
  out = EQuat(c[r], c[r + 1], c[r + 2], c[r + 3]);
  return true;
}

bool ConstantScalar(const ERAnim* anim, int32_t r, float& out) {
  const auto& c = anim->GetConstants();
  // There is no lower check: callers come here only with a reference above zero.
  if (r >= c.GetSize()) return false;
  out = c[r];
  return true;
}

// A scalar channel: absent or unusable gives the default and no flag.
bool ScalarChannel(const ERAnim* anim, int32_t r, ScalarDecomp* decoder, float position,
                   float& out) {
  // The sign of a reference names its source: positive for constants, negative for a decoder, zero
  // for no channel. On false, out keeps what the caller put there, which is how defaults survive.
  if (r > 0) return ConstantScalar(anim, r, out);
  if (r < 0 && decoder != nullptr) {
    out = decoder->GetFrame(position);
    return true;
  }
  return false;
}

bool Vec3Channel(const ERAnim* anim, int32_t r, EVec3Decomp* decoder, float position, EVec3& out) {
  if (r > 0) return ConstantVec3(anim, r, out);
  if (r < 0 && decoder != nullptr) {
    out = decoder->GetFrame(position);
    return true;
  }
  return false;
}

// The matrix of a node's local transform about its rest position.
void LocalMatrix(const EACNodeState& s, const ECharacterNode& node, bool restAxes, EMat4& out) {
  if (restAxes) {
    // Non-uniform scale along the node's rest axes: rest axes, scale, then the rest rotation
    // followed by the animated one.
    EMat4 rot;
    (node.orientation * s.rotation).ToMat4(rot);
    // Needed because a scale that differs by axis must act along the node's own rest axes, which
    // matrix2 leads into and the combined rotation leads out of.
    out = node.matrix2;
    out.PostScale(s.scale);
    // Multiplies from a copy, since out is both an operand and the result.
    out.Mult4x4(EMat4(out), rot);
  } else {
    s.rotation.ToMat4(out);
    if ((s.flags & EACNodeState::kScaled) != 0) out.PreScale(s.scale);
  }
  // Moves the rest position to the origin before the turn and back after it, so the node turns
  // about its own joint. A node resting at (2, 3) with no translation keeps that point fixed.
  out.PreTranslate(-node.position);
  out.PostTranslate(s.translation + node.position);
}

}  // namespace

// ---- Decoders ----

void EAnimController::CreateStreams(EACTrack* track) {
  // Makes one decoder for each channel stored as a bit stream. Constant and absent channels get
  // none, and the sampling code tells them apart by the sign of the reference. DestroyStreams
  // takes everything down again.
  if (track == nullptr || track->m_anim == nullptr) return;
  EAutoMutex lock(m_decoderLock);
  ERAnim* anim = track->m_anim;
  EBitArray* bits = &anim->GetChannelBits();
  const int nodes = GetNodeCount();
  bool failed = false;
  if (nodes > 0) {
    // Raw heap memory, so the entries are constructed in place and the block goes back through
    // MainHeap()->Free, not delete.
    void* memory =
        MainHeap()->MallocAlignedWrapper(uint32_t(nodes) * sizeof(EACTrackNodeStreams), 16, 0, 0);
    if (memory == nullptr) return;
    track->m_nodeStreams = static_cast<EACTrackNodeStreams*>(memory);
    // All entries are constructed before any decoder is made, because DestroyStreams deletes the
    // pointers of every node, including those past the animation's own nodes.
    for (int i = 0; i < nodes; ++i) new (&track->m_nodeStreams[i]) EACTrackNodeStreams;
    const int animated = std::min(nodes, anim->GetNodes().GetSize());
    for (int i = 0; i < animated && !failed; ++i) {
      const EAnimNodeDataPos& dp = anim->GetNodes()[i];
      EACTrackNodeStreams& s = track->m_nodeStreams[i];
      if (dp.rotation < 0) {
        // The bit at the offset tells the kind of decoder and the data follows it: for a reference
        // of -100, bit 100 is the kind and the data starts at bit 101.
        const int at = -dp.rotation;
        if (bits->Get(at)) {
          s.rotation1Dof = new ERotDecomp1Dof;
          if (s.rotation1Dof != nullptr) s.rotation1Dof->Init(bits, at + 1);
          failed = s.rotation1Dof == nullptr;
        } else {
          s.rotation = new ERotDecomp;
          if (s.rotation != nullptr) s.rotation->Init(bits, at + 1);
          failed = s.rotation == nullptr;
        }
      }
      // Once something has failed these helpers do nothing, so one flag stops the rest of the
      // chain. Their data starts at the offset itself, with no kind bit in front.
      const auto vec = [&](int32_t r, EVec3Decomp*& out) {
        if (failed || r >= 0) return;
        out = new EVec3Decomp;
        if (out != nullptr) out->Init(bits, -r);
        failed = out == nullptr;
      };
      const auto scalar = [&](int32_t r, ScalarDecomp*& out) {
        if (failed || r >= 0) return;
        out = new ScalarDecomp;
        if (out != nullptr) out->Init(bits, -r);
        failed = out == nullptr;
      };
      vec(dp.vectorA, s.translation);
      vec(dp.vectorB, s.scale);
      if (!failed && dp.visibility < 0) {
        s.visibility = new (std::nothrow) EVisInfoDecomp;
        if (s.visibility != nullptr) s.visibility->Init(bits, -dp.visibility);
        failed = s.visibility == nullptr;
      }
      vec(dp.vectorC, s.tint);
      scalar(dp.scalarA, s.firstScalar);
      scalar(dp.scalarB, s.secondScalar);
      scalar(dp.scalarC, s.fieldOfView);
    }
  }
  if (failed) return;  // the decoders made so far remain
  // Must come after node 0's translation decoder exists, because RootAt reads it. Animate puts
  // this value in place of the motion given to the owner.
  track->m_rootBase = RootAt(track, 0.0f);
  const auto& channels = anim->GetMorphChannels();
  if (!track->m_morphStreams.SetSize(channels.GetSize(), 0)) return;
  for (int k = 0; k < channels.GetSize(); ++k) {
    // Cleared first, so that a constant or absent channel has no decoder to read or delete.
    track->m_morphStreams[k].stream = nullptr;
    if (channels[k].channel < 0) {
      ScalarDecomp* stream = new ScalarDecomp;
      if (stream == nullptr) return;
      stream->Init(bits, -channels[k].channel);
      track->m_morphStreams[k].stream = stream;
    }
  }
}

// Frees what CreateStreams made, including a partly built set. Calling it again does nothing,
// since the pointer is nulled and the morph array emptied.
void EAnimController::DestroyStreams(EACTrack* track) {
  if (track == nullptr) return;
  if (track->m_nodeStreams == nullptr && track->m_morphStreams.GetSize() == 0) return;
  EAutoMutex lock(m_decoderLock);
  if (track->m_nodeStreams != nullptr) {
    // The array's length is not stored, so the node count must still be what it was when
    // CreateStreams ran.
    const int nodes = GetNodeCount();
    for (int i = 0; i < nodes; ++i) {
      EACTrackNodeStreams& s = track->m_nodeStreams[i];
      delete s.rotation;
      delete s.rotation1Dof;
      delete s.translation;
      delete s.scale;
      delete s.visibility;
      delete s.tint;
      delete s.firstScalar;
      delete s.secondScalar;
      delete s.fieldOfView;
    }
    MainHeap()->Free(track->m_nodeStreams);
    track->m_nodeStreams = nullptr;
  }
  for (int k = 0; k < track->m_morphStreams.GetSize(); ++k) delete track->m_morphStreams[k].stream;
  track->m_morphStreams.RemoveAll();
}

// ---- Sampling ----

void EAnimController::Animate(EACTrack* track, EACAttributeStates& pose) {
  // Samples the track at its position into the pose. Nodes it skips keep what the pose held, so
  // the caller must clear the pose or copy a base into it first.
  if (track->m_nodeStreams != nullptr && pose.m_nodeStates != nullptr) {
    const ERAnim* anim = track->m_anim;
    const float p = track->m_position;
    const float ts = track->m_translationScale;
    const uint32_t accum = track->m_animDef.flags & kAnimDefAccumMask;
    const int n = std::min({GetNodeCount(), anim->GetNodes().GetSize(), PoseNodeCount()});
    for (int i = 0; i < n; ++i) {
      // The weight only decides whether the node is worth sampling. The values are stored at full
      // strength, and the blend methods apply the weight later.
      float w = track->m_intensity;
      if (track->m_blendFactors != nullptr) w *= track->m_blendFactors[i];
      if (w == 0.0f) continue;
      const EAnimNodeDataPos& dp = anim->GetNodes()[i];
      const EACTrackNodeStreams& streams = track->m_nodeStreams[i];
      // Starts from the defaults, which stand for every channel the animation lacks.
      EACNodeState s;
      // Rotation.
      if (dp.rotation > 0) {
        // Without this flag ComputeMatrices ignores the node's values and gives it its parent's
        // matrix.
        if (ConstantQuat(anim, dp.rotation, s.rotation)) s.flags |= EACNodeState::kTransformed;
      } else if (dp.rotation < 0) {
        if (streams.rotation != nullptr) {
          s.rotation = streams.rotation->GetFrame(p);
          s.flags |= EACNodeState::kTransformed;
        } else if (streams.rotation1Dof != nullptr) {
          s.rotation = streams.rotation1Dof->GetFrame(p);
          s.flags |= EACNodeState::kTransformed;
        }
      }
      // Translation.
      if (dp.vectorA != 0 && Vec3Channel(anim, dp.vectorA, streams.translation, p, s.translation)) {
        s.flags |= EACNodeState::kTransformed;
        if (ts != 1.0f) s.translation *= ts;
        // Nodes up to the root translation bone lose the component the motion type drives: y for
        // locomotion, x for sidestep. With both flags only y is cleared.
        if (i <= m_rootTransBone) {
          if (track->HasFlag(kTrackFlagLocomotion))
            s.translation.y = 0.0f;
          else if (track->HasFlag(kTrackFlagSidestep))
            s.translation.x = 0.0f;
        }
      }
      // Scale.
      if (dp.vectorB != 0 && Vec3Channel(anim, dp.vectorB, streams.scale, p, s.scale)) {
        s.flags |= EACNodeState::kScaled | EACNodeState::kTransformed;
        // An uneven scale on any node turns on the check for rest axes in ComputeMatrices; Compute
        // resets the mark before it samples its first track.
        if (s.scale.x != s.scale.y || s.scale.y != s.scale.z) {
          s.flags |= EACNodeState::kNonUniformScale;
          m_nonUniformScaleSeen = 1;
        }
      }
      // Visibility, tint and the scalars.
      if (dp.visibility != 0 || dp.vectorC != 0 || dp.scalarA != 0 || dp.scalarB != 0 ||
          dp.scalarC != 0) {
        // Visible unless a channel says otherwise, so an unreadable reference does not hide the
        // node.
        bool visible = true;
        float v;
        if (dp.visibility > 0) {
          if (ConstantScalar(anim, dp.visibility, v)) visible = v != 0.0f;
        } else if (dp.visibility < 0 && streams.visibility != nullptr) {
          visible = streams.visibility->GetFrame(p);
        }
        if (!visible) s.flags |= EACNodeState::kHidden;
        EVec3 tint;
        // A reference of zero returns false, so no flag is set for a channel that is not there.
        if (Vec3Channel(anim, dp.vectorC, streams.tint, p, tint)) {
          s.SetTint(tint);
          s.flags |= EACNodeState::kTint;
        }
        if (ScalarChannel(anim, dp.scalarA, streams.firstScalar, p, s.firstScalar))
          s.flags |= EACNodeState::kFirstScalar;
        if (ScalarChannel(anim, dp.scalarB, streams.secondScalar, p, s.secondScalar))
          s.flags |= EACNodeState::kSecondScalar;
        if (ScalarChannel(anim, dp.scalarC, streams.fieldOfView, p, s.fieldOfView))
          s.flags |= EACNodeState::kFieldOfView;
      }
      // The motion the update hands to the object is taken out of the pose.
      if (i == 0) {
        // Set back to the root at frame 0 on each accumulated axis. Left in, the motion would show
        // twice, once in the pose and once in the object's own movement.
        for (int axis = 0; axis < 3; ++axis) {
          if ((accum & (1u << axis)) != 0) s.translation[axis] = track->m_rootBase[axis];
        }
      }
      pose.m_nodeStates[i] = s;
      m_nodeFlags |= s.flags;
    }
  }
  AnimateMorphChannels(track, pose);
}

void EAnimController::AnimateMorphChannels(EACTrack* track, EACAttributeStates& pose) {
  // Set even when there is no weight array. BlendTrackAttributes uses it to tell real weights from
  // leftovers.
  pose.m_morphWeightsValid = track->m_morphStreams.GetSize() > 0 ? 1 : 0;
  if (pose.m_morphWeights == nullptr) return;
  const auto& channels = track->m_anim->GetMorphChannels();
  const int n = std::min({channels.GetSize(), track->m_morphStreams.GetSize(),
                          EACAttributeStates::kMorphWeightCount});
  for (int k = 0; k < n; ++k) {
    // An absent or unreadable channel writes 0, not the value from an earlier frame.
    float value = 0.0f;
    if (!ScalarChannel(track->m_anim, channels[k].channel, track->m_morphStreams[k].stream,
                       track->m_position, value))
      value = 0.0f;
    if (track->m_translationScale != 1.0f) value *= track->m_translationScale;
    // Weights are stored at twice the channel value: 0.5 becomes 1.
    pose.m_morphWeights[k] = 2.0f * value;
  }
}

// Returns true only when the given pose was written. A procedural callback works directly on the
// controller's own node states, so false tells the caller there is nothing to blend. A suspended
// track does neither.
bool EAnimController::AnimateTrack(EACTrack* track, EACAttributeStates& pose, const EMat4* model) {
  if (track->HasFlag(kTrackFlagSuspended)) return false;
  if (track->IsActive() && track->m_anim != nullptr && track->m_intensity > 0.0f) {
    Animate(track, pose);
    return true;
  }
  if (track->m_proceduralCompute != nullptr) {
    track->m_proceduralCompute(track->m_proceduralUserData, track, model, m_character,
                               m_attributeStates.m_nodeStates);
  }
  return false;
}

// ---- Blending ----

void EAnimController::Blend(float w, EACNodeState& dst, const EACNodeState& src) {
  // Flags are joined, not weighted: even a small share of a transformed source makes
  // ComputeMatrices build a local matrix for the node.
  dst.flags |= src.flags;
  dst.rotation.Slerp(w, dst.rotation, src.rotation);
  dst.translation.Blend(w, dst.translation, src.translation);
  dst.scale.Blend(w, dst.scale, src.scale);
}

// Puts src on top of dst instead of moving towards it. The weighted rotation is multiplied on, the
// weighted translation is added, and the scale goes part of the way to the product: 2 with a
// source of 1.5 at weight 0.5 gives 2.5.
void EAnimController::Layer(float w, EACNodeState& dst, const EACNodeState& src) {
  dst.flags |= src.flags;
  EQuat q;
  q.Scale(w, src.rotation);
  dst.rotation = dst.rotation * q;
  dst.translation += src.translation * w;
  EVec3 scaled = dst.scale;
  scaled.Mult(src.scale);
  dst.scale.Blend(w, dst.scale, scaled);
}

void EAnimController::BlendTrackAttributes(const EACTrack* track, const EACAttributeStates& src,
                                           EACAttributeStates& dst) const {
  const float w = track->m_intensity;
  const bool additive = (track->m_animDef.flags & kAnimDefAdditive) != 0;
  const int n = PoseNodeCount();
  // Begins after the higher of the two root bones, so those nodes stay as dst has them. With both
  // at 0 the loop starts at node 1.
  for (int i = std::max(m_rootTransBone, m_rootRotBone) + 1; i < n; ++i) {
    float wi = w;
    if (track->m_blendFactors != nullptr) wi *= track->m_blendFactors[i];
    if (wi == 0.0f) continue;
    // At full weight the whole state is copied, which replaces the flags and the other channels
    // too; Blend would join the flags.
    if (additive)
      Layer(wi, dst.m_nodeStates[i], src.m_nodeStates[i]);
    else if (wi == 1.0f)
      dst.m_nodeStates[i] = src.m_nodeStates[i];
    else
      Blend(wi, dst.m_nodeStates[i], src.m_nodeStates[i]);
  }
  if (src.m_morphWeights == nullptr || dst.m_morphWeights == nullptr) return;
  // The destination has no weights of its own yet, so the source's are taken whole, not blended
  // against leftovers.
  if (src.m_morphWeightsValid != 0 && dst.m_morphWeightsValid == 0) {
    dst.CopyMorphWeights(src);
    dst.m_morphWeightsValid = 1;
  } else if (src.m_morphWeightsValid != 0 && w != 0.0f) {
    for (int k = 0; k < EACAttributeStates::kMorphWeightCount; ++k) {
      float& d = dst.m_morphWeights[k];
      const float s = src.m_morphWeights[k];
      // The node factors play no part here: morph weights follow the track's intensity alone.
      d = additive ? d + w * s : (w == 1.0f ? s : d + w * (s - d));
    }
  }
}

// Differs from BlendTrackAttributes in two ways: without factors, nodes at rest are passed over,
// and the morph weights are left alone.
void EAnimController::BlendOverlayTrackAttributes(const EACTrack* track,
                                                  const EACAttributeStates& src,
                                                  EACAttributeStates& dst) const {
  const float w = track->m_intensity;
  const bool additive = (track->m_animDef.flags & kAnimDefAdditive) != 0;
  const int n = PoseNodeCount();
  for (int i = std::max(m_rootTransBone, m_rootRotBone) + 1; i < n; ++i) {
    const EACNodeState& s = src.m_nodeStates[i];
    float wi = w;
    // Where factors exist they alone decide, so an overlay can pull a node back to rest.
    if (track->m_blendFactors != nullptr)
      wi *= track->m_blendFactors[i];
    else if (s.translation.MagSq() < 0.00001f && s.rotation.IsId())
      continue;  // a node the overlay leaves at rest does not disturb the pose
    if (wi == 0.0f) continue;
    if (additive)
      Layer(wi, dst.m_nodeStates[i], s);
    else if (wi == 1.0f)
      dst.m_nodeStates[i] = s;
    else
      Blend(wi, dst.m_nodeStates[i], s);
  }
}

// The first locked track with the static flag, in the tree's order; one partner at most is
// blended.
EACTrack* EAnimController::FindStaticPartner(const EACTrack* track) const {
  for (auto p = track->m_phaseLockedTracks.Head(); p != nullptr;
       p = track->m_phaseLockedTracks.Next(p)) {
    EACTrack* slave = TRedBlackTree<int, EACTrack*>::GetValue(p);
    if (slave->HasFlag(kTrackFlagStaticBlend)) return slave;
  }
  return nullptr;
}

void EAnimController::BlendStaticPartner(EACTrack* track, EACAttributeStates& pose) {
  EACTrack* partner = FindStaticPartner(track);
  if (partner == nullptr) return;
  // The third scratch pose, because the caller's pose may itself be the first or second.
  EACAttributeStates& scratch = Scratch(3).pose;
  // Nodes the partner does not write blend to no change.
  std::copy_n(pose.m_nodeStates, PoseNodeCount(), scratch.m_nodeStates);
  // Stops morph weights left from the last use of the scratch from being taken for this partner's.
  scratch.m_morphWeightsValid = 0;
  AnimateTrack(partner, scratch, nullptr);
  // When both are mirrored nothing is done here, since Compute mirrors the joined pose. When only
  // one is, the partner is turned over to match the track before they blend.
  if (track->HasFlag(kTrackFlagMirrored) != partner->HasFlag(kTrackFlagMirrored))
    MirrorBones(scratch.m_nodeStates);
  BlendTrackAttributes(partner, scratch, pose);
}

void EAnimController::MirrorBones(EACNodeState* states) const {
  if (m_character == nullptr || states == nullptr) return;
  const int axis = int(m_character->GetMirrorAxis());
  // Any other axis value means the skeleton is not mirrored.
  if (axis < 0 || axis > 2) return;
  const int n = PoseNodeCount();
  const auto& map = m_character->GetMirrorMap();
  const auto reflect = [axis](EACNodeState& s) {
    // A reflection flips the offset along the axis and the rotation parts of the other two: with
    // axis 0, (x, y, z, w) becomes (x, -y, -z, w).
    s.translation[axis] = -s.translation[axis];
    for (int c = 0; c < 3; ++c) {
      if (c != axis) s.rotation[c] = -s.rotation[c];
    }
  };
  for (const auto& [a, b] : map) {
    // A pair outside the skeleton is skipped.
    if (a >= uint32_t(n) || b >= uint32_t(n)) continue;
    // A node on the middle line is its own partner and is only reflected.
    if (a == b) {
      reflect(states[a]);
      continue;
    }
    // The map names each pair from both ends: it is exchanged once.
    if (b < a) {
      // With both 3 to 5 and 5 to 3 in the map, the exchange happens at 3 and is skipped at 5; a
      // second one would undo it. An entry 5 to 3 standing alone is still carried out.
      const auto back = map.find(b);
      if (back != map.end() && back->second == a) continue;
    }
    std::swap(states[a], states[b]);
    reflect(states[a]);
    reflect(states[b]);
  }
}

// Decides for the whole main pose at once: one active mirrored main track is enough, unless the
// executing track passes the skill test and is not mirrored itself.
bool EAnimController::IsMirrorNeeded() const {
  bool any = false;
  for (int i = 0; i < m_mainTrackCount; ++i) {
    if (m_tracks[i].IsActive() && m_tracks[i].HasFlag(kTrackFlagMirrored)) any = true;
  }
  if (!any) return false;
  const EACTrack* executing = GetExecutingTrack();
  if (executing != nullptr && executing->HasFlag(kTrackFlagSkill | kTrackFlagSkillIdle) &&
      !executing->HasFlag(kTrackFlagMirrored))
    return false;
  return true;
}

// ---- Computing ----

int EAnimController::PoseNodeCount() const {
  // Zero without node states, so loops over the pose do nothing; otherwise capped at what the
  // scratch poses can hold.
  if (m_attributeStates.m_nodeStates == nullptr) return 0;
  return std::min(GetNodeCount(), int(EACAttributeStates::kMaxNodes));
}

bool EAnimController::AnyTrackActive() const {
  for (int i = 0; i < m_trackCount; ++i) {
    if (m_tracks[i].IsActive()) return true;
  }
  return false;
}

void EAnimController::Compute(const EMat4& model) { Compute(model, int(_framecount)); }

// Builds the pose and its matrices: the first relevant track with its partner, then the outgoing
// chain, mirroring, overlays and finally the matrices. The order matters, because each stage works
// on the result of the one before.
void EAnimController::Compute(const EMat4& model, int frame) {
  // Once a frame is enough unless a draw override is set. IgnoreComputeThisFrame uses this same
  // stamp to skip the work.
  if (m_lastComputeFrame == frame && m_drawOverride == 0) return;
  // Stamped before the checks, so a controller with nothing to do is not tried again in this
  // frame.
  m_lastComputeFrame = frame;
  if (!IsEnabled() || m_updateMatricesAtAll == 0 || m_tracks == nullptr || !AnyTrackActive())
    return;
  EACAttributeStates& pose = m_attributeStates;
  // Tracks without morph channels write no weights, so last frame's would otherwise stay.
  if (pose.m_morphWeights != nullptr)
    std::memset(pose.m_morphWeights, 0, sizeof(float) * EACAttributeStates::kMorphWeightCount);
  const int n = PoseNodeCount();

  if (EACTrack* first = GetFirstRelevantTrack()) {
    // The states still hold last frame's values, and ComputeMatrices has replaced their
    // translations with matrix positions. They are cleared unless the first track samples its
    // nodes at full weight without factors.
    if (!(first->m_anim != nullptr && first->m_intensity == 1.0f && first->m_blendFactors == nullptr)) {
      for (int i = 0; i < GetNodeCount() && pose.m_nodeStates != nullptr; ++i)
        pose.m_nodeStates[i].Clear();
    }
    m_nonUniformScaleSeen = 0;
    AnimateTrack(first, pose, nullptr);
    BlendStaticPartner(first, pose);
  }

  // The outgoing chain, oldest first: each track carries the older ones by its own intensity.
  EACAttributeStates* accumulated = nullptr;
  EACTrack* older = nullptr;
  if (m_outgoingList != nullptr) {
    bool restart = true;
    // A dead entry makes CleanupOutgoingTracks change the list, which upsets the indices, so the
    // chain starts over. The loop ends only because that call drops the entry.
    while (restart) {
      restart = false;
      accumulated = nullptr;
      older = nullptr;
      int parity = 0;
      for (int i = int(m_outgoingCount) - 1; i >= 0; --i) {
        EACTrack* track = GetTrack(m_outgoingList[i]);
        if (track == nullptr) {
          CleanupOutgoingTracks();
          restart = true;
          break;
        }
        // Alternates between poses 1 and 2, so the accumulated older pose is not overwritten while
        // the next is made; three tracks use 1, 2, 1.
        EACAttributeStates& scratch = Scratch(1 + (parity++ & 1)).pose;
        // Nodes the track does not write blend to no change.
        std::copy_n(pose.m_nodeStates, n, scratch.m_nodeStates);
        scratch.m_morphWeightsValid = 0;
        if (AnimateTrack(track, scratch, nullptr)) {
          BlendStaticPartner(track, scratch);
          // The older result is laid over the newer track by the older track's intensity. With 0.3
          // for the older and 0.6 for the newer, the older ends with 0.3 * 0.6 = 0.18 of the final
          // pose.
          if (older != nullptr) BlendTrackAttributes(older, *accumulated, scratch);
        }
        accumulated = &scratch;
        older = track;
      }
    }
  }
  if (older != nullptr) BlendTrackAttributes(older, *accumulated, pose);

  // Done before the overlays, which are mirrored below by their own flag.
  if (IsMirrorNeeded()) MirrorBones(pose.m_nodeStates);

  // Overlays, later ones over earlier ones.
  for (int i = m_mainTrackCount; i < m_trackCount; ++i) {
    EACTrack* track = &m_tracks[i];
    // Static partners are blended with their master in BlendStaticPartner and must not count
    // again.
    if (track->HasFlag(kTrackFlagStaticBlend)) continue;
    EACAttributeStates& scratch = Scratch(1).pose;
    // Cleared here, not copied from the pose: BlendOverlayTrackAttributes recognises untouched
    // nodes by their being at rest.
    for (int k = 0; k < n; ++k) scratch.m_nodeStates[k].Clear();
    scratch.m_morphWeightsValid = 0;
    // A procedural overlay has already written into the pose by the time this returns false.
    if (!AnimateTrack(track, scratch, &model)) continue;
    if (track->HasFlag(kTrackFlagMirrored)) MirrorBones(scratch.m_nodeStates);
    BlendOverlayTrackAttributes(track, scratch, pose);
  }

  ComputeMatrices(model);
  // Runs last, so the callback sees the finished matrices, model scaler included.
  if (m_postCompute != nullptr) m_postCompute(m_postComputeData, model, m_character, m_nodeMatrices);
}

// Walks the nodes in index order, multiplying each local matrix by its parent's finished one, so
// parents must have lower indices than their children.
void EAnimController::ComputeMatrices(const EMat4& model) {
  const int n = GetNodeCount();
  if (n == 0 || m_attributeStates.m_nodeStates == nullptr) return;
  // A new buffer is taken once a frame, from two that alternate or else from the frame allocator.
  // A second Compute in the same frame writes over the same matrices.
  if (m_lastBufferFrame != int32_t(_framecount)) {
    m_lastBufferFrame = int32_t(_framecount);
    EMat4* buffer = m_matrixBuffers[_evenodd & 1];
    if (buffer == nullptr)
      buffer = static_cast<EMat4*>(_frag.Alloc(uint32_t(n) * sizeof(EMat4), 16));
    if (buffer == nullptr) return;
    m_nodeMatrices = buffer;
  }
  if (m_nodeMatrices == nullptr) return;
  EMat4* m = m_nodeMatrices;
  EACNodeState* states = m_attributeStates.m_nodeStates;
  for (int i = 0; i < n; ++i) {
    const ECharacterNode& node = m_character->GetNode(i);
    const int parent = node.firstWord;
    // The root, and any node whose parent does not come before it, hangs directly on the model
    // matrix.
    const EMat4& p = i == 0 || parent < 0 || parent >= i ? model : m[parent];
    EACNodeState& s = states[i];
    if ((s.flags & EACNodeState::kTransformed) != 0) {
      const bool restAxes = m_nonUniformScaleSeen != 0 &&
                            (s.flags & EACNodeState::kScaled) != 0 &&
                            (s.flags & EACNodeState::kNonUniformScale) != 0 && !node.flag;
      EMat4 local;
      LocalMatrix(s, node, restAxes, local);
      m[i].Mult4x4(local, p);
    } else {
      // The matrices act on points in rest coordinates, so an unmoved node needs no offset of its
      // own.
      m[i] = p;
    }
    // From here on the state's translation is the matrix's position row, no longer the sampled
    // local value.
    s.translation.Set(m[i][3].x, m[i][3].y, m[i][3].z);
  }
  // Applied after the whole hierarchy is done. Inside the loop each child would inherit its
  // parent's scale and multiply it again: 1/4096 would be squared at the second level.
  if (m_modelScaler != 1.0f) {
    for (int i = 0; i < n; ++i) {
      m[i].PreScale(m_modelScaler);
      states[i].translation.Set(m[i][3].x, m[i][3].y, m[i][3].z);
    }
  }
}

void EAnimController::Draw(ERC* rc, ERModel* model, const EMat4& modelMatrix) {
  if (m_updateMatricesAtAll == 0) return;
  // Costs nothing if the pose was already computed this frame. A null model still gets the pose
  // computed.
  Compute(modelMatrix);
  if (model != nullptr && m_nodeMatrices != nullptr && GetNodeCount() > 0)
    model->DrawHierarchical(rc, m_nodeMatrices, m_attributeStates.m_nodeStates, GetNodeCount());
}

void EAnimController::SetVertexMorphWeights(ERC* rc) {
  if (rc != nullptr && m_attributeStates.m_morphWeights != nullptr)
    rc->VertexMorphWeightsList(m_attributeStates.m_morphWeights);
}

// ---- Node queries ----

const EMat4& EAnimController::GetNodeMatrix(int node) const {
  // The matrix includes the model scaler; CalcNodeMatrix gives it without. An invalid node, or no
  // matrices yet, gives the identity.
  if (m_nodeMatrices == nullptr || node < 0 || node >= GetNodeCount()) return IdentityMatrix();
  return m_nodeMatrices[node];
}

void EAnimController::CalcNodeMatrix(int node, EMat4& out) const {
  if (m_nodeMatrices == nullptr || node < 0 || node >= GetNodeCount()) {
    out.Id();
    return;
  }
  out = m_nodeMatrices[node];
  // Undoes the scaler from ComputeMatrices: 1/4096 is answered by a scale of 4096.
  if (m_modelScaler != 1.0f) out.PreScale(1.0f / m_modelScaler);
}

void EAnimController::CalcNodeOrient(int node, EMat4& out) const {
  if (m_nodeMatrices == nullptr || node < 0 || node >= GetNodeCount()) {
    out.Id();
    return;
  }
  EMat4 b;
  const ECharacterNode& n = m_character->GetNode(node);
  // A flagged node contributes only its rest position; the others bring matrix1 as well. The
  // node's matrix is then applied on top.
  if (n.flag) {
    b.Translate(n.position);
  } else {
    b = n.matrix1;
    b.PostTranslate(n.position);
  }
  EMat4 m;
  CalcNodeMatrix(node, m);
  out.Mult4x4(b, m);
}

EVec3 EAnimController::CalcNodePos(int node) const {
  if (m_nodeMatrices == nullptr || node < 0 || node >= GetNodeCount()) return EVec3(0.0f);
  // The matrix still carries the scaler, so the rest position is divided by it first: with 1/4096,
  // a coordinate of 2 goes in as 8192 and is scaled back to 2.
  return m_nodeMatrices[node] * (m_character->GetNode(node).position / m_modelScaler);
}

// Encloses the node positions, not the mesh around them. A mask, if given, needs an entry for
// every node; null takes them all.
void EAnimController::CalcTightBoundBox(const EMat4& model, EBound3& box, const bool* nodeMask) {
  Compute(model);
  bool any = false;
  for (int i = 0; i < GetNodeCount() && m_nodeMatrices != nullptr; ++i) {
    if (nodeMask != nullptr && !nodeMask[i]) continue;
    const EVec3 p = CalcNodePos(i);
    // The first node taken starts the box, so the caller's old contents and the origin do not
    // widen it.
    if (!any)
      box = p;
    else
      box += p;
    any = true;
  }
  if (!any) box = EVec3(0.0f);
}

// Estimates the bounds without computing a pose: it starts from the character's sphere and moves
// towards each animation's by intensity, in track order. Without a character the caller's sphere
// is left unchanged.
void EAnimController::CalcVisibilitySphere(const EMat4& model, EBoundSphere& sphere) {
  if (m_character == nullptr) return;
  EBoundSphere s = m_character->GetBounds();
  if (GetNodeCount() > 0) {
    for (int i = 0; i < m_trackCount; ++i) {
      EACTrack* track = &m_tracks[i];
      if (track->m_anim == nullptr) continue;
      const float w = std::clamp(track->m_intensity, 0.0f, 1.0f);
      if (w == 0.0f) continue;
      EVec3 centre = RootAt(track, track->m_position);
      const uint32_t accum = track->m_animDef.flags & kAnimDefAccumMask;
      for (int axis = 0; axis < 3; ++axis) {
        // Animate holds the root at this value on accumulated axes, so the sphere must not run
        // ahead with the animation.
        if ((accum & (1u << axis)) != 0) centre[axis] = track->m_rootBase[axis];
      }
      EBoundSphere animSphere(centre, track->m_anim->GetRadius());
      // An additive animation comes on top of the pose, so its sphere is joined with the current
      // one before blending. The copy is there because the sphere is both input and result.
      if ((track->m_animDef.flags & kAnimDefAdditive) != 0) animSphere.Combine(EBoundSphere(animSphere), s);
      s.centre.Blend(w, s.centre, animSphere.centre);
      // A radius of 2 and an animation radius of 4 at weight 0.5 give 3.
      s.radius += w * (animSphere.radius - s.radius);
    }
    // Root translations are offsets from node 0's rest position, which LocalMatrix also adds.
    s.centre += m_character->GetNode(0).position;
  }
  sphere.centre = model * s.centre;
  // The largest scale is used so that an uneven model matrix does not leave the sphere too small.
  sphere.radius = s.radius * model.GetMaxScale();
}

int EAnimController::VisibilityTestNoCompute(const EBoundSphere& sphere, E3DWindow* window) const {
  return window != nullptr ? window->Test(sphere) : 0;
}

// Switching off freezes the current pose in storage of the controller's own, since the normal
// buffers are reused from frame to frame. Switching on only sets the flag; the frozen matrices
// remain in use until the next ComputeMatrices.
void EAnimController::Enable(bool on, const EMat4& model) {
  if (on == IsEnabled()) return;
  if (on) {
    m_controllerFlags |= kControllerEnabled;
    return;
  }
  // Must run while the controller is still enabled, because Compute does nothing once the flag is
  // gone.
  Compute(model);
  const int n = GetNodeCount();
  if (n > 0) {
    // Allocated at the first freeze and kept for later ones.
    if (m_frozenMatrices == nullptr) {
      m_frozenMatrices = static_cast<EMat4*>(
          MainHeap()->MallocAlignedWrapper(uint32_t(n) * sizeof(EMat4), 16, 0, 0));
      if (m_frozenMatrices == nullptr) return;  // stays enabled
      for (int i = 0; i < n; ++i) new (&m_frozenMatrices[i]) EMat4, m_frozenMatrices[i].Id();
    }
    // After a switch on with no compute in between, the matrices may still be the frozen ones, and
    // there is nothing to copy.
    if (m_nodeMatrices != nullptr && m_nodeMatrices != m_frozenMatrices)
      std::copy_n(m_nodeMatrices, n, m_frozenMatrices);
    m_nodeMatrices = m_frozenMatrices;
  }
  m_controllerFlags &= ~kControllerEnabled;
}

// Applies scale first, then the turns about x, y and z, then the translation, so the translation
// is neither scaled nor turned. Zero angles are skipped.
void EAnimController::CalcOrientMatrix(const EVec3& translation, const EVec3& rotation,
                                       const EVec3& scale, EMat4& out) {
  out.Scale(scale);
  if (rotation.x != 0.0f) out.PostRotateX(rotation.x);
  if (rotation.y != 0.0f) out.PostRotateY(rotation.y);
  if (rotation.z != 0.0f) out.PostRotateZ(rotation.z);
  out.PostTranslate(translation);
}
