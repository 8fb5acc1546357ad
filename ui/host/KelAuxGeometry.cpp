#include "ui/host/KelAuxGeometry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/EMat4.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/EShader.h"
#include "ui/player/KelCXForm.h"

extern float colourScale[4];
extern float colourTranslate[4];
extern float vertexMatrix[4][4];

int iUseStencil = 0;
int iUseStencilCCR = 0;
bool gbDrawUI = true;
int gKelAuxFillsDrawn = 0;

namespace {

struct KelAuxTextureSlot {
  int state = -1;  // -1 free, 1 in use
  ERTexture* texture = nullptr;
  EShader* shader = nullptr;
  float width = 0.0f;
  float height = 0.0f;
};
KelAuxTextureSlot s_textureSlots[kKelAuxTextureSlots];
ERC* s_frameRC = nullptr;

// Depths of shapes: drawn normally, and inside a mask.
constexpr float kKelShapeDepth = 20.0f;
constexpr float kKelMaskedShapeDepth = 10.0f;

// Checks and relocates a geometry file. Words are checked against the original big-endian
// offsets first; only a file that passes every check is rewritten, each pointer word once (a
// unit shared by two entries is relocated once).
class GeometryFixer {
 public:
  GeometryFixer(uint8_t* file, uint32_t size)
      : m_file(file), m_size(size), m_fixed(size / 4), m_role(size / 4) {}

  bool Check() { return Walk(false); }
  void Relocate() { Walk(true); }
  // Puts a relocated file back into its stored form (every pointer word a big-endian offset).
  void Unrelocate() {
    std::fill(m_fixed.begin(), m_fixed.end(), true);
    m_restore = true;
    Walk(true);
  }

 private:
  uint32_t Read(uint32_t at) const { return LoadBE32(m_file + at); }

  // Every word used is a pointer (rewritten by relocation), a value the host reads (a count, id or
  // kind) or a word the host writes (texture handles and slots); a file that uses one word in two
  // ways is refused, since relocating or writing it would change what is read.
  enum : uint8_t { kUnused, kPointer, kValue, kHostWord };
  bool Role(uint32_t at, uint8_t role) {
    uint8_t& current = m_role[at / 4];
    if (current != kUnused && current != role) return false;
    current = role;
    return true;
  }
  bool Values(uint32_t at, int words, uint8_t role = kValue) {
    for (int i = 0; i < words; ++i) {
      if (!Role(at + 4u * uint32_t(i), role)) return false;
    }
    return true;
  }

  // The offset a pointer word names (0 none), whether or not it was rewritten already.
  uint32_t Target(uint32_t at) const {
    if (!m_fixed[at / 4]) return Read(at);
    const auto* word = reinterpret_cast<const RelPtr<uint8_t>*>(m_file + at);
    return word->IsNull() ? 0 : uint32_t(word->get() - m_file);
  }
  // A pointer word naming `bytes` bytes that must lie inside the file, 4-aligned.
  bool Inside(uint32_t at, uint64_t bytes) {
    if (!Role(at, kPointer)) return false;
    const uint32_t target = Target(at);
    if (target == 0) return true;
    // A word naming itself has no relative form (the distance 0 is null).
    if (target == at) return false;
    return (target & 3) == 0 && uint64_t(target) + bytes <= m_size;
  }
  void Fix(uint32_t at) {
    if (m_restore) {
      if (!m_fixed[at / 4]) return;
      const uint32_t target = Target(at);
      for (int i = 0; i < 4; ++i) m_file[at + uint32_t(i)] = uint8_t(target >> (24 - 8 * i));
      m_fixed[at / 4] = false;
      return;
    }
    if (m_fixed[at / 4]) return;
    const uint32_t target = Read(at);
    auto* word = reinterpret_cast<RelPtr<uint8_t>*>(m_file + at);
    word->Set(target ? m_file + target : nullptr);
    m_fixed[at / 4] = true;
  }
  static int32_t Count(uint32_t word) { return int32_t(word); }

