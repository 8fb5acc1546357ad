// The primitives that steer the running tree itself: idle, grab, update, random, find functional
// object, tree break, kill object, call functional tree, user event and tree alarm.
#include <vector>

#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/Commander.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/objects/cXObject.h"

// Points a find score loses for one unit of distance: at 3.0 an object 10 units away loses 30
// points. Raising it makes searches favour near objects over better ones.
float gFunctionalScoreDistanceAttenuation = 3.0f;
// One static set of callbacks shared by all objects. The primitives here test a callback before
// calling it, so an unset one means that its step is skipped or its lookup finds nothing.
PrimitiveHooks cXObject::sPrimitiveHooks;

namespace {

// Reads a signed big-endian word, so the bytes 0xFF 0xFE give -2. The offset is not checked: the
// caller must know that offset and offset + 1 lie within the operands.
short ControlWord(const uint8_t* operands, int offset) {
  return static_cast<short>((operands[offset] << 8) | operands[offset + 1]);
}

// The result can be null; TryIdle and TryKillObject test it before use.
ObjectModule* ControlModule() { return GetObjectSimLink()->GetObjectModule(); }

// Current flags of a carried object.
constexpr uint16_t kCarried = 0x40 | 0x80;
constexpr uint16_t kOnPropBone = 0x100;

constexpr short kCommandRoomLighting = 141;
constexpr int kRoomOutside = 251;
// A nonzero value keeps TryIdle from handing its wait over, and a positive one gives the object a
// find score of 0.
constexpr int kDataIdleCountdown = 25;
// A scratch field on the searching object, not on the candidate: GetObjectScore stores the raw
// score here and reads it again after the check tree has run.
constexpr int kDataFunctionalScore = 66;
constexpr int kPersonDataPriority = 14;

// Function index to entry point (-1: no function) for the call and find primitives, and the
// object score's data field for the find primitive (-1: the fixed score).
constexpr int kCallFunctionEntries[17] = {18, 19, 20, 21, 22, 23, 24, 25, 26,
                                          27, 14, 28, 16, -1, 29, 32, 33};
// Functions 4, 5 and 9 can be called (entries 22, 23 and 27) but not searched for, and 13 can be
// neither. The zeros at these four places in the score table below are not read, because the
// search stops at the -1 here.
constexpr int kFindFunctionEntries[16] = {18, 19, 20, 21, -1, -1, 24, 25,
                                          26, -1, 14, 28, 16, -1, 29, 32};
constexpr int kFindScoreFields[16] = {31, 32, 33, 36, 0, 0, 37, 38, -1, 0, 61, 39, 64, 0, 15, -1};

// Call functional tree: the flags byte after the index.
constexpr int kCallFlagsByte = 2;
constexpr uint8_t kCallChangeIcon = 0x01;
constexpr uint8_t kCallRunCheckTree = 0x02;
constexpr uint8_t kCallPassInParam0 = 0x04;

// Tree alarm flags (byte 1).
enum : uint8_t {
  kAlarmUseTemp = 0x01,
  kAlarmUseLocal = 0x02,
  kAlarmIsInteraction = 0x04,
  kAlarmUseSpecialIcon = 0x08,
  kAlarmContinue = 0x10,
  kAlarmCarryNameOver = 0x20,
  kAlarmPushToHead = 0x40,
  kAlarmRunAsSub = 0x80,
};

}  // namespace

ITreeTable* cXObject::GetTreeTab() const {
  return m_selector != nullptr ? m_selector->GetTreeTable() : nullptr;
}

// Decides whether the simulator may skip this object while it idles. An active sprite slot, being
// a person or a nonzero countdown field each mean that the object must go on running on each tick.
bool cXObject::AllowIdleOptimization() {
  for (const SpriteSlot& slot : m_spriteSlots)
    if (slot.IsActive()) return false;
  return !IsPerson() && GetData(kDataIdleCountdown) == 0;
}

