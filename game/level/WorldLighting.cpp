/*
 * Turns the time of day into sun, moon, ambient, sky and cloud lighting, and finds the point
 * lights that reach a position. OutsideLightsUpdate blends two neighbouring table entries or, with
 * the sun/moon data on, the sequence of the current weather state, and writes the result into the
 * sky lights. Separately, UpdateLightingEtc switches the outdoor lights between day and night and
 * updates the light grid, which the queries at the end read. Both paths share the light list, so
 * adding or removing a light refreshes the grid while a level is current.
 */
#include "game/level/WorldLighting.h"

#include <cmath>
#include <cstring>

#include "base/EMath.h"
#include "engine/core/EEngine.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/ERBinary.h"
#include "game/level/EIStaticModel.h"
#include "game/level/ERLevel.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/EHouse.h"
#include "game/weather/WeatherManager.h"

// OutsideLightsUpdate lets this record override the yaw offsets of the sun and moon while the
// table supplies their angles.
LevelLightingTuning g_levelLightingTuning;

namespace {

// The sky lights stand outdoors: room 0, lit with room 0's lighting group (low byte) when the
// player lot's room manager has a room 0, else group 0.
void OutsideLightLocation(uint32_t, bool, short& room, short& group) {
  room = 0;
  group = 0;
  const RoomManager* rooms = RoomManager::GetRoomManager();
  const Room* outside = rooms != nullptr ? rooms->GetRoom(static_cast<unsigned char>(0)) : nullptr;
  if (outside != nullptr) group = short(outside->GetLightingGroup() & 0xFF);
}

// Components the vector lacks stay 0, and those after the third are ignored.
EVec3 ReadLightingVector(const VECTOR<BE<float>>& v) {
  EVec3 out(0.0f);
  const uint32_t n = v.size() < 3 ? v.size() : 3;
  for (uint32_t i = 0; i < n; ++i) out[int(i)] = v[i];
  return out;
}

// The weight t is the share of a, not the progress towards b: 1 gives a, 0 gives b and 0.25 gives
// a quarter of a. Callers therefore pass the part of a time span that is still left.
template <typename T>
T LightMix(const T& a, const T& b, float t) {
  return a * t + b * (1.0f - t);
}

float LightMixf(float a, float b, float t) { return a * t + b * (1.0f - t); }

// Pitch lifts the direction out of the x-y plane and yaw turns it within that plane: 0 and 0
// degrees give (1, 0, 0), and a pitch of 90 gives (0, 0, 1) but for rounding.
EVec3 LightAnglesToDirection(float pitchDegrees, float yawDegrees) {
  const float p = pitchDegrees * ANGLE_DTOR;
  const float y = yawDegrees * ANGLE_DTOR;
  return EVec3(std::cos(p) * std::cos(y), std::cos(p) * std::sin(y), std::sin(p));
}

ERLevel* LightingCurrentLevel() { return _pEngine != nullptr ? _pEngine->GetCurrentLevel() : nullptr; }

// The minute of the day as the game time's parts give it: the epoch's 06:30 plus the minutes of
// the day so far, not folded (390 at the start of a game day, 1,829 just before the next).
int LightingMinuteOfGameDay(int32_t gameSeconds) {
  // At 63,000 s the hour is 23 and the minute 60, so midnight comes out as 1,440 and not as 0.
  const int32_t rem = gameSeconds % 86400;
  const int hour = 6 + rem / 3600;
  const int minute = 30 + (rem % 3600) / 60;
  return hour * 60 + minute;
}

// A forward reader over bytes it does not own. The read methods do not check the end themselves,
// so a caller must first ask Has for the bytes it is about to take.
class WeatherBinReader {
 public:
  WeatherBinReader(const uint8_t* data, uint32_t size) : m_data(data), m_size(size) {}
  // The position has 64 bits, so a large byte count from the data cannot wrap the sum and pass the
  // test.
  bool Has(uint64_t bytes) const { return m_pos + bytes <= m_size; }
  uint32_t U32() {
    const uint8_t* p = m_data + m_pos;
    m_pos += 4;
    // Putting the value together byte by byte, lowest first, gives the same number on any
    // processor and needs no aligned data.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  float F32() {
    const uint32_t bits = U32();
    float f;
    // Copying the bits keeps the float exactly as stored; a cast would convert the integer's value
    // instead.
    std::memcpy(&f, &bits, 4);
    return f;
  }
  EVec3 Vec3() {
    EVec3 v;
    v.x = F32();
    v.y = F32();
    v.z = F32();
    return v;
  }

