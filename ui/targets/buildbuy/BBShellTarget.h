// The shell catalogue of build/buy mode on the movie "BAB": on a lot without a shell the player
// picks a style, a model, an upgrade level and furnished or not, and places the shell with the
// shell placement tool, which charges the household; on a lot with a shell the catalogue opens on
// the upgrade list of the shell standing there, and a higher level is built in place and charged
// less the price of the owned shell.
#pragma once

#include <cstdint>
#include <vector>

#include "game/interactor/Interactor.h"
#include "ui/core/LevelLayoutBase.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/core/UIStringGenerator.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "ui/targets/buildbuy/HutRecipe.h"

class ObjSelector;
class cXObject;

namespace UI {

class BuildBuyTarget;

class BBShellTarget : public BBLevel2Base {
 public:
  static constexpr int kStyles = 6;
  static constexpr int kModelPositions = 8;
  static constexpr int kUpgrades = 5;
  static constexpr int kShellNumbers = kStyles * kModelPositions * kUpgrades;
  static constexpr int kAnswerSize = 32;
  static constexpr int kTextSize = 4096;
  static constexpr const char* kRoot = "_root.BAB";

  struct stShellStatus {
    int list = 0;  // 0 shells, 1 upgrades
    int highlighted = 0;
    int mouse = 0;
    int style = 0;
    int model = 0;
    int modelPosition = 0;
    int upgrade = 0;
    int furnish = 0;  // 0 unfurnished, 1 furnished
    int ownedUpgrade = -1;
    int shellStep = 0;    // 0 style, 1 model, 2 model chosen
    int upgradeStep = 0;  // 0 upgrade level, 1 furnished or not
  };
  struct cCellInfo {
    uint32_t guid = 0;
    uint32_t icon = 0;
    bool recipeRead = false;
    HRHeader header;
    int32_t furnishedPrice = -1;
    int32_t unfurnishedPrice = -1;
    ObjSelector* selector = nullptr;
  };

  BBShellTarget(UISimulatorSupport::FireMarshall& marshall, BuildBuyTarget* owner);
  ~BBShellTarget() override;

  void SetVariable(const char*, const char*) override {}
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}

  void OnHighlight(const char* name) override;
  void OnButtonSelect(const char* name) override;
  void OnButtonBack(const char* name) override;
  void OnMouseOver(const char* name) override;
  void OnMouseOut() override;
  void OnLoad() override {}
  void OnEnter() override;
  void OnExit() override;
  bool IsManipulatorDone() const override { return m_toolDone; }
  void SetManipulatorClosed() override { m_toolDone = false; }
  bool IsGridOn() const override { return m_gridShown; }
  int GetCurrentStory() const override { return m_currentFloor; }

  void SetRelevantData(bool gridShown, int floor);

  // ---- Cells, prices and answers ----
  const stShellStatus& GetStatus() const { return m_status; }
  // The cell of (style, model, upgrade); null for none.
  cCellInfo* GetCell(int style, int model, int upgrade);
  int GetMaxUpgrade(int style, int model);
  // The price of (style, model, upgrade), less the owned shell's when the index is above the owned
  // upgrade; -1 without a cell.
  int GetShellPrice(int style, int model, int upgrade, bool furnished, int index);
  bool CanAffordSelection(int style, int model, int upgrade, bool furnished);
  bool CanPlaceShell(int model, int upgrade);
  int GetCurrentShellPrice() const { return m_currentShellPrice; }
  // "shell", "upgrade", "shell_<n>" (n below 8, else 0), "upgrade_<n>" (below 5, else 0).
  void UpdateCurrentStatus(const char* value, bool mouse);
  // The objects an upgrade would take away: none upgrades at once, else the yes/no question
  // (stored, or stored and sold when the inventory is short) answers the upgrade.
  void CheckObjectDeletionAndUpgradeShell();
  // The answer to the upgrade question: 0 upgrades and charges, anything else goes back.
  void shell_upgrade_selection_callback(int answer);
  static void HutPlaceModeCallback(InteractorModule::Interactor::CallbackData* data);
  void OnPlaceNotification(int state, uint32_t guid);
  // The preview of the chosen shell on the player's lot (at the owned shell's tile, else the lot's
  // centre) under the shell preview tool; stopping removes it.
  void StartPreviewInteractor();
  void StopPreviewInteractor(bool resetTool);
  void ShowShellPreview();
  cXObject* GetPreviewObject() const { return m_preview; }

 private:
  void CallBAB(const char* function);
  void RegisterEnterVariables(bool on);
  void TakeIndex(int index);
  void UpdateShellData(cCellInfo& cell);
  void OnButtonSelectShellUpgrade();
  void OnButtonSelectUpgradeFurnish();
  void StartPlaceInteractor(cCellInfo& cell);
  uint32_t GetBiggestValidShellGuid();
  int FamilyFunds(bool& hasFamily) const;
  void CreatePreview(cCellInfo& cell);
  // The catalogue's texts: a style's name, the name or description of the model at a position.
  bool StyleText(int style, unsigned short* out);
  bool ModelText(int position, bool description, unsigned short* out);
  void Charge(int amount);

  UISimulatorSupport::FireMarshall& m_marshall;
  BuildBuyTarget* m_owner;
  stShellStatus m_status;
  std::vector<cCellInfo> m_cells;
  int m_cellIndex[kShellNumbers];
  int m_currentShellPrice = 0;
  bool m_gridShown = false;
  int m_currentFloor = 1;
  bool m_toolDone = false;
  bool m_entered = false;
  cXObject* m_preview = nullptr;
  CTilePt m_previewTile{-1, -1, 0};
  int16_t m_previewDirection = 0;
  UIStringGenerator m_upgradeOwnedNames{"BAB_upgradeIsOwned_%s", kUpgrades, 1};
  UIStringGenerator m_upgradeMoneyNames{"BAB_upgradeEnoughMoney_%s", kUpgrades, 1};
  UIStringGenerator m_shellMoneyNames{"BAB_shellEnoughMoney_%s", kModelPositions, 1};
  UIStringGenerator m_upgradePriceNames{"BAB_upgradePrice_%s", kUpgrades, 1};
  UIStringGenerator m_shellPriceNames{"BAB_shellPrice_%s", kModelPositions, 1};
  UIStringGenerator m_shellStyleNames{"BAB_shellStyle_%s", kStyles, 1};
  UIStringGenerator m_shellNameNames{"BAB_shellName_%s", kModelPositions, 1};
  UIStringGenerator m_shellDescriptionNames{"BAB_shellDescription_%s", kModelPositions, 1};
  UIStringGenerator m_upgradeDescriptionNames{"BAB_upgradeDescription_%s", kUpgrades, 1};
  UIStringGenerator m_shellSpaceNames{"BAB_shellEnoughSpace_%s", kModelPositions, 1};
  UIStringGenerator m_upgradeSpaceNames{"BAB_upgradeEnoughSpace_%s", kUpgrades, 1};
  UIStringGenerator m_furnishMoneyNames{"BAB_furnishEnoughMoney_%s", 2, 1};
};

}  // namespace UI
