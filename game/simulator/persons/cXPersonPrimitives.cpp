/*
 * Runs the tree primitives that a person handles in its own way. TryElement picks a handler by
 * primitive code and passes the codes it does not know to cXObject. Handlers read raw operand
 * bytes, high byte first, and answer true, false, error, or yield when the primitive has to be
 * called again. Progress between such calls lives in a frame parameter or in m_idleLoopCount,
 * since each call starts the handler from the top. Bad operands go through PrimitiveError, which
 * raises a code and gives back the error result.
 */
#include <memory>

#include "game/animation/AnimParams.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/files/PropTable.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

// The high byte comes first and the result is signed: bytes 0x01 0x02 give 258, and 0xFF 0xFF
// gives -1, which the parameter index checks rely on to reject.
short PrimWord(const uint8_t* operands, int offset) {
  return static_cast<short>((operands[offset] << 8) | operands[offset + 1]);
}
uint32_t PrimLong(const uint8_t* operands, int offset) {
  return static_cast<uint32_t>(operands[offset]) << 24 |
         static_cast<uint32_t>(operands[offset + 1]) << 16 |
         static_cast<uint32_t>(operands[offset + 2]) << 8 | operands[offset + 3];
}

constexpr int kCoolMoodlet = 34;
// The object data field that holds kIdlingBit; both idle primitives clear the bit when their count
// runs out.
constexpr int kDataFlagsField = 8;
constexpr short kIdlingBit = 0x40;
constexpr int kSuitPropTable = 304;
// Inclusive: a lookup kind of 52 is still a trait number, while 53 is taken as a full commodity
// kind.
constexpr int kMaxTraitKindIndex = 52;
constexpr uint32_t kTraitBase = 0x11000000;
// Exclusive despite its name: indices 0 to 15 pass and 16 is refused.
constexpr int kMaxOldMotiveIndex = 16;

int MaxTraitsForAge(uint32_t ageType) { return Simulation::TraitManager::GetMaxTraits(ageType); }

// Owns one prop table for the length of a primitive.
struct PropTableDeleter {
  // Tables come from PropTable::CreateInstance, so they go back through DestroyInstance instead of
  // delete. With the unique_ptr this holds on every return path.
  void operator()(PropTable* table) const { PropTable::DestroyInstance(table); }
};

}  // namespace

// Lets a handler raise its error and leave in one return statement.
int cXPerson::PrimitiveError(short code) {
  RaiseError(code);
  return kTreeError;
}

// A busy person loses the moodlet and one that is not busy gains it. A missing record or moodlet
// manager leaves everything as it was.
void cXPerson::AddOrRemoveCoolMoodlet(bool busy, Neighbor* record) {
  if (record == nullptr || record->GetMoodletManager() == nullptr) return;
  const auto cool = static_cast<Simulation::Moodlets::MoodletNames>(kCoolMoodlet);
  if (busy) {
    record->GetMoodletManager()->RemoveElement(cool);
  } else {
    record->GetMoodletManager()->AddElement(cool, static_cast<Simulation::Moodlets::Origin>(0));
  }
}

int cXPerson::TryElement(StackElem* frame, int code, const uint8_t* operands) {
  switch (code) {
    case 3: return m_fba.TryFindBestAction(frame);
    case 6: return TryChangeSuit(frame, operands);
    case 17: return TryIdleForInput(frame, operands);
    case 29: return TrySetCommodityDelta(frame, operands);
    case 37: return TryTestInteractingWith(frame, operands);
    // Stops the tree without raising a code, so the error result here does not come with a tree
    // error to explain it.
    case 38: return kTreeError;
    case 44: {
      // Behaviours 7 and 8 animate an object (this one or the stack object), the rest the person.
      const AnimateNewParam* param = AnimateNewParam::From(operands);
      const int behavior = param->GetBehavior();
      // Without an animator the person falls back on the object's own animation primitive for the
      // other behaviours too.
      if (behavior == 7 || behavior == 8 || m_animator == nullptr)
        return cXObject::TryElement(frame, code, operands);
      return m_animator->TryAnimate(frame, param);
    }
    case 62: return TrySocialMode(frame, operands);
    case 64: return TryIdleAnimate(frame, operands);
    case 73: return TryCommodityLookup(frame, operands);
    case 22: return TryLookTowards(frame, operands);
    case 27: return TryGotoRelative(frame, operands);
    case 45: return TryGotoRoutingSlot(frame, operands);
    case 71: return TryFollowTuks(frame, operands);
    case 80: return TryGotoPosition(frame, operands);
    case 30: return TryGosubFoundAction(frame);
    default: return cXObject::TryElement(frame, code, operands);
  }
}

