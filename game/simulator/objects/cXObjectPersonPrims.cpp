// The primitives of the world object that touch a person's moods, the passive influence an object
// radiates, a household's money and the tutorial. The person side is reached through the primitive
// hooks the persons layer installs.
#include <cstdint>
#include <limits>

#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/PrimitiveHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

// Operand words are stored high byte first and come back signed: bytes 0x01 0x2C give 300, while
// 0xFF 0xFE give -2.
short PersonPrimWord(const uint8_t* operands, int offset) {
  return static_cast<short>((operands[offset] << 8) | operands[offset + 1]);
}

// Spawn moodlet operand bytes.
enum : int {
  kMoodletOperation = 0,
  kMoodletName = 1,
  kMoodletOrigin = 2,
  kMoodletAxis = 3,
  kMoodletFirstTemp = 4,
  kMoodletSecondTemp = 5,
  kMoodletOfStackObject = 6,
};
// Used for either time value when its temp byte is 0. It is passed on as it is and never
// multiplied by sixty, which would overflow.
constexpr int32_t kMoodletForever = 0x7FFFFFFF;
constexpr int32_t kSecondsInAMinute = 60;

// Passive-influence operand bytes and flags.
enum : int {
  kInfluenceObjectData = 0,
  kInfluenceObjectOwner = 2,
  kInfluenceFirstCode = 3,
  kInfluenceSecondCode = 4,
  kInfluenceReach = 5,
  kInfluenceFlags = 6,
  kInfluenceMoodletName = 7,
  kInfluenceMoodletOrigin = 8,
  kInfluenceTemplate = 10,
  kInfluenceLimits = 12,
};
// Compared with the second code byte rather than a separate operation byte, so an influence cannot
// be added with second code 5.
constexpr int8_t kInfluenceRemove = 5;
constexpr short kMaxInfluenceReach = 32;
constexpr uint8_t kInfluenceTriggerTree = 0x20;
constexpr uint8_t kInfluenceLockout = 0x40;
// Covers 0x80, 0x08 and 0x04. With none of them set the record carries a moodlet name and origin,
// with 0x80 alone a template index, and with other combinations neither.
constexpr uint8_t kInfluenceFilterBits = 0x8C;
constexpr uint8_t kInfluenceTemplateFilter = 0x80;
constexpr int32_t kInfluenceNoMoodlet = 208;

// Budget operand: amount owner byte 0, data bytes 2-3, flags bytes 4-5.
enum : uint16_t { kBudgetJustTest = 0x1, kBudgetAdd = 0x2, kBudgetOfNeighbor = 0x4 };

}  // namespace

// Builds a request from the operands and hands it to the moodlet hook, for this object or for the
// stack object when the last operand byte is nonzero. Only test and adjust-timeout report the
// hook's answer; add and remove return true even when the hook refuses or is not installed.
int cXObject::TrySpawnMoodlet(StackElem* frame, const uint8_t* operands) {
  cXObject* person = this;
  if (operands[kMoodletOfStackObject] != 0) {
    person = GetObjectFromID(frame->GetStackObject());
    if (person == nullptr) {
      RaiseError(kErrNoStackObject);
      return kTreeError;
    }
  }
  // An object that is not a person has no moods: the same error as a stack object that is none.
  if (!person->IsPerson()) {
    RaiseError(kErrNotAPerson);
    return kTreeError;
  }
  PrimitiveHooks::MoodletRequest request;
  request.name = operands[kMoodletName];
  request.origin = operands[kMoodletOrigin];
  request.axis = operands[kMoodletAxis];
  switch (operands[kMoodletOperation]) {
    case 0: {
      // The temps are named as 1 + their number; one past the last temp is refused as operands
      // refuse it.
      const uint8_t first = operands[kMoodletFirstTemp];
      const uint8_t second = operands[kMoodletSecondTemp];
      if (first > kNumTemps || second > kNumTemps) {
        RaiseError(kErrBadTempIndex);
        return kTreeError;
      }
      request.operation = PrimitiveHooks::MoodletRequest::kAdd;
      // The first value is passed unscaled, but the second is converted from minutes to seconds: a
      // temp holding 5 becomes 300.
      request.first = first == 0 ? kMoodletForever : m_temps[first - 1];
      request.second = second == 0 ? kMoodletForever : m_temps[second - 1] * kSecondsInAMinute;
      break;
    }
    case 1:
      request.operation = PrimitiveHooks::MoodletRequest::kRemove;
      break;
    case 2:
      request.operation = PrimitiveHooks::MoodletRequest::kTest;
      break;
    case 3:
      request.operation = PrimitiveHooks::MoodletRequest::kAdjustTimeout;
      // Temp 0 holds a percentage, so 150 becomes a factor of 1.5.
      request.factor = static_cast<float>(m_temps[0]) / 100.0f;
      break;
    default:
      // An unknown operation succeeds without reaching the hook.
      return kTreeTrue;
  }
  const bool answer = sPrimitiveHooks.moodlet != nullptr && sPrimitiveHooks.moodlet(person, request);
  switch (request.operation) {
    case PrimitiveHooks::MoodletRequest::kTest:
    case PrimitiveHooks::MoodletRequest::kAdjustTimeout:
      return answer ? kTreeTrue : kTreeFalse;
    default:
      return kTreeTrue;
  }
}

