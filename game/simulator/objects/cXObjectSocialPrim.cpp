// The socialization primitive (opcode 79): one instruction for the steps of a conversation, run on
// the social manager of this person's record with the stack-object person as the partner.
#include "game/simulator/objects/PersonSocial.h"
#include "game/simulator/objects/PrimitiveHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

constexpr uint8_t kSocialAddTopic = 8;
constexpr uint8_t kSocialLastOperation = 22;

// Which operations read a temp number from byte 1 (action), 2 (return code), 3 (result).
bool SocialReadsByte(uint8_t operation, int byte) {
  switch (byte) {
    case 1:
      return operation == 1 || operation == 9 || operation == 10 || operation == 11;
    case 2:
      return operation == 4;
    default:
      return operation == 6 || operation == 7;
  }
}

}  // namespace

// Checks run from the operands outwards: temp numbers, then this object, the partner and the two
// managers. Adding a topic branches off before the person test because its receiver comes from a
// temp, so the running object need not be a person.
int cXObject::TrySocialization(StackElem* frame, const uint8_t* operands) {
  const PrimitiveHooks& hooks = sPrimitiveHooks;
  const uint8_t operation = operands[0];
  // The temp numbers an operation reads must name a temp, as operands require.
  for (int byte = 1; byte <= 3; ++byte) {
    // Checked before any operation starts, so m_temps is not indexed with a bad number after a
    // manager has already acted.
    if (operation <= kSocialLastOperation && SocialReadsByte(operation, byte) &&
        operands[byte] >= kNumTemps) {
      RaiseError(kErrBadTempIndex);
      return kTreeError;
    }
  }
  if (operation == kSocialAddTopic) {
    // In author mode the instruction succeeds without even looking at the receiver.
    if (hooks.authorMode != nullptr && hooks.authorMode()) return kTreeTrue;
    // The whole word counts: bytes 1 and 0 give 256 and are refused, not taken as temp 0.
    const unsigned receiverTemp = (operands[8] << 8) | operands[9];
    if (receiverTemp >= static_cast<unsigned>(kNumTemps)) {
      RaiseError(kErrBadTempIndex);
      return kTreeError;
    }
    cXObject* receiver = GetObjectFromID(m_temps[receiverTemp]);
    if (receiver == nullptr) {
      RaiseError(kErrNoSuchNeighbor);
      return kTreeError;
    }
    if (!receiver->IsPerson()) {
      RaiseError(kErrNotAPerson);
      return kTreeError;
    }
    // A receiver without a manager gets no topic, and the instruction still succeeds.
    PersonSocial* social = hooks.personSocial != nullptr ? hooks.personSocial(receiver) : nullptr;
    if (social != nullptr)
      social->AddTopic(static_cast<uint16_t>((operands[4] << 8) | operands[5]), receiver);
    return kTreeTrue;
  }
  if (!IsPerson()) {
    RaiseError(kErrNotAPerson);
    return kTreeError;
  }
  cXObject* partner = GetObjectFromID(frame->GetStackObject());
  if (partner == nullptr) {
    RaiseError(kErrNoStackObject);
    return kTreeError;
  }
  if (!partner->IsPerson()) {
    RaiseError(kErrNotAPerson);
    return kTreeError;
  }
  // A null hook leaves theirs null and returns here, which is why the hook can be called below
  // without another test.
  PersonSocial* theirs = hooks.personSocial != nullptr ? hooks.personSocial(partner) : nullptr;
  if (theirs == nullptr) {
    RaiseError(kErrNoSuchNeighbor);
    return kTreeError;
  }
  // A person without a record has no social manager: nothing to do.
  PersonSocial* mine = hooks.personSocial(this);
  // Operations above 22 do nothing and succeed, but only after the partner checks: 23 with no
  // stack object is still an error.
  if (mine == nullptr || operation > kSocialLastOperation) return kTreeTrue;
  // Several managers' answers are ints, and any nonzero one counts as true.
  auto truth = [](bool on) { return on ? kTreeTrue : kTreeFalse; };
  switch (operation) {
    case 0:
      return truth(mine->GenerateActionMenus(partner) != 0);
    case 1:
      // Parameters 1 to 3 supply the topic, value and opportunity; the cast turns a value of -1
      // into 65535.
      return truth(mine->StartSocializingWith(partner, m_temps[operands[1]], frame->GetParam(1),
                                              static_cast<uint16_t>(frame->GetParam(2)),
                                              frame->GetParam(3)) != 0);
    case 2:
      return truth(mine->PreActionUpdate(partner) != 0);
    case 3:
      return truth(mine->PostActionUpdate(partner) != 0);
    case 4:
      mine->SocialActionDone(partner, m_temps[operands[2]]);
      return kTreeTrue;
    case 5:
      mine->LeaveConversation(true);
      return kTreeTrue;
    case 6:
      m_temps[operands[3]] = mine->GetSocialFeedback(partner);
      return kTreeTrue;
    case 7:
      // Outside a conversation the temp keeps its old value.
      if (!mine->IsInConversationWith(partner)) return kTreeFalse;
      m_temps[operands[3]] = mine->GetAnimLoopCount();
      return kTreeTrue;
    case 9:
      // The same start as operation 1, with zeros in place of parameters 1 and 2.
      return truth(mine->StartSocializingWith(partner, m_temps[operands[1]], 0, 0,
                                              frame->GetParam(3)) != 0);
    case 10:
      return truth(mine->IsActionAvailable(m_temps[operands[1]], partner));
    case 11:
      return truth(mine->IsActionAccepted(m_temps[operands[1]], partner));
    case 12:
    case 13:
    case 17:
    case 18:
      if (!mine->IsInConversationWith(partner)) return kTreeFalse;
      // Operations 12 and 17 ask for pair 0, 13 and 18 for pair 1; 17 and 18 ask on the partner's
      // side.
      return truth(mine->HasRuleText(operation == 12 || operation == 17 ? 0 : 1,
                                     operation == 17 || operation == 18));
    case 14:
      return truth(mine->SetRandomAnimLoopIndex(partner) != 0);
    case 15:
      mine->ResetSocialAnimRefID();
      return kTreeTrue;
    case 16:
      return truth(mine->IsInConversationWith(partner));
    case 19:
      return truth(mine->IsInConversationWith(partner) && mine->CurrentActionRowByte77IsZero());
    case 20:
      return truth(mine->IsReservingOtherTuk(partner) != 0);
    case 21:
      return truth(mine->IsReservedByATuk() || theirs->IsReservedByATuk());
    // Reached by operation 22 alone: 8 and everything above 22 have returned earlier.
    default:
      return truth(mine->CanStartSocialWithReservedTuk(partner) != 0);
  }
}
