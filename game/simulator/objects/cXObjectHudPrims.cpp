// The HUD and custom-UI primitives (opcodes 57 to 60 and 68): behaviour trees ask the HUD screen
// for a special HUD, fill it with controls, show or hide it, and open full screens that wait for
// the player. A full screen is a modal exchange like the dialog primitive's: opened and halted,
// answered through SetOverrideDialogReturnCode, then the node runs again and reads the answer.
#include <array>

#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/JobHUDControls.h"
#include "game/simulator/objects/QueltDialogPrimitive.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

// The operand records: an operand is a 16-bit data word (big-endian) and an owner byte.
constexpr int kHudInstanceData = 0;
// The owner byte comes after its data word, not before it: bytes 0 and 1 hold the word and byte 2
// the owner, then 4, 5 and 6 repeat this for the second operand.
constexpr int kHudInstanceOwner = 2;
constexpr int kHudType = 3;  // create: the HUD type; add: the control type; manage: the operation
constexpr int kHudSecondData = 4;
constexpr int kHudSecondOwner = 6;
constexpr int kHudAction = 7;

enum HudAction { kHudAdd = 0, kHudRemove = 1, kHudApplyMotiveCurves = 3, kHudLastAction = 7 };
constexpr short kHudMotiveCurveControl = 5;

// The custom-UI record: the kind (16 bits) and the flags (bit 0: check box A).
constexpr int kCustomUiMaxKind = 12;
constexpr int kCustomUiMaxXamMode = 13;
constexpr short kCustomUiMaxPickerFilter = 15;
constexpr uint8_t kCustomUiCheckBoxA = 0x01;

// The high byte comes first and the cast brings back the sign: 0x01 0x02 gives 258, 0xFF 0xFE
// gives -2.
short HudWord(const uint8_t* operands, int offset) {
  return static_cast<short>(operands[offset] << 8 | operands[offset + 1]);
}

}  // namespace

// Ids 0 to 5 have a name; -1 or 6 gives null, so a caller has to check before using the result.
const char* GetJobHUDControlName(short id) {
  static const std::array<const char*, 6> JobControlNameList = {
      "bar0", "bar1", "bar2", "bar3", "bar4", "mood/job score"};
  if (id < 0 || static_cast<size_t>(id) >= JobControlNameList.size()) return nullptr;
  return JobControlNameList[static_cast<size_t>(id)];
}

int cXObject::TryHUDCreate(StackElem*, const uint8_t* operands) {
  const int type = operands[kHudType];
  // Checked before the HUD target, so type 0 is an error even when there is no HUD to ask.
  if (type == 0) {
    RaiseError(kErrBadHUDRequest);
    return kTreeError;
  }
  GameFlowService* flow = GetGameFlowService();
  if (!flow->HasHudTarget()) return kTreeFalse;
  short jobLevel = 0;
  if (InterpValue(operands[kHudSecondOwner], HudWord(operands, kHudSecondData), nullptr, nullptr,
                  &jobLevel, nullptr) != 1)
    return kTreeFalse;
  const short instanceOwner = operands[kHudInstanceOwner];
  const short instanceData = HudWord(operands, kHudInstanceData);
  // Receives the address of the operand's value. Success with a null address means that the value
  // cannot be stored to, and this is found out before the HUD is requested, so none is requested
  // whose instance could not be written back.
  const short* instance = nullptr;
  if (InterpValue(instanceOwner, instanceData, &instance, nullptr, nullptr, nullptr) != 1)
    return kTreeFalse;
  if (instance == nullptr) {
    RaiseError(kErrNotWritable);
    return kTreeError;
  }
  if (!IsPerson()) {
    RaiseError(kErrNotAPerson);
    return kTreeError;
  }
  if (!flow->IsPrimaryTuk(this, 0)) return kTreeFalse;
  if (!flow->RequestHUD(type, jobLevel, 0)) return kTreeFalse;
  if (InterpWriteValue(instanceOwner, instanceData, &instance, 0) != 1) return kTreeError;
  return kTreeTrue;
}

