// The launcher dialog of the level, made when request 22 is taken.
// PENDING(KBXTarget): its screen and choices.
#pragma once

#include "ui/core/UIObjectBase.h"

class KBXTarget : public UIObjectBase {};
