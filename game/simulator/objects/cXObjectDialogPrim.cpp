// The dialog primitive (opcode 36): a behaviour tree talks to the player through the game's one
// dialog. A modal question is an exchange over ticks: shown and halted, answered by the UI through
// SetOverrideDialogReturnCode, then the node runs again, stores the answer and goes on.
#include "game/simulator/objects/QueltDialogPrimitive.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

// Which temp rewrites each text index of 255: byte 0 from temp 4, the message from temp 0, the
// buttons from temps 2 and 3, the title from temp 1.
constexpr struct {
  int byte;
  int temp;
} kDialogTextTemps[] = {{0, 4}, {2, 0}, {3, 2}, {4, 3}, {6, 1}};

bool DialogIsQuestion(const DialogParam& record) {
  return record.GetKind() == 4 ||
         (record.GetKind() == 0 && (record.GetFirstButtonText() != QueltDialogPrimitive::kNoText ||
                                    record.GetThirdText() != QueltDialogPrimitive::kNoText));
}

}  // namespace

void cXObject::RewriteDialogParamIndices(DialogParam* record) const {
  for (const auto& field : kDialogTextTemps) {
    if (record->bytes[field.byte] == QueltDialogPrimitive::kTextInTemp)
      record->bytes[field.byte] = static_cast<uint8_t>((m_temps[field.temp] & 0xFF) + 1);
  }
}

int cXObject::TryDialog(StackElem* frame, const uint8_t* operands, bool preview) {
  const QueltDialogPrimitive::Hooks& hooks = QueltDialogPrimitive::sHooks;
  if (hooks.endSlideShowUp != nullptr && hooks.endSlideShowUp()) return kTreeHalt;
  DialogParam record;
  for (int i = 0; i < 12; ++i) record.bytes[i] = operands[i];
  RewriteDialogParamIndices(&record);
  if (record.GetUseGender()) {
    short value = 0;
    if (InterpValue(record.GetGenderOwner(), record.GetGenderData(), nullptr, nullptr, &value,
                    nullptr) != 1)
      return kTreeError;
    record.SetUseGender(value != 0);
  }
  QueltDialogPrimitive& dialog = QueltDialogPrimitive::Get();
  // One question is open at a time, and its answer belongs to the node that asked: any other
  // dialog node waits without showing or taking anything until the answer has been read. An
  // asker that is gone leaves its answer to whoever comes next.
  const bool mine = QueltDialogPrimitive::IsAsker(*this, frame);
  if (overrideDialogReturnCode != kTreeHalt) {
    if (!mine) return kTreeHalt;
    const int result = dialog.GetModalDialogResult();
    m_temps[record.GetResultTemp()] = static_cast<short>(result);
    SetDialogValue(result);
    const int code = overrideDialogReturnCode;
    overrideDialogReturnCode = kTreeHalt;
    QueltDialogPrimitive::ForgetAsker();
    return code == kTreeFalse ? kTreeTrue : code;
  }
  // An open question is never shown a second time.
  if (sbModalDialogDisplayed) return kTreeHalt;
  if (hooks.flowRequestPending != nullptr && hooks.flowRequestPending()) return kTreeTrue;

  const bool cinematic = hooks.cinematic != nullptr && hooks.cinematic();
  const bool unattended =
      hooks.familyMemberAwakeAndVisible != nullptr && !hooks.familyMemberAwakeAndVisible();
  const int kind = record.GetKind();
  if (DialogIsQuestion(record)) {
    if (cinematic || unattended) {
      m_temps[0] = 0;
      return kTreeTrue;
    }
  } else if (kind == 1 || kind == 2 || kind == 5) {
    if (unattended) return kTreeTrue;
  } else if (cinematic || unattended) {
    return kTreeTrue;
  }
  if (kind > 5) {
    dialog.SetDialog(frame, &record, this, false);
    return kTreeTrue;
  }
  if (hooks.dialogsDisabled != nullptr && hooks.dialogsDisabled()) return kTreeTrue;
  if (!dialog.SetDialog(frame, &record, this, preview)) return kTreeTrue;
  if (kind == 0 || kind == 3 || kind == 4) {
    sbModalDialogDisplayed = true;
    QueltDialogPrimitive::SetAsker(*this, frame);
    return kTreeHalt;
  }
  return kTreeTrue;
}
