/*
 * Builds, dresses, places, lights and draws the render instance of one person. The constructor
 * runs InitModel, which waits for the person, then takes a model from the cache or makes one. Each
 * frame Update notes finished commands, advances the clothing change, and places and poses the
 * person if the animator has not. Draw then lights the person and calls the order-table callbacks
 * at once or inserts their entries for sorted drawing. Callbacks reach the instance through the
 * entry's userData and obey kDrawn, which Draw decides. One static pointer, s_changingTuk, lets a
 * single Tuk change clothes at a time.
 */
#include "game/world/instances/ETuk.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <thread>

#include "base/EBound3.h"
#include "base/EBoundSphere.h"
#include "base/EString.h"
#include "engine/anim/BlendFunctions.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/EApp.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/EModelManager.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/resource/EResourceManager.h"
#include "game/animation/SAnimator2.h"
#include "game/level/ELevelDrawData.h"
#include "game/level/ERLevel.h"
#include "game/level/TukLightingTuning.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"
#include "game/ruq/model/TukImageMaker.h"
#include "game/ruq/model/TukModelPVN6.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/simulator/objects/NPC.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/SocialManager.h"
#include "game/world/ESpriteRender.h"
#include "game/world/PlumbBob.h"
#include "game/world/camera/CameraServices.h"
#include "game/world/instances/ITuksObjectModel.h"
#include "game/world/instances/ETukShadow.h"
#include "game/world/instances/ETuks3DHead.h"
#include "game/simulator/persons/TukCache.h"
#include "game/world/instances/TukRenderer.h"

ESTORABLE_DEFINE_TYPE(ETuk, ITukInstance)

ETypeInfo* gpTypeInfo_ETuk = ETuk::RegisterType(0);

// The Tuk whose clothing command is under way, or null. UpdateSkinChange holds other requests back
// while it is set, so every way out of a change, the destructor included, has to clear it.
ETuk* ETuk::s_changingTuk = nullptr;
const EVec3 ETuk::_vGhostGreen(0.8f, 1.8f, 0.65f);
const EVec3 ETuk::bigPosVal(1e10f, 1e10f, 1e10f);
// Ends the wait in InitModel for a person whose creation has not completed; the instance then
// stays without kModelLoaded.
bool ETuk::s_streamingCancelled = false;
// A ghost's light: only the ambient colour differs from the ELights defaults. LightPerson copies
// it as it stands, without the tuning scales.
ELights ETuk::_ETuk_GreenLight = [] {
  ELights lights;
  lights.ambient.colour = EVec3(0.8f, 1.8f, 0.65f);
  return lights;
}();

namespace {

// The skeleton scale the constructor gives the person's controller, about 0.000244. InitServiceNPC
// replaces it with the scale of the service model.
constexpr float kTukModelScaler = 1.0f / 4096.0f;
// The censor record sorts after the body and the props.
constexpr int kTukCensorSortBias = 100;
// The sort position of the censor record.

cXPerson* TukSelectedPerson() {
  // The services are optional function pointers, so each is tested before its call; without this
  // one nobody counts as selected.
  const ETuk::Services& s = ETuk::GetServices();
  return s.selectedPerson != nullptr ? s.selectedPerson() : nullptr;
}

void TukFlushGraphics() {
  if (ETuk::GetServices().flushGraphics != nullptr) ETuk::GetServices().flushGraphics();
}

void TukFlushCommands() {
  if (ETuk::GetServices().flushCommands != nullptr) ETuk::GetServices().flushCommands();
}

// A person without a selector gets GUID 0, so callers that need a real key have to test the
// selector first, as TryCacheModel does.
uint32_t TukPersonGuid(const cXPerson* person) {
  const ObjSelector* selector = person != nullptr ? person->GetSelector() : nullptr;
  return selector != nullptr ? uint32_t(selector->GetGUID()) : 0;
}

// The conversation topic of a Tuk whose clothes changed.
constexpr uint16_t kNewClothesTopic = 230;

// The person's record-wide data field (the neighbour record's), when it has a record.
void TukSetRecordField(cXPerson* person, int field, short value) {
  if (Neighbor* record = person->GetNeighbor()) record->SetNeighborPersonData(field, value);
}

// The person's description: its own, else its selector's (a Tuk made from the template keeps it
// there).
RuqTukDescription* TukDescription(const cXPerson* person) {
  if (person == nullptr) return nullptr;
  if (RuqTukDescription* own = person->GetTukDescription()) return own;
  const ObjSelector* selector = person->GetSelector();
  return selector != nullptr ? selector->GetTukDescription() : nullptr;
}

}  // namespace

// The function-local static is built on the first call, so the table exists whenever it is asked
// for. It is returned by reference so that its function pointers can be set through it.
ETuk::Services& ETuk::GetServices() {
  static Services services;
  return services;
}

// ---- construction -------------------------------------------------------------------------------

ETuk::ETuk(cXPerson* person) {
  // The instance starts out busy. UpdateQueuedOperation clears the flag in a later Update, once no
  // command is pending.
  m_flags = kOperationQueued;
  EOrderTableData* entries[4] = {&m_bodyEntry, &m_censorEntry, &m_skillMeterEntry, &m_propEntry};
  for (EOrderTableData* entry : entries) {
    entry->SetDefaults();
    entry->instance = this;
    entry->userData = reinterpret_cast<uintptr_t>(this);
    // The entry keeps a pointer to the translation inside m_orient, so sorting follows the Tuk
    // when it moves without the entry being touched. The instance must outlive any order table
    // that still holds its entries.
    entry->position = &static_cast<const EVec3&>(m_orient[3]);
  }
  m_censorEntry.order = kTukCensorSortBias;
  // The censor entry sorts by a constant far position instead of the Tuk's place, along with its
  // order of 100.
  m_censorEntry.position = &bigPosVal;
  m_bodyEntry.callback = &TukOrderTableCallback;
  m_censorEntry.callback = &CensorOrderTableCallback;
  m_skillMeterEntry.callback = &SkillMeterOrderTableCallback;
  m_propEntry.callback = &PropOrderTableCallback;
  m_person = person;
  SetXOb(person);
  // The body callback is chosen once, here, and Draw calls it through the entry. The test reads
  // m_person, so it has to follow the assignment above.
  if (IsServicePerson()) m_bodyEntry.callback = &ServiceNpcOrderTableCallback;
  ShouldFrontPlaneFade(false);
  ShouldInterestFade(false);
  AddFlags(0x100);
  ClearFlags(kStaticModel);
  SetInstAlpha(1.0f);
  if (person != nullptr) person->GetAnimController().SetModelScaler(kTukModelScaler);
  m_skinChangeState = kSkinIdle;
  m_pendingCommands = 0;
  // The shadow must exist before InitModel, because InitShadow gives it its model there and
  // returns at once when there is none.
  if (person != nullptr) m_shadow = new ETukShadow(person);
  InitModel();
  m_skillMeterRenderer = nullptr;
}

