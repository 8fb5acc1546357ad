/*
 * Ties a drawn model to a simulator object. Create binds the two and applies the first definition
 * at once; after that Update compares the object's graphic attribute with m_currentGraphic and
 * either switches definition or carries on with the present one. m_shown holds the ids already
 * applied, so the helpers for model, shader and effect return early when nothing changed. A model
 * change must come before the shader step, because it clears the ids that step compares. Drawing
 * and lighting then read the cursor flags and the matrix that DoAnimation left behind.
 */
#include "game/world/instances/ITuksObjectModel.h"

#include <cmath>

#include "engine/anim/BlendFunctions.h"
#include "engine/anim/EAnimController.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "game/world/PlumbBob.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/EResourceManager.h"
#include "game/level/EILight.h"
#include "game/level/ELevelDrawData.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/world/EHouse.h"
#include "game/world/camera/CameraServices.h"

ESTORABLE_DEFINE_TYPE(ITuksObjectModel, ITukInstance)

ETypeInfo* gpTypeInfo_ITuksObjectModel = ITuksObjectModel::RegisterType(0);

// While this is null, no object counts as selected by the pie menu; both places that call it test
// for null first.
bool (*ITuksObjectModel::s_isPieMenuObject)(cXObject* object) = nullptr;

namespace {


// Passes a null object through as a null definition, so callers need one test for both cases.
const ObjDefinition* DefOf(const cXObject* object) {
  return object != nullptr ? object->GetDef() : nullptr;
}

// A missing object counts as not hidden, so a model without an object is visible as soon as it has
// a model.
bool IsHiddenObject(const cXObject* object) {
  return object != nullptr && object->GetData(ITuksObjectModel::kAttrHidden) != 0;
}

// Sets the ambient colour alone; the rest of the set stays as ELights constructs it.
ELights AmbientOnly(const EVec3& colour) {
  ELights lights;
  lights.ambient.colour = colour;
  return lights;
}

}  // namespace

// The cursor model is referenced for the life of the instance. If the resource does not exist the
// pointer stays null, and DrawCursorHighLight then draws nothing.
ITuksObjectModel::ITuksObjectModel() {
  AddFlags(kPrioritised | kStaticModel);
  if (_modelman.IsEnabled()) {
    const uint32_t id = EResourceManager::CalcId("TRACKING_CURSOR");
    if (_modelman.IsValid(id)) m_trackingCursor = static_cast<ERModel*>(_modelman.AddRef(id, nullptr, 0));
  }
}

// The object's animation controller is shut down last through m_xob, so the object must still
// exist when its model is destroyed.
ITuksObjectModel::~ITuksObjectModel() {
  DeleteSubModels();
  if (m_replacedShader != nullptr) _shaderman.DelRef(m_replacedShader, EResourceManager::kDelRefNormal);
  m_replacedShader = nullptr;
  DeleteAllParticles();
  ClearPreloadedAnims();
  // (Not through ReleaseModel: a rig's override is gone by now.)
  if (m_preloadedModel != 0 && _modelman.IsEnabled())
    _modelman.DelRefAsync(m_preloadedModel, EResourceManager::kDelRefNormal);
  m_preloadedModel = 0;
  if (m_trackingCursor != nullptr) _modelman.DelRef(m_trackingCursor, EResourceManager::kDelRefNormal);
  m_trackingCursor = nullptr;
  // The shadow may be this very instance; deleting it here would then delete the object a second
  // time.
  if (m_shadow != nullptr && m_shadow != this) m_shadow->SafeDelete();
  m_shadow = nullptr;
  for (EILight* light : m_lights) {
    // The light leaves the world lighting before it is deleted, so that list keeps no pointer to
    // it. The level is asked of the light itself, since none is passed in here.
    if (ERLevel* level = light->GetLevel())
      if (WorldLighting* lighting = level->GetWorldLighting()) lighting->RemoveLight(light);
    light->SafeDelete();
  }
  m_lights.clear();
  if (m_xob != nullptr) m_xob->GetAnimController().Shutdown(this);
}

