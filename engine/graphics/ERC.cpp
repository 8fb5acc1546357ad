/*
 * Records drawing and state commands as entries of a display list, in fixed-size blocks joined by
 * Goto entries. A command opens with BeginCommand or BeginState, takes room from NewEntry, fills
 * it and closes with EndCommand. Data passed by pointer is mostly copied into the list's own
 * memory first, while matrix commands are held back and written when a command of another kind
 * begins. Init must run before recording. Terminate writes the End entry, and Send terminates an
 * immediate list, hands it to the graphics object and starts a new one. Without a list or a block,
 * commands record nothing.
 */
#include "engine/graphics/ERC.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/memory/QvHeap.h"
#include "engine/core/ELights.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EViewport.h"

namespace {

constexpr int kCopyAlignment = 32;
constexpr int kMatrixBytes = int(sizeof(EMat4));

// (int)value as the console computed it, kept inside the integer range (a value the conversion
// cannot represent gives the nearest bound, NaN gives 0).
int32_t TruncToInt(float value) {
  // NaN has to be caught first: it fails both range comparisons below and would reach the cast,
  // which is undefined for it.
  if (std::isnan(value)) return 0;
  // The bound is 2 to the power 31, which a float holds exactly. The largest int32_t, one less,
  // has no float of its own, so the test is >= against the next value up.
  if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

// Truncates rather than rounds: 1.0 gives 255, and 0.5 gives 127.5 and so 127. The argument should
// lie in 0 to 1, because only the low byte is kept: 2.0 would give 510, stored as 254.
uint8_t ScaledByte(float value) { return uint8_t(TruncToInt(value * 255.0f)); }

unsigned int StageTexMatrixBit(int stage) {
  return stage != 0 ? ERC::kTexMatrixStage1 : ERC::kTexMatrixStage0;
}

}  // namespace

ERC::ERC() = default;

ERC::~ERC() = default;

// Gives up the list and clears the write position with it, so NewEntry returns null until Init
// sets up another block. The caller becomes the one who has to pass the list on.
EDL* ERC::DetachList() {
  EDL* list = m_list;
  m_list = nullptr;
  m_current = nullptr;
  m_entriesLeft = 0;
  return list;
}

// ---- lifecycle -------------------------------------------------------------------------------

void ERC::Init(RCMode mode) {
  // m_list is simply overwritten further down, so a list still held has to be detached before a
  // second call, as Send does.
  m_mode = mode;
  SetVertexMorphingOnOrOff(true);
  // With no graphics object, or when an allocation fails, the context stays usable but mute:
  // m_current remains null, NewEntry returns null, and the record methods skip their writes.
  m_list = _pGfx != nullptr ? _pGfx->AllocDisplayList(mode) : nullptr;
  m_current = nullptr;
  m_entriesLeft = 0;
  if (m_list != nullptr) {
    auto* block =
        static_cast<EDLEntry*>(m_list->AllocFlushable(EDL::kBlockBytes, EDL::kBlockAlignment));
    if (block != nullptr) {
      ++m_blocks;
      m_list->m_start = block;
      m_current = block;
      m_entriesLeft = EDL::kBlockEntries;
    }
  }
  m_dirty = false;
  m_terminated = false;
  m_depth = 0;
  m_kind = kKindState;
  // -1 stands for no matrix used, so that Terminate's highest index plus one comes to 0 slots.
  m_highestIndex = -1;
}

// Does nothing for a context with no command since Init, or for one already terminated. The order
// matters: the End entry is written first, the vertex data is taken out before the list is given
// away, and the list is detached before Execute so that the context no longer points at it when
// Init runs.
void ERC::Send() {
  if (!m_dirty || m_terminated || m_list == nullptr) return;
  Terminate();
  // The vertex data recorded so far stays alive with the next list, which the context keeps.
  EAllocGroup carried;
  carried.MoveContents(m_list->m_vertexData);
  EDL* list = DetachList();
  _pGfx->Execute(list, true);
  Init(kRCImmediate);
  if (m_list != nullptr) m_list->m_vertexData.MoveContents(carried);
}

void ERC::Terminate() {
  // Opening a state command writes out matrices still queued, so they land before the End entry
  // and are not lost.
  BeginCommand(kKindState, 0);
  if (EDLEntry* e = NewEntry(1)) e->m_op = uint8_t(EDLOp::End);
  m_terminated = true;
  if (m_list != nullptr) {
    m_list->m_terminated = true;
    // Records how many matrices a caller must have set up to run this list. If the highest index
    // used was 5, the list needs 6 slots; DisplayList compares this number with the size of the
    // current matrix list.
    m_list->m_matrixSlots = m_highestIndex + 1;
  }
  // Has to follow the End entry, because shrinking leaves no room for another one.
  if (m_mode == kRCDisplayList) ShrinkSmallDisplayList();
  EndCommand();
}

// Replaces the single, partly filled block of a display list by a copy of just the used bytes.
// With one block there is no Goto, so changing m_start is enough to redirect the list. Each early
// return leaves the list on its old block, complete and usable.
void ERC::ShrinkSmallDisplayList() {
  if (m_list == nullptr || m_blocks != 1 || m_entriesLeft <= 0 || m_current == nullptr) return;
  EDLEntry* old = m_list->m_start;
  // Only a block of its own can be given back.
  if (old == nullptr || m_list->m_commands.Search(old) == nullptr) return;
  // The write position is one past the last entry, so its distance from the block's start is the
  // number of bytes in use, End entry included.
  const auto used = uint32_t(reinterpret_cast<char*>(m_current) - reinterpret_cast<char*>(old));
  QvHeap* heap = m_list->GetAllocHeap();
  void* copy = heap->MallocWrapper(used, 0);
  if (copy == nullptr) return;
  // The copy is registered with the list before the old block is removed. If registering fails,
  // the copy is freed here, since nothing else knows of it.
  if (!m_list->m_commands.AllocExternal(copy)) {
    heap->Free(copy);
    return;
  }
  std::memcpy(copy, old, used);
  m_list->m_commands.RemoveAllocExternal(old);
  m_list->m_commands.GetAllocHeap()->Free(old);
  m_list->m_start = static_cast<EDLEntry*>(copy);
  // The copy has no room left: nothing may be recorded behind it.
  m_current = nullptr;
  m_entriesLeft = 0;
}

void ERC::Validate() {
  if (m_list != nullptr) m_list->Validate();
}

// ---- command protocol ----------------------------------------------------------------------

EDLEntry* ERC::NewEntry(int count) {
  // A request must leave one entry of a block free for a Goto, so a count equal to the block size
  // is refused too.
  if (m_current == nullptr || count < 1 || count >= EDL::kBlockEntries) return nullptr;
  // Strictly less, so that at least one entry is left behind for the Goto that Connect writes.
  // With 4 entries left, a request for 3 fits, while one for 4 goes to a new block and the Goto
  // takes the first of the four. An entry group is therefore never split across blocks.
  if (count < m_entriesLeft) {
    EDLEntry* e = m_current;
    m_current += count;
    m_entriesLeft -= count;
    return e;
  }
  auto* block =
      static_cast<EDLEntry*>(m_list->AllocFlushable(EDL::kBlockBytes, EDL::kBlockAlignment));
  if (block == nullptr) {
    // Clearing the position makes later requests fail at once, so nothing is recorded after a gap
    // in the list.
    m_current = nullptr;
    m_entriesLeft = 0;
    return nullptr;
  }
  ++m_blocks;
  // m_current still points into the old block here, at the entry kept free. The link must be
  // written before m_current moves to the new block.
  Connect(m_current, block);
  m_current = block + count;
  m_entriesLeft = EDL::kBlockEntries - count;
  return block;
}

void ERC::Connect(EDLEntry* at, EDLEntry* next) {
  at->m_op = uint8_t(EDLOp::Goto);
  at->m_arg = 0;
  at->SetCount(0);
  EDLEntry::SetPtr(at, 1, next);
}

// Opens a command and does the work due when the kind changes. Leaving a run of matrix commands
// writes the queued matrices; entering geometry from another kind first records a GeometrySetup
// entry. Both land ahead of the entry the caller is about to take, so NewEntry must come after
// this call.
void ERC::BeginCommand(int kind, int primitive) {
  const int previous = m_kind;
  // Set before the calls below, which may come back into this method through BeginState: they then
  // see the new kind and do not flush the matrices a second time.
  m_kind = kind;
  if (previous == kKindMatrix && kind != kKindMatrix) FlushQueuedMatrices();
  if (kind == kKindGeometry && previous != kKindGeometry) GeometrySetup();
  // A run of matrix commands counts as one open command: the first raises m_depth, the others do
  // not, and the EndCommand in FlushQueuedMatrices lowers it again. The matrix methods therefore
  // call no EndCommand themselves.
  if (!(previous == kKindMatrix && kind == kKindMatrix)) ++m_depth;
}

void ERC::EndCommand() {
  m_dirty = true;
  --m_depth;
}

// Opens a state command and returns its first entry with op set and argument, count and data
// cleared. On null the command has already been closed, so the caller must return without
// EndCommand; otherwise the caller must close it exactly once.
EDLEntry* ERC::BeginState(EDLOp op, int count) {
  BeginCommand(kKindState, 0);
  EDLEntry* e = NewEntry(count);
  if (e == nullptr) {
    EndCommand();
    return nullptr;
  }
  e->m_op = uint8_t(op);
  e->m_arg = 0;
  e->SetCount(0);
  e->m_data = 0;
  return e;
}

void ERC::GeometrySetup() {
  if (BeginState(EDLOp::GeometrySetup) != nullptr) EndCommand();
}

// Writes the final state of a run of matrix commands, at most one entry for the list and one for
// the indices. Two ModelMatrixList calls in a row thus give one ModelMatrices entry, for the
// second. The list goes first, as the indices select from it.
void ERC::FlushQueuedMatrices() {
  if (m_listChanged) {
    m_listChanged = false;
    // A queued list that is empty, or whose copy failed, writes no entry, although the indices
    // reset along with it are still written.
    if (m_queuedList != nullptr) {
      if (EDLEntry* e = NewEntry(1)) {
        e->m_op = uint8_t(EDLOp::ModelMatrices);
        e->m_arg = uint8_t(m_queuedCount);
        e->SetCount(0);
        EDLEntry::SetPtr(e, 1, m_queuedList);
      }
    }
  }
  if (m_indicesChanged) {
    m_indicesChanged = false;
    if (EDLEntry* e = NewEntry(1)) {
      e->m_op = uint8_t(EDLOp::ModelMatrixIndices);
      e->m_arg = 0;
      e->SetCount(0);
      e->m_data = 0;
      // One byte per slot, slot 0 lowest: indices 0, 1, 2, 3 give 0x03020100.
      for (int i = 0; i < 4; ++i) e->m_data |= uintptr_t(uint8_t(m_indices[i])) << (8 * i);
    }
  }
  // Closes the command that the first matrix call of the run opened in BeginCommand.
  EndCommand();
}

// ---- memory ----------------------------------------------------------------------------------

void* ERC::Alloc(unsigned long size, int align) {
  return m_list != nullptr ? m_list->Alloc(size, align) : nullptr;
}

void* ERC::AllocFlushable(unsigned long size, int align) {
  return m_list != nullptr ? m_list->AllocFlushable(size, align) : nullptr;
}

bool ERC::AllocFlushableExternal(void* block, int unused) {
  return m_list != nullptr && m_list->AllocFlushableExternal(block);
}

// Copies caller data into the list's memory, so the caller may change or free its own as soon as
// the record method returns. A null source, a negative size or a failed allocation gives null,
// which the record helpers store as the entry's pointer.
void* ERC::AllocAndCopy(const void* src, int size) {
  if (src == nullptr || size < 0) return nullptr;
  void* copy = Alloc(static_cast<unsigned long>(size), kCopyAlignment);
  if (copy != nullptr && size > 0) std::memcpy(copy, src, size_t(size));
  return copy;
}

void ERC::AddDisplayListReference(EDL* list) {
  if (m_list != nullptr) m_list->m_lists.AddTail(list);
}

// ---- recording helpers -----------------------------------------------------------------------

void ERC::RecordCopy(EDLOp op, const void* src, int size, uint8_t arg) {
  EDLEntry* e = BeginState(op);
  if (e == nullptr) return;
  e->m_arg = arg;
  EDLEntry::SetPtr(e, 1, AllocAndCopy(src, size));
  EndCommand();
}

// Shared by the primitives made of whole EGEVert records. A count of zero or less records nothing,
// not even a change of kind. Unlike the BeginState users, this calls EndCommand whether or not an
// entry was obtained, since BeginCommand has opened the command in either case.
void ERC::RecordVertices(EDLOp op, int primitive, const EGEVert* vertices, int count) {
  if (count <= 0) return;
  BeginCommand(kKindGeometry, primitive);
  if (EDLEntry* e = NewEntry(1)) {
    e->m_op = uint8_t(op);
    e->m_arg = 0;
    e->SetCount(unsigned(count));
    EDLEntry::SetPtr(e, 1, AllocAndCopy(vertices, count * int(sizeof(EGEVert))));
    if (m_list != nullptr) m_list->m_vertexCount += count;
  }
  EndCommand();
}

// Records separate vertex arrays, each copied on its own: word 1 holds the count, words 2 to 6 the
// positions, texture coordinates, colours, normals and extra bytes. The last three take 4 bytes a
// vertex. An array passed as null stays null in its word.
void ERC::RecordPacked(EDLOp op, int primitive, int count, const void* positions, int positionBytes,
                       const void* texcoords, int texcoordBytes, const unsigned char* colours,
                       const signed char* normals, const unsigned char* extra, bool zeroLastWord) {
  if (count <= 0) return;
  BeginCommand(kKindGeometry, primitive);
  if (EDLEntry* e = NewEntry(4)) {
    e->m_op = uint8_t(op);
    e->m_arg = 0;
    e->SetCount(0);
    EDLEntry::SetInt(e, 1, count);
    EDLEntry::SetPtr(e, 2, AllocAndCopy(positions, count * positionBytes));
    EDLEntry::SetPtr(e, 3, AllocAndCopy(texcoords, count * texcoordBytes));
    EDLEntry::SetPtr(e, 4, AllocAndCopy(colours, count * 4));
    EDLEntry::SetPtr(e, 5, AllocAndCopy(normals, count * 4));
    EDLEntry::SetPtr(e, 6, AllocAndCopy(extra, count * 4));
    if (zeroLastWord) EDLEntry::SetWord(e, 7, 0);
    if (m_list != nullptr) m_list->m_vertexCount += count;
  }
  EndCommand();
}

// The colour goes in words 2 to 5 and the depth in word 6, once for the whole list. Only the
// rectangles are copied per element: 2 rectangles of 8 floats take 64 bytes.
void ERC::RecordRectList(EDLOp op, int count, const float* rects, int floatsPerRect,
                         const EVec4& colour, float depth) {
  if (count <= 0) return;
  EDLEntry* e = BeginState(op, 4);
  if (e == nullptr) return;
  e->SetCount(unsigned(count));
  EDLEntry::SetPtr(e, 1, AllocAndCopy(rects, count * floatsPerRect * int(sizeof(float))));
  for (int i = 0; i < 4; ++i) EDLEntry::SetFloat(e, 2 + i, colour[i]);
  EDLEntry::SetFloat(e, 6, depth);
  EndCommand();
}

// Opened as a state command, so no GeometrySetup entry is recorded for it. Each particle adds two
// to the list's vertex count.
void ERC::RecordParticles(EDLOp op, int count, const EGEPackedParticle* particles) {
  if (count <= 0) return;
  BeginCommand(kKindState, kPrimParticles);
  if (EDLEntry* e = NewEntry(1)) {
    e->m_op = uint8_t(op);
    e->m_arg = 0;
    e->SetCount(unsigned(count));
    EDLEntry::SetPtr(e, 1, AllocAndCopy(particles, count * int(sizeof(EGEPackedParticle))));
    if (m_list != nullptr) m_list->m_vertexCount += 2 * count;
  }
  EndCommand();
}

// ---- geometry --------------------------------------------------------------------------------

void ERC::TriStrip(const EGEVert* vertices, int count) {
  RecordVertices(EDLOp::TriStrip, kPrimTriStrip, vertices, count);
}

void ERC::TriStrip(int count, const float* positions, const float* texcoords,
                   const unsigned char* colours, const signed char* normals,
                   const unsigned char* extra, short** out, bool twoTexcoordSets) {
  // Four floats carry two coordinate pairs, so a vertex takes 16 bytes of texture coordinates
  // instead of 8. Positions take four floats either way.
  const int texcoordFloats = twoTexcoordSets ? 4 : 2;
  RecordPacked(EDLOp::TriStripPacked, kPrimTriStrip, count, positions, 4 * int(sizeof(float)),
               texcoords, texcoordFloats * int(sizeof(float)), colours, normals, extra, false);
}

void ERC::TriStripRef(int count, const float* positions, const float* texcoords,
                      const unsigned char* colours, const signed char* normals,
                      const unsigned char* extra, short** out, bool twoTexcoordSets) {
  // Records a copy just as TriStrip does, so the caller's arrays need not outlive the call.
  TriStrip(count, positions, texcoords, colours, normals, extra, out, twoTexcoordSets);
}

void ERC::TriStrip(int count, const short* positions, const short* texcoords,
                   const unsigned char* colours, const signed char* normals,
                   const unsigned char* extra, short** out, bool twoTexcoordSets) {
  const int texcoordShorts = twoTexcoordSets ? 4 : 2;
  // The same layout with 16-bit values: 8 bytes a position and 4 or 8 bytes of texture
  // coordinates. This form also clears word 7 of the entry, which the float form leaves unwritten.
  RecordPacked(EDLOp::TriStripPackedInt, kPrimTriStrip, count, positions, 4 * int(sizeof(short)),
               texcoords, texcoordShorts * int(sizeof(short)), colours, normals, extra, true);
}

void ERC::TriStripRef(int count, const short* positions, const short* texcoords,
                      const unsigned char* colours, const signed char* normals,
                      const unsigned char* extra, short** out, bool twoTexcoordSets) {
  TriStrip(count, positions, texcoords, colours, normals, extra, out, twoTexcoordSets);
}

void ERC::TriIndexed(int count, const unsigned char* indices) {
  if (count <= 0) return;
  BeginCommand(kKindGeometry, kPrimTriStrip);
  if (EDLEntry* e = NewEntry(1)) {
    e->m_op = uint8_t(EDLOp::TriIndexed);
    e->m_arg = 0;
    e->SetCount(unsigned(count));
    // The index pointer is stored as it is, not copied, so the indices must stay in place for as
    // long as the list can be executed.
    EDLEntry::SetPtr(e, 1, indices);
    if (m_list != nullptr) m_list->m_vertexCount += count;
  }
  EndCommand();
}

// Stores the five array pointers themselves, unlike the packed strips, which copy. The arrays must
// stay valid and unchanged while the list may still be executed, and null pointers are recorded as
// null.
void ERC::Vertex(int count, int extraCount, const float* positions, const float* texcoords,
                 const unsigned char* colours, const signed char* normals,
                 const unsigned char* extra) {
  if (count <= 0) return;
  BeginCommand(kKindGeometry, kPrimVertexArrays);
  if (EDLEntry* e = NewEntry(4)) {
    e->m_op = uint8_t(EDLOp::Vertex);
    e->m_arg = 0;
    e->SetCount(0);
    EDLEntry::SetInt(e, 1, count);
    EDLEntry::SetPtr(e, 2, positions);
    EDLEntry::SetPtr(e, 3, texcoords);
    EDLEntry::SetPtr(e, 4, colours);
    EDLEntry::SetPtr(e, 5, normals);
    EDLEntry::SetPtr(e, 6, extra);
    EDLEntry::SetInt(e, 7, extraCount);
    if (m_list != nullptr) m_list->m_vertexCount += count;
  }
  EndCommand();
}

void ERC::LineList(const EGEVert* vertices, int count) {
  RecordVertices(EDLOp::LineList, kPrimLineList, vertices, count);
}

void ERC::LineStrip(const EGEVert* vertices, int count) {
  RecordVertices(EDLOp::LineStrip, kPrimLineStrip, vertices, count);
}

void ERC::PointList(int count, const float* positions, const float* texcoords,
                    const unsigned char* colours, const signed char* normals,
                    const unsigned char* extra) {
  RecordPacked(EDLOp::PointListPacked, kPrimPointList, count, positions, 4 * int(sizeof(float)),
               texcoords, 2 * int(sizeof(float)), colours, normals, extra, false);
}

void ERC::SpriteList(const EGEVert* vertices, int count) {
  RecordVertices(EDLOp::SpriteList, kPrimSpriteList, vertices, count);
}

void ERC::SpriteList(int count, const float* positions, const float* texcoords,
                     const unsigned char* colours, const signed char* normals,
                     const unsigned char* extra) {
  RecordPacked(EDLOp::SpriteListPacked, kPrimSpriteList, count, positions, 4 * int(sizeof(float)),
               texcoords, 2 * int(sizeof(float)), colours, normals, extra, false);
}

void ERC::ParticleList(int count, const EGEPackedParticle* particles) {
  RecordParticles(EDLOp::ParticleList, count, particles);
}

void ERC::ParticleListRot(int count, const EGEPackedParticle* particles) {
  RecordParticles(EDLOp::ParticleListRot, count, particles);
}

// Word 1 holds the count, words 2 to 5 the first colour, words 6 to 9 the second, word 10 the
// copied streaks, and word 11 is cleared. As with particles, no GeometrySetup entry is recorded
// and each streak counts as two vertices.
void ERC::LineStreakList(int count, const EVec4& colour0, const EVec4& colour1,
                         EGELineStreak* streaks) {
  if (count <= 0) return;
  BeginCommand(kKindState, kPrimLineStreaks);
  if (EDLEntry* e = NewEntry(kLineStreakEntries)) {
    e->m_op = uint8_t(EDLOp::LineStreakList);
    e->m_arg = 0;
    e->SetCount(0);
    EDLEntry::SetInt(e, 1, count);
    for (int i = 0; i < 4; ++i) {
      EDLEntry::SetFloat(e, 2 + i, colour0[i]);
      EDLEntry::SetFloat(e, 6 + i, colour1[i]);
    }
    EDLEntry::SetPtr(e, 10, AllocAndCopy(streaks, count * int(sizeof(EGELineStreak))));
    EDLEntry::SetWord(e, 11, 0);
    if (m_list != nullptr) m_list->m_vertexCount += 2 * count;
  }
  EndCommand();
}

// Draws the six faces between two opposite corners as three strips: ten vertices for the four
// faces around the x axis, then four each for the faces at b.x and a.x. The state is not saved:
// afterwards the alpha is 1, the depth test has the fixed setting given at the end, and the
// texture stays unset.
void ERC::DrawBox(const EVec3& a, const EVec3& b, float alpha) {
  Texture(nullptr, 0);
  SetAlpha(alpha);
  ZTest(true, 2, 1, 0);
  auto* v = static_cast<EGEVert*>(Alloc(10 * sizeof(EGEVert), kCopyAlignment));
  if (v != nullptr) {
    for (int i = 0; i < 10; ++i) {
      // Alloc returns raw memory, so each vertex is constructed in place before its members are
      // written.
      new (&v[i]) EGEVert();
      v[i].m_normal[2] = 127;
      v[i].m_texcoord.Set(1.0f, 1.0f, 0.0f, 0.0f);
      for (int c = 0; c < 4; ++c) v[i].m_colour[c] = 128;
    }
    auto set = [&](int i, float x, float y, float z) { v[i].m_position.Set(x, y, z, 1.0f); };
    set(0, b.x, b.y, b.z);
    set(1, a.x, b.y, b.z);
    set(2, b.x, a.y, b.z);
    set(3, a.x, a.y, b.z);
    set(4, b.x, a.y, a.z);
    set(5, a.x, a.y, a.z);
    set(6, b.x, b.y, a.z);
    set(7, a.x, b.y, a.z);
    set(8, b.x, b.y, b.z);
    set(9, a.x, b.y, b.z);
    // Vertices 8 and 9 repeat 0 and 1 to close the ring: ten vertices make eight triangles, two
    // for each of the four faces. TriStrip copies them, which is why the same array can be
    // rewritten for the next strip.
    TriStrip(v, 10);
    set(0, b.x, b.y, b.z);
    set(1, b.x, a.y, b.z);
    set(2, b.x, b.y, a.z);
    set(3, b.x, a.y, a.z);
    TriStrip(v, 4);
    set(0, a.x, a.y, b.z);
    set(1, a.x, b.y, b.z);
    set(2, a.x, a.y, a.z);
    set(3, a.x, b.y, a.z);
    TriStrip(v, 4);
  }
  // Outside the null check, so the depth test and alpha are set back even when no vertices could
  // be allocated.
  ZTest(true, 2, 0, 0);
  SetAlpha(1.0f);
}

// ---- lists, windows and matrices -------------------------------------------------------------

void ERC::DisplayList(EDL* list) {
  // A list that needs more matrices than the last ModelMatrixList supplied is skipped without a
  // trace in the recording. One that used index 5 needs 6 slots and is dropped when only 4
  // matrices are set.
  if (list == nullptr || list->m_matrixSlots > m_queuedCount) return;
  EDLEntry* e = BeginState(EDLOp::DisplayList);
  if (e == nullptr) return;
  if (m_list != nullptr) m_list->m_vertexCount += list->m_vertexCount;
  EDLEntry::SetPtr(e, 1, list);
  // The nested list is noted in m_lists only if it holds textures or further lists of its own; in
  // the other case the entry's pointer is the only link to it.
  if (!list->m_textures.IsEmpty() || !list->m_lists.IsEmpty()) AddDisplayListReference(list);
  EndCommand();
}

void ERC::Viewport(EViewport* viewport) {
  RecordCopy(EDLOp::Viewport, viewport, int(sizeof(EViewport)));
}

void ERC::ClipRect(const TRect<float>& rect) {
  EDLEntry* e = BeginState(EDLOp::ClipRect, 3);
  if (e == nullptr) return;
  for (int i = 0; i < 4; ++i) EDLEntry::SetFloat(e, 2 + i, rect[i]);
  EndCommand();
}

void ERC::Scissor(TRect<float>* rect) {
  RecordCopy(EDLOp::Scissor, rect, int(sizeof(TRect<float>)));
}

// Copies the matrices at once but only queues them; the entry is written when the next command of
// another kind begins. A count of zero or less queues no list.
void ERC::ModelMatrixList(const EMat4* matrices, int count) {
  BeginCommand(kKindMatrix, 0);
  m_queuedList =
      count > 0 ? static_cast<const EMat4*>(AllocAndCopy(matrices, count * kMatrixBytes)) : nullptr;
  m_queuedCount = count;
  // A new list unsets all four slots, so ModelMatrixIndex has to be called after this method, not
  // before it.
  for (int& index : m_indices) index = kNoMatrix;
  m_listChanged = true;
  m_indicesChanged = true;
}

// Points one of four slots at a matrix of the current list. The highest index up to
// kMaxMatrixIndex is remembered for the slot count that Terminate stores. A slot outside 0 to 3
// changes no index, though its index has by then been counted.
void ERC::ModelMatrixIndex(int slot, int index) {
  if (index <= kMaxMatrixIndex && index > m_highestIndex) m_highestIndex = index;
  BeginCommand(kKindMatrix, 0);
  if (slot < 0 || slot >= 4) return;
  m_indices[slot] = index;
  m_indicesChanged = true;
}

// Queues a list and selects its first matrices in order. With count 2 the slots become 0, 1 and
// twice kNoMatrix; with count 6 they become 0 to 3, while the highest index still rises to 5, so
// the list asks for all six.
void ERC::ModelMatrices(const EMat4* matrices, int count) {
  ModelMatrixList(matrices, count);
  for (int i = 0; i < std::min(count, 4); ++i) m_indices[i] = i;
  if (count - 1 > m_highestIndex) m_highestIndex = count - 1;
  m_indicesChanged = true;
}

void ERC::ViewMatrix(const EMat4* m, int unusedInt, float unusedFloat) {
  RecordCopy(EDLOp::ViewMatrix, m, kMatrixBytes);
}

void ERC::ProjectionMatrix(const EMat4* m) { RecordCopy(EDLOp::ProjectionMatrix, m, kMatrixBytes); }

void ERC::WindowMatrix(const EMat4* m) { RecordCopy(EDLOp::WindowMatrix, m, kMatrixBytes); }

// Enabling without a graphics object passes a null matrix, which TextureMatrix treats as a request
// to disable the stage, so both routes end in the same mode bit being cleared.
void ERC::EnvironmentMap(bool enable, bool sphere, int stage) {
  if (!enable) {
    DisableGeometryModes(StageTexMatrixBit(stage));
    return;
  }
  TextureMatrix(_pGfx != nullptr ? _pGfx->GetNormalMapMatrix() : nullptr,
                ETCTransformSource(sphere ? 4 : 1), true, false, stage);
}

void ERC::TextureMatrix(const EMat4* m, ETCTransformSource source, bool a, bool b, int stage) {
  if (m == nullptr) {
    DisableGeometryModes(StageTexMatrixBit(stage));
    return;
  }
  EDLEntry* e = BeginState(EDLOp::TextureMatrix);
  if (e == nullptr) return;
  e->m_arg = uint8_t(source);
  // The low two bits name the stage, and bits 2 and 3 carry the flags. EnvironmentMap on stage 1
  // gives 2 | 4 = 6, and on stage 0 it gives 5.
  e->m_byte2 = uint8_t((stage == 1 ? 2 : 1) | (a ? 4 : 0) | (b ? 8 : 0));
  EDLEntry::SetPtr(e, 1, AllocAndCopy(m, kMatrixBytes));
  EndCommand();
}

void ERC::Texture(ETexture* texture, int stage) {
  EDLEntry* e = BeginState(EDLOp::Texture);
  if (e == nullptr) return;
  e->m_arg = uint8_t(stage);
  EDLEntry::SetPtr(e, 1, texture);
  // The entry stores just a pointer, so the list also notes the texture in m_textures. Null, which
  // unsets the stage's texture, is recorded but not noted.
  if (texture != nullptr && m_list != nullptr) m_list->m_textures.AddTail(texture);
  EndCommand();
}

// ---- state -----------------------------------------------------------------------------------

namespace {

// Completes the entry its callers get from BeginState. A null entry means BeginState has already
// closed the command, so returning without EndCommand keeps m_depth balanced.
void RecordModes(ERC& rc, EDLEntry* e, uint8_t set, uint32_t bits) {
  if (e == nullptr) return;
  e->m_arg = set;
  e->m_data = bits;
  rc.EndCommand();
}

}  // namespace

void ERC::EnableGeometryModes(unsigned int bits) {
  RecordModes(*this, BeginState(EDLOp::EnableGeometryModes), 0, bits);
}

void ERC::DisableGeometryModes(unsigned int bits) {
  // The complement is stored, that is, the mask of bits to keep: 0x20 is recorded as 0xFFFFFFDF.
  // Inverting as uint32_t leaves the upper half of a 64-bit m_data zero.
  RecordModes(*this, BeginState(EDLOp::DisableGeometryModes), 0, ~uint32_t(bits));
}

void ERC::SetGeometryModes(unsigned int bits) {
  RecordModes(*this, BeginState(EDLOp::SetGeometryModes), 0, bits);
}

void ERC::EnableRasterModes(unsigned int bits, int set) {
  RecordModes(*this, BeginState(EDLOp::EnableRasterModes), uint8_t(set), bits);
}

void ERC::DisableRasterModes(unsigned int bits, int set) {
  RecordModes(*this, BeginState(EDLOp::DisableRasterModes), uint8_t(set), ~uint32_t(bits));
}

void ERC::SetRasterModes(unsigned int bits, int set) {
  RecordModes(*this, BeginState(EDLOp::SetRasterModes), uint8_t(set), bits);
}

void ERC::SaveState() {
  if (BeginState(EDLOp::SaveState) != nullptr) EndCommand();
}

void ERC::RestoreState() {
  if (BeginState(EDLOp::RestoreState) != nullptr) EndCommand();
}

void ERC::Noop() {
  if (BeginState(EDLOp::NoOp) != nullptr) EndCommand();
}

void ERC::Lights(ELights* lights) {
  EDLEntry* e = BeginState(EDLOp::Lights);
  if (e == nullptr) return;
  if (lights != nullptr) {
    e->m_arg = uint8_t(lights->numDirLights);
    e->m_byte2 = uint8_t(lights->numPointLights);
  }
  e->m_byte3 = 0;
  EDLEntry::SetPtr(e, 1, AllocAndCopy(lights, int(sizeof(ELights))));
  EndCommand();
}

void ERC::Material(EMaterial* material) {
  RecordCopy(EDLOp::Material, material, int(sizeof(EMaterial)));
}

// Records two entries under one open command: first the parameters, then the function. The second
// comes from NewEntry rather than BeginState, which would open another command and need an
// EndCommand of its own.
void ERC::Callback(void (*fn)(unsigned int, unsigned short, unsigned char), unsigned int param,
                   unsigned short a, unsigned char b) {
  EDLEntry* e = BeginState(EDLOp::CallbackParam);
  if (e == nullptr) return;
  e->m_arg = b;
  e->SetCount(a);
  e->m_data = param;
  // The function goes in an entry of its own, which may lie behind a Goto.
  if (EDLEntry* f = NewEntry(1)) {
    f->m_op = uint8_t(EDLOp::Callback);
    f->m_arg = 0;
    f->SetCount(0);
    f->m_data = reinterpret_cast<uintptr_t>(fn);
  }
  EndCommand();
}

void ERC::Rect(const EVec2& corner0, const EVec2& corner1, const EVec2& texcoord0,
               const EVec2& texcoord1, const EVec4& colour, float depth) {
  EDLEntry* e = BeginState(EDLOp::Rect, 8);
  if (e == nullptr) return;
  const float values[13] = {corner0.x,   corner0.y,   corner1.x,   corner1.y, texcoord0.x,
                            texcoord0.y, texcoord1.x, texcoord1.y, colour.x,  colour.y,
                            colour.z,    colour.w,    depth};
  // Words 2 to 14 in the order of the array: corners, texture coordinates, colour, depth. The
  // order is the entry's format and must change together with whatever reads it.
  for (int i = 0; i < 13; ++i) EDLEntry::SetFloat(e, 2 + i, values[i]);
  EndCommand();
}

void ERC::Rect(const EVec2& corner0, const EVec2& corner1, const EVec4* colour,
               const EVec2& texcoord0, const EVec2& texcoord1, float depth) {
  // A missing colour draws opaque white rather than reading through a null pointer.
  const EVec4 white(1.0f, 1.0f, 1.0f, 1.0f);
  ERC::Rect(corner0, corner1, texcoord0, texcoord1, colour != nullptr ? *colour : white, depth);
}

void ERC::RectList(int count, float* rects, const EVec4& colour, float depth) {
  RecordRectList(EDLOp::RectList, count, rects, 8, colour, depth);
}

void ERC::RectListRot(int count, float* rects, const EVec4& colour, float depth) {
  RecordRectList(EDLOp::RectListRot, count, rects, 16, colour, depth);
}

void ERC::DirectRect(const EVec2& corner0, const EVec2& corner1, const EVec4& colour, float depth) {
  EDLEntry* e = BeginState(EDLOp::DirectRect, 6);
  if (e == nullptr) return;
  const float values[9] = {corner0.x, corner0.y, corner1.x, corner1.y, colour.x,
                           colour.y,  colour.z,  colour.w,  depth};
  for (int i = 0; i < 9; ++i) EDLEntry::SetFloat(e, 2 + i, values[i]);
  EndCommand();
}

void ERC::SetMipMap(float bias, int mode) {
  EDLEntry* e = BeginState(EDLOp::SetMipMap);
  if (e == nullptr) return;
  e->m_arg = uint8_t(mode);
  EDLEntry::SetFloat(e, 1, bias);
  EndCommand();
}

void ERC::RecalcMatrices(int x, int y) {
  EDLEntry* e = BeginState(EDLOp::RecalcMatrices);
  if (e == nullptr) return;
  e->m_arg = uint8_t(x);
  e->m_byte2 = uint8_t(y);
  EndCommand();
}

void ERC::ZTest(bool enable, int compare, int noWrite, int x) {
  EDLEntry* e = BeginState(EDLOp::ZTest);
  if (e == nullptr) return;
  e->m_arg = enable ? 1 : 0;
  e->m_byte2 = uint8_t(compare);
  e->m_byte3 = uint8_t(noWrite);
  EDLEntry::SetInt(e, 1, x);
  EndCommand();
}

void ERC::AlphaTest(bool enable, int compare, float reference, int x) {
  EDLEntry* e = BeginState(EDLOp::AlphaTest);
  if (e == nullptr) return;
  e->m_arg = enable ? 1 : 0;
  e->m_byte2 = uint8_t(compare);
  // The reference is given in 0 to 1 and stored as a byte, so 0.5 is kept as 127.
  e->m_byte3 = ScaledByte(reference);
  EDLEntry::SetInt(e, 1, x);
  EndCommand();
}

void ERC::Stencil(int x, int y, int z) {
  EDLEntry* e = BeginState(EDLOp::Stencil);
  if (e == nullptr) return;
  e->m_arg = uint8_t(x);
  e->m_byte2 = uint8_t(y);
  e->m_byte3 = uint8_t(z);
  EndCommand();
}

void ERC::RenderSurface(ERenderSurface* surface, int x) {
  EDLEntry* e = BeginState(EDLOp::RenderSurface);
  if (e == nullptr) return;
  e->m_arg = uint8_t(x);
  EDLEntry::SetPtr(e, 1, surface);
  EndCommand();
}

void ERC::Debug(unsigned int x, unsigned int y) {
  EDLEntry* e = BeginState(EDLOp::Debug);
  if (e == nullptr) return;
  e->m_arg = uint8_t(y);
  e->m_data = x;
  EndCommand();
}

void ERC::SaveImageData(ERenderSurface* surface) {
  EDLEntry* e = BeginState(EDLOp::SaveImageData);
  if (e == nullptr) return;
  EDLEntry::SetPtr(e, 1, surface);
  EndCommand();
}

void ERC::SetCombineMode(int x, int y) {
  EDLEntry* e = BeginState(EDLOp::SetCombineMode);
  if (e == nullptr) return;
  e->SetCount(unsigned(y));
  EDLEntry::SetInt(e, 1, x);
  EndCommand();
}

// Packs the four selectors into two bits each and the alpha into the byte above them. Selectors 0,
// 1, 2, 1 with alpha 0 give 0 + 4 + 32 + 64 = 100, and alpha 1 would add 255 * 256. Each selector
// must lie in 0 to 3, or it spills into its neighbour's bits.
void ERC::SetBlendMode(int a, int b, int c, int d, float alpha, int e) {
  EDLEntry* entry = BeginState(EDLOp::SetBlendMode);
  if (entry == nullptr) return;
  entry->SetCount(unsigned(e));
  const uint32_t word = uint32_t(a) + uint32_t(b) * 4 + uint32_t(c) * 16 + uint32_t(d) * 64 +
                        256u * ScaledByte(alpha);
  entry->m_data = word;
  EndCommand();
}

// Clears by drawing a rectangle at the given depth with depth writes on. Only the alpha and depth
// tests are set again afterwards, to fixed values rather than the earlier ones. Raster modes,
// blend and combine modes, the texture and geometry bit 0x20 stay as set here, so a caller that
// relies on them must set them again.
void ERC::ZClear(float x0, float y0, float x1, float y1, float depth) {
  AlphaTest(true, 1, 0.5f, 0);
  ZTest(true, 1, 0, 0);
  SetRasterModes(0x40, 0);
  SetBlendMode(0, 1, 2, 1, 0.0f, 0);
  SetCombineMode(0, 0);
  Texture(nullptr, 0);
  DisableGeometryModes(0x20);
  Rect(EVec2(x0, y0), EVec2(x1, y1), EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f),
       EVec4(1.0f, 1.0f, 1.0f, 1.0f), depth);
  AlphaTest(true, 5, 0.5f, 0);
  ZTest(true, 2, 0, 0);
}

