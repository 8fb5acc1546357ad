#include "ui/targets/GameHooks.h"

#include "game/statemachine/StateMachineScreens.h"
#include "ui/targets/CLoadingScreen.h"
#include "ui/targets/G2DTarget.h"
#include "ui/targets/TRCTarget.h"
#include "ui/targets/YulpHomeButton.h"

void InstallStateMachineScreens() {
  StateMachineScreens screens;
  screens.createLoadingScreen = [](int32_t mode, const char* text) {
    return new CLoadingScreen(mode, text);
  };
  screens.deleteLoadingScreen = [](CLoadingScreen* screen) { delete screen; };
  screens.updateLoadingScreen = [](CLoadingScreen* screen, float dt) { screen->Update(dt); };
  screens.drawTopmostLoadingScreen = [](CLoadingScreen* screen, ERC* rc, float alpha) {
    screen->DrawTopmost(rc, alpha);
  };
  screens.unloadLoadingScreenResources = [] { CLoadingScreen::UnloadResources(); };
  screens.disableHomeButton = &YulpHomeButton::Disable;
  screens.enableHomeButton = &YulpHomeButton::Enable;
  screens.isControllerMessageShowing = &TRCTarget::IsShowing;
  screens.showCoreDialog = &TRCTarget::ShowCoreDialog;
  screens.showExtensionDialog = &TRCTarget::ShowExtensionDialog;
  screens.showUnknownDialog = &TRCTarget::ShowUnknownDialog;
  screens.showBatteryLowDialog = &TRCTarget::ShowBatteryLowDialog;
  screens.removeControllerMessage = &TRCTarget::RemoveDialog;
  // PENDING(UI::NewTrcTarget): the controller messages show as dialog 0 of the system message
  // queue, which answers whether it shows or unloads it; the controller-message screen answers
  // until then.
  screens.isSystemMessageShowing = &TRCTarget::IsShowing;
  screens.hasPendingDialogTransition = &G2DTarget::HasPendingTransition;
  // PENDING(PauseMenuTarget), PENDING(MainMenuTarget): their saving dialogs.
  SetStateMachineScreens(screens);
}
