/*
 * Sends requests to show or remove a system message to the installed service, or to the system's
 * own queue and dialog when there is none. The target is chosen anew on each call, so changing the
 * service between the two sends the removal elsewhere.
 */
#include "ui/core/UISystemMessageService.h"

#include "ui/core/UIObjectBase.h"
#include "ui/core/stTRCParams.h"

namespace {
UISystemMessageService* s_uiSystemMessageService = nullptr;
}  // namespace

void SetUISystemMessageService(UISystemMessageService* service) {
  // Only the pointer is kept, so the service must be unset before it is destroyed.
  s_uiSystemMessageService = service;
}

// Without a service of its own the message goes to the system message queue.
void SpawnUISystemMessage(const UISystemMessage& message) {
  if (s_uiSystemMessageService != nullptr) {
    s_uiSystemMessageService->SpawnMessage(message);
    return;
  }
  UI::stTRCParams params;
  params.selected = message.selected;
  params.nbButtons = message.nbButtons;
  params.priority = message.priority;
  // Null texts are skipped, which leaves the defaults of params in place.
  if (message.windowTitle != nullptr) params.windowTitle = message.windowTitle;
  if (message.btn0 != nullptr) params.btn0 = message.btn0;
  if (message.btn1 != nullptr) params.btn1 = message.btn1;
  params.selectionCallback = message.selectionCallback;
  params.animationCompleteCallback = message.animationCompleteCallback;
  // The argument type selects the overload for stTRCParams, so this is not a recursive call.
  SpawnUISystemMessage(params);
}

void RemoveUISystemMessage() {
  if (s_uiSystemMessageService != nullptr) {
    s_uiSystemMessageService->RemoveMessage();
    return;
  }
  RemoveUISystemDialog();
}
