// The notes of the person's animations: the window of notes a clock advanced over, what each kind
// of note does, the bone particles, the rumble throttle, the flushing of skipped notes and the
// event exits of the animate primitive.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/ByteOrder.h"
#include "engine/core/EControllerManager.h"
#include "engine/core/QTimer.h"
#include "engine/resource/EResourceManager.h"
#include "engine/resource/ERNoteTracks.h"
#include "engine/resource/EffectsAttachmentManager.h"
#include "engine/resource/EffectsEmitterManager.h"
#include "engine/resource/REffectsAttachment.h"
#include "game/animation/SAnimator2.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/vm/TreeStack.h"
#include "game/animation/EBoneParticle.h"

namespace {

// The rumble throttle shared by every animator, in real seconds.
float s_animRumbleEndTime = 0.0f;
// Splits time together with s_animRumbleEndTime: before that end a rumble may start, from it
// through this time starts are refused, and later than this the next rumble opens a new window.
float s_animNextRumbleStartTime = 0.0f;

// Index of the person data that ProcessNoDequeueEvent sets back to 0 once the animation is done.
constexpr int kEventsCarriedData = 3;
// Error number raised on the person when WriteEventValue finds no variable to write to.
constexpr short kEventsErrBadVariable = 8;

// The effect attachment of the name, referenced; null when there is none. Release with
// ReleaseAnimEffectAttachment.
REffectsAttachment* AnimEffectAttachmentByName(const char* name, bool* added) {
  *added = false;
  if (name == nullptr || *name == '\0') return nullptr;
  auto* found = static_cast<REffectsAttachment*>(g_effectsAttachmentMan.GetRef(name));
  // What GetRef finds goes out with added false, so the paired release does no DelRef for it. The
  // same return hands back null while the manager is disabled.
  if (found != nullptr || !g_effectsAttachmentMan.IsEnabled()) return found;
  // Reached only when GetRef found nothing. A result here sets added, which obliges the caller to
  // one ReleaseAnimEffectAttachment with the flag unchanged.
  found = static_cast<REffectsAttachment*>(g_effectsAttachmentMan.AddRef(name, nullptr, 0));
  *added = found != nullptr;
  return found;
}

// Accepts null, so callers can release on every path without testing what the lookup gave them.
void ReleaseAnimEffectAttachment(REffectsAttachment* attachment, bool added) {
  if (attachment != nullptr && added)
    g_effectsAttachmentMan.DelRef(attachment, EResourceManager::kDelRefNormal);
}

// A rumble row of the objects database: a 16-bit strength (0 to 255), two bytes, and the duration
// in seconds as a float (big-endian, as the database holds it).
void ReadAnimRumbleRow(const RumbleDataElement* pattern, float* strength, float* duration) {
  // The strength comes from bytes 0 and 1, bytes 2 and 3 are skipped, and bytes 4 to 7 hold the
  // bits of the duration: 3F 00 00 00 gives 0.5 s.
  const auto* bytes = reinterpret_cast<const uint8_t*>(pattern);
  *strength = static_cast<float>(LoadBE16(bytes));
  *duration = BitsToFloat(LoadBE32(bytes + 4));
}

}  // namespace

// With both times at 0 the next rumble at any time above 0 opens a fresh window. The throttle is
// shared, so this resets it for every animator.
void SAnimator2::ResetRumbleWindow() { s_animRumbleEndTime = s_animNextRumbleStartTime = 0.0f; }

