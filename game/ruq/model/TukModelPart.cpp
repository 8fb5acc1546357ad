/*
 * Places, skins, welds and morphs the 3D model of a single body part. ChangeModel drives most of
 * it: it drops the old model, places the new one as a private copy, allocates morph targets and
 * applies the skin, while welding leaves a pending mark that RebuildModified settles later. Flag
 * bits carry this state between calls, and releasing the morph data freezes a part until it is
 * morphed again or gets another model. Neighbours and skin textures are looked up through the
 * owner, in the live set or, for a changing copy, in the changing set. The kinds at the end supply
 * their weld neighbours or an alternative shader.
 */
#include "game/ruq/model/TukModelPart.h"

#include "base/EVec2.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/resource/EResourceManager.h"
#include "game/level/EIStaticModel.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"
#include "game/ruq/model/TukModelPVN6.h"
#include "game/ruq/TukModeledBodyPart.h"

namespace {

// Deletes a placed model. An engine model detached from its manager (the part's private copy) is
// released here, by its own count: the manager's release would take its id out of the manager's
// map, where another person's copy of the same model may be registered under that id.
void DeletePlacedModel(EIStaticModel* model) {
  if (model == nullptr) return;
  InstanceData* data = model->GetInstanceData();
  // Models still held by the manager, for example one that was not loaded and so never detached,
  // skip this branch and are released by the instance itself.
  if (data->model != nullptr && !data->model->IsManaged()) {
    ERModel* engineModel = data->model;
    data->model = nullptr;  // the instance's own release then frees only its digests
    engineModel->DelRef();
  }
  delete model;
}

}  // namespace

// The caller owns the result. It has no owner model and no body part yet, so Init and
// SetTukDescription must follow before it can load anything useful.
TukModelPart* TukModelPart::CreateInstance(Character::eBodyPart bodyPart) {
  switch (bodyPart) {
    case Character::kHead: return new TukModelPartHead();
    case Character::kScalp: return new TukModelPartScalp();
    case Character::kFacialFeature: return new TukModelPartFacialFeature();
    case Character::kHair: return new TukModelPartHair();
    case Character::kTorso: return new TukModelPartTorso();
    case Character::kLowerBody: return new TukModelPartLowerBody();
    case Character::kShoes: return new TukModelPartShoes();
    case Character::kGlasses: return new TukModelPartGlasses();
    case Character::kEarring: return new TukModelPartEarring();
    case Character::kRing: return new TukModelPartRing();
    case Character::kBracelet: return new TukModelPartBracelet();
    default: return nullptr;
  }
}

// The derived kind is already destroyed at this point, so a virtual function reached from here
// runs its base version. The release must not depend on what a kind overrides.
TukModelPart::~TukModelPart() { DeallocateModel(); }

void TukModelPart::Init(TukModelPVN6* owner, bool registerInOwner) {
  if (owner == nullptr) return;
  m_owner = owner;
  // Registration puts the part into the owner's live slot. A changing copy passes false, so that
  // the part being drawn keeps its place.
  if (registerInOwner) owner->SetTukModelPart(GetType(), this);
  m_flags.setFlag(kInitialised);
  Reset();
}

void TukModelPart::Reset() { DeallocateModel(); }

void TukModelPart::SetTukDescription(RuqTukDescription* description) {
  // The body part belongs to the description and is only borrowed, so the description has to
  // outlive this use of it or be replaced first. Null detaches the part, and its expected model id
  // becomes 0.
  m_bodyPart = description != nullptr ? description->GetBodyPart(GetType()) : nullptr;
}

ERModel* TukModelPart::GetEngineModel() const {
  return m_model != nullptr ? m_model->GetModel() : nullptr;
}

uint32_t TukModelPart::GetCurrentModelID() const {
  ERModel* model = GetEngineModel();
  // A placed model whose engine model is missing also reports 0, so asking ChangeModel for the
  // same id again makes a new attempt.
  return model != nullptr ? model->GetResId() : 0u;
}

uint32_t TukModelPart::GetExpectedModelID() const {
  // The IsModeled test is what makes the cast below valid; a body part without a model has no id
  // to offer.
  if (m_bodyPart == nullptr || !m_bodyPart->IsModeled()) return 0;
  return static_cast<const TukModeledBodyPart*>(m_bodyPart)->GetModelID();
}

uint32_t TukModelPart::GetCurrentTextureID() const {
  if (m_model == nullptr || m_bodyPart == nullptr) return 0;
  const bool high = m_owner == nullptr || m_owner->IsHighResolution();
  // GetTextureID takes the opposite sense, hence the negation. A part without an owner counts as
  // high resolution.
  return m_bodyPart->GetTextureID(!high);
}

int TukModelPart::GetLayoutMapNumber() const {
  return m_bodyPart != nullptr ? m_bodyPart->GetLayoutMapNumber() : int(Tuk::kMapOwnTexture);
}

