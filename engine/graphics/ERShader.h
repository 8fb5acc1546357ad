// The shader resource: registered as "ERShader" (version 2) and built by EShaderManager from its
// archive. A single-state resource owns one shader built from the file's definition and holds a
// reference on the texture resource of each pass (or of each frame of a flip-book). A multi-state
// resource owns no shader: it lists one shader resource per state (weather states, the quarter
// hours at which a time-of-day look begins, or states chosen by the user interface) and draws
// with the shader of its current state, switching synchronously or in the background, blending
// colours and alpha values over the resource's blend time when both states use the same textures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/TArray.h"
#include "engine/graphics/EShader.h"
#include "engine/resource/EResource.h"

class EFile;
class EMutex;
class ERC;
class ERShader;
class ERTexture;
class ETexture;
class ResourceBodyReader;

// The states of a multi-state resource, sorted by state id.
struct MultiShaderInfo {
  int32_t m_kind = -1;       // 0 weather, 1 time of day, 2 graphics state; -1 until loaded
  float m_blendTime = 0.0f;  // seconds; 0 switches without blending
  uint8_t m_count = 0;
  uint8_t* m_stateIds = nullptr;
  uint32_t* m_shaderIds = nullptr;

  // Both lists for `count` states, from the shader manager's heap.
  bool AllocShaderIdLists(uint8_t count);
  void DeAlloc();
  // The index of the state id, or -1.
  int Find(uint8_t state) const;
};

// The values a blend starts from: each pass's alpha-test threshold, second blend parameter and
// alpha, and the material.
struct ShaderInterpolationParams {
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  explicit ShaderInterpolationParams(const EShaderDef& def);
  explicit ShaderInterpolationParams(int count);
  ~ShaderInterpolationParams();
  ShaderInterpolationParams(const ShaderInterpolationParams&) = delete;
  ShaderInterpolationParams& operator=(const ShaderInterpolationParams&) = delete;

  int m_count = 0;
  float* m_thresholds = nullptr;
  float* m_blendParams = nullptr;
  uint8_t* m_alphas = nullptr;
  EMaterial m_material;

 private:
  void Allocate(int count);
};

// A multi-state resource on the update list.
struct ERShaderUpdate {
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  ERShader* m_owner = nullptr;
  ERShaderUpdate* m_prev = nullptr;
  ERShaderUpdate* m_next = nullptr;
};

class ERShader : public EResource {
 public:
  // State flags.
  static constexpr uint32_t kMultiState = 0x02;
  static constexpr uint32_t kChangePending = 0x04;
  static constexpr uint32_t kInterpolating = 0x08;
  static constexpr uint32_t kWeather = 0x10;
  static constexpr uint32_t kTimeOfDay = 0x20;
  static constexpr uint32_t kGraphicsState = 0x40;

  // Objects live in its manager's memory (8-byte aligned).
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERShader() = default;
  ~ERShader() override;
  ERESOURCE_DECLARE_TYPE(ERShader)

  // Reads the resource file header (type "SHDR", versions 22 to 26) and the body, within `length`
  // bytes (the resource's length in its archive; 0: not known), takes the textures or the starting
  // state and, for a single-state body, creates the shader through the graphics device. False
  // (the resource empty) when the header is refused or the body is damaged.
  bool Load(EFile& file, unsigned int length);
  void Load(EFile& file) override { Load(file, 0); }
  void Refresh(EFile* file) override;
  void DelRefSubResources() override;
  void AddRefSubResources() override;
  bool TryIncrementSubResources() override;
  void DetachClone() override;
  // Releases everything: sub-resources, the own shader and its frame arrays.
  void Deallocate();

  // The shader in force: the own shader, else the current state's, else null.
  EShader* GetShader() const;
  // The current state resource of a multi-state resource, else null.
  ERShader* GetCurrentShader() const { return IsMultiShader() ? m_currentState : nullptr; }
  // The definition the body gave (a multi-state resource: its starting state's).
  const EShaderDef& GetLoadedDef() const { return m_loadedDef; }
  void Select(ERC* rc, unsigned int flags);
  void SelectForShadowMask(ERC* rc);

  bool IsMultiShader() const { return (m_stateFlags & kMultiState) != 0; }
  bool IsMultiTextureShader() const;
  bool IsVertexBlendEnabled() const { return HasSurfaceFlag(ShaderSurface::kVertexBlend); }
  bool ShouldNotIntersectWithRayCast() const { return HasSurfaceFlag(ShaderSurface::kNoRayCast); }
  bool IsFlatLogicalLot() const { return HasSurfaceFlag(ShaderSurface::kFlatLogicalLot); }
  ERTexture* GetRTextureForRenderPass(int pass) const;
  uint32_t GetPassTextureId(int pass) const;
  int GetPassTextureCount() const { return m_passTextures.GetSize(); }
  uint32_t GetFrameCount() const { return m_frameCount; }
  ERTexture* GetFrameTexture(int i) const;
  uint32_t GetFrameTextureId(int i) const;

  // A texture for the pass: Replace references it, Swap adopts the caller's reference. A
  // multi-state resource forwards to its current state; a flip-book does nothing.
  void ReplaceTexture(ERTexture* texture, int pass);
  void SwapTexture(ERTexture* texture, int pass);
  // A copy under a new id (not entered in the manager); null when refused.
  ERShader* Clone(unsigned int id);
  // Wraps a bare texture object in a new one-pass shader of an unmanaged resource.
  void CreateEShaderForTexture(ETexture* texture);

