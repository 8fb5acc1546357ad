/*
 * Runs the shell part of build/buy mode: the player picks a style, a model and an upgrade level,
 * and the code previews, prices, places or upgrades the shell on the player's lot. Choices sent by
 * the movie go into m_status; the movie then asks for flags and texts, which are computed from
 * that status, the cells and the selected family's funds. OnEnter has to run first, because it
 * fills the cells and starts the preview, and OnExit undoes both. On a lot without a shell the
 * last choice hands over to the placement tool, which reports back through a callback. On a lot
 * with one, the shell is rebuilt in place, after a question if objects are in the way. Money is
 * taken only after the shell is built or upgraded.
 */
#include "ui/targets/buildbuy/BBShellTarget.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/StdC.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "game/app/ZEMCheats.h"
#include "game/interactor/HutPlaceManipulator.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/InteractorModule.h"
#include "game/interactor/ShellPreviewManipulator.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Globs.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/TileDataSet.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/stTRCParams.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/buildbuy/BuildBuyTarget.h"
#include "ui/targets/buildbuy/BuildBuyUtils.h"
#include "ui/targets/buildbuy/HUTIO.h"

namespace UI {

namespace {

// The options record's tutorial told after the first shell upgrade.
constexpr int kFirstShellTutorial = 16;
// Goes with the first upgrade of a standing shell, while kFirstShellTutorial is used when the
// first shell has been built.
constexpr int kFirstShellUpgradeTutorial = 34;

// Registered from construction to destruction, so the movie can ask for these even while the shell
// catalogue is not entered.
constexpr const char* kConstructionNames[] = {"BAB_hasShell", "BAB_shell_selected",
                                              "BAB_upgrade_selected"};
// Registered only between OnEnter and OnExit, together with the numbered names.
constexpr const char* kEnterNames[] = {"BAB_shellStep", "BAB_maxUpgrade", "BAB_maxFurnished",
                                       "BAB_maxModel"};
// Models per style, answered as BAB_maxModel. No count may pass 8, because a style and a position
// are packed as style * 8 + position.
constexpr int kModelCounts[BBShellTarget::kStyles] = {7, 3, 6, 6, 8, 4};

LogicalLot* ShellCatalogueLot() {
  LotsLayout* layout = LotsLayout::GetInstance();
  return layout != nullptr ? layout->GetPlayerLogicalLot() : nullptr;
}

// Null means that the lot has no shell, or that there is no lot. The callers use this to choose
// between placing a new shell and upgrading the standing one.
cXObject* LotShell() {
  LogicalLot* lot = ShellCatalogueLot();
  return lot != nullptr ? lot->GetShell() : nullptr;
}

// The paying household is that of the selected person, not that of the lot. Null when nobody is
// selected or a link in the chain is missing.
Family* SelectedFamily() {
  cXPerson* person = _globals.GetSelectedPerson();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return record != nullptr ? record->GetFamily() : nullptr;
}

// Copies a localized text into a movie answer of kTextSize wide characters.
template <typename Char>
void CopyWide(const Char* text, unsigned short* out) {
  // The bound keeps one place free for the terminator, so longer text is cut at kTextSize - 1
  // characters, and a null text gives an empty answer.
  int n = 0;
  for (; text != nullptr && text[n] != 0 && n + 1 < BBShellTarget::kTextSize; ++n)
    out[n] = (unsigned short)text[n];
  out[n] = 0;
}

// The index after a prefix ("shell_3"), 0 at or above the limit.
bool IndexAfter(const char* value, const char* prefix, int limit, int& index) {
  const size_t length = std::strlen(prefix);
  if (std::strncmp(value, prefix, length) != 0) return false;
  // atoi yields 0 for text without digits, so a malformed suffix selects the first entry, as a
  // negative number does. The prefix still counts as matched then.
  index = std::atoi(value + length);
  if (index < 0 || index >= limit) index = 0;
  return true;
}

}  // namespace

// No cells exist until OnEnter, so every index starts at -1, which GetCell reports as no shell.
BBShellTarget::BBShellTarget(UISimulatorSupport::FireMarshall& marshall, BuildBuyTarget* owner)
    : m_marshall(marshall), m_owner(owner) {
  for (int& index : m_cellIndex) index = -1;
  BindDefaultFunctors();
  m_name = "BBShellTarget";
  UIObjectBaseInit();
  for (const char* name : kConstructionNames) InstallGetVariableCommand(name);
}

BBShellTarget::~BBShellTarget() {
  // Passing false removes the preview object but leaves the active tool as it is.
  StopPreviewInteractor(false);
  // Does nothing if OnExit has already taken the names back.
  RegisterEnterVariables(false);
  for (const char* name : kConstructionNames) UnInstallGetVariableCommand(name);
  UIObjectBaseClean();
}

void BBShellTarget::CallBAB(const char* function) {
  KelViewer_CallFunction(function, nullptr, kRoot, 0, nullptr);
}

void BBShellTarget::RegisterEnterVariables(bool on) {
  // Makes repeated calls harmless: names are installed once and removed once, even when the
  // destructor follows OnExit.
  if (on == m_entered) return;
  m_entered = on;
  for (const char* name : kEnterNames)
    on ? InstallGetVariableCommand(name) : UnInstallGetVariableCommand(name);
  for (int i = 0; i < kUpgrades; ++i) {
    on ? InstallGetVariableCommand(m_upgradeOwnedNames[i])
       : UnInstallGetVariableCommand(m_upgradeOwnedNames[i]);
    on ? InstallGetVariableCommand(m_upgradeMoneyNames[i])
       : UnInstallGetVariableCommand(m_upgradeMoneyNames[i]);
    on ? InstallGetLocalizableCommand(m_upgradePriceNames[i])
       : UnInstallGetLocalizableCommand(m_upgradePriceNames[i]);
  }
  for (int i = 0; i < kModelPositions; ++i) {
    on ? InstallGetVariableCommand(m_shellMoneyNames[i])
       : UnInstallGetVariableCommand(m_shellMoneyNames[i]);
    on ? InstallGetVariableCommand(m_shellSpaceNames[i])
       : UnInstallGetVariableCommand(m_shellSpaceNames[i]);
    on ? InstallGetLocalizableCommand(m_shellPriceNames[i])
       : UnInstallGetLocalizableCommand(m_shellPriceNames[i]);
    on ? InstallGetLocalizableCommand(m_shellNameNames[i])
       : UnInstallGetLocalizableCommand(m_shellNameNames[i]);
    on ? InstallGetLocalizableCommand(m_shellDescriptionNames[i])
       : UnInstallGetLocalizableCommand(m_shellDescriptionNames[i]);
  }
  // The loops here must cover the same name lists that GetVariable and GetLocalizable compare
  // against; a name left out is not registered with the movie, although the code could answer it.
  for (int i = 0; i < kUpgrades; ++i) {
    on ? InstallGetVariableCommand(m_upgradeSpaceNames[i])
       : UnInstallGetVariableCommand(m_upgradeSpaceNames[i]);
    on ? InstallGetLocalizableCommand(m_upgradeDescriptionNames[i])
       : UnInstallGetLocalizableCommand(m_upgradeDescriptionNames[i]);
  }
  for (int i = 0; i < 2; ++i)
    on ? InstallGetVariableCommand(m_furnishMoneyNames[i])
       : UnInstallGetVariableCommand(m_furnishMoneyNames[i]);
  for (int i = 0; i < kStyles; ++i)
    on ? InstallGetLocalizableCommand(m_shellStyleNames[i])
       : UnInstallGetLocalizableCommand(m_shellStyleNames[i]);
}

void BBShellTarget::SetRelevantData(bool gridShown, int floor) {
  m_gridShown = gridShown;
  m_currentFloor = floor;
}

// ---- Cells and prices ----

BBShellTarget::cCellInfo* BBShellTarget::GetCell(int style, int model, int upgrade) {
  // The returned pointer points into m_cells, so it holds only until OnEnter or OnExit clears that
  // list. Null means that the combination has no shell.
  if (style < 0 || style >= kStyles || upgrade < 0 || upgrade >= kUpgrades) return nullptr;
  // Model numbers are not positions on the page; the table is laid out by position, so the model
  // is converted first.
  const int position = BuildBuyUtils::GetSingleton()->GetShellModelPosition(style, model);
  if (position < 0 || position >= kModelPositions) return nullptr;
  // Each style takes 40 slots, 8 positions of 5 upgrades. Style 2, position 3, upgrade 1 is slot
  // 80 + 15 + 1 = 96.
  const int index = m_cellIndex[style * 40 + position * 5 + upgrade];
  if (index < 0 || size_t(index) >= m_cells.size()) return nullptr;
  cCellInfo& cell = m_cells[size_t(index)];
  // Recipes are read on the first request for a cell, so entering the catalogue does not read them
  // all. After this call the cell may have lost its selector, which callers have to check.
  UpdateShellData(cell);
  return &cell;
}

// Fills in prices and size from the unfurnished and the furnished recipe, once per cell. The
// selector check also covers a cell that was withdrawn below.
void BBShellTarget::UpdateShellData(cCellInfo& cell) {
  if (cell.recipeRead || cell.selector == nullptr) return;
  ZEMCheats& cheats = _globals.GetCheatRecord();
  // The cheat is switched off while the recipes are read and put back at the end. A return added
  // in between would leave it off.
  const bool bypass = cheats.bypass_recipes;
  cheats.bypass_recipes = false;
  HutRecipe unfurnished;
  HUTIO::ReadHutRecipe(unfurnished, HUTIO::GetHutRecipeId(cell.selector->GetName(), false));
  cell.unfurnishedPrice = HUTIO::GetPriceFromHutRecipe(cell.selector, unfurnished, true);
  // The unfurnished header is the one kept; its size is what CanPlaceShell measures against the
  // lot.
  cell.header = unfurnished.header;
  HutRecipe furnished;
  HUTIO::ReadHutRecipe(furnished, HUTIO::GetHutRecipeId(cell.selector->GetName(), true));
  cell.furnishedPrice = HUTIO::GetPriceFromHutRecipe(cell.selector, furnished, true);
  cell.recipeRead = true;
  // A furnished shell larger than the unfurnished one cannot be offered.
  if (furnished.header.size > cell.header.size) {
    // Withdraws the cell without removing it, so the indices in m_cellIndex stay right. The null
    // selector makes CanPlaceShell refuse it, guid 0 keeps it from matching a built shell, and
    // INT_MAX puts the price out of reach.
    cell.guid = 0;
    cell.icon = 0;
    cell.furnishedPrice = cell.unfurnishedPrice = INT_MAX;
    cell.header.size = furnished.header.size;
    cell.selector = nullptr;
  }
  cheats.bypass_recipes = bypass;
}

int BBShellTarget::GetMaxUpgrade(int style, int model) {
  // A shell outside the tables has no cells to count, but still offers one level.
  if (BuildBuyUtils::IsNotIncludedShell(style, model)) return 1;
  int levels = 0;
  for (int upgrade = 0; upgrade < kUpgrades; ++upgrade)
    if (GetCell(style, model, upgrade) != nullptr) ++levels;
  return levels;
}

// Price for display, or -1 when the combination has no shell, which GetLocalizable turns into the
// unavailable text.
int BBShellTarget::GetShellPrice(int style, int model, int upgrade, bool furnished, int index) {
  cCellInfo* cell = GetCell(style, model, upgrade);
  if (cell == nullptr) return -1;
  int price = furnished ? cell->furnishedPrice : cell->unfurnishedPrice;
  // Only levels above the owned one are shown as the difference to the standing shell. With a
  // shell worth 6000, a 9000 upgrade shows 3000, while the owned level shows its full 6000.
  if (LotShell() != nullptr && index > m_status.ownedUpgrade) price -= m_currentShellPrice;
  return price;
}

// hasFamily tells a household with no money from no household at all, since both return 0.
int BBShellTarget::FamilyFunds(bool& hasFamily) const {
  Family* family = SelectedFamily();
  hasFamily = family != nullptr;
  return family != nullptr ? family->GetFunds() : 0;
}

bool BBShellTarget::CanAffordSelection(int style, int model, int upgrade, bool furnished) {
  cCellInfo* cell = GetCell(style, model, upgrade);
  if (cell == nullptr) return false;
  // The cell is checked before the cheat, so free items do not make a missing shell available.
  if (_globals.GetCheatRecord().enable_free_items) return true;
  bool hasFamily = false;
  const int funds = FamilyFunds(hasFamily);
  if (!hasFamily) return false;
  int price = furnished ? cell->furnishedPrice : cell->unfurnishedPrice;
  // With a shell standing, only the difference must be covered: a 9000 shell over one worth 6000
  // needs 3000, and exactly 3000 is enough.
  if (LotShell() != nullptr) price -= m_currentShellPrice;
  return funds >= price;
}

bool BBShellTarget::CanPlaceShell(int model, int upgrade) {
  // -1 stands for a page position without a model.
  if (model == -1) return false;
  cCellInfo* cell = GetCell(m_status.style, model, upgrade);
  if (cell == nullptr || cell->selector == nullptr) return false;
  // The cheat lifts only the size check; a missing or withdrawn shell has been refused above.
  if (_globals.GetCheatRecord().can_place_without_restriction) return true;
  LogicalLot* lot = ShellCatalogueLot();
  if (lot == nullptr) return false;
  const EBound3& bound = lot->GetBound();
  // The shell is treated as a square, so both sides of the lot must reach its size. A size of 30
  // fits a 30 by 40 lot but not one of 28 by 40.
  return bound.max.x - bound.min.x >= float(cell->header.size) &&
         bound.max.y - bound.min.y >= float(cell->header.size);
}

// Takes the amount from the selected family without checking that it is covered; affordability is
// a separate question, answered by CanAffordSelection. Without a family nothing is taken.
void BBShellTarget::Charge(int amount) {
  if (_globals.GetCheatRecord().enable_free_items) return;
  if (Family* family = SelectedFamily()) family->SetFunds(family->GetFunds() - amount, nullptr);
}

// ---- The movie ----

char* BBShellTarget::GetVariable(const char* name) {
  // Every answer is a fresh block from the movie's allocator, which is not freed here. A null name
  // gives an empty string, an unknown name "0".
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (name == nullptr) return answer;
  int value = 0;
  const stShellStatus& s = m_status;
  if (std::strcmp(name, "BAB_hasShell") == 0) {
    value = LotShell() != nullptr ? 1 : 0;
  } else if (std::strcmp(name, "BAB_shell_selected") == 0) {
    // One variable serves two pages: the style while styles are listed, afterwards the position of
    // the model. BAB_upgrade_selected works the same way for level and furnishing.
    value = s.shellStep == 0 ? s.style : s.modelPosition;
  } else if (std::strcmp(name, "BAB_upgrade_selected") == 0) {
    value = s.upgradeStep == 0 ? s.upgrade : s.furnish;
  } else if (std::strcmp(name, "BAB_shellStep") == 0) {
    value = s.shellStep;
  } else if (std::strcmp(name, "BAB_maxUpgrade") == 0) {
    value = GetMaxUpgrade(s.style, s.model);
  } else if (std::strcmp(name, "BAB_maxFurnished") == 0) {
    // Only the lowest level offers the choice between unfurnished and furnished; higher levels
    // have a single entry.
    value = s.upgrade == 0 ? 2 : 1;
  } else if (std::strcmp(name, "BAB_maxModel") == 0) {
    if (s.style < 0 || s.style >= kStyles) return answer;
    value = kModelCounts[s.style];
  } else {
    for (int i = 0; i < kUpgrades; ++i) {
      if (std::strcmp(name, m_upgradeOwnedNames[i]) == 0) value = i <= s.ownedUpgrade ? 1 : 0;
      if (std::strcmp(name, m_upgradeMoneyNames[i]) == 0)
        value = CanAffordSelection(s.style, s.model, i, false) ? 1 : 0;
    }
    for (int i = 0; i < kModelPositions; ++i) {
      // The page shows positions, while prices and sizes are looked up by model. Position 3 of
      // style 2 is asked for as 2 * 8 + 3 = 19.
      const int model = BuildBuyUtils::GetSingleton()->GetActualModelIndex(s.style * 8 + i);
      if (std::strcmp(name, m_shellMoneyNames[i]) == 0)
        value = CanAffordSelection(s.style, model, s.upgrade, false) ? 1 : 0;
      // A model has room if its lowest level fits. The room for each higher level is answered by
      // the upgrade names below.
      if (std::strcmp(name, m_shellSpaceNames[i]) == 0) value = CanPlaceShell(model, 0) ? 1 : 0;
    }
    for (int i = 0; i < kUpgrades; ++i)
      if (std::strcmp(name, m_upgradeSpaceNames[i]) == 0)
        value = CanPlaceShell(s.model, i) ? 1 : 0;
    for (int i = 0; i < 2; ++i)
      if (std::strcmp(name, m_furnishMoneyNames[i]) == 0)
        value = CanAffordSelection(s.style, s.model, s.upgrade, i == 1) ? 1 : 0;
  }
  std::snprintf(answer, kAnswerSize, "%d", value);
  return answer;
}

unsigned short* BBShellTarget::GetLocalizable(const char* name) {
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kTextSize * sizeof(unsigned short)));
  if (out == nullptr) return nullptr;
  out[0] = 0;
  if (name == nullptr) return out;
  const stShellStatus& s = m_status;
  // -2 means that the name asked for is not a price, and -1 that the shell is unavailable. The
  // texts are written straight to out and leave -2, so the price step at the end does not
  // overwrite them.
  int price = -2;
  for (int i = 0; i < kUpgrades; ++i) {
    if (std::strcmp(name, m_upgradePriceNames[i]) != 0) continue;
    // The same rows serve two lists. While levels are listed, row i is upgrade i; in the
    // furnishing list, row 0 is the chosen level unfurnished and row 1 the same level furnished.
    price = s.upgradeStep == 0 ? GetShellPrice(s.style, s.model, i, false, i)
                               : GetShellPrice(s.style, s.model, s.upgrade, i == 1, s.upgrade);
  }
  for (int i = 0; i < kModelPositions; ++i) {
    if (std::strcmp(name, m_shellPriceNames[i]) != 0) continue;
    const int model = BuildBuyUtils::GetSingleton()->GetActualModelIndex(s.style * 8 + i);
    price = GetShellPrice(s.style, model, s.upgrade, false, s.upgrade);
  }
  for (int i = 0; i < kStyles; ++i)
    if (std::strcmp(name, m_shellStyleNames[i]) == 0) StyleText(i, out);
  for (int i = 0; i < kModelPositions; ++i) {
    // A name or description that cannot be found is reported through the price marker, so the row
    // reads as unavailable instead of staying blank.
    if (std::strcmp(name, m_shellNameNames[i]) == 0 && !ModelText(i, false, out)) price = -1;
    if (std::strcmp(name, m_shellDescriptionNames[i]) == 0 && !ModelText(i, true, out))
      price = -1;
  }
  for (int i = 0; i < kUpgrades; ++i) {
    // Descriptions exist only for the two furnishing rows; on the level list the answer stays
    // empty.
    if (std::strcmp(name, m_upgradeDescriptionNames[i]) != 0 || s.upgradeStep != 1 || i > 1)
      continue;
    const ELocString text = EGlobal::GetNewUIString(i == 0 ? "BAB_unfurnished" : "BAB_furnished", true);
    CopyWide(text.c_str(), out);
  }
  if (price == -1) {
    const ELocString text = EGlobal::GetNewUIString("shell_unavailable", true);
    CopyWide(text.c_str(), out);
  } else if (price != -2) {
    makeMoneyString(price, out, true);
  }
  out[kTextSize - 1] = 0;
  return out;
}

