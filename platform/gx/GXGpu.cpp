/*
 * Turns vertex bytes into triangles queued for the rasteriser. Vertices gathered between Begin and
 * End and draws found in a display list both end in Draw, which checks the byte count, transforms
 * the vertices, queues the pixel state through EnsureState and then assembles the primitive.
 * Triangles wholly inside the view go straight to set-up and the rest through the clipper. The
 * state must be queued before a draw's first triangle, because triangles are shaded with the state
 * queued last. The FIFO calls use their own lock and byte counter, apart from the drawing state.
 */
#include "platform/gx/GXGpu.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "platform/gx/GXClipper.h"
#include "platform/gx/GXHardware.h"

// m_raster is given m_pe, which the class declares earlier and so constructs first; that member
// order must stay.
GXGpu::GXGpu() : m_raster(m_pe) { Reset(); }

std::atomic<GXGpu*> gGXGpuInstance{nullptr};

// A function-local static is constructed once even when two threads arrive together, and both then
// store the same pointer. The release store pairs with the acquire load in GXGetGpu, so a thread
// that sees the pointer also sees the finished object.
GXGpu& GXMakeGpu() {
  static GXGpu gpu;
  gGXGpuInstance.store(&gpu, std::memory_order_release);
  return gpu;
}

// The queue is flushed first, so that triangles already queued are drawn before the units they
// depend on are reset. An open draw is dropped; the FIFO and m_rasterizerEnabled keep their
// values.
void GXGpu::Reset() {
  m_raster.Flush();
  m_loader.Reset();
  m_xf.Reset();
  m_tex.Reset();
  m_copy.Reset();
  m_tev = GXTev::Config{};
  m_peCfg = GXPixelEngine::Config{};
  m_pe.Poke() = GXPixelEngine::PokeModes{};
  m_cullMode = GX_CULL_BACK;
  m_coplanar = false;
  m_lineWidth = 1.0f;
  m_pointSize = 1.0f;
  m_inBegin = false;
  m_vbufUsed = 0;
  m_dirty = true;
}

GXFifoObj* GXGpu::InitFifo(void* base, uint32_t size) {
  std::lock_guard<std::mutex> lock(m_fifoMutex);
  m_fifoAdvance.store(0, std::memory_order_relaxed);  // calls before it moved the old FIFO
  m_fifo.base = static_cast<uint8_t*>(base);
  m_fifo.size = size;
  // A FIFO no larger than the margin gets its own size as high watermark, which keeps the unsigned
  // subtraction from wrapping. A size of 65536 gives 49152 high and 32768 low.
  m_fifo.hiWatermark = size > kFifoHiMargin ? size - kFifoHiMargin : size;
  m_fifo.loWatermark = size / 2;
  m_fifo.readPtr = m_fifo.writePtr = m_fifo.base;
  return &m_fifo;
}

void GXGpu::ApplyFifoAdvance() {
  // Taking and zeroing the count is one atomic step, so bytes added by another thread meanwhile
  // are either in this sum or left for the next. With size 100, position 90 and 30 bytes, the
  // pointer lands on 120 % 100 = 20.
  const uint64_t bytes = m_fifoAdvance.exchange(0, std::memory_order_acq_rel);
  if (m_fifo.base == nullptr || m_fifo.size == 0 || bytes == 0) return;
  // Moving by each call's bytes in turn, wrapping at the end, lands where moving by their sum
  // and wrapping once does.
  const uint64_t pos = (uint64_t(m_fifo.writePtr - m_fifo.base) + bytes) % m_fifo.size;
  m_fifo.writePtr = m_fifo.base + pos;
  m_fifo.readPtr = m_fifo.writePtr;
}

GXFifoObj* GXGpu::Fifo() {
  std::lock_guard<std::mutex> lock(m_fifoMutex);
  ApplyFifoAdvance();
  return &m_fifo;
}

