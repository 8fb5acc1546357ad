/*
 * Converts RGB pixels to Y'CbCr and writes them straight into a frame buffer in memory. XFONTInit
 * and XFONTSetFrameBuffer fill the shared width, size and pointer, and pixels are dropped until
 * both have run. The remaining functions change GX state, which stays in force until set again.
 */
#include "engine/ngc/FrameBufferPixels.h"

#include "engine/ngc/ENgcRenderer.h"
#include "platform/gx/gx.h"
#include "platform/mtx/mtx.h"

int XfbWidth = 0;
uint32_t m_fbSize = 0;
uint8_t* m_xfb = nullptr;

void XFONTInit(int xfbWidth, uint32_t fbSize) {
  XfbWidth = xfbWidth;
  m_fbSize = fbSize;
}

void XFONTSetFrameBuffer(void* xfb) { m_xfb = static_cast<uint8_t*>(xfb); }

// Truncates rather than rounds: white gives 235, 128, 128 and black 16, 128, 128. Brightness
// scales luminance only, so white at 50 gives 117.
void RGBtoYUV(const uint8_t* rgb, uint8_t* yuv, int brightness) {
  const double r = rgb[0];
  const double g = rgb[1];
  const double b = rgb[2];
  const float y = float(16.0 + (65.738 * r + 129.057 * g + 25.064 * b) / 256.0);
  const float cb = float(128.0 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256.0);
  const float cr = float(128.0 + (112.439 * r - 94.154 * g - 18.285 * b) / 256.0);
  int luma = int(y) & 0xFF;
  if (brightness != 100) {
    luma = luma * brightness / 100;
    if (luma > 255) luma = 255;
  }
  yuv[0] = uint8_t(luma);
  yuv[1] = uint8_t(int(cb) & 0xFF);
  yuv[2] = uint8_t(int(cr) & 0xFF);
}

void XFONTDrawRGBPixel(const uint8_t* rgb, int baseX, int baseY, int x, int y) {
  if (m_xfb == nullptr || XfbWidth <= 0) return;
  // Summed in 64 bits so that large offsets cannot overflow before the range checks.
  const int64_t column = int64_t(baseX) + x;
  const int64_t row = int64_t(baseY) + y;
  // Without the column check a pixel past the right edge would land in the next row.
  if (column < 0 || column >= XfbWidth || row < 0) return;
  const int64_t offset = (row * XfbWidth + column) * 2;
  // The size stands in for a height: with 640 columns and 614400 bytes, row 480 starts at 614400
  // and is refused.
  if (offset + 2 > int64_t(m_fbSize)) return;
  uint8_t yuv[3];
  RGBtoYUV(rgb, yuv, 100);
  m_xfb[offset] = yuv[0];
  // Parity comes from the absolute column, so an odd baseX still puts Cb and Cr in their places.
  m_xfb[offset + 1] = (column & 1) == 0 ? yuv[1] : yuv[2];
}

void TexCopySetup(int width, int height) {
  static const uint8_t kNoPattern[12][2] = {};
  static const uint8_t kNoFilter[7] = {};
  GXSetViewport(0.0f, 0.0f, float(width), float(height), 0.0f, 1.0f);
  GXSetScissor(0, 0, uint32_t(width), uint32_t(height));
  GXSetTexCopySrc(0, 0, uint16_t(width), uint16_t(height));
  GXSetTexCopyDst(uint16_t(width), uint16_t(height), GX_TF_RGBA8, GX_FALSE);
  GXSetCopyFilter(GX_FALSE, kNoPattern, GX_FALSE, kNoFilter);
}

// Leaves the copy source and destination as they are; without a render mode it changes nothing.
void TexCopyResetEFB() {
  const GXRenderModeObj* mode = _ngcRenderer.GetRenderMode();
  if (mode == nullptr) return;
  GXSetViewport(0.0f, 0.0f, float(mode->fbWidth), float(mode->efbHeight), 0.0f, 1.0f);
  GXSetScissor(0, 0, mode->fbWidth, mode->efbHeight);
  GXSetCopyFilter(mode->aa, mode->sample_pattern, GX_TRUE, mode->vfilter);
}

void SetOrthoProjection(float top, float bottom, float left, float right, float nearZ, float farZ) {
  Mtx44 projection;
  C_MTXOrtho(projection, top, bottom, left, right, nearZ, farZ);
  GXSetProjection(projection, GX_ORTHOGRAPHIC);
}
