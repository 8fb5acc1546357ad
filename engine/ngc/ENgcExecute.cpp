// Execution of recorded display lists: the walk over the entries, the table of handlers and the
// geometry handlers. The packets' layouts are those the console render context writes (ENgcRC.h);
// the commands of the generic render context keep the lengths it records them with.
#include <cstring>

#include "base/memory/QvHeap.h"
#include "base/thread/EMutex.h"
#include "engine/graphics/ERC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcVertexStream.h"
#include "platform/gx/gd.h"
#include "platform/os/os.h"

namespace {

// These constants only pick a vertex format slot. The component types set for that slot must match
// what the draw sends: EGEVert fields, packed floats or packed 16-bit values.
constexpr uint8_t kExecFormatEGEVert = GX_VTXFMT2;
constexpr uint8_t kExecFormatFloat = GX_VTXFMT7;
constexpr uint8_t kExecFormatShort = GX_VTXFMT6;

// The index type of arrays of `count` vertices: 8-bit indices address at most 255 entries, and
// 255 is kept free, so from 255 vertices on the indices are 16-bit.
GXAttrType ExecIndexType(int count) { return count >= 255 ? GX_INDEX16 : GX_INDEX8; }

template <typename T>
const T* ExecPtr(const EDLEntry* e, int word) {
  return EDLEntry::GetPtr<const T>(e, word);
}

// The low byte of a 32-bit integer as a signed byte (the EGEVert normal and colour fields).
int8_t ExecLowSigned(int32_t v) { return int8_t(uint8_t(v)); }

}  // namespace

// The position in the table is the entry code, so a handler must not be moved or left out. HStub
// suits packets of one entry, because the walk has already stepped past that entry; a longer
// packet that draws nothing needs a skipping handler. Code 46 takes four entries: one passed by
// the walk and three by HSkip3.
const ENgcRenderer::Handler ENgcRenderer::m_jumpTable[kEntryCodeCount] = {
    &ENgcRenderer::HTriStrip,              // 0
    &ENgcRenderer::HStub,                  // 1 TriFan
    &ENgcRenderer::HStub,                  // 2 TriList
    &ENgcRenderer::HQuadList,              // 3
    &ENgcRenderer::HStub,                  // 4 PointList
    &ENgcRenderer::HStub,                  // 5 SpriteList
    &ENgcRenderer::HDisplayList,           // 6
    &ENgcRenderer::HGoto,                  // 7
    &ENgcRenderer::HEnd,                   // 8
    &ENgcRenderer::HViewport,              // 9
    &ENgcRenderer::HNoHandler,             // 10: never recorded
    &ENgcRenderer::HScissor,               // 11
    &ENgcRenderer::HModelMatrices,         // 12
    &ENgcRenderer::HViewMatrix,            // 13
    &ENgcRenderer::HProjectionMatrix,      // 14
    &ENgcRenderer::HWindowMatrix,          // 15
    &ENgcRenderer::HTextureMatrix,         // 16
    &ENgcRenderer::HTexture,               // 17
    &ENgcRenderer::HEnableGeometryModes,   // 18
    &ENgcRenderer::HDisableGeometryModes,  // 19
    &ENgcRenderer::HSetGeometryModes,      // 20
    &ENgcRenderer::HEnableRasterModes,     // 21
    &ENgcRenderer::HDisableRasterModes,    // 22
    &ENgcRenderer::HSetRasterModes,        // 23
    &ENgcRenderer::HLights,                // 24
    &ENgcRenderer::HStub,                  // 25 SendGSDisplayList
    &ENgcRenderer::HLineList,              // 26
    &ENgcRenderer::HLineStrip,             // 27
    &ENgcRenderer::HSaveState,             // 28
    &ENgcRenderer::HRestoreState,          // 29
    &ENgcRenderer::HStub,                  // 30 CallbackParam
    &ENgcRenderer::HStub,                  // 31 Callback
    &ENgcRenderer::HStub,                  // 32 GEList
    &ENgcRenderer::HRect,                  // 33
    &ENgcRenderer::HModelMatrixIndices,    // 34
    &ENgcRenderer::HMaterial,              // 35
    &ENgcRenderer::HStub,                  // 36 MipMapSetup
    &ENgcRenderer::HStub,                  // 37 RecalcMatrices
    &ENgcRenderer::HStub,                  // 38 Debug
    &ENgcRenderer::HStub,                  // 39 SetMipMap
    &ENgcRenderer::HGeometrySetup,         // 40
    &ENgcRenderer::HDirectRect,            // 41
    &ENgcRenderer::HTriStripPacked,        // 42
    &ENgcRenderer::HZTest,                 // 43
    &ENgcRenderer::HAlphaTest,             // 44
    &ENgcRenderer::HRenderSurface,         // 45
    &ENgcRenderer::HSkip3,                 // 46 Vertex
    &ENgcRenderer::HStub,                  // 47 TriIndexed
    &ENgcRenderer::HStub,                  // 48 SaveImageData
    &ENgcRenderer::HSkip3,                 // 49 PointListPacked
    &ENgcRenderer::HSpriteListPacked,      // 50
    &ENgcRenderer::HSetCombineMode,        // 51
    &ENgcRenderer::HSetBlendMode,          // 52
    &ENgcRenderer::HStub,                  // 53 NoOp
    &ENgcRenderer::HClipRect,              // 54
    &ENgcRenderer::HMovieFrame,            // 55
    &ENgcRenderer::HTriStripPackedInt,     // 56
    &ENgcRenderer::HStub,                  // 57 VerifyMpg
    &ENgcRenderer::HRectList,              // 58
    &ENgcRenderer::HRectListRot,           // 59
    &ENgcRenderer::HStub,                  // 60 ParticleList
    &ENgcRenderer::HStub,                  // 61 ParticleListRot
    &ENgcRenderer::HSkip5,                 // 62 LineStreakList (6 entries here)
    &ENgcRenderer::HStub,                  // 63 SetAlpha
    &ENgcRenderer::HSkip3,                 // 64 CopyScreenToTexture (4 entries as recorded here)
    &ENgcRenderer::HStencil,               // 65
    &ENgcRenderer::HTexInvalidateAll,      // 66
    &ENgcRenderer::HGXDisplayListInt,      // 67
    &ENgcRenderer::HGXDisplayList,         // 68
    &ENgcRenderer::HTriListInt,            // 69
    &ENgcRenderer::HTriList,               // 70
    &ENgcRenderer::HScreenTriList,         // 71
    &ENgcRenderer::HStub,                  // 72 ReadMetrics
    &ENgcRenderer::HShader,                // 73
    &ENgcRenderer::HScrambleRect,          // 74
    &ENgcRenderer::HVertexMorph,           // 75
    &ENgcRenderer::HVertexMorphEnd,        // 76
};

