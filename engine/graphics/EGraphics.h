// The engine's graphics device: the frame protocol (begin, end, flush on the GPU scheduler), the
// screen's size, aspect and widescreen layout, the background colour and the timing display. It
// holds the platform-neutral part; the console's device (ENgcGraphics) derives from it, starts the
// renderer, fills in the screen size and publishes itself through _pGfx. A global manager client
// with start order 4.
//
// Each frame: BeginFrame (the engine's pre-frame step) queues the frame-buffer set-up, the drawers
// record and send their lists, and EndFrame (the engine's post-frame step) queues the frame's
// completion event and the buffer swap.
//
// PENDING(ERC): the device also creates the render contexts, display lists, textures, shaders,
// render surfaces and movies; without them it only paces frames.
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "base/core/EGlobalManagerClient.h"

class EMovie;
class EResource;

class EGraphics : public EGlobalManagerClient {
 public:
  static constexpr int kManagerOrder = 4;
  // Widescreen layout: the picture is squeezed to 8/9 and shifted by 100 pixels on each side.
  static constexpr float kWideScreenXScale = 0.8888889f;
  static constexpr float kWideScreenXOffset = 100.0f;
  static constexpr float kWideAspect = 1.7777778f;
  static constexpr float kNormalAspect = 1.3333334f;
  // Vertical distance between the two lines of the timing display, in normalised screen units.
  static constexpr float kTimingLineStep = 0.0291667f;

  EGraphics();
  // Runs Shutdown; leaves the global manager (the client base does).
  ~EGraphics() override;
  EGraphics(const EGraphics&) = delete;
  EGraphics& operator=(const EGraphics&) = delete;

  bool ManagedStartup() override { return true; }
  void ManagedShutdown() override {}

  // Marks the device initialised, sets a black background with alpha 255 and a clear request, sets
  // up the normal-map matrix and starts the GPU scheduler, whose result it returns.
  virtual bool Init();
  virtual void Shutdown() {}
  // Queues the frame-buffer set-up for the current field (_evenodd) and marks the device in frame.
  virtual void BeginFrame();
  // Deselects the textures, leaves the frame, has the engine queue its frame event on the scheduler
  // and queues the swap with the engine's minimum number of retraces.
  virtual void EndFrame();
  // On the application thread only: sends the open immediate context, then flushes the scheduler.
  // Elsewhere it does nothing.
  virtual void Flush();
  virtual void SetBackgroundColor(const EVec3& colour, int alpha, bool clearRequest);
  virtual void GetBackgroundColor(EVec3& colour, int& alpha);
  virtual bool FrameBufferClearFlag() { return m_frameBufferClear; }
  virtual bool FrameBufferClearRequestFlag() { return m_frameBufferClearRequest; }
  // Depth runs from 1 at the near plane to 0 at the far plane.
  virtual float GetFarZVal() { return 0.0f; }
  virtual float GetNearZVal() { return 1.0f; }
  virtual float GetScreenAspect() { return m_screenAspect; }
  // Returns the previous aspect.
  virtual float SetScreenAspect(float aspect);
  virtual int GetActualScreenXSize() { return m_screenWidth; }
  virtual int GetActualScreenYSize() { return m_screenHeight; }
  virtual int GetMaxTextureXSize() { return 1024; }
  virtual int GetMaxTextureYSize() { return 1024; }
  // A new movie of the platform (AllocMovie), or null; give it back with Destroy.
  virtual EMovie* CreateMovie() { return AllocMovie(); }
  // Gives a movie back (FreeMovie); null is ignored.
  virtual void Destroy(EMovie* movie) { FreeMovie(movie); }
  virtual EMovie* AllocMovie() = 0;
  virtual void FreeMovie(EMovie* movie) = 0;
  // Unbinds the textures of stages 0 and 1; nothing is bound without a render context.
  // PENDING(ERC): unbinds them through the immediate render context.
  virtual void DeselectTextures() {}
  // Scale (0.5, 0.5, 0) followed by translation (0.5, 0.5, 1).
  virtual void SetUpNormalMapMatrix();

  int GetScreenXSize() const { return m_screenWidth; }
  int GetScreenYSize() const { return m_screenHeight; }
  float GetXPixelSize() const { return 1.0f / float(m_screenWidth); }
  float GetYPixelSize() const { return 1.0f / float(m_screenHeight); }
  void SetScreenXOffset(int offset) { m_screenXOffset = offset; }
  void SetScreenYOffset(int offset) { m_screenYOffset = offset; }
  int GetScreenXOffset() const { return m_screenXOffset; }
  int GetScreenYOffset() const { return m_screenYOffset; }

  // Widescreen layout: scale, offset in pixels, offset as a fraction of the screen width and
  // aspect.
  void SetWiiWideScreen(bool wide);
  bool GetWiiWideScreen() const { return m_wideScreen; }
  float GetWiiWideScreenXScale() const { return m_wideScreenXScale; }
  float GetWiiWideScreenXOffset() const { return m_wideScreenXOffset; }
  float GetWiiWideScreenXOffsetScaled() const { return m_wideScreenXOffsetScaled; }

  // The system font: referenced once when the font archive lists "systemfont", released again.
  void LoadSystemFont();
  void DeleteSystemFont();
  EResource* GetSystemFont() const { return m_systemFont; }
  // The frame-rate and CPU lines at a normalised screen position; switching on loads the font.
  void DisplayTiming(bool on, const EVec2& position);
  bool IsTimingDisplayed() const { return m_timingDisplay; }
  // Draws the timing lines when the display is on and the font is held.
  void DrawTiming();

  EMat4* GetNormalMapMatrix() { return &m_normalMapMatrix; }
  bool IsInFrame() const { return m_inFrame; }
  bool IsInitialised() const { return m_initialised; }

  // A per-frame setting chosen for the next frame; the renderer copies it into the current one when
  // the frame begins.
  uint8_t GetCurrentFrameSetting() const { return m_currentFrameSetting; }
  uint8_t GetNextFrameSetting() const { return m_nextFrameSetting; }
  void SetNextFrameSetting(uint8_t setting) { m_nextFrameSetting = setting; }
  void BeginFrameSettings() { m_currentFrameSetting = m_nextFrameSetting; }

 protected:
  bool m_inFrame = false;
  bool m_initialised = false;
  bool m_frameBufferClear = true;
  bool m_frameBufferClearRequest = true;
  bool m_timingDisplay = false;
  int32_t m_screenWidth = -1;
  int32_t m_screenHeight = -1;
  int32_t m_screenXOffset = 0;
  int32_t m_screenYOffset = 0;
  EMat4 m_normalMapMatrix;
  EVec3 m_backgroundColour;
  int32_t m_backgroundAlpha = 255;
  EResource* m_systemFont = nullptr;
  EVec2 m_timingPosition;
  float m_screenAspect = kNormalAspect;
  bool m_wideScreen = false;
  float m_wideScreenXScale = 1.0f;
  float m_wideScreenXOffset = 0.0f;
  float m_wideScreenXOffsetScaled = 0.0f;
  uint8_t m_currentFrameSetting = 0;
  uint8_t m_nextFrameSetting = 0;
};

// The graphics device; null before the console's device is constructed.
extern EGraphics* _pGfx;

// The device's widescreen x offset truncated to whole pixels.
int GetWidescreenOffset();
