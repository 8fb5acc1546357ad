// The system message queue: errors, confirmations and tutorials shown one at a time in priority
// order on screen 20.
// PENDING(UI::NewTrcTarget): the queue, its messages and its screen. What exists is its part in a
// screen's ready signal, which does nothing while no message screen is loaded.
#pragma once

#include "ui/core/UIObjectBase.h"

namespace UI {

class NewTrcTarget {
 public:
  // Brings a showing message back above a screen that reported ready (nothing without the
  // message screen).
  static void ScreenToTopIfShowing(UIScreenID screen);
  // PENDING(UI::NewTrcTarget): queues a tutorial message with the text; nothing is shown until the
  // queue exists.
  static void ShowDefaultTutorialWindow(const unsigned short* text);
  // PENDING(UI::NewTrcTarget): drops the queued and showing messages the screen asked for when the
  // screen unloads; there are none until the queue exists.
  static void CleanupCallerScreenWindows(UIScreenID screen);
  // The service the target base calls.
  static UIMessageQueueService& Service();
};

}  // namespace UI
