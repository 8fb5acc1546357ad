/*
 * Keeps a person's eleven body-part models and their skin maps in step with one description.
 * ChangeClothing is the main path: it creates the skin maps if there are none, then sets models,
 * applies morphs, welds seams and composites the skin, in that order. It does this either on the
 * live parts or on a second, changing set, which UseChangingModels later swaps in and
 * DeallocateChangingData frees. The work on parts is written once for an array of part pointers,
 * so the same steps serve both sets. Character events take a shorter route and update single live
 * parts.
 */
#include "game/ruq/model/TukModelPVN6.h"

#include "base/StdC.h"
#include "engine/graphics/ERModel.h"
#include "engine/resource/EDatasetManager.h"
#include "game/level/EIStaticModel.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"

// Global state shared by all models: each TukModelPVN6 constructed sets it back to 1, so a value
// written earlier does not survive the creation of another model.
uint16_t gTukPartsMapSizeMultiplier_RUQ = 1;
uint16_t gTukPartsMapSizeMultiplier_Game = 1;

// Indexed by position in the drawing order, not by slot: position 2 gives the shoes. Each of the
// eleven parts must appear exactly once, or a renderer walking the order would skip one or draw it
// twice.
const Character::eBodyPart TukModelPVN6::s_tukBodyPartRenderOrder[kNumParts] = {
    Character::kHead,    Character::kScalp,   Character::kShoes,    Character::kLowerBody,
    Character::kTorso,   Character::kFacialFeature, Character::kEarring, Character::kBracelet,
    Character::kGlasses, Character::kRing,    Character::kHair};

namespace {

// A torso outfit with this clothing flag covers the legs: the lower body is not drawn.
constexpr uint32_t kTorsoHidesLowerBody = 0x40;

}  // namespace

// The live parts are members, listed here by address, so they live as long as this object and must
// never be deleted. The changing copies, in contrast, are heap objects owned by m_changingParts.
TukModelPVN6::TukModelPVN6() {
  gTukPartsMapSizeMultiplier_RUQ = 1;
  TukModelPart* parts[kNumParts] = {&m_head,  &m_scalp,     &m_facialFeature, &m_hair,
                                    &m_torso, &m_lowerBody, &m_shoes,         &m_glasses,
                                    &m_earring, &m_ring,    &m_bracelet};
  for (TukModelPart* part : parts) part->Init(this, true);
  for (int location = 0; location < Tuk::kMapCount; ++location)
    m_textureParts[location].Init(this, location, RuqTukDescription::s_TukPartsMapNames[location]);
}

TukModelPVN6::~TukModelPVN6() {
  Reset();
  // Reset leaves the changing set alone, so a change that is still under way has to be freed here.
  if (m_changingParts != nullptr || m_changingTextureParts != nullptr) DeallocateChangingData();
}

// Reset must come first, because it sets high resolution and clears the description, which would
// undo the two setters. With a null description the model stays without one, and ChangeClothing
// then returns at once.
void TukModelPVN6::Init(RuqTukDescription* description, bool highResolution) {
  Reset();
  if (description != nullptr) description->Verify();
  SetHighResolution(highResolution);
  SetTukDescription(description);
}

void TukModelPVN6::Reset() {
  DeallocateAllModels();
  DeallocateAllSkinTextures();
  m_highResolution = true;
  m_description = nullptr;
}

// Null is ignored, so this cannot clear the description; Reset does that. The pointer is kept and
// not owned: the caller must keep the description alive while the model uses it.
void TukModelPVN6::SetTukDescription(RuqTukDescription* description) {
  if (description == nullptr) return;
  m_description = description;
  for (TukModelPart* part : m_slots)
    if (part != nullptr) part->SetTukDescription(description);
}

// Never fails: without a description it installs an adult male one, made on first need and kept in
// m_defaultDescription, so a call after a later Reset gets the same object again.
RuqTukDescription& TukModelPVN6::GetTukDescriptionRef() {
  if (m_description == nullptr) {
    if (m_defaultDescription == nullptr)
      m_defaultDescription = std::make_unique<RuqTukDescription>(Character::kAdultMale);
    m_description = m_defaultDescription.get();
  }
  return *m_description;
}

