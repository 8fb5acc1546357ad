// The game's one dialog of the behaviour machine: what the dialog primitive asks the player (texts,
// buttons, icon, display time) and the answer. The UI framework shows it: it installs a presenter
// whose members put the dialog on screen and answers through SelectionCallback. The game-wide
// answers the primitive needs (cutscenes, who is watching, the flow, the debug switch) come through
// the same hooks; a member left null means that part of the game is absent.
#pragma once

#include <cstdint>

#include "game/simulator/files/BString2.h"

class StackElem;
class StringSet;
class cXObject;

// The primitive's operand record: the first 12 bytes of the node's operands.
struct DialogParam {
  uint8_t bytes[12] = {};

  uint8_t GetThirdText() const { return bytes[0]; }
  uint8_t GetIconIndex() const { return bytes[1] >> 4; }
  uint8_t GetStringScope() const { return bytes[1] & 0x0F; }
  uint8_t GetMessageText() const { return bytes[2]; }
  uint8_t GetFirstButtonText() const { return bytes[3]; }
  uint8_t GetSecondButtonText() const { return bytes[4]; }
  uint8_t GetKind() const { return bytes[5] >> 4; }
  uint8_t GetTitleText() const { return bytes[6]; }
  bool GetUseGender() const { return (bytes[7] & 1) != 0; }
  void SetUseGender(bool on) { bytes[7] = static_cast<uint8_t>((bytes[7] & ~1) | (on ? 1 : 0)); }
  uint8_t GetIconType() const { return (bytes[7] >> 1) & 7; }
  uint8_t GetResultTemp() const { return (bytes[7] >> 4) & 7; }
  uint8_t GetNotificationKind() const { return bytes[8]; }
  int8_t GetGenderOwner() const { return static_cast<int8_t>(bytes[9]); }
  short GetGenderData() const { return static_cast<short>((bytes[10] << 8) | bytes[11]); }
};

class QueltDialogPrimitive {
 public:
  enum Text { kMessage, kTitle, kFirstButton, kSecondButton, kSpare, kNumTexts };
  static constexpr int kNoResult = -1;
  static constexpr int kUnlimited = -1;
  static constexpr int kThoughtBalloonTime = 10000;
  static constexpr short kStringSet = 301;
  static constexpr uint8_t kNoText = 254;
  static constexpr uint8_t kTextInTemp = 255;

  // The live-mode screens install the notification presenter.
  // PENDING(behaviour dialog presenter): the in-game system message queue (kinds 0, 3, 4), the HUD's
  // modeless dialogs and thought balloon, the UI texts, and the game's state (end slide show, flow,
  // camera director, a family member awake and visible, the debug options) are not installed yet.
  struct Hooks {
    // --- The UI's presenter.
    // The in-game system message queue (kinds 0, 3, 4), the HUD's modeless dialogs (1, 2 and the
    // deprecated kinds) and introductory thought balloon (5).
    void (*spawnSystemMessage)(QueltDialogPrimitive* dialog) = nullptr;
    void (*spawnModeless)(QueltDialogPrimitive* dialog) = nullptr;
    void (*spawnThoughtBalloon)(QueltDialogPrimitive* dialog) = nullptr;
    // A notification of the kind with the text and icon shader; false when the in-game screen has
    // no notification target.
    bool (*addNotification)(int kind, const BString2& text, uint32_t shader) = nullptr;
    // A localised UI text by key ("ok", "yes", "no"); false when there is none.
    bool (*uiText)(const char* key, BString2* text) = nullptr;
    // --- The game's state.
    bool (*endSlideShowUp)() = nullptr;
    bool (*flowRequestPending)() = nullptr;
    // The camera director shows a letterboxed cutscene.
    bool (*cinematic)() = nullptr;
    // ObjectModule::IsFamilyMemberAwakeAndVisible; default true (someone watches).
    bool (*familyMemberAwakeAndVisible)() = nullptr;
    // The debug option "disable_quelt_dialogs".
    bool (*dialogsDisabled)() = nullptr;
  };
  static Hooks sHooks;

  // The game's dialog.
  static QueltDialogPrimitive& Get();

  // Fills the dialog from the record and hands it to the UI; true when it spawned a dialog that
  // may wait for an answer (kinds 0 to 5).
  bool SetDialog(StackElem* frame, const DialogParam* record, cXObject* object, bool preview);
  // The UI's answer: the button chosen, -1 when dismissed (the last button).
  void SelectionCallback(int choice);
  int GetModalDialogResult() const { return m_modalResult; }
  void ResetDialogParameters();

  int GetButtonCount() const { return m_buttonCount; }
  const BString2& GetText(Text which) const { return m_texts[which]; }
  int GetKind() const { return m_kind; }
  int GetDisplayTime() const { return m_displayTime; }
  bool NeverTimesOut() const { return m_kind == 2; }

  // The question that is open: the asking object's ID, tree and node (ID 0: none).
  struct Asker {
    short objectID = 0;
    short treeID = 0;
    short node = 0;
  };
  static Asker sAsker;
  // Whether the pending answer (and the next question) belongs to the node the frame runs on the
  // object: so when no question is open, when its asker is gone, or when the asker is that node.
  // Every primitive that waits for a modal screen keeps to this rule.
  static bool IsAsker(const cXObject& object, const StackElem* frame);
  // The frame's node on the object asks the open question; Forget: no question is open.
  static void SetAsker(const cXObject& object, const StackElem* frame);
  static void ForgetAsker() { sAsker = {}; }

 private:
  // The text of the index: n > 0 string n of the set, 254 none, else the default.
  void AssignString(BString2* out, int index, const char* defaultKey);

  int m_buttonCount = 0;
  BString2 m_texts[kNumTexts];
  uint32_t m_iconShader = 0;
  uint32_t m_secondShader = 0;
  int m_iconWidth = 0;
  int m_iconHeight = 0;
  int m_displayTime = kUnlimited;
  int m_modalResult = kNoResult;
  int m_kind = 0;
  // The set being read while the dialog is filled, and whether texts are gendered.
  StringSet* m_set = nullptr;
  bool m_female = false;
};
