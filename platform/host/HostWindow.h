// The launcher's window (SDL2): shows each frame the video interface shows, scaled to the window
// with the console's aspect (4:3 or 16:9 from the settings), and turns the keyboard, the mouse and
// game controllers into the remote on channel 0, its nunchuk and the controller port 0 (see
// HostControls). Rumble of the remote or the port runs the game controllers' motors.
//
// Threads: the window lives on the program's main thread, which runs Loop while the game runs on
// its own threads. The two meet in OnRetrace, which the launcher calls at every retrace (interrupt
// level): it hands over the frame shown and takes the controls. Nothing on the window's side
// allocates from the game's heaps.
//
// Only a run with a window opens one: the headless path never initialises SDL's video or sound. The
// window also sends the console's sound to the host's default sound device (silent without one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/HostControls.h"
#include "platform/vi/VIHost.h"

struct HostWindowConfig {
  HostControls controls;
  std::string screenshotDir;  // where window:SCREENSHOT writes screenshot-NNNNN.png
  const char* title = "Tuks";
};

// Whether SDL's video driver of that name shows windows on a display (offscreen, dummy and evdev
// do not).
bool HostWindowDriverShows(const char* driver);

class HostWindow {
 public:
  HostWindow();
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // Initialises SDL's video, events and game controllers and opens the window; false, with the
  // reason in *error, when there is no display.
  bool Open(const HostWindowConfig& config, std::string* error);
  void Close();

  // At interrupt level, at each retrace: the frame shown (frameNumber counts the game's frames as
  // the summary line does; 0 for the video's start-up screen) and the controls.
  void OnRetrace(const VIHostRetrace& retrace, uint64_t frameNumber);

  // Runs on the main thread until finished() answers true: shows new frames, reads the devices.
  // onClose runs when the window is closed (the launcher presses the power button).
  void Loop(bool (*finished)(), void (*onClose)());

  // Writes what the window shows into screenshot-<frame>.png of the screenshot folder; the path
  // into path[0 .. capacity-1]. False when it cannot.
  bool Screenshot(char* path, size_t capacity);

  // Bytes of sound handed to the host's sound device since the window opened (tests).
  uint64_t SoundBytesQueued() const;

  // The window's SDL id (for tests that send it events).
  uint32_t SdlWindowId() const;

  struct State;

 private:
  State* m_state;
};