void TukModelPVN6::DeallocateAllModels() {
  for (TukModelPart* part : m_slots)
    if (part != nullptr) part->DeallocateModel();
}

void TukModelPVN6::DeallocateAllSkinTextures() {
  for (TukTexturePart& texture : m_textureParts) texture.Deallocate();
}

// ---- Slots and queries.

TukModelPart* TukModelPVN6::GetTukModelPart(Character::eBodyPart bodyPart) const {
  // A body part outside 0 to 10 gives null, the same answer as an empty slot, so callers need a
  // single test.
  return bodyPart >= 0 && bodyPart < kNumParts ? m_slots[bodyPart] : nullptr;
}

void TukModelPVN6::SetTukModelPart(Character::eBodyPart bodyPart, TukModelPart* part) {
  if (bodyPart >= 0 && bodyPart < kNumParts) m_slots[bodyPart] = part;
}

EIStaticModel* TukModelPVN6::GetModelPart(Character::eBodyPart bodyPart) {
  TukModelPart* part = GetTukModelPart(bodyPart);
  return part != nullptr ? part->GetModel() : nullptr;
}

TukModelPart* TukModelPVN6::GetChangingTukModelPart(Character::eBodyPart bodyPart) const {
  // Null has two meanings here: no change is being prepared, or this slot is not part of the
  // change and its live part stays in use.
  if (m_changingParts == nullptr || bodyPart < 0 || bodyPart >= kNumParts) return nullptr;
  return m_changingParts[bodyPart];
}

EIStaticModel* TukModelPVN6::GetChangingModelPart(Character::eBodyPart bodyPart) const {
  TukModelPart* part = GetChangingTukModelPart(bodyPart);
  return part != nullptr ? part->GetModel() : nullptr;
}

BitFlags<unsigned int> TukModelPVN6::GetModelFlags(Character::eBodyPart bodyPart) {
  TukModelPart* part = GetTukModelPart(bodyPart);
  return part != nullptr ? part->GetModelFlags() : BitFlags<unsigned int>();
}

bool TukModelPVN6::GetModelFlag(Character::eBodyPart bodyPart, int bit) {
  TukModelPart* part = GetTukModelPart(bodyPart);
  return part != nullptr && part->GetModelFlag(bit);
}

void TukModelPVN6::SetModelFlag(Character::eBodyPart bodyPart, int bit, bool on) {
  if (TukModelPart* part = GetTukModelPart(bodyPart)) part->SetModelFlag(bit, on);
}

Character::eBodyPart TukModelPVN6::GetBodyPartInRenderOrder(unsigned int i) {
  // The index is unsigned, so one test covers the range. Past the end the answer is
  // kBodyPartNoRow, which a caller can use to stop.
  return i < unsigned(kNumParts) ? s_tukBodyPartRenderOrder[i] : Character::kBodyPartNoRow;
}

// Writes the slots to show into the caller's array, which needs room for up to kNumParts entries.
// The count is zeroed before any check, so bad input yields an empty list.
void TukModelPVN6::GetImageModels(int set, Character::eBodyPart* bodyParts, unsigned int& count) {
  using C = Character::eBodyPart;
  count = 0;
  if (bodyParts == nullptr || set < 0 || set > Tuk::kImageSetLast) return;
  // These two sets have no fixed list: the flags on the live parts decide, and the result comes in
  // slot order.
  if (set == Tuk::kImagePortrait || set == Tuk::kImageHead) {
    const int bit = set == Tuk::kImagePortrait ? TukModelPart::kInPortraits : TukModelPart::kInHeadImages;
    for (int slot = 0; slot < kNumParts; ++slot)
      if (m_slots[slot] != nullptr && m_slots[slot]->GetModelFlag(bit)) bodyParts[count++] = C(slot);
    return;
  }
  // The icon sets 2 to 13, each ended by -1.
  static const int8_t kSets[14][5] = {{-1},
                                      {-1},
                                      {0, 1, 3, -1},
                                      {0, 1, 3, 2, -1},
                                      {0, 1, 3, -1},
                                      {0, 1, 3, 7, -1},
                                      {4, -1},
                                      {5, -1},
                                      {6, -1},
                                      {9, -1},
                                      {8, -1},
                                      {10, -1},
                                      {5, 6, -1},
                                      {0, 4, 5, -1}};
  // Set 5, for example, copies 0, 1, 3 and 7 and stops at the -1, leaving a count of 4. The
  // terminator is not copied.
  for (const int8_t* p = kSets[set]; *p >= 0; ++p) bodyParts[count++] = C(*p);
}

