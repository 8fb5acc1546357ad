// What the build/buy catalogue sells of the sample's objects: each piece's price, the catalogue
// type that lists it (the buy and build catalogues' category codes) and its object kind (0 bought
// objects, 1 build-catalogue objects such as doors), and the decor pieces that exist only in the
// catalogue: ten plants of the plants category, more than the catalogue shows on one page.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/objdb/ObjectDatabaseWriter.h"

namespace SampleCatalogue {

struct Entry {
  int32_t guid;
  int16_t price;
  int16_t catalogType;
  int16_t kind;
};

// The catalogue plants' catalogue type ("B_Plants").
constexpr int16_t kPlantsType = 23;
constexpr int32_t kFirstPlantGuid = 0x53480201;
constexpr int kPlantCount = 10;
// The object data words the floor pieces' init tree sets (the plants' and the furniture's the
// catalogue sells): the placement flags (0x1 may stand off grass,
// 0x2 on grass; both) and the mask of the heights the object stands at (bit 0: the floor).
constexpr int16_t kPlacementFlagsData = 42;
constexpr int16_t kPlantPlacementFlags = 0x3;
constexpr int16_t kSlotHeightsData = 4;
constexpr int16_t kPlantSlotHeights = 0x1;
// The player's rights over a floor piece: it may be picked up (0x2) and deleted (0x8), so the grab
// tool takes it, moves it and sells it.
constexpr int16_t kUserFlagsData = 43;
constexpr int16_t kFloorPieceUserFlags = 0x2 | 0x8;

// The init tree of a piece the place tool may put down on the floor, indoors or on the grass (a
// piece without it may be put down nowhere), and its id in the furniture's namespaces (beside
// their action trees, 4096 and up).
constexpr uint16_t kFurnitureInitTree = 4200;
ObjDbTree FloorPieceInitTree();

// The catalogue entry of a piece, or null for a piece the catalogue does not sell.
const Entry* Find(int32_t guid);
// The catalogue-only plants: their names ("plant_fern" ...) and GUIDs, in catalogue order.
const std::vector<const char*>& PlantNames();
// An init tree that sets the object's data words, (data, value) in order, and returns true.
ObjDbTree InitTree(const std::vector<std::pair<int16_t, int16_t>>& assignments);
// Writes the plants' definitions (with graphics and catalogue names) into the database.
void WritePlants(ObjectDatabaseWriter& db, int16_t definitionID);

}  // namespace SampleCatalogue
