// The house's registry of the render instances of world objects and the factory that chooses the
// render model class of an object. An instance made by AllocTuksObjectInstance enters the set and
// the level through AddObject, with its room and hidden callbacks and, for a window, its two portal
// lights; the manager never deletes an instance itself, except when the house is taken down
// (RemoveObjectsFromHouse, through the objects).
#pragma once

#include <set>
#include <vector>

#include "game/world/instances/ITuksObjectModel.h"

class EHouse;
class ERLevel;
class ETuk;
class cXPerson;
class ITukInstance;
class cXObject;

class EIObjectMan {
 public:
  explicit EIObjectMan(EHouse* house) : m_house(house) {}
  ~EIObjectMan() = default;
  EIObjectMan(const EIObjectMan&) = delete;
  EIObjectMan& operator=(const EIObjectMan&) = delete;

  void Init() {}
  // Makes and creates the render model of an object (not yet in the set or the level); null for
  // an object without definition, graphics record or animation definitions, entry 0 without
  // model, and the go-here marker (GUID 1988).
  ITukInstance* AllocTuksObjectInstance(cXObject* object, eLevelOfDetailInstance lod);
  // The person's render instance when the house has a current level; null otherwise and for a
  // person whose creation never completed.
  ETuk* AllocTukInstance(cXPerson* person);
  // Makes the person's render instance and puts it (and its shadow, as a shadow caster) into the
  // level; the person owns it as its render instance.
  ETuk* AddTukInstance(cXPerson* person, ERLevel* level);
  // The set only (person instances).
  void AttachObject(ITukInstance* instance);
  // The set and the level, with the callbacks and a window's portal lights.
  void AddObject(ITukInstance* instance, ERLevel* level);
  void RemoveObject(ITukInstance* instance);
  // Every instance leaves the level and its object deletes it; the set is emptied.
  void RemoveObjectsFromHouse(ERLevel* level);
  void GetObjects(std::vector<ITukInstance*>& out) const;
  void PostLoad() { ReOrientHouse(false); }
  // Places every instance that is not a person's again.
  void ReOrientHouse(bool unused);
  // The objects the memory meter counts.
  void CountObjects(float& n) const;
  size_t GetCount() const { return m_instances.size(); }
  bool Contains(ITukInstance* instance) const { return m_instances.count(instance) != 0; }

  // Gives every object and person of the object module its render instance at once and puts it into the
  // house's level, without the streaming region (a lot drawn whole by tests and benchmarks; the
  // game streams its objects in and out around the cursor).
  // The render instance of an object made outside the world (a build/buy tool's object in hand),
  // so that it shows while it is carried and may be placed; null when it has one already, is a
  // person, or there is no level.
  ITukInstance* GiveObjectItsInstance(cXObject* object);
  int GiveEveryObjectItsInstance();

  // The streamed instances (the streamables' steps). Alloc makes an object's or a person's render
  // instance, neither in the level nor attached (the worker); Register puts it into the level and
  // the set beside the object's current one; UnRegister takes it out of both; Attach makes it the
  // object's instance, destroying the one attached before (null: none).
  ITukInstance* AllocStreamedInstance(cXObject* object, eLevelOfDetailInstance lod);
  void RegisterStreamedInstance(ITukInstance* instance);
  void UnRegisterStreamedInstance(ITukInstance* instance);
  static void AttachStreamedInstance(cXObject* object, ITukInstance* instance);

 private:
  std::set<ITukInstance*> m_instances;
  EHouse* m_house = nullptr;
};

// Installs the simulation's hooks that reach render instances (the object model behind an
// instance, its cursor flags, its placement and multi-tile test).
void InstallObjectInstanceHooks();
