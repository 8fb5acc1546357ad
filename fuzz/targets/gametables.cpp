// The game-wide state's look-ups in one loaded quick-data image (the world, tile, object-render or
// UI database): every row, vector and text they give lies inside the image.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/resource/ERQuickdata.h"
#include "fuzz/FuzzFile.h"
#include "game/app/GlobalTables.h"
#include "game/app/ZarqUiTables.h"
#include "game/level/LevelTables.h"
#include "game/level/lots/LotData.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/world/ObjectRenderTables.h"
#include "game/world/TilePatterns.h"

namespace {

// Loads the input as a quick-data image and, if it loads, runs a fixed set of GlobalTables
// look-ups on it. Whole tables go through GameTablesRows, while single rows come straight from the
// fuzz entry point; both hand the pointer and its byte size to this check, which fails the run
// when the span leaves the image. A null pointer passes, because a look-up may find nothing in an
// arbitrary image.
void GameTablesInside(const ERQuickdata& image, const void* at, uint64_t bytes, const char* what) {
  if (at != nullptr && !Simulation::SpanInImage(image, at, bytes)) FuzzFail(what);
}

template <typename T>
void GameTablesRows(const ERQuickdata& image, const char* table) {
  // The count is widened to 64 bits before it is multiplied by the row size, so a large count from
  // the image does not wrap round to a small span that would pass.
  int count = 0;
  const T* rows = GlobalTables::Rows<T>(&image, table, &count);
  GameTablesInside(image, rows, uint64_t(count) * sizeof(T), table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(std::vector<uint8_t>(data, data + size));
  ERQuickdata image;
  // An image that does not load ends the run here, as there are no tables to look into.
  if (!image.Load(&file, 0, uint32_t(size))) return 0;
  GameTablesRows<WallTile>(image, "WallSet");
  GameTablesRows<FloorTile>(image, "FloorSet");
  GameTablesRows<FenceData>(image, "FenceSet");
  GameTablesRows<ECntrMdlLkupNode>(image, "ECntrMdlLkupTable");
  for (uint32_t id : {0u, 3u, 20u, 21u, 700u, 0xFFFFFFFFu})
    GameTablesInside(image, GlobalTables::FindSprite(&image, id), sizeof(SpriteIdToResIdNode),
                     "a sprite row lies outside the image");
  for (uint32_t guid : {1u, 0x54554B01u, 0x54554B02u})
    GameTablesInside(image, GlobalTables::FindRelationship(&image, guid),
                     sizeof(RelationshipTable), "a relationship row lies outside the image");
  for (int lot = 0; lot <= 5; ++lot) {
    GameTablesInside(image, GlobalTables::FindLevelData(&image, lot), sizeof(Level::LevelData),
                     "a lot's level data lies outside the image");
    GameTablesInside(image, GlobalTables::FindLotData(&image, lot), sizeof(LotData),
                     "a lot's row lies outside the image");
    // The sequence's own bytes are checked before its entries, since begin() and size() are read
    // from the sequence itself.
    if (const Level::LightingSequence* lighting = GlobalTables::FindLighting(&image, lot)) {
      GameTablesInside(image, lighting, sizeof *lighting, "a lighting sequence lies outside");
      GameTablesInside(image, lighting->entries.begin(),
                       uint64_t(lighting->entries.size()) * sizeof(Level::LightingEntry),
                       "a lighting sequence's entries lie outside the image");
    }
  }
  for (int category = 0; category <= 4; ++category) {
    for (int item = 0; item <= 8; ++item) {
      // A key is a text without a known length, so TextInImage judges it in place of the span
      // check; a null key is passed over.
      const char* key = GlobalTables::FindWantKey(&image, category, item);
      if (key != nullptr && Simulation::TextInImage(image, key) == nullptr)
        FuzzFail("a wish key lies outside the image");
    }
  }
  return 0;
}
