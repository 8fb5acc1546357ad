/*
 * Creates the render instances of simulator objects and persons, tracks them in m_instances and
 * moves them in and out of the house's current level. The direct path allocates an instance, links
 * it to its object and adds it to the level in one call. The streamed path splits this into
 * allocating, registering and attaching, with a separate call to unregister. AddObject is the
 * shared step that inserts an instance into the level and registers its callbacks and window
 * lights. The hooks installed at the end let simulation and level code query instances they hold
 * as untyped pointers.
 */
#include "game/world/instances/EIObjectMan.h"

#include "game/level/EILight.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/objects/cXShell.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/world/EHouse.h"
#include "game/world/instances/ETuk.h"
#include "game/world/instances/ETukShadow.h"
#include "game/world/instances/IShellModel.h"
#include "game/world/instances/ISwimmingPoolModel.h"
#include "game/world/instances/ITuksObjectModelKinds.h"

namespace {

constexpr int32_t kGoHereGUID = 1988;
constexpr int32_t kUncountedGUID = 1079;
constexpr int16_t kShellKind = 10;

}  // namespace

// Chooses the model class from the object's definition alone. The result is neither tracked nor
// linked to the object yet; that is left to the caller. Null means there is nothing to draw: no
// definition, the excluded guid, or no model id in the first animation definition.
ITukInstance* EIObjectMan::AllocTuksObjectInstance(cXObject* object, eLevelOfDetailInstance lod) {
  const ObjDefinition* def = object != nullptr ? object->GetDef() : nullptr;
  if (def == nullptr || int32_t(def->guid) == kGoHereGUID) return nullptr;
  uint32_t count = 0;
  const ObjAnimDef* defs = ObjDefFields::AnimDefs(*def, &count);
  if (defs == nullptr || uint32_t(defs[0].modelId) == 0) return nullptr;
  const bool wall = ObjDefFields::GraphicsByteOf(*def, ObjDefFields::kGraphicsWall) != 0;
  const bool counter = ObjDefFields::GraphicsByteOf(*def, ObjDefFields::kGraphicsCounterTop) != 0;
  ITuksObjectModel* model = nullptr;
  // The wall test comes first, so a definition marked both wall and counter top gets the wall
  // model. Shells are recognised only among single-tile definitions and pools only among
  // multi-tile ones: a multi-tile definition of build mode type 10 with no wall, counter or pool
  // byte becomes a plain multi-tile model.
  if (ObjDefFields::IsSingleTile(*def)) {
    if (wall) {
      model = new ITuksWallObjectModel();
    } else if (counter) {
      model = new ITuksCounterTopObject();
    } else if (ObjDefFields::Word(*def, ObjDefFields::kBuildModeType) == kShellKind) {
      model = new IShellModel();
    } else {
      model = new ITuksObjectModel();
    }
  } else if (wall) {
    model = new ITuksWallObjectModel();
  } else if (counter) {
    model = new ITuksCounterTopObject();
  } else if (ObjDefFields::GraphicsByteOf(*def, ObjDefFields::kGraphicsPool) != 0) {
    model = new ISwimmingPoolModel();
  } else {
    model = new ITuksMultiTileObjectModel();
  }
  model->Create(object, m_house, lod);
  // Either of the two masked bits suppresses the shadow: flags 0x4 give none, while 0x9 has
  // neither bit and gets one.
  if ((ObjDefFields::Word(*def, ObjDefFields::kDefFlags) & 0x6) == 0) model->CreateShadow();
  return model;
}

// Tracks the instance without putting it in a level. As the container is a set, attaching it twice
// keeps one entry.
void EIObjectMan::AttachObject(ITukInstance* instance) {
  if (instance != nullptr) m_instances.insert(instance);
}

