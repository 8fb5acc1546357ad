// Generic calls that keep a person's reading, compositions and skills, the skill icon of the
// current action, and the set-up of a book object's attributes from the books table.
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

constexpr short kBookCallSkillCount = 14;
constexpr int32_t kBookCallReadOnceEvent = 24;
// Row bytes that become the book object's attributes 0 to 4, in that order.
constexpr int kBookCallAttributeBytes[5] = {4, 8, 10, 9, 11};

}  // namespace

// Raises the tree error itself before returning null, so a caller only has to return kTreeError.
// An object that is not a person and a person without a record raise different errors.
Neighbor* cXObject::GenericCallRecord() {
  if (!IsPerson()) {
    OperandError(kErrNotAPerson);
    return nullptr;
  }
  Neighbor* record = GetNeighbor();
  if (record == nullptr) OperandError(kErrNoSuchNeighbor);
  return record;
}

// --- Books.

int cXObject::TryGenericTukCallGetBookProgress(StackElem*, const uint8_t*) {
  Neighbor* record = GenericCallRecord();
  if (record == nullptr) return kTreeError;
  // The progress comes back in temp 1, the same temp the setter takes its value from, so a get
  // overwrites a value still waiting there.
  SetTemp(1, GetHouseholdService()->GetBookProgress(record, GetTemp(0)));
  return kTreeTrue;
}

int cXObject::TryGenericTukCallSetBookProgress(StackElem*, const uint8_t*) {
  Neighbor* record = GenericCallRecord();
  if (record == nullptr) return kTreeError;
  GetHouseholdService()->SetBookProgress(record, GetTemp(0), GetTemp(1));
  return kTreeTrue;
}

int cXObject::TryGenericTukCallHasReadBookOnce(StackElem*, const uint8_t*) {
  Neighbor* record = GenericCallRecord();
  if (record == nullptr) return kTreeError;
  return GetHouseholdService()->HasReadOnce(record, GetTemp(0)) ? kTreeTrue : kTreeFalse;
}

int cXObject::TryGenericTukCallSetReadBookOnce(StackElem* frame, const uint8_t*) {
  Neighbor* record = GenericCallRecord();
  if (record == nullptr) return kTreeError;
  HouseholdService* households = GetHouseholdService();
  // The mark is stored before the event goes out, so a handler that asks for it already finds it
  // set. The event is sent on every call, also for a book that was marked before.
  households->SetReadOnce(record, GetTemp(0));
  households->NotifyEvent(kBookCallReadOnceEvent, static_cast<uint32_t>(GetTemp(0)), nullptr,
                          nullptr, this);
  return kTreeTrue;
}

// Works on the stack object; the running object only supplies the row number in temp 0 and need
// not be a person. All checks come before the first write, so a false result leaves the attributes
// as they were, and no error is raised here.
int cXObject::TryGenericTukCallSetupBookAttributes(StackElem* frame, const uint8_t*) {
  cXObject* book = GetObjectFromID(frame != nullptr ? frame->GetStackObject() : 0);
  if (book == nullptr) return kTreeFalse;  // the call needs the book object
  HouseholdService* households = GetHouseholdService();
  if (!households->IsABook(static_cast<int32_t>(book->GetDefinitionGUID()))) return kTreeFalse;
  const uint8_t* row = nullptr;
  int size = 0;
  if (!households->GetBookData(GetTemp(0), &row, &size) || row == nullptr) return kTreeFalse;
  for (int i = 0; i < 5; ++i) {
    // Bytes 9 and 10 change places: attribute 2 takes byte 10 and attribute 3 takes byte 9. An
    // offset past the row's end gives 0, so a row of 10 bytes fills attributes 0, 1 and 3 and
    // zeroes 2 and 4.
    const int offset = kBookCallAttributeBytes[i];
    book->SetAttr(i, offset < size ? row[offset] : 0);
  }
  return kTreeTrue;
}

int cXObject::TryGenericTukCallCheckBookForGoals(StackElem*, const uint8_t*) { return kTreeTrue; }

// --- Compositions.

int cXObject::TryGenericTukCallAddComposition(StackElem*, const uint8_t*) {
  Neighbor* record = GenericCallRecord();
  if (record == nullptr) return kTreeError;
  GetHouseholdService()->AddComposition(record, GetTemp(0));
  return kTreeTrue;
}

int cXObject::TryGenericTukCallKnowsComposition(StackElem*, const uint8_t*) {
  Neighbor* record = GenericCallRecord();
  if (record == nullptr) return kTreeError;
  return GetHouseholdService()->KnowsComposition(record, GetTemp(0)) ? kTreeTrue : kTreeFalse;
}

// --- Skills.

int cXObject::TryGenericTukCallAddSkillPoints(StackElem*, const uint8_t* operands) {
  const short skill = GetTemp(0);
  // Checked before the person: a skill outside 0-13 is the tree's error whoever runs it.
  if (skill < 0 || skill >= kBookCallSkillCount) return OperandError(kErrBadSkill);
  Neighbor* record = GenericCallRecord();
  if (record == nullptr) return kTreeError;
  // Code 67 shows the progress, code 68 does not.
  const bool showProgress = GenericCallCode(operands) == 67;
  // The points are passed on with their sign and without a range check: -5 in temp 1 arrives as
  // -5.0.
  GetHouseholdService()->AddSkillPoints(record, skill, static_cast<float>(GetTemp(1)),
                                        showProgress);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallCanTakeSkillClass(StackElem*, const uint8_t*) {
  Neighbor* record = GenericCallRecord();
  if (record == nullptr) return kTreeError;
  return GetHouseholdService()->CanTakeClass(record, GetTemp(0)) ? kTreeTrue : kTreeFalse;
}

int cXObject::TryGenericTukCallSetSkillShaderToCurrentInteraction(StackElem*, const uint8_t*) {
  // Only the person test is made. No record is fetched, so a person without one does not fail
  // here.
  if (!IsPerson()) return OperandError(kErrNotAPerson);
  uint32_t shader = 0;
  // A skill without an icon is no error: the node goes true, and both the panel and the queue icon
  // stay unchanged.
  if (!GetHouseholdService()->GetSkillIconShader(GetTemp(0), &shader)) return kTreeTrue;
  GameFlowService* flow = GetGameFlowService();
  // The panel is changed only while this person is the selected one. The queue icon below belongs
  // to the person and is set either way.
  if (flow->HasUpperLeftPanel() && flow->GetSelectedPerson() == this)
    flow->SetActionShaderId(shader);
  GetHouseholdService()->UseCustomQueueIcon(this, shader);
  return kTreeTrue;
}