// Waits as many ticks as the parameter says, then returns true on the next run. With 3, the
// hand-over sets the status to 2, the simulator counts it down to 0, and the fourth tick ends the
// wait. Counting here gives 2, 1, 0 and also ends on the fourth tick.
int cXObject::TryIdle(StackElem* frame, const uint8_t* operands) {
  const short index = ControlWord(operands, 0);
  if (index < 0 || index >= frame->GetNumParams()) {
    RaiseError(kErrBadParamIndex);
    return kTreeError;
  }
  short& count = frame->GetParams()[index];
  ObjectModule* objects = ControlModule();
  if (objects != nullptr && objects->GetIdleStatus(m_objectId) == 0) {
    // The wait handed over has been counted down by the simulator.
    count = 0;
    // -1 marks that no wait is handed over. Left at 0, the status would make the next idle of this
    // object end at once.
    objects->SetIdleStatus(m_objectId, -1);
  }
  // The parameter is a reference into the frame, so a negative count is also stored back as 0.
  if (count < 0) count = 0;
  if (count == 0) return kTreeTrue;
  // Without a live-object manager nobody counts a handed-over wait down: count here.
  if (objects == nullptr || !AllowIdleOptimization()) {
    --count;
    return kTreeYield;
  }
  // This tick is the first of the wait, hence count - 1. A count of 1 hands over 0, which the next
  // run takes as finished. The parameter itself keeps its value until then.
  objects->SetIdleStatus(m_objectId, count - 1);
  return kTreeYield;
}

// Puts the stack object into slot 0 of this object. CanPlace is asked first with the same
// arguments, so a refusal returns false before the object or its flags are touched.
int cXObject::TryGrab(StackElem* frame, const uint8_t* operands) {
  cXObject* grabbed = GetObjectFromID(frame->GetStackObject());
  if (grabbed == nullptr) return kTreeFalse;
  if (!grabbed->CanPlace(m_location, GetLevel(), this, 0)) return kTreeFalse;
  grabbed->Place(m_location, GetLevel(), this, 0);
  // The carried flags are set only when this object has a person instance; without one the grab is
  // just a placement.
  if (GetETukPerson() != nullptr) {
    // Record in use (0 or 1); bit 0 attaches it to the prop bone.
    const bool propBone = operands[0] == 1;
    const uint16_t flags = static_cast<uint16_t>(kCarried | (propBone ? kOnPropBone : 0));
    grabbed->SetCurFlags(static_cast<uint16_t>(grabbed->GetCurFlags() | flags));
    // Everything held in slot 0 down the chain is carried with it; the walk is bounded, so that
    // looped links from a save cannot hold it.
    const uint16_t inner = static_cast<uint16_t>(grabbed->GetCurFlags() | flags);
    cXObject* held = grabbed->GetContainedObject(0);
    // Meeting the grabbed object again ends a chain that loops back to its start. A loop further
    // down that leaves it out ends only by the step count.
    for (int steps = 0; held != nullptr && held != grabbed && steps < 0x8000; ++steps) {
      held->SetCurFlags(inner);
      held = held->GetContainedObject(0);
    }
  }
  return kTreeTrue;
}

// Word 0 picks the object (0 this one, 1 the stack object) and word 2 the request. The object is
// resolved first, so a missing stack object is an error even for request 0, which does nothing.
// Request 4 does not use the object.
int cXObject::TryUpdate(StackElem* frame, const uint8_t* operands) {
  const short whose = ControlWord(operands, 0);
  const short what = ControlWord(operands, 2);
  cXObject* object = this;
  if (whose == 1) {
    object = GetObjectFromID(frame->GetStackObject());
    if (object == nullptr) {
      RaiseError(kErrNoStackObject);
      return kTreeError;
    }
  } else if (whose != 0) {
    RaiseError(kErrBadUpdateRequest);
    return kTreeError;
  }
  switch (what) {
    case 0:
      break;
    case 1:
      GlobalDispatch(kCommandRoomLighting, object->GetObjectID());
      break;
    case 2:
      if (object->GetRoom() != kRoomOutside && sWorldHooks.roomScoreChanged != nullptr)
        sWorldHooks.roomScoreChanged(object->GetRoom());
      break;
    case 3:
      if (object->GetBaseITukInstance() != nullptr && sPrimitiveHooks.setObjOrient != nullptr)
        sPrimitiveHooks.setObjOrient(object);
      break;
    case 4:
      if (sPrimitiveHooks.computeLotData != nullptr) sPrimitiveHooks.computeLotData();
      break;
    default:
      RaiseError(kErrBadUpdateRequest);
      return kTreeError;
  }
  return kTreeTrue;
}

