// The person menu's moodlets panel: up to twelve of the selected Tuk's moodlets (copied when the
// panel opens), each with its icon, name, description, hours left, points and polarity, and the
// Tuk's mood as the movie's bar value.
//
// Movie names (while loaded): gets "SM1_moodletsPercentage", "SM1_needsMoodletsMax",
// "SM1_tuk_menu_moods_selected", "SM1_moodletsState_<i>"; localizable "SM1_moodsName_<i>",
// "SM1_moodsDescription_<i>", "SM1_moodletTime_<i>", "SM1_moodsPts_<i>"; images
// "tuk_menu_moodlet<i>"; i from 0 to 11.
#pragma once

#include <vector>

#include "ui/core/LevelLayoutBase.h"
#include "ui/core/UIStringGenerator.h"

class Neighbor;
namespace Simulation::Moodlets {
class MoodletInstance;
}

namespace UI {

class SMMoodletsTarget : public Level2Base {
 public:
  static constexpr int kMaxMoodlets = 12;
  // The quick-data language whose hours are shown without the "SM1_Hour" text.
  static constexpr int kNoHourTextLanguage = 3;

  SMMoodletsTarget();
  ~SMMoodletsTarget() override;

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
  // Takes the selected Tuk, copies its moodlets and installs their icons.
  virtual void InitGridData();

  // The list's size, at most twelve.
  unsigned GetCurrentMoodletsCount() const;
  unsigned GetSelectedMoodlet() const { return m_selected; }
  // The hours left of moodlet i (rounded up) and the "SM1_Hour" text; empty without time left.
  void GetTimeText(unsigned i, unsigned short* out) const;
  // The moodlet's points, a space and the "HLM_points" text.
  void GetPointsText(unsigned i, unsigned short* out) const;

 private:
  void UpdateCurrentStatus(const char* name);
  void DisplayIcons();
  const Simulation::Moodlets::MoodletInstance* Shown(unsigned i) const;

  UIStringGenerator m_nameNames{"SM1_moodsName_%s", kMaxMoodlets, 1};
  UIStringGenerator m_descriptionNames{"SM1_moodsDescription_%s", kMaxMoodlets, 1};
  UIStringGenerator m_timeNames{"SM1_moodletTime_%s", kMaxMoodlets, 1};
  UIStringGenerator m_iconNames{"tuk_menu_moodlet%s", kMaxMoodlets, 1};
  UIStringGenerator m_pointsNames{"SM1_moodsPts_%s", kMaxMoodlets, 1};
  UIStringGenerator m_stateNames{"SM1_moodletsState_%s", kMaxMoodlets, 1};
  Neighbor* m_neighbor = nullptr;
  std::vector<Simulation::Moodlets::MoodletInstance*> m_moodlets;
  unsigned m_selected = 0;
};

}  // namespace UI
