#include "platform/host/HostWindow.h"

#include <SDL.h>

#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/ax/AXHost.h"
#include "platform/gx/GXCopyUnit.h"
#include "platform/gx/GXPngWriter.h"
#include "platform/os/HostAlloc.h"
#include "platform/sc/sc.h"
#include "platform/wpad/WPADHost.h"
#include "platform/wpad/pad.h"

namespace {

constexpr int kMaxControllers = 4;
// A shaken remote swings its nunchuk's acceleration between these, one way per retrace.
constexpr float kShakeG = 2.5f;
// The window's first size: the picture's height, its width from the aspect.
constexpr int kWindowHeight = 480;

}  // namespace

// What the devices give, as the window's thread sees them.
struct HostWindowDeviceState {
  bool used = false;  // any control was used: from then on the window drives remote 0
  uint32_t remoteHeld = 0;
  // Buttons pressed since the controls last reached the remote and the pad: a press released
  // before a frame takes it (a quick tap, or a window thread that pumps late) still counts once.
  uint32_t remotePressed = 0;
  uint16_t padPressed = 0;
  bool shake = false;
  bool pointerOn = false;
  float pointerX = 0, pointerY = 0;
  int stickKeys[4] = {};  // up, down, left, right held
  float stickAxisX = 0, stickAxisY = 0;
  bool padUsed = false;
  uint16_t padButtons = 0;
  float padAxes[6] = {};  // stick x y, c-stick x y, triggers l r: -1..1 or 0..1
};

struct HostWindow::State {
  HostWindowConfig config;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0, textureHeight = 0;
  SDL_GameController* controllers[kMaxControllers] = {};
  bool fullscreen = false;
  // The sound device (0: none) and the bytes of sound handed to it.
  SDL_AudioDeviceID sound = 0;
  std::atomic<uint64_t> soundBytes{0};

  // Shared with the retrace, under the mutex.
  std::mutex mutex;
  HostVector<uint8_t> frame;  // the XFB shown (YUV 4:2:2)
  int frameWidth = 0, frameHeight = 0;
  bool black = true;
  uint64_t frameSerial = 0;  // changes with every frame or blanking handed over
  uint64_t frameNumber = 0;
  bool wide = false;  // 16:9
  HostWindowDeviceState devices;
  bool motor = false;
  uint32_t retraces = 0;

  // The window's thread only.
  uint64_t shownSerial = 0;
  uint64_t shownNumber = 0;
  HostVector<uint8_t> yuv;
  int yuvWidth = 0, yuvHeight = 0;
  HostVector<uint8_t> rgb;
  bool shownWide = false;
  bool motorRunning = false;
  HostWindowDeviceState local;
  SDL_Rect picture{0, 0, 0, 0};
};

HostWindow::HostWindow() : m_state(HostNew<State>()) {}

HostWindow::~HostWindow() {
  Close();
  HostDelete(m_state);
}

namespace {

// At most this much sound waits in the device's queue: a run whose console time goes faster than
// the host's (virtual time) drops frames rather than falling ever further behind.
constexpr uint32_t kMaxQueuedSoundBytes = 32000 * 4 / 4;  // a quarter of a second

void QueueSound(const int16_t* samples, uint32_t count, void* context) {
  auto* s = static_cast<HostWindow::State*>(context);
  const uint32_t bytes = count * sizeof(int16_t);
  if (SDL_GetQueuedAudioSize(s->sound) + bytes > kMaxQueuedSoundBytes) return;
  if (SDL_QueueAudio(s->sound, samples, bytes) == 0) s->soundBytes += bytes;
}

// The console's output, 32 kHz 16-bit stereo, goes to the host's default sound device as the mixer
// plays it. Without a sound device the window still opens, silent.
void OpenSound(HostWindow::State& s) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "tuks: no sound: %s\n", SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = 32000;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;
  s.sound = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (s.sound == 0) {
    std::fprintf(stderr, "tuks: no sound: %s\n", SDL_GetError());
    return;
  }
  AXHostSetOutputSink(&QueueSound, &s);
  SDL_PauseAudioDevice(s.sound, 0);
}

}  // namespace