bool BBShellTarget::StyleText(int style, unsigned short* out) {
  if (style < 0 || style >= kStyles) return false;
  const ELocString text = EGlobal::GetNewUIString(BuildBuyUtils::shellStyleNames[style].key, true);
  CopyWide(text.c_str(), out);
  return true;
}

bool BBShellTarget::ModelText(int position, bool description, unsigned short* out) {
  // Reads the text for the chosen upgrade level, so a model that lacks that level has none. False
  // also covers a withdrawn shell.
  const stShellStatus& s = m_status;
  const int model = BuildBuyUtils::GetSingleton()->GetActualModelIndex(s.style * 8 + position);
  cCellInfo* cell = GetCell(s.style, model, s.upgrade);
  if (cell == nullptr || cell->selector == nullptr) return false;
  return description ? UISimulatorSupport::get_desc(cell->selector, out)
                     : UISimulatorSupport::get_name(cell->selector, out);
}

// ---- Choices ----

void BBShellTarget::UpdateCurrentStatus(const char* value, bool mouse) {
  // Turns the movie's entry name into a list and an index. "upgrade_2" selects list 1 and index 2,
  // while the bare "upgrade" opens list 1 with the highlight on 0. An unknown name changes
  // nothing.
  if (value == nullptr) return;
  int index = 0;
  // The mouse has its own index, so pointing at an entry does not lose the highlighted one.
  int& target = mouse ? m_status.mouse : m_status.highlighted;
  if (std::strcmp(value, "shell") == 0) {
    m_status.list = 0;
    m_status.highlighted = 0;
  } else if (std::strcmp(value, "upgrade") == 0) {
    m_status.list = 1;
    m_status.highlighted = 0;
  } else if (IndexAfter(value, "shell_", kModelPositions, index)) {
    m_status.list = 0;
    target = index;
  } else if (IndexAfter(value, "upgrade_", kUpgrades, index)) {
    m_status.list = 1;
    target = index;
  }
}