// Emptying the list after the deletes leaves nothing for a second call to delete again.
void ITuksObjectModel::DeleteSubModels() {
  for (ITukInstance* sub : m_subModels) sub->SafeDelete();
  m_subModels.clear();
}

// ---- creation ------------------------------------------------------------------------------------

void ITuksObjectModel::Create(cXObject* object, EHouse* house, eLevelOfDetailInstance lod) {
  m_xob = object;
  m_house = house;
  m_lod = lod;
  // The orientation is set first because SetInitalObjectState ends in DoAnimation, which builds
  // the draw matrix from it.
  if (object != nullptr && house != nullptr) {
    SetObjOrient();
    SetInitalObjectState();
  } else {
    DoAnimation();
  }
  if (HasModel()) Init();
  if (object != nullptr && object->GetType() == 5) AddFlags(kStructure);
}

// Colour index 0 means the model keeps its own colours; any other index is applied before the base
// class initialises.
void ITuksObjectModel::Init() {
  if (m_xob != nullptr && m_xob->GetColorIndex() != 0) ModifyColor(m_xob->GetColorIndex());
  EInstance::Init();
}

const ObjAnimDef* ITuksObjectModel::GetAnimDef(int index, bool) const {
  const ObjDefinition* def = DefOf(m_xob);
  if (def == nullptr) return nullptr;
  uint32_t count = 0;
  const ObjAnimDef* defs = ObjDefFields::AnimDefs(*def, &count);
  if (defs == nullptr) return nullptr;
  // The first entry decides how the table is read. If its number is -1, the index is a plain
  // position: index 2 gives the third entry. Otherwise the numbers are searched: with 10, 20, 30,
  // index 20 gives entry 1, and 25 matches nothing and gives entry 0.
  if (int32_t(defs[0].graphicNumber) != -1) {
    int found = 0;
    for (uint32_t i = 0; i < count; ++i)
      if (int32_t(defs[i].graphicNumber) == index) {
        found = int(i);
        break;
      }
    index = found;
  }
  // In a positional table a negative index or one past the end falls back to entry 0.
  if (index < 0 || uint32_t(index) >= count) index = 0;
  return &defs[index];
}

// Applies the definition without waiting for anything to load, unlike Update. m_currentGraphic
// starts at -1, so the first call for graphic 0 goes through, while a repeat with the same graphic
// does nothing.
void ITuksObjectModel::SetInitalObjectState() {
  if (m_xob == nullptr) return;
  const int index = m_xob->GetData(kAttrGraphic);
  if (index == m_currentGraphic) return;
  const ObjAnimDef* def = GetAnimDef(index);
  m_eventPaused = 0;
  m_currentGraphic = index;
  UpdateModel(def);
  SetupCharacter();
  UpdateAnimTrack(def, false);
  UpdateShader(def);
  DoAnimation();
}

void ITuksObjectModel::SetupCharacter() {
  const ObjDefinition* def = DefOf(m_xob);
  if (def == nullptr) return;
  const uint32_t character = ObjDefFields::CharacterID(*def);
  // A character id of 0 means no skeleton is set up; Update makes the same test before it runs a
  // track.
  if (character == 0) return;
  // Any non-zero tree type uses one shared skeleton in place of the object's own character id,
  // with another animated-object type.
  if (ObjDefFields::Word(*def, ObjDefFields::kTreeType) != 0) {
    m_xob->GetAnimController().Init(this, EResourceManager::CalcId("ISTREESKELETONWII"),
                                    eAnimatedObjectType(6), 0);
  } else {
    m_xob->GetAnimController().Init(this, character, eAnimatedObjectType(1), 0);
  }
}

void ITuksObjectModel::UpdateModel(const ObjAnimDef* def) {
  if (def == nullptr || uint32_t(def->modelId) == m_shown.modelId) return;
  m_shown.modelId = def->modelId;
  if (m_shown.modelId != 0) SetSOMModel(m_shown.modelId);
  // Forgetting these ids forces them onto the new model. If shader 5 was shown on the old model
  // and the new definition also names 5, UpdateShader would otherwise see no change and skip it. A
  // model id of 0 leaves the previous model set.
  m_shown.animationId = 0;
  m_shown.searchShaderId = 0;
  m_shown.shaderId = 0;
}