TRect<unsigned short> TukModelPart::GetLayoutMapRect() const {
  // The fallback covers the full 256 by 256 square, which the UV transform turns into scale 1 and
  // offset 0, that is, no change.
  return m_bodyPart != nullptr ? m_bodyPart->GetLayoutMapRect()
                               : TRect<unsigned short>(0, 0, 256, 256);
}

bool TukModelPart::Update(bool changeModel, bool relayout, bool applyMorphs) {
  // A model change takes precedence and passes the relayout on. A relayout alone recomposites the
  // skin but still returns false, because the result speaks of the model only.
  if (changeModel) return ChangeModel(GetExpectedModelID(), relayout, applyMorphs, true);
  if (relayout && m_owner != nullptr) m_owner->CompositeSkinPart(uint8_t(GetLayoutMapNumber()));
  return false;
}

bool TukModelPart::ChangeModel(unsigned int id, bool relayout, bool applyMorphs, bool) {
  if (id == 0) {
    if (m_model == nullptr) return false;
    DeallocateModel();
    return true;
  }
  // An unchanged id ends the call here, so relayout and applyMorphs have no effect in that case.
  if (id == GetCurrentModelID()) return false;
  // Must run before kDrawn is set, as it clears that flag. It also clears kSkinApplied, without
  // which ApplySkin below would skip the new model.
  DeallocateModel();
  m_flags.setFlag(kDrawn);
  m_model = new EIStaticModel();
  if (m_model != nullptr) {
    m_model->SetModel(id, false, nullptr, nullptr);
    ERModel* engineModel = m_model->GetModel();
    // A private copy: welding, morphing and texture replacement change it.
    if (engineModel != nullptr && engineModel->IsLoaded() && engineModel->IsManaged())
      engineModel->Detach();
    // The target array has to exist before the morphs are applied a few steps further down.
    AllocateMorphTargetArray();
    m_flags.setFlag(kRebuildPending);
  }
  if (applyMorphs && m_flags.testFlag(kMorphable)) ApplyMorphTargets(false);
  ApplySkin();
  if (relayout && m_owner != nullptr) m_owner->CompositeSkinPart(uint8_t(GetLayoutMapNumber()));
  return true;
}

void TukModelPart::DeallocateModel() {
  if (m_model != nullptr) {
    ERModel* engineModel = m_model->GetModel();
    // The morph targets are cleaned while the engine model still exists, since deleting the placed
    // model may free it. If the morph data was released earlier, there is nothing left to clean.
    if (engineModel != nullptr && m_flags.testFlag(kMorphable) &&
        !m_flags.testFlag(kMorphDataReleased))
      engineModel->CleanMorphTargets(false);
    DeletePlacedModel(m_model);
    m_model = nullptr;
  }
  // These four flags describe the model that is now gone. Flags that describe the part itself,
  // such as kMorphable and kChangingCopy, stay.
  for (int bit : {kRebuildPending, kMorphDataReleased, kSkinApplied, kDrawn}) m_flags.clearFlag(bit);
}

// Does the rebuild that welding put off. A torso welded to both the lower body and the head is
// thus rebuilt once and not twice. The mark is cleared even when the part is empty or frozen.
void TukModelPart::RebuildModified() {
  ERModel* engineModel = GetEngineModel();
  if (engineModel != nullptr && m_flags.testFlag(kRebuildPending) &&
      !m_flags.testFlag(kMorphDataReleased))
    engineModel->RebuildAfterWelding();
  m_flags.clearFlag(kRebuildPending);
}

void TukModelPart::GetWeldableBodyPartConnections(Character::eBodyPart* list, unsigned int& count,
                                                  unsigned int capacity) const {
  if (capacity == 0 || list == nullptr) return;
  for (unsigned int i = 0; i < capacity; ++i) list[i] = Character::kBodyPartNoRow;
  count = 0;
  const unsigned int need = WeldNeed();
  // WeldConnections writes to the list without knowing its size, so a capacity below the part's
  // need has to be turned away here.
  if (need == 0 || capacity < need) return;
  count = WeldConnections(list);
}

void TukModelPart::WeldSharedVertices(Character::eBodyPart other, bool rebuildNow) {
  // The neighbour comes from the same set as this part, so a changing copy is never welded to a
  // part that is being drawn.
  TukModelPart* otherPart = GetTukModelPart(other);
  if (otherPart == nullptr) return;
  ERModel* mine = GetEngineModel();
  ERModel* theirs = otherPart->GetEngineModel();
  if (mine == nullptr || theirs == nullptr || m_flags.testFlag(kMorphDataReleased) ||
      otherPart->m_flags.testFlag(kMorphDataReleased))
    return;
  mine->WeldSharedVerts(theirs, kWeldTolerance);
  if (rebuildNow) {
    mine->RebuildAfterWelding();
    theirs->RebuildAfterWelding();
  } else {
    // Both sides are marked, since the seam concerns both models; RebuildModified has to be called
    // on each of them later.
    m_flags.setFlag(kRebuildPending);
    otherPart->m_flags.setFlag(kRebuildPending);
  }
}

