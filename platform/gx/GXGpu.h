// The graphics processor: one object holding every pipeline stage, in the order data flows through
// them (vertex loader, transform and lighting, clipper, triangle set-up, rasteriser with texture
// unit and TEV, pixel engine, copy unit), the state being built for the next draw, and the intake
// of draws from GXBegin/GXEnd and from display lists. The gx.h calls (GXCommands.cpp) write into
// it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gx/GXCopyUnit.h"
#include "platform/gx/GXPixelEngine.h"
#include "platform/gx/GXRasterizer.h"
#include "platform/gx/GXRecorder.h"
#include "platform/gx/GXTev.h"
#include "platform/gx/GXTextureUnit.h"
#include "platform/gx/GXTransformUnit.h"
#include "platform/gx/GXTriangleSetup.h"
#include "platform/gx/GXVertexLoader.h"
#include "platform/gx/gx.h"
#include "platform/os/HostAlloc.h"

class GXGpu {
 public:
  GXGpu();

  // The state GXInit establishes (the EFB keeps its pixels).
  void Reset();

  GXVertexLoader m_loader;
  GXTransformUnit m_xf;
  GXTextureUnit m_tex;
  GXPixelEngine m_pe;
  GXCopyUnit m_copy;
  GXRasterizer m_raster;
  GXTriangleSetup m_setup;
  GXRecorder m_recorder;

  // Pixel-stage state for the next draw; setters call MarkDirty.
  GXTev::Config m_tev;
  GXPixelEngine::Config m_peCfg;
  void MarkDirty() { m_dirty = true; }

  // Off: draws are checked but neither transformed nor rasterised (GXHostSetRasterizerEnabled).
  bool m_rasterizerEnabled = true;
  int m_cullMode = GX_CULL_BACK;
  bool m_coplanar = false;
  float m_lineWidth = 1.0f, m_pointSize = 1.0f;

  // Immediate vertices between GXBegin and GXEnd, as command-stream bytes.
  void Begin(int prim, int fmt, int count);
  // Adds bytes to the open draw's vertex data (called for every component the game sends, so the
  // common case is a copy into room already there).
  // The component's size is a constant of each call site, so the copy is a single move.
  template <size_t N>
  [[gnu::always_inline]] void Append(const uint8_t (&bytes)[N]) {
    if (!m_inBegin) return;
    if (N > m_vbuf.size() - m_vbufUsed) GrowVertexBytes(N);
    std::memcpy(m_vbuf.data() + m_vbufUsed, bytes, N);
    m_vbufUsed += N;
  }
  void End();
  bool InBegin() const { return m_inBegin; }

  // Draws count vertices of format fmt from command-stream bytes; false when the bytes do not hold
  // them (nothing is drawn).
  bool Draw(int prim, int fmt, const uint8_t* data, size_t size, int count);
  // Runs a display list; false when it holds something other than no-ops, cache invalidations and
  // draws, or a draw runs past its end (everything before it has been drawn).
  bool RunDisplayList(const uint8_t* list, size_t size);

  // Draws everything queued so far (before the EFB is read or texture memory changes).
  void FlushPixels() { m_raster.Flush(); }

  // The FIFO: its pointers advance with every call made. Calls come from the application thread
  // and, in a real-time run, from interrupt-level callbacks on the host timer thread at the same
  // time, so the FIFO object is read and written under its own lock only (never held across an OS
  // call, so an interrupt-level callback can always take it). A call's bytes are only added to a
  // count (one atomic add, not the lock, for each of the many vertex calls of a frame); the count
  // moves the pointers, with the same wrap, whenever they are read.
  // The high watermark lies this many bytes below the FIFO's end.
  static constexpr uint32_t kFifoHiMargin = 16384;
  GXFifoObj* InitFifo(void* base, uint32_t size);
  // The FIFO object with its pointers up to date.
  GXFifoObj* Fifo();
  void Advance(uint32_t bytes) { m_fifoAdvance.fetch_add(bytes, std::memory_order_relaxed); }
  void GetFifoLimits(const GXFifoObj* fifo, uint32_t* hi, uint32_t* lo) const;
  void GetFifoPtrs(const GXFifoObj* fifo, void** readPtr, void** writePtr);

 private:
  void EnsureState();
  void DrawTriangle(const GXWindowVertex& a, const GXWindowVertex& b, const GXWindowVertex& c,
                    int numTex);
  void ClipAndDraw(const GXClipVertex& a, const GXClipVertex& b, const GXClipVertex& c, int numTex);
  void DrawLine(const GXClipVertex& a, const GXClipVertex& b, int numTex);
  void DrawPoint(const GXClipVertex& a, int numTex);
  GXTriangleSetup::Bounds CurrentBounds() const;

  bool m_dirty = true;
  bool m_inBegin = false;
  int m_prim = 0, m_fmt = 0, m_count = 0;
  HostVector<uint8_t> m_vbuf;  // the open draw's vertex bytes: the first m_vbufUsed of them
  size_t m_vbufUsed = 0;
  void GrowVertexBytes(size_t n);
  HostVector<GXClipVertex> m_clipped;
  HostVector<GXWindowVertex> m_window;
  HostVector<uint8_t> m_inside;
  HostVector<int> m_ref;  // vertex of the draw -> its transformed vertex

  // Moves the pointers by the bytes counted since they last moved (m_fifoMutex held).
  void ApplyFifoAdvance();
  mutable std::mutex m_fifoMutex;
  GXFifoObj m_fifo{};
  std::atomic<uint64_t> m_fifoAdvance{0};
};

// The one graphics processor of the program. It is made on first use; afterwards every call of the
// gx.h intake finds it through a plain pointer load (no guard check, no call).
GXGpu& GXMakeGpu();
extern std::atomic<GXGpu*> gGXGpuInstance;
inline GXGpu& GXGetGpu() {
  GXGpu* g = gGXGpuInstance.load(std::memory_order_acquire);
  return g != nullptr ? *g : GXMakeGpu();
}

// Ends a stall set with GXHostSetStalled and drops what it held (for a reset, not a release).
void GXClearStall();
