// The town's weather read from a small "WORLD" of its own: states chosen by the month's weights,
// sequences that follow one another, the rain fading in and out, the log and its save, wind within
// its row, damage by the hour and the fog of the day blended across midnight.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/resource/EBinaryManager.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/resource/ERQuickdata.h"
#include "game/level/LevelTables.h"
#include "game/level/RainEffect.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/SaveTownTestBits.h"
#include "game/simulator/persons/GameTime.h"
#include "game/weather/WeatherManager.h"
#include "platform/libc/libc.h"
#include "tools/quickdata/GameTablesWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/quickdata/WeatherTablesWriter.h"

namespace {

constexpr int32_t kMonth = GameTime::SecondsInAMonth;

WeatherTables::Spec TestWeather() {
  WeatherTables::Spec spec = WeatherTables::SampleWeather();
  spec.states.clear();
  // January only clear, February only rainy, March nothing at all.
  spec.states.push_back({"clear", 0, {5, 0, 0}, {{1000, 0, 1, 0, 0, 0.0f, 0.0f, 0, 0}, {500, 0, 1, 0, 0, 0.0f, 0.0f, 0, 0}}});
  spec.states.push_back({"rainy", 2, {0, 7, 0}, {{2000, 120, 2, 3, 0, 0.0f, 0.5f, 258, 1}, {1000, 120, 2, 0, 0, 0.0f, 0.0f, 1, 0}}});
  spec.states.push_back({"stormy", 3, {}, {}});
  spec.states.push_back({"hurricane", 1, {}, {{100000, 0, 2, 3, 0, 0.0f, 0.0f, 0, 0}}});
  return spec;
}

std::vector<uint8_t> TestWorld(bool withWorldData) {
  QuickdataImageBuilder world;
  world.SetName("WORLD");
  WeatherTables::AddWeatherTables(world, TestWeather());
  std::vector<GameTables::LevelSpec> levels;
  if (withWorldData) levels.push_back({"", 0, 0, 0.0f});
  GameTables::AddWorld(world, {{"Default", {0.0f, 6.0f, 12.0f, 18.0f}, 1, 3}}, levels, {}, 0x1234u, 0);
  world.AddLanguage({"Tuks"});
  return world.Build();
}

// The first "WorldData" row of the loaded "WORLD", as the game-wide state finds it.
const Level::WorldData* WorldDataOfWorld() {
  auto* world = static_cast<ERQuickdata*>(_quickdataman.GetRef("WORLD"));
  if (world == nullptr) return nullptr;
  const ERQTable<Level::WorldData>* table = nullptr;
  const Level::WorldData* row = nullptr;
  if (world->GetTable("WorldData", &table) && int(table->rowCount) > 0) row = table->rows.get();
  return row;
}

class WeatherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_disc.AddType("quickdatas", {{"WORLD", TestWorld(true)}});
    ASSERT_TRUE(m_disc.WriteIndex());
    clib::srand(7);
    GetWeatherLinks().worldData = &WorldDataOfWorld;
  }
  void TearDown() override { GetWeatherLinks() = WeatherLinks(); }
  void Run(const std::function<void(WeatherManager&)>& body) {
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope quick(_quickdataman, "quickdatas");
      WeatherManager weather;
      weather.Init();
      body(weather);
    });
    EXPECT_EQ(status, 0);
  }
  ResourceArchiveTestDisc m_disc;
};

