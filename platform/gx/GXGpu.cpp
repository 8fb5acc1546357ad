#include "platform/gx/GXGpu.h"

#include <cstdio>
#include <cstring>

#include "platform/gx/GXClipper.h"
#include "platform/gx/GXHardware.h"

GXGpu::GXGpu() : raster(pe) { Reset(); }

GXGpu& GXGetGpu() {
  static GXGpu gpu;
  return gpu;
}

void GXGpu::Reset() {
  raster.Flush();
  loader.Reset();
  xf.Reset();
  tex.Reset();
  copy.Reset();
  tev = GXTev::Config{};
  peCfg = GXPixelEngine::Config{};
  pe.Poke() = GXPixelEngine::PokeModes{};
  cullMode = GX_CULL_BACK;
  coplanar = false;
  lineWidth = 1.0f;
  pointSize = 1.0f;
  inBegin_ = false;
  vbuf_.clear();
  dirty_ = true;
}

GXFifoObj* GXGpu::InitFifo(void* base, uint32_t size) {
  std::lock_guard<std::mutex> lock(m_fifoMutex);
  m_fifo.base = static_cast<uint8_t*>(base);
  m_fifo.size = size;
  m_fifo.hiWatermark = size > kFifoHiMargin ? size - kFifoHiMargin : size;
  m_fifo.loWatermark = size / 2;
  m_fifo.readPtr = m_fifo.writePtr = m_fifo.base;
  return &m_fifo;
}

void GXGpu::Advance(uint32_t bytes) {
  std::lock_guard<std::mutex> lock(m_fifoMutex);
  if (m_fifo.base == nullptr || m_fifo.size == 0) return;
  uint32_t pos = uint32_t(m_fifo.writePtr - m_fifo.base);
  pos = (pos + bytes) % m_fifo.size;
  m_fifo.writePtr = m_fifo.base + pos;
  m_fifo.readPtr = m_fifo.writePtr;
}

void GXGpu::GetFifoLimits(const GXFifoObj* fifo, uint32_t* hi, uint32_t* lo) const {
  std::lock_guard<std::mutex> lock(m_fifoMutex);
  if (hi) *hi = fifo->hiWatermark;
  if (lo) *lo = fifo->loWatermark;
}

void GXGpu::GetFifoPtrs(const GXFifoObj* fifo, void** readPtr, void** writePtr) const {
  std::lock_guard<std::mutex> lock(m_fifoMutex);
  if (readPtr) *readPtr = fifo->readPtr;
  if (writePtr) *writePtr = fifo->writePtr;
}

void GXGpu::Begin(int prim, int fmt, int count) {
  if (inBegin_) std::fprintf(stderr, "GX: GXBegin inside GXBegin; the open draw is dropped\n");
  inBegin_ = true;
  prim_ = prim;
  fmt_ = fmt;
  count_ = count;
  vbuf_.clear();
}

void GXGpu::Append(const uint8_t* bytes, size_t n) {
  if (!inBegin_) return;
  vbuf_.insert(vbuf_.end(), bytes, bytes + n);
}

void GXGpu::End() {
  if (!inBegin_) return;
  inBegin_ = false;
  if (!Draw(prim_, fmt_, vbuf_.data(), vbuf_.size(), count_))
    std::fprintf(stderr, "GX: GXEnd: %zu bytes do not make %d vertices of format %d; not drawn\n",
                 vbuf_.size(), count_, fmt_);
}

GXTriangleSetup::Bounds GXGpu::CurrentBounds() const {
  return GXTriangleSetup::Bounds{peCfg.scissorX0, peCfg.scissorY0, peCfg.scissorX1, peCfg.scissorY1,
                                 peCfg.offsetX, peCfg.offsetY};
}

