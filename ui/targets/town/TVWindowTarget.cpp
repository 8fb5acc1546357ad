/*
 * Runs the lot window as a small state machine held in m_status, next to the shown lot held in
 * m_lot. Showing a lot fills both. The movie then asks by name for numbers and texts, which are
 * computed from them on each request, and its button texts come back through SetVariable and
 * change the status. A buy choice leads to a yes/no question whose answer performs the purchase,
 * while a sale is booked at once. Prices depend on the state, so money is worked out before the
 * closing state is set.
 */
#include "ui/targets/town/TVWindowTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/StdC.h"
#include "base/memory/FPHeap.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/core/ScreenTargetTables.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/buildbuy/BuildBuyUtils.h"
#include "ui/targets/buildbuy/HUTIO.h"

namespace UI {

namespace {

// Room for any answer GetVariable writes: the longest 32-bit number, "-2147483648", takes 12 bytes
// with its terminator, and "loaded" takes 7.
constexpr int kWindowAnswerSize = 32;

// The output buffer must hold kTextSize units. At most 4095 characters are copied, so the
// terminator always fits, and a null text gives an empty string.
void WindowCopyText(unsigned short* out, const unsigned short* text) {
  int n = 0;
  for (; text != nullptr && text[n] != 0 && n < TVWindowTarget::kTextSize - 1; ++n) out[n] = text[n];
  out[n] = 0;
}

}  // namespace

// The icon falls back to "EMPTY" rather than 0, so a lot with no building, or a shell with no
// matching picture, still has an image to install in ShowHouseInfoWindow.
void TVWindowTarget::stTVWindowLotInfo::Reset() {
  node.reset();
  lot = nullptr;
  shell = nullptr;
  maxUpgrade = 0;
  icon = EResourceManager::CalcId("EMPTY", true);
}

// The household is found through the selected person and read only here, so a later change of
// selection does not change who pays. Without a selected person, a record or a family, m_family
// stays null, the funds count as 0 and no purchase or sale goes through.
TVWindowTarget::TVWindowTarget() {
  BindDefaultFunctors();
  m_name = "TVWindowTarget";
  UIObjectBaseInit();
  m_lot.Reset();
  const cXPerson* person = _globals.GetSelectedPerson();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  m_family = record != nullptr ? record->GetFamily() : nullptr;
  // This amount is the base for the sale in SellPlayerLot and the amount RevertFamilyFund
  // restores. It does not follow later changes of the funds.
  m_startingFunds = m_family != nullptr ? m_family->GetFunds() : 0;
  // The functor is bound to this object, so the answer to the yes/no question has to arrive while
  // the window still exists.
  m_buyConfirmation = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                                  &TVWindowTarget::BuyConfirmationWindowCallback);
  for (const char* name :
       {"TVW_exists", "TVW_windowType", "TVW_maxUpgrade", "TVW_nbTuksAdded",
        "TVW_unfurnishedEnoughMoney", "TVW_furnishedEnoughMoney", "TVW_terrainEnoughMoney"})
    InstallGetVariableCommand(name);
  // The highlight and mouse names are registered too, but SetVariable acts only on the ready
  // signal and "TVW_Choice".
  for (const char* name : {"pvn7_town_view_window_ready", "TVW_Choice", "TVW_Highlight",
                           "TVW_mouseOver", "TVW_mouseOut"})
    InstallSetVariableCommand(name);
  for (const char* name : {"TVW_terrainSize", "TVW_houseDescription", "TVW_furnishedPrice",
                           "TVW_unfurnishedPrice", "TVW_terrainPrice", "TVW_ownerName"})
    InstallGetLocalizableCommand(name);
}

TVWindowTarget::~TVWindowTarget() {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIObjectBaseClean();
}

// Loading is separate from showing: neither the constructor nor ShowWindow loads the screen.
void TVWindowTarget::LoadScreen() {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
}

bool TVWindowTarget::IsAuthorModeMoney() { return _globals.GetCheatRecord().enable_free_items; }

// ---- Showing ----

