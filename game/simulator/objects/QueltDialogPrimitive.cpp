/*
 * Turns a dialog node's operand record into the texts, button count and display time of one shared
 * dialog, then passes it to the UI hook that suits the record's kind. SetDialog reads the texts
 * from a string set that exists only during the call, and calls the spawn hooks once the dialog is
 * filled. The answer arrives later through SelectionCallback. Apart from this, a static asker
 * record names the object, tree and node whose question is open, so that other nodes can tell the
 * answer is not theirs.
 */
#include "game/simulator/objects/QueltDialogPrimitive.h"

#include "game/simulator/files/QuickStringSet.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

QueltDialogPrimitive::Hooks QueltDialogPrimitive::sHooks;
QueltDialogPrimitive::Asker QueltDialogPrimitive::sAsker;

namespace {

const char kDeprecatedTitle[] = "WARNING: DEPRECATED DIALOG";

BString2 DialogAsciiText(const char* text) {
  BString2 out;
  // Each byte becomes one 16-bit character, which is right for ASCII text only.
  for (const char* c = text; *c != 0; ++c) out.append(static_cast<unsigned short>(*c), 1);
  return out;
}

}  // namespace

bool QueltDialogPrimitive::IsAsker(const cXObject& object, const StackElem* frame) {
  // An asker whose object no longer exists counts as no open question; otherwise a deleted object
  // would block every other node.
  const bool asked = sAsker.objectID != 0 && object.GetObjectFromID(sAsker.objectID) != nullptr;
  return !asked || (sAsker.objectID == object.GetObjectID() && frame != nullptr &&
                    sAsker.treeID == frame->GetTreeID() && sAsker.node == frame->GetCurNode());
}

void QueltDialogPrimitive::SetAsker(const cXObject& object, const StackElem* frame) {
  sAsker.objectID = object.GetObjectID();
  sAsker.treeID = frame != nullptr ? frame->GetTreeID() : 0;
  sAsker.node = frame != nullptr ? frame->GetCurNode() : 0;
}

QueltDialogPrimitive& QueltDialogPrimitive::Get() {
  static QueltDialogPrimitive dialog;
  return dialog;
}

// Leaves kind, gender and string set alone, because SetDialog sets them before calling this.
void QueltDialogPrimitive::ResetDialogParameters() {
  for (BString2& text : m_texts) text = BString2();
  // PENDING(dialog icon shaders): the shaders that the icon types hold are released here; until the
  // icon is set from a thumbnail or the icon table no shader is held, only identifiers.
  m_iconShader = 0;
  m_secondShader = 0;
  m_iconWidth = 0;
  m_iconHeight = 0;
  m_displayTime = kUnlimited;
}

void QueltDialogPrimitive::AssignString(BString2* out, int index, const char* defaultKey) {
  *out = BString2();
  if (index == kNoText) return;
  // Index 0, an index past the end of the set and an empty string all fall through to the default
  // key; without a key the text stays empty.
  if (index > 0 && m_set != nullptr && index <= m_set->Count(-1)) {
    const unsigned short* text = m_set->GetLocString(index, m_female);
    if (text != nullptr && text[0] != 0) {
      *out = BString2(text);
      return;
    }
  }
  if (defaultKey != nullptr && sHooks.uiText != nullptr) sHooks.uiText(defaultKey, out);
}

bool QueltDialogPrimitive::SetDialog(StackElem* frame, const DialogParam* record, cXObject* object,
                                     bool preview) {
  m_kind = record->GetKind();
  m_female = record->GetUseGender();
  Behavior* source = frame != nullptr ? frame->GetBehavior() : nullptr;
  m_set = StringSet::CreateInstance();
  if (source != nullptr) {
    unsigned int space = source->GetNamespaceID();
    // Scopes other than 1 and 2 keep the behaviour's own namespace.
    if (record->GetStringScope() == 1) space = source->GetSemiGlobalNamespaceID();
    if (record->GetStringScope() == 2) space = Behavior::GetGlobNamespaceID();
    m_set->LoadLocRes(space, kStringSet);
  }
  ResetDialogParameters();
  AssignString(&m_texts[kMessage], record->GetMessageText(), nullptr);
  AssignString(&m_texts[kTitle], record->GetTitleText(), nullptr);
  for (Text which : {kMessage, kTitle}) {
    if (m_texts[which].empty() || object == nullptr) continue;
    short ids[4] = {};
    ObjSelector* named = nullptr;
    object->ParseUIString(m_texts[which], frame, ids, &named, preview, m_female);
  }
  // PENDING(dialog icon shaders): icon types 2 to 4 (the person's or object's thumbnail, a row of
  // the quick-data table "DialogIconTable") set the icon shader and its size; the thumbnails live
  // with the render instances above the simulation and no hook reaches them yet.
  bool spawned = false;
  switch (m_kind) {
    case 0:
    case 3:
    case 4: {
      m_secondShader = m_iconShader;
      m_iconShader = 0;
      int buttons = m_kind == 3 ? 1 : m_kind == 4 ? 2 : 1;
      // Kind 0 counts its buttons from the record: second and third texts together give 3, which
      // is cut to 2 below. A single button defaults to "ok", the first of several to "yes".
      if (m_kind == 0) {
        if (record->GetSecondButtonText() != kNoText) ++buttons;
        if (record->GetThirdText() != kNoText) ++buttons;
      }
      AssignString(&m_texts[kFirstButton], record->GetFirstButtonText(),
                   buttons == 1 ? "ok" : "yes");
      if (buttons >= 2) {
        AssignString(&m_texts[kSecondButton], record->GetSecondButtonText(), "no");
        buttons = 2;
      } else {
        m_texts[kSecondButton] = BString2();
      }
      m_buttonCount = buttons;
      if (sHooks.spawnSystemMessage != nullptr) sHooks.spawnSystemMessage(this);
      // Depends on the kind alone, so it is true even when no presenter hook is installed.
      spawned = true;
      break;
    }
    case 1:
    case 2:
    case 5:
      AssignString(&m_texts[kFirstButton], record->GetFirstButtonText(), nullptr);
      // No default key was passed, so a record without a first button text gives a dialog without
      // buttons.
      m_buttonCount = m_texts[kFirstButton].empty() ? 0 : 1;
      if (m_kind == 5) {
        m_displayTime = kThoughtBalloonTime;
        if (sHooks.spawnThoughtBalloon != nullptr) sHooks.spawnThoughtBalloon(this);
      } else if (sHooks.spawnModeless != nullptr) {
        sHooks.spawnModeless(this);
      }
      spawned = true;
      break;
    case 6:
      if (sHooks.addNotification != nullptr)
        sHooks.addNotification(record->GetNotificationKind(), m_texts[kMessage], m_iconShader);
      break;
    default:
      // Drops the texts filled in above, so that the dialog carries only the warning title.
      ResetDialogParameters();
      m_buttonCount = 0;
      m_texts[kTitle] = DialogAsciiText(kDeprecatedTitle);
      if (sHooks.spawnModeless != nullptr) sHooks.spawnModeless(this);
      break;
  }
  StringSet::DestroyInstance(m_set);
  m_set = nullptr;
  return spawned;
}

void QueltDialogPrimitive::SelectionCallback(int choice) {
  // With two buttons a dismissal gives 1; with none it gives -1, which equals kNoResult.
  m_modalResult = choice == -1 ? m_buttonCount - 1 : choice;
  cXObject::SetOverrideDialogReturnCode(kTreeTrue);
}