  bool Walk(bool relocate) {
    if (m_size < sizeof(KelAuxGeometry)) return false;
    if (!Values(24, 1) || !Values(32, 1)) return false;
    const int32_t entries = Count(Read(24));
    const int32_t maps = Count(Read(32));
    if (entries < 0 || maps < 0) return false;
    if (!Inside(28, uint64_t(entries) * sizeof(KelAuxUnitEntry)) ||
        !Inside(36, uint64_t(maps) * sizeof(KelAuxTextureMapRecord)) ||
        !Inside(40, uint64_t(maps) * 4)) {
      return false;
    }
    const uint32_t entryTable = Target(28);
    const uint32_t mapTable = Target(36);
    if ((entries > 0 && !entryTable) || (maps > 0 && (!mapTable || !Target(40)))) return false;
    if (maps > 0 && !Values(Target(40), maps, kHostWord)) return false;
    for (int32_t m = 0; m < maps; ++m) {
      const uint32_t record = mapTable + 8u * uint32_t(m);
      if (!Values(record, 2)) return false;
      const int32_t id = Count(Read(record));
      const int32_t index = Count(Read(record + 4));
      if (id < 0 || id > kKelAuxMaxCharacterId || index < 0 || index >= maps) return false;
    }
    for (int32_t e = 0; e < entries; ++e) {
      const uint32_t entry = entryTable + uint32_t(sizeof(KelAuxUnitEntry)) * uint32_t(e);
      if (!Values(entry, 2)) return false;
      const int32_t id = Count(Read(entry));
      const int32_t units = Count(Read(entry + 4));
      if (id < 0 || id > kKelAuxMaxCharacterId || units < 0) return false;
      if (!Inside(entry + 8, uint64_t(units) * 4)) return false;
      const uint32_t unitTable = Target(entry + 8);
      if (units > 0 && !unitTable) return false;
      for (int32_t u = 0; u < units; ++u) {
        const uint32_t unitWord = unitTable + 4u * uint32_t(u);
        if (!Inside(unitWord, sizeof(KelAuxUnit))) return false;
        const uint32_t unit = Target(unitWord);
        if (!unit) continue;
        if (!Values(unit, 2) || !Values(unit + 80, 1) || !Values(unit + 84, 1, kHostWord)) return false;
        const int32_t triangles = Count(Read(unit + 4));
        if (triangles < 0 || !Inside(unit + 8, uint64_t(triangles) * 24)) return false;
        if (triangles > 0 && !Target(unit + 8)) return false;
        const int32_t texture = Count(Read(unit + 80));
        const int32_t kind = Count(Read(unit));
        if ((kind == 4 || kind == 5) && (texture < 0 || texture > kKelAuxMaxCharacterId)) {
          return false;
        }
        if (relocate) Fix(unit + 8);
      }
      if (relocate) {
        for (int32_t u = 0; u < units; ++u) Fix(unitTable + 4u * uint32_t(u));
        Fix(entry + 8);
      }
    }
    if (relocate) {
      Fix(28);
      Fix(36);
      Fix(40);
    }
    return true;
  }