void TVWindowTarget::UpdateSelectedLotInfo(const std::shared_ptr<TownViewNode>& node) {
  m_lot.Reset();
  m_lot.node = node;
  // Without a layout the lot and shell stay null, so the window counts as an empty lot and its
  // terrain price is 0.
  if (node == nullptr || LotsLayout::GetInstance() == nullptr) return;
  m_lot.lot = TownViewTable::GetLotPtrFromLotID(node->lotId);
  UpdateSelectedLotShellInfo();
}

void TVWindowTarget::UpdateSelectedLotShellInfo() {
  m_lot.shell = m_lot.lot != nullptr ? m_lot.lot->GetShell() : nullptr;
  ObjSelector* selector = m_lot.shell != nullptr ? m_lot.shell->GetSelector() : nullptr;
  if (selector == nullptr) return;
  int style = 0, model = 0, upgrade = 0;
  if (BuildBuyUtils::GetShellParameters(selector->GetName(), style, model, upgrade)) {
    // The model's place in its style's row of the shell layout; the shell outside the rows has
    // its own icon.
    const ScreenTables::stShellLayout& row = ScreenTables::BuildBuyUtils::kStyleLayout[style];
    // The position must be a valid index into the row: with linkRows 4, positions 0 to 3 take an
    // icon from the row. A negative position fails the first test, before the cast to unsigned
    // could turn it into a large number.
    const int position = BuildBuyUtils::GetSingleton()->GetShellModelPosition(style, model);
    const ScreenTables::stShellRef& outside = ScreenTables::BuildBuyUtils::notIncludedShells;
    if (position >= 0 && uint32_t(position) < row.linkRows && row.link != nullptr)
      m_lot.icon = row.link[position].icon;
    else if (outside.style == style && outside.model == model)
      m_lot.icon = outside.icon;
  }
  // The upgrade count is looked up even when the name gave no style and model. It stays 0 only for
  // a lot without a shell or selector, or when the lookup leaves it so.
  int levels = 0;
  BuildBuyUtils::GetShellMaxUpgrades(selector->GetName(), levels);
  m_lot.maxUpgrade = levels;
}

void TVWindowTarget::ShowHouseInfoWindow(const std::shared_ptr<TownViewNode>& node,
                                         eTVWindowStates state) {
  UpdateSelectedLotInfo(node);
  m_status.state = state;
  // The later states have no window of their own to open; the lot and the state are already stored
  // at this point.
  if (state > kTVWSell) return;
  // A missing shell decides before the state does: selling a lot without a building gives type 1,
  // not 3, and OnGetHouseDescription uses that to pick the empty-terrain text.
  m_status.windowType = m_lot.shell == nullptr ? kEmptyLotWindow
                        : state == kTVWSell    ? kSellHouseWindow
                                               : kBuyHouseWindow;
  Install2DObject("TVW_windowIcon",
                  TownViewTable::GetFlagShader(node != nullptr ? node->type : kFlagNone), 0);
  const char* image = m_status.windowType == kEmptyLotWindow   ? "TVW_emptyLotIcon"
                      : m_status.windowType == kBuyHouseWindow ? "TVW_buyingHouseIcon"
                                                               : "TVW_sellingHouseIcon";
  Install2DObject(image, m_lot.icon, 0);
  ShowWindow();
}

// The map gives up focus and input before this window takes them, so that clicks meant for the
// window do not also reach the map. HideWindow does the same in reverse, and the two must stay
// paired or the map would remain without input.
void TVWindowTarget::ShowWindow() {
  if (UIScreenManager* screens = UIScreenManager::Get()) {
    screens->SetScreenFocus(kMapScreen, false, true);
    screens->SetHandlesInput(kMapScreen, false);
    screens->SetScreenFocus(kScreen, true, true);
    screens->SetHandlesInput(kScreen, true);
  }
  KelViewer_CallFunction("Engine_showInformationWindow_Flash", nullptr, "_root.TVW", 0, nullptr);
}

