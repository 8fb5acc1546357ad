// The drawable side of a piece of mid-lot scenery: a level instance that shows the object's model
// at the object's place, turn and scale, lit by the outdoor lights. Opaque pieces draw at once;
// translucent ones (an alpha shader, or the whole instance below alpha 1) go through the level's
// order table.
// PENDING(EMidLotInstance): the character's animation, its notes (sounds and effects) and the
// lights of high-detail instances; until then the model shows its rest pose.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/EMat4.h"
#include "game/level/EIStaticModel.h"
#include "game/level/EInstance.h"
#include "game/level/MidLotObject.h"

class ERC;
class ERModel;
struct EOrderTableData;

class EMidLotInstance : public EBaseInstance {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  explicit EMidLotInstance(const MidLotObject& object);
  ~EMidLotInstance() override;

  void DrawShadow(ELevelDrawData& drawData) override;
  int VisibilityTest(E3DWindow& window) override;
  const EBound3& GetBounds() const override { return m_bounds; }
  void GetBoundSphere(EBoundSphere& sphere) override { sphere = m_data.sphere; }
  InstanceData* GetInstanceData() override { return &m_data; }
  // Releases the model and the digests.
  virtual void Deallocate();
  // Once: Deallocate, then delete.
  virtual void SafeDelete();
  virtual void Update() {}
  virtual void DoAnimation() {}
  virtual void Draw(ERC* rc);
  // The model id of the detail level, the alpha, the draw matrix from the object, the model.
  virtual void Init(MidLotObject::eMidLotLOD lod);
  void SetupModel();
  void SetupBounds();

  const MidLotObject* GetObject() const { return m_object; }
  MidLotObject::eMidLotLOD GetLOD() const { return m_lod; }
  ERModel* GetModel() const { return m_data.model; }
  bool IsDrawable() const { return m_drawable; }
  const EMat4& GetDrawMatrix() const { return m_drawMatrix; }
  void SetDrawMatrix(const EMat4& m) { m_drawMatrix = m; }
  // Digests drawn at once by the last Draw (the rest went to the order table).
  int GetImmediateDigests() const { return m_immediateDigests; }

  static void MidlotOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry);

 private:
  void BuildDigests();

  const MidLotObject* m_object;
  MidLotObject::eMidLotLOD m_lod = MidLotObject::kLowRes;
  bool m_drawable = true;
  bool m_deleting = false;
  InstanceData m_data;
  EMat4 m_drawMatrix;
  EBound3 m_bounds;
  int m_immediateDigests = 0;
};

// Makes the mid-lot instances; one, made on first use.
class MidLotInstanceFactory {
 public:
  static MidLotInstanceFactory* GetSingleton();
  // A new instance of the object (kind 0 is the only kind), initialised for the detail level.
  EMidLotInstance* CreateMidLotInstance(int type, const MidLotObject& object,
                                        MidLotObject::eMidLotLOD detail);
};
