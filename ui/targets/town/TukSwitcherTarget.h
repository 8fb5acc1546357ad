// The person switcher (screen 17, "SSW", movie "_root.SSW"): lists the persons of the player's
// household but babies; for the highlighted one it shows the thumbnail, full name and mood, an icon
// of what the person does and one of the lot where it is. Choosing a person hands the player's
// control to it. The in-game arbiter makes it in slot 7; its screen loads once the live-mode panel
// has slid out.
//
// Movie names: gets "SSW_exists", "SSW_num_of_tuks", "SSW_tukSelected", "SSW_moodValue_0..5";
// localizable "SSW_tukName_0..5"; sets "pvn7_tuk_switcher_ready", "SSW_Choice", "SSW_Highlight",
// "SSW_mouseOver", "SSW_mouseOut", "SSW_outroFinished"; images "SSW_TukBucket_Icon_0..5",
// "SSW_currentTask", "SSW_currentPlace".
#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/LevelTargetBase.h"
#include "ui/core/UIStringGenerator.h"

class Neighbor;
class cXObject;
class cXPerson;

namespace UI {

class TukSwitcherTarget : public MouseEventBase {
 public:
  static constexpr UIScreenID kScreen = 17;
  // A household holds six persons at most.
  static constexpr int kMaxTuks = 6;
  static constexpr int kTextSize = 4096;

  TukSwitcherTarget();
  ~TukSwitcherTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}

  // A negative value is kept as a command; a list index only when it is within the list.
  void UpdateFromFlash(const char* value) override;
  void OnHighlight(const char* value) override;
  void OnButtonSelect(const char* value) override;
  void OnMouseOver(const char* value) override;
  void OnMouseOut() override;

  // Loads the screen (the live-mode panel's slide-out has ended).
  void LoadScreen();
  void FirstUpdate();
  void SwitchTheTuk(int index);

  Neighbor* GetNeighborInFamilyList(int index) const;
  cXPerson* GetPersonInFamilyList(int index) const;
  int GetNumOfTuks() const { return int(m_family.size()); }
  int GetCurrentIndex() const { return m_current; }
  // The icons last shown for the action and the place.
  uint32_t GetTaskIcon() const { return m_taskIcon; }
  uint32_t GetPlaceIcon() const { return m_placeIcon; }

  void RefreshCurrentActionIcon(int index);
  void RefreshCurrentLocationIcon(int index);
  void RefreshPortraitIcons();

 private:
  void InitFamilyVector();
  void OnGetTukName(int index, unsigned short* out) const;
  uint32_t PortraitOf(int index) const;

  UIStringGenerator m_iconNames{"SSW_TukBucket_Icon_%s", kMaxTuks, 1};
  UIStringGenerator m_nameNames{"SSW_tukName_%s", kMaxTuks, 1};
  UIStringGenerator m_moodNames{"SSW_moodValue_%s", kMaxTuks, 1};
  std::vector<Neighbor*> m_family;
  int m_current = 0;
  uint32_t m_taskIcon = 0;
  uint32_t m_placeIcon = 0;
};

}  // namespace UI
