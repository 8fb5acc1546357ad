/*
 * Builds and draws one piece of mid-lot scenery from a MidLotObject that it points to and does not
 * own. Init chooses the model for the detail level, builds the matrices, then sets up model,
 * character and animation in that order, because each step reads what the one before it left.
 * Update advances the character, fires the animation notes passed over in the frame and computes
 * the pose. Draw either submits a digest at once or hands a record to the level's order table,
 * which later calls back into MidlotOrderTableCallback. References taken on the model and shaders
 * are returned in Deallocate.
 */
#include "game/level/EMidLotInstance.h"

#include <algorithm>
#include <new>

#include "base/memory/QvHeap.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ESubModel.h"
#include "engine/graphics/EWindow.h"
#include "engine/resource/ERAnim.h"
#include "engine/resource/EResourceManager.h"
#include "engine/resource/ENoteTracksManager.h"
#include "engine/resource/ERNoteTracks.h"
#include "game/animation/EParticleObj.h"
#include "game/level/ELevelDrawData.h"
#include "game/level/EILight.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/simulator/objects/cXObject.h"
#include "game/world/EOrderTableData.h"

namespace {

// Gives null both without an engine and without a current level, so callers need one test only.
ERLevel* CurrentLevel() { return _pEngine != nullptr ? _pEngine->GetCurrentLevel() : nullptr; }

}  // namespace

void* EMidLotInstance::operator new(std::size_t size) {
  return MainHeap()->MallocAlignedWrapper(uint32_t(size), 16, 0, 0);
}

void EMidLotInstance::operator delete(void* p) { MainHeap()->Free(p); }

// Keeps the address of the object, not a copy: the object has to outlive the instance, since
// Update, Init and IsSkinned read it again.
EMidLotInstance::EMidLotInstance(const MidLotObject& object) : m_object(&object) {
  m_drawMatrix.Id();
  m_positionMatrix.Id();
}

// Lights leave the world lighting before they are deleted, so that the lighting does not keep a
// pointer to a dead light. With no current level or no lighting, they are only deleted. The
// closing Deallocate finds nothing to do when SafeDelete has already run it, because the pointers
// and the digest count were reset.
EMidLotInstance::~EMidLotInstance() {
  WorldLighting* lighting = CurrentLevel() != nullptr ? CurrentLevel()->GetWorldLighting() : nullptr;
  for (EILight* light : m_lights) {
    if (lighting != nullptr) lighting->RemoveLight(light);
    light->SafeDelete();
  }
  m_lights.clear();
  for (NoteEffect& e : m_effects) delete e.effect;
  m_effects.clear();
  m_controller.Deallocate(this);
  Deallocate();
}

// The two matrices differ on purpose: the draw matrix carries turn, scale and position, while the
// position matrix carries the place alone and is what the particle effects use.
void EMidLotInstance::Init(MidLotObject::eMidLotLOD lod) {
  m_lod = lod;
  m_data.modelId = lod == MidLotObject::kHighRes ? m_object->GetHiResModelId()
                                                 : m_object->GetLowResModelId();
  SetInstAlpha(1.0f);
  const EVec3& r = m_object->GetRotation();
  m_drawMatrix.Id();
  m_drawMatrix.PostRotateX(r.x);
  m_drawMatrix.PostRotateY(r.y);
  m_drawMatrix.PostRotateZ(r.z);
  m_drawMatrix.PreScale(m_object->GetScale());
  const EVec3& p = m_object->GetTransForm();
  // The position is written straight into entry 3 after the turns and the scale, so neither of
  // them alters it.
  m_drawMatrix[3] = EVec4(p.x, p.y, p.z, 1.0f);
  m_positionMatrix.Id();
  m_positionMatrix[3] = EVec4(p.x, p.y, p.z, 1.0f);
  SetupModel();
  SetupCharacter();
  SetupAnimation();
}

void EMidLotInstance::SetupCharacter() {
  // Character id 0 means no character: the controller is left unbound, and Update and IsSkinned
  // test the same id.
  if (m_object->GetCharId() == 0) return;
  m_controller.Init(this, m_object->GetCharId(), kAnimatedObject, 0);
  m_controller.SetModelScaler(m_data.model != nullptr ? m_data.model->GetScale() : 1.0f);
}