 private:
  const uint8_t* m_data;
  uint32_t m_size;
  uint64_t m_pos = 0;
};

}  // namespace

// ---- table entries -------------------------------------------------------------------------------

namespace Level {

// Copies a stored entry into plain vectors and floats, so that the blends can do arithmetic on it.
CreatedLightingEntry CreatedLightingEntry::From(const LightingEntry& e) {
  CreatedLightingEntry c;
  c.time = e.time;
  c.outdoorAmbientColour = ReadLightingVector(e.outdoorAmbientColour);
  c.outdoorAmbientIntensity = e.outdoorAmbientIntensity;
  c.roomAmbientColour = ReadLightingVector(e.roomAmbientColour);
  c.roomAmbientIntensity = e.roomAmbientIntensity;
  c.roomLightDir1 = ReadLightingVector(e.roomLightDir1);
  c.roomLightDir2 = ReadLightingVector(e.roomLightDir2);
  c.roomLightIntensity1 = e.roomLightIntensity1;
  c.roomLightIntensity2 = e.roomLightIntensity2;
  c.cloudColour = ReadLightingVector(e.cloudColour);
  c.cloudIntensity = e.cloudIntensity;
  c.pointLightDimmer = e.pointLightDimmer;
  c.sunPitch = e.sunPitch;
  c.sunYaw = e.sunYaw;
  c.sunColour = ReadLightingVector(e.sunColour);
  c.sunIntensity = e.sunIntensity;
  c.moonPitch = e.moonPitch;
  c.moonYaw = e.moonYaw;
  c.moonColour = ReadLightingVector(e.moonColour);
  c.moonIntensity = e.moonIntensity;
  c.skyDirectColour = ReadLightingVector(e.sky.directColour);
  c.skyDirectIntensity = e.sky.directIntensity;
  c.skyAmbientColour = ReadLightingVector(e.sky.ambientColour);
  c.skyAmbientIntensity = e.sky.ambientIntensity;
  c.shadowPitch = e.sky.shadowPitch;
  c.shadowYaw = e.sky.shadowYaw;
  c.shadowAlpha = e.sky.shadowAlpha;
  c.flags = e.flags;
  return c;
}

// Finds the entries on either side of hour h: b is the first one later than h and a the one before
// it, both wrapping round the day. With times 6, 12 and 20, hour 13 gives entries 1 and 2, while
// hours 22 and 3 both give 2 and 0. The scan stops at the first later entry, so the entries must
// be in order of time with their offsets added. An empty table gives -1 for both, which must not
// be used as an index.
void GetIndices(const LightingSequence& table, float h, float rise, float set, int& a, int& b) {
  const int n = int(table.entries.size());
  if (n == 0) {
    a = b = -1;
    return;
  }
  int i = 0;
  for (; i < n; ++i) {
    const LightingEntry& e = table.entries[size_t(i)];
    const uint32_t flags = e.flags;
    float t = e.time;
    // A time can be relative to sunrise or sunset; an entry with both flags counts from sunrise.
    if ((flags & LightingEntry::kFromSunrise) != 0) {
      t += rise;
    } else if ((flags & LightingEntry::kFromSunset) != 0) {
      t += set;
    }
    // An entry exactly at h is not later than h, so it becomes a and its span begins there.
    if (t > h) break;
  }
  a = (i + n - 1) % n;
  b = i % n;
}

}  // namespace Level

// The direct light is written to slot 0 while the count stays 0, so a loop over the counted lights
// does not reach it.
void CalcSkyLights(const Level::CreatedLightingEntry& e, const EVec3& sunDir, ELights& out) {
  out.ambient.colour = e.skyAmbientColour * e.skyAmbientIntensity;
  out.dir[0].colour = e.skyDirectColour * e.skyDirectIntensity;
  out.dir[0].direction = sunDir;
  out.numDirLights = 0;
  out.numPointLights = 0;
}

void CalcCloudLights(const Level::CreatedLightingEntry& e, ELights& out) {
  out.ambient.colour = e.cloudColour * e.cloudIntensity;
  out.numDirLights = 0;
  out.numPointLights = 0;
}

