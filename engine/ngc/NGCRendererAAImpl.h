// The renderer's frame-buffer set-up: prepares the embedded frame buffer for the frame's single
// scene pass, copies the finished picture into the external frame buffer, and can keep a half-size
// copy of each finished frame as a texture (for effects that show the previous frame). It installs
// the anti-aliasing sample pattern and the deflicker filter but keeps multisampling off.
#pragma once

#include <cstdint>

struct GXRenderModeObj;
class ENgcRenderStateCache;

class NGCRendererAAImpl {
 public:
  static const uint8_t kVerticalFilterOn[7];
  static const uint8_t kAASamplePatternOn[12][2];

  // Keeps references to the renderer's render mode and to its pointer to the current external frame
  // buffer.
  NGCRendererAAImpl(GXRenderModeObj& renderMode, void*& currentFrameBuffer);
  // Frees the previous-frame buffer.
  ~NGCRendererAAImpl();
  NGCRendererAAImpl(const NGCRendererAAImpl&) = delete;
  NGCRendererAAImpl& operator=(const NGCRendererAAImpl&) = delete;

  // Writes the filter and sample pattern into the render mode, switches its anti-aliasing off and
  // allocates the previous-frame buffer (half size, RGB565). Runs once, before any frame.
  void Init();
  int GetNumberOfFullScenePasses() const { return 1; }
  // Dither on, the pixel format, the copy filter and the whole frame's scissor, straight to the
  // GPU; a given render state cache records the dither and scissor sent.
  void BeginFullScenePass(int pass, ENgcRenderStateCache* cache = nullptr);
  void EndFullScenePass(int pass) {}
  // The previous-frame copy when enabled, then the display copy into the current external frame
  // buffer (clearing the embedded one).
  void EndFrame();
  // Null before Init.
  void* GetPreviousFrameBuffer(int& width, int& height) const;
  void EnablePrevFrameCopy(bool on) { m_prevFrameCopy = on; }
  void ForceDisableAA(bool on) { m_forceDisableAA = on; }
  bool IsPrevFrameCopyEnabled() const { return m_prevFrameCopy; }
  bool IsAAForcedOff() const { return m_forceDisableAA; }

 private:
  void CheckForPrevFrameCopy();
  void SinglePassFrameBufferCopy();

  bool m_prevFrameCopy = false;
  bool m_forceDisableAA = false;
  GXRenderModeObj& m_renderMode;
  void*& m_currentFrameBuffer;
  void* m_prevFrameBuffer = nullptr;
};