// Words 0 and 2 name the target's data and owner, words 4 and 6 those of the range. The target is
// resolved before the range is read, so a bad target is the error reported when both are bad.
int cXObject::TryRandom(StackElem* frame, const uint8_t* operands) {
  const short targetData = ControlWord(operands, 0);
  const short targetOwner = ControlWord(operands, 2);
  const short rangeData = ControlWord(operands, 4);
  const short rangeOwner = ControlWord(operands, 6);
  const short* ref = nullptr;
  float* floatRef = nullptr;
  if (InterpValue(targetOwner, targetData, &ref, &floatRef, nullptr, nullptr) != 1)
    return kTreeError;
  short range = 0;
  if (InterpValue(rangeOwner, rangeData, nullptr, nullptr, &range, nullptr) != 1) return kTreeError;
  // Must come before the remainder below, since dividing by zero is undefined. It also means that
  // a zero range uses up no random number.
  if (range == 0) {
    RaiseError(kErrZeroRange);
    return kTreeError;
  }
  const unsigned int value = GetNextRandomNumber() % static_cast<unsigned int>(range);
  // Resolving the target gives a short or a float to write to. With neither, as for a literal,
  // there is nowhere to store the number.
  if (ref != nullptr) {
    if (InterpWriteValue(targetOwner, targetData, &ref, static_cast<short>(value)) != 1)
      return kTreeError;
  } else if (floatRef != nullptr) {
    *floatRef = static_cast<float>(value);
  } else {
    RaiseError(kErrNotWritable);
    return kTreeError;
  }
  return kTreeTrue;
}

// Byte 2 picks the lot: 1 the lot this object is on, 2 a person's home lot, 3 a lot ID read
// through the owner in byte 3 and the data in byte 4. A null result makes the search return false
// rather than an error.
LogicalLot* cXObject::GetLotToWorkOn(const uint8_t* operands) {
  const PrimitiveHooks& hooks = sPrimitiveHooks;
  switch (operands[2]) {
    case 1:
      return hooks.lotAt != nullptr ? hooks.lotAt(this) : nullptr;
    case 2:
      return IsPerson() && hooks.familyHomeLot != nullptr ? hooks.familyHomeLot(this) : nullptr;
    case 3: {
      short id = 0;
      // The owner byte is signed and the data byte is not: 0xFF is owner -1 but data 255.
      if (InterpValue(static_cast<int8_t>(operands[3]), operands[4], nullptr, nullptr, &id,
                      nullptr) != 1)
        return nullptr;
      if (hooks.isValidLot == nullptr || !hooks.isValidLot(id) || hooks.lotFromID == nullptr)
        return nullptr;
      return hooks.lotFromID(id);
    }
    default:
      return nullptr;
  }
}

// Scores a candidate for this object; 0 means unusable. A raw score of 100 at distance 10 on the
// same level gives 100 - 10 x 3 = 70. One level up or down adds 5 to the distance, so another 15
// points go; two levels add 20, or 60 points.
float cXObject::GetObjectScore(cXObject* candidate, int field, ObjEntryPoint entryPoint) {
  if (candidate->GetData(kDataIdleCountdown) > 0 || candidate->IsBurning()) return 0.0f;
  ObjFnTable* table = candidate->GetFnTable();
  if (table == nullptr || table->GetTreeID(entryPoint) == 0) return 0.0f;
  SetData(kDataFunctionalScore, field == -1 ? 50 : candidate->GetData(field));
  if (GetData(kDataFunctionalScore) == 0) return 0.0f;
  const short check = table->GetCheckTreeID(entryPoint);
  if (check != 0) {
    // The check tree gets copies of temps 0-3 as its arguments, not the temps themselves.
    short args[4] = {m_temps[0], m_temps[1], m_temps[2], m_temps[3]};
    if (!RunCheckTree(candidate->GetBehavior(), candidate->GetObjectID(), check, args, 4))
      return 0.0f;
    // Read again because the check tree runs on this object and may have changed the field,
    // lowering the score to 0 as a refusal.
    if (GetData(kDataFunctionalScore) == 0) return 0.0f;
  }
  const float levels = static_cast<float>(candidate->GetLevel() - GetLevel());
  const float penalty =
      (5.0f * levels * levels + CalcShortDistance(candidate)) * gFunctionalScoreDistanceAttenuation;
  const float score = static_cast<float>(GetData(kDataFunctionalScore)) - penalty;
  // The floor of 1 keeps a usable but distant object above the 0 of an unusable one, so it is
  // still found when nothing better exists.
  return score < 1.0f ? 1.0f : score;
}

