// The remote and sampling calls, and the host side of the input stand-ins.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/os/OSHost.h"
#include "platform/vi/VIHost.h"
#include "platform/wpad/WPADControllers.h"
#include "platform/wpad/WPADHost.h"
#include "platform/wpad/WPADInputScript.h"
#include "platform/wpad/kpad.h"
#include "platform/wpad/wpad.h"

namespace {

WPADAlloc s_alloc = nullptr;
WPADFree s_free = nullptr;

// Completion of a status request, at interrupt level.
void InfoDone(void* context) {
  WPADControllers& c = WPADControllers::Get();
  WPADRemote* r = static_cast<WPADRemote*>(context);
  // The context is the address of an element of m_remotes, as WPADGetInfoAsync posts it, so the
  // distance from the array's start is the channel.
  const int32_t chan = static_cast<int32_t>(r - c.m_remotes);
  if (!r->infoPending) return;  // the library was started again meanwhile
  // The request is closed before the callback runs, and its target and callback are cleared before
  // then too. The callback may therefore start the next request for this remote without being told
  // it is busy, and without its new fields being wiped here.
  r->infoPending = false;
  WPADCallback callback = r->infoCallback;
  int32_t result = WPAD_ERR_NO_CONTROLLER;
  // The remote may have been disconnected since the request was accepted. Then the caller's
  // WPADInfo stays untouched and the callback receives WPAD_ERR_NO_CONTROLLER.
  if (r->connected) {
    result = WPAD_ERR_NONE;
    if (r->infoTarget != nullptr) {
      WPADInfo& info = *r->infoTarget;
      info.dpd = r->dpd ? TRUE : FALSE;
      info.speaker = FALSE;
      info.attach = r->attachment != WPAD_DEV_CORE ? TRUE : FALSE;
      // Level 1 sets only lowBat, level 0 sets both lowBat and nearempty, and levels 2 to 4 set
      // neither.
      info.lowBat = r->battery <= 1 ? TRUE : FALSE;
      info.nearempty = r->battery == 0 ? TRUE : FALSE;
      info.battery = r->battery;
      // One bit per channel: channel 0 gives 1, channel 2 gives 4.
      info.led = static_cast<uint8_t>(1u << chan);
    }
  }
  r->infoTarget = nullptr;
  r->infoCallback = nullptr;
  if (callback != nullptr) callback(chan, result);
}

}  // namespace

int32_t WPADRegisterAllocator(WPADAlloc alloc, WPADFree free) {
  OSInterruptsOff off;
  s_alloc = alloc;
  s_free = free;
  return WPAD_ERR_NONE;
}

// Only accepts the request; InfoDone fills *info and calls back about a millisecond later. The
// return value tells whether the request was accepted, and after a refusal the callback is not
// called. The caller must keep *info alive until the callback. A null info or callback is allowed.
int32_t WPADGetInfoAsync(int32_t chan, WPADInfo* info, WPADCallback callback) {
  if (!WPADValidChannel(chan)) return WPAD_ERR_NO_CONTROLLER;
  OSInterruptsOff off;
  WPADRemote& r = WPADControllers::Get().m_remotes[chan];
  if (!r.connected) return WPAD_ERR_NO_CONTROLLER;
  // One request at a time for each remote, since there is a single set of target and callback
  // fields. A scripted "busy" error refuses the request as well, while "transfer" does not.
  if (r.error == WPAD_ERR_BUSY || r.infoPending) return WPAD_ERR_BUSY;
  r.infoPending = true;
  r.infoTarget = info;
  r.infoCallback = callback;
  OSHostPostEvent(OSGetTime() + OSMillisecondsToTicks(1), &InfoDone, &r);
  return WPAD_ERR_NONE;
}

// An absent remote or a channel out of range gives WPAD_DEV_NOT_FOUND. For a connected remote the
// type is filled in even when the script has set an error, so callers must look at the result as
// well. A null type asks for the result only.
int32_t WPADProbe(int32_t chan, uint32_t* type) {
  if (!WPADValidChannel(chan)) {
    if (type != nullptr) *type = WPAD_DEV_NOT_FOUND;
    return WPAD_ERR_NO_CONTROLLER;
  }
  OSInterruptsOff off;
  const WPADRemote& r = WPADControllers::Get().m_remotes[chan];
  if (!r.connected) {
    if (type != nullptr) *type = WPAD_DEV_NOT_FOUND;
    return WPAD_ERR_NO_CONTROLLER;
  }
  if (type != nullptr) *type = r.attachment;
  return r.error;
}