int cXObject::TryHUDAddItem(StackElem* frame, const uint8_t* operands) {
  GameFlowService* flow = GetGameFlowService();
  if (!flow->HasHudTarget()) return kTreeFalse;
  short hud = 0;
  if (InterpValue(operands[kHudInstanceOwner], HudWord(operands, kHudInstanceData), nullptr,
                  nullptr, &hud, nullptr) != 1)
    return kTreeFalse;
  const short controlOwner = operands[kHudSecondOwner];
  const short controlData = HudWord(operands, kHudSecondData);
  // The address and the value are fetched at once: adding needs the address to store the new
  // control, while removing and the motive curves need the value. A null address is thus an error
  // for adding alone.
  const short* controlRef = nullptr;
  short control = 0;
  if (InterpValue(controlOwner, controlData, &controlRef, nullptr, &control, nullptr) != 1)
    return kTreeFalse;
  const int action = operands[kHudAction];
  switch (action) {
    case kHudAdd: {
      if (controlRef == nullptr) {
        RaiseError(kErrNotWritable);
        return kTreeError;
      }
      short added = 0;
      if (!flow->AddHUDControl(operands[kHudType], hud, &added)) return kTreeFalse;
      // The number of the new control goes back into the operand, where a later remove node can
      // read it.
      if (InterpWriteValue(controlOwner, controlData, &controlRef, added) != 1) return kTreeError;
      return kTreeTrue;
    }
    case kHudRemove:
      return flow->RemoveHUDControl(hud, control) ? kTreeTrue : kTreeFalse;
    case kHudApplyMotiveCurves: {
      if (control != kHudMotiveCurveControl) {
        RaiseError(kErrBadHUDRequest);
        return kTreeError;
      }
      cXObject* stackObject =
          frame != nullptr ? GetObjectFromID(frame->GetStackObject()) : nullptr;
      if (stackObject == nullptr) {
        RaiseError(kErrNoStackObject);
        return kTreeError;
      }
      const Behavior* behaviour = stackObject->GetBehavior();
      const uint32_t space = behaviour != nullptr ? behaviour->GetNamespaceID() : 0;
      return flow->ApplyMotiveCurveArray(space, GetTemp(0)) ? kTreeTrue : kTreeFalse;
    }
    default:
      if (action > kHudLastAction) {
        RaiseError(kErrOperandOutOfRange);
        return kTreeError;
      }
      return kTreeTrue;  // 2 and 4 to 7 change nothing
  }
}

int cXObject::TryHUDManage(StackElem*, const uint8_t* operands) {
  GameFlowService* flow = GetGameFlowService();
  if (!flow->HasHudTarget()) return kTreeFalse;
  short hud = 0;
  if (InterpValue(operands[kHudInstanceOwner], HudWord(operands, kHudInstanceData), nullptr,
                  nullptr, &hud, nullptr) != 1)
    return kTreeFalse;
  short player = 0;
  if (InterpValue(operands[kHudSecondOwner], HudWord(operands, kHudSecondData), nullptr, nullptr,
                  &player, nullptr) != 1)
    return kTreeFalse;
  return flow->ManageHUD(hud, operands[kHudType], player) != 0 ? kTreeTrue : kTreeFalse;
}

int cXObject::TryHUDData(StackElem*, const uint8_t*) { return kTreeTrue; }

