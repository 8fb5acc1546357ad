// The memory-device menu (screen 31, the "M2M" widget layout): the screen through which the game
// loads a saved game or saves the current one. It chooses the save device and one of three save
// slots on a list page, asks the questions around saving (system messages), hands the load or the
// save to a child screen (LoadGameTarget, SaveGameTarget), and ends by posting a game-flow request.
//
// A game-flow state sets the UI database integer "MEM_source" to say why the menu is wanted
// (0 load; 2 leaving person creation; 4, 8, 9, 10 save; 7 quitting), creates the menu, and
// deletes it once its widget state is finished. The menu reports through "MEM_result" (1 the
// wanted action happened, 0 not) and the flow request it posts.
#pragma once

#include <cstdint>

#include "engine/ngc/EMemoryCard.h"
#include "game/interactor/WiiMoteToMenuInteractor.h"
#include "game/simulator/files/BString2.h"
#include "ui/core/UIDialog.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIReflow.h"
#include "ui/core/UIScreenID.h"

class MemCardSaveLoad;

class M2MTarget : public UIObjectBase, public UIDialog {
 public:
  static constexpr UIScreenID kScreen = 31;
  // A device or save number not chosen yet.
  static constexpr int32_t kUnchosen = 255;
  static constexpr MemoryDevice_t kSaveDevice = 2;

  enum MenuMode : int32_t {
    M2M_START_LOAD = 0,
    M2M_BACK = 1,
    M2M_NO_DEVICE_LOAD = 6,
    M2M_LOAD_SELECT = 10,
    M2M_LOADED = 11,
    M2M_ASK_SAVE = 12,
    M2M_ASK_QUIT = 13,
    M2M_SAVE_SELECT = 16,
  };
  // The list page's states.
  enum WidgetState : int32_t {
    WIDGET_HIDDEN = 0,
    WIDGET_FILL = 1,
    WIDGET_SHOWN = 2,
    WIDGET_LEAVING = 3,
    WIDGET_UNLOADING = 4,
    WIDGET_FINISHED = 5,
  };

  M2MTarget();
  ~M2MTarget() override;

  MemoryDevice_t GetDevice() const { return port.device; }
  // Also stored as the UI database integer "SelectedSaveGame".
  void SetDevice(MemoryDevice_t device);
  // The list page hidden: widget state 0 and one reflow block hiding "M2M", "M2M_items" and
  // "M2M_body".
  void HideWidget();

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override;
  // The answers of the menu's questions (0 the first button, 1 the second).
  void SelectionCallback(int result) override;
  void ZeroInputCallback() override {}
  void DialogClosedCallback() override;

  static void OnSlotSelectItemSelected(int item, MemoryDevicePort_t& p);
  static int OnGetNumItems(const MemoryDevicePort_t& p);
  static bool DoesMemoryDeviceExist() { return true; }

  // Test support.
  MenuMode GetMenuMode() const { return menuMode; }
  WidgetState GetWidgetState() const { return widgetState; }
  const MemoryDevicePort_t& GetPort() const { return port; }
  MemCardSaveLoad* GetChild() const { return child; }
  int32_t GetSelection() const { return selection; }
  int32_t GetNumItems() const { return numItems; }
  int32_t GetExitRequest() const { return exitRequest; }
  bool IsItemEnabled(int item);

 private:
  void Start(int32_t source);
  void UpdateWidgetState();
  void SetCurrState(WidgetState state);
  void PrepareLoadGame();
  void SetupWidgetLayout();
  void ReflowButtonSelection();
  void UpdateSelection(int direction);
  bool IsItemEnabledSaveGameSelect(int item);
  bool SlotHoldsValidSave(int slot);
  void GetItemText(int item, unsigned short* out);
  void OnAccept();
  void OnCancel();
  void PollLoadSaveTarget();
  void OnSaveLoadSucceed();
  void OnSaveLoadFailed();
  void ReturnFailureDestination();
  void StartLoadedGame();
  void Leave();
  void UnloadDialog();
  void DeleteChild();
  void SpawnQuestion(const char* key, const char* first, const char* second, uint32_t selected);
  void SpawnContinueNoMemCardDialog();
  bool OnDevicePage() const { return port.device == kUnchosen; }
  bool OnSlotPage() const { return port.device != kUnchosen && port.slot == kUnchosen; }
  bool InSelectMode() const { return menuMode == M2M_LOAD_SELECT || menuMode == M2M_SAVE_SELECT; }

  MemoryDevicePort_t port{kUnchosen, kUnchosen};
  MemCardSaveLoad* child = nullptr;
  MenuMode menuMode = M2M_START_LOAD;
  MenuMode initialMode = M2M_START_LOAD;
  UIReflow reflow;
  bool movieLoaded = false;
  BString2 bodyText;
  BString2 itemText[3];
  int32_t boxHeight = -1;
  int32_t boxHeight3 = 0;
  WidgetState widgetState = WIDGET_HIDDEN;
  WidgetState appliedWidgetState = WIDGET_HIDDEN;
  uint32_t filterHandle = 0;
  bool cardInSlot0 = false;
  bool cardInSlot1 = false;
  bool rerun = false;
  int32_t numItems = 0;
  int32_t selection = 0;
  int32_t exitRequest = 0;
  bool fromPersonCreation = false;
  bool fromSaveAndGo = false;
  InteractorModule::WiiMoteToMenuInteractor menuInteractor;
};