ETuk::~ETuk() {
  // Graphics work in flight may still use the head and the model, so it is flushed before either
  // is deleted.
  TukFlushGraphics();
  delete m_head;
  m_head = nullptr;
  // This needs m_person for the GUID and the outfit, so it runs before the person is let go below.
  TryCacheModel(true);
  DestroyShadow();
  ReleaseCursorModel();
  // Left set, the pointer would dangle and keep every other Tuk's clothing change waiting.
  if (s_changingTuk == this) s_changingTuk = nullptr;
  // The person forgets its render instance.
  if (m_person != nullptr) {
    // Each link is cleared only if it still points here, so a newer instance already attached to
    // the person keeps its place.
    if (m_person->GetTukInstance() == this) m_person->SetTukInstance(nullptr);
    if (m_person->GetETukPerson() == this) m_person->SetETukPerson(nullptr);
    if (m_person->GetBaseTukInstance() == this) m_person->SetBaseTukInstance(nullptr);
  }
  m_person = nullptr;
  SetXOb(nullptr);
}

bool ETuk::IsServicePerson() const {
  return m_person != nullptr && m_person->GetServiceNPC() != nullptr;
}

bool ETuk::IsChild() const { return m_person != nullptr && m_person->IsChild(); }
bool ETuk::IsBaby() const { return m_person != nullptr && m_person->IsBaby(); }

// 0 for the selected person and -1 for anyone else, also when no person is set.
int ETuk::GetPlayerIndex() const {
  return m_person != nullptr && TukSelectedPerson() == m_person ? 0 : -1;
}

EIStaticModel* ETuk::GetModelPart(Character::eBodyPart part) {
  return m_model != nullptr ? m_model->GetModelPart(part) : nullptr;
}

ETuk* ETuk::OfPerson(cXObject* person) {
  return person != nullptr ? static_cast<ETuk*>(person->GetETukPerson()) : nullptr;
}

// Joins the boxes of the body parts that have a model. The first one found overwrites the caller's
// box and later ones enlarge it; with none the box is left untouched and the answer is false.
bool ETuk::GetBodyBounds(EBound3& bounds) {
  bool found = false;
  for (int part = 0; part < Character::kBodyPartCount; ++part) {
    EIStaticModel* piece = GetModelPart(Character::eBodyPart(part));
    const ERModel* model = piece != nullptr ? piece->GetModel() : nullptr;
    if (model == nullptr) continue;
    if (found)
      bounds += model->GetBoundBox();
    else
      bounds = model->GetBoundBox();
    found = true;
  }
  return found;
}

// Searches the parts in index order and the dummies of each in turn, ignoring case, and takes the
// first match that has a point. The matrix returned belongs to the model, so it must not be kept
// beyond a change of clothes.
const EMat4* ETuk::FindModelDummy(const char* name) {
  if (name == nullptr) return nullptr;
  for (int part = 0; part < Character::kBodyPartCount; ++part) {
    EIStaticModel* piece = GetModelPart(Character::eBodyPart(part));
    const ERModel* model = piece != nullptr ? piece->GetModel() : nullptr;
    if (model == nullptr) continue;
    const auto& dummies = model->GetDummies();
    for (int i = 0; i < dummies.GetSize(); ++i) {
      const ENDummy& dummy = dummies[i];
      if (dummy.points.GetSize() > 0 && strcasecmp(dummy.name, name) == 0)
        return &dummy.points[0].transform;
    }
  }
  return nullptr;
}

// Lets the simulation ask for a person's bounds, matrix and dummies without knowing this class.
// The matrix hook writes 16 floats, so its buffer must hold that many, and it needs a person even
// when there is no render instance.
void ETuk::InstallPresentationHooks() {
  PresentationHooks& hooks = cXObject::sPresentationHooks;
  hooks.bodyBounds = [](cXObject* person, EBound3* bounds) {
    ETuk* tuk = OfPerson(person);
    return tuk != nullptr && bounds != nullptr && tuk->GetBodyBounds(*bounds);
  };
  hooks.drawMatrix = [](cXObject* person, float* matrix) {
    EMat4 m;
    if (const ETuk* tuk = OfPerson(person)) {
      m = tuk->GetDrawMatrix();
    } else {
      // No render instance: the person's world position as a translation.
      m.Id();
      const EVec3 position = person->GetLocationVec();
      m[3] = EVec4(position.x, position.y, position.z, 1.0f);
    }
    std::memcpy(matrix, static_cast<const float*>(m), 16 * sizeof(float));
  };
  hooks.modelDummy = [](cXObject* person, const char* name) -> void* {
    ETuk* tuk = OfPerson(person);
    return tuk != nullptr ? const_cast<EMat4*>(tuk->FindModelDummy(name)) : nullptr;
  };
}