// Compares the model each live part has with the one it expects. The array, if given, must hold
// kNumParts entries: a changed slot gets its expected id, the rest -1. Pass null to learn just
// whether anything differs.
bool TukModelPVN6::GetChangedModels(int* ids) {
  if (ids != nullptr)
    for (int slot = 0; slot < kNumParts; ++slot) ids[slot] = -1;
  bool changed = false;
  for (int slot = 0; slot < kNumParts; ++slot) {
    TukModelPart* part = m_slots[slot];
    if (part == nullptr || part->GetCurrentModelID() == part->GetExpectedModelID()) continue;
    changed = true;
    if (ids != nullptr) ids[slot] = int(part->GetExpectedModelID());
  }
  return changed;
}

// ---- Skin textures.

ERTexture* TukModelPVN6::GetQuadrantBaseTexture(int location) const {
  return location >= 0 && location < Tuk::kMapCount ? m_textureParts[location].GetBaseTexture()
                                                    : nullptr;
}

ERTexture* TukModelPVN6::GetQuadrantOverlayTexture(int location) const {
  return location >= 0 && location < Tuk::kMapCount ? m_textureParts[location].GetOverlayTexture()
                                                    : nullptr;
}

ERTexture* TukModelPVN6::GetChangingQuadrantBaseTexture(int location) const {
  // The changing maps exist from PrepareChangingModels until DeallocateChangingData; outside that
  // span the answer is null.
  if (m_changingTextureParts == nullptr || location < 0 || location >= Tuk::kMapCount) return nullptr;
  return m_changingTextureParts[location].GetBaseTexture();
}

ERTexture* TukModelPVN6::GetChangingQuadrantOverlayTexture(int location) const {
  if (m_changingTextureParts == nullptr || location < 0 || location >= Tuk::kMapCount) return nullptr;
  return m_changingTextureParts[location].GetOverlayTexture();
}

void TukModelPVN6::CreateSkin(const char* baseName) {
  for (int location = 0; location < Tuk::kMapCount; ++location) {
    // Just the body map can have an overlay, and just with pre-baked textures, where the clothes
    // are kept apart from the skin below them.
    const bool overlay = location == Tuk::kMapBody && m_usePrebakedTextures;
    m_textureParts[location].Create(baseName, m_highResolution, m_usePrebakedTextures, overlay);
  }
}

void TukModelPVN6::CompositeAllSkin() { CompositeAllSkin(m_textureParts); }

void TukModelPVN6::CompositeAllSkin(TukTexturePart* textureParts) {
  if (textureParts == nullptr || m_description == nullptr) return;
  EResource* dataset = nullptr;
  // A reference on the skin dataset is held across the whole loop, so it is taken once and not
  // dropped between two maps. Skin that is already composited does not need it.
  if (!m_description->GetFlag(RuqTukDescription::kPrecompositedSkin)) {
    const uint32_t id = m_description->GetSkinTexturesDatasetID(!m_highResolution);
    if (id != 0 && _datasetman.IsEnabled() && _datasetman.IsValid(id))
      dataset = _datasetman.AddRef(id, nullptr, 0);
  }
  for (int location = 0; location < Tuk::kMapCount; ++location) textureParts[location].Composite();
  // Balances the AddRef above. The pointer is still null when no reference was taken, and then
  // there is nothing to release.
  if (dataset != nullptr) _datasetman.DelRef(dataset, EResourceManager::kDelRefNormal);
}

// Composites one live map without taking the dataset reference that CompositeAllSkin holds. The
// location is unsigned, so the upper bound is the only check needed.
void TukModelPVN6::CompositeSkinPart(unsigned char location) {
  if (location >= Tuk::kMapCount) return;
  m_textureParts[location].Composite();
}

void TukModelPVN6::ApplySkinToModels() {
  for (TukModelPart* part : m_slots)
    if (part != nullptr) part->ApplySkin();
}

