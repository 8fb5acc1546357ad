// A dialog description for the generic dialog: texts, up to three options, images, a time-out and
// the callbacks that receive the answer. A caller fills one and calls SpawnDialog; the dialog keeps
// pointers to the record's callbacks (and to the record while it waits behind a dialog that is
// closing), so the record must live while its dialog is up.
//
// UIDialog is also the base through which targets receive the answers of their system messages:
// the three virtual callbacks do nothing here.
//
// The generic dialog itself lives with the screens; it installs itself as the DialogService that
// the records here reach.
#pragma once

#include <cstdint>

#include "game/simulator/files/BString2.h"
#include "ui/core/CBFunctor.h"

class ERShader;
class UIDialog;

// The program's one generic dialog, as the dialog records see it.
class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual void SpawnDialog(UIDialog* dialog) = 0;
  virtual void HideDialog() = 0;
  virtual void HideDialogCursor(bool hide) = 0;
  // Whether a dialog is up and owns the player's input (its directions then move its options).
  virtual bool IsG2DActive() const = 0;
};
// Installed by the generic dialog when it is made (null when it goes).
void SetDialogService(DialogService* service);
DialogService* GetDialogService();

class UIDialog {
 public:
  UIDialog() = default;
  virtual ~UIDialog() = default;
  UIDialog(const UIDialog&) = delete;
  UIDialog& operator=(const UIDialog&) = delete;

  virtual void SelectionCallback(int) {}
  virtual void ZeroInputCallback() {}
  virtual void DialogClosedCallback() {}

  // Shows this description (or queues or ignores it) on the generic dialog.
  void SpawnDialog();
  // Erases the body and the option texts (the title stays), then closes the shown dialog.
  void HideDialog();
  // True removes one visibility reference of the UI pointer, false adds one.
  void HideDialogCursor(bool hide);

  // Options offered, 0 to 3; 0 makes a message without input that its caller closes.
  int32_t number_of_selections = 0;
  int32_t preselected = 0;
  int32_t mode = 0;           // 0 to 3; carried, not acted on
  int32_t continueType = 0;   // 0 to 3; carried, not acted on
  int32_t auxFlag = 0;        // carried, not acted on
  int32_t timesOut = 1;       // closes by itself after timeoutMs when it has options
  int32_t timeoutMs = -1;     // -1: g_g2dDialogTimeout
  int32_t cancelAllowed = 0;  // the cancel button answers 3
  int32_t closedCallbackEnabled = 0;
  int32_t selectAccepts = 0;  // the select button accepts too
  uint8_t auxByte = 0;
  // A dialog with an empty body is never shown.
  BString2 bodyText;
  BString2 titleText;
  BString2 optionText0;
  BString2 optionText1;
  BString2 optionText2;
  ERShader* iconShader = nullptr;  // not owned
  uint32_t iconTextureId = 0;      // used when no shader is given
  ERShader* iconBackgroundShader = nullptr;
  uint32_t iconBackgroundTextureId = 0;
  ERShader* pictureShader = nullptr;
  uint32_t pictureTextureId = 0;
  int16_t pictureHeight = 0;
  int16_t pictureWidth = 0;
  // The accepted option 0 to 2, or 3 for cancel and time-out.
  CBFunctor1<int> selectionCallback;
  // A dialog without options finished appearing.
  CBFunctor0 zeroInputCallback;
  // The dialog has gone (only with closedCallbackEnabled).
  CBFunctor0 dialogClosedCallback;
};
