// The controllers' state: applying script events, taking samples, the rumble log.
#include "platform/wpad/WPADControllers.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "platform/vi/VIHost.h"

namespace {

constexpr uint32_t kNunchukButtons = WPAD_BUTTON_C | WPAD_BUTTON_Z;

// Passes on the count of shown frames, not of retraces, so script events are timed by frames that
// reached the screen. A retrace that repeats a frame still takes a sample but brings no new events
// due.
void OnRetrace(const VIHostRetrace& retrace, void*) {
  WPADControllers::Get().Advance(retrace.shownFrames);
}

}  // namespace

WPADControllers& WPADControllers::Get() {
  static WPADControllers controllers;
  return controllers;
}

// Resets what the script drives: channel 0 starts connected with a Nunchuk, the other remotes and
// all pads unplugged. The sample history is left to ResetLibrary.
void WPADControllers::ResetControllers() {
  for (int i = 0; i < kWPADChannels; ++i) {
    WPADRemote& r = m_remotes[i];
    r.connected = i == 0;
    r.attachment = i == 0 ? WPAD_DEV_FREESTYLE : WPAD_DEV_CORE;
    r.error = WPAD_ERR_NONE;
    r.held = 0;
    r.pointerOn = false;
    r.pointer = KPADVec2{0, 0};
    r.stick = KPADVec2{0, 0};
    r.accel = KPADVec3{0, 0, 0};
    r.battery = 4;
    r.motor = false;
    m_pads[i] = WPADPad{};
  }
}

// Resets only the sampling side and leaves held buttons alone. With lastHold at 0, a button still
// held counts as newly pressed in the next sample. A pending info request is dropped without its
// callback being called.
void WPADControllers::ResetLibrary() {
  for (WPADRemote& r : m_remotes) {
    r.dpd = true;
    r.lastHold = 0;
    std::memset(r.samples, 0, sizeof(r.samples));
    r.newest = 0;
    r.unread = 0;
    r.pressedSinceRead = 0;
    r.infoPending = false;
    r.infoTarget = nullptr;
    r.infoCallback = nullptr;
  }
}

// Events must be sorted by frame, because ApplyDue stops at the first one that lies ahead. Those
// due at or before the current frame apply at once, without waiting for a retrace.
void WPADControllers::SetScript(HostVector<WPADScriptEvent> events) {
  m_script = std::move(events);
  m_next = 0;
  ApplyDue(m_frame);
}

void WPADControllers::ListenToVideo() { VIHostAddRetraceListener(&OnRetrace, nullptr); }

// m_next moves past each event as it is applied, so none runs twice. If the count jumps from 3 to
// 7, the events of frames 4 to 7 are applied in script order.
void WPADControllers::ApplyDue(uint32_t shownFrames) {
  while (m_next < m_script.size() && m_script[m_next].frame <= shownFrames) {
    Apply(m_script[m_next++]);
  }
}

void WPADControllers::Apply(const WPADScriptEvent& e) {
  if (e.pad) {
    WPADPad& p = m_pads[e.channel];
    switch (e.action) {
      case WPADScriptAction::Connect:
        p.connected = true;
        break;
      case WPADScriptAction::Disconnect:
        // A pad forgets everything when unplugged, whereas a remote below loses only its
        // connection and motor: its held buttons, pointer and attachment are there again on
        // reconnecting.
        p = WPADPad{};
        break;
      case WPADScriptAction::Down:
        p.buttons = static_cast<uint16_t>(p.buttons | e.buttons);
        break;
      case WPADScriptAction::Up:
        p.buttons = static_cast<uint16_t>(p.buttons & ~e.buttons);
        break;
      case WPADScriptAction::Stick:
        p.stick[0] = static_cast<int8_t>(e.ix);
        p.stick[1] = static_cast<int8_t>(e.iy);
        break;
      case WPADScriptAction::CStick:
        p.cstick[0] = static_cast<int8_t>(e.ix);
        p.cstick[1] = static_cast<int8_t>(e.iy);
        break;
      case WPADScriptAction::Triggers:
        p.triggers[0] = static_cast<uint8_t>(e.ix);
        p.triggers[1] = static_cast<uint8_t>(e.iy);
        break;
      default:
        break;
    }
    return;
  }
  WPADRemote& r = m_remotes[e.channel];
  switch (e.action) {
    case WPADScriptAction::Connect:
      r.connected = true;
      break;
    case WPADScriptAction::Disconnect:
      r.connected = false;
      r.motor = false;
      break;
    case WPADScriptAction::Down:
      r.held |= e.buttons;
      break;
    case WPADScriptAction::Up:
      r.held &= ~e.buttons;
      break;
    case WPADScriptAction::Pointer:
      r.pointerOn = true;
      r.pointer = KPADVec2{e.x, e.y};
      break;
    case WPADScriptAction::PointerOff:
      r.pointerOn = false;
      break;
    case WPADScriptAction::Stick:
      r.stick = KPADVec2{e.x, e.y};
      break;
    case WPADScriptAction::Accel:
      r.accel = KPADVec3{e.x, e.y, e.z};
      break;
    case WPADScriptAction::Attach:
      r.attachment = static_cast<uint8_t>(e.value);
      break;
    case WPADScriptAction::Battery:
      r.battery = static_cast<uint8_t>(e.value);
      break;
    case WPADScriptAction::Error:
      r.error = static_cast<int8_t>(e.value);
      break;
    default:
      break;
  }
}

