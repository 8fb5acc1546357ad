// The target of the maker's animated logo at boot: it loads the logo screen, takes every
// controller command away from the rest of the game while the logo plays (the logo cannot be
// skipped), plays the logo's sound when the movie asks, and reports when the movie has ended.
#pragma once

#include <cstdint>

#include "ui/core/HelpDialogCallback.h"
#include "ui/core/UIObjectBase.h"

class QvLTarget : public UIObjectBase, public HelpDialogCallback {
 public:
  // The managed screen of the logo movie ("QVL").
  static constexpr UIScreenID kScreen = 28;
  static constexpr int kAnswerSize = 128;

  QvLTarget();
  // Unloads the screen and gives the controllers back, whether or not the movie ever loaded.
  ~QvLTarget() override;

  // "QVL_start" plays the logo's sound; "QVL_end" (any value) ends the logo; the button names do
  // nothing.
  void SetVariable(const char* name, const char* value) override;
  // A 128-byte zero-filled answer: "loaded" for "QVL_exists", empty for any other name.
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char*) override { return nullptr; }
  void Update() override {}

  bool IsDone() const { return done; }
  bool HasBeenAsked() const { return exists; }
  uint32_t GetFilterHandle() const { return buttonFilter; }

 private:
  uint32_t buttonFilter = 0;
  bool exists = false;
  bool done = false;
};
