/*
 * Draws one whole model resource as a level instance, keeping its model reference, digest array,
 * matrices and bounds in step. Setting a model runs Setup, which takes the orientation from the
 * draw matrix, loads the model, builds the digests and then the bounds; the asynchronous pair
 * splits that work around the load. Draw walks the digests, draws opaque pieces at once and files
 * the rest with the level, whose order table later draws them through a static callback. Floor
 * pieces are registered separately. Filed records point into the instance, so it must leave the
 * level before its model is released.
 */
#include "game/level/EIStaticModel.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "base/EChecksum.h"
#include "base/memory/QvHeap.h"
#include "base/stream/EStream.h"
#include "engine/anim/EAnimController.h"
#include "engine/graphics/EACNodeState.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ESubModel.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcRenderer.h"
#include "game/level/ELevelDrawData.h"
#include "game/level/ERLevel.h"
#include "game/world/EOrderTableData.h"

ESTORABLE_DEFINE_TYPE(EIStaticModel, EIGameInstance)

ETypeInfo* gpTypeInfo_EIStaticModel = EIStaticModel::RegisterType(0);

namespace {

// The renderer switches fog when the recorded frame reaches the command.
void FogCallback(unsigned int off, unsigned short, unsigned char) {
  _ngcRenderer.ForceDisableFog(off != 0);
}

// Clone numbers tried in one round. ReplaceBaseTexture makes at most two rounds, so a piece costs
// up to 198 id lookups.
constexpr int kMaxCloneTries = 99;

}  // namespace

// The definition of the shader's EShader wins when there is one; otherwise the definition loaded
// with the resource answers. ShaderSortOrder and ShaderIsAlpha choose in the same way, so the
// three agree about one shader.
uint32_t ShaderDefFlags(ERShader* shader) {
  if (shader == nullptr) return 0;
  EShader* s = shader->GetShader();
  return s != nullptr ? s->GetShaderDef().m_surfaceFlags : shader->GetLoadedDef().m_surfaceFlags;
}

int ShaderSortOrder(ERShader* shader) {
  if (shader == nullptr) return 0;
  EShader* s = shader->GetShader();
  return s != nullptr ? s->GetShaderDef().m_sortOffset : shader->GetLoadedDef().m_sortOffset;
}

// A null shader counts as opaque. In an instance at full alpha Draw therefore takes its immediate
// branch for it, where the null check skips the piece.
bool ShaderIsAlpha(ERShader* shader) {
  if (shader == nullptr) return false;
  EShader* s = shader->GetShader();
  return s != nullptr ? s->IsAlphaShader() : shader->GetLoadedDef().IsAlphaShader();
}

// An alpha shader with definition flags 0x4000 gives 0x14000, while one with 0x5000 stays 0x5000
// because 0x1000 is already declared. The added bit lies outside kSortGroup (0x7E00), so it does
// not change the sort group.
uint32_t UpdateShaderFlags(ERShader* shader) {
  uint32_t flags = ShaderDefFlags(shader);
  if (ShaderIsAlpha(shader) && (flags & LevelShaderFlags::kAlphaDeclared) == 0)
    flags |= DigestGeomShaderPtr::kAlphaFlag;
  return flags;
}

// The block is cleared before the constructor runs, and the null test keeps a failed allocation
// from being written to. The memory comes from MainHeap, so it must go back through the matching
// operator delete.
void* EIStaticModel::operator new(std::size_t size) {
  void* memory = MainHeap()->MallocAlignedWrapper(uint32_t(size), 16, 0, 0);
  if (memory != nullptr) std::memset(memory, 0, size);
  return memory;
}

void EIStaticModel::operator delete(void* p) { MainHeap()->Free(p); }

EIStaticModel::EIStaticModel() {
  m_drawMatrix.Id();
  m_adjDrawMatrix.Id();
  m_orient.Id();
  AddFlags(kStaticModel);
}

// The order matters: records filed with the level point at this instance, its draw matrix and the
// model's display lists, so they have to go before the model does.
EIStaticModel::~EIStaticModel() {
  RemoveFromLevel();
  DeallocateModel();
}

void EIStaticModel::Write(EStream& stream) {
  EInstance::Write(stream);
  stream << m_data.modelId;
  stream << m_drawMatrix;
}