int cXObject::TryCustomUI(StackElem* frame, const uint8_t* operands) {
  // Unsigned, so a set top bit gives a large kind and not a negative one, and the single test
  // against the highest kind catches it.
  const int kind = static_cast<uint16_t>(operands[0] << 8 | operands[1]);
  const bool checkBoxA = (operands[3] & kCustomUiCheckBoxA) != 0;
  GameFlowService* flow = GetGameFlowService();

  // Halt in the return code means that no answer has arrived. Any other value is the answer to an
  // open screen, so this run of the node finishes the exchange instead of opening something.
  if (overrideDialogReturnCode != kTreeHalt) {
    // The answer belongs to the node that opened the screen.
    if (!QueltDialogPrimitive::IsAsker(*this, frame)) return kTreeHalt;
    // Cleared only once the asker is known, so a node that did not open the screen keeps halting
    // and cannot use up another's answer.
    sbModalDialogDisplayed = false;
    const int base = overrideDialogReturnCode == kTreeTrue ? kTreeTrue : kTreeFalse;
    const GameFlowService::InGameResult answer = flow->GetInGameResult();
    int result = kTreeTrue;
    switch (kind) {
      // The return code decides the branch for these kinds; the others look at the in-game result
      // or are simply true.
      case 0:
      case 1:
      case 4:
        result = base;
        break;
      case 6:
        // -1 means no pick: false, with temp 0 left alone. Any other number, such as 7, is put in
        // temp 0 for the tree.
        if (answer.first == -1) {
          result = kTreeFalse;
        } else {
          m_temps[0] = answer.first;
        }
        break;
      case 9:
        result = answer.flag ? kTreeFalse : kTreeTrue;
        break;
      case 11:
        if (answer.flag) {
          result = kTreeFalse;
        } else {
          m_temps[0] = answer.second;
        }
        break;
      default:
        break;  // 2, 3, 5, 7, 8, 10, 12 and above: true
    }
    // Reset along with the asker. If the code kept the answer, the next custom-UI node would go
    // down the answer path instead of opening its screen.
    overrideDialogReturnCode = kTreeHalt;
    QueltDialogPrimitive::ForgetAsker();
    return result;
  }

  // One modal screen at a time: wait until the one that is up has been answered.
  if (sbModalDialogDisplayed) return kTreeHalt;
  // Comes after the wait above, so even an unknown kind halts while a screen is up.
  if (kind > kCustomUiMaxKind) return kTreeTrue;
  // Called only after the game flow has taken the request. It marks the screen as up and records
  // who asked, and both are needed when the node runs again.
  auto opened = [&] {
    sbModalDialogDisplayed = true;
    QueltDialogPrimitive::SetAsker(*this, frame);
    return kTreeHalt;
  };
  switch (kind) {
    case 0:
      if (m_temps[1] < 0 || m_temps[1] > kCustomUiMaxXamMode) {
        RaiseError(kErrOperandOutOfRange);
        return kTreeError;
      }
      // A screen that cannot be opened gives false here, while the other kinds that ask for one
      // answer true so that the tree goes on.
      if (!flow->GotoXamMode(m_temps[1], m_temps[2], m_temps[3])) {
        sbModalDialogDisplayed = false;
        return kTreeFalse;
      }
      return opened();
    case 3:
      // Has to precede the shared request below, which is given only the kind.
      flow->SetNeighborToBeNamed(m_temps[0]);
      [[fallthrough]];
    case 1:
    case 2:
    case 5:
      if (!flow->CustomUiMode(kind)) {
        sbModalDialogDisplayed = false;
        return kTreeTrue;
      }
      return opened();
    case 4:
      return kTreeTrue;
    case 6: {
      // A filter outside the picker's 16 filters asks for the first.
      const short filter =
          m_temps[0] < 0 || m_temps[0] > kCustomUiMaxPickerFilter ? 0 : m_temps[0];
      if (!flow->CreateTukPickerTarget(filter, m_temps[1], 0, checkBoxA)) return kTreeTrue;
      return opened();
    }
    case 7:
    case 8:
      if (!IsPerson()) {
        RaiseError(kErrNotAPerson);
        return kTreeError;
      }
      if (GetNeighbor() == nullptr) {
        RaiseError(kErrNoSuchNeighbor);
        return kTreeError;
      }
      if (!flow->LaunchRuqInGame(kind == 7 ? 1 : 2, this)) return kTreeTrue;
      return opened();
    case 9:
      if (!flow->CreateTownView(1, m_temps[0], m_temps[1])) return kTreeTrue;
      return opened();
    case 10: {
      if (!IsPerson()) {
        RaiseError(kErrNotAPerson);
        return kTreeError;
      }
      // A cancelled action opens no shop; the node ends with true rather than waiting for the
      // player.
      if (GetHouseholdService()->IsCurrentActionCancelled(this)) return kTreeTrue;
      const short stackObject = frame != nullptr ? frame->GetStackObject() : 0;
      if (!flow->StartShopping(m_temps[0], stackObject)) return kTreeTrue;
      return opened();
    }
    case 11:
      return kTreeHalt;  // nothing is opened
    default:  // 12
      // Only 12 gets here, as larger kinds have already returned above.
      if (!flow->CreateInGameTarget(kind)) return kTreeTrue;
      return opened();
  }
}
