/*
 * Implements the level's light instances: how their records are read and written, what bounds they
 * get and what colour, range and position they hand to lighting. Load and Read share one path,
 * LoadWith or ReadWith, which reads the common body and then a tail with the type's own fields.
 * Setup derives the bounds from those fields. Point lights also raise a shared flag when they move
 * to another tile or group, and a portal light takes its place, strength and location functions
 * from its portal.
 */
#include "game/level/EILight.h"

#include <cmath>
#include <utility>

#include "base/EBound3.h"
#include "base/TuksLightInfo.h"
#include "base/stream/EStream.h"
#include "game/level/LevelReader.h"

ESTORABLE_DEFINE_TYPE(EILight, EInstance)
ESTORABLE_DEFINE_TYPE(EIAmbLight, EILight)
ESTORABLE_DEFINE_TYPE(EIDirLight, EILight)
ESTORABLE_DEFINE_TYPE(EIPointLight, EILight)
ESTORABLE_DEFINE_TYPE(EIPortalPointLight, EILight)
ESTORABLE_DEFINE_TYPE(EISpotLight, EILight)
ESTORABLE_DEFINE_TYPE(EIPointAmbLight, EILight)

ETypeInfo* gpTypeInfo_EILight = EILight::RegisterType(0);
// Initialisers in one file run from top to bottom, so EILight is registered before the types that
// name it as their base.
ETypeInfo* gpTypeInfo_EIAmbLight = EIAmbLight::RegisterType(0);
ETypeInfo* gpTypeInfo_EIDirLight = EIDirLight::RegisterType(0);
ETypeInfo* gpTypeInfo_EIPointLight = EIPointLight::RegisterType(0);
ETypeInfo* gpTypeInfo_EIPortalPointLight = EIPortalPointLight::RegisterType(0);
ETypeInfo* gpTypeInfo_EISpotLight = EISpotLight::RegisterType(0);
ETypeInfo* gpTypeInfo_EIPointAmbLight = EIPointAmbLight::RegisterType(0);

// One flag for all lights; it does not tell which light changed.
bool EILight::m_haveLightsChanged = false;

namespace {

constexpr float kLightBoxHuge = 3.40282e38f;
constexpr float kLightPi = 3.14159265358979f;

EBound3 InfiniteLightBox() { return EBound3(EVec3(-kLightBoxHuge), EVec3(kLightBoxHuge)); }

// An unbounded light ignores falloffEnd and gets the box that covers everything.
EBound3 LightFalloffBox(const EVec3& position, float falloffEnd, bool bounded) {
  return bounded ? EBound3(position, falloffEnd) : InfiniteLightBox();
}

// Separate statements fix the reading order as x, y, z; calls inside one argument list could run
// in any order.
EVec3 ReadLightVec(LevelReader& in) {
  EVec3 v;
  v.x = in.F32();
  v.y = in.F32();
  v.z = in.F32();
  return v;
}

void WriteLightVec(EStream& stream, const EVec3& v) { stream << v.x << v.y << v.z; }

bool ReadLightBool(LevelReader& in) { return in.U8() != 0; }

}  // namespace

// ---- EILight -------------------------------------------------------------------------------------

EILight::EILight() { AddFlags(kLight); }

EILight::~EILight() = default;

// The bounds depend on fields that Load and Read change without calling Setup themselves, so they
// are worked out here.
void EILight::Init() {
  EInstance::Init();
  Setup();
}

// Everything is read into locals and checked before the first member is assigned, so a failed read
// leaves the common fields as they were. A version other than 0 reads nothing and still counts as
// success. The order must match WriteLightBody.
bool EILight::ReadLightBody(LevelReader& in) {
  if (GetReadVersion() != 0) return true;
  const bool enabled = ReadLightBool(in);
  const bool first = ReadLightBool(in);
  const bool second = ReadLightBool(in);
  const float intensity = in.F32();
  const EVec3 colour = ReadLightVec(in);
  EStorable* attached = in.Ref();
  if (in.Failed()) return false;
  // The reference may name any storable object, so its type is checked before the static_cast
  // below, which does no check of its own. Null is allowed and means nothing is attached.
  if (attached != nullptr && !attached->IsDerivedFrom(&EInstance::m_typeInfo)) return false;
  m_enabled = enabled;
  m_firstStored = first;
  m_secondStored = second;
  m_intensity = intensity;
  m_colour = colour;
  m_attached = static_cast<EInstance*>(attached);
  return true;
}

