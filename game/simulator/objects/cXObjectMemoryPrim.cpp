// The memory primitive (opcode 63): what one person remembers of another, addressed as person
// objects or as person records. The memory store keeps nothing in this game: a memory reads 0, the
// dominant memory is -1 and writes are dropped; the primitive's checks apply all the same.
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

// Matched against operand byte 0. A byte above 4 still goes through the checks of pair, value
// operand and number, then reaches the default case and changes nothing.
enum MemoryOperation : uint8_t { kMemoryGet, kMemorySet, kMemoryAdd, kMemorySubtract, kMemoryDominant };
constexpr uint8_t kMemoryUseTemp = 0x1;
constexpr uint8_t kMemoryUseNeighbors = 0x2;
// Bounds both the memory number and the stored value, so each runs from 0 to 7.
constexpr short kMaxMemory = 7;

// The store of memories between two persons or two records.
short GetStoredMemory(int number) {
  (void)number;
  return 0;
}
void SetStoredMemory(int number, short value) {
  (void)number;
  (void)value;
}
short GetStoredDominantMemory() { return -1; }

}  // namespace

int cXObject::TryRelationship2(StackElem* frame, const uint8_t* operands) {
  (void)frame;
  (void)operands;
  return kTreeTrue;
}

int cXObject::TryCompleteGoal(StackElem* frame, const uint8_t* operands) {
  (void)frame;
  (void)operands;
  return kTreeTrue;
}

int cXObject::TryMemory(StackElem* frame, const uint8_t* operands) {
  const uint8_t operation = operands[0];
  const uint8_t kind = operands[1];
  const uint8_t flags = operands[3];
  const uint8_t local = operands[4];
  // Checked before the flags are looked at, so a bad local index fails even when the pair is
  // addressed by record. Kinds 0 and 1 ignore the local byte.
  if ((kind == 2 || kind == 3) && local >= frame->GetNumLocals()) {
    RaiseError(kErrBadLocalIndex);
    return kTreeError;
  }
  const short localValue = (kind == 2 || kind == 3) ? frame->GetLocals()[local] : 0;
  // With this flag no object is looked up, so the stack object may hold an ID that no live object
  // has.
  if ((flags & kMemoryUseNeighbors) != 0) {
    // Kinds 0 and 1 take this person's record ID.
    if (kind <= 1 && !IsPerson()) {
      RaiseError(kErrNotAPerson);
      return kTreeError;
    }
  } else if (kind <= 3) {
    cXObject* stackObject = GetObjectFromID(frame->GetStackObject());
    if (stackObject == nullptr) {
      RaiseError(kErrNoStackObject);
      return kTreeError;
    }
    // Kinds 0 and 1 pair the stack object with this object; kinds 2 and 3 pair it with the object
    // whose ID the local holds.
    cXObject* second = this;
    if (kind >= 2) {
      second = GetObjectFromID(localValue);
      if (second == nullptr) {
        RaiseError(kErrNoStackObject);
        return kTreeError;
      }
    }
    if (!stackObject->IsPerson() || !second->IsPerson()) {
      RaiseError(kErrNotAPerson);
      return kTreeError;
    }
  }
  const short owner = static_cast<int8_t>(operands[5]);
  const short data = static_cast<short>((operands[6] << 8) | operands[7]);
  const short* ref = nullptr;
  short value = 0;
  // Resolves the value operand once for both directions: value is the input of set, add and
  // subtract, and ref tells whether get and dominant have somewhere to put their answer. A literal
  // yields no ref.
  if (InterpValue(owner, data, &ref, nullptr, &value, nullptr) != 1) return kTreeError;
  const bool writes = operation == kMemoryGet || operation == kMemoryDominant;
  if (writes && ref == nullptr) {
    RaiseError(kErrNotWritable);
    return kTreeError;
  }
  // The number is the operand byte itself, or with the temp flag the content of that temp: byte 1
  // with temp 1 = 9 gives 9, which the range check then refuses.
  int number = operands[2];
  if ((flags & kMemoryUseTemp) != 0) {
    if (number >= kNumTemps) {
      RaiseError(kErrBadTempIndex);
      return kTreeError;
    }
    number = m_temps[number];
  }
  // Dominant ignores the number, so 200 passes here, though with the temp flag the byte must still
  // be a valid temp index.
  if (operation != kMemoryDominant && (number < 0 || number > kMaxMemory)) {
    RaiseError(kErrOperandOutOfRange);
    return kTreeError;
  }
  switch (operation) {
    case kMemoryGet:
      value = GetStoredMemory(number);
      break;
    case kMemorySet:
      if (value < 0 || value > kMaxMemory) {
        RaiseError(kErrOperandOutOfRange);
        return kTreeError;
      }
      SetStoredMemory(number, value);
      break;
    case kMemoryAdd:
    case kMemorySubtract: {
      // Summed as int and clamped before narrowing: 0 + 20 becomes 7 and 0 - 20 becomes 0. Unlike
      // set, an out-of-range value is no error here.
      int sum = GetStoredMemory(number) + (operation == kMemoryAdd ? value : -value);
      if (sum < 0) sum = 0;
      if (sum > kMaxMemory) sum = kMaxMemory;
      SetStoredMemory(number, static_cast<short>(sum));
      break;
    }
    case kMemoryDominant:
      value = GetStoredDominantMemory();
      break;
    default:
      break;
  }
  // Goes through InterpWriteValue instead of storing into ref, because for some owners ref is a
  // scratch copy and others refuse writes.
  if (writes && InterpWriteValue(owner, data, &ref, value) != 1) return kTreeError;
  return kTreeTrue;
}
