/*
 * Loads shader resources from files, keeps the textures they draw with referenced, and switches or
 * blends multi-state resources as weather or time of day changes. A single-state resource owns its
 * EShader, its texture references and its flip-book arrays. A multi-state one owns a reference to
 * one current state resource and borrows that state's texture pointers, so drawing goes through
 * GetShader to the state. Load parses and takes references; AddRefSubResources and
 * DelRefSubResources take and drop them again later. Multi-state resources sit in a shared update
 * list, which UpdateAll walks to start asynchronous state changes, collect the loaded shader and
 * run the blend.
 */
#include "engine/graphics/ERShader.h"

#include <algorithm>
#include <cstring>

#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"
#include "base/thread/EAutoMutex.h"
#include "base/thread/EMutex.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/resource/ResourceBodyReader.h"
#include "platform/os/os.h"

ERESOURCE_DEFINE_TYPE(ERShader, EResource)

ETypeInfo* gpTypeInfo_ERShader = ERShader::RegisterType(2);

// Shared by all threads that load or release multi-state resources; every access here holds
// GetUpdateListMutex.
ERShader::UpdateList ERShader::s_updateList;
// An index into a resource's sorted state list, not a state id. StartingStateIndex falls back to 0
// when a resource has too few states for it.
uint8_t ERShader::m_defaultShaderState = 0;
// Source of resource ids for the textures that CreateEShaderForTexture wraps.
uint32_t ERShader::nNextID = 1;
// Resource ids of shaders that start in their second state instead of the default one; see
// StartingStateIndex.
uint32_t* _localizationShaders = nullptr;
int _localizationShadersCount = 0;

namespace {

constexpr auto kShaderDelRef = EResourceManager::kDelRefNormal;
// Multi-state resources load their state shaders while they load; a chain of them that leads back
// to itself would never end, so nesting stops here.
constexpr int kMaxStateNesting = 8;
// Counted per thread, so loads running side by side on different threads do not use up each
// other's depth.
thread_local int s_stateNesting = 0;

// Returns zeroed memory, so pointer slots start as null and ids as 0, which the take and release
// loops read as "nothing held". A null result means either a count of 0 or a failed allocation, so
// callers check the count before treating null as an error.
template <class T>
T* ShaderHeapArray(uint32_t count) {
  if (count == 0) return nullptr;
  auto* p = static_cast<T*>(_shaderman.Alloc(sizeof(T) * count, 8));
  if (p != nullptr) std::memset(static_cast<void*>(p), 0, sizeof(T) * count);
  return p;
}

void ShaderHeapFree(void* p) {
  if (p != nullptr) _shaderman.Free(p);
}

ERTexture* TakeTexture(uint32_t id) {
  return static_cast<ERTexture*>(_textureman.AddRef(id, nullptr, 0));
}

// Drops one reference by the route that fits the texture: through the texture manager if it is
// managed, directly on the object otherwise. Null is accepted, so callers can pass empty slots.
void ReleaseTexture(ERTexture* texture) {
  if (texture == nullptr) return;
  if (texture->IsManaged()) {
    _textureman.DelRef(texture, kShaderDelRef);
  } else {
    texture->DelRef();
  }
}

// The counterpart of ReleaseTexture for shaders. The managed test is made at release time, because
// a resource can be detached from the manager while references to it are still held.
void ReleaseShader(ERShader* shader) {
  if (shader == nullptr) return;
  if (shader->IsManaged()) {
    _shaderman.DelRef(shader, kShaderDelRef);
  } else {
    shader->DelRef();
  }
}

ETexture* TextureObject(ERTexture* texture) {
  return texture != nullptr ? texture->GetTexture() : nullptr;
}

bool InLocalizationList(uint32_t id) {
  for (int i = 0; i < _localizationShadersCount; ++i) {
    if (_localizationShaders[i] == id) return true;
  }
  return false;
}

// Surface classes of files before version 26, in the order the conversion tests them.
uint32_t ConvertSurfaceClass(uint32_t flags) {
  const uint32_t cls = flags & ShaderSurface::kClassBits;
  const uint32_t rest = flags & ~ShaderSurface::kClassBits;
  if (cls == 0) return rest | 0x2000;
  const uint32_t from[] = {0x200, 0x400, 0x800, 0x1000, 0x2000};
  const uint32_t to[] = {0x400, 0x800, 0x1000, 0x4000, 0x200};
  for (int i = 0; i < 5; ++i) {
    if ((cls & from[i]) != 0) return rest | to[i];
  }
  return flags;
}

}  // namespace

// ---- records of the shader manager's heap ----------------------------------------------------

bool MultiShaderInfo::AllocShaderIdLists(uint8_t count) {
  DeAlloc();
  m_count = count;
  if (count == 0) return true;
  m_stateIds = ShaderHeapArray<uint8_t>(count);
  m_shaderIds = ShaderHeapArray<uint32_t>(count);
  if (m_stateIds == nullptr || m_shaderIds == nullptr) {
    DeAlloc();
    return false;
  }
  return true;
}

void MultiShaderInfo::DeAlloc() {
  ShaderHeapFree(m_stateIds);
  ShaderHeapFree(m_shaderIds);
  m_stateIds = nullptr;
  m_shaderIds = nullptr;
  m_count = 0;
}

// Returns the position shared by m_stateIds and m_shaderIds, or -1 if the state is not listed.
// Empty lists give -1 without reading the null arrays.
int MultiShaderInfo::Find(uint8_t state) const {
  for (int i = 0; i < m_count; ++i) {
    if (m_stateIds[i] == state) return i;
  }
  return -1;
}

void* ShaderInterpolationParams::operator new(std::size_t size) {
  return _shaderman.Alloc(size, 8);
}
void ShaderInterpolationParams::operator delete(void* p) { _shaderman.Free(p); }

// If one of the arrays cannot be had, the count drops to 0: the copying constructor and
// BlendCurrentShader then skip the per-pass values and only the material is blended. Arrays that
// were allocated stay in their members for the destructor to free.
void ShaderInterpolationParams::Allocate(int count) {
  m_count = count;
  m_thresholds = ShaderHeapArray<float>(uint32_t(count));
  m_blendParams = ShaderHeapArray<float>(uint32_t(count));
  m_alphas = ShaderHeapArray<uint8_t>(uint32_t(count));
  if (count > 0 && (m_thresholds == nullptr || m_blendParams == nullptr || m_alphas == nullptr)) {
    m_count = 0;
  }
}

