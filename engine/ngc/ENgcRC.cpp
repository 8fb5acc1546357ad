/*
 * Turns strips, quads and triangle lists into packets of a display list for the GX renderer, and
 * passes state setters such as Viewport or ZTest to the renderer at once. A geometry call settles
 * where its arrays live (copied into the list's memory, gathered by index, or the caller's own),
 * writes them back from the data cache, may build a GX display list, and then fills the packet's
 * words. BeginCommand and EndCommand bracket each packet; in immediate mode the outermost
 * EndCommand sends what was recorded. The "Ref" calls keep the caller's pointers, so those arrays
 * must live and stay unchanged as long as the list can be replayed. State setters put a temporary
 * entry on the stack and run it, so they leave nothing in the list.
 */
#include "engine/ngc/ENgcRC.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/ELights.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/ETexture.h"
#include "engine/ngc/ENgcGraphics.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/ENgcShader.h"
#include "platform/os/os.h"

// The arrays of one packet, in the order they are laid out when copied.
struct RcArray {
  // Null means the vertex has no such attribute; the packet then carries a null pointer for it.
  const void* src;
  uint32_t bytes;
  // What the packet will point at: the copy in the list's memory, or the caller's own array when
  // nothing is copied.
  const void* dst;
};

namespace {

// One cache line of the CPU. Arrays that start on such a boundary share no line with their
// neighbours, so writing one back touches no other.
constexpr int kRcAlign = 32;
constexpr uint8_t kRcStripPrimitive = GX_TRIANGLESTRIP;
constexpr uint8_t kRcQuadPrimitive = GX_QUADS;
constexpr uint8_t kRcTrianglePrimitive = GX_TRIANGLES;

// Rounds up to the next multiple of 32: 0 stays 0, 32 stays 32, 33 becomes 64.
uint32_t RcRound32(uint32_t n) { return (n + 31u) & ~31u; }

// Writes the caller's array back from the data cache so that the GPU reads what was written.
void RcStore(const void* p, uint32_t bytes) {
  // The NoSync form starts the write-back without waiting for it. The recorders therefore call
  // PPCSync once, after the last array, instead of paying for a wait per array.
  if (p != nullptr && bytes != 0) DCStoreRangeNoSync(const_cast<void*>(p), bytes);
}

// Copies the present arrays into one 32-byte-aligned piece of the list's memory, each on a 32-byte
// boundary, in the order given; an absent array stays null. False when the list has no memory.
bool RcCopyArrays(ERC& rc, RcArray* arrays, int n) {
  // First pass: the size of the whole piece. Three float vertices with positions (48 bytes) and
  // colours (12 bytes) need 64 + 32 = 96 bytes.
  uint32_t total = 0;
  for (int i = 0; i < n; ++i)
    if (arrays[i].src != nullptr) total += RcRound32(arrays[i].bytes);
  // Nothing to copy counts as success, so a packet without arrays is not mistaken for one that ran
  // out of memory.
  if (total == 0) return true;
  auto* block = static_cast<uint8_t*>(rc.Alloc(total, kRcAlign));
  if (block == nullptr) return false;
  for (int i = 0; i < n; ++i) {
    if (arrays[i].src == nullptr) continue;
    std::memcpy(block, arrays[i].src, arrays[i].bytes);
    // From here on the packet refers to the copy; the caller may reuse its array after the call.
    arrays[i].dst = block;
    // Advancing by the rounded size keeps the next array on its 32-byte boundary.
    block += RcRound32(arrays[i].bytes);
  }
  return true;
}

// The vertices of `indices` in their order: each array's elements of `bytes` each, one after
// another, in `out`.
void RcGather(const void* src, int elementBytes, const unsigned short* indices, int indexCount,
              int count, std::vector<uint8_t>& out) {
  // An absent array leaves the vector empty, which RcData turns back into a null pointer, so
  // absence survives the gathering.
  out.clear();
  if (src == nullptr) return;
  out.resize(size_t(indexCount) * size_t(elementBytes));
  const auto* from = static_cast<const uint8_t*>(src);
  // Needs count to be at least 1, which both callers check first. With count 3, the indices 0, 2,
  // 7 fetch vertices 0, 2, 2.
  for (int i = 0; i < indexCount; ++i) {
    // An index past the vertices repeats the last vertex rather than reading beyond the array.
    const int v = std::min<int>(indices[i], count - 1);
    std::memcpy(out.data() + size_t(i) * elementBytes, from + size_t(v) * elementBytes,
                size_t(elementBytes));
  }
}

// The pointer belongs to the vector, so it is valid only until that vector changes or goes out of
// scope.
const void* RcData(const std::vector<uint8_t>& v) { return v.empty() ? nullptr : v.data(); }

}  // namespace

// Starts without a list; the recording methods test m_list before they touch its vertex count or
// build a GX list in it.
ENgcRC::ENgcRC() { m_list = nullptr; }

// Does not look at m_mode, so the entry takes effect now even while a list is being recorded.
// Callers with a longer command pass the first element of an array, and the renderer finds the
// further words behind that address.
void ENgcRC::RunState(EDLEntry& entry) { _ngcRenderer.ExecuteEntry(&entry); }

// ---- Geometry -----------------------------------------------------------------------------------

void ENgcRC::TriStrip(const EGEVert* vertices, int count) {
  if (count <= 0) return;
  if (m_mode == kRCImmediate) {
    _ngcRenderer.TriStrip(vertices, count);
    return;
  }
  ERC::TriStrip(vertices, count);
}

void ENgcRC::LineList(const EGEVert* vertices, int count) {
  if (count <= 0) return;
  if (m_mode == kRCImmediate) {
    _ngcRenderer.LineList(vertices, count);
    return;
  }
  ERC::LineList(vertices, count);
}