// Stores the index as the choice that the current list and step stand for, so list and step must
// be set before the call.
void BBShellTarget::TakeIndex(int index) {
  stShellStatus& s = m_status;
  if (s.list == 0) {
    if (s.shellStep == 0) {
      s.style = index;
    } else {
      s.modelPosition = index;
      // Position and model are kept together: the movie is told the position, while the cells are
      // looked up by model.
      s.model = BuildBuyUtils::GetSingleton()->GetActualModelIndex(s.style * 8 + index);
    }
  } else if (s.upgradeStep == 0) {
    s.upgrade = index;
  } else {
    s.furnish = index;
  }
}

void BBShellTarget::OnHighlight(const char* name) {
  UpdateCurrentStatus(name, false);
  TakeIndex(m_status.highlighted);
  // Only the level list changes the preview here; styles, models and furnishing leave it alone.
  if (m_status.list == 1 && m_status.upgradeStep == 0) ShowShellPreview();
}

void BBShellTarget::OnMouseOver(const char* name) {
  UpdateCurrentStatus(name, true);
  // The entry under the mouse becomes the current choice, so prices and texts follow it.
  // OnMouseOut puts the highlighted one back.
  TakeIndex(m_status.mouse);
}

void BBShellTarget::OnMouseOut() { TakeIndex(m_status.highlighted); }