TEST_F(WeatherTest, SequencesFollowAtTheirEndAndTheMonthChoosesTheNextState) {
  Run([](WeatherManager& weather) {
    EXPECT_EQ(weather.GetNumWeatherSequences("rainy"), 2);
    EXPECT_EQ(weather.GetNumWeatherSequences("stormy"), 0);
    weather.SetCurrentTime(0);
    weather.Update(0);  // the default weather
    EXPECT_EQ(weather.GetWeatherState(), 0);
    EXPECT_EQ(weather.GetWeatherStateSequenceNumber(), 0);
    // Elapsed = duration: the next sequence starts in that frame and AdvanceTime gives 0.
    weather.Update(999);
    EXPECT_EQ(weather.GetWeatherStateSequenceNumber(), 0);
    EXPECT_EQ(weather.AdvanceTime(1000), 0);
    EXPECT_EQ(weather.GetWeatherStateSequenceNumber(), 1);
    EXPECT_EQ(weather.GetSequenceStart(), 999);
    // The same state again keeps its start.
    EXPECT_EQ(weather.GetStateStart(), 0);
    // February: the clear state's last sequence ends and only "rainy" weighs.
    weather.SetCurrentTime(kMonth);
    weather.Update(kMonth + 600);
    EXPECT_EQ(weather.GetWeatherState(), 2);
    EXPECT_EQ(weather.GetStateStart(), kMonth + 600) << "another type starts now";
    EXPECT_EQ(weather.GetCloudLevel(), 258);
    EXPECT_EQ(weather.GetWeather(), 2);
    // March has no weights: at the end of the state the state is kept (no modulo by 0).
    weather.SetCurrentTime(2 * kMonth);
    weather.Update(2 * kMonth + 2000);
    weather.Update(2 * kMonth + 3000);
    EXPECT_EQ(weather.GetWeatherState(), 2);
  });
}

TEST_F(WeatherTest, RainFadesInOverItsTransitionAndOutBeforeTheEffectGoes) {
  Run([](WeatherManager& weather) {
    weather.SetCurrentTime(0);
    weather.SetWeatherState("clear", 0, true);
    weather.SetWeatherState("rainy", 0, false);
    ASSERT_NE(weather.GetRainEffect(), nullptr);
    EXPECT_TRUE(weather.IsRaining());
    weather.Update(60);
    EXPECT_FLOAT_EQ(weather.GetRainBlend(), 0.5f);
    weather.Update(120);
    EXPECT_FLOAT_EQ(weather.GetRainBlend(), 1.0f);
    // The second sequence has no rain: the blend fades from 1 to 0 over 120 seconds.
    weather.Update(2000);
    EXPECT_EQ(weather.GetWeatherStateSequenceNumber(), 1);
    weather.Update(2060);
    EXPECT_FLOAT_EQ(weather.GetRainBlend(), 0.5f);
    EXPECT_NE(weather.GetRainEffect(), nullptr);
    weather.Update(2120);
    EXPECT_EQ(weather.GetRainEffect(), nullptr);
    EXPECT_FLOAT_EQ(weather.GetRainBlend(), 0.0f);
    // Immediately: the effect goes at once.
    weather.SetWeatherState("rainy", 0, true);
    EXPECT_FLOAT_EQ(weather.GetRainBlend(), 1.0f);
    weather.SetWeatherState("rainy", 1, true);
    EXPECT_EQ(weather.GetRainEffect(), nullptr);
  });
}