// Starts the action found earlier: the stack object is its target and the attribute
// kFoundEntryAttribute holds the index of its tree table entry. A missing object or entry is an
// error, but an object that is gone or has no tree table only answers false.
int cXPerson::TryGosubFoundAction(StackElem* frame) {
  const short id = frame != nullptr ? frame->GetStackObject() : short(0);
  if (id == 0) return PrimitiveError(kErrNoFoundObject);
  cXObject* object = GetObjectFromID(id);
  ITreeTable* table = object != nullptr ? object->GetTreeTab() : nullptr;
  if (table == nullptr) return kTreeFalse;
  const int index = GetData(FBA::kFoundEntryAttribute);
  if (table->GetEntryByIndex(index) == nullptr) return PrimitiveError(kErrNoFoundEntry);
  Interaction found(this, object, index, 2);
  // The frame's first four parameters serve both as the interaction's stack variables and as the
  // arguments of the pushed tree.
  short params[4] = {};
  for (int i = 0; i < 4; ++i) params[i] = frame->GetParam(i);
  found.SetStackVars(params);
  if (!GosubObjectTree(object, params, found.GetTreeID(), false, true)) return kTreeError;
  // Set only once the tree is pushed, so a failed push leaves the current action untouched.
  SetCurrentAction(found);
  return kTreeContinue;
}

// Counts down in the frame parameter itself, so the count survives between calls. A parameter of 3
// yields three times, going 2, 1, 0, and the fourth call answers true.
int cXPerson::TryIdleForInput(StackElem* frame, const uint8_t* operands) {
  const bool interrupt = ShouldInterrupt();
  const short index = PrimWord(operands, 0);
  // The index is checked before the interrupt is acted on, because the interrupt path also
  // receives the countdown pointer.
  if (index < 0 || index >= frame->GetNumParams()) return PrimitiveError(kErrBadParamIndex);
  short* countdown = frame->GetParams() + index;
  if (interrupt) return executeInterruptOnIdlePrimitve(frame, countdown, PrimWord(operands, 2) != 0);
  if (*countdown == 0) {
    SetData(kDataFlagsField, static_cast<short>(GetData(kDataFlagsField) & ~kIdlingBit));
    return kTreeTrue;
  }
  --*countdown;
  return kTreeYield;
}