// The id and the matrix must be read in the order Write puts them out. Setup runs for other
// versions too, then with the id and matrix the instance already holds.
void EIStaticModel::Read(EStream& stream) {
  EInstance::Read(stream);
  if (GetReadVersion() == 0) {
    stream >> m_data.modelId;
    stream >> m_drawMatrix;
  }
  Setup(nullptr, nullptr);
}

int EIStaticModel::VisibilityTest(E3DWindow& window) { return window.Test(GetBounds()); }

const char* EIStaticModel::GetInstName(InstType& type) {
  type = kStaticModelType;
  return m_data.model != nullptr ? m_data.model->GetResName() : "Unnamed Model";
}

// Taken from the unscaled orientation's translation row, not from the draw matrix.
void EIStaticModel::GetPos(EVec3& position) const {
  position = EVec3(m_orient[3].x, m_orient[3].y, m_orient[3].z);
}

bool EIStaticModel::HasModifiableColor() {
  return m_data.model != nullptr && m_data.model->HasModifiableColor();
}

// Looks at the first digest alone, and at the definition's bit 0x200. This is a different bit from
// kSkyFlag, which Draw and the order-table callback test.
bool EIStaticModel::IsSkydome() const {
  return m_data.digestCount > 0 &&
         (m_data.digests[0].flags & LevelShaderFlags::kSkydome) != 0;
}

// Turns the pair into one running position over the strip sets and looks that up. With sub-models
// of 2 and 1 sets, (1, 0) is position 2. The final size check gives -1 while no digests have been
// built.
int EIStaticModel::GetDigestIndex(int subModel, int shader) const {
  if (m_data.model == nullptr || subModel < 0) return -1;
  const auto& subs = m_data.model->GetSubModels();
  if (subModel >= subs.GetSize()) return -1;
  int position = 0;
  for (int s = 0; s < subModel; ++s) position += subs[s].GetStripSets().GetSize();
  if (shader < 0 || shader >= subs[subModel].GetStripSets().GetSize()) return -1;
  position += shader;
  return size_t(position) < m_digestOfShader.size() ? m_digestOfShader[size_t(position)] : -1;
}

// ---- model set-up --------------------------------------------------------------------------------

void EIStaticModel::SetModel(unsigned id, bool hideWhenWallsDown, EInstance* owner,
                             EAnimController* controller) {
  // The id has to be stored first, because SetupModel compares and loads by m_data.modelId and
  // takes no id of its own.
  m_data.modelId = id;
  m_data.hideWhenWallsDown = hideWhenWallsDown ? 1 : 0;
  SetPortalType(0);
  Setup(owner, controller);
}

// Derives the orientation by scaling the three axis rows to length 1, so (0, 2, 0) becomes (0, 1,
// 0). The translation row is copied unchanged, and a zero row stays zero instead of being divided
// by its length. Bounds come last because they need the model and the final draw matrix.
void EIStaticModel::Setup(EInstance* owner, EAnimController* controller) {
  m_orient = m_drawMatrix;
  for (int r = 0; r < 3; ++r) {
    EVec3 axis(m_orient[r].x, m_orient[r].y, m_orient[r].z);
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (length > 0.0f) axis = axis * (1.0f / length);
    m_orient[r] = EVec4(axis.x, axis.y, axis.z, 0.0f);
  }
  SetupModel(owner, controller);
  SetupBounds();
}

void EIStaticModel::SetupModel(EInstance* owner, EAnimController* controller) {
  // The same model again keeps its digests, scale and colour. The return comes before the owner
  // and controller are stored, so a new controller for the same model has to go through
  // SetAnimController.
  if (m_data.model != nullptr && m_data.model->GetResId() == m_data.modelId) return;
  // Must be read before DeallocateModel, which clears the model pointer the scale comes from.
  const float oldScale = m_data.model != nullptr ? m_data.model->GetScale() : 1.0f;
  SetShadowOwner(owner);
  m_animController = controller;
  DeallocateModel();
  if (m_data.modelId != 0 && _modelman.IsEnabled()) {
    auto* model = static_cast<ERModel*>(_modelman.AddRef(m_data.modelId, nullptr, 0));
    if (model == nullptr) model = static_cast<ERModel*>(_modelman.AddRef(m_data.modelId, nullptr, 0));
    if (model == nullptr) return;
    m_data.model = model;
    BuildDigests();
  }
  const float newScale = m_data.model != nullptr ? m_data.model->GetScale() : 1.0f;
  // The draw matrix still carries the old model's scale, so the ratio is applied and not the new
  // scale itself. Going from scale 2 to scale 1 multiplies by 0.5. With id 0 the new scale counts
  // as 1, which takes the old scale out again.
  if (newScale != oldScale && oldScale != 0.0f) m_drawMatrix.PreScale(newScale / oldScale);
  if (m_data.model != nullptr && m_data.model->HasModifiableColor()) m_data.modifiableColour = 0;
}

