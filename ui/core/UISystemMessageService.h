// The system message queue as the UI core's simulator support and the front-end screens post to
// it: one short modal message with its texts, buttons, class and callbacks. The screens layer's
// queue installs itself; without one nothing is shown (and no callback runs).
#pragma once

#include <cstdint>

#include "ui/core/CBFunctor.h"

struct UISystemMessage {
  // The key the title's text came from (for the queue's logs and for tests); may be null.
  const char* titleKey = nullptr;
  // The texts, copied by the queue at once; null leaves a text empty.
  const unsigned short* windowTitle = nullptr;
  const unsigned short* btn0 = nullptr;
  const unsigned short* btn1 = nullptr;
  uint32_t selected = 0;
  uint32_t nbButtons = 2;
  // The message class; smaller is more urgent.
  uint32_t priority = 3;
  // Called with the chosen button (0 the first).
  CBFunctor1<int> selectionCallback;
  // Called once the message has been shown.
  CBFunctor0 animationCompleteCallback;
};

class UISystemMessageService {
 public:
  virtual ~UISystemMessageService() = default;
  virtual void SpawnMessage(const UISystemMessage& message) = 0;
  // Takes down the message that is showing.
  virtual void RemoveMessage() = 0;
};

void SetUISystemMessageService(UISystemMessageService* service);
// The installed queue's SpawnMessage and RemoveMessage; nothing without a queue.
void SpawnUISystemMessage(const UISystemMessage& message);
void RemoveUISystemMessage();