void WPADControlMotor(int32_t chan, uint32_t command) {
  if (!WPADValidChannel(chan)) return;
  OSInterruptsOff off;
  WPADControllers& c = WPADControllers::Get();
  // Logged before the connection is considered, so commands sent to an absent remote appear in the
  // log too, although its motor stays off.
  c.LogMotor(false, chan, command);
  WPADRemote& r = c.m_remotes[chan];
  // Any command other than WPAD_MOTOR_RUMBLE turns the motor off.
  r.motor = r.connected && command == WPAD_MOTOR_RUMBLE;
}

// Clears only the connection and the motor; attachment, buttons and battery stay as set. A status
// request still running then completes with WPAD_ERR_NO_CONTROLLER.
void WPADDisconnect(int32_t chan) {
  if (!WPADValidChannel(chan)) return;
  OSInterruptsOff off;
  WPADRemote& r = WPADControllers::Get().m_remotes[chan];
  r.connected = false;
  r.motor = false;
}

void KPADInit() {
  OSInterruptsOff off;
  WPADControllers& c = WPADControllers::Get();
  c.ResetLibrary();
  c.ListenToVideo();
}

// Copies the unread samples newest first, so samples[0] is the latest state, and returns how many
// were written. Each read empties the queue, and 0 means that nothing was copied.
int32_t KPADRead(int32_t chan, KPADStatus* samples, uint32_t length) {
  if (!WPADValidChannel(chan) || samples == nullptr) return 0;
  OSInterruptsOff off;
  WPADRemote& r = WPADControllers::Get().m_remotes[chan];
  const uint32_t count = r.unread < length ? r.unread : length;
  for (uint32_t i = 0; i < count; ++i) {
    // Walks backwards round the ring; adding the buffer size keeps the sum from going below zero.
    // With newest = 1, i = 3 reads slot (1 + 16 - 3) % 16 = 14.
    samples[i] = r.samples[(r.newest + kWPADSampleBuffer - i) % kWPADSampleBuffer];
  }
  // A button pressed in an earlier sample of this read (or in one the buffer has already dropped)
  // and still held counts as newly pressed in the newest one too: a reader that looks only at the
  // newest sample, once a frame, takes every press that lasts until its read, however many
  // retraces its frames take.
  if (count > 0) samples[0].trig |= r.pressedSinceRead & samples[0].hold;
  r.pressedSinceRead = 0;
  // Samples that did not fit are given up, not kept for the next call: with 5 unread and a length
  // of 1, the newest is returned and the other 4 are skipped.
  r.unread = 0;
  return static_cast<int32_t>(count);
}

void KPADSetPosParam(int32_t, float, float) {}
void KPADSetAccParam(int32_t, float, float) {}

void KPADEnableDPD(int32_t chan) {
  if (!WPADValidChannel(chan)) return;
  OSInterruptsOff off;
  WPADControllers::Get().m_remotes[chan].dpd = true;
}

// Only sets the flag, which InfoDone reports as info.dpd; the scripted pointer position is not
// changed.
void KPADDisableDPD(int32_t chan) {
  if (!WPADValidChannel(chan)) return;
  OSInterruptsOff off;
  WPADControllers::Get().m_remotes[chan].dpd = false;
}

// ---- Host side ----------------------------------------------------------------------------------

namespace {
uint32_t s_scriptLastFrame = 0;  // the frame of the script's last event
}  // namespace

bool WPADHostLoadScript(std::string_view text, std::string* error) {
  // Editors may begin a UTF-8 text with a byte-order mark: it is no part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  WPADInputScript script;
  // Parsed before interrupts are disabled and before any state changes, so a bad script leaves the
  // running one in place and a long one does not hold up the retrace.
  if (!script.Parse(text, error)) return false;
  HostVector<WPADScriptEvent> events = script.TakeEvents();
  OSInterruptsOff off;
  // Has to be read before the events are moved away below. The parser keeps frames in rising
  // order, so the last event has the highest frame.
  s_scriptLastFrame = events.empty() ? 0 : events.back().frame;
  WPADControllers& c = WPADControllers::Get();
  // The reset comes before SetScript, which applies the events already due. In the other order it
  // would undo the events of frame 0.
  c.ResetControllers();
  c.SetScript(std::move(events));
  return true;
}

uint32_t WPADHostScriptLastFrame() { return s_scriptLastFrame; }