// Asks for the model step alone. Relayout and morphs are switched off because ChangeClothing runs
// morphs, welding and compositing afterwards, once for all parts together.
void TukModelPVN6::SetAllModels() {
  for (TukModelPart* part : m_slots)
    if (part != nullptr) part->Update(true, false, false);
}

// ---- Clothing changes.

void TukModelPVN6::ChangeClothing(bool inPlace, bool finaliseMorphs) {
  if (m_description == nullptr) return;
  // The head map stands for all of them, since CreateSkin makes every map and
  // DeallocateAllSkinTextures frees every map.
  if (m_textureParts[Tuk::kMapHead].GetBaseTexture() == nullptr)
    CreateSkin(m_description->GetCompositeTextureBaseName().c_str());
  // In place, the live parts change at once. Otherwise the results stay in the changing set, and
  // the caller has to call UseChangingModels to show them. In both cases morphs come before
  // welding, so that seams are joined on the morphed shapes.
  if (inPlace) {
    SetAllModels();
    ApplyAllMorphTargets(finaliseMorphs);
    UpdateReweld(finaliseMorphs);
    CompositeAllSkin();
  } else {
    // A false result means no part needs a copy, but the changing maps have been made all the
    // same. They are therefore composited outside this test, which lets a change of skin alone
    // work.
    if (PrepareChangingModels()) {
      ApplyAllMorphTargets(finaliseMorphs, m_changingParts);
      UpdateReweld(finaliseMorphs, m_changingParts);
    }
    CompositeAllSkin(m_changingTextureParts);
  }
  m_characterScale = m_description->GetAge() == Character::kTeen ? 0.9f : 1.0f;
  UpdateModelsVisibility();
}

// The flag is worked out afresh from the torso's clothing, so the legs come back when a covering
// outfit is taken off. With no description or no torso the lower body is drawn.
void TukModelPVN6::UpdateModelsVisibility() {
  const TukBodyPart* torso =
      m_description != nullptr ? m_description->GetBodyPart(Character::kTorso) : nullptr;
  const bool hidden = torso != nullptr && (torso->GetClothingFlags() & kTorsoHidesLowerBody) != 0;
  m_lowerBody.SetModelFlag(TukModelPart::kDrawn, !hidden);
}

// Needs m_changingParts to be allocated. A slot that already has a copy is left as it is, so no
// copy is lost. The model itself is chosen later, at the end of PrepareChangingModels.
void TukModelPVN6::MakeChangingCopy(int slot) {
  if (m_changingParts[slot] != nullptr) return;
  TukModelPart* copy = TukModelPart::CreateInstance(Character::eBodyPart(slot));
  copy->Init(this, false);
  copy->SetTukDescription(m_description);
  copy->SetModelFlag(TukModelPart::kChangingCopy, true);
  m_changingParts[slot] = copy;
}

