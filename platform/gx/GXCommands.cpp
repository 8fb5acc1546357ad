// Intake of the gx.h calls: each notes itself with the recorder and writes into the stage that owns
// the state, or hands vertices and display lists to the draw path.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/gx/GXGpu.h"
#include "platform/gx/GXHardware.h"
#include "platform/gx/gx.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSInterruptsOff.h"

namespace {

GXGpu& G() { return GXGetGpu(); }

// Preferred to the template for C strings, whose text is not recorded: the "mtx" that the matrix
// calls pass shows up as ptr.
void AppendArg(std::string& s, const char* v) { s += v ? "ptr" : "null"; }
// Turns one argument into text by its type. Pointers become ptr or null, which keeps addresses out
// of the record, and enums are written as their numbers.
template <typename T>
void AppendArg(std::string& s, T v) {
  char buf[48];
  if constexpr (std::is_pointer_v<T>) {
    s += v ? "ptr" : "null";
    return;
  } else if constexpr (std::is_floating_point_v<T>) {
    std::snprintf(buf, sizeof(buf), "%g", double(v));
  } else if constexpr (std::is_enum_v<T>) {
    std::snprintf(buf, sizeof(buf), "%lld", static_cast<long long>(v));
  } else if constexpr (std::is_same_v<T, GXColor>) {
    std::snprintf(buf, sizeof(buf), "{%u, %u, %u, %u}", v.r, v.g, v.b, v.a);
  } else if constexpr (std::is_same_v<T, GXColorS10>) {
    std::snprintf(buf, sizeof(buf), "{%d, %d, %d, %d}", v.r, v.g, v.b, v.a);
  } else {
    // Widened to long long so that one format serves every integer type: a uint32_t of 0xFFFFFFFF
    // prints as 4294967295, an int32_t of -1 as -1.
    std::snprintf(buf, sizeof(buf), "%lld", static_cast<long long>(v));
  }
  s += buf;
}

// Notes the call with the recorder (when on) and advances the FIFO's write pointer.
template <typename... A>
void Rec(const char* name, A... args) {
  GXGpu& g = G();
  // A nominal size, four bytes for the call and four for each argument, so GXSetViewport with six
  // arguments counts 28. It comes before the recorder check so that the write pointer moves the
  // same way whether or not recording is on.
  g.Advance(4 + 4 * uint32_t(sizeof...(A)));
  if (!g.m_recorder.Enabled()) return;
  // The text is built only past the check above, so with the recorder off a call costs no string
  // work.
  std::string s = name;
  s += '(';
  // The fold below runs over the comma operator, which evaluates from left to right, so the
  // arguments keep their order and each one but the first gets a separator.
  bool first = true;
  ((s += first ? "" : ", ", first = false, AppendArg(s, args)), ...);
  s += ')';
  g.m_recorder.Add(std::move(s));
}

[[gnu::always_inline]] inline void Put8(uint8_t v) {
  const uint8_t b[1] = {v};
  G().Append(b);
}
// Values are split by shifts with the high byte first, so 0x1234 is appended as 0x12, 0x34
// whatever the host's own byte order.
[[gnu::always_inline]] inline void Put16(uint16_t v) {
  const uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
  G().Append(b);
}
[[gnu::always_inline]] inline void Put32(uint32_t v) {
  const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  G().Append(b);
}
// A vertex component of several values in one append (the same bytes as one Put a value).
template <typename... V>
[[gnu::always_inline]] inline void Put8s(V... v) {
  // Each value is cut to its low byte, which keeps the bit pattern of signed components: -1
  // becomes 0xFF.
  const uint8_t b[sizeof...(V)] = {uint8_t(v)...};
  G().Append(b);
}
// Appends the bit patterns of the floats with the high byte first, so 1.0f becomes 3F 80 00 00.
// The values are gathered in one array, which makes a three-component position a single append of
// 12 bytes.
template <typename... F>
[[gnu::always_inline]] inline void PutFs(F... f) {
  uint8_t b[4 * sizeof...(F)];
  int at = 0;
  auto put = [&](float x) {
    uint32_t v;
    // memcpy reads the float's bits without breaking the aliasing rules, as a pointer cast would.
    std::memcpy(&v, &x, 4);
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
    at += 4;
  };
  (put(f), ...);
  G().Append(b);
}

// Returns null for a stage number out of range. The setters that use it then return with the state
// unchanged, though the call has already been recorded.
GXTev::Stage* Stage(int stage) {
  return stage >= 0 && stage < kGXMaxTevStages ? &G().m_tev.stages[stage] : nullptr;
}

// Interrupt-level callbacks. The events run at interrupt level, possibly on another host thread
// than the one that set them, hence atomics.
std::atomic<GXDrawSyncCallback> s_drawSyncCb{nullptr};
std::atomic<GXDrawDoneCallback> s_drawDoneCb{nullptr};
std::atomic<GXBreakPtCallback> s_breakPtCb{nullptr};
// The last token reached, as GXReadDrawSync returns it; it is kept up to date even when no
// callback is set.
std::atomic<uint16_t> s_drawSyncToken{0};
// The id of the posted breakpoint event, 0 when none is pending.
std::atomic<uint64_t> s_breakPtEvent{0};
std::atomic<bool> s_breakPtArmed{false};

// A stalled GPU (a host setting for tests) reads nothing: the breakpoint, draw-done and draw-sync
// notices it would give are held until the stall ends.
std::atomic<bool> s_stalled{false};
// A flag, not a count: several draw-done requests during one stall give a single notice on
// release, and of several draw-sync tokens only the last is kept.
std::atomic<bool> s_heldDrawDone{false};
std::atomic<bool> s_heldDrawSync{false};
std::atomic<uint16_t> s_heldDrawSyncToken{0};

// The token travels inside the context pointer itself, so nothing has to be allocated or kept
// alive until the event runs. The callback is looked up on delivery, so one set after the event
// was posted is the one called.
void DrawSyncEvent(void* ctx) {
  if (GXDrawSyncCallback cb = s_drawSyncCb.load()) cb(uint16_t(reinterpret_cast<uintptr_t>(ctx)));
}
void DrawDoneEvent(void*) {
  if (GXDrawDoneCallback cb = s_drawDoneCb.load()) cb();
}
void BreakPtEvent(void*) {
  // Cleared before the callback runs: if the callback enables the breakpoint again, the id of the
  // newly posted event must not be wiped afterwards.
  s_breakPtEvent = 0;
  GXBreakPtCallback cb = s_breakPtCb.load();
  if (s_breakPtArmed && cb) cb();
}

// Posts the breakpoint event unless one is pending (interrupts off).
void PostBreakPtEvent() {
  // Without a callback there is nothing to deliver, so no event is posted and the id stays 0.
  if (s_breakPtEvent == 0 && s_breakPtCb.load())
    s_breakPtEvent = OSHostPostEvent(OSGetTime(), &BreakPtEvent, nullptr);
}

// Cancels a pending breakpoint event (interrupts off).
void CancelBreakPtEvent() {
  // Taking the id and clearing it is one step, so the same id is not cancelled twice.
  const uint64_t old = s_breakPtEvent.exchange(0);
  if (old != 0) OSHostCancelEvent(old);
}

uint32_t s_metric0 = 0, s_metric1 = 0;

}  // namespace

