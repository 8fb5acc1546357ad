// The root screen of build/buy mode. It serves the menu bar "BAB" (screen 14: the first-level
// buttons, the buy, sell and floor sub-menus, the funds) and the instruction panel "BBI" (screen
// 15, with the house meter), owns the buy and build catalogues and forwards the movie's values to
// the open one. Build/buy mode lasts as long as the screen exists: it posts the game-flow request
// to enter build/buy when made and the one back to live mode when destroyed; meanwhile it narrows
// the camera's limits and keeps player 0 on a build/buy tool (the idle tool, the grab tool or a
// catalogue's tool).
#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/LevelTargetBase.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/targets/buildbuy/BBBuildCatalogTarget.h"
#include "ui/targets/buildbuy/BBBuyCatalogTarget.h"
#include "ui/targets/buildbuy/BBShellTarget.h"

class InGameTarget;
class ObjSelector;

namespace InteractorModule {
class BlueprintInteractor;
}

namespace UI {

class BuildBuyTarget : public MouseEventBase {
 public:
  enum eBABLevel0Items : int32_t {
    kShells = 0,
    kBuild = 1,
    kBuy = 2,
    kGrab = 3,
    kSell = 4,
    kFloors = 5,
    kDayNight = 6,
    kGrid = 7,
    kLevel0Count = 8,
  };
  struct stBABLevel0Status {
    int32_t selectedItem = 0;
    int32_t highlightedItem = 0;
    int32_t toolItem = 0;
    int32_t highlightedSubItem = 0;
    int32_t selectedSubItem = 0;
    int32_t subMenuToolFlag = 0;
    uint32_t toolStates = 0;
    uint8_t subMenuOpen = 0;
    int32_t mouseGroup = 0;
    int32_t mouseItem = 0;
    int32_t mouseSubItem = 0;
    uint8_t mouseOnSubMenu = 0;
  };
  // The groups of a parsed movie value.
  enum eGroup : int { kGroupLevel0 = 0, kGroupBuy = 1, kGroupSell = 2, kGroupFloor = 3,
                      kGroupLevel2 = 4 };

  static constexpr UIScreenID kBABScreen = 14;
  static constexpr UIScreenID kBBIScreen = 15;
  static constexpr const char* kRoot = "_root.BAB";
  static constexpr const char* kInstructionRoot = "_root.BBI";
  // The camera's limits while build/buy mode lasts.
  static constexpr float kMinZoom = 8.0f, kMaxZoom = 20.0f;
  static constexpr float kMinTilt = 20.0f, kMaxTilt = 60.0f;
  // The lot whose shell may never be deleted.
  static constexpr int kUndeletableShellLot = 25;
  static constexpr int kAnswerSize = 32;
  static constexpr int kTextSize = 4096;

  static const char* const kLevel0IconName[kLevel0Count];
  static const char* const kLevel1BuyIconName[3];
  static const char* const kLevel1HammerIconName[4];
  static const char* const kLevel1StoryIconName[4];
  // True while the menu bar is hidden for a tool.
  static bool sIsWiiMoteHudShowing;

  explicit BuildBuyTarget(eBABLevel0Items item);
  ~BuildBuyTarget() override;

  // The screen in the arbiter's slot 6, or null.
  static BuildBuyTarget* FromArbiter(const InGameTarget& arbiter);
  // Player 0's active tool when it is a build/buy tool, or null.
  static InteractorModule::BlueprintInteractor* GetActiveBlueprintTool();
  // The number of stories of the player's lot: 0 without a house, a lot or a shell on it.
  static int GetPlayerLotStories();
  // The image of a story's floor button on a lot of that many stories: the first story's, the top
  // story's (also for a fourth story), or a middle story's.
  static const char* GetFloorIconImage(int stories, int story);
  static bool CanDeleteShell();
  static bool IsBuildEnabled();

  // ---- The movie ----
  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override;
  void UpdateFromFlash(const char* value) override;
  void OnHighlight(const char* value) override;
  void OnButtonSelect(const char* value) override;
  void OnButtonBack(const char* value) override;
  void OnMouseOver(const char* value) override;
  void OnMouseOut() override;

