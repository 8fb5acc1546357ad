// The lighting of the rendered world around one lot: the list of every light of the level, the
// light grid built from it, the four lights that stand for the sky (sun, outdoor ambient, moon and
// the shadow light), the light sets of the sky and the clouds, and the lighting of the hour.
//
// The lighting of an hour comes from the lot's day/night table (a "LevelLightingSequence" row of
// the "WORLD" database) and, by default, from the sun/moon sequences of the binary resource
// "WEATHER_BIN", one per weather state type, blended over 600 seconds when the weather's state type
// changes. At night (after 21:00 and before 04:00) the outdoor lamps are on and the global light
// plane ("GLOBALLIGHTPLANE") stands in the level.
//
// "WEATHER_BIN" (little-endian, 32-bit values): four blocks, the k-th for weather state type k:
// state type (int32), entry count n (int32), then n entries of 180 bytes: time (int32, clock
// seconds), 35 lighting floats (sun pitch, yaw, colour, intensity; moon pitch, yaw, colour,
// intensity; ambient colour, intensity; indoor colour, intensity; cloud colour, intensity; sky
// direct colour, intensity; sky ambient colour, intensity; shadow pitch, yaw, alpha) and 9 effect
// floats the weather reads. Data that cannot hold the blocks it announces is refused whole, and a
// block without entries holds one default entry: the sky is then lit by the defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/ENodeList.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "engine/core/ELights.h"
#include "game/level/EILight.h"
#include "game/level/ELightGrid.h"
#include "game/level/LevelTables.h"

class EIStaticModel;
class ERLevel;

namespace Level {

// The lighting of one moment in native values: what the interpolation writes.
struct CreatedLightingEntry {
  float time = 0.0f;
  EVec3 outdoorAmbientColour{0.0f, 0.0f, 0.0f};
  float outdoorAmbientIntensity = 0.0f;
  EVec3 roomAmbientColour{0.0f, 0.0f, 0.0f};
  float roomAmbientIntensity = 0.0f;
  EVec3 roomLightDir1{0.0f, 0.0f, 0.0f};
  EVec3 roomLightDir2{0.0f, 0.0f, 0.0f};
  float roomLightIntensity1 = 0.0f;
  float roomLightIntensity2 = 0.0f;
  EVec3 cloudColour{0.0f, 0.0f, 0.0f};
  float cloudIntensity = 0.0f;
  float pointLightDimmer = 0.0f;
  float sunPitch = 0.0f, sunYaw = 0.0f;
  EVec3 sunColour{0.0f, 0.0f, 0.0f};
  float sunIntensity = 0.0f;
  float moonPitch = 0.0f, moonYaw = 0.0f;
  EVec3 moonColour{0.0f, 0.0f, 0.0f};
  float moonIntensity = 0.0f;
  EVec3 skyDirectColour{0.0f, 0.0f, 0.0f};
  float skyDirectIntensity = 0.0f;
  EVec3 skyAmbientColour{0.0f, 0.0f, 0.0f};
  float skyAmbientIntensity = 0.0f;
  float shadowPitch = 0.0f, shadowYaw = 0.0f, shadowAlpha = 0.0f;
  uint32_t flags = 0;

  // The values of a table entry.
  static CreatedLightingEntry From(const LightingEntry& entry);
};

// The two entries around an hour (h, sunrise and sunset offsets in hours): the first entry whose
// effective time is after h is b, the one before it a. A table without entries gives -1, -1.
void GetIndices(const LightingSequence& table, float h, float rise, float set, int& a, int& b);

}  // namespace Level

// The sun and moon yaw offsets and the switch that makes the tuned values override them.
struct LevelLightingTuning {
  float sunYawOffset = 0.0f;
  float moonYawOffset = 0.0f;
  bool overrideOn = false;

  template <typename T>
  void ProcessOverride(T& value, T& tuned) {
    if (overrideOn) {
      value = tuned;
    } else {
      tuned = value;
    }
  }
  void ProcessSunYawOffsetOverride(float& value) { ProcessOverride(value, sunYawOffset); }
  void ProcessMoonYawOffsetOverride(float& value) { ProcessOverride(value, moonYawOffset); }
};

extern LevelLightingTuning g_levelLightingTuning;

