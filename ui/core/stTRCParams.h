// The parameters of one system message: its texts, buttons, class and callbacks. Every part of the
// game that shows a short modal message fills one and hands it to the system message queue, which
// copies the texts at once (the caller may free them afterwards).
#pragma once

#include <cstdint>

#include "ui/core/CBFunctor.h"
#include "ui/core/UIScreenID.h"

namespace UI {

struct stTRCParams {
  // The button highlighted when the message is first shown.
  uint32_t selected = 0;
  // 0, 1 or 2 buttons.
  uint32_t nbButtons = 2;
  // The message class; smaller is more urgent. 0: controller messages and saving progress;
  // 1: save-device failures that must stay up; 2: questions, important texts and warnings;
  // 3: ordinary messages and tutorials. Classes 0 and 1 survive the clean-ups.
  uint32_t priority = 3;
  // The texts; a null pointer leaves the text empty.
  const unsigned short* windowTitle = kEmptyText;
  const unsigned short* btn0 = kEmptyText;
  const unsigned short* btn1 = kEmptyText;
  // The screen on whose behalf the message shows: its messages go when it unloads. 0: none.
  UIScreenID callerScreen = 0;
  // Not queued when a queued message already has the same text.
  bool skipIfQueued = false;
  // Called with the index of the chosen button (0 the first).
  CBFunctor1<int> selectionCallback;
  // Called when the movie reports the message's show animation complete.
  CBFunctor0 animationCompleteCallback;

  static constexpr unsigned short kEmptyText[1] = {0};
};

}  // namespace UI
