// Display-list building: writes go to the current list object; a write past its end is dropped and
// noted, so a list is never written beyond its buffer.
#include <cstdio>
#include <cstring>

#include "platform/gx/GXGpu.h"
#include "platform/gx/GXHardware.h"
#include "platform/gx/gd.h"

namespace {

// Borrowed from the caller, who must keep the object alive while it is current. While it is null,
// writes are ignored without counting as overflow.
GDLObj* s_current = nullptr;
// Stays set until the next GDSetCurrent, which also limits the message to one for each time a list
// is made current.
bool s_overflow = false;

void Put(uint8_t v) {
  if (s_current == nullptr) return;
  if (s_current->ptr >= s_current->top) {
    if (!s_overflow) std::fprintf(stderr, "GD: display list full; writes dropped\n");
    s_overflow = true;
    return;
  }
  *s_current->ptr++ = v;
}

void Note(const char* call) {
  GXRecorder& r = GXGetGpu().m_recorder;
  if (r.Enabled()) r.Add(call);
}

}  // namespace

// A null start forces the length to 0, so ptr equals top and the first write already counts as
// overflow.
void GDInitGDLObj(GDLObj* dl, void* start, uint32_t length) {
  if (dl == nullptr) return;
  dl->start = static_cast<uint8_t*>(start);
  dl->length = start ? length : 0;
  dl->ptr = dl->start;
  dl->top = dl->start + dl->length;
}

void GDSetCurrent(GDLObj* dl) {
  s_current = dl;
  s_overflow = false;
}

GDLObj* GDGetCurrent() { return s_current; }

void GDBegin(uint8_t primitive, uint8_t vtxFmt, uint16_t nverts) {
  if (GXGetGpu().m_recorder.Enabled()) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "GDBegin(%u, %u, %u)", primitive, vtxFmt, nverts);
    GXGetGpu().m_recorder.Add(buf);
  }
  // One command byte holds both the primitive and the vertex format; the vertex count follows with
  // its high byte first, so 300 is written as 0x01, 0x2C.
  Put(uint8_t((primitive & kGXCmdPrimitiveMask) | (vtxFmt & kGXCmdVtxFmtMask)));
  Put(uint8_t(nverts >> 8));
  Put(uint8_t(nverts));
}

void GDEnd() { Note("GDEnd()"); }
void GDWrite_u8(uint8_t v) { Put(v); }
void GDWrite_u16(uint16_t v) {
  Put(uint8_t(v >> 8));
  Put(uint8_t(v));
}
void GDWrite_u32(uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) Put(uint8_t(v >> s));
}
void GDWrite_f32(float v) {
  uint32_t w;
  std::memcpy(&w, &v, 4);
  GDWrite_u32(w);
}

// Fills with zeros up to the next multiple of 32 from the list's start: offset 40 gets 24 bytes.
// It stops at the end of the buffer without noting an overflow.
void GDPadCurr32() {
  Note("GDPadCurr32()");
  if (s_current == nullptr) return;
  while (((s_current->ptr - s_current->start) & 31) != 0 && s_current->ptr < s_current->top) Put(0);
}

void GDFlushCurrToMem() { Note("GDFlushCurrToMem()"); }

uint32_t GDGetCurrOffset() { return s_current ? uint32_t(s_current->ptr - s_current->start) : 0; }

bool GDOverflowed() { return s_overflow; }
