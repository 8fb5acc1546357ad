// Drawing RGB pixels straight into the external frame buffer (XFB: Y'CbCr 4:2:2, two bytes a pixel,
// luminance first, then Cb in even columns and Cr in odd ones). Used while nothing else draws: the
// disc-error screen and icons drawn into the XFB. Beside it, the set-up for rendering into a small
// texture through the embedded frame buffer (EFB) and back to the renderer's frame buffer.
#pragma once

#include <cstdint>

// Pixels per XFB row, the buffer's size in bytes (stored only) and the buffer drawn into.
extern int XfbWidth;
extern uint32_t m_fbSize;
extern uint8_t* m_xfb;

void XFONTInit(int xfbWidth, uint32_t fbSize);
void XFONTSetFrameBuffer(void* xfb);
// Converts rgb (red, green, blue bytes) and stores the pixel at (baseX + x, baseY + y). A pixel
// outside the buffer (by its size) is not drawn.
void XFONTDrawRGBPixel(const uint8_t* rgb, int baseX, int baseY, int x, int y);
// ITU-R BT.601 studio range: Y, Cb, Cr. With a brightness other than 100 the luminance is scaled by
// brightness / 100 (at most 255).
void RGBtoYUV(const uint8_t* rgb, uint8_t* yuv, int brightness);

// Viewport, scissor and copy source of width x height at the EFB's corner, copied as RGBA8 without
// filtering.
void TexCopySetup(int width, int height);
// Viewport, scissor and copy filter of the renderer's video mode again.
void TexCopyResetEFB();
// An orthographic projection of the given planes.
void SetOrthoProjection(float top, float bottom, float left, float right, float nearZ, float farZ);