// Gives null for a code outside the table. Execute and ExecuteEntry call the result without a null
// test, so they check the upper bound themselves first.
ENgcRenderer::Handler ENgcRenderer::GetHandler(int code) {
  if (code < 0 || code >= kEntryCodeCount) return nullptr;
  return m_jumpTable[code];
}

// Walks the entries until a handler sets m_stop, the cursor becomes null or a code lies beyond the
// table. Handlers steer the walk through m_cursor: they skip the rest of their packet, jump to
// another list or return from one.
void ENgcRenderer::Execute(EDLEntry* first) {
  m_cursor = first;
  m_stop = false;
  m_executeFault = nullptr;
  while (!m_stop && m_cursor != nullptr) {
    EDLEntry* entry = m_cursor;
    const int code = entry->m_op;
    // The cursor moves on before the handler runs, so a handler finds it one entry past its own.
    // HDisplayList relies on this, since the cursor it saves is then the place to return to.
    ++m_cursor;
    if (code >= kEntryCodeCount) return;
    (this->*GetHandler(code))(entry);
  }
}

// Runs a single entry outside the walk. The cursor and the stop mark are put back afterwards, so a
// jump or stop made by that entry does not disturb a walk already under way.
void ENgcRenderer::ExecuteEntry(EDLEntry* entry) {
  if (entry == nullptr || entry->m_op >= kEntryCodeCount) return;
  EDLEntry* const cursor = m_cursor;
  const bool stop = m_stop;
  // Handlers of longer packets advance the cursor, so it has to point just past this entry, as it
  // would in Execute.
  m_cursor = entry + 1;
  (this->*GetHandler(entry->m_op))(entry);
  m_cursor = cursor;
  m_stop = stop;
}

// Records a GX display list of indices, not of vertex data: the arrays are supplied at draw time
// through GXSetArray. Each vertex gets an optional matrix byte and then the same index once per
// attribute. With null indices the vertices run 0, 1, 2 and so on. Returns null with size 0 on
// failure; otherwise size is the padded length to pass to GXCallDisplayList.
void* ENgcRenderer::CreateGXDisplayList(EDL* list, uint8_t primitive, uint8_t format, int count,
                                        int indexCount, const unsigned short* indices, bool normals,
                                        bool colours, bool texcoords, bool twoSets, uint32_t& size,
                                        const int16_t* matrixPositions, int strideUnit) {
  size = 0;
  // GX stores the vertex count of a primitive in 16 bits, which sets the upper limit for
  // indexCount.
  if (list == nullptr || count <= 0 || indexCount <= 0 || indexCount > 0xFFFF) return nullptr;
  const bool wide = ExecIndexType(count) == GX_INDEX16;
  const int attributes =
      1 + (normals ? 1 : 0) + (colours ? 1 : 0) + (texcoords ? (twoSets ? 2 : 1) : 0);
  // With 300 vertices the indices are 16-bit; position, normal, colour and one texture set then
  // take 4 * 2 = 8 bytes, and a matrix byte makes it 9.
  const uint32_t perVertex =
      uint32_t(attributes) * (wide ? 2u : 1u) + (matrixPositions != nullptr ? 1u : 0u);
  // The 3 bytes are the primitive's command byte and its 16-bit count. At 9 bytes a vertex, 100
  // indices need 903 bytes, which rounds up to 928, a multiple of 32.
  const uint32_t bytes = 3u + uint32_t(indexCount) * perVertex;
  const uint32_t rounded = (bytes + 31u) & ~31u;
  // A block of its own from the list's heap, freed with the list.
  QvHeap* heap = list->GetAllocHeap();
  if (heap == nullptr) return nullptr;
  void* memory = heap->MallocAlignedWrapper(rounded, 32, 0, 0);
  if (memory == nullptr) return nullptr;
  // Once the list accepts the block it owns it. A refused block is freed here, as nothing else
  // holds it.
  if (!list->AllocExternal(memory)) {
    heap->Free(memory);
    return nullptr;
  }
  // The GD library writes through one global current object, so the lock is held from reading the
  // previous object until it is put back.
  _ngcCreateGXMutex.Acquire(ESyncObject::kInfinite);
  GDLObj* const previous = GDGetCurrent();
  GDLObj object;
  GDInitGDLObj(&object, memory, rounded);
  GDSetCurrent(&object);
  GDBegin(primitive, format, uint16_t(indexCount));
  for (int i = 0; i < indexCount; ++i) {
    int v = indices != nullptr ? indices[i] : i;
    // An index past the arrays is pulled back to the last vertex: index 12 with 10 vertices is
    // written as 9.
    if (v >= count) v = count - 1;
    // The matrix byte must come ahead of the attribute indices, the order in which GX reads a
    // vertex. The low two bits of the position's fourth component choose one of four matrices, and
    // GX numbers these in steps of 3, so a value of 2 is written as 6, GX_PNMTX2.
    if (matrixPositions != nullptr)
      GDWrite_u8(uint8_t(3 * (matrixPositions[v * strideUnit + 3] & 3)));
    for (int a = 0; a < attributes; ++a) {
      if (wide) {
        GDWrite_u16(uint16_t(v));
      } else {
        GDWrite_u8(uint8_t(v));
      }
    }
  }
  GDEnd();
  // GX takes display lists in multiples of 32 bytes. Padding comes before the offset is read, so
  // that size includes it.
  GDPadCurr32();
  GDFlushCurrToMem();
  size = GDGetCurrOffset();
  // The GD object is a local variable, so it must not remain current after this function returns.
  GDSetCurrent(previous);
  _ngcCreateGXMutex.Release();
  // The GPU reads the list from main memory, so the processor's cached bytes have to be written
  // back before the list is used.
  DCStoreRangeNoSync(memory, size);
  return memory;
}

