/*
 * Loads the drawable parts of a model from a resource body, records them as display lists and
 * replays those lists. An ESubModel holds strip sets (ESubModelShader), and each set pairs one
 * shader with strips of vertex streams. A submodel may also hold a vertex source whose first strip
 * lends its streams to the strips of the other sets, so OwnsStreams decides who frees them.
 * Reading goes through ESubModel::Read, which checks indices last; only then are lists recorded
 * and drawn. Morphing runs in a fixed order: allocate slots, register targets, reset, apply
 * weights, rebuild the list.
 */
#include "engine/graphics/ESubModel.h"

#include <cstring>
#include <utility>

#include "base/ByteOrder.h"
#include "base/memory/QvHeap.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EQuadTree.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ModelFixedPoint.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/resource/ResourceBodyReader.h"
#include "platform/os/os.h"

// When set, short-data strips pass their palette count as the weight count even if the model does
// not ask for full animation; see CreateRCPrimitive.
bool _UseCPUSmoothSkins = false;

void* TArrayERModelAllocator::Alloc(uint32_t bytes) { return _modelman.Alloc(bytes, 16); }
// Smaller requests are raised to 16, the alignment Alloc uses: 4 becomes 16, while 32 stays 32.
void* TArrayERModelAllocator::AllocAligned(uint32_t bytes, uint32_t alignment) {
  return _modelman.Alloc(bytes, alignment < 16 ? 16 : alignment);
}
void TArrayERModelAllocator::Free(void* p) { _modelman.Free(p); }

namespace {

// The smallest strip-set record: flags, shader id, strip count, bias, end tag.
constexpr uint64_t kMinStripSetRecord = 17;

// Vertex memory comes from the graphics device; without one, from the model heap as the device's
// own default does.
void* VertexDataAllocation(uint32_t size) {
  if (size == 0) return nullptr;
  // The source of a block is not remembered. VertexDataDeallocation looks at _pGfx again, so a
  // block must be freed while the device is present or absent just as it was at allocation.
  if (_pGfx != nullptr) return _pGfx->AllocVertexData(size, nullptr);
  return ModelHeap()->MallocAlignedWrapper(size, 32, 0, 0);
}

void VertexDataDeallocation(void* p) {
  if (p == nullptr) return;
  if (_pGfx != nullptr) {
    _pGfx->FreeVertexData(p);
  } else {
    ModelHeap()->Free(p);
  }
}

// Clears the caller's pointer as well, so freeing the same stream again does nothing.
template <class T>
void FreeVertexData(T*& p) {
  VertexDataDeallocation(p);
  p = nullptr;
}

// `count` values of `valueBytes` bytes (1, 2 or 4) into new vertex memory, turned into the host's
// order. False, with nothing kept, when the body cannot give them.
template <class T>
bool ReadStream(ResourceBodyReader& body, uint64_t count, uint32_t valueBytes, T*& out) {
  out = nullptr;
  if (count == 0) return true;
  // Tested before the allocation, so that a damaged count fails here instead of asking for a huge
  // block.
  if (!body.CanHold(count, valueBytes)) {
    body.Fail();
    return false;
  }
  const uint32_t bytes = uint32_t(count * valueBytes);
  auto* data = static_cast<uint8_t*>(VertexDataAllocation(bytes));
  if (data == nullptr || !body.Bytes(data, bytes)) {
    VertexDataDeallocation(data);
    // A failed allocation marks the body as failed too, so the caller sees one kind of error for
    // both causes.
    body.Fail();
    return false;
  }
  // The conversion is done in place, value by value: the bytes 12 34 become the number 0x1234.
  // Single-byte values match neither branch and stay as read, which ReadIndices relies on for its
  // index block.
  for (uint64_t i = 0; i < count; ++i) {
    uint8_t* v = data + i * valueBytes;
    if (valueBytes == 2) {
      const uint16_t h = LoadBE16(v);
      std::memcpy(v, &h, 2);
    } else if (valueBytes == 4) {
      const uint32_t h = LoadBE32(v);
      std::memcpy(v, &h, 4);
    }
  }
  // Must follow the conversion: the store pushes the converted values out of the data cache to
  // memory, where the graphics hardware reads them.
  DCStoreRange(data, bytes);
  out = reinterpret_cast<T*>(data);
  return true;
}

void ReleaseSubShader(ERShader*& shader) {
  if (shader != nullptr) {
    // A managed shader must be given back through the manager that counts it; an unmanaged one
    // only drops its own reference.
    if (shader->IsManaged()) {
      _shaderman.DelRef(shader, EResourceManager::kDelRefNormal);
    } else {
      shader->DelRef();
    }
  }
  shader = nullptr;
}

}  // namespace

// ---- strips ---------------------------------------------------------------------------------

uint16_t ESMSStrip::IndexAt(uint32_t entry, uint32_t which) const {
  // The stride is counted in 16-bit indices, not bytes: with a stride of 3, entry 2, index 1 lies
  // at byte (2 * 3 + 1) * 2 = 14. The block was read as single bytes, so its indices are still
  // big-endian and are converted on each access.
  return LoadBE16(indexData + (uint64_t(entry) * indexStride + which) * 2);
}

// Copies pointers and counts, not vertex data, so afterwards both strips refer to the same
// streams. Weights, palette, indices, morph deltas and the draw count stay the strip's own.
// Whatever the strip held in the four streams must be freed beforehand, since the pointers are
// overwritten.
void ESMSStrip::OverrideVertexPrimitives(const ESMSStrip* source) {
  positions = source->positions;
  texcoords = source->texcoords;
  normals = source->normals;
  colours = source->colours;
  positionCount = source->positionCount;
  normalCount = source->normalCount;
  colourCount = source->colourCount;
  texcoordCount = source->texcoordCount;
}

// ---- strip sets -----------------------------------------------------------------------------

void* ESubModelShader::operator new(std::size_t size) {
  // Memory comes from the array allocator, so the matching operator delete must return it there.
  return TArrayDefaultAllocator::AllocAligned(uint32_t(size), 8);
}
void ESubModelShader::operator delete(void* p) { TArrayDefaultAllocator::Free(p); }

ESubModelShader::~ESubModelShader() { Deallocate(); }

// Deallocate has to run while m_parent is still this set's own, because OwnsStreams asks the
// parent whether the streams may be freed. The swaps then leave the emptied display list, shader
// and target arrays in the other set, so its destructor does not release them again. The parent
// comes along too; ESubModel's move assignment points it at the new owner afterwards.
ESubModelShader& ESubModelShader::operator=(ESubModelShader&& other) noexcept {
  if (this == &other) return *this;
  Deallocate();
  std::swap(m_displayList, other.m_displayList);
  std::swap(m_components, other.m_components);
  std::swap(m_shader, other.m_shader);
  std::swap(m_shaderId, other.m_shaderId);
  std::swap(m_flags, other.m_flags);
  m_strips = std::move(other.m_strips);
  std::swap(m_parent, other.m_parent);
  std::swap(m_mipMapBias, other.m_mipMapBias);
  std::swap(m_authoredBox, other.m_authoredBox);
  std::swap(m_quadTreeLevel, other.m_quadTreeLevel);
  std::swap(m_quadrant, other.m_quadrant);
  std::swap(m_cellSizeX, other.m_cellSizeX);
  std::swap(m_cellSizeY, other.m_cellSizeY);
  std::swap(m_cellOffset, other.m_cellOffset);
  std::swap(m_index, other.m_index);
  m_morphStrips = std::move(other.m_morphStrips);
  std::swap(m_browseTargets, other.m_browseTargets);
  std::swap(m_userTargets, other.m_userTargets);
  std::swap(m_browseCount, other.m_browseCount);
  std::swap(m_userCount, other.m_userCount);
  return *this;
}

