/*
 * Draws and times the loading picture. The constructor looks up the background and icon shaders
 * once and keeps the pointers, so the dataset has to be referenced before a screen is made. Update
 * then advances the icon and, the first time, starts the blur; DrawTopmost shows nothing until
 * that has happened. The destructor ends the blur but releases no shader.
 */
#include "ui/core/CLoadingScreen.h"

#include <cstdio>

#include "base/EVec2.h"
#include "base/EVec3.h"
#include "base/EVec4.h"
#include "engine/core/EApp.h"
#include "engine/effects/FrameEffect.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/ngc/ENgcRenderStateCache.h"
#include "engine/resource/EDatasetManager.h"
#include "game/app/EGlobal.h"
#include "game/audio/cSoundPlayer.h"
#include "game/simulator/objects/CameraDirector.h"

bool CLoadingScreen::s_resourcesLoaded = false;

namespace {

// The eye sits on the negative y axis looking at the origin, with z up.
const EVec3 s_camEye(0.0f, -2.75f, 0.0f);
const EVec3 s_camTarget(0.0f, 0.0f, 0.0f);
const EVec3 s_camUp(0.0f, 0.0f, 1.0f);

// The depth-of-field effect of the camera director's frame effects; null when there is none.
DepthOfField* LoadingScreenDepthOfField() {
  CameraDirector* director = _globals.GetCameraDirector();
  if (director == nullptr) return nullptr;
  FrameEffectsManager* effects = director->GetFrameEffectsManager();
  return effects != nullptr ? effects->DepthOfFieldObject() : nullptr;
}

}  // namespace

// The ids are computed on the first call and shared by all screens afterwards.
const uint32_t* CLoadingScreen::GetLoadingShaderIDs() {
  static const struct Ids {
    uint32_t ids[kFrameCount];
    Ids() {
      for (int i = 0; i < kFrameCount; ++i) {
        char name[48];
        // Only the first number is padded: i = 0 gives "01" and "1", i = 9 gives "10" and "10".
        std::snprintf(name, sizeof name, "Load_Screen00%02d%d", i + 1, i + 1);
        ids[i] = EResourceManager::CalcId(name, true);
      }
    }
  } s_kLoadingShaderID;
  return s_kLoadingShaderID.ids;
}

CLoadingScreen::CLoadingScreen(eLoadingScreenMode mode, const char* /*name*/) : mode(mode) {
  background = static_cast<ERShader*>(
      _shaderman.GetRef(EResourceManager::CalcId("BACKGROUND_LOAD_SCREEN", true)));
  const uint32_t* ids = GetLoadingShaderIDs();
  // A frame whose shader is not loaded stays null, and DrawTopmost skips it.
  for (int i = 0; i < kFrameCount; ++i) frames[i] = static_cast<ERShader*>(_shaderman.GetRef(ids[i]));
  if (mode >= 2 && mode <= 9)
    if (cSoundPlayer* player = GetSoundPlayer()) player->SetGameMode(snd::kModeLoading);
}

CLoadingScreen::~CLoadingScreen() {
  DepthOfField* blur = LoadingScreenDepthOfField();
  // Nothing to stop if the blur is already off, for instance because something else ended it.
  if (blur != nullptr && blur->GetEffectState() != FrameEffect::kStateOff) blur->Enable(false);
}

void CLoadingScreen::LoadResources() {
  _datasetman.AddRef("LoadingScreen", nullptr, 0);
  s_resourcesLoaded = true;
}

void CLoadingScreen::UnloadResources() {
  _datasetman.DelRefAsync("LoadingScreen", EResourceManager::kDelRefNormal);
  s_resourcesLoaded = false;
}

void CLoadingScreen::Update(float dt) {
  frameTime += dt;
  // At most one image per update, and the time left over is dropped: a step of 0.2 s moves the
  // icon by one frame, not four.
  if (frameTime > kFrameSeconds) {
    frame = frame >= kFrameCount - 1 ? 0 : frame + 1;
    frameTime = 0.0f;
  }
  // The state leaves 0 here and is not set back, so InitAsync runs once per screen.
  if (asyncState == 0) {
    InitAsync();
    asyncState = kAsyncStarted;
  }
}

void CLoadingScreen::InitAsync() {
  started = true;
  DepthOfField* blur = LoadingScreenDepthOfField();
  // A blur that is already running keeps its own settings.
  if (blur == nullptr || blur->GetEffectState() != FrameEffect::kStateOff) return;
  DepthOfFieldSettings settings;
  settings.blurFactor = kBlurFactor;
  blur->SetTargetSettings(settings);
  blur->Enable(true);
}

void CLoadingScreen::DrawTopmost(ERC* rc, float alpha) {
  if (!started || rc == nullptr) return;
  if (_pApp != nullptr && _pApp->IsMoviePlaying()) return;
  // Without a usable screen size, 640 x 480 is assumed.
  const float width = _pGfx != nullptr && _pGfx->GetScreenXSize() > 0 ? _pGfx->GetScreenXSize() : 640.0f;
  const float height =
      _pGfx != nullptr && _pGfx->GetScreenYSize() > 0 ? _pGfx->GetScreenYSize() : 480.0f;
  const float aspect = _pGfx != nullptr ? _pGfx->GetScreenAspect() : width / height;
  // The angle shrinks with the height: 45 * 480 / 640 = 33.75.
  window.SetProjection(45.0f * height / width, aspect, 1.0f, 200.0f);
  window.SetLookAt(s_camEye, s_camTarget, s_camUp);
  window.SetViewport(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
  window.Select(rc);
  // From here on the rectangles are given in fractions of the screen, 0 to 1; the mode is switched
  // back at the end.
  SetOrthoProjectionMode(true);

  if (ERShader* plain = _globals.GetWhiteLineShader()) plain->Select(rc, 0);
  rc->AlphaTest(false, 5, 0.5f, 0);
  rc->SetBlendMode(0, 1, 0, 1, 0.0f, 0);
  rc->EnableRasterModes(0x40, 0);

  const EVec4 colour(1.0f, 1.0f, 1.0f, alpha);
  if (background != nullptr) {
    // Widens the background equally on both sides; 0 keeps it at exactly 0 to 1.
    const float offset = _pGfx != nullptr ? _pGfx->GetWiiWideScreenXOffsetScaled() : 0.0f;
    background->Select(rc, 0);
    rc->Rect(EVec2(-offset, 0.0f), EVec2(1.0f + offset, 1.0f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
             colour, 0.0f);
    rc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    rc->ZTest(true, 2, 0, 0);
  }
  if (ERShader* icon = frames[frame]) {
    // At 640 x 480 the half icon is 64 / 640 = 0.1 wide and 64 / 480 = 0.133 high, so it spans 0.4
    // to 0.6 across and 0.367 to 0.633 down.
    const float x0 = 0.5f - (kIconPixels / 2.0f) / width;
    const float y0 = 0.5f - (kIconPixels / 2.0f) / height;
    icon->Select(rc, 0);
    rc->Rect(EVec2(x0, y0), EVec2(x0 + kIconPixels / width, y0 + kIconPixels / height),
             EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f), colour, 0.0f);
    rc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    rc->ZTest(true, 2, 0, 0);
  }
  // The state changed above is put back for whatever is drawn next.
  rc->SetAlpha(1.0f);
  window.SetOrthoProjection(0.0f, 640.0f, 480.0f, 0.0f, 1.0f, 1000.0f);
  SetOrthoProjectionMode(false);
}