  uint8_t* m_file;
  uint32_t m_size;
  std::vector<bool> m_fixed;
  std::vector<uint8_t> m_role;
  bool m_restore = false;
};

void GrowCharacters(KelAuxLayerInfo* layer, int id) {
  if (int(layer->characters.size()) < id + 1) layer->characters.resize(size_t(id) + 1);
}

KelAuxLayerInfo* GeometryLayer(void* hostHandle) {
  auto* layer = static_cast<KelAuxLayerInfo*>(hostHandle);
  if (layer < gKelAuxLayerInfo || layer >= gKelAuxLayerInfo + kKelAuxMovieRecords) return nullptr;
  return layer;
}


// The vertex matrix as the render context's model matrix.
EMat4 VertexMatrix4() {
  EMat4 m;
  for (int r = 0; r < 4; ++r) {
    m[r] = EVec4(vertexMatrix[r][0], vertexMatrix[r][1], vertexMatrix[r][2], vertexMatrix[r][3]);
  }
  return m;
}

// One vertex of a fill: (x, y) at the depth with the fill's colour.
EGEVert FillVertex(const BE<float>* xy, float depth, const int rgba[4]) {
  EGEVert v;
  v.m_position = EVec4(xy[0], xy[1], depth, 0.0f);
  for (int c = 0; c < 4; ++c) v.m_colour[c] = rgba[c];
  return v;
}

// Solid fills and the mask protocol: a mask add or remove moves the shape-mask depth whether or
// not primitives are emitted. Without a frame context only the depth moves.
void DrawTriSolid(const KelAuxUnit* unit, KelMaskRenderOperation op) {
  ERC* rc = s_frameRC;
  EShader::DirtyShader();
  const EMat4 model = VertexMatrix4();
  if (rc) rc->ModelMatrix(&model);
  float depth;
  if (op == kKelMaskAdd) {
    if (rc) {
      rc->ZTest(true, 1, 0, 0);
      rc->Stencil(2, 0, 1);
      rc->ZClear(0, 0, 1, 1, 1);
    }
    depth = kKelMaskedShapeDepth;
    ++iUseStencil;
  } else if (op == kKelMaskRemove) {
    if (rc) {
      rc->ZTest(true, 1, 0, 0);
      rc->Stencil(2, 0, 1);
    }
    depth = kKelShapeDepth;
    --iUseStencil;
  } else if (iUseStencil != 0) {
    if (rc) rc->ZTest(true, 4, 1, 0);
    depth = kKelMaskedShapeDepth;
  } else {
    if (rc) rc->ZTest(false, 2, 0, 0);
    depth = kKelShapeDepth;
  }
  if (gbDrawUI && unit->triangleCount > 0) {
    ++gKelAuxFillsDrawn;
    // A solid fill takes no texture: whatever the text or the textured fill before it selected
    // (the game font's page, a slot's texture) would otherwise tint it or, through its alpha,
    // drop it.
    if (rc) rc->Texture(nullptr, 0);
    int rgba[4];
    GetScaledVertexColor(rgba, unit->colour);
    const BE<float>* xy = unit->vertices.get();
    for (int32_t t = 0; t < unit->triangleCount && rc; ++t, xy += 6) {
      const EGEVert triangle[3] = {FillVertex(xy, depth, rgba), FillVertex(xy + 2, depth, rgba),
                                   FillVertex(xy + 4, depth, rgba)};
      rc->TriStrip(triangle, 3);
    }
  }
  if (rc) {
    rc->Stencil(1, iUseStencil != 0 ? 2 : 0, 0);
    rc->ZTest(true, 2, 0, 0);
  }
  EShader::DirtyShader();
}

// Texture coordinates of a pair of triangles: (s0, t1), (s0, t0), (s1, t0) and (s1, t0),
// (s1, t1), (s0, t1), by index into (s0, t0, s1, t1).
constexpr int kKelTexIndex[6][2] = {{0, 3}, {0, 1}, {2, 1}, {2, 1}, {2, 3}, {0, 3}};

void DrawTriTiledClipped(const KelAuxUnit* unit, KelMaskRenderOperation op) {
  if (op != kKelMaskDraw) {
    DrawTriSolid(unit, op);  // masks use no texture
    return;
  }
  const int slot = unit->textureHandle;
  if (!KelAuxTextureSlotInUse(slot) || !s_textureSlots[slot].shader) return;  // no shader
  ERC* rc = s_frameRC;
  const EMat4 model = VertexMatrix4();
  float depth;
  if (rc) {
    rc->ModelMatrix(&model);
    s_textureSlots[slot].shader->Select(rc, 0);
  }
  if (iUseStencil != 0) {
    if (rc) rc->ZTest(true, 4, 1, 0);
    depth = kKelMaskedShapeDepth;
  } else {
    if (rc) {
      rc->Stencil(0, 3, 0);
      rc->ZTest(false, 2, 0, 0);
    }
    depth = kKelShapeDepth;
  }
  if (gbDrawUI && unit->triangleCount > 0) {
    ++gKelAuxFillsDrawn;
    int rgba[4];
    GetScaledVertexColor(rgba, unit->colour);
    const float st[4] = {unit->texCoords[0], unit->texCoords[1], unit->texCoords[2],
                         unit->texCoords[3]};
    const BE<float>* xy = unit->vertices.get();
    int index = 0;
    for (int32_t t = 0; t < unit->triangleCount && rc; ++t, xy += 6) {
      EGEVert triangle[3];
      for (int v = 0; v < 3; ++v, index = (index + 1) % 6) {
        triangle[v] = FillVertex(xy + 2 * v, depth, rgba);
        triangle[v].m_texcoord = EVec4(st[kKelTexIndex[index][0]], st[kKelTexIndex[index][1]],
                                       0.0f, 0.0f);
      }
      rc->TriStrip(triangle, 3);
    }
  }
  if (rc) rc->ZTest(true, 2, 0, 0);
  EShader::DirtyShader();
}

}  // namespace

namespace {
// Another movie record using the same geometry (two records of one bundle share its memory).
const KelAuxLayerInfo* GeometrySharer(const KelAuxGeometry* geometry, const KelAuxLayerInfo* not_) {
  for (const KelAuxLayerInfo& other : gKelAuxLayerInfo) {
    if (&other != not_ && other.inUse && other.geometry == geometry) return &other;
  }
  return nullptr;
}
}  // namespace

