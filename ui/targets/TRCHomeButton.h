// The driver of the console's HOME-button menu library: loads the library's data files at
// start-up, feeds it the remotes, opens and runs it, and shows the ban icon (a small picture that
// fades in, stays and fades out) while a screen forbids the menu. One instance
// (TRCHomeButton::m_pInstance), made through the game's allocation services and driven by the
// game's wrapper (YulpHomeButton).
#pragma once

#include <cstdint>

#include "platform/home/hbm.h"
#include "platform/tpl/tpl.h"
#include "platform/wpad/kpad.h"

// The driver's memory services.
struct TRCWiiInit {
  void* (*allocAlignFunc)(const char* tag, int size, int alignment) = nullptr;
  void* (*allocFunc)(const char* tag, int size) = nullptr;
  bool (*freeFunc)(void* block) = nullptr;
};

class TRCHomeButton {
 public:
  enum HomeInputType : int32_t { kHomeInputDefault = 0 };
  static constexpr uint32_t kWorkMemorySize = 524288;
  static constexpr uint32_t kSoundBufferSize = 100096;
  static constexpr int kChannels = 4;
  static constexpr int kSamplesPerChannel = 16;
  static constexpr uint32_t kBanFadeMs = 250;
  static constexpr uint32_t kBanHoldMs = 1000;
  static constexpr int kBanIconSide = 56;
  static constexpr int kBanIconHeaderSize = 54;

  static TRCHomeButton* Create(TRCWiiInit* init);
  static void Destroy(TRCHomeButton* driver);
  static TRCHomeButton* m_pInstance;
  static TRCWiiInit msInitParams;

  TRCHomeButton();
  ~TRCHomeButton();
  TRCHomeButton(const TRCHomeButton&) = delete;
  TRCHomeButton& operator=(const TRCHomeButton&) = delete;

  // Loads the data, creates the library and its sound; false when a needed file is missing (or
  // the work memory or sound buffer cannot be had).
  bool Init(const char* directory, HomeInputType input);
  void EnableHomeMenu();
  void DisableHomeMenu(int x, int y);
  // Opens the menu when enabled; disabled, shows the ban icon instead.
  void StartUpHomeMenu(bool wide);
  // One frame of the open menu (or of the ban icon).
  void Update();
  bool WasHomeButtonPressedThisFrame();
  void TriggerHomeMenuBanIcon();
  // Advances the icon's fade; its opacity 0..1.
  float UpdateBanIconAlpha();
  bool IsBanIconActive() const { return banState != 0; }
  bool IsEnabled() const { return enabled; }
  int GetShutdownButton() const { return shutdownButton; }
  int GetHomeMenuState() const { return menuState; }
  // The icon bitmap's pixels (past its header); null when the file was not loaded.
  const uint8_t* GetBanIconData() const;
  uint8_t GetBanAlpha() const { return banAlpha; }
  int GetBanPhase() const { return banPhase; }
  bool IsStarted() const { return started != 0; }
  const HBMDataInfo& GetDataInfo() const { return dataInfo; }

  static int SoundCallback(int event, int num) { return 0; }

 private:
  bool InitInfo();
  bool InitHBMLibrary();
  bool InitSound();
  void* LoadFile(const char* name, const char* tag, uint32_t* length);
  void ShutdownMenu();
  void UpdateControllersKPAD();
  void PreRender();
  void PostRender();
  void RenderBanIcon();

  char dataDirectory[33] = {};
  int menuState = 0;
  HBMDataInfo dataInfo{};
  void* banIconPaletteFile = nullptr;
  uint32_t banIconPaletteSize = 0;
  TPLPalette banIconPalette;
  void* banIconBitmap = nullptr;
  uint32_t banIconBitmapSize = 0;
  HBMControllerData controllers{};
  void* soundBuffer = nullptr;
  void* soundArchive = nullptr;
  int started = 0;
  int adjustFlag = 0;
  int banState = 0;
  int banPhase = 0;
  uint32_t banStartTick = 0;
  uint8_t banAlpha = 0;
  bool enabled = false;
  bool wideScreen = false;
  bool libraryReady = false;
  int shutdownButton = -1;
  KPADStatus padSamples[kChannels][kSamplesPerChannel] = {};
  int probeResults[kChannels] = {};
  uint32_t deviceTypes[kChannels] = {};
  int sampleCounts[kChannels] = {};
  int banX = 0;
  int banY = 0;
  uint32_t busyCount = 0;
};

// Draws the 3-byte pixels (blue, green, red; rows bottom first) into the external frame buffer at
// (x, y), blended over black by alpha.
void DrawBanIconToFB(const unsigned char* pixels, int x, int y, int width, int height, float alpha);
