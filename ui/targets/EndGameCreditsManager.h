// The target of the end-game credits. It registers itself with the UI framework and does nothing
// else: starting the credits shows nothing and no movie name is answered.
#pragma once

#include "ui/core/UIObjectBase.h"

class EndGameCreditsManager : public UIObjectBase {
 public:
  EndGameCreditsManager();
  ~EndGameCreditsManager() override;

  void StartCredits() {}
  // Every name is ignored, "CRD_Completed" included.
  void SetVariable(const char*, const char*) override {}
  // No answer for any name.
  char* GetVariable(const char*) override { return nullptr; }
};
