// The engine's graphics device: the frame protocol (begin, end, flush on the GPU scheduler), the
// screen's size, aspect and widescreen layout, the background colour and the timing display. It
// holds the platform-neutral part; the console's device (ENgcGraphics) derives from it, starts the
// renderer, fills in the screen size and publishes itself through _pGfx. A global manager client
// with start order 4.
//
// Each frame: BeginFrame (the engine's pre-frame step) queues the frame-buffer set-up, the drawers
// open render contexts (Open), record and close them (Close), and EndFrame (the engine's post-frame
// step) queues the frame's completion event and the buffer swap. An immediate context's list goes
// to the scheduler when the context is closed; a display-list context's list goes back to the
// caller.
//
// The device creates and destroys every graphics object (contexts, display lists, textures,
// shaders, render surfaces, movies) through allocators that the platform device supplies, and
// counts the live textures, shaders and surfaces.
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "base/core/EGlobalManagerClient.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/TRect.h"

class EMovie;
class ERC;
class ERenderSurface;
class EResource;
class EShader;
class EShaderDef;
class ETexture;
struct ERenderSurfaceDef;
struct ETextureDef;
struct EViewport;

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
  // The platform writes a screenshot; none here.
  virtual bool GetScreenShot(const char* name) { return false; }
  virtual void GrabFrameBufferChunk32(int x, int y, int w, int h, unsigned int* out, int* pitch) {}
  // Unbinds the textures of stages 0 and 1 through an immediate context and marks the shaders'
  // selection stale.
  virtual void DeselectTextures();
  virtual void DiscardAllVram() {}
  virtual void ClearStencilBuffer() {}
  virtual void DoSwapBuffer(int parity) {}
  virtual EVec2 GetFrameBufferTextureCoordinate(EVec2 coordinate) { return coordinate; }
  virtual void ProcessFrameEffects() {}
  virtual void DoSetupFrameBuffer(int parity) {}
  virtual void SelectFrameBuffer(int index) {}
  // Display lists with 4096-byte groups; the platform device replaces this.
  virtual EDL* AllocDL(RCMode mode);
  virtual void FreeDL(EDL* list, RCMode mode);
  // A new context each time, deleted on release; the platform device replaces this.
  virtual ERC* AllocRC(RCMode mode);
  virtual void FreeRC(ERC* rc, RCMode mode);
  // The platform's objects; the platform device supplies them (none here).
  virtual ETexture* AllocTexture() { return nullptr; }
  virtual void FreeTexture(ETexture* texture) {}
  virtual EShader* AllocShader() { return nullptr; }
  virtual void FreeShader(EShader* shader) {}
  virtual ERenderSurface* AllocRenderSurface() { return nullptr; }
  virtual void FreeRenderSurface(ERenderSurface* surface) {}
  virtual EMovie* AllocMovie() = 0;
  virtual void FreeMovie(EMovie* movie) = 0;
  // Scale (0.5, 0.5, 0) followed by translation (0.5, 0.5, 1).
  virtual void SetUpNormalMapMatrix();
  virtual ETexture* GetShadowMapTexture() { return nullptr; }
  // The frame buffer set up for drawing the level's shadow map, and the map copied into the shadow
  // texture afterwards; a device without a shadow texture does neither.
  virtual void PrepareFrameBufferToRenderShadow(ERC* rc) { (void)rc; }
  virtual void CopyFrameBufferToShadowTexture(ERC* rc) { (void)rc; }
  virtual ERenderSurface* GetShadowMapRenderSurface() { return nullptr; }
  // (0, 0, width, height) of the screen; the mode is not used here.
  virtual void GetOutputRect(TRect<float>& rect, int mode);
  // Copies `rect` to `out`.
  virtual void GetScissorRect(TRect<float>* out, TRect<float>& rect, TRect<float>& other) {
    *out = rect;
  }
  // The platform draws the censor rectangles of the frame and clears them.
  virtual void DrawCensorRects(ERC* rc) {}

  // A context recording in `mode`, or null. An immediate context becomes the device's current one.
  virtual ERC* Open(RCMode mode);
  // Ends the context's list and releases the context. An immediate context's list is executed
  // (and destroyed after it) and null returned; a display-list context's list is returned to the
  // caller, who owns it.
  virtual EDL* Close(ERC* rc);
  virtual ETexture* GetFrameBufferTexture(int index) { return nullptr; }
  virtual ETexture* GetDepthBufferTexture() { return nullptr; }
  // Hands the list to the scheduler, which destroys it after execution when asked to.
  virtual void Execute(EDL* list, bool destroyAfter);
  virtual void Destroy(EDL* list);
  virtual bool NeedFlushToDestroy(EDL* list) { return true; }

  // A texture of the platform created from the definition; null (nothing counted) when there is
  // none or it cannot be created.
  virtual ETexture* CreateTexture(const ETextureDef& def, bool option);
  // Deselects both texture stages first when the renderer has the texture selected.
  virtual void Destroy(ETexture* texture);
  virtual bool NeedFlushToDestroy(ETexture* texture) { return true; }
  virtual ERenderSurface* CreateRenderSurface(const ERenderSurfaceDef& def);
  // Flushes first: the GPU may still draw into the surface.
  virtual void Destroy(ERenderSurface* surface);
  virtual bool NeedFlushToDestroy(ERenderSurface* surface) { return true; }
  // A new movie of the platform (AllocMovie), or null; give it back with Destroy.
  virtual EMovie* CreateMovie() { return AllocMovie(); }
  // Gives a movie back (FreeMovie); null is ignored.
  virtual void Destroy(EMovie* movie) { FreeMovie(movie); }
  virtual bool NeedFlushToDestroy(EMovie* movie) { return true; }
  virtual int GetLargestAvailableTextureMemoryBlock() { return -1; }
  virtual EShader* CreateShader(EShaderDef& def);
  virtual void Destroy(EShader* shader);
  virtual bool NeedFlushToDestroy(EShader* shader) { return true; }
  // A 32-byte aligned block from ModelHeap, or null. The name is not used.
  virtual void* AllocVertexData(unsigned long size, const char* name);
  // Flushes first, then gives the block back to ModelHeap.
  virtual void FreeVertexData(void* data);

  EDL* AllocDisplayList(RCMode mode) { return AllocDL(mode); }
  void DeallocateDL(EDL* list, RCMode mode) { FreeDL(list, mode); }
  // The context opened in immediate mode and not yet closed, or null.
  ERC* GetCurrentImmediateRC() const { return m_currentRC; }

  // The viewport that maps normalised device coordinates onto the pixel rectangle, with depth
  // running from the near value at the near plane to the far value at the far plane and y growing
  // downwards.
  void ComputeViewport(EViewport& viewport, const TRect<float>& rect);

  // Censor rectangles of this frame: up to 16; further ones are dropped.
  static constexpr int kMaxCensorRects = 16;
  void SetCensorRect(const EVec3& corner0, const EVec3& corner1, bool flag);
  int GetCensorRectCount() const { return m_censorCount; }
  bool IsCensorRectActive(int i) const { return m_censorActive[i]; }
  const EVec3& GetCensorRectCorner0(int i) const { return m_censorCorner0[i]; }
  const EVec3& GetCensorRectCorner1(int i) const { return m_censorCorner1[i]; }
  bool GetCensorRectFlag(int i) const { return m_censorFlag[i]; }

  // Live objects made by the create operations.
  int GetLiveRenderSurfaceCount() const { return m_liveSurfaces; }
  int GetLiveTextureCount() const { return m_liveTextures; }
  int GetLiveShaderCount() const { return m_liveShaders; }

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
  int32_t m_unused0 = -1;
  int32_t m_unused1 = -1;
  int32_t m_liveSurfaces = 0;
  int32_t m_liveTextures = 0;
  int32_t m_liveShaders = 0;
  int32_t m_liveOther = 0;
  EMat4 m_normalMapMatrix;
  EVec3 m_backgroundColour;
  int32_t m_backgroundAlpha = 255;
  EResource* m_systemFont = nullptr;
  EVec2 m_timingPosition;
  bool m_censorActive[kMaxCensorRects] = {};
  EVec3 m_censorCorner0[kMaxCensorRects];
  EVec3 m_censorCorner1[kMaxCensorRects];
  bool m_censorFlag[kMaxCensorRects] = {};
  int32_t m_censorCount = 0;
  float m_screenAspect = kNormalAspect;
  bool m_wideScreen = false;
  float m_wideScreenXScale = 1.0f;
  float m_wideScreenXOffset = 0.0f;
  float m_wideScreenXOffsetScaled = 0.0f;
  ERC* m_currentRC = nullptr;
  uint8_t m_currentFrameSetting = 0;
  uint8_t m_nextFrameSetting = 0;
};

// The graphics device; null before the console's device is constructed.
extern EGraphics* _pGfx;

// The device's widescreen x offset truncated to whole pixels.
int GetWidescreenOffset();