// Opens a geometry command, reserves its entries and makes its arrays ready for the GPU. On
// success the command is still open, and the caller must fill the entry and call EndCommand. On
// null the command has already been closed, so the caller just returns.
EDLEntry* ENgcRC::BeginStripPacket(int count, uint8_t primitive, int entries, RcArray (&arrays)[5],
                                   bool copy, const unsigned short* indices, int indexCount) {
  if (m_list != nullptr) m_list->m_vertexCount += count;
  BeginCommand(kKindGeometry, primitive);
  EDLEntry* e = NewEntry(entries);
  // The copy is tried only once there is an entry to refer to it, so a full list does not also
  // lose memory to arrays nobody uses.
  if (e == nullptr || (copy && !RcCopyArrays(*this, arrays, 5))) {
    // The packet's place stays in the list as a no-op.
    if (e != nullptr) e->m_op = uint8_t(EDLOp::NoOp);
    EndCommand();
    return nullptr;
  }
  // Writes back dst, not src: for a Ref packet the two are the same, for a copied one it is the
  // copy that the GPU will read.
  for (const RcArray& a : arrays) RcStore(a.dst, a.bytes);
  if (indices != nullptr) RcStore(indices, uint32_t(indexCount) * 2u);
  return e;
}

// Common path of the float strips and quads. Positions take 16 bytes a vertex, colours, normals
// and weights 4 each, and texture coordinates 8 for each set. Indices may be null, which makes it
// a plain strip of count vertices.
void ENgcRC::RecordFloatStrip(int indexCount, int count, const unsigned short* indices,
                              const float* positions, const float* texcoords,
                              const unsigned char* colours, const signed char* normals,
                              const unsigned char* weights, bool twoSets, bool copy, bool quads) {
  if (count <= 0 || positions == nullptr) return;
  if (indices != nullptr && indexCount <= 0) return;
  // Weights rule a GX list out: the packet has one word for either the list's size or the weights.
  // An indexed copy in immediate mode is gathered rather than compiled into a list that would be
  // sent just once.
  const bool buildList = _ngcUseGXDisplayList && weights == nullptr &&
                         !(indices != nullptr && copy && m_mode == kRCImmediate);
  // An indexed strip without a GX list: its vertices in index order, drawn as a plain strip.
  std::vector<uint8_t> gathered[5];
  if (indices != nullptr && !buildList) {
    const int texBytes = twoSets ? 16 : 8;
    RcGather(positions, 16, indices, indexCount, count, gathered[0]);
    RcGather(texcoords, texBytes, indices, indexCount, count, gathered[1]);
    RcGather(colours, 4, indices, indexCount, count, gathered[2]);
    RcGather(normals, 4, indices, indexCount, count, gathered[3]);
    RcGather(weights, 4, indices, indexCount, count, gathered[4]);
    positions = static_cast<const float*>(RcData(gathered[0]));
    texcoords = static_cast<const float*>(RcData(gathered[1]));
    colours = static_cast<const unsigned char*>(RcData(gathered[2]));
    normals = static_cast<const signed char*>(RcData(gathered[3]));
    weights = static_cast<const unsigned char*>(RcData(gathered[4]));
    // The gathered arrays hold one element per index, so the strip is now indexCount vertices long
    // and needs no indices: 4 vertices with 6 indices become a plain strip of 6.
    count = indexCount;
    indices = nullptr;
    // Forced even for a Ref call: the gathered vectors die when this method returns, so the packet
    // must own a copy.
    copy = true;
  }
  const uint32_t n = uint32_t(count);
  // This order is that of the copy in memory, not that of the packet words: colours are last here
  // but go to word 4, and normals are third but go to word 5. Keep the two in step when changing
  // either.
  RcArray arrays[5] = {{positions, n * 16u, positions},
                       {texcoords, n * (twoSets ? 16u : 8u), texcoords},
                       {normals, n * 4u, normals},
                       {weights, n * 4u, weights},
                       {colours, n * 4u, colours}};
  EDLEntry* e = BeginStripPacket(count, quads ? 0 : kPrimTriStrip, kFloatPacketEntries, arrays,
                                 copy, indices, indexCount);
  if (e == nullptr) return;
  uint32_t size = 0;
  void* gxList = nullptr;
  if (buildList && m_list != nullptr) {
    // Float arrays use vertex format 7, while the short arrays of RecordShortStrip and TriList use
    // format 6. With indices the list covers indexCount vertices, otherwise count.
    gxList = _ngcRenderer.CreateGXDisplayList(
        m_list, quads ? kRcQuadPrimitive : kRcStripPrimitive, GX_VTXFMT7, count,
        indices != nullptr ? indexCount : count, indices, normals != nullptr, colours != nullptr,
        texcoords != nullptr, twoSets, size);
  }
  // Waits until the write-backs started above have finished, before the packet that points at this
  // memory is filled and closed.
  PPCSync();
  e->m_op = uint8_t(quads ? EDLOp::QuadList : EDLOp::TriStripPacked);
  e->m_arg = indices != nullptr ? 0 : uint8_t(twoSets ? 1 : 0);
  e->SetCount(0);
  // The vertex count goes into a whole word and the entry's own count field stays 0, so the 65535
  // limit of RecordShortStrip does not apply here.
  EDLEntry::SetInt(e, 1, count);
  EDLEntry::SetPtr(e, 2, arrays[0].dst);
  EDLEntry::SetPtr(e, 3, arrays[1].dst);
  EDLEntry::SetPtr(e, 4, arrays[4].dst);
  EDLEntry::SetPtr(e, 5, arrays[2].dst);
  // Word 6 has two meanings: the size of the GX list when word 7 is set, the weights pointer when
  // word 7 is null. No weights are lost, because a list is built only without them.
  if (gxList != nullptr) {
    EDLEntry::SetWord(e, 6, size);
  } else {
    EDLEntry::SetPtr(e, 6, arrays[3].dst);
  }
  EDLEntry::SetPtr(e, 7, gxList);
  EndCommand();
}

void ENgcRC::TriStrip(int count, const float* positions, const float* texcoords,
                      const unsigned char* colours, const signed char* normals,
                      const unsigned char* weights, short**, bool twoSets) {
  if (count <= 0) return;
  // The immediate path reads the caller's arrays during the call, so it needs neither a copy nor a
  // packet.
  if (m_mode == kRCImmediate) {
    _ngcRenderer.TriStripPacked(count, positions, texcoords, colours,
                                reinterpret_cast<const int8_t*>(normals),
                                reinterpret_cast<uintptr_t>(weights), nullptr, twoSets);
    return;
  }
  RecordFloatStrip(0, count, nullptr, positions, texcoords, colours, normals, weights, twoSets,
                   true, false);
}

