/*
 * Draws one sub-model of a shared model resource as part of a level. Reading a record fills in the
 * model id, sub-model index and bound sphere, then SetupModel takes a reference on the model and
 * BuildDigests flattens each strip set into a digest of shader, flags and display list. Draw works
 * only from those digests, so they must be rebuilt whenever the model or its shaders change. Each
 * piece is either recorded at once or put in the level's order table, and a static callback later
 * draws it from the record alone. For sub-models with quad trees, the visible index list and its
 * box list are refilled on every draw.
 */
#include "game/level/EIStaticSubModel.h"

#include <cstring>
#include <new>

#include "base/memory/QvHeap.h"
#include "base/stream/EStream.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EQuadTree.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ESubModel.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcRenderer.h"
#include "game/level/ELevelDrawData.h"
#include "game/level/ERLevel.h"
#include "game/level/LevelReader.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/cXSwimmingPool.h"
#include "game/world/instances/ISwimmingPoolModel.h"
#include "game/world/EOrderTableData.h"

ESTORABLE_DEFINE_TYPE(EIStaticSubModel, EInstance)

ETypeInfo* gpTypeInfo_EIStaticSubModel = EIStaticSubModel::RegisterType(0);

namespace {

// Renderer state switched when the recorded frame reaches the command.
void FogOffCallback(unsigned int off, unsigned short, unsigned char) {
  // The first argument after the function in rc->Callback arrives here, so 1 disables the fog and
  // 0 lets it return. The same convention serves the two co-planar callbacks.
  _ngcRenderer.ForceDisableFog(off != 0);
}
void CoPlanarCallback(unsigned int on, unsigned short, unsigned char) {
  _ngcRenderer.SetCoPlanarMode(on != 0);
}
void CoPlanarMaskCallback(unsigned int begin, unsigned short, unsigned char) {
  if (begin != 0) {
    _ngcRenderer.BeginDrawCoPlanarMask();
  } else {
    _ngcRenderer.EndDrawCoPlanarMask();
  }
}

// The sky's sort point: far beyond everything.
const EVec3 kSkyPoint(1000000.0f, 1000000.0f, 1000000.0f);

bool IsOceanShader(const ERShader* shader) {
  if (shader == nullptr) return false;
  // Function-local statics, so each name is turned into an id once, on the first call with a
  // shader, and later calls compare integers only.
  static const uint32_t wave = EResourceManager::CalcId("BL_OCEANWAVE");
  static const uint32_t wave2 = EResourceManager::CalcId("BL_OCEANWAVE2");
  return shader->GetResId() == wave || shader->GetResId() == wave2;
}

EGEVert MaskVertex(float x, float y, float z) {
  EGEVert v;
  v.m_position = EVec4(x, y, z, 1.0f);
  for (int& c : v.m_colour) c = 255;
  return v;
}

}  // namespace

void* EIStaticSubModel::operator new(std::size_t size) {
  // The block is cleared before the constructor runs. It comes from the main heap, so operator
  // delete has to return it there.
  void* memory = MainHeap()->MallocAlignedWrapper(uint32_t(size), 16, 0, 0);
  if (memory != nullptr) std::memset(memory, 0, size);
  return memory;
}

void EIStaticSubModel::operator delete(void* p) { MainHeap()->Free(p); }

EIStaticSubModel::~EIStaticSubModel() {
  DeallocateModel();
  RemoveFromLevel();
}

// ---- records -------------------------------------------------------------------------------------

bool EIStaticSubModel::ReadTail(LevelReader& in) {
  // Only version 0 data carries these fields. For any other version nothing is consumed, the
  // members keep their values and no model is set up, yet the read counts as a success.
  if (GetReadVersion() != 0) return true;
  m_data.modelId = in.U32();
  m_subModel = in.I32();
  m_data.sphere.centre.x = in.F32();
  m_data.sphere.centre.y = in.F32();
  m_data.sphere.centre.z = in.F32();
  m_data.sphere.radius = in.F32();
  // Checked before SetupModel, so a truncated record never takes a model reference on a half-read
  // id.
  if (in.Failed()) return false;
  SetupModel();
  return true;
}

void EIStaticSubModel::Load(EFile& file) {
  if (!LoadRecord(file)) return;
  LevelFileReader in(file);
  if (!ReadTail(in)) in.Fail();
}

void EIStaticSubModel::Read(EStream& stream) {
  if (!ReadRecord(stream)) return;
  LevelStreamReader in(stream);
  if (!ReadTail(in)) in.Fail();
}