void EILight::WriteLightBody(EStream& stream) {
  WriteRecord(stream);
  stream << m_enabled << m_firstStored << m_secondStored << m_intensity;
  WriteLightVec(stream, m_colour);
  stream << static_cast<EStorable*>(m_attached);
}

// The tail runs only if the body succeeded, and a false from either marks the reader as failed.
// When just the tail fails, the common fields have already been taken over. If LoadRecord answers
// false, no field is read at all.
template <typename Tail>
void EILight::LoadWith(EFile& file, Tail tail) {
  if (!LoadRecord(file)) return;
  LevelFileReader in(file);
  if (!ReadLightBody(in) || !tail(in)) in.Fail();
}

// Same steps as LoadWith for a stream. Both readers serve as a LevelReader, so one tail can work
// with either source.
template <typename Tail>
void EILight::ReadWith(EStream& stream, Tail tail) {
  if (!ReadRecord(stream)) return;
  LevelStreamReader in(stream);
  if (!ReadLightBody(in) || !tail(in)) in.Fail();
}

void EILight::Load(EFile& file) {
  LoadWith(file, [](LevelReader&) { return true; });
}

void EILight::Read(EStream& stream) {
  ReadWith(stream, [](LevelReader&) { return true; });
}

void EILight::Write(EStream& stream) { WriteLightBody(stream); }

// Makes a light with new and hands it back without keeping a pointer to it; an unknown type gives
// null. Only a point light takes the transform from infoEx, while directional and spot lights keep
// what their constructors set.
EILight* EILight::CreateLight(TuksLightInfo& info, TuksLightInfoEx& infoEx) {
  EILight* light = nullptr;
  switch (info.type) {
    case TuksLightInfo::kPoint: {
      auto* point = new EIPointLight();
      point->SetLocalTransform(infoEx.transform);
      point->SetBounded(true);
      light = point;
      break;
    }
    case TuksLightInfo::kDirectional:
      light = new EIDirLight();
      break;
    case TuksLightInfo::kSpot:
      light = new EISpotLight();
      break;
    case TuksLightInfo::kAmbient:
      light = new EIAmbLight();
      break;
    default:
      return nullptr;
  }
  light->SetColor(info.color);
  light->SetIntensity(info.intensity);
  light->SetFirstStoredFlag(true);
  light->Enable(true);
  light->SetAttachedInstance(nullptr);
  light->UseScaleIntensity(false);
  return light;
}

// ---- EIAmbLight ----------------------------------------------------------------------------------

void EIAmbLight::LightingParameters(EVec3& dir, float& range, EVec3& pos, EVec3& colour) {
  // Ambient light has no direction or place, so only the colour carries a value. The enabled state
  // is not looked at here, unlike in CalcLightOnPoint.
  dir.Set(0.0f);
  range = 0.0f;
  pos.Set(0.0f);
  colour = GetColor() * GetIntensity();
}

void EIAmbLight::Setup() { SetBounds(InfiniteLightBox()); }

// The point makes no difference to ambient light. A disabled light writes zero, so the caller
// never sees an old value in out.
void EIAmbLight::CalcLightOnPoint(const EVec3& point, EVec3& out) {
  if (IsEnabled()) {
    out = GetColor() * GetIntensity();
  } else {
    out.Set(0.0f);
  }
}

// ---- EIDirLight ----------------------------------------------------------------------------------

void EIDirLight::Load(EFile& file) {
  // Runs after the common body has been read. The direction goes through a local so that a failed
  // read does not change m_dir.
  LoadWith(file, [this](LevelReader& in) {
    if (GetReadVersion() != 0) return true;
    const EVec3 dir = ReadLightVec(in);
    if (in.Failed()) return false;
    m_dir = dir;
    return true;
  });
}

void EIDirLight::Read(EStream& stream) {
  ReadWith(stream, [this](LevelReader& in) {
    if (GetReadVersion() != 0) return true;
    const EVec3 dir = ReadLightVec(in);
    if (in.Failed()) return false;
    m_dir = dir;
    return true;
  });
}

void EIDirLight::Write(EStream& stream) {
  WriteLightBody(stream);
  WriteLightVec(stream, m_dir);
}

void EIDirLight::LightingParameters(EVec3& dir, float& range, EVec3& pos, EVec3& colour) {
  dir = m_dir;
  // A directional light has no place or falloff, hence the zero range and position.
  range = 0.0f;
  pos.Set(0.0f);
  colour = GetColor() * GetIntensity();
}