void EIStaticModel::SetModelAsync(unsigned id, bool hideWhenWallsDown, EInstance* owner,
                                  EAnimController* controller) {
  // The first half of the set-up: stores the id, takes the orientation and lets go of the old
  // model, then asks for the new one. Between this and a successful FinalSetModelAsync the
  // instance has no model, so Draw returns early and there are no digests.
  m_data.modelId = id;
  m_data.hideWhenWallsDown = hideWhenWallsDown ? 1 : 0;
  SetPortalType(0);
  m_orient = m_drawMatrix;
  for (int r = 0; r < 3; ++r) {
    EVec3 axis(m_orient[r].x, m_orient[r].y, m_orient[r].z);
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (length > 0.0f) axis = axis * (1.0f / length);
    m_orient[r] = EVec4(axis.x, axis.y, axis.z, 0.0f);
  }
  if (m_data.model != nullptr && m_data.model->GetResId() == id) return;
  SetShadowOwner(owner);
  m_animController = controller;
  DeallocateModel();
  if (id != 0 && _modelman.IsEnabled()) _modelman.AddRefAsync(id);
}

// The second half, to be called again while it returns false; such a call changes nothing. Once
// the model is there, the digests are built, the draw matrix is scaled and the bounds follow, in
// that order because SetupBounds reads the scaled matrix.
bool EIStaticModel::FinalSetModelAsync() {
  if (m_data.model == nullptr) {
    auto* model = static_cast<ERModel*>(_modelman.GetRef(m_data.modelId));
    if (model == nullptr) return false;
    m_data.model = model;
  }
  BuildDigests();
  m_drawMatrix.PreScale(m_data.model->GetScale());
  if (m_data.model->HasModifiableColor()) m_data.modifiableColour = 0;
  SetupBounds();
  return true;
}

// Gives back the one shader reference each digest holds, then the array. The lookup table is
// emptied along with it, so GetDigestIndex returns -1 and no old index can reach the freed array.
void EIStaticModel::ReleaseDigests() {
  for (int i = 0; i < m_data.digestCount; ++i) {
    if (m_data.digests[i].shader != nullptr)
      _shaderman.DelRef(m_data.digests[i].shader, EResourceManager::kDelRefNormal);
  }
  if (m_data.digests != nullptr) MainHeap()->Free(m_data.digests);
  m_data.digests = nullptr;
  m_data.digestCount = 0;
  m_digestOfShader.clear();
}

// The digests go first because their display-list pointers come from the model's strip sets.
void EIStaticModel::DeallocateModel() {
  ReleaseDigests();
  if (m_data.model != nullptr) {
    _modelman.DelRef(m_data.model, EResourceManager::kDelRefNormal);
    m_data.model = nullptr;
  }
}