// Ends the walk and records why. The pointer is kept, not a copy of the text, so pass a string
// that outlives the run, as the literals here do.
void ENgcRenderer::StopList(const char* fault) {
  m_executeFault = fault;
  OSReport("display list stopped: %s\n", fault);
  // The lists that called this one are abandoned with it.
  m_returnDepth = 0;
  m_stop = true;
}

void ENgcRenderer::HStub(EDLEntry*) {}
void ENgcRenderer::HSkip3(EDLEntry*) { SkipEntries(3); }
// The walk has already passed the packet's first entry, hence one less than its length.
void ENgcRenderer::HSkip5(EDLEntry*) { SkipEntries(ERC::kLineStreakEntries - 1); }
void ENgcRenderer::HNoHandler(EDLEntry*) { StopList("entry code 10 has no handler"); }

// Calls another list: the cursor goes on the return stack and HEnd of the called list takes it off
// again. A null list or one without a start is passed over, and the walk goes on with the next
// entry.
void ENgcRenderer::HDisplayList(EDLEntry* e) {
  EDL* list = EDLEntry::GetPtr<EDL>(e, 1);
  if (list == nullptr || list->GetStart() == nullptr) return;
  // Checked before the push, so the stack is never written past its end. A list that calls itself
  // also ends here instead of running for ever.
  if (m_returnDepth >= kReturnStackSize) {
    StopList("display lists nested deeper than the return stack");
    return;
  }
  m_returnStack[m_returnDepth++] = m_cursor;
  m_executingList = list;
  m_cursor = list->GetStart();
}

// A jump, not a call: nothing is pushed, so the end of the target list returns to whoever called
// the present one. A null target ends the walk in Execute.
void ENgcRenderer::HGoto(EDLEntry* e) { m_cursor = EDLEntry::GetPtr<EDLEntry>(e, 1); }

// Returns to the calling list, or stops the walk when the outermost list ends.
void ENgcRenderer::HEnd(EDLEntry*) {
  if (m_returnDepth > 0) {
    m_cursor = m_returnStack[--m_returnDepth];
  } else {
    m_stop = true;
  }
}

void ENgcRenderer::HTexInvalidateAll(EDLEntry*) { GXInvalidateTexAll(); }

// ---- Drawing ------------------------------------------------------------------------------------

void ENgcRenderer::SetupDraw() {
  // Call this before declaring attributes, because it empties the vertex description. An attribute
  // left over from an earlier draw would make GX expect data that this draw does not send.
  SetupLightAndTevStages();
  m_stateCache.ClearVtxDesc();
}

// The lighting equation and the stages at once, not at the next draw.
void ENgcRenderer::HGeometrySetup(EDLEntry*) {
  SetupLightAndTevStages();
  // The set-up has just been done, so the marks that ask for it are taken down.
  m_tevDirty = false;
  m_lightingDirty = false;
}

// Declares the second texture set when m_secondTexCoordSet asks for it and the packet has one. A
// packet with a single set switches the member off, which lasts into later draws. The result tells
// the caller whether the second set was declared here.
bool ENgcRenderer::DeclareSecondSet(bool twoSets, GXAttrType type) {
  if (!m_secondTexCoordSet) return false;
  if (!twoSets) {
    m_secondTexCoordSet = false;
    return false;
  }
  m_stateCache.SetVtxDesc(GX_VA_TEX1, type);
  return true;
}

// Sends an EGEVert strip straight to GX, vertex by vertex. Nothing is drawn while
// kGeomNoVertexStrips is set, nor for a null pointer or a count of zero or less.
void ENgcRenderer::TriStrip(const EGEVert* v, int count) {
  if ((m_geometryModes & kGeomNoVertexStrips) != 0 || v == nullptr || count <= 0) return;
  SetupDraw();
  m_stateCache.SetVtxDesc(GX_VA_POS, GX_DIRECT);
  m_stateCache.SetVtxDesc(GX_VA_NRM, GX_DIRECT);
  m_stateCache.SetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  m_stateCache.SetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  m_stateCache.Apply(false);
  GXBegin(GX_TRIANGLESTRIP, GXVtxFmt(kExecFormatEGEVert), uint16_t(count));
  for (int i = 0; i < count; ++i) {
    const EGEVert& p = v[i];
    // The calls below must match the attributes declared above, in GX's order of position, normal,
    // colour and texture coordinate. A missing or extra one would shift everything that follows in
    // the stream.
    GXPosition3f32(p.m_position.x, p.m_position.y, p.m_position.z);
    // Normals are stored as integers and only their low byte is sent, read as signed: 64 stays 64
    // and 255 becomes -1.
    GXNormal3s8(ExecLowSigned(p.m_normal[0]), ExecLowSigned(p.m_normal[1]),
                ExecLowSigned(p.m_normal[2]));
    GXColor4u8(uint8_t(p.m_colour[0]), uint8_t(p.m_colour[1]), uint8_t(p.m_colour[2]),
               uint8_t(p.m_colour[3]));
    GXTexCoord2f32(p.m_texcoord.x, p.m_texcoord.y);
  }
  GXEnd();
}

