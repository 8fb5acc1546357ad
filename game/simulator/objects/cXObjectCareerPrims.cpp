// The career, opportunity and lifetime-reward primitives: the person checks, the temps that carry
// values in and out, and the results; the person record's managers do the work. The career choice
// is a modal question answered like the dialog primitive's.
#include "game/simulator/objects/PersonGoals.h"
#include "game/simulator/objects/PrimitiveHooks.h"
#include "game/simulator/objects/QueltDialogPrimitive.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

// The values of operand byte 0. The choice is handled apart from the others because it spans
// several runs of the node.
enum CareerCommand : uint8_t {
  kCareerChoose = 0,
  kCareerLeave = 1,
  kCareerAtWork = 2,
  kCareerJobLevel = 3,
  kCareerSchoolGrade = 4,
  kCareerJoin = 5,
};
constexpr short kUnemployedCareerID = 0;
// The highest number accepted, not a count: 296 passes and 297 is refused.
constexpr int kLastOpportunity = 296;
constexpr uint8_t kLastOpportunityCommand = 7;

}  // namespace

// Finds the person record first, then runs the command on it. The stack object has to exist in
// every case, even when the record is looked up by ID alone.
int cXObject::TryCareerControl(StackElem* frame, const uint8_t* operands) {
  const PrimitiveHooks& hooks = sPrimitiveHooks;
  const short stackID = frame->GetStackObject();
  cXObject* stackObject = GetObjectFromID(stackID);
  if (stackObject == nullptr) {
    RaiseError(kErrNoStackObject);
    return kTreeError;
  }
  PersonGoals* goals = nullptr;
  // With byte 2 set, the stack object's ID names the record and the object itself need not be a
  // person. Otherwise it must be one. A hook that is not installed counts as no record.
  if (operands[2] != 0) {
    goals = hooks.neighborGoals != nullptr ? hooks.neighborGoals(stackID) : nullptr;
  } else {
    if (!stackObject->IsPerson()) {
      RaiseError(kErrNotAPerson);
      return kTreeError;
    }
    goals = hooks.personGoals != nullptr ? hooks.personGoals(stackObject) : nullptr;
  }
  if (goals == nullptr) {
    RaiseError(kErrNoSuchNeighbor);
    return kTreeError;
  }
  const uint8_t command = operands[0];
  // Only a byte of exactly 1 sets the flag; 2 leaves it off.
  const bool flag = operands[5] == 1;
  if (command == kCareerChoose) {
    // The answer belongs to the node that asked, as for the dialog primitive.
    const bool mine = QueltDialogPrimitive::IsAsker(*this, frame);
    // kTreeHalt stands for no answer yet. When an answer is there but another node asked, this
    // node keeps waiting and leaves it in place for the asker.
    if (overrideDialogReturnCode != kTreeHalt) {
      if (!mine) return kTreeHalt;
      const int code = overrideDialogReturnCode;
      // Only a true answer carries a choice. With any other code the temps keep their values.
      if (code == kTreeTrue) {
        m_temps[0] = goals->GetCareerIDSelected();
        m_temps[1] = goals->GetJobLevelSelected();
        m_temps[2] = goals->GetPartTimeSelected();
      }
      // Both the answer and the asker are cleared, so the next run of this node puts a new
      // question instead of reading the old answer again.
      overrideDialogReturnCode = kTreeHalt;
      QueltDialogPrimitive::ForgetAsker();
      return code;
    }
    // An open question is not offered a second time.
    if (sbModalDialogDisplayed) return kTreeHalt;
    // The question counts as shown before it is offered: a choice with nothing to offer is
    // answered at once, and that answer must be kept for the node's next run.
    sbModalDialogDisplayed = true;
    // The asker also has to be known before the offer, or an answer given during the offer would
    // not be recognised as this node's on its next run.
    QueltDialogPrimitive::SetAsker(*this, frame);
    if (operands[3] != 0)
      goals->SelectCareer(m_temps[0]);
    else
      goals->SelectCareer();
    return kTreeHalt;
  }
  switch (command) {
    case kCareerLeave:
      goals->LeaveCareer(operands[1], flag);
      return kTreeTrue;
    case kCareerAtWork:
      // The manager's result becomes the node's result, so this command can also yield, while the
      // other commands in this switch return true.
      return goals->AtWorkUpdate();
    case kCareerJobLevel:
      goals->UpdateJobLevel(m_temps[0], flag);
      return kTreeTrue;
    case kCareerSchoolGrade:
      goals->AddSchoolGrade(operands[4]);
      return kTreeTrue;
    case kCareerJoin:
      // A job that is still held is left first, with type 0 and the same flag, before the new
      // career and level are taken from temps 0 and 1.
      if (goals->GetCareerID(flag) != kUnemployedCareerID) goals->LeaveCareer(0, flag);
      goals->JoinCareer(m_temps[0], m_temps[1], flag);
      return kTreeTrue;
    default:
      RaiseError(kErrBadControlCommand);
      return kTreeError;
  }
}