TukModelPart* TukModelPart::OwnerPart(Character::eBodyPart bodyPart) {
  if (m_owner == nullptr) return nullptr;
  // A copy whose neighbour was not copied gets null from the changing set. There is no fallback to
  // the live part.
  return m_flags.testFlag(kChangingCopy) ? m_owner->GetChangingTukModelPart(bodyPart)
                                         : m_owner->GetTukModelPart(bodyPart);
}

TukModelPart* TukModelPart::GetTukModelPart(Character::eBodyPart bodyPart) {
  return OwnerPart(bodyPart);
}

EIStaticModel* TukModelPart::GetModelPart(Character::eBodyPart bodyPart) {
  TukModelPart* part = OwnerPart(bodyPart);
  return part != nullptr ? part->GetModel() : nullptr;
}

ERTexture* TukModelPart::GetQuadrantBaseTexture(int location) {
  if (m_owner == nullptr) return nullptr;
  return m_flags.testFlag(kChangingCopy) ? m_owner->GetChangingQuadrantBaseTexture(location)
                                         : m_owner->GetQuadrantBaseTexture(location);
}

ERTexture* TukModelPart::GetQuadrantOverlayTexture(int location) {
  if (m_owner == nullptr || !m_owner->UsingPrebakedTextures()) return nullptr;
  return m_flags.testFlag(kChangingCopy) ? m_owner->GetChangingQuadrantOverlayTexture(location)
                                         : m_owner->GetQuadrantOverlayTexture(location);
}

// Expects a placed model; both callers check for one first. An alternative shader id of 0 means
// that the model has no second material to texture.
void TukModelPart::PutSkinOnModel() {
  ERTexture* altTexture = nullptr;
  const uint32_t altShader = GetAltShaderID();
  if (altShader != 0 && m_owner != nullptr) {
    // The layout of a body part does not change with a clothing change: the live part answers.
    TukModelPart* altPart = m_owner->GetTukModelPart(GetAltBodyPart());
    if (altPart != nullptr) altTexture = GetQuadrantBaseTexture(altPart->GetLayoutMapNumber());
  }
  const int layout = GetLayoutMapNumber();
  if (layout == Tuk::kMapOwnTexture) {
    // Takes a reference only for the length of the replacement and gives it back right after. If
    // the texture cannot be had, the model keeps the one it has.
    auto* texture = static_cast<ERTexture*>(_textureman.AddRef(GetCurrentTextureID(), nullptr, 0));
    if (texture != nullptr) {
      m_model->ReplaceBaseTexture(texture, nullptr, altShader, altTexture, EIStaticModel::kReplacePass0);
      _textureman.DelRef(texture, EResourceManager::kDelRefNormal);
    }
  } else {
    m_model->ReplaceBaseTexture(GetQuadrantBaseTexture(layout), GetQuadrantOverlayTexture(layout),
                                altShader, altTexture, EIStaticModel::kReplacePass0);
  }
}

void TukModelPart::ApplySkin() {
  // Runs once per model: the flag turns away repeated calls until the model changes or the flag is
  // cleared.
  if (m_model == nullptr || m_flags.testFlag(kMorphDataReleased) || m_flags.testFlag(kSkinApplied))
    return;
  PutSkinOnModel();
  TransformModelUV();
  m_flags.setFlag(kSkinApplied);
}

// Exchanges the textures on a model that may already be skinned or frozen, as after a swap of skin
// textures. The UVs are left alone, and the flag set here makes a following ApplySkin do nothing.
void TukModelPart::ReapplySkin() {
  if (m_model == nullptr) return;
  PutSkinOnModel();
  m_flags.setFlag(kSkinApplied);
}

void TukModelPart::TransformModelUV() {
  ERModel* engineModel = GetEngineModel();
  if (engineModel == nullptr) return;
  EVec2 scale, offset, altScale, altOffset;
  unsigned int altShader = 0;
  GetModelUVTransformParameters(scale, offset, altShader, altScale, altOffset);
  engineModel->TransformModelUV(scale, offset, altShader, altScale, altOffset, true);
}