// Needs SetupModel to have run, as it reads the light records of m_data.model. Each call appends
// to m_lights, which owns the lights until the destructor.
void EMidLotInstance::SetupLights() {
  ERModel* model = m_data.model;
  if (model == nullptr || model->GetLights().GetSize() == 0 || model->GetLightsEx().GetSize() == 0)
    return;
  ERLevel* level = CurrentLevel();
  WorldLighting* lighting = level != nullptr ? level->GetWorldLighting() : nullptr;
  // The object's turn and position, without its scale.
  const EVec3& r = m_object->GetRotation();
  const EVec3& p = m_object->GetTransForm();
  EMat4 place;
  place.Id();
  place.PostRotateX(r.x);
  place.PostRotateY(r.y);
  place.PostRotateZ(r.z);
  place[3] = EVec4(p.x, p.y, p.z, 1.0f);
  const int count = model->GetLights().GetSize();
  for (int i = 0; i < count; ++i) {
    // A light without its extended record takes the last one there is.
    const int ex = i < model->GetLightsEx().GetSize() ? i : model->GetLightsEx().GetSize() - 1;
    TuksLightInfo info = model->GetLights()[i];
    TuksLightInfoEx infoEx = model->GetLightsEx()[ex];
    EILight* light = EILight::CreateLight(info, infoEx);
    if (light == nullptr) continue;
    // Only a point light is moved: its local position is read from entry 3 of its own transform
    // and carried by the piece's placement. Its falloff start is kept and its end becomes 4 x 16 =
    // 64.
    if (info.type == TuksLightInfo::kPoint) {
      auto* point = static_cast<EIPointLight*>(light);
      const EVec4& local = point->GetLocalTransform()[3];
      point->SetPosition(place * EVec3(local.x, local.y, local.z));
      point->SetFalloff(point->GetFalloffStart(), 4.0f * kPointLightRadius);
    }
    // Without world lighting the light is still kept in m_lights, so the destructor frees it.
    if (lighting != nullptr) lighting->InsertLight(light);
    m_lights.push_back(light);
  }
}

// A null track clears m_drawable, which makes Draw return early; nothing in this class sets it to
// true again.
void EMidLotInstance::SetupAnimation() {
  if (m_controller.HasTracks()) {
    EACTrack* track = m_controller.SetTrackAnim(kTrackFlagDefault, m_object->GetAnimId(),
                                                kTrackBlendDefault, -1.0f, nullptr);
    if (track == nullptr) m_drawable = false;
  }
  m_controller.Enable(true, m_drawMatrix);
  if (m_data.model != nullptr) m_controller.SetModelScaler(m_data.model->GetScale());
  m_noteClock = 0;
}

// The controller advances before the notes are processed, and the pose is computed last from the
// advanced state.
void EMidLotInstance::Update() {
  if (m_object->GetCharId() != 0 && m_controller.HasTracks()) {
    m_controller.Update(nullptr, nullptr, EVec3(1.0f, 1.0f, 1.0f));
    ProcessAnimationNotes(_dt);
  }
  DoAnimation();
}

void EMidLotInstance::DoAnimation() {
  // Compute needs both nodes and tracks; a piece without a character has neither bound here and
  // keeps its plain draw matrix.
  if (m_controller.GetNodeCount() <= 0 || !m_controller.HasTracks()) return;
  m_controller.Compute(m_drawMatrix);
}

uint32_t EMidLotInstance::AdvanceNoteClock(const EAnimNoteVector& notes, uint32_t clock,
                                           uint32_t step, uint32_t length,
                                           const std::function<void(const EAnimNote&)>& fire) {
  // Nothing loops in an animation without length (and nothing may be taken modulo 0).
  if (length == 0) return 0;
  // Works on the half-open span after the old clock up to and including the new one, so a note on
  // the boundary of two frames fires once. Example: clock 900, step 200, length 1000 gives 1100,
  // which wraps to 100; notes after 900 and notes up to 100 fire. A clock exactly equal to the
  // length does not wrap until the next step.
  const uint32_t prev = clock;
  uint32_t now = prev + step;
  const bool wrapped = now > length;
  if (wrapped) now %= length;
  for (int i = 0; i < notes.GetSize(); ++i) {
    const EAnimNote* note = notes[i];
    if (note == nullptr) continue;
    // Only a sound note leads, and never to before the start.
    int32_t t = note->time;
    // With the 400 ms lead, a sound note at 1000 fires at 600, and one at 300 would land at -100
    // and is held at 0. The sum is signed for that reason and is made unsigned only after the
    // clamp.
    if (note->kind == EAnimNote::kSoundNote) t -= int32_t(kSoundLead);
    if (t < 0) t = 0;
    const uint32_t at = uint32_t(t);
    // One pass over the list fires a note at most once per call, even when the step spans several
    // lengths.
    const bool due = wrapped ? (at > prev || at <= now) : (prev < at && at <= now);
    if (due) fire(*note);
  }
  return now;
}