  // ---- Used by the catalogues ----
  bool IsCatalogOpened() const;
  bool IsAccessingFamilyInventory() const { return m_buy.IsInventoryFilter(); }
  void NotifyFamilyFundChanged() { ShowFunds(); }
  void ShowCatalogInstructionsPanel(bool show, bool full, bool alternative, bool shortForm);
  void ShowShellInstructionsPanel(bool show);
  void HideInstructions();
  void EnableLvl0Button(int item, bool enabled);
  void ShowMenu(bool show);
  void ActivateBABControls(bool enabled);
  // While a tool runs the screen's button filter is lifted, so that the tool hears the buttons the
  // screen took with its control (the pause stays); the filter is back when the menu takes input.
  void LetToolHaveInput(bool tool);
  void ToolBack();

  // ---- State ----
  BBLevel2Base* GetCurrentLevel2() const { return m_current; }
  BBBuyCatalogTarget& GetBuyCatalog() { return m_buy; }
  BBBuildCatalogTarget& GetBuildCatalog() { return m_build; }
  BBShellTarget& GetShellCatalog() { return m_shell; }
  const stBABLevel0Status& GetStatus() const { return m_status; }
  int GetCurrentFloor() const { return m_currentFloor; }
  bool IsGridShown() const { return m_gridShown; }
  int GetTimeOfDayOverride() const { return m_timeOfDay; }
  unsigned GetSelectorCount() const { return unsigned(m_selectors.size()); }
  UISimulatorSupport::FireMarshall& GetFireMarshall() { return m_marshall; }
  // The instruction text of index 0-3 ("BBI_instruction_<n>"), empty for none.
  void GetInstructionText(int index, unsigned short* out) const;

  // ---- Tool notifications (the client is this screen) ----
  static void GrabCallback(InteractorModule::Interactor::CallbackData* data);
  static void RemovalCallback(InteractorModule::Interactor::CallbackData* data);
  bool OnGrabNotification(InteractorModule::Interactor::CallbackData* data);
  bool OnRemovalNotification(InteractorModule::Interactor::CallbackData* data);
  // The answer of the sell question: 0 sells the object in hand, anything else cancels the grab.
  void OnSellAnswer(int answer);
  // Sell's "shell" choice: asks whether to delete the player's shell (refused without one or on
  // the lot whose shell stays), telling when the lot's objects would not fit into the household's
  // inventory; the menu takes input again either way.
  void RequestShellDeletion();
  // 0 deletes it: the household takes the lot's objects into its inventory and is paid the
  // shell's current value (not in author mode), the lot is emptied and build/buy mode ends.
  void OnShellDeletionAnswer(int answer);

  // Day and night: day (0) and dawn (3) give night (2), anything else day.
  static int NextTimeOfDay(int current) { return current == 0 || current == 3 ? 2 : 0; }
  void SwitchDayNight();
  void SetGrid(bool on);
  void StartIdleTool();
  void StartGrabTool(bool removal);
  void SetCurrentLvl0Selection(int item);
  void UpdateFloorButtons();
  void UpdateFloorIcon();
  void UpdateBuildButton();

 private:
  void FirstUpdate();
  void ShowFunds();
  void CallBAB(const char* function, int count = 0, const char** args = nullptr);
  void CallBBI(const char* function, int count = 0, const char** args = nullptr);
  void CallInts(const char* root, const char* function, int a, int b);
  void OnLevel0Choice();
  void OnSellChoice(int index);
  void OnFloorChoice(int index);
  void HideCatalogForTool();
  void CloseLevel2();
  void OpenLevel2(BBCatalogTarget* catalogue);
  bool HandleCommonToolState(int state);
  void ChangeStory(bool up);
  void AppendPathName(unsigned short* text, int group, int item, int subItem, bool subMenu) const;

  BBLevel2Base* m_current = nullptr;
  UISimulatorSupport::FireMarshall m_marshall;
  BBBuyCatalogTarget m_buy;
  BBBuildCatalogTarget m_build;
  BBShellTarget m_shell{m_marshall, this};
  stBABLevel0Status m_status;
  UIStringGenerator m_instructionNames{"BBI_instruction_%s", 4, 1};
  std::vector<ObjSelector*> m_selectors;
  int m_currentFloor = 1;
  bool m_gridShown = false;
  bool m_option2 = false;
  int m_timeOfDay = -1;
  int m_group = kGroupLevel0;
  // The camera as it was.
  bool m_cameraSaved = false;
  int m_cameraMode = 0;
  float m_cameraZoom = 0.0f, m_cameraTilt = 0.0f;
  float m_savedMinZoom = 0.0f, m_savedMaxZoom = 0.0f, m_savedMinTilt = 0.0f,
        m_savedMaxTilt = 0.0f;
  unsigned short m_text[kTextSize] = {};
};

}  // namespace UI
