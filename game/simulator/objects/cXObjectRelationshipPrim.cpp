// The relationship primitive (opcode 24): queries the relationship of two persons, adds liking, or
// reads the liking into temp 0. Persons are named as objects or as person records.
#include "game/simulator/objects/PersonRelations.h"
#include "game/simulator/objects/PrimitiveHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

enum RelationshipOperation : uint8_t { kRelQuery = 0, kRelAddValue = 1, kRelQueryLiking = 2 };
// Replaced by kRelQuery before the switch, so both values behave the same.
constexpr uint8_t kRelQueryAlias = 0xFF;
// Types 1 to 5 go to IsRelationshipOfType and need an existing relationship. Types 6 to 9 are
// answered without one.
constexpr int kRelLastRelationshipType = 5;
constexpr int kDefaultStrangerLiking = 0;

}  // namespace

// Turns a target into a record: kind 0 is this object, and the others read a number from the stack
// object, a local or a temporary. On kTreeTrue *out is never null; each failure raises an error
// and returns kTreeError.
int cXObject::GetNeighborFromRelationshipTarget(StackElem* frame, uint8_t kind, uint8_t index,
                                                bool byRecordID, Neighbor** out) {
  *out = nullptr;
  PersonRelations* relations = sPrimitiveHooks.relations;
  short value = 0;
  switch (kind) {
    case 0:
      if (!IsPerson()) {
        RaiseError(kErrNotAPerson);
        return kTreeError;
      }
      *out = GetNeighbor();
      if (*out == nullptr) {
        RaiseError(kErrNoSuchNeighbor);
        return kTreeError;
      }
      // Kind 0 returns here because it has no number to look up, so byRecordID does not affect it.
      return kTreeTrue;
    case 1:
      value = frame->GetStackObject();
      break;
    case 2:
      if (index >= frame->GetNumLocals()) {
        RaiseError(kErrBadLocalIndex);
        return kTreeError;
      }
      value = frame->GetLocals()[index];
      break;
    case 3:
      if (index >= kNumTemps) {
        RaiseError(kErrBadTempIndex);
        return kTreeError;
      }
      value = m_temps[index];
      break;
    // An unknown kind keeps the value 0 and goes through the lookup with that.
    default:
      break;
  }
  // The same number means a record ID or an object ID depending on this flag.
  if (byRecordID) {
    *out = relations != nullptr ? relations->FindNeighborByID(value) : nullptr;
  } else {
    cXObject* person = GetObjectFromID(value);
    if (person == nullptr || !person->IsPerson()) {
      RaiseError(kErrNotAPerson);
      return kTreeError;
    }
    *out = person->GetNeighbor();
  }
  if (*out == nullptr) {
    RaiseError(kErrNoSuchNeighbor);
    return kTreeError;
  }
  return kTreeTrue;
}

// Bytes 0 to 3 name the two persons. Both are resolved before the relations are touched, so a bad
// target changes nothing.
int cXObject::TryRelationship(StackElem* frame, const uint8_t* operands) {
  const bool byRecordID = operands[6] != 0;
  Neighbor* a = nullptr;
  Neighbor* b = nullptr;
  if (GetNeighborFromRelationshipTarget(frame, operands[0], operands[1], byRecordID, &a) !=
          kTreeTrue ||
      GetNeighborFromRelationshipTarget(frame, operands[2], operands[3], byRecordID, &b) !=
          kTreeTrue)
    return kTreeError;
  PersonRelations* relations = sPrimitiveHooks.relations;
  uint8_t operation = operands[7];
  if (operation == kRelQueryAlias) operation = kRelQuery;
  // Only adding liking may create a relationship; queries leave strangers as they are.
  const bool create = operation == kRelAddValue && operands[9] != 0;
  // False as well when there are no relations, so a branch that tests exists first may use the
  // pointer.
  const bool exists = relations != nullptr && relations->GetRelationship(a, b, create);
  switch (operation) {
    case kRelQuery: {
      // A non-zero byte 4 decides alone, and the type in byte 5 is then ignored.
      if (operands[4] != 0)
        return exists && relations->GetCurrentLTR(a, b) == operands[4] ? kTreeTrue : kTreeFalse;
      // Type 8 is type 7 with the persons swapped. Type 0 and types above 9 stay false.
      const int type = operands[5];
      bool answer = false;
      if (type >= 1 && type <= kRelLastRelationshipType)
        answer = exists && relations->IsRelationshipOfType(a, b, type);
      else if (relations != nullptr && type == 6)
        answer = relations->IsCaregiverOf(a, b);
      else if (relations != nullptr && type == 7)
        answer = relations->IsParentTo(a, b);
      else if (relations != nullptr && type == 8)
        answer = relations->IsParentTo(b, a);
      else if (relations != nullptr && type == 9)
        answer = relations->IsSiblingTo(a, b);
      return answer ? kTreeTrue : kTreeFalse;
    }
    case kRelAddValue:
      if (!exists) return kTreeFalse;
      if (operands[8] >= frame->GetNumLocals()) {
        RaiseError(kErrBadLocalIndex);
        return kTreeError;
      }
      relations->UpdateLiking(a, b, static_cast<float>(frame->GetLocals()[operands[8]]));
      return kTreeTrue;
    case kRelQueryLiking:
      // The cast cuts towards zero: 12.75 gives 12 and -3.5 gives -3.
      m_temps[0] = static_cast<short>(exists ? static_cast<int>(relations->GetLiking(a, b))
                                             : kDefaultStrangerLiking);
      return kTreeTrue;
    default:
      return kTreeFalse;
  }
}