void ITuksObjectModel::SetSOMModel(uint32_t id) {
  // The id becomes its tree version before anything compares or loads it, so the test against the
  // previous id below works on the converted id.
  id = GetTreeModelId(GetTreeType(), id);
  // Must be read before SetModel replaces the model.
  const uint32_t previous = GetModelId();
  SetModel(id, m_xob != nullptr && m_xob->IsRoof(), nullptr, nullptr);
  if (m_xob != nullptr && m_xob->IsWindow() && GetPortalType() == 0) SetPortalType(1);
  if (m_xob != nullptr && HasModel()) m_xob->GetAnimController().SetModelScaler(GetModel()->GetScale());
  if (m_xob != nullptr && id != previous && m_trackCount != 0 &&
      (m_stateFlags & kControllerFrozen) != 0) {
    // The pair ends with the controller disabled, so a frozen controller is still frozen after its
    // model has changed.
    m_xob->GetAnimController().Enable(true, m_orient);
    m_xob->GetAnimController().Enable(false, m_orient);
  }
}

// Takes a reference that ReleaseModel must give back. While this returns false, CheckModelPreload
// asks again in later frames.
bool ITuksObjectModel::RequestModel(uint32_t id) {
  return _modelman.IsEnabled() && _modelman.AddRefAsync(id) != nullptr;
}

void ITuksObjectModel::ReleaseModel(uint32_t id) {
  if (_modelman.IsEnabled()) _modelman.DelRefAsync(id, EResourceManager::kDelRefNormal);
}

bool ITuksObjectModel::ModelLoaded(uint32_t id) { return _modelman.IsEnabled() && _modelman.IsLoaded(id); }

bool ITuksObjectModel::AnimationLoaded(uint32_t id) {
  return _animman.IsEnabled() && _animman.IsLoaded(id);
}

// Holds at most one preload reference: the old one is released before the new one is requested.
// Asking for the same id again returns early and keeps the ready flag, so Update can call this
// every frame while it waits.
void ITuksObjectModel::SetPreloadedModel(uint32_t id) {
  if (id == m_preloadedModel) return;
  if (m_preloadedModel != 0) ReleaseModel(m_preloadedModel);
  m_preloadedModel = id;
  // The condition groups as both tests together, so id 0 makes no request and leaves the flag at
  // 0.
  m_modelReady = id != 0 && RequestModel(id) ? 1 : 0;
}

// Once set, the ready flag stays set until SetPreloadedModel is given a different id.
void ITuksObjectModel::CheckModelPreload(const ObjAnimDef* def) {
  if (m_modelReady != 0 || def == nullptr) return;
  m_modelReady = ModelLoaded(def->modelId) ? 1 : 0;
}

void ITuksObjectModel::UpdateShader(const ObjAnimDef* def) {
  // Shader id 0 in a definition means keep the present shader.
  if (def == nullptr || uint32_t(def->shaderId) == m_shown.shaderId || def->shaderId == 0u) return;
  m_shown.shaderId = def->shaderId;
  m_shown.searchShaderId = def->searchShaderId;
  // The ids are recorded even without a model; the reset in UpdateModel is what makes the shader
  // apply to a model that comes later.
  if (!HasModel()) return;
  if (m_replacedShader != nullptr) _shaderman.DelRef(m_replacedShader, EResourceManager::kDelRefNormal);
  m_replacedShader = nullptr;
  // This reference keeps the replacing shader held for as long as it is shown; the next change or
  // the destructor drops it.
  if (_shaderman.IsEnabled())
    m_replacedShader = static_cast<ERShader*>(_shaderman.AddRef(m_shown.shaderId, nullptr, 0));
  ChangeShader(m_shown.searchShaderId, m_shown.shaderId);
}

// ---- per frame -----------------------------------------------------------------------------------