// ---- Initialisation, FIFO and synchronisation ---------------------------------------------------

GXFifoObj* GXInit(void* base, uint32_t size) {
  GXGpu& g = G();
  // The state is reset first, and only then is the FIFO set up over the caller's memory.
  g.Reset();
  GXFifoObj* fifo = g.InitFifo(base, size);
  // A breakpoint event still pending from before finds this false and calls nothing.
  s_breakPtArmed = false;
  // Recorded last, unlike in the other calls, because Rec moves the write pointer that the reset
  // and InitFifo have just set up.
  Rec("GXInit", base, size);
  return fifo;
}

// With a null fifo neither hi nor lo is written, so the caller's variables keep their old values.
void GXGetFifoLimits(const GXFifoObj* fifo, uint32_t* hi, uint32_t* lo) {
  Rec("GXGetFifoLimits", fifo);
  if (fifo == nullptr) return;
  G().GetFifoLimits(fifo, hi, lo);
}

GXFifoObj* GXGetCPUFifo() { return G().Fifo(); }

// Not recorded: Rec would advance the write pointer, so asking for the pointers would change the
// answer.
void GXGetFifoPtrs(const GXFifoObj* fifo, void** readPtr, void** writePtr) {
  if (fifo == nullptr) return;
  G().GetFifoPtrs(fifo, readPtr, writePtr);
}

// Each output may be null, in which case it is skipped.
void GXGetGPStatus(GXBool* overhi, GXBool* underlo, GXBool* readIdle, GXBool* cmdIdle,
                   GXBool* brkpt) {
  Rec("GXGetGPStatus");
  // Pending pixels are drawn first, so that the idle answer below holds for everything sent so
  // far.
  G().FlushPixels();
  // These two are fixed answers: the FIFO reports itself as not too full and as below its low
  // mark, even during a stall.
  if (overhi) *overhi = GX_FALSE;
  if (underlo) *underlo = GX_TRUE;
  const GXBool idle = s_stalled ? GX_FALSE : GX_TRUE;
  if (readIdle) *readIdle = idle;
  if (cmdIdle) *cmdIdle = idle;
  // Reports the armed flag itself: true from GXEnableBreakPt until GXDisableBreakPt or GXInit,
  // whether or not the event has been delivered.
  if (brkpt) *brkpt = s_breakPtArmed ? GX_TRUE : GX_FALSE;
}

void GXFlush() { Rec("GXFlush"); }
void GXPixModeSync() { Rec("GXPixModeSync"); }

void GXInvalidateTexAll() {
  Rec("GXInvalidateTexAll");
  GXGpu& g = G();
  g.m_tex.InvalidateAll();
  // The pixel-engine and TEV setters below follow their writes to m_peCfg and m_tev with the same
  // call, and so do the texture loads. A new setter for that state must keep to this.
  g.MarkDirty();
}

void GXInvalidateVtxCache() { Rec("GXInvalidateVtxCache"); }

GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback cb) {
  Rec("GXSetDrawSyncCallback", reinterpret_cast<void*>(cb));
  // Returns the callback that was set before, so that the caller can restore it. Events already
  // posted are not touched; they use whichever callback is set when they run.
  return s_drawSyncCb.exchange(cb);
}
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback cb) {
  Rec("GXSetDrawDoneCallback", reinterpret_cast<void*>(cb));
  return s_drawDoneCb.exchange(cb);
}
GXBreakPtCallback GXSetBreakPtCallback(GXBreakPtCallback cb) {
  Rec("GXSetBreakPtCallback", reinterpret_cast<void*>(cb));
  return s_breakPtCb.exchange(cb);
}

void GXSetDrawSync(uint16_t token) {
  Rec("GXSetDrawSync", token);
  // Everything before the token must be drawn before the token may be seen as reached.
  G().FlushPixels();
  if (s_stalled) {
    // The token is stored before the flag that announces it, the order in which GXHostSetStalled
    // reads them back. GXReadDrawSync keeps returning the earlier token until then.
    s_heldDrawSyncToken = token;
    s_heldDrawSync = true;
    return;
  }
  // Set before the event is posted, so that a callback that calls GXReadDrawSync already finds the
  // new token.
  s_drawSyncToken = token;
  // Everything sent before the token is drawn by now, so the GPU reaches it at once. Events are
  // posted only for a callback to deliver.
  if (s_drawSyncCb.load())
    OSHostPostEvent(OSGetTime(), &DrawSyncEvent, reinterpret_cast<void*>(uintptr_t(token)));
}

uint16_t GXReadDrawSync() { return s_drawSyncToken; }

void GXSetDrawDone() {
  Rec("GXSetDrawDone");
  G().FlushPixels();
  if (s_stalled) {
    s_heldDrawDone = true;
    return;
  }
  if (s_drawDoneCb.load()) OSHostPostEvent(OSGetTime(), &DrawDoneEvent, nullptr);
}

// Drawing the pending pixels is the whole wait. It posts no draw-done event and returns during a
// stall as well.
void GXWaitDrawDone() {
  Rec("GXWaitDrawDone");
  G().FlushPixels();
}