// The frame time is in seconds; the factor 1000 and the track's speed turn it into animation
// milliseconds. At 0.02 s and speed 1.5 the step is 30, with any fraction cut off.
void EMidLotInstance::ProcessAnimationNotes(float frameTime) {
  EACTrack* track = m_controller.GetExecutingTrack();
  if (track == nullptr || track->m_anim == nullptr) return;
  const auto* notes = static_cast<const ERNoteTracks*>(g_notetracksman.GetRef(track->m_animId));
  const uint32_t step = uint32_t(1000.0f * frameTime * track->m_speed);
  const uint32_t length = uint32_t(std::max(0, track->m_anim->GetDuration()));
  // Without note tracks the clock still advances round the animation's length, so it stays in step
  // should notes be found in a later frame.
  if (notes == nullptr) {
    m_noteClock = length != 0 ? (m_noteClock + step) % length : 0;
    return;
  }
  m_noteClock = AdvanceNoteClock(notes->GetNoteTracks(), m_noteClock, step, length,
                                 [this](const EAnimNote& note) { HandleAnimationEvent(note, 0); });
}

void EMidLotInstance::HandleAnimationEvent(const EAnimNote& note, unsigned int value) {
  switch (note.kind) {
    case EAnimNote::kSoundNote:
      // The hook may be unset, in which case the note passes silently.
      if (auto play = cXObject::sPresentationHooks.playBySource)
        play(EResourceManager::CalcId(note.name.c_str(), true), 0, int(value), false, note.name.c_str());
      break;
    case 10:
    case 16:
    case 17:
    case 18:
      HandleEffectsEvent(note);
      break;
    default:
      break;
  }
}

// The id computed from the note's text is the key of a running effect. Kind 18 deletes the effect
// of that id, if there is one; the other kinds start it unless it is already running, so a looping
// animation does not pile up copies.
void EMidLotInstance::HandleEffectsEvent(const EAnimNote& note) {
  const uint32_t attachment = EResourceManager::CalcId(note.name.c_str());
  auto running = m_effects.begin();
  while (running != m_effects.end() && running->attachment != attachment) ++running;
  if (note.kind == 18) {
    if (running != m_effects.end()) {
      delete running->effect;
      m_effects.erase(running);
    }
    return;
  }
  if (running != m_effects.end()) return;
  auto* effect = new Effects::EParticleObj();
  // Only an effect that was created successfully enters the list; a failed one is deleted at once
  // and may be tried again by the next note.
  if (effect->CreateEffects(m_positionMatrix, 0.0f, attachment, true))
    m_effects.push_back({attachment, effect});
  else
    delete effect;
}

// The reference taken by AddRef is the one Deallocate gives back. A failed load returns before the
// bounds, leaving the instance without a model, which Draw and DrawShadow skip.
void EMidLotInstance::SetupModel() {
  if (m_data.modelId != 0 && _modelman.IsEnabled()) {
    auto* model = static_cast<ERModel*>(_modelman.AddRef(m_data.modelId, nullptr, 0));
    if (model == nullptr) return;
    m_data.model = model;
    BuildDigests();
  }
  // Must come before the scaling below: SetupBounds applies the model's scale to its own copy of
  // the draw matrix, so a matrix already scaled would count it twice. A piece with a character
  // takes the scale through the controller instead.
  SetupBounds();
  if (m_object->GetCharId() == 0 && m_data.model != nullptr)
    m_drawMatrix.PreScale(m_data.model->GetScale());
}

