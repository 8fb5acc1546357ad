// The pause menu's screen target (screen 26, "PA1", movie "_root.PA1"): six pages shown by the movie
// as sub-screens of its first row of buttons: quit, controls, save, camera, audio and life span.
// It saves the game into one of the three save slots of the console's memory, changes the camera
// inversion, the sound volume and the persons' life span, and leaves the game for the main menu.
// The in-game screen arbiter makes it in live mode and from the town view, the person-creation
// screen makes it too; each passes the menu's flags and a quit callback.
//
// While it is open the simulation and the game's sounds are paused, the ambient score is stopped
// and the world-streaming radius is shrunk and locked.
#pragma once

#include <cstdint>

#include "engine/ngc/EMemoryCard.h"
#include "ui/core/CBFunctor.h"
#include "ui/core/LevelTargetBase.h"
#include "ui/core/ScreenTargetTables.h"
#include "ui/core/UIStringGenerator.h"

class Family;
class OptionsRecon;

namespace UI {

enum ePauseMenuFlags : int32_t {
  kPauseMenuLiveMode = 0,        // every page; leaving closes the menu
  kPauseMenuPersonCreation = 1,  // no quit, save or life-span page; leaving calls the callback
  kPauseMenuSaveBeforeLeaving = 2,  // opens on the save page; the callback after the save's result
};

class PauseMenuTarget : public MouseEventBase {
 public:
  static constexpr UIScreenID kScreen = 26;
  static constexpr int kPages = 6;
  static constexpr int kSlots = 3;
  static constexpr int kAnswerSize = 32;
  static constexpr MemoryDevice_t kSaveDevice = 2;
  // The page types the movie knows.
  static constexpr int32_t kTypeSave = 1;
  static constexpr int32_t kTypeQuit = 2;
  // The pages in button order.
  static constexpr const ScreenTables::stPauseMenuLayout (&kPauseMenuLayout)[kPages] =
      ScreenTables::PauseMenuTarget::kPauseMenuLayout;

  PauseMenuTarget(ePauseMenuFlags flags, CBFunctor0 quitCallback);
  ~PauseMenuTarget() override;

  // Movie names.
  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void UpdateFromFlash(const char* text) override;
  void OnHighlight(const char* name) override;
  void OnButtonSelect(const char* name) override;
  virtual void OnLoad() {}
  virtual void OnEnter() {}
  virtual void OnExit() {}

  // From the controller-message machine's saving state: the saving message, whose shown
  // animation starts the save.
  void SpawnSavingGameDialog();

  // The steps the movie and the message answers drive.
  void FirstUpdate();
  void CheckSavedGames();
  void EnterSubMenuAudio(int value);
  void StartSaving();

  // Whether saving is possible now: the in-game arbiter exists and allows it, and the save memory
  // was reserved.
  static bool CanSaveGame();

  // What the menu shows.
  int32_t GetMenuType() const { return menuType; }
  int32_t GetCurrentPage() const { return currentPage; }
  int32_t GetAudioValue() const { return audioValue; }
  int32_t GetCameraSelected() const { return cameraSelected; }
  int32_t GetLifespanSelected() const { return lifespanSelected; }
  int32_t GetSaveSelected() const { return saveSelected; }
  bool IsSaving() const { return saving; }
  bool IsQuitting() const { return quitting; }
  OptionsRecon* GetSaveRecord(int slot) const;
  ePauseMenuFlags GetFlags() const { return flags; }

 private:
  void CallMovie(const char* function, int count = 0, const char** args = nullptr);
  void CallPage(ScreenTables::PauseMenuCall call);
  void EnableFocus(bool on);
  void EnableInput(bool on);
  void RefreshLvl0Buttons(int button, int enabled);
  void InstallPauseMenuIcons();
  void CallQuitPauseMenuCB();
  void DestroySaveRecords();

  void LoadSubMenuQuit();
  void EnterSubMenuQuit();
  void OnQuitSelectionCallback(int choice);
  void LoadSubMenuControls();
  void LoadSubMenuSave();
  void EnterSubMenuSave();
  void LoadSubMenuCamera();
  void EnterSubMenuCamera();
  void LoadSubMenuAudio();
  void LoadSubMenuLifespan();
  void EnterSubMenuLifespan();

  void SpawnOverwriteDialog();
  void OverwriteDialogCallback(int choice);
  void EnterSavingState();
  bool PerformSave();
  void SpawnSaveSucceedDialog();
  void SaveSucceedDialogCallback(int choice);
  void SpawnSaveFailedDialog();
  void SaveFailedDialogCallback(int choice);

  void OnGetMenuTitle(int n, unsigned short* out) const;
  void OnGetSaveGameLabel(int n, unsigned short* out) const;
  void OnGetFamilyName(int n, unsigned short* out) const;
  void OnGetFunds(int n, unsigned short* out) const;
  // The family of the game being played, shown on the quit page; null elsewhere or without one.
  ::Family* PlayedFamily() const;

  UIStringGenerator titleNames{"PA1_lvl0_title_%s", 7, 1};
  UIStringGenerator iconNames{"PA1_lvl0Icon_%s", 7, 1};
  UIStringGenerator saveEnableNames{"PA1_save_isEnable_%s", 3, 1};
  UIStringGenerator saveLabelNames{"PA1_saveLabel_%s", 3, 1};
  UIStringGenerator familyNameNames{"PA1_familyName_%s", 3, 1};
  UIStringGenerator fundsNames{"PA1_funds_%s", 3, 1};
  int32_t menuType = 0;
  int32_t currentPage = 0;
  int32_t lifespanSelected = 0;
  int32_t audioValue = 100;
  int32_t cameraSelected = 0;
  int32_t saveEnabled[kSlots] = {0, 0, 0};
  int32_t saveSelected = 0;
  bool recordsStale = true;
  bool saving = false;
  bool quitting = false;
  MemoryDevicePort_t savePort{0, 0};
  OptionsRecon* saveRecords[kSlots] = {nullptr, nullptr, nullptr};
  ePauseMenuFlags flags;
  CBFunctor0 quitCallback;
};

}  // namespace UI
