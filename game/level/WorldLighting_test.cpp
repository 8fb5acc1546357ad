// The world lighting: the outdoor lamps and light plane by the minute of the day, the lighting of
// an hour from a day/night table and the sun/moon sequences of "WEATHER_BIN" (with their faults
// mended: overrunning or empty blocks, unknown state types, hours before the first entry), the
// blend between weather state types, the override of the ambient intensity and the point lights
// at a location.
#include "game/level/WorldLighting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/EEngine.h"
#include "game/level/EIStaticModel.h"
#include "game/level/ERLevel.h"
#include "game/level/LevelTestSupport.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/EHouse.h"
#include "game/weather/WeatherManager.h"
#include "tools/levelres/WeatherBinWriter.h"

namespace {

using leveltest::ProbeInstance;

// A day/night table laid out in memory as the quick data holds it: the row, the entries and their
// colour arrays. Every entry's colours are one grey, its dimmer the grey too.
class TableBuilder {
 public:
  struct Spec {
    float time;
    float grey;
    uint32_t flags = 0;
  };
  explicit TableBuilder(const std::vector<Spec>& specs) {
    const size_t n = specs.size();
    const size_t entriesAt = 16;
    const size_t arraysAt = entriesAt + n * Level::LightingEntry::kSize;
    m_bytes.assign(arraysAt + n * 9 * 16 + 16, 0);
    auto* row = reinterpret_cast<Level::LightingSequence*>(m_bytes.data());
    StoreBE32(&m_bytes[entriesAt - 4], uint32_t(n));
    row->entries.SetData(n != 0 ? reinterpret_cast<Level::LightingEntry*>(&m_bytes[entriesAt])
                                : nullptr);
    row->sunriseEntry = 0;
    row->sunsetEntry = 0;
    size_t next = arraysAt;
    for (size_t i = 0; i < n; ++i) {
      auto* e = reinterpret_cast<Level::LightingEntry*>(&m_bytes[entriesAt + i * 116]);
      e->time = specs[i].time;
      e->flags = specs[i].flags;
      const float g = specs[i].grey;
      e->outdoorAmbientIntensity = g;
      e->sunIntensity = g;
      e->pointLightDimmer = g;
      e->sky.directIntensity = g;
      VECTOR<BE<float>>* vectors[] = {&e->outdoorAmbientColour, &e->roomAmbientColour,
                                      &e->roomLightDir1,        &e->roomLightDir2,
                                      &e->cloudColour,          &e->sunColour,
                                      &e->moonColour,           &e->sky.directColour,
                                      &e->sky.ambientColour};
      for (VECTOR<BE<float>>* v : vectors) {
        StoreBE32(&m_bytes[next], 3);
        auto* floats = reinterpret_cast<BE<float>*>(&m_bytes[next + 4]);
        for (int k = 0; k < 3; ++k) floats[k] = g;
        v->SetData(floats);
        next += 16;
      }
    }
  }
  const Level::LightingSequence* Table() const {
    return reinterpret_cast<const Level::LightingSequence*>(m_bytes.data());
  }

 private:
  static void StoreBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
  }
  alignas(8) std::vector<uint8_t> m_bytes;
};

// An engine whose current level is the fixture's, and the town's weather.
class WorldLightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = _pEngine;
    _pEngine = &m_engine;
    m_engine.SetCurrentLevel(&m_level);
  }
  void TearDown() override {
    m_engine.SetCurrentLevel(nullptr);
    _pEngine = m_saved;
  }
  static WorldLighting::Sequences SampleSequences() {
    const std::vector<uint8_t> bytes = SampleWeatherBin();
    WorldLighting::Sequences s;
    EXPECT_TRUE(WorldLighting::ParseSunMoonLightingData(bytes.data(), uint32_t(bytes.size()), s));
    return s;
  }
  bool PlaneInLevel(const WorldLighting& lighting) const {
    for (int i = 0; i < m_level.GetNumInstances(); ++i)
      if (m_level.GetInstance(i) == lighting.GetLightPlane()) return true;
    return false;
  }

  EEngine m_engine;
  EEngine* m_saved = nullptr;
  ERLevel m_level;
  WeatherManager m_weather;
};

