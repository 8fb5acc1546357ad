/*
 * Decodes the bytes of a draw into model-space vertices. The setters record a descriptor, format
 * tables and array pointers, and PlanOf condenses the first two into a cached list of steps for
 * each format. Load passes the stream through Check, then has LoadOne replay the steps on each
 * vertex, with the small readers above it converting single values. LoadOne does no checking
 * itself, so a caller using it directly must run Check first.
 */
#include "platform/gx/GXVertexLoader.h"

#include <cstring>

#include "platform/gx/gx.h"

namespace {

// The 0 for an unknown type is a marker: it passes through ValueBytes and makes PlanOf give a
// direct attribute's format a vertex size of -1.
int ComponentBytes(int type) {
  switch (type) {
    case GX_U8:
    case GX_S8:
      return 1;
    case GX_U16:
    case GX_S16:
      return 2;
    case GX_F32:
      return 4;
    default:
      return 0;
  }
}

// Colour types need their own table because their numbers overlap the component types: 0 is both
// GX_U8 (1 byte) and GX_RGB565 (2 bytes).
int ColorBytes(int type) {
  switch (type) {
    case GX_RGB565:
    case GX_RGBA4:
      return 2;
    case GX_RGB8:
    case GX_RGBA6:
      return 3;
    case GX_RGBX8:
    case GX_RGBA8:
      return 4;
    default:
      return 0;
  }
}

int ComponentCount(int attr, int count) {
  if (attr == GX_VA_POS) return count == GX_POS_XY ? 2 : 3;
  if (attr == GX_VA_NRM) return 3;
  return count == GX_TEX_S ? 1 : 2;  // texture coordinates
}

// Bytes of one attribute's value (not of its index).
int ValueBytes(int attr, const GXVertexLoader::AttrFormat& f) {
  if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) return ColorBytes(f.type);
  return ComponentBytes(f.type) * ComponentCount(attr, f.count);
}

// The host-order path copies with memcpy, so p need not be aligned. It handles widths of 1, 2 and
// 4 only.
uint32_t ReadWord(const uint8_t* p, int bytes, bool bigEndian) {
  uint32_t v = 0;
  if (bigEndian) {
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  } else if (bytes == 1) {
    v = p[0];
  } else if (bytes == 2) {
    uint16_t h;
    std::memcpy(&h, p, 2);
    v = h;
  } else {
    std::memcpy(&v, p, 4);
  }
  return v;
}

float ReadComponent(const uint8_t* p, int type, float scale, bool bigEndian) {
  switch (type) {
    case GX_U8:
      return float(p[0]) * scale;
    case GX_S8:
      return float(int8_t(p[0])) * scale;
    case GX_U16:
      return float(uint16_t(ReadWord(p, 2, bigEndian))) * scale;
    case GX_S16:
      // The int16_t cast restores the sign: bytes FF F0 read big-endian give 65520, which becomes
      // -16, or -1.0 with a scale of 1/16.
      return float(int16_t(ReadWord(p, 2, bigEndian))) * scale;
    // Floats are returned as stored; scale is not applied, so fraction bits have no effect on
    // them.
    default: {
      uint32_t w = ReadWord(p, 4, bigEndian);
      float f;
      std::memcpy(&f, &w, 4);
      return f;
    }
  }
}

// The expanders refill the low bits from the high ones so that full scale stays full: five-bit 31
// gives 248 | 7 = 255, where a plain shift would stop at 248. Each argument must already fit its
// bit width.
uint8_t Expand4(uint32_t v) { return uint8_t((v << 4) | v); }
uint8_t Expand5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }
uint8_t Expand6(uint32_t v) { return uint8_t((v << 2) | (v >> 4)); }

