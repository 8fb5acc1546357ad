// The person menu's needs panel: the selected Tuk's six needs, each as a state from 1 to 5 (by the
// need's thresholds), a fill fraction from 0 to 1, a name and a description, read from the
// simulation each time the movie asks. Fun is hidden for a baby.
//
// Movie names (while loaded): gets "SM1_needs_selected", "SM1_needsState_<i>",
// "SM1_needsPercentage_<i>", "SM1_needsMoodletEffect_<i>" (always empty); localizable
// "SM1_needsName<i>", "SM1_needsDescription_<i>"; i from 0 to 5. Function "Engine_setNeedEnable"
// (index, "0") for a need that cannot be shown.
#pragma once

#include <cstdint>

#include "ui/core/LevelLayoutBase.h"
#include "ui/core/UIStringGenerator.h"

class Neighbor;
namespace Simulation {
class CommodityManager;
}

namespace UI {

class SMNeedsTarget : public Level2Base {
 public:
  static constexpr int kNeeds = 6;
  // One need: its commodity kind, its texts and the lowest values of states 4, 3 and 2 (5 from
  // 100).
  struct stNeedRow {
    uint32_t commodityKind;
    const char* nameKey;
    const char* descriptionKey;
    int level4;
    int level3;
    int level2;
  };
  static const stNeedRow kNeedRows[kNeeds];

  SMNeedsTarget();
  ~SMNeedsTarget() override;

  void SetVariable(const char*, const char*) override {}
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}
  void OnHighlight(const char* name) override { UpdateCurrentStatus(name); }
  void OnButtonSelect(const char* name) override { UpdateCurrentStatus(name); }
  void OnButtonBack(const char*) override {}
  void OnLoad() override;
  void OnEnter() override {}
  void OnExit() override { UnInstallCommands(); }

  virtual void InstallCommands();
  virtual void UnInstallCommands();
  virtual void FirstUpdate() {}
  // Takes the selected Tuk and hides the needs it cannot show.
  virtual void InitGridData();

  // Indices 0 to 4 always; 5 (fun) for a selected Tuk that is not a baby.
  static bool CanShowNeed(unsigned index);
  static uint32_t GetNeedsCommodityKind(unsigned index);
  static const char* GetNeedsName(unsigned index);
  static const char* GetNeedsDesc(unsigned index);
  // 5 from `max`, 4 from t4, 3 from t3, 2 from t2, else 1 (signed compares).
  static int GetNeedsStateByThreshold(int value, int max, int t4, int t3, int t2);
  int GetNeedsState(unsigned index) const;
  float GetNeedsPercentage(unsigned index) const;
  unsigned GetSelectedNeed() const { return m_selected; }

 private:
  void UpdateCurrentStatus(const char* name);

  UIStringGenerator m_stateNames{"SM1_needsState_%s", kNeeds, 1};
  UIStringGenerator m_percentageNames{"SM1_needsPercentage_%s", kNeeds, 1};
  UIStringGenerator m_effectNames{"SM1_needsMoodletEffect_%s", kNeeds, 1};
  UIStringGenerator m_nameNames{"SM1_needsName%s", kNeeds, 1};
  UIStringGenerator m_descriptionNames{"SM1_needsDescription_%s", kNeeds, 1};
  UIStringGenerator m_iconNames{"tuk_menu_need%s", kNeeds, 1};
  Neighbor* m_neighbor = nullptr;
  Simulation::CommodityManager* m_commodities = nullptr;
  unsigned m_selected = 0;
};

}  // namespace UI
