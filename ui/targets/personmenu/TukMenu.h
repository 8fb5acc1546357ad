// The person menu, movie screen "SM1" (screen 25, "_root.SM1"): three levels about the selected
// Tuk. Level 0 is the column of ten categories, level 1 the rows of the highlighted category and
// level 2 the panel of the highlighted row (TukMenuLayout owns the tables and the panels). The
// in-game arbiter makes it in its slot 0 with the category and row to open; while it exists it
// holds the controller (the simulation paused) and plays its own music. Choosing "no item" at
// level 0 closes it.
//
// Movie names: gets "SM1_exists", "SM1_lvl0_selected", "SM1_lvl1_selected", "SM1_lvl1_maxItems",
// "SM1_menuType"; sets "pvn7_main_tuk_menu_ready", "SM1_Highlight", "SM1_Choice", "SM1_Back",
// "SM1_mouseOver", "SM1_mouseOut"; localizable "SM1_lvl0_title_<0..9>", "SM1_lvl1_title_<0..4>";
// images "SM1_lvl1Icon_<0..4>". Functions "Engine_updateMenuLvl1_Flash" and
// "Engine_updateMenuType_Flash".
#pragma once

#include <cstdint>

#include "ui/core/LevelTargetBase.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/targets/personmenu/TukMenuLayout.h"

namespace UI {

class TukMenu : public LevelTargetBase {
 public:
  static constexpr UIScreenID kScreen = 25;
  static constexpr const char* kMoviePath = "_root.SM1";
  static constexpr unsigned kLevel2Items = 99999;

  TukMenu(unsigned short first, unsigned short second);
  ~TukMenu() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}
  // The level-1 list of the selected category, then its rows' icons.
  void RefreshLevel0() override;

  TukMenuLayout& GetLayout() { return m_menuLayout; }
  unsigned short GetFirst() const { return m_first; }
  unsigned short GetSecond() const { return m_second; }

 private:
  void OnReady();

  TukMenuLayout m_menuLayout;
  UIStringGenerator m_level0Titles;
  UIStringGenerator m_level1Titles;
  UIStringGenerator m_level1Icons;
  unsigned short m_first;
  unsigned short m_second;
};

}  // namespace UI