void BBShellTarget::OnButtonSelect(const char* name) {
  UpdateCurrentStatus(name, false);
  TakeIndex(m_status.highlighted);
  stShellStatus& s = m_status;
  if (s.list == 0) {
    // The step is remembered before it is raised, since it tells whether a style or a model was
    // just chosen.
    const int step = s.shellStep;
    if (s.shellStep < 2) ++s.shellStep;
    if (m_owner != nullptr) m_owner->NotifyFamilyFundChanged();
    if (step == 0) {
      CallBAB("Engine_updateShellCatalog_Flash");
    } else {
      // A model is chosen: its upgrade list opens.
      s.shellStep = 2;
      s.list = 1;
      s.upgradeStep = 0;
      // The highlight moves to the current level, as TakeIndex would otherwise copy the model's
      // position into the upgrade on the next mouse-out.
      s.highlighted = s.upgrade;
      CallBAB("Engine_updateShellUpgrade_Flash");
      ShowShellPreview();
    }
    return;
  }
  if (s.upgradeStep == 0)
    OnButtonSelectShellUpgrade();
  else
    OnButtonSelectUpgradeFurnish();
}

void BBShellTarget::OnButtonBack(const char* name) {
  // The name can switch lists first. "shell" sent from the level list selects list 0, so the step
  // falls from 2 to 1 and the models are shown again.
  UpdateCurrentStatus(name, false);
  stShellStatus& s = m_status;
  if (s.list == 0 && s.shellStep > 0) {
    --s.shellStep;
    if (s.shellStep == 0) {
      // Back at the styles, the model returns to the first position of the current style.
      s.model = BuildBuyUtils::GetSingleton()->GetActualModelIndex(s.style * 8);
      s.modelPosition = 0;
    } else {
      // Back at the models, the level starts at 0 again, so their prices are those of the lowest
      // level.
      s.upgrade = 0;
    }
    CallBAB("Engine_updateShellCatalog_Flash");
  } else if (s.list == 1 && s.upgradeStep == 1) {
    s.upgradeStep = 0;
    s.furnish = 0;
    CallBAB("Engine_updateShellUpgrade_Flash");
  }
  if (m_owner != nullptr) m_owner->ShowShellInstructionsPanel(false);
}

