// The drawable side of a piece of mid-lot scenery: a level instance that shows the object's model.
// PENDING(EMidLotInstance): the model, digests, character, animation, notes, lights and drawing
// (opaque, translucent through the order table, shadows) arrive with the mid-lot scenery; what
// exists is the instance the level registers, updates and releases, and the factory.
#pragma once

#include <cstddef>

#include "game/level/EInstance.h"
#include "game/level/lots/MidLotObject.h"

class ERC;
class ERModel;

class EMidLotInstance : public EBaseInstance {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  explicit EMidLotInstance(const MidLotObject& object);
  ~EMidLotInstance() override;

  void DrawShadow(ELevelDrawData& drawData) override {}
  int VisibilityTest(E3DWindow& window) override { return 1; }
  const EBound3& GetBounds() const override { return m_bounds; }
  virtual void Deallocate() {}
  virtual void SafeDelete() { delete this; }
  virtual void Update() {}
  virtual void DoAnimation() {}
  virtual void Draw(ERC* rc) {}
  virtual void Init(MidLotObject::eMidLotLOD lod) { m_lod = lod; }

  const MidLotObject* GetObject() const { return m_object; }
  MidLotObject::eMidLotLOD GetLOD() const { return m_lod; }
  // The model shown; none until the mid-lot models load.
  ERModel* GetModel() const { return nullptr; }

 private:
  const MidLotObject* m_object;
  MidLotObject::eMidLotLOD m_lod = MidLotObject::kLowRes;
  EBound3 m_bounds;
};

// Makes the mid-lot instances; one, made on first use.
class MidLotInstanceFactory {
 public:
  static MidLotInstanceFactory* GetSingleton();
  // A new instance of the object (kind 0 is the only kind), initialised for the detail level.
  EMidLotInstance* CreateMidLotInstance(int type, const MidLotObject& object,
                                        MidLotObject::eMidLotLOD detail);
};