// True for a set without a parent, for a submodel without a published vertex source, and for the
// source itself. During ESubModel::Read the source is not yet published, so each set still owns
// what it read.
bool ESubModelShader::OwnsStreams() const {
  return m_parent == nullptr || m_parent->GetVertexSource() == nullptr ||
         m_parent->GetVertexSource() == this;
}

void ESubModelShader::DeallocateDisplayList() {
  // The pointer is cleared below, so Draw skips the set until a new list is recorded.
  if (m_displayList != nullptr) ::DeallocateDisplayList(m_displayList, true);
  m_displayList = nullptr;
}

// With keep set, the positions and vertex flags survive while the other streams, the indices and
// the morph deltas go. A strip fed from a vertex source only forgets the borrowed texcoords,
// normals and colours; freeing them would pull them from under the other sets.
void ESubModelShader::DeallocateStripData(ESMSStrip& strip, bool keep) {
  if (strip.indexBlock != nullptr) {
    // indexData points into indexBlock and is no allocation of its own, so it becomes invalid
    // together with the block.
    strip.indexData = nullptr;
    FreeVertexData(strip.indexBlock);
  }
  const bool owns = OwnsStreams();
  if (owns) {
    VertexDataDeallocation(strip.texcoords);
    VertexDataDeallocation(strip.normals);
    VertexDataDeallocation(strip.colours);
  }
  // Weights are the strip's own even when its other streams come from a vertex source.
  VertexDataDeallocation(strip.weights);
  if (!keep) {
    FreeVertexData(strip.vertexFlags);
    if (owns) FreeVertexData(strip.positions);
  }
  for (int16_t*& block : strip.morphDeltas) FreeVertexData(block);
  strip.texcoords = nullptr;
  strip.normals = nullptr;
  strip.colours = nullptr;
  strip.weights = nullptr;
}

// With keep set the strip records stay in the array with their counts; otherwise the array is
// emptied as well.
void ESubModelShader::FreeStripResource(bool keep) {
  for (int i = 0; i < m_strips.GetSize(); ++i) DeallocateStripData(m_strips[i], keep);
  if (!keep) m_strips.RemoveAll();
}

void ESubModelShader::Deallocate() {
  DeallocateDisplayList();
  ReleaseSubShader(m_shader);
  // The morph strips first: they share the strips' streams.
  FreeMorphStripResource();
  FreeStripResource(false);
}

bool ESubModelShader::ShouldFullyAnimate() const {
  return m_parent != nullptr && m_parent->ShouldFullyAnimate();
}

// The test for null keeps this set at one reference, however often the method is called. An id of
// 0 means the set has no shader.
void ESubModelShader::AddRefSubResources() {
  if (m_shaderId != 0 && m_shader == nullptr)
    m_shader = static_cast<ERShader*>(_shaderman.AddRef(m_shaderId, nullptr, 0));
}

// The id stays, so AddRefSubResources can fetch the shader again later.
void ESubModelShader::DelRefSubResources() { ReleaseSubShader(m_shader); }

// Takes over the caller's reference: none is added here, yet ReleaseSubShader will drop one later.
// m_shaderId keeps its old value, so TransformModelUV and CreateQuadTrees still go by the id that
// was read.
void ESubModelShader::ReplaceShader(ERShader* shader) {
  ReleaseSubShader(m_shader);
  m_shader = shader;
}

// Having no shader to hold counts as success. On failure this set has gained nothing, and
// ESubModel::TryIncrementSubResources gives back what the earlier sets took.
bool ESubModelShader::TryIncrementSubResources() {
  if (m_shaderId == 0) return true;
  EResource* shader = nullptr;
  if (!_shaderman.TryIncrementResource(m_shaderId, &shader)) return false;
  m_shader = static_cast<ERShader*>(shader);
  return true;
}

// Reads the fixed header, the fields added from versions 66 and 68 on, and then a run of tagged
// records up to tag 6. When it returns false the set may be half filled; Deallocate, run by the
// next Read or the destructor, releases that part.
bool ESubModelShader::Read(ResourceBodyReader& body, uint32_t version) {
  Deallocate();
  uint32_t stripCount = 0;
  if (!body.U32(m_flags) || !body.U32(m_shaderId)) return false;
  // Sets with separate counts store three values for each position and normal, the others four.
  // The sizes of position, normal and morph buffers are worked out from this.
  m_components = (m_flags & kSeparateCounts) != 0 ? 3 : 4;
  if (m_shaderId != 0) m_shader = static_cast<ERShader*>(_shaderman.AddRef(m_shaderId, nullptr, 0));
  // One byte a strip is the least the body must still hold, because that many bytes are skipped
  // just below.
  if (!body.U32(stripCount) || !body.CanHold(stripCount, 1)) return false;
  if (!m_strips.SetSize(int(stripCount), int(stripCount))) return false;
  for (int i = 0; i < m_strips.GetSize(); ++i) {
    m_strips[i] = ESMSStrip();
    std::memset(m_strips[i].palette, 0, sizeof(m_strips[i].palette));
  }
  if (!body.Skip(stripCount) || !body.F32(m_mipMapBias)) return false;
  if (version >= 66) {
    float box[6];
    for (float& f : box)
      if (!body.F32(f)) return false;
    m_authoredBox = EBound3(EVec3(box[0], box[1], box[2]), EVec3(box[3], box[4], box[5]));
    if (!body.U32(m_quadTreeLevel) || !body.I32(m_quadrant) || !body.F32(m_cellSizeX) ||
        !body.F32(m_cellSizeY))
      return false;
  }
  if (version >= 68 && (!body.F32(m_cellOffset.x) || !body.F32(m_cellOffset.y))) return false;

  uint32_t current = 0;
  uint8_t section = 0;
  bool readWeights = false;
  bool paletteOrSection = false;
  // Tag 0 fills the current strip and moves on to the next. Tag 1 gives that strip a palette
  // entry, so palette records come before the strip's data. Tags 2 and 3 open and close a skinned
  // section and switch weights on and off with it; tags 4 and 5 switch only the weights. Other
  // tags are passed over as having no data of their own.
  for (;;) {
    uint8_t tag = 0;
    if (!body.U8(tag)) return false;
    if (tag == 6) break;
    ESMSStrip* strip = current < stripCount ? &m_strips[int(current)] : nullptr;
    switch (tag) {
      case 0:
        // Strip data with no strip left to fill cannot be placed: the record is damaged.
        if (strip == nullptr || !ReadStrip(body, version, *strip, readWeights)) return false;
        ++current;
        // The section state lasts until a tag changes it, so the next strip inherits it. A
        // readWeights setting carries over in the same way.
        if (current < stripCount) m_strips[int(current)].skinnedSection = section;
        break;
      case 1: {
        uint16_t index = 0;
        uint8_t slot = 0;
        if (!body.U16(index) || !body.U8(slot)) return false;
        paletteOrSection = true;
        // Four slots at most: a slot outside them, or one past the fourth, is not stored.
        if (strip != nullptr && slot < 4 && strip->paletteCount < 4) {
          // Only the low byte of the index is kept: 0x0102 is stored as 0x02.
          strip->palette[slot] = uint8_t(index & 0xFF);
          ++strip->paletteCount;
          // Tells ReadStrip not to work out a palette from the weights.
          strip->hasPalette = 1;
        }
        break;
      }
      case 2:
      case 3:
        section = tag == 2 ? 1 : 0;
        readWeights = tag == 2;
        paletteOrSection = true;
        if (strip != nullptr) strip->skinnedSection = section;
        break;
      case 4:
      case 5:
        readWeights = tag == 4;
        break;
      default:
        break;
    }
  }
  // A set is simple when it has exactly one strip and met none of the tags 1 to 3. Tags 4 and 5 do
  // not count against it.
  if (stripCount == 1 && !paletteOrSection) m_flags |= kSimple;
  return !body.Failed();
}