void ReadColor(const uint8_t* p, int type, bool bigEndian, uint8_t out[4]) {
  switch (type) {
    case GX_RGB565: {
      uint32_t v = ReadWord(p, 2, bigEndian);
      out[0] = Expand5(v >> 11);
      out[1] = Expand6((v >> 5) & 63);
      out[2] = Expand5(v & 31);
      out[3] = 255;
      break;
    }
    case GX_RGB8:
    case GX_RGBX8:
      out[0] = p[0];
      out[1] = p[1];
      out[2] = p[2];
      out[3] = 255;
      break;
    case GX_RGBA4: {
      uint32_t v = ReadWord(p, 2, bigEndian);
      out[0] = Expand4(v >> 12);
      out[1] = Expand4((v >> 8) & 15);
      out[2] = Expand4((v >> 4) & 15);
      out[3] = Expand4(v & 15);
      break;
    }
    case GX_RGBA6: {
      // Assembled bytewise with red in the top six bits, whatever bigEndian says.
      uint32_t v = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
      out[0] = Expand6(v >> 18);
      out[1] = Expand6((v >> 12) & 63);
      out[2] = Expand6((v >> 6) & 63);
      out[3] = Expand6(v & 63);
      break;
    }
    default:
      out[0] = p[0];
      out[1] = p[1];
      out[2] = p[2];
      out[3] = p[3];
      break;
  }
}

}  // namespace

void GXVertexLoader::Reset() {
  ForgetPlans();
  std::memset(m_desc, 0, sizeof(m_desc));
  for (auto& f : m_fmt)
    for (auto& a : f) a = AttrFormat{};
  for (auto& a : m_arrays) a = Array{};
}

void GXVertexLoader::ClearDesc() {
  ForgetPlans();
  std::memset(m_desc, 0, sizeof(m_desc));
}

// Out-of-range arguments are ignored. Plans are dropped only on a real change, so repeating the
// same descriptor costs no rebuild.
void GXVertexLoader::SetDesc(int attr, int type) {
  if (attr < 0 || attr >= kNumAttrs || type < GX_NONE || type > GX_INDEX16) return;
  // Matrix indices are always direct bytes.
  if (attr <= GX_VA_TEX7MTXIDX && type != GX_NONE) type = GX_DIRECT;
  if (m_desc[attr] != uint8_t(type)) ForgetPlans();
  m_desc[attr] = uint8_t(type);
}

void GXVertexLoader::SetFormat(int fmt, int attr, int count, int type, int frac) {
  if (fmt < 0 || fmt >= kNumFormats || attr < GX_VA_POS || attr > GX_VA_TEX7) return;
  // The mask keeps frac within 0..31, so the shift 1u << frac in PlanOf stays defined.
  m_fmt[fmt][attr] = AttrFormat{uint8_t(count), uint8_t(type), uint8_t(frac & 31)};
  m_plans[fmt].valid = false;
}

// No plan is dropped here because steps hold no array data; LoadOne reads base and stride afresh.
// Only the pointer is kept, so the caller's array must outlive the loads that use it.
void GXVertexLoader::SetArray(int attr, const void* base, uint32_t stride) {
  if (attr < 0 || attr >= kNumAttrs) return;
  m_arrays[attr] = Array{static_cast<const uint8_t*>(base), stride};
}

int GXVertexLoader::VertexSize(int fmt) const {
  if (fmt < 0 || fmt >= kNumFormats) return -1;
  return PlanOf(fmt).vertexSize;
}

bool GXVertexLoader::Check(int fmt, size_t size, int count) const {
  int vsize = VertexSize(fmt);
  // The negative tests come before the casts, since -1 as size_t would be a huge number.
  if (vsize < 0 || count < 0 || size != size_t(vsize) * size_t(count)) return false;
  for (int a = GX_VA_POS; a <= GX_VA_TEX7; ++a)
    if ((m_desc[a] == GX_INDEX8 || m_desc[a] == GX_INDEX16) && m_arrays[a].base == nullptr)
      return false;
  return true;
}

bool GXVertexLoader::Load(int fmt, const uint8_t* data, size_t size, int count, uint8_t currentMtx,
                          std::vector<GXLoadedVertex>& out) const {
  out.clear();
  if (!Check(fmt, size, count)) return false;
  out.resize(size_t(count));
  // Check has proved the division exact, e.g. 24 bytes for 2 vertices gives 12. The test avoids
  // dividing by zero for an empty draw.
  size_t vsize = count > 0 ? size / size_t(count) : 0;
  for (int v = 0; v < count; ++v)
    LoadOne(fmt, data + size_t(v) * vsize, currentMtx, out[size_t(v)]);
  return true;
}

