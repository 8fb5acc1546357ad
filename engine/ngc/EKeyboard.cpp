/*
 * Defines the global keyboard pointer, which starts out null.
 */
#include "engine/ngc/EKeyboard.h"

EKeyboard* _pKeyboard = nullptr;
