/*
 * Runs a paged item grid with categories and a colour row, driven by names that the movie sends.
 * Highlight and select names pass through UpdateCurrentStatus, which records the control in
 * m_status; the handlers then act on that status and call hooks that the derived panels fill in.
 * InitCat sets up the categories and belongs before OnLoad, which gathers the data and installs
 * the commands. The first drawing waits until the movie sets CS1_3_ready.
 */
#include "ui/targets/creation/CSGrid1Base.h"

#include <cstdio>
#include <cstring>

#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/resource/EResourceManager.h"
#include "ui/core/UIStrings.h"

namespace UI {

namespace {

// Installing and uninstalling both walk this list. A name added here also needs its own branch in
// GetVariable, or it is answered with an empty string.
constexpr const char* kGridGetNames[] = {"CS1_grid1_cat_selected",   "CS1_grid1_cat_maxItems",
                                         "CS1_grid1_selected",       "CS1_grid1_totalNumber",
                                         "CS1_grid1_currentPage",    "CS1_grid1_color_selected",
                                         "CS1_grid1_color_maxItems"};
constexpr const char* kGridSetNames[] = {"CS1_3_ready", "CS1_grid1_ScrollNext", "CS1_grid1_ScrollPrev"};

// Builds a shader name, such as RUQ_CSL_ICON03 for number 3, and takes a reference by its id. The
// destructor gives the reference back.
ERShader* GridTakeShader(const char* format, int n) {
  char name[32];
  std::snprintf(name, sizeof(name), format, n);
  return static_cast<ERShader*>(_shaderman.AddRef(EResourceManager::CalcId(name, true), nullptr, 0));
}

}  // namespace

CSGrid1Base::CSGrid1Base() {
  InitMultiPage(kPageSize);
  for (int i = 0; i < kBufferSlots; ++i) m_itemShaders[i] = GridTakeShader("RUQ_CSL_ICON%02d", i);
  for (int i = 0; i < kColorSlots; ++i) m_colorShaders[i] = GridTakeShader("RUQ_COLOR_ICON%02d", i);
}

// A virtual call in a destructor does not reach derived overrides, so this runs the base
// UnInstallCommands, which does nothing if OnExit has already removed the commands.
CSGrid1Base::~CSGrid1Base() {
  UnInstallCommands();
  const auto release = [](ERShader*& shader) {
    if (shader != nullptr) _shaderman.DelRef(shader, EResourceManager::kDelRefNormal);
    shader = nullptr;
  };
  for (ERShader*& shader : m_itemShaders) release(shader);
  for (ERShader*& shader : m_colorShaders) release(shader);
}

void CSGrid1Base::InstallCommands() {
  // The flag keeps a repeated call from installing the names twice.
  if (m_commandsInstalled) return;
  for (const char* name : kGridGetNames) InstallGetVariableCommand(name);
  for (int i = 0; i < kBufferSlots; ++i) InstallGetVariableCommand(m_itemEnabled[i]);
  for (int i = 0; i < kMaxCategories; ++i) InstallGetVariableCommand(m_catEnabled[i]);
  for (const char* name : kGridSetNames) InstallSetVariableCommand(name);
  InstallGetLocalizableCommand("CS1_grid1_catName_selected");
  m_commandsInstalled = true;
}

void CSGrid1Base::UnInstallCommands() {
  if (!m_commandsInstalled) return;
  for (const char* name : kGridGetNames) UnInstallGetVariableCommand(name);
  for (int i = 0; i < kBufferSlots; ++i) UnInstallGetVariableCommand(m_itemEnabled[i]);
  for (int i = 0; i < kMaxCategories; ++i) UnInstallGetVariableCommand(m_catEnabled[i]);
  for (const char* name : kGridSetNames) UnInstallSetVariableCommand(name);
  UnInstallGetLocalizableCommand("CS1_grid1_catName_selected");
  m_commandsInstalled = false;
}

// ---- Movie names ----------------------------------------------------------------------------------

char* CSGrid1Base::GetVariable(const char* name) {
  if (name == nullptr) return Answer("");
  if (varcmp(name, "CS1_grid1_cat_selected")) return AnswerInt(m_status.category);
  if (varcmp(name, "CS1_grid1_cat_maxItems")) return AnswerInt(m_catInfo.count);
  if (varcmp(name, "CS1_grid1_selected")) return AnswerInt(int(GetFocus()));
  if (varcmp(name, "CS1_grid1_totalNumber")) return AnswerInt(int(GetTotalInPages()));
  if (varcmp(name, "CS1_grid1_currentPage")) return AnswerInt(int(GetPageNumber()));
  if (varcmp(name, "CS1_grid1_color_selected")) return AnswerInt(m_status.color);
  if (varcmp(name, "CS1_grid1_color_maxItems")) return AnswerInt(m_colorInfo.Count());
  for (int i = 0; i < kMaxCategories; ++i)
    if (varcmp(name, m_catEnabled[i])) return Answer(IsCatIndexEnabled(i) ? "1" : "0");
  for (int i = 0; i < kBufferSlots; ++i) {
    if (!varcmp(name, m_itemEnabled[i])) continue;
    // Eighteen names are accepted, but only the first nine stand for places on the page. The
    // others, like empty places, answer "1"; a worn item answers "0".
    const uint32_t shown = i < kPageSize ? GetIndexInPages(unsigned(i)) : kEmptySlot;
    return Answer(shown != kEmptySlot && IsCurrentlyWearing(shown) ? "0" : "1");
  }
  return Answer("");
}

unsigned short* CSGrid1Base::GetLocalizable(const char* name) {
  auto* text = WideAnswer(nullptr);
  if (text != nullptr && name != nullptr && varcmp(name, "CS1_grid1_catName_selected")) OnGetCatName(text);
  return text;
}

void CSGrid1Base::SetVariable(const char* name, const char*) {
  if (name == nullptr) return;
  if (varcmp(name, "CS1_3_ready")) {
    // The flag has to be set first, since FirstUpdate returns at once while the panel is not
    // ready.
    m_panelReady = true;
    FirstUpdate();
  } else if (varcmp(name, "CS1_grid1_ScrollNext")) {
    OnNextPage();
    RefreshPage();
  } else if (varcmp(name, "CS1_grid1_ScrollPrev")) {
    OnPrevPage();
    RefreshPage();
  }
}

// ---- Status, highlight and selection --------------------------------------------------------------

void CSGrid1Base::UpdateCurrentStatus(const char* name) {
  if (name == nullptr) return;
  // The two longer prefixes are tested first because "grid1_" also begins both of them. A name
  // with none of the three leaves the status unchanged.
  if (std::strncmp(name, "grid1_cat_", 10) == 0) {
    const int n = GetVariableIndexAt(name, 10);
    m_status.kind = kControlCategory;
    m_status.number = n;
    // With two categories, "grid1_cat_7" keeps number 7 but makes category 0 current, so the
    // category stays below the count whenever there are categories.
    m_status.category = n >= 0 && n < m_catInfo.count ? n : 0;
    SetCurrentFocusInPage(0);
    m_status.color = 0;
  } else if (std::strncmp(name, "grid1_color_", 12) == 0) {
    const int n = GetVariableIndexAt(name, 12);
    m_status.kind = kControlColor;
    m_status.number = n;
    // Nine, not eight: the panels check the colour count before they use it.
    m_status.color = n >= 0 && n < 9 ? n : 0;
  } else if (std::strncmp(name, "grid1_", 6) == 0) {
    const int n = GetVariableIndexAt(name, 6);
    m_status.kind = kControlItem;
    m_status.number = n;
    // A negative number becomes 0 here, as the cast to unsigned would otherwise make it huge.
    SetCurrentFocusInPage(unsigned(n < 0 ? 0 : n));
    m_status.color = 0;
  }
}

void CSGrid1Base::OnHighlight(const char* name) {
  UpdateCurrentStatus(name);
  // Item and colour highlights change only the status; a category also redraws the grid.
  if (m_status.kind == kControlCategory) OnHighlightCat();
}

void CSGrid1Base::OnHighlightCat() {
  GotoPage(0);
  RefreshPage();
  CallMovie("Engine_updateGrid1List_Flash");
}

void CSGrid1Base::OnButtonSelect(const char* name) {
  UpdateCurrentStatus(name);
  if (m_status.kind == kControlItem) OnButtonSelectGrid();
  if (m_status.kind == kControlColor) OnButtonSelectColor();
}

void CSGrid1Base::OnButtonSelectGrid() {
  // The colour data is refilled before the icons are drawn from it, and the movie is told last.
  GetColorData();
  RefreshColorIcon();
  CallMovie("Engine_updateColorChoice_Flash");
}

// ---- Drawing ------------------------------------------------------------------------------------------

void CSGrid1Base::RefreshPage() {
  for (unsigned i = 0; i < unsigned(kPageSize); ++i) {
    // i is the place on the page and slot the matching buffer place. RefreshGridIcon receives i,
    // so it has to do this mapping itself. With 4 items, places 4 to 8 of page 0 are drawn blank.
    const unsigned slot = GetPageBufferId(i);
    const uint32_t index = GetIndexInPages(i);
    if (index != kEmptySlot)
      RefreshGridIcon(index, i);
    else
      Install2DObject(m_itemIcons[int(slot)], get_blank_shader_id(), 0);
  }
  CallMovie("Engine_updateGrid1ListProperties_Flash");
}

void CSGrid1Base::RefreshCatIcons() {
  for (int n = 0; n < m_catInfo.count && n < kMaxCategories; ++n)
    Install2DObject(m_catIcons[n], m_catInfo.categories[n].icon, 0);
}

void CSGrid1Base::OnGetCatName(unsigned short* buffer) {
  const stCSGrid1CatData* category = GetCurrentCatData();
  if (buffer == nullptr || category == nullptr || category->nameKey == nullptr) return;
  // The string stays in a local so that units remains valid while copying. At most kWideBufferSize
  // - 1 units are copied, which leaves room for the terminating zero.
  const ELocString name = UIGetNewUIString(category->nameKey);
  const unsigned short* units = name.c_str();
  int i = 0;
  for (; units != nullptr && units[i] != 0 && i < kWideBufferSize - 1; ++i) buffer[i] = units[i];
  buffer[i] = 0;
}

// ---- Categories ---------------------------------------------------------------------------------------

void CSGrid1Base::InitCat(const stCSGrid1CatRes* records, int count) {
  // Starts again from no categories, so null records leave the panel without a category row. Tabs
  // 0, 1, 1 and 7 give a count of 2: tab 1 holds two actions and tab 7 is skipped as out of range.
  m_status.category = 0;
  m_catInfo = stCSGrid1CatInfo();
  for (int i = 0; records != nullptr && i < count; ++i) {
    const stCSGrid1CatRes& record = records[i];
    if (record.tab >= uint32_t(kMaxCategories)) continue;
    stCSGrid1CatData& slot = m_catInfo.categories[record.tab];
    // An empty action list marks the first record of a tab. Later records of that tab add an
    // action but change neither the count nor the icon and title.
    if (slot.actions.empty()) {
      slot.icon = record.icon;
      slot.nameKey = record.titleKey;
      ++m_catInfo.count;
    }
    slot.actions.push_back(record.action);
  }
}

// The count serves as an upper bound, so tabs must be filled from 0 without gaps. A single record
// for tab 1 gives count 1, and then neither index 0 nor index 1 is valid.
bool CSGrid1Base::IsCatIndexValid(int index) const {
  return index >= 0 && index < m_catInfo.count && index < kMaxCategories &&
         !m_catInfo.categories[index].actions.empty();
}

const CSGrid1Base::stCSGrid1CatData* CSGrid1Base::GetCatData(int index) const {
  return IsCatIndexValid(index) ? &m_catInfo.categories[index] : nullptr;
}

// Takes the first enabled category; if none is enabled, the current one stays.
void CSGrid1Base::SetDefaultCategoryIndex() {
  for (int i = 0; i < m_catInfo.count; ++i) {
    if (!IsCatIndexEnabled(i)) continue;
    m_status.category = i;
    return;
  }
}

// ---- Life cycle ---------------------------------------------------------------------------------------

void CSGrid1Base::OnLoad() {
  // The order matters: the grid data comes before the choice of category and page, the colours
  // follow that choice, and the commands go in last, when there is data to answer from.
  ResetMultiPage();
  GetGridData();
  SetDefaultCategoryIndex();
  GotoPage(0);
  GetColorData();
  InstallCommands();
}

// The shaders and grid data are kept on exit; the shader references last until the destructor.
void CSGrid1Base::OnExit() { UnInstallCommands(); }

void CSGrid1Base::FirstUpdate() {
  if (!IsPanelReady()) return;
  RefreshCatIcons();
  CallMovie("Engine_updateGrid1Cat_Flash");
  RefreshPage();
}

}  // namespace UI