// Has no immediate shortcut: in immediate mode too a packet is recorded, and EndCommand sends it.
void ENgcRC::TriStripRef(int count, const float* positions, const float* texcoords,
                         const unsigned char* colours, const signed char* normals,
                         const unsigned char* weights, short**, bool twoSets) {
  RecordFloatStrip(0, count, nullptr, positions, texcoords, colours, normals, weights, twoSets,
                   false, false);
}

void ENgcRC::QuadList(int count, const float* positions, const float* texcoords,
                      const unsigned char* colours, const signed char* normals, const short**,
                      bool twoSets) {
  if (count <= 0) return;
  if (m_mode == kRCImmediate) {
    _ngcRenderer.QuadList(count, positions, texcoords, colours,
                          reinterpret_cast<const int8_t*>(normals), 0, nullptr, twoSets);
    return;
  }
  // Quads carry no weights, hence the null; the last argument selects the quad primitive and the
  // QuadList entry.
  RecordFloatStrip(0, count, nullptr, positions, texcoords, colours, normals, nullptr, twoSets,
                   true, true);
}

void ENgcRC::TriStrip(int indexCount, int count, const unsigned short* indices,
                      const float* positions, const float* texcoords, const unsigned char* colours,
                      const signed char* normals, const unsigned char* weights) {
  RecordFloatStrip(indexCount, count, indices, positions, texcoords, colours, normals, weights,
                   false, true, false);
}

// The caller's arrays are referred to only when a GX list is built. Otherwise, for instance with
// weights, RecordFloatStrip gathers the vertices and the packet owns copies after all.
void ENgcRC::TriStripRef(int indexCount, int count, const unsigned short* indices,
                         const float* positions, const float* texcoords,
                         const unsigned char* colours, const signed char* normals,
                         const unsigned char* weights) {
  RecordFloatStrip(indexCount, count, indices, positions, texcoords, colours, normals, weights,
                   false, false, false);
}

// Common path of the short strips. A position takes strideUnit * 2 bytes and a normal strideUnit
// bytes, so the usual unit of 4 gives 8 and 4. In flags, bit 0 means two texture coordinate sets,
// bit 1 a matrix per vertex and bit 2 blending.
void ENgcRC::RecordShortStrip(int indexCount, int count, const unsigned short* indices,
                              const short* positions, const short* texcoords,
                              const unsigned char* colours, const signed char* normals,
                              const unsigned char* weights, uint8_t flags, int strideUnit,
                              unsigned char byteValue, bool copy) {
  if (count <= 0 || positions == nullptr) return;
  if (indices != nullptr && indexCount <= 0) return;
  const bool twoSets = (flags & 1) != 0;
  const bool matrixPerVertex = (flags & 2) != 0;
  // Unlike in the float strips, weights do not rule a GX list out when each vertex names its
  // matrix; the list size and the weights also have separate words in this packet.
  const bool buildList = _ngcUseGXDisplayList && (weights == nullptr || matrixPerVertex);
  std::vector<uint8_t> gathered[5];
  if (indices != nullptr && !buildList) {
    RcGather(positions, strideUnit * 2, indices, indexCount, count, gathered[0]);
    RcGather(texcoords, twoSets ? 8 : 4, indices, indexCount, count, gathered[1]);
    RcGather(colours, 4, indices, indexCount, count, gathered[2]);
    RcGather(normals, strideUnit, indices, indexCount, count, gathered[3]);
    RcGather(weights, 4, indices, indexCount, count, gathered[4]);
    positions = static_cast<const short*>(RcData(gathered[0]));
    texcoords = static_cast<const short*>(RcData(gathered[1]));
    colours = static_cast<const unsigned char*>(RcData(gathered[2]));
    normals = static_cast<const signed char*>(RcData(gathered[3]));
    weights = static_cast<const unsigned char*>(RcData(gathered[4]));
    count = indexCount;
    indices = nullptr;
    copy = true;
  }
  // The count travels in the entry's count field, so a longer strip is dropped whole. The test
  // follows the gathering because that replaces the count: 300 vertices with 70000 indices pass
  // when a GX list is built, but are dropped when gathered.
  if (count > 0xFFFF) return;
  const uint32_t n = uint32_t(count);
  RcArray arrays[5] = {{positions, n * uint32_t(strideUnit) * 2u, positions},
                       {texcoords, n * (twoSets ? 8u : 4u), texcoords},
                       {normals, n * uint32_t(strideUnit), normals},
                       {weights, n * 4u, weights},
                       {colours, n * 4u, colours}};
  EDLEntry* e =
      BeginStripPacket(count, kPrimTriStrip, kIntPacketEntries, arrays, copy, indices, indexCount);
  if (e == nullptr) return;
  uint32_t size = 0;
  void* gxList = nullptr;
  if (buildList && m_list != nullptr) {
    // With a matrix per vertex the list builder also gets the positions and their stride unit. It
    // gets dst, so it reads the same array that the packet refers to.
    gxList = _ngcRenderer.CreateGXDisplayList(
        m_list, kRcStripPrimitive, GX_VTXFMT6, count, indices != nullptr ? indexCount : count,
        indices, normals != nullptr, colours != nullptr, texcoords != nullptr, twoSets, size,
        matrixPerVertex ? static_cast<const int16_t*>(arrays[0].dst) : nullptr, strideUnit);
  }
  PPCSync();
  e->m_op = uint8_t(EDLOp::TriStripPackedInt);
  // Bit 1 is kept only together with a GX list. Without one, flags 7 are stored as 5 and flags 2
  // as 0.
  e->m_arg = gxList != nullptr ? flags : uint8_t(flags & ~2u);
  e->SetCount(n);
  EDLEntry::SetWord(e, 1, gxList != nullptr ? size : 0);
  EDLEntry::SetInt(e, 2, strideUnit);
  EDLEntry::SetPtr(e, 3, arrays[0].dst);
  EDLEntry::SetPtr(e, 4, arrays[1].dst);
  EDLEntry::SetPtr(e, 5, arrays[4].dst);
  EDLEntry::SetPtr(e, 6, arrays[2].dst);
  EDLEntry::SetPtr(e, 7, arrays[3].dst);
  EDLEntry::SetWord(e, 8, byteValue);
  EDLEntry::SetPtr(e, 9, gxList);
  EndCommand();
}