// Draws what is pending and gives the draw-done notice like GXSetDrawDone; the notice is an event,
// so the callback is not called directly from here.
void GXDrawDone() {
  Rec("GXDrawDone");
  G().FlushPixels();
  // A stalled GPU never finishes: the stand-in returns at once and gives the notice on release.
  if (s_stalled) {
    s_heldDrawDone = true;
    return;
  }
  if (s_drawDoneCb.load()) OSHostPostEvent(OSGetTime(), &DrawDoneEvent, nullptr);
}

// The address is only noted in the record: the breakpoint counts as reached at once, wherever it
// lies. Enabling it again before its event has run replaces that event, so one notice is given,
// not two.
void GXEnableBreakPt(void* breakPt) {
  Rec("GXEnableBreakPt", breakPt);
  G().FlushPixels();
  // The breakpoint's state (armed, its pending event) changes as one step against BreakPtEvent,
  // which runs at interrupt level: an event posted inside cannot run and clear s_breakPtEvent
  // before its id is kept.
  OSInterruptsOff off;
  s_breakPtArmed = true;
  // The GPU has read every command up to the write pointer already.
  CancelBreakPtEvent();
  if (!s_stalled) PostBreakPtEvent();  // else reached when the stall ends
}

void GXDisableBreakPt() {
  Rec("GXDisableBreakPt");
  // With interrupts off the event cannot run between clearing the flag and cancelling it.
  OSInterruptsOff off;
  s_breakPtArmed = false;
  CancelBreakPtEvent();
}

void GXHostSetStalled(bool stalled) {
  // Goes on only when a stall ends. Starting a stall just sets the flag, and repeating the current
  // state does nothing, so held notices are not given twice.
  if (s_stalled.exchange(stalled) == stalled || stalled) return;
  // The GPU reads on and reaches what was held.
  if (s_heldDrawSync.exchange(false)) {
    const uint16_t token = s_heldDrawSyncToken;
    // The token becomes readable even without a callback, since GXReadDrawSync may be polled
    // instead.
    s_drawSyncToken = token;
    if (s_drawSyncCb.load())
      OSHostPostEvent(OSGetTime(), &DrawSyncEvent, reinterpret_cast<void*>(uintptr_t(token)));
  }
  if (s_heldDrawDone.exchange(false) && s_drawDoneCb.load())
    OSHostPostEvent(OSGetTime(), &DrawDoneEvent, nullptr);
  OSInterruptsOff off;
  // An armed breakpoint gets its event now; PostBreakPtEvent leaves one that is already pending
  // alone.
  if (s_breakPtArmed) PostBreakPtEvent();
}

bool GXHostIsStalled() { return s_stalled; }

// Ends the stall and drops the held notices, where GXHostSetStalled(false) would deliver them. The
// breakpoint stays as it was, armed or not.
void GXClearStall() {
  s_stalled = false;
  s_heldDrawDone = false;
  s_heldDrawSync = false;
}

void GXSetGPMetric(uint32_t perf0, uint32_t perf1) {
  Rec("GXSetGPMetric", perf0, perf1);
  s_metric0 = perf0;
  s_metric1 = perf1;
}
void GXClearGPMetric() { Rec("GXClearGPMetric"); }
// Both counts read as 0 whatever GXSetGPMetric selected; either pointer may be null.
void GXReadGPMetric(uint32_t* count0, uint32_t* count1) {
  Rec("GXReadGPMetric");
  if (count0) *count0 = 0;
  if (count1) *count1 = 0;
}

// ---- Vertex formats, arrays and submission ------------------------------------------------------

void GXClearVtxDesc() {
  Rec("GXClearVtxDesc");
  G().m_loader.ClearDesc();
}
void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
  Rec("GXSetVtxDesc", attr, type);
  G().m_loader.SetDesc(attr, type);
}
void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, uint8_t frac) {
  Rec("GXSetVtxAttrFmt", fmt, attr, cnt, type, frac);
  G().m_loader.SetFormat(fmt, attr, cnt, type, frac);
}
void GXSetArray(GXAttr attr, const void* base, uint8_t stride) {
  Rec("GXSetArray", attr, base, stride);
  G().m_loader.SetArray(attr, base, stride);
}
// Opens a primitive; the component calls that follow append raw bytes to it. Those bytes carry no
// type, so their order and widths must match the vertex descriptor and the chosen format: a
// position of three floats takes 12 bytes, one of three s16 takes 6.
void GXBegin(GXPrimitive type, GXVtxFmt fmt, uint16_t nverts) {
  Rec("GXBegin", type, fmt, nverts);
  G().Begin(type, fmt, nverts);
}
void GXEnd() {
  Rec("GXEnd");
  G().End();
}
void GXPosition3f32(float x, float y, float z) {
  Rec("GXPosition3f32", x, y, z);
  PutFs(x, y, z);
}
void GXPosition2f32(float x, float y) {
  Rec("GXPosition2f32", x, y);
  PutFs(x, y);
}
void GXPosition3s16(int16_t x, int16_t y, int16_t z) {
  Rec("GXPosition3s16", x, y, z);
  // The cast keeps the two's-complement pattern, so -2 is sent as 0xFF, 0xFE.
  Put16(uint16_t(x));
  Put16(uint16_t(y));
  Put16(uint16_t(z));
}
void GXPosition2s16(int16_t x, int16_t y) {
  Rec("GXPosition2s16", x, y);
  Put16(uint16_t(x));
  Put16(uint16_t(y));
}
// The 1x8 and 1x16 calls send an index in place of the value itself; which width is right depends
// on the type given to GXSetVtxDesc for that attribute.
void GXPosition1x8(uint8_t index) {
  Rec("GXPosition1x8", index);
  Put8(index);
}
void GXPosition1x16(uint16_t index) {
  Rec("GXPosition1x16", index);
  Put16(index);
}
void GXNormal3f32(float x, float y, float z) {
  Rec("GXNormal3f32", x, y, z);
  PutFs(x, y, z);
}
void GXNormal3s8(int8_t x, int8_t y, int8_t z) {
  Rec("GXNormal3s8", x, y, z);
  Put8s(x, y, z);
}
void GXNormal1x8(uint8_t index) {
  Rec("GXNormal1x8", index);
  Put8(index);
}
void GXNormal1x16(uint16_t index) {
  Rec("GXNormal1x16", index);
  Put16(index);
}
void GXColor4u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Rec("GXColor4u8", r, g, b, a);
  Put8s(r, g, b, a);
}
void GXColor3u8(uint8_t r, uint8_t g, uint8_t b) {
  Rec("GXColor3u8", r, g, b);
  Put8s(r, g, b);
}
// Red is the highest byte, so 0x11223344 appends the same bytes as GXColor4u8(0x11, 0x22, 0x33,
// 0x44).
void GXColor1u32(uint32_t rgba) {
  Rec("GXColor1u32", rgba);
  Put32(rgba);
}
void GXColor1x8(uint8_t index) {
  Rec("GXColor1x8", index);
  Put8(index);
}
void GXColor1x16(uint16_t index) {
  Rec("GXColor1x16", index);
  Put16(index);
}
void GXTexCoord2f32(float s, float t) {
  Rec("GXTexCoord2f32", s, t);
  PutFs(s, t);
}
void GXTexCoord2s16(int16_t s, int16_t t) {
  Rec("GXTexCoord2s16", s, t);
  Put16(uint16_t(s));
  Put16(uint16_t(t));
}
void GXTexCoord2u16(uint16_t s, uint16_t t) {
  Rec("GXTexCoord2u16", s, t);
  Put16(s);
  Put16(t);
}
void GXTexCoord2s8(int8_t s, int8_t t) {
  Rec("GXTexCoord2s8", s, t);
  Put8(uint8_t(s));
  Put8(uint8_t(t));
}
void GXTexCoord1x8(uint8_t index) {
  Rec("GXTexCoord1x8", index);
  Put8(index);
}
void GXTexCoord1x16(uint16_t index) {
  Rec("GXTexCoord1x16", index);
  Put16(index);
}
void GXMatrixIndex1x8(uint8_t index) {
  Rec("GXMatrixIndex1x8", index);
  Put8(index);
}