// Fires the notes whose effective time lies in the count milliseconds from start; a negative count
// leaves the window open to the end. Start 200 with count 33 covers 200 to 232, so the following
// call has to start at 233 to neither repeat nor miss a note.
void SAnimator2::processEvents(const AnimRef& anim, int start, int count, bool reverse, bool fx) {
  // procBoneParticleEvt reads this flag to choose its particle map, so it is set before any note
  // is handled. It is not restored afterwards and changes even when the animation has no notes.
  SetFlag(kFlagProcessingNotes, fx);
  const ERNoteTracks* track = NoteTrack(anim);
  if (track == nullptr) return;
  const EAnimNoteVector& notes = track->GetNoteTracks();
  const int n = notes.GetSize();
  // A note's effective time: sound notes fire kSoundNoteLead milliseconds early, and what falls
  // before the start is played with the (negative) rest as its offset.
  auto effective = [](const EAnimNote& note, int* offset) {
    // With a lead of L, a sound note at L - 50 fires at time 0 with offset -50, while one at L +
    // 50 fires at 50 with offset 0.
    int t = note.time - (note.kind == static_cast<uint32_t>(kNoteSound) ? kSoundNoteLead : 0);
    *offset = t < 0 ? t : 0;
    // Clamped to 0 so that a window starting at 0 still catches the note.
    return t < 0 ? 0 : t;
  };
  if (!reverse) {
    // All notes are tested without an early break: even in a list sorted by time, the sound lead
    // can put a later note's effective time before an earlier one's.
    for (int i = 0; i < n; ++i) {
      int offset = 0;
      const int t = effective(*notes[i], &offset);
      // Half-open window: a note exactly at start + count belongs to the next window.
      if (t >= start && (count < 0 || t < start + count)) eventHandler(*notes[i], i, offset);
    }
    return;
  }
  // The mirroring below reads the last note, which an empty list does not have.
  if (n == 0) return;
  // Backwards, time runs from the end of the animation to its start, mirrored about the last
  // note's time.
  const int end = notes[n - 1]->time - start;
  for (int i = n - 1; i >= 0; --i) {
    int offset = 0;
    const int t = effective(*notes[i], &offset);
    // The open side of the window is now the lower one. With the last note at 1000, start 200 and
    // count 100, end is 800 and the notes from 701 to 800 fire.
    if (t <= end && (count < 0 || t > end - count)) eventHandler(*notes[i], i, offset);
  }
}

void SAnimator2::eventHandler(const EAnimNote& note, int index, int offset) {
  (void)index;
  // Counted for every kind, unknown ones included, because ProcessNoDequeueEvent uses this count
  // as a position in the note list.
  ++m_skillEventsHandled;
  const char* text = note.name;
  switch (static_cast<int>(note.kind)) {
    case kNoteFootstep: footstepEvent(text); break;
    case kNoteSound:
      // A negative offset stands for the part of the lead that fell before the animation's start;
      // source 0 is used when there is no person.
      PlayBySource(text, m_pPerson != nullptr ? m_pPerson->GetObjectID() : short(0), offset);
      break;
    // A missing or non-numeric text queues event 0, as atoi gives 0 for it.
    // MakeSureAllAnimEventsAreDone answers false while the queue holds something.
    case kNoteEvent: QueueAnimEvent(std::atoi(text != nullptr ? text : "")); break;
    case kNoteRumble: {
      ObjectFolder* folder = GetObjectFolder();
      if (const RumbleDataElement* pattern = folder != nullptr ? folder->GetRumbleByName(text) : nullptr)
        playRumble(pattern);
      break;
    }
    // All four effect kinds take the same path: each usable node of the named attachment becomes
    // one AnimParticleData, and the note's kind is passed along for procBoneParticleEvt to decide
    // between starting, restarting and ending.
    case kNoteEffectOnce:
    case kNoteEffectLasting:
    case kNoteAttachEffect:
    case kNoteDetachEffect: {
      bool added = false;
      REffectsAttachment* attachment = AnimEffectAttachmentByName(text, &added);
      if (attachment != nullptr && attachment->GetNodes().GetSize() > 0) {
        const bool foreground = IsSelectedPerson();
        for (int i = 0; i < attachment->GetNodes().GetSize(); ++i) {
          const AttachmentNode& node = attachment->GetNodes()[i];
          // The byte is read as signed, so 0xFF becomes -1 and the node is skipped below.
          // WalkNamedEffect treats such a node differently and puts it under bone 0.
          const auto bone = static_cast<int8_t>(node.n1);
          const uint32_t emitter = node.n3;
          if (emitter == 0 || bone < 0) continue;
          AnimParticleData data;
          data.bone = bone;
          data.effectId = emitter;
          data.flags = static_cast<uint16_t>(node.n0 |
                                             (foreground ? EBoneParticle::kSendEmitterPosToForeground : 0));
          procBoneParticleEvt(&data, static_cast<int>(note.kind));
        }
      }
      ReleaseAnimEffectAttachment(attachment, added);
      break;
    }
    // Frame effects (bloom, motion blur, depth of field) only for the selected person in social
    // mode; cXPerson::IsInSocialMode answers false in this system, so they stay off.
    case kNoteBloom:
    case kNoteMotionBlur:
    case kNoteDepthOfField:
      if (m_pPerson != nullptr && IsSelectedPerson() && m_pPerson->IsInSocialMode())
        if (const auto apply = cXObject::sPresentationHooks.frameEffectNote) apply(note);
      break;
    default: break;
  }
}