bool HostWindowDriverShows(const char* driver) {
  for (const char* hidden : {"offscreen", "dummy", "evdev"}) {
    if (SDL_strcasecmp(driver, hidden) == 0) return false;
  }
  return true;
}

bool HostWindow::Open(const HostWindowConfig& config, std::string* error) {
  State& s = *m_state;
  s.config = config;
  // SDL's software renderer and a plain X framebuffer: the GPU drivers' renderers load C++
  // libraries (and start threads) whose allocations would reach the game program's operator new,
  // and so the game's heaps, from threads the OS stand-in does not know.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing (offscreen, dummy, the console's
  // input devices): the window would open and no one would see it. Only when asked for by name
  // (SDL_VIDEODRIVER) are they used.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && !HostWindowDriverShows(driver) &&
      (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
    if (error) {
      *error = std::string("cannot open a window: no display (SDL found only its ") + driver +
               " video driver; DISPLAY or WAYLAND_DISPLAY names a display)";
    }
    SDL_Quit();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const bool wide = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9;
  s.wide = s.shownWide = wide;
  const int width = wide ? kWindowHeight * 16 / 9 : kWindowHeight * 4 / 3;
  s.window = SDL_CreateWindow(config.title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                              kWindowHeight, SDL_WINDOW_RESIZABLE);
  if (s.window != nullptr) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (s.renderer == nullptr) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    Close();
    return false;
  }
  OpenSound(s);
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  SDL_RenderPresent(s.renderer);
  return true;
}

void HostWindow::Close() {
  State& s = *m_state;
  if (s.sound != 0) {
    AXHostSetOutputSink(nullptr, nullptr);
    SDL_CloseAudioDevice(s.sound);
    s.sound = 0;
  }
  for (SDL_GameController*& c : s.controllers) {
    if (c != nullptr) SDL_GameControllerClose(c);
    c = nullptr;
  }
  if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
  if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
  if (s.window != nullptr) SDL_DestroyWindow(s.window);
  const bool wasOpen = s.window != nullptr;
  s.texture = nullptr;
  s.renderer = nullptr;
  s.window = nullptr;
  if (wasOpen) SDL_Quit();
}

uint64_t HostWindow::SoundBytesQueued() const { return m_state->soundBytes.load(); }

uint32_t HostWindow::SdlWindowId() const {
  return m_state->window != nullptr ? SDL_GetWindowID(m_state->window) : 0;
}

// ---- The retrace's side ---------------------------------------------------------------------