void ITuksObjectModel::Update() {
  if ((m_stateFlags & kSubModelNoUpdate) != 0 || m_xob == nullptr) return;
  // A model held by a carried container takes the container's position.
  if (cXObject* container = m_xob->GetContainer()) {
    ITukInstance* holder = FromObject(container);
    cXObject* outer = container->GetContainer();
    // All of this must hold: the container has a model, that model is carried, and a person holds
    // the container, as with a plate on a tray in someone's hands.
    if (holder != nullptr && (holder->GetCursFlags() & kCursCarried) != 0 && outer != nullptr &&
        outer->IsPerson()) {
      EVec3 pos;
      holder->GetPos(pos);
      EMat4 m = m_orient;
      // Only the translation row is replaced, so the object keeps its own rotation and scale.
      m[3] = EVec4(pos.x, pos.y, pos.z, 1.0f);
      // The qualified call goes straight to the base version and bypasses any override.
      EIStaticModel::SetOrient(m);
    }
  }
  const int index = m_xob->GetData(kAttrGraphic);
  const ObjAnimDef* def = GetAnimDef(index);
  CheckAnimationPreload();
  CheckModelPreload(def);
  // A sync object or the rerun flag enters the switch path with the same graphic, so an animation
  // can be started again without an index change.
  const bool change = index != m_currentGraphic || m_xob->GetSyncObject() != nullptr ||
                      m_xob->GetObjAnimFlag(kAnimRerun);
  bool animating = false;
  if (change) {
    m_eventPaused = 0;
    if (index != m_currentGraphic && def != nullptr) {
      PreloadAnimation(def->animationId);
      SetPreloadedModel(def->modelId);
    }
    // The switch waits until the new model and its animation have loaded.
    if (m_modelReady == 0) return;
    // Returning here leaves m_currentGraphic as it was, so the next frame finds the same change
    // and tries again while the old definition stays up. The rest of this frame's work,
    // DoAnimation included, is skipped.
    if (const uint32_t check = GetAnimationToCheck(def); check != 0 && !AnimationLoaded(check))
      return;
    UpdateModel(def);
    UpdateParticle(def);
    const ObjDefinition* objDef = DefOf(m_xob);
    const bool skeleton = objDef != nullptr && ObjDefFields::CharacterID(*objDef) != 0;
    if (!m_xob->GetObjAnimFlag(kAnimFromTable)) {
      if (skeleton) {
        EAnimController& controller = m_xob->GetAnimController();
        // Restarts only when the graphic is unchanged and the track has run out: with 30 frames,
        // frame 29 plays on and frame 30 restarts.
        const bool restart = index == m_currentGraphic && m_xob->GetSyncObject() != nullptr &&
                             int(controller.GetTrackFrame(eTrackFlags(0x20000))) >=
                                 controller.GetTrackFrameCount(eTrackFlags(0x20000));
        UpdateAnimTrack(def, restart);
      }
    } else if (m_xob->GetObjAnimFlag(kAnimRestartOnce)) {
      UpdateAnimTrack(def, true);
      // Clearing the flag is what limits the restart to one frame.
      m_xob->SetObjAnimFlag(kAnimRestartOnce, false);
    } else {
      UpdateAnimTrack(def, false);
    }
    UpdateAnimOverlayTracks();
    UpdateShader(def);
    // Lights are switched only when the state differs from the shown one; state 1 turns them on
    // and any other value turns them off.
    if (def != nullptr && int32_t(def->lightState) != m_shown.lightState) {
      m_shown.lightState = def->lightState;
      for (EILight* light : m_lights) light->Enable(m_shown.lightState == 1);
    }
    // Stored after the restart test above, which needs the previous value to tell a rerun from a
    // new graphic.
    m_currentGraphic = index;
  } else {
    const ObjAnimDef* shown = GetAnimDef(m_currentGraphic);
    // Tagged graphics ask for a restart of the same animation although the index has not changed.
    const bool tagged = m_xob->HaveGraphicsBeenTagged() && shown != nullptr && shown->animationId != 0u;
    UpdateAnimOverlayTracks();
    UpdateAnimTrack(shown, tagged);
    animating = shown != nullptr && shown->animationId != 0u;
  }
  UpdateHiddenParticles(animating);
  if ((GetCursFlags() & kCursCarried) != 0) UpdateCarried();
  UpdateContainedObjects();
  // Runs after the carried and contained steps because it copies m_orient into the draw matrix.
  DoAnimation();
}

