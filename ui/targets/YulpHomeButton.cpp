/*
 * Ties the HOME-menu driver to the game's heap, renderer, sound and reset requests. Init creates
 * the driver, and the per-frame calls do nothing until it has succeeded. UpdateDraw works only
 * while the menu is disabled and PostFrameUpdate opens it only while it is enabled, so the enabled
 * state decides which of them answers a press. PostFrameUpdate stays in its own loop until the
 * driver leaves state 1, then either requests a reset or gives sounds and pointer back.
 */
#include "ui/targets/YulpHomeButton.h"

#include "base/memory/QvHeap.h"
#include "engine/core/EControllerManager.h"
#include "engine/effects/ScreenCopy.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERenderer.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/ENgcMovie.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/EventThread.h"
#include "game/audio/cSoundPlayer.h"
#include "platform/gx/gx.h"
#include "platform/vi/vi.h"
#include "ui/targets/TRCHomeButton.h"

YulpHomeButton _wiiHomeButton;

namespace {

// The driver's memory: the resource heap, the tag ignored.
void* HBAllocFuncAlign(const char*, int size, int alignment) {
  return ResourceHeap()->MallocAlignedWrapper(uint32_t(size), uint32_t(alignment), 0, 0);
}
void* HBAllocFunc(const char*, int size) { return ResourceHeap()->MallocWrapper(uint32_t(size), 0); }
bool HBFreeFunc(void* block) {
  ResourceHeap()->Free(block);
  return true;
}

bool YulpWideScreen() { return _pGfx != nullptr && _pGfx->GetWiiWideScreen(); }

// The menu library draws past the state cache, so the cached values are dropped before the states
// are applied again.
void YulpInvalidateAndApplyRenderState() {
  _ngcRenderer.GetStateCache().Invalidate();
  _ngcRenderer.GetStateCache().Apply(false);
}

}  // namespace

// Shutdown nulls the driver pointer, so an earlier explicit call leaves nothing to destroy here.
YulpHomeButton::~YulpHomeButton() { Shutdown(); }

void YulpHomeButton::Shutdown() {
  initialised = false;
  if (homeButton != nullptr) TRCHomeButton::Destroy(homeButton);
  homeButton = nullptr;
}

int YulpHomeButton::Init() {
  TRCWiiInit init;
  init.allocAlignFunc = &HBAllocFuncAlign;
  init.allocFunc = &HBAllocFunc;
  init.freeFunc = &HBFreeFunc;
  homeButton = TRCHomeButton::Create(&init);
  // Both the creation and the loading of the data must succeed. Otherwise the pointer goes back to
  // null, which turns Enable and Disable into no-ops.
  if (homeButton != nullptr && homeButton->Init("data/HomeButton2", TRCHomeButton::kHomeInputDefault)) {
    initialised = true;
    return 0;
  }
  TRCHomeButton::Destroy(homeButton);
  homeButton = nullptr;
  return 1;
}

void YulpHomeButton::Enable() {
  if (homeButton != nullptr) homeButton->EnableHomeMenu();
}

void YulpHomeButton::Disable(int x, int y) {
  if (homeButton != nullptr) homeButton->DisableHomeMenu(x, y);
}

void YulpHomeButton::UpdateDraw(bool pressed) {
  // initialised implies a driver: Init sets it only with one, and Shutdown clears both. That is
  // why homeButton is used without a null check.
  if (!initialised || homeButton->IsEnabled()) return;
  // Read before Update, because the icon can become inactive inside it; the frame that ends the
  // fade must restore the render states too.
  const bool wasShown = homeButton->IsBanIconActive();
  if (pressed) homeButton->StartUpHomeMenu(YulpWideScreen());
  homeButton->Update();
  if (wasShown || homeButton->IsBanIconActive()) {
    YulpInvalidateAndApplyRenderState();
    PostRenderRestoreStates();
  }
}

