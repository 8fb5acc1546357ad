#include "ui/core/UIScreenManager.h"

UIScreenID UIScreenManager::s_lastFocus = 0;

void UIScreenManager::SetScreenFocus(UIScreenID screen, bool focus, bool remember) {
  if (screen == 0) return;
  // PENDING(UIScreenManager): "FocusScreen" or "BlurScreen" with the screen's movie name.
  if (remember) s_lastFocus = focus ? screen : 0;
}