// Builds the changing set in three stages: copies of the parts that change, copies of whatever is
// welded to them, then new maps and models. Returns whether any part was copied. An earlier change
// that was not freed is discarded first.
bool TukModelPVN6::PrepareChangingModels() {
  DeallocateChangingData();
  // The empty parentheses set every entry to null, and null is what marks a slot as not changing.
  m_changingParts = new TukModelPart*[kNumParts]();
  bool any = false;
  for (int slot = 0; slot < kNumParts; ++slot) {
    TukModelPart* live = m_slots[slot];
    // A part whose model id stays the same is still copied if a rebuild is pending, because its
    // shape is about to differ from the one on show.
    if (live->GetCurrentModelID() != live->GetExpectedModelID() ||
        live->GetModelFlag(TukModelPart::kRebuildPending)) {
      MakeChangingCopy(slot);
      any = true;
    }
  }
  // Everything welded to a copy is copied too, until a pass adds nothing.
  bool visited[kNumParts] = {};
  // This gives every seam of a copy both its sides in the changing set. A neighbour in a higher
  // slot is examined in the same pass, one in a lower slot in the next: if 6 brings in 5, slot 5
  // has already gone by and waits a pass. The loop ends because slots are only ever added.
  for (bool added = true; added;) {
    added = false;
    for (int slot = 0; slot < kNumParts; ++slot) {
      if (m_changingParts[slot] == nullptr || visited[slot]) continue;
      Character::eBodyPart connections[3];
      unsigned int count = 0;
      m_changingParts[slot]->GetWeldableBodyPartConnections(connections, count, 3);
      for (Character::eBodyPart c : connections) {
        if (c == Character::kBodyPartNoRow || c < 0 || c >= kNumParts || m_changingParts[c] != nullptr)
          continue;
        MakeChangingCopy(c);
        added = any = true;
      }
      visited[slot] = true;
    }
  }
  m_changingTextureParts = new TukTexturePart[Tuk::kMapCount];
  // A missing part counts as nude, and the name is compared without regard to case. One clothed
  // part of the two, torso or lower body, is enough to need an overlay.
  const auto nude = [](const TukBodyPart* part) {
    return part == nullptr || Qv::StdC::Stricmp(part->GetClothingSetName(), "nude") == 0;
  };
  const bool clothed = !nude(m_description->GetBodyPart(Character::kTorso)) ||
                       !nude(m_description->GetBodyPart(Character::kLowerBody));
  for (int location = 0; location < Tuk::kMapCount; ++location) {
    TukTexturePart& changing = m_changingTextureParts[location];
    const TukTexturePart& live = m_textureParts[location];
    changing.Init(this, location, RuqTukDescription::s_TukPartsMapNames[location]);
    const bool overlay = location == Tuk::kMapBody && m_usePrebakedTextures && clothed;
    // Name and resolution come from the live map, not from the current settings, so that the new
    // map matches the one it will replace.
    changing.Create(live.GetBaseName().c_str(), live.IsHighRes(), m_usePrebakedTextures, overlay);
  }
  for (int slot = 0; slot < kNumParts; ++slot) {
    // The id is asked of the live part. For a copy made just for welding it is normally the model
    // already on show, so that part looks the same after the swap.
    if (m_changingParts[slot] != nullptr)
      m_changingParts[slot]->ChangeModel(m_slots[slot]->GetExpectedModelID(), false, false, true);
  }
  return any;
}

// Exchanges the two sets and frees nothing: afterwards the changing set holds the old models and
// maps until DeallocateChangingData is called. A second call before that would swap the old ones
// back. Without a prepared change it does nothing.
void TukModelPVN6::UseChangingModels() {
  if (m_changingParts == nullptr || m_changingTextureParts == nullptr) return;
  bool received[kNumParts] = {};
  for (int slot = 0; slot < kNumParts; ++slot) {
    TukModelPart* copy = m_changingParts[slot];
    if (copy == nullptr) continue;
    TukModelPart* live = m_slots[slot];
    // Read before the first swap, which overwrites the live part's model and flags; the copy then
    // receives these saved values.
    EIStaticModel* liveModel = live->GetModel();
    const BitFlags<unsigned int> liveFlags = live->GetModelFlags();
    live->SwapChangingData(copy->GetModel(), copy->GetModelFlags());
    copy->SwapChangingData(liveModel, liveFlags);
    received[slot] = true;
  }
  // The flags travelled with the models, so the live parts have picked up the mark of a copy and
  // must lose it.
  for (TukModelPart* part : m_slots) part->SetModelFlag(TukModelPart::kChangingCopy, false);
  for (int location = 0; location < Tuk::kMapCount; ++location) {
    TukTexturePart& live = m_textureParts[location];
    TukTexturePart& changing = m_changingTextureParts[location];
    // Read from the inside out: the live map takes the new texture, and what it hands back goes to
    // the changing map, so each texture keeps one owner.
    changing.SwapChangingData(live.SwapChangingData(changing.GetBaseTexture()));
    // The body's new overlay (the clothes of a pre-baked skin) goes live with its base texture.
    changing.SwapChangingOverlay(live.SwapChangingOverlay(changing.GetOverlayTexture()));
  }
  // Parts that took no part in the swap keep their models, but the maps under them have been
  // exchanged. Their skin is applied again so that they do not go on using the old maps, which are
  // freed with the changing set.
  for (int slot = 0; slot < kNumParts; ++slot)
    if (!received[slot]) m_slots[slot]->ReapplySkin();
  // Needed after the swap because the lower body may now carry the flags of its copy, whose drawn
  // flag was not set from the clothing.
  UpdateModelsVisibility();
}

