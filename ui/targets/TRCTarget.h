// The front through which the game flow raises and clears the console's controller messages: the
// remote disconnected, an unrecognised extension, the nunchuk disconnected, low battery. It owns no
// queue and no screen that anyone loads: each message goes to the system message queue
// (UI::NewTrcTarget) as a message of class 0, and the questions whether one shows and the requests
// to take it away are passed on to the queue.
//
// The one TRCTarget is made by the UI's start-up together with the generic dialog; Get() gives it.
#pragma once

#include <cstdint>

#include "ui/core/UIDialog.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIReflow.h"

class TRCTarget : public UIObjectBase, public UIDialog {
 public:
  // The extension type of the nunchuk.
  static constexpr int32_t kNunchukType = 3;
  // The screen of the "TRC" widget layout (never loaded: the queue shows the messages).
  static constexpr int kLayoutScreen = 32;
  static constexpr int kAnswerSize = 128;

  TRCTarget();
  ~TRCTarget() override;

  // The one that exists, or null.
  static TRCTarget* Get() { return s_pTarget; }

  // The messages (the channel is not used).
  void ShowCoreDialog(int32_t channel);
  void ShowUnknownDialog(int32_t channel);
  // Only for the nunchuk (type 3); other types show nothing.
  void ShowExtensionDialog(int32_t type, int32_t channel);
  // Not while a stress-test option is on.
  void ShowBatteryLowDialog(int32_t channel);

  // The message screen is up with a class-0 message.
  bool IsShowing() const;
  // The queue's RemoveDialog: the shown message is marked removed and hidden.
  virtual void RemoveDialog();
  // The queue's HideDialog.
  virtual void HideDialog();

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}
  void SelectionCallback(int) override {}
  void ZeroInputCallback() override {}

 private:
  void PlaceElements();

  int32_t m_shown = 0;
  bool m_loaded = false;
  bool m_tween = false;
  UIReflow m_reflow;
  // Layout values of the "TRC" layout; nothing loads that screen, so they keep a fixed box.
  int m_boxHeight = 100;
  int m_titleHeight = 0;
  int m_bodyHeight = 0;

  static TRCTarget* s_pTarget;
};