// Common exit for note sounds and footprints. The name is turned into an id but also passed on as
// text; without the presentation hook nothing is played.
void SAnimator2::PlayBySource(const char* name, short source, int offset, bool footstep) {
  if (name == nullptr) return;
  if (auto play = cXObject::sPresentationHooks.playBySource)
    play(EResourceManager::CalcId(name, true), source, offset, footstep, name);
}

// The step is counted even when playFootprint then refuses to make a sound.
void SAnimator2::footstepEvent(const char* name) {
  ++m_footsteps;
  playFootprint(name);
}

// Indexed by GetFootprintShoe, which answers 2 ("slip") or 4 ("bare"), so the order of the entries
// matters.
const char* const SAnimator2::kShoeTypeTable[6] = {"leath", "rub", "slip", "sand", "bare", "heel"};
// Indexed by GetSurfaceType, whose answers 0 to 9 have to stay in step with this order.
const char* const SAnimator2::kSurfaceTypeTable[10] = {"cment", "cpet",   "grass",  "gravel", "lino",
                                                       "marble", "metal", "puddle", "sand",   "wood"};

// Maps the low four bits of the floor under the person to an index of kSurfaceTypeTable. Code 5
// gives 4, "lino"; no person, no world, a tile out of bounds or an unlisted code gives 2, "grass".
int SAnimator2::GetSurfaceType() const {
  int code = 0;
  if (m_pPerson != nullptr)
    if (const cFixedWorld* world = GetFixedWorld()) {
      const FTilePt at = m_pPerson->GetLocation();
      // Sixteen raw units make a tile: a raw x of 37 lies in tile 2.
      const CTilePt tile(at.x.Raw() >> 4, at.y.Raw() >> 4, m_pPerson->GetLevel());
      if (!world->OutOfBounds(tile)) code = world->GetFloor(tile) & 0xF;
    }
  switch (code) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 3;
    case 5: return 4;
    case 6: return 5;
    case 7: return 6;
    case 8:
    case 11:
    case 12:
    case 13: return 7;
    case 9: return 8;
    case 10: return 9;
    default: return 2;
  }
}

// Answers an index of kShoeTypeTable, or -1 when the person or its description is missing, in
// which case playFootprint stays silent.
int SAnimator2::GetFootprintShoe() const {
  constexpr int kSlippers = 2, kBare = 4;
  if (m_pPerson == nullptr) return -1;
  if (m_pPerson->GetServiceNPC() != nullptr) return kSlippers;
  const RuqTukDescription* description = m_pPerson->GetTukDescription();
  if (description == nullptr) return -1;
  const TukBodyPart* shoes = description->GetBodyPart(Character::kShoes);
  // The feet count as bare when the worn shoe set is the species' nude set. A description without
  // a shoe part falls through to slippers.
  const bool bare = shoes != nullptr && description->GetClothingSetIndex(Character::kShoes) ==
                                            shoes->GetNudeClothingSetIndex(description->GetSpecies());
  return bare ? kBare : kSlippers;
}

