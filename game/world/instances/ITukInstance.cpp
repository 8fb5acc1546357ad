/*
 * Ties a render instance to the simulation object it shows and answers for flags, alpha and
 * contained objects from that object. The link m_xob may be null, so the methods that read it test
 * it first. Alpha and slot updates reach other instances through FromObject, going from object to
 * object on the simulation side and crossing back to the render side at each one.
 */
#include "game/world/instances/ITukInstance.h"

#include "engine/graphics/ERModel.h"
#include "engine/graphics/ESubModel.h"
#include "game/level/EILight.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/simulator/objects/cXObject.h"
#include "game/world/EHouse.h"
#include "game/world/instances/EIObjectMan.h"

ESTORABLE_DEFINE_TYPE(ITukInstance, EIStaticModel)

ETypeInfo* gpTypeInfo_ITukInstance = ITukInstance::RegisterType(0);

ELights ITukInstance::_ERRORLightCur;
const EVec3 ITukInstance::_ERRORLight(2.0f, 0.0f, 0.0f);

ITukInstance::ITukInstance() {
  AddFlags(kObjectInstance);
  // The set is static and shared, so every construction resets it to defaults before writing the
  // ambient colour.
  _ERRORLightCur = ELights();
  _ERRORLightCur.ambient.colour = _ERRORLight;
}

ITukInstance::~ITukInstance() {
  // The current house's object manager forgets it (UnRegisterInstance of its object).
  if (EHouse* house = EHouse::GetCurrentHouse())
    if (EIObjectMan* objects = house->GetObjectManager()) objects->RemoveObject(this);
  DeletePortalLights();
}

ITukInstance* ITukInstance::FromObject(cXObject* object) {
  if (object == nullptr) return nullptr;
  IBaseTukInstance* base = object->GetBaseTukInstance();
  return base != nullptr ? base->GetTukInstance() : nullptr;
}

void ITukInstance::DeletePortalLights() {
  for (EIPortalPointLight*& light : m_portalLights) {
    if (light == nullptr) continue;
    // The light leaves the lighting before it is deleted, so the lighting is not left with a
    // pointer to a dead light.
    if (ERLevel* level = light->GetLevel())
      if (WorldLighting* lighting = level->GetWorldLighting()) lighting->RemoveLight(light);
    light->SafeDelete();
    // The loop variable is a reference, so this clears the member itself and a later call, such as
    // the destructor's, finds nothing to delete.
    light = nullptr;
  }
}

unsigned short ITukInstance::GetCursFlags() { return m_xob != nullptr ? m_xob->GetCurFlags() : 0; }

void ITukInstance::SetCursFlags(unsigned short flags) {
  if (m_xob != nullptr) m_xob->SetCurFlags(flags);
}

bool ITukInstance::GetIsPerson() const { return m_xob != nullptr && m_xob->IsPerson(); }

void ITukInstance::SetSubModelVisible(int index, bool visible) {
  ERModel* model = GetModel();
  if (model == nullptr) return;
  auto& subs = model->GetSubModels();
  if (index < 0 || index >= subs.GetSize()) return;
  // The flag is written into the model's sub-model, not this instance, so it affects whatever else
  // draws the same model.
  subs[index].SetVisible(visible);
}

void ITukInstance::GetObCenter(EVec3& centre) { centre = m_data.sphere.centre; }

void ITukInstance::DrawGeometry(ERC* rc) {
  if (ERModel* model = GetModel()) model->DrawGeometry(rc);
}

bool ITukInstance::HasDelayedUpdate() {
  return m_xob != nullptr && !m_xob->IsPerson() && m_xob->GetContainer() != nullptr;
}

float ITukInstance::GetInstAlpha() const {
  if (m_xob != nullptr) {
    cXObject* container = m_xob->GetContainer();
    if (container != nullptr && container->IsPerson())
      if (ITukInstance* carrier = FromObject(container)) return carrier->GetInstAlpha();
  }
  return EIStaticModel::GetInstAlpha();
}

void ITukInstance::UpdateContainedObjects() {
  if (m_xob == nullptr) return;
  if (m_xob->IsReallyMultiTile()) {
    // The walk starts at the lead object, so the slots of the parts are covered whichever part
    // this instance is bound to.
    for (cXObject* part = m_xob->GetLeadObject(); part != nullptr;
         part = part->GetNextMultiTileObject())
      UpdateAllObjectSlots(part);
    return;
  }
  UpdateAllObjectSlots(m_xob);
}

void ITukInstance::UpdateAllObjectSlots(cXObject* holder) {
  for (int i = 0; i < holder->CountObjectSlots(); ++i) {
    cXObject* held = holder->GetContainedObject(i);
    if (held == nullptr || held->IsPerson()) continue;
    if (ITukInstance* instance = FromObject(held)) instance->Update();
  }
}