void TVWindowTarget::HideWindow() {
  CleanupUICallerScreenWindows(kScreen);
  if (UIScreenManager* screens = UIScreenManager::Get()) {
    screens->SetScreenFocus(kScreen, false, true);
    screens->SetHandlesInput(kScreen, false);
    screens->SetScreenFocus(kMapScreen, true, true);
    screens->SetHandlesInput(kMapScreen, true);
  }
  KelViewer_CallFunction("Engine_hideInformationWindow_Flash", nullptr, "_root.TVW", 0, nullptr);
}

// ---- Prices ----

int TVWindowTarget::GetTerrainPriceValue() const {
  return m_lot.lot != nullptr ? m_lot.lot->GetTerrainPrice() : 0;
}

// A sale adds the shell's current value and asks for the building's price with different flags
// than a purchase does, so the same lot can give two prices depending on the state. Without a
// shell the answer is 0 and leaves out the terrain, which is why callers use the terrain price for
// an empty lot.
int TVWindowTarget::GetUnfurnishedPriceValue() const {
  if (m_lot.shell == nullptr) return 0;
  ObjSelector* selector = m_lot.shell->GetSelector();
  if (IsSellWindowState())
    return HUTIO::GetPriceFromObjSelector(selector, false, false) +
           m_lot.shell->GetCurrentValue() + GetTerrainPriceValue();
  return GetTerrainPriceValue() + HUTIO::GetPriceFromObjSelector(selector, false, true);
}

int TVWindowTarget::GetFurnishedPriceValue() const {
  // When selling, the lot values itself as a whole, so this price also works without a shell. When
  // buying, it is the terrain plus the building's price.
  if (IsSellWindowState()) return m_lot.lot != nullptr ? m_lot.lot->ComputeCurrentValue() : 0;
  if (m_lot.shell == nullptr) return 0;
  return GetTerrainPriceValue() +
         HUTIO::GetPriceFromObjSelector(m_lot.shell->GetSelector(), true, true);
}

// Outside the buy states the answer is yes whatever the price. While buying, funds equal to the
// price are enough, and without a household nothing is affordable unless the author-mode switch is
// on.
bool TVWindowTarget::HasEnoughMoney(int price) const {
  if (!IsBuyWindowState() || IsAuthorModeMoney()) return true;
  return m_family != nullptr && m_family->GetFunds() >= price;
}

// The result is not clamped, because BuyAndMoveInSelectedLot takes a negative value as a refusal.
// With funds of 20000, an unfurnished price of 15000 and a furnished price of 23000, choice 0
// leaves 5000 and choice 1 leaves -3000.
int TVWindowTarget::ComputeRemainMoney() const {
  const int funds = m_family != nullptr ? m_family->GetFunds() : 0;
  // The selection-done state counts as buying here because a purchase can also be confirmed from
  // the household pages, after the state has left kTVWMovingBuy.
  if ((!IsBuyWindowState() && m_status.state != kTVWSelectionDone) || IsAuthorModeMoney())
    return funds;
  if (m_status.buyChoice == 0)
    return funds - (m_lot.shell != nullptr ? GetUnfurnishedPriceValue() : GetTerrainPriceValue());
  if (m_status.buyChoice == 1) return funds - GetFurnishedPriceValue();
  return funds;
}

// Showing another lot does not reset sellChoice, so a moving purchase still sees what was chosen
// when the home was sold in this window. Choice 0 takes the furniture along; after choice 1, which
// sold the home at its furnished price, there is none to take.
bool TVWindowTarget::IsFurnitureToPutInInventory() const {
  return !IsEntryBuyWindowState() && m_status.sellChoice == 0;
}

// ---- Choices ----

