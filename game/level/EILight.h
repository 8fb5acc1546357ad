// The lights of the rendered world: level instances of six kinds under the base EILight (ambient,
// directional, point, portal point, spot and point-ambient). A light gives its lighting parameters
// for the renderer's light sets, how strongly it reaches a point and whether it is on. Lights come
// from a model's light records (CreateLight), from the level file (each kind is a storable type,
// version 0) and from the code (the world lighting's sun, moon and ambient, the portal lights of
// doors and windows).
//
// Light types (GetLightType): 0 the base (also spot and point-ambient), 1 ambient, 2 directional,
// 3 point, 4 portal point. The light grid files types 1 to 3 only and the world lighting does not
// list portal lights, so spot, point-ambient and portal lights exist, stream and have bounds but
// light nothing.
//
// Stored form, after the EInstance record (big-endian in a level file); a kind's own fields are
// written always and read only when that kind's read version is 0:
//   EILight:            enabled (bool), first stored flag (bool), second stored flag (bool),
//                       intensity, colour (3 floats), attached instance (reference)
//   EIAmbLight:         nothing
//   EIDirLight:         direction (3 floats)
//   EIPointLight:       position (3 floats), falloff start, falloff end, bounded (bool)
//   EIPortalPointLight: (after the EILight body directly) position, falloff start, falloff end,
//                       bounded; the light is then moved to the read position
//   EISpotLight:        direction, position, falloff start, falloff end, inner angle, outer angle
//                       (radians), bounded
//   EIPointAmbLight:    position, falloff start, falloff end, bounded
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "game/level/EInstance.h"

class LevelReader;
class TuksLightInfo;
class TuksLightInfoEx;
struct ENodeListNode;

class EILight : public EInstance {
 public:
  enum LightType : int { kBase = 0, kAmbient = 1, kDirectional = 2, kPoint = 3, kPortalPoint = 4 };

  // Sets the light flag (0x100000).
  EILight();
  ~EILight() override;
  ESTORABLE_DECLARE_TYPE(EILight)

  void Load(EFile& file) override;
  void Read(EStream& stream) override;
  void Write(EStream& stream) override;
  // The instance's Init, then Setup (the bounds).
  void Init() override;

  // ---- the light's own operations ----
  // What the light adds to a light set: direction, range, position and colour.
  virtual void LightingParameters(EVec3& dir, float& range, EVec3& pos, EVec3& colour) {}
  // How strongly the light reaches a point (point lights).
  virtual void CalcFullIntensityLightOnPoint(const EVec3& point, float& out) {}
  // Computes the bounds.
  virtual void Setup() {}
  virtual int GetLightType() { return kBase; }
  virtual void GetPosition(EVec3& position) { position.Set(0.0f); }
  virtual bool IsEnabled() { return m_enabled; }
  virtual float GetFalloffEnd() { return 0.0f; }

  void Enable(bool on) { m_enabled = on; }
  void SaveState() { m_savedEnabled = m_enabled; }
  void RestoreState() { m_enabled = m_savedEnabled; }
  void SetIntensity(float intensity) { m_intensity = intensity; }
  float GetIntensity() const { return m_intensity; }
  void SetColor(const EVec3& colour) { m_colour = colour; }
  const EVec3& GetColor() const { return m_colour; }
  void SetIntensityScale(const EVec3& scale) { m_intensityScale = scale; }
  const EVec3& GetIntensityScale() const { return m_intensityScale; }
  void UseScaleIntensity(bool on) { m_useIntensityScale = on; }
  bool GetUseScaleIntensity() const { return m_useIntensityScale; }
  bool GetFirstStoredFlag() const { return m_firstStored; }
  void SetFirstStoredFlag(bool on) { m_firstStored = on; }
  bool GetSecondStoredFlag() const { return m_secondStored; }
  void SetSecondStoredFlag(bool on) { m_secondStored = on; }
  EInstance* GetAttachedInstance() const { return m_attached; }
  void SetAttachedInstance(EInstance* instance) { m_attached = instance; }

  // The light's node in the world lighting's list while listed.
  ENodeListNode* GetListNode() const { return m_listNode; }
  void SetListNode(ENodeListNode* node) { m_listNode = node; }

  // Set when a point light changes tile or lighting group; read and cleared by the light grid.
  static void SetHaveLightsChanged(bool changed) { m_haveLightsChanged = changed; }
  static bool HaveLightsChanged() { return m_haveLightsChanged; }