// Deletes the copies as well as the arrays. The pointers are nulled, so repeated calls are
// harmless, and empty slots need no test since deleting null does nothing.
void TukModelPVN6::DeallocateChangingData() {
  if (m_changingParts != nullptr) {
    for (int slot = 0; slot < kNumParts; ++slot) delete m_changingParts[slot];
    delete[] m_changingParts;
    m_changingParts = nullptr;
  }
  delete[] m_changingTextureParts;
  m_changingTextureParts = nullptr;
}

// ---- Parts, welding and morphs.

bool TukModelPVN6::VerifyRequiredModels() { return VerifyRequiredModels(m_slots); }

// A null array, as when no change is prepared, counts as failure, while an empty slot is passed
// over.
bool TukModelPVN6::VerifyRequiredModels(TukModelPart** parts) {
  if (parts == nullptr) return false;
  for (int slot = 0; slot < kNumParts; ++slot)
    if (parts[slot] != nullptr && !parts[slot]->VerifyRequiredModels()) return false;
  return true;
}

void TukModelPVN6::ApplyAllMorphTargets(bool finaliseMorphs) {
  ApplyAllMorphTargets(finaliseMorphs, m_slots);
}

void TukModelPVN6::ApplyAllMorphTargets(bool finaliseMorphs, TukModelPart** parts) {
  if (parts == nullptr) return;
  for (int slot = 0; slot < kNumParts; ++slot)
    if (parts[slot] != nullptr && parts[slot]->GetModelFlag(TukModelPart::kMorphable))
      parts[slot]->ApplyMorphTargets(finaliseMorphs);
}

void TukModelPVN6::WeldChangedBodyParts() { WeldChangedBodyParts(m_slots); }

// A weld starts from parts with a pending rebuild, but the neighbour need not have one. The table
// is marked both ways so that a pair is joined once: if 4 and 5 are connected and both pending, 4
// does the weld and 5 skips it.
void TukModelPVN6::WeldChangedBodyParts(TukModelPart** parts) {
  if (parts == nullptr) return;
  bool welded[kNumParts][kNumParts] = {};
  for (int i = 0; i < kNumParts; ++i) {
    TukModelPart* part = parts[i];
    if (part == nullptr || !part->GetModelFlag(TukModelPart::kRebuildPending)) continue;
    Character::eBodyPart connections[3];
    unsigned int count = 0;
    part->GetWeldableBodyPartConnections(connections, count, 3);
    for (Character::eBodyPart c : connections) {
      if (c < 0 || c >= kNumParts || welded[i][c] || welded[c][i]) continue;
      part->WeldSharedVertices(c, false);
      welded[i][c] = welded[c][i] = true;
    }
  }
}

void TukModelPVN6::UpdateReweld(bool finaliseMorphs) { UpdateReweld(finaliseMorphs, m_slots); }

// Works in two stages: weld and rebuild what changed, then, if asked to finalise, bake the morphs
// into the strips and release the morph resources. Finalising therefore suits a shape that is
// settled.
void TukModelPVN6::UpdateReweld(bool finaliseMorphs, TukModelPart** parts) {
  if (parts == nullptr) return;
  // Has to precede the rebuild, so that the rebuilt parts include the joined vertices.
  WeldChangedBodyParts(parts);
  for (int slot = 0; slot < kNumParts; ++slot)
    if (parts[slot] != nullptr) parts[slot]->RebuildModified();
  if (!finaliseMorphs) return;
  bool any = false;
  for (int slot = 0; slot < kNumParts; ++slot) {
    TukModelPart* part = parts[slot];
    ERModel* model = part != nullptr ? part->GetEngineModel() : nullptr;
    if (model == nullptr || !model->IsLoaded() || !part->GetModelFlag(TukModelPart::kMorphable) ||
        part->GetModelFlag(TukModelPart::kMorphDataReleased))
      continue;
    model->BuildDisplayListStripsMorph();
    part->SetModelFlag(TukModelPart::kRebuildPending, true);
    any = true;
  }
  // Nothing is left to bake, for instance when the morph data was released by an earlier
  // finalising call.
  if (!any) return;
  // Covers every loaded model of the set, not just the morphable ones found above.
  for (int slot = 0; slot < kNumParts; ++slot) {
    ERModel* model = parts[slot] != nullptr ? parts[slot]->GetEngineModel() : nullptr;
    if (model == nullptr || !model->IsLoaded()) continue;
    model->ResetStripsMorph();
    model->ApplyMorphTargetsToStripsMorph();
    model->BuildDisplayListStripsMorph();
  }
  DeallocateMorphResources(parts);
}