void BBShellTarget::OnButtonSelectShellUpgrade() {
  if (!m_marshall.AllowPlacement()) return;
  stShellStatus& s = m_status;
  if (GetCell(s.style, s.model, s.upgrade) == nullptr) return;
  if (LotShell() != nullptr) {
    // HUTIO counts levels from 1 and the status from 0, so upgrade 1 is passed as 2.
    if (!HUTIO::CanUpgradeShell(s.upgrade + 1)) {
      CallBAB("Engine_openUpgradeMenu_Flash");
      return;
    }
    CheckObjectDeletionAndUpgradeShell();
    return;
  }
  // Without a shell on the lot nothing is built yet; the player first chooses between unfurnished
  // and furnished.
  s.upgradeStep = 1;
  CallBAB("Engine_updateShellFurnish_Flash");
}

void BBShellTarget::CheckObjectDeletionAndUpgradeShell() {
  const int count = HUTIO::GetNumObjectsToRemoveOnUpgrade();
  NewTrcTarget* queue = NewTrcTarget::GetSingleton();
  // Nothing stands against the player's own walls: nothing to ask.
  if (count == 0 || queue == nullptr) {
    // 0 is the answer for yes, so the upgrade goes ahead as if it had been confirmed.
    shell_upgrade_selection_callback(0);
    return;
  }
  const char* key = "BB_warnShellUpgradeObjectStore";
  if (Family* family = SelectedFamily()) {
    int inHouse = count, intoInventory = 0;
    // The text changes when the family's inventory cannot take all the objects in the way. Without
    // a family the first text stays.
    if (!family->CanCopyLotObjectsToInventory(inHouse, intoInventory))
      key = "BB_warnShellUpgradeObjectStoreAndSell";
  }
  const ELocString text = EGlobal::GetNewUIString(key, true);
  queue->ShowYesNoWindow(text.c_str(),
                         makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                                     &BBShellTarget::shell_upgrade_selection_callback),
                         BuildBuyTarget::kBABScreen);
}

