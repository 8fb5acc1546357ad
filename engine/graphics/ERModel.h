// The model resource: registered as "ERModel" (version 4) and built by EModelManager from its
// archive. A model is a list of submodels (ESubModel.h) with locator and camera nodes, lights,
// deformation volumes, attachment vertices, bounds and fifteen metadata flags.
//
// The model file (type "MODL", versions 57 to 74) is big-endian; its body, in order: header word,
// four header vectors, header byte, attachment vertices (count, 64 bytes each), B-spline volumes,
// dummies, cameras, lights (count, 28 bytes each), a depth-sort byte (superseded), scale,
// submodels, bound sphere, bound box, second bound box, load flags, matrices-in-display-lists,
// integer vertices, depth sort; from version 69 metadata flags 11 to 13; from version 71 extended
// lights (count, 125 bytes each). Every count is checked against the body before anything is sized
// by it; a damaged or truncated body fails the load and leaves the model empty.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/EBound3.h"
#include "base/EBoundSphere.h"
#include "base/ENCamera.h"
#include "base/ENDummy.h"
#include "base/EVec3.h"
#include "base/TArray.h"
#include "base/TuksLightInfo.h"
#include "engine/graphics/BSplineVolume.h"
#include "engine/graphics/ESubModel.h"
#include "engine/resource/EResource.h"

class EFile;
class EMat4;
struct EACNodeState;
class ERC;

// Model metadata: fifteen flags, all 0 at construction.
struct MdfData {
  static constexpr int kCount = 15;
  uint8_t flags[kCount] = {};
};

// The record handed down when the strip sets' display lists are built.
struct ESMBuildDisplayListData {
  const char* name = nullptr;
  const MdfData* metadata = nullptr;
  float nearValue = 0.0f;
  float farValue = 0.0f;
  bool usesAlphaShader = false;
};

class ERModel : public EResource {
 public:
  // Metadata flag indices.
  enum : int {
    kMdfHierarchical = 0,
    kMdfIntVerts = 1,
    kMdfDepthSort = 2,
    kMdfWeldable = 3,
    kMdfDontFrontPlaneFade = 4,
    kMdfDontInterestFade = 5,
    kMdfDontCull = 6,
    kMdfCleared = 7,
    kMdfNoDisplayLists = 9,
    kMdfFile11 = 11,
    kMdfFile12 = 12,
    kMdfQuadTreesByIndex = 13,
    kMdfLoadBit3 = 14,
  };
  static constexpr uint32_t kAttachmentVertexSize = 64;

  // Objects live in its manager's memory (8-byte aligned).
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERModel() = default;
  ~ERModel() override;
  ERESOURCE_DECLARE_TYPE(ERModel)

  // Reads the resource file header at the file's position (type "MODL", versions 57 to 74) and the
  // body. `length`: the resource's length in its archive, which bounds the header and the body (0:
  // not known). False, with the model empty and the file where it was, when the header is refused
  // or the body is damaged; true leaves the file after the body.
  bool LoadModel(EFile* file, unsigned int length = 0);
  void Load(EFile& file) override { LoadModel(&file, 0); }
  void Refresh(EFile* file) override;
  void AddRefSubResources() override;
  void DelRefSubResources() override;
  bool TryIncrementSubResources() override;

  // Called once at start-up, before any model loads: the models that blend every weight of their
  // strips' palettes.
  static void InitializeWhatShouldBeMetaData();

  // The file header's type and accepted versions.
  static constexpr uint32_t kFileType = 0x4D4F444C;  // "MODL"
  static constexpr uint32_t kMinVersion = 57;
  static constexpr uint32_t kMaxVersion = 74;

  // The body was read.
  bool IsLoaded() const { return m_loaded; }

  const MdfData& GetMetadata() const { return m_metadata; }
  bool IsHierarchical() const { return m_metadata.flags[kMdfHierarchical] != 0; }
  bool IsIntVerts() const { return m_metadata.flags[kMdfIntVerts] != 0; }
  bool IsWeldable() const { return m_metadata.flags[kMdfWeldable] != 0; }
  bool DontFrontPlaneFade() const { return m_metadata.flags[kMdfDontFrontPlaneFade] != 0; }
  bool DontInterestFade() const { return m_metadata.flags[kMdfDontInterestFade] != 0; }
  bool DontCull() const { return m_metadata.flags[kMdfDontCull] != 0; }
  bool AreMatsInDLs() const { return m_matsInDLs; }
  bool ShouldFullyAnimate() const { return m_fullyAnimate; }
  bool UsesAlphaShader() const { return m_usesAlphaShader; }
  bool HasModifiableColor() const;