cXObject* cXObject::GetBestObjectFromLot(LogicalLot* lot, int scoreSelector,
                                         ObjEntryPoint entryPoint) {
  if (lot == nullptr || sPrimitiveHooks.lotObjects == nullptr) return nullptr;
  std::vector<cXObject*> objects;
  sPrimitiveHooks.lotObjects(lot, &objects);
  cXObject* best = nullptr;
  float bestScore = 0.0f;
  for (cXObject* candidate : objects) {
    if (candidate == nullptr) continue;
    // Reachability is asked before the score, which spares unreachable candidates their check
    // tree. Only persons are held to it.
    if (IsPerson() && sPrimitiveHooks.isObjectReachable != nullptr &&
        !sPrimitiveHooks.isObjectReachable(lot, this, candidate))
      continue;
    const float score = GetObjectScore(candidate, scoreSelector, entryPoint);
    // The strict comparison lets the first of equal candidates win and keeps a score of 0 from
    // being chosen, so the result is null when no candidate is usable.
    if (score > bestScore) {
      bestScore = score;
      best = candidate;
    }
  }
  return best;
}

int cXObject::TryFindFunctionalObject(StackElem* frame, const uint8_t* operands) {
  // The index is signed tree data: a negative one lies outside the table, like one past it.
  const short index = ControlWord(operands, 0);
  if (index < 0 || index >= 16 || kFindFunctionEntries[index] < 0) return kTreeFalse;
  LogicalLot* lot = GetLotToWorkOn(operands);
  if (lot == nullptr) return kTreeFalse;
  cXObject* found = GetBestObjectFromLot(lot, kFindScoreFields[index], kFindFunctionEntries[index]);
  if (found == nullptr) return kTreeFalse;
  frame->SetStackObject(found->GetObjectID());
  return kTreeTrue;
}

// Raises the break only for a nonzero value with flag bit 1 set and bit 0 clear. A value of -4
// with flags 2 stops the tree; the same value with flags 3 goes on with true.
int cXObject::TryTreeBreak(StackElem* frame, const uint8_t* operands) {
  short value = 0;
  if (InterpValue(ControlWord(operands, 2), ControlWord(operands, 0), nullptr, nullptr, &value,
                  nullptr) != 1)
    return kTreeError;
  const short flags = ControlWord(operands, 4);
  if (value != 0 && (flags & 1) == 0 && (flags & 2) != 0) {
    RaiseError(kErrTreeBreak);
    return kTreeError;
  }
  return kTreeTrue;
}

int cXObject::TryKillObject(StackElem* frame, const uint8_t* operands) {
  // State 1 means that an earlier run queued this object and yielded. Returning here keeps it from
  // being queued twice.
  if (frame->GetPrimState() == 1) return kTreeTrue;
  short id = 0;
  switch (ControlWord(operands, 0)) {
    case 0:
      id = m_objectId;
      break;
    case 1:
      id = frame->GetStackObject();
      break;
    case 2:
      id = 0;
      break;
    default:
      RaiseError(kErrBadOwner);
      return kTreeError;
  }
  cXObject* victim = GetObjectFromID(id);
  ObjectModule* objects = ControlModule();
  if (victim == nullptr || objects == nullptr) return kTreeFalse;
  const bool returnImmediately = (operands[2] & 1) != 0;
  // The bit is inverted: set, it turns the full clean-up off.
  const bool fullCleanup = (operands[2] & 2) == 0;
  objects->AddToKillQueue(id, fullCleanup);
  if (victim->IsPerson() && sPrimitiveHooks.savePersistentData != nullptr)
    sPrimitiveHooks.savePersistentData(victim);
  // Killing only queues, so the object is still running here. The yield ends its turn; if it is
  // run again, the state set below lets the node finish with true.
  if (victim == this && IsExecutingInMainTuk() && !returnImmediately) {
    frame->SetPrimState(1);
    return kTreeYield;
  }
  return kTreeTrue;
}

