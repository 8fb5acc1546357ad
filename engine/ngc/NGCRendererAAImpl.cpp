/*
 * Sets the GPU up for a frame's scene pass and copies the finished picture out of the embedded
 * frame buffer. Init must come first, since the pass set-up sends the filter and sample pattern
 * that it stores in the shared render mode. EndFrame then takes the optional half-size copy and
 * the display copy, in that order.
 */
#include "engine/ngc/NGCRendererAAImpl.h"

#include <cstring>

#include "base/memory/QvHeap.h"
#include "engine/ngc/ENgcRenderStateCache.h"
#include "platform/gx/gx.h"

const uint8_t NGCRendererAAImpl::kVerticalFilterOn[7] = {7, 10, 10, 10, 10, 10, 7};
const uint8_t NGCRendererAAImpl::kAASamplePatternOn[12][2] = {
    {3, 3}, {10, 5}, {5, 10}, {7, 2}, {2, 7},  {9, 9},
    {7, 2}, {2, 7},  {9, 9},  {3, 3}, {10, 5}, {5, 10},
};

NGCRendererAAImpl::NGCRendererAAImpl(GXRenderModeObj& renderMode, void*& currentFrameBuffer)
    : m_renderMode(renderMode), m_currentFrameBuffer(currentFrameBuffer) {}

NGCRendererAAImpl::~NGCRendererAAImpl() {
  if (m_prevFrameBuffer != nullptr) MainHeap()->Free(m_prevFrameBuffer);
}

void NGCRendererAAImpl::Init() {
  std::memcpy(m_renderMode.vfilter, kVerticalFilterOn, sizeof kVerticalFilterOn);
  m_renderMode.aa = 0;
  std::memcpy(m_renderMode.sample_pattern, kAASamplePatternOn, sizeof kAASamplePatternOn);
  if (m_prevFrameBuffer == nullptr) {
    // A 640 x 480 picture gives 320 x 240 texels of two bytes, 153600 bytes.
    const uint32_t size =
        GXGetTexBufferSize(uint16_t(m_renderMode.fbWidth / 2), uint16_t(m_renderMode.efbHeight / 2),
                           GX_TF_RGB565, GX_FALSE, 0);
    // The GPU copies textures only to addresses aligned to 32 bytes.
    m_prevFrameBuffer = MainHeap()->MallocAlignedWrapper(size, 32, 0, 0);
  }
}

void NGCRendererAAImpl::BeginFullScenePass(int pass, ENgcRenderStateCache* cache) {
  // The single pass's frame-buffer set-up.
  GXSetDither(GX_TRUE);
  // This format stores alpha in the frame buffer, which blends by destination alpha read.
  GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
  GXSetCopyFilter(GX_FALSE, m_renderMode.sample_pattern, GX_TRUE, m_renderMode.vfilter);
  GXSetScissor(0, 0, m_renderMode.fbWidth, m_renderMode.xfbHeight);
  GXSetScissorBoxOffset(0, 0);
  if (cache != nullptr) {
    cache->DitherSent(true);
    cache->ScissorSent(0, 0, m_renderMode.fbWidth, m_renderMode.xfbHeight);
  }
}

void NGCRendererAAImpl::EndFrame() {
  // The texture copy must come first: it leaves the embedded buffer intact, while the display copy
  // clears it.
  CheckForPrevFrameCopy();
  SinglePassFrameBufferCopy();
}

void NGCRendererAAImpl::CheckForPrevFrameCopy() {
  if (!m_prevFrameCopy || m_prevFrameBuffer == nullptr) return;
  GXSetTexCopySrc(0, 0, m_renderMode.fbWidth, m_renderMode.efbHeight);
  GXSetTexCopyDst(uint16_t(m_renderMode.fbWidth / 2), uint16_t(m_renderMode.efbHeight / 2),
                  GX_TF_RGB565, GX_TRUE);
  GXCopyTex(m_prevFrameBuffer, GX_FALSE);
}

void NGCRendererAAImpl::SinglePassFrameBufferCopy() {
  GXSetDispCopySrc(0, 0, m_renderMode.fbWidth, m_renderMode.efbHeight);
  GXCopyDisp(m_currentFrameBuffer, GX_TRUE);
}

void* NGCRendererAAImpl::GetPreviousFrameBuffer(int& width, int& height) const {
  width = m_renderMode.fbWidth / 2;
  height = m_renderMode.efbHeight / 2;
  return m_prevFrameBuffer;
}