// The streams follow one another without markers: positions, texcoords, colours, normals, weights,
// morph deltas, then indices. Each is present or absent by flag, by version or by the caller's
// weights setting, so reading them in another order would misplace everything after the first
// difference.
bool ESubModelShader::ReadStrip(ResourceBodyReader& body, uint32_t version, ESMSStrip& strip,
                                bool weights) {
  uint32_t count = 0;
  if (!body.U32(count)) return false;
  // One count serves all streams unless separate counts follow. Weights and morph deltas use the
  // position count in either case.
  strip.positionCount = strip.normalCount = strip.colourCount = strip.texcoordCount = count;
  if ((m_flags & kSeparateCounts) != 0 &&
      (!body.U32(strip.normalCount) || !body.U32(strip.colourCount) ||
       !body.U32(strip.texcoordCount)))
    return false;
  const bool shortData = (m_flags & kShortData) != 0;
  // Width applies to positions and texcoords only; colours, normals and weights are single bytes.
  // Ten short positions of four components make 40 values, or 80 bytes.
  const uint32_t valueBytes = shortData ? 2 : 4;
  const uint32_t texValues = (m_flags & kTwoTexcoordSets) != 0 ? 4 : 2;
  if (!ReadStream(body, uint64_t(count) * m_components, valueBytes, strip.positions)) return false;
  if ((m_flags & kTexcoords) != 0 &&
      !ReadStream(body, uint64_t(strip.texcoordCount) * texValues, valueBytes, strip.texcoords))
    return false;
  if ((m_flags & kColours) != 0 &&
      !ReadStream(body, uint64_t(strip.colourCount) * 4, 1, strip.colours))
    return false;
  if ((m_flags & kNormals) != 0 &&
      !ReadStream(body, uint64_t(strip.normalCount) * m_components, 1, strip.normals))
    return false;
  if (weights) {
    if (!ReadStream(body, uint64_t(count) * 4, 1, strip.weights)) return false;
    // Without a palette of its own the strip gets one from the weight columns in use. If only
    // columns 0 and 2 hold a weight other than zero in some vertex, the palette becomes {0, 2}
    // with a count of 2. The count starts at 0 here, because tag 1 sets hasPalette whenever it
    // raises it, so four columns cannot overrun the four slots.
    if (strip.hasPalette == 0 && strip.weights != nullptr) {
      for (uint32_t column = 0; column < 4; ++column) {
        for (uint32_t v = 0; v < count; ++v) {
          if (strip.weights[v * 4 + column] != 0) {
            strip.palette[strip.paletteCount++] = uint8_t(column);
            break;
          }
        }
      }
    }
  }
  if (version >= 60 && (m_flags & kMorphDeltas) != 0) {
    for (int16_t*& block : strip.morphDeltas)
      if (!ReadStream(body, uint64_t(count) * 4, 2, block)) return false;
    // Value k of vertex v in block j becomes value j of vertex v in block k.
    for (uint32_t v = 0; v < count; ++v) {
      for (int j = 0; j < 4; ++j) {
        // Starting at j + 1 swaps each pair once; starting at 0 would swap it back again. For
        // vertex 2 with j = 0 and k = 3, value 11 of block 0 trades places with value 8 of block
        // 3.
        for (int k = j + 1; k < 4; ++k)
          std::swap(strip.morphDeltas[j][v * 4 + k], strip.morphDeltas[k][v * 4 + j]);
      }
    }
  }
  // An indexed strip draws as many vertices as it has index entries, so its draw count is set in
  // ReadIndices.
  if ((m_flags & kIndexed) != 0) return ReadIndices(body, version, strip);
  // The draw count is 16-bit: a longer strip cannot be drawn as it is stored.
  if (count > 0xFFFF) return false;
  strip.drawCount = uint16_t(count);
  return true;
}

// Reads the entry count, the stride, the block size and the offset of the first entry, checks them
// against each other, and only then reads the block.
bool ESubModelShader::ReadIndices(ResourceBodyReader& body, uint32_t version, ESMSStrip& strip) {
  uint8_t stride = 0;
  uint32_t start = 0;
  if (!body.U32(strip.indexCount) || !body.U8(stride) || !body.U32(strip.indexBlockSize) ||
      !body.U32(start))
    return false;
  // For the test below, 100 entries of stride 3 take 100 * 3 * 2 = 600 bytes, which fit a block of
  // 640 that starts at 32, since 608 are left. The start is compared with the block size before
  // the subtraction, which would otherwise wrap round.
  strip.indexStride = stride;
  // The entries must lie inside the block, and each entry holds at least the position's index.
  if (strip.indexCount > 0xFFFF || (strip.indexCount > 0 && stride == 0) ||
      start > strip.indexBlockSize ||
      uint64_t(strip.indexCount) * stride * 2 > strip.indexBlockSize - start)
    return false;
  if (!ReadStream(body, strip.indexBlockSize, 1, strip.indexBlock)) return false;
  // Drawing hands over the whole block, including the bytes before start; indexData serves
  // IndexAt, which needs the first entry.
  strip.indexData = strip.indexBlock != nullptr ? strip.indexBlock + start : nullptr;
  // Versions 63 to 73 store the vertex flags for every indexed strip, hence the default of 1. From
  // 74 on a byte tells whether they follow, and before 63 there are none.
  uint8_t flagsPresent = 1;
  if (version >= 74 && !body.U8(flagsPresent)) return false;
  if (version >= 63 && flagsPresent != 0 &&
      !ReadStream(body, uint64_t(strip.indexCount), 2, strip.vertexFlags))
    return false;
  // The cast loses nothing, since a count above 0xFFFF was refused above.
  strip.drawCount = uint16_t(strip.indexCount);
  return true;
}