// Runs from the constructor and again as command 0, so each step has to cope with what an earlier
// run left. Since the application thread completes the creation, that thread must not enter the
// wait below with the person unfinished: it would wait for itself.
void ETuk::InitModel() {
  if (m_person == nullptr) return;
  m_person->SetLastGameTimeRendered(0);
  // The person's creation completes on the application thread (the object module marks it once
  // the person was made or read and placed). The wait ends when the person is being killed or the
  // streaming is cancelled: the instance then has no model and is not put into the level.
  while (!m_person->GetMiscFlag(kCreationComplete)) {
    if (m_person->IsBeingKilled() || s_streamingCancelled) return;
    if (GetServices().sleepMs != nullptr)
      GetServices().sleepMs(10);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The place comes first because InitShadow copies m_orient.
  PlaceFromPerson();
  InitShadow();
  InitAnimation();
  if (IsServicePerson()) {
    InitServiceNPC();
  } else {
    InitNormalTuk();
    TryCacheModel(false);
  }
  // A second run would otherwise take another reference to the marker model and lose the first.
  ReleaseCursorModel();
  if (_modelman.IsEnabled()) {
    const uint32_t id = EResourceManager::CalcId("TRACKING_CURSOR", true);
    if (_modelman.IsValid(id)) m_cursorModel = static_cast<ERModel*>(_modelman.AddRef(id, nullptr, 0));
  }
  SetFlag(kHidden, false);
  // Holds the body back for one Draw, which clears the flag, and keeps the shadow hidden until
  // then.
  m_flags |= kJustBuilt;
  m_skinChangeState = kSkinIdle;
  DrawTuk(true);
  // kModelLoaded comes last: Update, Draw and DoAnimation leave the instance alone until it is
  // set, so none of them meets a half-built model.
  m_flags |= kModelLoaded | kThumbnailWanted;
}

void ETuk::ReleaseCursorModel() {
  if (m_cursorModel != nullptr && _modelman.IsEnabled())
    _modelman.DelRef(m_cursorModel, EResourceManager::kDelRefNormal);
  m_cursorModel = nullptr;
}

void ETuk::InitShadow() {
  // A shadow that already has its model is kept, so a second InitModel does not set it up again.
  if (m_shadow == nullptr || m_shadow->GetModel() != nullptr || m_person == nullptr) return;
  EMat4 raised = m_orient;
  raised.PostTranslate(EVec3(0.0f, 0.0f, 0.1f));
  // The id stays 0 for a person who is no baby and has no description. A baby is tested first and
  // needs no description.
  uint32_t id = 0;
  if (m_person->IsBaby()) {
    id = EResourceManager::CalcId("BABY", true);
  } else if (TukDescription(m_person) != nullptr) {
    id = EResourceManager::CalcId(m_person->IsChild() ? "SHADOW_CHILD" : "SHADOW_ADULT", true);
  }
  m_shadow->SetModel(id, false, this, &m_person->GetAnimController());
  m_shadow->SetOrient(raised);
  m_shadow->Init();
}

void ETuk::InitAnimation() {
  if (m_person != nullptr) m_person->InitializeAnimations();
}

void ETuk::InitServiceNPC() {
  // A service Tuk wears no dressed character model: it is drawn with the model its row names. A
  // row without a model leaves the instance without one (it draws nothing but keeps its place).
  const auto* npc = m_person != nullptr ? static_cast<const Tuk::NPC*>(m_person->GetServiceNPC())
                                        : nullptr;
  if (npc == nullptr || npc->modelId == 0u) return;
  // The Tuk's own dataset, when there is one, is loaded once and let go again.
  ObjSelector* selector = m_person->GetSelector();
  if (selector != nullptr && selector->GetDefinition() != nullptr && _datasetman.IsEnabled()) {
    // The name is "tuk_" and eight hexadecimal digits, 12 characters and the terminator, which
    // fits in 16. GUID 0x1A2B gives "tuk_00001A2B".
    char name[16];
    std::snprintf(name, sizeof(name), "tuk_%08X", unsigned(selector->GetGUID()));
    const uint32_t id = EResourceManager::CalcId(name, true);
    if (_datasetman.IsValid(id)) {
      if (EResource* dataset = _datasetman.AddRef(id, nullptr, 0))
        _datasetman.DelRef(dataset, EResourceManager::kDelRefNormal);
    }
  }
  // The previous model goes; the row's model is the instance's, and its scale the skeleton's.
  SetModel(npc->modelId, false, nullptr, nullptr);
  // The controller still has the scale set in the constructor; a model with another scale would be
  // posed at the wrong size.
  if (ERModel* model = GetModel()) m_person->GetAnimController().SetModelScaler(model->GetScale());
}

// Gives the person a dressed model, from the cache if possible. A cached model is shown at once
// and kRebuildRequested has UpdateSkinChange dress it anew later; a new one is dressed here before
// the function returns. InitModel has already checked m_person.
void ETuk::InitNormalTuk() {
  m_flags |= kFreeMorphData;
  SetFlag(kChangingOutfit, false);
  if (ReadModelFromCache()) {
    m_flags |= kRebuildRequested;
  } else {
    delete m_model;
    m_model = new TukModelPVN6();
    RuqTukDescription* description = TukDescription(m_person);
    m_model->Init(description, false);
    EString skin;
    if (const ObjSelector* selector = m_person->GetSelector()) selector->GetSkinName(skin, false);
    const Services& s = GetServices();
    const bool played = s.inPlayedFamily != nullptr && s.inPlayedFamily(m_person);
    // Prebaked textures are for people outside the played family. Without the service that answers
    // this, nobody counts as played.
    m_model->SetUsePrebakedTextures(!played && !IsServicePerson());
    m_model->CreateSkin(skin.c_str());
    m_model->ChangeClothing(true, false);
    // The record keeps only the low byte of the skin colour, so 0x1FF would be stored as 255.
    if (description != nullptr) TukSetRecordField(m_person, kSkinColourField, short(description->GetSkinColor() & 0xFF));
  }
  // The old head goes first, so a repeated InitModel leaves none behind.
  delete m_head;
  m_head = new ETuks3DHead(this);
}

// ---- the model cache ----------------------------------------------------------------------------

bool ETuk::ReadModelFromCache() {
  // Only outfit 0 is read from the cache, the same condition under which TryCacheModel stores a
  // model.
  if (IsServicePerson() || m_person->GetPersonData(kOutfitField) != 0) return false;
  TukCache* cache = GetServices().tukCache != nullptr ? GetServices().tukCache() : nullptr;
  TukModelPVN6* cached = cache != nullptr ? cache->GetModelFromCacheByGUID(TukPersonGuid(m_person)) : nullptr;
  if (cached == nullptr) return false;
  // The cache may hand back the very model this instance holds; deleting it then would leave
  // m_model dangling.
  if (cached != m_model) {
    delete m_model;
    m_model = cached;
  }
  // The cached model is pointed at the person's present description, which the rebuild then
  // dresses it from.
  m_model->SetTukDescription(TukDescription(m_person));
  return true;
}

// Offers the model to the cache under the person's GUID and answers whether it was taken. With
// releasing false the instance goes on using the model; with releasing true m_model ends up null,
// and a model the cache did not take is deleted. A person without a selector has no key, so
// nothing happens.
bool ETuk::TryCacheModel(bool releasing) {
  if (m_person == nullptr || m_person->GetSelector() == nullptr) return false;
  const uint32_t guid = TukPersonGuid(m_person);
  const bool cacheable = m_person->GetPersonData(kOutfitField) == 0 &&
                         (m_flags & kChangingOutfit) == 0 && m_skinChangeState == kSkinIdle;
  // The cache is asked for only where it is used: a model that cannot be cached is looked for
  // there only when it is dropped (so that the cache keeps no stale entry of it).
  auto theCache = [] { return GetServices().tukCache != nullptr ? GetServices().tukCache() : nullptr; };
  if (!cacheable) {
    TukCache* cache = releasing && m_model != nullptr ? theCache() : nullptr;
    // Only an entry that holds this very model is cleared; a different model under the same GUID
    // stays cached.
    if (cache != nullptr && cache->GetModelFromCacheByGUID(guid) == m_model)
      cache->ClearOneTukFromCache(guid);
    if (releasing || m_model == nullptr) {
      delete m_model;
      m_model = nullptr;
    }
    return false;
  }
  TukCache* cache = m_model != nullptr ? theCache() : nullptr;
  const bool taken = cache != nullptr && cache->TransferModelToCache(guid, m_model) != 0;
  if (releasing) {
    // A model the cache has taken belongs to it now, so only a refused one is deleted.
    if (!taken) delete m_model;
    m_model = nullptr;
  }
  return taken;
}

// ---- the clothing change ------------------------------------------------------------------------

void ETuk::DrawTuk(bool draw) {
  // An invisible person is never drawn.
  SetFlag(kDraw, draw && (m_person == nullptr || !m_person->IsInvisible()));
}

// Only records the request; UpdateSkinChange does the work. It refuses while an operation is
// queued or a change is under way, so a caller has to ask again later.
bool ETuk::CreateSkinAsync() {
  if (HasQueuedOperation() || m_skinChangeState != kSkinIdle) return false;
  m_skinChangeState = kSkinRequested;
  m_flags |= kChangingOutfit;
  return true;
}

// The entry point for queued commands: 0 builds the model, 1 changes the clothes, and other
// numbers do nothing.
void ETuk::tProcessCommand(unsigned int command) {
  if (command == 0)
    InitModel();
  else if (command == 1)
    ChangeClothing();
}

// The slow part of a clothing change, run as command 1. It prepares the new look in the model; the
// Tuk shows it after FinishClothingChange calls UseChangingModels.
void ETuk::ChangeClothing() {
  if (m_model != nullptr) m_model->ChangeClothing(false, false);
  if (m_person == nullptr) return;
  m_person->InitializeAnimations();
  if (RuqTukDescription* description = TukDescription(m_person)) {
    TukSetRecordField(m_person, kSkinColourField, short(description->GetSkinColor() & 0xFF));
    // A Tuk in new clothes (any outfit but index 1) gives the others something to talk about.
    if (Neighbor* record = m_person->GetNeighbor())
      if (record->GetNeighborPersonData(kOutfitField) != 1)
        if (Simulation::Socializing::SocialManager* social = record->GetSocialManager())
          social->AddTopic(kNewClothesTopic);
  }
}

// Outfit 1 needs the censor whatever is worn. Otherwise the names of the clothing sets decide: a
// nude torso counts for a female person, and a nude lower body counts unless the torso's set
// covers it.
bool ETuk::IsCensorRequired() const {
  if (m_person == nullptr) return false;
  if (m_person->GetPersonData(kOutfitField) == 1) return true;
  const RuqTukDescription* description = TukDescription(m_person);
  if (description == nullptr) return false;
  const TukBodyPart* torso = description->GetBodyPart(Character::kTorso);
  const TukBodyPart* lower = description->GetBodyPart(Character::kLowerBody);
  auto nude = [](const TukBodyPart* part) {
    const char* name = part != nullptr ? part->GetClothingSetName() : nullptr;
    return name != nullptr && strcasecmp(name, "nude") == 0;
  };
  if (m_person->IsFemale() && nude(torso)) return true;
  if (nude(lower)) {
    const auto* torsoSet = torso != nullptr ? torso->GetClothingSetData() : nullptr;
    // Bit 0x40 of the torso's set lifts the need for a nude lower body. Flags 0x41 contain it, so
    // no censor is needed; flags 0x01, or no torso set at all, require one.
    const uint32_t flags = torsoSet != nullptr ? uint32_t(torsoSet->flags) : 0;
    if ((flags & 0x40) == 0) return true;
  }
  return false;
}

// Adds bit 1, and bit 2 for a female person, and keeps the others: an old value of 4 becomes 5, or
// 7 for a female person.
void ETuk::SetCensorFlagsFor(short old) {
  short flags = short(old | 1);
  if (m_person->IsFemale()) flags = short(flags | 2);
  m_person->SetPersonData(kCensorField, flags);
}

// Unlike the idle step of UpdateSkinChange, which only adds flags, this also clears the whole
// field when the new clothes need no censor.
void ETuk::OnClothingChanged() {
  if (IsCensorRequired())
    SetCensorFlagsFor(m_person->GetPersonData(kCensorField));
  else
    m_person->SetPersonData(kCensorField, 0);
  // The animator takes the new flags at once, before its next frame.
  if (SAnimator2* animator = m_person->GetSAnimator()) animator->updateCensor();
  m_flags |= kThumbnailWanted;
}

// Shared by the normal end of a change and by AbortClothingChange. The command must have
// completed, since this puts the models it prepared into use. Clearing s_changingTuk lets the next
// waiting Tuk start.
void ETuk::FinishClothingChange() {
  if (m_model != nullptr) m_model->UseChangingModels();
  OnClothingChanged();
  m_flags |= kFreeMorphData;
  if (s_changingTuk == this) s_changingTuk = nullptr;
}

// The flag outlives the command until this runs in Update, so the rest of the code sees the
// operation end at one known point of the frame.
void ETuk::UpdateQueuedOperation() {
  if ((m_flags & kOperationQueued) != 0 && m_pendingCommands <= 0) m_flags &= ~kOperationQueued;
}

// Advances the change by at most one state a call: requested, running, finishing, idle. A rebuild
// asked for after a cached load enters at the top and can go from idle to running in the same
// call.
void ETuk::UpdateSkinChange() {
  const auto kind = EApp::EAppFrameActivity(kClothingChangeActivity);
  // Once one Tuk has counted its rebuild, the others leave here until the count is zero again, so
  // rebuilds are spread over frames. Their changes in progress wait as well.
  if (_pApp != nullptr && _pApp->GetFrameActivityCount(kind) > 0) return;
  // CreateSkinAsync stands last because it changes the state when it succeeds. If it refuses,
  // kRebuildRequested stays set and the next call tries again.
  if ((m_flags & kRebuildRequested) != 0 && (m_flags & kChangingOutfit) == 0 && CreateSkinAsync()) {
    if (_pApp != nullptr) _pApp->IncrementFrameActivityCount(kind);
    m_flags &= ~kRebuildRequested;
  }
  switch (m_skinChangeState) {
    case kSkinIdle:
      if (IsCensorRequired()) SetCensorFlagsFor(m_person->GetPersonData(kCensorField));
      break;
    case kSkinRequested:
      // The request stays pending while another Tuk is changing, and is looked at again on the
      // next call.
      if (s_changingTuk != nullptr) break;
      if (IsServicePerson()) {
        m_skinChangeState = kSkinIdle;
        m_flags &= ~(kChangingOutfit | kDontDrawCurtain);
        break;
      }
      // Drawing under way may use the model that the command is about to work on, so it is
      // finished first.
      TukFlushGraphics();
      s_changingTuk = this;
      m_skinChangeState = kSkinRunning;
      if (HasQueuedOperation()) TukFlushCommands();
      // Set before the command is handed over, so that kSkinRunning waits. Without it the next
      // call could put the changing models into use before they are ready.
      m_flags |= kOperationQueued;
      if (GetServices().queueCommand != nullptr) {
        GetServices().queueCommand(this, 1);
      } else {
        // No data manager: the command runs here, counted as the manager counts it.
        ++m_pendingCommands;
        tProcessCommand(1);
        --m_pendingCommands;
      }
      break;
    case kSkinRunning:
      if (HasQueuedOperation()) break;
      FinishClothingChange();
      // The changing data is let go on a later call, not together with the switch of models.
      m_skinChangeState = kSkinFinishing;
      break;
    case kSkinFinishing:
      if (m_model != nullptr) m_model->DeallocateChangingData();
      m_skinChangeState = kSkinIdle;
      m_flags &= ~(kChangingOutfit | kDontDrawCurtain);
      break;
    default:
      break;
  }
}

// Ends a change whatever its state. True means nothing had to be completed: the request was
// dropped, or there was none. False means the change had gone too far, so it was carried through
// and the new clothes are on.
bool ETuk::AbortClothingChange() {
  if (IsServicePerson()) return true;
  // A rebuild that has not begun is simply forgotten; the model from the cache stays as it is.
  if ((m_flags & kRebuildRequested) != 0 && (m_flags & kChangingOutfit) == 0) {
    m_flags &= ~kRebuildRequested;
    return true;
  }
  switch (m_skinChangeState) {
    case kSkinIdle:
      m_flags &= ~kChangingOutfit;
      return true;
    case kSkinRequested:
      m_flags &= ~kChangingOutfit;
      m_skinChangeState = kSkinIdle;
      if (s_changingTuk == this) s_changingTuk = nullptr;
      return true;
    case kSkinRunning:
      // The running change completes on the loader first, then is finished at once.
      TukFlushCommands();
      FinishClothingChange();
      [[fallthrough]];
    case kSkinFinishing:
      if (m_model != nullptr) m_model->DeallocateChangingData();
      m_skinChangeState = kSkinIdle;
      m_flags &= ~(kChangingOutfit | kDontDrawCurtain);
      return false;
    default:
      return true;
  }
}

// ---- the skill meter's display state ------------------------------------------------------------

void ETuk::SetPlumbBobState(unsigned int request) {
  uint32_t next = m_displayState;
  if (request == 1) {
    if (m_displayState == 0)
      next = 3;
    else if (m_displayState != 1 && m_displayState != 3 && m_displayState != 8)
      next = 8;
  } else if (request == 0) {
    if (m_displayState == 1)
      next = 5;
    else if (m_displayState != 0 && m_displayState != 5 && m_displayState != 7)
      next = 7;
  } else if (request == 10) {
    // State 10 is entered from any state and leaves the timer alone. SkillMeterOrderTableCallback
    // has no case for it, so neither marker nor meter is handled there until another request.
    m_displayState = 10;
    return;
  }
  if (next != m_displayState) {
    m_displayState = next;
    m_displayTimer = 0.0f;
  }
}

void ETuk::UpdatePlumbBob() {
  // Only the four passing states use the timer; 0, 1 and 10 last until a request.
  if (m_displayState == 3 || m_displayState == 5 || m_displayState == 7 || m_displayState == 8)
    m_displayTimer += _dt;
}

// Gives the scale of the meter and ends states 5 and 8 when their time is up, so it has to be
// called for those states to advance. State 5 shrinks evenly from 1 to 0.
float ETuk::UpdatePlumbBobScale() {
  const float t = m_displayTimer;
  if (m_displayState == 5) {
    if (t >= kDisplayStateTime) {
      m_displayState = 7;
      m_displayTimer = 0.0f;
      return 1.0f;
    }
    return 1.0f - t / kDisplayStateTime;
  }
  if (m_displayState == 8) {
    if (t >= kDisplayStateTime) {
      // The timer need not be reset: it stands still in state 1, and SetPlumbBobState zeroes it on
      // the way out.
      m_displayState = 1;
      return 1.0f;
    }
    // Grows past full size and settles back: 0.75 at 0.105 s, 1.5 at 0.21 s, 1.25 at 0.255 s and
    // 1.0 at 0.30 s.
    if (t < 0.21f) return 1.5f * t / 0.21f;
    return 1.0f + 0.5f * (1.0f - (t - 0.21f) / 0.09f);
  }
  return 1.0f;
}

// Only moves the state on, from 3 to 8 or from 7 to 0. It runs from the order table, so a Tuk that
// is not drawn stays in its state however long the timer has run.
void ETuk::DrawPlumbBob() {
  if ((m_displayState == 3 || m_displayState == 7) && m_displayTimer >= kDisplayStateTime) {
    m_displayState = m_displayState == 3 ? 8 : 0;
    m_displayTimer = 0.0f;
  }
}

void ETuk::DrawSkillMeter(ERC* rc) {
  // The selected Tuk advances the bob and turn that every meter shares.
  if (GetPlayerIndex() == 0) SkillMeterParams::UpdateBobAndRotation(_dt);
  // Called for the state changes it makes.
  UpdatePlumbBobScale();
  if (m_skillMeterRenderer != nullptr) m_skillMeterRenderer->DrawSkillMeter(rc);
}

// ---- the frame ----------------------------------------------------------------------------------

void ETuk::PlaceFromPerson() {
  if (m_person == nullptr) return;
  SAnimator2* animator = m_person->GetSAnimator();
  EVec3 p;
  if (animator != nullptr && animator->IsRouting()) {
    p = animator->GetEngineFormatPos();
    // While routing, the animator's position is used, but the height comes from the person's
    // elevation in sixteenths: 24 gives 1.5.
    p.z = m_person->GetElevation() / 16.0f;
  } else {
    p = m_person->GetLocationVec();
  }
  const float facing = animator != nullptr ? animator->GetRealDir() : 0.0f;
  EMat4 m;
  m.Id();
  // The turn comes before the move; the other way round the person would be swung about the
  // world's origin.
  m.PostRotateZ(facing);
  m.PostTranslate(p);
  m_orient = m;
  m_drawMatrix = m;
  m_adjDrawMatrix = m;
}

float ETuk::GetCharacterScale() const {
  return m_model != nullptr ? m_model->GetCharacterScale() : 1.0f;
}

void ETuk::PlaceCharacter(const EMat4& transform, const EBoundSphere& sphere, bool shadowBounds) {
  m_orient = transform;
  m_drawMatrix = transform;
  m_adjDrawMatrix = transform;
  // The bounds stay the box a person stands in (a tile wide, 1.8 high) round the new place, not
  // the skeleton's visibility sphere: the lights are taken, and the shadow map focused, on a
  // person's own size.
  (void)sphere;
  UpdateBounds();
  if (m_shadow != nullptr && shadowBounds) {
    // The shadow's box starts from a sphere of three times the radius, then its height is fixed to
    // world z 0 to 1, whatever floor the person stands on.
    EBound3 box(EBoundSphere(m_data.sphere.centre, m_data.sphere.radius * 3.0f));
    box.min.z = 0.0f;
    box.max.z = 1.0f;
    m_shadow->SetBounds(box);
  }
  // Tells Update that this frame's place is settled, so that it does not put the person back at
  // the simulation's position.
  m_placedFrame = static_cast<int32_t>(_framecount);
}

bool ETuk::WasPlacedThisFrame() const { return m_placedFrame == static_cast<int32_t>(_framecount); }

void ETuk::Update() {
  if (m_person == nullptr) return;
  // A pending animation initialisation binds the controller now (the person's tick clears the
  // request; binding again is a no-op while the rig stays the same).
  if (m_person->GetAnimationRequest() == 1) m_person->DoInitializeAnimations();
  if (SAnimator2* animator = m_person->GetSAnimator()) animator->Update();
  // Before this point only the animation has run, which needs no model.
  if ((m_flags & kModelLoaded) == 0) return;
  // The rest runs only on the application thread (once it has one): the loader thread may be
  // building this person's model at the same time.
  if (_pApp != nullptr && _pApp->GetOSThread() != nullptr && !_pApp->IsCallingThread()) return;
  // The finished command has to be noticed first, or UpdateSkinChange would still see the
  // operation queued and lose a frame.
  UpdateQueuedOperation();
  UpdateSkinChange();
  if (HasQueuedOperation() || !m_person->IsInWorld()) return;
  const short censor = m_person->GetPersonData(kCensorField);
  // Draw forces the alpha of a censored, half-faded Tuk to 0. When the censor goes, full alpha is
  // restored here, or the Tuk would stay unseen.
  if (censor == 0 && m_prevCensorFlags != 0) SetInstAlpha(1.0f);
  m_prevCensorFlags = censor;
  UpdatePlumbBob();
  UpdateShadow();
  if ((m_flags & kThumbnailWanted) != 0 && !IsServicePerson() && !GetIsChangingOutfit() &&
      !HasQueuedOperation()) {
    // The old picture goes before a new one is made. The request is cleared below even if no image
    // comes out, so a failure is not repeated each frame.
    if (ObjSelector* selector = m_person->GetSelector()) selector->DestroyThumbnail();
    CreateThumbnail();
    m_flags &= ~kThumbnailWanted;
  }
  UpdateContainedObjects();
  // The animator has placed and posed the character (or left an unseen one unposed); a person
  // whose animator did not run keeps the simulation's place and is posed here.
  if (WasPlacedThisFrame()) return;
  EAnimController& controller = m_person->GetAnimController();
  // The controller may already have been advanced this frame; a second update would run the
  // animation too fast.
  if (controller.GetLastUpdateFrame() != static_cast<int>(_framecount))
    controller.Update(nullptr, nullptr, EVec3(1.0f, 1.0f, 1.0f));
  // The order matters: the pose and the bounds are both computed from the m_orient set here.
  PlaceFromPerson();
  DoAnimation();
  UpdateBounds();
}

void ETuk::CreateThumbnail() {
  if ((m_flags & kModelLoaded) == 0 || m_model == nullptr || m_person == nullptr) return;
  ObjSelector* selector = m_person->GetSelector();
  if (selector == nullptr) return;
  TukImageMaker maker(m_model);
  if (const RuqTukDescription* description = m_model->GetTukDescription())
    maker.SetSpecies(description->GetSpecies());
  maker.SetImageModels(0);
  ETexture* image = maker.CreateImage(false);
  // The selector's shader owns the image from here on; no image (no render surface) leaves the
  // selector without a picture.
  if (image != nullptr) selector->SetThumbnail(image);
}

// The person's place is the middle of the box's floor: at (10, 5, 0) the box runs from (9.5, 4.5,
// 0) to (10.5, 5.5, kPersonHeight). The sphere round it is what LightPerson takes the lights for.
void ETuk::UpdateBounds() {
  const EVec3 at = static_cast<const EVec3&>(m_orient[3]);
  const EBound3 box(at - EVec3(0.5f, 0.5f, 0.0f), at + EVec3(0.5f, 0.5f, kPersonHeight));
  StoreBounds(box);
  box.CalcBoundSphere(m_data.sphere);
}

void ETuk::UpdateShadow() {
  if (m_shadow == nullptr) return;
  // The shadow goes whenever the body would not be drawn for the same reasons, so that none is
  // seen without its Tuk. A queued clothing change hides it too, although the body is still drawn
  // then.
  const bool hidden = m_person->GetData(kAttrHideShadow) != 0 || (m_flags & kJustBuilt) != 0 ||
                      (m_flags & kDraw) == 0 || HasQueuedOperation();
  if (hidden)
    m_shadow->AddFlags(kNoShadow);
  else
    m_shadow->ClearFlags(kNoShadow);
  EMat4 raised = m_orient;
  raised.PostTranslate(EVec3(0.0f, 0.0f, 0.1f));
  m_shadow->SetOrient(raised);
}

void ETuk::DoAnimation() {
  if ((m_flags & kModelLoaded) == 0 || m_person == nullptr || !m_person->IsInWorld()) return;
  const EMat4 orient = m_orient;
  m_person->GetAnimController().Compute(orient);
}

// Answers 0 while an operation is queued. Otherwise it tests a tight box round the posed skeleton,
// or the stored sphere when there are no node matrices yet.
int ETuk::VisibilityTest(E3DWindow& window) {
  if (HasQueuedOperation()) return 0;
  EAnimController* controller = m_person != nullptr ? &m_person->GetAnimController() : nullptr;
  if (controller != nullptr && controller->GetNodeMatrices() != nullptr && controller->GetNodeCount() > 0) {
    EBound3 box;
    controller->CalcTightBoundBox(m_orient, box, nullptr);
    return window.Test(box);
  }
  EBoundSphere sphere(0.0f);
  GetBoundSphere(sphere);
  return window.Test(sphere);
}

void ETuk::LightPerson() {
  ELights& lights = m_data.lights[0];
  // A ghost's colour replaces the level's light for the body and the props alike.
  if (m_person->IsGhost()) {
    lights = _ETuk_GreenLight;
    m_propLights = lights;
    return;
  }
  lights = ELights();
  CalcLights(m_data.sphere.centre, lights, false, false);
  if (lights.numDirLights > 2) lights.numDirLights = 2;
  lights.numPointLights = 0;
  // Copied before the tuning below, so the props keep the level's own light while the body's is
  // scaled and raised to the minimum.
  m_propLights = lights;
  const TukLightingTuning& tuning = g_tukLightingTuning;
  EVec3 ambient = lights.ambient.colour * tuning.ambientScale;
  const float intensity = CalcColorIntensity(ambient);
  if (intensity < tuning.minAmbientIntensity) {
    const float minimum = tuning.minAmbientIntensity;
    // Raising by a factor keeps the hue: with intensity 0.1 and a minimum of 0.2 the colour is
    // doubled. Near zero that would divide by almost nothing, so a plain grey of the minimum is
    // used.
    ambient = intensity < 1e-6f ? EVec3(minimum, minimum, minimum) : ambient * (minimum / intensity);
  }
  lights.ambient.colour = ambient;
  for (int i = 0; i < lights.numDirLights; ++i) lights.dir[i].colour = lights.dir[i].colour * tuning.lightScale;
  for (int i = 0; i < lights.numPointLights; ++i)
    lights.point[i].colour = lights.point[i].colour * tuning.lightScale;
}

// An opaque Tuk is drawn here at once and a translucent one goes to the level's order table. The
// lights are computed first because the entries only point to them, and the table reads them
// later.
void ETuk::Draw(ELevelDrawData& drawData) {
  if ((m_flags & kModelLoaded) == 0 || m_person == nullptr || !m_person->IsInWorld() ||
      m_person->GetAnimController().GetCharacter() == nullptr || IsHidden())
    return;
  LightPerson();
  m_flags |= kDrawn;
  // kDrawn is taken back for the first Draw after a build, for a Tuk switched off, and for a
  // queued operation other than a clothing change. During a change the old clothes go on being
  // drawn. The callbacks still run, but skip the body, props and censor.
  if ((m_flags & kJustBuilt) != 0 || (m_flags & kDraw) == 0 ||
      (HasQueuedOperation() && (m_flags & kChangingOutfit) == 0))
    m_flags &= ~(kDrawn | kJustBuilt);
  float alpha = GetInstAlpha();
  // A censored Tuk is drawn whole or not at all: an alpha of 0.5 becomes 0, while 1 stays 1.
  if (m_person->GetPersonData(kCensorField) != 0 && alpha > 0.0f && alpha < 1.0f) {
    SetInstAlpha(0.0f);
    alpha = 0.0f;
  }
  m_bodyEntry.lights = &m_data.lights[0];
  m_censorEntry.lights = &m_data.lights[0];
  m_propEntry.lights = &m_propLights;
  if (alpha == 0.0f) return;
  ERLevel* level = GetLevel();
  // The censor entry is not inserted here, since a Tuk with censor flags has alpha 0 or 1 by now.
  if (alpha < 1.0f) {
    if (level != nullptr) {
      level->InsertInOrderTable(m_bodyEntry);
      level->InsertInOrderTable(m_propEntry);
      level->InsertInOrderTable(m_skillMeterEntry);
    }
    return;
  }
  // Set before the callback, which draws with the lights the draw data holds. An entry in the
  // order table carries its lights with it.
  drawData.SetLights(m_bodyEntry.lights);
  m_bodyEntry.callback(drawData, &m_bodyEntry);
  drawData.ForgetViewMatrix();
  // Translucent props are drawn sorted with the rest of the translucent pass; opaque ones at once.
  SAnimator2* animator = m_person->GetSAnimator();
  if (animator != nullptr && animator->PropsHaveAlpha()) {
    if (level != nullptr) level->InsertInOrderTable(m_propEntry);
  } else {
    drawData.SetLights(m_propEntry.lights);
    m_propEntry.callback(drawData, &m_propEntry);
  }
  if (level != nullptr) {
    level->InsertInOrderTable(m_censorEntry);
    level->InsertInOrderTable(m_skillMeterEntry);
  }
}

// Refuses while this Tuk's clothing command is queued, because the command still refers to the
// instance. After that the model decides; without a model it may go.
bool ETuk::CanDestroy() {
  if (HasQueuedOperation() && (m_flags & kChangingOutfit) != 0) return false;
  return m_model == nullptr || m_model->CanDestroy();
}

EInstance* ETuk::GetShadow() { return m_shadow; }

// Takes x and y from bone 3 when there is an animator, otherwise from the Tuk's place. The height
// is fixed at 0.9, whatever the pose or floor.
void ETuk::GetObCenter(EVec3& centre) {
  EVec3 bone = static_cast<const EVec3&>(m_orient[3]);
  if (m_person != nullptr)
    if (SAnimator2* animator = m_person->GetSAnimator()) animator->GetBonePos(SAnimator::BoneIdx(3), bone);
  centre = EVec3(bone.x, bone.y, 0.9f);
}

void ETuk::DrawGeometry(ERC* rc) {
  if (m_model == nullptr || m_person == nullptr) return;
  EAnimController& controller = m_person->GetAnimController();
  TukRenderer::RenderNoShader(rc, m_model, controller, nullptr, controller.GetNodeMatrices(),
                              unsigned(controller.GetNodeCount()));
}

// The shadow leaves the caster list and the level before it is deleted, so neither keeps a
// dangling pointer. Clearing the member makes a second call harmless.
void ETuk::DestroyShadow() {
  if (m_shadow == nullptr) return;
  if (ERLevel* level = m_shadow->GetLevel()) level->RemoveShadowCaster(m_shadow);
  m_shadow->RemoveFromLevel();
  m_shadow->SafeDelete();
  m_shadow = nullptr;
}

// ---- order-table callbacks ----------------------------------------------------------------------

void ETuk::TukOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry) {
  auto* tuk = reinterpret_cast<ETuk*>(entry->userData);
  if (tuk == nullptr || tuk->m_person == nullptr) return;
  ERC* rc = drawData.GetRenderContext();
  if ((tuk->m_flags & kDrawn) != 0) {
    EAnimController& controller = tuk->m_person->GetAnimController();
    EMat4* matrices = controller.GetNodeMatrices();
    // An unposed skeleton has nothing to draw with, and the cursor marker is left out as well.
    if (matrices == nullptr || controller.GetNodeCount() <= 0) return;
    if ((tuk->m_flags & kHidden) == 0 && tuk->m_model != nullptr) {
      // Vertex morphing (the face's expressions) is on only for the selected person, and on
      // again for whatever draws next.
      if (rc != nullptr) rc->SetVertexMorphingOnOrOff(TukSelectedPerson() == tuk->m_person);
      TukRenderer::Render(rc, tuk->m_model, controller, nullptr, matrices,
                          unsigned(controller.GetNodeCount()), true, true);
      const Services& s = GetServices();
      tuk->m_person->SetLastGameTimeRendered(s.gameTime != nullptr ? s.gameTime() : 0);
      if (rc != nullptr) rc->SetVertexMorphingOnOrOff(true);
    }
    // The flag is set when a model is built or clothes are changed. The morph data is freed once,
    // at a later draw, and not at the moment of the change.
    if ((tuk->m_flags & kFreeMorphData) != 0 && tuk->m_model != nullptr) {
      tuk->m_flags &= ~kFreeMorphData;
      tuk->m_model->DeallocateMorphResources();
    }
  }
  tuk->DrawTukAndNpcCommonItems(drawData);
  // The renderer set matrices, shader and lights on its own. The draw data must forget what it
  // believes is set, or the next entry would skip settings it needs.
  drawData.ForgetModelMatrix();
  drawData.DirtyShader();
  drawData.ForgetLights();
}