ShaderInterpolationParams::ShaderInterpolationParams(int count) { Allocate(count); }

// Takes a snapshot of the values a blend starts from. BlendCurrentShader overwrites the live
// definition on each step, so interpolating from that instead would compound the change and lose
// the starting point.
ShaderInterpolationParams::ShaderInterpolationParams(const EShaderDef& def) {
  Allocate(def.m_passes.GetSize());
  for (int i = 0; i < m_count; ++i) {
    m_thresholds[i] = def.m_passes[i].m_alphaThreshold;
    m_blendParams[i] = def.m_passes[i].m_blendParam;
    m_alphas[i] = def.m_passes[i].m_alpha;
  }
  m_material = def.m_material;
}

ShaderInterpolationParams::~ShaderInterpolationParams() {
  ShaderHeapFree(m_thresholds);
  ShaderHeapFree(m_blendParams);
  ShaderHeapFree(m_alphas);
}

void* ERShaderUpdate::operator new(std::size_t size) { return _shaderman.Alloc(size, 8); }
void ERShaderUpdate::operator delete(void* p) { _shaderman.Free(p); }

// ---- the resource ------------------------------------------------------------------------------

void* ERShader::operator new(std::size_t size) { return _shaderman.Alloc(size, 8); }

void ERShader::operator delete(void* p) { _shaderman.Free(p); }

// A function-local static is built on first use, so the mutex is ready even if a shader is made
// during static initialisation.
EMutex& ERShader::GetUpdateListMutex() {
  static EMutex s_mutex;
  return s_mutex;
}

ERShader::~ERShader() { Deallocate(); }

// Everything held from an earlier load is dropped first, so the same object can be loaded again. A
// failed read is cleaned up with Deallocate, which copes with whatever stage the parsing had
// reached.
bool ERShader::Load(EFile& file, unsigned int length) {
  Deallocate();
  m_loaded = false;
  const uint32_t start = file.Tell();
  if (!DoLoad(file, length)) {
    Deallocate();
    // A file that is not read is left where it was.
    file.Seek(start, EFile::kSeekStart);
    return false;
  }
  // A second pass with this mode is dropped from the definition before the EShader is created. The
  // pass texture arrays keep their size, so the resource still holds that pass's texture, and code
  // that goes from a texture index to a pass has to check the pass count.
  if (m_loadedDef.m_passes.GetSize() > 1 && m_loadedDef.m_passes[1].m_modes[1] == 3) {
    m_loadedDef.m_passCount = 1;
    m_loadedDef.m_passes.SetSize(1, 1);
  }
  // Created after the textures are taken, so the definition handed over already carries their
  // pointers. A multi-state resource gets no EShader of its own; GetShader finds the one of its
  // current state.
  if (!IsMultiShader() && _pGfx != nullptr) m_shader = _pGfx->CreateShader(m_loadedDef);
  m_loaded = true;
  return true;
}

void ERShader::Refresh(EFile* file) {
  if (file != nullptr) Load(*file, 0);
}

// Checks the header, then lets the variant choose the layout of the body: 1 is a multi-state list,
// anything else a single definition. Starting from a fresh definition keeps values of an earlier
// load out of fields the file does not set.
bool ERShader::DoLoad(EFile& file, unsigned int length) {
  EDataHeader header;
  if (ReadFileHeader(file, header, kFileType, kMinVersion, kMaxVersion, length) !=
      FileHeader::kBody) {
    return false;
  }
  ResourceBodyReader body(file, header.GetSize(), ResourceBodyReader::kHeaderSize);
  m_loadedDef = EShaderDef();
  const bool ok =
      header.GetVariant() == 1 ? ReadMultiState(body) : ReadSingleState(body, header.GetVersion());
  // The file is left after the body, whatever the body held beyond what was read.
  if (ok) body.Skip(body.Remaining());
  return ok;
}

// Reads the kind, the blend time and two parallel lists (state ids, then shader ids), sorts them
// and loads the starting state. If that state gives no shader, the load still succeeds and the
// resource stays without a current state.
bool ERShader::ReadMultiState(ResourceBodyReader& body) {
  m_stateFlags |= kMultiState;
  uint8_t kind = 0;
  uint8_t count = 0;
  if (!body.U8(kind) || !body.F32(m_multi.m_blendTime) || !body.U8(count)) return false;
  m_multi.m_kind = kind;
  if (kind == 0) m_stateFlags |= kWeather;
  if (kind == 1) m_stateFlags |= kTimeOfDay;
  if (kind == 2) m_stateFlags |= kGraphicsState;
  // Five bytes per entry: one for the state id and four for the shader id. Checking first keeps a
  // bad count from causing an allocation the body cannot fill.
  if (!body.CanHold(count, 5) || !m_multi.AllocShaderIdLists(count)) return false;
  if (count > 0 &&
      (!body.Bytes(m_multi.m_stateIds, count) || !body.Words(m_multi.m_shaderIds, count)))
    return false;
  // Both lists sorted together by state id.
  for (int i = 0; i < count; ++i) {
    // Ascending order is needed by SetDayNightShaderToClosestTime, which stops at the first later
    // state, and it gives the starting indices their meaning. States 72, 24 with shaders A, B
    // become 24, 72 with B, A.
    for (int j = i + 1; j < count; ++j) {
      if (m_multi.m_stateIds[j] < m_multi.m_stateIds[i]) {
        std::swap(m_multi.m_stateIds[i], m_multi.m_stateIds[j]);
        std::swap(m_multi.m_shaderIds[i], m_multi.m_shaderIds[j]);
      }
    }
  }
  if (count > 0) {
    // The call below can load another multi-state resource and so come back here on the same
    // thread. With a limit of 8, the ninth nested load sees a count of 8 and fails, which ends a
    // chain that loops.
    if (s_stateNesting >= kMaxStateNesting) return false;
    ++s_stateNesting;
    SetCurrentShaderForState(m_multi.m_stateIds[StartingStateIndex(true)]);
    --s_stateNesting;
    if (m_currentState != nullptr) m_loadedDef = m_currentState->m_loadedDef;
  }
  AddToUpdateList();
  return true;
}