// The order must match ReadTail exactly: model id, sub-model index, centre x, y, z, then radius. A
// field added to one side only would shift every value after it.
void EIStaticSubModel::Write(EStream& stream) {
  WriteRecord(stream);
  stream << m_data.modelId;
  stream << m_subModel;
  stream << m_data.sphere.centre.x << m_data.sphere.centre.y << m_data.sphere.centre.z
         << m_data.sphere.radius;
}

// ---- the model -----------------------------------------------------------------------------------

ESubModel* EIStaticSubModel::GetSubModel() const {
  // Null covers both a missing model and a bad index. With three sub-models, 0 to 2 are accepted,
  // while -1 and 3 give null.
  if (m_data.model == nullptr) return nullptr;
  auto& subs = m_data.model->GetSubModels();
  // The index must lie below the count.
  return m_subModel >= 0 && m_subModel < subs.GetSize() ? &subs[m_subModel] : nullptr;
}

// Gives back the one shader reference each digest holds, then the array itself. Pointer and count
// are reset together, so a second call does nothing and Draw sees an empty instance.
void EIStaticSubModel::ReleaseDigests() {
  for (int i = 0; i < m_data.digestCount; ++i) {
    if (m_data.digests[i].shader != nullptr)
      _shaderman.DelRef(m_data.digests[i].shader, EResourceManager::kDelRefNormal);
  }
  if (m_data.digests != nullptr) MainHeap()->Free(m_data.digests);
  m_data.digests = nullptr;
  m_data.digestCount = 0;
}

void EIStaticSubModel::DeallocateModel() {
  // Digests go first because their display list pointers were taken from the model's strip sets
  // and are of no use once the model is released.
  ReleaseDigests();
  if (m_data.model != nullptr) {
    _modelman.DelRef(m_data.model, EResourceManager::kDelRefNormal);
    m_data.model = nullptr;
  }
}

// May be called again after the id or index changes, since the old model and digests are dropped
// first. With id 0 or a disabled model manager the instance is left without a model, and Draw then
// returns at once.
void EIStaticSubModel::SetupModel() {
  DeallocateModel();
  if (m_data.modelId == 0 || !_modelman.IsEnabled()) return;
  m_data.model = static_cast<ERModel*>(_modelman.AddRef(m_data.modelId, nullptr, 0));
  BuildDigests();
}

void EIStaticSubModel::BuildDigests() {
  ReleaseDigests();
  ESubModel* sub = GetSubModel();
  if (sub == nullptr) return;
  auto& sets = sub->GetStripSets();
  const int count = sets.GetSize();
  if (count <= 0) return;
  // Raw heap memory: each entry is constructed in place in the loop below.
  m_data.digests = static_cast<DigestGeomShaderPtr*>(
      MainHeap()->MallocAlignedWrapper(uint32_t(count * sizeof(DigestGeomShaderPtr)), 16, 0, 0));
  if (m_data.digests == nullptr) return;
  for (int k = 0; k < count; ++k) {
    ESubModelShader& set = sets[k];
    ERShader* shader = set.GetShader();
    // A shader already resolved in the strip set gains an extra reference; otherwise it is fetched
    // by id, which also takes one. Either way a non-null digest shader owns exactly one reference,
    // the one ReleaseDigests drops.
    if (shader != nullptr) {
      _shaderman.AddRef(shader);
    } else if (set.GetShaderId() != 0 && _shaderman.IsEnabled()) {
      shader = static_cast<ERShader*>(_shaderman.AddRef(set.GetShaderId(), nullptr, 0));
    }
    // An entry is made even when no shader was found, so that digest k always stands for strip set
    // k. The indices from the quad trees rely on this.
    DigestGeomShaderPtr& d = *::new (&m_data.digests[k]) DigestGeomShaderPtr();
    d.node = uint16_t(sub->GetNodeIndex());
    d.shader = shader;
    d.flags = UpdateShaderFlags(shader);
    d.displayList = set.GetDisplayList();
  }
  m_data.digestCount = uint16_t(count);
  // These model settings can only switch a behaviour off. Rebuilding with a model that lacks them
  // does not switch it on again.
  if (m_data.model->DontFrontPlaneFade()) ShouldFrontPlaneFade(false);
  if (m_data.model->DontInterestFade()) ShouldInterestFade(false);
  if (m_data.model->DontCull()) SetViewTestEnabled(false);
}