void TVWindowTarget::UpdateCurrentStatus(const char* text) {
  if (text == nullptr) return;
  // A negative number means cancel or back: "-1" gives index -1. Texts that begin with letters
  // parse as 0 here and go on to the prefix tests, and a text matching none of them leaves the
  // status as it was.
  if (std::atoi(text) < 0) {
    m_status.index = std::atoi(text);
  } else if (std::strncmp(text, "choice_", 7) == 0) {
    m_status.index = std::atoi(text + 7);
    // The state decides which choice is stored: "choice_1" sets sellChoice to 1 while selling and
    // buyChoice to 1 while buying, and the other keeps its earlier value.
    if (IsSellWindowState()) m_status.sellChoice = m_status.index;
    if (IsBuyWindowState()) m_status.buyChoice = m_status.index;
  } else if (std::strncmp(text, "lvl0_selectTuk_", 15) == 0) {
    m_status.state = kTVWTukToggled;
    m_status.index = std::atoi(text + 15);
  } else if (std::strncmp(text, "lvl1_menuDone", 13) == 0) {
    m_status.state = kTVWSelectionDone;
    // With no digits after the prefix the index becomes 0, which is not negative, so
    // OnButtonSelect goes on to the confirmation.
    m_status.index = std::atoi(text + 13);
  }
}

// The text is applied first because it can change the state, and the branches below test the new
// state and index.
void TVWindowTarget::OnButtonSelect(const char* text) {
  UpdateCurrentStatus(text);
  if (IsBuyWindowState()) {
    if (m_status.index < 0) {
      m_status.state = kTVWCancelled;
      HideWindow();
    } else {
      // The window stays open and keeps its buy state while the question is shown; the callback
      // finishes the purchase.
      SpawnBuyConfirmationWindow();
    }
  } else if (IsSellWindowState()) {
    if (m_status.index < 0) {
      RevertFamilyFund();
      m_status.state = kTVWCancelled;
    } else {
      // The sale is valued while the window is still in its sell state: the prices of a home
      // for sale are not those of a lot to buy.
      SellPlayerLot();
      m_status.state = kTVWSold;
    }
    HideWindow();
  } else if (m_status.state >= kTVWSelectTuks && m_status.state <= kTVWSelectionDone) {
    // PENDING(town view offered persons): toggling household members; nothing offers any.
    if (m_status.index < 0) {
      HideWindow();
      ShowHouseInfoWindow(m_lot.node, kTVWMovingBuy);
    } else if (m_status.state == kTVWSelectionDone) {
      SpawnBuyConfirmationWindow();
    }
  }
}

void TVWindowTarget::SpawnBuyConfirmationWindow() {
  const char* key = "TV1_SureToBuy_FirstBuy";
  if (IsFurnitureToPutInInventory()) {
    key = "TV1_SureToBuy";
    int inHouse = 0, intoInventory = 0;
    if (m_family != nullptr && !m_family->CanCopyLotObjectsToInventory(inHouse, intoInventory)) {
      UIDB::UIDBSetInt("ObjectsInHouse", inHouse);
      UIDB::UIDBSetInt("ObjectsIntoInventory", intoInventory);
      // This only changes the question. It uses the same callback, so agreeing still buys the lot.
      // The two counts are stored before the text is fetched below.
      key = "TV1_SureToBuy_too_many_objects";
    }
  }
  NewTrcTarget* messages = NewTrcTarget::GetSingleton();
  if (messages == nullptr) return;
  const ELocString text = EGlobal::GetNewUIString(key, true);
  messages->ShowYesNoWindow(text.c_str(), m_buyConfirmation, kScreen);
}

void TVWindowTarget::BuyConfirmationWindowCallback(int result) {
  // Result 0 is the agreeing answer. Any other leaves the window open in its current state, so the
  // player can choose again.
  if (result != 0) return;
  BuyAndMoveInSelectedLot();
  HideWindow();
  // The state changes last because the price and furniture decisions in BuyAndMoveInSelectedLot
  // read it; set earlier, ComputeRemainMoney would no longer subtract the price.
  m_status.state = kTVWBought;
}