int cXPerson::TryIdleAnimate(StackElem* frame, const uint8_t* operands) {
  // The selected person the player steers directly answers true at once.
  const PresentationHooks& presentation = cXObject::sPresentationHooks;
  if (m_animator != nullptr && m_animator->GetPlayerControl() && IsSelected() &&
      presentation.directControlStatus != nullptr && presentation.directControlStatus(0) == 1)
    return kTreeTrue;
  if (m_animator != nullptr) {
    const int r = m_animator->TryIdleAnimate(frame, IdleAnimateParam::From(operands));
    // While the animator is still working, or has failed, its answer stands and no idle loop is
    // counted.
    if (r == kTreeYield || r == kTreeError) return r;
  }
  const int behavior = static_cast<int8_t>(operands[6]);
  if (behavior == 0) return kTreeTrue;
  // The loop count is read once, on the first call that gets here, and kept in the person until it
  // runs out. Bit 0x10 takes it straight from operand 7; otherwise operand 3 names the frame
  // parameter that holds it, and with bit 0x02 parameter 0 is not accepted.
  if (m_idleLoopCount == kIdleLoopUnset) {
    const bool stackAnim = (operands[5] & 0x02) != 0;
    if ((operands[5] & 0x10) != 0) {
      m_idleLoopCount = static_cast<int8_t>(operands[7]);
    } else {
      const int index = static_cast<int8_t>(operands[3]);
      if (index < (stackAnim ? 1 : 0) || index >= frame->GetNumParams())
        return PrimitiveError(kErrBadParamIndex);
      m_idleLoopCount = frame->GetParam(index);
    }
  }
  if (m_idleLoopCount == 0) {
    SetData(kDataFlagsField, static_cast<short>(GetData(kDataFlagsField) & ~kIdlingBit));
    // Back to unset, so that the next idle reads a fresh count instead of finding 0 and ending at
    // once.
    m_idleLoopCount = kIdleLoopUnset;
    return kTreeTrue;
  }
  // Behaviour 1 counts calls: a count of 2 yields twice and the third call answers true.
  if (behavior == 1) {
    --m_idleLoopCount;
  } else if (behavior == 2) {
    // A loop of the executing animation counts once it has completed; it then starts over.
    if (m_instance != nullptr && GetAnimController().HasTracks() &&
        GetAnimController().IsTrackAnimComplete(kTrackFlagExecuting)) {
      --m_idleLoopCount;
      GetAnimController().RestartTrack(kTrackFlagExecuting);
    }
  }
  return kTreeYield;
}

// Operand 1 picks where the suit comes from: 0 the global prop table, 1 the person's outfit
// number, 2 the prop table of the running behaviour's namespace, or the global one if the frame
// has no behaviour. Bits 1 and 2 of operand 2 ask for undressing and for preloading only.
int cXPerson::TryChangeSuit(StackElem* frame, const uint8_t* operands) {
  const int suit = operands[0];
  const int scope = operands[1];
  const bool undress = (operands[2] & 1) != 0;
  const bool preloadOnly = (operands[2] & 2) != 0;
  if (scope != 0 && scope != 1 && scope != 2) return PrimitiveError(kErrBadSuitScope);
  if (scope == 1) {
    // An outfit change has nothing to preload here and does not apply to a service NPC; both
    // answer true with the outfit unchanged.
    if (preloadOnly || GetServiceNPC() != nullptr) return kTreeTrue;
    if (m_personData[kOutfit] != suit) m_personData[kOutfit] = static_cast<short>(suit);
    return m_animator != nullptr ? m_animator->TryChangeSuit() : kTreeTrue;
  }
  const Behavior* behavior = frame->GetBehavior();
  const unsigned space = scope == 2 && behavior != nullptr ? behavior->GetNamespaceID()
                                                           : ObjectFolder::GetGlobNamespaceID();
  std::unique_ptr<PropTable, PropTableDeleter> table(PropTable::CreateInstance());
  table->Load(space, kSuitPropTable);
  const PropRef* entry = table->GetEntry(suit);
  if (entry == nullptr) return PrimitiveError(kErrNoSuchSuit);
  if (undress) {
    if (m_animator != nullptr) m_animator->Undress(entry);
    return kTreeTrue;
  }
  if (preloadOnly) return m_animator != nullptr && m_animator->PreloadDress(entry) ? 1 : 0;
  if (m_animator != nullptr) m_animator->Dress(entry);
  return kTreeTrue;
}

int cXPerson::TrySocialMode(StackElem* frame, const uint8_t* operands) {
  (void)frame, (void)operands;
  return PrimitiveError(kErrSocialModeRetired);
}

// Looks for the stack object among the person's object records by ID; records without an object
// are skipped.
int cXPerson::TryTestInteractingWith(StackElem* frame, const uint8_t* operands) {
  (void)operands;
  for (const ObjectRecord& r : m_objectRecords)
    if (r.object != nullptr && r.object->GetObjectID() == frame->GetStackObject()) return kTreeTrue;
  return kTreeFalse;
}