void GXCallDisplayList(const void* list, uint32_t nbytes) {
  Rec("GXCallDisplayList", list, nbytes);
  // A null list is recorded and then skipped without a message, unlike a list that stops on a bad
  // command.
  if (list == nullptr) return;
  if (!G().RunDisplayList(static_cast<const uint8_t*>(list), nbytes))
    std::fprintf(stderr, "GX: GXCallDisplayList: unsupported or truncated command; list stopped\n");
}

void GXSetLineWidth(uint8_t width, uint32_t texOffsets) {
  Rec("GXSetLineWidth", width, texOffsets);
  // The width comes in sixths of a pixel: 6 is one pixel and the largest value, 255, is 42.5. The
  // texture offsets are only recorded.
  G().m_lineWidth = float(width) / 6.0f;
}
void GXSetPointSize(uint8_t size, uint32_t texOffsets) {
  Rec("GXSetPointSize", size, texOffsets);
  // In sixths of a pixel like the line width, so 9 gives 1.5.
  G().m_pointSize = float(size) / 6.0f;
}

// ---- Transform ----------------------------------------------------------------------------------

void GXLoadPosMtxImm(const Mtx m, uint32_t id) {
  // The matrix contents are not recorded, here or in the other matrix calls; a record shows only
  // that one was loaded, and its id or type.
  Rec("GXLoadPosMtxImm", "mtx", id);
  G().m_xf.LoadPosMtx(m, id);
}
void GXLoadNrmMtxImm(const Mtx m, uint32_t id) {
  Rec("GXLoadNrmMtxImm", "mtx", id);
  G().m_xf.LoadNrmMtx(m, id);
}
void GXLoadTexMtxImm(const Mtx m, uint32_t id, GXTexMtxType type) {
  Rec("GXLoadTexMtxImm", "mtx", id, type);
  // The type is reduced to a flag that is true for a two-row matrix; any other type counts as
  // three rows.
  G().m_xf.LoadTexMtx(m, id, type == GX_MTX2x4);
}
void GXSetCurrentMtx(uint32_t id) {
  Rec("GXSetCurrentMtx", id);
  G().m_xf.SetCurrentMtx(id);
}
void GXSetProjection(const Mtx44 m, GXProjectionType type) {
  Rec("GXSetProjection", "mtx", type);
  G().m_xf.SetProjection(m, type == GX_ORTHOGRAPHIC);
}
void GXSetViewport(float left, float top, float wd, float ht, float nearz, float farz) {
  Rec("GXSetViewport", left, top, wd, ht, nearz, farz);
  G().m_xf.SetViewport(GXTransformUnit::Viewport{left, top, wd, ht, nearz, farz});
}
void GXSetScissor(uint32_t left, uint32_t top, uint32_t wd, uint32_t ht) {
  Rec("GXSetScissor", left, top, wd, ht);
  GXGpu& g = G();
  // Clamping before the conversion to int keeps large unsigned values from turning negative, and
  // keeps each sum below at 8192 or less.
  auto clampU = [](uint32_t v) { return int(v > 4096 ? 4096 : v); };
  g.m_peCfg.scissorX0 = clampU(left);
  g.m_peCfg.scissorY0 = clampU(top);
  // The right and bottom edges are stored as sums, one past the last pixel: left 10 and width 640
  // give 650.
  g.m_peCfg.scissorX1 = clampU(left) + clampU(wd);
  g.m_peCfg.scissorY1 = clampU(top) + clampU(ht);
  g.MarkDirty();
}
// Works the size back out of the stored edges, so it returns the clamped values: a width set as
// 5000 reads back as 4096.
void GXGetScissor(uint32_t* left, uint32_t* top, uint32_t* wd, uint32_t* ht) {
  const GXPixelEngine::Config& c = G().m_peCfg;
  if (left) *left = uint32_t(c.scissorX0);
  if (top) *top = uint32_t(c.scissorY0);
  if (wd) *wd = uint32_t(c.scissorX1 - c.scissorX0);
  if (ht) *ht = uint32_t(c.scissorY1 - c.scissorY0);
}
void GXSetScissorBoxOffset(int32_t xOffset, int32_t yOffset) {
  Rec("GXSetScissorBoxOffset", xOffset, yOffset);
  GXGpu& g = G();
  g.m_peCfg.offsetX = xOffset;
  g.m_peCfg.offsetY = yOffset;
  g.MarkDirty();
}
void GXSetCullMode(GXCullMode mode) {
  Rec("GXSetCullMode", mode);
  G().m_cullMode = mode;
}
void GXSetCoPlanar(GXBool enable) {
  Rec("GXSetCoPlanar", enable);
  G().m_coplanar = enable != 0;
}
void GXSetZScaleOffset(float scale, float offset) {
  Rec("GXSetZScaleOffset", scale, offset);
  G().m_xf.SetZScaleOffset(scale, offset);
}