// The order of steps matters. The surface class is converted before it is tested or defaulted,
// blends are normalised while alpha is still in the file's range, and scrolling is marked before
// Load creates the EShader from the definition.
bool ERShader::ReadSingleState(ResourceBodyReader& body, uint32_t version) {
  m_stateFlags &= ~kMultiState;
  EShaderDef& def = m_loadedDef;
  TArray<uint32_t> ids;
  if (version >= 23) {
    if (!ReadDefinitionRecord(body, ids)) return false;
  } else {
    // Files before version 23 have no definition record here: the default definition stands, with
    // a single texture id of 0, which means no texture.
    ids.SetSize(1, 1);
    ids[0] = 0;
  }
  if (version <= 25) def.m_surfaceFlags = ConvertSurfaceClass(def.m_surfaceFlags);
  if ((def.m_surfaceFlags & ShaderSurface::kClassBits) == 0) {
    def.m_surfaceFlags |= ShaderSurface::kDefaultClass;
  }
  const int passes = def.m_passes.GetSize();
  ResizePassArrays(passes);
  NormalisePassBlends();
  // A flip-book takes its textures from a frame list that follows the passes, so the ids in the
  // pass records are not used and the pass slots stay empty.
  if ((def.m_surfaceFlags & ShaderSurface::kFlipBook) != 0) {
    if (!ReadFlipBook(body)) return false;
  } else {
    for (int i = 0; i < passes; ++i) m_passTextureIds[i] = ids[i];
  }
  if (body.Failed()) return false;
  MarkScrollingPasses();
  TakeTextures();
  for (int i = 0; i < passes; ++i) {
    EShaderRenderPassDef& p = def.m_passes[i];
    // Widens alpha from a file range where 128 is full to one where 255 is: 64 becomes 128, 127
    // becomes 254, and 128 or more becomes 255. Doubling 128 would wrap round to 0 in a byte,
    // hence the separate case.
    p.m_alpha = p.m_alpha >= 128 ? 255 : uint8_t(p.m_alpha * 2);
  }
  return true;
}

// Reads the fields shared by all passes, then one record per pass. The texture ids come back in
// ids, not in the definition, because the caller decides whether they are used.
bool ERShader::ReadDefinitionRecord(ResourceBodyReader& body, TArray<uint32_t>& ids) {
  EShaderDef& def = m_loadedDef;
  uint8_t passes = 0;
  uint16_t sort = 0;
  if (!body.U8(passes) || !body.U16(sort) || !body.U32(def.m_surfaceFlags) ||
      !body.U32(def.m_renderFlags))
    return false;
  // A definition without passes cannot be drawn.
  if (passes == 0) return false;
  def.m_passCount = passes;
  def.m_sortOffset = int16_t(sort);
  float* colours[] = {&def.m_material.m_colour0.x, &def.m_material.m_colour0.y,
                      &def.m_material.m_colour0.z, &def.m_material.m_colour0.w,
                      &def.m_material.m_colour1.x, &def.m_material.m_colour1.y,
                      &def.m_material.m_colour1.z, &def.m_material.m_colour1.w};
  for (float* c : colours) {
    if (!body.F32(*c)) return false;
  }
  // A pass record is 48 bytes: 24 up to and including the frame count, and 24 for the six floats
  // after it. The test comes before the arrays are sized from the file's count.
  if (!body.Skip(16) || !body.CanHold(passes, 48)) return false;
  def.m_passes.SetSize(passes, passes);
  ids.SetSize(passes, passes);
  for (int i = 0; i < passes; ++i) {
    if (!ReadPassRecord(body, def.m_passes[i], ids[i])) return false;
  }
  return true;
}

// The reads are chained with && in file order, so the first short read stops the rest. Reordering
// them would change which bytes land in which field.
bool ERShader::ReadPassRecord(ResourceBodyReader& body, EShaderRenderPassDef& p, uint32_t& id) {
  p = EShaderRenderPassDef();
  uint16_t frames = 0;
  const bool ok = body.U32(id) && body.U16(p.m_renderStates) && body.U8(p.m_zAlphaBits) &&
                  body.F32(p.m_alphaThreshold) && body.F32(p.m_blendParam) &&
                  body.U8(p.m_blendMode) && body.U8(p.m_alpha) && body.Bytes(p.m_modes, 3) &&
                  body.U8(p.m_frameTextureCount) && body.U8(p.m_frameDuration) &&
                  body.U16(frames) && body.F32(p.m_scrollSpeed.x) && body.F32(p.m_scrollSpeed.y) &&
                  body.F32(p.m_textureScale.x) && body.F32(p.m_textureScale.y) &&
                  body.F32(p.m_textureOffset.x) && body.F32(p.m_textureOffset.y);
  if (!ok) return false;
  p.m_frameCount = frames;
  return true;
}

// A pass that does not blend gets one fixed blend mode, whatever the file said. For mode 0x68
// alpha is capped at 127, which the doubling in ReadSingleState turns into 254, so such a pass
// never reaches 255.
void ERShader::NormalisePassBlends() {
  EShaderDef& def = m_loadedDef;
  for (int i = 0; i < def.m_passes.GetSize(); ++i) {
    EShaderRenderPassDef& p = def.m_passes[i];
    if ((p.m_renderStates & EShaderRenderPassDef::kAlphaBlend) == 0) {
      p.m_blendMode = 0x2A;
    } else if (p.m_blendMode == 0x68 && p.m_alpha > 127) {
      p.m_alpha = 127;
    }
  }
}

// Reads the frame texture ids and then the sequence bytes; either part may be absent. Each array
// goes into its member as soon as it is allocated, so on failure Deallocate can free it.
bool ERShader::ReadFlipBook(ResourceBodyReader& body) {
  EShaderRenderPassDef& p0 = m_loadedDef.m_passes[0];
  const uint32_t frames = p0.m_frameTextureCount;
  if (frames > 0) {
    if (!body.CanHold(frames, 4)) return false;
    m_passFrameTextures = ShaderHeapArray<ETexture*>(frames);
    m_frameTextures = ShaderHeapArray<ERTexture*>(frames);
    m_frameTextureIds = ShaderHeapArray<uint32_t>(frames);
    if (m_passFrameTextures == nullptr || m_frameTextures == nullptr ||
        m_frameTextureIds == nullptr || !body.Words(m_frameTextureIds, frames))
      return false;
    // Set only once all three arrays exist and the ids are read, because the loops over
    // m_frameCount index them.
    m_frameCount = frames;
    p0.m_frameTextures = m_passFrameTextures;
  } else {
    p0.m_frameTextures = nullptr;
  }
  if (p0.m_frameCount != 0) {
    if (!body.CanHold(p0.m_frameCount, 1)) return false;
    m_frameSequence = ShaderHeapArray<uint8_t>(p0.m_frameCount);
    if (m_frameSequence == nullptr || !body.Bytes(m_frameSequence, p0.m_frameCount)) return false;
    p0.m_frameSequence = m_frameSequence;
  } else {
    p0.m_frameSequence = nullptr;
  }
  return true;
}