class WorldLighting {
 public:
  static constexpr float STATE_TRANSITION_SECONDS = 600.0f;
  static constexpr int kNumStateTypes = 4;
  static constexpr uint32_t kSunMoonEntrySize = 180;

  struct SunMoonLightingEntry {
    uint32_t time = 0;
    EVec2 sunAngles{34.5f, 17.3f};
    EVec3 sunColour{1.0f, 1.0f, 0.52f};
    float sunIntensity = 0.52f;
    EVec2 moonAngles{-47.2f, 202.6f};
    EVec3 moonColour{0.71f, 0.81f, 1.0f};
    float moonIntensity = 0.21f;
    EVec3 ambientColour{1.0f, 1.0f, 0.75f};
    float ambientIntensity = 0.75f;
    EVec3 indoorColour{1.0f, 1.0f, 1.0f};
    float indoorIntensity = 1.0f;
    EVec3 cloudColour{1.0f, 1.0f, 1.0f};
    float cloudIntensity = 1.0f;
    EVec3 skyDirectColour{1.0f, 1.0f, 0.8f};
    float skyDirectIntensity = 1.0f;
    EVec3 skyAmbientColour{0.7f, 0.7f, 1.0f};
    float skyAmbientIntensity = 0.7f;
    EVec2 shadowAngles{34.5f, 17.3f};
    float shadowAlpha = 0.08f;

    // Every value but the time = a x r + b x (1 - r).
    void Interpolate(const SunMoonLightingEntry& a, const SunMoonLightingEntry& b, float r);
  };

  struct SunMoonLightingSequence {
    int type = 0;
    std::vector<SunMoonLightingEntry> entries;
    // The entries around a time of day in seconds (b the first after it, a the one before).
    void GetEntries(uint32_t seconds, int& a, int& b) const;
    // The sequence's lighting at a time of day in seconds.
    SunMoonLightingEntry BlendedAt(float seconds) const;
  };
  using Sequences = std::vector<std::shared_ptr<SunMoonLightingSequence>>;

  WorldLighting();
  ~WorldLighting();
  WorldLighting(const WorldLighting&) = delete;
  WorldLighting& operator=(const WorldLighting&) = delete;

  // ---- set-up ----
  void SetDayNightLightTable(const Level::LightingSequence* table) { m_table = table; }
  const Level::LightingSequence* GetDayNightLightTable() const { return m_table; }
  void SetSunYawOffset(float degrees) { m_sunYawOffset = degrees; }
  void SetSunTimes(float sunriseOffset, float sunsetOffset) {
    m_sunriseOffset = sunriseOffset;
    m_sunsetOffset = sunsetOffset;
  }
  // Gives the previous setting.
  bool EnableSunMoonLightingData(bool on);
  void UseOverrideSumAmbiantIntensity(bool on) { m_overrideAmbient = on; }
  void InitializeLightingGrid() { m_grid.Flush(); }
  void ResetLightLocations();

  // ---- lights ----
  // Portal lights are not listed; a new outdoor light follows the outdoor-lights state.
  void InsertLight(EILight* light);
  void RemoveLight(EILight* light);
  void SwitchOutdoorLights(bool on);
  const TNodeList<EILight*>& GetLightList() const { return m_lights; }

  // ---- per frame ----
  // The lighting of the hour into `entry`, then the sun, moon, ambient, sky and cloud lights.
  void OutsideLightsUpdate(float hours, Level::CreatedLightingEntry& entry, bool unused = false);
  void OutsideLightsInit(float hours, Level::CreatedLightingEntry& entry) {
    InterpolateLevelLighting(hours, entry);
  }
  // Lamps and plane by the weather clock's minute, then the grid. Nothing without a current level.
  void UpdateLightingEtc(int roomCount);
  void UpdatePerRoomData(ERLevel* level);
  // The same with the night decided from the minute of the day given (390 at 06:30 to 1,829).
  void UpdateLightingAtMinute(int minute, int roomCount);