// ---- Lighting channels --------------------------------------------------------------------------

void GXSetNumChans(uint8_t n) {
  Rec("GXSetNumChans", n);
  G().m_xf.Lighting().SetNumChans(n);
}
void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc,
                   uint32_t lightMask, GXDiffuseFn diffFn, GXAttnFn attnFn) {
  Rec("GXSetChanCtrl", chan, enable, ambSrc, matSrc, lightMask, diffFn, attnFn);
  // The channel is filled in completely and handed over as a whole, so no setting of the earlier
  // control is left behind.
  GXLighting::Channel c;
  c.enable = enable != 0;
  c.ambSrc = uint8_t(ambSrc);
  c.matSrc = uint8_t(matSrc);
  // Only the low 8 bits of the mask are kept, one for each light: 0x101 becomes 0x01.
  c.lightMask = uint8_t(lightMask);
  c.diffFn = uint8_t(diffFn);
  c.attnFn = uint8_t(attnFn);
  G().m_xf.Lighting().SetChanCtrl(chan, c);
}
void GXSetChanAmbColor(GXChannelID chan, GXColor color) {
  Rec("GXSetChanAmbColor", chan, color);
  G().m_xf.Lighting().SetAmbColor(chan, color);
}
void GXSetChanMatColor(GXChannelID chan, GXColor color) {
  Rec("GXSetChanMatColor", chan, color);
  G().m_xf.Lighting().SetMatColor(chan, color);
}
void GXLoadLightObjImm(const GXLightObj* lt, GXLightID light) {
  Rec("GXLoadLightObjImm", lt, light);
  // A null light is recorded but leaves the light slot unchanged.
  if (lt) G().m_xf.Lighting().LoadLight(*lt, light);
}

// ---- Texture-coordinate generation --------------------------------------------------------------

void GXSetNumTexGens(uint8_t n) {
  Rec("GXSetNumTexGens", n);
  G().m_xf.SetNumTexGens(n);
}
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx,
                       GXBool normalize, uint32_t postMtx) {
  Rec("GXSetTexCoordGen2", dst, func, src, mtx, normalize, postMtx);
  GXTransformUnit::TexGen g;
  g.func = uint8_t(func);
  g.src = uint8_t(src);
  // The matrix ids are stored in a byte, so they must be below 256 to survive.
  g.mtx = uint8_t(mtx);
  g.normalize = normalize ? 1 : 0;
  g.postMtx = uint8_t(postMtx);
  G().m_xf.SetTexGen(dst, g);
}
void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx) {
  // The short form has no Rec of its own: it appears in the record as GXSetTexCoordGen2, with
  // normalising off and the identity post matrix.
  GXSetTexCoordGen2(dst, func, src, mtx, GX_FALSE, GX_PTIDENTITY);
}

// ---- Textures -----------------------------------------------------------------------------------

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map) {
  Rec("GXLoadTexObj", obj, map);
  if (obj == nullptr) return;
  GXGpu& g = G();
  // The object is passed by reference after the null check; a null one leaves the map as it was.
  g.m_tex.LoadTexObj(*obj, map);
  g.MarkDirty();
}
void GXLoadTlut(const GXTlutObj* obj, uint32_t tlut) {
  Rec("GXLoadTlut", obj, tlut);
  if (obj == nullptr) return;
  GXGpu& g = G();
  g.m_tex.LoadTlut(*obj, int(tlut));
  g.MarkDirty();
}

// ---- Texture environment ------------------------------------------------------------------------

