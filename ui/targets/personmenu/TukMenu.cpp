/*
 * Drives the person menu as a movie target: the constructor sets the level limits, selects the
 * opening entry, registers the names the movie may use, loads the screen and takes the pause, and
 * the destructor undoes the music, screen and pause. Movie input arrives through SetVariable,
 * which passes highlights, choices and mouse events on to handlers. Questions come back through
 * GetVariable and GetLocalizable, answered from the selected indices and from the layout, which
 * holds the current category's rows. The ready message must come before the first list refresh,
 * since OnReady starts it.
 */
#include "ui/targets/personmenu/TukMenu.h"

#include <cstring>
#include <iterator>

#include "ui/core/ScreenTargetTables.h"
#include "ui/core/UIScreenManager.h"
#include "ui/targets/personmenu/PanelAnswers.h"

namespace UI {

namespace {
constexpr const char* kSetNames[] = {"pvn7_main_tuk_menu_ready",
                                     "SM1_Highlight",
                                     "SM1_Choice",
                                     "SM1_Back",
                                     "SM1_mouseOver",
                                     "SM1_mouseOut"};
constexpr const char* kGetNames[] = {"SM1_exists", "SM1_lvl0_selected", "SM1_lvl1_selected",
                                     "SM1_lvl1_maxItems", "SM1_menuType"};
}  // namespace

// The base keeps a pointer to the layout member, which is built right after it.
TukMenu::TukMenu(unsigned short first, unsigned short second)
    : LevelTargetBase(3, &m_menuLayout), m_first(first), m_second(second) {
  const int level1 = int(m_menuLayout.GetMaxItemsLevel1());
  // The name lists are generated before any command is installed, because the install loops below
  // walk them. The icon names are not installed as commands; RefreshLevel0 binds images to them.
  m_level0Titles.GenerateString("SM1_lvl0_title_%s", int(m_menuLayout.GetMaxItemsLevel0()), 1);
  m_level1Titles.GenerateString("SM1_lvl1_title_%s", level1, 1);
  m_level1Icons.GenerateString("SM1_lvl1Icon_%s", level1, 1);
  BindDefaultFunctors();
  m_name = "TukMenu";
  UIObjectBaseInit();
  m_moviePath = kMoviePath;
  PlayRandomMusic(ScreenTables::TukMenu::kSampleMusics,
                  unsigned(std::size(ScreenTables::TukMenu::kSampleMusics)));
  SetMaxLevelItems(0, TukMenuLayout::kLevel0Items);
  SetMaxLevelItems(1, m_menuLayout.GetMaxItemsLevel1());
  SetMaxLevelItems(2, kLevel2Items);
  // The layout gets the raw entry and settles the row itself, so the row is read back from it
  // below. Entry (8, 5) is one past the five inventory rows and ends up as row 0 of category 8.
  m_menuLayout.SetCurrentTo(0, first, second);
  // Entries beyond the tables open entry 0, which the layout shows.
  const unsigned item0 = first < TukMenuLayout::kLevel0Items ? first : 0;
  SetLevel0Selected(item0);
  SetLevel1Selected(item0, m_menuLayout.GetCurrent().level1.index);
  for (const char* name : kGetNames) InstallGetVariableCommand(name);
  for (const char* name : kSetNames) InstallSetVariableCommand(name);
  for (int i = 0; i < m_level0Titles.GetCount(); ++i)
    InstallGetLocalizableCommand(m_level0Titles[i]);
  for (int i = 0; i < m_level1Titles.GetCount(); ++i)
    InstallGetLocalizableCommand(m_level1Titles[i]);
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
  // Paired with UIReleaseControl in the destructor, so the pause lasts as long as the object.
  UITakeControl(UI_CONTROL_FULL_PAUSE);
}

TukMenu::~TukMenu() {
  StopRandomMusic();
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIReleaseControl();
  UIObjectBaseClean();
}

void TukMenu::OnReady() {
  SetFlashReady(kScreen);
  RefreshLevel0();
}

void TukMenu::RefreshLevel0() {
  LevelTargetBase::RefreshLevel0();
  const LevelLayoutBase::stLevel1Data& rows = m_menuLayout.GetCurrent().level1;
  // Goes through every icon name, not just the rows in use. A category with one row puts its icon
  // in name 0 and blanks the rest, so no icon stays behind from a longer category.
  for (int i = 0; i < m_level1Icons.GetCount(); ++i) {
    const uint32_t icon = unsigned(i) < rows.count && rows.table != nullptr ? rows.table[i].shaderId
                                                                            : get_blank_shader_id();
    Install2DObject(m_level1Icons[i], icon, 0);
  }
}

void TukMenu::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  // The handlers below can then rely on a terminated string, even when the movie sends no value.
  if (value == nullptr) value = "";
  if (std::strcmp(name, "pvn7_main_tuk_menu_ready") == 0)
    OnReady();
  else if (std::strcmp(name, "SM1_Highlight") == 0)
    OnHighlight(value);
  else if (std::strcmp(name, "SM1_Choice") == 0)
    OnButtonSelect(value);
  else if (std::strcmp(name, "SM1_Back") == 0)
    OnButtonBack(value);
  else if (std::strcmp(name, "SM1_mouseOver") == 0)
    OnMouseOver(value);
  else if (std::strcmp(name, "SM1_mouseOut") == 0)
    OnMouseOut();
}

char* TukMenu::GetVariable(const char* name) {
  // A null name gets the same answer without text as an unknown name at the end.
  if (name == nullptr) return NewPanelAnswer();
  if (std::strcmp(name, "SM1_exists") == 0) return NewPanelAnswerf("loaded");
  if (std::strcmp(name, "SM1_lvl0_selected") == 0)
    return NewPanelAnswerf("%d", int(GetLevel0Selected()));
  if (std::strcmp(name, "SM1_lvl1_selected") == 0)
    return NewPanelAnswerf("%d", int(GetCurrentLevel1Selected()));
  // Counts the rows of the current category only, for example 3 for category 2, whereas the level
  // limit set in the constructor covers the longest category.
  if (std::strcmp(name, "SM1_lvl1_maxItems") == 0)
    return NewPanelAnswerf("%d", int(m_menuLayout.GetCurLevel1ItemCount()));
  if (std::strcmp(name, "SM1_menuType") == 0)
    return NewPanelAnswerf("%d", int(m_menuLayout.GetCurLevel1MenuType()));
  return NewPanelAnswer();
}

unsigned short* TukMenu::GetLocalizable(const char* name) {
  // The text is built on the stack and the caller receives the copy made by CopyPanelText. It
  // starts out empty, so a null or unknown name yields an empty string.
  unsigned short text[kWideBufferSize];
  text[0] = 0;
  if (name == nullptr) {
  } else if (std::strncmp(name, "SM1_lvl0_title_", 15) == 0) {
    // 15 is the length of the prefix "SM1_lvl0_title_", so the index is read from the digits after
    // it: "SM1_lvl0_title_2" asks for category 2.
    AppendPanelText(text,
                    m_menuLayout.GetLevel0TitleAt(unsigned(GetVariableIndexAt(name, 15))).c_str());
  } else if (std::strncmp(name, "SM1_lvl1_title_", 15) == 0) {
    AppendPanelText(
        text,
        m_menuLayout.GetLevel1TitleAt(GetLevel0Selected(), unsigned(GetVariableIndexAt(name, 15)))
            .c_str());
  }
  return CopyPanelText(text);
}

}  // namespace UI
