#include "ui/core/UISystemMessageService.h"

namespace {
UISystemMessageService* s_uiSystemMessageService = nullptr;
}  // namespace

void SetUISystemMessageService(UISystemMessageService* service) {
  s_uiSystemMessageService = service;
}

void SpawnUISystemMessage(const UISystemMessage& message) {
  if (s_uiSystemMessageService != nullptr) s_uiSystemMessageService->SpawnMessage(message);
}

void RemoveUISystemMessage() {
  if (s_uiSystemMessageService != nullptr) s_uiSystemMessageService->RemoveMessage();
}
