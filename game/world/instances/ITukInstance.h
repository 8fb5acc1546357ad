// The base of every render instance that shows a world object or a person in the level: a level
// model bound to one world object, reached by the simulation through IBaseTukInstance. It keeps the
// link to its object, the two portal lights of a window, the object-driven alpha (a carried object
// fades with its carrier) and the delayed update of contained objects (an object held by another
// object moves after its holder in the same frame); the model kinds fill in the rest.
#pragma once

#include <cstdint>

#include "engine/core/ELights.h"
#include "game/level/EIStaticModel.h"
#include "game/simulator/objects/IBaseTukInstance.h"

class EHouse;
class EIPortalPointLight;
class ERC;
class cXObject;

class ITukInstance : public EIStaticModel, public IBaseTukInstance {
 public:
  // Instance flag 0x400000 (an instance of a simulation object); refills the placement-error light
  // set.
  ITukInstance();
  // Takes both portal lights out of their level's lighting and deletes them.
  ~ITukInstance() override;
  ESTORABLE_DECLARE_TYPE(ITukInstance)

  // The light set of an object showing a placement error: ambient (2, 0, 0), nothing else.
  static ELights _ERRORLightCur;
  static const EVec3 _ERRORLight;

  // The simulation's instance of an object's render instance (its IBaseTukInstance), or null.
  static ITukInstance* FromObject(cXObject* object);

  cXObject* GetXOb() const { return m_xob; }
  void SetXOb(cXObject* object) { m_xob = object; }

  // ---- the instance's own operations, empty by default ----
  virtual void Create(cXObject* object, EHouse* house) {}
  virtual bool CanDestroy() { return true; }
  virtual void Destroy() { SafeDelete(); }
  virtual void UpdateContainedObjects();
  virtual void OrientSubObject(cXObject* object) {}
  virtual void SetCarryOrient() {}
  virtual void CreateShadow() {}
  virtual void InsertSubModelsInHouse(ERLevel* level) {}
  virtual void RemoveSubModelsFromHouse(ERLevel* level) {}
  virtual void PropigateFlagsToSubModels() {}
  virtual EInstance* GetShadow() { return nullptr; }
  virtual void SetOutOfWorld() {}
  virtual void StartBurp() {}
  virtual int GetTreeType() { return 4; }
  virtual void GetObCenter(EVec3& centre);
  virtual void DrawGeometry(ERC* rc);
  virtual void SetupLights() {}

  // ---- IBaseTukInstance ----
  void SetObjOrient() override {}
  void SetCursFlags(unsigned short flags) override;
  unsigned short GetCursFlags() override;
  ITukInstance* GetTukInstance() override { return this; }
  bool IsMultiTilePart() override { return false; }

  // ---- the level ----
  // An object held by an object (not by a person) is updated by its holder.
  bool HasDelayedUpdate() override;
  // A carried object fades with the person that carries it.
  float GetInstAlpha() const override;

  bool HasModel() const { return GetModel() != nullptr; }
  bool GetIsPerson() const;
  // The visible byte of a sub-model of the model; an index outside the model's sub-models is
  // ignored.
  void SetSubModelVisible(int index, bool visible);

  EIPortalPointLight* GetPortalLight(int side) const { return m_portalLights[side != 0 ? 1 : 0]; }
  void SetPortalLight(int side, EIPortalPointLight* light) {
    m_portalLights[side != 0 ? 1 : 0] = light;
  }
  // Takes both portal lights out of the lighting of the level each belongs to and deletes them.
  void DeletePortalLights();

 protected:
  // Updates the instance of every object in the holder's slots, persons excepted.
  static void UpdateAllObjectSlots(cXObject* holder);

  cXObject* m_xob = nullptr;
  EIPortalPointLight* m_portalLights[2] = {nullptr, nullptr};
};

extern ETypeInfo* gpTypeInfo_ITukInstance;