// Works out the edges against lastHold but doesn't update it; Advance does that, so sampling twice
// in between gives the same edges. With bits 011 held before and 110 now, trig is 100 and release
// is 001.
KPADStatus WPADControllers::Sample(int chan) const {
  const WPADRemote& r = m_remotes[chan];
  KPADStatus s{};
  // The empty status has hold 0, so unplugging reports no release, and a button still held on
  // reconnecting shows up as a new press.
  if (!r.connected) {
    s.dev_type = WPAD_DEV_NOT_FOUND;
    s.wpad_err = WPAD_ERR_NO_CONTROLLER;
    return s;
  }
  const bool nunchuk = r.attachment == WPAD_DEV_FREESTYLE;
  // C and Z are masked here, not cleared from held: detaching the Nunchuk while C is down reports
  // a release, and attaching it again reports a press.
  s.hold = nunchuk ? r.held : (r.held & ~kNunchukButtons);
  s.trig = s.hold & ~r.lastHold;
  s.release = r.lastHold & ~s.hold;
  s.pos = r.pointer;
  s.dpd_valid_fg = (r.pointerOn && r.dpd) ? 2 : 0;
  s.dev_type = r.attachment;
  s.wpad_err = r.error;
  if (nunchuk) {
    s.ex_status.fs.stick = r.stick;
    s.ex_status.fs.acc = r.accel;
    s.ex_status.fs.acc_value =
        std::sqrt(r.accel.x * r.accel.x + r.accel.y * r.accel.y + r.accel.z * r.accel.z);
  }
  return s;
}

// Events are applied before sampling, so a frame's input is already in that frame's sample.
// Samples go into a ring where newest marks the last one written; once it is full, the oldest is
// overwritten.
void WPADControllers::Advance(uint32_t shownFrames) {
  OSInterruptsOff off;
  m_frame = shownFrames;
  ApplyDue(shownFrames);
  for (int chan = 0; chan < kWPADChannels; ++chan) {
    WPADRemote& r = m_remotes[chan];
    const KPADStatus s = Sample(chan);
    // Must come after Sample, which needs the previous value to find the edges.
    r.lastHold = s.hold;
    r.newest = (r.newest + 1) % kWPADSampleBuffer;
    r.samples[r.newest] = s;
    // Stops at the ring's size, since older samples have been overwritten by then.
    // pressedSinceRead still gathers their presses, so a short tap isn't lost with its sample.
    if (r.unread < kWPADSampleBuffer) ++r.unread;
    r.pressedSinceRead |= s.trig;
  }
}

// The count goes on growing past the limit, while the log keeps the earliest entries and drops
// later ones.
void WPADControllers::LogMotor(bool pad, int32_t chan, uint32_t command) {
  ++m_logCount;
  if (m_log.size() < kWPADRumbleLogLimit) {
    m_log.push_back({OSGetTime(), m_frame, pad, chan, command});
  }
}

void WPADControllers::ClearLog() {
  m_log.clear();
  m_logCount = 0;
}