void ITuksObjectModel::DoAnimation() {
  if (m_xob == nullptr) return;
  EAnimController& controller = m_xob->GetAnimController();
  if (controller.GetNodeCount() <= 0) return;
  EMat4 m = m_orient;
  // Mirroring x and then turning half a circle about z amounts to flipping y alone: local (1, 2,
  // 3) lands where (1, -2, 3) would. The work is done on a copy, so m_orient keeps the plain
  // placement.
  m.PreScale(EVec3(-1.0f, 1.0f, 1.0f));
  m.PreRotateZ(kPi);
  m_drawMatrix = m;
  controller.Compute(m);
}

// The order of the tests is the priority: flags 0x5, error plus highlight, give the error lights.
// On false the caller's lights are left unwritten and must be filled another way.
bool ITuksObjectModel::HighlightLights(ELights& lights) const {
  const uint16_t flags = m_xob != nullptr ? m_xob->GetCurFlags() : 0;
  if ((flags & kCursPlaceError) != 0) {
    lights = _ERRORLightCur;
  } else if ((flags & kCursPlaceValid) != 0) {
    lights = AmbientOnly(EVec3(0.0f, 2.0f, 0.0f));
  } else if ((flags & (kCursHighlight | kCursHighlight2)) != 0) {
    lights = AmbientOnly(EVec3(0.8f, 1.0f, 1.0f));
  } else if (m_xob != nullptr && s_isPieMenuObject != nullptr && s_isPieMenuObject(m_xob)) {
    lights = AmbientOnly(EVec3(0.8f, 0.2f, 0.2f));
  } else {
    return false;
  }
  return true;
}

bool ITuksObjectModel::FixedLights(ELights& lights) { return HighlightLights(lights); }

void ITuksObjectModel::DoLightingCalculation() {
  // A highlight fills both light sets, so no world lighting is calculated for that object.
  if (HighlightLights(m_data.lights[0])) {
    m_data.lights[1] = m_data.lights[0];
    return;
  }
  // Roofs and shells pass the outdoor argument for the first set only; the second set always
  // passes false.
  const bool outdoor = m_xob != nullptr && (m_xob->IsRoof() || m_xob->IsShell());
  CalcLights(m_data.sphere.centre, m_data.lights[0], false, outdoor);
  CalcLights(m_data.sphere.centre, m_data.lights[1], true, false);
}

bool ITuksObjectModel::IsVisible() const { return HasModel() && !IsHiddenObject(m_xob); }

// The users of a multi-tile object may be counted on another of its tiles, so for two categories
// the parts are walked from the lead object. IsHidden matters only for this part's own count, not
// for the walk.
bool ITuksObjectModel::IsBeingInteractedWith() const {
  if (m_xob == nullptr) return false;
  if (m_xob->GetData(kAttrUsers) > 0 && !IsHidden()) return true;
  if (!m_xob->IsReallyMultiTile()) return false;
  const short category = m_xob->GetData(kAttrCategory);
  if (category != 46 && category != 4) return false;
  for (cXObject* part = m_xob->GetLeadObject(); part != nullptr; part = part->GetNextMultiTileObject())
    if (part->GetData(kAttrUsers) > 0) return true;
  return false;
}

int ITuksObjectModel::VisibilityTest(E3DWindow& window) {
  int result = window.Test(GetBounds());
  if ((result & 1) == 0 && (!IsVisible() || IsHidden())) result = 1;
  // Comes last so that it overrides the rest: an object in use answers 8 even when the window test
  // or the hidden test had given 1.
  if (IsBeingInteractedWith()) result = 8;
  return result;
}