// Short strips have no immediate shortcut; they are recorded in every mode, and EndCommand sends
// them when the context is immediate.
void ENgcRC::TriStrip(int count, const short* positions, const short* texcoords,
                      const unsigned char* colours, const signed char* normals,
                      const unsigned char* weights, short**, bool twoSets) {
  RecordShortStrip(0, count, nullptr, positions, texcoords, colours, normals, weights,
                   uint8_t(twoSets ? 1 : 0), 4, 0, true);
}

void ENgcRC::TriStripRef(int count, const short* positions, const short* texcoords,
                         const unsigned char* colours, const signed char* normals,
                         const unsigned char* weights, short**, bool twoSets) {
  RecordShortStrip(0, count, nullptr, positions, texcoords, colours, normals, weights,
                   uint8_t(twoSets ? 1 : 0), 4, 0, false);
}

// Flags are 0 here, so any weights prevent a GX list and the vertices are then gathered in index
// order.
void ENgcRC::TriStrip(int indexCount, int count, const unsigned short* indices,
                      const short* positions, const short* texcoords, const unsigned char* colours,
                      const signed char* normals, unsigned char byteValue,
                      const unsigned char* weights, short**) {
  RecordShortStrip(indexCount, count, indices, positions, texcoords, colours, normals, weights, 0,
                   4, byteValue, true);
}

void ENgcRC::TriStripRef(int indexCount, int count, const unsigned short* indices,
                         const short* positions, const short* texcoords,
                         const unsigned char* colours, const signed char* normals,
                         unsigned char byteValue, const unsigned char* weights, short**) {
  RecordShortStrip(indexCount, count, indices, positions, texcoords, colours, normals, weights, 0,
                   4, byteValue, false);
}

void ENgcRC::TriStripRefNumWeights(int strideUnit, int count, const short* positions,
                                   const short* texcoords, const unsigned char* colours,
                                   const signed char* normals, int weightCount,
                                   const unsigned char* weights, short**, bool twoSets,
                                   bool blend) {
  // Zero or a negative unit means the usual 4, which keeps the byte sizes computed from it
  // positive.
  if (strideUnit <= 0) strideUnit = 4;
  // The presence of weights is what sets the matrix-per-vertex bit: two sets, weights and blending
  // together give 1 + 2 + 4 = 7.
  const uint8_t flags = uint8_t((twoSets ? 1 : 0) | (weights != nullptr ? 2 : 0) | (blend ? 4 : 0));
  RecordShortStrip(0, count, nullptr, positions, texcoords, colours, normals, weights, flags,
                   strideUnit, uint8_t(weightCount), false);
}

// Records loose triangles. It copies each array on its own with AllocAndCopy instead of using one
// piece as the strips do, and fills the same words as the float packet.
void ENgcRC::TriList(int count, const short* positions, const short* texcoords,
                     const unsigned char* colours, const signed char* normals,
                     const unsigned char* weights, bool twoSets) {
  if (count <= 0 || positions == nullptr) return;
  if (m_list != nullptr) m_list->m_vertexCount += count;
  BeginCommand(kKindGeometry, 0);
  EDLEntry* e = NewEntry(kFloatPacketEntries);
  if (e == nullptr) {
    // BeginCommand has already run, so the command must be closed even though it got no entry.
    EndCommand();
    return;
  }
  const int texBytes = twoSets ? 8 : 4;
  const void* pos = AllocAndCopy(positions, count * 8);
  const void* tex = AllocAndCopy(texcoords, count * texBytes);
  const void* col = AllocAndCopy(colours, count * 4);
  const void* nrm = AllocAndCopy(normals, count * 4);
  const void* wgt = AllocAndCopy(weights, count * 4);
  // The copies are written back, not the caller's arrays, since the packet points at the copies.
  RcStore(pos, uint32_t(count) * 8u);
  RcStore(tex, uint32_t(count * texBytes));
  RcStore(col, uint32_t(count) * 4u);
  RcStore(nrm, uint32_t(count) * 4u);
  RcStore(wgt, uint32_t(count) * 4u);
  uint32_t size = 0;
  void* gxList = nullptr;
  if (_ngcUseGXDisplayList && weights == nullptr && m_list != nullptr) {
    gxList = _ngcRenderer.CreateGXDisplayList(m_list, kRcTrianglePrimitive, GX_VTXFMT6, count,
                                              count, nullptr, nrm != nullptr, col != nullptr,
                                              tex != nullptr, twoSets, size);
  }
  PPCSync();
  e->m_op = uint8_t(ENgcDLOp::NgcTriListInt);
  e->m_arg = uint8_t(twoSets ? 1 : 0);
  e->SetCount(0);
  EDLEntry::SetInt(e, 1, count);
  EDLEntry::SetPtr(e, 2, pos);
  EDLEntry::SetPtr(e, 3, tex);
  EDLEntry::SetPtr(e, 4, col);
  EDLEntry::SetPtr(e, 5, nrm);
  // As in the float packet, word 6 is the list size or the weights pointer, depending on word 7.
  if (gxList != nullptr) {
    EDLEntry::SetWord(e, 6, size);
  } else {
    EDLEntry::SetPtr(e, 6, wgt);
  }
  EDLEntry::SetPtr(e, 7, gxList);
  EndCommand();
}