// A pass with scroll speed has its mode moved from 0 to 5 or from 1 to 6; other modes are kept.
// The range test comes after that change, so a pass that was just moved also asks for the texture
// coordinate matrix.
void ERShader::MarkScrollingPasses() {
  EShaderDef& def = m_loadedDef;
  bool texCoordMatrix = false;
  for (int i = 0; i < def.m_passes.GetSize(); ++i) {
    EShaderRenderPassDef& p = def.m_passes[i];
    if (p.m_scrollSpeed.x != 0.0f || p.m_scrollSpeed.y != 0.0f) {
      def.m_surfaceFlags |= ShaderSurface::kScrolling;
      p.m_zAlphaBits |= EShaderRenderPassDef::kScrolling;
      if (p.m_modes[1] == 0)
        p.m_modes[1] = 5;
      else if (p.m_modes[1] == 1)
        p.m_modes[1] = 6;
    }
    if (p.m_modes[1] >= 4 && p.m_modes[1] <= 6) texCoordMatrix = true;
  }
  if (texCoordMatrix) def.m_surfaceFlags |= ShaderSurface::kTexCoordMatrix;
}

// Takes the textures the ids name: the frames of a flip-book, else each pass's.
void ERShader::TakeTextures() {
  // During loading there is no EShader yet, so the pointers go into the loaded definition. Later
  // they go into the live one, which is what gets drawn.
  EShaderDef& def = m_shader != nullptr ? m_shader->GetShaderDef() : m_loadedDef;
  if ((def.m_surfaceFlags & ShaderSurface::kFlipBook) != 0) {
    for (uint32_t i = 0; i < m_frameCount; ++i) {
      if (m_frameTextureIds[i] == 0 || m_frameTextures[i] != nullptr) continue;
      m_frameTextures[i] = TakeTexture(m_frameTextureIds[i]);
      if (m_passFrameTextures != nullptr)
        m_passFrameTextures[i] = TextureObject(m_frameTextures[i]);
    }
    return;
  }
  for (int i = 0; i < m_passTextureIds.GetSize(); ++i) {
    // Slots already filled are skipped, so calling this again takes no second reference. An id of
    // 0 means the slot has no texture.
    if (m_passTextureIds[i] == 0 || m_passTextures[i] != nullptr) continue;
    m_passTextures[i] = TakeTexture(m_passTextureIds[i]);
    if (m_passTextures[i] == nullptr) {
      OSReport("Could not AddRef texture with id %d for pass %d!\n", int(m_passTextureIds[i]), i);
    }
    if (i < def.m_passes.GetSize()) def.m_passes[i].m_texture = TextureObject(m_passTextures[i]);
  }
}

// Ids outlive the references: they stay in their arrays, so TakeTextures can fetch the same
// textures again after a release.
void ERShader::ReleaseTextures() {
  EShaderDef* def = m_shader != nullptr ? &m_shader->GetShaderDef() : nullptr;
  for (int i = 0; i < m_passTextures.GetSize(); ++i) {
    if (m_passTextures[i] == nullptr) continue;
    if (IsManaged() && m_passTextureIds[i] == 0) continue;
    // An unmanaged resource may hold a texture without having noted its id, so it is recorded
    // before the pointer is dropped.
    if (m_passTextureIds[i] == 0) m_passTextureIds[i] = m_passTextures[i]->GetResId();
    ReleaseTexture(m_passTextures[i]);
    m_passTextures[i] = nullptr;
    // The shader no longer draws with a texture it does not hold.
    if (def != nullptr && i < def->m_passes.GetSize()) def->m_passes[i].m_texture = nullptr;
  }
  for (uint32_t i = 0; i < m_frameCount; ++i) {
    if (m_frameTextures == nullptr || m_frameTextures[i] == nullptr) continue;
    m_frameTextureIds[i] = m_frameTextures[i]->GetResId();
    ReleaseTexture(m_frameTextures[i]);
    m_frameTextures[i] = nullptr;
    if (m_passFrameTextures != nullptr) m_passFrameTextures[i] = nullptr;
  }
}

void ERShader::ResizePassArrays(int count) {
  m_passTextures.SetSize(count, count);
  m_passTextureIds.SetSize(count, count);
  for (int i = 0; i < count; ++i) {
    m_passTextures[i] = nullptr;
    m_passTextureIds[i] = 0;
  }
}

void ERShader::FreeFrameArrays() {
  // Only a resource that parsed a flip-book owns the arrays; a multi-state resource shares its
  // state's.
  if (!IsMultiShader()) {
    ShaderHeapFree(m_frameTextures);
    ShaderHeapFree(m_frameTextureIds);
    ShaderHeapFree(m_passFrameTextures);
    ShaderHeapFree(m_frameSequence);
  }
  m_frameTextures = nullptr;
  m_frameTextureIds = nullptr;
  m_passFrameTextures = nullptr;
  m_frameSequence = nullptr;
  m_frameCount = 0;
}

// Returns the object to its empty state; used by the destructor, before a load and after a failed
// one. References go first, because releasing them clears texture pointers inside m_shader and so
// needs it alive. The flags and the kind are reset only after the steps that treat multi-state
// resources differently.
void ERShader::Deallocate() {
  DelRefSubResources();
  if (m_shader != nullptr) {
    if (_pGfx != nullptr) _pGfx->Destroy(m_shader);
    m_shader = nullptr;
  }
  FreeFrameArrays();
  m_elapsed = 0.0f;
  delete m_interp;
  m_interp = nullptr;
  m_multi.DeAlloc();
  m_multi.m_kind = -1;
  m_multi.m_blendTime = 0.0f;
  m_stateFlags = 0;
  m_passTextures.RemoveAll();
  m_passTextureIds.RemoveAll();
  m_loadedDef = EShaderDef();
}

// Picks the index of the state to begin with. A resource in the localization list takes index 1,
// or 0 if it has just one state. While parsing with such a list present, other resources take 0;
// in the remaining cases the default index applies if it is in range. With a default of 2, three
// states give index 2 and two states give 0.
int ERShader::StartingStateIndex(bool parsing) const {
  if (m_multi.m_count == 0) return 0;
  if (_localizationShaders != nullptr && _localizationShadersCount > 0) {
    if (InLocalizationList(GetResId())) return m_multi.m_count > 1 ? 1 : 0;
    if (parsing) return 0;
  }
  return m_defaultShaderState < m_multi.m_count ? m_defaultShaderState : 0;
}