void GXGpu::EnsureState() {
  if (!dirty_ && raster.HasState()) return;
  auto st = HostMakeUnique<GXDrawState>();
  st->tev = tev;
  st->pe = peCfg;
  bool bound[kGXMaxTexMaps] = {};
  auto bind = [&](int map) {
    if (map < 0 || map >= kGXMaxTexMaps || bound[map]) return;
    st->maps[map] = tex.Bind(map);
    bound[map] = true;
  };
  int stages = tev.numStages < 1 ? 1 : tev.numStages > kGXMaxTevStages ? kGXMaxTevStages : tev.numStages;
  st->tev.numStages = stages;
  for (int s = 0; s < stages; ++s) {
    const GXTev::Stage& ts = tev.stages[s];
    if (ts.map < kGXMaxTexMaps) bind(ts.map);
  }
  if (tev.numIndStages > 0) {
    bind(tev.indMap);
    if (tev.indCoord < kGXMaxTexCoords) st->coordUsed |= uint8_t(1u << tev.indCoord);
  }
  for (int s = 0; s < stages; ++s) {
    const GXTev::Stage& ts = tev.stages[s];
    const int rasColor = GXTev::RasColor(ts.chan);
    if (rasColor >= 0) st->chanUsed |= uint8_t(1u << rasColor);
    if (ts.map < kGXMaxTexMaps && ts.coord < kGXMaxTexCoords) {
      st->coordUsed |= uint8_t(1u << ts.coord);
      if (st->maps[ts.map].needsLod) st->coordLod |= uint8_t(1u << ts.coord);
    }
  }
  raster.PushState(std::move(st));
  dirty_ = false;
}

void GXGpu::DrawTriangle(const GXWindowVertex& a, const GXWindowVertex& b, const GXWindowVertex& c,
                         int numTex) {
  GXSetupTriangle& t = raster.Next();
  if (setup.Triangle(a, b, c, numTex, cullMode, coplanar, CurrentBounds(), t)) raster.Commit();
}

void GXGpu::ClipAndDraw(const GXClipVertex& a, const GXClipVertex& b, const GXClipVertex& c,
                        int numTex) {
  GXClipVertex poly[GXClipper::kMaxOut];
  int n = GXClipper::ClipTriangle(a, b, c, numTex, poly);
  if (n < 3) return;
  const GXTransformUnit::Viewport& vp = xf.GetViewport();
  GXWindowVertex w[GXClipper::kMaxOut];
  for (int i = 0; i < n; ++i) GXTriangleSetup::ToWindow(poly[i], vp, xf.ZScale(), xf.ZOffset(), numTex, w[i]);
  // The clipped polygon keeps the triangle's winding; a fan from its first vertex covers it.
  for (int i = 1; i + 1 < n; ++i) DrawTriangle(w[0], w[i], w[i + 1], numTex);
}

void GXGpu::DrawLine(const GXClipVertex& a, const GXClipVertex& b, int numTex) {
  GXClipVertex seg[2];
  if (!GXClipper::ClipLine(a, b, numTex, seg)) return;
  const GXTransformUnit::Viewport& vp = xf.GetViewport();
  GXWindowVertex w[2];
  for (int i = 0; i < 2; ++i) GXTriangleSetup::ToWindow(seg[i], vp, xf.ZScale(), xf.ZOffset(), numTex, w[i]);
  GXSetupTriangle tris[2];
  int n = setup.Line(w[0], w[1], lineWidth, numTex, CurrentBounds(), tris);
  for (int i = 0; i < n; ++i) {
    raster.Next() = tris[i];
    raster.Commit();
  }
}

void GXGpu::DrawPoint(const GXClipVertex& a, int numTex) {
  if (!GXClipper::Inside(a)) return;
  GXWindowVertex c;
  GXTriangleSetup::ToWindow(a, xf.GetViewport(), xf.ZScale(), xf.ZOffset(), numTex, c);
  float h = pointSize * 0.5f;
  GXWindowVertex q[4] = {c, c, c, c};
  q[0].x -= h; q[0].y -= h;
  q[1].x += h; q[1].y -= h;
  q[2].x += h; q[2].y += h;
  q[3].x -= h; q[3].y += h;
  GXSetupTriangle& t0 = raster.Next();
  if (setup.Triangle(q[0], q[1], q[2], numTex, GX_CULL_NONE, false, CurrentBounds(), t0)) raster.Commit();
  GXSetupTriangle& t1 = raster.Next();
  if (setup.Triangle(q[0], q[2], q[3], numTex, GX_CULL_NONE, false, CurrentBounds(), t1)) raster.Commit();
}