bool cXObject::GosubObjectTree(cXObject* other, short* args, short treeID, bool changeIcon,
                               bool entryPoint) {
  ClearIdleStatus();
  // The icon is the person's concern (its override); a plain object has no action icon.
  (void)changeIcon;
  // Gosub pushes the called tree's frame, so the line after it sets the stack object of the new
  // frame and leaves the caller's alone. On failure no stack object is set, but the idle status is
  // already cleared.
  if (!Gosub(other->GetBehavior(), args, treeID, entryPoint, 4)) return false;
  GetCurElem()->SetStackObject(other->GetObjectID());
  return true;
}

// False can mean no source, no tree of that name or a tree that returned false; the caller cannot
// tell these apart.
bool cXObject::RunTree(Behavior* source, short stackObject, const char* treeName, short* args) {
  if (source == nullptr) return false;
  const short tree = source->GetTreeIDByNameFast(treeName);
  if (tree == 0) return false;
  return RunCheckTree(source, stackObject, tree, args);
}

int cXObject::TryCallFunctionalTree(StackElem* frame, const uint8_t* operands) {
  cXObject* other = GetObjectFromID(frame->GetStackObject());
  if (other == nullptr) {
    RaiseError(kErrNoStackObject);
    return kTreeError;
  }
  // The index is signed tree data: a negative one lies outside the table.
  const short index = ControlWord(operands, 0);
  if (index < 0 || index > 16 || kCallFunctionEntries[index] < 0) return kTreeFalse;
  const ObjEntryPoint entry = kCallFunctionEntries[index];
  const short tree = other->GetTreeID(entry);
  const uint8_t flags = operands[kCallFlagsByte];
  // Without the pass-in flag the called tree gets four zeros.
  short args[4] = {};
  if ((flags & kCallPassInParam0) != 0)
    for (int i = 0; i < 4; ++i) args[i] = m_temps[i];
  if ((flags & kCallRunCheckTree) != 0) {
    ObjFnTable* table = other->GetFnTable();
    const short check = table != nullptr ? table->GetCheckTreeID(entry) : 0;
    // A check tree ID of 0 counts as passed. The check runs to its end here, before the called
    // tree gets a frame.
    if (check != 0 && !RunCheckTree(other->GetBehavior(), frame->GetStackObject(), check, args, 4))
      return kTreeFalse;
  }
  if (tree == 0) return kTreeFalse;
  if (!GosubObjectTree(other, args, tree, (flags & kCallChangeIcon) != 0, false)) return kTreeFalse;
  // The new frame is now on top; the branch taken at this node depends on what the called tree
  // returns.
  return kTreeContinue;
}

int cXObject::TryUserEvent(StackElem* frame, const uint8_t* operands) {
  switch (frame->GetPrimState()) {
    case 0:
      frame->SetPrimState(1);
      return kTreeYield;
    case 1: {
      // Set before the checks, so a run after an error would find state 2 and return true.
      frame->SetPrimState(2);
      if (GetObjectFromID(frame->GetStackObject()) == nullptr) {
        RaiseError(kErrNoTargetObject);
        return kTreeError;
      }
      const short owner = (operands[4] & 0x10) != 0 ? kOwnerLocal : kOwnerLiteral;
      short timeout = 0;
      if (InterpValue(owner, ControlWord(operands, 0), nullptr, nullptr, &timeout, nullptr) != 1)
        return kTreeError;
      return kTreeYield;
    }
    default:
      return kTreeTrue;
  }
}