// Resolves the object from the operands, then either removes its influence or fills a record and
// passes it to the add hook. A missing hook still counts as success.
int cXObject::TryPassiveInfluence(StackElem* frame, const uint8_t* operands) {
  short id = 0;
  if (InterpValue(static_cast<int8_t>(operands[kInfluenceObjectOwner]),
                  PersonPrimWord(operands, kInfluenceObjectData), nullptr, nullptr, &id,
                  nullptr) != 1) {
    // A failed operand read also clears the stack object, so the tree does not go on with the old
    // one.
    frame->SetStackObject(0);
    return kTreeError;
  }
  cXObject* object = GetObjectFromID(id);
  const PrimitiveHooks& hooks = sPrimitiveHooks;
  const int8_t secondCode = static_cast<int8_t>(operands[kInfluenceSecondCode]);
  // Removal is decided before the reach is read, so a bad reach operand cannot make it fail.
  if (secondCode == kInfluenceRemove) {
    if (hooks.removeInfluence != nullptr) hooks.removeInfluence(object);
    return kTreeTrue;
  }
  short reach = 0;
  if (GetValueFromShortOwnerCombo(operands[kInfluenceReach], &reach) != 1) return kTreeError;
  if (reach > kMaxInfluenceReach) reach = kMaxInfluenceReach;
  const uint8_t flags = operands[kInfluenceFlags];
  PrimitiveHooks::InfluenceRecord record;
  record.object = object;
  record.firstCode = static_cast<int8_t>(operands[kInfluenceFirstCode]);
  record.secondCode = secondCode;
  record.reach = reach;
  record.flags = flags;
  // Temps 0 and 1 are read only when their flag is set; otherwise the record gets 0 and whatever
  // the temps hold is ignored.
  record.trigger = (flags & kInfluenceTriggerTree) != 0 ? m_temps[0] : 0;
  record.lockout = (flags & kInfluenceLockout) != 0 ? m_temps[1] : 0;
  const uint8_t filter = flags & kInfluenceFilterBits;
  record.moodletName = kInfluenceNoMoodlet;
  if (filter == 0) {
    record.moodletName = operands[kInfluenceMoodletName];
    record.moodletOrigin = operands[kInfluenceMoodletOrigin];
  } else if (filter == kInfluenceTemplateFilter) {
    // The cast undoes the sign extension of the word reader, so bytes 0xFF 0xFE give index 65534
    // and not -2.
    record.templateIndex = static_cast<uint16_t>(PersonPrimWord(operands, kInfluenceTemplate));
  }
  const uint8_t limits = operands[kInfluenceLimits];
  // Bit 1 wins when both bits are set: a limits byte of 3 yields 1, and 2 yields 2.
  record.limitation = (limits & 1) != 0 ? 1 : (limits & 2) != 0 ? 2 : 0;
  if (hooks.addInfluence != nullptr) hooks.addInfluence(record);
  return kTreeTrue;
}