// Blends just the four sky colour and intensity fields; the shadow fields of out keep their
// values.
void InterpolateSkyLights(float t, const Level::CreatedLightingEntry& a,
                          const Level::CreatedLightingEntry& b, Level::CreatedLightingEntry& out) {
  out.skyDirectColour = LightMix(a.skyDirectColour, b.skyDirectColour, t);
  out.skyDirectIntensity = LightMixf(a.skyDirectIntensity, b.skyDirectIntensity, t);
  out.skyAmbientColour = LightMix(a.skyAmbientColour, b.skyAmbientColour, t);
  out.skyAmbientIntensity = LightMixf(a.skyAmbientIntensity, b.skyAmbientIntensity, t);
}

void ApplyWeatherEffects(Level::CreatedLightingEntry&) {}

// ---- sun/moon sequences --------------------------------------------------------------------------

void WorldLighting::SunMoonLightingEntry::Interpolate(const SunMoonLightingEntry& a,
                                                      const SunMoonLightingEntry& b, float r) {
  // The weight r is the share of a. Angles are blended as plain numbers, so half-way between 350
  // and 10 degrees lies 180; neighbouring entries need angles that do not jump at the full circle.
  // The entry's own time is not set.
  sunAngles = EVec2(LightMixf(a.sunAngles.x, b.sunAngles.x, r), LightMixf(a.sunAngles.y, b.sunAngles.y, r));
  sunColour = LightMix(a.sunColour, b.sunColour, r);
  sunIntensity = LightMixf(a.sunIntensity, b.sunIntensity, r);
  moonAngles =
      EVec2(LightMixf(a.moonAngles.x, b.moonAngles.x, r), LightMixf(a.moonAngles.y, b.moonAngles.y, r));
  moonColour = LightMix(a.moonColour, b.moonColour, r);
  moonIntensity = LightMixf(a.moonIntensity, b.moonIntensity, r);
  ambientColour = LightMix(a.ambientColour, b.ambientColour, r);
  ambientIntensity = LightMixf(a.ambientIntensity, b.ambientIntensity, r);
  indoorColour = LightMix(a.indoorColour, b.indoorColour, r);
  indoorIntensity = LightMixf(a.indoorIntensity, b.indoorIntensity, r);
  cloudColour = LightMix(a.cloudColour, b.cloudColour, r);
  cloudIntensity = LightMixf(a.cloudIntensity, b.cloudIntensity, r);
  skyDirectColour = LightMix(a.skyDirectColour, b.skyDirectColour, r);
  skyDirectIntensity = LightMixf(a.skyDirectIntensity, b.skyDirectIntensity, r);
  skyAmbientColour = LightMix(a.skyAmbientColour, b.skyAmbientColour, r);
  skyAmbientIntensity = LightMixf(a.skyAmbientIntensity, b.skyAmbientIntensity, r);
  shadowAngles = EVec2(LightMixf(a.shadowAngles.x, b.shadowAngles.x, r),
                       LightMixf(a.shadowAngles.y, b.shadowAngles.y, r));
  shadowAlpha = LightMixf(a.shadowAlpha, b.shadowAlpha, r);
}

// Works as GetIndices does, but in seconds and without offsets. There must be at least one entry,
// since the modulo would otherwise divide by zero; BlendedAt checks this first.
void WorldLighting::SunMoonLightingSequence::GetEntries(uint32_t seconds, int& a, int& b) const {
  const int n = int(entries.size());
  int i = 0;
  while (i < n && !(entries[size_t(i)].time > seconds)) ++i;
  a = (i + n - 1) % n;
  b = i % n;
}

WorldLighting::SunMoonLightingEntry WorldLighting::SunMoonLightingSequence::BlendedAt(
    float seconds) const {
  SunMoonLightingEntry out;
  if (entries.empty()) return out;
  int a = 0, b = 0;
  // A negative float has no defined conversion to an unsigned integer, so the search starts from 0
  // in that case.
  GetEntries(seconds > 0.0f ? uint32_t(seconds) : 0u, a, b);
  float aTime = float(entries[size_t(a)].time);
  float bTime = float(entries[size_t(b)].time);
  float x = seconds;
  // With entries at 21,600 and 64,800 s, a time of 75,600 lies after the last one: the first moves
  // to 108,000 and r is 32,400 / 43,200 = 0.75, so the evening entry still has three quarters of
  // the weight.
  const float r = wrapTimeAndCalcInterp(aTime, bTime, x, 86400.0f);
  out.Interpolate(entries[size_t(a)], entries[size_t(b)], r);
  return out;
}