// Keeps the model reference and renews only the digests, so the shaders and their flags are looked
// up afresh. An index outside the sub-models leaves no digests, and nothing is drawn.
void EIStaticSubModel::RebuildShaders() {
  ReleaseDigests();
  if (m_data.model != nullptr && m_subModel >= 0 &&
      m_subModel < m_data.model->GetSubModels().GetSize()) {
    BuildDigests();
  }
}

const char* EIStaticSubModel::GetInstName(InstType& type) {
  type = kStaticSubModelType;
  return m_data.model != nullptr ? m_data.model->GetResName() : "Unnamed Model";
}

int EIStaticSubModel::VisibilityTest(E3DWindow& window) { return window.Test(GetBounds()); }

bool EIStaticSubModel::IsLevel() const {
  ESubModel* sub = GetSubModel();
  return sub != nullptr && sub->GetQuadTreeRoots().GetSize() > 0;
}

void EIStaticSubModel::GetSubModelShaderIndexList(TArray<unsigned int>& list, E3DWindow* window,
                                                  TArray<EBound3>* boxes) {
  // Both lists are emptied even when there is no sub-model, so a caller never sees results from an
  // earlier call. Draw reads them in parallel: box i belongs to index i.
  list.RemoveAll();
  if (boxes != nullptr) boxes->RemoveAll();
  ESubModel* sub = GetSubModel();
  if (sub == nullptr) return;
  const auto& roots = sub->GetQuadTreeRoots();
  for (int i = 0; i < roots.GetSize(); ++i)
    if (roots[i].tree != nullptr) roots[i].tree->GetSMSListForFrustumVisibility(window, list, boxes);
}

void EIStaticSubModel::DrawWireFrame(ERC* rc) {
  if (rc == nullptr) return;
  rc->ModelMatrixId();
  // The console draws the sub-model's strips as lines; its wire frame is a debug view only.
}

// ---- drawing -------------------------------------------------------------------------------------