bool KelAuxRelocateGeometry(uint8_t* file, uint32_t size, KelAuxLayerInfo* layer) {
  if (!file || !layer || (reinterpret_cast<uintptr_t>(file) & 3)) return false;
  auto* geometry = reinterpret_cast<KelAuxGeometry*>(file);
  if (const KelAuxLayerInfo* sharer = GeometrySharer(geometry, layer)) {
    // Already relocated for another record of the same bundle: share it.
    layer->geometry = geometry;
    layer->geometrySize = size;
    layer->characters = sharer->characters;
    return true;
  }
  GeometryFixer fixer(file, size);
  if (!fixer.Check()) return false;
  fixer.Relocate();
  layer->geometry = geometry;
  layer->geometrySize = size;
  KelAuxUnitEntry* entries = geometry->unitEntries.get();
  for (int32_t e = 0; e < geometry->unitEntryCount; ++e) {
    const int id = entries[e].characterId;
    GrowCharacters(layer, id);
    layer->characters[size_t(id)] = KelAuxIDToChar{1, &entries[e]};
  }
  return true;
}

void KelAuxReleaseGeometry(KelAuxLayerInfo* layer) {
  if (!layer || !layer->geometry) return;
  if (!GeometrySharer(layer->geometry, layer)) {
    // The bundle may outlive this record: its geometry goes back to its stored form, so the next
    // record to load it relocates it afresh.
    GeometryFixer fixer(reinterpret_cast<uint8_t*>(layer->geometry), layer->geometrySize);
    fixer.Unrelocate();
  }
  layer->geometry = nullptr;
  layer->geometrySize = 0;
  layer->characters.clear();
}

bool _loadGeometry(const char* movieName, KelAuxLayerInfo* layer) {
  if (!layer || !layer->bundle || !movieName) return true;
  char entry[272];
  std::snprintf(entry, sizeof entry, "%s.geo", movieName);
  uint8_t* data = nullptr;
  uint32_t size = 0;
  if (!layer->bundle->GetDataSection(entry, &data, &size) || !data) return true;
  // An entry that does not start with the geometry text is not geometry.
  static const char kGeometryText[] = "Kel PCGL geometry file\x1A";
  if (size < sizeof kGeometryText || std::memcmp(data, kGeometryText, sizeof kGeometryText) != 0) {
    return true;
  }
  return KelAuxRelocateGeometry(data, size, layer);
}

void* KelAuxLoadRenderingUnit(void* hostHandle, int characterId) {
  KelAuxLayerInfo* layer = GeometryLayer(hostHandle);
  if (!layer || characterId < 0 || size_t(characterId) >= layer->characters.size()) return nullptr;
  const KelAuxIDToChar& c = layer->characters[size_t(characterId)];
  return c.type == 1 ? c.data : nullptr;
}

void KelAuxDrawRenderingUnit(void* unitEntry, KelMaskRenderOperation op, int) {
  const auto* entry = static_cast<const KelAuxUnitEntry*>(unitEntry);
  if (!entry) return;
  const RelPtr<KelAuxUnit>* units = entry->units.get();
  for (int32_t u = 0; u < entry->unitCount; ++u) {
    const KelAuxUnit* unit = units[u].get();
    if (!unit) continue;
    const int kind = unit->kind;
    if (kind == 1) DrawTriSolid(unit, op);
    else if (kind == 4 || kind == 5) DrawTriTiledClipped(unit, op);
  }
}

void KelAuxSetVertexMatrix(KelMatrix* m) {
  vertexMatrix[0][0] = m->a;
  vertexMatrix[0][1] = m->b;
  vertexMatrix[1][0] = m->c;
  vertexMatrix[1][1] = m->d;
  vertexMatrix[3][0] = m->tx;
  vertexMatrix[3][1] = m->ty;
}

void KelAuxSetColourTransform(KelCXForm* cx) {
  cx->m_scale.CopyToFloatArray4(colourScale);
  cx->m_translate.CopyToFloatArray4(colourTranslate);
}

void GetScaledVertexColor(int out[4], uint32_t colour) {
  float argb[4];
  for (int i = 0; i < 4; ++i) {
    const float fraction = float((colour >> (24 - 8 * i)) & 0xFF) / 255.0f;
    float v = (fraction * colourScale[i] + colourTranslate[i]) * 255.0f;
    if (!(v > 0.0f)) v = 0.0f;
    if (v > 255.0f) v = 255.0f;
    argb[i] = v;
  }
  out[0] = int(argb[1]);
  out[1] = int(argb[2]);
  out[2] = int(argb[3]);
  out[3] = int(argb[0]);
}