TEST_F(WeatherTest, LotFlagFourKeepsTheRainAway) {
  Run([](WeatherManager& weather) {
    weather.SetLotWeatherFlags(WeatherManager::kLotNoRain | WeatherManager::kLotNoWind);
    weather.SetWeatherState("rainy", 0, true);
    EXPECT_EQ(weather.GetRainLevel(), 3);
    EXPECT_FALSE(weather.IsRaining());
    EXPECT_FLOAT_EQ(weather.GetRainBlend(), 0.0f);
    EXPECT_EQ(weather.GetRainLevelForAmbientSound(), 0);
    EXPECT_FLOAT_EQ(weather.GetWindSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(weather.GetWindDirection().y, 1.0f);
  });
}

TEST_F(WeatherTest, WindStaysWithinItsRow) {
  Run([](WeatherManager& weather) {
    weather.SetWindLevel(2);  // "Moderate": 20 to 45
    for (int i = 0; i < 200; ++i) {
      weather.ChangeWind();
      EXPECT_GE(weather.GetWindSpeed(), 20.0f);
      EXPECT_LE(weather.GetWindSpeed(), 45.0f);
    }
  });
}

TEST_F(WeatherTest, TheLogKeepsChangesOnceAndItsLastHundred) {
  Run([](WeatherManager& weather) {
    weather.SetWeatherState("clear", 0, true);
    weather.SetWeatherState("clear", 1, true);  // same wind and rain: nothing new
    ASSERT_EQ(weather.GetLogCount(), 1);
    EXPECT_EQ(weather.GetLogEvent(0).kind, WeatherEvent::kChangeNewWind);
    weather.SetRainLevel(1);
    weather.SetWeatherState("rainy", 1, true);  // wind 2, rain 0
    ASSERT_EQ(weather.GetLogCount(), 2);
    EXPECT_EQ(weather.GetLogEvent(1).kind, WeatherEvent::kChangeNewWind);
    weather.SetWeatherState("rainy", 0, true);  // wind 2 again, rain 3
    EXPECT_EQ(weather.GetLogEvent(2).kind, WeatherEvent::kChangeSameWind);
    for (int i = 0; i < 100; ++i) weather.AddEvent({i + 10, 2, 0, 0});
    EXPECT_EQ(weather.GetLogCount(), 100);
    EXPECT_EQ(weather.GetLogEvent(0).time, 10) << "the 101st event overwrote the oldest";
  });
}

// An earthquake logs its own event (levels 0) and then the weather as it stands, both at the
// clock; the lot's flag 10 or a game without a simulator keeps the ground still.
TEST_F(WeatherTest, AnEarthquakeLogsItselfAndThenTheWeather) {
  static bool s_simulator = false;
  static int s_shaken = 0;
  s_shaken = 0;
  GetWeatherLinks().startEarthquake = [] {
    if (s_simulator) ++s_shaken;
    return s_simulator;
  };
  Run([](WeatherManager& weather) {
    weather.SetCurrentTime(500);
    weather.SetWeatherState("rainy", 0, true);  // wind 2, rain 3
    const struct {
      bool simulator;
      uint32_t lotFlags;
      int added;
    } cases[] = {{true, WeatherManager::kLotNoEarthquakes, 0}, {false, 0, 0}, {true, 0, 2}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.added);
      s_simulator = c.simulator;
      weather.SetLotWeatherFlags(c.lotFlags);
      const int before = weather.GetLogCount();
      weather.TriggerEarthquakeEffect();
      ASSERT_EQ(weather.GetLogCount(), before + c.added);
    }
    EXPECT_EQ(s_shaken, 1);
    const int n = weather.GetLogCount();
    const WeatherEvent quake = weather.GetLogEvent(n - 2);
    const WeatherEvent after = weather.GetLogEvent(n - 1);
    EXPECT_EQ(quake.kind, WeatherEvent::kEarthquake);
    EXPECT_EQ(quake.time, 500);
    EXPECT_EQ(quake.windLevel, 0);
    EXPECT_EQ(quake.rainLevel, 0);
    EXPECT_EQ(after.kind, WeatherEvent::kChangeNewWind);
    EXPECT_EQ(after.time, 500);
    EXPECT_EQ(after.windLevel, 2);
    EXPECT_EQ(after.rainLevel, 3);
  });
}