void EIStaticSubModel::Draw(ELevelDrawData& dd) {
  // The count test also protects the read of digests[0] below.
  if (m_data.digestCount == 0 || m_data.model == nullptr) return;
  ERC* rc = dd.GetRenderContext();
  const bool deferAll = GetInstAlpha() < 1.0f || m_data.hideWhenWallsDown != 0;
  // One record is reused as a template for all pieces. Position and matrix are stored as pointers
  // into this instance and its model, so both must stay alive until a deferred record has been
  // drawn.
  EOrderTableData record;
  record.SetDefaults();
  record.instance = this;
  record.lights = dd.GetOuterLotLights();
  record.position = &m_data.sphere.centre;
  record.modelMatrix = m_data.model->GetScaleMatrix();
  record.callback = &EIStaticSubModel::OrderTableCallback;
  dd.SetLights(record.lights);
  // The first piece decides the path for the whole instance: sky, floor or ordinary geometry.
  // Flags on later pieces do not change that choice.
  const uint32_t firstFlags = m_data.digests[0].flags;
  if ((firstFlags & LevelShaderFlags::kSkydome) != 0) {
    record.lights = dd.GetSkyLights();
    dd.SetLights(record.lights, true);
    record.callback = &EIStaticSubModel::SkyOrderTableCallback;
    record.modelMatrix = &dd.GetIdentityMatrix();
    record.position = &kSkyPoint;
    if (rc != nullptr) rc->Callback(&FogOffCallback, 1, 0, 0);
    for (int i = 0; i < m_data.digestCount; ++i) DrawBeforeLevel(dd, record, m_data.digests[i], deferAll);
    if (rc != nullptr) rc->Callback(&FogOffCallback, 0, 0, 0);
    return;
  }
  const bool level = IsLevel();
  if (level) GetSubModelShaderIndexList(m_visible, dd.GetWindow(), &m_visibleBoxes);
  const int listed = level ? m_visible.GetSize() : m_data.digestCount;
  // Turns a loop position into a digest. For a level it goes through the visible list: with
  // m_visible = {4, 7} and 6 digests, position 0 gives digest 4 and position 1 gives null, which
  // the loops skip.
  auto digestAt = [&](int i) -> const DigestGeomShaderPtr* {
    const int index = level ? int(m_visible[i]) : i;
    return index >= 0 && index < m_data.digestCount ? &m_data.digests[index] : nullptr;
  };
  // Floor pieces are recorded directly in list order. They never enter the order table, whatever
  // the instance's alpha.
  if ((firstFlags & LevelShaderFlags::kFloor) != 0) {
    dd.SetModelMatrix(m_data.model->GetScaleMatrix());
    for (int i = 0; i < listed; ++i) {
      const DigestGeomShaderPtr* d = digestAt(i);
      if (d == nullptr || d->shader == nullptr || d->displayList == nullptr || rc == nullptr) continue;
      d->shader->Select(rc, m_data.modifiableColour);
      rc->DisplayList(d->displayList);
    }
    return;
  }
  // Without quad trees there are no piece boxes to locate a lot with, so pool masking is left out
  // and every digest is drawn.
  if (!level) {
    for (int i = 0; i < m_data.digestCount; ++i) DrawNormal(dd, record, m_data.digests[i], deferAll);
    return;
  }
  // First the flat ground pieces of the lots, each through its lot's pool mask when it has one.
  for (int i = 0; i < listed; ++i) {
    const DigestGeomShaderPtr* d = digestAt(i);
    if (d == nullptr || d->shader == nullptr || !d->shader->IsFlatLogicalLot()) continue;
    // The lot under the piece's centre, found in the tile order of the lots layout (x and y
    // exchanged).
    const EVec3 centre = m_visibleBoxes[i].Center();
    // A centre at x 12, y 30 is looked up as (30, 12).
    LogicalLot* lot = LotsLayout::GetInstance()->GetLogicalLotPtrFromPosition(EVec2(centre.y, centre.x));
    cXObject* poolObject = lot != nullptr ? lot->GetSwimmingPool() : nullptr;
    // The cast is made only when the object has a pool model, so a non-null pool also passes the
    // model test in BeginDrawLogicalLotWithPool.
    cXSwimmingPool* pool = ISwimmingPoolModel::OfPool(poolObject) != nullptr
                               ? static_cast<cXSwimmingPool*>(poolObject)
                               : nullptr;
    if (pool != nullptr) {
      EBound3 ground = m_visibleBoxes[i];
      // The box is flattened to one height just under the lot: an elevation of 2.0 gives 1.995.
      // The mask functions take their height from max.z.
      ground.min.z = ground.max.z = lot->GetElevation() - 0.005f;
      BeginDrawLogicalLotWithPool(dd, ground, pool);
    }
    DrawNormal(dd, record, *d, deferAll);
    if (pool != nullptr) EndDrawLogicalLotWithPool(dd);
  }
  // The complement of the test above, so no listed piece is drawn in both passes. A piece without
  // a shader lands here, and the callbacks return without drawing it.
  for (int i = 0; i < listed; ++i) {
    const DigestGeomShaderPtr* d = digestAt(i);
    if (d == nullptr || (d->shader != nullptr && d->shader->IsFlatLogicalLot())) continue;
    DrawNormal(dd, record, *d, deferAll);
  }
}

void EIStaticSubModel::DrawNormal(ELevelDrawData& dd, EOrderTableData& record,
                                  const DigestGeomShaderPtr& digest, bool deferAll) {
  // The display list travels as an integer and is cast back in the callbacks, where 0 means there
  // is nothing to draw.
  record.userData = reinterpret_cast<uintptr_t>(digest.displayList);
  record.animController = 0;
  ERShader* shader = digest.shader;
  // The record gets the shader's current replacement if there is one, but the flags, the alpha
  // test and the sort order still come from the digest's own shader.
  if (shader != nullptr && shader->GetCurrentShader() != nullptr) shader = shader->GetCurrentShader();
  record.shader = shader;
  record.sortGroup = int(digest.flags);
  record.callback = (digest.flags & LevelShaderFlags::kFaceCamera) != 0
                        ? &EIStaticSubModel::FaceOrderTableCallback
                        : &EIStaticSubModel::OrderTableCallback;
  ERLevel* level = GetLevel();
  // Deferring needs a reason (deferAll or an alpha shader), sorting enabled and a level to hold
  // the table. If any is missing, the same callback runs immediately, so the piece is still drawn.
  if ((deferAll || ShaderIsAlpha(digest.shader)) && dd.IsSortingEnabled() && level != nullptr) {
    record.order = ShaderSortOrder(digest.shader);
    level->InsertInOrderTable(record);
    return;
  }
  // OrderTableCallback sets no matrix of its own, so it has to be in place before the call.
  dd.SetModelMatrix(record.modelMatrix);
  record.callback(dd, &record);
}

