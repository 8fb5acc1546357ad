// What the loading-screen and controller-monitor machines ask of the screens above the game: the
// loading screen, the HOME-button menu, the controller-message screen, the system message queue,
// the generic dialog and the saving dialogs of the pause and main menus; and the screens the game
// flow makes: the boot pictures, the maker logo, the main menu and the memory-device menu. The screens install their
// answers at start-up (InstallStateMachineScreens of the screens); a member left null does nothing
// and answers false or null.
#pragma once

#include <cstdint>

class BootScreenPane;
class CLoadingScreen;
class ERC;
class ERFont;
class H2DTarget;
class HUDTarget;
class KBXTarget;
class M2MTarget;
class TombstoneTarget;
class QvLTarget;
namespace UI {
class CreateAFamilyTarget;
class CreateATukTarget;
class MainMenuTarget;
}

struct StateMachineScreens {
  // The loading screen: made for a mode with an optional text, updated, drawn in the top-most pass
  // with an opacity, deleted; and its resources unloaded.
  CLoadingScreen* (*createLoadingScreen)(int32_t mode, const char* text) = nullptr;
  void (*deleteLoadingScreen)(CLoadingScreen* screen) = nullptr;
  void (*updateLoadingScreen)(CLoadingScreen* screen, float dt) = nullptr;
  void (*drawTopmostLoadingScreen)(CLoadingScreen* screen, ERC* rc, float alpha) = nullptr;
  void (*unloadLoadingScreenResources)() = nullptr;

  // The HOME-button menu (YulpHomeButton::Disable and Enable).
  void (*disableHomeButton)(int32_t a, int32_t b) = nullptr;
  void (*enableHomeButton)() = nullptr;

  // The controller-message screen (TRCTarget): whether it exists and shows a message, its
  // messages, and the removal of the one showing.
  bool (*isControllerMessageShowing)() = nullptr;
  void (*showCoreDialog)(int32_t channel) = nullptr;
  void (*showExtensionDialog)(int32_t kind, int32_t channel) = nullptr;
  void (*showUnknownDialog)(int32_t channel) = nullptr;
  void (*showBatteryLowDialog)(int32_t channel) = nullptr;
  void (*removeControllerMessage)() = nullptr;

  // The system message queue shows or unloads its dialog 0 (UI::NewTrcTarget).
  bool (*isSystemMessageShowing)() = nullptr;
  // The generic dialog has a transition pending (G2DTarget::HasPendingTransition).
  bool (*hasPendingDialogTransition)() = nullptr;
  // The saving dialogs (PauseMenuTarget and MainMenuTarget::SpawnSavingGameDialog).
  void (*spawnPauseMenuSavingDialog)() = nullptr;
  void (*spawnMainMenuSavingDialog)() = nullptr;

  // The game flow's screens. The boot screens' picture pane, whose wrapper uses the font.
  BootScreenPane* (*createBootScreenPane)(ERFont* font) = nullptr;
  // The maker-logo screen (QvLTarget) and whether its movie has ended; without a hook there is no
  // logo to wait for.
  QvLTarget* (*createLogoTarget)() = nullptr;
  void (*deleteLogoTarget)(QvLTarget* target) = nullptr;
  bool (*isLogoDone)(QvLTarget* target) = nullptr;
  // The main-menu screen (UI::MainMenuTarget, on the main heap) and its start-game completion.
  UI::MainMenuTarget* (*createMainMenuTarget)() = nullptr;
  void (*deleteMainMenuTarget)(UI::MainMenuTarget* target) = nullptr;
  void (*mainMenuStartGameComplete)(UI::MainMenuTarget* target, bool success) = nullptr;
  // The memory-device menu (M2MTarget, on the main heap; it reads "MEM_source" when made) and
  // whether it has finished (its owner deletes it then).
  M2MTarget* (*createMemoryMenuTarget)() = nullptr;
  void (*deleteMemoryMenuTarget)(M2MTarget* target) = nullptr;
  bool (*isMemoryMenuFinished)(M2MTarget* target) = nullptr;
  // The start press's click (UISimulatorSupport::play_sound).
  void (*playSimulatorSound)(uint32_t soundId) = nullptr;

  // The level's screens. The HUD (HUDTarget, on the main heap) and its lot notices.
  HUDTarget* (*createHUDTarget)() = nullptr;
  void (*deleteHUDTarget)(HUDTarget* target) = nullptr;
  void (*notifyLotStart)(HUDTarget* target) = nullptr;
  void (*notifyLotEnd)(HUDTarget* target) = nullptr;
  // The naming keyboard launcher (KBXTarget, on the main heap) the in-level state makes on
  // request 22 and deletes on request 10.
  KBXTarget* (*createKBXTarget)() = nullptr;
  void (*deleteKBXTarget)(KBXTarget* target) = nullptr;
  // The screen made for a tombstone.
  void (*deleteTombstoneTarget)(TombstoneTarget* target) = nullptr;
  // The H2D screen: when its start-fire flag is set, the flag is cleared and the fire started.
  void (*startFireIfRequested)(H2DTarget* target) = nullptr;
  // The generic dialog's shut-down step (G2DTarget::ServiceG2DShutdown): true while it is still
  // shutting down.
  bool (*serviceG2DShutdown)() = nullptr;
  // The creation screens (UI::CreateATukTarget with its person-creation argument,
  // UI::CreateAFamilyTarget), made on the background thread; their screens' load, whether they ask
  // to exit (UIObjectBase::ToExit), and their deletion.
  UI::CreateATukTarget* (*createCreateATukTarget)(int32_t argument) = nullptr;
  UI::CreateAFamilyTarget* (*createCreateAFamilyTarget)() = nullptr;
  void (*loadCreateATukScreen)(UI::CreateATukTarget* target) = nullptr;
  void (*loadCreateAFamilyMainScreen)(UI::CreateAFamilyTarget* target) = nullptr;
  bool (*createATukToExit)(UI::CreateATukTarget* target) = nullptr;
  bool (*createAFamilyToExit)(UI::CreateAFamilyTarget* target) = nullptr;
  void (*deleteCreateATukTarget)(UI::CreateATukTarget* target) = nullptr;
  void (*deleteCreateAFamilyTarget)(UI::CreateAFamilyTarget* target) = nullptr;
  // The creation screens' 3D side (the creation room and the persons), once their screens are
  // loaded (nothing while the background worker still builds them).
  void (*drawCreateAFamilyTarget)(UI::CreateAFamilyTarget* target, ERC* rc) = nullptr;
  void (*drawCreateATukTarget)(UI::CreateATukTarget* target, ERC* rc) = nullptr;
  // The story prompt of live mode: the text's width as a fraction of the screen, and its draw in
  // the game font at the position and colour.
  float (*storyPromptWidth)() = nullptr;
  void (*drawStoryPrompt)(ERC* rc, float x, float y, bool white) = nullptr;
};

// Installed at start-up, before the machines run; read on the application thread.
void SetStateMachineScreens(const StateMachineScreens& screens);
const StateMachineScreens& GetStateMachineScreens();