void EIDirLight::Setup() { SetBounds(InfiniteLightBox()); }

// ---- EIPointLight --------------------------------------------------------------------------------

EIPointLight::EIPointLight() {
  m_localTransform.Id();
  // During construction a call to Setup reaches this class's version, even when a derived light is
  // being built.
  Setup();
}

// The position goes out through a parameter so that a caller can route it through SetPosition. It
// is written before the failure check, while the three members change only on success.
bool EIPointLight::ReadPointFields(LevelReader& in, EVec3& position) {
  position = ReadLightVec(in);
  const float start = in.F32();
  const float end = in.F32();
  const bool bounded = ReadLightBool(in);
  if (in.Failed()) return false;
  m_falloffStart = start;
  m_falloffEnd = end;
  m_bounded = bounded;
  return true;
}

void EIPointLight::WritePointFields(EStream& stream) {
  WriteLightVec(stream, m_position);
  stream << m_falloffStart << m_falloffEnd << m_bounded;
}

void EIPointLight::Load(EFile& file) {
  LoadWith(file, [this](LevelReader& in) {
    return EIPointLight::GetReadVersion() != 0 || ReadPointFields(in, m_position);
  });
}

void EIPointLight::Read(EStream& stream) {
  ReadWith(stream, [this](LevelReader& in) {
    return EIPointLight::GetReadVersion() != 0 || ReadPointFields(in, m_position);
  });
}

void EIPointLight::Write(EStream& stream) {
  WriteLightBody(stream);
  WritePointFields(stream);
}

void EIPointLight::LightingParameters(EVec3& dir, float& range, EVec3& pos, EVec3& colour) {
  // Lighting gets a quarter of the falloff end, the same factor as in
  // CalcFullIntensityLightOnPoint: an end of 8 gives range 2.
  range = m_falloffEnd * 0.25f;
  pos = m_position;
  colour = GetColor() * GetIntensity();
  const EVec3& scale = GetIntensityScale();
  // A scale of all zeros or all ones leaves the colour as it is; zero does not mean black here.
  if (scale != EVec3(0.0f) && scale != EVec3(1.0f)) colour.Mult(scale);
  dir.Set(0.0f);
}

void EIPointLight::CalcFullIntensityLightOnPoint(const EVec3& point, float& out) {
  EVec3 v = point - m_position;
  // Distance is measured in the x-y plane only, so the light's height has no effect.
  v.z = 0.0f;
  const float d = v.Mag();
  // An intensity of 0 counts as 0.5 here.
  out = GetIntensity() == 0.0f ? 0.5f : GetIntensity();
  // Directly under or over the light the distance is 0; the falloff is skipped to avoid dividing
  // by it, and the upper limit of 1 is skipped as well.
  if (d != 0.0f) {
    float f = 1.0f;
    if (m_bounded) {
      // Inverse-square falloff that reaches full strength at a quarter of the falloff end. With
      // end 8 and intensity 1, distance 4 gives (8 / 16) squared = 0.25; distance 1 gives 4, cut
      // to 1 below.
      const float r = m_falloffEnd / (4.0f * d);
      f = r * r;
    }
    out = f * out;
    if (out > 1.0f) out = 1.0f;
  }
}

void EIPointLight::Setup() { SetBounds(LightFalloffBox(m_position, m_falloffEnd, m_bounded)); }

// Stores every move but raises the lights-changed flag only when the whole-number tile or the
// group changes: x from 3.2 to 3.9 stays in tile 3 and raises nothing. The cast drops the fraction
// towards zero, so -0.5 and 0.5 share tile 0. The bounds are not recomputed here.
void EIPointLight::SetPosition(const EVec3& position) {
  m_position = position;
  short room = 0, group = 0;
  GetLocationId(room, group);
  const int tileX = int(position.x);
  const int tileY = int(position.y);
  if (tileX != m_tileX || tileY != m_tileY || group != m_group) {
    m_tileX = tileX;
    m_tileY = tileY;
    m_group = group;
    SetHaveLightsChanged(true);
  }
}

// ---- EIPortalPointLight --------------------------------------------------------------------------

