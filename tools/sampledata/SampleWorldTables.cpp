#include "tools/sampledata/SampleWorldTables.h"

#include "tools/dataresources/BinaryWriter.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/quickdata/WeatherTablesWriter.h"
#include "tools/levelres/SampleGlobalLevel.h"
#include "base/EChecksum.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleHousehold.h"
#include "tools/sampledata/SampleSprites.h"
#include "tools/sampledata/SampleWalls.h"
#include "tools/waypoints/WayPointsWriter.h"
#include "engine/resource/EResourceManager.h"

using GameTables::CounterModelSpec;
using GameTables::LevelSpec;
using GameTables::LightingSpec;
using GameTables::LotSpec;
using GameTables::PatternSpec;
using GameTables::SpriteSpec;

namespace {

// Wall and floor kinds: 0 plain, 1 patterned.
const std::vector<PatternSpec> kSampleFloors = {
    {"floor_00_grass", 0, 0, 0, 0, 0},
    {"floor_01_oak", 6, EResourceManager::CalcId(SampleWalls::kOakShader, true), 0, 0, 0},
    {"floor_02_tiles", 9, EResourceManager::CalcId(SampleWalls::kTilesShader, true), 0, 0, 1},
};
// The plain wall's row (style 1) comes first: the wall tool builds walls with it; the fences
// follow with fence styles.
const std::vector<PatternSpec> kSampleFences = {
    {"fence_00_wall", 50, 0, 0, 0, 1},
    {"fence_01_picket", 12, 0, 0, 0, 2},
    {"fence_02_hedge", 20, 0, 0, 0, 12},
};

}  // namespace

const std::vector<LotSpec>& SampleWorldTables::Lots() {
  // The house fills its subdivision; the public lots are 16 by 16 tiles side by side.
  static const std::vector<LotSpec> lots = {
      {"lot01_larkspur_house", 0, "A01", 0, 0, 64, 64, "LogicalLot", "Private",
       "EditableForPlayer", kHouseLotKind, 0, 0, 150, 1, 1},
      {"lot02_meadow_view", 0, "B01", 0, 0, 16, 16, "LogicalLot", "Public", "Editable",
       kViewLotKind},
      {"lot03_gull_beach", 0, "B01", 16, 0, 16, 16, "LogicalLot", "Public", "Editable",
       kBeachLotKind},
      {"lot04_lantern_cove", 0, "B01", 32, 0, 16, 16, "LogicalLot", "Public", "Editable",
       kNightLotKind},
      {"lot05_birch_house", 0, "B01", 0, 32, 32, 32, "LogicalLot", "Private", "EditableForPlayer",
       kHouseLotKind, 0, 0, 120, 1, 1},
      {"lot06_willow_park", 0, "A02", 0, 0, 48, 48, "Park", "Public", "Editable", kParkLotKind},
  };
  return lots;
}

const std::vector<int>& SampleWorldTables::TimeSlices() {
  static const std::vector<int> slices = {600, 1200, 1830};
  return slices;
}

std::vector<GameTables::VenueSpec> SampleWorldTables::Venues() {
  // One block of rows per abstract lot (in "LotData" order), one row per slice. The public lots
  // draw a few Tuks for fun (commodity index 4) and company (index 7), most in the afternoon.
  std::vector<GameTables::VenueSpec> rows;
  for (const LotSpec& lot : Lots()) {
    for (size_t slice = 0; slice < TimeSlices().size(); ++slice) {
      GameTables::VenueSpec row;
      if (lot.access == "Public") {
        const int16_t score = int16_t(slice == 1 ? 30 : 10);
        row.minPopulation = 0;
        row.maxPopulation = 4;
        row.modifiers = {{4, score}, {7, int16_t(score / 2)}};
      } else {
        row.minPopulation = 0;
        row.maxPopulation = 8;
      }
      rows.push_back(row);
    }
  }
  return rows;
}

const std::vector<PatternSpec>& SampleWorldTables::Walls() {
  // Pattern 0 is the bare face.
  static const std::vector<PatternSpec> walls = {
      {"wall_00_bare", 0, 0, 0, 0, 0},
      {"wall_01_plaster", 5, EResourceManager::CalcId(SampleWalls::kPlasterShader, true), 0, 0, 0},
      {"wall_02_stripes", 8, EResourceManager::CalcId(SampleWalls::kStripesShader, true), 0, 0, 1},
  };
  return walls;
}

const std::vector<SpriteSpec>& SampleWorldTables::Sprites() {
  // A thought balloon, a heart and a musical note above a Tuk's head, then the balloons and the
  // motive icons (rows in the order of their ids).
  static const std::vector<SpriteSpec> sprites = [] {
    std::vector<SpriteSpec> rows = {
        {20, 0, {0.0f, 0.0f, 0.9f}, {0.25f, 0.25f}},
        {21, 0, {0.0f, 0.0f, 0.8f}, {0.1f, 0.1f}},
        {35, 0, {0.1f, 0.0f, 0.8f}, {0.1f, 0.1f}},
    };
    for (const SpriteSpec& row : SampleSprites::Rows()) rows.push_back(row);
    return rows;
  }();
  return sprites;
}