void ETuk::ServiceNpcOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry) {
  auto* tuk = reinterpret_cast<ETuk*>(entry->userData);
  if (tuk == nullptr || tuk->m_person == nullptr) return;
  // A service Tuk has one plain model, drawn through the controller with m_orient, and no body
  // parts.
  if ((tuk->m_flags & kDrawn) != 0 && tuk->GetModel() != nullptr)
    tuk->m_person->GetAnimController().Draw(drawData.GetRenderContext(), tuk->GetModel(), tuk->m_orient);
  tuk->DrawTukAndNpcCommonItems(drawData);
  drawData.ForgetModelMatrix();
  drawData.DirtyShader();
}

void ETuk::DrawTukAndNpcCommonItems(ELevelDrawData& drawData) {
  if (m_person == nullptr) return;
  // No marker while the game-wide highlight mode is on, while the player steers the camera of a
  // social interaction, or on a carried Tuk.
  const Services& s = GetServices();
  if (s.highlightMode != nullptr && s.highlightMode() != 0) return;
  const CameraServices& camera = GetCameraServices();
  const CameraDirector* director = camera.activeDirector != nullptr ? camera.activeDirector() : nullptr;
  if (director != nullptr && director->IsInSocialModePlayerControlledCameraMode()) return;
  if (cXObject* carrier = m_person->GetContainer(); carrier != nullptr && carrier->IsPerson()) return;
  const uint16_t flags = GetCursFlags();
  // Either flag brings the marker. The first makes it pulse in the plumb bob's colour; the second
  // alone gives the steady one.
  if ((flags & (ITuksObjectModel::kCursHighlight | ITuksObjectModel::kCursHighlight2)) != 0)
    DrawCursorHighLight(drawData, (flags & ITuksObjectModel::kCursHighlight) != 0);
}