int KelAuxLoadTexture(void* hostHandle, int characterId) {
  KelAuxLayerInfo* layer = GeometryLayer(hostHandle);
  KelAuxGeometry* geometry = layer ? layer->geometry : nullptr;
  int mapIndex = -1;
  int nameNumber = characterId;
  if (geometry) {
    const KelAuxTextureMapRecord* map = geometry->textureMap.get();
    for (int32_t m = 0; m < geometry->textureMapCount; ++m) {
      if (map[m].characterId != characterId) continue;
      mapIndex = map[m].textureIndex;
      const int loaded = geometry->textureSlots.get()[mapIndex];
      if (loaded != -1) return loaded;
      nameNumber = mapIndex;
      break;
    }
  }
  int slot = 0;
  while (slot < kKelAuxTextureSlots && s_textureSlots[slot].state != -1) ++slot;
  if (slot == kKelAuxTextureSlots) return -1;  // every slot taken: no texture
  s_textureSlots[slot].state = 1;
  char name[16];
  std::snprintf(name, sizeof name, "%03d.tgq", nameNumber);
  KelAuxTextureSlot& taken = s_textureSlots[slot];
  int width = 0;
  int height = 0;
  taken.texture = layer && layer->bundle ? layer->bundle->GetTexture(name, width, height) : nullptr;
  taken.width = float(width);
  taken.height = float(height);
  if (taken.texture && _pGfx) {
    // One pass over the texture, pass flag word 80.
    EShaderDef def;
    def.m_passCount = 1;  // the definition starts with one default pass
    def.m_passes[0].m_texture = taken.texture->GetTexture();
    def.m_passes[0].m_renderStates = 80;
    taken.shader = _pGfx->CreateShader(def);
  }
  if (mapIndex >= 0) geometry->textureSlots.get()[mapIndex] = slot;
  return slot;
}

void KelAuxFreeTexture(int slot) {
  if (slot < 0 || slot >= kKelAuxTextureSlots || s_textureSlots[slot].state == -1) return;
  KelAuxTextureSlot& freed = s_textureSlots[slot];
  if (freed.shader && _pGfx) _pGfx->Destroy(freed.shader);
  if (freed.texture) freed.texture->DelRef();
  freed = KelAuxTextureSlot{};
  // A geometry's slot array must not keep the freed number: a later load would hand it back.
  for (KelAuxLayerInfo& layer : gKelAuxLayerInfo) {
    KelAuxGeometry* geometry = layer.inUse ? layer.geometry : nullptr;
    if (!geometry) continue;
    BE<int32_t>* slots = geometry->textureSlots.get();
    for (int32_t i = 0; i < geometry->textureMapCount; ++i) {
      if (slots[i] == slot) slots[i] = -1;
    }
  }
}

void KelAuxBindTexture(void* hostHandle, int characterId, int handle) {
  KelAuxLayerInfo* layer = GeometryLayer(hostHandle);
  if (!layer || characterId < 0 || characterId > kKelAuxMaxCharacterId) return;
  GrowCharacters(layer, characterId);
  layer->characters[size_t(characterId)] =
      KelAuxIDToChar{2, reinterpret_cast<void*>(intptr_t(handle))};
  for (const KelAuxIDToChar& c : layer->characters) {
    if (c.type != 1) continue;
    const auto* entry = static_cast<const KelAuxUnitEntry*>(c.data);
    const RelPtr<KelAuxUnit>* units = entry->units.get();
    for (int32_t u = 0; u < entry->unitCount; ++u) {
      KelAuxUnit* unit = units[u].get();
      if (!unit || (unit->kind != 4 && unit->kind != 5)) continue;
      const int texture = unit->textureCharacter;
      if (texture < 0 || size_t(texture) >= layer->characters.size()) continue;
      const KelAuxIDToChar& bound = layer->characters[size_t(texture)];
      if (bound.type == 2 && bound.data == reinterpret_cast<void*>(intptr_t(handle))) {
        unit->textureHandle = handle;
      }
    }
  }
}

bool KelAuxTextureSlotInUse(int slot) {
  return slot >= 0 && slot < kKelAuxTextureSlots && s_textureSlots[slot].state == 1;
}

void KelAuxResetTextureSlots() {
  for (int slot = 0; slot < kKelAuxTextureSlots; ++slot) KelAuxFreeTexture(slot);
}

EShader* KelAuxTextureSlotShader(int slot) {
  return KelAuxTextureSlotInUse(slot) ? s_textureSlots[slot].shader : nullptr;
}

void KelAuxPCZemGL_SetRC(ERC* rc) { s_frameRC = rc; }
ERC* KelAuxPCZemGL_GetRC() { return s_frameRC; }

void KelAuxPCZemGL_VertexMatrixId() {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) vertexMatrix[i][j] = i == j ? 1.0f : 0.0f;
  }
}
