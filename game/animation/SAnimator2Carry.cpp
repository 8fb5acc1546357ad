// The person animator's carrying, props, bone slots, outfits and censor, and the object of
// awareness it forwards to its awareness manager.
#include <cstdlib>

#include "engine/anim/EAnimController.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERModel.h"
#include "game/animation/AwarenessManager.h"
#include "game/animation/IBaseETuk.h"
#include "game/animation/SAnimator2.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

// The answer for a finished primitive; CarryBehaviorWithArms hands any other result straight back
// to its caller.
constexpr int kCarryPrimTrue = 1;
constexpr float kCarryPi = 3.14159265358979f;
constexpr float kCarryDefaultBlendTime = 0.2f;
// Stands for a carry that is faded out but still has its track. A new carry animation starts from
// this value, and updateCarryAnimation compares against it exactly, so the fade target and this
// constant must stay equal.
constexpr float kCarryOverrideIntensity = 0.0001f;
// Definition kinds of the objects a player carries under direct control.
constexpr int kCarryKindExtinguisher = 108;
constexpr int kCarryKindOtherDC = 109;

}  // namespace

// ---- Awareness and control ----

void SAnimator2::SetAwareOfObject(cXObject* object) { m_pAwareness->SetAwareOfObject(object); }
void SAnimator2::SetAwareOfObjectKilled(cXObject* object) { m_pAwareness->SetAwareOfObjectKilled(object); }
void SAnimator2::ClearAwareOfObject(cXObject* object) { m_pAwareness->ClearAwareOfObject(object); }
cXObject* SAnimator2::GetAwareOfObject() const { return m_pAwareness->GetAwareOfObject(); }
void SAnimator2::ResetAwarenessManager() { m_pAwareness->Reset(); }

// The animator's own flag is the one updateCarryAnimation reads. It and the awareness manager are
// set even when there is no controller to tell.
void SAnimator2::SetPlayerControl(bool on) {
  SetFlag(kFlagPlayerControl, on);
  if (EAnimController* controller = Controller()) controller->SetPlayerControl(on);
  m_pAwareness->SetPlayerControl(on);
}

// ---- Carrying ----

void SAnimator2::lockCarryArmNodes(const float* array, EACTrack* track) {
  if (EAnimController* controller = Controller())
    if (track != nullptr) controller->SetTrackBlendFactors(track, array);
}

// Reaches the track by its flag, so it needs the controller's tracks to exist; the overload above
// takes a track already in hand and skips a null one.
void SAnimator2::lockCarryArmNodes(const float* array, int trackFlags) {
  if (EAnimController* controller = Controller())
    if (controller->HasTracks()) controller->SetTrackBlendFactors(eTrackFlags(trackFlags), array);
}

// Runs in a fixed order: suspend a faded-out carry, start a waiting one, give a direct-control
// object its animation, then stop if the hand is empty. The last two steps are reached only while
// kFlagCarrying is set.
void SAnimator2::updateCarryAnimation() {
  if (m_pPerson == nullptr) return;
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  EACTrack* carry = tracks ? controller->GetTrackFromFlag(eTrackFlags(kCarryTrack)) : nullptr;
  // The comparison is exact, so a carry still fading towards the constant keeps running and is
  // looked at again on the next call.
  if ((m_flags & kFlagOverrideCarry) != 0 && carry != nullptr &&
      carry->m_intensity == kCarryOverrideIntensity)
    controller->SuspendTrack(carry);
  cXObject* held = m_pPerson->GetContainedObject(0);
  // A carry whose start waited for its animation (or for the controller's tracks) starts once it
  // can, while the hand still holds what was picked up; nothing else starts it again.
  constexpr uint32_t kCarryFlags = kFlagCarrying | kFlagCarryAnimation | kFlagCarryBehavior;
  // m_carryState holds the object id of the waiting carry, with 0 for none. An empty hand or
  // another object's id drops the wait, so a stale pick-up cannot start later.
  if (m_carryState != 0 && (m_flags & kCarryFlags) == 0) {
    if (held != nullptr && held->GetObjectID() == m_carryState)
      startCarry();
    else
      m_carryState = 0;
  }
  // A carry that CarryBehaviorWithArms has taken over has this flag cleared, so an empty hand does
  // not stop it here.
  if ((m_flags & kFlagCarrying) == 0) return;
  if ((m_flags & kFlagPlayerControl) != 0 && (m_flags & kFlagCarryAnimation) == 0 && held != nullptr) {
    // PENDING(definition record's direct-control type byte): the held object's definition has a
    // type byte of 108 or 109 (IsCarryingDCObject), but no known word of the definition record is
    // that byte (the object type and the build-mode type are other words); until its place is
    // known the services tell it, and the game installs no answer.
    const int kind = Services().carriedObjectKind != nullptr ? Services().carriedObjectKind(held) : 0;
    if (kind == kCarryKindExtinguisher || kind == kCarryKindOtherDC) {
      if (kind == kCarryKindExtinguisher && tracks)
        controller->SetTrackAnim(eTrackFlags(kCarryTrack),
                                 EResourceManager::CalcId("A_CARRY_RARM_FIRE_EXTINGUISHER_DC"),
                                 kTrackBlendCut, -1.0f, nullptr);
      // Set for kind 109 too, although no animation is started for it. While the flag stands, the
      // test above fails, so the extinguisher animation is not set anew on each update.
      SetFlag(kFlagCarryAnimation, true);
    }
  }
  if (held == nullptr) stopCarry();
}