namespace {

// Lines use position and colour alone; the normal and texture coordinate of each EGEVert are
// ignored. The caller runs SetupDraw first, so that no other attribute is still declared.
void ExecLines(ENgcRenderStateCache& cache, GXPrimitive primitive, const EGEVert* v, int count) {
  cache.SetVtxDesc(GX_VA_POS, GX_DIRECT);
  cache.SetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  cache.Apply(false);
  GXBegin(primitive, GXVtxFmt(kExecFormatEGEVert), uint16_t(count));
  for (int i = 0; i < count; ++i) {
    GXPosition3f32(v[i].m_position.x, v[i].m_position.y, v[i].m_position.z);
    GXColor4u8(uint8_t(v[i].m_colour[0]), uint8_t(v[i].m_colour[1]), uint8_t(v[i].m_colour[2]),
               uint8_t(v[i].m_colour[3]));
  }
  GXEnd();
}

}  // namespace

void ENgcRenderer::LineList(const EGEVert* v, int count) {
  if (v == nullptr || count <= 0) return;
  SetupDraw();
  ExecLines(m_stateCache, GX_LINES, v, count);
}

void ENgcRenderer::LineStrip(const EGEVert* v, int count) {
  // A strip needs two points before it forms a line.
  if (v == nullptr || count < 2) return;
  SetupDraw();
  ExecLines(m_stateCache, GX_LINESTRIP, v, count);
}

// These three packets are a single entry, with the count in the entry itself and the vertices in
// word 1, so nothing has to be skipped.
void ENgcRenderer::HTriStrip(EDLEntry* e) { TriStrip(ExecPtr<EGEVert>(e, 1), e->GetCount()); }
void ENgcRenderer::HLineList(EDLEntry* e) { LineList(ExecPtr<EGEVert>(e, 1), e->GetCount()); }
void ENgcRenderer::HLineStrip(EDLEntry* e) { LineStrip(ExecPtr<EGEVert>(e, 1), e->GetCount()); }

// Draws float arrays in one of three ways: through a GX list that indexes them, blended by weights
// in WeightedBlend, or sent directly. The list is tried first, and it decides what weightsOrSize
// means: the list's size in bytes when there is one, otherwise a pointer to the weights or 0. Null
// normals, colours or texture coordinates leave that attribute out.
void ENgcRenderer::DrawPacked(uint8_t primitive, int count, const float* positions,
                              const float* texcoords, const uint8_t* colours, const int8_t* normals,
                              uintptr_t weightsOrSize, const void* gxList, bool twoSets,
                              bool bothSets) {
  if (count <= 0 || positions == nullptr) return;
  SetupDraw();
  ENgcRenderStateCache& cache = m_stateCache;
  // The index width must equal the one CreateGXDisplayList recorded. Both take it from the vertex
  // count: 254 vertices give 8-bit indices, 255 give 16-bit ones.
  const GXAttrType type = gxList == nullptr ? GX_DIRECT : ExecIndexType(count);
  cache.SetVtxDesc(GX_VA_POS, type);
  if (normals != nullptr) cache.SetVtxDesc(GX_VA_NRM, type);
  if (colours != nullptr) cache.SetVtxDesc(GX_VA_CLR0, type);
  if (texcoords != nullptr) cache.SetVtxDesc(GX_VA_TEX0, type);
  // The GX list holds a second index when the packet has two sets, whatever the flag says; a
  // triangle list sends its second pair whenever it has one.
  bool second = texcoords != nullptr && DeclareSecondSet(twoSets, type);
  if ((gxList != nullptr || bothSets) && texcoords != nullptr && twoSets) {
    cache.SetVtxDesc(GX_VA_TEX1, type);
    second = true;
  }
  if (gxList != nullptr) {
    // The last argument is the distance between vertices in bytes: four floats for a position,
    // four bytes for a normal or colour, two floats for a texture pair. With two sets the pairs
    // alternate, so the step doubles to 16 and the second set starts two floats in.
    GXSetArray(GX_VA_POS, positions, 16);
    if (normals != nullptr) GXSetArray(GX_VA_NRM, normals, 4);
    if (colours != nullptr) GXSetArray(GX_VA_CLR0, colours, 4);
    if (texcoords != nullptr) GXSetArray(GX_VA_TEX0, texcoords, twoSets ? 16 : 8);
    if (texcoords != nullptr && twoSets) GXSetArray(GX_VA_TEX1, texcoords + 2, 16);
    cache.Apply(false);
    GXCallDisplayList(gxList, uint32_t(weightsOrSize));
    return;
  }
  const auto* weights = reinterpret_cast<const uint8_t*>(weightsOrSize);
  // Quads are never blended here: their weights are ignored and the positions go out as stored.
  if (weights != nullptr && primitive != GX_QUADS) {
    WeightedBlend(primitive, count, positions, normals, texcoords, colours, weights, twoSets);
    return;
  }
  cache.Apply(false);
  GXBegin(GXPrimitive(primitive), GXVtxFmt(kExecFormatFloat), uint16_t(count));
  // The tail carries both the number of sets in the data and whether the second was declared. They
  // can differ: a packet with two sets sends just the first while m_secondTexCoordSet is off.
  NgcSendPackedVertices(count, positions, 4, normals, 4,
                        NgcStreamTail{colours, false, twoSets ? 2 : 1, second}, texcoords);
  GXEnd();
}