  // ---- interpolation ----
  void InterpolateLevelLighting(float hours, Level::CreatedLightingEntry& out);
  void ReadSunMoonLightingData();
  // The sequences of "WEATHER_BIN" data; false (and `out` untouched) when the data cannot hold the
  // four blocks it announces.
  static bool ParseSunMoonLightingData(const uint8_t* data, uint32_t size, Sequences& out);
  // Four sequences of one default entry each.
  static void DefaultSunMoonLightingData(Sequences& out);
  // The blend factor of the entry times around x (seconds), wrapping at `wrap`.
  static float wrapTimeAndCalcInterp(float& aTime, float& bTime, float& x, float wrap);
  const Sequences& GetSunMoonSequences() const { return m_sequences; }
  // Sequences read elsewhere (a loaded "WEATHER_BIN"); four are expected.
  void SetSunMoonSequences(Sequences sequences) { m_sequences = std::move(sequences); }
  int GetSunMoonState() const { return m_sunMoonState; }
  bool IsSunMoonTransitioning() const { return m_transitioning; }

  // ---- queries ----
  void GetLightsAtLocation(const EVec3& pos, float radius, int group, ELights& out) const;
  void GetLightsAtLocation(const EVec3& pos, const EVec3& lotPos, float radius, int group,
                           ELights& out) const;
  void GetSunLight(EVec3& ambient, EDirLight& sun) const;
  EIDirLight* GetSun() { return &m_sun; }
  EIDirLight* GetMoon() { return &m_moon; }
  EIAmbLight* GetAmbient() { return &m_ambient; }
  EIDirLight* GetShadowLight() { return &m_shadowLight; }
  float GetPointLightDimmer() const { return m_pointLightDimmer; }
  float GetShadowAlpha() const { return m_shadowAlpha; }
  const ELights& GetSkyLights() const { return m_skyLights; }
  const ELights& GetCloudLights() const { return m_cloudLights; }
  ELightGrid& GetLightGrid() { return m_grid; }
  const ELightGrid& GetLightGrid() const { return m_grid; }
  bool AreOutdoorLightsOn() const { return m_outdoorLightsOn; }
  EIStaticModel* GetLightPlane() const { return m_lightPlane; }
  int GetRoomCount() const { return m_roomCount; }

 private:
  void RefreshGrid();
  SunMoonLightingEntry CurrentSunMoonEntry(float seconds, int stateType);

  TNodeList<EILight*> m_lights;
  ELightGrid m_grid;
  ELights m_skyLights;
  ELights m_cloudLights;
  EIDirLight m_sun;
  EIAmbLight m_ambient;
  EIDirLight m_moon;
  EIDirLight m_shadowLight;
  const Level::LightingSequence* m_table = nullptr;
  float m_sunriseOffset = 0.0f;
  float m_sunsetOffset = 0.0f;
  float m_sunYawOffset = 0.0f;
  float m_moonYawOffset = 0.0f;
  float m_pointLightDimmer = 0.0f;
  float m_shadowAlpha = 0.0f;
  bool m_overrideAmbient = false;
  float m_overrideAmbientIntensity = 2.0f;
  Sequences m_sequences;
  bool m_useSunMoonData = true;
  int m_sunMoonState = 0;
  bool m_transitioning = false;
  float m_transitionStart = 0.0f;
  SunMoonLightingEntry m_transitionFrom;
  SunMoonLightingEntry m_transitionTo;
  EIStaticModel* m_lightPlane = nullptr;
  int16_t m_eveningSwitchMinute;
  int16_t m_morningSwitchMinute;
  bool m_outdoorLightsOn = false;
  EVec3 m_roomLightDir1{1.0f, 1.0f, -1.0f};
  EVec3 m_roomLightDir2{-1.0f, -1.0f, 0.0f};
  float m_roomLightIntensity1 = 0.3f;
  float m_roomLightIntensity2 = 0.5f;
  int m_roomCount = 0;
};

// The sky's light set: ambient = sky ambient colour x intensity; one directional light, sky direct
// colour x intensity along the sun's direction.
void CalcSkyLights(const Level::CreatedLightingEntry& entry, const EVec3& sunDir, ELights& out);
void CalcCloudLights(const Level::CreatedLightingEntry& entry, ELights& out);
// The four sky values (direct and ambient colour and intensity) of a x t + b x (1 - t).
void InterpolateSkyLights(float t, const Level::CreatedLightingEntry& a,
                          const Level::CreatedLightingEntry& b, Level::CreatedLightingEntry& out);
void ApplyWeatherEffects(Level::CreatedLightingEntry& entry);