void SAnimator2::playFootprint(const char* name) {
  // These tests come before any lookup, so persons who are not selected, are swimming or have no
  // instance cost nothing more.
  if (m_locomotionState == kSwimming || m_pPerson == nullptr || !IsSelectedPerson() ||
      m_pPerson->GetTukInstance() == nullptr || name == nullptr)
    return;
  const int surface = GetSurfaceType();
  const char* action = name;
  // These four motions share the "step" sounds; any other name goes into the sound name as the
  // note wrote it.
  for (const char* plain : {"drag", "slide", "stomp", "turn"})
    if (std::strcmp(name, plain) == 0) action = "step";
  const int shoe = GetFootprintShoe();
  if (shoe < 0) return;
  char sound[kFootprintNameSize];
  // A note "turn" for a barefoot person on wood becomes "foot_step_wood_bare".
  const int length = std::snprintf(sound, sizeof sound, "foot_%s_%s_%s", action,
                                   kSurfaceTypeTable[surface], kShoeTypeTable[shoe]);
  // A note text too long for the name is refused rather than cut to another sound's name.
  if (length < 0 || length >= kFootprintNameSize) return;
  PlayBySource(sound, m_pPerson->GetObjectID(), -400, true);
}

void SAnimator2::playRumble(const RumbleDataElement* pattern) {
  if (pattern == nullptr || !IsSelectedPerson()) return;
  AnimatorServices& services = Services();
  // The service decides the controller when it is present; otherwise the controller manager is
  // asked for player 0, and without either the answer is -1, meaning no rumble.
  const int controller = services.playerController != nullptr
                             ? services.playerController()
                             : (_pCtrlMan != nullptr ? _pCtrlMan->GetPlayerControllerIndex(0) : -1);
  if (controller < 0) return;
  // A missing service counts as rumble switched off.
  if (services.rumbleEnabled == nullptr || !services.rumbleEnabled()) return;
  float strength = 0.0f, duration = 0.0f;
  ReadAnimRumbleRow(pattern, &strength, &duration);
  // Written as a negated comparison so that a NaN duration is refused as well as one of a
  // millisecond or less.
  if (!(duration > 0.001f)) return;
  const float now = services.realTime != nullptr ? services.realTime() : QTimer::RealTime();
  // Rumbles may start during 2 s from the first one of a window, then none for the next 3 s.
  if (now >= s_animRumbleEndTime && now <= s_animNextRumbleStartTime) return;
  // A rumble at 10 s opens a window: starts are accepted until just before 12 s, refused from 12
  // through 15 s, and the next one after 15 s opens another. Starts inside the window do not
  // extend it.
  if (now > s_animNextRumbleStartTime) {
    s_animRumbleEndTime = now + 2.0f;
    s_animNextRumbleStartTime = now + 5.0f;
  }
  // Scales 0 to 255 down to 0 to 1, so 51 becomes 0.2. The same strength and duration are then
  // passed for both pairs of arguments.
  const float s = strength / 255.0f;
  if (services.vibrateAll != nullptr) services.vibrateAll(controller, s, s, duration, duration);
}

// Fires the notes left between the clock and the animation's end, then answers whether the queued
// events have all been taken. It may be called again until it answers true.
bool SAnimator2::MakeSureAllAnimEventsAreDone(AnimRef anim, int& clock) {
  const int length = AnimLengthMs(anim);
  if (m_skillElapsedMs <= length) {
    // The + 1 includes a note lying exactly on the end: with length 1000 and clock 900 the count
    // is 101, covering 900 to 1000.
    processEvents(anim, clock, length - clock + 1, (m_flags & kFlagSkillNoteOption) != 0, false);
    // On a repeated call the count becomes 0, so no note fires twice.
    clock = length + 1;
  }
  return m_animEventQueue.empty();
}