float ITuksObjectModel::CursorPulseScale(float seconds, bool highlighted) {
  if (!highlighted) return 1.1f;
  const int ms = int(seconds * 1000.0f);
  // Position within the 800 ms cycle, with each half using its own 0 to 1 range. At 1.0 s the
  // phase is 200 and t is 0.5 on the way up; at 0.6 s the phase is 600 and t is 0.5 on the way
  // down.
  const int phase = ms % 800;
  const float t = float(phase % 400) / 1000.0f / 0.4f;
  const float e = HermiteBlend(t, 0.0f, 0.0f);
  return phase <= 400 ? BlendFloat(e, 1.1f, 1.6f) : BlendFloat(e, 1.6f, 1.1f);
}

EVec3 ITuksObjectModel::CursorMarkerColour(bool highlighted) {
  // A highlighted object's marker takes the plumb bob's colour; the pie menu's selection alone
  // shows cyan.
  return highlighted ? PlumbBob::s_plumbBobParms.colour : EVec3(0.0f, 1.0f, 1.0f);
}

void ITuksObjectModel::DrawCursorHighLight(ELevelDrawData& dd, const EVec3& pos, bool highlighted) {
  const EVec3 colour = CursorMarkerColour(highlighted);
  m_cursorPulse += FrameTime();
  // The timer restarts while the object is not highlighted, so each new highlight begins at the
  // smallest size.
  if (!highlighted) m_cursorPulse = 0.0f;
  if (m_trackingCursor == nullptr) return;
  float scale = CursorPulseScale(m_cursorPulse, highlighted);
  float zScale = 1.0f;
  // A model with integer vertices also needs its own scale. With model scale 0.5 and pulse 1.2, x
  // and y get 0.6 and z gets 0.5, since the height does not pulse.
  if (m_trackingCursor->IsIntVerts()) {
    scale *= m_trackingCursor->GetScale();
    zScale *= m_trackingCursor->GetScale();
  }
  // Static storage, here and for the lights, keeps the pointers given to the draw data valid after
  // this function returns. Every instance overwrites the same matrix.
  static EMat4 s_matrix;
  s_matrix.Id();
  s_matrix.PreScale(EVec3(scale, scale, zScale));
  // Written after the scaling so the position itself is not scaled, and raised by 0.1 above the
  // object's origin.
  s_matrix[3] = EVec4(pos.x, pos.y, pos.z + 0.1f, 1.0f);
  static ELights s_lights;
  s_lights = AmbientOnly(colour);
  dd.SetModelMatrix(&s_matrix);
  dd.SetLights(&s_lights, true);
  if (ERC* rc = dd.GetRenderContext()) m_trackingCursor->Draw(rc);
}

void ITuksObjectModel::Draw(ELevelDrawData& dd) {
  EIStaticModel::Draw(dd);
  if (m_xob == nullptr) return;
  const uint16_t flags = m_xob->GetCurFlags();
  const bool pie = s_isPieMenuObject != nullptr && s_isPieMenuObject(m_xob);
  // No marker while the player steers the camera of a social interaction.
  const CameraServices& camera = GetCameraServices();
  const CameraDirector* director = camera.activeDirector != nullptr ? camera.activeDirector() : nullptr;
  const bool socialCamera = director != nullptr && director->IsInSocialModePlayerControlledCameraMode();
  if (!socialCamera && ((flags & (kCursHighlight | kCursHighlight2)) != 0 || pie)) {
    cXObject* container = m_xob->GetContainer();
    // An object directly held by a person gets no marker.
    if (container == nullptr || !container->IsPerson()) {
      // Only the first highlight flag counts as highlighted here; the second flag or the pie menu
      // alone gives the steady marker of scale 1.1.
      DrawCursorHighLight(dd, EVec3(m_drawMatrix[3].x, m_drawMatrix[3].y, m_drawMatrix[3].z),
                          (flags & kCursHighlight) != 0);
      dd.DirtyShader();
    }
  }
  if (!m_particles.empty()) {
    // The direction counts eighths of a turn: 2 gives pi / 2, a quarter turn.
    const float angle = float(m_xob->GetData(kAttrDirection)) * kPi / 4.0f;
    for (Effects::EParticleObj* particle : m_particles)
      particle->UpdateEffectPosAndAlphaFade(m_xob->GetAnimController(), angle, m_orient, nullptr,
                                            GetInstAlpha());
  }
}