// Unlike DrawNormal, this leaves the record's callback as Draw set it, which keeps
// SkyOrderTableCallback in place for deferred pieces.
void EIStaticSubModel::DrawBeforeLevel(ELevelDrawData& dd, EOrderTableData& record,
                                       const DigestGeomShaderPtr& digest, bool deferAll) {
  ERLevel* level = GetLevel();
  if ((deferAll || (record.sortGroup & 0x10000) != 0) && level != nullptr) {
    record.userData = reinterpret_cast<uintptr_t>(digest.displayList);
    record.animController = 0;
    record.shader = digest.shader;
    record.sortGroup = int(digest.flags);
    record.order = ShaderSortOrder(digest.shader);
    level->InsertInOrderTable(record);
    return;
  }
  ERC* rc = dd.GetRenderContext();
  dd.SetModelMatrix(record.modelMatrix);
  if (rc == nullptr || digest.shader == nullptr || digest.displayList == nullptr) return;
  digest.shader->Select(rc, 0);
  rc->DisplayList(digest.displayList);
}

void EIStaticSubModel::OrderTableCallback(ELevelDrawData& dd, EOrderTableData* record) {
  ERC* rc = dd.GetRenderContext();
  if (rc == nullptr || record == nullptr || record->shader == nullptr || record->userData == 0)
    return;
  auto* self = static_cast<EIStaticSubModel*>(record->instance);
  const bool ocean = IsOceanShader(record->shader);
  // Fog is switched by recorded commands on both sides of the display list, so the change takes
  // effect in drawing order and covers this piece only.
  if (ocean) rc->Callback(&FogOffCallback, 1, 0, 0);
  record->shader->Select(rc, self != nullptr ? self->m_data.modifiableColour : 0);
  rc->DisplayList(reinterpret_cast<EDL*>(record->userData));
  if (ocean) rc->Callback(&FogOffCallback, 0, 0, 0);
}

void EIStaticSubModel::SkyOrderTableCallback(ELevelDrawData& dd, EOrderTableData* record) {
  ERC* rc = dd.GetRenderContext();
  if (rc == nullptr || record == nullptr || record->shader == nullptr || record->userData == 0)
    return;
  auto* self = static_cast<EIStaticSubModel*>(record->instance);
  record->shader->Select(rc, self != nullptr ? self->m_data.modifiableColour : 0);
  rc->DisplayList(reinterpret_cast<EDL*>(record->userData));
}

// Turns the piece about record->position so that it faces the view. The position is moved to the
// origin, the rotation is applied, and the position is added back. A model translation of (10, 0,
// 5) with the same position becomes (0, 0, 0), is unchanged by the rotation and returns to (10, 0,
// 5), so the piece turns in place. Without a position the pivot is the world origin; without a
// window there is no turn.
void EIStaticSubModel::FaceOrderTableCallback(ELevelDrawData& dd, EOrderTableData* record) {
  ERC* rc = dd.GetRenderContext();
  if (rc == nullptr || record == nullptr || record->shader == nullptr || record->userData == 0)
    return;
  auto* self = static_cast<EIStaticSubModel*>(record->instance);
  const EVec3 position = record->position != nullptr ? *record->position : EVec3(0.0f, 0.0f, 0.0f);
  EMat4 m;
  if (self != nullptr && self->m_data.model != nullptr) {
    m = *self->m_data.model->GetScaleMatrix();
  } else {
    m.Id();
  }
  m[3] = EVec4(m[3].x - position.x, m[3].y - position.y, m[3].z - position.z, m[3].w);
  EMat4 r;
  E3DWindow* window = dd.GetWindow();
  if (window != nullptr) {
    // The transpose of a pure rotation is its inverse, so this undoes the view's rotation.
    r.Transpose(window->GetLookAt());
  } else {
    r.Id();
  }
  // Transposing moves the look-at matrix's translation row into the w column. Clearing it leaves
  // only the rotation; otherwise the view's position would leak into the product.
  for (int row = 0; row < 3; ++row) r[row].w = 0.0f;
  m = m * r;
  m[3] = EVec4(m[3].x + position.x, m[3].y + position.y, m[3].z + position.z, m[3].w);
  // The matrix lives only for this call: the context records a copy.
  dd.ForceModelMatrix(&m);
  dd.ForgetModelMatrix();
  record->shader->Select(rc, self != nullptr ? self->m_data.modifiableColour : 0);
  rc->DisplayList(reinterpret_cast<EDL*>(record->userData));
}