void GXSetNumTevStages(uint8_t n) {
  Rec("GXSetNumTevStages", n);
  GXGpu& g = G();
  // Kept between 1 and kGXMaxTevStages, so 0 becomes 1 and there is at least one stage to run.
  g.m_tev.numStages = n < 1 ? 1 : n > kGXMaxTevStages ? kGXMaxTevStages : n;
  g.MarkDirty();
}
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, uint32_t map, GXChannelID color) {
  Rec("GXSetTevOrder", stage, coord, map, color);
  GXTev::Stage* s = Stage(stage);
  if (!s) return;
  s->coord = uint8_t(coord);
  // Bit 0x100 is tested before the map is narrowed to a byte, which would drop it: 0x103 is stored
  // as 0xFF, where a plain cast would select map 3.
  s->map = (map & 0x100) ? uint8_t(0xFF) : uint8_t(map);
  s->chan = uint8_t(color);
  G().MarkDirty();
}
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c,
                     GXTevColorArg d) {
  Rec("GXSetTevColorIn", stage, a, b, c, d);
  GXTev::Stage* s = Stage(stage);
  if (!s) return;
  // The four inputs keep the order a, b, c, d at indices 0 to 3, as the alpha inputs do in their
  // own array.
  s->colorIn[0] = uint8_t(a);
  s->colorIn[1] = uint8_t(b);
  s->colorIn[2] = uint8_t(c);
  s->colorIn[3] = uint8_t(d);
  G().MarkDirty();
}
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c,
                     GXTevAlphaArg d) {
  Rec("GXSetTevAlphaIn", stage, a, b, c, d);
  GXTev::Stage* s = Stage(stage);
  if (!s) return;
  s->alphaIn[0] = uint8_t(a);
  s->alphaIn[1] = uint8_t(b);
  s->alphaIn[2] = uint8_t(c);
  s->alphaIn[3] = uint8_t(d);
  G().MarkDirty();
}
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out) {
  Rec("GXSetTevColorOp", stage, op, bias, scale, clamp, out);
  GXTev::Stage* s = Stage(stage);
  if (!s) return;
  s->colorOp = uint8_t(op);
  s->colorBias = uint8_t(bias);
  s->colorScale = uint8_t(scale);
  s->colorClamp = clamp ? 1 : 0;
  // There are four output registers, so the mask keeps the number in 0 to 3. The inputs, the
  // operation and the output are set by separate calls, and each leaves the others' fields alone.
  s->colorOut = uint8_t(out & 3);
  G().MarkDirty();
}
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out) {
  Rec("GXSetTevAlphaOp", stage, op, bias, scale, clamp, out);
  GXTev::Stage* s = Stage(stage);
  if (!s) return;
  s->alphaOp = uint8_t(op);
  s->alphaBias = uint8_t(bias);
  s->alphaScale = uint8_t(scale);
  s->alphaClamp = clamp ? 1 : 0;
  s->alphaOut = uint8_t(out & 3);
  G().MarkDirty();
}
void GXSetTevColor(GXTevRegID reg, GXColor color) {
  Rec("GXSetTevColor", reg, color);
  GXGpu& g = G();
  // The mask keeps the register number within the four that exist. The registers are signed
  // 16-bit, so the 8-bit components go in unscaled as 0 to 255.
  int16_t* r = g.m_tev.regs[reg & 3];
  r[0] = color.r;
  r[1] = color.g;
  r[2] = color.b;
  r[3] = color.a;
  g.MarkDirty();
}
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color) {
  Rec("GXSetTevColorS10", reg, color);
  GXGpu& g = G();
  // The components here may be negative or larger than 255, so they go through Clamp11 first; the
  // 8-bit values of GXSetTevColor need no such step.
  auto c11 = [](int16_t v) { return int16_t(GXTev::Clamp11(v)); };
  int16_t* r = g.m_tev.regs[reg & 3];
  r[0] = c11(color.r);
  r[1] = c11(color.g);
  r[2] = c11(color.b);
  r[3] = c11(color.a);
  g.MarkDirty();
}
void GXSetTevKColor(GXTevKColorID id, GXColor color) {
  Rec("GXSetTevKColor", id, color);
  GXGpu& g = G();
  // The constant colours are kept apart from the registers above, as unsigned bytes; stages choose
  // among them with the two selectors below.
  uint8_t* k = g.m_tev.konst[id & 3];
  k[0] = color.r;
  k[1] = color.g;
  k[2] = color.b;
  k[3] = color.a;
  g.MarkDirty();
}
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel) {
  Rec("GXSetTevKColorSel", stage, sel);
  if (GXTev::Stage* s = Stage(stage)) {
    s->kcsel = uint8_t(sel);
    G().MarkDirty();
  }
}
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel) {
  Rec("GXSetTevKAlphaSel", stage, sel);
  if (GXTev::Stage* s = Stage(stage)) {
    s->kasel = uint8_t(sel);
    G().MarkDirty();
  }
}
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel) {
  Rec("GXSetTevSwapMode", stage, rasSel, texSel);
  if (GXTev::Stage* s = Stage(stage)) {
    // Each selector names one of the four swap tables, one for the rasterised colour and one for
    // the texture colour.
    s->rasSwap = uint8_t(rasSel & 3);
    s->texSwap = uint8_t(texSel & 3);
    G().MarkDirty();
  }
}
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green,
                           GXTevColorChan blue, GXTevColorChan alpha) {
  Rec("GXSetTevSwapModeTable", table, red, green, blue, alpha);
  GXGpu& g = G();
  // The index is the output channel and the value the channel it is taken from: red, green, blue
  // and alpha given as 2, 1, 0, 3 swap red and blue.
  uint8_t* t = g.m_tev.swap[table & 3];
  t[0] = uint8_t(red & 3);
  t[1] = uint8_t(green & 3);
  t[2] = uint8_t(blue & 3);
  t[3] = uint8_t(alpha & 3);
  g.MarkDirty();
}
void GXSetNumIndStages(uint8_t n) {
  Rec("GXSetNumIndStages", n);
  GXGpu& g = G();
  // One indirect stage is modelled.
  g.m_tev.numIndStages = n > 0 ? 1 : 0;
  g.MarkDirty();
}
void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map) {
  Rec("GXSetIndTexOrder", stage, coord, map);
  // Calls for the other indirect stages are recorded but change nothing, in keeping with the one
  // stage that is modelled.
  if (stage != GX_INDTEXSTAGE0) return;
  GXGpu& g = G();
  g.m_tev.indCoord = uint8_t(coord);
  g.m_tev.indMap = uint8_t(map);
  g.MarkDirty();
}
void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale scaleS, GXIndTexScale scaleT) {
  Rec("GXSetIndTexCoordScale", stage, scaleS, scaleT);
  if (stage != GX_INDTEXSTAGE0) return;
  GXGpu& g = G();
  // Scales above GX_ITS_256 are held at that value.
  g.m_tev.indScaleS = uint8_t(scaleS > GX_ITS_256 ? GX_ITS_256 : scaleS);
  g.m_tev.indScaleT = uint8_t(scaleT > GX_ITS_256 ? GX_ITS_256 : scaleT);
  g.MarkDirty();
}
void GXSetIndTexMtx(GXIndTexMtxID id, const float offset[2][3], int8_t scaleExp) {
  Rec("GXSetIndTexMtx", id, "mtx", scaleExp);
  // Turns the id into an index from 0. An id below GX_ITM_0 gives a negative index and is refused
  // below together with those past the last matrix.
  int m = id - GX_ITM_0;
  if (m < 0 || m >= GXTev::kNumIndMtx || offset == nullptr) return;
  GXGpu& g = G();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) g.m_tev.indMtx[m][r][c] = offset[r][c];
  // The exponent is held to -32 to 32, so 100 becomes 32.
  g.m_tev.indExp[m] = scaleExp < -32 ? -32 : scaleExp > 32 ? 32 : scaleExp;
  g.MarkDirty();
}
void GXSetTevIndWarp(GXTevStageID stage, GXIndTexStageID indStage, GXBool signedOffsets,
                     GXBool replaceMode, GXIndTexMtxID matrix) {
  Rec("GXSetTevIndWarp", stage, indStage, signedOffsets, replaceMode, matrix);
  if (GXTev::Stage* s = Stage(stage)) {
    s->indStage = uint8_t(indStage);
    s->indSigned = signedOffsets ? 1 : 0;
    s->indReplace = replaceMode ? 1 : 0;
    s->indMtx = uint8_t(matrix);
    G().MarkDirty();
  }
}
void GXSetTevDirect(GXTevStageID stage) {
  Rec("GXSetTevDirect", stage);
  if (GXTev::Stage* s = Stage(stage)) {
    // Switching the matrix off is what makes the stage direct; its other indirect fields keep
    // their values, and GXSetTevIndWarp sets all of them again.
    s->indMtx = GX_ITM_OFF;
    G().MarkDirty();
  }
}

