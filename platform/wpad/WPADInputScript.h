// The input script: parsing its text (format in platform/wpad/WPADHost.h) into a list of events in
// frame order. Internal to platform/wpad.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/HostAlloc.h"

enum class WPADScriptAction : uint8_t {
  Connect,
  Disconnect,
  Down,     // buttons
  Up,       // buttons
  Pointer,  // x, y
  PointerOff,
  Stick,     // remote: x, y; pad: ix, iy
  CStick,    // pad: ix, iy
  Accel,     // x, y, z
  Attach,    // value: WPAD_DEV_ type
  Battery,   // value
  Error,     // value: WPAD_ERR_ code
  Triggers,  // pad: ix, iy
};

struct WPADScriptEvent {
  uint32_t frame = 0;
  int line = 0;
  bool pad = false;  // a controller port, else a remote
  int32_t channel = 0;
  WPADScriptAction action = WPADScriptAction::Connect;
  uint32_t buttons = 0;  // WPAD_BUTTON_ or PAD_ bits
  float x = 0, y = 0, z = 0;
  int32_t ix = 0, iy = 0;
  int32_t value = 0;
};

class WPADInputScript {
 public:
  // Parses the whole text. On failure returns false, leaves the events empty and puts
  // "line N: what is wrong" into *error (when given).
  // The events are kept in host memory.
  bool Parse(std::string_view text, std::string* error);
  const HostVector<WPADScriptEvent>& Events() const { return m_events; }
  HostVector<WPADScriptEvent> TakeEvents() { return std::move(m_events); }

 private:
  HostVector<WPADScriptEvent> m_events;
};
