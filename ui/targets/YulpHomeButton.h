// The game's wrapper of the HOME-button menu (one global object, _wiiHomeButton): made at the
// system load, enabled and disabled by the screens (transitions, the start screen, the load and
// save screens), told each frame whether HOME was pressed. While enabled, HOME opens the menu and
// keeps the game in the menu's own frame loop (sounds paused, the last picture behind it) until
// the player chooses: the console menu or a reset ends the game, anything else returns to it.
// While disabled, HOME shows the ban icon; during a disc error the icon is drawn straight into
// the frame buffer (HomeButton_DiskEjectUpdate).
#pragma once

#include <cstdint>

class TRCHomeButton;

class YulpHomeButton {
 public:
  YulpHomeButton() = default;
  ~YulpHomeButton();
  YulpHomeButton(const YulpHomeButton&) = delete;
  YulpHomeButton& operator=(const YulpHomeButton&) = delete;

  // 0 on success, 1 on failure (no driver is kept then).
  int Init();
  void Enable();
  // Every caller passes (0, 200), the ban icon's position.
  void Disable(int x, int y);
  // In the frame's drawing: the ban icon while the menu is disabled.
  void UpdateDraw(bool pressed);
  // After the frame: opens and runs the menu.
  void PostFrameUpdate(bool pressed);
  void PauseAllSounds(bool pause);
  void PostRenderRestoreStates();
  bool IsInit() const { return initialised; }
  TRCHomeButton* GetTRCHomeButton() const { return homeButton; }
  // Destroys the driver (program exit; tests).
  void Shutdown();

 private:
  TRCHomeButton* homeButton = nullptr;
  bool savedPointerState = false;
  bool initialised = false;
  bool engineMusicPaused = false;
  bool playerSoundsPaused = false;
};

extern YulpHomeButton _wiiHomeButton;

// Called on every pass of the disc-error loop: 1 when it drew the ban icon into the frame buffer
// (the caller shows the buffer again), 0 otherwise.
int HomeButton_DiskEjectUpdate();
