// Writes the game-wide tables that the game-wide state looks up into quick-data images, in the
// row formats its readers overlay: the tile database's pattern sets ("WallSet", "FloorSet",
// "FenceSet"), the objects' render database's sprite and counter-model tables
// ("SpriteIdToResIdNode", "ECntrMdlLkupTable"), the world database's world data, lighting
// sequences and lots ("WorldData", "LevelLightingSequence", "LotData"), and the UI database's
// relationship table and wish categories ("RelationshipTable", "WantCategory"). Tests build small
// fixtures with it; the sample data set writes its tables with it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/quickdata/QuickdataImageBuilder.h"

namespace GameTables {

// A floor, wall or fence pattern (a fence uses price, icon, name key and type as its style). The
// row's name orders the set: rows are stored sorted by name, so names carry the set's order.
struct PatternSpec {
  std::string name;
  int32_t price = 0;
  uint32_t shader = 0;
  uint32_t nameKey = 0;
  uint32_t icon = 0;
  int32_t type = 0;
};
void AddWallSet(QuickdataImageBuilder& b, const std::vector<PatternSpec>& walls);
void AddFloorSet(QuickdataImageBuilder& b, const std::vector<PatternSpec>& floors);
void AddFenceSet(QuickdataImageBuilder& b, const std::vector<PatternSpec>& fences);

// A sprite: its identifier (the rows are sorted by it), shader, and where it shows.
struct SpriteSpec {
  uint32_t id = 0;
  uint32_t shader = 0;
  float offset[3] = {0.0f, 0.0f, 0.0f};
  float halfSize[2] = {0.0f, 0.0f};
};
void AddSpriteTable(QuickdataImageBuilder& b, const std::vector<SpriteSpec>& sprites);
// The same rows for a database written by another writer: each sprite's placement is handed to
// addBlob, which gives its blob number.
inline constexpr const char* kSpriteTable = "SpriteIdToResIdNode";
inline constexpr uint32_t kSpriteRowSize = 12;
std::vector<QdRow> SpriteRows(const std::vector<SpriteSpec>& sprites,
                              const std::function<uint32_t(std::vector<uint8_t>)>& addBlob);

struct CounterModelSpec {
  uint32_t counterModel = 0;
  uint32_t sinkModel = 0;
  uint32_t cutModel = 0;
};
void AddCounterModels(QuickdataImageBuilder& b, const std::vector<CounterModelSpec>& counters);
inline constexpr const char* kCounterModelTable = "ECntrMdlLkupTable";
inline constexpr uint32_t kCounterModelRowSize = 12;
std::vector<QdRow> CounterModelRows(const std::vector<CounterModelSpec>& counters);

// A lighting sequence row: the time (hours) of each entry (the rest of an entry is zero), and the
// sunrise and sunset entries.
// One full entry of a lighting sequence (hours, colours, degrees), written with its colour and
// direction arrays.
struct LightingEntrySpec {
  float time = 0.0f;
  float outdoorAmbient[3] = {1, 1, 1};
  float outdoorAmbientIntensity = 1.0f;
  float roomAmbient[3] = {1, 1, 1};
  float roomAmbientIntensity = 1.0f;
  float roomLightDir1[3] = {1, 1, -1};
  float roomLightDir2[3] = {-1, -1, 0};
  float roomLightIntensity1 = 0.3f;
  float roomLightIntensity2 = 0.5f;
  float cloud[3] = {1, 1, 1};
  float cloudIntensity = 1.0f;
  float pointLightDimmer = 1.0f;
  float sunPitch = 45.0f, sunYaw = 0.0f;
  float sun[3] = {1, 1, 1};
  float sunIntensity = 1.0f;
  float moonPitch = -45.0f, moonYaw = 180.0f;
  float moon[3] = {0.7f, 0.8f, 1.0f};
  float moonIntensity = 0.2f;
  float skyDirect[3] = {1, 1, 1};
  float skyDirectIntensity = 1.0f;
  float skyAmbient[3] = {0.6f, 0.7f, 1.0f};
  float skyAmbientIntensity = 1.0f;
  float shadowPitch = 45.0f, shadowYaw = 0.0f, shadowAlpha = 0.1f;
  uint32_t flags = 0;
};
// A sequence: its entries' times alone (the rest of each entry zero), unless AddWorld is given its
// full entries.
struct LightingSpec {
  std::string name;
  std::vector<float> entryTimes;
  int32_t sunriseEntry = 0;
  int32_t sunsetEntry = 0;
};
// A lot's level data: the name of its lighting sequence row (empty: none, the default one is
// used) and its weather flags.
struct LevelSpec {
  std::string lighting;
  uint32_t weatherFlags = 0;
  int32_t earthquakeInterval = 0;
  float earthquakeChance = 0.0f;
};
// "LevelLightingSequence" with the sequences, and "WorldData" with one row ("World") whose level
// list holds the levels (lot n is entry n - 1). Without sequences or levels the table is written
// without rows.
// `fullEntries` gives, by sequence name, full entries that replace the times-only ones.
void AddWorld(QuickdataImageBuilder& b, const std::vector<LightingSpec>& sequences,
              const std::vector<LevelSpec>& levels,
              const std::map<std::string, std::vector<LightingEntrySpec>>& fullEntries = {},
              uint32_t rainModel = 0, uint32_t rainCharacter = 0);

// A lot of the town: its row name (rows are stored by name, so names carry the town's order), its
// place, type ("LogicalLot", "RabbitHole" or another text), access, edit state and kind.
struct LotSpec {
  std::string name;
  uint32_t nameKey = 0;
  std::string subdivision = "town";
  uint32_t x = 0, y = 0, xSize = 0, ySize = 0;
  std::string type = "LogicalLot";
  std::string access = "Private";
  std::string editState = "Editable";
  int32_t kind = 0;
  uint32_t descriptionKey = 0;
  uint32_t iconShader = 0;
  int32_t terrainPrice = 0;
  uint32_t elevationX = 0, elevationY = 0;
};
void AddLotData(QuickdataImageBuilder& b, const std::vector<LotSpec>& lots);
inline constexpr uint32_t kLotDataRowSize = 60;

// "TimeSlices" of the objects database: the start of each slice of the day as hours x 100 +
// minutes (1830 is 18:30), in ascending order (row names keep the order).
inline constexpr const char* kTimeSlicesTable = "TimeSlices";
inline constexpr uint32_t kTimeSlicesRowSize = 4;
std::vector<QdRow> TimeSliceRows(const std::vector<int>& starts);
void AddTimeSlices(QuickdataImageBuilder& b, const std::vector<int>& starts);

// "VenuesTuningData" of the objects database: for each abstract lot index i >= 1 and each time
// slice s, row s + (i - 1) x slices: the populations and the score modifier of each commodity
// index (0 to 89; the ones not given are 0).
struct VenueSpec {
  uint8_t minPopulation = 0;
  uint8_t maxPopulation = 0;
  uint16_t insidePopulation = 0;
  std::vector<std::pair<int, int16_t>> modifiers;  // (commodity index, modifier)
};
inline constexpr const char* kVenuesTuningTable = "VenuesTuningData";
inline constexpr uint32_t kVenuesTuningRowSize = 184;
std::vector<QdRow> VenuesTuningRows(const std::vector<VenueSpec>& rows);
void AddVenuesTuning(QuickdataImageBuilder& b, const std::vector<VenueSpec>& rows);

struct RelationshipSpec {
  std::string name;
  uint32_t guid = 0;
  uint32_t shader = 0;
};
void AddRelationshipTable(QuickdataImageBuilder& b, const std::vector<RelationshipSpec>& rows);

// A wish category: its number and its items (identifier and UI-string key).
struct WantItemSpec {
  uint16_t id = 0;
  std::string key;
};
struct WantCategorySpec {
  std::string name;
  int32_t category = 0;
  std::vector<WantItemSpec> items;
};
void AddWantCategories(QuickdataImageBuilder& b, const std::vector<WantCategorySpec>& categories);

}  // namespace GameTables