// The pending byte count is not applied here, since the watermarks do not depend on the pointers.
void GXGpu::GetFifoLimits(const GXFifoObj* fifo, uint32_t* hi, uint32_t* lo) const {
  std::lock_guard<std::mutex> lock(m_fifoMutex);
  if (hi) *hi = fifo->hiWatermark;
  if (lo) *lo = fifo->loWatermark;
}

void GXGpu::GetFifoPtrs(const GXFifoObj* fifo, void** readPtr, void** writePtr) {
  std::lock_guard<std::mutex> lock(m_fifoMutex);
  ApplyFifoAdvance();
  if (readPtr) *readPtr = fifo->readPtr;
  if (writePtr) *writePtr = fifo->writePtr;
}

void GXGpu::Begin(int prim, int fmt, int count) {
  if (m_inBegin) std::fprintf(stderr, "GX: GXBegin inside GXBegin; the open draw is dropped\n");
  m_inBegin = true;
  m_prim = prim;
  m_fmt = fmt;
  m_count = count;
  m_vbufUsed = 0;
}

// Doubles from at least 256 until n more bytes fit: with 250 used and n = 12, 256 leaves only 6,
// so the buffer becomes 512. Bytes already written survive the resize.
void GXGpu::GrowVertexBytes(size_t n) {
  size_t size = m_vbuf.size() < 256 ? 256 : m_vbuf.size();
  while (size - m_vbufUsed < n) size *= 2;
  m_vbuf.resize(size);
}

void GXGpu::End() {
  if (!m_inBegin) return;
  m_inBegin = false;
  if (!Draw(m_prim, m_fmt, m_vbuf.data(), m_vbufUsed, m_count))
    std::fprintf(stderr, "GX: GXEnd: %zu bytes do not make %d vertices of format %d; not drawn\n",
                 m_vbufUsed, m_count, m_fmt);
}

GXTriangleSetup::Bounds GXGpu::CurrentBounds() const {
  return GXTriangleSetup::Bounds{m_peCfg.scissorX0, m_peCfg.scissorY0, m_peCfg.scissorX1,
                                 m_peCfg.scissorY1, m_peCfg.offsetX,   m_peCfg.offsetY};
}