void HostWindow::OnRetrace(const VIHostRetrace& retrace, uint64_t frameNumber) {
  State& s = *m_state;
  HostWindowDeviceState devices;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.retraces;
    s.wide = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9;
    const bool blackChanged = retrace.black != s.black;
    if ((retrace.newFrame || blackChanged) && retrace.frameBuffer != nullptr) {
      const size_t size = size_t(retrace.width) * size_t(retrace.height) * 2;
      s.frame.resize(size);
      std::memcpy(s.frame.data(), retrace.frameBuffer, size);
      s.frameWidth = retrace.width;
      s.frameHeight = retrace.height;
      s.black = retrace.black;
      s.frameNumber = frameNumber;
      ++s.frameSerial;
    } else if (blackChanged) {
      s.black = retrace.black;
      ++s.frameSerial;
    }
    devices = s.devices;
    if (retrace.newFrame) {
      s.devices.remotePressed = 0;
      s.devices.padPressed = 0;
    }
    s.motor = WPADHostMotorOn(0) || PADHostMotorOn(0);
  }
  // The controls reach the remote and the pad only on a retrace that shows a new frame, as a
  // script's lines do. The controllers take a sample every retrace, and the game reads them once
  // a frame, right after the frame's first retrace, looking at the newest sample: a press handed
  // over on a retrace between two frames would begin in a sample the game never looks at, and the
  // buttons it takes as presses (A, B, PLUS, MINUS, 1, 2) would be lost.
  if (!retrace.newFrame) return;
  if (devices.used) {
    WPADHostRemoteInput remote;
    remote.held = devices.remoteHeld | devices.remotePressed;
    remote.pointerOn = devices.pointerOn;
    remote.pointerX = devices.pointerX;
    remote.pointerY = devices.pointerY;
    const float keyX = float(devices.stickKeys[3] - devices.stickKeys[2]);
    const float keyY = float(devices.stickKeys[0] - devices.stickKeys[1]);
    remote.stickX = keyX != 0 ? keyX : devices.stickAxisX;
    remote.stickY = keyY != 0 ? keyY : devices.stickAxisY;
    if (devices.shake) remote.accelY = (s.retraces & 1) ? kShakeG : -kShakeG;
    WPADHostSetRemoteInput(0, remote);
  }
  if (devices.padUsed) {
    WPADHostPadInput pad;
    pad.connected = true;
    pad.buttons = uint16_t(devices.padButtons | devices.padPressed);
    auto stick = [](float v) {
      return int8_t(std::lround(std::fmax(-1.f, std::fmin(1.f, v)) * 127));
    };
    auto trigger = [](float v) {
      return uint8_t(std::lround(std::fmax(0.f, std::fmin(1.f, v)) * 255));
    };
    pad.stickX = stick(devices.padAxes[0]);
    pad.stickY = stick(devices.padAxes[1]);
    pad.cstickX = stick(devices.padAxes[2]);
    pad.cstickY = stick(devices.padAxes[3]);
    pad.triggerL = trigger(devices.padAxes[4]);
    pad.triggerR = trigger(devices.padAxes[5]);
    WPADHostSetPadInput(0, pad);
  }
}

// ---- The window's side ----------------------------------------------------------------------