TEST_F(WeatherTest, TheLogSurvivesSaveAndLoadWithoutItsPadding) {
  Run([](WeatherManager& weather) {
    weather.SetWeatherState("rainy", 1, true);
    for (int i = 0; i < 3; ++i) weather.AddEvent({100 + i, 1, uint8_t(i), 2});
    const int count = weather.GetLogCount();
    std::vector<uint8_t> bytes(2000);
    ReconBuffer out(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
    weather.DoStream(&out, 130);
    EXPECT_EQ(out.GetPosition(), 100 * 8 + 4 * 6) << "the written form keeps 100 records";
    WeatherManager loaded;
    loaded.Init();
    ReconBuffer in(bytes.data(), out.GetPosition(), ReconBuffer::kRead);
    loaded.DoStream(&in, 130);
    ASSERT_EQ(loaded.GetLogCount(), count);
    EXPECT_EQ(loaded.GetLogEvent(count - 1).time, 102);
    EXPECT_EQ(loaded.GetWeatherState(), 2);
    EXPECT_EQ(loaded.GetWeatherStateSequenceNumber(), 1);
  });
}

// The town's own save carries the weather's record: a game saved in a rainy spell loads back with
// its log, its state and its damage in progress, after the weather was set back to a new game's.
TEST_F(WeatherTest, TheTownsSaveKeepsTheWeatherLog) {
  Run([](WeatherManager& weather) {
    weather.SetCurrentTime(0);
    weather.SetWeatherState("rainy", 1, true);
    for (int i = 0; i < 3; ++i) weather.AddEvent({100 + i, 1, uint8_t(i), 2});
    SaveTestTown save;
    const int count = weather.GetLogCount();
    std::vector<WeatherEvent> before;
    for (int i = 0; i < count; ++i) before.push_back(weather.GetLogEvent(i));
    ASSERT_EQ(save.town.Save(&save.file, GetSaveFileVersion()), 0);
    weather.Reset();
    ASSERT_EQ(weather.GetWeatherState(), 0);
    ASSERT_EQ(save.town.Load(&save.file), 0);
    ASSERT_EQ(weather.GetLogCount(), count);
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(weather.GetLogEvent(i).time, before[size_t(i)].time);
      EXPECT_EQ(weather.GetLogEvent(i).kind, before[size_t(i)].kind);
      EXPECT_EQ(weather.GetLogEvent(i).windLevel, before[size_t(i)].windLevel);
      EXPECT_EQ(weather.GetLogEvent(i).rainLevel, before[size_t(i)].rainLevel);
    }
    EXPECT_EQ(weather.GetWeatherState(), 2);
  });
}

TEST_F(WeatherTest, DamageRunsOncePerHourPassed) {
  static int s_damage = 0;
  s_damage = 0;
  GetWeatherLinks().applyGlobalDamage = [](const Weather::DamageEvent&) {
    ++s_damage;
    return true;
  };
  Run([](WeatherManager& weather) {
    weather.SetCurrentTime(0);
    weather.SetWeatherState("hurricane", 0, true);  // rain 3: 0.3 of kind 0 an hour
    weather.Update(3600 + 4 * 3600);
    const float kind0 = weather.GetDamageAccumulation()[0];
    EXPECT_NEAR(kind0, 0.2f, 1e-4f) << "four hours of 0.3: one point handed on, 0.2 kept";
    EXPECT_EQ(s_damage, 1);
    weather.Update(3600 + 4 * 3600 + 3600 + 1800);
    EXPECT_NEAR(weather.GetDamageAccumulation()[0], 0.5f, 1e-4f) << "one step only";
  });
}

TEST_F(WeatherTest, ThreeMonthsFollowTheirWeights) {
  Run([](WeatherManager& weather) {
    weather.Reset();
    std::map<int, std::set<int>> statesByMonth;
    for (int32_t t = 0; t < 3 * kMonth; t += 600) {
      weather.Update(t);
      statesByMonth[t / kMonth].insert(weather.GetWeatherState());
      if (weather.GetWeatherState() == 0) {
        EXPECT_FLOAT_EQ(weather.GetRainBlend(), 0.0f);
      }
    }
    EXPECT_EQ(statesByMonth[0], std::set<int>{0}) << "January weighs only the clear state";
    EXPECT_TRUE(statesByMonth[1].count(2)) << "February weighs only the rainy state";
    EXPECT_EQ(statesByMonth[2], std::set<int>{2}) << "March weighs nothing: the state is kept";
    EXPECT_GT(weather.GetLogCount(), 1);
  });
}