// Runs either at once or later, when the window is answered. It works from m_status as it is at
// that moment, and any answer but 0 reopens the menu unchanged.
void BBShellTarget::shell_upgrade_selection_callback(int answer) {
  stShellStatus& s = m_status;
  if (answer != 0) {
    CallBAB("Engine_openUpgradeMenu_Flash");
  } else if (cCellInfo* cell = GetCell(s.style, s.model, s.upgrade)) {
    // Only the difference is paid. From a shell worth 6000 to one of 9000 this is 3000, and it has
    // to be worked out before m_currentShellPrice is replaced below.
    const int price = cell->unfurnishedPrice - m_currentShellPrice;
    // The preview is not part of the lot that the upgrade rebuilds.
    if (m_preview != nullptr) {
      if (ObjectModule* objects = GetObjectModule()) objects->KillObject(m_preview->GetObjectID());
      m_preview = nullptr;
    }
    HUTIO::UpgradeShell(s.upgrade + 1);
    Charge(price);
    s.ownedUpgrade = s.upgrade;
    // The next upgrade is counted from this level, so a later one to 12000 costs another 3000.
    m_currentShellPrice = cell->unfurnishedPrice;
    // The first upgrade of a game tells what an upgrade did, once.
    OptionsRecon* options = _globals.GetOptions();
    NewTrcTarget* queue = NewTrcTarget::GetSingleton();
    // Without options or a message queue the tutorial is not marked as played, so it can still be
    // shown after a later upgrade.
    if (options != nullptr && queue != nullptr &&
        !options->GetTutorialPlayed(kFirstShellUpgradeTutorial)) {
      queue->ShowTutorialWindow(
          EGlobal::GetNewUIString("Tutorial_BuildFirstShellUpgrade", true).c_str(), 1,
          CBFunctor1<int>());
      options->SetTutorialPlayed(kFirstShellUpgradeTutorial, true);
    }
    CallBAB("Engine_closeSubMenu_Flash");
  }
  if (m_owner != nullptr) m_owner->NotifyFamilyFundChanged();
}

void BBShellTarget::OnButtonSelectUpgradeFurnish() {
  if (!m_marshall.AllowPlacement()) return;
  cCellInfo* cell = GetCell(m_status.style, m_status.model, m_status.upgrade);
  if (cell == nullptr) return;
  // The cell was withdrawn when its recipes were read, so there is nothing to place and the
  // submenu closes.
  if (cell->selector == nullptr) {
    CallBAB("Engine_closeSubMenu_Flash");
    return;
  }
  StartPlaceInteractor(*cell);
  if (m_owner != nullptr) m_owner->ShowShellInstructionsPanel(true);
}

// Finds the largest level above the chosen one that the lot can hold, trying the highest first, or
// 0 if none fits. With upgrade 1 chosen, the search ends at upgrade 2.
uint32_t BBShellTarget::GetBiggestValidShellGuid() {
  LogicalLot* lot = ShellCatalogueLot();
  std::shared_ptr<TileDataSet> tiles = lot != nullptr ? lot->GetTileDataSet() : nullptr;
  if (!tiles) return 0;
  for (int upgrade = kUpgrades - 1; upgrade > m_status.upgrade; --upgrade) {
    cCellInfo* cell = GetCell(m_status.style, m_status.model, upgrade);
    if (cell != nullptr && cell->header.size <= tiles->GetXSize()) return cell->guid;
  }
  return 0;
}

void BBShellTarget::StartPlaceInteractor(cCellInfo& cell) {
  using namespace InteractorModule;
  HutPlaceManipulator::HutPlaceManipulatorParams params;
  params.playerId = 0;
  // The tool keeps this plain pointer and hands it back in each notification, so this object must
  // outlive the tool.
  params.clientData = this;
  params.notifyCallback = &BBShellTarget::HutPlaceModeCallback;
  params.fireMarshall = &m_marshall;
  params.guid = cell.guid;
  params.alternativeGuid = GetBiggestValidShellGuid();
  params.furnished = m_status.furnish == 1;
  // The preview must be gone before the real shell is placed. The tool is not reset, because the
  // placement tool replaces it below.
  StopPreviewInteractor(false);
  // The placement tool takes the controls until it builds the shell or is cancelled.
  CallBAB("Engine_suspendCatalog_Flash");
  if (m_owner != nullptr) m_owner->ActivateBABControls(false);
  InteractorManager::GetSingleton().ChangeActiveInteractor(params);
}