void ETuk::DrawCursorHighLight(ELevelDrawData& drawData, bool active) {
  const auto option = cXObject::sPresentationHooks.debugOption;
  if (option != nullptr && option("disable_object_highlighting")) return;
  const Services& s = GetServices();
  const bool selected = s.selectedPerson != nullptr && s.selectedPerson() == m_person;
  // The selected Tuk is marked only while the player has the pointing interactor; without that
  // service it is not marked at all.
  if (selected && (s.playerHasInteractor == nullptr || !s.playerHasInteractor(kPointingInteractor)))
    return;
  if (HasQueuedOperation()) return;
  EVec3 colour = PlumbBob::s_plumbBobParms.colour;
  const EVec3 pos(m_orient[3].x, m_orient[3].y, m_orient[3].z);
  m_highlightTimer += ITuksObjectModel::FrameTime();
  if (!active) {
    m_highlightTimer = 0.0f;
    colour = EVec3(0.0f, 1.0f, 1.0f);
  }
  if (m_highlightTimer > 0.4f) {
    m_highlightTimer = 0.0f;
    // The flag swaps the two ends of the pulse every 0.4 s, so a swing from 1.1 to 1.6 is followed
    // by one from 1.6 to 1.1, and a full pulse takes 0.8 s.
    SetFlag(kPulseDirection, (m_flags & kPulseDirection) == 0);
  }
  static constexpr float kScales[2] = {1.1f, 1.6f};
  const int d = (m_flags & kPulseDirection) != 0 ? 1 : 0;
  float scale = BlendFloat(HermiteBlend(m_highlightTimer / 0.4f, 0.0f, 0.0f), kScales[d], kScales[1 - d]);
  float height = 1.0f;
  // Kept before the model's own scale is applied, and even when there is no marker model.
  m_highlightScale = scale;
  if (m_cursorModel == nullptr) return;
  // A model with integer vertices needs its own scale as well, in height as in width.
  if (m_cursorModel->IsIntVerts()) {
    scale *= m_cursorModel->GetScale();
    height *= m_cursorModel->GetScale();
  }
  // The draw data is given pointers to this matrix and the lights below, so both are static and
  // outlast the call. All Tuks share them, and each marker overwrites the last.
  static EMat4 s_matrix;
  s_matrix.Id();
  s_matrix.PreScale(EVec3(scale, scale, height));
  // The position is written after the scaling, so it is not scaled with the marker.
  s_matrix[3] = EVec4(pos.x, pos.y, pos.z + 0.1f, 1.0f);
  static ELights s_lights;
  s_lights = ELights();
  s_lights.ambient.colour = colour;
  drawData.SetModelMatrix(&s_matrix);
  drawData.SetLights(&s_lights, true);
  if (ERC* rc = drawData.GetRenderContext()) m_cursorModel->Draw(rc);
}

