// The console's GPU renderer and the pacing of frames. It sets up the video and the GPU, owns the
// two external frame buffers, and runs the frame commands that the scheduler hands it: begin frame,
// end frame, swap, flush. A frame that ends is copied into the current external frame buffer and a
// GPU breakpoint is armed after its last command; when the GPU reaches it (BreakPtCallback) the
// frame is finished, and the video retrace callback shows it no sooner than two retraces after the
// previous one, releases the copy lock and signals the engine's frame event. So the game shows at
// most 30 frames a second at 60 Hz (25 at 50 Hz) and, with a frame event of at most 2, runs at most
// two frames ahead of the display. The idle thread's watchdog pushes a finished frame through when
// the GPU stalls for more than 60 retraces.
//
// Frame states: ending (copy lock held, breakpoint armed) -> finished (s_frameAvailable) -> shown.
//
// The frame protocol here needs none of the render context's parts:
// PENDING(ENgcRC): the render state cache, the texture-environment stages, the lighting and the
// execution of recorded display lists.
#pragma once

#include <cstdint>

#include "base/EVec3.h"
#include "engine/graphics/ERenderer.h"
#include "engine/ngc/NGCRendererAAImpl.h"
#include "engine/ngc/NGCRendererFogImpl.h"
#include "platform/gx/gx.h"

class EEvent;
class EMutex;
class ETexture;

// A command of the scheduler: its type and arguments.
struct ENgcRendCommand {
  enum Type : int32_t { kBeginFrame = 1, kDisplayList = 2, kEndFrame = 3, kSwap = 4, kFlush = 5 };
  int32_t type;
  int32_t parity = 0;       // begin frame, swap: the frame-buffer parity
  int32_t minRetraces = 0;  // swap
  EEvent* event = nullptr;  // end frame: signalled when the frame is shown
};

class ENgcRenderer : public ERenderer {
 public:
  static constexpr uint32_t kFifoSize = 884736;
  // Retraces without a finished frame before the watchdog forces the pending frame through.
  static constexpr int kWaitCount = 60;
  static constexpr int kMorphWeightCount = 24;
  static constexpr int kCurrentTextureCount = 8;
  static constexpr uint32_t kClearDepth = 0xFFFFFF;
  static constexpr uint8_t kClearAlpha = 127;

  // Publishes the renderer in _pRend; chooses _tvHZ from the video standard.
  ENgcRenderer();
  ~ENgcRenderer() override;

  ETexture* GetCurrentTexture(int stage) override;
  int GetNumberOfFullScenePasses() override { return m_aa.GetNumberOfFullScenePasses(); }
  void BeginFullScenePass(int pass) override { m_aa.BeginFullScenePass(pass); }
  void EndFullScenePass(int pass) override { m_aa.EndFullScenePass(pass); }

  // Starts the video and the GPU; width and height receive the frame buffer's width and the
  // embedded frame buffer's height. True.
  bool Init(int& width, int& height);
  bool InitVideo(int& width, int& height);
  void InitGX(GXRenderModeObj* mode);
  void InitGXVertexFormats();
  void InitData();

  // The copy-clear colour (alpha kClearAlpha) and whether frames are cleared; sent to the GPU once
  // it is set up. The integer is not used.
  void SetClearColor(const EVec3& colour, int unused, bool clear);
  // Shows the current frame buffer, moves to the other and waits for the retrace.
  void CycleToNextFrameBuffer();
  // The video mode, or null before the frame buffers exist.
  const GXRenderModeObj* GetRenderMode() const;
  // The frame buffer on the screen (the one that is not the current one).
  void* GetExternalFrameBuffer() const;
  void* GetCurrentFrameBuffer() const { return m_currentFrameBuffer; }
  int GetFrameBufferIndex() const { return m_frameBufferIndex; }
  uint32_t GetFrameBufferSize() const { return m_frameBufferSize; }
  uint32_t GetLastSwapRetrace() const { return m_lastSwapRetrace; }
  bool IsGXInitialised() const { return m_gxInitialised; }
  bool IsClearEnabled() const { return m_clearEnabled; }
  GXColor GetClearColor() const { return m_clearColour; }