  const TArray<ESubModel, TArrayERModelAllocator>& GetSubModels() const { return m_subModels; }
  int GetShaderCount() const;
  const EBoundSphere& GetBoundSphere() const { return m_boundSphere; }
  const EBound3& GetBoundBox() const { return m_boundBox; }
  const EBound3& GetSecondBoundBox() const { return m_secondBoundBox; }
  float GetScale() const { return m_scale; }
  const TArray<TuksLightInfo, TArrayERModelAllocator>& GetLights() const { return m_lights; }
  const TArray<TuksLightInfoEx, TArrayERModelAllocator>& GetLightsEx() const { return m_lightsEx; }
  const TArray<BSplineVolume, TArrayERModelAllocator>& GetVolumes() const { return m_volumes; }
  const TArray<ENDummy, TArrayERModelAllocator>& GetDummies() const { return m_dummies; }
  const ENDummy& GetDummy(int i) const { return m_dummies[i]; }
  const TArray<ENCamera, TArrayERModelAllocator>& GetCameras() const { return m_cameras; }
  uint8_t GetHeaderByte() const { return m_headerByte; }
  uint32_t GetHeaderWord() const { return m_headerWord; }
  const EVec3& GetHeaderVector(int i) const { return m_headerVectors[i]; }
  uint32_t GetAttachmentVertexCount() const { return m_attachmentCount; }
  // Record i of the attachment vertices, kAttachmentVertexSize bytes as stored.
  const uint8_t* GetAttachmentVertex(uint32_t i) const {
    return m_attachmentVertices + i * kAttachmentVertexSize;
  }
  uint8_t GetLoadFlags() const { return m_loadFlags; }
  bool IsMorphDirty() const { return m_morphDirty; }
  void SetMorphDirtyFlag(bool dirty) { m_morphDirty = dirty; }

  // Transforms the texture coordinates of every strip set once per model (see
  // ESubModelShader::TransformModelUV); later calls change nothing.
  void TransformModelUV(const EVec2& scaleA, const EVec2& offsetA, unsigned int shaderId,
                        const EVec2& scaleB, const EVec2& offsetB, bool applyOffset);
  // Each loops over the submodels in order.
  void Draw(ERC* rc);
  void DrawGeometry(ERC* rc);
  void DrawAsShadow(ERC* rc);
  // Sends the node matrices (a list for the display lists to select from when the matrices are in
  // them) and draws the submodels whose node is not hidden (node-state flag 0x8); with the
  // depth-sort flag and a current 3D window, submodels with a node are drawn farthest first.
  // Nothing for a count of 0 or no matrices.
  void DrawHierarchical(ERC* rc, EMat4* matrices, EACNodeState* nodeStates, int count);