void YulpHomeButton::PostFrameUpdate(bool pressed) {
  if (!initialised || !homeButton->IsEnabled() || !pressed) return;
  homeButton->StartUpHomeMenu(YulpWideScreen());
  if (_pCtrlMan != nullptr) {
    // The menu needs the pointer, so it is switched on and the earlier setting kept for the return
    // to the game.
    savedPointerState = _pCtrlMan->IsDPDEnabled();
    _pCtrlMan->ToggleDPD(true);
  }
  if (homeButton->GetHomeMenuState() != 1) return;

  PauseAllSounds(true);
  // The call returns the previous dimming time, which is put back after the loop.
  const uint32_t dimming = VISetTimeToDimming(0);
  _ngcRenderer.ForceDisableFullSceneAA(true);
  while (homeButton->GetHomeMenuState() == 1) {
    if (_pGfx != nullptr) _pGfx->BeginFrame();
    PauseAllSounds(true);
    DrawPrevFrameBufferToScreen();
    ERenderer* renderer = GetCurrentRenderer();
    // Without a renderer the count is 1, so Update still runs once per frame and the loop can come
    // to its end.
    const int passes = renderer != nullptr ? renderer->GetNumberOfFullScenePasses() : 1;
    for (int pass = 0; pass < passes; ++pass) {
      if (renderer != nullptr) renderer->BeginFullScenePass(pass);
      homeButton->Update();
      if (renderer != nullptr) renderer->EndFullScenePass(pass);
    }
    _ngcRenderer.GetStateCache().Invalidate();
    if (_pGfx != nullptr) _pGfx->EndFrame();
  }
  _ngcRenderer.ForceDisableFullSceneAA(false);
  PostRenderRestoreStates();
  VISetTimeToDimming(dimming);

  // After a reset request the sounds stay paused and the pointer stays on; only the return to the
  // game undoes them.
  switch (homeButton->GetShutdownButton()) {
    case 1:
      RequestReset(kResetReturnToMenu);
      break;
    case 2:
      RequestReset(kResetRestart);
      break;
    default:
      if (_pCtrlMan != nullptr) _pCtrlMan->ToggleDPD(savedPointerState);
      PauseAllSounds(false);
      break;
  }
}

void YulpHomeButton::PauseAllSounds(bool pause) {
  cSoundPlayer* player = GetSoundPlayer();
  // Safe to repeat on each menu frame: this branch only raises the two flags. Music found playing
  // on the first call sets engineMusicPaused, and a later call that finds it silent leaves the
  // flag set.
  if (pause) {
    if (player != nullptr && !player->IsPaused()) {
      playerSoundsPaused = true;
      player->PauseMusic();
      player->PauseSounds();
    }
    if (_pActualAudio != nullptr) {
      if (_pActualAudio->IsPlayingMusic()) {
        engineMusicPaused = true;
        _pActualAudio->PauseMusic();
      }
      _pActualAudio->PauseFX();
      _pActualAudio->Flush(true);
      _pActualAudio->Update();
      _pActualAudio->Update();
    }
    ENgcMovie::PauseSound(true);
    gAudioEnabled = 0;
    return;
  }
  gAudioEnabled = 1;
  // Only what the pause branch stopped is resumed, so a player that was already paused before the
  // menu opened stays paused.
  if (player != nullptr && playerSoundsPaused) {
    player->ResumeSounds();
    player->ResumeMusic();
  }
  if (_pActualAudio != nullptr) {
    if (engineMusicPaused) _pActualAudio->ResumeMusic();
    _pActualAudio->ResumeFX();
  }
  ENgcMovie::PauseSound(false);
  engineMusicPaused = false;
  playerSoundsPaused = false;
}

void YulpHomeButton::PostRenderRestoreStates() {
  // SWAP1 keeps red and spreads alpha over the other channels; SWAP2 spreads blue over the three
  // colours and keeps alpha.
  GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
}

int HomeButton_DiskEjectUpdate() {
  TRCHomeButton* driver = _wiiHomeButton.GetTRCHomeButton();
  if (!_wiiHomeButton.IsInit() || driver == nullptr || driver->GetBanIconData() == nullptr)
    return 0;
  // No check for the enabled state here: during a disc error HOME brings up the icon even if the
  // menu is enabled.
  if (driver->WasHomeButtonPressedThisFrame()) driver->TriggerHomeMenuBanIcon();
  if (!driver->IsBanIconActive()) return 0;
  const float alpha = driver->UpdateBanIconAlpha();
  DrawBanIconToFB(driver->GetBanIconData(), 64, 64, TRCHomeButton::kBanIconSide,
                  TRCHomeButton::kBanIconSide, alpha);
  return 1;
}