TEST_F(WorldLightingTest, LampsAndThePlaneComeOnAfterTheEveningMinute) {
  WorldLighting lighting;
  EIPointLight lamp;
  lighting.InsertLight(&lamp);  // outdoors (group 0), off by day
  EXPECT_FALSE(lamp.IsEnabled());
  struct Case {
    int minute;
    bool night;
  } cases[] = {{390, false}, {1260, false}, {1261, true}, {1829, true}, {390, false}, {239, true},
               {240, false}};
  for (const Case& c : cases) {
    lighting.UpdateLightingAtMinute(c.minute, 1);
    EXPECT_EQ(lighting.AreOutdoorLightsOn(), c.night) << c.minute;
    EXPECT_EQ(lamp.IsEnabled(), c.night) << c.minute;
    EXPECT_EQ(PlaneInLevel(lighting), c.night) << c.minute;
  }
  // The weather clock's minute: game second 0 is 06:30 (390); 14h31m later is 21:01.
  m_weather.SetCurrentTime((14 * 60 + 31) * 60);
  lighting.UpdateLightingEtc(1);
  EXPECT_TRUE(lighting.AreOutdoorLightsOn());
  // A new outdoor light follows the state; a portal light is not listed.
  EIPointLight late;
  lighting.InsertLight(&late);
  EXPECT_TRUE(late.IsEnabled());
  EIPortalPointLight portal;
  const int listed = lighting.GetLightList().GetCount();
  lighting.InsertLight(&portal);
  EXPECT_EQ(lighting.GetLightList().GetCount(), listed);
  lighting.RemoveLight(&late);
  lighting.RemoveLight(&lamp);
  EXPECT_EQ(lamp.GetListNode(), nullptr);
}

TEST_F(WorldLightingTest, NoCurrentLevelChangesNothingOutdoors) {
  m_engine.SetCurrentLevel(nullptr);
  WorldLighting lighting;
  lighting.UpdateLightingAtMinute(1300, 1);
  EXPECT_FALSE(lighting.AreOutdoorLightsOn());
}

// The sun, moon and ambient stand outdoors in room 0, lit with room 0's lighting group of the
// player lot's rooms (group 0 without rooms or without a room 0).
TEST_F(WorldLightingTest, TheSkyLightsTakeTheOutsideRoomsLightingGroup) {
  WorldLighting lighting;
  RoomManager rooms;
  RoomManager* saved = RoomManager::GetRoomManager();
  short room = -1, group = -1;
  RoomManager::SetPlayerLotInstance(nullptr);
  lighting.GetSun()->GetLocationId(room, group);
  EXPECT_EQ(room, 0);
  EXPECT_EQ(group, 0);
  RoomManager::SetPlayerLotInstance(&rooms);
  lighting.GetMoon()->GetLocationId(room, group);
  EXPECT_EQ(group, 0);
  Room* outside = rooms.GetNewRoom(static_cast<unsigned char>(0));
  ASSERT_NE(outside, nullptr);
  outside->SetLightingGroup(7);
  for (EIDirLight* light : {lighting.GetSun(), lighting.GetMoon()}) {
    room = group = -1;
    light->GetLocationId(room, group);
    EXPECT_EQ(room, 0);
    EXPECT_EQ(group, 7);
  }
  RoomManager::SetPlayerLotInstance(saved);
}

TEST_F(WorldLightingTest, ATableAndTheSampleSkiesGiveTheColoursOfTheHour) {
  TableBuilder table({{0.0f, 1.0f}, {12.0f, 0.0f}});
  WorldLighting lighting;
  lighting.SetSunMoonSequences(SampleSequences());
  lighting.SetDayNightLightTable(table.Table());
  Level::CreatedLightingEntry e;
  // Noon: the clear sky's noon entry.
  lighting.OutsideLightsUpdate(12.0f, e);
  EXPECT_EQ(e.sunColour, EVec3(1.0f, 1.0f, 0.9f));
  EXPECT_FLOAT_EQ(e.sunIntensity, 1.0f);
  EXPECT_FLOAT_EQ(lighting.GetSun()->GetIntensity(), 1.0f);
  EXPECT_GT(lighting.GetSun()->GetDir().z, 0.9f);  // pitch 70
  EXPECT_FLOAT_EQ(e.pointLightDimmer, 0.0f);
  EXPECT_FLOAT_EQ(lighting.GetPointLightDimmer(), 0.0f);
  // 09:00, halfway from dawn to noon.
  lighting.OutsideLightsUpdate(9.0f, e);
  EXPECT_FLOAT_EQ(e.sunIntensity, 0.75f);
  EXPECT_FLOAT_EQ(e.sunColour.y, 0.8f);
  EXPECT_FLOAT_EQ(e.pointLightDimmer, 0.25f);
  // 22:30, between the 21:00 night and the midnight night: the moon shines.
  lighting.OutsideLightsUpdate(22.5f, e);
  EXPECT_FLOAT_EQ(e.moonIntensity, 0.4f);
  EXPECT_FLOAT_EQ(e.sunIntensity, 0.05f);
  EXPECT_FLOAT_EQ(e.skyAmbientColour.z, 0.3f);
  // The sky light set follows: ambient = sky ambient x intensity.
  EXPECT_FLOAT_EQ(lighting.GetSkyLights().ambient.colour.z, 0.3f * 0.6f);
  // The override makes the outdoor ambient 2.0 whatever the hour.
  lighting.UseOverrideSumAmbiantIntensity(true);
  lighting.OutsideLightsUpdate(12.0f, e);
  EXPECT_FLOAT_EQ(lighting.GetAmbient()->GetIntensity(), 2.0f);
  lighting.OutsideLightsUpdate(3.0f, e);
  EXPECT_FLOAT_EQ(lighting.GetAmbient()->GetIntensity(), 2.0f);
}