// Checks that drawing stays inside the vertex streams. It has to run after a set has been fed from
// the vertex source, because the counts that matter are then the source's.
bool ESubModelShader::IndicesFit() const {
  const bool twoSets = (m_flags & kTwoTexcoordSets) != 0;
  for (int s = 0; s < m_strips.GetSize(); ++s) {
    const ESMSStrip& strip = m_strips[s];
    // The streams an entry indexes, in their order in the entry.
    uint32_t counts[5];
    uint32_t streams = 0;
    // Missing positions count as a stream of length 0, so even index 0 is refused.
    counts[streams++] = strip.positions != nullptr ? strip.positionCount : 0;
    if (strip.normals != nullptr) counts[streams++] = strip.normalCount;
    if (strip.colours != nullptr) counts[streams++] = strip.colourCount;
    if (strip.texcoords != nullptr) counts[streams++] = strip.texcoordCount;
    // Both texcoord sets lie in one stream but take an index each, so its count is entered twice.
    // That makes five streams at most, the size of the array.
    if (strip.texcoords != nullptr && twoSets) counts[streams++] = strip.texcoordCount;
    if ((m_flags & kIndexed) == 0) {
      // A strip drawn without indices reads every stream it has for each vertex it draws.
      for (uint32_t i = 0; i < streams; ++i)
        if (strip.drawCount > counts[i]) return false;
      continue;
    }
    // An entry may hold fewer indices than there are streams. With four streams and a stride of 3,
    // the first three are checked; reading a fourth would run into the next entry.
    const uint32_t checked = strip.indexStride < streams ? strip.indexStride : streams;
    for (uint32_t e = 0; e < strip.indexCount; ++e) {
      for (uint32_t i = 0; i < checked; ++i)
        if (strip.IndexAt(e, i) >= counts[i]) return false;
    }
  }
  return true;
}

// ---- display lists and drawing ---------------------------------------------------------------

void ESubModelShader::BuildDisplayList(ESMBuildDisplayListData* data) {
  RecordDisplayList(data != nullptr && data->name != nullptr ? data->name : "", true);
  // The flag is raised but not lowered here, so one data block passed through many sets tells
  // whether one of them is alpha-blended. The caller has to clear it beforehand.
  if (data != nullptr && m_shader != nullptr && m_shader->GetShader() != nullptr &&
      m_shader->GetShader()->IsAlphaShader())
    data->usesAlphaShader = true;
}

// Uses only the name; the other arguments have no effect. Unlike the form above it records no
// morph passes.
void ESubModelShader::BuildDisplayList(bool, const char* name, bool, float, float) {
  RecordDisplayList(name != nullptr ? name : "", false);
}

void ESubModelShader::RecordDisplayList(const char* name, bool morphs) {
  RecordStrips(m_strips, name, morphs, true);
}

// Records one list for the given strips, which may be m_strips or the morph copies. The order
// inside the list is colour modulation, the morph passes of all strips, then for each strip its
// matrices followed by its primitive.
void ESubModelShader::RecordStrips(TArray<ESMSStrip, TArrayERModelAllocator>& strips,
                                   const char* name, bool morphs, bool colourModulation) {
  // The old list goes first, so if there is no device or no context the set ends up with no list
  // rather than an outdated one.
  DeallocateDisplayList();
  if (_pGfx == nullptr) return;
  ERC* rc = _pGfx->Open(kRCDisplayList);
  if (rc == nullptr) return;
  rc->SetName(name);
  // Texture-coordinate modes 0, 2, 3 and 7 draw the colours as they are.
  bool modulate = false;
  if (m_shader != nullptr && m_shader->GetShader() != nullptr) {
    const EShaderDef& def = m_shader->GetShader()->GetShaderDef();
    if (def.m_passes.GetSize() > 0) {
      const uint8_t mode = def.m_passes[0].m_modes[1];
      modulate = mode != 0 && mode != 2 && mode != 3 && mode != 7;
    }
  }
  if (colourModulation) rc->EnableColorModulation(modulate);
  // All morph passes are recorded before the first primitive, and the closing call comes once
  // after the last of them.
  if (morphs) {
    for (int i = 0; i < strips.GetSize(); ++i)
      CreateVertexMorphRCPrimitive(strips[i].drawCount, rc, &strips[i]);
    if (auto* ngc = dynamic_cast<ENgcRC*>(rc)) ngc->VertexMorphAndSyncCacheEnd();
  }
  for (int i = 0; i < strips.GetSize(); ++i) {
    ESMSStrip& strip = strips[i];
    // Loads palette slot n with the matrix index stored there. This is repeated for each strip, as
    // neighbouring strips may use different matrices.
    for (int slot = 0; slot < strip.paletteCount && slot < 4; ++slot)
      rc->ModelMatrixIndex(slot, strip.palette[slot]);
    CreateRCPrimitive(strip.drawCount, rc, &strip, true, false, true);
  }
  // Switched off again so the setting does not reach whatever is drawn after this list.
  if (colourModulation) rc->EnableColorModulation(false);
  m_displayList = _pGfx->Close(rc);
}

namespace {

// value x scale (+ offset), through 12 fraction bits for 16-bit data.
int16_t ModelUVFixed(int16_t value, float scale, float offset) {
  // 4096 stands for 1.0. A value of 2048 is 0.5; with a scale of 2 and an offset of 0.25 it
  // becomes 1.25, stored as 5120.
  return ModelFixed12(float(value) / 4096.0f * scale + offset);
}

}  // namespace

// The set whose shader id equals shaderId takes the B scale and offset, and other sets take A. The
// weldable argument has no effect here.
void ESubModelShader::TransformModelUV(const EVec2& scaleA, const EVec2& offsetA,
                                       unsigned int shaderId, const EVec2& scaleB,
                                       const EVec2& offsetB, bool weldable, bool applyOffset) {
  const bool useB = m_shaderId == shaderId;
  const EVec2& scale = useB ? scaleB : scaleA;
  const EVec2& offset = useB ? offsetB : offsetA;
  // Nothing to change, so the values are left alone and the display list is not recorded again.
  if (scale.x == 1.0f && scale.y == 1.0f && offset.x == 0.0f && offset.y == 0.0f) return;
  const float ox = applyOffset ? offset.x : 0.0f;
  const float oy = applyOffset ? offset.y : 0.0f;
  const uint64_t perEntry = (m_flags & kTwoTexcoordSets) != 0 ? 4 : 2;
  // Only the owner rewrites texcoords. Sets that borrow the same stream would otherwise each scale
  // it once more.
  if (OwnsStreams()) {
    for (int i = 0; i < m_strips.GetSize(); ++i) {
      ESMSStrip& strip = m_strips[i];
      if (strip.texcoords == nullptr) continue;
      const uint64_t values = uint64_t(strip.texcoordCount) * perEntry;
      if ((m_flags & kShortData) != 0) {
        auto* t = static_cast<int16_t*>(strip.texcoords);
        // Values go in pairs, so an entry with two texcoord sets has both of them transformed by
        // the same scale and offset.
        for (uint64_t v = 0; v + 1 < values; v += 2) {
          t[v] = ModelUVFixed(t[v], scale.x, ox);
          t[v + 1] = ModelUVFixed(t[v + 1], scale.y, oy);
        }
      } else {
        auto* t = static_cast<float*>(strip.texcoords);
        for (uint64_t v = 0; v + 1 < values; v += 2) {
          t[v] = t[v] * scale.x + ox;
          t[v + 1] = t[v + 1] * scale.y + oy;
        }
      }
    }
  }
  // The list is recorded again only when the set can reach a model that allows display lists; a
  // set without a parent keeps the list it has.
  const ERModel* model = m_parent != nullptr ? m_parent->GetParent() : nullptr;
  if (model != nullptr && model->GetMetadata().flags[ERModel::kMdfNoDisplayLists] == 0)
    BuildDisplayList(false, "", false, 0.0f, 0.0f);
}

