// The picture shown while the game flow loads a level, a house or a game: a full-screen background
// and, centred on it, a 128 x 128 icon cycling through sixteen images (about 0.05 s each). The
// loading-screen machine makes one when a load starts, updates it each frame, draws it on top of
// everything and deletes it when the load is done. Its first update starts the camera's
// depth-of-field blur of the world behind it; deleting it stops the blur.
//
//   CLoadingScreen::LoadResources();          // once, at start-up
//   CLoadingScreen* screen = new CLoadingScreen(7, nullptr);
//   screen->Update(dt);  screen->DrawTopmost(rc, 1.0f);
//   delete screen;
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/graphics/EWindow.h"

class ERC;
class ERShader;

class CLoadingScreen {
 public:
  // What is being loaded; the game flow uses 0, 1, 4, 5 and 7. Modes 2 to 9 switch the game's
  // sound player to its loading mode.
  typedef int32_t eLoadingScreenMode;
  static constexpr int kFrameCount = 16;
  static constexpr float kFrameSeconds = 0.05f;
  static constexpr int32_t kAsyncStarted = 3;
  static constexpr float kIconPixels = 128.0f;
  // The blur the loading screen asks of the depth-of-field effect.
  static constexpr float kBlurFactor = 0.3f;

  // The resource ids of the sixteen icon images: "Load_Screen00" and the frame number written
  // twice, the first time in two digits ("Load_Screen00011" ... "Load_Screen001616").
  static const uint32_t* GetLoadingShaderIDs();

  // `name` is not used.
  CLoadingScreen(eLoadingScreenMode mode, const char* name);
  virtual ~CLoadingScreen();
  CLoadingScreen(const CLoadingScreen&) = delete;
  CLoadingScreen& operator=(const CLoadingScreen&) = delete;

  // The dataset "LoadingScreen": referenced once at start-up, dropped when the loading machine
  // releases its resources.
  static void LoadResources();
  static void UnloadResources();
  static bool AreResourcesLoaded() { return s_resourcesLoaded; }

  eLoadingScreenMode GetMode() const { return mode; }
  // Advances the icon and, on the first call, starts the blur.
  void Update(float dt);
  // Draws nothing before the first update or while a full-screen movie plays.
  void DrawTopmost(ERC* rc, float alpha);

  bool IsStarted() const { return started; }
  int32_t GetFrame() const { return frame; }
  int32_t GetAsyncState() const { return asyncState; }

 private:
  void InitAsync();

  static bool s_resourcesLoaded;
  E3DWindow window;
  bool started = false;
  eLoadingScreenMode mode;
  ERShader* background = nullptr;
  ERShader* frames[kFrameCount] = {};
  int32_t frame = 0;
  float frameTime = 0.0f;
  int32_t asyncState = 0;
};