// Brings a notification from the tool back to the object that started it. Data of another kind has
// no guid and passes 0, which charges nothing.
void BBShellTarget::HutPlaceModeCallback(InteractorModule::Interactor::CallbackData* data) {
  if (data == nullptr || data->clientData == nullptr) return;
  auto* hut = dynamic_cast<InteractorModule::HutPlaceManipulator::CallbackData*>(data);
  static_cast<BBShellTarget*>(data->clientData)
      ->OnPlaceNotification(int(data->state), hut != nullptr ? hut->guid : 0);
}

void BBShellTarget::OnPlaceNotification(int state, uint32_t guid) {
  using InteractorModule::HutPlaceManipulator;
  switch (state) {
    case HutPlaceManipulator::kNotifyBuilt: {
      for (cCellInfo& cell : m_cells) {
        // The guid reported by the tool decides the price, since the tool was also given an
        // alternative shell. Guid 0 is skipped because withdrawn cells carry it too.
        if (cell.guid != guid || guid == 0) continue;
        // The full price is due, as this path is taken only without a shell on the lot. The prices
        // are already read, because both shells offered to the tool were fetched through GetCell.
        Charge(m_status.furnish == 1 ? cell.furnishedPrice : cell.unfurnishedPrice);
        break;
      }
      UISimulatorSupport::play_sound(EResourceManager::CalcId("UI_PLACE_OBJECT"));
      // The first shell of a game tells how walls are built and turns build/buy to its build
      // catalogue, once; any later shell ends build/buy mode.
      OptionsRecon* options = _globals.GetOptions();
      if (options != nullptr && !options->GetTutorialPlayed(kFirstShellTutorial)) {
        const ELocString text = EGlobal::GetNewUIString("Tutorial_BuildWalls", true);
        const ELocString button = EGlobal::GetNewUIString("DEF_continue", true);
        stTRCParams message;
        message.windowTitle = text.c_str();
        message.btn0 = button.c_str();
        message.nbButtons = 1;
        message.priority = 2;
        message.callerScreen = BuildBuyTarget::kBABScreen;
        message.skipIfQueued = true;
        SpawnUISystemMessage(message);
        if (m_owner != nullptr) m_owner->SetCurrentLvl0Selection(BuildBuyTarget::kBuild);
        // Marked only once the message is sent; from then on, building a shell takes the branch
        // that asks to leave the mode.
        options->SetTutorialPlayed(kFirstShellTutorial, true);
      } else if (m_owner != nullptr) {
        m_owner->RequestExit();
      }
      UISimulatorSupport::set_interactor_to_null();
      CallBAB("Engine_closeSubMenu_Flash");
      if (m_owner != nullptr) {
        m_owner->NotifyFamilyFundChanged();
        m_owner->ActivateBABControls(true);
        m_owner->ShowShellInstructionsPanel(false);
        m_owner->ShowMenu(true);
      }
      break;
    }
    case HutPlaceManipulator::kNotifyCancelled:
      if (m_owner != nullptr) m_owner->ActivateBABControls(true);
      // Placement removed the preview and took over the tool, so both are set up again. The tool
      // comes first, because ShowShellPreview needs the tile it sets and zooms only while it is
      // active.
      StartPreviewInteractor();
      ShowShellPreview();
      CallBAB("Engine_openUpgradeMenu_Flash");
      if (m_owner != nullptr) m_owner->ShowShellInstructionsPanel(false);
      break;
    case HutPlaceManipulator::kNotifyFinished:
      // Only raises the flag that the placement tool has ended; the charge and the menu belong to
      // the built case.
      m_toolDone = true;
      if (m_owner != nullptr) m_owner->ShowShellInstructionsPanel(false);
      break;
    default:
      break;
  }
}

// ---- The preview ----

void BBShellTarget::StartPreviewInteractor() {
  m_previewDirection = 0;
  if (cXObject* shell = LotShell()) {
    // The preview takes the tile and direction of the standing shell, so it appears in the same
    // place.
    m_previewTile = shell->GetCTilePt();
    m_previewDirection = int16_t(shell->GetData(1));
    // Marks the standing shell for as long as the preview runs; StopPreviewInteractor sets the
    // entry back to 0.
    shell->SetData(34, 1);
  } else if (LogicalLot* lot = ShellCatalogueLot()) {
    const EVec3 centre = lot->GetBound().Center();
    // An empty lot previews at its centre, cut to whole tiles: bounds from 0 to 41 give 20.5 and
    // so tile 20.
    m_previewTile = CTilePt(int(centre.x), int(centre.y), 1);
  }
  InteractorModule::ShellPreviewManipulator::ShellPreviewManipulatorParams params;
  params.playerId = 0;
  params.clientData = this;
  InteractorModule::InteractorManager::GetSingleton().ChangeActiveInteractor(params);
}

// Safe to call without a preview. With resetTool false the active tool is kept, for callers that
// replace it themselves.
void BBShellTarget::StopPreviewInteractor(bool resetTool) {
  if (m_preview != nullptr) {
    if (ObjectModule* objects = GetObjectModule()) objects->KillObject(m_preview->GetObjectID());
    m_preview = nullptr;
  }
  if (resetTool) UISimulatorSupport::set_interactor_to_null();
  if (cXObject* shell = LotShell()) shell->SetData(34, 0);
}