// ---- ground masks --------------------------------------------------------------------------------

void DrawLogicalLotMask(ERC* rc, const EBound3& box) {
  if (rc == nullptr) return;
  const float z = box.max.z;
  // The corners zigzag so that the strip's two triangles, 0-1-2 and 1-2-3, cover the whole
  // rectangle.
  const EGEVert strip[4] = {MaskVertex(box.min.x, box.min.y, z), MaskVertex(box.min.x, box.max.y, z),
                            MaskVertex(box.max.x, box.min.y, z), MaskVertex(box.max.x, box.max.y, z)};
  rc->TriStrip(strip, 4);
}

void DrawPoolMask(ERC* rc, const EBound3& groundBox, const EBound3& poolBox) {
  if (rc == nullptr) return;
  const float z = groundBox.max.z;
  const EBound3& g = groundBox;
  const EBound3& p = poolBox;
  // Ground and pool corners alternate around the ring, and the first pair is repeated to close it:
  // ten vertices, eight triangles, two per side. With ground 0 to 10 and pool 3 to 7, the first
  // side uses (0,0), (3,3), (0,10) and (3,7). The pool rectangle must lie inside the ground one
  // for the ring to stay open in the middle. The pool box's own height is ignored.
  const EGEVert strip[10] = {
      MaskVertex(g.min.x, g.min.y, z), MaskVertex(p.min.x, p.min.y, z),
      MaskVertex(g.min.x, g.max.y, z), MaskVertex(p.min.x, p.max.y, z),
      MaskVertex(g.max.x, g.max.y, z), MaskVertex(p.max.x, p.max.y, z),
      MaskVertex(g.max.x, g.min.y, z), MaskVertex(p.max.x, p.min.y, z),
      MaskVertex(g.min.x, g.min.y, z), MaskVertex(p.min.x, p.min.y, z)};
  rc->TriStrip(strip, 10);
}

void BeginDrawLogicalLotWithPool(ELevelDrawData& dd, const EBound3& groundBox,
                                 cXSwimmingPool* pool) {
  ERC* rc = dd.GetRenderContext();
  ISwimmingPoolModel* model = ISwimmingPoolModel::OfPool(pool);
  // Leaves before any state is touched.
  if (rc == nullptr || model == nullptr) return;
  rc->ZTest(true, 2, 0, 0);
  rc->Stencil(0, 0, 0);
  rc->AlphaTest(true, 5, 0.5f, 0);
  rc->Texture(nullptr, 0);
  rc->Texture(nullptr, 1);
  // This goes straight to the context, past the draw data, which must therefore forget the matrix
  // it set last.
  rc->ModelMatrixId();
  dd.ForgetModelMatrix();
  rc->DisableGeometryModes(8);
  rc->SetBlendMode(2, 2, 2, 0, 0.0f, 0);
  rc->SetCombineMode(0, 0);
  // Co-planar mode is off while the ground rectangle is drawn and on for the masks. It stays on
  // after this function returns, for the ground piece that follows.
  rc->Callback(&CoPlanarCallback, 0, 0, 0);
  rc->EnableGeometryModes(6);
  DrawLogicalLotMask(rc, groundBox);
  rc->DisableGeometryModes(6);
  rc->Callback(&CoPlanarCallback, 1, 0, 0);
  EBound3 poolBox = model->GetBounds();
  poolBox.Deflate(EVec3(0.6f, 0.6f, 0.0f));
  // The ring and the pool model's own mask must both fall between the begin and end commands to
  // count as mask.
  rc->Callback(&CoPlanarMaskCallback, 1, 0, 0);
  DrawPoolMask(rc, groundBox, poolBox);
  model->DrawMask(dd);
  rc->Callback(&CoPlanarMaskCallback, 0, 0, 0);
  // This depth test applies to the ground piece drawn next, so each call needs a matching
  // EndDrawLogicalLotWithPool.
  rc->ZTest(true, 4, 0, 0);
}

// Puts back co-planar mode and the depth test only; the stencil, alpha test, texture and blend
// settings from the begin call are left as they are.
void EndDrawLogicalLotWithPool(ELevelDrawData& dd) {
  ERC* rc = dd.GetRenderContext();
  if (rc == nullptr) return;
  rc->Callback(&CoPlanarCallback, 0, 0, 0);
  rc->ZTest(true, 2, 0, 0);
}