// Records a morph of count positions of 8 bytes each. The packet keeps the bare pointers to
// positions and the four targets, so all five arrays must outlive the list.
void ENgcRC::VertexMorphAndSyncCache(int count, short* positions, short** targets) {
  if (count <= 0 || count > 0xFFFF || positions == nullptr || targets == nullptr) return;
  // All four targets are checked before anything is written, so a refused call leaves every array
  // untouched.
  for (int i = 0; i < 4; ++i)
    if (targets[i] == nullptr) return;
  // Takes a snapshot of the positions at recording time, not at replay. The fourth target needs
  // room for count * 8 bytes and must not overlap positions.
  std::memcpy(targets[3], positions, size_t(count) * 8u);
  BeginCommand(kKindState, 0);
  EDLEntry* e = NewEntry(4);
  if (e == nullptr) {
    EndCommand();
    return;
  }
  e->m_op = uint8_t(ENgcDLOp::VertexMorph);
  e->m_arg = 0;
  e->SetCount(uint32_t(count));
  EDLEntry::SetWord(e, 1, 0);
  EDLEntry::SetPtr(e, 2, positions);
  // The targets fill words 3 to 6, after the positions in word 2.
  for (int i = 0; i < 4; ++i) EDLEntry::SetPtr(e, 3 + i, targets[i]);
  EDLEntry::SetWord(e, 7, 0);
  EndCommand();
}

void ENgcRC::VertexMorphAndSyncCacheEnd() {
  BeginCommand(kKindState, 0);
  if (EDLEntry* e = NewEntry(1)) {
    e->m_op = uint8_t(ENgcDLOp::VertexMorphEnd);
    e->m_arg = 0;
    e->SetCount(0);
    e->m_data = 0;
  }
  // Runs with or without an entry, so that every BeginCommand has its EndCommand.
  EndCommand();
}

// Records a strip whose GX list the caller has already built. Only the vertex arrays follow the
// copy mode; gxList itself is always kept by pointer, so it must outlive the packet even in the
// copying calls.
bool ENgcRC::RecordGXListStrip(uint8_t code, const unsigned char* gxList, int size, int strideUnit,
                               int count, RcArray (&arrays)[4], ArrayCopy copy, uint8_t flags) {
  if (size < 0 || gxList == nullptr || count <= 0) return false;
  if (m_list != nullptr) m_list->m_vertexCount += count;
  BeginCommand(kKindGeometry, kPrimTriStrip);
  EDLEntry* e = NewEntry(kIntPacketEntries);
  bool held = e != nullptr;
  // In both copying modes the caller passes dst as null, so an absent array stays null. With
  // kNone, dst already equals the caller's pointer and nothing is changed here.
  if (held && copy == ArrayCopy::kOnePiece) held = RcCopyArrays(*this, arrays, 4);
  if (held && copy == ArrayCopy::kEach) {
    for (RcArray& a : arrays) a.dst = AllocAndCopy(a.src, int(a.bytes));
  }
  if (!held) {
    // The entry is already part of the list, so it is turned into a no-op that a replay can pass
    // over.
    if (e != nullptr) e->m_op = uint8_t(EDLOp::NoOp);
    EndCommand();
    return false;
  }
  for (const RcArray& a : arrays) RcStore(a.dst, a.bytes);
  RcStore(gxList, uint32_t(size));
  PPCSync();
  e->m_op = code;
  e->m_arg = flags;
  e->SetCount(0);
  EDLEntry::SetInt(e, 1, count);
  EDLEntry::SetInt(e, 2, strideUnit);
  // The arrays come in packet order here, unlike in the strip recorders above, so they go to words
  // 3 to 6 without reshuffling.
  for (int i = 0; i < 4; ++i) EDLEntry::SetPtr(e, 3 + i, arrays[i].dst);
  EDLEntry::SetPtr(e, 7, gxList);
  EDLEntry::SetWord(e, 8, uint32_t(size));
  EndCommand();
  return true;
}

namespace {

// A count of zero or less gives 0 bytes. Without the test, -1 with 8 bytes each would become
// 4294967288, and RcStore would try to write back that range.
uint32_t RcBytes(int count, uint32_t perElement) {
  return count > 0 ? uint32_t(count) * perElement : 0u;
}

// Uses the bits that RecordShortStrip uses for two sets and blending; bit 1 stays clear. Both
// together give 5.
uint8_t RcGXListFlags(bool twoSets, bool blend) {
  return uint8_t((twoSets ? 1 : 0) | (blend ? 4 : 0));
}

}  // namespace

// The arrays in packet order: positions, texture coordinates, colours, normals.
void ENgcRC::TriStripDL(const unsigned char* gxList, int size, int count, const float* positions,
                        const float* texcoords, const unsigned char* colours,
                        const signed char* normals) {
  RcArray arrays[4] = {{positions, RcBytes(count, 16u), nullptr},
                       {texcoords, RcBytes(count, 8u), nullptr},
                       {colours, RcBytes(count, 4u), nullptr},
                       {normals, RcBytes(count, 4u), nullptr}};
  // The arrays are copied as one piece: either all of them fit into the list's memory or the
  // packet becomes a no-op.
  RecordGXListStrip(uint8_t(ENgcDLOp::NgcGXDisplayList), gxList, size, 4, count, arrays,
                    ArrayCopy::kOnePiece, 0);
}

void ENgcRC::TriStripDL(const unsigned char* gxList, int size, int count, const short* positions,
                        const short* texcoords, const unsigned char* colours,
                        const signed char* normals) {
  RcArray arrays[4] = {{positions, RcBytes(count, 8u), nullptr},
                       {texcoords, RcBytes(count, 4u), nullptr},
                       {colours, RcBytes(count, 4u), nullptr},
                       {normals, RcBytes(count, 4u), nullptr}};
  RecordGXListStrip(uint8_t(ENgcDLOp::NgcGXDisplayListInt), gxList, size, 4, count, arrays,
                    ArrayCopy::kEach, 0);
}