namespace {

// The picture's place in the window: as large as fits with the console's aspect, centred.
SDL_Rect PictureRect(int windowWidth, int windowHeight, bool wide) {
  const double aspect = wide ? 16.0 / 9.0 : 4.0 / 3.0;
  int w = windowWidth, h = int(std::lround(windowWidth / aspect));
  if (h > windowHeight) {
    h = windowHeight;
    w = int(std::lround(windowHeight * aspect));
  }
  return SDL_Rect{(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

void PressDigital(HostWindowDeviceState& d, const HostControlAction& a, bool down) {
  auto set = [down](uint32_t& bits, uint32_t bit) { bits = down ? (bits | bit) : (bits & ~bit); };
  switch (a.target) {
    case HostControlTarget::RemoteButton:
    case HostControlTarget::NunchukButton:
      set(d.remoteHeld, a.bits);
      if (down) d.remotePressed |= a.bits;
      d.used = true;
      break;
    case HostControlTarget::NunchukUp:
    case HostControlTarget::NunchukDown:
    case HostControlTarget::NunchukLeft:
    case HostControlTarget::NunchukRight:
      d.stickKeys[int(a.target) - int(HostControlTarget::NunchukUp)] = down ? 1 : 0;
      d.used = true;
      break;
    case HostControlTarget::Shake:
      d.shake = down;
      d.used = true;
      break;
    case HostControlTarget::PadButton: {
      uint32_t bits = d.padButtons;
      set(bits, a.bits);
      d.padButtons = uint16_t(bits);
      if (down) d.padPressed = uint16_t(d.padPressed | a.bits);
      d.padUsed = true;
      break;
    }
    default:
      break;
  }
}

}  // namespace

bool HostWindow::Screenshot(char* path, size_t capacity) {
  State& s = *m_state;
  if (s.renderer == nullptr) return false;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  // What the window shows, drawn again and read back before it is presented.
  SDL_RenderClear(s.renderer);
  if (s.texture != nullptr) SDL_RenderCopy(s.renderer, s.texture, nullptr, &s.picture);
  HostVector<uint8_t> pixels(size_t(w) * size_t(h) * 3);
  const bool read =
      SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGB24, pixels.data(), w * 3) == 0;
  SDL_RenderPresent(s.renderer);
  if (!read) return false;
  const int n = std::snprintf(path, capacity, "%s/screenshot-%05" PRIu64 ".png",
                              s.config.screenshotDir.c_str(), s.shownNumber);
  if (n < 0 || size_t(n) >= capacity) return false;
  return GXPngWriteRgb(path, pixels.data(), w, h);
}

void HostWindow::Loop(bool (*finished)(), void (*onClose)()) {
  State& s = *m_state;
  while (!finished()) {
    SDL_Event e;
    bool screenshot = false;
    if (SDL_WaitEventTimeout(&e, 4)) {
      do {
        switch (e.type) {
          case SDL_QUIT:
            onClose();
            break;
          case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) onClose();
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) s.local.pointerOn = false;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_EXPOSED) {
              s.shownSerial = 0;  // draw again
            }
            break;
          case SDL_KEYDOWN:
          case SDL_KEYUP:
          case SDL_MOUSEBUTTONDOWN:
          case SDL_MOUSEBUTTONUP:
          case SDL_CONTROLLERBUTTONDOWN:
          case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN ||
                              e.type == SDL_CONTROLLERBUTTONDOWN;
            const HostControlBinding* b = nullptr;
            if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
              if (e.key.repeat) break;
              b = s.config.controls.Find(HostControlSource::Key, e.key.keysym.scancode);
            } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
              b = s.config.controls.Find(HostControlSource::Mouse, e.button.button);
            } else {
              b = s.config.controls.Find(HostControlSource::Button, e.cbutton.button);
            }
            if (b == nullptr) break;
            for (int i = 0; i < b->count; ++i) {
              const HostControlAction& a = b->actions[i];
              if (a.target == HostControlTarget::Screenshot) {
                screenshot = screenshot || down;
              } else if (a.target == HostControlTarget::Fullscreen) {
                if (down) {
                  s.fullscreen = !s.fullscreen;
                  SDL_SetWindowFullscreen(s.window,
                                          s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                }
              } else {
                PressDigital(s.local, a, down);
              }
            }
            break;
          }
          case SDL_MOUSEMOTION: {
            const SDL_Rect& r = s.picture;
            if (r.w > 0 && r.h > 0) {
              s.local.pointerOn = true;
              s.local.pointerX =
                  std::fmax(-1.f, std::fmin(1.f, 2.f * float(e.motion.x - r.x) / float(r.w) - 1.f));
              s.local.pointerY =
                  std::fmax(-1.f, std::fmin(1.f, 2.f * float(e.motion.y - r.y) / float(r.h) - 1.f));
              s.local.used = true;
            }
            break;
          }
          case SDL_CONTROLLERAXISMOTION: {
            const HostControlBinding* b =
                s.config.controls.Find(HostControlSource::Axis, e.caxis.axis);
            if (b == nullptr) break;
            const float v = float(e.caxis.value) / 32767.f;
            // Controllers count down as positive; the console counts up as positive.
            const bool vertical = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY ||
                                  e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY;
            for (int i = 0; i < b->count; ++i) {
              const HostControlAction& a = b->actions[i];
              HostWindowDeviceState& d = s.local;
              switch (a.target) {
                case HostControlTarget::PointerX:
                  d.pointerOn = true;
                  d.pointerX = v;
                  d.used = true;
                  break;
                case HostControlTarget::PointerY:
                  d.pointerOn = true;
                  d.pointerY = v;
                  d.used = true;
                  break;
                case HostControlTarget::NunchukStickX:
                  d.stickAxisX = v;
                  d.used = true;
                  break;
                case HostControlTarget::NunchukStickY:
                  d.stickAxisY = vertical ? -v : v;
                  d.used = true;
                  break;
                case HostControlTarget::PadStickX:
                case HostControlTarget::PadStickY:
                case HostControlTarget::PadCStickX:
                case HostControlTarget::PadCStickY:
                case HostControlTarget::PadTriggerL:
                case HostControlTarget::PadTriggerR: {
                  const int index = int(a.target) - int(HostControlTarget::PadStickX);
                  const bool yAxis = a.target == HostControlTarget::PadStickY ||
                                     a.target == HostControlTarget::PadCStickY;
                  d.padAxes[index] = yAxis && vertical ? -v : v;
                  d.padUsed = true;
                  break;
                }
                default:
                  PressDigital(d, a, v > 0.5f);
                  break;
              }
            }
            break;
          }
          case SDL_CONTROLLERDEVICEADDED:
            for (SDL_GameController*& c : s.controllers) {
              if (c == nullptr) {
                c = SDL_GameControllerOpen(e.cdevice.which);
                break;
              }
            }
            break;
          case SDL_CONTROLLERDEVICEREMOVED:
            for (SDL_GameController*& c : s.controllers) {
              if (c != nullptr &&
                  SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == e.cdevice.which) {
                SDL_GameControllerClose(c);
                c = nullptr;
              }
            }
            break;
          default:
            break;
        }
      } while (SDL_PollEvent(&e));
    }

    // Hand the controls over, take the newest frame.
    bool present = false;
    bool motor = false;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      // Presses not yet taken by a frame stay until one takes them.
      const uint32_t remotePressed = s.devices.remotePressed | s.local.remotePressed;
      const uint16_t padPressed = uint16_t(s.devices.padPressed | s.local.padPressed);
      s.devices = s.local;
      s.devices.remotePressed = remotePressed;
      s.devices.padPressed = padPressed;
      s.local.remotePressed = 0;
      s.local.padPressed = 0;
      motor = s.motor;
      if (s.frameSerial != s.shownSerial || s.wide != s.shownWide) {
        s.shownSerial = s.frameSerial;
        s.shownWide = s.wide;
        s.shownNumber = s.frameNumber;
        present = true;
        s.yuv.clear();
        if (!s.black) s.yuv.assign(s.frame.begin(), s.frame.end());
        s.yuvWidth = s.frameWidth;
        s.yuvHeight = s.frameHeight;
      }
    }
    if (present) {
      if (s.yuv.empty()) {
        s.rgb.clear();
      } else {
        const int w = s.yuvWidth, h = s.yuvHeight;
        s.rgb.resize(size_t(w) * size_t(h) * 3);
        for (int y = 0; y < h; ++y)
          GXCopyUnit::YcbcrRowToRgb(s.yuv.data() + size_t(y) * size_t(w) * 2, w,
                                    s.rgb.data() + size_t(y) * size_t(w) * 3);
        if (s.texture == nullptr || s.textureWidth != w || s.textureHeight != h) {
          if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
          s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB24,
                                        SDL_TEXTUREACCESS_STREAMING, w, h);
          s.textureWidth = w;
          s.textureHeight = h;
        }
      }
    }
    if (present) {
      int ww = 0, wh = 0;
      SDL_GetRendererOutputSize(s.renderer, &ww, &wh);
      s.picture = PictureRect(ww, wh, s.shownWide);
      SDL_RenderClear(s.renderer);
      if (!s.rgb.empty() && s.texture != nullptr) {
        SDL_UpdateTexture(s.texture, nullptr, s.rgb.data(), s.textureWidth * 3);
        SDL_RenderCopy(s.renderer, s.texture, nullptr, &s.picture);
      } else if (s.texture != nullptr) {
        SDL_DestroyTexture(s.texture);  // a blank screen: nothing to draw again
        s.texture = nullptr;
        s.textureWidth = s.textureHeight = 0;
      }
      SDL_RenderPresent(s.renderer);
    }
    if (screenshot) {
      char path[4096];
      if (!Screenshot(path, sizeof path)) {
        std::fprintf(stderr, "cannot write a screenshot into %s\n", s.config.screenshotDir.c_str());
      }
    }
    if (motor != s.motorRunning) {
      s.motorRunning = motor;
      for (SDL_GameController* c : s.controllers) {
        if (c != nullptr)
          SDL_GameControllerRumble(c, motor ? 0xFFFF : 0, motor ? 0xFFFF : 0, motor ? 60000 : 0);
      }
    }
  }
}
