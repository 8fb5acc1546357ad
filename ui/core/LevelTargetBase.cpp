/*
 * Turns the item names a Flash movie reports into a level and an index, then sends highlights,
 * choices and back presses to the handler for that level. Decoding comes first, because the
 * dispatch reads the stored result. Highlights at levels 0 and 1 update the layout, the remembered
 * selections and the movie, while level-2 reports go on to the layout's current panel.
 */
#include "ui/core/LevelTargetBase.h"

#include <cstring>

#include "ui/core/LevelLayoutBase.h"

namespace UI {

// ---- MouseEventBase ----

void MouseEventBase::OnButtonSelect(const char* name) {
  // A choice made with the pointer highlights the item first.
  if (IsMouseOver()) {
    // The call is virtual, so in LevelTargetBase the whole highlight, Refresh included, runs
    // before the choice is dispatched.
    OnHighlight(name);
  } else {
    UpdateFromFlash(name);
  }
}

// Sets the flag and decodes, but highlights nothing; that waits for OnHighlight or for a choice
// made while the flag is set.
void MouseEventBase::OnMouseOver(const char* name) {
  m_mouse.over = 1;
  UpdateFromFlash(name);
}

// ---- LevelTargetBase ----

LevelTargetBase::LevelTargetBase(int levelCount, LevelLayoutBase* layout)
    : m_levelCount(levelCount > kMaxLevels ? kMaxLevels : levelCount), m_layout(layout) {}

LevelTargetBase::~LevelTargetBase() { m_selection.level1.clear(); }

void LevelTargetBase::UpdateFromFlash(const char* name) {
  if (!name) return;
  const int number = GetVariableIndexAt(name, 0);
  if (number < 0) {
    m_flash.level = 0;
    m_flash.index = number;
    return;
  }
  // The default for a name without a known prefix: "item_3" on a three-level screen gives level 2,
  // index 3.
  int level = m_levelCount - 1;
  if (std::strncmp(name, "lvl0_", 5) == 0) {
    level = 0;
  } else if (std::strncmp(name, "lvl1_", 5) == 0) {
    level = 1;
  } else if (std::strncmp(name, "lvl2_", 5) == 0) {
    level = 2;
  }
  if (level < 0 || level >= m_levelCount) {
    m_flash.level = 0;
    return;
  }
  int index = GetVariableIndexAt(name, 5);
  // With a maximum of 5, "lvl1_5" becomes index 0, but "lvl1_-2" keeps -2, which the level-0 and
  // level-1 highlight handlers ignore.
  if (index >= 0 && unsigned(index) >= m_maxLevelItems[level]) index = 0;
  m_flash.level = level;
  m_flash.index = index;
}

Level2Base* LevelTargetBase::CurrentPanel() const {
  return m_layout ? m_layout->GetCurLevel2() : nullptr;
}

void LevelTargetBase::DispatchHighlight(const char* name) {
  switch (m_flash.level) {
    case 0: OnHighlightLevel0(name); break;
    case 1: OnHighlightLevel1(name); break;
    case 2: OnHighlightLevel2(name); break;
    default: break;
  }
}

void LevelTargetBase::OnHighlight(const char* name) {
  MouseEventBase::OnHighlight(name);
  DispatchHighlight(name);
}

void LevelTargetBase::OnButtonSelect(const char* name) {
  // Must run before the switch: it decodes the name and, with the pointer over an item, may also
  // change the current panel.
  MouseEventBase::OnButtonSelect(name);
  switch (m_flash.level) {
    case 0: OnButtonSelectLevel0(name); break;
    case 1: OnButtonSelectLevel1(name); break;
    case 2: OnButtonSelectLevel2(name); break;
    default: break;
  }
}

void LevelTargetBase::OnButtonBack(const char* name) {
  MouseEventBase::OnButtonBack(name);
  switch (m_flash.level) {
    case 0: OnButtonBackLevel0(name); break;
    case 1: OnButtonBackLevel1(name); break;
    case 2: OnButtonBackLevel2(name); break;
    default: break;
  }
}

void LevelTargetBase::OnHighlightLevel0(const char*) {
  if (m_flash.index >= 0) Refresh(unsigned(m_flash.index));
}

void LevelTargetBase::OnHighlightLevel1(const char*) {
  if (m_flash.index >= 0) Refresh(unsigned(m_flash.index));
}

void LevelTargetBase::OnHighlightLevel2(const char* name) {
  if (Level2Base* panel = CurrentPanel()) panel->OnHighlight(name);
}

void LevelTargetBase::OnButtonSelectLevel0(const char*) {
  // A negative index is the movie's "no item": leave the screen.
  if (m_flash.index < 0) RequestExit();
}

// Enters the panel on every choice, even one already entered; only the level-2 handler checks the
// flag first.
void LevelTargetBase::OnButtonSelectLevel1(const char*) {
  if (Level2Base* panel = CurrentPanel()) {
    panel->OnEnter();
    panel->SetOnEnterExecuted(true);
  }
}

void LevelTargetBase::OnButtonSelectLevel2(const char* name) {
  Level2Base* panel = CurrentPanel();
  if (!panel) return;
  // A level-2 choice may come without a level-1 choice before it, so the panel is entered here
  // before it sees the choice.
  if (!panel->IsOnEnterExecuted()) {
    panel->OnEnter();
    panel->SetOnEnterExecuted(true);
  }
  panel->OnButtonSelect(name);
}

void LevelTargetBase::OnButtonBackLevel1(const char* name) {
  if (Level2Base* panel = CurrentPanel()) panel->OnButtonBack(name);
}

void LevelTargetBase::OnButtonBackLevel2(const char* name) {
  if (Level2Base* panel = CurrentPanel()) panel->OnButtonBack(name);
}

void LevelTargetBase::Refresh(unsigned item) {
  if (!m_layout) return;
  if (m_flash.level == 0) {
    // Fails for every item until SetMaxLevelItems has run for level 1, which creates the entries.
    if (!IsLevel0SelectionValid(item)) return;
    // Hands over the row remembered for this item: if item 1 last had row 2, the layout gets (0,
    // 1, 2).
    m_layout->SetCurrentTo(0, item, GetLevel1Selected(item));
    SetLevel0Selected(item);
    // The movie is told last, once the layout and the stored selection agree.
    RefreshLevel0();
  } else if (m_flash.level == 1) {
    m_layout->SetCurrentTo(1, GetLevel0Selected(), item);
    SetLevel1Selected(GetLevel0Selected(), item);
    RefreshLevel1();
  }
}

void LevelTargetBase::RefreshLevel0() {
  KelViewer_CallFunction("Engine_updateMenuLvl1_Flash", nullptr, m_moviePath, 0, nullptr);
}

void LevelTargetBase::RefreshLevel1() {
  KelViewer_CallFunction("Engine_updateMenuType_Flash", nullptr, m_moviePath, 0, nullptr);
}

void LevelTargetBase::SetMaxLevelItems(unsigned level, unsigned count) {
  if (level >= unsigned(m_levelCount)) return;
  m_maxLevelItems[level] = count;
  if (level == 1) m_selection.level1.resize(m_selection.level1.size() + m_maxLevelItems[0]);
}

void LevelTargetBase::SetLevel0Selected(unsigned item) {
  if (item < m_maxLevelItems[0]) m_selection.level0.value = int(item);
}

unsigned LevelTargetBase::GetLevel1Selected(unsigned item0) const {
  return IsLevel0SelectionValid(item0) ? unsigned(m_selection.level1[item0].value) : 0;
}

void LevelTargetBase::SetLevel1Selected(unsigned item0, unsigned item1) {
  if (IsLevel0SelectionValid(item0)) m_selection.level1[item0].value = int(item1);
}

}  // namespace UI