TEST_F(WorldLightingTest, TheTableAloneDrivesTheSkyWithoutSunMoonData) {
  // Entries at 06:00 and 18:00: 02:00 lies before the first entry, in the night span from 18:00.
  TableBuilder table({{6.0f, 1.0f}, {18.0f, 0.0f}});
  WorldLighting lighting;
  lighting.EnableSunMoonLightingData(false);
  lighting.SetDayNightLightTable(table.Table());
  Level::CreatedLightingEntry e;
  lighting.InterpolateLevelLighting(2.0f, e);
  // (18 -> 30): at 26, t = (30 - 26) / 12 = 1/3 of the 18:00 entry (0), 2/3 of the 06:00 (1).
  EXPECT_NEAR(e.sunIntensity, 2.0f / 3.0f, 1e-6f);
  EXPECT_GE(e.sunIntensity, 0.0f);
  EXPECT_LE(e.sunIntensity, 1.0f);
  lighting.InterpolateLevelLighting(12.0f, e);
  EXPECT_FLOAT_EQ(e.sunIntensity, 0.5f);
  EXPECT_FLOAT_EQ(e.skyDirectIntensity, 0.5f);
  // An entry counted from sunrise is chosen by its time plus the sunrise offset.
  TableBuilder fromSunrise({{5.0f, 1.0f, Level::LightingEntry::kFromSunrise}, {18.0f, 0.0f}});
  int a = -1, b = -1;
  Level::GetIndices(*fromSunrise.Table(), 6.0f, 0.0f, 0.0f, a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  Level::GetIndices(*fromSunrise.Table(), 6.0f, 2.0f, 0.0f, a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  // One entry: its own values (a span of 0).
  TableBuilder one({{9.0f, 0.4f}});
  lighting.SetDayNightLightTable(one.Table());
  lighting.InterpolateLevelLighting(20.0f, e);
  EXPECT_FLOAT_EQ(e.sunIntensity, 0.4f);
  // No entries: as no table; the entry stays as it was.
  TableBuilder none({});
  lighting.SetDayNightLightTable(none.Table());
  e.sunIntensity = 7.0f;
  lighting.InterpolateLevelLighting(20.0f, e);
  EXPECT_FLOAT_EQ(e.sunIntensity, 7.0f);
}

TEST(SunMoonSequenceTest, OneEntryWrapsItsSpanByADay) {
  WorldLighting::SunMoonLightingSequence q;
  q.entries.resize(1);
  q.entries[0].time = 3600;
  q.entries[0].sunIntensity = 0.9f;
  int a = -1, b = -1;
  q.GetEntries(100, a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  float aTime = 3600.0f, bTime = 3600.0f, x = 100.0f;
  const float r = WorldLighting::wrapTimeAndCalcInterp(aTime, bTime, x, 86400.0f);
  EXPECT_FLOAT_EQ(bTime, 90000.0f);
  EXPECT_FLOAT_EQ(x, 86500.0f);
  EXPECT_FLOAT_EQ(r, 3500.0f / 86400.0f);
  EXPECT_FLOAT_EQ(q.BlendedAt(100.0f).sunIntensity, 0.9f);
}

TEST(SunMoonSequenceTest, WeatherBinFaultsFallBackToTheDefaults) {
  WorldLighting::Sequences s;
  // A block whose count overruns the data refuses the whole resource.
  std::vector<WeatherBinBlock> blocks = SampleWeatherBlocks();
  blocks[3].count = 6;
  std::vector<uint8_t> bytes = WriteWeatherBin(blocks);
  EXPECT_FALSE(WorldLighting::ParseSunMoonLightingData(bytes.data(), uint32_t(bytes.size()), s));
  EXPECT_TRUE(s.empty());
  // Exactly the data the counts ask for is taken.
  blocks[3].count.reset();
  bytes = WriteWeatherBin(blocks);
  EXPECT_TRUE(WorldLighting::ParseSunMoonLightingData(bytes.data(), uint32_t(bytes.size()), s));
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[2]->entries.size(), 5u);
  EXPECT_EQ(s[2]->type, 2);
  // Three blocks are not four.
  s.clear();
  blocks.pop_back();
  bytes = WriteWeatherBin(blocks);
  EXPECT_FALSE(WorldLighting::ParseSunMoonLightingData(bytes.data(), uint32_t(bytes.size()), s));
  // Empty blocks hold one default entry each.
  std::vector<WeatherBinBlock> empty(4);
  bytes = WriteWeatherBin(empty);
  ASSERT_TRUE(WorldLighting::ParseSunMoonLightingData(bytes.data(), uint32_t(bytes.size()), s));
  ASSERT_EQ(s[0]->entries.size(), 1u);
  EXPECT_FLOAT_EQ(s[0]->entries[0].sunIntensity, 0.52f);
  EXPECT_FLOAT_EQ(s[0]->BlendedAt(50000.0f).shadowAlpha, 0.08f);
}

TEST_F(WorldLightingTest, AStateChangeBlendsOverSixHundredSeconds) {
  TableBuilder table({{0.0f, 1.0f}});
  WorldLighting lighting;
  lighting.SetSunMoonSequences(SampleSequences());
  lighting.SetDayNightLightTable(table.Table());
  Level::CreatedLightingEntry e;
  const float noon = 12.0f;
  lighting.InterpolateLevelLighting(noon, e);
  const float clear = e.sunIntensity;
  EXPECT_FLOAT_EQ(clear, 1.0f);
  m_weather.SetWeatherStateType(1);  // hurricane: dimmer by 0.8 x 0.4
  lighting.InterpolateLevelLighting(noon, e);
  EXPECT_TRUE(lighting.IsSunMoonTransitioning());
  EXPECT_FLOAT_EQ(e.sunIntensity, clear);  // d = 0: all the old lighting
  // 300 seconds in: halfway to the new type's lighting at start + 600.
  const float to = SampleSequences()[1]->BlendedAt(noon * 3600.0f + 600.0f).sunIntensity;
  lighting.InterpolateLevelLighting(noon + 300.0f / 3600.0f, e);
  EXPECT_NEAR(e.sunIntensity, 0.5f * clear + 0.5f * to, 1e-5f);
  // A further change during the blend does not restart it.
  m_weather.SetWeatherStateType(2);
  lighting.InterpolateLevelLighting(noon + 450.0f / 3600.0f, e);
  EXPECT_TRUE(lighting.IsSunMoonTransitioning());
  m_weather.SetWeatherStateType(1);
  // A clock gone back before the start ends the blend: the new type alone.
  lighting.InterpolateLevelLighting(noon - 0.5f, e);
  EXPECT_FALSE(lighting.IsSunMoonTransitioning());
  EXPECT_EQ(lighting.GetSunMoonState(), 1);
  EXPECT_FLOAT_EQ(e.sunIntensity, SampleSequences()[1]->BlendedAt((noon - 0.5f) * 3600.0f).sunIntensity);
  // A state type the sequences do not serve keeps the lighting in force.
  m_weather.SetWeatherStateType(9);
  lighting.InterpolateLevelLighting(noon, e);
  EXPECT_FALSE(lighting.IsSunMoonTransitioning());
  EXPECT_EQ(lighting.GetSunMoonState(), 1);
  m_weather.SetWeatherStateType(-1);
  lighting.InterpolateLevelLighting(noon, e);
  EXPECT_EQ(lighting.GetSunMoonState(), 1);
}

TEST_F(WorldLightingTest, AtMostFourPointLightsInRangeReachAPoint) {
  WorldLighting lighting;
  std::vector<std::unique_ptr<EIPointLight>> lamps;
  for (int i = 0; i < 6; ++i) {
    lamps.emplace_back(new EIPointLight());
    lamps.back()->SetPosition(EVec3(float(i), 0.0f, 0.0f));
    lamps.back()->SetFalloff(0.0f, 4.0f);  // range 1
    lighting.InsertLight(lamps.back().get());
  }
  lighting.UpdateLightingAtMinute(1300, 1);  // night: outdoor lamps on
  ELights out;
  lighting.GetLightsAtLocation(EVec3(0.0f), 0.5f, 0, out);
  // Lights 0 and 1 are within range + radius (1.5); the rest are not.
  EXPECT_EQ(out.numPointLights, 2);
  lighting.GetLightsAtLocation(EVec3(0.0f), 10.0f, 0, out);
  EXPECT_EQ(out.numPointLights, 4);
  EXPECT_EQ(out.point[3].position, EVec3(3.0f, 0.0f, 0.0f));
  // By day the lamps are off.
  lighting.UpdateLightingAtMinute(600, 1);
  lighting.GetLightsAtLocation(EVec3(0.0f), 10.0f, 0, out);
  EXPECT_EQ(out.numPointLights, 0);
  for (auto& l : lamps) lighting.RemoveLight(l.get());
}

// One active lot whose tile data starts at a given world tile.
class OffsetLotWorld : public TileWorldServices {
 public:
  explicit OffsetLotWorld(std::shared_ptr<TileDataSet> tiles) : m_tiles(std::move(tiles)) {}
  int GetWorldSizeX() const override { return 128; }
  int GetWorldSizeY() const override { return 128; }
  int GetNumLogicalLots() const override { return 1; }
  LogicalLot* GetLogicalLotFromIndex(int index) const override { return index == 0 ? Lot() : nullptr; }
  LogicalLot* GetLogicalLotPtrFromPosition(const EVec2&) const override { return Lot(); }
  LogicalLot* GetActiveLogicalLot() const override { return Lot(); }
  LogicalLot* GetPlayerLogicalLot() const override { return Lot(); }
  std::shared_ptr<TileDataSet> GetTileDataSet(LogicalLot*) const override { return m_tiles; }
  void InitTileDataSet(LogicalLot*, int) override {}
  RoomManager* GetRoomManager(LogicalLot*) const override { return nullptr; }
  EVec2 GetMinPos(LogicalLot*) const override { return EVec2(0.0f, 0.0f); }
  void DoStream(LogicalLot*, ReconBuffer*, int) override {}

 private:
  LogicalLot* Lot() const { return reinterpret_cast<LogicalLot*>(const_cast<OffsetLotWorld*>(this)); }
  std::shared_ptr<TileDataSet> m_tiles;
};

TEST_F(WorldLightingTest, WithAHouseCurrentTheGridIsReadInTheActiveLotsTileSpace) {
  // A room lamp of lighting group 2 filed at the lot's vertex (4, 4); the lot starts at world
  // tile (40, 40), so the lamp stands at world (44, 44).
  WorldLighting lighting;
  EIPointLight lamp;
  lamp.RegisterThisSideFn(2, &ProbeInstance::GroupOf);
  lamp.SetPosition(EVec3(44.0f, 44.0f, 1.0f));
  lamp.SetFalloff(0.0f, 8.0f);
  lighting.InsertLight(&lamp);
  lighting.GetLightGrid().AddRoomToVertex(2, 4, 4);  // the grid is rebuilt at the next update
  lighting.UpdateLightingAtMinute(600, 3);
  ASSERT_TRUE(lamp.IsEnabled());
  OffsetLotWorld world(std::make_shared<TileDataSet>(16, 16, 40, 40, 1, CTilePt(0, 0, 1)));
  TileWorldServices* saved = cFixedWorld::GetServices();
  cFixedWorld::SetServices(&world);
  ELights out;
  // No house: the world point is read as a lot point, far outside the lot's vertices.
  lighting.GetLightsAtLocation(EVec3(44.2f, 44.6f, 1.0f), 1.0f, 2, out);
  EXPECT_EQ(out.numPointLights, 0);
  EHouse house;
  EHouse::SetCurrentHouse(&house);
  lighting.GetLightsAtLocation(EVec3(44.2f, 44.6f, 1.0f), 1.0f, 2, out);
  ASSERT_EQ(out.numPointLights, 1);
  EXPECT_EQ(out.point[0].position, EVec3(44.0f, 44.0f, 1.0f));
  // A point of another vertex of the lot finds no lamp of the room.
  lighting.GetLightsAtLocation(EVec3(50.0f, 50.0f, 1.0f), 1.0f, 2, out);
  EXPECT_EQ(out.numPointLights, 0);
  EHouse::SetCurrentHouse(nullptr);
  cFixedWorld::SetServices(saved);
  lighting.RemoveLight(&lamp);
}

}  // namespace