// Follows the current state until a resource with its own EShader is found. Null means there is
// nothing to draw, and the Select methods then do nothing.
EShader* ERShader::GetShader() const {
  if (m_shader != nullptr) return m_shader;
  if (m_currentState != nullptr) return m_currentState->GetShader();
  return nullptr;
}

bool ERShader::HasSurfaceFlag(uint32_t bit) const {
  const EShader* shader = GetShader();
  return shader != nullptr && (shader->GetShaderDef().m_surfaceFlags & bit) != 0;
}

bool ERShader::IsMultiTextureShader() const {
  return !IsMultiShader() && m_shader != nullptr &&
         (m_shader->GetShaderDef().m_surfaceFlags & ShaderSurface::kFlipBook) != 0;
}

void ERShader::Select(ERC* rc, unsigned int flags) {
  if (EShader* shader = GetShader()) shader->Select(rc, flags);
}

void ERShader::SelectForShadowMask(ERC* rc) {
  if (EShader* shader = GetShader()) shader->SelectForShadowMask(rc);
}

ERTexture* ERShader::GetRTextureForRenderPass(int pass) const {
  return pass >= 0 && pass < m_passTextures.GetSize() ? m_passTextures[pass] : nullptr;
}

uint32_t ERShader::GetPassTextureId(int pass) const {
  return pass >= 0 && pass < m_passTextureIds.GetSize() ? m_passTextureIds[pass] : 0;
}

ERTexture* ERShader::GetFrameTexture(int i) const {
  return m_frameTextures != nullptr && i >= 0 && uint32_t(i) < m_frameCount ? m_frameTextures[i]
                                                                            : nullptr;
}

uint32_t ERShader::GetFrameTextureId(int i) const {
  return m_frameTextureIds != nullptr && i >= 0 && uint32_t(i) < m_frameCount ? m_frameTextureIds[i]
                                                                              : 0;
}

// ---- sub-resources ---------------------------------------------------------------------------

void ERShader::AddRefSubResources() {
  if (IsMultiShader()) {
    if (m_multi.m_count > 0)
      SetCurrentShaderForState(m_multi.m_stateIds[StartingStateIndex(false)]);
    AddToUpdateList();
    return;
  }
  TakeTextures();
  if (m_shader == nullptr) return;
  if (IsMultiTextureShader()) {
    for (uint32_t i = 0; i < m_frameCount; ++i) {
      m_shader->SetMultiTexture(TextureObject(m_frameTextures[i]), int(i));
    }
  } else {
    for (int i = 0; i < m_passTextures.GetSize(); ++i) {
      if (m_passTextures[i] != nullptr) m_shader->SetTexture(m_passTextures[i]->GetTexture(), i);
    }
  }
}

void ERShader::DelRefSubResources() {
  RemoveFromUpdateList();
  DeallocateIncomingShader();
  if (IsMultiShader()) {
    ReleaseShader(m_currentState);
    m_currentState = nullptr;
    m_stateIndex = 0;
    m_currentStateId = 0;
    // These pointers are copies of the current state's, with no references of their own, so they
    // are cleared without being released.
    for (int i = 0; i < m_passTextures.GetSize(); ++i) {
      m_passTextures[i] = nullptr;
      m_passTextureIds[i] = 0;
    }
    m_frameCount = 0;
    m_frameTextures = nullptr;
    m_frameTextureIds = nullptr;
    return;
  }
  ReleaseTextures();
}

// Succeeds only if everything needed is already loaded, and returns false otherwise so that the
// caller can load it some other way.
bool ERShader::TryIncrementSubResources() {
  if (IsMultiShader()) {
    if (m_multi.m_count == 0) {
      AddToUpdateList();
      return true;
    }
    const int index = StartingStateIndex(false);
    EResource* state = nullptr;
    // This reference keeps the state loaded while SetCurrentShaderForState takes its own; the
    // extra one is given back right after.
    if (!_shaderman.TryIncrementResource(m_multi.m_shaderIds[index], &state)) return false;
    SetCurrentShaderForState(m_multi.m_stateIds[index]);
    ReleaseShader(static_cast<ERShader*>(state));
    AddToUpdateList();
    return true;
  }
  // Every texture or none: at the first one not loaded, those taken are given back.
  const bool flipBook = IsMultiTextureShader();
  const int count = flipBook ? int(m_frameCount) : m_passTextures.GetSize();
  for (int i = 0; i < count; ++i) {
    const uint32_t id = flipBook ? m_frameTextureIds[i] : m_passTextureIds[i];
    ERTexture*& slot = flipBook ? m_frameTextures[i] : m_passTextures[i];
    if (id == 0 || slot != nullptr) continue;
    EResource* texture = nullptr;
    if (!_textureman.TryIncrementResource(id, &texture)) {
      for (int j = i - 1; j >= 0; --j) {
        ERTexture*& taken = flipBook ? m_frameTextures[j] : m_passTextures[j];
        ReleaseTexture(taken);
        taken = nullptr;
      }
      return false;
    }
    slot = static_cast<ERTexture*>(texture);
  }
  if (m_shader != nullptr) {
    for (int i = 0; i < count; ++i) {
      if (flipBook) {
        m_shader->SetMultiTexture(TextureObject(m_frameTextures[i]), i);
      } else if (m_passTextures[i] != nullptr) {
        m_shader->SetTexture(m_passTextures[i]->GetTexture(), i);
      }
    }
  }
  return true;
}

void ERShader::DetachClone() {
  if (IsManaged()) Detach();
}

// ---- textures ---------------------------------------------------------------------------------

void ERShader::ReplaceTexture(ERTexture* texture, int pass) {
  if (IsMultiShader()) {
    if (m_currentState != nullptr) m_currentState->ReplaceTexture(texture, pass);
    return;
  }
  if (IsMultiTextureShader() || pass < 0 || pass >= m_passTextures.GetSize()) return;
  if (m_passTextures[pass] != nullptr && m_passTextureIds[pass] != 0) {
    ReleaseTexture(m_passTextures[pass]);
  }
  if (texture != nullptr) texture->AddRef();
  m_passTextures[pass] = texture;
  m_passTextureIds[pass] = texture != nullptr ? texture->GetResId() : 0;
  if (m_shader != nullptr) m_shader->SetTexture(TextureObject(texture), pass);
}