// Walks the strip sets in sub-model order and gives each drawn one a digest. m_digestOfShader
// receives one entry for each set, -1 included, so that its index stays equal to the running set
// position which GetDigestIndex, ChangeShader and ReplaceBaseTexture count.
void EIStaticModel::BuildDigests() {
  ReleaseDigests();
  ClearFlags(kHasFloorPieces);
  ERModel* model = m_data.model;
  if (model == nullptr) return;
  const int count = model->GetShaderCount();
  m_matsInDLs = model->AreMatsInDLs();
  if (count > 0) {
    m_data.digests = static_cast<DigestGeomShaderPtr*>(
        MainHeap()->MallocAlignedWrapper(uint32_t(count * sizeof(DigestGeomShaderPtr)), 16, 0, 0));
    // After a failed allocation the count is still 0 and the lookup table empty, so the model
    // remains but has no pieces to draw through digests.
    if (m_data.digests == nullptr) return;
  }
  int filled = 0;
  auto& subs = model->GetSubModels();
  for (int s = 0; s < subs.GetSize(); ++s) {
    auto& sets = subs[s].GetStripSets();
    for (int k = 0; k < sets.GetSize(); ++k) {
      ESubModelShader& set = sets[k];
      set.SetParent(&subs[s]);
      ERShader* shader = set.GetShader();
      // Either branch leaves one counted reference for the digest to own. If neither applies the
      // shader stays null; the set still takes up a digest, with flags 0, so later indices are not
      // shifted.
      if (shader != nullptr) {
        _shaderman.AddRef(shader);
      } else if (set.GetShaderId() != 0 && _shaderman.IsEnabled()) {
        shader = static_cast<ERShader*>(_shaderman.AddRef(set.GetShaderId(), nullptr, 0));
      }
      // The reference just taken served to read the flags. It is dropped again here, since no
      // digest will hold it and ReleaseDigests could not give it back.
      if ((ShaderDefFlags(shader) & LevelShaderFlags::kFloor) != 0) {
        // A floor piece is drawn through its room's floor list, not through a digest.
        if (shader != nullptr) _shaderman.DelRef(shader, EResourceManager::kDelRefNormal);
        AddFlags(kHasFloorPieces);
        m_digestOfShader.push_back(-1);
        continue;
      }
      // The array was sized by GetShaderCount, while the loop runs over the strip sets themselves.
      // This keeps a larger number of sets from writing past the end; the surplus sets get -1.
      if (filled >= count) {
        if (shader != nullptr) _shaderman.DelRef(shader, EResourceManager::kDelRefNormal);
        m_digestOfShader.push_back(-1);
        continue;
      }
      // The heap block is raw memory, so each digest is constructed in place before its fields are
      // set.
      DigestGeomShaderPtr& d = *::new (&m_data.digests[filled]) DigestGeomShaderPtr();
      d.node = uint16_t(subs[s].GetNodeIndex());
      d.extraFlags = 0;
      d.shader = shader;
      d.flags = UpdateShaderFlags(shader);
      d.displayList = set.GetDisplayList();
      m_digestOfShader.push_back(filled);
      ++filled;
    }
  }
  // Set after the loop, so the count covers exactly the digests that were constructed.
  m_data.digestCount = uint16_t(filled);
  // These three settings are switched off here and not on again: a model without the marks leaves
  // the instance's present values alone.
  if (model->DontFrontPlaneFade()) ShouldFrontPlaneFade(false);
  if (model->DontInterestFade()) ShouldInterestFade(false);
  if (model->DontCull()) SetViewTestEnabled(false);
}

// Shaders are read afresh from the strip sets, so a replacement made by ChangeShader, which lives
// in the digest alone, is lost. The new flags come from UpdateShaderFlags, which means a kSkyFlag
// set earlier by the level is gone as well.
void EIStaticModel::RebuildShaders() {
  if (m_data.model != nullptr) BuildDigests();
}

// Rebuilding can change which pieces are floor pieces, so the level is told to refresh the room
// assignment afterwards, once kHasFloorPieces is up to date.
void EIStaticModel::RealizeShaderTuning() {
  RebuildShaders();
  if (GetLevel() != nullptr) GetLevel()->RefreshRoomAssignment(this);
}

void EIStaticModel::SetupNoModelBounds(EBound3& box, EBoundSphere& sphere) {
  sphere.centre = EVec3(m_drawMatrix[3].x, m_drawMatrix[3].y, m_drawMatrix[3].z);
  sphere.radius = 2.0f;
  box = EBound3(sphere);
}

// Recomputes sphere and box from the draw matrix, so it must run after a change of matrix or
// scale. The margins below go to the box alone; the sphere stays as the model or
// SetupNoModelBounds gave it.
void EIStaticModel::SetupBounds() {
  EBound3 box;
  if (m_data.model != nullptr) {
    m_data.model->CalcOrientedBoundSphere(m_drawMatrix, m_data.sphere);
    m_data.model->CalcOrientedBoundBox(m_drawMatrix, box);
  } else {
    SetupNoModelBounds(box, m_data.sphere);
  }
  // For a box with sides 1, 2 and 3, m is 3 and the shadow's box reaches 15 from the centre in x
  // and y, and 1 in z, whatever the height was.
  if (IsShadow()) {
    const float m = std::max(box.Width(), std::max(box.Height(), box.Depth()));
    const EVec3 c = box.Center();
    box = EBound3(c - EVec3(5.0f * m, 5.0f * m, 1.0f), c + EVec3(5.0f * m, 5.0f * m, 1.0f));
  } else if (!IsWall()) {
    // A shadow keeps the box made above; any other instance but a wall piece grows in x and y.
    box.Inflate(EVec3(0.5f, 0.5f, 0.0f));
  }
  SetBounds(box);
}

