// The wish primitives: a wish event sent to one person record or to a group of persons (opcode 66),
// and a person's wishes switched to another wish tree (opcode 67).
#include "game/simulator/objects/PersonWishes.h"
#include "game/simulator/objects/PrimitiveHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

constexpr short kWishAllResidents = -3;
constexpr short kWishNoReceiver = 0;
constexpr int kWishResultTemp = 7;
constexpr uint8_t kWishTreeInOperand = 0x1;

// Operand words are stored high byte first: 0x01, 0x07 reads as 0x0107. From 0x8000 up the result
// is negative.
short WishWord(const uint8_t* operands, int offset) {
  return static_cast<short>((operands[offset] << 8) | operands[offset + 1]);
}

}  // namespace

// Bytes 0 and 1 hold the event, byte 2 the packed target and byte 3 the packed number. The last
// two are read only if the event asks for them.
int cXObject::TryWishesNotify(StackElem* frame, const uint8_t* operands) {
  PersonWishes* wishes = sPrimitiveHooks.wishes;
  PersonWishes::Notification notification;
  notification.event = static_cast<uint16_t>(WishWord(operands, 0));
  bool hasTarget = false;
  bool hasNumber = false;
  if (wishes == nullptr || !wishes->GetEvent(notification.event, &hasTarget, &hasNumber)) {
    RaiseError(kErrNoSuchWishEvent);
    return kTreeError;
  }
  short value = 0;
  if (hasTarget) {
    if (GetValueFromShortOwnerCombo(operands[2], &value) != 1) return kTreeError;
    notification.target = value;
  }
  if (hasNumber) {
    if (GetValueFromShortOwnerCombo(operands[3], &value) != 1) return kTreeError;
    notification.number = value;
  }
  const short receiver = frame->GetStackObject();
  short result = 0;
  // Only -3 to -1 are groups. Zero is refused at once, and a lower number such as -4 goes to the
  // record lookup.
  if (receiver >= kWishAllResidents && receiver < kWishNoReceiver) {
    result = wishes->NotifyAll(receiver, notification);
  } else if (receiver == kWishNoReceiver ||
             !wishes->NotifyRecord(receiver, notification, &result)) {
    RaiseError(kErrNoSuchNeighbor);
    return kTreeError;
  }
  // Temp 7 changes only when the event was delivered.
  m_temps[kWishResultTemp] = result;
  return kTreeTrue;
}

// The tree is the word at byte 0 or, with bit 0 of byte 5 set, the packed operand in byte 1. The
// record comes from owner byte 4 and the word at byte 2.
int cXObject::TryChangeWishesTree(StackElem* frame, const uint8_t* operands) {
  (void)frame;
  short tree = WishWord(operands, 0);
  if ((operands[5] & kWishTreeInOperand) != 0 &&
      GetValueFromShortOwnerCombo(operands[1], &tree) != 1)
    return kTreeError;
  short recordID = 0;
  if (InterpValue(static_cast<int8_t>(operands[4]), WishWord(operands, 2), nullptr, nullptr,
                  &recordID, nullptr) != 1)
    return kTreeError;
  PersonWishes* wishes = sPrimitiveHooks.wishes;
  int result = 0;
  if (wishes == nullptr || !wishes->ForceNewTree(recordID, tree, &result)) {
    RaiseError(kErrNoSuchNeighbor);
    return kTreeError;
  }
  // False means that the record was found but its result was 0; a missing record is an error.
  return result != 0 ? kTreeTrue : kTreeFalse;
}