// Returns the number of triangles recorded, two fewer than the vertices: a strip of 5 gives 3. A
// result of 0 means that nothing was recorded, either because the strip is too short or because
// the context or layout does not suit it. The three unnamed flags have no effect.
int ESubModelShader::CreateRCPrimitive(unsigned int count, ERC* rc, ESMSStrip* strip, bool, bool,
                                       bool) {
  if (count < 3 || rc == nullptr || strip == nullptr) return 0;
  auto* ngc = dynamic_cast<ENgcRC*>(rc);
  const bool twoSets = (m_flags & kTwoTexcoordSets) != 0;
  const bool blend = m_shader != nullptr && m_shader->IsVertexBlendEnabled();
  const bool shortData = (m_flags & kShortData) != 0;
  const int components = int(m_components);
  if ((m_flags & kIndexed) != 0) {
    // Indexed strips and short data need the ENgcRC calls, so another kind of context records
    // nothing for them. Float strips work through the plain ERC.
    if (ngc == nullptr || strip->indexBlock == nullptr) return 0;
    const bool tex = (m_flags & kTexcoords) != 0;
    const bool col = (m_flags & kColours) != 0;
    const bool nrm = (m_flags & kNormals) != 0;
    // A stream whose flag is clear is passed as a null pointer with a count of 0, whatever the
    // strip holds.
    const int texCount = tex ? int(strip->texcoordCount) : 0;
    const int colCount = col ? int(strip->colourCount) : 0;
    const int nrmCount = nrm ? int(strip->normalCount) : 0;
    if (shortData) {
      ngc->TriStripDLRef(strip->indexBlock, int(strip->indexBlockSize), components,
                         int(strip->positionCount), static_cast<const short*>(strip->positions),
                         texCount, tex ? static_cast<const short*>(strip->texcoords) : nullptr,
                         colCount, col ? strip->colours : nullptr, nrmCount,
                         nrm ? reinterpret_cast<const signed char*>(strip->normals) : nullptr,
                         twoSets, blend);
    } else {
      ngc->TriStripDLRef(strip->indexBlock, int(strip->indexBlockSize), components,
                         int(strip->positionCount), static_cast<const float*>(strip->positions),
                         texCount, tex ? static_cast<const float*>(strip->texcoords) : nullptr,
                         colCount, col ? strip->colours : nullptr, nrmCount,
                         nrm ? reinterpret_cast<const signed char*>(strip->normals) : nullptr,
                         twoSets, blend);
    }
    return int(count) - 2;
  }
  const auto* normals = reinterpret_cast<const signed char*>(strip->normals);
  short** morph = reinterpret_cast<short**>(strip->morphDeltas);
  if (shortData) {
    if (ngc == nullptr) return 0;
    // One weight is enough for a rigid strip. The palette count is passed only when the model
    // animates fully or _UseCPUSmoothSkins is set.
    const int weightCount =
        (ShouldFullyAnimate() || _UseCPUSmoothSkins) ? int(strip->paletteCount) : 1;
    ngc->TriStripRefNumWeights(components, int(strip->positionCount),
                               static_cast<const short*>(strip->positions),
                               static_cast<const short*>(strip->texcoords), strip->colours, normals,
                               weightCount, strip->weights, morph, twoSets, blend);
    return int(count) - 2;
  }
  // The float strip reads four values a position: a strip of three would be read past its end.
  if (components != 4) return 0;
  rc->TriStripRef(int(strip->positionCount), static_cast<const float*>(strip->positions),
                  static_cast<const float*>(strip->texcoords), strip->colours, normals,
                  strip->weights, morph, twoSets);
  return int(count) - 2;
}

// Leaves a strip out unless all four delta blocks are there, so a set may mix strips with and
// without morph data.
void ESubModelShader::CreateVertexMorphRCPrimitive(unsigned int count, ERC* rc, ESMSStrip* strip) {
  auto* ngc = dynamic_cast<ENgcRC*>(rc);
  if (count < 3 || ngc == nullptr || strip == nullptr) return;
  for (int16_t* block : strip->morphDeltas)
    if (block == nullptr) return;
  // The morph copies four values a vertex: positions of three would be read past their end.
  if ((m_flags & kIndexed) != 0 || (m_flags & kShortData) == 0 || m_components != 4) return;
  ngc->VertexMorphAndSyncCache(int(strip->positionCount), static_cast<short*>(strip->positions),
                               reinterpret_cast<short**>(strip->morphDeltas));
}

// The recorded list holds matrices and geometry but neither the shader nor the mipmap bias, so
// both are set before each replay.
void ESubModelShader::Draw(ERC* rc) {
  if (m_displayList == nullptr || m_shader == nullptr || rc == nullptr) return;
  m_shader->Select(rc, 0);
  rc->SetMipMap(m_mipMapBias, 0);
  rc->DisplayList(m_displayList);
}

// Leaves the shader state as the caller has set it. Unlike Draw it does not test rc, which must be
// valid.
void ESubModelShader::DrawGeometry(ERC* rc) {
  rc->SetMipMap(m_mipMapBias, 0);
  rc->DisplayList(m_displayList);
}

// A set without a shader still has its geometry drawn, under whatever state is current.
void ESubModelShader::DrawAsShadow(ERC* rc) {
  if (m_shader != nullptr) m_shader->SelectForShadowMask(rc);
  rc->SetMipMap(m_mipMapBias, 0);
  rc->DisplayList(m_displayList);
}

// ---- submodels ------------------------------------------------------------------------------

ESubModel::~ESubModel() { Release(); }

void ESubModel::Release() {
  // The strip sets first: they ask whether their streams are the vertex source's.
  m_stripSets.RemoveAll();
  delete m_vertexSource;
  m_vertexSource = nullptr;
  // Root records are plain copies of a key, a box and a tree pointer, so the tree has to be
  // deleted by hand.
  for (int i = 0; i < m_quadTrees.GetSize(); ++i) delete m_quadTrees[i].tree;
  m_quadTrees.RemoveAll();
}

ESubModel& ESubModel::operator=(ESubModel&& other) noexcept {
  if (this == &other) return *this;
  Release();
  std::swap(m_vertexSource, other.m_vertexSource);
  m_stripSets = std::move(other.m_stripSets);
  std::swap(m_nodeIndex, other.m_nodeIndex);
  std::swap(m_parent, other.m_parent);
  m_quadTrees = std::move(other.m_quadTrees);
  std::swap(m_visible, other.m_visible);
  // The sets arrive pointing at the submodel they came from. Until this is corrected, OwnsStreams
  // would ask that one for its vertex source and could reach the wrong answer about freeing.
  for (int i = 0; i < m_stripSets.GetSize(); ++i) m_stripSets[i].SetParent(this);
  if (m_vertexSource != nullptr) m_vertexSource->SetParent(this);
  return *this;
}

bool ESubModel::ShouldFullyAnimate() const {
  return m_parent != nullptr && m_parent->ShouldFullyAnimate();
}