void EIObjectMan::AddObject(ITukInstance* instance, ERLevel* level) {
  if (instance == nullptr) return;
  // Tracking happens before the level test, so an instance added without a level is still found by
  // GetObjects and RemoveObjectsFromHouse.
  m_instances.insert(instance);
  if (level == nullptr) return;
  if (instance->IsSkydome()) {
    // A sky dome goes to the house's current level, whatever level was passed in; with no current
    // level it is not inserted.
    ERLevel* houseLevel = m_house != nullptr ? m_house->GetCurrentERLevel() : nullptr;
    if (houseLevel != nullptr) houseLevel->InsertSkydomeInstance(instance);
  } else {
    level->InsertInstance(instance, nullptr);
  }
  instance->InsertSubModelsInHouse(level);
  cXObject* object = instance->GetXOb();
  if (object == nullptr) return;
  // Going through 16 bits keeps a negative id from being sign-extended: -1 registers as 65535, not
  // as 0xFFFFFFFF.
  const uint32_t id = uint32_t(uint16_t(object->GetID()));
  // Vehicles get no wall side callbacks, but the hidden callback below is registered for them as
  // well.
  if (!object->IsVehicle()) {
    instance->RegisterThisSideFn(id, &ITuksObjectModel::ThisSide);
    instance->RegisterOtherSideFn(id, &ITuksObjectModel::OtherSide);
  }
  instance->RegisterHiddenFn(id, &ITuksObjectModel::Hidden);
  if (object->IsWindow()) {
    // Only a portal type of 0 is replaced, so a window that already has its own type keeps it.
    if (instance->GetPortalType() == 0) instance->SetPortalType(1);
    WorldLighting* lighting = level->GetWorldLighting();
    // A window gets two portal lights, one for each side. Both are made and handed to the instance
    // even when the level has no lighting to insert them into.
    for (int side = 0; side < 2; ++side) {
      auto* light = new EIPortalPointLight();
      light->SetPortal(instance, side != 0);
      if (lighting != nullptr) lighting->InsertLight(light);
      instance->SetPortalLight(side, light);
    }
  }
}

// Only ends the tracking. The level, the object's link and the instance itself are left alone, and
// an unknown instance is ignored.
void EIObjectMan::RemoveObject(ITukInstance* instance) { m_instances.erase(instance); }

void EIObjectMan::RemoveObjectsFromHouse(ERLevel* level) {
  // The loop runs over a copy and the member is emptied first, so a RemoveObject call reached
  // while an instance is being destroyed cannot invalidate the iteration.
  const std::set<ITukInstance*> instances = m_instances;
  m_instances.clear();
  for (ITukInstance* instance : instances) {
    if (level != nullptr) level->RemoveInstance(instance);
    instance->RemoveSubModelsFromHouse(level);
    // An instance that its object still names as its base instance is destroyed through the
    // object, which holds the link; one without such an object is deleted directly.
    if (cXObject* object = instance->GetXOb(); object != nullptr && object->GetBaseTukInstance() == instance) {
      object->DestroyInstance();
    } else {
      instance->SafeDelete();
    }
  }
}

void EIObjectMan::GetObjects(std::vector<ITukInstance*>& out) const {
  // Appends to the caller's vector without clearing it. The order is that of the set's pointers,
  // so it can differ between runs.
  out.insert(out.end(), m_instances.begin(), m_instances.end());
}

void EIObjectMan::ReOrientHouse(bool) {
  for (ITukInstance* instance : m_instances)
    if (!instance->GetIsPerson()) instance->SetObjOrient();
}

void EIObjectMan::CountObjects(float& n) const {
  // The result is zeroed before the early return, so without an object module the caller reads 0.
  n = 0.0f;
  ObjectSimLink* link = GetObjectSimLink();
  ObjectModule* objects = link != nullptr ? link->GetObjectModule() : nullptr;
  if (objects == nullptr) return;
  for (cXObject* o = objects->GetFirst(); o != nullptr; o = o->GetNext()) {
    const ObjDefinition* def = o->GetDef();
    // Of five objects where one is a person and one is being killed, at most three are counted;
    // the definition's flag and guid tests below can lower that further.
    if (def == nullptr || o->IsPerson() || o->IsBeingKilled() || o->GetSelector() == nullptr) continue;
    if ((ObjDefFields::Word(*def, ObjDefFields::kDefFlags) & 0x10) != 0) continue;
    if (int32_t(def->guid) == kUncountedGUID) continue;
    n += 1.0f;
  }
}

// Null covers both failure and an object that already has an instance, so it does not tell the
// caller that the object is without one.
ITukInstance* EIObjectMan::GiveObjectItsInstance(cXObject* object) {
  ERLevel* level = m_house != nullptr ? m_house->GetCurrentERLevel() : nullptr;
  if (object == nullptr || level == nullptr || object->IsPerson()) return nullptr;
  if (object->GetBaseTukInstance() != nullptr || object->GetBaseITukInstance() != nullptr)
    return nullptr;
  ITukInstance* instance = AllocTuksObjectInstance(object, kLODInstanceHigh);
  if (instance == nullptr) return nullptr;
  object->SetBaseTukInstance(instance);
  AddObject(instance, level);
  instance->SetupLights();
  return instance;
}

