// The system message queue as the UI core's simulator support and the front-end screens post to
// it: one short modal message with its texts, buttons, class and callbacks. A test may install a
// service of its own; otherwise the message goes to the system message queue.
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
// The installed service's SpawnMessage and RemoveMessage; without one the message goes to the
// system message queue (UIMessageQueueService), and nothing happens without that either.
void SpawnUISystemMessage(const UISystemMessage& message);
void RemoveUISystemMessage();