// Commands 0 to 3 return from the first switch. Commands 4 to 7 fall through to the range check on
// the opportunity number and then to the second switch, so a new command must be placed on the
// right side of that check.
int cXObject::TryOpportunityControl(StackElem* frame, const uint8_t* operands) {
  const PrimitiveHooks& hooks = sPrimitiveHooks;
  if (!IsPerson()) {
    RaiseError(kErrNotAPerson);
    return kTreeError;
  }
  PersonGoals* goals = hooks.personGoals != nullptr ? hooks.personGoals(this) : nullptr;
  if (goals == nullptr) {
    RaiseError(kErrNoSuchNeighbor);
    return kTreeError;
  }
  const uint8_t command = operands[0];
  if (command > kLastOpportunityCommand) {
    RaiseError(kErrBadControlCommand);
    return kTreeError;
  }
  // The temps a command reads or writes: A and B with byte 5, C, the result.
  const bool fromTemps = operands[5] != 0;
  // On a bad temp number this raises the error and leaves the output alone, so the caller only has
  // to return kTreeError.
  auto temp = [&](uint8_t number, short* out) {
    if (number >= kNumTemps) {
      RaiseError(kErrBadTempIndex);
      return false;
    }
    *out = m_temps[number];
    return true;
  };
  // Its return value is the node's result. The result temp is checked only when something is
  // stored, so a command that answers 0 goes false even if byte 4 is out of range.
  auto store = [&](short value) {
    if (operands[4] >= kNumTemps) {
      RaiseError(kErrBadTempIndex);
      return kTreeError;
    }
    m_temps[operands[4]] = value;
    return kTreeTrue;
  };
  // Taken straight from a byte the value is 0 to 255 and so always passes the later range check;
  // only a value from a temp can fail it.
  short a = operands[1];
  short b = operands[2];
  if (fromTemps && (command >= 2) && !temp(operands[1], &a)) return kTreeError;
  if (fromTemps && (command == 2 || command == 3)) {
    if (!temp(operands[2], &b)) return kTreeError;
    // Only the low byte of the temp counts: 0x305 becomes 5.
    b = static_cast<short>(b & 0xFF);
  }
  cXObject* stackObject = GetObjectFromID(frame->GetStackObject());
  switch (command) {
    case 0: {
      if (stackObject == nullptr) {
        RaiseError(kErrNoStackObject);
        return kTreeError;
      }
      if (!stackObject->IsPerson()) {
        RaiseError(kErrNotAPerson);
        return kTreeError;
      }
      PersonGoals* other = hooks.personGoals != nullptr ? hooks.personGoals(stackObject) : nullptr;
      if (other == nullptr) {
        RaiseError(kErrNoSuchNeighbor);
        return kTreeError;
      }
      // The question goes to the stack-object person's record, with the running person as the
      // argument; the running person's own record is not used here.
      const short r = other->HasOpportunityRequest(this);
      return r == 0 ? kTreeFalse : store(r);
    }
    case 1:
      return kTreeTrue;
    case 2: {
      const short r =
          goals->HasOpportunityTargetInteraction(a, static_cast<uint8_t>(b), stackObject);
      return r == 0 ? kTreeFalse : store(r);
    }
    case 3: {
      short c = 0;
      if (!temp(operands[3], &c)) return kTreeError;
      const short r = goals->GetOpportunityTargetInteraction(a, static_cast<uint8_t>(b), stackObject,
                                                             static_cast<uint8_t>(c));
      return r == 0 ? kTreeFalse : store(r);
    }
    default:
      break;
  }
  // Checked only now because in commands 2 and 3 this value is passed on without being held to the
  // opportunity range.
  if (a < 0 || a > kLastOpportunity) {
    RaiseError(kErrBadOpportunity);
    return kTreeError;
  }
  switch (command) {
    case 4:
      // A time of 0 is stored like any other and the node goes true, unlike commands 0, 2 and 3,
      // where 0 means false and nothing is stored.
      return store(goals->GetTargetInteractionTime(a));
    case 5: {
      short c = 0;
      if (!temp(operands[3], &c)) return kTreeError;
      goals->SetTargetInteractionTime(a, static_cast<uint8_t>(c));
      return kTreeTrue;
    }
    case 6:
      return goals->IsTargetInteractionDone(a) ? kTreeTrue : kTreeFalse;
    default: {
      bool done = operands[3] != 0;
      // Byte 3 is the done value itself, or with byte 7 set the number of the temp that holds it.
      // With byte 3 at 5 that means done in the first case and whatever temp 5 says in the second.
      if (operands[7] != 0) {
        short c = 0;
        if (!temp(operands[3], &c)) return kTreeError;
        done = c != 0;
      }
      goals->SetTargetInteractionDone(a, done);
      return kTreeTrue;
    }
  }
}

// Asks about the stack object, so the running object need not be a person.
int cXObject::TryHasLifetimeReward(StackElem* frame, const uint8_t* operands) {
  cXObject* person = GetObjectFromID(frame->GetStackObject());
  if (person == nullptr) {
    RaiseError(kErrNoStackObject);
    return kTreeError;
  }
  if (!person->IsPerson()) {
    RaiseError(kErrNotAPerson);
    return kTreeError;
  }
  PersonGoals* goals =
      sPrimitiveHooks.personGoals != nullptr ? sPrimitiveHooks.personGoals(person) : nullptr;
  if (goals == nullptr) {
    RaiseError(kErrNoSuchNeighbor);
    return kTreeError;
  }
  // The high byte comes first: bytes 0x01 and 0x02 make 0x0102, which is 258.
  const int reward = (operands[0] << 8) | operands[1];
  return goals->HasLifetimeReward(reward) ? kTreeTrue : kTreeFalse;
}
