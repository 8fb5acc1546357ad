// The instances of the rendered level: EBaseInstance, what the draw and shadow passes need of
// anything drawable (also the mid-lot scenery), and EInstance, a storable level member with bounds,
// room filing, flags and callbacks; EIGameInstance is its empty game-side subclass.
//
// The EInstance record of a level file (big-endian), by the EInstance version read: version 1:
// instance id, reference to the owning level, reference to a bound-tree node (never present in a
// level file of this system: a file that names one fails), flags, bounds (minimum x, y, z, maximum
// x, y, z); version 0: the same followed by two words that are dropped; any other version: nothing.
// A file reference to the owning level is checked and kept aside: the level enters its instances
// once the whole structure has been read (ERLevel::FinishRead), so that an instance of a structure
// that fails never reaches into a level.
#pragma once

#include <cstdint>

#include "base/EBound3.h"
#include "base/EBoundSphere.h"
#include "base/EVec3.h"
#include "base/stream/EStorable.h"

class E3DWindow;
class EFile;
class ELevelDrawData;
class EMat4;
class EOrderTableData;
class ERC;
class ERLevel;
class EBoundTreeNode;
class EIStaticSubModel;
class EStream;
class WorldLighting;
struct ELights;
struct InstanceData;

// The registry face of a storable level class; its body comes with ESTORABLE_DEFINE_TYPE.
#define ESTORABLE_DECLARE_TYPE(Class)                                       \
 public:                                                                    \
  static ETypeInfo m_typeInfo;                                              \
  static ETypeInfo* RegisterType(unsigned short version);                   \
  static EStorable* New();                                                  \
  static EStorable* Construct(void* memory);                                \
  static void Destruct(EStorable* object);                                  \
  static uint16_t GetReadVersion() { return m_typeInfo.GetReadVersion(); }  \
  void SafeDelete() override;                                               \
  ETypeInfo* GetTypeInfo() const override { return &m_typeInfo; }           \
  const char* GetTypeName() const override { return m_typeInfo.GetName(); } \
  uint32_t GetTypeKey() const override { return m_typeInfo.GetKey(); }      \
  uint16_t GetTypeVersion() const override { return m_typeInfo.GetVersion(); }

#define ESTORABLE_DEFINE_TYPE(Class, Parent)                                                   \
  ETypeInfo Class::m_typeInfo;                                                                 \
  ETypeInfo* Class::RegisterType(unsigned short version) {                                     \
    return m_typeInfo.Register(Class::New, Class::Construct, Class::Destruct, version, #Class, \
                               &Parent::m_typeInfo);                                           \
  }                                                                                            \
  EStorable* Class::New() { return new Class(); }                                              \
  EStorable* Class::Construct(void* memory) { return ::new (memory) Class(); }                 \
  void Class::Destruct(EStorable* object) { static_cast<Class*>(object)->~Class(); }           \
  void Class::SafeDelete() { delete this; }

class EBaseInstance {
 public:
  // Visibility flags: outside the view; in the front fade band or faded by the pyramid fade;
  // crossing the near plane.
  static constexpr uint8_t kVisOutside = 0x1;
  static constexpr uint8_t kVisFaded = 0x2;
  static constexpr uint8_t kVisCrossesNearPlane = 0x4;

  EBaseInstance() = default;
  virtual ~EBaseInstance();
  EBaseInstance(const EBaseInstance&) = delete;
  EBaseInstance& operator=(const EBaseInstance&) = delete;

  virtual void DrawShadow(ELevelDrawData& drawData) = 0;
  virtual void DrawWithShadow(ELevelDrawData& drawData, EMat4& shadowMatrix, float intensity) {}
  virtual int VisibilityTest(E3DWindow& window) = 0;
  virtual const EBound3& GetBounds() const = 0;
  virtual void GetBoundSphere(EBoundSphere& sphere) {}
  virtual uint32_t GetInstanceFlags() { return 0; }
  virtual InstanceData* GetInstanceData() { return nullptr; }
  virtual float GetInstAlpha() const { return m_alpha; }