float WorldLighting::wrapTimeAndCalcInterp(float& aTime, float& bTime, float& x, float wrap) {
  // The later entry belongs to the next day when its time is not above the earlier one's. A time
  // before it is moved along too: with a at 64,800 and b at 21,600, second 0 becomes 86,400 and
  // the result is 0.5. Equal times, as with a single entry, give a span of one whole wrap and so
  // no division by zero.
  if (bTime <= aTime) {
    if (x < bTime) x += wrap;
    bTime += wrap;
  }
  return (bTime - x) / (bTime - aTime);
}

// Reads one block for each state type: a type, a count and that many entries. The blocks are
// gathered in a local list first, so a failure at any point returns false with out unchanged.
bool WorldLighting::ParseSunMoonLightingData(const uint8_t* data, uint32_t size, Sequences& out) {
  if (data == nullptr) return false;
  WeatherBinReader in(data, size);
  Sequences read;
  for (int k = 0; k < kNumStateTypes; ++k) {
    if (!in.Has(8)) return false;
    auto sequence = std::make_shared<SunMoonLightingSequence>();
    // The stored type is kept for information here: CurrentSunMoonEntry picks a sequence by its
    // place in the list, so the order of the blocks matters.
    sequence->type = int(int32_t(in.U32()));
    const uint32_t n = in.U32();
    // The count must fit in what is left of the data.
    if (!in.Has(uint64_t(n) * kSunMoonEntrySize)) return false;
    sequence->entries.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      SunMoonLightingEntry e;
      e.time = in.U32();
      e.sunAngles.x = in.F32();
      e.sunAngles.y = in.F32();
      e.sunColour = in.Vec3();
      e.sunIntensity = in.F32();
      e.moonAngles.x = in.F32();
      e.moonAngles.y = in.F32();
      e.moonColour = in.Vec3();
      e.moonIntensity = in.F32();
      e.ambientColour = in.Vec3();
      e.ambientIntensity = in.F32();
      e.indoorColour = in.Vec3();
      e.indoorIntensity = in.F32();
      e.cloudColour = in.Vec3();
      e.cloudIntensity = in.F32();
      e.skyDirectColour = in.Vec3();
      e.skyDirectIntensity = in.F32();
      e.skyAmbientColour = in.Vec3();
      e.skyAmbientIntensity = in.F32();
      e.shadowAngles.x = in.F32();
      e.shadowAngles.y = in.F32();
      e.shadowAlpha = in.F32();
      // These floats are dropped, but must be read to bring the reader to the next entry. With the
      // 144 bytes kept above they make 180 bytes an entry, the size kSunMoonEntrySize must have
      // for the length check to hold.
      for (int f = 0; f < 9; ++f) in.F32();  // the weather's effect values
      sequence->entries.push_back(e);
    }
    // A block without entries holds the default entry.
    if (sequence->entries.empty()) sequence->entries.emplace_back();
    read.push_back(sequence);
  }
  // Reached once all blocks have been read in full.
  for (auto& s : read) out.push_back(s);
  return true;
}

// Gives each state type one default entry, so that a state can still be used as an index and
// BlendedAt returns that entry's values at any time of day.
void WorldLighting::DefaultSunMoonLightingData(Sequences& out) {
  for (int k = 0; k < kNumStateTypes; ++k) {
    auto sequence = std::make_shared<SunMoonLightingSequence>();
    sequence->type = k;
    sequence->entries.emplace_back();
    out.push_back(sequence);
  }
}

// Fills the sequences from the binary resource, or with defaults when it is unavailable or cannot
// be parsed, so later blends find a sequence for each state type either way.
void WorldLighting::ReadSunMoonLightingData() {
  m_sequences.clear();
  ERBinary* binary = nullptr;
  const uint32_t id = EResourceManager::CalcId("WEATHER_BIN");
  if (_binaryman.IsEnabled() && _binaryman.IsValid(id))
    binary = static_cast<ERBinary*>(_binaryman.AddRef(id, nullptr, 0));
  bool read = false;
  if (binary != nullptr) {
    read = ParseSunMoonLightingData(static_cast<const uint8_t*>(binary->GetData()),
                                    binary->GetDataSize(), m_sequences);
    // The parser has copied the values out, so the reference can go at once, whether or not the
    // parse succeeded.
    _binaryman.DelRef(binary, EResourceManager::kDelRefNormal);
  }
  if (!read) DefaultSunMoonLightingData(m_sequences);
}

// ---- life ----------------------------------------------------------------------------------------