// Expects a matrix without the model's scale: it becomes the orientation as it is, and the draw
// matrix is that matrix with the scale applied. Before an asynchronous model has arrived the scale
// counts as 1, and FinalSetModelAsync applies it later.
void EIStaticModel::SetOrient(const EMat4& m) {
  m_orient = m;
  m_drawMatrix = m;
  const float scale = m_data.model != nullptr ? m_data.model->GetScale() : 1.0f;
  if (scale != 1.0f) m_drawMatrix.PreScale(scale);
  SetupBounds();
}

// The caller must already have put the model's scale into the draw matrix. Bounds and sphere stay
// at their old place until SetupBounds or SetOrient runs.
void EIStaticModel::SlamOrient(const EMat4& draw, const EMat4& orient) {
  m_drawMatrix = draw;
  m_orient = orient;
}

// ---- drawing -------------------------------------------------------------------------------------

void EIStaticModel::Draw(ELevelDrawData& dd) {
  if (m_data.model == nullptr) return;
  ERLevel* level = GetLevel();
  if (m_data.hideWhenWallsDown != 0 && level != nullptr &&
      level->WallFadeState() == ERLevel::kWallsDown) {
    return;
  }
  ERC* rc = dd.GetRenderContext();
  // An instance alpha below 1 defers even opaque pieces, since the whole model then has to blend.
  const bool translucent = GetInstAlpha() < 1.0f;
  dd.SetModelMatrix(&m_drawMatrix);
  if (!IsShadow()) {
    // The lights reaching the bound sphere's centre (this side, not outside); a level without
    // world lighting gives the outer lots' light set.
    if (!FixedLights(m_data.lights[0]) &&
        !CalcLights(m_data.sphere.centre, m_data.lights[0], false, false))
      m_data.lights[0] = *dd.GetOuterLotLights();
    dd.SetLights(&m_data.lights[0]);
  }
  // One record is filled with what the pieces share, and the loop changes the per-piece fields
  // before each insertion. It holds pointers to the instance's matrix, lights and sphere centre,
  // so these must stay in place until the order table is drawn.
  EOrderTableData record;
  record.SetDefaults();
  record.modelMatrix = &m_drawMatrix;
  record.lights = IsShadow() ? nullptr : &m_data.lights[0];
  record.callback = &EIStaticModel::AnimOrderTableCallback;
  record.position = &m_data.sphere.centre;
  record.instance = this;
  // A sky dome takes the sky's lights in place of those worked out above, both for pieces drawn
  // now and for deferred ones.
  if (m_data.digestCount > 0 && (m_data.digests[0].flags & DigestGeomShaderPtr::kSkyFlag) != 0) {
    record.lights = dd.GetSkyLights();
    dd.SetLights(record.lights, true);
  }
  bool first = true;
  for (int i = 0; i < m_data.digestCount; ++i) {
    const DigestGeomShaderPtr& d = m_data.digests[i];
    // Opaque pieces are drawn within this loop and the others are filed. For a model with one
    // opaque and one glass shader that means one of each at alpha 1, and two filed pieces at alpha
    // 0.5.
    if (!translucent && !ShaderIsAlpha(d.shader)) {
      // Lights and matrices are set once, ahead of the first piece that is drawn at once. A model
      // whose pieces are all deferred skips this.
      if (first) {
        first = false;
        dd.SetLights(record.lights);
        // An animated model is placed by its controller's node matrices.
        if (m_animController != nullptr)
          dd.AnimController(m_animController, m_matsInDLs ? 1 : 0);
        else
          dd.SetModelMatrix(&m_drawMatrix);
      }
      if (rc != nullptr && d.shader != nullptr && d.displayList != nullptr) {
        d.shader->Select(rc, 0);
        rc->DisplayList(d.displayList);
      }
      continue;
    }
    record.userData = reinterpret_cast<uintptr_t>(d.displayList);
    // The low bit of the controller's address carries m_matsInDLs, which works because the
    // object's alignment leaves that bit clear. A reader has to mask it off before using the
    // pointer.
    record.animController =
        reinterpret_cast<uintptr_t>(m_animController) | (m_matsInDLs ? uintptr_t(1) : 0);
    record.shader = d.shader;
    record.order = ShaderSortOrder(d.shader);
    // Digest flags of 0x14000 give group 0x4000, as the mask drops kAlphaFlag.
    record.sortGroup = int(d.flags & LevelShaderFlags::kSortGroup);
    // An instance outside a level has no order table, so its deferred pieces are not drawn.
    if (level != nullptr) level->InsertInOrderTable(record);
  }
}