// Checks the file, reads it whole into host memory and hands it to WPADHostLoadScript. Each
// failure before that call returns without touching the current script. The text can be freed on
// return, because the events hold numbers and no views into it.
bool WPADHostLoadScriptFile(const char* path, std::string* error) {
  const std::string name = path != nullptr ? path : "";
  auto fail = [&](const std::string& what) {
    if (error != nullptr) *error = what;
    return false;
  };
  if (name.empty()) return fail("the input script needs a file name");
  // The file is checked before it is read: a directory, a device or a pipe is no script, and a
  // file beyond the limit is refused before any of it is held in memory.
  struct stat info {};
  if (stat(name.c_str(), &info) != 0) {
    return fail("cannot read the input script " + name + ": " + std::strerror(errno));
  }
  if (S_ISDIR(info.st_mode)) return fail("the input script " + name + " is a directory");
  if (!S_ISREG(info.st_mode)) return fail("the input script " + name + " is not a regular file");
  if (uint64_t(info.st_size) > kWPADHostScriptSizeLimit) {
    return fail("the input script " + name + " has " + std::to_string(info.st_size) +
                " bytes, more than the " + std::to_string(kWPADHostScriptSizeLimit >> 20) +
                " MiB an input script may have");
  }
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    return fail("cannot read the input script " + name + ": " + std::strerror(errno));
  }
  // The text lives in host memory; reading stops at the limit should the file grow meanwhile.
  HostString text;
  char block[65536];
  size_t got = 0;
  bool tooLarge = false;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
    // Tested before the block is added, so the text never grows past the limit. A file of exactly
    // 16777216 bytes is still accepted.
    if (text.size() + got > kWPADHostScriptSizeLimit) {
      tooLarge = true;
      break;
    }
    text.append(block, got);
  }
  // fread returns 0 both at the end of the file and on an error. ferror tells them apart and must
  // be asked before fclose ends the stream.
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (readError) return fail("cannot read the input script " + name);
  if (tooLarge) {
    return fail("the input script " + name + " has more than the " +
                std::to_string(kWPADHostScriptSizeLimit >> 20) + " MiB an input script may have");
  }
  if (!WPADHostLoadScript(std::string_view(text.data(), text.size()), error)) {
    if (error != nullptr) *error = name + ": " + *error;
    return false;
  }
  return true;
}

// Sets only buttons, pointer, stick and acceleration. Connection, attachment, battery and error
// remain as the script or the reset left them.
void WPADHostSetRemoteInput(int32_t chan, const WPADHostRemoteInput& input) {
  if (!WPADValidChannel(chan)) return;
  OSInterruptsOff off;
  WPADRemote& r = WPADControllers::Get().m_remotes[chan];
  r.held = input.held;
  r.pointerOn = input.pointerOn;
  // With the pointer off, the last position is kept and only pointerOn changes.
  if (input.pointerOn) r.pointer = KPADVec2{input.pointerX, input.pointerY};
  r.stick = KPADVec2{input.stickX, input.stickY};
  r.accel = KPADVec3{input.accelX, input.accelY, input.accelZ};
}

void WPADHostSetPadInput(int32_t chan, const WPADHostPadInput& input) {
  if (!WPADValidChannel(chan)) return;
  OSInterruptsOff off;
  WPADPad& p = WPADControllers::Get().m_pads[chan];
  p.connected = input.connected;
  // An unplugged port holds no buttons and, below, no running motor, whatever the input says.
  // Sticks and triggers are stored as given.
  p.buttons = input.connected ? input.buttons : 0;
  p.stick[0] = input.stickX;
  p.stick[1] = input.stickY;
  p.cstick[0] = input.cstickX;
  p.cstick[1] = input.cstickY;
  p.triggers[0] = input.triggerL;
  p.triggers[1] = input.triggerR;
  if (!input.connected) p.motor = false;
}

void WPADHostAdvance(uint32_t shownFrames) { WPADControllers::Get().Advance(shownFrames); }

const HostVector<WPADHostRumble>& WPADHostRumbleLog() { return WPADControllers::Get().m_log; }

// Can exceed the size of the log, which stops growing at its limit while the count goes on.
uint64_t WPADHostRumbleCount() {
  OSInterruptsOff off;
  return WPADControllers::Get().m_logCount;
}

void WPADHostClearRumbleLog() {
  OSInterruptsOff off;
  WPADControllers::Get().ClearLog();
}

bool WPADHostMotorOn(int32_t chan) {
  if (!WPADValidChannel(chan)) return false;
  OSInterruptsOff off;
  return WPADControllers::Get().m_remotes[chan].motor;
}

bool PADHostMotorOn(int32_t chan) {
  if (!WPADValidChannel(chan)) return false;
  OSInterruptsOff off;
  return WPADControllers::Get().m_pads[chan].motor;
}

void WPADHostReset() {
  OSInterruptsOff off;
  WPADControllers& c = WPADControllers::Get();
  // Set back before SetScript, which applies events up to the frame already shown.
  c.m_frame = 0;
  c.SetScript({});
  s_scriptLastFrame = 0;
  c.ResetControllers();
  c.ResetLibrary();
  c.ClearLog();
  s_alloc = nullptr;
  s_free = nullptr;
}