// Adds an alarm for a tree or for a queued interaction. Byte 0 is the index holding the target, 1
// the flags, 2 the icon's local, 3 the priority kind, 4 the index holding the person, 5-9 months
// to seconds, and 10-11 the tree value. The operands are checked before a hook is called, so an
// error leaves no alarm behind.
int cXObject::TryAddTreeAlarm(StackElem* frame, const uint8_t* operands) {
  const uint8_t flags = operands[1];
  const bool useLocal = (flags & kAlarmUseLocal) != 0;
  // The ID in the local or parameter the byte names; false after raising the index's error.
  auto idAt = [&](uint8_t index, short* id) {
    if (useLocal ? index >= frame->GetNumLocals() : index >= frame->GetNumParams()) {
      RaiseError(useLocal ? short{kErrBadLocalIndex} : short{kErrBadParamIndex});
      return false;
    }
    *id = useLocal ? frame->GetLocals()[index] : frame->GetParams()[index];
    return true;
  };
  short targetID = 0;
  if (!idAt(operands[0], &targetID)) return kTreeError;
  // A tree ID for a tree alarm, but an entry index of the target's tree table for an interaction.
  // With the temp flag it is first the number of the temp to read: 3 means the value of temp 3.
  short treeValue = ControlWord(operands, 10);
  if ((flags & kAlarmUseTemp) != 0) {
    if (treeValue < 0 || treeValue >= kNumTemps) {
      RaiseError(kErrBadTempIndex);
      return kTreeError;
    }
    treeValue = m_temps[treeValue];
  }
  cXObject* target = GetObjectFromID(targetID);
  if (target == nullptr) {
    RaiseError(kErrNoTargetObject);
    return kTreeError;
  }
  // From here on the leader stands for the target: its tree table is searched and its ID goes into
  // the alarm.
  target = target->GetInteractionLeader();
  PrimitiveHooks::TimeOffset offset;
  offset.days = operands[6];
  offset.hours = operands[7];
  offset.minutes = operands[8];
  offset.seconds = operands[9];
  if ((flags & kAlarmIsInteraction) == 0) {
    if (sPrimitiveHooks.addTreeAlarm != nullptr)
      sPrimitiveHooks.addTreeAlarm(offset, target->GetObjectID(), treeValue);
    return kTreeTrue;
  }
  ITreeTable* table = target->GetTreeTab();
  if (table == nullptr) {
    RaiseError(kErrNoTreeTable);
    return kTreeError;
  }
  if (table->GetEntryByIndex(treeValue) == nullptr) {
    RaiseError(kErrNoSuchInteraction);
    return kTreeError;
  }
  short personID = 0;
  if (!idAt(operands[4], &personID)) return kTreeError;
  cXObject* person = GetObjectFromID(personID);
  // A person who no longer exists is no error: the tree goes on with true and no alarm is added.
  if (person == nullptr) return kTreeTrue;
  if (!person->IsPerson()) {
    RaiseError(kErrNotAPerson);
    return kTreeError;
  }
  PrimitiveHooks::QueuedInteraction record;
  switch (operands[3]) {
    case 0: {
      // Kind 0 takes the priority of the object running this tree, not of the person who will get
      // the interaction, so the running object must be a person too.
      short* personData = GetPersonDataArray();
      if (!IsPerson() || personData == nullptr) {
        RaiseError(kErrNotAPerson);
        return kTreeError;
      }
      record.priority = personData[kPersonDataPriority];
      break;
    }
    case 1:
      record.priority = 100;
      break;
    case 2:
      record.priority = 2;
      break;
    case 3:
      record.priority = 50;
      break;
    default:
      RaiseError(kErrBadPriority);
      return kTreeError;
  }
  if ((flags & kAlarmUseSpecialIcon) != 0) {
    // The icon is read from a local even when the target and person come from parameters.
    if (operands[2] >= frame->GetNumLocals()) {
      RaiseError(kErrBadLocalIndex);
      return kTreeError;
    }
    record.iconObjectId = frame->GetLocals()[operands[2]];
  }
  record.personId = person->GetObjectID();
  record.entryIndex = treeValue;
  record.objectId = target->GetObjectID();
  record.continuation = (flags & kAlarmContinue) != 0;
  record.carryNameOver = (flags & kAlarmCarryNameOver) != 0;
  record.pushToHead = (flags & kAlarmPushToHead) != 0;
  record.runAsSub = (flags & kAlarmRunAsSub) != 0;
  offset.months = operands[5];
  if (sPrimitiveHooks.addInteractionAlarm != nullptr)
    sPrimitiveHooks.addInteractionAlarm(offset, record);
  return kTreeTrue;
}