EIPortalPointLight::EIPortalPointLight() {
  // Without a portal Update does nothing, so the light keeps these starting values, the first
  // entries of the regular tables, until SetPortal supplies one.
  m_portal = nullptr;
  SetPosition(EVec3(0.0f));
  m_falloffStart = 0.0f;
  m_falloffEnd = c_outerRegular[0];
  m_bounded = true;
  SetIntensity(c_intensityRegular[0]);
  m_side = false;
  Enable(true);
  // Must follow the falloff and bounded assignments, since the box is built from them.
  Setup();
}

void EIPortalPointLight::Load(EFile& file) {
  LoadWith(file, [this](LevelReader& in) {
    if (GetReadVersion() != 0) return true;
    // Read into a local and passed to SetPosition, so the stored tile and the lights-changed flag
    // follow a loaded position. Writing m_position directly would skip both.
    EVec3 position;
    if (!ReadPointFields(in, position)) return false;
    SetPosition(position);
    return true;
  });
}

void EIPortalPointLight::Read(EStream& stream) {
  ReadWith(stream, [this](LevelReader& in) {
    if (GetReadVersion() != 0) return true;
    EVec3 position;
    if (!ReadPointFields(in, position)) return false;
    SetPosition(position);
    return true;
  });
}

void EIPortalPointLight::Write(EStream& stream) {
  WriteLightBody(stream);
  EVec3 position;
  GetPosition(position);
  WriteLightVec(stream, position);
  stream << m_falloffStart << m_falloffEnd << m_bounded;
}

// Only the groups are compared; the rooms are fetched because the calls return both. Two rooms of
// one group do not count as different.
bool EIPortalPointLight::SidesDiffer() {
  short room = 0, group = 0, otherRoom = 0, otherGroup = 0;
  GetLocationId(room, group);
  GetOtherSide(otherRoom, otherGroup);
  return group != otherGroup;
}

void EIPortalPointLight::LightingParameters(EVec3& dir, float& range, EVec3& pos, EVec3& colour) {
  range = m_falloffEnd * 0.25f;
  pos = m_position;
  dir.Set(0.0f);
  // A portal whose two sides lie in the same group gives black. The intensity scale used by the
  // plain point light is not applied.
  if (SidesDiffer()) {
    colour = GetColor() * GetIntensity();
  } else {
    colour.Set(0.0f);
  }
}

void EIPortalPointLight::Setup() { SetBounds(LightFalloffBox(m_position, m_falloffEnd, m_bounded)); }

bool EIPortalPointLight::IsEnabled() { return SidesDiffer() && EILight::IsEnabled(); }

// The portal is kept as a raw pointer and called on later updates, so it must stay alive while
// set. Passing null makes Update return at once, leaving the earlier position, strength and side
// functions in place.
void EIPortalPointLight::SetPortal(EInstance* portal, bool side) {
  m_portal = portal;
  m_side = side;
  Update();
}

void EIPortalPointLight::Update() {
  if (m_portal == nullptr) return;
  // The light's own side is the portal's this side, or its other side when `side` is set.
  LocationFn thisFn = m_portal->GetThisSideFn();
  uint32_t thisUser = m_portal->GetThisSideUser();
  LocationFn otherFn = m_portal->GetOtherSideFn();
  uint32_t otherUser = m_portal->GetOtherSideUser();
  if (m_side) {
    std::swap(thisFn, otherFn);
    std::swap(thisUser, otherUser);
  }
  // The side functions are registered before GetLocationId is asked for the group that picks the
  // table entry.
  RegisterThisSideFn(thisUser, thisFn);
  RegisterOtherSideFn(otherUser, otherFn);
  EMat4 orient;
  m_portal->GetOrient(orient);
  // The light stands off the portal along the portal's local y axis, at plus _portalOffset for
  // this side and minus for the other, so lights on the two sides do not coincide.
  const EVec3 position = orient * EVec3(0.0f, m_side ? -_portalOffset : _portalOffset, 0.0f);
  short room = 0, group = 0;
  GetLocationId(room, group);
  // Group 0 uses the first entry of each table, every other group the second.
  const int k = group == 0 ? 0 : 1;
  switch (m_portal->GetPortalType()) {
    case 1:
      m_falloffEnd = c_outerRegular[k];
      SetIntensity(c_intensityRegular[k]);
      break;
    case 2:
      m_falloffEnd = c_outerSmall[k];
      SetIntensity(c_intensitySmall[k]);
      break;
    case 3:
      m_falloffEnd = c_outerLarge[k];
      SetIntensity(c_intensityLarge[k]);
      break;
    // Other portal types keep the falloff and intensity they had.
    default:
      break;
  }
  SetPosition(position);
}