  // Clamped to 0..1.
  void SetInstAlpha(float alpha);
  uint8_t GetVisFlags() const { return m_visFlags; }
  // Written by the level's view test each frame.
  void SetVisFlags(uint8_t flags) { m_visFlags = flags; }
  // 0 no fading; 1 fade over time; any other value fades at once.
  void ShouldFrontPlaneFade(bool fade) { m_frontPlaneFade = fade ? 1 : 0; }
  int8_t GetFrontPlaneFadeMode() const { return m_frontPlaneFade; }
  void SetFrontPlaneFadeMode(int8_t mode) { m_frontPlaneFade = mode; }
  void ShouldInterestFade(bool fade) { m_interestFade = fade ? 1 : 0; }
  bool GetInterestFade() const { return m_interestFade != 0; }
  // False: the instance is never culled against the view.
  void SetViewTestEnabled(bool on) { m_viewTest = on ? 1 : 0; }
  bool IsViewTestEnabled() const { return m_viewTest != 0; }

 protected:
  float m_alpha = 0.0f;
  uint8_t m_visFlags = 0;
  int8_t m_frontPlaneFade = 1;
  uint8_t m_interestFade = 1;
  uint8_t m_viewTest = 1;
};

class EInstance : public EStorable, public EBaseInstance {
 public:
  // Instance flags.
  static constexpr uint32_t kConstructionFlags = 0xF;
  static constexpr uint32_t kNoUpdate = 0x10;
  static constexpr uint32_t kNotAddable = 0x40;
  static constexpr uint32_t kBoundTreeLeaf = 0x80;
  static constexpr uint32_t kPrioritised = 0x100;
  static constexpr uint32_t kStaticModel = 0x200;
  static constexpr uint32_t kReadByLevel = 0x2000;
  static constexpr uint32_t kKeptOnReload = 0x4000;
  static constexpr uint32_t kHasFloorPieces = 0x8000;
  static constexpr uint32_t kRoomFloor = 0x10000;
  static constexpr uint32_t kRoomShadowCaster = 0x20000;
  static constexpr uint32_t kLevelShadowCaster = 0x40000;
  static constexpr uint32_t kShadowReceiver = 0x80000;
  static constexpr uint32_t kLight = 0x100000;
  static constexpr uint32_t kNoShadow = 0x200000;
  static constexpr uint32_t kObjectInstance = 0x400000;
  static constexpr uint32_t kShadowSphereAtCentre = 0x800000;
  static constexpr uint32_t kStructure = 0x1000000;

  enum InstType : int { kBaseInstance = 0, kStaticModelType = 3, kStaticSubModelType = 4 };
  // Which of the level's lists holds the instance's node.
  enum class ListNode : uint8_t { kNone, kWalls, kShadowCasters };

  // (user value, reset flag, room, lighting group).
  using LocationFn = void (*)(uint32_t user, bool reset, short& room, short& lightingGroup);
  using HiddenFn = bool (*)(uint32_t user);

  // Alpha 1.0, flags 0xF.
  EInstance();
  // Leaves its level first.
  ~EInstance() override;
  ESTORABLE_DECLARE_TYPE(EInstance)

  // The record above; Read and Write carry the same fields through an engine stream.
  void Read(EStream& stream) override;
  void Write(EStream& stream) override;
  void Load(EFile& file) override;

  // ---- EBaseInstance ----
  void DrawShadow(ELevelDrawData& drawData) override {}
  // 1: outside.
  int VisibilityTest(E3DWindow& window) override { return 1; }
  const EBound3& GetBounds() const override { return m_bounds; }
  // The sphere around the bounds.
  void GetBoundSphere(EBoundSphere& sphere) override;
  uint32_t GetInstanceFlags() override { return m_flags; }