// Returns how many instances this call made. Objects that already have one are skipped, so a
// repeated call fills in only those still lacking an instance.
int EIObjectMan::GiveEveryObjectItsInstance() {
  ObjectSimLink* link = GetObjectSimLink();
  ObjectModule* objects = link != nullptr ? link->GetObjectModule() : nullptr;
  ERLevel* level = m_house != nullptr ? m_house->GetCurrentERLevel() : nullptr;
  if (objects == nullptr || level == nullptr) return 0;
  int made = 0;
  for (cXObject* o = objects->GetFirst(); o != nullptr; o = o->GetNext()) {
    if (o->GetBaseTukInstance() != nullptr || o->GetBaseITukInstance() != nullptr) continue;
    // Persons branch off before the tile test, so one that is not on a tile still gets its
    // instance. AddTukInstance does its own linking and level insertion.
    if (o->IsPerson()) {
      if (AddTukInstance(static_cast<cXPerson*>(o), level) != nullptr) ++made;
      continue;
    }
    if (o->GetCTilePt().GetX() < 0) continue;  // not placed in the world
    ITukInstance* instance = AllocTuksObjectInstance(o, kLODInstanceHigh);
    if (instance == nullptr) continue;
    o->SetBaseTukInstance(instance);
    AddObject(instance, level);
    instance->SetupLights();
    // A building shell is at high detail (rays are cast against it) and cuts its interior into
    // wall faces once it stands in the level.
    if (auto* shell = dynamic_cast<IShellModel*>(instance)) {
      // The model class follows from the definition while IsShell asks the object, so the object
      // is tested separately before the cast.
      if (o->IsShell()) static_cast<cXShell*>(o)->SetLevelOfDetail(cXShell::kLODHigh);
      shell->FinalizeShell();
    }
    ++made;
  }
  return made;
}

// First step of the streamed path: the instance is returned without being tracked, put in a level
// or linked. The level of detail is not used for persons.
ITukInstance* EIObjectMan::AllocStreamedInstance(cXObject* object, eLevelOfDetailInstance lod) {
  if (object == nullptr) return nullptr;
  if (object->IsPerson()) return AllocTukInstance(static_cast<cXPerson*>(object));
  // Only a shell has models by level of detail; it shows the level it was last given.
  if (object->IsShell()) static_cast<cXShell*>(object)->SetLevelOfDetail(cXShell::eLevelOfDetailInstance(lod));
  return AllocTuksObjectInstance(object, lod);
}

void EIObjectMan::RegisterStreamedInstance(ITukInstance* instance) {
  ERLevel* level = m_house != nullptr ? m_house->GetCurrentERLevel() : nullptr;
  // Without a current level nothing happens at all, not even tracking, unlike AddObject called
  // with a null level.
  if (instance == nullptr || level == nullptr) return;
  AddObject(instance, level);
  if (auto* tuk = dynamic_cast<ETuk*>(instance)) {
    if (ETukShadow* shadow = tuk->GetTukShadow()) {
      shadow->SetLevel(level);
      level->AddShadowCaster(shadow);
    }
  }
}

// Reverses the registration: level, sub-models, shadow caster, then tracking. The instance is not
// deleted and the object's link stays, so the caller still has to dispose of it or attach it. With
// no current level only the tracking ends.
void EIObjectMan::UnRegisterStreamedInstance(ITukInstance* instance) {
  if (instance == nullptr) return;
  ERLevel* level = m_house != nullptr ? m_house->GetCurrentERLevel() : nullptr;
  if (level != nullptr) {
    level->RemoveInstance(instance);
    instance->RemoveSubModelsFromHouse(level);
    if (auto* tuk = dynamic_cast<ETuk*>(instance))
      if (ETukShadow* shadow = tuk->GetTukShadow()) level->RemoveShadowCaster(shadow);
  }
  RemoveObject(instance);
}

void EIObjectMan::AttachStreamedInstance(cXObject* object, ITukInstance* instance) {
  if (object == nullptr) return;
  // The old instance goes first in every case, so attaching null simply leaves the object without
  // one.
  object->DestroyInstance();
  if (instance == nullptr) return;
  object->SetBaseTukInstance(instance);
  if (auto* tuk = dynamic_cast<ETuk*>(instance)) {
    // The cast is unchecked: an ETuk may only be attached to an object that is a person.
    auto* person = static_cast<cXPerson*>(object);
    person->SetTukInstance(tuk);
    person->SetETukPerson(tuk);
  }
  // A shell cuts its interior into wall faces once it stands in the level.
  if (auto* shell = dynamic_cast<IShellModel*>(instance)) shell->FinalizeShell();
}

ETuk* EIObjectMan::AllocTukInstance(cXPerson* person) {
  // A current level is required even though the new instance is not inserted here; that is done by
  // AddTukInstance or RegisterStreamedInstance.
  if (person == nullptr || m_house == nullptr || m_house->GetCurrentERLevel() == nullptr) return nullptr;
  auto* tuk = new ETuk(person);
  if (!tuk->GetIsModelLoaded()) {
    // The person's creation never completed (it is being killed, or streaming was cancelled).
    tuk->SafeDelete();
    return nullptr;
  }
  return tuk;
}