// Writes the event's value to the local the parameter names, or else to parameter 0 of the frame.
// Answers 1 on success; a missing frame or a refused write raises an error on the person and
// answers -1.
int SAnimator2::WriteEventValue(const AnimateNewParam* param, int value, StackElem* frame) {
  bool written = false;
  if (frame != nullptr) {
    if (param->GetUseLocalForEvents()) {
      const int local = param->GetEventLocal();
      // Values are cut to 16 bits, so 70000 would arrive as 4464.
      written = local < frame->GetNumLocals() && frame->SetLocal(local, static_cast<short>(value));
    } else {
      written = frame->GetNumParams() > 0 && frame->SetParam(0, static_cast<short>(value));
    }
  }
  if (written) return 1;
  if (m_pPerson != nullptr) m_pPerson->RaiseError(kEventsErrBadVariable);
  return -1;
}

// Turns the writer's 1 into 0 for the caller and keeps -1 as failure.
int SAnimator2::ProcessDequeueEvent(const AnimateNewParam* param, int value, StackElem* frame) {
  return WriteEventValue(param, value, frame) < 0 ? -1 : 0;
}

// Answers 2 while the animation runs, 1 once it is done and its leftover notes are written, and -1
// when a value could not be written.
int SAnimator2::ProcessNoDequeueEvent(const AnimateNewParam* param, int value, StackElem* frame) {
  (void)value;
  const ERNoteTracks* track = NoteTrack(m_skillAnim);
  const int n = track != nullptr ? track->GetNoteTracks().GetSize() : 0;
  if (isAnimationDone()) {
    // The notes the clock never reached are walked in playing order; numbered ones write their
    // value, so the last one written stays.
    if (m_skillEventsHandled < m_skillEventCount && track != nullptr) {
      const EAnimNoteVector& notes = track->GetNoteTracks();
      if (!param->GetBackwards()) {
        // Played forwards, the number of notes already handled is also the index of the first one
        // not reached.
        for (int i = m_skillEventsHandled; i < n; ++i) {
          ++m_skillEventsHandled;
          if (notes[i]->kind == static_cast<uint32_t>(kNoteEvent) &&
              WriteEventValue(param, std::atoi(notes[i]->name), frame) < 0)
            return -1;
        }
      } else {
        // Played backwards, handled notes are counted off the end: with 10 notes and 3 handled, 10
        // - 3 - 1 starts at index 6. The min keeps the index inside the list.
        for (int i = std::min(n - 1, m_skillEventCount - m_skillEventsHandled - 1); i >= 0; --i) {
          ++m_skillEventsHandled;
          if (notes[i]->kind == static_cast<uint32_t>(kNoteEvent) &&
              WriteEventValue(param, std::atoi(notes[i]->name), frame) < 0)
            return -1;
        }
      }
    }
    // Reached only when the leftover notes were written without failure; the skill's running mark,
    // its suspended carry and the person's carried data are dropped together.
    m_skillRunning = 0;
    clearSuspendedCarry();
    if (m_pPerson != nullptr) m_pPerson->SetPersonData(kEventsCarriedData, 0);
    return 1;
  }
  const float dt = FrameDt();
  if (m_skillEventsActive == 0 && !HasInstance() && dt != 0.0f && track != nullptr) {
    // Without a render instance the notes are matched against the instance-less skill time.
    const EAnimNoteVector& notes = track->GetNoteTracks();
    const bool backwards = (m_flags & kFlagSkillNoteOption) != 0;
    if (!backwards) {
      // The window runs from the skill time to the skill time plus the frame: at 0.5 s with a
      // frame of 0.25 s, notes from 500 up to but not including 750 are taken. The next frame
      // starts where this one ended.
      const int from = static_cast<int>(1000.0f * m_skillTime);
      const int to = static_cast<int>(1000.0f * (m_skillTime + dt));
      for (int i = 0; i < n; ++i) {
        // Stopping here relies on the notes being sorted by time, as does the break in the
        // backward walk.
        if (notes[i]->time >= to) break;
        if (notes[i]->time < from) continue;
        ++m_skillEventsHandled;
        if (notes[i]->kind == static_cast<uint32_t>(kNoteEvent) &&
            WriteEventValue(param, std::atoi(notes[i]->name), frame) < 0)
          return -1;
      }
    } else {
      const int from = static_cast<int>(1000.0f * (m_skillTime - dt));
      const int to = static_cast<int>(1000.0f * m_skillTime);
      for (int i = n - 1; i >= 0; --i) {
        if (notes[i]->time < from) break;
        if (notes[i]->time >= to) continue;
        ++m_skillEventsHandled;
        if (notes[i]->kind == static_cast<uint32_t>(kNoteEvent) &&
            WriteEventValue(param, std::atoi(notes[i]->name), frame) < 0)
          return -1;
      }
    }
  }
  // Advanced after the window was built from the old time, and also on frames where no notes were
  // matched.
  m_skillTime += (m_flags & kFlagSkillNoteOption) != 0 ? -dt : dt;
  return 2;
}