  // ---- the instance's own operations ----
  virtual void Init() {}
  virtual void Update() {}
  virtual bool HasDelayedUpdate() { return false; }
  virtual void DoAnimation() {}
  virtual void DoLightingCalculation() {}
  virtual void Draw(ELevelDrawData& drawData) {}
  virtual void DrawWireFrame(ERC* rc) {}
  virtual void SetOrient(const EMat4& m) {}
  virtual void RebuildShaders() {}
  // The kind and a name for debug output.
  virtual const char* GetInstName(InstType& type);
  virtual int GetUpdatePriority() { return 50; }
  virtual void RegisterFloor() {}
  virtual void GetShadowCenter(EVec3& centre) const {}
  virtual void ReadInstanceData(EStream& stream, bool reload) {}
  virtual bool CanReloadInstanceData() { return false; }
  virtual EInstance* GetOwner() { return this; }
  virtual int GetNumRoomID() { return 0; }
  virtual int GetRoomID(unsigned index) { return 0; }
  virtual unsigned GetSubModelId() { return 0; }
  virtual EIStaticSubModel* GetStaticSubModel() { return nullptr; }
  virtual void CleanupStuff(ERLevel* level) {}
  virtual void GetVelocity(EVec3& velocity);
  virtual void GetPos(EVec3& position) const;
  virtual void GetOrient(EMat4& m) const;
  virtual bool HasModifiableColor() { return false; }
  virtual void ModifyColor(unsigned colour) {}
  virtual unsigned GetModifiableColor(unsigned index) { return 0; }
  virtual void AddedToLevel(ERLevel* level) {}
  virtual void AboutToBeRemovedFromLevel(ERLevel* level) {}
  virtual void RemovedFromLevel(ERLevel* level) {}
  virtual void RealizeShaderTuning() {}

  // ---- room and portal callbacks ----
  void RegisterThisSideFn(uint32_t user, LocationFn fn) {
    m_thisSideUser = user;
    m_thisSideFn = fn;
  }
  void RegisterOtherSideFn(uint32_t user, LocationFn fn) {
    m_otherSideUser = user;
    m_otherSideFn = fn;
  }
  void RegisterHiddenFn(uint32_t user, HiddenFn fn) {
    m_hiddenUser = user;
    m_hiddenFn = fn;
  }
  uint32_t GetThisSideUser() const { return m_thisSideUser; }
  uint32_t GetOtherSideUser() const { return m_otherSideUser; }
  uint32_t GetHiddenUser() const { return m_hiddenUser; }
  LocationFn GetThisSideFn() const { return m_thisSideFn; }
  LocationFn GetOtherSideFn() const { return m_otherSideFn; }
  // The this-side callback's room and lighting group; 0, 0 without one.
  void GetLocationId(short& room, short& lightingGroup);
  // The other-side callback's answer; -1, -1 without one.
  void GetOtherSide(short& room, short& lightingGroup);
  // Both callbacks with the reset flag, into scratch values.
  void ResetLocation();
  // The hidden callback's answer; false without one.
  bool IsHidden() const { return m_hiddenFn != nullptr && m_hiddenFn(m_hiddenUser); }

  // ---- lighting ----
  // Fills the light set for a point of the instance from the world lighting of its level: the
  // ambient colour and directional lights of the lighting group (0 when `outside`; the other side's
  // group when `otherSide`; a negative group counts as 0), then the point lights that reach the
  // instance's bound sphere. False, and the set untouched, when the level has no world lighting.
  bool CalcLights(const EVec3& point, ELights& lights, bool otherSide, bool outside);
  bool CalcLights4(const EVec3& point, ELights& lights, bool otherSide) {
    return CalcLights(point, lights, otherSide, false);
  }
  // The direction of the instance's planar shadow in a lighting group: the strongest directional
  // light's direction times its intensity, else the point lights of the cell; then truncated. A
  // negative group, or a level without world lighting, leaves the direction as it was.
  void CalcShadowLight(EVec3& direction, short group);
  void ShadowDirAtPoint(const EVec3& point, EVec3& direction, int group);
  void ShadowDirAtPointWeighted(const EVec3& point, EVec3& direction, int group);