void SampleWorldTables::AddResources(std::vector<SampleResource>* out) {
  {
    QuickdataImageBuilder tiles;
    tiles.SetName("TUKSTILES");
    GameTables::AddWallSet(tiles, Walls());
    GameTables::AddFloorSet(tiles, kSampleFloors);
    GameTables::AddFenceSet(tiles, kSampleFences);
    tiles.AddLanguage({"Tuks"});
    out->push_back({"quickdatas", "TUKSTILES", tiles.Build()});
  }
  SampleWalls::AddResources(out);
  {
    QuickdataImageBuilder world;
    world.SetName("WORLD");
    // Entries at midnight, dawn, noon and dusk; the seaside's day is longer.
    const std::vector<LightingSpec> sequences = {{"Default", {0.0f, 6.0f, 12.0f, 18.0f}, 1, 3},
                                                 {"Seaside", {0.0f, 5.5f, 19.5f}, 1, 2}};
    // The default day in full: the lamps' dimmer is up by night and down by day.
    std::vector<GameTables::LightingEntrySpec> defaultDay;
    for (float time : sequences[0].entryTimes) {
      GameTables::LightingEntrySpec e;
      e.time = time;
      e.pointLightDimmer = (time < 5.0f || time > 20.0f) ? 1.0f : (time == 12.0f ? 0.0f : 0.5f);
      e.flags = (time >= 6.0f && time <= 18.0f) ? 1u : 0u;
      defaultDay.push_back(e);
    }
    std::vector<LevelSpec> levels;  // of the logical lots: lot n is entry n - 1
    for (const LotSpec& lot : Lots())
      if (lot.type == "LogicalLot" || lot.type == "RabbitHole")
        levels.push_back({lot.kind == kBeachLotKind ? "Seaside" : "", 0, 0, 0.0f});
    // The rain the weather draws (the model of the level "Global"'s resources) and the town's
    // weather states.
    GameTables::AddWorld(world, sequences, levels, {{"Default", defaultDay}},
                         EChecksum::ComputeSymbol(kRainModelName, 0), 0);
    WeatherTables::AddWeatherTables(world, WeatherTables::SampleWeather());
    GameTables::AddLotData(world, Lots());
    world.AddLanguage({"Tuks"});
    out->push_back({"quickdatas", "WORLD", world.Build()});
  }
  // The way points persons walk between lots: an entrance of the house lot near the house and one
  // of the meadow view (the community lot of subdivision B01), linked both ways.
  waypoints::Town town;
  town.Add({1, 8.0f, 30.0f, 0.0f, 1});
  town.Add({2, 8.0f, 66.0f, 0.0f, 1});
  town.Link(1, 2);
  // The Birch lot's entrance, at its edge towards the meadow view: its household walks into town
  // (and to work) past the meadow view.
  town.Add({3, 8.0f, 97.0f, 0.0f, 1});
  town.Link(2, 3);
  out->push_back({"binaries", "WAYPOINTS_BIN", WriteBinaryResource("WAYPOINTS_BIN", town.Write())});
}

void SampleWorldTables::WriteObjectsTables(ObjectDatabaseWriter& db) {
  db.AddObjectsTableRows(GameTables::kSpriteTable, GameTables::kSpriteRowSize,
                         GameTables::SpriteRows(Sprites(), [&db](std::vector<uint8_t> bytes) {
                           return db.AddObjectsBlob(std::move(bytes));
                         }));
  // The counter's model, the sink piece's and the counter cut for the sink.
  const std::vector<CounterModelSpec> counters = {{0x434E0001u, 0x434E0002u, 0x434E0003u}};
  db.AddObjectsTableRows(GameTables::kCounterModelTable, GameTables::kCounterModelRowSize,
                         GameTables::CounterModelRows(counters));
  db.AddObjectsTableRows(GameTables::kTimeSlicesTable, GameTables::kTimeSlicesRowSize,
                         GameTables::TimeSliceRows(TimeSlices()));
  db.AddObjectsTableRows(GameTables::kVenuesTuningTable, GameTables::kVenuesTuningRowSize,
                         GameTables::VenuesTuningRows(Venues()));
}

void SampleWorldTables::AddUiTables(QuickdataImageBuilder& zarqui) {
  GameTables::AddRelationshipTable(zarqui, {{"tuk_larkspur_1", SampleHousehold::kTukGuid, 0},
                                            {"tuk_larkspur_2", SampleHousehold::kSecondTukGuid, 0}});
  GameTables::AddWantCategories(
      zarqui, {{"want_skills", 1, {{2, "want_skill_cooking"}, {7, "want_skill_logic"}}},
               {"want_objects", 2, {{1, "want_object_bed"}}}});
}
