// The town view's lot window (screen 8, "TVW", movie "_root.TVW"): shows one lot, its name, size,
// description and prices, and lets the player buy it for the household (entry and moving maps) or
// sell the home before moving. It performs the purchase: funds, furniture into the household's
// inventory, the move into the new house and the moodlets that go with it. The town view opens it
// on a flag and reads its state every frame for the outcome.
//
// Movie names: gets "TVW_exists", "TVW_windowType", "TVW_maxUpgrade", "TVW_nbTuksAdded",
// "TVW_unfurnishedEnoughMoney", "TVW_furnishedEnoughMoney", "TVW_terrainEnoughMoney"; sets
// "pvn7_town_view_window_ready", "TVW_Choice", "TVW_Highlight", "TVW_mouseOver", "TVW_mouseOut";
// localizable "TVW_terrainSize", "TVW_houseDescription", "TVW_furnishedPrice",
// "TVW_unfurnishedPrice", "TVW_terrainPrice", "TVW_ownerName"; images "TVW_windowIcon",
// "TVW_emptyLotIcon", "TVW_buyingHouseIcon", "TVW_sellingHouseIcon".
// PENDING(town view offered persons): the pages of household members to move, paged five at a
// time; nothing in the town view says where the offered persons come from, so they stay empty.
// The building's prices and size come from its shell recipes, its icon and upgrade count from the
// shell's name (its style and model).
#pragma once

#include <cstdint>
#include <memory>

#include "ui/core/CBFunctor.h"
#include "ui/core/UIObjectBase.h"
#include "ui/targets/town/TownViewList.h"

class Family;
class LogicalLot;
class cXObject;

namespace UI {

enum eTVWindowStates : int32_t {
  kTVWEntryBuy = 0,
  kTVWMovingBuy = 1,
  kTVWSell = 2,
  kTVWSelectTuks = 3,
  kTVWTukToggled = 4,
  kTVWSelectionDone = 5,
  kTVWCancelled = 6,
  kTVWSold = 7,
  kTVWBought = 8,
  kTVWClosed = 10,
};

class TVWindowTarget : public UIObjectBase {
 public:
  static constexpr UIScreenID kScreen = 8;
  static constexpr UIScreenID kMapScreen = 7;
  static constexpr int kTextSize = 4096;
  // Window types.
  static constexpr int kEmptyLotWindow = 1;
  static constexpr int kBuyHouseWindow = 2;
  static constexpr int kSellHouseWindow = 3;
  // Moodlets of a move (origin 102): moved out of a former home, a new house, an empty lot.
  static constexpr int kMovedOutMoodlet = 189;
  static constexpr int kNewHouseMoodlet = 128;
  static constexpr int kNewLotMoodlet = 77;
  static constexpr int kMoveMoodletOrigin = 102;

  struct stTVWindowStatus {
    eTVWindowStates state = kTVWClosed;
    int32_t windowType = 4;
    int32_t index = 0;
    int32_t sellChoice = 0;
    int32_t buyChoice = 0;
  };
  struct stTVWindowLotInfo {
    std::shared_ptr<TownViewNode> node;
    LogicalLot* lot = nullptr;
    cXObject* shell = nullptr;
    int maxUpgrade = 0;
    uint32_t icon = 0;
    void Reset();
  };

  TVWindowTarget();
  ~TVWindowTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}

  void LoadScreen();
  void ShowHouseInfoWindow(const std::shared_ptr<TownViewNode>& node, eTVWindowStates state);
  void HideWindow();
  eTVWindowStates GetCurrentState() const { return m_status.state; }
  void SetState(eTVWindowStates state) { m_status.state = state; }
  const stTVWindowStatus& GetStatus() const { return m_status; }
  const stTVWindowLotInfo& GetLotInfo() const { return m_lot; }
  bool IsEntryBuyWindowState() const { return m_status.state == kTVWEntryBuy; }
  bool IsMovingBuyWindowState() const { return m_status.state == kTVWMovingBuy; }
  bool IsBuyWindowState() const { return IsEntryBuyWindowState() || IsMovingBuyWindowState(); }
  bool IsSellWindowState() const { return m_status.state == kTVWSell; }

  int GetTerrainPriceValue() const;
  int GetUnfurnishedPriceValue() const;
  int GetFurnishedPriceValue() const;
  bool HasEnoughMoney(int price) const;
  int ComputeRemainMoney() const;
  bool IsFurnitureToPutInInventory() const;

  void UpdateCurrentStatus(const char* text);
  void OnButtonSelect(const char* text);
  void BuyConfirmationWindowCallback(int result);
  bool BuyAndMoveInSelectedLot();
  void SellPlayerLot();
  void RevertFamilyFund();
  Family* GetFamily() const { return m_family; }
  int GetStartingFunds() const { return m_startingFunds; }

  // The game-wide author-mode money switch (the free-items cheat the author-mode cheats set):
  // every price is affordable.
  static bool IsAuthorModeMoney();

 private:
  void UpdateSelectedLotInfo(const std::shared_ptr<TownViewNode>& node);
  // The lot's shell, its icon, and the number of its upgrade levels.
  void UpdateSelectedLotShellInfo();
  void ShowWindow();
  void SpawnBuyConfirmationWindow();
  void OnGetHouseOrTerrainSize(unsigned short* out) const;
  void OnGetHouseDescription(unsigned short* out) const;
  void OnGetLotName(unsigned short* out) const;

  stTVWindowStatus m_status;
  stTVWindowLotInfo m_lot;
  CBFunctor1<int> m_buyConfirmation;
  Family* m_family = nullptr;
  int m_startingFunds = 0;
};

}  // namespace UI