  // ---- level membership ----
  ERLevel* GetLevel() const { return m_level; }
  void SetLevel(ERLevel* level) { m_level = level; }
  // Through the level when the instance is in one.
  void SetBounds(const EBound3& box);
  // The box stored without asking the level.
  void StoreBounds(const EBound3& box) { m_bounds = box; }
  void RemoveFromLevel();
  // Forwards to its level.
  void InsertInOrderTable(EOrderTableData& record);
  int GetContext() const { return 0; }

  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  void AddFlags(uint32_t flags) { m_flags |= flags; }
  void ClearFlags(uint32_t flags) { m_flags &= ~flags; }
  uint32_t GetId() const { return m_id; }
  void SetId(uint32_t id) { m_id = id; }
  int GetRoomIndex() const { return m_roomIndex; }
  void SetRoomIndex(int index) { m_roomIndex = index; }
  bool IsInPriorityMap() const { return m_inPriorityMap; }
  void SetInPriorityMap(bool in) { m_inPriorityMap = in; }
  ListNode GetListNode() const { return m_listNode; }
  void SetListNode(ListNode node) { m_listNode = node; }
  EBoundTreeNode* GetBoundTreeNode() const { return m_boundTreeNode; }
  void SetBoundTreeNode(EBoundTreeNode* node) { m_boundTreeNode = node; }
  // The level a structure being read named as the owner (kept aside until the level takes the
  // instance in).
  ERLevel* GetReadLevel() const { return m_readLevel; }

  bool IsWall() const { return m_wall; }
  bool IsShadow() const { return m_shadowOwner != nullptr; }
  EInstance* GetShadowOwner() const { return m_shadowOwner; }
  void SetShadowOwner(EInstance* owner) { m_shadowOwner = owner; }
  void SetShadowInterpolated(bool on) { m_shadowInterpolated = on; }
  bool IsShadowInterpolated() const { return m_shadowInterpolated; }
  void SetPortalType(uint8_t type) { m_portalType = type; }
  uint8_t GetPortalType() const { return m_portalType; }

 protected:
  void SetWall(bool wall) { m_wall = wall; }
  // The record's fields from a file or a stream: false when the data cannot be an instance of a
  // level (a reference of the wrong kind, a bound-tree node in a file).
  bool LoadRecord(EFile& file);
  bool ReadRecord(EStream& stream);
  void WriteRecord(EStream& stream);

 private:
  ERLevel* m_level = nullptr;
  bool m_shadowInterpolated = false;
  bool m_wall = false;
  uint8_t m_portalType = 0;
  EInstance* m_shadowOwner = nullptr;
  LocationFn m_thisSideFn = nullptr;
  LocationFn m_otherSideFn = nullptr;
  uint32_t m_otherSideUser = 0;
  uint32_t m_thisSideUser = 0;
  uint32_t m_hiddenUser = 0;
  HiddenFn m_hiddenFn = nullptr;
  bool m_inPriorityMap = false;
  EBoundTreeNode* m_boundTreeNode = nullptr;
  EBound3 m_bounds;
  int m_roomIndex = -1;
  uint32_t m_id = 0;
  uint32_t m_flags = kConstructionFlags;
  ListNode m_listNode = ListNode::kNone;
  ERLevel* m_readLevel = nullptr;
};

// The game side's instance base; adds nothing.
class EIGameInstance : public EInstance {
 public:
  EIGameInstance() = default;
  ~EIGameInstance() override = default;
  ESTORABLE_DECLARE_TYPE(EIGameInstance)
};

extern ETypeInfo* gpTypeInfo_EInstance;
extern ETypeInfo* gpTypeInfo_EIGameInstance;

// Lowers a light direction (z - 0.8), normalises it, and gives an exactly horizontal result a z of
// -0.2.
void TruncateLightDirection(EVec3& d);
// 0.30 r + 0.59 g + 0.11 b.
float CalcColorIntensity(const EVec3& colour);