// Like ReplaceTexture, but takes over the caller's reference instead of adding one.
void ERShader::SwapTexture(ERTexture* texture, int pass) {
  if (IsMultiShader()) {
    if (m_currentState != nullptr) m_currentState->SwapTexture(texture, pass);
    return;
  }
  if (IsMultiTextureShader() || pass < 0 || pass >= m_passTextures.GetSize()) return;
  ReleaseTexture(m_passTextures[pass]);
  m_passTextures[pass] = texture;
  m_passTextureIds[pass] = texture != nullptr ? texture->GetResId() : 0;
  if (m_shader != nullptr) m_shader->SetTexture(TextureObject(texture), pass);
}

// Makes a copy under a new id that shares the textures, each with an extra reference, but has its
// own EShader and arrays. Returns null if this resource is unreferenced or in the middle of a
// state change, or if the id is 0, its own or already loaded.
ERShader* ERShader::Clone(unsigned int id) {
  if (GetNumRefs() == 0 || m_incoming != nullptr || m_pendingId != 0) return nullptr;
  if (id == 0 || id == GetResId() || _shaderman.IsLoaded(id)) return nullptr;
  auto* clone = new ERShader();
  if (clone == nullptr) return nullptr;
  clone->SetResId(id);
  clone->SetResSize(GetResSize());
  clone->m_loadedDef = m_loadedDef;
  clone->m_stateFlags = m_stateFlags;
  clone->m_currentStateId = m_currentStateId;
  clone->m_stateIndex = m_stateIndex;
  clone->m_previousStateIndex = m_previousStateIndex;
  clone->m_hour = m_hour;
  clone->m_minute = m_minute;
  clone->m_multi.m_kind = m_multi.m_kind;
  clone->m_multi.m_blendTime = m_multi.m_blendTime;
  clone->m_loaded = m_loaded;
  if (IsMultiShader()) {
    if (clone->m_multi.AllocShaderIdLists(m_multi.m_count) && m_multi.m_count > 0) {
      std::memcpy(clone->m_multi.m_stateIds, m_multi.m_stateIds, m_multi.m_count);
      std::memcpy(clone->m_multi.m_shaderIds, m_multi.m_shaderIds, m_multi.m_count * 4u);
    }
    if (m_currentState != nullptr) {
      // ChangeCurrentShader takes over one reference, so one is added for the clone first.
      m_currentState->AddRef();
      clone->ChangeCurrentShader(m_currentState);
    }
    clone->AddToUpdateList();
    return clone;
  }
  if (m_shader != nullptr) clone->m_shader = m_shader->Clone();
  EShaderDef* def = clone->m_shader != nullptr ? &clone->m_shader->GetShaderDef() : nullptr;
  clone->ResizePassArrays(m_passTextures.GetSize());
  if (IsMultiTextureShader() && m_frameCount > 0) {
    const uint32_t frames = m_frameCount;
    // The arrays are duplicated, not shared, because each single-state resource frees its own in
    // FreeFrameArrays.
    clone->m_frameTextures = ShaderHeapArray<ERTexture*>(frames);
    clone->m_frameTextureIds = ShaderHeapArray<uint32_t>(frames);
    clone->m_passFrameTextures = ShaderHeapArray<ETexture*>(frames);
    if (clone->m_frameTextures != nullptr && clone->m_frameTextureIds != nullptr &&
        clone->m_passFrameTextures != nullptr) {
      clone->m_frameCount = frames;
      for (uint32_t i = 0; i < frames; ++i) {
        clone->m_frameTextureIds[i] = m_frameTextureIds[i];
        clone->m_frameTextures[i] = m_frameTextures[i];
        if (m_frameTextures[i] != nullptr) m_frameTextures[i]->AddRef();
        clone->m_passFrameTextures[i] = TextureObject(m_frameTextures[i]);
      }
    }
    const uint16_t steps = m_loadedDef.m_passes[0].m_frameCount;
    if (m_frameSequence != nullptr && steps > 0) {
      clone->m_frameSequence = ShaderHeapArray<uint8_t>(steps);
      if (clone->m_frameSequence != nullptr)
        std::memcpy(clone->m_frameSequence, m_frameSequence, steps);
    }
    // The copied definitions still point at the source's arrays. Both the live and the loaded one
    // are turned to the clone's, or they would dangle once the source is freed.
    if (def != nullptr) {
      def->m_passes[0].m_frameTextures = clone->m_passFrameTextures;
      def->m_passes[0].m_frameSequence = clone->m_frameSequence;
    }
    clone->m_loadedDef.m_passes[0].m_frameTextures = clone->m_passFrameTextures;
    clone->m_loadedDef.m_passes[0].m_frameSequence = clone->m_frameSequence;
  } else {
    for (int i = 0; i < m_passTextures.GetSize(); ++i) {
      clone->m_passTextureIds[i] = m_passTextureIds[i];
      clone->m_passTextures[i] = m_passTextures[i];
      if (m_passTextures[i] != nullptr) m_passTextures[i]->AddRef();
    }
  }
  return clone;
}

// Turns this resource into a plain one-pass shader around a given texture. A managed resource is
// detached first, so that the manager no longer hands out the changed object under its old id.
void ERShader::CreateEShaderForTexture(ETexture* texture) {
  if (m_passTextures.GetSize() > 0 && m_passTextures[0] != nullptr) {
    ReleaseTexture(m_passTextures[0]);
    m_passTextures[0] = nullptr;
    m_passTextureIds[0] = 0;
  }
  if (IsManaged()) Detach();
  EShaderDef def;
  def.m_surfaceFlags = ShaderSurface::kBareTexture;
  def.m_renderFlags = 0;
  def.m_passes[0].m_texture = texture;
  def.m_passes[0].m_blendMode = 0x44;
  def.m_passes[0].m_zAlphaBits = 0;
  def.m_passes[0].m_renderStates |= EShaderRenderPassDef::kAlphaBlend;
  if (m_shader != nullptr && _pGfx != nullptr) _pGfx->Destroy(m_shader);
  m_shader = _pGfx != nullptr ? _pGfx->CreateShader(def) : nullptr;
  m_loadedDef = def;
  SetResName("Custom ERShader");
  auto* resource = new ERTexture();
  if (resource == nullptr) return;
  resource->SetResName("Custom ERTexture");
  resource->SetResId(nNextID++);
  if (texture != nullptr) {
    const ETextureDef& t = texture->GetDef();
    // Image bytes plus palette bytes, computed in 64 bits. A 64 by 64 image at 8 bits with 256
    // palette entries of 32 bits gives 4096 + 1024 = 5120.
    resource->SetResSize(uint32_t(uint64_t(t.m_width) * (t.m_bitsPerImagePixel / 8) * t.m_height +
                                  uint64_t(t.m_paletteSize) * (t.m_bitsPerPaletteEntry / 8)));
  }
  // A new resource holds one reference: the shader resource's.
  resource->Attach(texture);
  if (m_passTextures.GetSize() == 0) ResizePassArrays(1);
  m_passTextures[0] = resource;
  m_passTextureIds[0] = resource->GetResId();
}