void ENgcRenderer::TriStripPacked(int count, const float* positions, const float* texcoords,
                                  const uint8_t* colours, const int8_t* normals,
                                  uintptr_t weightsOrSize, const void* gxList, bool twoSets) {
  // With false for bothSets, a strip sent directly uses its second set only if m_secondTexCoordSet
  // is on.
  DrawPacked(GX_TRIANGLESTRIP, count, positions, texcoords, colours, normals, weightsOrSize, gxList,
             twoSets, false);
}

void ENgcRenderer::QuadList(int count, const float* positions, const float* texcoords,
                            const uint8_t* colours, const int8_t* normals, uintptr_t weightsOrSize,
                            const void* gxList, bool twoSets) {
  DrawPacked(GX_QUADS, count, positions, texcoords, colours, normals, weightsOrSize, gxList,
             twoSets, false);
}

// Float strip and quad packets: word 1 count, 2 positions, 3 texture coordinates, 4 colours, 5
// normals, 6 weights or the GX list's size, 7 the GX list; byte 1 the two-sets flag.
void ENgcRenderer::HTriStripPacked(EDLEntry* e) {
  TriStripPacked(EDLEntry::GetInt(e, 1), ExecPtr<float>(e, 2), ExecPtr<float>(e, 3),
                 ExecPtr<uint8_t>(e, 4), ExecPtr<int8_t>(e, 5), EDLEntry::GetWord(e, 6),
                 ExecPtr<void>(e, 7), e->m_arg & 1);
  // The packet is four entries long and the walk has passed the first, so three are left.
  SkipEntries(3);
}

void ENgcRenderer::HQuadList(EDLEntry* e) {
  QuadList(EDLEntry::GetInt(e, 1), ExecPtr<float>(e, 2), ExecPtr<float>(e, 3),
           ExecPtr<uint8_t>(e, 4), ExecPtr<int8_t>(e, 5), EDLEntry::GetWord(e, 6),
           ExecPtr<void>(e, 7), e->m_arg & 1);
  SkipEntries(3);
}

// 16-bit strip packet (5 entries): count in the 16-bit field; word 1 the GX list's size, 2 the
// stride unit, 3 positions, 4 texture coordinates, 5 colours, 6 normals, 7 weights, 8 the caller's
// byte, 9 the GX list. Flags: bit 0 two sets, bit 1 matrix index per vertex, bit 2 vertex blend.
void ENgcRenderer::HTriStripPackedInt(EDLEntry* e) {
  const int count = e->GetCount();
  const bool twoSets = (e->m_arg & 1) != 0;
  const uint32_t size = uint32_t(EDLEntry::GetWord(e, 1));
  // The stride unit counts 16-bit values for positions and bytes for normals. A unit of 4, also
  // used when the packet gives none, puts positions 8 bytes apart and normals 4.
  int stride = EDLEntry::GetInt(e, 2);
  if (stride <= 0) stride = 4;
  const auto* positions = ExecPtr<int16_t>(e, 3);
  const auto* texcoords = ExecPtr<int16_t>(e, 4);
  const auto* colours = ExecPtr<uint8_t>(e, 5);
  const auto* normals = ExecPtr<int8_t>(e, 6);
  const auto* weights = ExecPtr<uint8_t>(e, 7);
  const void* gxList = ExecPtr<void>(e, 9);
  // Safe ahead of the drawing, since the packet is read through e and not through the cursor.
  SkipEntries(4);
  // Set before SetupDraw, because a change of blending marks the stages for renewal. It stays on
  // for this packet alone and goes off at the end on every path.
  EnableVertexBlend((e->m_arg & 4) != 0);
  if (count > 0 && positions != nullptr) {
    // The person-creation visuals skin on the processor even where a GX list exists.
    if (weights != nullptr && (gxList == nullptr || ImproveRuqVisualsHack)) {
      SetupDraw();
      WeightedBlendInt(GX_TRIANGLESTRIP, stride, count, positions, normals, texcoords, colours,
                       weights, twoSets);
    } else {
      SetupDraw();
      ENgcRenderStateCache& cache = m_stateCache;
      const GXAttrType type = gxList == nullptr ? GX_DIRECT : ExecIndexType(count);
      cache.SetVtxDesc(GX_VA_POS, type);
      if (normals != nullptr) cache.SetVtxDesc(GX_VA_NRM, type);
      if (colours != nullptr) cache.SetVtxDesc(GX_VA_CLR0, type);
      if (texcoords != nullptr) cache.SetVtxDesc(GX_VA_TEX0, type);
      const bool second = texcoords != nullptr && DeclareSecondSet(twoSets, type);
      // A list recorded with two sets holds an index for the second one in every vertex, so the
      // attribute has to be declared even when DeclareSecondSet refused it.
      if (gxList != nullptr && texcoords != nullptr && twoSets) cache.SetVtxDesc(GX_VA_TEX1, type);
      if (gxList != nullptr) {
        // The bit must agree with how the list was made: a list recorded with matrixPositions
        // starts each vertex with a matrix byte, and GX has to be told to read it.
        const bool perVertexMatrix = (e->m_arg & 2) != 0;
        if (perVertexMatrix) cache.SetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
        GXSetArray(GX_VA_POS, positions, uint8_t(stride * 2));
        if (normals != nullptr) GXSetArray(GX_VA_NRM, normals, uint8_t(stride));
        if (colours != nullptr) GXSetArray(GX_VA_CLR0, colours, 4);
        // A texture pair is two 16-bit values, 4 bytes. Two sets alternate, so the step becomes 8
        // and the second set begins two values in.
        if (texcoords != nullptr) GXSetArray(GX_VA_TEX0, texcoords, twoSets ? 8 : 4);
        if (texcoords != nullptr && twoSets) GXSetArray(GX_VA_TEX1, texcoords + 2, 8);
        // Each vertex names its palette matrix: all four go to the GPU.
        cache.Apply(perVertexMatrix);
        GXCallDisplayList(gxList, size);
      } else {
        cache.Apply(false);
        GXBegin(GX_TRIANGLESTRIP, GXVtxFmt(kExecFormatShort), uint16_t(count));
        NgcSendPackedVertices(count, positions, stride, normals, stride,
                              NgcStreamTail{colours, true, twoSets ? 2 : 1, second}, texcoords);
        GXEnd();
      }
    }
  }
  // Reached whether or not anything was drawn, so blending does not carry over into the next
  // packet.
  EnableVertexBlend(false);
}

