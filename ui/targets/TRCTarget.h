// The controller-message screen: the console's required messages about the Wii remote (remote
// disconnected, nunchuk disconnected, unsupported extension, battery low), one at a time.
// PENDING(TRCTarget): the screen itself through the system message queue (UI::NewTrcTarget), with
// its movie and texts; what exists keeps which message shows.
#pragma once

#include <cstdint>

class TRCTarget {
 public:
  // The remote is disconnected: "trc_controller_disconnect".
  static void ShowCoreDialog(int32_t channel) { Show("trc_controller_disconnect"); }
  // The extension of the kind (3, the nunchuk) is disconnected: "trc_nunchuck_disconnect".
  static void ShowExtensionDialog(int32_t kind, int32_t channel) {
    Show("trc_nunchuck_disconnect");
  }
  // An extension the game does not support: "trc_unknown_extension".
  static void ShowUnknownDialog(int32_t channel) { Show("trc_unknown_extension"); }
  // The remote's battery is low: "trc_low_battery".
  static void ShowBatteryLowDialog(int32_t channel) { Show("trc_low_battery"); }
  // Takes the message down (the player closing it does the same).
  static void RemoveDialog() { s_showing = nullptr; }
  static bool IsShowing() { return s_showing != nullptr; }
  // The text key of the message showing, null when none.
  static const char* GetShowingText() { return s_showing; }

 private:
  static void Show(const char* text) { s_showing = text; }
  static const char* s_showing;
};