ETuk* EIObjectMan::AddTukInstance(cXPerson* person, ERLevel* level) {
  if (level == nullptr || person == nullptr || person->GetTukInstance() != nullptr) return nullptr;
  ETuk* tuk = AllocTukInstance(person);
  if (tuk == nullptr) return nullptr;
  // A person carries three links to the same instance, and all are set before it enters the level.
  // AttachStreamedInstance sets the same three, so a change to one place belongs in the other.
  person->SetBaseTukInstance(tuk);
  person->SetTukInstance(tuk);
  person->SetETukPerson(tuk);
  AddObject(tuk, level);
  // The person's shadow is one of the level's shadow casters.
  if (ETukShadow* shadow = tuk->GetTukShadow()) {
    shadow->SetLevel(level);
    level->AddShadowCaster(shadow);
  }
  return tuk;
}

// ---- the simulation's hooks ----------------------------------------------------------------------

void InstallObjectInstanceHooks() {
  // A person's render instance updates every frame, in view or not.
  ERLevel::GetDrawServices().isPerson = [](EInstance* instance) {
    // The flag is tested before the cast because a level also holds instances of other kinds, for
    // which the static cast would be invalid.
    return instance != nullptr && (instance->GetFlags() & EInstance::kObjectInstance) != 0 &&
           static_cast<ITukInstance*>(instance)->GetIsPerson();
  };
  // A building shell is kept with the sky domes but drawn after the level geometry.
  ERLevel::GetDrawServices().isShell = [](EInstance* instance) {
    return dynamic_cast<IShellModel*>(instance) != nullptr;
  };
  // The simulator's speed in its running mode (1) drives the objects' animation events.
  ITuksObjectModel::s_simSpeed = [] {
    // The simulator is looked up on each call, so the hook may be installed before one exists.
    // Without a simulator, or in any mode but 1, the speed is 1: a multiplier of 3 in mode 2 still
    // gives 1.
    const cSimulator* simulator = GetSimulator();
    return simulator != nullptr && simulator->GetMode() == 1 ? simulator->GetSpeedMultiplier() : 1.0f;
  };
  ETuk::InstallPresentationHooks();
  cXObject::sPresentationHooks.objectModel = [](void* instance) -> IBaseTukInstance* {
    if (instance == nullptr) return nullptr;
    // A cast back from an untyped pointer is only valid if the pointer was an ITukInstance* when
    // it was passed in. The same holds for the other hooks here that take void*.
    auto* tuk = static_cast<ITukInstance*>(instance);
    return tuk->IsObjectModel() ? tuk : nullptr;
  };
  cXObject::sWorldHooks.instanceIsMultiTilePart = [](void* instance) {
    return instance != nullptr && static_cast<ITukInstance*>(instance)->IsMultiTilePart();
  };
  // A vehicle outside the view does not probe the ground under it.
  GetTransportHooks().instanceVisFlags = [](void* instance) -> uint32_t {
    return instance != nullptr ? static_cast<ITukInstance*>(instance)->GetVisFlags() : 0u;
  };
  // A vehicle's model follows the vehicle's matrix.
  GetTransportHooks().setModelTransform = [](void* instance, const EMat4& transform) {
    if (instance != nullptr) static_cast<ITukInstance*>(instance)->SetOrient(transform);
  };
  cXObject::sWorldHooks.instancePosition = [](void* instance, EVec3& position) {
    // This hook and instanceBounds need an existing instance, as they use the pointer without a
    // null test.
    static_cast<ITukInstance*>(instance)->GetPos(position);
  };
  cXObject::sWorldHooks.instanceBounds = [](void* instance, EBound3& bounds) {
    bounds = static_cast<ITukInstance*>(instance)->GetBounds();
  };
  cXObject::sWorldHooks.instanceCanDestroy = [](void* instance) {
    // No instance means nothing holds up the destruction, so null answers true.
    return instance == nullptr || static_cast<ITukInstance*>(instance)->CanDestroy();
  };
  cXObject::sWorldHooks.instanceSetCursFlags = [](void* instance, uint16_t flags) {
    if (instance != nullptr) static_cast<ITukInstance*>(instance)->SetCursFlags(flags);
  };
  cXShell::sHooks.finalizeShell = [](void* instance) {
    // A dynamic cast cannot start from void*, hence the static cast first. Null and models that
    // are not shells both end as null and are skipped.
    if (auto* shell = dynamic_cast<IShellModel*>(static_cast<ITukInstance*>(instance)))
      shell->FinalizeShell();
  };
  cXObject::sPrimitiveHooks.setObjOrient = [](cXObject* object) {
    if (IBaseTukInstance* instance = object != nullptr ? object->GetBaseTukInstance() : nullptr)
      instance->SetObjOrient();
  };
}
