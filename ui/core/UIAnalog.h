// Lets movies read the controller's two analog sticks as numbers: the target answers
// "LeftAnalog_X", "LeftAnalog_Y", "RightAnalog_X" and "RightAnalog_Y" with player 0's stick
// positions (through the UI viewer's current button filter), and "UIAnalog_exists" with
// "loaded" so that a movie can tell the target is there.
#pragma once

#include "ui/core/UIObjectBase.h"

class UIAnalog : public UIObjectBase {
 public:
  static constexpr int kAnswerSize = 32;

  UIAnalog();
  ~UIAnalog() override;

  // A 32-byte answer from TuksKelMalloc: a stick value formatted with "%f" (0 when the stick is
  // masked or player 0 has no controller), "loaded", or empty for any other name.
  char* GetVariable(const char* name) override;
};
