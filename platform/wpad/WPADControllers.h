// The state behind the remote, sampling and controller-port calls: four remotes and four ports as
// the input script sets them, the sample buffers, running information requests and the rumble log.
// Internal to platform/wpad. Every access is made with interrupts disabled: the video retrace
// advances the script and takes samples at interrupt level.
#pragma once

#include <cstdint>

#include "platform/os/OSInterruptsOff.h"
#include "platform/wpad/WPADHost.h"
#include "platform/wpad/WPADInputScript.h"
#include "platform/wpad/kpad.h"
#include "platform/wpad/pad.h"
#include "platform/wpad/wpad.h"

constexpr int kWPADChannels = 4;
constexpr uint32_t kWPADSampleBuffer = 16;
constexpr size_t kWPADRumbleLogLimit = 65536;

struct WPADRemote {
  // The remote, as the script sets it.
  bool connected = false;
  uint8_t attachment = WPAD_DEV_CORE;
  int8_t error = WPAD_ERR_NONE;
  uint32_t held = 0;
  bool pointerOn = false;
  KPADVec2 pointer{0, 0};
  KPADVec2 stick{0, 0};
  KPADVec3 accel{0, 0, 0};
  uint8_t battery = 4;
  bool motor = false;

  // The library's side.
  bool dpd = true;
  uint32_t lastHold = 0;  // held buttons of the previous sample
  KPADStatus samples[kWPADSampleBuffer] = {};
  uint32_t newest = 0;  // index of the newest sample
  uint32_t unread = 0;
  uint32_t pressedSinceRead = 0;  // buttons newly pressed in the samples taken since the last read
  bool infoPending = false;
  WPADInfo* infoTarget = nullptr;
  WPADCallback infoCallback = nullptr;
};

struct WPADPad {
  bool connected = false;
  uint16_t buttons = 0;
  int8_t stick[2] = {0, 0};
  int8_t cstick[2] = {0, 0};
  uint8_t triggers[2] = {0, 0};
  bool motor = false;
};

class WPADControllers {
 public:
  static WPADControllers& Get();

  // The controllers as without a script (remote 0 with a nunchuk, idle; nothing else).
  void ResetControllers();
  // Sample buffers, running information requests, pointing sensors.
  void ResetLibrary();
  // Replaces the script and applies the events due at the frame already shown.
  void SetScript(HostVector<WPADScriptEvent> events);
  // Applies the events due at shownFrames, then takes one sample of every channel.
  void Advance(uint32_t shownFrames);
  // Registers Advance with the video interface's retraces (once).
  void ListenToVideo();
  void LogMotor(bool pad, int32_t chan, uint32_t command);
  void ClearLog();

  // The sample the remote on chan produces now.
  KPADStatus Sample(int chan) const;

  WPADRemote m_remotes[kWPADChannels];
  WPADPad m_pads[kWPADChannels];
  HostVector<WPADHostRumble> m_log;
  uint64_t m_logCount = 0;
  uint32_t m_frame = 0;  // shown frames at the last Advance

 private:
  WPADControllers() { ResetControllers(); }
  void ApplyDue(uint32_t shownFrames);
  void Apply(const WPADScriptEvent& e);

  HostVector<WPADScriptEvent> m_script;
  size_t m_next = 0;
};

inline bool WPADValidChannel(int32_t chan) { return chan >= 0 && chan < kWPADChannels; }
