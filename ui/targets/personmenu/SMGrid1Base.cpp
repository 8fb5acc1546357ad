/*
 * Runs a paged grid in the menu's movie and leaves the contents to subclasses. OnLoad registers
 * the movie names, lets InitGridData collect the items and resets the paging. When the movie sets
 * SM1_0_ready, page 0 is opened, its icons are installed and the movie is told to update. The
 * movie asks for texts and states by name, and the number in the name is turned into an item index
 * for the subclass's hooks.
 */
#include "ui/targets/personmenu/SMGrid1Base.h"

#include <cstdio>
#include <cstring>

#include "ui/targets/personmenu/PanelAnswers.h"

namespace UI {

namespace {

bool GridStartsWith(const char* name, const char* prefix) {
  return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

SMGrid1Base::SMGrid1Base() {
  BindDefaultFunctors();
  m_name = "SMGrid1Base";
  UIObjectBaseInit();
  m_moviePath = kMoviePath;
  InitMultiPage(kPageSize);
}

SMGrid1Base::~SMGrid1Base() { UIObjectBaseClean(); }

void SMGrid1Base::InstallCommands() {
  for (const char* name : {"SM1_grid1_totalNumber", "SM1_grid1_currentPage", "SM1_grid1_selected",
                           "SM1_grid1_hasInstructions"})
    InstallGetVariableCommand(name);
  for (int i = 0; i < kCells; ++i) InstallGetVariableCommand(m_enableNames[i]);
  for (const char* name : {"SM1_0_ready", "SM1_grid1_ScrollNext", "SM1_grid1_ScrollPrev"})
    InstallSetVariableCommand(name);
  for (int i = 0; i < kCells; ++i) {
    InstallGetLocalizableCommand(m_nameNames[i]);
    InstallGetLocalizableCommand(m_descriptionNames[i]);
  }
  InstallGetLocalizableCommand("SM1_grid1NoItem");
  InstallGetLocalizableCommand("SM1_grid1_instructions");
}

void SMGrid1Base::UnInstallCommands() {
  for (const char* name : {"SM1_grid1_totalNumber", "SM1_grid1_currentPage", "SM1_grid1_selected",
                           "SM1_grid1_hasInstructions"})
    UnInstallGetVariableCommand(name);
  for (int i = 0; i < kCells; ++i) UnInstallGetVariableCommand(m_enableNames[i]);
  for (const char* name : {"SM1_0_ready", "SM1_grid1_ScrollNext", "SM1_grid1_ScrollPrev"})
    UnInstallSetVariableCommand(name);
  for (int i = 0; i < kCells; ++i) {
    UnInstallGetLocalizableCommand(m_nameNames[i]);
    UnInstallGetLocalizableCommand(m_descriptionNames[i]);
    // RefreshPage, not InstallCommands, installs the icons. Removal covers all kCells cells, since
    // GetPageBufferId decides which of them a page uses.
    UnInstall2DObject(m_iconNames[i]);
  }
  UnInstallGetLocalizableCommand("SM1_grid1NoItem");
  UnInstallGetLocalizableCommand("SM1_grid1_instructions");
}

void SMGrid1Base::OnLoad() {
  InstallCommands();
  InitGridData();
  ResetMultiPage();
}

void SMGrid1Base::FirstUpdate() {
  if (!IsFlashReady()) return;
  GotoPage(0);
  RefreshPage();
  CallWithSubMenuType("Engine_updateGrid1List_Flash");
}

void SMGrid1Base::RefreshPage() {
  // Position j has two translations: GetPageBufferId gives the movie cell that holds its image,
  // GetIndexInPages the item it shows. A position without a valid item gets the blank shader, so
  // its cell does not keep an earlier image.
  for (unsigned j = 0; j < kPageSize; ++j) {
    const unsigned cell = GetPageBufferId(j);
    const uint32_t index = GetIndexInPages(j);
    if (IsIndexValid(index))
      RefreshGridIcon(index, j);
    else
      Install2DObject(m_iconNames[int(cell)], get_blank_shader_id(), 0);
  }
  CallWithSubMenuType("Engine_updateGrid1ListProperties_Flash");
}

void SMGrid1Base::CallWithSubMenuType(const char* function) {
  char type[kPanelAnswerSize];
  std::snprintf(type, sizeof type, "%d", int(m_subMenuType));
  // The type travels as text in a local buffer, so the pointer in args is good only during the
  // call.
  const char* args[] = {type};
  KelViewer_CallFunction(function, nullptr, kMoviePath, 1, args);
}

void SMGrid1Base::UpdateCurrentStatus(const char* value) {
  if (value == nullptr || !GridStartsWith(value, "grid1_")) return;
  // Skips the six characters of "grid1_", so "grid1_4" moves the focus to cell 4.
  const int cell = GetVariableIndexAt(value, 6);
  m_status.cell = unsigned(cell);
  SetCurrentFocusInPage(unsigned(cell));
}

void SMGrid1Base::SetVariable(const char* name, const char* value) {
  (void)value;
  if (name == nullptr) return;
  if (std::strcmp(name, "SM1_0_ready") == 0) {
    // Set before FirstUpdate, which does nothing while IsFlashReady is false.
    m_ready = true;
    FirstUpdate();
  } else if (std::strcmp(name, "SM1_grid1_ScrollNext") == 0) {
    OnNextPage();
  } else if (std::strcmp(name, "SM1_grid1_ScrollPrev") == 0) {
    OnPrevPage();
  }
}

char* SMGrid1Base::GetVariable(const char* name) {
  if (name == nullptr) return NewPanelAnswer();
  if (std::strcmp(name, "SM1_grid1_totalNumber") == 0)
    return NewPanelAnswerf("%d", int(GetLastTotalInPages()));
  if (std::strcmp(name, "SM1_grid1_currentPage") == 0)
    return NewPanelAnswerf("%d", int(GetPageNumber()));
  if (std::strcmp(name, "SM1_grid1_selected") == 0) return NewPanelAnswerf("%d", int(GetFocus()));
  if (std::strcmp(name, "SM1_grid1_hasInstructions") == 0)
    return NewPanelAnswerf("%d", OnGetGridHasInstructions() ? 1 : 0);
  if (GridStartsWith(name, "SM1_grid1Enable_")) {
    // 16 is the length of the prefix "SM1_grid1Enable_"; the two must change together.
    const int cell = GetVariableIndexAt(name, 16);
    return NewPanelAnswerf("%d", IsGridItemEnable(GetIndexInPages(unsigned(cell))) ? 1 : 0);
  }
  return NewPanelAnswer();
}

// The offsets 14 and 21 are the lengths of the two prefixes, so a renamed prefix needs a new
// offset. The number after it is a buffer cell, which GetIndexInBuffer turns into an item index. A
// null or unknown name gets an empty text.
unsigned short* SMGrid1Base::GetLocalizable(const char* name) {
  unsigned short text[kWideBufferSize];
  text[0] = 0;
  if (name == nullptr) {
  } else if (GridStartsWith(name, "SM1_grid1Name_")) {
    OnGetGridName(GetIndexInBuffer(unsigned(GetVariableIndexAt(name, 14))), text);
  } else if (GridStartsWith(name, "SM1_grid1Description_")) {
    OnGetGridDesc(GetIndexInBuffer(unsigned(GetVariableIndexAt(name, 21))), text);
  } else if (std::strcmp(name, "SM1_grid1NoItem") == 0) {
    OnGetGridNoItemDesc(text);
  } else if (std::strcmp(name, "SM1_grid1_instructions") == 0) {
    OnGetGridInstructions(text);
  }
  // Gives CopyPanelText a terminator even when a hook has filled the buffer to its last element.
  text[kWideBufferSize - 1] = 0;
  return CopyPanelText(text);
}

}  // namespace UI