WorldLighting::WorldLighting()
    : m_eveningSwitchMinute(int16_t(21 * 60)), m_morningSwitchMinute(int16_t(4 * 60)) {
  // The location functions are registered before the lights are inserted, because InsertLight asks
  // a light for its room and group straight away.
  m_sun.RegisterThisSideFn(0, OutsideLightLocation);
  m_ambient.RegisterThisSideFn(0, OutsideLightLocation);
  m_moon.RegisterThisSideFn(0, OutsideLightLocation);
  InsertLight(&m_sun);
  InsertLight(&m_ambient);
  InsertLight(&m_moon);
  // The plane is only prepared here; UpdateLightingAtMinute puts it into the level when night
  // begins and takes it out by day.
  m_lightPlane = new EIStaticModel();
  m_lightPlane->SetModel(EResourceManager::CalcId("GLOBALLIGHTPLANE"), false, nullptr, nullptr);
  m_lightPlane->Init();
  m_lightPlane->ShouldFrontPlaneFade(false);
  m_lightPlane->ShouldInterestFade(false);
}

WorldLighting::~WorldLighting() {
  // The plane leaves the level it stands in at night, so that it never outlives its owner.
  if (m_lightPlane != nullptr) {
    m_lightPlane->RemoveFromLevel();
    m_lightPlane->SafeDelete();
    m_lightPlane = nullptr;
  }
  RemoveLight(&m_sun);
  RemoveLight(&m_ambient);
  RemoveLight(&m_moon);
  // Lights still listed belong to others and may live on, so their stored list positions are
  // cleared before the list goes.
  for (ENodeList::Position p = m_lights.Head(); p != nullptr; p = m_lights.Next(p))
    TNodeList<EILight*>::GetData(p)->SetListNode(nullptr);
  m_lights.RemoveAll();
}

// Returns the previous setting, so that a caller can put it back afterwards.
bool WorldLighting::EnableSunMoonLightingData(bool on) {
  const bool was = m_useSunMoonData;
  m_useSunMoonData = on;
  return was;
}

void WorldLighting::ResetLightLocations() {
  for (ENodeList::Position p = m_lights.Head(); p != nullptr; p = m_lights.Next(p))
    TNodeList<EILight*>::GetData(p)->ResetLocation();
}

// ---- lights --------------------------------------------------------------------------------------

void WorldLighting::RefreshGrid() {
  ERLevel* level = LightingCurrentLevel();
  if (level == nullptr) return;
  // Marked first, so that the update takes in the changed light list. The room count is the one
  // from the last frame update, as a light can come or go between frames.
  m_grid.SetOutdated(true);
  m_grid.Update(m_lights, m_roomCount);
  UpdatePerRoomData(level);
}

// Null and portal point lights are not taken in. A listed light keeps its list position, and the
// list holds a pointer without owning the light.
void WorldLighting::InsertLight(EILight* light) {
  if (light == nullptr || light->GetLightType() == EILight::kPortalPoint) return;
  light->SetListNode(m_lights.AddTail(light));
  short room = 0, group = 0;
  light->GetLocationId(room, group);
  // Group 0 follows the day and night switch, so a light added there during the night is lit at
  // once and does not wait for the next change.
  if (group == 0) light->Enable(m_outdoorLightsOn);
  RefreshGrid();
}

void WorldLighting::RemoveLight(EILight* light) {
  if (light != nullptr) {
    // A light that is not in the list is left alone, so removing it twice does no harm to the
    // list.
    ENodeList::Position p = m_lights.Search(light);
    if (p != nullptr) {
      m_lights.Remove(p);
      light->SetListNode(nullptr);
    }
  }
  // The grid's records point at lights, so while a level is current it is rebuilt before the
  // caller goes on to destroy the removed one.
  RefreshGrid();
}

// Changes just the lights of group 0 and marks the grid. The rebuild is left to the caller, and
// UpdateLightingAtMinute does it right after switching.
void WorldLighting::SwitchOutdoorLights(bool on) {
  for (ENodeList::Position p = m_lights.Head(); p != nullptr; p = m_lights.Next(p)) {
    EILight* light = TNodeList<EILight*>::GetData(p);
    short room = 0, group = 0;
    light->GetLocationId(room, group);
    if (group == 0) light->Enable(on);
  }
  m_grid.SetOutdated(true);
}

// ---- per frame -----------------------------------------------------------------------------------