// Draws one filed piece, from Draw or from RegisterFloor: userData is its display list and the
// shader comes from the record. The instance supplies the colour and the sky test at the time of
// drawing, not of filing.
void EIStaticModel::AnimOrderTableCallback(ELevelDrawData& dd, EOrderTableData* record) {
  if (record == nullptr || record->shader == nullptr || record->userData == 0) return;
  ERC* rc = dd.GetRenderContext();
  if (rc == nullptr) return;
  auto* self = static_cast<EIStaticModel*>(record->instance);
  const unsigned colour = self != nullptr ? self->m_data.modifiableColour : 0;
  const bool sky = self != nullptr && self->m_data.digestCount > 0 &&
                   (self->m_data.digests[0].flags & DigestGeomShaderPtr::kSkyFlag) != 0;
  record->shader->Select(rc, colour);
  // The fog switches are queued on the context on either side of the display list, so that fog is
  // off for this piece alone. Calling the renderer directly would act at recording time instead.
  if (sky) rc->Callback(&FogCallback, 1, 0, 0);
  rc->DisplayList(reinterpret_cast<EDL*>(record->userData));
  if (sky) rc->Callback(&FogCallback, 0, 0, 0);
}

// Goes over the strip sets because BuildDigests gives floor pieces no digest. A set without a
// shader pointer is looked up by its id, and a shader that cannot be found has flags 0 and is
// passed over.
void EIStaticModel::RegisterFloor() {
  ERLevel* level = GetLevel();
  if (m_data.model == nullptr || level == nullptr) return;
  auto& subs = m_data.model->GetSubModels();
  for (int s = 0; s < subs.GetSize(); ++s) {
    auto& sets = subs[s].GetStripSets();
    for (int k = 0; k < sets.GetSize(); ++k) {
      ESubModelShader& set = sets[k];
      ERShader* shader = set.GetShader();
      if (shader == nullptr && set.GetShaderId() != 0 && _shaderman.IsEnabled())
        shader = static_cast<ERShader*>(_shaderman.GetRef(set.GetShaderId()));
      const uint32_t flags = ShaderDefFlags(shader);
      if ((flags & LevelShaderFlags::kFloor) == 0) continue;
      EOrderTableData record;
      record.SetDefaults();
      record.callback = &EIStaticModel::AnimOrderTableCallback;
      record.instance = this;
      record.lights = &m_data.lights[0];
      // With a controller that has nodes, the floor is placed by its node matrices (the
      // animation word), else by the draw matrix.
      if (m_animController != nullptr && m_animController->GetNodeCount() > 0)
        record.animController =
            reinterpret_cast<uintptr_t>(m_animController) | (m_matsInDLs ? uintptr_t(1) : 0);
      else
        record.modelMatrix = &m_drawMatrix;
      record.userData = reinterpret_cast<uintptr_t>(set.GetDisplayList());
      record.shader = shader;
      // The whole flag word is stored here, where Draw keeps the kSortGroup bits alone.
      record.sortGroup = int(flags);
      level->RegisterFloor(record);
    }
  }
}

void EIStaticModel::DrawShadow(ELevelDrawData& dd) {
  if (m_data.model == nullptr) return;
  ERC* rc = dd.GetRenderContext();
  dd.SetModelMatrix(&m_drawMatrix);
  short room = 0, group = 0;
  GetLocationId(room, group);
  // A negative group draws no shadow. Group 0 uses the ready-made outside shadow matrix; other
  // groups get one built from their own light.
  if (group < 0) return;
  if (group == 0) {
    dd.SetViewMatrix(&dd.GetOutsideShadowViewMatrix());
  } else {
    // The shadow light direction of the lighting group (straight down in a level without world
    // lighting).
    EVec3 d(0.0f, 0.0f, -1.0f);
    CalcShadowLight(d, group);
    EMat4 view;
    // Builds a matrix that flattens the model onto z = 0 along the light. Row 2 is what a point's
    // height is multiplied by: for d = (0.5, 0, -1) it is (0.5, 0, 0, 0), so a point at height 2
    // moves by 1 in x and ends at z = 0. The direction needs a z part other than zero, as it is
    // the divisor.
    view.Id();
    view.Scale(1.0f, 1.0f, 0.0f);
    view[2] = EVec4(-d.x / d.z, -d.y / d.z, 0.0f, 0.0f);
    E3DWindow* window = EWindow::GetCurrent3DWindow();
    // The flattening stands on the left so that it acts on world positions before the camera
    // transform does.
    if (window != nullptr) view = view * window->GetLookAt();
    if (rc != nullptr) rc->ViewMatrix(&view, 0, 0.0f);
    // The matrix above went straight to the context and not through the draw data, so what the
    // draw data holds as the current view matrix no longer applies.
    dd.ForgetViewMatrix();
  }
  DrawAsShadow(dd);
}

