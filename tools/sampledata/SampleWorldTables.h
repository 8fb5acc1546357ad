// The game-wide tables of the sample data set that the game-wide state loads when the main menu is
// first entered, and the lots of the sample town with their kinds. The values are the sample's own,
// small and readable; shaders, icons and name keys are 0 (the sample has no such pictures or texts
// yet).
//
//   "TUKSTILES": three wall patterns, three floor patterns and two fences.
//   "TUKSOBJECTS" (the objects database, beside its tuning tables): three sprites and one counter.
//   "WORLD": the lighting sequences "Default" and "Seaside", the world data with the four lots'
//            level data, and "LotData": the four lots of the town.
//   "ZARQUI" (beside its localisation shaders): the relationship table of the sample household's
//            two Tuks and two wish categories.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/quickdata/GameTablesWriter.h"

class ObjectDatabaseWriter;
class QuickdataImageBuilder;
struct SampleResource;

class SampleWorldTables {
 public:
  // Lot kinds of the town: the household's house, a lot with a view, a beach and a cove that is
  // eerie at night.
  static constexpr int32_t kHouseLotKind = 0;
  static constexpr int32_t kViewLotKind = 1;
  static constexpr int32_t kNightLotKind = 14;
  static constexpr int32_t kBeachLotKind = 15;
  static constexpr int32_t kParkLotKind = 2;

  // The town's lots in "LotData" order: the Larkspur house on subdivision A01 (lot 1), Meadow
  // View, Gull Beach and Lantern Cove on B01 (lots 2 to 4), the Birch house beside them (lot 5,
  // a second house lot) and Willow Park on A02 (a public park without a logical lot).
  static const std::vector<GameTables::LotSpec>& Lots();
  // The slices of the day ("TimeSlices") and the venues' scores in each ("VenuesTuningData").
  static const std::vector<int>& TimeSlices();
  static std::vector<GameTables::VenueSpec> Venues();
  static const std::vector<GameTables::PatternSpec>& Walls();
  static const std::vector<GameTables::SpriteSpec>& Sprites();

  // "TUKSTILES" and "WORLD".
  static void AddResources(std::vector<SampleResource>* out);
  // The sprite, counter-model, time-slice and venue tables of the objects database.
  static void WriteObjectsTables(ObjectDatabaseWriter& db);
  // The relationship table and the wish categories of the UI database.
  static void AddUiTables(QuickdataImageBuilder& zarqui);
};