void WorldLighting::UpdateLightingEtc(int roomCount) {
  if (LightingCurrentLevel() == nullptr) return;
  WeatherManager* weather = GetWeatherManager();
  // Without a weather manager the clock stands at 0, which is minute 390, or 06:30.
  const int32_t clock = weather != nullptr ? weather->GetCurrentTime() : 0;
  UpdateLightingAtMinute(LightingMinuteOfGameDay(clock), roomCount);
}

void WorldLighting::UpdateLightingAtMinute(int minute, int roomCount) {
  ERLevel* level = LightingCurrentLevel();
  if (level == nullptr) return;
  // Both limits count as day: with the initial values 240 and 1,260, minutes 239 and 1,261 are
  // night. Minutes from the game clock do not fold at midnight, so 1,500 is still above the
  // evening limit.
  const bool night = minute < m_morningSwitchMinute || minute > m_eveningSwitchMinute;
  // Acting on the change alone keeps the plane from being inserted again on each night frame.
  if (night && !m_outdoorLightsOn) {
    SwitchOutdoorLights(true);
    if (m_lightPlane != nullptr) level->InsertInstance(m_lightPlane, nullptr);
  } else if (!night && m_outdoorLightsOn) {
    SwitchOutdoorLights(false);
    if (m_lightPlane != nullptr) level->RemoveInstance(m_lightPlane);
  }
  // Stored after the comparison above, which needs the old value; InsertLight reads it for lights
  // added later.
  m_outdoorLightsOn = night;
  m_roomCount = roomCount;
  m_grid.Update(m_lights, roomCount);
  UpdatePerRoomData(level);
}

// Follows a grid update in both RefreshGrid and UpdateLightingAtMinute, so the lamps are evaluated
// on the current light records.
void WorldLighting::UpdatePerRoomData(ERLevel*) {
  m_grid.EvaluateLampsOn();
  m_grid.EvaluateLamps();
}

// Gives the lighting of a weather state at second s and fades over when the state changes. The old
// state stays in force during the fade, and the new one takes over when the fade time has passed.
WorldLighting::SunMoonLightingEntry WorldLighting::CurrentSunMoonEntry(float s, int type) {
  // A state type the sequences do not serve keeps the lighting in force.
  if (type < 0 || type >= int(m_sequences.size())) type = m_sunMoonState;
  const SunMoonLightingSequence& q = *m_sequences[size_t(type)];
  if (m_sunMoonState != type) {
    if (!m_transitioning) {
      m_transitioning = true;
      m_transitionStart = s;
      // Both ends of the fade are sampled once. The target is taken at the moment the fade will
      // end, so that the new sequence carries on from there without a jump.
      m_transitionFrom = m_sequences[size_t(m_sunMoonState)]->BlendedAt(s);
      m_transitionTo = q.BlendedAt(s + STATE_TRANSITION_SECONDS);
    }
    const float d = s - m_transitionStart;
    // A clock that has gone back makes d negative, which ends the fade at once.
    if (d >= 0.0f && d < STATE_TRANSITION_SECONDS) {
      SunMoonLightingEntry current;
      // The target comes first because the weight belongs to the first entry: after a quarter of
      // the fade it counts 0.25 and the old lighting 0.75.
      current.Interpolate(m_transitionTo, m_transitionFrom, d / STATE_TRANSITION_SECONDS);
      return current;
    }
    m_transitioning = false;
    m_sunMoonState = type;
  }
  return q.BlendedAt(s);
}