void ENgcRC::TriStripDLRef(const unsigned char* gxList, int size, int strideUnit, int count,
                           const short* positions, int texCount, const short* texcoords,
                           int colourCount, const unsigned char* colours, int normalCount,
                           const signed char* normals, bool twoSets, bool blend) {
  if (strideUnit <= 0) strideUnit = 4;
  const uint32_t unit = uint32_t(strideUnit);
  // Each attribute has its own count, since a GX list may index each array separately; the sizes
  // decide how much is written back from the cache. Here dst is the caller's array, because
  // nothing is copied.
  RcArray arrays[4] = {{positions, RcBytes(count, unit * 2u), positions},
                       {texcoords, RcBytes(texCount, twoSets ? 8u : 4u), texcoords},
                       {colours, RcBytes(colourCount, 4u), colours},
                       {normals, RcBytes(normalCount, unit), normals}};
  RecordGXListStrip(uint8_t(ENgcDLOp::NgcGXDisplayListInt), gxList, size, strideUnit, count, arrays,
                    ArrayCopy::kNone, RcGXListFlags(twoSets, blend));
}

void ENgcRC::TriStripDLRef(const unsigned char* gxList, int size, int strideUnit, int count,
                           const float* positions, int texCount, const float* texcoords,
                           int colourCount, const unsigned char* colours, int normalCount,
                           const signed char* normals, bool twoSets, bool blend) {
  if (strideUnit <= 0) strideUnit = 4;
  const uint32_t unit = uint32_t(strideUnit);
  // Float positions take four bytes per unit instead of two, so the usual unit of 4 gives 16
  // bytes; normals stay at one byte per unit.
  RcArray arrays[4] = {{positions, RcBytes(count, unit * 4u), positions},
                       {texcoords, RcBytes(texCount, twoSets ? 16u : 8u), texcoords},
                       {colours, RcBytes(colourCount, 4u), colours},
                       {normals, RcBytes(normalCount, unit), normals}};
  RecordGXListStrip(uint8_t(ENgcDLOp::NgcGXDisplayList), gxList, size, strideUnit, count, arrays,
                    ArrayCopy::kNone, RcGXListFlags(twoSets, blend));
}

void ENgcRC::SpriteList(int count, const float* corners, const float* texRects,
                        const unsigned char* colours, const signed char* normals,
                        const unsigned char* weights) {
  // Goes to the renderer in every mode, so sprites drawn while a list is being recorded do not
  // become part of it.
  _ngcRenderer.SpriteListPacked(count, corners, texRects, colours,
                                reinterpret_cast<const int8_t*>(normals), weights);
}

void ENgcRC::TextureCacheInvalidate() {
  // Unlike the setters that use RunState, this is a command of the list. The operation comes from
  // the platform's own enumeration and is cast to fit BeginState.
  if (BeginState(EDLOp(ENgcDLOp::NgcTexInvalidateAll)) != nullptr) EndCommand();
}

void ENgcRC::ReadMetrics() {
  if (BeginState(EDLOp(ENgcDLOp::ReadMetrics)) != nullptr) EndCommand();
}

void ENgcRC::EndCommand() {
  // The base class closes the command first, so m_depth below tells whether an outer command is
  // still open; a nested one is not sent on its own.
  ERC::EndCommand();
  // An immediate context ships each finished command at once.
  if (m_mode == kRCImmediate && m_depth == 0 && !m_terminated && m_list != nullptr) Send();
}

// ---- Lists --------------------------------------------------------------------------------------

void ENgcRC::DisplayList(EDL* list) {
  // A list that needs more matrices than ModelMatrixList last queued is not drawn, nor recorded:
  // with 2 queued, a list with 3 matrix slots is skipped.
  if (list == nullptr || list->m_matrixSlots > m_queuedCount) return;
  if (m_mode != kRCImmediate) {
    // A recording context records the call, so that every replay draws the called list.
    ERC::DisplayList(list);
    return;
  }
  if (m_list != nullptr) m_list->m_vertexCount += list->m_vertexCount;
  // Lists that use textures or other lists are registered as a reference; one that uses neither
  // needs no such record.
  if (!list->m_textures.IsEmpty() || !list->m_lists.IsEmpty()) AddDisplayListReference(list);
  if (list->GetStart() != nullptr) _ngcRenderer.Execute(list->GetStart());
}

// ---- State: to the renderer at once -------------------------------------------------------------

namespace {

// Zero-initialises the entry first, so the fields a command does not use hold 0 and not leftovers
// from the stack.
EDLEntry RcEntry(int op, uintptr_t word = 0, uint8_t arg = 0, uint8_t b2 = 0, uint8_t b3 = 0) {
  EDLEntry e{};
  e.m_op = uint8_t(op);
  e.m_arg = arg;
  e.m_byte2 = b2;
  e.m_byte3 = b3;
  e.m_data = word;
  return e;
}

template <typename T>
uintptr_t RcWord(T* p) {
  return reinterpret_cast<uintptr_t>(p);
}

}  // namespace

void ENgcRC::Viewport(EViewport* viewport) {
  EDLEntry e = RcEntry(9, RcWord(viewport));
  RunState(e);
}

void ENgcRC::Scissor(TRect<float>* rect) {
  EDLEntry e = RcEntry(11, RcWord(rect));
  RunState(e);
}

void ENgcRC::ClipRect(const TRect<float>& rect) {
  // Four floats from word 1 on do not fit into one entry, so two more follow it as room.
  EDLEntry e[3] = {RcEntry(54), RcEntry(0), RcEntry(0)};
  EDLEntry::SetFloat(e, 1, rect.x0);
  EDLEntry::SetFloat(e, 2, rect.y0);
  EDLEntry::SetFloat(e, 3, rect.x1);
  EDLEntry::SetFloat(e, 4, rect.y1);
  RunState(e[0]);
}

void ENgcRC::ModelMatrixList(const EMat4* matrices, int count) {
  // Remembered for DisplayList, which compares a list's matrix slots with it.
  m_queuedCount = count;
  _ngcRenderer.ModelMatrices(matrices, count);
}

void ENgcRC::ModelMatrixIndex(int slot, int index) {
  if (m_mode != kRCImmediate) {
    ERC::ModelMatrixIndex(slot, index);
    return;
  }
  // Tracks the highest index in use. An index above kMaxMatrixIndex does not raise it, though it
  // is still passed on.
  if (index <= kMaxMatrixIndex && index > m_highestIndex) m_highestIndex = index;
  _ngcRenderer.ModelMatrixIndex(slot, index);
}