  // Retraces since a finished frame was last seen (-1 before the first), 0 while one waits. With
  // interrupts disabled, as the watchdog reads it.
  int GetMissedVBlankCount() const;
  void ResetMissedVBlankCount();
  // The GPU watchdog, run by the engine's idle loop.
  void CheckRenderFIFOError();
  // Marks the pending frame finished when the GPU is still reading commands, and disarms its
  // breakpoint so that the GPU reaching it later does not finish the frame again.
  void ForceFIFOComplete();

  void EnablePrevFrameCopy(bool on) { m_aa.EnablePrevFrameCopy(on); }
  void ForceDisableFullSceneAA(bool on) { m_aa.ForceDisableAA(on); }
  void ForceDisableFog(bool on) { m_fog.ForceDisable(on); }
  NGCRendererAAImpl& GetAA() { return m_aa; }
  NGCRendererFogImpl& GetFog() { return m_fog; }
  // Copies the 24 morph weights while morphing is enabled.
  void VertexMorphWeightsList(const float* weights);
  const float* GetMorphWeights() const { return m_morphWeights; }

  // The scheduler's commands, each run at once on the calling thread.
  void QueueBeginFrame(int parity);
  void QueueEndFrame(EEvent* event);
  void QueueSwap(int parity, int minRetraces);
  void Flush();
  void RunCommand(const ENgcRendCommand& command);

  // Interrupt level: the GPU reached the frame's breakpoint; a draw-sync token; every video
  // retrace.
  static void BreakPtCallback();
  static void DrawSyncCallback(uint16_t token);
  static void VIPreRetraceCallback(uint32_t retraceCount);

  // Held from the end of a frame until that frame is shown.
  static EMutex s_copyMutex;
  // The frame's state. The callbacks above change it under the interrupt lock; EndFrame sets the
  // event and the buffer before it arms, with interrupts disabled, the breakpoint after which a
  // callback reads them; the watchdog reads the counts with interrupts disabled.
  static bool s_frameAvailable;
  static bool s_breakPointSet;
  static EEvent* s_frameEvent;
  static void* s_frameXfb;
  static uint16_t s_lastTokenFromGX;
  static int32_t s_missedVBlanks;

 private:
  void BeginFrame(const ENgcRendCommand& command);
  void EndFrame(const ENgcRendCommand& command);
  void Swap(const ENgcRendCommand& command);
  void Flush(const ENgcRendCommand& command);

  int32_t m_frameBufferIndex = 0;
  void* m_frameBuffers[2] = {nullptr, nullptr};
  void* m_currentFrameBuffer = nullptr;
  uint32_t m_frameBufferSize = 0;
  uint32_t m_frameBufferStride = 0;
  uint32_t m_frameBufferCapacity = 0;
  void* m_fifoMemory = nullptr;
  uint32_t m_lastSwapRetrace = 0;
  bool m_clearEnabled = true;
  GXRenderModeObj m_renderMode{};
  GXColor m_clearColour = {0, 0, 0, kClearAlpha};
  uint32_t m_clearDepth = kClearDepth;
  GXFifoObj* m_fifo = nullptr;
  Mtx m_worldMatrix;
  bool m_gxInitialised = false;
  bool m_tevDirty = true;
  bool m_lightingDirty = true;
  uint8_t m_softwareLightCount = 0;
  bool m_morphWeightsEnabled = true;
  float m_morphWeights[kMorphWeightCount] = {};
  ETexture* m_currentTextures[kCurrentTextureCount] = {};
  NGCRendererAAImpl m_aa;
  NGCRendererFogImpl m_fog;
};

// Lets the render context record geometry as prebuilt GPU display lists.
extern bool _ngcUseGXDisplayList;
// Serialises the building of GPU display lists.
extern EMutex _ngcCreateGXMutex;
extern GXLightObj gBaseDirLightObj;
extern GXLightObj gBasePointLightObj;
// 50 for the 50 Hz standard outside its 60 Hz mode, else 60.
extern int32_t _tvHZ;
// _tvHZ divided by the retraces between the last two shown frames.
extern int32_t _fps;
// Frame statistics, published at each swap.
extern uint32_t _ngcFrameCount;
extern uint32_t _vertsperframe;
extern float _aveclockspervert;
extern float _avestriplength;
extern uint32_t _ngcVerts;
extern uint32_t _ngcStrips;
extern float _ngcAveClocksPerVert;
extern float _ngcAveStripLength;
extern uint32_t _ngcStateChangesPerFrame;

// True when the GPU reports its command read as idle.
bool IsReadIdle();

extern ENgcRenderer _ngcRenderer;