// Blends the lighting for hour h into out. Without a usable table out is not touched, and with the
// sun/moon data off the cloud, shadow and room light fields are not written, so the caller must
// pass an entry that already holds values for these.
void WorldLighting::InterpolateLevelLighting(float h, Level::CreatedLightingEntry& out) {
  // The sequences are read on first use; the list is filled even when the resource fails, so this
  // does not repeat each frame.
  if (m_useSunMoonData && m_sequences.empty()) ReadSunMoonLightingData();
  // A table without entries is no table.
  if (m_table == nullptr || m_table->entries.empty()) return;
  int ia = 0, ib = 0;
  Level::GetIndices(*m_table, h, m_sunriseOffset, m_sunsetOffset, ia, ib);
  const Level::CreatedLightingEntry a = Level::CreatedLightingEntry::From(m_table->entries[size_t(ia)]);
  const Level::CreatedLightingEntry b = Level::CreatedLightingEntry::From(m_table->entries[size_t(ib)]);
  float bt = b.time;
  // A span over midnight is laid out on one line: from 20 to 6 the end becomes 30, so hour 22
  // gives t = 8 / 10 = 0.8, and hour 3 becomes 27 and gives 0.3.
  if (b.time < a.time) {
    bt += 24.0f;
    // An hour before the first entry lies in the span from the last one, a day later.
    if (h < a.time) h += 24.0f;
  }
  // One entry (a span of 0) gives its own values.
  const float span = bt - a.time;
  const float t = span != 0.0f ? (bt - h) / span : 1.0f;
  if (!m_useSunMoonData) {
    out.outdoorAmbientColour = LightMix(a.outdoorAmbientColour, b.outdoorAmbientColour, t);
    out.outdoorAmbientIntensity = LightMixf(a.outdoorAmbientIntensity, b.outdoorAmbientIntensity, t);
    out.sunPitch = LightMixf(a.sunPitch, b.sunPitch, t);
    out.sunYaw = LightMixf(a.sunYaw, b.sunYaw, t);
    out.sunColour = LightMix(a.sunColour, b.sunColour, t);
    out.sunIntensity = LightMixf(a.sunIntensity, b.sunIntensity, t);
    out.moonPitch = LightMixf(a.moonPitch, b.moonPitch, t);
    out.moonYaw = LightMixf(a.moonYaw, b.moonYaw, t);
    out.moonColour = LightMix(a.moonColour, b.moonColour, t);
    out.moonIntensity = LightMixf(a.moonIntensity, b.moonIntensity, t);
    out.roomAmbientColour = LightMix(a.roomAmbientColour, b.roomAmbientColour, t);
    out.roomAmbientIntensity = LightMixf(a.roomAmbientIntensity, b.roomAmbientIntensity, t);
    InterpolateSkyLights(t, a, b, out);
  }
  // The dimmer comes from the table in both modes, which is why the table is needed even with the
  // sun/moon data on.
  out.pointLightDimmer = LightMixf(a.pointLightDimmer, b.pointLightDimmer, t);
  m_pointLightDimmer = out.pointLightDimmer;
  if (!m_useSunMoonData) return;
  WeatherManager* weather = GetWeatherManager();
  // Without a weather manager state 0 is used.
  const int type = weather != nullptr ? weather->GetWeatherState() : 0;
  const SunMoonLightingEntry e = CurrentSunMoonEntry(3600.0f * h, type);
  out.sunPitch = e.sunAngles.x;
  out.sunYaw = e.sunAngles.y;
  out.sunColour = e.sunColour;
  out.sunIntensity = e.sunIntensity;
  out.moonPitch = e.moonAngles.x;
  out.moonYaw = e.moonAngles.y;
  out.moonColour = e.moonColour;
  out.moonIntensity = e.moonIntensity;
  out.outdoorAmbientColour = e.ambientColour;
  out.outdoorAmbientIntensity = e.ambientIntensity;
  out.roomAmbientColour = e.indoorColour;
  out.roomAmbientIntensity = e.indoorIntensity;
  // The sequences hold no room lights, so these come from the values kept in this object.
  out.roomLightDir1 = m_roomLightDir1;
  out.roomLightDir2 = m_roomLightDir2;
  out.roomLightIntensity1 = m_roomLightIntensity1;
  out.roomLightIntensity2 = m_roomLightIntensity2;
  out.cloudColour = e.cloudColour;
  out.cloudIntensity = e.cloudIntensity;
  out.skyDirectColour = e.skyDirectColour;
  out.skyDirectIntensity = e.skyDirectIntensity;
  out.skyAmbientColour = e.skyAmbientColour;
  out.skyAmbientIntensity = e.skyAmbientIntensity;
  out.shadowPitch = e.shadowAngles.x;
  out.shadowYaw = e.shadowAngles.y;
  out.shadowAlpha = e.shadowAlpha;
}

