// The lifetime happiness window (screen 23, "HPW", movie "_root.HPW"): a modal window that explains
// lifetime happiness and shows the household's collected points and four statistics; one button
// closes it and runs the close callback. The family-creation screen shows it as an explanation
// (mode 0), the simulator at the lifetime-happiness milestone (mode 1). It is a singleton that
// outlives the screens it covers; while it shows, the in-game arbiter blocks other screens.
//
// Movie names: gets "HPW_exists", "HPW_windowMode"; sets "pvn7_hapiness_point_window_ready",
// "HPW_Choice"; localizable "HPW_instructions", "HPW_points", "HPW_stats".
#pragma once

#include <cstdint>

#include "ui/core/CBFunctor.h"
#include "ui/core/LevelTargetBase.h"

class Family;

namespace UI {

enum eLifetimeHappinessWindowMode : int32_t {
  kLifetimeHappinessExplanation = 0,
  kLifetimeHappinessMilestone = 1,
};

class LifetimeHappinessTarget : public MouseEventBase {
 public:
  static constexpr UIScreenID kScreen = 23;
  static constexpr int kTextSize = 4096;

  static LifetimeHappinessTarget* GetSingleton();
  static void DestroySingleton();
  // The singleton when one exists (none is made).
  static LifetimeHappinessTarget* Peek();

  ~LifetimeHappinessTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}
  void UpdateFromFlash(const char* name) override {}

  // Ignored while the window shows.
  void ShowWindow(eLifetimeHappinessWindowMode mode, const CBFunctor0& onClose);
  // Closes the window without the close callback.
  void HideDialog();
  bool IsShowing() const;
  bool IsUnloading() const;
  void ResetWindowParameters();
  // Closes the window, then runs the close callback.
  void OnButtonSelect();

  eLifetimeHappinessWindowMode GetWindowMode() const { return m_mode; }
  UIScreenID GetPreviousFocus() const { return m_previousFocus; }

  // One statistic line: the colour tag, the count as money text (the currency form when asked),
  // a space and the label's text.
  static void BuildStatString(unsigned short* out, int count, const char* label, bool currency);

 private:
  LifetimeHappinessTarget();
  void LoadUI();
  void UnLoadUI();
  Family* GetSelectedFamily() const;
  void OnGetInstructions(unsigned short* out) const;
  void OnGetPoints(unsigned short* out) const;
  void OnGetStats(unsigned short* out) const;

  eLifetimeHappinessWindowMode m_mode = kLifetimeHappinessExplanation;
  UIScreenID m_previousFocus = 0;
  CBFunctor0 m_onClose;
};

}  // namespace UI