// ---- states ---------------------------------------------------------------------------------

uint32_t ERShader::GetMultiShaderStateID(int state) const {
  if (!IsMultiShader() || state < 0 || state > 255) return 0;
  const int index = m_multi.Find(uint8_t(state));
  return index < 0 ? 0 : m_multi.m_shaderIds[index];
}

// Switches at once, loading the shader if needed and cancelling any change or blend under way. A
// state that is not listed leaves everything as it was.
void ERShader::SetCurrentShaderForState(unsigned char state) {
  const int index = m_multi.Find(state);
  if (index < 0) return;
  DeallocateIncomingShader();
  m_stateIndex = uint8_t(index);
  m_currentStateId = state;
  const uint32_t id = m_multi.m_shaderIds[index];
  // A state that names this resource itself would hold itself.
  if (id == GetResId() && IsManaged()) return;
  auto* shader = static_cast<ERShader*>(_shaderman.AddRef(id, nullptr, 0));
  ChangeCurrentShader(shader);
}

// Takes over the caller's reference to the resource and releases the one to the old state. Null is
// ignored, so a failed load keeps the old look. The texture and frame pointers copied here are
// borrowed and stay valid only while m_currentState is held.
void ERShader::ChangeCurrentShader(ERShader* resource) {
  if (resource == nullptr) return;
  ReleaseShader(m_currentState);
  m_currentState = resource;
  m_shader = nullptr;
  const int passes = resource->m_passTextures.GetSize();
  m_passTextures.SetSize(passes, passes);
  m_passTextureIds.SetSize(passes, passes);
  for (int i = 0; i < passes; ++i) {
    m_passTextures[i] = resource->m_passTextures[i];
    m_passTextureIds[i] = resource->m_passTextureIds[i];
  }
  m_frameCount = resource->m_frameCount;
  m_frameTextures = resource->m_frameTextures;
  m_frameTextureIds = resource->m_frameTextureIds;
}

// Starts loading a state in the background; Update finishes the change. Returns true if the state
// is already current or the load was requested, and false if another load is pending or the state
// is not listed. Being asked for the same state every frame therefore costs next to nothing.
bool ERShader::SetShaderASyncForState(int state) {
  if (state < 0 || state > 255) return false;
  if (state == m_currentStateId) return true;
  if (IsStateChangePending()) return false;
  const int index = m_multi.Find(uint8_t(state));
  if (index < 0) return false;
  DeallocateIncomingShader();
  m_previousStateIndex = m_stateIndex;
  // Already points at the new state while m_currentStateId still names the old one; Update brings
  // them together when the load is done.
  m_stateIndex = uint8_t(index);
  m_stateFlags |= kChangePending;
  m_pendingId = m_multi.m_shaderIds[index];
  _shaderman.AddRefAsync(m_pendingId);
  return true;
}

// Cancels a change at whichever stage it is: a loaded shader waiting in m_incoming is released,
// and a request still pending is withdrawn from the manager. The blend data goes with it.
void ERShader::DeallocateIncomingShader() {
  ReleaseShader(m_incoming);
  m_incoming = nullptr;
  if (IsStateChangePending()) {
    _shaderman.DelRefAsync(m_pendingId, kShaderDelRef);
    m_stateFlags &= ~kChangePending;
    m_pendingId = 0;
  }
  m_stateFlags &= ~kInterpolating;
  delete m_interp;
  m_interp = nullptr;
  m_elapsed = 0.0f;
}

// Numbers the quarter hours of the day: 13:50 gives 13 * 4 + 3 = 55, and 23:59 gives 95.
int ERShader::GetTimeState() const { return (m_hour * 4 + m_minute / 15) % 256; }

// True if both shaders use the same texture ids pass for pass. A blend changes only material,
// thresholds, blend parameters and alpha, so with different textures the picture would jump when
// the switch comes.
bool ERShader::HasCommonTexture(ERShader* incoming, ERShader* current) {
  if (incoming == nullptr || current == nullptr) return false;
  if (current->IsMultiTextureShader()) return false;
  const int passes = current->m_passTextureIds.GetSize();
  if (passes != incoming->m_passTextureIds.GetSize()) return false;
  for (int i = 0; i < passes; ++i) {
    if (current->m_passTextureIds[i] != incoming->m_passTextureIds[i]) return false;
  }
  return true;
}

// Does one step per call: collects a finished load, advances a blend, or checks whether the state
// should change. No new state is asked for while a load or a blend is running.
void ERShader::Update(float dt, int hour, int minute, int weather) {
  if (!IsMultiShader()) return;
  m_hour = uint8_t(hour);
  m_minute = uint8_t(minute);
  if (IsStateChangePending()) {
    EResource* loaded = _shaderman.GetRef(m_pendingId);
    if (loaded == nullptr) return;
    // From here m_incoming carries the reference. The pending flag is cleared with it, so that
    // DeallocateIncomingShader does not withdraw the request as well.
    m_incoming = static_cast<ERShader*>(loaded);
    m_stateFlags &= ~kChangePending;
    m_pendingId = 0;
    m_currentStateId = m_multi.m_stateIds[m_stateIndex];
    EShader* current = GetShader();
    if (current != nullptr && m_currentState != nullptr &&
        !m_currentState->IsMultiTextureShader() && HasCommonTexture(m_incoming, m_currentState) &&
        m_multi.m_blendTime != 0.0f) {
      m_elapsed = 0.0f;
      m_stateFlags |= kInterpolating;
      delete m_interp;
      m_interp = new ShaderInterpolationParams(current->GetShaderDef());
    } else {
      ChangeCurrentShader(m_incoming);
      m_incoming = nullptr;
    }
    return;
  }
  if (IsInterpolating()) {
    InterpolateShaders(dt);
  } else if (IsDayNightShader()) {
    // Only a quarter hour that is itself listed starts a change; in between, the lookup fails and
    // the current look stays.
    SetShaderASyncForState(GetTimeState());
  } else if ((m_stateFlags & kWeather) != 0) {
    SetShaderASyncForState(weather);
  }
}

