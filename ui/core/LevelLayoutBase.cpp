/*
 * Looks up rows in two levels of layout tables and keeps track of the current second-level list
 * and its level-2 panel. Derived classes supply the tables, counts and panels; the first
 * SetCurrentTo checks them once, and the row lookups answer null until that check has passed. The
 * icon, title key and menu type getters build on those lookups and turn a null row into a neutral
 * answer.
 */
#include "ui/core/LevelLayoutBase.h"

#include "engine/resource/EResourceManager.h"
#include "ui/core/UIStrings.h"

namespace UI {

LevelLayoutBase::~LevelLayoutBase() {
  // The tables and panels are not the layout's.
  m_level1Tables.clear();
  m_level1Counts.clear();
}

uint32_t LevelLayoutBase::EmptyShaderId() { return EResourceManager::CalcId("EMPTY", true); }

// The verified bit is set even when the check fails, so SetCurrentTo does not repeat it. Tables,
// counts and both maxima must therefore be in place before the first SetCurrentTo.
void LevelLayoutBase::VerifyInit() {
  const bool valid = m_maxItemsLevel0 != 0 && m_level0Table && m_maxItemsLevel1 != 0 &&
                     !m_level1Tables.empty() && m_level1Tables.size() == m_maxItemsLevel0 &&
                     m_level1Counts.size() == m_maxItemsLevel0;
  if (valid) m_state.setFlag(kValidBit);
  m_state.setFlag(kVerifiedBit);
}

void LevelLayoutBase::SetLayoutType(unsigned type) {
  m_state.setFlag(kTypeSetBit);
  m_layoutType = type;
}

// Counts of 3, 7 and 2 give 7; with no counts or only zeros the maximum is 0, which VerifyInit
// rejects.
void LevelLayoutBase::CalcMaxItemsLevel1() {
  uint32_t most = 0;
  for (uint32_t count : m_level1Counts) most = count > most ? count : most;
  m_maxItemsLevel1 = most;
}

LevelLayoutBase::stLevelLayout* LevelLayoutBase::GetLevel0LayoutAt(unsigned index) {
  if (!IsValid() || index >= m_maxItemsLevel0) return nullptr;
  return &m_level0Table[index];
}

LevelLayoutBase::stLevelLayout* LevelLayoutBase::GetCurLevel1LayoutAt(unsigned index) {
  if (!IsValid() || !m_current.level1.table || index >= m_current.level1.count) return nullptr;
  return &m_current.level1.table[index];
}

LevelLayoutBase::stLevelLayout* LevelLayoutBase::GetCurLevel1Layout() const {
  const stLevel1Data& level1 = m_current.level1;
  if (!IsValid() || !level1.table || level1.index >= level1.count) return nullptr;
  return &level1.table[level1.index];
}

uint32_t LevelLayoutBase::GetLevel0ShaderIDAt(unsigned index) {
  const stLevelLayout* row = GetLevel0LayoutAt(index);
  return row ? row->shaderId : EmptyShaderId();
}

uint32_t LevelLayoutBase::GetCurLeve1ShaderIDAt(unsigned index) {
  const stLevelLayout* row = GetCurLevel1LayoutAt(index);
  return row ? row->shaderId : EmptyShaderId();
}

uint32_t LevelLayoutBase::GetCurLevel1MenuType() const {
  const stLevelLayout* row = GetCurLevel1Layout();
  return row ? row->menuType : 0;
}

uint32_t LevelLayoutBase::GetCurLevel1ItemCount() const {
  const stLevel1Data& level1 = m_current.level1;
  // A single row with shader id 0 is a placeholder for an empty list, so it reports 0 instead of
  // 1.
  if (level1.count == 1 && level1.table && level1.table[0].shaderId == 0) return 0;
  return level1.count;
}

const char* LevelLayoutBase::GetLevel0UITitleString(unsigned index) {
  const stLevelLayout* row = GetLevel0LayoutAt(index);
  // The key is returned as a pointer into the row itself, not as a copy.
  return row ? row->titleKey : "";
}

const char* LevelLayoutBase::GetLevel1UITitleString(unsigned index) {
  const stLevelLayout* row = GetCurLevel1LayoutAt(index);
  return row ? row->titleKey : "";
}

ELocString LevelLayoutBase::GetLevel0TitleAt(unsigned index) {
  const stLevelLayout* row = GetLevel0LayoutAt(index);
  if (!row || row->titleKey[0] == 0) return ELocString();
  return UIGetNewUIString(row->titleKey);
}

// Reads the tables directly instead of the current list, so titles of any top item can be fetched
// without switching to it.
ELocString LevelLayoutBase::GetLevel1TitleAt(unsigned item0, unsigned item1) {
  if (!IsValid() || item0 >= m_level1Tables.size() || item0 >= m_level1Counts.size()) {
    return ELocString();
  }
  if (item1 >= m_level1Counts[item0] || !m_level1Tables[item0]) return ELocString();
  const stLevelLayout& row = m_level1Tables[item0][item1];
  if (row.titleKey[0] == 0) return ELocString();
  return UIGetNewUIString(row.titleKey);
}

void LevelLayoutBase::SetCurrentTo(unsigned, unsigned item0, unsigned item1) {
  if (!IsVerified()) VerifyInit();
  if (!IsValid()) return;
  const size_t lists = m_level1Tables.size() < m_level1Counts.size() ? m_level1Tables.size()
                                                                      : m_level1Counts.size();
  // An index out of range falls back to the first entry, not the last: item 5 of a 3-row list
  // becomes 0.
  if (item0 >= lists) item0 = 0;
  if (item1 >= m_level1Counts[item0]) item1 = 0;
  m_current.level1.table = m_level1Tables[item0];
  m_current.level1.index = item1;
  m_current.level1.count = m_level1Counts[item0];
  stLevelLayout* row = GetCurLevel1Layout();
  // A list with count 0 has no row even at index 0, so the panel switch is skipped.
  if (!row) return;
  // The old panel leaves before the new one is looked up, and its entered flag still stands while
  // OnExit runs. A row that maps to the same panel still gets OnExit followed by OnLoad.
  if (m_current.level2) {
    m_current.level2->OnExit();
    m_current.level2->SetOnEnterExecuted(false);
  }
  m_current.level2 = GetLevel2(row);
  if (m_current.level2) m_current.level2->OnLoad();
}

}  // namespace UI