// Sets the model matrix itself, so it can also be called without DrawShadow once a view matrix is
// in place. Without a model the digest count is 0 and nothing is drawn.
void EIStaticModel::DrawAsShadow(ELevelDrawData& dd) {
  if (IsHidden()) return;
  ERC* rc = dd.GetRenderContext();
  dd.SetModelMatrix(&m_drawMatrix);
  for (int i = 0; i < m_data.digestCount; ++i) {
    const DigestGeomShaderPtr& d = m_data.digests[i];
    if ((d.flags & (LevelShaderFlags::kNoShadow | LevelShaderFlags::kFloor)) != 0) continue;
    if ((d.extraFlags & DigestGeomShaderPtr::kNoShadowExtra) != 0) continue;
    if (rc == nullptr || d.shader == nullptr || d.displayList == nullptr) continue;
    d.shader->SelectForShadowMask(rc);
    rc->DisplayList(d.displayList);
  }
}

bool EIStaticModel::SubModelDrawn(int node, const EAnimController* controller) {
  if (node == -1) return true;
  if (controller == nullptr) return false;
  // A node the controller has no state for is not hidden.
  const EACNodeState* states = controller->GetNodeStates();
  if (states == nullptr || node < 0 || node >= controller->GetNodeCount()) return true;
  return (states[node].flags & EACNodeState::kHidden) == 0;
}

// Draws from the model's strip sets and not from the digests. Floor pieces are therefore included,
// and replacements made by ChangeShader do not show. It sets no matrix and no lights, so the
// caller must have done that.
void EIStaticModel::DrawImmediate(ERC* rc, EAnimController* controller) {
  if (m_data.model == nullptr || IsHidden() || rc == nullptr) return;
  auto& subs = m_data.model->GetSubModels();
  for (int s = 0; s < subs.GetSize(); ++s) {
    if (!SubModelDrawn(subs[s].GetNodeIndex(), controller)) continue;
    auto& sets = subs[s].GetStripSets();
    for (int k = 0; k < sets.GetSize(); ++k) {
      ESubModelShader& set = sets[k];
      if (set.GetDisplayList() == nullptr || set.GetShader() == nullptr) continue;
      set.GetShader()->Select(rc, m_data.modifiableColour);
      set.DrawGeometry(rc);
    }
  }
}

// The same walk without selecting shaders: whatever shader state the caller has set up applies to
// all the geometry.
void EIStaticModel::DrawImmediateNoShader(ERC* rc, EAnimController* controller) {
  if (m_data.model == nullptr || IsHidden() || rc == nullptr) return;
  auto& subs = m_data.model->GetSubModels();
  for (int s = 0; s < subs.GetSize(); ++s) {
    if (!SubModelDrawn(subs[s].GetNodeIndex(), controller)) continue;
    auto& sets = subs[s].GetStripSets();
    for (int k = 0; k < sets.GetSize(); ++k)
      if (sets[k].GetDisplayList() != nullptr) sets[k].DrawGeometry(rc);
  }
}

// ---- shader changes ------------------------------------------------------------------------------

void EIStaticModel::ChangeShader(unsigned fromId, unsigned toId) {
  // Pieces are matched by the strip set's shader id, which this method leaves alone. After a
  // change from one id to another, the same piece is still found under the first id.
  if (m_data.model == nullptr) return;
  auto& subs = m_data.model->GetSubModels();
  int position = 0;
  for (int s = 0; s < subs.GetSize(); ++s) {
    auto& sets = subs[s].GetStripSets();
    for (int k = 0; k < sets.GetSize(); ++k, ++position) {
      // Only shaders with a digest move the digest position: floor shaders have none.
      const int digest =
          size_t(position) < m_digestOfShader.size() ? m_digestOfShader[size_t(position)] : -1;
      if (digest < 0 || sets[k].GetShaderId() != fromId) continue;
      // The new reference is taken before the old one is released, so changing a shader to itself
      // cannot drop its last reference in between. If nothing could be loaded the digest gets
      // null, and the draw loops skip the piece.
      ERShader* replacement =
          _shaderman.IsEnabled() ? static_cast<ERShader*>(_shaderman.AddRef(toId, nullptr, 0))
                                 : nullptr;
      DigestGeomShaderPtr& d = m_data.digests[digest];
      if (d.shader != nullptr) _shaderman.DelRef(d.shader, EResourceManager::kDelRefNormal);
      d.shader = replacement;
    }
  }
}

