/*
 * Runs the weather on a clock counted in seconds, from data tables of weather states that are each
 * made of timed sequences. Init loads the tables, and SetWeatherState makes one sequence current
 * and sets the rain, wind, fog and gloom targets from it. Update moves the clock, lets AdvanceTime
 * step or replace the sequence, blends from the old values with SetTransitionVariables, and then
 * serves the timers for lightning, wind, earthquakes, damage and the sky. Draw hands the resulting
 * fog to the renderer and fades the lightning flash. Every timer is an absolute time on the shared
 * m_clock, so a jump in the clock has to reset them. Other game systems are reached through the
 * WeatherLinks callbacks, which may be null.
 */
#include "game/weather/WeatherManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/memory/QvHeap.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERBinary.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/EResourceManager.h"
#include "game/level/ERLevel.h"
#include "game/level/EIStaticModel.h"
#include "game/level/LevelTables.h"
#include "game/level/MidLotObject.h"
#include "game/level/RainEffect.h"
#include "game/level/WorldLighting.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/GameTime.h"
#include "platform/libc/libc.h"

namespace {

WeatherManager* s_pWeatherManager = nullptr;

constexpr float kPi = 3.14159265358979f;
// One entry takes 180 bytes: a 4-byte time, 35 words that are skipped, and nine floats of fog and
// bloom values.
constexpr int kEffectEntryBytes = 4 + 35 * 4 + 9 * 4;
constexpr uint32_t kMidLotTextLimit = 5119;
constexpr uint32_t kMidLotLineLimit = 1023;
// The save's weather state and damage follow the log from this version on.
constexpr int kWeatherStateVersion = 130;

// Uniform in [0, 1).
float Random01() { return float(clib::rand() % 32768) / 32768.0f; }

ERLevel* CurrentLevel() { return _pEngine != nullptr ? _pEngine->GetCurrentLevel() : nullptr; }

// Assembles the value byte by byte, so the data may start at any address and the result doesn't
// depend on the machine's own byte order.
uint32_t ReadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float ReadLEFloat(const uint8_t* p) {
  const uint32_t bits = ReadLE32(p);
  float f;
  // Copying the bits avoids the undefined behaviour of reading an integer through a float pointer.
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Gives nullptr when the database or table is missing or when GetRow leaves row unset, so callers
// need one null test for all of these cases.
template <typename T>
const T* RowByName(const ERQuickdata* db, const ERQTable<T>* table, const char* name) {
  const T* row = nullptr;
  if (db != nullptr && table != nullptr) db->GetRow(table, name, &row);
  return row;
}

// A colour or damage list shorter than expected reads as 0 for its absent elements.
float FloatAt(const VECTOR<BE<float>>& v, uint32_t i) { return i < v.size() ? float(v[i]) : 0.0f; }

}  // namespace

// Levels index these arrays and the strings serve as row names in the level tables, so both the
// order and the spelling must match the data.
const char* const WeatherManager::ms_szWindLevelNames[5] = {"Calm", "Light", "Moderate", "Heavy",
                                                            "VeryHeavy"};
const char* const WeatherManager::ms_szRainLevelNames[5] = {"None", "Light", "Moderate", "Heavy",
                                                            "VeryHeavy"};
const char* const WeatherManager::ms_szFogLevelNames[4] = {"None", "Light", "Moderate", "Heavy"};

// The static is built on the first call, so callbacks can be registered before any WeatherManager
// exists.
WeatherLinks& GetWeatherLinks() {
  static WeatherLinks s_links;
  return s_links;
}

WeatherManager* GetWeatherManager() { return s_pWeatherManager; }

// Storage comes from the main heap with 16-byte alignment, so operator delete has to give it back
// to that same heap.
void* WeatherManager::operator new(std::size_t size) {
  return MainHeap()->MallocAlignedWrapper(uint32_t(size), 16, 0, 0);
}

void WeatherManager::operator delete(void* p) { MainHeap()->Free(p); }

// The newest object becomes the one GetWeatherManager returns.
WeatherManager::WeatherManager() {
  s_pWeatherManager = this;
  GameTime start;
  start.SetTime(GameTime::GameStartYear, GameTime::GameStartMonth, GameTime::GameStartDay, 16, 0, 0);
  m_overrideTime = start.GetSecondsSinceEpoch();
}

WeatherManager::~WeatherManager() {
  DestroyRainEffect();
  if (m_world != nullptr) _quickdataman.DelRef(m_world, EResourceManager::kDelRefNormal);
  m_world = nullptr;
  // An older object destroyed after a newer one was built must not clear the newer one's
  // registration.
  if (s_pWeatherManager == this) s_pWeatherManager = nullptr;
}

// ---- set-up ----------------------------------------------------------------------------------

void WeatherManager::Init() {
  // The null test keeps a repeated call from taking a second reference, since the destructor gives
  // back just one.
  if (m_world == nullptr && _quickdataman.IsEnabled())
    m_world = static_cast<ERQuickdata*>(_quickdataman.AddRef("WORLD", nullptr, 0));
  if (m_world != nullptr) {
    if (m_world->GetTable("WeatherState", &m_stateTable)) {
      for (int i = 0; i < int(m_stateTable->rowCount); ++i) {
        const Weather::WeatherState& row = m_stateTable->rows.get()[i];
        // Sums each month's weights over all states, which gives ChooseNewWeatherState its range
        // for the random draw. Three states with January weights 3, 5 and 2 give a total of 10.
        for (uint32_t m = 0; m < 12 && m < row.monthWeights.size(); ++m)
          m_monthlyTotals[m] += int32_t(row.monthWeights[m]);
      }
    }
    const WeatherLinks& links = GetWeatherLinks();
    m_worldData = links.worldData != nullptr ? links.worldData() : nullptr;
    m_world->GetTable("RainLevelRef", &m_rainTable);
    m_world->GetTable("WindLevelRef", &m_windTable);
    m_world->GetTable("FogLevelRef", &m_fogTable);
    m_world->GetTable("WeatherSounds", &m_soundsTable);
    if (m_worldData != nullptr) {
      m_rainModel = uint32_t(m_worldData->rainModel);
      m_rainCharacter = uint32_t(m_worldData->rainCharacter);
      // Two named locals fix the order of the random draws, which would be unspecified if they
      // were made inside the constructor call. Both lie in [0, 1), so this isn't a unit vector
      // until ChangeWind normalises it.
      const float a = Random01();
      const float b = Random01();
      m_windDirection = EVec3(b, a, 0.0f);
    }
  }
  // The fog and bloom of the day for each state type.
  std::vector<TimeOfDaySequence> sequences;
  const uint32_t binId = EResourceManager::CalcId("WEATHER_BIN");
  if (_binaryman.IsEnabled() && _binaryman.IsValid(binId)) {
    if (auto* bin = static_cast<ERBinary*>(_binaryman.AddRef(binId, nullptr, 0))) {
      ReadEffectSequences(static_cast<const uint8_t*>(bin->GetData()), bin->GetDataSize(),
                          sequences);
      // The sequences have been copied out by now, so the binary can be released.
      _binaryman.DelRef(bin, EResourceManager::kDelRefNormal);
    }
  }
  // Called even when nothing was read, because an empty list makes it install the defaults.
  SetEffectSequences(std::move(sequences));
  const uint32_t midId = EResourceManager::CalcId("MIDLOTWEATHER_BIN");
  if (_binaryman.IsEnabled() && _binaryman.IsValid(midId)) {
    if (auto* bin = static_cast<ERBinary*>(_binaryman.AddRef(midId, nullptr, 0))) {
      ReadMidLotAnims(static_cast<const char*>(bin->GetData()), bin->GetDataSize(), m_midLotAnims);
      _binaryman.DelRef(bin, EResourceManager::kDelRefNormal);
    }
  }
}

// Takes over the list, but replaces it whole when it holds fewer than four sequences. Three loaded
// sequences are therefore dropped in favour of four default ones, of types 0 to 3 with one entry
// each.
void WeatherManager::SetEffectSequences(std::vector<TimeOfDaySequence> sequences) {
  m_effectSequences = std::move(sequences);
  if (m_effectSequences.size() < 4) {
    m_effectSequences.clear();
    for (int type = 0; type < 4; ++type) {
      TimeOfDaySequence s;
      s.type = type;
      s.entries.push_back(TimeOfDayEffectEntry());
      m_effectSequences.push_back(s);
    }
  }
}

// Reads four sequences, each a type and an entry count followed by the entries. It is all or
// nothing: the result is gathered in a local list, and out stays untouched when any part is too
// short.
bool WeatherManager::ReadEffectSequences(const uint8_t* data, uint32_t size,
                                         std::vector<TimeOfDaySequence>& out) {
  if (data == nullptr) return false;
  std::vector<TimeOfDaySequence> read;
  // Kept in 64 bits so that adding to the offset cannot wrap around before it is compared with the
  // size.
  uint64_t at = 0;
  for (int k = 0; k < 4; ++k) {
    if (at + 8 > size) return false;
    TimeOfDaySequence s;
    s.type = int(int32_t(ReadLE32(data + at)));
    const uint32_t n = ReadLE32(data + at + 4);
    at += 8;
    // The count must fit in what is left of the data.
    if (uint64_t(n) * kEffectEntryBytes > size - at) return false;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* p = data + at;
      TimeOfDayEffectEntry e;
      e.time = ReadLE32(p);
      // Steps over the time and the 35 unused words, so the nine floats start 144 bytes into the
      // entry.
      const uint8_t* fx = p + 4 + 35 * 4;
      e.fogAmount = ReadLEFloat(fx);
      e.fogColour = EVec4(ReadLEFloat(fx + 4), ReadLEFloat(fx + 8), ReadLEFloat(fx + 12), 1.0f);
      e.fogStart = ReadLEFloat(fx + 16);
      e.fogEnd = ReadLEFloat(fx + 20);
      e.bloomAmplification = ReadLEFloat(fx + 24);
      e.bloomThreshold = ReadLEFloat(fx + 28);
      e.frameAmplification = ReadLEFloat(fx + 32);
      s.entries.push_back(e);
      at += kEffectEntryBytes;
    }
    read.push_back(std::move(s));
  }
  out = std::move(read);
  return true;
}