// Reads the node index, the quad tree roots from version 67 on, and the strip sets, then checks
// every index. On false the submodel may be partly filled; Release, called by the next Read or the
// destructor, cleans up.
bool ESubModel::Read(ResourceBodyReader& body, uint32_t version) {
  Release();
  if (!body.I32(m_nodeIndex)) return false;
  if (version >= 67) {
    uint32_t roots = 0;
    // A root takes 28 bytes: 4 for its key and 6 * 4 for its box.
    if (!body.U32(roots) || !body.CanHold(roots, 28) ||
        !m_quadTrees.SetSize(int(roots), int(roots)))
      return false;
    for (int i = 0; i < m_quadTrees.GetSize(); ++i) {
      ESubModelQuadTreeRoot& root = m_quadTrees[i];
      float box[6];
      if (!body.U32(root.key)) return false;
      for (float& f : box)
        if (!body.F32(f)) return false;
      root.box = EBound3(EVec3(box[0], box[1], box[2]), EVec3(box[3], box[4], box[5]));
      root.tree = new EQuadTree(root.box.min, root.box.max);
      if (root.tree == nullptr) return false;
    }
    // Kept in key order, a key once: a later root under a key already held is dropped.
    int kept = 0;
    for (int i = 0; i < m_quadTrees.GetSize(); ++i) {
      // A copy is needed, because shifting the later roots up can overwrite slot i. With the keys
      // 5, 2, 5 the list grows from {5} to {2, 5}; the last 5 then finds its key in place and its
      // tree is deleted.
      ESubModelQuadTreeRoot root = m_quadTrees[i];
      int at = kept;
      while (at > 0 && m_quadTrees[at - 1].key > root.key) --at;
      if (at > 0 && m_quadTrees[at - 1].key == root.key) {
        delete root.tree;
        continue;
      }
      for (int j = kept; j > at; --j) m_quadTrees[j] = m_quadTrees[j - 1];
      m_quadTrees[at] = root;
      ++kept;
    }
    // The slots past kept still hold pointers to trees that were moved down or deleted. They must
    // leave the array, or Release would delete those trees a second time.
    m_quadTrees.SetSize(kept, m_quadTrees.GetCapacity());
  }
  // The vertex source is published only once every strip set is read and fed from it, so that
  // until then each strip set frees the streams it read itself.
  ESubModelShader* source = nullptr;
  const bool read = ReadStripSets(body, version, source);
  if (!read) {
    // Deleting the source is possible here because ReadStripSets fails only before it lends out
    // the first stream, so no set refers to it yet.
    delete source;
    return false;
  }
  m_vertexSource = source;
  // From here on the submodel owns the source, so a failed check just returns and leaves the
  // freeing to Release.
  if (m_vertexSource != nullptr && !m_vertexSource->IndicesFit()) return false;
  for (int i = 0; i < m_stripSets.GetSize(); ++i)
    if (!m_stripSets[i].IndicesFit()) return false;
  return true;
}

// Works in three passes: read the source and all sets, compare their layouts, then replace the
// streams. The replacing pass cannot fail, so a false return never leaves some sets borrowing and
// others not.
bool ESubModel::ReadStripSets(ResourceBodyReader& body, uint32_t version,
                              ESubModelShader*& source) {
  if (version >= 73) {
    uint8_t hasSource = 0;
    if (!body.U8(hasSource)) return false;
    if (hasSource != 0) {
      source = new ESubModelShader();
      if (source == nullptr) return false;
      source->SetParent(this);
      // The source feeds the others from its first strip.
      if (!source->Read(body, version) || source->m_strips.GetSize() == 0) return false;
    }
  }
  uint32_t count = 0;
  // A strip set takes at least 17 bytes, four fields of 4 and the end tag, so a count of 100 needs
  // 1700 bytes left in the body.
  if (!body.U32(count) || !body.CanHold(count, kMinStripSetRecord) ||
      !m_stripSets.SetSize(int(count), int(count)))
    return false;
  for (int i = 0; i < m_stripSets.GetSize(); ++i) {
    m_stripSets[i].SetParent(this);
    if (!m_stripSets[i].Read(body, version)) return false;
  }
  // Without a source each set keeps the streams it read.
  if (source == nullptr) return true;
  const ESMSStrip& first = source->m_strips[0];
  // A fed strip set reads the source's streams in its own layout, which must be the source's; and
  // per-vertex data of a strip's own (weights, morph deltas) must match the source's vertices.
  constexpr uint32_t kLayout = ESubModelShader::kShortData | ESubModelShader::kTwoTexcoordSets |
                               ESubModelShader::kSeparateCounts;
  for (int i = 0; i < m_stripSets.GetSize(); ++i) {
    const ESubModelShader& set = m_stripSets[i];
    if ((set.m_flags & kLayout) != (source->m_flags & kLayout)) return false;
    for (int s = 0; s < set.m_strips.GetSize(); ++s) {
      const ESMSStrip& strip = set.m_strips[s];
      // The first delta block speaks for all four, since ReadStrip reads them together with the
      // same count.
      const bool ownVertexData = strip.weights != nullptr || strip.morphDeltas[0] != nullptr;
      if (ownVertexData && strip.positionCount != first.positionCount) return false;
    }
  }
  for (int i = 0; i < m_stripSets.GetSize(); ++i) {
    ESubModelShader& set = m_stripSets[i];
    for (int s = 0; s < set.m_strips.GetSize(); ++s) {
      ESMSStrip& strip = set.m_strips[s];
      // Streams a fed strip read for itself would be lost by the override: freed here.
      FreeVertexData(strip.positions);
      FreeVertexData(strip.texcoords);
      FreeVertexData(strip.normals);
      FreeVertexData(strip.colours);
      strip.OverrideVertexPrimitives(&first);
    }
  }
  return true;
}

// All sets share the one data block, so its alpha flag ends up describing the whole submodel.
void ESubModel::BuildDisplayList(ESMBuildDisplayListData* data) {
  for (int i = 0; i < m_stripSets.GetSize(); ++i) m_stripSets[i].BuildDisplayList(data);
}

void ESubModel::TransformModelUV(const EVec2& scaleA, const EVec2& offsetA, unsigned int shaderId,
                                 const EVec2& scaleB, const EVec2& offsetB, bool weldable,
                                 bool applyOffset) {
  for (int i = 0; i < m_stripSets.GetSize(); ++i)
    m_stripSets[i].TransformModelUV(scaleA, offsetA, shaderId, scaleB, offsetB, weldable,
                                    applyOffset);
}

void ESubModel::Draw(ERC* rc) {
  for (int i = 0; i < m_stripSets.GetSize(); ++i) m_stripSets[i].Draw(rc);
}

void ESubModel::DrawGeometry(ERC* rc) {
  for (int i = 0; i < m_stripSets.GetSize(); ++i) m_stripSets[i].DrawGeometry(rc);
}

void ESubModel::DrawAsShadow(ERC* rc) {
  for (int i = 0; i < m_stripSets.GetSize(); ++i) m_stripSets[i].DrawAsShadow(rc);
}

void ESubModel::AddRefSubResources() {
  for (int i = 0; i < m_stripSets.GetSize(); ++i) m_stripSets[i].AddRefSubResources();
}

void ESubModel::DelRefSubResources() {
  for (int i = 0; i < m_stripSets.GetSize(); ++i) m_stripSets[i].DelRefSubResources();
}

// All or nothing: if set 2 fails, sets 1 and 0 give back their shaders before false is returned,
// so the caller has nothing to undo.
bool ESubModel::TryIncrementSubResources() {
  for (int i = 0; i < m_stripSets.GetSize(); ++i) {
    if (m_stripSets[i].TryIncrementSubResources()) continue;
    for (int j = i - 1; j >= 0; --j) m_stripSets[j].DelRefSubResources();
    return false;
  }
  return true;
}