  // Morph targets. Browse slots hold the shapes the player previews; user-selected slots, two a
  // body region (2r and 2r + 1), the shapes chosen. A target in a slot holds one reference.
  // Empties the registry and sizes it (every slot empty, every weight 0) on the model and its strip
  // sets; nothing is sized when a count does not fit a byte.
  void AllocateMorphTargetArray(unsigned int browseCount, unsigned int regions);
  // True when the target is stored in the slot (which must be in range and not hold it already):
  // its submodels and strip sets must match this model's. A different target in the slot is
  // unregistered first. The weight starts at 0.
  bool RegisterCurrentBrowseMorphTarget(ERModel* target, int slot);
  // The same for a model id, referenced through the model manager: the model when it registers,
  // else null with the reference released.
  ERModel* RegisterCurrentBrowseMorphTarget(unsigned int id, int slot);
  void UnregisterCurrentBrowseMorphTarget(int slot);
  void UnregisterCurrentBrowseMorphTarget(ERModel* target);
  void UnregisterCurrentBrowseMorphTargets();
  void UnregisterUserSelectedMorphTarget(int slot);
  void UnregisterUserSelectedMorphTargetInRegion(int region);
  void UnregisterAllMorphTargets();
  // weight = a x b for an occupied slot in range; the model becomes morph dirty when it changes.
  void SetCurrentBrowseMorphTargetWeight(int slot, float a, float b);
  void ClearCurrentBrowseMorphTargetWeights();
  // Moves up to two previewed shapes (the first two browse slots of weight above 0) into the
  // region's user slots that are empty.
  void PromoteCurrentBrowseMorphTarget(int region);
  void CopyWeightsFromUserSelectedToCurrentBrowse(int region);
  // Unregisters everything and frees the registry; morph dirty unless keepClean.
  void CleanMorphTargets(bool keepClean);
  // The passes, in this order, each only while the model is morph dirty: morph positions to 0;
  // weighted targets added (false when a strip set fails or the weights are missing); morph
  // positions = base + displacement and display lists recorded from them (then clean).
  void ResetStripsMorph();
  bool ApplyMorphTargetsToStripsMorph();
  void BuildDisplayListStripsMorph();
  uint8_t GetBrowseCount() const { return m_browseCount; }
  uint8_t GetUserCount() const { return m_userCount; }
  ERModel* GetBrowseTarget(int slot) const { return m_browseTargets[slot]; }
  float GetBrowseWeight(int slot) const { return m_browseWeights[slot]; }
  ERModel* GetUserTarget(int slot) const { return m_userTargets[slot]; }
  float GetUserWeight(int slot) const { return m_userWeights[slot]; }
  TArray<ESubModel, TArrayERModelAllocator>& GetSubModels() { return m_subModels; }

  // Welding of body-part models: every cluster of vertices of this model and `other` that lie
  // within the tolerance (divided by this model's scale; a scale of 0 counts as 1) of a vertex of
  // `other` is moved to one common position and given this model's average normal. Nothing
  // unless both models are weldable.
  void WeldSharedVerts(ERModel* other, float tolerance);
  void RebuildAfterWelding() {}

  void CalcOrientedBoundSphere(const EMat4& m, EBoundSphere& out) const;
  void CalcOrientedBoundBox(const EMat4& m, EBound3& out) const;
  // The identity when the scale is exactly 0, else a uniform scale; allocated on first use.
  EMat4* GetScaleMatrix();
  void DeallocateScaleMatrix();

 private:
  bool LoadFromFile(EFile& file, uint32_t bodySize, uint32_t version);
  void FinishLoad(uint8_t flags);
  // Releases everything the body filled and returns it to its state at construction; the morph
  // targets registered on the model are not the body's and stay.
  void ClearBody();
  void FreeMorphTargetArrays();
  void DrawSubModel(ERC* rc, int index);

  MdfData m_metadata;
  TArray<ESubModel, TArrayERModelAllocator> m_subModels;
  EBoundSphere m_boundSphere{0.0f};
  EBound3 m_boundBox;
  EBound3 m_secondBoundBox;
  float m_scale = 1.0f;
  TArray<TuksLightInfo, TArrayERModelAllocator> m_lights;
  TArray<TuksLightInfoEx, TArrayERModelAllocator> m_lightsEx;
  ERModel** m_browseTargets = nullptr;
  float* m_browseWeights = nullptr;
  ERModel** m_userTargets = nullptr;
  float* m_userWeights = nullptr;
  uint8_t m_userCount = 0;
  uint8_t m_browseCount = 0;
  bool m_matsInDLs = false;
  bool m_usesAlphaShader = false;
  TArray<BSplineVolume, TArrayERModelAllocator> m_volumes;
  TArray<ENDummy, TArrayERModelAllocator> m_dummies;
  TArray<ENCamera, TArrayERModelAllocator> m_cameras;
  uint8_t m_headerByte = 0;
  uint32_t m_attachmentCount = 0;
  uint8_t* m_attachmentVertices = nullptr;
  uint32_t m_headerWord = 0;
  EVec3 m_headerVectors[4] = {EVec3(0.0f, 0.0f, 0.0f), EVec3(0.0f, 0.0f, 0.0f),
                              EVec3(0.0f, 0.0f, 0.0f), EVec3(0.0f, 0.0f, 0.0f)};
  EMat4* m_scaleMatrix = nullptr;
  uint8_t m_loadFlags = 0;
  bool m_uvTransformed = false;
  bool m_morphDirty = true;
  bool m_fullyAnimate = false;
  bool m_loaded = false;
};

extern ETypeInfo* gpTypeInfo_ERModel;