namespace {

// The arrays of a GX display-list packet: all declared with 16-bit indices.
void ExecDeclareIndexedArrays(ENgcRenderStateCache& cache, bool shortData, int strideUnit,
                              const void* positions, const void* texcoords, const void* colours,
                              const void* normals, bool twoSets) {
  cache.SetVtxDesc(GX_VA_POS, GX_INDEX16);
  // A stride unit of 4 gives 8 bytes for 16-bit positions and 16 for floats.
  GXSetArray(GX_VA_POS, positions, uint8_t(strideUnit * (shortData ? 2 : 4)));
  if (normals != nullptr) {
    cache.SetVtxDesc(GX_VA_NRM, GX_INDEX16);
    GXSetArray(GX_VA_NRM, normals, uint8_t(strideUnit));
  }
  if (colours != nullptr) {
    cache.SetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    GXSetArray(GX_VA_CLR0, colours, 4);
  }
  if (texcoords != nullptr) {
    // Size of one texture pair in bytes. With two sets the step is twice this and the second set
    // starts one pair in: for floats, a step of 16 and an offset of 8.
    const int set = shortData ? 4 : 8;
    cache.SetVtxDesc(GX_VA_TEX0, GX_INDEX16);
    GXSetArray(GX_VA_TEX0, texcoords, uint8_t(twoSets ? 2 * set : set));
    if (twoSets) {
      cache.SetVtxDesc(GX_VA_TEX1, GX_INDEX16);
      GXSetArray(GX_VA_TEX1, static_cast<const uint8_t*>(texcoords) + set, uint8_t(2 * set));
    }
  }
}

}  // namespace

// GX display-list packets (5 entries): words 1 count, 2 stride unit, 3 positions, 4 texture
// coordinates, 5 colours, 6 normals, 7 the GX list, 8 its size.
void ENgcRenderer::DrawGXListPacket(EDLEntry* e, bool shortData) {
  // Skipped first, so that the return for a missing list still leaves the cursor past the whole
  // packet.
  SkipEntries(4);
  const void* gxList = ExecPtr<void>(e, 7);
  if (gxList == nullptr) return;
  int stride = EDLEntry::GetInt(e, 2);
  if (stride <= 0) stride = 4;
  // Decided before SetupDraw, which needs to see the final blend state; the line after this may
  // still turn blending off again.
  EnableVertexBlend((e->m_arg & 4) != 0);
  // A 16-bit model blends its vertices only when its shader draws more than one pass.
  if (shortData && m_vertexBlend && m_passCount <= 1) EnableVertexBlend(false);
  SetupDraw();
  ExecDeclareIndexedArrays(m_stateCache, shortData, stride, ExecPtr<void>(e, 3),
                           ExecPtr<void>(e, 4), ExecPtr<void>(e, 5), ExecPtr<void>(e, 6),
                           e->m_arg & 1);
  NgcGXDisplayListApplyAndCall(gxList, uint32_t(EDLEntry::GetWord(e, 8)));
  EnableVertexBlend(false);
}

// Applies the state and calls the list, once or once per shader pass. The caller must already have
// declared the attributes and set the arrays, which are the same for every pass.
void ENgcRenderer::NgcGXDisplayListApplyAndCall(const void* gxList, uint32_t size) {
  // If any one of these conditions fails, the list is drawn a single time with the stages already
  // set up.
  const bool multiPass = !m_vertexBlend && (m_passes[1].blendEquation & 0x10) == 0 &&
                         _UseMultiPassShaders && !m_shadowTextureInUse &&
                         (m_geometryModes & kGeomNoTexture) == 0 && m_passCount >= 2;
  if (!multiPass) {
    m_stateCache.Apply(false);
    GXCallDisplayList(gxList, size);
    return;
  }
  // The same geometry is drawn again for each pass: with m_passCount at 3 the list is called three
  // times, provided kMaxRenderPasses allows it.
  for (int pass = 0; pass < m_passCount && pass < kMaxRenderPasses; ++pass) {
    SetShaderPass(pass);
    SetupPassStages(pass);
    // Applied inside the loop because the two calls above change the state for every pass.
    m_stateCache.Apply(false);
    GXCallDisplayList(gxList, size);
  }
}