  // A new light of a model's light record: kind 0 a bounded point light placed by the extended
  // record's transform, 1 directional, 2 spot, 3 ambient; any other kind gives null. The light
  // takes the record's colour and intensity, is enabled, keeps the first stored flag and does not
  // use the intensity scale.
  static EILight* CreateLight(TuksLightInfo& info, TuksLightInfoEx& infoEx);

 protected:
  // The EILight body of the stored form.
  bool ReadLightBody(LevelReader& in);
  void WriteLightBody(EStream& stream);
  // Runs `tail` after the EInstance record and the EILight body, from a file or a stream.
  template <typename Tail>
  void LoadWith(EFile& file, Tail tail);
  template <typename Tail>
  void ReadWith(EStream& stream, Tail tail);

 private:
  static bool m_haveLightsChanged;
  ENodeListNode* m_listNode = nullptr;
  bool m_firstStored = true;
  bool m_secondStored = false;
  EInstance* m_attached = nullptr;
  bool m_enabled = true;
  bool m_savedEnabled = false;
  float m_intensity = 1.0f;
  EVec3 m_colour{1.0f, 1.0f, 1.0f};
  EVec3 m_intensityScale{1.0f, 1.0f, 1.0f};
  bool m_useIntensityScale = true;
};

class EIAmbLight : public EILight {
 public:
  EIAmbLight() = default;
  ~EIAmbLight() override = default;
  ESTORABLE_DECLARE_TYPE(EIAmbLight)

  void LightingParameters(EVec3& dir, float& range, EVec3& pos, EVec3& colour) override;
  void Setup() override;
  int GetLightType() override { return kAmbient; }
  // Intensity x colour when enabled, else black.
  virtual void CalcLightOnPoint(const EVec3& point, EVec3& out);
};

class EIDirLight : public EILight {
 public:
  EIDirLight() = default;
  ~EIDirLight() override = default;
  ESTORABLE_DECLARE_TYPE(EIDirLight)

  void Load(EFile& file) override;
  void Read(EStream& stream) override;
  void Write(EStream& stream) override;
  void LightingParameters(EVec3& dir, float& range, EVec3& pos, EVec3& colour) override;
  void Setup() override;
  int GetLightType() override { return kDirectional; }

  void SetDir(const EVec3& dir) { m_dir = dir; }
  const EVec3& GetDir() const { return m_dir; }

 private:
  EVec3 m_dir{0.0f, 0.0f, -1.0f};
};

class EIPointLight : public EILight {
 public:
  EIPointLight();
  ~EIPointLight() override = default;
  ESTORABLE_DECLARE_TYPE(EIPointLight)

  void Load(EFile& file) override;
  void Read(EStream& stream) override;
  void Write(EStream& stream) override;
  void LightingParameters(EVec3& dir, float& range, EVec3& pos, EVec3& colour) override;
  // The distance in the ground plane d: the intensity (0.5 when it is exactly 0), times
  // (falloff end / 4d)^2 when bounded, at most 1.0; at d = 0 the intensity unclamped.
  void CalcFullIntensityLightOnPoint(const EVec3& point, float& out) override;
  void Setup() override;
  int GetLightType() override { return kPoint; }
  void GetPosition(EVec3& position) override { position = m_position; }
  float GetFalloffEnd() override { return m_falloffEnd; }

  // Moves the light; a new tile or lighting group sets the lights-changed flag. The bounds stay.
  void SetPosition(const EVec3& position);
  const EVec3& GetPositionValue() const { return m_position; }
  void SetLocalTransform(const EMat4& m) { m_localTransform = m; }
  const EMat4& GetLocalTransform() const { return m_localTransform; }
  // The stored lighting group.
  int GetRoomId() const { return m_group; }
  int GetTileX() const { return m_tileX; }
  int GetTileY() const { return m_tileY; }
  void SetFalloff(float start, float end) { m_falloffStart = start, m_falloffEnd = end; }
  float GetFalloffStart() const { return m_falloffStart; }
  void SetBounded(bool bounded) { m_bounded = bounded; }
  bool IsBounded() const { return m_bounded; }

 protected:
  bool ReadPointFields(LevelReader& in, EVec3& position);
  void WritePointFields(EStream& stream);
  EVec3 m_position{0.0f, 0.0f, 0.0f};
  int m_tileX = 0;
  int m_tileY = 0;
  int m_group = -1;
  EMat4 m_localTransform;
  float m_falloffStart = 10.0f;
  float m_falloffEnd = 20.0f;
  bool m_bounded = true;
};