void ERShader::InterpolateShaders(float dt) {
  if (dt == 0.0f) return;
  m_elapsed += dt;
  if (m_elapsed >= m_multi.m_blendTime) {
    // The blend was written into the outgoing state's own EShader, which other resources may also
    // be using. A step at 0 puts its starting values back before it is let go.
    BlendCurrentShader(0.0f);
    ChangeCurrentShader(m_incoming);
    m_incoming = nullptr;
    m_stateFlags &= ~kInterpolating;
    delete m_interp;
    m_interp = nullptr;
  } else {
    // With a blend time of 2 and 0.5 elapsed, t is 0.25.
    BlendCurrentShader(m_elapsed / m_multi.m_blendTime);
  }
}

// Writes a mix of the snapshot (t = 0) and the incoming shader (t = 1) into the current EShader.
// Does nothing if either shader or the snapshot is missing.
void ERShader::BlendCurrentShader(float t) {
  EShader* shader = GetShader();
  EShader* target = m_incoming != nullptr ? m_incoming->GetShader() : nullptr;
  if (shader == nullptr || target == nullptr || m_interp == nullptr) return;
  const EShaderDef& to = target->GetShaderDef();
  EMaterial material;
  const EMaterial& from = m_interp->m_material;
  for (int c = 0; c < 4; ++c) {
    material.m_colour0[c] =
        from.m_colour0[c] + t * (to.m_material.m_colour0[c] - from.m_colour0[c]);
    material.m_colour1[c] =
        from.m_colour1[c] + t * (to.m_material.m_colour1[c] - from.m_colour1[c]);
  }
  shader->ChangeMaterial(material);
  // The two shaders may differ in pass count, since only their texture arrays were compared;
  // passes that just one of them has are left alone.
  const int passes = std::min(to.m_passes.GetSize(), m_interp->m_count);
  for (int i = 0; i < passes; ++i) {
    const EShaderRenderPassDef& p = to.m_passes[i];
    shader->SetAlphaTestThreshold(
        m_interp->m_thresholds[i] + t * (p.m_alphaThreshold - m_interp->m_thresholds[i]), i);
    shader->SetSecondBlendParameter(
        m_interp->m_blendParams[i] + t * (p.m_blendParam - m_interp->m_blendParams[i]), i);
    // The difference is signed, so alpha can fall as well as rise, and its fraction is cut off
    // towards zero. From 200 to 100 at t = 0.255 it is -25.5, cut to -25, which gives 175.
    const float delta = t * float(int(p.m_alpha) - int(m_interp->m_alphas[i]));
    shader->SetPassAlpha(uint8_t(int(m_interp->m_alphas[i]) + int(delta)), i);
  }
}

// A resource has at most one node, so repeated calls are harmless. The node belongs to the
// resource, and RemoveFromUpdateList unlinks it under the lock before deleting it.
void ERShader::AddToUpdateList() {
  if (m_updateNode != nullptr) return;
  auto* node = new ERShaderUpdate();
  if (node == nullptr) return;
  node->m_owner = this;
  m_updateNode = node;
  EAutoMutex lock(GetUpdateListMutex());
  s_updateList.AddTail(node);
}

void ERShader::RemoveFromUpdateList() {
  if (m_updateNode == nullptr) return;
  {
    EAutoMutex lock(GetUpdateListMutex());
    s_updateList.Remove(m_updateNode);
  }
  delete m_updateNode;
  m_updateNode = nullptr;
}

namespace {

// The listed resources (only those with references when `referencedOnly`), each with a reference
// of its own, collected under the manager's lock and the list's.
TArray<ERShader*> CollectListedShaders(bool referencedOnly) {
  TArray<ERShader*> out;
  // The manager's lock is taken before the list's. Code that needs both must keep this order, or
  // two threads could each wait for the other.
  _shaderman.GetLock().Acquire(ESyncObject::kInfinite);
  {
    EAutoMutex lock(ERShader::GetUpdateListMutex());
    for (ERShaderUpdate* u = ERShader::s_updateList.Head(); u != nullptr;
         u = ERShader::s_updateList.Next(u)) {
      if (referencedOnly && u->m_owner->GetNumRefs() == 0) continue;
      // Keeps the resource alive after the locks are released, until the caller gives the
      // reference back.
      u->m_owner->AddRef();
      out.Add(u->m_owner);
    }
  }
  _shaderman.GetLock().Release();
  return out;
}

}  // namespace

// Works on a snapshot with no lock held, because an update can load or release shaders, and that
// changes the list. References are given back only after all updates are done.
void ERShader::UpdateAll(float dt, int hour, int minute, int weather) {
  TArray<ERShader*> listed = CollectListedShaders(true);
  for (int i = 0; i < listed.GetSize(); ++i) listed[i]->Update(dt, hour, minute, weather);
  for (int i = 0; i < listed.GetSize(); ++i) ReleaseShader(listed[i]);
}

// Sets the look for the given time at once, without waiting for a listed quarter hour to come
// round. Resources without references are included too.
void ERShader::InitDayNightShaders(int hour, int minute) {
  TArray<ERShader*> listed = CollectListedShaders(false);
  for (int i = 0; i < listed.GetSize(); ++i) {
    if (listed[i]->IsDayNightShader()) listed[i]->SetDayNightShaderToClosestTime(hour, minute);
  }
  for (int i = 0; i < listed.GetSize(); ++i) ReleaseShader(listed[i]);
}

// Finds the last state that is not later than the given time, relying on the ascending order from
// ReadMultiState. With states 24 and 72, 13:50 is 55, the loop stops at i = 1 and index 0 is
// chosen; 20:00 is 80 and gives index 1. A time before the first state also gives index 0.
void ERShader::SetDayNightShaderToClosestTime(int hour, int minute) {
  if (m_multi.m_count == 0) return;
  const int index = (hour * 4 + minute / 15) % 256;
  int i = 0;
  while (i < m_multi.m_count && m_multi.m_stateIds[i] <= index) ++i;
  // Past every listed state the last one is in force: the look that began last is still on.
  const int chosen = i == 0 ? 0 : i - 1;
  SetCurrentShaderForState(m_multi.m_stateIds[chosen]);
}