// Draws a rectangle with the stencil set up to take the value and depth writes off, so the depth
// buffer is left alone. The value is kept as one byte in the Stencil entry. The stencil, alpha
// test and depth test get fixed settings afterwards, but the raster modes remain at 0x40.
void ERC::StencilClear(float x0, float y0, float x1, float y1, int value) {
  ZTest(true, 1, 1, 0);
  AlphaTest(false, 5, 0.5f, 0);
  SetRasterModes(0x40, 0);
  Stencil(2, 0, value);
  Rect(EVec2(x0, y0), EVec2(x1, y1), EVec2(0.0f, 0.0f), EVec2(0.0f, 0.0f),
       EVec4(1.0f, 0.0f, 0.0f, 0.0f), 1.0f);
  Stencil(0, 0, 0);
  AlphaTest(true, 5, 0.5f, 0);
  ZTest(true, 2, 0, 0);
}

void ERC::MovieFrame(EMovie* movie) {
  EDLEntry* e = BeginState(EDLOp::MovieFrame);
  if (e == nullptr) return;
  EDLEntry::SetPtr(e, 1, movie);
  EndCommand();
}

void ERC::SetAlpha(float alpha) {
  EDLEntry* e = BeginState(EDLOp::SetAlpha);
  if (e == nullptr) return;
  EDLEntry::SetFloat(e, 1, alpha);
  EndCommand();
}

void ERC::CopyScreenToTexture(ETexture* texture, const EVec4& rect, const EVec2& size) {
  EDLEntry* e = BeginState(EDLOp::CopyScreenToTexture, 4);
  if (e == nullptr) return;
  EDLEntry::SetPtr(e, 1, texture);
  // The rectangle's components are stored out of order: words 2 to 5 take elements 2, 1, 3 and 0.
  // A rectangle (0, 10, 320, 240) is recorded as 320, 10, 240, 0. Fractions are cut towards zero,
  // so 319.9 becomes 319.
  EDLEntry::SetInt(e, 2, TruncToInt(rect[2]));
  EDLEntry::SetInt(e, 3, TruncToInt(rect[1]));
  EDLEntry::SetInt(e, 4, TruncToInt(rect[3]));
  EDLEntry::SetInt(e, 5, TruncToInt(rect[0]));
  EDLEntry::SetInt(e, 6, TruncToInt(size.x));
  EDLEntry::SetInt(e, 7, TruncToInt(size.y));
  EndCommand();
}