// A point light beside a portal (door or window): on only while the lighting groups of its two
// sides differ.
class EIPortalPointLight : public EIPointLight {
 public:
  // Falloff ends and intensities by portal kind, [0] when the light's group is 0, else [1].
  static constexpr float c_outerRegular[2] = {7.0f, 14.0f};
  static constexpr float c_outerSmall[2] = {6.0f, 8.0f};
  static constexpr float c_outerLarge[2] = {12.0f, 24.0f};
  static constexpr float c_intensityRegular[2] = {0.24f, 0.4f};
  static constexpr float c_intensitySmall[2] = {0.22f, 0.4f};
  static constexpr float c_intensityLarge[2] = {0.28f, 0.4f};
  // The light's distance from the portal's centre along the portal's y axis.
  static constexpr float _portalOffset = 0.8f;

  EIPortalPointLight();
  ~EIPortalPointLight() override = default;
  ESTORABLE_DECLARE_TYPE(EIPortalPointLight)

  void Load(EFile& file) override;
  void Read(EStream& stream) override;
  void Write(EStream& stream) override;
  // Places the light by its portal (sides, position, falloff and intensity by the portal's kind).
  void Update() override;
  void LightingParameters(EVec3& dir, float& range, EVec3& pos, EVec3& colour) override;
  void Setup() override;
  int GetLightType() override { return kPortalPoint; }
  bool IsEnabled() override;
  virtual bool IsPointLight() { return true; }

  void SetPortal(EInstance* portal, bool side);
  EInstance* GetPortal() const { return m_portal; }
  bool GetSide() const { return m_side; }

 private:
  // True when the lighting groups of the two sides differ.
  bool SidesDiffer();
  bool m_side = false;
  EInstance* m_portal = nullptr;
};

class EISpotLight : public EILight {
 public:
  EISpotLight();
  ~EISpotLight() override = default;
  ESTORABLE_DECLARE_TYPE(EISpotLight)

  void Load(EFile& file) override;
  void Read(EStream& stream) override;
  void Write(EStream& stream) override;
  // The box of the position and falloff end, cut at the position on each axis the cone cannot
  // reach.
  void Setup() override;

  void SetDir(const EVec3& dir) { m_dir = dir; }
  void SetPosition(const EVec3& position) { m_position = position; }
  void SetFalloff(float start, float end) { m_falloffStart = start, m_falloffEnd = end; }
  // Radians.
  void SetAngles(float inner, float outer) { m_inner = inner, m_outer = outer; }
  void SetBounded(bool bounded) { m_bounded = bounded; }

 private:
  bool ReadFields(LevelReader& in);
  EVec3 m_position{0.0f, 0.0f, 0.0f};
  EVec3 m_dir{0.0f, 0.0f, -1.0f};
  float m_falloffStart = 10.0f;
  float m_falloffEnd = 20.0f;
  float m_inner;
  float m_outer;
  bool m_bounded = true;
};

class EIPointAmbLight : public EILight {
 public:
  EIPointAmbLight();
  ~EIPointAmbLight() override = default;
  ESTORABLE_DECLARE_TYPE(EIPointAmbLight)

  void Load(EFile& file) override;
  void Read(EStream& stream) override;
  void Write(EStream& stream) override;
  void Setup() override;

  void SetPosition(const EVec3& position) { m_position = position; }
  void SetFalloff(float start, float end) { m_falloffStart = start, m_falloffEnd = end; }
  void SetBounded(bool bounded) { m_bounded = bounded; }

 private:
  bool ReadFields(LevelReader& in);
  EVec3 m_position{0.0f, 0.0f, 0.0f};
  float m_falloffStart = 10.0f;
  float m_falloffEnd = 20.0f;
  bool m_bounded = true;
};

extern ETypeInfo* gpTypeInfo_EILight;
extern ETypeInfo* gpTypeInfo_EIAmbLight;
extern ETypeInfo* gpTypeInfo_EIDirLight;
extern ETypeInfo* gpTypeInfo_EIPointLight;
extern ETypeInfo* gpTypeInfo_EIPortalPointLight;
extern ETypeInfo* gpTypeInfo_EISpotLight;
extern ETypeInfo* gpTypeInfo_EIPointAmbLight;