bool TVWindowTarget::BuyAndMoveInSelectedLot() {
  LotsLayout* layout = LotsLayout::GetInstance();
  Neighborhood* hood = GetNeighborhood();
  if (m_family == nullptr || layout == nullptr || hood == nullptr || m_lot.node == nullptr)
    return false;
  if (IsFurnitureToPutInInventory()) m_family->CopyLotObjectsToInventory();
  // The price must be worked out before the lot is reset below, since it depends on the shell the
  // lot has now.
  const int remaining = ComputeRemainMoney();
  if (remaining < 0) {
    UISimulatorSupport::play_sound(EResourceManager::CalcId("UI_OUT_OF_BOUNDS", true));
    return false;
  }
  m_family->SetFunds(remaining, nullptr);
  // The old home has to be fetched before the player lot is switched, because afterwards the
  // layout answers with the chosen lot.
  LogicalLot* former = layout->GetPlayerLogicalLot();
  const int formerId = former != nullptr ? layout->GetLogicalLotIDFromPtr(former) : 0;
  const int chosenId = m_lot.node->lotId;
  layout->SetPlayerLogicalLotToId(chosenId);
  // Choice 0 is the unfurnished purchase, so the lot is put back to its default. The shell is read
  // again because the reset may replace it, and the last moodlet depends on whether there is one.
  if (m_status.buyChoice == 0 && m_lot.lot != nullptr) {
    m_lot.lot->ResetToDefault(false);
    m_lot.shell = m_lot.lot->GetShell();
  }
  // MoveIn takes the lot id from the layout, so the player lot must already be the chosen one.
  hood->MoveIn(m_family, layout->GetPlayerLogicalLotId(), true);
  // Buying the lot the household already lives on skips this block; otherwise the reset meant for
  // the old home would hit the one just moved into.
  if (former != nullptr && formerId != chosenId) {
    m_family->AddMoodlet(Simulation::Moodlets::MoodletNames(kMovedOutMoodlet),
                         Simulation::Moodlets::Origin(kMoveMoodletOrigin));
    former->ResetToDefault(true);
  }
  m_family->AddMoodlet(
      Simulation::Moodlets::MoodletNames(m_lot.shell != nullptr ? kNewHouseMoodlet : kNewLotMoodlet),
      Simulation::Moodlets::Origin(kMoveMoodletOrigin));
  return true;
}

void TVWindowTarget::SellPlayerLot() {
  if (m_family == nullptr) return;
  // Choice 1 sells the lot with its contents. Otherwise a building goes at its unfurnished price,
  // and a lot without one at its terrain price.
  int value = 0;
  if (m_status.sellChoice == 1)
    value = GetFurnishedPriceValue();
  else if (m_lot.shell != nullptr)
    value = GetUnfurnishedPriceValue();
  else
    value = GetTerrainPriceValue();
  m_family->SetFunds(m_family->GetHouseValue() + m_startingFunds + value, nullptr);
}

void TVWindowTarget::RevertFamilyFund() {
  if (m_family != nullptr) m_family->SetFunds(m_startingFunds, nullptr);
}

// ---- The movie ----

void TVWindowTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (std::strcmp(name, "pvn7_town_view_window_ready") == 0)
    SetFlashReady(kScreen);
  else if (std::strcmp(name, "TVW_Choice") == 0)
    OnButtonSelect(value != nullptr ? value : "");
}

