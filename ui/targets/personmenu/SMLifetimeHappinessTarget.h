// The person menu's lifetime happiness panel: instructions, three counts (wishes and
// opportunities the selected Tuk completed, lifetime wishes its household completed), the days
// played and the lifetime happiness points.
//
// Movie names (while loaded, all localizable): "SM1_lifetimeHapinessInstructions",
// "SM1_lifetimeHapinessStats", "SM1_lifetimeHapinessDays", "SM1_lifetimeHapinessPoints".
#pragma once

#include "ui/core/LevelLayoutBase.h"

class Neighbor;

namespace UI {

class SMLifetimeHappinessTarget : public Level2Base {
 public:
  static constexpr const char* kStatColour = "<COLOR_FF001D47>";

  SMLifetimeHappinessTarget();
  ~SMLifetimeHappinessTarget() override;

  void SetVariable(const char*, const char*) override {}
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}
  void OnHighlight(const char*) override {}
  void OnButtonSelect(const char*) override {}
  void OnButtonBack(const char*) override {}
  void OnLoad() override;
  void OnEnter() override {}
  void OnExit() override { UnInstallCommands(); }

  void InstallCommands();
  void UnInstallCommands();
  void InitGridData();
  // Members of the Tuk's household whose lifetime wish is completed.
  int GetFamilyLifetimewishCompleted() const;
  // The count as a money text, a space, the colour and the label (spaces made "_").
  static void BuildStatString(unsigned short* out, int count, const char* labelKey);
  void GetStats(unsigned short* out) const;
  // Days from the game's start date to today.
  static int GetDaysPlayed();

 private:
  Neighbor* m_neighbor = nullptr;
};

}  // namespace UI