  // ---- states ----
  void SetCurrentShaderForState(unsigned char state);
  // Asks for a switch to the state, its shader loaded asynchronously: true when the shader is in
  // that state already or took the request, false while another switch is pending or for a state
  // it does not have.
  bool SetShaderASyncForState(int state);
  void ChangeCurrentShader(ERShader* resource);
  void DeallocateIncomingShader();
  uint32_t GetMultiShaderStateID(int state) const;
  int GetCurrentGraphicsState() const { return m_currentStateId; }
  bool SupportsMultiShaderStates() const { return m_multi.m_kind == 2; }
  bool IsStateChangePending() const { return (m_stateFlags & kChangePending) != 0; }
  bool IsDayNightShader() const { return (m_stateFlags & kTimeOfDay) != 0; }
  bool IsInterpolating() const { return (m_stateFlags & kInterpolating) != 0; }
  uint32_t GetStateFlags() const { return m_stateFlags; }
  const MultiShaderInfo& GetMultiShaderInfo() const { return m_multi; }
  ERShader* GetIncomingShader() const { return m_incoming; }
  uint32_t GetPendingShaderId() const { return m_pendingId; }
  static void SetDefaultShaderState(int state) { m_defaultShaderState = uint8_t(state); }

  // One frame of a multi-state resource (single-state ones do nothing).
  virtual void Update(float dt, int hour, int minute, int weather);
  static void UpdateAll(float dt, int hour, int minute, int weather);
  static void InitDayNightShaders(int hour, int minute);
  void SetDayNightShaderToClosestTime(int hour, int minute);
  int GetTimeState() const;
  void UpdateTimeOfDayShader() { SetShaderASyncForState(GetTimeState()); }
  void UpdateWeatherShader(int weather) { SetShaderASyncForState(weather); }
  void InterpolateShaders(float dt);
  void BlendCurrentShader(float t);
  static bool HasCommonTexture(ERShader* incoming, ERShader* current);
  void AddToUpdateList();
  void RemoveFromUpdateList();
  bool IsOnUpdateList() const { return m_updateNode != nullptr; }

  using UpdateList = TLinkedList<ERShaderUpdate, &ERShaderUpdate::m_prev, &ERShaderUpdate::m_next>;
  static UpdateList s_updateList;
  static EMutex& GetUpdateListMutex();
  static uint8_t m_defaultShaderState;
  static uint32_t nNextID;

  // The file header's type and accepted versions.
  static constexpr uint32_t kFileType = 0x53484452;  // "SHDR"
  static constexpr uint32_t kMinVersion = 22;
  static constexpr uint32_t kMaxVersion = 26;

  // The last load read a whole body.
  bool IsLoaded() const { return m_loaded; }

 private:
  bool DoLoad(EFile& file, unsigned int length);
  bool ReadMultiState(ResourceBodyReader& body);
  bool ReadSingleState(ResourceBodyReader& body, uint32_t version);
  // The steps of a single-state body: the definition record and its pass records (versions 23
  // and later), the blend of passes that do not blend, the flip-book's frames and sequence, and
  // the scrolling passes with their texture-coordinate modes.
  bool ReadDefinitionRecord(ResourceBodyReader& body, TArray<uint32_t>& ids);
  static bool ReadPassRecord(ResourceBodyReader& body, EShaderRenderPassDef& pass, uint32_t& id);
  void NormalisePassBlends();
  bool ReadFlipBook(ResourceBodyReader& body);
  void MarkScrollingPasses();
  bool HasSurfaceFlag(uint32_t bit) const;
  // The state index a resource starts in; `parsing` keeps a missing id on the first state.
  int StartingStateIndex(bool parsing) const;
  void TakeTextures();
  void ReleaseTextures();
  void ResizePassArrays(int count);
  void FreeFrameArrays();

  EShader* m_shader = nullptr;
  ERShader* m_currentState = nullptr;
  ERShader* m_incoming = nullptr;
  TArray<ERTexture*> m_passTextures;
  TArray<uint32_t> m_passTextureIds;
  uint32_t m_frameCount = 0;
  ERTexture** m_frameTextures = nullptr;
  uint32_t* m_frameTextureIds = nullptr;
  MultiShaderInfo m_multi;
  uint8_t m_currentStateId = 0;
  ERShaderUpdate* m_updateNode = nullptr;
  uint32_t m_stateFlags = 0;
  uint32_t m_pendingId = 0;
  float m_elapsed = 0.0f;
  uint8_t m_stateIndex = 0;
  uint8_t m_previousStateIndex = 0;
  uint8_t m_hour = 0;
  uint8_t m_minute = 0;
  ShaderInterpolationParams* m_interp = nullptr;
  // The parsed definition; its pass-0 frame arrays belong to this resource while it has a shader.
  EShaderDef m_loadedDef;
  // Pass 0's frame textures and sequence, as the shader's definition points at them.
  ETexture** m_passFrameTextures = nullptr;
  uint8_t* m_frameSequence = nullptr;
  bool m_loaded = false;
};

// Shader resource ids whose multi-state resources start in their second state.
extern uint32_t* _localizationShaders;
extern int _localizationShadersCount;

extern ETypeInfo* gpTypeInfo_ERShader;