char* TVWindowTarget::GetVariable(const char* name) {
  // Each call allocates a new zeroed buffer and this class keeps no pointer to it, so the answer
  // belongs to the caller.
  char* answer = static_cast<char*>(TuksKelMalloc(kWindowAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kWindowAnswerSize);
  if (name == nullptr) return answer;
  int number = 0;
  if (std::strcmp(name, "TVW_exists") == 0) {
    std::strcpy(answer, "loaded");
    return answer;
  } else if (std::strcmp(name, "TVW_windowType") == 0) {
    number = m_status.windowType;
  } else if (std::strcmp(name, "TVW_maxUpgrade") == 0) {
    number = m_lot.maxUpgrade;
  } else if (std::strcmp(name, "TVW_unfurnishedEnoughMoney") == 0) {
    number = HasEnoughMoney(GetUnfurnishedPriceValue()) ? 1 : 0;
  } else if (std::strcmp(name, "TVW_furnishedEnoughMoney") == 0) {
    number = HasEnoughMoney(GetFurnishedPriceValue()) ? 1 : 0;
  } else if (std::strcmp(name, "TVW_terrainEnoughMoney") == 0) {
    number = HasEnoughMoney(GetTerrainPriceValue()) ? 1 : 0;
  } else if (std::strcmp(name, "TVW_nbTuksAdded") != 0) {
    // The last test is inverted: an unknown name leaves here with an empty text, while
    // "TVW_nbTuksAdded" falls through and answers "0".
    return answer;
  }
  std::snprintf(answer, kWindowAnswerSize, "%d", number);
  return answer;
}

unsigned short* TVWindowTarget::GetLocalizable(const char* name) {
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kTextSize * sizeof(unsigned short)));
  if (out == nullptr) return nullptr;
  // The text starts empty so that an unknown name, or a lot name asked for without a lot, returns
  // an empty string instead of unset memory.
  out[0] = 0;
  if (name == nullptr) return out;
  if (std::strcmp(name, "TVW_terrainSize") == 0)
    OnGetHouseOrTerrainSize(out);
  else if (std::strcmp(name, "TVW_houseDescription") == 0)
    OnGetHouseDescription(out);
  else if (std::strcmp(name, "TVW_furnishedPrice") == 0)
    makeMoneyString(GetFurnishedPriceValue(), out, true);
  else if (std::strcmp(name, "TVW_unfurnishedPrice") == 0)
    makeMoneyString(GetUnfurnishedPriceValue(), out, true);
  else if (std::strcmp(name, "TVW_terrainPrice") == 0)
    makeMoneyString(GetTerrainPriceValue(), out, true);
  else if (std::strcmp(name, "TVW_ownerName") == 0)
    OnGetLotName(out);
  out[kTextSize - 1] = 0;
  return out;
}

void TVWindowTarget::OnGetHouseOrTerrainSize(unsigned short* out) const {
  int width = 0, height = 0;
  if (m_lot.shell == nullptr && m_lot.lot != nullptr) {
    width = m_lot.lot->GetXSize();
    height = m_lot.lot->GetYSize();
  } else if (m_lot.shell != nullptr) {
    // The size of the fully upgraded shell's recipe.
    ObjSelector* shell = m_lot.shell->GetSelector();
    int levels = 0;
    ObjSelector* top =
        shell != nullptr ? UI::BuildBuyUtils::GetShellMaxUpgrades(shell->GetName(), levels) : nullptr;
    if (top != nullptr) width = height = HUTIO::GetSizeFromHutRecipe(top);
  }
  WindowCopyText(out, EGlobal::GetNewUIString("TV1_Size", true).c_str());
  // Two 32-bit numbers need at most 27 bytes here, terminator included. A lot of 5 by 7 gives " 5
  // x 7", added after the localized label.
  char size[32];
  std::snprintf(size, sizeof size, " %d x %d", width, height);
  int n = 0;
  while (out[n] != 0) ++n;
  for (const char* c = size; *c != 0 && n < kTextSize - 1; ++c) out[n++] = (unsigned short)*c;
  out[n] = 0;
}

void TVWindowTarget::OnGetHouseDescription(unsigned short* out) const {
  // The sell test comes before the shell test, so a home for sale shows the selling text and not
  // its catalogue description.
  if (IsSellWindowState()) {
    const char* key =
        m_status.windowType == kEmptyLotWindow ? "TVW_SellEmptyTerrain" : "TVW_SellHouse";
    WindowCopyText(out, EGlobal::GetNewUIString(key, true).c_str());
    return;
  }
  // A building describes itself with its catalogue description; a shell without one shows none.
  if (m_lot.shell != nullptr) {
    out[0] = 0;
    UISimulatorSupport::get_desc(m_lot.shell->GetSelector(), out);
    return;
  }
  WindowCopyText(out, EGlobal::GetNewUIString("TVW_EmptyLot_Description", true).c_str());
}

void TVWindowTarget::OnGetLotName(unsigned short* out) const {
  if (m_lot.lot == nullptr) return;
  const std::string& name = m_lot.lot->GetLotName();
  Qv::StdC::CopyUTF8ToUCS2(name.c_str(), -1, out, kTextSize);
}

}  // namespace UI