// A shadow texture in use overrides the request and keeps blending off. Calls that change nothing
// leave the marks alone; a real change marks the stages for renewal, and a change from off to on
// also sets m_vertexBlendJustOn.
void ENgcRenderer::EnableVertexBlend(bool on) {
  const bool blend = on && !m_shadowTextureInUse;
  if (blend && !m_vertexBlend) m_vertexBlendJustOn = true;
  if (blend != m_vertexBlend) m_tevDirty = true;
  m_vertexBlend = blend;
}

void ENgcRenderer::HGXDisplayList(EDLEntry* e) { DrawGXListPacket(e, false); }
void ENgcRenderer::HGXDisplayListInt(EDLEntry* e) { DrawGXListPacket(e, true); }

// Triangle-list packets (4 entries): words 1 count, 2 positions, 3 texture coordinates, 4
// colours, 5 normals, 6 weights or the GX list's size, 7 the GX list; byte 1 the two-sets flag.
// With two sets both coordinate pairs of each vertex are sent, as in the 16-bit form.
void ENgcRenderer::HTriList(EDLEntry* e) {
  DrawPacked(GX_TRIANGLES, EDLEntry::GetInt(e, 1), ExecPtr<float>(e, 2), ExecPtr<float>(e, 3),
             ExecPtr<uint8_t>(e, 4), ExecPtr<int8_t>(e, 5), EDLEntry::GetWord(e, 6),
             ExecPtr<void>(e, 7), (e->m_arg & 1) != 0, true);
  SkipEntries(3);
}

void ENgcRenderer::HTriListInt(EDLEntry* e) {
  // Skipped first because there are several returns below, and each must leave the cursor past the
  // packet.
  SkipEntries(3);
  const int count = EDLEntry::GetInt(e, 1);
  const bool twoSets = (e->m_arg & 1) != 0;
  const auto* positions = ExecPtr<int16_t>(e, 2);
  const auto* texcoords = ExecPtr<int16_t>(e, 3);
  const auto* colours = ExecPtr<uint8_t>(e, 4);
  const auto* normals = ExecPtr<int8_t>(e, 5);
  const void* gxList = ExecPtr<void>(e, 7);
  if (count <= 0 || positions == nullptr) return;
  SetupDraw();
  // Word 6 has two meanings: without a GX list it points to the weights, with one it is the list's
  // size. The list must therefore be tested before the word is taken as a pointer.
  if (gxList == nullptr && EDLEntry::GetWord(e, 6) != 0) {
    WeightedBlendInt(GX_TRIANGLES, 4, count, positions, normals, texcoords, colours,
                     ExecPtr<uint8_t>(e, 6), twoSets);
    return;
  }
  ENgcRenderStateCache& cache = m_stateCache;
  const GXAttrType type = gxList == nullptr ? GX_DIRECT : ExecIndexType(count);
  cache.SetVtxDesc(GX_VA_POS, type);
  if (normals != nullptr) cache.SetVtxDesc(GX_VA_NRM, type);
  if (colours != nullptr) cache.SetVtxDesc(GX_VA_CLR0, type);
  if (texcoords != nullptr) cache.SetVtxDesc(GX_VA_TEX0, type);
  // Depends on the packet alone; unlike in the strips, m_secondTexCoordSet is neither asked nor
  // changed.
  if (texcoords != nullptr && twoSets) cache.SetVtxDesc(GX_VA_TEX1, type);
  if (gxList != nullptr) {
    // These packets have no stride word: positions are four 16-bit values apart, 8 bytes, and
    // normals 4 bytes.
    GXSetArray(GX_VA_POS, positions, 8);
    if (normals != nullptr) GXSetArray(GX_VA_NRM, normals, 4);
    if (colours != nullptr) GXSetArray(GX_VA_CLR0, colours, 4);
    if (texcoords != nullptr) GXSetArray(GX_VA_TEX0, texcoords, twoSets ? 8 : 4);
    if (texcoords != nullptr && twoSets) GXSetArray(GX_VA_TEX1, texcoords + 2, 8);
    cache.Apply(false);
    GXCallDisplayList(gxList, uint32_t(EDLEntry::GetWord(e, 6)));
    return;
  }
  cache.Apply(false);
  GXBegin(GX_TRIANGLES, GXVtxFmt(kExecFormatShort), uint16_t(count));
  NgcSendPackedVertices(count, positions, 4, normals, 4,
                        NgcStreamTail{colours, false, twoSets ? 2 : 1, twoSets}, texcoords);
  GXEnd();
}

// ---- Sprites and screen triangles ---------------------------------------------------------------

void ENgcRenderer::DeclareViewSpaceQuads() {
  // Leaves GX_PNMTX5 selected, so the caller has to select GX_PNMTX4 again after drawing.
  // SetupDraw must come first, as it would clear the attributes declared here.
  m_stateCache.SetCurrentMtx(GX_PNMTX5);
  m_stateCache.SetVtxDesc(GX_VA_POS, GX_DIRECT);
  m_stateCache.SetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  m_stateCache.SetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  m_stateCache.Apply(false);
}