// Rebuilds the format's plan if a setter has invalidated it. This writes to the mutable cache even
// though the calling methods are const.
const GXVertexLoader::Plan& GXVertexLoader::PlanOf(int fmt) const {
  Plan& plan = m_plans[fmt];
  if (plan.valid) return plan;
  plan.numSteps = 0;
  // Ascending attribute number is the order of values in the stream, so the steps must stay in
  // this order.
  for (int a = 0; a <= GX_VA_TEX7; ++a) {
    const int d = m_desc[a];
    if (d == GX_NONE) continue;
    Step& s = plan.steps[plan.numSteps++];
    s.attr = uint8_t(a);
    s.desc = uint8_t(d);
    // Plan slots are reused, so the fields are cleared before the early continues can leave old
    // values behind.
    s.type = s.count = s.componentBytes = s.valueBytes = 0;
    s.scale = 1.0f;
    if (a <= GX_VA_TEX7MTXIDX) continue;
    const AttrFormat& f = m_fmt[fmt][a];
    s.type = f.type;
    s.valueBytes = uint8_t(ValueBytes(a, f));
    if (a == GX_VA_CLR0 || a == GX_VA_CLR1) continue;
    s.count = uint8_t(ComponentCount(a, f.count));
    s.componentBytes = uint8_t(ComponentBytes(f.type));
    // With 12 fraction bits the scale is 1/4096, so a stored 8192 decodes to 2.0.
    s.scale = 1.0f / float(1u << f.frac);
  }
  // The bytes of a vertex: one for each matrix index, the index or the direct value of each other
  // attribute.
  int size = 0;
  // Stops at the first unusable direct attribute, so later sizes cannot be added to the -1.
  for (int i = 0; i < plan.numSteps && size >= 0; ++i) {
    const Step& s = plan.steps[i];
    if (s.attr <= GX_VA_TEX7MTXIDX || s.desc == GX_INDEX8)
      size += 1;
    else if (s.desc == GX_INDEX16)
      size += 2;
    else
      size = s.valueBytes == 0 ? -1 : size + s.valueBytes;
  }
  plan.vertexSize = size;
  plan.valid = true;
  return plan;
}

void GXVertexLoader::LoadOne(int fmt, const uint8_t* p, uint8_t currentMtx,
                             GXLoadedVertex& o) const {
  // Defaults for whatever the vertex does not carry: an XY position keeps z at 0, and a missing
  // colour stays opaque white.
  o.posMtx = currentMtx;
  o.pos[0] = o.pos[1] = o.pos[2] = 0.0f;
  o.nrm[0] = 0.0f;
  o.nrm[1] = 0.0f;
  o.nrm[2] = 1.0f;
  std::memset(o.color, 255, sizeof(o.color));
  std::memset(o.tex, 0, sizeof(o.tex));
  const Plan& plan = PlanOf(fmt);
  for (int i = 0; i < plan.numSteps; ++i) {
    const Step& s = plan.steps[i];
    const int a = s.attr;
    if (a <= GX_VA_TEX7MTXIDX) {
      // Only the position matrix index is kept. The texture matrix bytes are still stepped over,
      // or every later attribute would be read from the wrong place.
      if (a == GX_VA_PNMTXIDX) o.posMtx = uint8_t(*p & 63);
      p += 1;
      continue;
    }
    const uint8_t* src;
    bool big;
    if (s.desc == GX_DIRECT) {
      src = p;
      big = true;
      p += s.valueBytes;
    } else {
      uint32_t index = s.desc == GX_INDEX8 ? p[0] : (uint32_t(p[0]) << 8) | p[1];
      p += s.desc == GX_INDEX8 ? 1 : 2;
      // The stream advances by the index alone while the value comes from the array: index 1 with
      // stride 8 reads from byte 8, in host order.
      src = m_arrays[a].base + size_t(index) * m_arrays[a].stride;
      big = false;
    }
    if (a == GX_VA_CLR0 || a == GX_VA_CLR1) {
      ReadColor(src, s.type, big, o.color[a - GX_VA_CLR0]);
      continue;
    }
    float* dst = a == GX_VA_POS ? o.pos : a == GX_VA_NRM ? o.nrm : o.tex[a - GX_VA_TEX0];
    for (int c = 0; c < s.count; ++c)
      dst[c] = ReadComponent(src + c * s.componentBytes, s.type, s.scale, big);
  }
}