// Loads the emitters that the animation's effect notes will need. Detach notes are left out, as
// they only end effects; each attachment is released again once its emitters are requested.
void SAnimator2::PreloadEvents(AnimRef anim) {
  const ERNoteTracks* track = NoteTrack(anim);
  if (track == nullptr) return;
  const EAnimNoteVector& notes = track->GetNoteTracks();
  for (int i = 0; i < notes.GetSize(); ++i) {
    const int kind = static_cast<int>(notes[i]->kind);
    if (kind != kNoteEffectOnce && kind != kNoteEffectLasting && kind != kNoteAttachEffect) continue;
    bool added = false;
    REffectsAttachment* attachment = AnimEffectAttachmentByName(notes[i]->name, &added);
    if (attachment != nullptr && g_effectsEmitterMan.IsEnabled())
      for (int j = 0; j < attachment->GetNodes().GetSize(); ++j)
        if (const uint32_t emitter = attachment->GetNodes()[j].n3; emitter != 0)
          g_effectsEmitterMan.PreloadResource(emitter);
    ReleaseAnimEffectAttachment(attachment, added);
  }
}

// ---- Bone particles ----

void SAnimator2::procBoneParticleEvt(const AnimParticleData* data, int kind) {
  if (data == nullptr) return;
  // Follows the flag as processEvents last left it, also for direct calls through
  // AttachParticleEffect and DetachParticleEffect. An effect is looked for only in the map chosen
  // here.
  ParticleMap& map = (m_flags & kFlagProcessingNotes) != 0 ? m_fxParticles : m_skillParticles;
  const auto bone = static_cast<uint32_t>(data->bone);
  auto boneIt = map.find(bone);
  if (boneIt == map.end()) {
    if (kind == kNoteDetachEffect) return;
    boneIt = map.emplace(bone, std::map<uint32_t, EBoneParticle*>()).first;
  } else {
    auto effectIt = boneIt->second.find(data->effectId);
    if (effectIt != boneIt->second.end()) {
      // One particle at most exists for a bone and effect. If it is there, an attach restarts it,
      // while any other kind ends it and removes its entry.
      if (kind == kNoteAttachEffect) {
        effectIt->second->RestartEffect();
      } else {
        EBoneParticle* particle = effectIt->second;
        // Taken out of the map before the delete, so the map holds no dangling pointer.
        boneIt->second.erase(effectIt);
        particle->SetStopImmediate(false);
        delete particle;
      }
      return;
    }
    if (kind == kNoteDetachEffect) return;
  }
  // The third argument is true for kinds numbered above kNoteEffectOnce, so the order of the note
  // kinds matters here.
  auto* particle = new EBoneParticle(m_pPerson, *data, kind > kNoteEffectOnce);
  particle->SetForeground(IsSelectedPerson());
  // From here the map owns the particle; it is deleted above or in cleanupParticles.
  boneIt->second[data->effectId] = particle;
}

void SAnimator2::AttachParticleEffect(unsigned int bone, unsigned int effectId, int flags) {
  if (effectId == 0) return;
  AnimParticleData data;
  data.bone = static_cast<int32_t>(bone);
  data.effectId = effectId;
  data.flags = static_cast<uint16_t>(flags & 0xFFFF);
  if (IsSelectedPerson()) data.flags |= EBoneParticle::kSendEmitterPosToForeground;
  procBoneParticleEvt(&data, kNoteAttachEffect);
}