void ENgcRC::ModelMatrices(const EMat4* matrices, int count) {
  ModelMatrixList(matrices, count);
  // At most four slots are set, each to the matrix of the same number. With 6 matrices, slots 0 to
  // 3 get indices 0 to 3, and the next line raises the highest index to 5.
  for (int i = 0; i < std::min(count, 4); ++i) ModelMatrixIndex(i, i);
  if (count - 1 > m_highestIndex) m_highestIndex = count - 1;
}

void ENgcRC::ViewMatrix(const EMat4* m, int, float) {
  EDLEntry e = RcEntry(13, RcWord(m));
  RunState(e);
}

void ENgcRC::ProjectionMatrix(const EMat4* m) {
  EDLEntry e = RcEntry(14, RcWord(m));
  RunState(e);
}

void ENgcRC::WindowMatrix(const EMat4* m) {
  EDLEntry e = RcEntry(15, RcWord(m));
  RunState(e);
}

void ENgcRC::TextureMatrix(const EMat4* m, ETCTransformSource source, bool a, bool b, int stage) {
  // A null matrix switches texture transformation off for the stage, rather than storing a null
  // pointer.
  if (m == nullptr) {
    DisableGeometryModes(stage != 0 ? kTexMatrixStage1 : kTexMatrixStage0);
    return;
  }
  // The low two bits name the stage, 1 for stage 0 and 2 for any other. Stage 1 with a set and b
  // clear gives 2 + 4 = 6.
  const uint8_t flags = uint8_t((stage == 0 ? 1 : 2) | (a ? 4 : 0) | (b ? 8 : 0));
  EDLEntry e = RcEntry(16, RcWord(m), uint8_t(source), flags);
  RunState(e);
}

void ENgcRC::Texture(ETexture* texture, int stage) {
  // Null is let through and clears the stage, which ZClear relies on. An invalid texture is
  // ignored, so the stage keeps what it had.
  if (texture != nullptr && !texture->IsValid()) return;
  _ngcRenderer.SetTexture(texture, stage);
}

void ENgcRC::Shader(ENgcShader* shader, unsigned int flags) {
  if (shader == nullptr || !shader->IsValid()) return;
  _ngcRenderer.SetShader(shader, flags);
}

void ENgcRC::EnableGeometryModes(unsigned int bits) {
  EDLEntry e = RcEntry(18, bits);
  RunState(e);
}

void ENgcRC::DisableGeometryModes(unsigned int bits) {
  // Carries the complement, that is the bits that stay: clearing 0x3 sends 0xFFFFFFFC. The cast
  // keeps it to 32 bits where the entry's word is wider.
  EDLEntry e = RcEntry(19, uint32_t(~bits));
  RunState(e);
}

void ENgcRC::SetGeometryModes(unsigned int bits) {
  EDLEntry e = RcEntry(20, bits);
  RunState(e);
}

void ENgcRC::EnableRasterModes(unsigned int bits, int set) {
  EDLEntry e = RcEntry(21, bits, uint8_t(set));
  RunState(e);
}

void ENgcRC::DisableRasterModes(unsigned int bits, int set) {
  EDLEntry e = RcEntry(22, uint32_t(~bits), uint8_t(set));
  RunState(e);
}

void ENgcRC::SetRasterModes(unsigned int bits, int set) {
  EDLEntry e = RcEntry(23, bits, uint8_t(set));
  RunState(e);
}

void ENgcRC::SaveState() {
  EDLEntry e = RcEntry(28);
  RunState(e);
}

void ENgcRC::RestoreState() {
  EDLEntry e = RcEntry(29);
  RunState(e);
}

void ENgcRC::ZTest(bool enable, int compare, int noWrite, int x) {
  EDLEntry e = RcEntry(43, uint32_t(x), enable ? 1 : 0, uint8_t(compare), uint8_t(noWrite));
  RunState(e);
}

void ENgcRC::AlphaTest(bool enable, int compare, float reference, int x) {
  float scaled = 255.0f * reference;
  // Clamped before the cast, because converting a float outside the range of a byte is undefined.
  // A reference of 0.5 gives 127.5, stored as 127; 2.0 gives 255.
  scaled = scaled < 0.0f ? 0.0f : (scaled > 255.0f ? 255.0f : scaled);
  EDLEntry e = RcEntry(44, uint32_t(x), enable ? 1 : 0, uint8_t(compare), uint8_t(scaled));
  RunState(e);
}

void ENgcRC::VertexMorphWeightsList(float* weights) {
  // Takes effect at the call, whereas the morph commands themselves are recorded in the list.
  _ngcRenderer.VertexMorphWeightsList(weights);
}

void ENgcRC::SetVertexMorphingOnOrOff(bool on) { _ngcRenderer.SetVertexMorphing(on); }

void ENgcRC::Lights(ELights* lights) {
  EDLEntry e = RcEntry(24, RcWord(lights));
  // The light counts are read now and stored beside the pointer; null lights leave both at 0.
  if (lights != nullptr) {
    e.m_arg = uint8_t(lights->numDirLights);
    e.m_byte2 = uint8_t(lights->numPointLights);
  }
  RunState(e);
}

void ENgcRC::Material(EMaterial* material) {
  EDLEntry e = RcEntry(35, RcWord(material));
  RunState(e);
}

void ENgcRC::Rect(const EVec2& corner0, const EVec2& corner1, const EVec2& texcoord0,
                  const EVec2& texcoord1, const EVec4& colour, float depth) {
  // Thirteen floats in words 2 to 14 follow the first entry, hence the array of eight. Their order
  // is the two corners, the two texture coordinates, the colour and the depth.
  EDLEntry e[8] = {RcEntry(33)};
  const float values[13] = {corner0.x,   corner0.y,   corner1.x,   corner1.y, texcoord0.x,
                            texcoord0.y, texcoord1.x, texcoord1.y, colour.x,  colour.y,
                            colour.z,    colour.w,    depth};
  for (int i = 0; i < 13; ++i) EDLEntry::SetFloat(e, 2 + i, values[i]);
  RunState(e[0]);
}