void TukModelPart::GetModelUVTransformParameters(EVec2& scale, EVec2& offset,
                                                 unsigned int& altShader, EVec2& altScale,
                                                 EVec2& altOffset) {
  // Turns a rectangle in a 256-unit layout into UV terms. One that is 128 wide and 64 high at (0,
  // 192) gives scale (0.5, 0.25) and offset (0, 0.75).
  auto fromRect = [](const TRect<unsigned short>& r, EVec2& s, EVec2& o) {
    s = EVec2(float(r.Width()) / 256.0f, float(r.Height()) / 256.0f);
    o = EVec2(float(r.x0) / 256.0f, float(r.y0) / 256.0f);
  };
  fromRect(GetLayoutMapRect(), scale, offset);
  altShader = GetAltShaderID();
  altScale = altOffset = EVec2(0.0f, 0.0f);
  if (altShader == 0 || m_owner == nullptr) return;
  TukModelPart* altPart = m_owner->GetTukModelPart(GetAltBodyPart());
  if (altPart != nullptr) fromRect(altPart->GetLayoutMapRect(), altScale, altOffset);
}

void TukModelPart::GetMorphTargetResID(Tuk::eMorphTargetRegion, unsigned int* ids,
                                       unsigned int count) {
  // The base version knows no morph targets and reports id 0 for every entry; a null list is
  // accepted.
  for (unsigned int i = 0; ids != nullptr && i < count; ++i) ids[i] = 0;
}

// Overwrites the pointer without freeing the old model, so the caller must have saved it
// beforehand. The flags travel with the model they describe, and kChangingCopy has to be passed in
// as it should stand from now on.
void TukModelPart::SwapChangingData(EIStaticModel* model, BitFlags<unsigned int> flags) {
  m_model = model;
  m_flags = flags;
}

bool TukModelPart::IsMorphTargetArrayAllocated() const {
  ERModel* engineModel = GetEngineModel();
  return engineModel != nullptr && engineModel->GetBrowseCount() != 0;
}

void TukModelPart::AllocateMorphTargetArray() {
  ERModel* engineModel = GetEngineModel();
  if (!m_flags.testFlag(kMorphable) || !ClothingSetHasMorphTargets() || engineModel == nullptr)
    return;
  engineModel->AllocateMorphTargetArray(GetMaxNumMorphTargetsInAnyRegion(),
                                        GetNumMorphTargetRegions());
}

void TukModelPart::DeallocateMorphResources() {
  ERModel* engineModel = GetEngineModel();
  // Only weldable models are frozen. Once the flag is set, welding, rebuilding and ApplySkin pass
  // over the part.
  if (engineModel == nullptr || !engineModel->IsWeldable()) return;
  m_flags.setFlag(kMorphDataReleased);
  engineModel->CleanMorphTargets(true);
}

void TukModelPart::ApplyMorphingImmediate(bool finalise) {
  ERModel* engineModel = GetEngineModel();
  // Thaws a frozen part: the array is allocated anew and the flag removed before the morphs are
  // applied. If the array is still there, it is used as it is.
  if (engineModel != nullptr && !IsMorphTargetArrayAllocated()) {
    engineModel->CleanMorphTargets(false);
    AllocateMorphTargetArray();
    m_flags.clearFlag(kMorphDataReleased);
  }
  ApplyMorphTargets(finalise);
}

// ---- The kinds.

unsigned int TukModelPartHead::WeldConnections(Character::eBodyPart* list) const {
  list[0] = Character::kScalp;
  list[1] = Character::kTorso;
  return 2;
}

unsigned int TukModelPartScalp::WeldConnections(Character::eBodyPart* list) const {
  list[0] = Character::kHead;
  return 1;
}

// Weld links are listed from both ends: the torso names the head and the head names the torso. A
// new seam has to be added to both kinds, and WeldNeed has to allow for the entries written here.
unsigned int TukModelPartTorso::WeldConnections(Character::eBodyPart* list) const {
  list[0] = Character::kLowerBody;
  list[1] = Character::kHead;
  return 2;
}

unsigned int TukModelPartLowerBody::WeldConnections(Character::eBodyPart* list) const {
  list[0] = Character::kTorso;
  list[1] = Character::kShoes;
  return 2;
}

unsigned int TukModelPartShoes::WeldConnections(Character::eBodyPart* list) const {
  list[0] = Character::kLowerBody;
  return 1;
}

namespace {

bool AdultMaleBodyPart(const TukBodyPart* part) {
  // A missing body part gives false, so the shader choices below then fall to the "AF" names, as
  // they do for every species other than adult male.
  return part != nullptr && part->GetCurrentSpecies() == Character::kAdultMale;
}

}  // namespace

uint32_t TukModelPartFacialFeature::GetAltShaderID() const {
  return EResourceManager::CalcId(AdultMaleBodyPart(m_bodyPart) ? "AM_HH_DUMMY" : "AF_HH_DUMMY");
}

uint32_t TukModelPartHair::GetAltShaderID() const {
  // The id is computed from the shader's name, so the spelling has to match the name used in the
  // model data.
  return EResourceManager::CalcId(AdultMaleBodyPart(m_bodyPart) ? "AM_BASE_FACE" : "AF_BASE_FACE");
}