void TukModelPVN6::DeallocateMorphResources() { DeallocateMorphResources(m_slots); }

void TukModelPVN6::DeallocateMorphResources(TukModelPart** parts) {
  if (parts == nullptr) return;
  for (int slot = 0; slot < kNumParts; ++slot)
    if (parts[slot] != nullptr) parts[slot]->DeallocateMorphResources();
}

// Counts just the weldable models; a part with no engine model, or one that cannot be welded, does
// not hold up the answer.
bool TukModelPVN6::AllMorphDataDeallocated() {
  for (TukModelPart* part : m_slots) {
    ERModel* model = part->GetEngineModel();
    if (model != nullptr && model->IsWeldable() &&
        !part->GetModelFlag(TukModelPart::kMorphDataReleased))
      return false;
  }
  return true;
}

bool TukModelPVN6::BodyPartCanBeMorphedByMorphTargets(Character::eBodyPart bodyPart) {
  return GetModelFlag(bodyPart, TukModelPart::kMorphable);
}

// Asks the clothing set whether it has morph targets, whereas the test above reads the kMorphable
// flag of the part.
bool TukModelPVN6::BodyPartContainsMorphTargets(Character::eBodyPart bodyPart) {
  TukModelPart* part = GetTukModelPart(bodyPart);
  return part != nullptr && part->ClothingSetHasMorphTargets();
}

void TukModelPVN6::ReapplyBellyMorph() {
  m_torso.ApplyMorphingImmediate(false);
  m_lowerBody.ApplyMorphingImmediate(false);
}

// Morph regions are numbered over the whole person, but an engine model counts from its own first
// region. This gives the offset between the two; parts without regions give kMorphRegionNone.
int TukModelPVN6::GetMorphRegionStart(Character::eBodyPart bodyPart) {
  switch (bodyPart) {
    case Character::kHead: return 0;
    case Character::kTorso:
    case Character::kLowerBody:
    case Character::kShoes: return 4;
    default: return Tuk::kMorphRegionNone;
  }
}

// A model that is still loading is treated like a missing one, so the morph calls built on this do
// nothing until it is ready.
ERModel* TukModelPVN6::LoadedEngineModel(Character::eBodyPart bodyPart) const {
  TukModelPart* part = GetTukModelPart(bodyPart);
  ERModel* model = part != nullptr ? part->GetEngineModel() : nullptr;
  return model != nullptr && model->IsLoaded() ? model : nullptr;
}

void TukModelPVN6::UnregisterUserSelectedMorphTargetsInRegion(Character::eBodyPart bodyPart,
                                                              int region) {
  ERModel* model = LoadedEngineModel(bodyPart);
  const int start = GetMorphRegionStart(bodyPart);
  if (model == nullptr || region == Tuk::kMorphRegionNone || start == Tuk::kMorphRegionNone) return;
  // Converts to the model's own numbering: region 5 on the torso becomes 1, while on the head,
  // which starts at 0, the number stays the same.
  model->UnregisterUserSelectedMorphTargetInRegion(region - start);
}

void TukModelPVN6::PromoteCurrentBrowseMorphTargets(Character::eBodyPart bodyPart, int region) {
  ERModel* model = LoadedEngineModel(bodyPart);
  const int start = GetMorphRegionStart(bodyPart);
  if (model == nullptr || region == Tuk::kMorphRegionNone || start == Tuk::kMorphRegionNone) return;
  model->PromoteCurrentBrowseMorphTarget(region - start);
}