// ---- Pixel engine -------------------------------------------------------------------------------

void GXSetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1) {
  Rec("GXSetAlphaCompare", comp0, ref0, op, comp1, ref1);
  GXGpu& g = G();
  g.m_peCfg.alphaComp0 = uint8_t(comp0);
  g.m_peCfg.alphaRef0 = ref0;
  g.m_peCfg.alphaOp = uint8_t(op);
  g.m_peCfg.alphaComp1 = uint8_t(comp1);
  g.m_peCfg.alphaRef1 = ref1;
  g.MarkDirty();
}
void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable) {
  Rec("GXSetZMode", compareEnable, func, updateEnable);
  GXGpu& g = G();
  // The flags are reduced to 0 or 1, so any non-zero GXBool means on.
  g.m_peCfg.zEnable = compareEnable ? 1 : 0;
  g.m_peCfg.zFunc = uint8_t(func);
  g.m_peCfg.zUpdate = updateEnable ? 1 : 0;
  g.MarkDirty();
}
void GXSetZCompLoc(GXBool beforeTexture) {
  Rec("GXSetZCompLoc", beforeTexture);
  G().m_peCfg.zBeforeTex = beforeTexture ? 1 : 0;
  G().MarkDirty();
}
void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
  Rec("GXSetBlendMode", type, src, dst, op);
  GXGpu& g = G();
  g.m_peCfg.blendType = uint8_t(type);
  g.m_peCfg.blendSrc = uint8_t(src);
  g.m_peCfg.blendDst = uint8_t(dst);
  g.m_peCfg.logicOp = uint8_t(op);
  g.MarkDirty();
}
void GXSetColorUpdate(GXBool enable) {
  Rec("GXSetColorUpdate", enable);
  G().m_peCfg.colorUpdate = enable ? 1 : 0;
  G().MarkDirty();
}
void GXSetAlphaUpdate(GXBool enable) {
  Rec("GXSetAlphaUpdate", enable);
  G().m_peCfg.alphaUpdate = enable ? 1 : 0;
  G().MarkDirty();
}
void GXSetDstAlpha(GXBool enable, uint8_t alpha) {
  Rec("GXSetDstAlpha", enable, alpha);
  G().m_peCfg.dstAlphaEnable = enable ? 1 : 0;
  // The value is stored even while the feature is off, so each call replaces both the switch and
  // the alpha.
  G().m_peCfg.dstAlpha = alpha;
  G().MarkDirty();
}
void GXSetDither(GXBool enable) { Rec("GXSetDither", enable); }
void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16 zFmt) {
  Rec("GXSetPixelFmt", pixFmt, zFmt);
  GXGpu& g = G();
  // Only these two formats are accepted. Any other keeps the earlier one and says so, which
  // matters to the copies and pokes below, as they are handed the stored format. zFmt is only
  // recorded.
  if (pixFmt != GX_PF_RGBA6_Z24 && pixFmt != GX_PF_RGB565_Z16) {
    std::fprintf(stderr, "GX: GXSetPixelFmt: pixel format %d is not supported; kept %d\n",
                 int(pixFmt), int(g.m_peCfg.pixelFmt));
    return;
  }
  g.m_peCfg.pixelFmt = uint8_t(pixFmt);
  g.MarkDirty();
}
void GXSetFog(GXFogType type, float startZ, float endZ, float nearZ, float farZ, GXColor color) {
  Rec("GXSetFog", type, startZ, endZ, nearZ, farZ, color);
  GXGpu& g = G();
  g.m_peCfg.fogType = uint8_t(type);
  g.m_peCfg.fogStart = startZ;
  g.m_peCfg.fogEnd = endZ;
  g.m_peCfg.fogNear = nearZ;
  g.m_peCfg.fogFar = farZ;
  // The fog colour has three components; the alpha passed in is not kept.
  g.m_peCfg.fogColor[0] = color.r;
  g.m_peCfg.fogColor[1] = color.g;
  g.m_peCfg.fogColor[2] = color.b;
  g.MarkDirty();
}
void GXSetFogRangeAdj(GXBool enable, uint16_t center, const GXFogAdjTable* table) {
  Rec("GXSetFogRangeAdj", enable, center, table);
}

// ---- Frame-buffer copies ------------------------------------------------------------------------