void EMidLotInstance::BuildDigests() {
  ERModel* model = m_data.model;
  if (model == nullptr) return;
  const int count = model->GetShaderCount();
  if (count <= 0) return;
  // Room is reserved for the model's shader count, but digestCount takes the number really filled,
  // which may be smaller; the loop stops at the reserved count even if the strip sets go on.
  m_data.digests = static_cast<DigestGeomShaderPtr*>(
      MainHeap()->MallocAlignedWrapper(uint32_t(count * sizeof(DigestGeomShaderPtr)), 16, 0, 0));
  if (m_data.digests == nullptr) return;
  int filled = 0;
  auto& subs = model->GetSubModels();
  for (int s = 0; s < subs.GetSize(); ++s) {
    auto& sets = subs[s].GetStripSets();
    for (int k = 0; k < sets.GetSize() && filled < count; ++k) {
      ESubModelShader& set = sets[k];
      set.SetParent(&subs[s]);
      ERShader* shader = set.GetShader();
      // Both ways of finding the shader take a reference, so that Deallocate can release one per
      // digest without knowing which way was used. A digest may end up with a null shader.
      if (shader != nullptr)
        _shaderman.AddRef(shader);
      else if (set.GetShaderId() != 0 && _shaderman.IsEnabled())
        shader = static_cast<ERShader*>(_shaderman.AddRef(set.GetShaderId(), nullptr, 0));
      DigestGeomShaderPtr& d = *::new (&m_data.digests[filled]) DigestGeomShaderPtr();
      d.node = uint16_t(subs[s].GetNodeIndex());
      d.shader = shader;
      d.flags = UpdateShaderFlags(shader);
      d.displayList = set.GetDisplayList();
      ++filled;
    }
  }
  m_data.digestCount = uint16_t(filled);
  if (model->DontFrontPlaneFade()) ShouldFrontPlaneFade(false);
  if (model->DontInterestFade()) ShouldInterestFade(false);
}

void EMidLotInstance::SetupBounds() {
  if (m_data.model == nullptr) return;
  EMat4 m = m_drawMatrix;
  m.PreScale(m_data.model->GetScale());
  m_data.model->CalcOrientedBoundSphere(m, m_data.sphere);
  m_data.position = m_data.sphere.centre;
  m_data.model->CalcOrientedBoundBox(m, m_bounds);
}

// The digests point at display lists that belong to the model's strip sets, so they go before the
// model's reference. Resetting the pointers and the count makes a second call do nothing.
void EMidLotInstance::Deallocate() {
  for (int i = 0; i < m_data.digestCount; ++i)
    if (m_data.digests[i].shader != nullptr)
      _shaderman.DelRef(m_data.digests[i].shader, EResourceManager::kDelRefNormal);
  if (m_data.digests != nullptr) MainHeap()->Free(m_data.digests);
  m_data.digests = nullptr;
  m_data.digestCount = 0;
  if (m_data.model != nullptr) _modelman.DelRef(m_data.model, EResourceManager::kDelRefNormal);
  m_data.model = nullptr;
}

// The flag stops a second entry while the first is still tearing the instance down.
void EMidLotInstance::SafeDelete() {
  if (m_deleting) return;
  m_deleting = true;
  Deallocate();
  delete this;
}

int EMidLotInstance::VisibilityTest(E3DWindow& window) { return window.Test(m_bounds); }

void EMidLotInstance::Draw(ERC* rc) {
  m_immediateDigests = 0;
  if (m_data.model == nullptr || GetInstAlpha() == 0.0f || !m_drawable) return;
  ERLevel* level = CurrentLevel();
  const bool translucent = GetInstAlpha() < 1.0f;
  ELevelDrawData* dd = level != nullptr ? &level->GetDrawData() : nullptr;
  const ELights* lights = dd != nullptr ? dd->GetOuterLotLights() : nullptr;
  // The records below hold the addresses of these lights, the draw matrix and the sphere's centre,
  // so the instance has to stay alive until the level has drawn its order table.
  if (lights != nullptr) m_data.lights[0] = *lights;
  EOrderTableData record;
  record.SetDefaults();
  record.modelMatrix = &m_drawMatrix;
  record.lights = &m_data.lights[0];
  record.callback = &EMidLotInstance::MidlotOrderTableCallback;
  record.position = &m_data.sphere.centre;
  record.instance = nullptr;
  record.animController = AnimControllerWord();
  bool setup = false;
  for (int i = 0; i < m_data.digestCount; ++i) {
    const DigestGeomShaderPtr& d = m_data.digests[i];
    // An instance alpha of 0.5 sends every digest to the order table; at alpha 1 only those with
    // an alpha flag or an alpha shader go there.
    if (translucent || (d.flags & DigestGeomShaderPtr::kAlphaFlag) != 0 || ShaderIsAlpha(d.shader)) {
      record.userData = reinterpret_cast<uintptr_t>(d.displayList);
      record.shader = d.shader;
      record.order = ShaderSortOrder(d.shader);
      record.sortGroup = int(d.flags & LevelShaderFlags::kSortGroup);
      if (level != nullptr) level->InsertInOrderTable(record);
      continue;
    }
    // Matrices and lights are set once, on the first digest drawn at once; a piece whose digests
    // are all deferred leaves the draw state untouched.
    if (!setup && dd != nullptr) {
      setup = true;
      SetDrawMatrices(*dd);
      dd->SetLights(&m_data.lights[0]);
    }
    ++m_immediateDigests;
    if (rc != nullptr && d.shader != nullptr && d.displayList != nullptr) {
      d.shader->Select(rc, 0);
      rc->DisplayList(d.displayList);
    }
  }
  // The notes' particle effects stay at the piece's place.
  for (NoteEffect& e : m_effects)
    e.effect->UpdateEffectPosAndAlphaFade(m_controller, 0.0f, m_positionMatrix, nullptr, 1.0f);
}