void ETuk::PropOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry) {
  auto* tuk = reinterpret_cast<ETuk*>(entry->userData);
  if (tuk == nullptr || tuk->m_person == nullptr || (tuk->m_flags & kDrawn) == 0) return;
  EAnimController& controller = tuk->m_person->GetAnimController();
  if (controller.GetNodeMatrices() == nullptr || controller.GetNodeCount() <= 0) return;
  ERC* rc = drawData.GetRenderContext();
  // Props hang on the skeleton, so its matrices are loaded before the animator draws them.
  if (rc != nullptr) rc->ModelMatrixList(controller.GetNodeMatrices(), controller.GetNodeCount());
  if (SAnimator2* animator = tuk->m_person->GetSAnimator()) animator->DrawProps(rc, false, nullptr);
  drawData.ForgetModelMatrix();
  drawData.DirtyShader();
  drawData.ForgetLights();
}

void ETuk::CensorOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry) {
  auto* tuk = reinterpret_cast<ETuk*>(entry->userData);
  if (tuk == nullptr || tuk->m_person == nullptr || (tuk->m_flags & kDrawn) == 0) return;
  ERC* rc = drawData.GetRenderContext();
  // The censor is drawn at full alpha, then the instance's own alpha is put back for what follows.
  if (rc != nullptr) rc->SetAlpha(1.0f);
  if (SAnimator2* animator = tuk->m_person->GetSAnimator()) animator->DrawCensor(rc);
  if (rc != nullptr) rc->SetAlpha(tuk->GetInstAlpha());
  drawData.ForgetModelMatrix();
  drawData.DirtyShader();
}

void ETuk::SkillMeterOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry) {
  auto* tuk = reinterpret_cast<ETuk*>(entry->userData);
  if (tuk == nullptr) return;
  const uint32_t state = tuk->m_displayState;
  // States 0, 3 and 7 show no meter and only let the state move on; 1, 5 and 8 draw it.
  if (state == 0 || state == 3 || state == 7)
    tuk->DrawPlumbBob();
  else if (state == 1 || state == 5 || state == 8)
    tuk->DrawSkillMeter(drawData.GetRenderContext());
  drawData.DirtyShader();
  drawData.ForgetModelMatrix();
  drawData.ForgetViewMatrix();
  drawData.ForgetLights();
}