// Hands each strip set to the tree whose key matches, either by the set's position in the array or
// by its shader id, as the model's metadata says. A set without a matching root joins no tree.
void ESubModel::CreateQuadTrees() {
  if (m_quadTrees.GetSize() == 0) return;
  // The first set decides for the whole submodel: a negative quadrant there leaves all trees
  // unfilled.
  if (m_stripSets.GetSize() > 0 && m_stripSets[0].GetQuadrant() < 0) return;
  const bool byIndex =
      m_parent != nullptr && m_parent->GetMetadata().flags[ERModel::kMdfQuadTreesByIndex] != 0;
  for (int i = 0; i < m_stripSets.GetSize(); ++i) {
    ESubModelShader& set = m_stripSets[i];
    set.m_index = i;
    const uint32_t key = byIndex ? uint32_t(i) : set.GetShaderId();
    for (int r = 0; r < m_quadTrees.GetSize(); ++r) {
      if (m_quadTrees[r].key != key) continue;
      m_quadTrees[r].tree->SetQuadTreeSMS(&set);
      break;
    }
  }
  // Done last, when every tree has received its sets.
  for (int r = 0; r < m_quadTrees.GetSize(); ++r) m_quadTrees[r].tree->UpdateActualBoundingBox();
}

// ---- morph targets --------------------------------------------------------------------------

namespace {

// A slot array of the main heap, every slot null.
ESubModelShader** MorphSlots(unsigned int count) {
  // Null is the proper result for a count of 0, so the caller must look at the count before taking
  // null for a failure.
  if (count == 0) return nullptr;
  const uint32_t bytes = uint32_t(count * sizeof(ESubModelShader*));
  auto* slots = static_cast<ESubModelShader**>(MainHeap()->MallocWrapper(bytes, 0));
  if (slots != nullptr) std::memset(slots, 0, bytes);
  return slots;
}

}  // namespace

// Frees the slot arrays only. The targets in them belong to other submodels.
void ESubModelShader::FreeMorphTargetArrays() {
  if (m_browseTargets != nullptr) MainHeap()->Free(m_browseTargets);
  if (m_userTargets != nullptr) MainHeap()->Free(m_userTargets);
  m_browseTargets = nullptr;
  m_userTargets = nullptr;
  m_browseCount = 0;
  m_userCount = 0;
}

bool ESubModelShader::AllocateMorphTargetArray(unsigned int browseCount, unsigned int regions) {
  FreeMorphTargetArrays();
  // The counts are bytes: larger ones would leave slots past the arrays reachable.
  if (browseCount > 255 || regions > 127) return false;
  m_browseTargets = MorphSlots(browseCount);
  // Each region has two user slots: region r uses 2r and 2r + 1. The limit of 127 regions gives
  // 254 slots, which fit a byte, whereas 128 would give 256 and be stored as 0.
  m_userTargets = MorphSlots(regions * 2);
  if ((browseCount > 0 && m_browseTargets == nullptr) ||
      (regions > 0 && m_userTargets == nullptr)) {
    FreeMorphTargetArrays();
    return false;
  }
  m_browseCount = uint8_t(browseCount);
  m_userCount = uint8_t(regions * 2);
  return true;
}

// Requires equal strip counts, value types and position counts. ApplyMorphTargetsToStripsMorph
// reads a target at this set's own offsets without further checks, so a target let through wrongly
// would be read past its end.
bool ESubModelShader::CanMorphWith(const ESubModelShader& target) const {
  if (target.m_strips.GetSize() != m_strips.GetSize()) return false;
  // The passes read the target's positions in this strip set's layout.
  if ((target.m_flags & kShortData) != (m_flags & kShortData) ||
      target.m_components != m_components)
    return false;
  for (int i = 0; i < m_strips.GetSize(); ++i) {
    if (target.m_strips[i].positionCount != m_strips[i].positionCount) return false;
    if (m_strips[i].positionCount > 0 &&
        (target.m_strips[i].positions == nullptr || m_strips[i].positions == nullptr))
      return false;
  }
  return true;
}

// The target is only pointed to, not owned, so it has to be unregistered before it is destroyed.
bool ESubModelShader::RegisterCurrentBrowseMorphTarget(ESubModelShader* target, int slot) {
  if (target == nullptr || slot < 0 || slot >= m_browseCount || !CanMorphWith(*target))
    return false;
  // The morph strips are made when the first target arrives. They start at zero because applying
  // weights adds to what they hold.
  if (m_morphStrips.GetSize() == 0) {
    AllocateStripsMorph();
    ResetStripsMorph();
  }
  m_browseTargets[slot] = target;
  return true;
}

void ESubModelShader::UnregisterCurrentBrowseMorphTarget(int slot) {
  if (slot >= 0 && slot < m_browseCount) m_browseTargets[slot] = nullptr;
}

void ESubModelShader::UnregisterUserSelectedMorphTarget(int slot) {
  if (slot >= 0 && slot < m_userCount) m_userTargets[slot] = nullptr;
}

// Moves the two browse targets named in pair to the user slots of a region: region 1 fills slots 2
// and 3. An empty browse slot or a user slot already taken is passed over, and each half is
// handled on its own. The browse slot is empty after a move.
void ESubModelShader::PromoteCurrentBrowseMorphTarget(const int* pair, int region) {
  for (int k = 0; k < 2; ++k) {
    const int slot = pair[k];
    const int user = 2 * region + k;
    if (slot < 0 || slot >= m_browseCount || user < 0 || user >= m_userCount) continue;
    if (m_browseTargets[slot] == nullptr || m_userTargets[user] != nullptr) continue;
    m_userTargets[user] = m_browseTargets[slot];
    m_browseTargets[slot] = nullptr;
  }
}

void ESubModelShader::AllocateStripsMorph() {
  const uint32_t valueBytes = (m_flags & kShortData) != 0 ? 2 : 4;
  if (!m_morphStrips.SetSize(m_strips.GetSize(), m_strips.GetSize())) return;
  for (int i = 0; i < m_strips.GetSize(); ++i) {
    ESMSStrip& morph = m_morphStrips[i];
    // The copy shares all streams with the original strip; only the positions get memory of their
    // own below. Keeping the copied pointer there would let the morph write over the base
    // positions.
    morph = m_strips[i];
    // 100 short positions of four components need 100 * 4 * 2 = 800 bytes. If the size exceeds 32
    // bits or memory runs out, positions stays null and the morph steps skip the strip.
    const uint64_t bytes = uint64_t(morph.positionCount) * m_components * valueBytes;
    morph.positions = bytes <= 0xFFFFFFFFu ? VertexDataAllocation(uint32_t(bytes)) : nullptr;
  }
}

// Needed before each new round of weights. BuildDisplayListStripsMorph leaves finished positions
// in these buffers, and without a reset the next round would add to them.
void ESubModelShader::ResetStripsMorph() {
  const uint32_t valueBytes = (m_flags & kShortData) != 0 ? 2 : 4;
  for (int i = 0; i < m_morphStrips.GetSize(); ++i) {
    ESMSStrip& morph = m_morphStrips[i];
    if (morph.positions != nullptr)
      std::memset(morph.positions, 0, size_t(morph.positionCount) * m_components * valueBytes);
  }
}