namespace {

// Whether two values hold the same bytes. Padding may differ between copies, which only makes two
// equal values count as different (a new state where the last would have done).
template <typename T>
bool SameBytes(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameBinding(const GXTexBinding& a, const GXTexBinding& b) {
  return a.tex == b.tex && a.wrapS == b.wrapS && a.wrapT == b.wrapT && a.minFilter == b.minFilter &&
         a.magFilter == b.magFilter && a.minLod16 == b.minLod16 && a.maxLod16 == b.maxLod16 &&
         a.lodBias16 == b.lodBias16 && a.needsLod == b.needsLod;
}

}  // namespace

void GXGpu::EnsureState() {
  if (!m_dirty && m_raster.HasState()) return;
  GXTev::Config tev = m_tev;
  // The clamped count goes into the local copy only; m_tev keeps what the setter wrote. The clamp
  // also keeps the stage loops inside the stage array.
  int stages = m_tev.numStages < 1 ? 1 : m_tev.numStages;
  if (stages > kGXMaxTevStages) stages = kGXMaxTevStages;
  tev.numStages = stages;
  GXTexBinding maps[kGXMaxTexMaps];
  bool bound[kGXMaxTexMaps] = {};
  // Binds a map at most once however many stages sample it, and ignores numbers outside the map
  // range.
  auto bind = [&](int map) {
    if (map < 0 || map >= kGXMaxTexMaps || bound[map]) return;
    maps[map] = m_tex.Bind(map);
    bound[map] = true;
  };
  for (int s = 0; s < stages; ++s) {
    const GXTev::Stage& ts = m_tev.stages[s];
    if (ts.map < kGXMaxTexMaps) bind(ts.map);
  }
  if (m_tev.numIndStages > 0) bind(m_tev.indMap);
  // Cleared before the comparison, so the early return for an unchanged state leaves the flag
  // clear too.
  m_dirty = false;
  // The setters mark the state changed whatever they set; most often (a renderer setting its
  // modes again for every draw) it is the state queued last, which the draw then shares: no state
  // to build and compile, and the draw's pixels are shaded in the same batches as the last's.
  if (const GXDrawState* last = m_raster.LastState();
      last != nullptr && SameBytes(last->tev, tev) && SameBytes(last->pe, m_peCfg)) {
    bool same = true;
    for (int map = 0; map < kGXMaxTexMaps && same; ++map)
      same = SameBinding(last->maps[map], maps[map]);
    if (same) return;
  }
  auto st = HostMakeUnique<GXDrawState>();
  st->tev = tev;
  st->pe = m_peCfg;
  for (int map = 0; map < kGXMaxTexMaps; ++map)
    if (bound[map]) st->maps[map] = std::move(maps[map]);
  if (m_tev.numIndStages > 0 && m_tev.indCoord < kGXMaxTexCoords)
    st->coordUsed |= uint8_t(1u << m_tev.indCoord);
  // Collects bit masks of the colours and coordinates the stages read: a stage using colour 0 and
  // coordinate 1 sets chanUsed bit 0 and coordUsed bit 1. needsLod is read from st->maps because
  // the local bindings have been moved from.
  for (int s = 0; s < stages; ++s) {
    const GXTev::Stage& ts = m_tev.stages[s];
    const int rasColor = GXTev::RasColor(ts.chan);
    if (rasColor >= 0) st->chanUsed |= uint8_t(1u << rasColor);
    if (ts.map < kGXMaxTexMaps && ts.coord < kGXMaxTexCoords) {
      st->coordUsed |= uint8_t(1u << ts.coord);
      if (st->maps[ts.map].needsLod) st->coordLod |= uint8_t(1u << ts.coord);
    }
  }
  m_raster.PushState(std::move(st));
}

// Sets the triangle up directly in the rasteriser's next slot; without Commit, a rejected triangle
// is not queued.
void GXGpu::DrawTriangle(const GXWindowVertex& a, const GXWindowVertex& b, const GXWindowVertex& c,
                         int numTex) {
  GXSetupTriangle& t = m_raster.Next();
  if (m_setup.Triangle(a, b, c, numTex, m_cullMode, m_coplanar, CurrentBounds(), t))
    m_raster.Commit();
}

// Clipping may turn a triangle into a larger polygon: five corners give the fan 0-1-2, 0-2-3,
// 0-3-4. Fewer than three corners means nothing is left to draw.
void GXGpu::ClipAndDraw(const GXClipVertex& a, const GXClipVertex& b, const GXClipVertex& c,
                        int numTex) {
  GXClipVertex poly[GXClipper::kMaxOut];
  int n = GXClipper::ClipTriangle(a, b, c, numTex, poly);
  if (n < 3) return;
  const GXTransformUnit::Viewport& vp = m_xf.GetViewport();
  GXWindowVertex w[GXClipper::kMaxOut];
  for (int i = 0; i < n; ++i)
    GXTriangleSetup::ToWindow(poly[i], vp, m_xf.ZScale(), m_xf.ZOffset(), numTex, w[i]);
  // The clipped polygon keeps the triangle's winding; a fan from its first vertex covers it.
  for (int i = 1; i + 1 < n; ++i) DrawTriangle(w[0], w[i], w[i + 1], numTex);
}

void GXGpu::DrawLine(const GXClipVertex& a, const GXClipVertex& b, int numTex) {
  GXClipVertex seg[2];
  if (!GXClipper::ClipLine(a, b, numTex, seg)) return;
  const GXTransformUnit::Viewport& vp = m_xf.GetViewport();
  GXWindowVertex w[2];
  for (int i = 0; i < 2; ++i)
    GXTriangleSetup::ToWindow(seg[i], vp, m_xf.ZScale(), m_xf.ZOffset(), numTex, w[i]);
  GXSetupTriangle tris[2];
  int n = m_setup.Line(w[0], w[1], m_lineWidth, numTex, CurrentBounds(), tris);
  for (int i = 0; i < n; ++i) {
    m_raster.Next() = tris[i];
    m_raster.Commit();
  }
}

// A point is kept or dropped by its centre alone. It becomes a square of two unculled triangles:
// size 6 at (10, 10) spans (7, 7) to (13, 13), with every corner sharing the centre's depth,
// colour and coordinates.
void GXGpu::DrawPoint(const GXClipVertex& a, int numTex) {
  if (!GXClipper::Inside(a)) return;
  GXWindowVertex c;
  GXTriangleSetup::ToWindow(a, m_xf.GetViewport(), m_xf.ZScale(), m_xf.ZOffset(), numTex, c);
  float h = m_pointSize * 0.5f;
  GXWindowVertex q[4] = {c, c, c, c};
  q[0].x -= h;
  q[0].y -= h;
  q[1].x += h;
  q[1].y -= h;
  q[2].x += h;
  q[2].y += h;
  q[3].x -= h;
  q[3].y += h;
  GXSetupTriangle& t0 = m_raster.Next();
  if (m_setup.Triangle(q[0], q[1], q[2], numTex, GX_CULL_NONE, false, CurrentBounds(), t0))
    m_raster.Commit();
  GXSetupTriangle& t1 = m_raster.Next();
  if (m_setup.Triangle(q[0], q[2], q[3], numTex, GX_CULL_NONE, false, CurrentBounds(), t1))
    m_raster.Commit();
}

// The bytes are checked even when rasterising is off, so callers still learn of malformed draws.
// Leaving early, there or for a count of zero, also leaves m_dirty set for the next real draw.
bool GXGpu::Draw(int prim, int fmt, const uint8_t* data, size_t size, int count) {
  if (!m_loader.Check(fmt, size, count)) return false;
  if (!m_rasterizerEnabled) return true;
  int n = count;
  const uint8_t currentMtx = m_xf.CurrentMtx();
  // The vertex rows only grow: every entry a draw reads it writes first, so a draw larger than the
  // last does not clear them again.
  if (m_clipped.size() < size_t(n)) {
    m_clipped.resize(size_t(n));
    m_window.resize(size_t(n));
    m_inside.resize(size_t(n));
    m_ref.resize(size_t(n));
  }
  int numTex = m_xf.NumTexGens();
  const GXTransformUnit::Viewport& vp = m_xf.GetViewport();
  // Vertices with the same bytes in one draw (the same indices) transform alike: each is
  // transformed once. A small direct-mapped table finds repeats.
  const size_t vsize = n > 0 ? size / size_t(n) : 0;
  const bool dedupe = vsize > 0 && vsize <= 16;
  if (n == 0) return true;
  // The table has about twice as many slots as the draw has vertices (a glyph's quad clears 16,
  // not all of them).
  constexpr int kSlots = 1024;
  int slot[kSlots];
  // Starts at 16 slots and doubles up to 1024: 4 vertices keep 16, while 100 vertices get 256.
  int slotMask = 15;
  while (slotMask < kSlots - 1 && slotMask < 2 * n) slotMask = slotMask * 2 + 1;
  if (dedupe)
    for (int k = 0; k <= slotMask; ++k) slot[k] = -1;
  int unique = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t* raw = data + size_t(i) * vsize;
    int h = 0;
    if (dedupe) {
      // This is the 32-bit FNV-1a hash. A collision is harmless: the bytes are compared before a
      // match is accepted, and a differing vertex just takes the slot over, at worst costing a
      // repeated transform.
      uint32_t hv = 2166136261u;
      for (size_t b = 0; b < vsize; ++b) hv = (hv ^ raw[b]) * 16777619u;
      h = int(hv & uint32_t(slotMask));
      int j = slot[h];
      if (j >= 0 && std::memcmp(data + size_t(j) * vsize, raw, vsize) == 0) {
        m_ref[size_t(i)] = m_ref[size_t(j)];
        continue;
      }
    }
    int u = unique++;
    GXLoadedVertex lv;
    m_loader.LoadOne(fmt, raw, currentMtx, lv);
    m_xf.Transform(lv, m_clipped[size_t(u)]);
    m_inside[size_t(u)] = GXClipper::Inside(m_clipped[size_t(u)]) ? 1 : 0;
    // Window positions are computed for inside vertices only. The entry of an outside vertex may
    // be left from an earlier draw, so tri must test m_inside before reading m_window.
    if (m_inside[size_t(u)])
      GXTriangleSetup::ToWindow(m_clipped[size_t(u)], vp, m_xf.ZScale(), m_xf.ZOffset(), numTex,
                                m_window[size_t(u)]);
    m_ref[size_t(i)] = u;
    if (dedupe) slot[h] = i;
  }
  EnsureState();
  auto tri = [&](int v0, int v1, int v2) {
    int i0 = m_ref[size_t(v0)], i1 = m_ref[size_t(v1)], i2 = m_ref[size_t(v2)];
    if (m_inside[size_t(i0)] && m_inside[size_t(i1)] && m_inside[size_t(i2)])
      DrawTriangle(m_window[size_t(i0)], m_window[size_t(i1)], m_window[size_t(i2)], numTex);
    else
      ClipAndDraw(m_clipped[size_t(i0)], m_clipped[size_t(i1)], m_clipped[size_t(i2)], numTex);
  };
  switch (prim) {
    case GX_TRIANGLES:
      for (int i = 0; i + 2 < n; i += 3) tri(i, i + 1, i + 2);
      break;
    case GX_TRIANGLESTRIP:
      for (int i = 2; i < n; ++i) {
        // Odd triangles swap their first two vertices to keep the strip's winding: vertices 0 to 3
        // give (0, 1, 2) and then (2, 1, 3).
        if (i & 1)
          tri(i - 1, i - 2, i);
        else
          tri(i - 2, i - 1, i);
      }
      break;
    case GX_TRIANGLEFAN:
      for (int i = 2; i < n; ++i) tri(0, i - 1, i);
      break;
    case GX_QUADS:
      for (int i = 0; i + 3 < n; i += 4) {
        tri(i, i + 1, i + 2);
        tri(i, i + 2, i + 3);
      }
      break;
    case GX_LINES:
      for (int i = 0; i + 1 < n; i += 2)
        DrawLine(m_clipped[size_t(m_ref[size_t(i)])], m_clipped[size_t(m_ref[size_t(i + 1)])],
                 numTex);
      break;
    case GX_LINESTRIP:
      for (int i = 0; i + 1 < n; ++i)
        DrawLine(m_clipped[size_t(m_ref[size_t(i)])], m_clipped[size_t(m_ref[size_t(i + 1)])],
                 numTex);
      break;
    case GX_POINTS:
      for (int i = 0; i < n; ++i) DrawPoint(m_clipped[size_t(m_ref[size_t(i)])], numTex);
      break;
    default:
      return false;
  }
  return true;
}

bool GXGpu::RunDisplayList(const uint8_t* list, size_t size) {
  size_t p = 0;
  while (p < size) {
    uint8_t op = list[p];
    if (op == kGXCmdNop || op == kGXCmdInvalidateVtxCache) {
      ++p;
      continue;
    }
    if (op >= kGXCmdDrawFirst && op <= kGXCmdDrawLast) {
      if (p + 3 > size) return false;
      int prim = op & kGXCmdPrimitiveMask;
      int fmt = op & kGXCmdVtxFmtMask;
      // The count is big-endian: bytes 0x01 and 0x04 mean 260 vertices.
      int count = (int(list[p + 1]) << 8) | list[p + 2];
      p += 3;
      int vsize = m_loader.VertexSize(fmt);
      if (vsize < 0) return false;
      size_t bytes = size_t(vsize) * size_t(count);
      // Compared with the bytes left rather than by adding to p; the header check above ensures p
      // does not exceed size, so the subtraction cannot wrap.
      if (bytes > size - p) return false;
      if (!Draw(prim, fmt, list + p, bytes, count)) return false;
      p += bytes;
      continue;
    }
    return false;
  }
  return true;
}
