// Copies out of the EFB: to a texture in the tiled layout of its format (optionally halved by a box
// filter), and the display copy to the external frame buffer in Y'CbCr 4:2:2 (studio range, bytes
// Y0 Cb Y1 Cr per pair of pixels) with vertical scaling, the vertical filter and gamma. Both can
// clear the copied rectangle afterwards.
#pragma once

#include <cstdint>

class GXPixelEngine;

class GXCopyUnit {
 public:
  GXCopyUnit() { Reset(); }
  void Reset();

  void SetClear(const uint8_t rgba[4], uint32_t z);
  void SetFilter(bool aa, const uint8_t pattern[12][2], bool vf, const uint8_t vfilter[7]);
  void SetTexSrc(int x, int y, int w, int h) {
    m_texX = x;
    m_texY = y;
    m_texW = w;
    m_texH = h;
  }
  void SetTexDst(int w, int h, int fmt, bool halve) {
    m_dstW = w;
    m_dstH = h;
    m_dstFmt = fmt;
    m_halve = halve;
  }
  void SetDispSrc(int x, int y, int w, int h) {
    m_dispX = x;
    m_dispY = y;
    m_dispW = w;
    m_dispH = h;
  }
  void SetDispDst(int w, int h) {
    m_xfbW = w;
    m_xfbH = h;
  }
  // Returns the number of lines the display copy writes.
  uint32_t SetYScale(float scale);
  void SetGamma(int gamma) { m_gamma = gamma; }

  // The texture image the next CopyTex writes: width x height texels of a format (copied is
  // false for a format that cannot be a copy target, or an empty source).
  struct TexImage {
    bool copied = false;
    int width = 0, height = 0, format = 0;
  };
  TexImage TexCopyImage() const;
  // Copies to a texture image; false (nothing written) for a format that cannot be a copy target.
  // texels, when not null, receives the texels of the written image (TexCopyImage's width x
  // height, row by row), the same as decoding the image gives.
  bool CopyTex(GXPixelEngine& pe, int pixelFmt, uint8_t* dest, bool clear,
               uint32_t* texels = nullptr);
  // The lines of the display copy are split into bands; run(job, ctx) must call job(ctx, band,
  // bands) for every band (the rasteriser's threads do it).
  using BandRunner = void (*)(void* runnerCtx, void (*job)(void*, int, int), void* ctx);
  void CopyDisp(GXPixelEngine& pe, int pixelFmt, uint8_t* dest, bool clear,
                BandRunner run = nullptr, void* runnerCtx = nullptr);

  // A channel value (0..255) after the display copy's gamma (GXGamma).
  static int Gamma(int v, int gamma);
  // Studio-range conversions used by the display copy and by the host's PNG output.
  static void RgbToYcbcr(int r, int g, int b, int* y, int* cb, int* cr);
  static void YcbcrToRgb(int y, int cb, int cr, uint8_t rgb[3]);
  // A row of width (even) pixels of an XFB (Y0 Cb Y1 Cr a pair) as RGB bytes, each pixel as
  // YcbcrToRgb gives it: width * 2 bytes read at xfb, width * 3 written at rgb.
  static void YcbcrRowToRgb(const uint8_t* xfb, int width, uint8_t* rgb);

 private:
  // The lines of one band: each in segments of a row, through the vertical filter, gamma and the
  // conversion as loops over the whole segment.
  void CopyDispLines(const GXPixelEngine& pe, uint8_t* dest, int band, int bands) const;

  uint8_t m_clear[4];
  uint32_t m_clearZ;
  bool m_vf;
  int m_weights[3];  // rows above, centre, below; sum 64
  int m_texX, m_texY, m_texW, m_texH;
  int m_dstW, m_dstH, m_dstFmt;
  bool m_halve;
  int m_dispX, m_dispY, m_dispW, m_dispH;
  int m_xfbW, m_xfbH;
  uint32_t m_yScaleStep;  // source lines per output line, in 1/256
  int m_gamma;
};