// Forgetting the waiting id matters as much as the fade: with the carry flags clear and the same
// object still in hand, updateCarryAnimation would otherwise start the carry again.
void SAnimator2::stopCarry() {
  if (m_carryState != 0) m_carryState = 0;
  if (EAnimController* controller = Controller()) {
    if (controller->HasTracks()) {
      EACTrack* carry = controller->GetTrackFromFlag(eTrackFlags(kCarryTrack));
      if (carry != nullptr) {
        if ((m_flags & kFlagOverrideCarry) != 0)
          controller->SetTrackIntensity(carry, 0.0f, true);
        else
          controller->SetTrackBlendSmooth(carry, 0.0f, kCarryBlendTime, 0.01f);
      }
    }
  }
  clearSuspendedCarry();
  SetFlag(kFlagCarrying, false);
}

// Undoes an override of the carry: the track is resumed first and then blended back to full
// intensity over 0.2 seconds. The flag is dropped before the controller is checked, so it goes
// even when there are no tracks.
void SAnimator2::clearSuspendedCarry() {
  if ((m_flags & kFlagOverrideCarry) == 0) return;
  SetFlag(kFlagOverrideCarry, false);
  EAnimController* controller = Controller();
  if (controller == nullptr || !controller->HasTracks()) return;
  controller->ResumeTrack(eTrackFlags(kCarryTrack));
  if (EACTrack* carry = controller->GetTrackFromFlag(eTrackFlags(kCarryTrack)))
    controller->SetTrackBlendSmooth(carry, 1.0f, kCarryDefaultBlendTime, 0.01f);
}

// Plays nothing, leaves the flags alone and answers true at once.
int SAnimator2::CarryBehavior(const AnimateNewParam*, short, AnimRef&, StackElem*) { return kCarryPrimTrue; }

// Index 0 ends the carry overlay; any other index resolves, loads and plays an animation on the
// carry track, limited to the nodes that the arm factors allow.
int SAnimator2::CarryBehaviorWithArms(const AnimateNewParam* param, short index, AnimRef& anim,
                                      StackElem* frame, const float* arm, bool adult) {
  // Behaviour 5 fades over kCarryBlendTime; every other behaviour passes a blend time of zero.
  const float blend = param->GetBehavior() == 5 ? kCarryBlendTime : 0.0f;
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  if (index == 0) {
    if (tracks) {
      EACTrack* carry = controller->GetTrackFromFlag(eTrackFlags(kCarryTrack));
      if (carry != nullptr && carry->IsActive()) controller->SetTrackBlendSmooth(carry, 0.0f, blend, 0.01f);
    }
    // Two calls with index 0 do different things. With kFlagCarrying set, the first turns it into
    // kFlagCarryBehavior; the second finds it clear and drops kFlagCarryAnimation instead.
    if ((m_flags & kFlagCarrying) != 0) {
      SetFlag(kFlagCarryBehavior, true);
      SetFlag(kFlagCarrying, false);
    } else {
      SetFlag(kFlagCarryAnimation, false);
    }
    return kCarryPrimTrue;
  }
  int r = resolveSkillForPrimitive(frame, param, anim);
  if (r == kCarryPrimTrue) r = loadSkillAnim(anim);
  // Leaves before any track or flag is touched, so the same call can be made again when the
  // animation was not ready.
  if (r != kCarryPrimTrue) return r;
  if (tracks) {
    EACTrack* track =
        controller->SetTrackAnim(eTrackFlags(kCarryTrack), anim.id, kTrackBlendDefault, -1.0f, nullptr);
    if (track != nullptr) {
      controller->SetTrackIntensity(track, kCarryOverrideIntensity, true);
      controller->SetTrackBlendSmooth(track, 1.0f, blend, 0.01f);
      // The hands-up animation of an adult takes its own node set in place of the caller's arm
      // factors.
      if (adult && anim.id == EResourceManager::CalcId("A_BOTHARMS_HANDSUP"))
        lockHandsUpCarryNodes();
      else
        lockCarryArmNodes(arm, track);
      // Track positions run from 0 to 1, so a backward animation must be put at 1 before its
      // negative speed has anything to play.
      if (param->GetBackwards()) {
        controller->SetTrackSpeed(track, -m_timeMultiplier);
        controller->SetTrackPos(track, 1.0f, true);
      } else {
        controller->SetTrackSpeed(track, m_timeMultiplier);
      }
    }
  }
  // Clearing kFlagCarrying here makes updateCarryAnimation return early, while kFlagCarryAnimation
  // keeps it from starting a waiting carry over this one.
  SetFlag(kFlagCarryAnimation, true);
  SetFlag(kFlagCarrying, false);
  return kCarryPrimTrue;
}