// Only bone and effect id find the particle to end. The flags are filled in as for an attach but
// play no part in the search.
void SAnimator2::DetachParticleEffect(unsigned int bone, unsigned int effectId, int flags) {
  if (effectId == 0) return;
  AnimParticleData data;
  data.bone = static_cast<int32_t>(bone);
  data.effectId = effectId;
  data.flags = static_cast<uint16_t>(flags & 0xFFFF);
  if (IsSelectedPerson()) data.flags |= EBoneParticle::kSendEmitterPosToForeground;
  procBoneParticleEvt(&data, kNoteDetachEffect);
}

// Decides bone by bone: one effect that continues on a skill start keeps all the effects of its
// bone alive, otherwise they are deleted.
void SAnimator2::cleanupParticles(ParticleMap& map) {
  bool anyContinues = false;
  for (auto& bone : map) {
    bool continues = false;
    for (auto& effect : bone.second) continues = continues || effect.second->GetContinueOnSkillStart();
    if (continues) {
      anyContinues = true;
      continue;
    }
    for (auto& effect : bone.second) delete effect.second;
    bone.second.clear();
  }
  // With no bone continuing, every inner map is already empty, so clearing loses no particle.
  // Otherwise emptied bones stay as entries, which procBoneParticleEvt accepts.
  if (!anyContinues) map.clear();
}

// Particles marked as continuing survive this call, unlike in cleanupParticlesImmediate.
void SAnimator2::cleanupParticlesDelayed(ParticleMap& map) {
  for (auto& bone : map)
    for (auto& effect : bone.second) effect.second->SetStopImmediate(false);
  cleanupParticles(map);
}

void SAnimator2::cleanupParticlesImmediate(ParticleMap& map) {
  for (auto& bone : map)
    for (auto& effect : bone.second) {
      effect.second->SetStopImmediate(true);
      // Withdrawing the continue mark makes cleanupParticles delete every particle, so the map
      // ends up empty.
      effect.second->SetContinueOnSkillStart(false);
    }
  cleanupParticles(map);
}

void SAnimator2::SpawnParticleEffect(const char* name) {
  if (name == nullptr) return;
  // The same name may be listed several times; EndParticleEffect takes off one entry per call.
  m_particleEffects.emplace_back(name);
  WalkNamedEffect(name, true);
}

void SAnimator2::EndParticleEffect(const char* name) {
  if (name == nullptr) return;
  for (auto it = m_particleEffects.begin(); it != m_particleEffects.end(); ++it)
    if (*it == name) {
      // The erase invalidates the iterator, so the loop has to be left at once.
      m_particleEffects.erase(it);
      break;
    }
  // Runs whether or not the name was listed, so effects are detached even without a matching
  // entry.
  WalkNamedEffect(name, false);
}

// Each node of the named effects attachment is attached (or detached) on its bone, with its
// emitter and its flag byte; the attachment is held only while it is walked. A node without a
// bone goes under bone 0, and is looked for there again when the effect ends (else it would run
// on for ever).
void SAnimator2::WalkNamedEffect(const char* name, bool attach) {
  if (!g_effectsAttachmentMan.IsEnabled()) return;
  auto* attachment = static_cast<REffectsAttachment*>(g_effectsAttachmentMan.AddRef(name, nullptr, 0));
  if (attachment == nullptr) return;
  for (int i = 0; i < attachment->GetNodes().GetSize(); ++i) {
    const AttachmentNode& node = attachment->GetNodes()[i];
    const int bone = static_cast<int8_t>(node.n1) < 0 ? 0 : static_cast<int8_t>(node.n1);
    if (attach)
      AttachParticleEffect(static_cast<unsigned>(bone), node.n3, node.n0);
    else
      DetachParticleEffect(static_cast<unsigned>(bone), node.n3, node.n0);
  }
  g_effectsAttachmentMan.DelRef(attachment, EResourceManager::kDelRefNormal);
}