void EIStaticModel::ReplaceBaseTexture(ERTexture* texture, ERTexture* secondPass,
                                       unsigned specialShaderId, ERTexture* specialTexture,
                                       ERenderPassReplaceTexture kind) {
  if (m_data.model == nullptr || texture == nullptr || m_data.digestCount == 0) return;
  // Loaded on first need and kept from then on with one reference, shared by all instances.
  static ERShader* s_multiPassSkin = nullptr;
  if (secondPass != nullptr && s_multiPassSkin == nullptr && _shaderman.IsEnabled() &&
      _shaderman.IsValid(EResourceManager::CalcId("MultiPassSkin"))) {
    s_multiPassSkin = static_cast<ERShader*>(_shaderman.AddRef("MultiPassSkin", nullptr, 0));
  }
  auto& subs = m_data.model->GetSubModels();
  int position = 0;
  for (int s = 0; s < subs.GetSize(); ++s) {
    auto& sets = subs[s].GetStripSets();
    for (int k = 0; k < sets.GetSize(); ++k, ++position) {
      const int digest =
          size_t(position) < m_digestOfShader.size() ? m_digestOfShader[size_t(position)] : -1;
      if (digest < 0) continue;
      DigestGeomShaderPtr& d = m_data.digests[digest];
      // With a second texture the clone is made from the multi-pass shader, whatever the piece
      // used before. If that shader could not be loaded, the piece is passed over.
      ERShader* source = secondPass != nullptr ? s_multiPassSkin : d.shader;
      if (source == nullptr || source->IsMultiShader() || source->IsMultiTextureShader()) continue;
      const bool special = sets[k].GetShaderId() == specialShaderId;
      ERTexture* target = special ? specialTexture : texture;
      // A special piece without a special texture keeps its shader. A source that already has the
      // target on pass 0 needs no clone, which also stops repeated calls from using up clone ids.
      if (target == nullptr || source->GetPassTextureId(0) == target->GetResId()) continue;
      uint32_t cloneId = 0;
      // The id is computed from "clone1", "clone2" and so on together with the source's id, and
      // the first one not loaded is taken. If all 99 are in use, unreferenced resources are freed
      // and the numbers are tried once more.
      for (int round = 0; round < 2 && cloneId == 0; ++round) {
        for (int n = 1; n <= kMaxCloneTries; ++n) {
          // "clone1" to "clone99": at most 11 characters with the terminator.
          char name[24];
          std::snprintf(name, sizeof(name), "clone%i", n);
          const uint32_t id = EChecksum::ComputeSymbol(name, source->GetResId());
          if (!_shaderman.IsLoaded(id)) {
            cloneId = id;
            break;
          }
        }
        if (cloneId == 0 && round == 0) _shaderman.FreeUnreferencedResources();
      }
      // Pieces handled before this point keep their clones.
      if (cloneId == 0) return;
      ERShader* clone = source->Clone(cloneId);
      if (clone == nullptr) continue;
      _shaderman.AddResource(clone, cloneId);
      // Two references, one for the strip set and one for the digest, because both now point at
      // the clone. ReleaseDigests gives back the digest's share.
      _shaderman.AddRef(clone);
      _shaderman.AddRef(clone);
      sets[k].ReplaceShader(clone);
      if (d.shader != nullptr) _shaderman.DelRef(d.shader, EResourceManager::kDelRefNormal);
      d.shader = clone;
      // The second texture goes on pass 1 only when kReplacePass0 is asked for and the piece is
      // not the special one; the other two kinds put the target there.
      if (kind == kReplacePass1) {
        clone->ReplaceTexture(target, 1);
      } else if (kind == kReplaceBoth) {
        clone->ReplaceTexture(target, 0);
        clone->ReplaceTexture(target, 1);
      } else {
        clone->ReplaceTexture(target, 0);
        if (secondPass != nullptr && !special) clone->ReplaceTexture(secondPass, 1);
      }
    }
  }
}