// ---- Slots and props ----

bool SAnimator2::GetSlotOrient(EMat4& out, unsigned int slot) {
  EAnimController* controller = Controller();
  // The slot is unsigned, so a negative number passed in becomes a large one and is refused too.
  // Each refusal leaves the matrix untouched.
  if (slot > 2 || controller == nullptr) return false;
  // Slots 0 and 2 share the first bone index and slot 1 has the second. Slot 2 differs from slot 0
  // by a quarter turn about X, added below.
  const int node = m_boneIndices[slot == 1 ? 1 : 0];
  if (node < 0 || node >= controller->GetNodeCount()) return false;
  controller->CalcNodeOrient(node, out);
  if (slot == 2) out.PreRotateX(-kCarryPi / 2.0f);
  return true;
}

void SAnimator2::DrawProps(ERC* rc, bool flaggedOnly, EShader*) {
  // While a model operation is queued, neither the props nor their shadows are drawn.
  if (HasQueuedOperation() || !_modelman.IsEnabled()) return;
  for (EPropItem* item : m_props) {
    if (flaggedOnly && !item->flag) continue;
    if (auto* model = static_cast<ERModel*>(_modelman.GetRef(item->modelId))) model->Draw(rc);
  }
}

void SAnimator2::DrawPropsShadow(ERC* rc) {
  if (HasQueuedOperation() || !_modelman.IsEnabled()) return;
  for (EPropItem* item : m_props)
    if (item->flag)
      if (auto* model = static_cast<ERModel*>(_modelman.GetRef(item->modelId))) model->DrawAsShadow(rc);
}

// Looks at every prop, flagged or not, and does not wait for queued operations as the drawing
// methods do.
bool SAnimator2::PropsHaveAlpha() const {
  if (!_modelman.IsEnabled()) return false;
  for (const EPropItem* item : m_props)
    if (auto* model = static_cast<ERModel*>(_modelman.GetRef(item->modelId)))
      if (model->UsesAlphaShader()) return true;
  return false;
}

// ---- Outfits ----

bool SAnimator2::HasQueuedOperation() const {
  // Without a person or a render instance nothing can be queued, so the answer is false and
  // callers go ahead.
  const IBaseETuk* instance = m_pPerson != nullptr ? m_pPerson->GetTukInstance() : nullptr;
  return instance != nullptr && instance->HasQueuedOperation();
}

bool SAnimator2::IsChangingClothes() const {
  const IBaseETuk* instance = m_pPerson != nullptr ? m_pPerson->GetTukInstance() : nullptr;
  return instance != nullptr && instance->GetIsChangingOutfit();
}

// Null means the category has no costume name, as for 0, 3 and 11. Category 2 picks one of three
// names at random on each call, so two calls may differ; updateRenderModels does not ask for it,
// since it wears category 2 as a dress set.
const char* SAnimator2::GetCostumeName(int category) {
  static const char* const kSwimsuits[3] = {"swimsuit", "swimsuit2", "swimsuit3"};
  switch (category) {
    case 1: return "naked";
    case 2: return kSwimsuits[std::rand() % 3];
    case 4: return "marriage";
    case 5: return "PJ";
    case 6: return "workout";
    case 7: return "sci_fi_jumpsuit";
    case 8: return "yeti";
    case 9: return "panda";
    case 10: return "robot";
    default: return nullptr;
  }
}

namespace {

// The dress set of a dress-set category; -1 for the others (the current set stays).
int DressSetOfCategory(int category) {
  switch (category) {
    case 0: return 0;
    case 2: return 4;
    case 4: return 1;
    case 5: return 2;
    case 6: return 3;
    default: return -1;
  }
}

// The person's model is built again from its description, or pregnancy clothes are put on.
void RebuildModel(cXPerson* person) {
  // Pregnancy clothes take precedence, and on that path UpdateTukModel is not called from here.
  Neighbor* record = person->GetNeighbor();
  if (record != nullptr && record->ShouldWearPregnancyClothes())
    record->WearRandomPregnancyClothes();
  else if (IBaseETuk* instance = person->GetTukInstance())
    instance->UpdateTukModel();
}

}  // namespace