// ---- particles -----------------------------------------------------------------------------------

Effects::EParticleObj* ITuksObjectModel::FindParticle(uint32_t attachmentId) const {
  for (Effects::EParticleObj* particle : m_particles)
    if (particle->GetAttachmentId() == attachmentId) return particle;
  return nullptr;
}

bool ITuksObjectModel::AddParticle(uint32_t attachmentId, bool continual) {
  auto* particle = new Effects::EParticleObj();
  particle->SetContinual(continual);
  // A particle whose effects cannot be asked for is dropped; the next effect change or the next
  // showing of the object tries again.
  if (!particle->CreateEffects(m_orient, 0.0f, attachmentId, true)) {
    delete particle;
    return false;
  }
  // From here the list owns the particle, and the delete functions below free it.
  m_particles.push_back(particle);
  return true;
}

// A pointer that is not in the list is ignored and not deleted. The loop must end after the erase,
// which invalidates its iterator.
void ITuksObjectModel::DeleteParticle(Effects::EParticleObj* particle) {
  for (auto it = m_particles.begin(); it != m_particles.end(); ++it)
    if (*it == particle) {
      m_particles.erase(it);
      delete particle;
      return;
    }
}

void ITuksObjectModel::DeleteAllParticles() {
  for (Effects::EParticleObj* particle : m_particles) delete particle;
  m_particles.clear();
}

void ITuksObjectModel::DeleteNonContinualParticleEffects() {
  for (auto it = m_particles.begin(); it != m_particles.end();) {
    if ((*it)->IsContinual()) {
      ++it;
      continue;
    }
    delete *it;
    // Erase returns the following element, so the iterator is advanced by hand only for the
    // particles that are kept.
    it = m_particles.erase(it);
  }
}

void ITuksObjectModel::UpdateParticle(const ObjAnimDef* def) {
  if (def == nullptr || m_xob == nullptr || m_xob->GetData(kAttrHidden) != 0) return;
  if (uint32_t(def->effectId) == m_shown.effectId) return;
  m_shown.effectId = def->effectId;
  // Continual particles outlive the change of effect. An effect id of 0 only clears the others and
  // starts nothing.
  DeleteNonContinualParticleEffects();
  if (m_shown.effectId != 0) AddParticle(m_shown.effectId, false);
}

void ITuksObjectModel::UpdateHiddenParticles(bool animating) {
  if (m_xob == nullptr) return;
  const bool hidden = m_xob->GetData(kAttrHidden) != 0;
  if (!m_particles.empty()) {
    // The flag is set only when there were particles to stop, so an object hidden without any does
    // not start one when it is shown again.
    if ((m_stateFlags & kParticlesStopped) == 0 && hidden) {
      m_stateFlags |= kParticlesStopped;
      DeleteAllParticles();
    }
  } else if ((m_stateFlags & kParticlesStopped) != 0 && !hidden && !animating) {
    m_stateFlags &= ~kParticlesStopped;
    // Only the shown definition's effect comes back; particles that animation notes had started
    // are not recreated.
    if (m_shown.effectId != 0) AddParticle(m_shown.effectId, false);
  }
}

// Frees the lights, shadow and particles early, through the level the caller names. The lists end
// up empty and the shadow null, so the destructor's matching steps find nothing left.
void ITuksObjectModel::CleanupStuff(ERLevel* level) {
  DeletePortalLights();
  for (EILight* light : m_lights) {
    if (level != nullptr)
      if (WorldLighting* lighting = level->GetWorldLighting()) lighting->RemoveLight(light);
    light->SafeDelete();
  }
  m_lights.clear();
  if (m_shadow != nullptr && m_shadow != this) {
    if (level != nullptr) level->RemoveInstance(m_shadow);
    m_shadow->SafeDelete();
  }
  m_shadow = nullptr;
  DeleteAllParticles();
  ClearPreloadedAnims();
}

// ---- ITukInstance --------------------------------------------------------------------------------

void ITuksObjectModel::CreateShadow() {
  m_shadow = nullptr;
  // PENDING(model shadow byte): a model whose shadow byte is set makes the object model its own
  // shadow (room shadow caster, flag 0x20000, with the object's animation controller); the model
  // file carries no shadow byte, so no object model casts its own shadow.
}