// Adds the weighted targets to the sums in the morph strips. The arrays must hold one weight for
// every browse slot and every user slot. Targets act as offsets, because the base position is
// added only when the list is built.
bool ESubModelShader::ApplyMorphTargetsToStripsMorph(const float* browseWeights,
                                                     const float* userWeights) {
  if (browseWeights == nullptr || userWeights == nullptr) return false;
  const bool shortData = (m_flags & kShortData) != 0;
  for (int s = 0; s < m_morphStrips.GetSize(); ++s) {
    ESMSStrip& morph = m_morphStrips[s];
    if (morph.positions == nullptr) continue;
    for (uint32_t v = 0; v < morph.positionCount; ++v) {
      // Only the first three components are summed; a fourth is later taken from the base strip.
      for (uint32_t c = 0; c < 3; ++c) {
        const uint64_t at = uint64_t(v) * m_components + c;
        float sum = shortData ? float(static_cast<int16_t*>(morph.positions)[at]) / 4096.0f
                              : static_cast<float*>(morph.positions)[at];
        auto add = [&](ESubModelShader* target, float weight) {
          // In short data a target value of 8192 is 2.0; at a weight of 0.25 it adds 0.5, which
          // goes back into the strip as 2048.
          if (target == nullptr || weight == 0.0f) return;
          const void* p = target->m_strips[s].positions;
          sum += weight * (shortData ? float(static_cast<const int16_t*>(p)[at]) / 4096.0f
                                     : static_cast<const float*>(p)[at]);
        };
        for (int k = 0; k < m_browseCount; ++k) add(m_browseTargets[k], browseWeights[k]);
        for (int k = 0; k < m_userCount; ++k) add(m_userTargets[k], userWeights[k]);
        if (shortData) {
          static_cast<int16_t*>(morph.positions)[at] = ModelFixed12(sum);
        } else {
          static_cast<float*>(morph.positions)[at] = sum;
        }
      }
    }
  }
  return true;
}

// Turns the summed offsets into final positions by adding the base, then records them in place of
// the set's current display list. It must run once for each reset, since a second run would add
// the base again.
bool ESubModelShader::BuildDisplayListStripsMorph() {
  const bool shortData = (m_flags & kShortData) != 0;
  for (int s = 0; s < m_morphStrips.GetSize(); ++s) {
    ESMSStrip& morph = m_morphStrips[s];
    const void* base = m_strips[s].positions;
    if (morph.positions == nullptr || base == nullptr) continue;
    const uint64_t values = uint64_t(morph.positionCount) * m_components;
    for (uint64_t at = 0; at < values; ++at) {
      // With four components, values 3, 7, 11 and so on are the fourth ones and are copied
      // unchanged from the base.
      const bool fourth = m_components == 4 && at % 4 == 3;
      if (shortData) {
        const int16_t b = static_cast<const int16_t*>(base)[at];
        int16_t& m = static_cast<int16_t*>(morph.positions)[at];
        // A base of 4096 (1.0) and an offset of 2048 (0.5) give 6144, which is 1.5.
        m = fourth ? b : ModelFixed12(float(b) / 4096.0f + float(m) / 4096.0f);
      } else {
        const float b = static_cast<const float*>(base)[at];
        float& m = static_cast<float*>(morph.positions)[at];
        m = fourth ? b : b + m;
      }
    }
    // The new positions have to reach memory before the list that refers to them is drawn.
    DCStoreRange(morph.positions, uint32_t(values * (shortData ? 2 : 4)));
  }
  // Without morph strips the set keeps the display list it already has.
  if (m_morphStrips.GetSize() == 0) return false;
  RecordStrips(m_morphStrips, "ESubModelShader::BuildDisplayListStripsMorph", true, false);
  return m_displayList != nullptr;
}

void ESubModelShader::FreeMorphStripResource() {
  for (int i = 0; i < m_morphStrips.GetSize(); ++i) {
    ESMSStrip& morph = m_morphStrips[i];
    // Every other stream is the strip's own.
    void* positions = morph.positions;
    // Blanking the record first drops the shared pointers, so only the positions made in
    // AllocateStripsMorph are freed.
    morph = ESMSStrip();
    VertexDataDeallocation(positions);
  }
  m_morphStrips.RemoveAll();
  FreeMorphTargetArrays();
}

bool ESubModel::AllocateMorphTargetArray(unsigned int browseCount, unsigned int regions) {
  bool all = true;
  // The call stands before && on purpose: every set is still handled after one has failed. The
  // other way round, the first failure would skip the rest.
  for (int i = 0; i < m_stripSets.GetSize(); ++i)
    all = m_stripSets[i].AllocateMorphTargetArray(browseCount, regions) && all;
  return all;
}

bool ESubModel::CanMorphWith(const ESubModel& target) const {
  if (target.m_stripSets.GetSize() != m_stripSets.GetSize()) return false;
  for (int i = 0; i < m_stripSets.GetSize(); ++i)
    if (!m_stripSets[i].CanMorphWith(target.m_stripSets[i])) return false;
  return true;
}

// The whole submodel is compared first, so a mismatch in a later set cannot leave the earlier ones
// with a target registered.
bool ESubModel::RegisterCurrentBrowseMorphTarget(ESubModel* target, int slot) {
  if (target == nullptr || !CanMorphWith(*target)) return false;
  bool all = true;
  for (int i = 0; i < m_stripSets.GetSize(); ++i)
    all = m_stripSets[i].RegisterCurrentBrowseMorphTarget(&target->m_stripSets[i], slot) && all;
  return all;
}

void ESubModel::UnregisterCurrentBrowseMorphTarget(int slot) {
  for (int i = 0; i < m_stripSets.GetSize(); ++i)
    m_stripSets[i].UnregisterCurrentBrowseMorphTarget(slot);
}

// Clears the slot in every set without touching the target. The slot number is the one
// PromoteCurrentBrowseMorphTarget fills, 2 * region plus 0 or 1.
void ESubModel::UnregisterUserSelectedMorphTarget(int slot) {
  for (int i = 0; i < m_stripSets.GetSize(); ++i)
    m_stripSets[i].UnregisterUserSelectedMorphTarget(slot);
}

void ESubModel::PromoteCurrentBrowseMorphTarget(const int* pair, int region) {
  for (int i = 0; i < m_stripSets.GetSize(); ++i)
    m_stripSets[i].PromoteCurrentBrowseMorphTarget(pair, region);
}

void ESubModel::ResetStripsMorph() {
  for (int i = 0; i < m_stripSets.GetSize(); ++i) m_stripSets[i].ResetStripsMorph();
}

// Every set gets the same weights, which works because AllocateMorphTargetArray gives all sets the
// same number of slots.
bool ESubModel::ApplyMorphTargetsToStripsMorph(const float* browseWeights,
                                               const float* userWeights) {
  bool all = true;
  for (int i = 0; i < m_stripSets.GetSize(); ++i)
    all = m_stripSets[i].ApplyMorphTargetsToStripsMorph(browseWeights, userWeights) && all;
  return all;
}

// The last step of a morph update, after the reset and the weights. The results of the single sets
// are not reported.
void ESubModel::BuildDisplayListStripsMorph() {
  for (int i = 0; i < m_stripSets.GetSize(); ++i) m_stripSets[i].BuildDisplayListStripsMorph();
}