// Compares the outfit category in the person data with the one last put on and changes clothes
// when they differ. Service persons and persons without a description or render instance are left
// alone.
void SAnimator2::updateRenderModels() {
  if (m_pPerson == nullptr) return;
  const Neighbor* record = m_pPerson->GetNeighbor();
  IBaseETuk* instance = m_pPerson->GetTukInstance();
  if (record == nullptr || record->GetServiceNPCType() != 0 || m_pPerson->GetTukDescription() == nullptr ||
      instance == nullptr)
    return;
  const int category = m_pPerson->GetPersonData(cXPerson::kOutfit);
  // A busy model only delays the change: m_lastCostume stays as it was, so a later call sees the
  // same difference and tries again.
  if (category == m_lastCostume || instance->GetIsChangingOutfit() || instance->HasQueuedOperation())
    return;
  bool done = false;
  if (category == 3 || category == 11)
    done = setJobModel(category == 11);
  else if (category == 1 || (category >= 7 && category <= 10))
    done = setNewModel(GetCostumeName(category), false, true);
  else
    done = wearNormal(category);
  // A costume that failed is not recorded and is tried again on the next call. For category 3
  // without a job, setJobModel writes outfit 0 and succeeds, so 3 is recorded and the next call
  // wears category 0 once more.
  if (done) m_lastCostume = category;
}

bool SAnimator2::wearNormal(int category) {
  RuqTukDescription* own = m_pPerson != nullptr ? m_pPerson->GetTukDescription() : nullptr;
  if (own == nullptr) return true;
  // The saved description must come back before the dress set is chosen, because the copy would
  // overwrite that choice. Deleting it and clearing the pointer lets the next costume save afresh.
  if (m_pNonCostumedDescription != nullptr) {
    own->CopyFrom(*m_pNonCostumedDescription);
    own->Verify();
    delete m_pNonCostumedDescription;
    m_pNonCostumedDescription = nullptr;
  }
  const int set = DressSetOfCategory(category);
  if (set >= 0) own->SetCurrentDressSet(set);
  RebuildModel(m_pPerson);
  return true;
}

bool SAnimator2::setNewModel(const char* costume, bool, bool) {
  RuqTukDescription* own = m_pPerson != nullptr ? m_pPerson->GetTukDescription() : nullptr;
  if (own == nullptr) return false;
  // True only when this call makes the copy. Going from category 7 to 10, the second call finds
  // the copy from before the first costume and keeps it, so category 0 later restores the person's
  // own clothes and not costume 7.
  const bool saved = m_pNonCostumedDescription == nullptr;
  if (saved) {
    m_pNonCostumedDescription = new RuqTukDescription;
    m_pNonCostumedDescription->CopyFrom(*own);
  }
  bool (*change)(RuqTukDescription&, const char*) = Services().changeToCostume;
  if (costume == nullptr || change == nullptr || !change(*own, costume)) {
    // A failed change discards only a copy made by this call; one kept for an earlier costume must
    // survive for wearNormal.
    if (saved) {
      delete m_pNonCostumedDescription;
      m_pNonCostumedDescription = nullptr;
    }
    return false;
  }
  RebuildModel(m_pPerson);
  return true;
}

bool SAnimator2::setJobModel(bool next) {
  const Neighbor* record = m_pPerson != nullptr ? m_pPerson->GetNeighbor() : nullptr;
  const Simulation::Careers::CareerManager* career =
      record != nullptr ? record->GetCareerManager() : nullptr;
  const Simulation::Careers::Job* job = career != nullptr ? career->GetCurrentJob(next) : nullptr;
  if (job != nullptr) return setNewModel(job->outfitModel.get(), false, true);
  // Without a job the request itself is reset to outfit 0, so the person data matches the normal
  // clothes put on next.
  if (m_pPerson != nullptr) m_pPerson->SetPersonData(cXPerson::kOutfit, 0);
  return wearNormal(0);
}

void SAnimator2::updateCensor() {
  EAnimController* controller = Controller();
  // A skeleton of 64 nodes or fewer leaves the censor, the level and the hidden state as they
  // were.
  if (m_pPerson == nullptr || controller == nullptr || controller->GetNodeCount() <= 64) return;
  IBaseETuk* instance = m_pPerson->GetTukInstance();
  if (instance == nullptr) return;
  const uint16_t flags = static_cast<uint16_t>(m_pPerson->GetPersonData(cXPerson::kCensor));
  m_censored = 0;
  instance->SetTukIsHidden(false);
  // Only the low five bits mark the person as censored, while any bit at all raises the level. So
  // 0x4 gives mark 1 and level 2, 0x20 gives mark 0 and level 2, and 0 gives mark 0 and level 1.
  if ((flags & 0x1F) != 0) m_censored = 1;
  instance->SetCensorLevel(flags != 0 ? 2 : 1);
}