// ---- EISpotLight ---------------------------------------------------------------------------------

EISpotLight::EISpotLight() : m_inner(30.0f * kLightPi / 180.0f), m_outer(45.0f * kLightPi / 180.0f) {
  // Angles are held in radians: the defaults of 30 and 45 degrees are about 0.524 and 0.785.
  Setup();
}

// The direction comes before the position, and the two angles sit between the falloffs and the
// bounded flag. Write must keep this order. All seven members change together or not at all.
bool EISpotLight::ReadFields(LevelReader& in) {
  if (GetReadVersion() != 0) return true;
  const EVec3 dir = ReadLightVec(in);
  const EVec3 position = ReadLightVec(in);
  const float start = in.F32();
  const float end = in.F32();
  const float inner = in.F32();
  const float outer = in.F32();
  const bool bounded = ReadLightBool(in);
  if (in.Failed()) return false;
  m_dir = dir;
  m_position = position;
  m_falloffStart = start;
  m_falloffEnd = end;
  m_inner = inner;
  m_outer = outer;
  m_bounded = bounded;
  return true;
}

void EISpotLight::Load(EFile& file) {
  LoadWith(file, [this](LevelReader& in) { return ReadFields(in); });
}

void EISpotLight::Read(EStream& stream) {
  ReadWith(stream, [this](LevelReader& in) { return ReadFields(in); });
}

void EISpotLight::Write(EStream& stream) {
  WriteLightBody(stream);
  WriteLightVec(stream, m_dir);
  WriteLightVec(stream, m_position);
  stream << m_falloffStart << m_falloffEnd << m_inner << m_outer << m_bounded;
}

void EISpotLight::Setup() {
  EBound3 box = LightFalloffBox(m_position, m_falloffEnd, m_bounded);
  // A cone that cannot reach beyond the light's own plane on an axis is cut there.
  const float limit = 0.5f * kLightPi + m_outer * 0.5f;
  // For each axis the angle between it and m_dir is compared with 90 degrees plus half the outer
  // angle, 112.5 for the default cone. Pointing straight down (0, 0, -1), the angle to +z is 180,
  // so the box's top drops to the light's height; +x and -x are at 90 and stay uncut. The
  // direction must have unit length for acos to give the true angle.
  for (int i = 0; i < 3; ++i) {
    EVec3 e(0.0f);
    e[i] = 1.0f;
    float c = e * m_dir;
    // Rounding can push the dot product slightly past 1 or -1, where acos would return NaN and the
    // comparison would fail.
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    if (std::acos(c) >= limit) {
      box.max[i] = m_position[i];
    } else {
      // The negative axis is tried only if the positive side was not cut; a cone pointing away
      // from one side cannot also point away from the opposite one.
      e[i] = -1.0f;
      c = e * m_dir;
      c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
      if (std::acos(c) >= limit) box.min[i] = m_position[i];
    }
  }
  SetBounds(box);
}

// ---- EIPointAmbLight -----------------------------------------------------------------------------

EIPointAmbLight::EIPointAmbLight() { Setup(); }

// Same field order as a point light's, but here the position too is held back until the whole read
// has succeeded.
bool EIPointAmbLight::ReadFields(LevelReader& in) {
  if (GetReadVersion() != 0) return true;
  const EVec3 position = ReadLightVec(in);
  const float start = in.F32();
  const float end = in.F32();
  const bool bounded = ReadLightBool(in);
  if (in.Failed()) return false;
  m_position = position;
  m_falloffStart = start;
  m_falloffEnd = end;
  m_bounded = bounded;
  return true;
}

void EIPointAmbLight::Load(EFile& file) {
  LoadWith(file, [this](LevelReader& in) { return ReadFields(in); });
}

void EIPointAmbLight::Read(EStream& stream) {
  ReadWith(stream, [this](LevelReader& in) { return ReadFields(in); });
}

// The common body goes first because ReadWith reads it before the type's own fields.
void EIPointAmbLight::Write(EStream& stream) {
  WriteLightBody(stream);
  WriteLightVec(stream, m_position);
  stream << m_falloffStart << m_falloffEnd << m_bounded;
}

void EIPointAmbLight::Setup() { SetBounds(LightFalloffBox(m_position, m_falloffEnd, m_bounded)); }
