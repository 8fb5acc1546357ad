// A level instance that draws one sub-model of a model resource: the level's own geometry (ground,
// sea, sky, scenery between the lots). A sub-model with quad trees draws only its shader pieces in
// view. Sky pieces sort at a far fixed point with fog off and the sky's lights; pieces whose shader
// asks for it face the camera; the ocean shaders draw without fog. Flat ground pieces of a lot with
// a swimming pool draw through a co-planar mask that cuts the pool out of the ground.
//
// The file record: the instance record, then (from data of version 0) the model id, the sub-model
// index and the bound sphere (centre, radius); the stream record is the same. A sub-model index
// outside the model's sub-models gives no digests. Registered as "EIStaticSubModel", version 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/TArray.h"
#include "game/level/EIStaticModel.h"
#include "game/level/EInstance.h"

class ESubModel;
class LevelReader;
class cXSwimmingPool;

class EIStaticSubModel : public EInstance {
 public:
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  EIStaticSubModel() = default;
  // Releases the model, then the instance.
  ~EIStaticSubModel() override;
  ESTORABLE_DECLARE_TYPE(EIStaticSubModel)

  void Read(EStream& stream) override;
  void Write(EStream& stream) override;
  void Load(EFile& file) override;

  int VisibilityTest(E3DWindow& window) override;
  void GetBoundSphere(EBoundSphere& sphere) override { sphere = m_data.sphere; }
  InstanceData* GetInstanceData() override { return &m_data; }
  void Draw(ELevelDrawData& drawData) override;
  void DrawWireFrame(ERC* rc) override;
  void RebuildShaders() override;
  const char* GetInstName(InstType& type) override;
  unsigned GetSubModelId() override { return unsigned(m_subModel); }
  EIStaticSubModel* GetStaticSubModel() override { return this; }
  bool HasModifiableColor() override { return false; }
  void ModifyColor(unsigned colour) override { m_data.modifiableColour = colour; }
  unsigned GetModifiableColor(unsigned index) override { return m_data.modifiableColour; }
  void RealizeShaderTuning() override { RebuildShaders(); }
  unsigned GetModifiableColor() const { return m_data.modifiableColour; }

  // The model and sub-model this instance draws; SetupModel takes the model and builds digests.
  void SetModelId(uint32_t id) { m_data.modelId = id; }
  uint32_t GetModelId() const { return m_data.modelId; }
  void SetSubModelIndex(int index) { m_subModel = index; }
  void SetBoundSphere(const EBoundSphere& sphere) { m_data.sphere = sphere; }
  // Pieces are deferred to the order table even when opaque.
  void SetAlwaysSort(bool on) { m_data.hideWhenWallsDown = on ? 1 : 0; }
  void SetupModel();
  void DeallocateModel();
  void Deallocate() { DeallocateModel(); }
  ERModel* GetModel() const { return m_data.model; }
  // The sub-model drawn, or null when the index is outside the model's sub-models.
  ESubModel* GetSubModel() const;
  // A model whose sub-model has at least one shader quad tree.
  bool IsLevel() const;
  // Clears the list and appends the index (and box) of every shader piece in view.
  void GetSubModelShaderIndexList(TArray<unsigned int>& list, E3DWindow* window,
                                  TArray<EBound3>* boxes);
  const TArray<unsigned int>& GetVisibleShaders() const { return m_visible; }

  // The level's shadow map over this instance's pieces (those in the shadow window and in view for
  // the level geometry), sky and "GL_FULLALPHA" pieces excepted; the count of pieces drawn.
  int DrawWithShadow(ELevelDrawData& drawData, EMat4& shadowMatrix, E3DWindow* shadowWindow,
                     float intensity);

  static void OrderTableCallback(ELevelDrawData& drawData, EOrderTableData* record);
  static void SkyOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* record);
  static void FaceOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* record);

 private:
  void BuildDigests();
  void ReleaseDigests();
  bool ReadTail(LevelReader& in);
  void DrawNormal(ELevelDrawData& dd, EOrderTableData& record, const DigestGeomShaderPtr& digest,
                  bool deferAll);
  void DrawBeforeLevel(ELevelDrawData& dd, EOrderTableData& record,
                       const DigestGeomShaderPtr& digest, bool deferAll);

  int m_subModel = 0;
  InstanceData m_data;
  TArray<unsigned int> m_visible;
  TArray<EBound3> m_visibleBoxes;
};

// The ground of a logical lot with a pool: the ground's rectangle marks the stencil, the pool's
// ring around the pool box (the bounds of the pool's render instance shrunk by 0.6 in x and y) and
// the pool model's own mask shader mask it, so that the flat ground piece drawn next leaves the
// pool's footprint open. Nothing for a pool without a pool model.
void BeginDrawLogicalLotWithPool(ELevelDrawData& drawData, const EBound3& groundBox,
                                 cXSwimmingPool* pool);
void EndDrawLogicalLotWithPool(ELevelDrawData& drawData);
// A four-vertex strip over the box's rectangle at its top height, white.
void DrawLogicalLotMask(ERC* rc, const EBound3& box);
// A ten-vertex strip over the ring between the ground and the pool rectangles at the ground's top.
void DrawPoolMask(ERC* rc, const EBound3& groundBox, const EBound3& poolBox);

extern ETypeInfo* gpTypeInfo_EIStaticSubModel;
