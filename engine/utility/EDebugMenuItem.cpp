/*
 * Gives items that override nothing harmless defaults: empty text, a null buffer accepted, and
 * button presses ignored.
 */
#include "engine/utility/EDebugMenuItem.h"

EDebugMenu _debugmenu;

void EDebugMenuItem::GetDescription(char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
}

void EDebugMenuItem::GetValue(char* buffer) {
  if (buffer) buffer[0] = 0;
}

void EDebugMenuItem::ButtonPress(EDebugMenuButton) {}

void EDebugMenuItem::ButtonPress(EDebugMenuButton, float) {}