// Shared by RectList and RectListRot, which differ only in the code. The rectangles are passed by
// pointer, while the colour and depth are stored in words 2 to 6.
void ENgcRC::RunRectList(int code, int count, float* rects, const EVec4& colour, float depth) {
  if (count <= 0) return;
  EDLEntry e[4] = {RcEntry(code, RcWord(rects))};
  e[0].SetCount(unsigned(count));
  for (int i = 0; i < 4; ++i) EDLEntry::SetFloat(e, 2 + i, colour[i]);
  EDLEntry::SetFloat(e, 6, depth);
  RunState(e[0]);
}

void ENgcRC::RectList(int count, float* rects, const EVec4& colour, float depth) {
  RunRectList(58, count, rects, colour, depth);
}

void ENgcRC::RectListRot(int count, float* rects, const EVec4& colour, float depth) {
  RunRectList(59, count, rects, colour, depth);
}

void ENgcRC::DirectRect(const EVec2& corner0, const EVec2& corner1, const EVec4& colour,
                        float depth) {
  // Laid out like Rect but without texture coordinates, so nine floats in words 2 to 10 and a
  // shorter array.
  EDLEntry e[6] = {RcEntry(41)};
  const float values[9] = {corner0.x, corner0.y, corner1.x, corner1.y, colour.x,
                           colour.y,  colour.z,  colour.w,  depth};
  for (int i = 0; i < 9; ++i) EDLEntry::SetFloat(e, 2 + i, values[i]);
  RunState(e[0]);
}

void ENgcRC::RecalcMatrices(int x, int y) {
  EDLEntry e = RcEntry(37, 0, uint8_t(x), uint8_t(y));
  RunState(e);
}

void ENgcRC::Stencil(int writeMode, int blendMode, int alphaValue) {
  EDLEntry e = RcEntry(65, 0, uint8_t(writeMode), uint8_t(blendMode), uint8_t(alphaValue));
  RunState(e);
}

void ENgcRC::RenderSurface(ERenderSurface* surface, int x) {
  EDLEntry e = RcEntry(45, RcWord(surface), uint8_t(x));
  RunState(e);
}

void ENgcRC::SetCombineMode(int mode, int pass) {
  EDLEntry e = RcEntry(51, uint32_t(mode));
  e.SetCount(unsigned(pass));
  RunState(e);
}

void ENgcRC::SetBlendMode(int a, int b, int c, int d, float alpha, int e) {
  // Alpha is expected between 0 and 1: it is cut to eight bits, not clamped as in AlphaTest. 0.5
  // gives 127, or 0x7F.
  const uint32_t alphaByte = uint32_t(int(255.0f * alpha)) & 0xFFu;
  // Packs a to d into two bits each from bit 0 up, and alpha into bits 8 to 15. Each of the four
  // must be 0 to 3 or it spills into its neighbour. The values 2, 2, 2, 1 with alpha 0 give 2 + 8
  // + 32 + 64 = 0x6A.
  const uint32_t word =
      uint32_t(a) | uint32_t(b) << 2 | uint32_t(c) << 4 | uint32_t(d) << 6 | alphaByte << 8;
  EDLEntry entry = RcEntry(52, word);
  entry.SetCount(unsigned(e));
  RunState(entry);
}

void ENgcRC::ZClear(float x0, float y0, float x1, float y1, float depth) {
  // The clear draws with the device's depth-clear shader. The shader selected before it is
  // selected again afterwards (its passes, blend and textures): drawing that selects no shader of
  // its own, as solid fills after a mask add, would otherwise keep the clear's blend, which leaves
  // the destination as it is, and write no colour.
  ENgcShader* before = _ngcRenderer.GetCurrentShader();
  EShader* clearShader = _ngcGfx.GetDefaultShader();
  // Selected before the settings below, because a shader brings its own blend and textures, which
  // would otherwise replace them.
  if (clearShader) clearShader->Select(this, 0);
  AlphaTest(true, 1, 0.5f, 0);
  ZTest(true, 1, 0, 0);
  SetRasterModes(0x40, 0);
  // (A - B) x C + D with A = B: the destination stays.
  SetBlendMode(2, 2, 2, 1, 0.0f, 0);
  SetCombineMode(0, 0);
  Texture(nullptr, 0);
  Texture(nullptr, 1);
  // The white colour never shows, as the blend above keeps the destination; the rectangle is drawn
  // for its depth.
  Rect(EVec2(x0, y0), EVec2(x1, y1), EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f),
       EVec4(1.0f, 1.0f, 1.0f, 1.0f), depth);
  // The alpha and depth tests are left at these fixed values, not at what they were before the
  // call. A caller that needs other tests must set them again after a clear.
  AlphaTest(true, 5, 0.5f, 0);
  ZTest(true, 2, 0, 0);
  // Nothing is selected again when no shader was current, when it has become invalid, or when it
  // was the clear shader itself.
  if (before != nullptr && before != clearShader && before->IsValid()) {
    EShader::DirtyShader();
    before->Select(this, 0);
  }
}

void ENgcRC::SetAlpha(float alpha) { _ngcRenderer.SetAlpha(alpha); }

void ENgcRC::SetFogType(FogType type, float start, float end) {
  _ngcRenderer.SetFogType(type, start, end);
}

void ENgcRC::SetFogValues(float value, const EVec4& colour) {
  _ngcRenderer.SetFogValues(value, colour);
}

void ENgcRC::ScrambleRect(const EVec2& p0, const EVec2& p1, float z) {
  _ngcRenderer.ScrambleRect(p0, p1, z);
}

// Hands back the renderer's own pointer, whatever the mode. ParticleListEnd takes a count of its
// own, so the final number is given there.
void* ENgcRC::ParticleListBegin(unsigned int count, unsigned int flags) {
  return _ngcRenderer.ParticleListBegin(count, flags);
}

void ENgcRC::ParticleListEnd(unsigned int count) { _ngcRenderer.ParticleListEnd(count); }
