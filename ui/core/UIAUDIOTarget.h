// The movies' UI sounds: setting "audio:" followed by a sound name plays the sound a target
// registered under that name (the value is not used); the get name "ALP_async_pending" answers
// "1" while asynchronous movie loads are queued, else "0".
#pragma once

#include "ui/core/UIObjectBase.h"

class UIAUDIOTarget : public UIObjectBase {
 public:
  static constexpr int kSoundNameLength = 127;
  static constexpr int kAnswerSize = 32;

  UIAUDIOTarget();
  ~UIAUDIOTarget() override;

  void SetVariable(const char* name, const char* value) override;
  // A 32-byte answer, never null: "1"/"0" for "ALP_async_pending", empty for any other name.
  char* GetVariable(const char* name) override;
};