void GXSetCopyClear(GXColor color, uint32_t z) {
  Rec("GXSetCopyClear", color, z);
  // Puts the clear colour in red, green, blue, alpha order, as the copy unit takes it.
  const uint8_t c[4] = {color.r, color.g, color.b, color.a};
  G().m_copy.SetClear(c, z);
}
void GXSetCopyFilter(GXBool aa, const uint8_t samplePattern[12][2], GXBool vf,
                     const uint8_t vfilter[7]) {
  Rec("GXSetCopyFilter", aa, samplePattern, vf, vfilter);
  G().m_copy.SetFilter(aa != 0, samplePattern, vf != 0, vfilter);
}
void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t wd, uint16_t ht) {
  Rec("GXSetTexCopySrc", left, top, wd, ht);
  G().m_copy.SetTexSrc(left, top, wd, ht);
}
void GXSetTexCopyDst(uint16_t wd, uint16_t ht, GXTexFmt fmt, GXBool mipmap) {
  Rec("GXSetTexCopyDst", wd, ht, fmt, mipmap);
  G().m_copy.SetTexDst(wd, ht, fmt, mipmap != 0);
}
void GXCopyTex(void* dest, GXBool clear) {
  Rec("GXCopyTex", dest, clear);
  GXGpu& g = G();
  // Pixels still pending would otherwise be missing from the copy, or be drawn after its clear.
  g.FlushPixels();
  // The copy hands the texels of the image it writes to the texture unit, so that drawing with
  // the copy neither decodes the image again nor compares its bytes.
  const GXCopyUnit::TexImage image = g.m_copy.TexCopyImage();
  // Stays null when there is no destination or nothing to copy; CopyTex is then given a null texel
  // pointer and writes only the image.
  std::shared_ptr<GXDecodedTexture> texels;
  if (dest != nullptr && image.copied && image.width > 0 && image.height > 0)
    texels = g.m_tex.CopyTexels(image.width, image.height);
  const bool copied = g.m_copy.CopyTex(g.m_pe, g.m_peCfg.pixelFmt, static_cast<uint8_t*>(dest),
                                       clear != 0, texels ? texels->texels.data() : nullptr);
  if (!copied)
    std::fprintf(stderr,
                 "GX: GXCopyTex: unsupported copy format or empty source; nothing copied\n");
  // Texture memory changed under the decoded textures.
  g.m_tex.InvalidateAll();
  // Must come after InvalidateAll, which would otherwise invalidate the adopted texels along with
  // the rest. They are adopted only when the copy succeeded.
  if (copied && texels) g.m_tex.AdoptCopy(dest, image.format, std::move(texels));
  g.MarkDirty();
}
void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t wd, uint16_t ht) {
  Rec("GXSetDispCopySrc", left, top, wd, ht);
  G().m_copy.SetDispSrc(left, top, wd, ht);
}
void GXSetDispCopyDst(uint16_t wd, uint16_t ht) {
  Rec("GXSetDispCopyDst", wd, ht);
  G().m_copy.SetDispDst(wd, ht);
}
float GXGetYScaleFactor(uint16_t efbHeight, uint16_t xfbHeight) {
  // Avoids a division by zero. Otherwise the factor is output lines over source lines, so 240
  // lines shown as 480 give 2.0.
  if (efbHeight == 0) return 1.0f;
  return float(xfbHeight) / float(efbHeight);
}
uint32_t GXSetDispCopyYScale(float yScale) {
  Rec("GXSetDispCopyYScale", yScale);
  return G().m_copy.SetYScale(yScale);
}
void GXSetDispCopyGamma(GXGamma gamma) {
  Rec("GXSetDispCopyGamma", gamma);
  G().m_copy.SetGamma(gamma);
}
void GXCopyDisp(void* dest, GXBool clear) {
  Rec("GXCopyDisp", dest, clear);
  GXGpu& g = G();
  g.FlushPixels();
  // The display copy's lines are shared out over the drawing threads.
  auto runner = [](void* raster, void (*job)(void*, int, int), void* ctx) {
    // The rasterizer arrives as a plain pointer, so this cast must match the &g.m_raster passed
    // below.
    static_cast<GXRasterizer*>(raster)->RunOnBands(job, ctx);
  };
  g.m_copy.CopyDisp(g.m_pe, g.m_peCfg.pixelFmt, static_cast<uint8_t*>(dest), clear != 0, runner,
                    &g.m_raster);
}

// ---- Direct EFB access --------------------------------------------------------------------------

void GXPeekARGB(uint16_t x, uint16_t y, uint32_t* color) {
  Rec("GXPeekARGB", x, y);
  GXGpu& g = G();
  // Drawn even when the result pointer is null, so a peek brings the frame buffer up to date in
  // either case.
  g.FlushPixels();
  if (color == nullptr) return;
  // Outside the frame buffer the answer is 0, and the pixel is not looked up.
  if (x >= GXPixelEngine::kWidth || y >= GXPixelEngine::kHeight) {
    *color = 0;
    return;
  }
  // The stored word has red in its lowest byte and alpha in its highest, while the caller expects
  // ARGB. Red and blue change places: 0x44332211 is returned as 0x44112233.
  uint32_t c = g.m_pe.ColorAt(x, y);
  *color = ((c >> 24) << 24) | ((c & 255) << 16) | (((c >> 8) & 255) << 8) | ((c >> 16) & 255);
}
void GXPokeARGB(uint16_t x, uint16_t y, uint32_t color) {
  Rec("GXPokeARGB", x, y, color);
  GXGpu& g = G();
  // Drawing sent earlier must land first, or it would cover the poked pixel.
  g.FlushPixels();
  g.m_pe.PokeColor(x, y, color, g.m_peCfg.pixelFmt);
}
void GXPeekZ(uint16_t x, uint16_t y, uint32_t* z) {
  Rec("GXPeekZ", x, y);
  GXGpu& g = G();
  // Depth is read only after pending drawing has written it. As with the colour, a position
  // outside the frame buffer gives 0.
  g.FlushPixels();
  if (z == nullptr) return;
  *z = x < GXPixelEngine::kWidth && y < GXPixelEngine::kHeight ? g.m_pe.DepthAt(x, y) : 0;
}
void GXPokeZ(uint16_t x, uint16_t y, uint32_t z) {
  Rec("GXPokeZ", x, y, z);
  GXGpu& g = G();
  // As for colour pokes, earlier drawing is finished first, so that the poked depth is tested
  // against and replaces current values.
  g.FlushPixels();
  g.m_pe.PokeZ(x, y, z, g.m_peCfg.pixelFmt);
}
void GXPokeBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
  Rec("GXPokeBlendMode", type, src, dst, op);
  // The poke modes are a set of their own: changing them does not alter the blend state in m_peCfg
  // that GXSetBlendMode writes, so MarkDirty is not called here or in the poke setters below.
  GXPixelEngine::PokeModes& p = G().m_pe.Poke();
  p.blendType = uint8_t(type);
  p.blendSrc = uint8_t(src);
  p.blendDst = uint8_t(dst);
  p.logicOp = uint8_t(op);
}
void GXPokeAlphaMode(GXCompare func, uint8_t threshold) {
  Rec("GXPokeAlphaMode", func, threshold);
  GXPixelEngine::PokeModes& p = G().m_pe.Poke();
  p.alphaFunc = uint8_t(func);
  p.alphaRef = threshold;
}
void GXPokeColorUpdate(GXBool enable) {
  Rec("GXPokeColorUpdate", enable);
  G().m_pe.Poke().colorUpdate = enable ? 1 : 0;
}
void GXPokeAlphaUpdate(GXBool enable) {
  Rec("GXPokeAlphaUpdate", enable);
  G().m_pe.Poke().alphaUpdate = enable ? 1 : 0;
}
void GXPokeZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable) {
  Rec("GXPokeZMode", compareEnable, func, updateEnable);
  // Sets the depth test for pokes only; GXSetZMode keeps the one for drawn primitives.
  GXPixelEngine::PokeModes& p = G().m_pe.Poke();
  p.zEnable = compareEnable ? 1 : 0;
  p.zFunc = uint8_t(func);
  p.zUpdate = updateEnable ? 1 : 0;
}