// The damage step runs once for every whole hour the clock stands past the damage time, and at
// least once: 0.3 of kind 0 a step (the hurricane's rain) shows how many ran.
TEST_F(WeatherTest, DamageStepsCountTheWholeHoursPastTheirTime) {
  static int s_handed = 0;
  GetWeatherLinks().applyGlobalDamage = [](const Weather::DamageEvent& event) {
    s_handed += event[0];
    return true;
  };
  Run([](WeatherManager& weather) {
    const struct {
      int32_t past;
      int steps;
    } cases[] = {{0, 1}, {3599, 1}, {7199, 1}, {7200, 2}, {10799, 2}, {10800, 3}, {14400, 4}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.past);
      s_handed = 0;
      weather.SetCurrentTime(0);  // the next damage time is 3,600
      weather.SetWeatherState("hurricane", 0, true);
      weather.ResetDamageAccumulation();
      weather.Update(3600 + c.past);
      const float total = 0.3f * float(c.steps);
      EXPECT_EQ(s_handed, int(total)) << "whole points go to the simulator";
      EXPECT_NEAR(weather.GetDamageAccumulation()[0], total - float(int(total)), 1e-4f);
    }
  });
}

// Three game months from a seeded generator: January weighs only the clear state, February only
// the rainy one (the clear spell running at the month's start ends first), March nothing (the
// state is kept). At every sample the rain blend is what the sequence and its transition give;
// the log of those months then goes through the save and comes back event by event.
TEST_F(WeatherTest, ThreeSeededMonthsGiveTheirStatesAndRainAndTheLogSurvivesTheSave) {
  Run([](WeatherManager& weather) {
    weather.Reset();
    int firstRainy = -1;
    for (int32_t t = 0; t < 3 * kMonth; t += 600) {
      weather.Update(t);
      const int month = t / kMonth;
      const int state = weather.GetWeatherState();
      const int sequence = weather.GetWeatherStateSequenceNumber();
      const bool starting = weather.GetSequenceStart() == t;
      SCOPED_TRACE(testing::Message() << "t " << t << " state " << state << " sequence " << sequence);
      if (state == 2 && firstRainy < 0) firstRainy = t;
      if (month == 0) {
        EXPECT_EQ(state, 0);
      }
      if (firstRainy >= 0) {
        EXPECT_EQ(state, 2) << "once chosen, the rainy state is all that weighs";
      }
      // Clear: no rain. Rainy, first sequence: the rain starts (0) and is full once its two
      // minutes are over. Second sequence: it starts stopping (1) and is gone after two minutes.
      float expected = 0.0f;
      if (state == 2 && sequence == 0) expected = starting ? 0.0f : 1.0f;
      if (state == 2 && sequence == 1) expected = starting ? 1.0f : 0.0f;
      EXPECT_FLOAT_EQ(weather.GetRainBlend(), expected);
      EXPECT_EQ(weather.GetRainEffect() != nullptr, state == 2 && (sequence == 0 || starting));
    }
    EXPECT_GE(firstRainy, kMonth) << "February's first choice";
    EXPECT_LT(firstRainy, kMonth + 1800) << "made when January's clear spell ends";
    ASSERT_EQ(weather.GetLogCount(), WeatherManager::kLogSize) << "two months of changes fill it";

    std::vector<uint8_t> bytes(2000);
    ReconBuffer out(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
    weather.DoStream(&out, 130);
    WeatherManager loaded;
    loaded.Init();
    ReconBuffer in(bytes.data(), out.GetPosition(), ReconBuffer::kRead);
    loaded.DoStream(&in, 130);
    EXPECT_EQ(in.GetPosition(), out.GetPosition());
    ASSERT_EQ(loaded.GetLogCount(), weather.GetLogCount());
    for (int i = 0; i < weather.GetLogCount(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(loaded.GetLogEvent(i).time, weather.GetLogEvent(i).time);
      EXPECT_EQ(loaded.GetLogEvent(i).kind, weather.GetLogEvent(i).kind);
      EXPECT_EQ(loaded.GetLogEvent(i).windLevel, weather.GetLogEvent(i).windLevel);
      EXPECT_EQ(loaded.GetLogEvent(i).rainLevel, weather.GetLogEvent(i).rainLevel);
    }
    EXPECT_LT(loaded.GetLogEvent(0).time, loaded.GetLogEvent(99).time) << "oldest first";
    EXPECT_EQ(loaded.GetWeatherState(), 2);
    for (int k = 0; k < 4; ++k)
      EXPECT_FLOAT_EQ(loaded.GetDamageAccumulation()[k], weather.GetDamageAccumulation()[k]);
  });
}

TEST_F(WeatherTest, TheSunCrossesTheSkyByDay) {
  GetWeatherLinks().dayNightSequence = [] {
    auto* world = static_cast<ERQuickdata*>(_quickdataman.GetRef("WORLD"));
    const ERQTable<Level::LightingSequence>* table = nullptr;
    const Level::LightingSequence* row = nullptr;
    if (world != nullptr && world->GetTable("LevelLightingSequence", &table))
      world->GetRow(table, "Default", &row);
    return row;
  };
  Run([](WeatherManager& weather) {
    // The day starts at 06:30; the sample day rises at 06:00 and sets at 18:00.
    auto sunAt = [&weather](float hours) {
      weather.SetCurrentTime(int32_t((hours - 6.5f) * 3600.0f));
      weather.UpdateSunMoon();
      return weather.GetSunPosition();
    };
    const EVec3 morning = sunAt(8.0f);
    const EVec3 noon = sunAt(12.0f);
    const EVec3 evening = sunAt(16.0f);
    EXPECT_GT(noon.z, morning.z);
    EXPECT_GT(noon.z, evening.z);
    EXPECT_NEAR(noon.z, 50.0f, 0.01f) << "straight above at the middle of the day";
    EXPECT_NE(morning.x, evening.x) << "the sun moves across the sky";
    EXPECT_LT(weather.GetSunDirection().z, 0.0f) << "its light falls downwards";
    EXPECT_EQ(weather.GetMoonset() - weather.GetMoonrise(), 12 * 3600);
  });
}

TEST_F(WeatherTest, LightningWithoutThunderEventsPlaysNothing) {
  static int s_played = 0;
  s_played = 0;
  GetWeatherLinks().playSound = [](uint32_t, int) { ++s_played; };
  Run([](WeatherManager& weather) {
    // The thunder rows hold no events: no sound (a modulo by 0 otherwise), but the flash shows.
    for (int i = 0; i < 20; ++i) {
      weather.TriggerLightningEffect();
      EXPECT_GE(weather.GetLightningFlash(), 0.5f);
      EXPECT_LE(weather.GetLightningFlash(), 1.0f);
    }
    EXPECT_EQ(s_played, 0);
    weather.SetLotWeatherFlags(WeatherManager::kLotNoLightning);
    weather.Draw(nullptr);
    const float flash = weather.GetLightningFlash();
    weather.TriggerLightningEffect();
    EXPECT_FLOAT_EQ(weather.GetLightningFlash(), flash) << "lot flag 5: no lightning";
  });
}

TEST(WeatherEffectsTest, EffectsBlendAcrossMidnight) {
  TimeOfDaySequence q;
  TimeOfDayEffectEntry a, b;
  a.time = 21600;
  a.fogAmount = 0.0f;
  b.time = 79200;
  b.fogAmount = 1.0f;
  q.entries = {a, b};
  // Between the last (79,200) and the first (21,600) entries, through midnight.
  EXPECT_FLOAT_EQ(WeatherManager::BlendSequence(q, 7200).fogAmount, 1.0f - 0.5f);
  EXPECT_FLOAT_EQ(WeatherManager::BlendSequence(q, 82800).fogAmount, 1.0f - 0.125f);
  TimeOfDaySequence one;
  one.entries = {b};
  EXPECT_FLOAT_EQ(WeatherManager::BlendSequence(one, 100).fogAmount, 1.0f);
}

TEST(WeatherEffectsTest, MidLotAnimationLinesAreBounded) {
  std::map<uint32_t, Weather::MidLotAnim> anims;
  const std::string text = "TREE;sway;;rainsway;storm;extra\r\n\r\nTREE;other\nshort\n;x;y\n";
  WeatherManager::ReadMidLotAnims(text.c_str(), uint32_t(text.size() + 1), anims);
  ASSERT_EQ(anims.size(), 1u);
  const Weather::MidLotAnim& tree = anims.begin()->second;
  EXPECT_EQ(tree.anims[0], EResourceManager::CalcId("sway")) << "the first line wins";
  EXPECT_EQ(tree.anims[1], 0u);
  EXPECT_EQ(tree.anims[3], EResourceManager::CalcId("storm"));
  // A line longer than 1,023 characters keeps its first 1,023.
  anims.clear();
  std::string longLine = "ROCK;" + std::string(2000, 'a') + "\n";
  WeatherManager::ReadMidLotAnims(longLine.c_str(), uint32_t(longLine.size() + 1), anims);
  ASSERT_EQ(anims.size(), 1u);
  EXPECT_EQ(anims.begin()->second.anims[0], EResourceManager::CalcId(std::string(1018, 'a').c_str()));
}

TEST(RainEffectTest, TheWindTiltsTheFall) {
  const EVec3 wind(1.0f, 0.0f, 0.0f);
  const EVec3 still = RainEffect::FallDirection(wind, 0.0f);
  EXPECT_FLOAT_EQ(still.z, -1.0f);
  const EVec3 storm = RainEffect::FallDirection(wind, 100.0f);
  EXPECT_FLOAT_EQ(storm.z, 0.0f);
  EXPECT_FLOAT_EQ(storm.x, -1.0f) << "opposite to the wind";
}

// The rain's fall transform follows the weather's wind: its z axis points back up the fall, so no
// wind stands it upright and a wind of 100 lays it in the ground plane, against the wind.
TEST(RainEffectTest, TheWeathersWindTurnsTheFallTransform) {
  WeatherManager weather;
  ASSERT_EQ(GetWeatherManager(), &weather);
  RainEffect rain(0, 0, 0);
  const float h = std::sqrt(0.5f);
  const struct {
    EVec3 direction;
    float speed;
    EVec3 up;
  } cases[] = {{EVec3(1.0f, 0.0f, 0.0f), 0.0f, EVec3(0.0f, 0.0f, 1.0f)},
               {EVec3(1.0f, 0.0f, 0.0f), 100.0f, EVec3(1.0f, 0.0f, 0.0f)},
               {EVec3(0.0f, 1.0f, 0.0f), 50.0f, EVec3(0.0f, h, h)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    weather.SetWindDirection(c.direction);
    weather.SetWindSpeed(c.speed);
    rain.SetWindAcceleration();
    const EMat4& m = rain.GetFallTransform();
    EXPECT_NEAR(m[2].x, c.up.x, 1e-5f);
    EXPECT_NEAR(m[2].y, c.up.y, 1e-5f);
    EXPECT_NEAR(m[2].z, c.up.z, 1e-5f);
    for (int r = 0; r < 3; ++r) {
      const EVec4& row = m[r];
      EXPECT_NEAR(row.x * row.x + row.y * row.y + row.z * row.z, 1.0f, 1e-5f) << "row " << r;
      EXPECT_FLOAT_EQ(row.w, 0.0f);
    }
    EXPECT_NEAR(m[0].x * m[2].x + m[0].y * m[2].y + m[0].z * m[2].z, 0.0f, 1e-5f);
    EXPECT_EQ(m[3], EVec4(0.0f, 0.0f, 0.0f, 1.0f));
  }
}

TEST(RainEffectTest, RepeatedOrZeroAnimationsChangeNothing) {
  RainEffect rain(0, 0, 5);
  rain.SetRainRate(5, 1.0f);
  rain.SetRainRate(0, 1.0f);
  EXPECT_EQ(rain.GetPendingAnimId(), 0u);
  rain.SetRainRate(6, -2.0f);
  EXPECT_EQ(rain.GetPendingAnimId(), 6u);
  EXPECT_FLOAT_EQ(rain.GetBlendTime(), 0.0f);
}

}  // namespace