// Blends first, then passes the result on to the sun, moon and ambient lights and to the sky,
// cloud and shadow data. The entry is both input and output: fields the blend does not write are
// used as the caller set them.
void WorldLighting::OutsideLightsUpdate(float h, Level::CreatedLightingEntry& entry, bool) {
  InterpolateLevelLighting(h, entry);
  ApplyWeatherEffects(entry);
  float sunYawOffset = 0.0f;
  float moonYawOffset = 0.0f;
  // The yaw offsets turn the table's angles; the sequences' angles are used as they are, with
  // offsets of 0.
  if (!m_useSunMoonData) {
    sunYawOffset = m_sunYawOffset;
    g_levelLightingTuning.ProcessSunYawOffsetOverride(sunYawOffset);
    moonYawOffset = m_moonYawOffset;
    g_levelLightingTuning.ProcessMoonYawOffsetOverride(moonYawOffset);
  }
  EVec3 sunDir = LightAnglesToDirection(entry.sunPitch, entry.sunYaw + sunYawOffset);
  EVec3 moonDir = LightAnglesToDirection(entry.moonPitch, entry.moonYaw + moonYawOffset);
  if (m_useSunMoonData) {
    sunDir.Normalize();
    moonDir.Normalize();
  }
  m_sun.SetDir(sunDir);
  m_sun.SetColor(entry.sunColour);
  m_sun.SetIntensity(entry.sunIntensity);
  m_ambient.SetColor(entry.outdoorAmbientColour);
  // The override replaces the intensity alone; the colour still follows the time of day.
  m_ambient.SetIntensity(m_overrideAmbient ? m_overrideAmbientIntensity
                                           : entry.outdoorAmbientIntensity);
  m_moon.SetDir(moonDir);
  m_moon.SetColor(entry.moonColour);
  m_moon.SetIntensity(entry.moonIntensity);
  m_shadowAlpha = entry.shadowAlpha;
  CalcSkyLights(entry, sunDir, m_skyLights);
  CalcCloudLights(entry, m_cloudLights);
  // The table has no part in the shadow direction: with the sun/moon data off, the shadow light
  // keeps the direction it had.
  if (m_useSunMoonData) {
    EVec3 shadowDir = LightAnglesToDirection(entry.shadowPitch, entry.shadowYaw);
    shadowDir.Normalize();
    m_shadowLight.SetDir(shadowDir);
  }
}

// ---- queries -------------------------------------------------------------------------------------

void WorldLighting::GetLightsAtLocation(const EVec3& pos, float radius, int group,
                                        ELights& out) const {
  // While a house is current the light grid is laid over the active lot: the point is moved into
  // the lot's own tile space (the tile's whole parts, level 0); elsewhere both are the same.
  EVec3 lotPos = pos;
  // If the services, the active lot or its tiles are lacking, the lot position stays equal to the
  // world position.
  if (EHouse::GetCurrentHouse() != nullptr) {
    TileWorldServices* world = cFixedWorld::GetServices();
    LogicalLot* lot = world != nullptr ? world->GetActiveLogicalLot() : nullptr;
    const std::shared_ptr<TileDataSet> tiles = lot != nullptr ? world->GetTileDataSet(lot) : nullptr;
    // The tile point takes y before x, so the two are swapped here on purpose of its argument
    // order.
    if (tiles) lotPos = WorldToLocalFromTileData(*tiles, CTilePt(pos.y, pos.x, 0)).GetEVec3M();
  }
  GetLightsAtLocation(pos, lotPos, radius, group, out);
}

// Uses two positions for one point: lotPos picks the list of lights in the grid, while pos is
// measured against the lights' own positions. Only the point lights of out are replaced; its
// ambient and directional parts stay.
void WorldLighting::GetLightsAtLocation(const EVec3& pos, const EVec3& lotPos, float radius,
                                        int group, ELights& out) const {
  const std::vector<int16_t>& indices = m_grid.GetLightsAtLocation(lotPos, group);
  const ELightGrid::LightData* lights = m_grid.GetLights();
  out.numPointLights = 0;
  for (int16_t index : indices) {
    // When the array is full the rest are dropped in the grid's order, not by distance or
    // brightness.
    if (out.numPointLights >= ELights::kMaxPointLights) break;
    if (index < 0 || index >= ELightGrid::kMaxLights) continue;
    const ELightGrid::LightData& l = lights[index];
    // The enabled state is tested at query time, so a light switched off since the last grid
    // update no longer counts.
    if (l.light == nullptr || !l.light->IsEnabled()) continue;
    const float reach = l.range + radius;
    // Keeps a light whose range touches the sphere round pos: with range 5 and radius 1 a light 6
    // away is kept and one further off is not. Comparing squares saves the square root.
    if ((l.position - pos).MagSq() > reach * reach) continue;
    EPointLight& p = out.point[out.numPointLights++];
    p.position = l.position;
    p.range = l.range;
    p.colour = l.colour;
  }
}

// Both values are asked of the grid at index 0 and not read from the sun and ambient lights held
// here.
void WorldLighting::GetSunLight(EVec3& ambient, EDirLight& sun) const {
  m_grid.GetAmbient(ambient, 0);
  m_grid.GetDirectional(sun, 0);
}
