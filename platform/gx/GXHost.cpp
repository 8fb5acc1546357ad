/*
 * Host-side wrappers around the GXGpu that GXGetGpu returns: settings go to its rasteriser or
 * recorder, and pixels come back from its pixel engine. Functions that depend on drawn pixels
 * flush the queue before they read. The EFB dump builds on the EFB read, and both XFB functions
 * share one conversion template.
 */
#include "platform/gx/GXHost.h"

#include "platform/os/HostAlloc.h"

#include "platform/gx/GXCopyUnit.h"
#include "platform/gx/GXGpu.h"
#include "platform/gx/GXPngWriter.h"

void GXHostReset() {
  GXGpu& g = GXGetGpu();
  g.Reset();
  g.m_pe.Reset();
  GXClearStall();
}

void GXHostSetRenderThreads(int threads) { GXGetGpu().m_raster.SetThreads(threads); }
int GXHostGetRenderThreads() { return GXGetGpu().m_raster.Threads(); }
void GXHostSetHelperDrawArea(uint64_t pixels) { GXGetGpu().m_raster.SetHelperArea(pixels); }
uint64_t GXHostGetHelperDrawArea() { return GXGetGpu().m_raster.HelperArea(); }

void GXHostSetRasterizerEnabled(bool on) { GXGetGpu().m_rasterizerEnabled = on; }
bool GXHostIsRasterizerEnabled() { return GXGetGpu().m_rasterizerEnabled; }

uint64_t GXHostRasterizedPixels() {
  GXGpu& g = GXGetGpu();
  // Without the flush, triangles still queued would be missing from the count.
  g.FlushPixels();
  return g.m_raster.Pixels();
}

void GXHostRecordCalls(bool on) { GXGetGpu().m_recorder.Enable(on); }
void GXHostClearRecordedCalls() { GXGetGpu().m_recorder.Clear(); }
std::vector<std::string> GXHostRecordedCalls() { return GXGetGpu().m_recorder.Calls(); }

// An overhanging rectangle is cut, not refused: x = 600 with width = 100 gives x0 = 600 and x1 =
// 640, so each row holds 40 pixels.
bool GXHostReadEfb(int x, int y, int width, int height, std::vector<uint8_t>& rgb) {
  rgb.clear();
  int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  int x1 = x + width > GXPixelEngine::kWidth ? GXPixelEngine::kWidth : x + width;
  int y1 = y + height > GXPixelEngine::kHeight ? GXPixelEngine::kHeight : y + height;
  if (x0 >= x1 || y0 >= y1) return false;
  GXGpu& g = GXGetGpu();
  g.FlushPixels();
  rgb.reserve(size_t(x1 - x0) * size_t(y1 - y0) * 3);
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) {
      uint32_t c = g.m_pe.ColorAt(xx, yy);
      // Red sits in the low byte of the colour word; the top byte is dropped.
      rgb.push_back(uint8_t(c));
      rgb.push_back(uint8_t(c >> 8));
      rgb.push_back(uint8_t(c >> 16));
    }
  return true;
}

namespace {

// Converts into any byte vector: frame dumps during a game's run use host memory.
// (A vector of the right size already is reused as it stands: every byte is written.)
template <typename Bytes>
bool XfbToRgb(const void* xfb, int width, int height, Bytes& rgb) {
  // Two neighbouring pixels share one Cb and Cr, so an odd width would split a pair.
  if (xfb == nullptr || width <= 0 || height <= 0 || (width & 1)) {
    rgb.clear();
    return false;
  }
  const uint8_t* p = static_cast<const uint8_t*>(xfb);
  rgb.resize(size_t(width) * size_t(height) * 3);
  for (int y = 0; y < height; ++y)
    GXCopyUnit::YcbcrRowToRgb(p + size_t(y) * size_t(width) * 2, width,
                              rgb.data() + size_t(y) * size_t(width) * 3);
  return true;
}

}  // namespace

bool GXHostXfbToRgb(const void* xfb, int width, int height, std::vector<uint8_t>& rgb) {
  return XfbToRgb(xfb, width, height, rgb);
}

bool GXHostWriteXfbPng(const char* path, const void* xfb, int width, int height) {
  // One buffer for every frame a run dumps: a frame's worth of fresh memory each time costs
  // more than its conversion.
  thread_local HostVector<uint8_t> rgb;
  // The conversion must stay left of &&, because it sizes the buffer whose data pointer the writer
  // gets.
  return XfbToRgb(xfb, width, height, rgb) && GXPngWriteRgb(path, rgb.data(), width, height);
}

bool GXHostWriteEfbPng(const char* path, int x, int y, int width, int height) {
  std::vector<uint8_t> rgb;
  if (!GXHostReadEfb(x, y, width, height, rgb)) return false;
  // Repeats the clamping of GXHostReadEfb, so the two must change together: x = -10 with width =
  // 100 gives w = 90. A successful read holds at least one pixel, so w is not zero here.
  int w = (x + width > GXPixelEngine::kWidth ? GXPixelEngine::kWidth : x + width) - (x < 0 ? 0 : x);
  int h = int(rgb.size() / 3) / w;
  return GXPngWriteRgb(path, rgb.data(), w, h);
}