// Tests for (0), adds (1) or removes (2) a commodity. Adding one already held or removing one not
// held is an error, so trees are expected to test first.
int cXPerson::TryCommodityLookup(StackElem* frame, const uint8_t* operands) {
  (void)frame;
  uint32_t kind = PrimLong(operands, 0);
  // Short trait numbers become full kinds: 5 turns into 0x11000005. This has to come before the
  // validity check, which sees only full kinds.
  if (kind <= kMaxTraitKindIndex) kind += kTraitBase;
  const auto k = static_cast<Simulation::CommodityKind>(kind);
  if (!Simulation::IsValidCommodity(k)) return PrimitiveError(kErrBadLookupCommodity);
  Simulation::CommodityManager* commodities = GetCommodityManager();
  const int operation = operands[4];
  // Without a commodity manager this is false, so a test or an add answers false and a removal
  // raises kErrNoCommodity.
  const bool has = commodities != nullptr && commodities->HasCommodity(k);
  switch (operation) {
    case 0: return has ? kTreeTrue : kTreeFalse;
    case 1:
      if (has) return PrimitiveError(kErrHasCommodity);
      if (commodities == nullptr) return kTreeFalse;
      // Only traits are limited by age. With five allowed and five held, 5 >= 5 refuses the sixth.
      if (Simulation::IsTrait(k) &&
          commodities->GetTraitCount() >= MaxTraitsForAge(m_neighbor->GetAgeType()))
        return PrimitiveError(kErrTooManyTraits);
      commodities->AddCommodity(k);
      return kTreeTrue;
    case 2:
      if (!has) return PrimitiveError(kErrNoCommodity);
      commodities->RemoveCommodity(k);
      return kTreeTrue;
    default: return PrimitiveError(kErrBadLookupOperation);
  }
}

// Queues a steady change of one commodity on this person, or on the stack object when flag 0x80 is
// set, which must then be a person. Flag 1 drops all queued changes instead and ignores the
// remaining operands.
int cXPerson::TrySetCommodityDelta(StackElem* frame, const uint8_t* operands) {
  const uint8_t flags = operands[3];
  // An influence parameter is the object's own primitive.
  if ((flags & 0x06) != 0) return cXObject::TrySetCommodityDelta(frame, operands);
  cXObject* targetObject = (flags & 0x80) != 0 ? GetObjectFromID(frame->GetStackObject()) : this;
  if (targetObject == nullptr || !targetObject->IsPerson()) return PrimitiveError(kErrNotAPerson);
  auto* target = static_cast<cXPerson*>(targetObject);
  if ((flags & 1) != 0) {
    target->m_commodityIncrements.clear();
    return kTreeTrue;
  }
  uint32_t kind = PrimLong(operands, 8);
  const int oldIndex = operands[2];
  // When the long kind is not valid, the old motive index in operand 2 is tried. An index that
  // maps to no commodity is accepted and does nothing.
  if (!Simulation::IsValidCommodity(static_cast<Simulation::CommodityKind>(kind))) {
    if (oldIndex >= kMaxOldMotiveIndex) return PrimitiveError(kErrBadCommodity);
    kind = Simulation::GetCommodityKindFromOldIndex(oldIndex);
    if (kind == 0) return kTreeTrue;
  }
  short rate = 0, limit = 0;
  if (InterpValue(operands[0], PrimWord(operands, 4), nullptr, nullptr, &rate, nullptr) != 1 ||
      InterpValue(operands[1], PrimWord(operands, 6), nullptr, nullptr, &limit, nullptr) != 1)
    return kTreeError;
  // A full list ignores the new change and still answers true, so the calling tree carries on.
  if (static_cast<int>(target->m_commodityIncrements.size()) >= MotiveInc::kMaxPerPerson)
    return kTreeTrue;
  // The rate is divided by 60 and then by 30 to get the share of one tick: 1800 becomes 1.0 and 60
  // about 0.033. Converting to float first keeps small rates from becoming 0.
  target->m_commodityIncrements.push_back(
      {kind, static_cast<float>(rate) / 60.0f / 30.0f, static_cast<float>(limit)});
  return kTreeTrue;
}