void TukModelPVN6::CopyWeightsFromUserSelectedToCurrentBrowse(Character::eBodyPart bodyPart,
                                                              int region) {
  ERModel* model = LoadedEngineModel(bodyPart);
  const int start = GetMorphRegionStart(bodyPart);
  if (model == nullptr || region == Tuk::kMorphRegionNone || start == Tuk::kMorphRegionNone) return;
  model->CopyWeightsFromUserSelectedToCurrentBrowse(region - start);
}

void TukModelPVN6::UnregisterCurrentBrowseMorphTargets(Character::eBodyPart bodyPart) {
  if (ERModel* model = LoadedEngineModel(bodyPart)) model->UnregisterCurrentBrowseMorphTargets();
}

void TukModelPVN6::LoadCurrentBrowseMorphTargets(Character::eBodyPart bodyPart,
                                                 Tuk::eMorphTargetRegion region) {
  // The part gets the region in whole-person numbering; the start is subtracted just for calls
  // made directly on the engine model.
  if (TukModelPart* part = GetTukModelPart(bodyPart)) part->LoadCurrentBrowseMorphTargets(region);
}

void TukModelPVN6::HandleEventMorphCharacter(const RuqEventMorphCharacter& event) {
  // Regions 0 to 6 go on to every morphable part; a higher number is dropped here.
  if (event.GetMorphRegion() > 6) return;
  for (TukModelPart* part : m_slots)
    if (part->GetModelFlag(TukModelPart::kMorphable)) part->HandleMorphTargetEvent(event);
}

void TukModelPVN6::SetupPreMorphRegion(Tuk::eMorphTargetRegion region) {
  for (TukModelPart* part : m_slots)
    if (part->GetModelFlag(TukModelPart::kMorphable)) part->SetupPreMorphRegion(region);
}

void TukModelPVN6::SetupPostMorphRegion(Tuk::eMorphTargetRegion region) {
  for (TukModelPart* part : m_slots)
    if (part->GetModelFlag(TukModelPart::kMorphable)) part->SetupPostMorphRegion(region);
}

// Maps the event's part number to one live part and the steps it needs. The live part changes
// immediately, without a changing set. Other change types and unlisted numbers have no effect.
void TukModelPVN6::HandleEventChangeCharacter(const RuqEventChangeCharacter& event,
                                              RuqMediator*) {
  const auto type = event.GetChangeType();
  if (type != RuqEventChangeCharacter::kSet && type != RuqEventChangeCharacter::kWearInventoryItem)
    return;
  struct Reaction {
    Character::eBodyPart part;
    bool model, relayout, morphs, weld;
  };
  auto react = [this](const Reaction& r) {
    m_slots[r.part]->Update(r.model, r.relayout, r.morphs);
    // Runs after the update, so that welding sees the new model. Earring, ring and bracelet ask
    // for no weld.
    if (r.weld) WeldChangedBodyParts();
  };
  using C = Character::eBodyPart;
  switch (event.GetPart()) {
    case 0: react({Character::kHead, true, true, true, true}); break;
    case 1: case 55: case 56: react({Character::kFacialFeature, true, true, true, true}); break;
    case 2: case 52: case 54: react({Character::kHair, true, true, true, true}); break;
    // Differs from the other hair changes in leaving the relayout step out.
    case 53: react({Character::kHair, true, false, true, true}); break;
    case 3: case 47: case 48: react({Character::kTorso, true, true, true, true}); break;
    case 4: case 49: case 50: react({Character::kLowerBody, true, true, true, true}); break;
    case 5: case 51: react({Character::kShoes, true, true, true, true}); break;
    case 6: case 29: react({Character::kGlasses, true, true, true, true}); break;
    case 7: case 30: react({Character::kEarring, true, true, true, false}); break;
    case 8: case 31: react({Character::kRing, true, true, true, false}); break;
    case 9: case 32: react({Character::kBracelet, true, true, true, false}); break;
    // Here the slot is the number less 22, so 24 to 28 become slots 2 to 6, and 26 is the torso.
    // The model stays; just the relayout step runs.
    case 24: case 25: case 26: case 27: case 28:
      react({C(event.GetPart() - 22), false, true, false, false});
      break;
    // No model is touched; all live maps are composited again.
    case 60: case 61: CompositeAllSkin(); break;
    default: break;
  }
}