// Parses lines of up to five fields separated by semicolons: a model name and then as many as four
// animation names, indexed by weather type. Names are stored as resource ids. An empty animation
// field gives 0, which ApplyMidLotWeatherAnimations takes as "leave the animation alone".
void WeatherManager::ReadMidLotAnims(const char* text, uint32_t size,
                                     std::map<uint32_t, Weather::MidLotAnim>& out) {
  if (text == nullptr) return;
  // The text needs no terminating zero, because the scan stops at the size or the limit, whichever
  // is smaller.
  const uint32_t limit = std::min(size, kMidLotTextLimit);
  uint32_t at = 0;
  while (at < limit && text[at] != '\0') {
    // One line: up to the next carriage return or line feed, at most 1,023 characters used.
    uint32_t end = at;
    while (end < limit && text[end] != '\0' && text[end] != '\r' && text[end] != '\n') ++end;
    // Only the copy is cut short. The position moves on from the true end of the line, so the tail
    // of an overlong line is skipped and not parsed as a line of its own.
    std::string line(text + at, std::min(end - at, kMidLotLineLimit));
    at = end;
    while (at < limit && (text[at] == '\r' || text[at] == '\n')) ++at;
    std::vector<std::string> fields;
    size_t start = 0;
    // Stops after five fields, so anything behind a fifth semicolon is ignored. "a;b;;c" gives the
    // four fields "a", "b", "" and "c".
    while (fields.size() < 5) {
      const size_t semi = line.find(';', start);
      fields.push_back(line.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
    // A line without a semicolon, including an empty one, names no animation and is skipped.
    if (fields.size() < 2) continue;
    Weather::MidLotAnim anim;
    anim.key = fields[0].empty() ? 0 : EResourceManager::CalcId(fields[0].c_str());
    // The first line for a model wins and later duplicates are ignored. Key 0 stands for no model
    // and is never stored.
    if (anim.key == 0 || out.count(anim.key) != 0) continue;
    for (size_t i = 1; i < fields.size(); ++i)
      anim.anims[i - 1] = fields[i].empty() ? 0 : EResourceManager::CalcId(fields[i].c_str());
    out[anim.key] = anim;
  }
}

void WeatherManager::Reset() {
  SetCurrentTime(GameTime::GetGameStartTime().GetSecondsSinceEpoch());
  // Clearing the head and count is enough to empty the log, as AddEvent overwrites the old
  // records.
  m_logHead = 0;
  m_logCount = 0;
  ResetDamageAccumulation();
  SetToDefaultWeather();
}

void WeatherManager::ResetDamageAccumulation() {
  for (float& d : m_damage) d = 0.0f;
}

// ---- clock -----------------------------------------------------------------------------------

void WeatherManager::TimeParts(int32_t t, int& year, int& month, int& day, int& hour, int& minute,
                               int& second) {
  // Splits the clock into zero-based year, month and day. The start-of-day offset is added to hour
  // and minute without any carry, so callers must wrap them. With the day starting at 06:30, t =
  // 5400 gives hour 7 and minute 60, meaning 08:00. The day number therefore changes at 06:30 and
  // not at midnight.
  int32_t r = t;
  year = r / GameTime::SecondsInAYear;
  r %= GameTime::SecondsInAYear;
  month = r / GameTime::SecondsInAMonth;
  r %= GameTime::SecondsInAMonth;
  day = r / GameTime::SecondsInADay;
  r %= GameTime::SecondsInADay;
  hour = r / GameTime::SecondsInAnHour + GameTime::EpochHour;
  r %= GameTime::SecondsInAnHour;
  minute = r / 60 + GameTime::EpochMinute;
  second = r % 60;
}

int WeatherManager::GetCurrentHour() const {
  int y, mo, d, h, mi, s;
  TimeParts(m_clock, y, mo, d, h, mi, s);
  // Carries an overflowing minute into the hour and then wraps past midnight. Hour 7 with minute
  // 60 gives 8, and hour 24 with minute 30 gives 0.
  return (h + (mi >= 60 ? 1 : 0)) % 24;
}

int WeatherManager::GetCurrentMinute() const {
  int y, mo, d, h, mi, s;
  TimeParts(m_clock, y, mo, d, h, mi, s);
  return mi % 60;
}

// Makes every timer due at once except damage, which waits a full interval. Without this, moving
// the clock back from 10000 to 2000 would leave a check set for 10500 waiting 8500 seconds.
void WeatherManager::ResetWaits() {
  m_nextWindChange = m_clock;
  m_nextLightningCheck = m_clock;
  m_nextEarthquakeCheck = m_clock;
  m_nextSunMoonUpdate = m_clock;
  m_nextMoonPhaseUpdate = m_clock;
  m_nextDamageTime = m_clock + kDamageInterval;
}

// Moves the clock by a jump. Going back shifts the start times by the same amount to keep the
// elapsed time: clock 10000 with a start of 9000, set to 4000, gives a start of 3000. Going
// forward leaves the starts alone, so the jump counts as time spent in the sequence.
void WeatherManager::SetCurrentTime(int32_t t) {
  if (t < m_clock) {
    const int32_t back = m_clock - t;
    m_sequenceStart = std::max(m_sequenceStart - back, 0);
    m_stateStart = std::max(m_stateStart - back, 0);
  }
  m_clock = t;
  ResetWaits();
}

// ---- states ----------------------------------------------------------------------------------

int WeatherManager::GetNumWeatherSequences(const char* name) const {
  const Weather::WeatherState* row = RowByName(m_world, m_stateTable, name);
  return row != nullptr ? int(row->sequences.size()) : 0;
}

// Makes the named state and sequence current and derives all levels from them. With immediate set,
// the final values apply at once; otherwise Update blends towards them. An unknown name or a state
// without sequences keeps the present weather, yet the damage and earthquake timers below are
// still set up.
void WeatherManager::SetWeatherState(const char* name, int sequence, bool immediate) {
  if (m_world == nullptr || m_stateTable == nullptr) return;
  const Weather::WeatherState* row = RowByName(m_world, m_stateTable, name);
  if (row != nullptr && !row->sequences.empty()) {
    ERLevel* level = CurrentLevel();
    // A blend that is still running hasn't unloaded its old sky dome yet. That must happen here,
    // before m_previousState is overwritten and the old type is forgotten.
    if (level != nullptr && m_previousState != nullptr && m_currentState != nullptr &&
        int(m_previousState->type) != int(m_currentState->type) &&
        (m_flags & kTransitionDone) == 0)
      level->UnLoadCloudSkydome(int(m_previousState->type));
    // The outgoing sequence has to be saved before it is replaced, because SetTransitionVariables
    // blends from its gloom, rain and fog.
    m_previousSequence = m_currentSequence;
    if (m_currentState != nullptr) m_previousState = m_currentState;
    const bool newType = m_currentState == nullptr || int(m_currentState->type) != int(row->type);
    m_currentState = row;
    m_state = int(row->type);
    // Moving to another sequence of the same type doesn't restart the state's own clock.
    if (newType) m_stateStart = m_clock;
    // ApplyMidLotWeatherAnimations records the type only when a level exists, so a call made
    // without one is tried again at the next change.
    if (m_midLotAnimState != m_state) ApplyMidLotWeatherAnimations(m_state);
    const int count = int(row->sequences.size());
    // Out-of-range numbers go to the nearest end: with three sequences, 9 becomes 2 and -1 becomes
    // 0.
    m_sequence = std::clamp(sequence, 0, count - 1);
    m_currentSequence = &row->sequences[size_t(m_sequence)];
    // Must be set before OfferWeatherEvent, which stamps the log record with it.
    m_sequenceStart = m_clock;
    SetRainLevel(int(m_currentSequence->rainLevel));
    SetWindLevel(int(m_currentSequence->windLevel));
    m_nextLightningCheck = m_sequenceStart + int32_t(m_currentSequence->lightningInterval);
    SetTargetGloomLevel(float(m_currentSequence->gloom));
    SetCloudLevel(int(m_currentSequence->cloudLevel));
    SetFogLevel(int(m_currentSequence->fogLevel));
    if (level != nullptr) {
      const uint32_t dome = level->GetCloudSkydomeId(m_state);
      // Requests the new dome early, without waiting for it, so it can fade in during the
      // transition.
      if (dome != 0) _modelman.AddRefAsync(dome);
    }
    m_flags = immediate ? (m_flags | kTransitionDone) : (m_flags & ~kTransitionDone);
    if (immediate) SetTransitionVariables(1.0f);
    OfferWeatherEvent();
  }
  // A time of 0 means the timer has never been set.
  if (m_nextDamageTime == 0) m_nextDamageTime = m_clock + kDamageInterval;
  if (m_lotData == nullptr || m_nextEarthquakeCheck == 0) {
    FetchLotData();
    if (m_lotData != nullptr)
      m_nextEarthquakeCheck = m_clock + int32_t(m_lotData->earthquakeInterval);
  }
}

void WeatherManager::FetchLotData() {
  const WeatherLinks& links = GetWeatherLinks();
  m_lotData = links.currentLotData != nullptr ? links.currentLotData() : nullptr;
}

// Returns the seconds spent in the current sequence, or 0 when it has just run out. With a
// duration of 600, an elapsed 599 is returned as it is, while 600 moves on to the next sequence
// or, after the last one, to a new state. At most one step is taken per call.
int32_t WeatherManager::AdvanceTime(int32_t clock) {
  if (m_currentSequence == nullptr || m_currentState == nullptr) return 0;
  const int32_t elapsed = std::max(clock - m_sequenceStart, 0);
  if (elapsed < int32_t(m_currentSequence->duration)) return elapsed;
  const int next = m_sequence + 1;
  if (next >= int(m_currentState->sequences.size())) {
    ChooseNewWeatherState();
  } else {
    // SetWeatherState takes a row name, so the name is looked up from the row.
    const char* name = m_world != nullptr ? m_world->GetRowName(m_currentState) : nullptr;
    if (name != nullptr) SetWeatherState(name, next, false);
  }
  // Tells Update that a transition is open. Even with a transition time of 0, Update then still
  // runs the closing step at 1.0.
  m_flags &= ~kTransitionDone;
  return 0;
}

// Draws the next state at random in proportion to its weight for the current month. With weights
// 3, 5 and 2 and a draw of 7, the running sums are 3 and then 8, so the second state is taken. The
// present state can be drawn again.
void WeatherManager::ChooseNewWeatherState() {
  if (m_world == nullptr || m_stateTable == nullptr) return;
  int y, mo, d, h, mi, s;
  TimeParts(m_clock, y, mo, d, h, mi, s);
  const int month = std::clamp(mo, 0, 11);
  const int32_t total = m_monthlyTotals[month];
  // A month without weights cannot choose: the state is kept (a modulo by 0 otherwise).
  if (total <= 0) return;
  const int32_t r = clib::rand() % total;
  int32_t sum = 0;
  for (int i = 0; i < int(m_stateTable->rowCount); ++i) {
    const Weather::WeatherState& row = m_stateTable->rows.get()[i];
    // A row with too few months counts as 0 here just as it does in Init, which keeps the running
    // sum in step with the total.
    const int32_t weight = size_t(month) < row.monthWeights.size() ? int32_t(row.monthWeights[month]) : 0;
    sum += weight;
    if (weight > 0 && r < sum) {
      const char* name = m_world->GetRowName(&row);
      if (name != nullptr) SetWeatherState(name, 0, false);
      return;
    }
  }
}

const Weather::FogLevelRef* WeatherManager::FogRow(int level) const {
  if (level < 0 || level > 3) return nullptr;
  return RowByName(m_world, m_fogTable, ms_szFogLevelNames[level]);
}

// Sets gloom, fog, sky domes and rain for progress t, from 0 for the old sequence to 1 for the
// new. Values are computed from the two end points and not from the last frame, so the frame rate
// doesn't matter: gloom from 0.2 to 0.8 at t = 0.5 is 0.5.
void WeatherManager::SetTransitionVariables(float t) {
  float previousGloom = 0.0f;
  // Without a previous sequence the current rain level stands in for the old one, so the first
  // weather of a game starts with its rain at full blend and not fading in.
  int previousRain = m_currentSequence != nullptr ? int(m_currentSequence->rainLevel) : m_rainLevel;
  float previousFog = 0.0f;
  if (m_previousSequence != nullptr) {
    previousGloom = float(m_previousSequence->gloom);
    previousRain = int(m_previousSequence->rainLevel);
    const Weather::FogLevelRef* fog = FogRow(int(m_previousSequence->fogLevel));
    previousFog = fog != nullptr ? float(fog->intensity) : 0.0f;
  }
  if ((m_lotFlags & kLotNoGloom) != 0)
    m_gloom = 0.0f;
  else if (m_gloom != m_targetGloom)
    m_gloom = previousGloom + (m_targetGloom - previousGloom) * t;
  m_fogIntensity = previousFog + (m_targetFogIntensity - previousFog) * t;
  // The lot's offset is added to the value just computed, so it doesn't build up from frame to
  // frame.
  if (m_lotData != nullptr)
    m_fogIntensity = std::clamp(m_fogIntensity + float(m_lotData->fogOffset), 0.0f, 1.0f);
  ERLevel* level = CurrentLevel();
  if (level != nullptr && m_previousState != nullptr && m_currentState != nullptr) {
    const int from = int(m_previousState->type);
    const int to = int(m_currentState->type);
    if (from != to) {
      if (EIStaticModel* dome = level->GetCloudSkydome(from)) {
        dome->SetInstAlpha(1.0f - t);
        // The old dome is released only when t is exactly 1, which is why Update and
        // SetWeatherState finish with a literal 1.0f.
        if (t == 1.0f) level->UnLoadCloudSkydome(from);
      }
      if (EIStaticModel* dome = level->GetCloudSkydome(to)) dome->SetInstAlpha(t);
    }
  }
  // Stays 0 when there is no rain effect or the lot forbids rain.
  float blend = 0.0f;
  if (m_rainEffect != nullptr) {
    if ((m_lotFlags & kLotNoRain) != 0) {
      TellRaining(false);
    } else if (m_rainLevel == 0) {
      // Rain that is ending fades out, and its effect is destroyed only when the fade is complete.
      blend = 1.0f - t;
      if (t >= 1.0f) {
        DestroyRainEffect();
        TellRaining(false);
        blend = 0.0f;
      }
    } else if (previousRain != 0) {
      // Going from one rain level to another keeps the blend full; SetRainLevel passes the new
      // rate to the effect itself.
      blend = 1.0f;
    } else {
      blend = t;
    }
  }
  m_rainBlend = blend;
  if (level != nullptr) level->SetRainBlend(blend);
}

// ---- levels ----------------------------------------------------------------------------------

void WeatherManager::SetWindLevel(int level) {
  m_windLevel = level;
  // A level outside 0 to 4 has no row. ChangeWind then keeps the present speed and direction, and
  // Update makes no further changes.
  m_windRow = level >= 0 && level <= 4 ? RowByName(m_world, m_windTable, ms_szWindLevelNames[level])
                                       : nullptr;
  m_nextWindChange = m_clock + (m_windRow != nullptr ? int32_t(m_windRow->changeInterval) : 0);
  ChangeWind();
  // The windy plants' animation is never taken as loaded (nothing registers plants).
}

// Moves the wind by a random step within the limits of its level. Multiplying by 2 * Random01() -
// 1 spreads the step over both signs: a speed of 4 with jitter 2 and a draw of 0.75 becomes 5, or
// 4.5 if that is the maximum. After a change of level the clamp brings the speed into the new
// range at once.
void WeatherManager::ChangeWind() {
  if ((m_lotFlags & kLotNoWind) != 0) {
    m_windSpeed = 0.0f;
    m_windDirection = EVec3(0.0f, 1.0f, 0.0f);
  } else if (m_windRow != nullptr) {
    m_windSpeed += float(m_windRow->speedJitter) * (2.0f * Random01() - 1.0f);
    const float lo = float(m_windRow->minSpeed);
    const float hi = float(m_windRow->maxSpeed);
    if (m_windSpeed < lo)
      m_windSpeed = lo;
    else if (m_windSpeed > hi)
      m_windSpeed = hi;
    const float a = float(m_windRow->directionJitter) * (2.0f * Random01() - 1.0f);
    const float c = std::cos(a), s = std::sin(a);
    // Turns the direction about the vertical axis by an angle in radians, leaving z as it was.
    EVec3 d(m_windDirection.x * c - m_windDirection.y * s,
            m_windDirection.x * s + m_windDirection.y * c, m_windDirection.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Normalising keeps rounding errors from building up over many turns. A zero vector has no
    // direction and is left alone.
    if (length > 0.0f) d = d * (1.0f / length);
    m_windDirection = d;
  }
  if (m_rainEffect != nullptr) m_rainEffect->SetWindAcceleration();
}

void WeatherManager::SetRainLevel(int level) {
  // Without the world data there is no rain model: the level is kept (the ambient sound and the
  // scripts read it) but nothing falls.
  m_rainLevel = level;
  m_rainRow = level >= 0 && level <= 4 ? RowByName(m_world, m_rainTable, ms_szRainLevelNames[level])
                                       : nullptr;
  // Level 0 leaves a running effect in place on purpose, so that SetTransitionVariables can fade
  // it out before destroying it.
  if (m_worldData == nullptr || level == 0) return;
  const uint32_t anim = m_rainRow != nullptr ? uint32_t(m_rainRow->animation) : 0;
  if (m_rainEffect != nullptr)
    m_rainEffect->SetRainRate(anim, 2.0f);
  else
    m_rainEffect.reset(new RainEffect(m_rainModel, m_rainCharacter, anim));
  // While the weather is suspended, or on a lot without rain, the listener is told that it isn't
  // raining even though the level is set.
  TellRaining(!m_suspended && (m_lotFlags & kLotNoRain) == 0);
}

// Sets only the target intensity, which SetTransitionVariables approaches over time, while
// m_fogColour changes at once. An unknown level gives intensity 0 and black.
void WeatherManager::SetFogLevel(int level) {
  m_fogLevel = level;
  m_fogRow = FogRow(level);
  m_targetFogIntensity = m_fogRow != nullptr ? float(m_fogRow->intensity) : 0.0f;
  EVec4 colour(0.0f, 0.0f, 0.0f, 1.0f);
  if (m_fogRow != nullptr)
    colour = EVec4(FloatAt(m_fogRow->colour, 0), FloatAt(m_fogRow->colour, 1),
                   FloatAt(m_fogRow->colour, 2), 1.0f);
  if (m_lotData != nullptr) {
    // The lot may tint each channel but cannot push it out of range: 0.9 with an offset of 0.3
    // gives 1.
    colour.x = std::clamp(colour.x + FloatAt(m_lotData->fogColourOffset, 0), 0.0f, 1.0f);
    colour.y = std::clamp(colour.y + FloatAt(m_lotData->fogColourOffset, 1), 0.0f, 1.0f);
    colour.z = std::clamp(colour.z + FloatAt(m_lotData->fogColourOffset, 2), 0.0f, 1.0f);
  }
  m_fogColour = colour;
}

void WeatherManager::TellRaining(bool raining) {
  if (GetWeatherLinks().setRaining != nullptr) GetWeatherLinks().setRaining(raining);
}

void WeatherManager::DestroyRainEffect() {
  m_rainEffect.reset();
}

// The base service is called first, so it hears of the strike even on a lot without lightning,
// where the flash and thunder are left out.
void WeatherManager::TriggerLightningEffect() {
  WeatherService::TriggerLightningEffect();
  if ((m_lotFlags & kLotNoLightning) != 0) return;
  // Starts between 0.5 and 1; Draw fades it from there.
  m_lightningFlash = 0.5f + 0.5f * Random01();
  // The first angle falls in -64 to -34 and the second in 0 to 94.
  m_lightningAngles = EVec2(float(clib::rand() % 31 - 64), float(clib::rand() % 95));
  // The delay runs from -400 to 1599. Values below 1000 use the near thunder, which is about 70 in
  // 100 strikes.
  const int delay = clib::rand() % 2000 - 400;
  const Weather::WeatherSounds* row =
      RowByName(m_world, m_soundsTable, delay < 1000 ? "thunder-near" : "thunder-far");
  // A row without events plays nothing (a modulo by 0 otherwise).
  if (row == nullptr || row->events.empty()) return;
  const uint32_t event = uint32_t(row->events[uint32_t(clib::rand()) % row->events.size()]);
  if (GetWeatherLinks().playSound != nullptr) GetWeatherLinks().playSound(event, delay);
}

void WeatherManager::TriggerEarthquakeEffect() {
  if ((m_lotFlags & kLotNoEarthquakes) != 0) return;
  const WeatherLinks& links = GetWeatherLinks();
  // When the callback refuses the earthquake, nothing is damaged or logged.
  if (links.startEarthquake == nullptr || !links.startEarthquake()) return;
  if (m_worldData != nullptr) {
    // An earthquake adds to damage types 0 to 2 at most, even if the data lists more.
    const uint32_t kinds = std::min(m_worldData->earthquakeDamage.size(), 3u);
    for (uint32_t k = 0; k < kinds; ++k)
      m_damage[k] += Random01() * float(m_worldData->earthquakeDamage[k]);
    // Replaces the pending hourly damage time, so the damage just added is handed out after this
    // delay.
    m_nextDamageTime = m_clock + int32_t(m_worldData->earthquakeDamageDelay);
  }
  AddEvent({m_clock, WeatherEvent::kEarthquake, 0, 0});
  // The earthquake record carries no real levels. This second record restores them as the newest
  // entry, which OfferWeatherEvent compares with to decide whether the weather has changed.
  AddEvent({m_clock, WeatherEvent::kChangeNewWind, uint8_t(m_windLevel), uint8_t(m_rainLevel)});
}

// Adds one round of rain and wind damage and passes on only whole points, keeping the fraction. At
// 0.4 a round the totals are 0.4, 0.8 and 1.2, so the third round applies 1 and keeps 0.2. All
// types go out in a single call, made only when at least one reached a whole point.
void WeatherManager::ApplyGlobalDamage() {
  if ((m_lotFlags & kLotNoDamage) != 0) return;
  const WeatherLinks& links = GetWeatherLinks();
  if (links.applyGlobalDamage == nullptr) return;
  Weather::DamageEvent event;
  bool any = false;
  for (int k = 0; k < Weather::kNumDamageTypes; ++k) {
    // The sun's damage only by day.
    if (k == 3 && !(m_clock >= m_sunrise && m_clock < m_sunset)) continue;
    // A lot without a scale for this type takes the damage unchanged.
    const float scale =
        m_lotData != nullptr && uint32_t(k) < m_lotData->damageScale.size() ? float(m_lotData->damageScale[k]) : 1.0f;
    if (m_rainRow != nullptr) m_damage[k] += scale * FloatAt(m_rainRow->damage, uint32_t(k));
    if (m_windRow != nullptr) m_damage[k] += scale * FloatAt(m_windRow->damage, uint32_t(k));
    if (m_damage[k] >= 1.0f) {
      const float whole = std::floor(m_damage[k]);
      event[k] = int16_t(whole);
      m_damage[k] -= whole;
      any = true;
    }
  }
  if (any) links.applyGlobalDamage(event);
}

// ---- the frame -------------------------------------------------------------------------------

void WeatherManager::Update(int32_t now) {
  if (m_suspended) return;
  // A clock running backwards is handled as in SetCurrentTime. Forward steps must not go through
  // that method: its ResetWaits would make the other timers due every frame and push damage ahead
  // for ever.
  if (now < m_clock) {
    const int32_t back = m_clock - now;
    m_clock = now;
    ResetWaits();
    m_sequenceStart = std::max(m_sequenceStart - back, 0);
    m_stateStart = std::max(m_stateStart - back, 0);
  } else {
    m_clock = now;
  }
  if (m_currentSequence == nullptr) SetToDefaultWeather();
  // Tested again because everything below reads the current sequence, and the default weather may
  // not have supplied one.
  if (m_currentSequence == nullptr) return;
  // AdvanceTime can replace the current sequence, so transition, lightning and similar values must
  // be read after it.
  const int32_t t = AdvanceTime(m_clock);
  const int32_t transition = int32_t(m_currentSequence->transitionTime);
  if (t >= 0 && t < transition) {
    // At 300 seconds into a transition of 600, t becomes 0.5.
    SetTransitionVariables(float(t) / float(transition));
  } else if ((m_flags & kTransitionDone) == 0) {
    // The closing step runs once per transition; the flag then stops it from being repeated.
    SetTransitionVariables(1.0f);
    m_flags |= kTransitionDone;
  }
  UpdateEffects();
  // Lightning.
  const int32_t interval = int32_t(m_currentSequence->lightningInterval);
  const float chance = float(m_currentSequence->lightningChance);
  if (interval > 0 && chance > 0.0f && m_clock >= m_nextLightningCheck) {
    // The next check comes after a random part of the interval, so strikes don't fall into a
    // rhythm.
    m_nextLightningCheck = m_clock + int32_t(float(interval) * Random01() / 1.0f);
    // Lightning needs rain that is more than three quarters blended in, so none strikes while a
    // shower is only starting or has nearly ended.
    if (m_rainBlend > 0.75f && Random01() < chance) TriggerLightningEffect();
  }
  // Wind.
  if (m_windRow != nullptr && int32_t(m_windRow->changeInterval) > 0 && m_clock >= m_nextWindChange) {
    m_nextWindChange = m_clock + int32_t(m_windRow->changeInterval);
    ChangeWind();
  }
  // Earthquakes.
  if (t > 0 && m_lotData != nullptr && m_clock >= m_nextEarthquakeCheck) {
    // The lot may have changed since the last check, so its data is fetched again and can also
    // have gone.
    FetchLotData();
    if (m_lotData != nullptr) {
      m_nextEarthquakeCheck = m_clock + int32_t(m_lotData->earthquakeInterval);
      if (Random01() < float(m_lotData->earthquakeChance)) TriggerEarthquakeEffect();
    }
  }
  // Damage, once per game hour passed.
  if (m_clock >= m_nextDamageTime) {
    // Makes up for a clock that moved far in one step: 2.5 intervals past the due time gives 2
    // rounds, and less than one interval still gives 1.
    const int hours = std::max((m_clock - m_nextDamageTime) / kDamageInterval, 1);
    m_nextDamageTime = m_clock + kDamageInterval;
    if ((m_lotFlags & kLotNoDamage) == 0)
      for (int i = 0; i < hours; ++i) ApplyGlobalDamage();
  }
  if (m_rainEffect != nullptr) m_rainEffect->Update();
  if (m_clock >= m_nextSunMoonUpdate) {
    m_nextSunMoonUpdate = m_clock + kSunMoonInterval;
    UpdateSunMoon();
  }
}

// Rain is drawn ahead of the suspended test, while the fog settings and the flash are left alone
// during suspension.
void WeatherManager::Draw(ERC* rc) {
  if (m_rainEffect != nullptr && (m_lotFlags & kLotNoRain) == 0) m_rainEffect->Draw(rc);
  if (m_suspended) return;
  if ((m_lotFlags & kLotOwnFog) == 0 && rc != nullptr) {
    rc->SetFogValues(m_effects.fogAmount, m_effects.fogColour);
    rc->SetFogType(kFogLinear, m_effects.fogStart, m_effects.fogEnd);
  }
  if (m_lightningFlash > 0.0f) {
    const WeatherLinks& links = GetWeatherLinks();
    // The flash fades faster when the game runs faster, except under m_forceRain, where the speed
    // counts as 1.
    const float v = links.speedMultiplier != nullptr && !m_forceRain ? links.speedMultiplier() : 1.0f;
    // Each call takes between 0.075 and 0.15 off the flash, so the fade follows the number of
    // frames drawn.
    float a = -0.075f - 0.075f * Random01();
    // About one frame in four brightens by half a step instead, which makes the flash flicker.
    // This is left out above normal speed.
    if (Random01() < 0.25f && v <= 1.0f) a = -a / 2.0f;
    m_lightningFlash = std::clamp(m_lightningFlash + a * v, 0.0f, 1.0f);
  }
}

void WeatherManager::SuspendWeather() {
  m_suspended = true;
  if (m_rainEffect != nullptr) {
    // Update does nothing while suspended, so the rain has to be hidden here and not by a later
    // blend.
    m_rainBlend = 0.0f;
    if (ERLevel* level = CurrentLevel()) level->SetRainBlend(0.0f);
  }
  m_flags &= ~(kSunCalculated | kMoonCalculated);
}

void WeatherManager::Resume(int32_t now) {
  m_sunMoonOffset = EVec3(0.0f, 0.0f, 0.0f);
  // Must come before SetWeatherState, because SetRainLevel reports no rain while the weather is
  // suspended.
  m_suspended = false;
  if (m_world != nullptr && m_currentState != nullptr) {
    // Setting the same state again refreshes its levels and rain. The sequence number is kept, but
    // that sequence starts again from its beginning.
    if (const char* name = m_world->GetRowName(m_currentState)) SetWeatherState(name, m_sequence, false);
  }
  FetchLotData();
  m_lotFlags = m_lotData != nullptr ? uint32_t(m_lotData->weatherFlags) : 0u;
  SetCurrentTime(now);
}

void WeatherManager::Resume() { Resume(GameTime::Now().GetSecondsSinceEpoch()); }

// ---- effects by time of day ------------------------------------------------------------------

TimeOfDayEffectEntry WeatherManager::BlendSequence(const TimeOfDaySequence& sequence, uint32_t x) {
  // Treats the entries as a ring over one day and blends the two that surround x. They must be
  // sorted by rising time. With entries at 21600 and 64800, x = 75600 lies between the last and
  // the first, a quarter of the way along.
  const size_t n = sequence.entries.size();
  if (n == 0) return TimeOfDayEffectEntry();
  size_t i = 0;
  while (i < n && sequence.entries[i].time <= x) ++i;
  // Adding n before the modulo turns the entry before the first into the last one.
  const TimeOfDayEffectEntry& a = sequence.entries[(i + n - 1) % n];
  const TimeOfDayEffectEntry& b = sequence.entries[i % n];
  float at = float(a.time), bt = float(b.time), fx = float(x);
  // The pair spans the end of the day, so the later time moves up by 86400 seconds, as does x when
  // it lies after the wrap. With the entries above, x = 10800 becomes 97200 and gives 0.75. A
  // single entry pairs with itself and comes back unchanged.
  if (bt <= at) {
    if (fx < bt) fx += 86400.0f;
    bt += 86400.0f;
  }
  const float f = bt != at ? (fx - at) / (bt - at) : 0.0f;
  auto lerp = [f](float p, float q) { return p + (q - p) * f; };
  TimeOfDayEffectEntry e;
  e.time = x;
  e.frameAmplification = lerp(a.frameAmplification, b.frameAmplification);
  e.bloomThreshold = lerp(a.bloomThreshold, b.bloomThreshold);
  e.bloomAmplification = lerp(a.bloomAmplification, b.bloomAmplification);
  e.fogAmount = lerp(a.fogAmount, b.fogAmount);
  e.fogColour = EVec4(lerp(a.fogColour.x, b.fogColour.x), lerp(a.fogColour.y, b.fogColour.y),
                      lerp(a.fogColour.z, b.fogColour.z), lerp(a.fogColour.w, b.fogColour.w));
  e.fogStart = lerp(a.fogStart, b.fogStart);
  e.fogEnd = lerp(a.fogEnd, b.fogEnd);
  return e;
}

// Sets the fog and bloom for the present time of day. While the state type is stable the values
// follow its own sequence; after a change they blend from the old sequence to the new one over
// STATE_TRANSITION_SECONDS.
void WeatherManager::UpdateEffects() {
  int y, mo, d, h, mi, sec;
  TimeParts(m_clock, y, mo, d, h, mi, sec);
  // Takes the start-of-day offset off again, giving seconds since the game day began, which is
  // what the entry times are compared with. Hour 7 and minute 60 with a 06:30 start give 3600 +
  // 1800 = 5400.
  const int s = (h - GameTime::EpochHour) * 3600 + (mi - GameTime::EpochMinute) * 60 + sec;
  const int type = m_state;
  auto sequenceOf = [this](int t) -> const TimeOfDaySequence* {
    for (const TimeOfDaySequence& q : m_effectSequences)
      if (q.type == t) return &q;
    // A type without its own sequence borrows the first one.
    return m_effectSequences.empty() ? nullptr : &m_effectSequences[0];
  };
  const TimeOfDaySequence* q = sequenceOf(type);
  if (q == nullptr) return;
  if (m_effectsState != type) {
    // Both end points are fixed once when the blend starts. The target is taken for the moment the
    // blend will end, so the switch to the live sequence causes no jump.
    if (!m_effectsTransitioning) {
      m_effectsTransitioning = true;
      m_effectsTransitionStart = float(s);
      if (const TimeOfDaySequence* old = sequenceOf(m_effectsState))
        m_effectsFrom = BlendSequence(*old, uint32_t(s));
      // The end may fall on the next day: second 86000 plus a transition of 1000 wraps to 600.
      m_effectsTo = BlendSequence(*q, uint32_t(s + int(STATE_TRANSITION_SECONDS)) % 86400u);
    }
    const float dt = float(s) - m_effectsTransitionStart;
    // A negative difference means the day wrapped during the blend, and the blend is then ended at
    // once.
    if (dt >= 0.0f && dt < STATE_TRANSITION_SECONDS) {
      const float f = dt / STATE_TRANSITION_SECONDS;
      auto lerp = [f](float p, float r) { return p + (r - p) * f; };
      const TimeOfDayEffectEntry& a = m_effectsFrom;
      const TimeOfDayEffectEntry& b = m_effectsTo;
      m_effects.frameAmplification = lerp(a.frameAmplification, b.frameAmplification);
      m_effects.bloomThreshold = lerp(a.bloomThreshold, b.bloomThreshold);
      m_effects.bloomAmplification = lerp(a.bloomAmplification, b.bloomAmplification);
      m_effects.fogAmount = lerp(a.fogAmount, b.fogAmount);
      m_effects.fogColour =
          EVec4(lerp(a.fogColour.x, b.fogColour.x), lerp(a.fogColour.y, b.fogColour.y),
                lerp(a.fogColour.z, b.fogColour.z), lerp(a.fogColour.w, b.fogColour.w));
      m_effects.fogStart = lerp(a.fogStart, b.fogStart);
      m_effects.fogEnd = lerp(a.fogEnd, b.fogEnd);
    } else {
      m_effectsTransitioning = false;
      m_effectsState = type;
    }
  }
  // Also runs in the frame in which a blend ends, so that frame already shows the new sequence.
  if (m_effectsState == type) m_effects = BlendSequence(*q, uint32_t(s));
  if (m_lotData != nullptr)
    m_effects.fogAmount = std::clamp(m_effects.fogAmount + float(m_lotData->fogOffset), 0.0f, 1.0f);
  if (GetWeatherLinks().setBloom != nullptr)
    GetWeatherLinks().setBloom(m_effects.frameAmplification, m_effects.bloomThreshold,
                               m_effects.bloomAmplification);
}

void WeatherManager::ApplyMidLotWeatherAnimations(int type) {
  ERLevel* level = CurrentLevel();
  if (level == nullptr) return;
  // Recorded only once a level is there, so SetWeatherState can tell whether the animations still
  // need applying.
  m_midLotAnimState = type;
  if (type < 0 || type > 3) return;
  for (auto it = level->GetMidLotObjectListBegin(); it != level->GetMidLotObjectListEnd(); ++it) {
    MidLotObject* object = *it;
    const uint32_t key = object->GetLowResModelId();
    // Objects without a low-detail model, or without a line in the animation data, keep the
    // animation they have.
    if (key == 0) continue;
    const auto found = m_midLotAnims.find(key);
    if (found == m_midLotAnims.end()) continue;
    if (found->second.anims[type] != 0) object->SetAnimId(found->second.anims[type]);
  }
}

// ---- log -------------------------------------------------------------------------------------

bool WeatherManager::AddEvent(const WeatherEvent& event) {
  // The log is a ring. Until it is full, records go behind the newest one; after that each new
  // record replaces the oldest and the head moves on. With 100 slots filled and the head at 0, the
  // next record goes into slot 0 and the head becomes 1.
  if (m_logCount < kLogSize) {
    m_log[(m_logHead + m_logCount) % kLogSize] = event;
    ++m_logCount;
  } else {
    m_log[m_logHead] = event;
    m_logHead = (m_logHead + 1) % kLogSize;
  }
  return true;
}

// Logs the current levels unless wind and rain both equal the newest record, so changes of fog or
// gloom alone leave no trace. The kind tells whether the wind changed as well, and the first
// record counts as new wind.
bool WeatherManager::OfferWeatherEvent() {
  if (m_logCount > 0) {
    const WeatherEvent& newest = GetLogEvent(m_logCount - 1);
    if (newest.windLevel == uint8_t(m_windLevel) && newest.rainLevel == uint8_t(m_rainLevel))
      return false;
  }
  WeatherEvent e;
  e.time = m_sequenceStart;
  e.kind = m_logCount > 0 && GetLogEvent(m_logCount - 1).windLevel == uint8_t(m_windLevel)
               ? WeatherEvent::kChangeSameWind
               : WeatherEvent::kChangeNewWind;
  e.windLevel = uint8_t(m_windLevel);
  e.rainLevel = uint8_t(m_rainLevel);
  return AddEvent(e);
}

// Loads or saves the log and then the weather state. Reading and writing must use the same order
// and field widths, since nothing in the stream marks the fields.
bool WeatherManager::DoStream(ReconBuffer* stream, int version) {
  if (stream == nullptr) return false;
  if (stream->IsReading()) {
    m_logHead = 0;
    m_logCount = 0;
    // The stored form is always 100 records; the zero records after the real ones are padding
    // and are not added (a log of 3 events reloads as 3).
    std::vector<WeatherEvent> read;
    // All records are read before any is added, because the padding can only be recognised from
    // the end backwards.
    for (int i = 0; i < kLogSize; ++i) {
      int time = 0;
      short kind = 0;
      unsigned char wind = 0, rain = 0;
      stream->Recon32(&time);
      stream->Recon16(&kind);
      stream->Recon8(&wind);
      stream->Recon8(&rain);
      read.push_back({time, int16_t(kind), wind, rain});
    }
    size_t real = read.size();
    while (real > 0 && read[real - 1].time == 0 && read[real - 1].kind == 0 &&
           read[real - 1].windLevel == 0 && read[real - 1].rainLevel == 0)
      --real;
    for (size_t i = 0; i < real; ++i) AddEvent(read[i]);
  } else {
    for (int i = 0; i < kLogSize; ++i) {
      // Unused slots are written as default records, which must be all zero for the trimming on
      // load to recognise them.
      WeatherEvent e = i < m_logCount ? GetLogEvent(i) : WeatherEvent();
      int time = e.time;
      short kind = e.kind;
      unsigned char wind = e.windLevel, rain = e.rainLevel;
      stream->Recon32(&time);
      stream->Recon16(&kind);
      stream->Recon8(&wind);
      stream->Recon8(&rain);
    }
  }
  // Older saves hold nothing more for this class, so reading on would take data that belongs to
  // something else.
  if (version < kWeatherStateVersion) return true;
  int type = m_currentState != nullptr ? int(m_currentState->type) : 0;
  int sequence = m_sequence;
  stream->Recon32(&type);
  stream->Recon32(&sequence);
  stream->ReconFloat(m_damage, Weather::kNumDamageTypes);
  // Writing ends here. On reading without tables, the damage is kept but the state cannot be
  // looked up.
  if (!stream->IsReading() || m_stateTable == nullptr || m_world == nullptr) return true;
  for (int i = 0; i < int(m_stateTable->rowCount); ++i) {
    const Weather::WeatherState& row = m_stateTable->rows.get()[i];
    if (int(row.type) != type) continue;
    if (!row.sequences.empty()) {
      // Restores just the row, type and sequence number. The current sequence and the levels come
      // from a later SetWeatherState, such as the one in Resume.
      m_currentState = &row;
      m_state = type;
      // The tables may now have fewer sequences than when the game was saved, so the stored number
      // is clamped.
      m_sequence = std::clamp(sequence, 0, int(row.sequences.size()) - 1);
    }
    break;
  }
  return true;
}

// ---- sun and moon ----------------------------------------------------------------------------

void WeatherManager::SunMoonPath(int32_t rise, int32_t set, float azimuth, float& zenith,
                                 float& heading, EVec3& position, EVec3& direction) const {
  // Places the sun or moon on an arc from rise to set. Without a positive span, the zenith and
  // heading passed in keep their last values. Before the rise and after the set, the clamp holds
  // the body at that end of the arc.
  const int32_t span = set - rise;
  if (span > 0) {
    const float f = std::clamp(float(m_clock - rise) / float(span), 0.0f, 1.0f);
    // The angle from straight up is 90 degrees at rise and set and 0 halfway. A quarter of the way
    // along it is about 26 degrees.
    zenith = kPi / 2.0f - (kPi / 2.0f) * std::sin(kPi * f);
    // The body climbs on one side and sinks on the opposite one. The sudden half turn at the
    // middle isn't seen, because the body is then overhead and the heading has no effect.
    heading = azimuth * kPi / 180.0f + (f < 0.5f ? 0.0f : kPi);
  }
  // The middle of the town (the sample's lots lie within 128 tiles).
  const float cx = (128.0f + 1.0f) / 2.0f;
  const float cy = (128.0f + 1.0f) / 2.0f;
  const float height = m_lotData != nullptr ? float(m_lotData->sunMoonHeightOffset) : 0.0f;
  // The arc reaches 100 units sideways from the centre and 50 units up, so at its middle it stands
  // at 64.5, 64.5 and 50 plus the lot's height offset.
  position = EVec3(cy + std::cos(heading) * 100.0f * std::sin(zenith),
                   cx + std::sin(heading) * 100.0f * std::sin(zenith),
                   50.0f * std::cos(zenith) + height) +
             m_sunMoonOffset;
  const float length = std::sqrt(position.x * position.x + position.y * position.y + position.z * position.z);
  // The unit vector opposite to the position, or straight down for a position of zero, where the
  // division would fail.
  direction = length > 0.0f ? position * (-1.0f / length) : EVec3(0.0f, 0.0f, -1.0f);
}

// Works out the day's sunrise, sunset and azimuth, then places the sun. Month values shift
// gradually: day 0 uses this month alone, halfway through counts both months equally, and month 11
// leads into month 0.
void WeatherManager::CalculateSun(int month, int day) {
  const WeatherLinks& links = GetWeatherLinks();
  if (m_worldData != nullptr && !m_worldData->months.empty()) {
    const uint32_t count = m_worldData->months.size();
    const Level::MonthData& now = m_worldData->months[uint32_t(month) % count];
    const Level::MonthData& next = m_worldData->months[uint32_t(month == 11 ? 0 : month + 1) % count];
    const float w = float(GameTime::DaysInAMonth - day) / float(GameTime::DaysInAMonth);
    m_sunriseOffset = float(now.sunriseOffset) * w + float(next.sunriseOffset) * (1.0f - w);
    m_sunsetOffset = float(now.sunsetOffset) * w + float(next.sunsetOffset) * (1.0f - w);
    m_sunAzimuth = float(now.sunAzimuth) * w + float(next.sunAzimuth) * (1.0f - w);
  }
  const Level::LightingSequence* table = links.dayNightSequence != nullptr ? links.dayNightSequence() : nullptr;
  if (table != nullptr && !table->entries.empty()) {
    // The second modulo keeps the remainder positive even for a negative clock, where C++ would
    // give a negative one. Subtracting it leaves the start of the game day.
    const int32_t dayStart = m_clock - ((m_clock % GameTime::SecondsInADay) + GameTime::SecondsInADay) %
                                           GameTime::SecondsInADay;
    const uint32_t n = table->entries.size();
    const float riseTime = float(table->entries[uint32_t(std::clamp(int(table->sunriseEntry), 0, int(n) - 1))].time);
    const float setTime = float(table->entries[uint32_t(std::clamp(int(table->sunsetEntry), 0, int(n) - 1))].time);
    // The entry times are hours of the clock; the game day starts at 06:30.
    const float epoch = float(GameTime::EpochHour) + float(GameTime::EpochMinute) / 60.0f;
    // Hours are turned into seconds from the start of the day. A rise at 7.0 with an offset of 0.5
    // and a 6.5 start gives 3600 seconds.
    m_sunrise = dayStart + int32_t((riseTime + m_sunriseOffset - epoch) * 3600.0f);
    m_sunset = dayStart + int32_t((setTime + m_sunsetOffset - epoch) * 3600.0f);
    if (ERLevel* level = CurrentLevel())
      if (WorldLighting* lighting = level->GetWorldLighting())
        lighting->SetSunTimes(m_sunriseOffset, m_sunsetOffset);
  }
  SunMoonPath(m_sunrise, m_sunset, m_sunAzimuth, m_sunZenith, m_sunHeading, m_sunPosition,
              m_sunDirection);
}

void WeatherManager::CalculateMoon(int day) {
  const Level::DayData* today = nullptr;
  if (m_worldData != nullptr && !m_worldData->days.empty())
    today = &m_worldData->days[uint32_t(day) % m_worldData->days.size()];
  // The day's data is taken here only when none is held yet; afterwards UpdateSunMoon replaces it
  // at each phase update.
  if (m_moonDayData == nullptr) {
    m_nextMoonPhaseUpdate = m_clock + SECONDS_BETWEEN_MOON_PHASE_UPDATE;
    m_moonDayData = today;
    m_moonPhase = today != nullptr ? int(today->moonPhase) : 0;
  }
  const int32_t dayStart = m_clock - ((m_clock % GameTime::SecondsInADay) + GameTime::SecondsInADay) %
                                         GameTime::SecondsInADay;
  const float riseOffset = m_moonDayData != nullptr ? float(m_moonDayData->moonriseOffset) : 0.0f;
  // The offsets are hours from the start of the game day: 11.5 and 0.5 put the moonrise 12 hours
  // after it. The moon then always stays up for 12 hours.
  m_moonrise = dayStart + int32_t((riseOffset + m_sunsetOffset) * 3600.0f);
  m_moonset = m_moonrise + 12 * 3600;
  m_moonAzimuth = m_moonDayData != nullptr ? float(m_moonDayData->moonAzimuth) : 0.0f;
  SunMoonPath(m_moonrise, m_moonset, m_moonAzimuth, m_moonZenith, m_moonHeading, m_moonPosition,
              m_moonDirection);
}

// Needs the day and night table to tell day from night, so without one the sun and moon stay where
// they are.
void WeatherManager::UpdateSunMoon() {
  if ((m_lotFlags & kLotNoSunMoon) != 0) return;
  const WeatherLinks& links = GetWeatherLinks();
  const Level::LightingSequence* table = links.dayNightSequence != nullptr ? links.dayNightSequence() : nullptr;
  if (table == nullptr || table->entries.empty()) return;
  int y, mo, d, h, mi, s;
  TimeParts(m_clock, y, mo, d, h, mi, s);
  // The hour isn't wrapped at midnight, so 00:30 is passed on as 24.5.
  const float hours = float(h * 3600 + mi * 60 + s) / 3600.0f;
  int a = 0, b = 0;
  Level::GetIndices(*table, hours, m_sunriseOffset, m_sunsetOffset, a, b);
  const uint32_t n = table->entries.size();
  const bool daytime = (uint32_t(table->entries[uint32_t(std::clamp(b, 0, int(n) - 1))].flags) &
                        Level::LightingEntry::kDaytime) != 0;
  // Rise and set times are worked out again only at a phase update. Between updates the calls to
  // SunMoonPath move both bodies along fixed arcs.
  if (m_clock >= m_nextMoonPhaseUpdate) {
    m_nextMoonPhaseUpdate = m_clock + SECONDS_BETWEEN_MOON_PHASE_UPDATE;
    if (m_worldData != nullptr && !m_worldData->days.empty()) {
      m_moonDayData = &m_worldData->days[uint32_t(d) % m_worldData->days.size()];
      m_moonPhase = int(m_moonDayData->moonPhase);
    }
    CalculateMoon(d);
    CalculateSun(mo, d);
  }
  // The sun's and moon's paths follow the clock every update; the flags say which one lights.
  if (daytime) {
    // At most one of the two flags is set after this, and SuspendWeather clears both.
    if ((m_flags & kSunCalculated) == 0) {
      m_flags |= kSunCalculated;
      m_flags &= ~kMoonCalculated;
    }
  } else if ((m_flags & kMoonCalculated) == 0) {
    m_flags |= kMoonCalculated;
    m_flags &= ~kSunCalculated;
  }
  SunMoonPath(m_sunrise, m_sunset, m_sunAzimuth, m_sunZenith, m_sunHeading, m_sunPosition,
              m_sunDirection);
  SunMoonPath(m_moonrise, m_moonset, m_moonAzimuth, m_moonZenith, m_moonHeading, m_moonPosition,
              m_moonDirection);
  // The light grid is flushed last, once the new sun and moon directions are in place.
  if (ERLevel* level = CurrentLevel())
    if (WorldLighting* lighting = level->GetWorldLighting()) lighting->GetLightGrid().Flush();
}