// Adds to or takes from a family's funds, or only tests whether that would work. The new total is
// worked out in full before anything is written, so a refusal or an error leaves the funds as they
// were.
int cXObject::TryBudget(StackElem* frame, const uint8_t* operands) {
  short amount = 0;
  if (InterpValue(static_cast<int8_t>(operands[0]), PersonPrimWord(operands, 2), nullptr, nullptr,
                  &amount, nullptr) != 1)
    return kTreeError;
  const uint16_t flags = static_cast<uint16_t>(PersonPrimWord(operands, 4));
  const PrimitiveHooks& hooks = sPrimitiveHooks;
  cXObject* person = nullptr;
  const short recordID = frame->GetStackObject();
  // With the neighbor flag the stack object number is used as a record ID and person stays null;
  // without it the number must name a person object.
  if ((flags & kBudgetOfNeighbor) == 0) {
    person = GetObjectFromID(recordID);
    if (person == nullptr) {
      RaiseError(kErrNoStackObject);
      return kTreeError;
    }
    if (!person->IsPerson()) {
      RaiseError(kErrNotAPerson);
      return kTreeError;
    }
  }
  int32_t funds = 0;
  // With no hook installed the answer is "no record", which ends in the same error as an unknown
  // neighbor.
  const PrimitiveHooks::FundsAnswer found =
      hooks.familyFunds != nullptr ? hooks.familyFunds(person, recordID, &funds)
                                   : PrimitiveHooks::kFundsNoRecord;
  // A record without a family is refused the same way on both paths.
  if (found == PrimitiveHooks::kFundsNoRecord) {
    RaiseError(kErrNoSuchNeighbor);
    return kTreeError;
  }
  if (found == PrimitiveHooks::kFundsNoFamily) {
    RaiseError(kErrNoFamily);
    return kTreeError;
  }
  // The amount is widened before it is negated, so -32768 becomes 32768 instead of overflowing a
  // short.
  const int32_t change = (flags & kBudgetAdd) == 0 ? -static_cast<int32_t>(amount) : amount;
  // The sum saturates at the ends of the funds' range.
  int64_t sum = static_cast<int64_t>(funds) + change;
  // Spending 50 from funds of 30 gives -20 and returns false. A positive change passes even if the
  // total stays negative: -100 plus 30 stores -70.
  if (change < 1 && sum < 0) return kTreeFalse;
  if (sum > std::numeric_limits<int32_t>::max()) sum = std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) sum = std::numeric_limits<int32_t>::min();
  // A test run has passed the same checks by now and differs only in skipping the write.
  if ((flags & kBudgetJustTest) == 0 && hooks.setFamilyFunds != nullptr)
    hooks.setFamilyFunds(person, recordID, static_cast<int32_t>(sum));
  return kTreeTrue;
}

// Always fails with an error, whatever the operands hold.
int cXObject::TrySetCommodityDelta(StackElem* frame, const uint8_t* operands) {
  (void)frame;
  (void)operands;
  RaiseError(kErrNotForObjects);
  return kTreeError;
}

// Request 0 makes this object the tutorial object and request 1 gives that role up. Without a link
// or an object module both return false rather than raise an error.
int cXObject::TryTutorial(StackElem* frame, const uint8_t* operands) {
  (void)frame;
  ObjectSimLink* link = GetObjectSimLink();
  ObjectModule* objects = link != nullptr ? link->GetObjectModule() : nullptr;
  switch (operands[0]) {
    case 0:
      return objects != nullptr && objects->SetTutorialObject(this) ? kTreeTrue : kTreeFalse;
    case 1:
      // Only the current holder may clear the role, so one object cannot end a tutorial that
      // another has taken over.
      if (objects == nullptr || objects->GetTutorialObject() != this) return kTreeFalse;
      return objects->SetTutorialObject(nullptr) ? kTreeTrue : kTreeFalse;
    default:
      RaiseError(kErrBadTutorialRequest);
      return kTreeError;
  }
}
