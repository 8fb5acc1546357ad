// The level instance that draws one whole model resource at a position: the base of the object
// render models, of person shadows and of the sky domes. It keeps its model, one digest per drawn
// shader of the model (in sub-model order, then shader order), its orientation and the draw matrix
// with the model's scale applied. Opaque pieces draw at once; translucent ones (an alpha shader, or
// the whole model while its alpha is below 1) go to the level's order table.
//
// Stream record: the instance record, the model id and the draw matrix (read only from data of
// version 0), then the model is set up. Registered as "EIStaticModel", version 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/EBoundSphere.h"
#include "base/EMat4.h"
#include "engine/core/ELights.h"
#include "game/level/EInstance.h"

class EAnimController;
class EDL;
class ERModel;
class ERShader;
class ERTexture;

// One drawn shader piece of a model.
struct DigestGeomShaderPtr {
  // Extra-flag bit: the piece casts no shadow.
  static constexpr uint16_t kNoShadowExtra = 0x8;
  // Flag bits added to the shader definition's: an alpha shader whose definition lacks 0x1000; a
  // cloud sky dome (set by the level).
  static constexpr uint32_t kAlphaFlag = 0x10000;
  static constexpr uint32_t kSkyFlag = 0x20000;

  uint16_t node = 0;
  uint16_t extraFlags = 0;
  ERShader* shader = nullptr;  // counted reference
  uint32_t flags = 0;
  EDL* displayList = nullptr;
};

// Shader-definition flags the level reads.
namespace LevelShaderFlags {
constexpr uint32_t kNoShadow = 0x1;
constexpr uint32_t kFaceCamera = 0x4 | 0x8;
constexpr uint32_t kSkydome = 0x200;
constexpr uint32_t kFloor = 0x800;
constexpr uint32_t kSortGroup = 0x7E00;
constexpr uint32_t kAlphaDeclared = 0x1000;
}  // namespace LevelShaderFlags

// The render data of static models and static sub-models.
struct InstanceData {
  EBoundSphere sphere{0.0f};
  EVec3 position{0.0f, 0.0f, 0.0f};
  uint32_t modelId = 0;
  uint32_t modifiableColour = 0;
  DigestGeomShaderPtr* digests = nullptr;  // MainHeap
  uint16_t digestCount = 0;
  uint8_t hideWhenWallsDown = 0;  // static models; "always sort" for static sub-models
  ERModel* model = nullptr;
  ELights lights[2];
};

// The flags a digest keeps for a shader: the definition's, plus kAlphaFlag for an alpha shader
// whose definition does not declare 0x1000. 0 for a null shader.
uint32_t UpdateShaderFlags(ERShader* shader);
// The definition's flags and sort value of a shader (0 for null).
uint32_t ShaderDefFlags(ERShader* shader);
int ShaderSortOrder(ERShader* shader);
bool ShaderIsAlpha(ERShader* shader);

class EIStaticModel : public EIGameInstance {
 public:
  enum ERenderPassReplaceTexture : int { kReplacePass0 = 0, kReplacePass1 = 1, kReplaceBoth = 2 };

  // Main heap, 16-byte aligned.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  // Flag 0x200; identity matrices.
  EIStaticModel();
  // Leaves the level, then releases the model and the digests.
  ~EIStaticModel() override;
  ESTORABLE_DECLARE_TYPE(EIStaticModel)

  void Read(EStream& stream) override;
  void Write(EStream& stream) override;

  int VisibilityTest(E3DWindow& window) override;
  void GetBoundSphere(EBoundSphere& sphere) override { sphere = m_data.sphere; }
  InstanceData* GetInstanceData() override { return &m_data; }
  void Draw(ELevelDrawData& drawData) override;
  void DrawShadow(ELevelDrawData& drawData) override;
  void SetOrient(const EMat4& m) override;
  void RebuildShaders() override;
  const char* GetInstName(InstType& type) override;
  void RegisterFloor() override;
  void GetPos(EVec3& position) const override;
  void GetOrient(EMat4& m) const override { m = m_orient; }
  bool HasModifiableColor() override;
  void ModifyColor(unsigned colour) override { m_data.modifiableColour = colour; }
  unsigned GetModifiableColor(unsigned index) override { return m_data.modifiableColour; }
  void RealizeShaderTuning() override;

  virtual void DrawAsShadow(ELevelDrawData& drawData);
  // A light set the model is drawn with in place of the world's lights (highlighted objects);
  // false (the default) for the world's.
  virtual bool FixedLights(ELights& lights) { return false; }
  unsigned GetModifiableColor() const { return m_data.modifiableColour; }
  // The draw matrix (whatever the anchor index).
  virtual void GetAnchorPos(EMat4& m, int anchor) { m = m_drawMatrix; }
  virtual void BuildDigests();
  // A sphere of radius 2.0 at the draw matrix's translation, and the box around it.
  virtual void SetupNoModelBounds(EBound3& box, EBoundSphere& sphere);

  // Stores id and flag, portal type 0, then Setup.
  void SetModel(unsigned id, bool hideWhenWallsDown, EInstance* owner,
                EAnimController* controller);
  // The same in two steps while the model loads: false while it is not there yet.
  void SetModelAsync(unsigned id, bool hideWhenWallsDown, EInstance* owner,
                     EAnimController* controller);
  bool FinalSetModelAsync();
  void Setup(EInstance* owner, EAnimController* controller);
  void SetupModel(EInstance* owner, EAnimController* controller);
  void SetupBounds();
  void DeallocateModel();
  // Both matrices set directly.
  void SlamOrient(const EMat4& draw, const EMat4& orient);
  void ChangeShader(unsigned fromId, unsigned toId);
  // Clones each shader of the model that is not already on the texture and puts the texture on the
  // clone's pass 0, 1 or both. Stops when no clone id is free.
  void ReplaceBaseTexture(ERTexture* texture, ERTexture* secondPass, unsigned specialShaderId,
                          ERTexture* specialTexture, ERenderPassReplaceTexture kind);
  void DrawImmediate(ERC* rc, EAnimController* controller);
  void DrawImmediateNoShader(ERC* rc, EAnimController* controller);
  // Whether the immediate draws draw a sub-model of that animation node: one of no node (-1)
  // always; any other only with a controller, unless its node state is hidden (flag 8).
  static bool SubModelDrawn(int node, const EAnimController* controller);
  bool IsSkydome() const;
  ERModel* GetModel() const { return m_data.model; }
  uint32_t GetModelId() const { return m_data.modelId; }
  const EMat4& GetDrawMatrix() const { return m_drawMatrix; }
  const EMat4& GetAdjDrawMatrix() const { return m_adjDrawMatrix; }
  void SetAdjDrawMatrix(const EMat4& m) { m_adjDrawMatrix = m; }
  void SetAnimController(EAnimController* controller) { m_animController = controller; }
  EAnimController* GetAnimController() const { return m_animController; }
  // The digest a sub-model shader draws through, or -1 (a floor shader has none).
  int GetDigestIndex(int subModel, int shader) const;

  // The order-table callback of the deferred pieces.
  static void AnimOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* record);

 protected:
  void ReleaseDigests();

  EMat4 m_drawMatrix;
  EMat4 m_adjDrawMatrix;
  EMat4 m_orient;
  InstanceData m_data;
  bool m_matsInDLs = false;
  EAnimController* m_animController = nullptr;
  // For each sub-model shader in order, its digest or -1.
  std::vector<int> m_digestOfShader;
};

extern ETypeInfo* gpTypeInfo_EIStaticModel;