void BBShellTarget::CreatePreview(cCellInfo& cell) {
  // A negative tile means that no place for the preview has been set yet.
  if (cell.selector == nullptr || m_previewTile.GetX() < 0) return;
  // Highlighting the same shell again keeps the object that already stands there.
  if (m_preview != nullptr && m_preview->GetSelector() == cell.selector) return;
  if (m_preview != nullptr) {
    if (ObjectModule* objects = GetObjectModule()) objects->KillObject(m_preview->GetObjectID());
    m_preview = nullptr;
  }
  m_preview = InteractorModule::CreateObjectFromSelector(cell.selector);
  if (m_preview == nullptr) return;
  FTilePt at(m_previewTile.GetX(), m_previewTile.GetY());
  m_preview->UserPlace(at, m_previewTile.GetLevel(), nullptr, 0);
  // The direction goes in after placing and before orienting, so that OrientObjectInstance works
  // with the stored value.
  m_preview->SetData(1, m_previewDirection);
  // The picture shows the preview where it stands.
  InteractorModule::OrientObjectInstance(m_preview);
  if (InteractorModule::InteractorManager::GetSingleton().GetPlayerInteractor(
          0, InteractorModule::kShellPreviewManipulator) != nullptr)
    InteractorModule::ShellPreviewManipulator::ZoomToLotSize();
}

void BBShellTarget::ShowShellPreview() {
  const stShellStatus& s = m_status;
  if (cCellInfo* cell = GetCell(s.style, s.model, s.upgrade)) {
    CreatePreview(*cell);
    return;
  }
  // A shell outside the tables shows its first level.
  if (!BuildBuyUtils::IsNotIncludedShell(s.style, s.model)) return;
  // The cells are searched directly, as such a shell has no slot that GetCell could find. The
  // first cell whose master has the same style and model is shown, whatever its level.
  for (cCellInfo& cell : m_cells) {
    ObjSelector* master = cell.selector != nullptr ? cell.selector->GetMasterSelector() : nullptr;
    int style = 0, model = 0, upgrade = 0;
    if (master != nullptr &&
        BuildBuyUtils::GetShellParameters(master->GetName(), style, model, upgrade) &&
        style == s.style && model == s.model) {
      CreatePreview(cell);
      return;
    }
  }
}

// ---- Entering and leaving ----

void BBShellTarget::OnEnter() {
  RegisterEnterVariables(true);
  m_cells.clear();
  // The indices refer to the list just cleared and must go with it, or a slot not filled again
  // would point at some other shell.
  for (int& index : m_cellIndex) index = -1;
  BuildBuyUtils* utils = BuildBuyUtils::GetSingleton();
  for (int i = 0; i < utils->GetShellCount(); ++i) {
    ObjSelector* selector = utils->GetShellItem(i);
    cCellInfo cell;
    cell.guid = uint32_t(selector->GetGUID());
    cell.icon = UISimulatorSupport::GetObjectIconFromSelector(selector);
    cell.selector = selector;
    // Every shell gets a cell, even one without a slot in the table, because ShowShellPreview and
    // the charge after building search the whole list.
    m_cells.push_back(cell);
    ObjSelector* master = selector->GetMasterSelector();
    int style = 0, model = 0, upgrade = 0;
    if (!BuildBuyUtils::GetShellParameters((master != nullptr ? master : selector)->GetName(), style,
                                           model, upgrade))
      continue;
    const int position = utils->GetShellModelPosition(style, model);
    if (position < 0 || upgrade < 0 || upgrade >= kUpgrades) continue;
    // An index is stored rather than a pointer, since adding further cells can move the list in
    // memory.
    m_cellIndex[style * 40 + position * 5 + upgrade] = int(m_cells.size() - 1);
  }
  m_status = stShellStatus();
  // Must come before ShowShellPreview, which needs the tile and direction set here.
  StartPreviewInteractor();
  cXObject* shell = LotShell();
  ObjSelector* shellSelector = shell != nullptr ? shell->GetSelector() : nullptr;
  int style = 0, model = 0, upgrade = 0;
  if (shellSelector != nullptr &&
      BuildBuyUtils::GetShellParameters(shellSelector->GetName(), style, model, upgrade)) {
    m_status.style = style;
    m_status.model = model;
    m_status.modelPosition = utils->GetShellModelPosition(style, model);
    // The level on the lot is both the current choice and the owned one, so only levels above it
    // are priced as a difference.
    m_status.upgrade = m_status.ownedUpgrade = upgrade;
    m_status.list = 1;
    // With a shell standing, style and model are settled, so the movie opens directly at the level
    // list.
    m_status.shellStep = 2;
    // Stays 0 if the standing shell is not in the tables; nothing is then deducted for it.
    m_currentShellPrice = 0;
    if (cCellInfo* cell = GetCell(style, model, upgrade)) m_currentShellPrice = cell->unfurnishedPrice;
    CallBAB("Engine_updateShellUpgrade_Flash");
    ShowShellPreview();
  } else {
    m_currentShellPrice = 0;
    CallBAB("Engine_updateShellCatalog_Flash");
  }
  m_marshall.UpdateFireCode();
}

void BBShellTarget::OnExit() {
  RegisterEnterVariables(false);
  // Unlike the other callers, leaving also resets the tool, since no other tool follows.
  StopPreviewInteractor(true);
  // Ends the validity of every pointer that GetCell returned.
  m_cells.clear();
  for (int& index : m_cellIndex) index = -1;
  m_status = stShellStatus();
  m_marshall.EnforceFireCode();
}

}  // namespace UI