bool GXGpu::Draw(int prim, int fmt, const uint8_t* data, size_t size, int count) {
  if (!loader.Check(fmt, size, count)) return false;
  int n = count;
  const uint8_t currentMtx = xf.CurrentMtx();
  clipped_.resize(size_t(n));
  window_.resize(size_t(n));
  inside_.resize(size_t(n));
  ref_.resize(size_t(n));
  int numTex = xf.NumTexGens();
  const GXTransformUnit::Viewport& vp = xf.GetViewport();
  // Vertices with the same bytes in one draw (the same indices) transform alike: each is transformed
  // once. A small direct-mapped table finds repeats.
  const size_t vsize = n > 0 ? size / size_t(n) : 0;
  const bool dedupe = vsize > 0 && vsize <= 16;
  if (n == 0) return true;
  constexpr int kSlots = 1024;
  int slot[kSlots];
  if (dedupe)
    for (int& x : slot) x = -1;
  int unique = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t* raw = data + size_t(i) * vsize;
    int h = 0;
    if (dedupe) {
      uint32_t hv = 2166136261u;
      for (size_t b = 0; b < vsize; ++b) hv = (hv ^ raw[b]) * 16777619u;
      h = int(hv & (kSlots - 1));
      int j = slot[h];
      if (j >= 0 && std::memcmp(data + size_t(j) * vsize, raw, vsize) == 0) {
        ref_[size_t(i)] = ref_[size_t(j)];
        continue;
      }
    }
    int u = unique++;
    GXLoadedVertex lv;
    loader.LoadOne(fmt, raw, currentMtx, lv);
    xf.Transform(lv, clipped_[size_t(u)]);
    inside_[size_t(u)] = GXClipper::Inside(clipped_[size_t(u)]) ? 1 : 0;
    if (inside_[size_t(u)])
      GXTriangleSetup::ToWindow(clipped_[size_t(u)], vp, xf.ZScale(), xf.ZOffset(), numTex, window_[size_t(u)]);
    ref_[size_t(i)] = u;
    if (dedupe) slot[h] = i;
  }
  EnsureState();
  auto tri = [&](int v0, int v1, int v2) {
    int i0 = ref_[size_t(v0)], i1 = ref_[size_t(v1)], i2 = ref_[size_t(v2)];
    if (inside_[size_t(i0)] && inside_[size_t(i1)] && inside_[size_t(i2)])
      DrawTriangle(window_[size_t(i0)], window_[size_t(i1)], window_[size_t(i2)], numTex);
    else
      ClipAndDraw(clipped_[size_t(i0)], clipped_[size_t(i1)], clipped_[size_t(i2)], numTex);
  };
  switch (prim) {
    case GX_TRIANGLES:
      for (int i = 0; i + 2 < n; i += 3) tri(i, i + 1, i + 2);
      break;
    case GX_TRIANGLESTRIP:
      for (int i = 2; i < n; ++i) {
        if (i & 1) tri(i - 1, i - 2, i);
        else tri(i - 2, i - 1, i);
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
      for (int i = 0; i + 1 < n; i += 2) DrawLine(clipped_[size_t(ref_[size_t(i)])], clipped_[size_t(ref_[size_t(i + 1)])], numTex);
      break;
    case GX_LINESTRIP:
      for (int i = 0; i + 1 < n; ++i) DrawLine(clipped_[size_t(ref_[size_t(i)])], clipped_[size_t(ref_[size_t(i + 1)])], numTex);
      break;
    case GX_POINTS:
      for (int i = 0; i < n; ++i) DrawPoint(clipped_[size_t(ref_[size_t(i)])], numTex);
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
      int count = (int(list[p + 1]) << 8) | list[p + 2];
      p += 3;
      int vsize = loader.VertexSize(fmt);
      if (vsize < 0) return false;
      size_t bytes = size_t(vsize) * size_t(count);
      if (bytes > size - p) return false;
      if (!Draw(prim, fmt, list + p, bytes, count)) return false;
      p += bytes;
      continue;
    }
    return false;
  }
  return true;
}