void ENgcRenderer::SpriteListPacked(int count, const float* corners, const float* texRects,
                                    const uint8_t* colours, const int8_t*, const uint8_t*) {
  // Two corner points a sprite; an odd last point has no partner and is not drawn.
  const int sprites = count / 2;
  // The three arrays are all required, since every vertex below sends a position, a colour and a
  // texture coordinate.
  if (sprites <= 0 || corners == nullptr || texRects == nullptr || colours == nullptr) return;
  SetupDraw();
  // The corners are in view space once transformed here: the untransformed slot draws them.
  DeclareViewSpaceQuads();
  ENgcRenderStateCache& cache = m_stateCache;
  const Mtx& view = cache.GetViewMtx();
  GXBegin(GX_QUADS, GXVtxFmt(kExecFormatFloat), uint16_t(sprites * 4));
  for (int i = 0; i < sprites; ++i) {
    // A sprite takes two corners of four floats, one texture rectangle of four floats and two
    // colours of four bytes. Sprite 1 thus has its corners at floats 8 and 12, its rectangle at
    // float 4 and its colours at bytes 8 and 12.
    const float* p0 = corners + 8 * i;
    const float* p1 = p0 + 4;
    const Vec v0 = {p0[0], p0[1], p0[2]}, v1 = {p1[0], p1[1], p1[2]};
    Vec q0, q1;
    // Just the two corners are transformed and the quad is spanned between them in view space, so
    // its edges stay parallel to the view's x and y axes however the camera is turned.
    PSMTXMultVec(view, &v0, &q0);
    PSMTXMultVec(view, &v1, &q1);
    const float* t = texRects + 4 * i;
    const uint8_t* c0 = colours + 8 * i;
    const uint8_t* c1 = c0 + 4;
    auto corner = [](float x, float y, float z, const uint8_t* c, float s, float tc) {
      GXPosition3f32(x, y, z);
      GXColor4u8(c[0], c[1], c[2], c[3]);
      GXTexCoord2f32(s, tc);
    };
    // The corners run around the rectangle, as GX_QUADS needs: (0,0) and (2,1) give (0,0), (0,1),
    // (2,1), (2,0). The two vertices at the first corner's x take its depth and colour, the other
    // two those of the second corner.
    corner(q0.x, q0.y, q0.z, c0, t[0], t[1]);
    corner(q0.x, q1.y, q0.z, c0, t[0], t[3]);
    corner(q1.x, q1.y, q1.z, c1, t[2], t[3]);
    corner(q1.x, q0.y, q1.z, c1, t[2], t[1]);
  }
  GXEnd();
  // Puts back the matrix slot that DeclareViewSpaceQuads replaced, for the draws that follow.
  cache.SetCurrentMtx(GX_PNMTX4);
}

// Sprite packet (4 entries): word 1 the number of corner points, 2 corners, 3 texture rectangles,
// 4 colours, 5 normals, 6 weights.
void ENgcRenderer::HSpriteListPacked(EDLEntry* e) {
  SpriteListPacked(EDLEntry::GetInt(e, 1), ExecPtr<float>(e, 2), ExecPtr<float>(e, 3),
                   ExecPtr<uint8_t>(e, 4), ExecPtr<int8_t>(e, 5), ExecPtr<uint8_t>(e, 6));
  SkipEntries(3);
}

// Draws textured triangles over the whole screen, whatever viewport, scissor and lighting are in
// force, and restores the saved state afterwards. Nothing is drawn without a texture in slot 0.
void ENgcRenderer::ScreenTriList(int count, const float* positions, const float* texcoords,
                                 const uint8_t* colours) {
  if (count <= 0 || positions == nullptr || m_currentTextures[0] == nullptr) return;
  ENgcRenderStateCache& cache = m_stateCache;
  // Saved before lighting goes off and before the viewport and scissor change, so the restores
  // below bring back the earlier values.
  cache.SaveState();
  SetLightingOff();
  cache.SaveViewportState();
  const GXRenderModeObj* mode = GetRenderMode();
  // Without a render mode the screen is taken as 640 by 480.
  const uint16_t width = mode != nullptr ? mode->viWidth : 640;
  const uint16_t height = mode != nullptr ? mode->viHeight : 480;
  cache.SetViewport(ENgcRSViewport{0.0f, 0.0f, float(width), float(height), 0.0f, 1.0f});
  cache.SetScissor(ENgcRSScissor{0, 0, width, height});
  SetupDraw();
  // Positions are in the rectangle projection's 0 to 1 units, through the untransformed slot.
  cache.SetProjectionMode(ENgcRenderStateCache::kProjRectOrtho);
  cache.SetCurrentMtx(GX_PNMTX5);
  cache.SetVtxDesc(GX_VA_POS, GX_DIRECT);
  if (colours != nullptr) cache.SetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  if (texcoords != nullptr) cache.SetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  cache.Apply(false);
  // The EGEVert format serves here too, since positions and texture coordinates are sent as floats
  // and colours as four bytes.
  GXBegin(GX_TRIANGLES, GXVtxFmt(kExecFormatEGEVert), uint16_t(count));
  for (int i = 0; i < count; ++i) {
    // Positions are three floats a vertex here, not four as in the packed packets: vertex 2 starts
    // at float 6.
    GXPosition3f32(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
    if (colours != nullptr) {
      const uint8_t* c = colours + 4 * i;
      GXColor4u8(c[0], c[1], c[2], c[3]);
    }
    if (texcoords != nullptr) GXTexCoord2f32(texcoords[2 * i], texcoords[2 * i + 1]);
  }
  GXEnd();
  // Restored in the reverse order of saving: the viewport state was saved last.
  cache.RestoreViewportState();
  cache.RestoreState();
  // Projection and matrix slot are set outright after the restore, so later draws start from the
  // perspective projection and GX_PNMTX4.
  cache.SetProjectionMode(ENgcRenderStateCache::kProjPerspective);
  cache.SetCurrentMtx(GX_PNMTX4);
  // Lighting was switched off for this draw, so it is marked to be set up again.
  m_lightingDirty = true;
}

// Screen triangle packet (3 entries): words 1 count, 2 positions, 3 texture coordinates, 4 colours.
void ENgcRenderer::HScreenTriList(EDLEntry* e) {
  SkipEntries(2);
  ScreenTriList(EDLEntry::GetInt(e, 1), ExecPtr<float>(e, 2), ExecPtr<float>(e, 3),
                ExecPtr<uint8_t>(e, 4));
}