void ITuksObjectModel::InsertSubModelsInHouse(ERLevel* level) {
  if (level == nullptr) return;
  for (ITukInstance* sub : m_subModels) level->InsertInstance(sub, nullptr);
}

// Takes the sub-models out of the level but keeps them in the list, so they can be inserted again.
// A shadow that is the sub-model itself is skipped, as it has just been removed.
void ITuksObjectModel::RemoveSubModelsFromHouse(ERLevel* level) {
  if (level == nullptr) return;
  for (ITukInstance* sub : m_subModels) {
    level->RemoveInstance(sub);
    if (EInstance* shadow = sub->GetShadow(); shadow != nullptr && shadow != sub)
      level->RemoveInstance(shadow);
    sub->DeletePortalLights();
  }
}

void ITuksObjectModel::PropigateFlagsToSubModels() {
  for (ITukInstance* sub : m_subModels) sub->SetCursFlags(GetCursFlags());
}

bool ITuksObjectModel::IsMultiTilePart() {
  const ObjDefinition* def = DefOf(m_xob);
  return def != nullptr && ObjDefFields::GraphicsByteOf(*def, ObjDefFields::kGraphicsMultiTilePart) != 0;
}

int ITuksObjectModel::GetTreeType() {
  const ObjDefinition* def = DefOf(m_xob);
  const int type = def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kTreeType) : 0;
  // The stored type counts from 1, so 1 gives 0 and 3 gives 2. A stored 0 or a missing definition
  // gives 4.
  return type != 0 ? type - 1 : 4;
}

void ITuksObjectModel::SetupLights() {
  ERModel* model = GetModel();
  if (model == nullptr || m_xob == nullptr || m_house == nullptr) return;
  // Both lists must have entries, because the index below falls back to the last extended record.
  // With three lights and two records, the lights use records 0, 1 and 1.
  if (model->GetLights().GetSize() == 0 || model->GetLightsEx().GetSize() == 0) return;
  WorldLighting* lighting = m_house->GetWorldLighting();
  const int count = model->GetLights().GetSize();
  for (int i = 0; i < count; ++i) {
    // A light without its extended record takes the last one there is.
    const int ex = i < model->GetLightsEx().GetSize() ? i : model->GetLightsEx().GetSize() - 1;
    // Both records are copied, so the model's own light data stays unchanged.
    TuksLightInfo info = model->GetLights()[i];
    TuksLightInfoEx infoEx = model->GetLightsEx()[ex];
    EILight* light = EILight::CreateLight(info, infoEx);
    if (light == nullptr) continue;
    if (info.type == TuksLightInfo::kPoint) {
      auto* point = static_cast<EIPointLight*>(light);
      // The light's local place carried by the object's orientation (row vectors: local first).
      const EVec4& local = point->GetLocalTransform()[3];
      point->SetPosition(m_orient * EVec3(local.x, local.y, local.z));
      // The start of the falloff is kept; only its end is set, to 64.
      point->SetFalloff(point->GetFalloffStart(), 64.0f);
    }
    // The id is cut to 16 bits without sign, so -1 is passed as 65535. The callback gets this
    // number rather than a pointer to the object.
    light->RegisterThisSideFn(uint32_t(uint16_t(m_xob->GetID())), &ITuksObjectModel::ThisSide);
    // Without world lighting the light is still kept in m_lights, so it can be switched and is
    // deleted later.
    if (lighting != nullptr) lighting->InsertLight(light);
    m_lights.push_back(light);
  }
}

void ITuksObjectModel::SaveLightsState() {
  for (EILight* light : m_lights) light->SaveState();
}

void ITuksObjectModel::RestoreLightsState() {
  for (EILight* light : m_lights) light->RestoreState();
}

// Does not touch m_shown.lightState, so Update leaves this setting alone until a definition's
// light state differs from the shown one.
void ITuksObjectModel::TurnLights(bool on) {
  for (EILight* light : m_lights) light->Enable(on);
}
