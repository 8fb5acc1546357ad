// The window's controls: which key, mouse button, game-controller button or axis drives which
// control of the remote on channel 0, its nunchuk, the controller port 0 or the window itself.
//
// A controls file has one binding a line; "#" starts a comment:
//
//   SOURCE TARGET...     (a source may drive several targets)
//   SOURCE none          (the source drives nothing)
//
// SOURCE: key:NAME (a key by its place on the keyboard, by SDL's scancode name; write a space in
// the name as "_", as in key:Left_Shift), mouse:left|middle|right, button:NAME (a game
// controller's button by SDL's name: a b x y back guide start leftstick rightstick leftshoulder
// rightshoulder dpup dpdown dpleft dpright), axis:NAME (leftx lefty rightx righty lefttrigger
// righttrigger).
// TARGET: remote:A|B|1|2|PLUS|MINUS|HOME|UP|DOWN|LEFT|RIGHT|SHAKE, nunchuk:C|Z|UP|DOWN|LEFT|RIGHT
// (stick directions), pad:A|B|X|Y|Z|L|R|START|UP|DOWN|LEFT|RIGHT, window:SCREENSHOT|FULLSCREEN;
// for an axis also remote:POINTER-X|POINTER-Y, nunchuk:STICK-X|STICK-Y,
// pad:STICK-X|STICK-Y|CSTICK-X|CSTICK-Y|TRIGGER-L|TRIGGER-R (an axis on a button target presses it
// beyond half way). Names are not case-sensitive, except the key names' own spelling.
//
// The mouse always points the remote at the picture under it. A file's lines replace the bindings
// of their sources; the others keep their default (HostDefaultControlsText).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/HostAlloc.h"

enum class HostControlSource : uint8_t { Key, Mouse, Button, Axis };

enum class HostControlTarget : uint8_t {
  RemoteButton,   // bits: WPAD_BUTTON_
  NunchukButton,  // bits: WPAD_BUTTON_C or WPAD_BUTTON_Z
  NunchukUp,
  NunchukDown,
  NunchukLeft,
  NunchukRight,
  Shake,
  PadButton,  // bits: PAD_ button bits
  Screenshot,
  Fullscreen,
  // Axis targets.
  PointerX,
  PointerY,
  NunchukStickX,
  NunchukStickY,
  PadStickX,
  PadStickY,
  PadCStickX,
  PadCStickY,
  PadTriggerL,
  PadTriggerR,
};

struct HostControlAction {
  HostControlTarget target;
  uint32_t bits = 0;
};

struct HostControlBinding {
  HostControlSource source;
  int code;  // SDL scancode, mouse button, controller button or axis
  static constexpr int kMaxActions = 4;
  HostControlAction actions[kMaxActions];
  int count = 0;
};

class HostControls {
 public:
  // The default bindings.
  HostControls();
  // Applies a controls file's text over the bindings. On failure "line N: ..." goes to *error and
  // the bindings are as before.
  bool Apply(std::string_view text, std::string* error);
  // The same from a file (at most 64 KiB, a regular file); errors name the file.
  bool ApplyFile(const char* path, std::string* error);

  // The binding of a source, or null.
  const HostControlBinding* Find(HostControlSource source, int code) const;
  const HostVector<HostControlBinding>& Bindings() const { return m_bindings; }

 private:
  HostVector<HostControlBinding> m_bindings;
};

// The default bindings, in the controls file's format (shown by --help).
const char* HostDefaultControlsText();
