// The person menu's age panel: the selected Tuk's full name, an age bar (each life stage fills its
// own segment of it) and the days left until the next life stage (a young adult counts to the end
// of adulthood). Its names stay registered for as long as the menu exists.
//
// Movie names: localizable "SM1_tukologyAgeName", "SM1_tukologyAgeDays" (the UI text
// "SM1_Changing_in_X_Days" with the UI database integer "ChangingDays"); get
// "SM1_tukologyAgePercentage".
#pragma once

#include <cstdint>

#include "ui/core/LevelLayoutBase.h"

class Neighbor;

namespace UI {

class SMTukologyAgeTarget : public Level2Base {
 public:
  // The age bar's segment of each stage: ages 1, 2, 4, 8, 16 and any other.
  struct stMeterMark {
    uint32_t ageType;
    float start;
    float end;
  };
  static const stMeterMark kfVisualMeterMarks[5];

  SMTukologyAgeTarget();
  ~SMTukologyAgeTarget() override;

  void SetVariable(const char*, const char*) override {}
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}
  void OnHighlight(const char*) override {}
  void OnButtonSelect(const char*) override {}
  void OnButtonBack(const char*) override {}
  void OnLoad() override { InitGridData(); }
  void OnEnter() override {}
  void OnExit() override {}

  void InitGridData();
  // Days to the end of the Tuk's stage (adulthood's end for a young adult), unsigned 16-bit.
  unsigned GetAgeRemaining() const;
  // The stage's segment start plus its share of the stage lived.
  float GetBarPercentage() const;

 private:
  Neighbor* m_neighbor = nullptr;
};

}  // namespace UI