// Placement and lights were already set by the level's DrawOrderTableEntry; here only the shader
// and the display list carried in userData remain to be submitted.
void EMidLotInstance::MidlotOrderTableCallback(ELevelDrawData& dd, EOrderTableData* entry) {
  if (entry == nullptr || entry->shader == nullptr || entry->userData == 0) return;
  ERC* rc = dd.GetRenderContext();
  if (rc == nullptr) return;
  entry->shader->Select(rc, 0);
  rc->DisplayList(reinterpret_cast<EDL*>(entry->userData));
}

// The matrices must exist as well as the character: until then the piece is placed by its draw
// matrix.
bool EMidLotInstance::IsSkinned() const {
  return m_object != nullptr && m_object->GetCharId() != 0 && m_controller.GetNodeCount() > 0 &&
         m_controller.GetNodeMatrices() != nullptr;
}

void EMidLotInstance::SetDrawMatrices(ELevelDrawData& dd) {
  if (IsSkinned()) {
    dd.AnimController(&m_controller, m_data.model != nullptr && m_data.model->AreMatsInDLs());
  } else {
    dd.SetModelMatrix(&m_drawMatrix);
  }
}

// Bit 0 can carry the flag because the controller's alignment leaves it clear: address 0x1000 with
// matrices in the display lists becomes 0x1001. DrawOrderTableEntry splits the word again.
uintptr_t EMidLotInstance::AnimControllerWord() {
  if (!IsSkinned()) return 0;
  const bool inDisplayLists = m_data.model != nullptr && m_data.model->AreMatsInDLs();
  return reinterpret_cast<uintptr_t>(&m_controller) | (inDisplayLists ? uintptr_t(1) : 0);
}

// Uses the same placement as Draw, but the shadow-mask form of the shader. Digests marked as floor
// or as casting no shadow are left out.
void EMidLotInstance::DrawShadow(ELevelDrawData& dd) {
  if (m_data.model == nullptr) return;
  ERC* rc = dd.GetRenderContext();
  SetDrawMatrices(dd);
  for (int i = 0; i < m_data.digestCount; ++i) {
    const DigestGeomShaderPtr& d = m_data.digests[i];
    if ((d.flags & (LevelShaderFlags::kNoShadow | LevelShaderFlags::kFloor)) != 0) continue;
    if ((d.extraFlags & DigestGeomShaderPtr::kNoShadowExtra) != 0) continue;
    if (rc == nullptr || d.shader == nullptr || d.displayList == nullptr) continue;
    d.shader->SelectForShadowMask(rc);
    rc->DisplayList(d.displayList);
  }
}

MidLotInstanceFactory* MidLotInstanceFactory::GetSingleton() {
  static MidLotInstanceFactory s_factory;
  return &s_factory;
}

// The caller receives the instance even when its model failed to load and has to check GetModel.
EMidLotInstance* MidLotInstanceFactory::CreateMidLotInstance(int type, const MidLotObject& object,
                                                             MidLotObject::eMidLotLOD detail) {
  auto* instance = new EMidLotInstance(object);
  if (instance != nullptr) instance->Init(detail);
  return instance;
}
