#include "tools/sampledata/SampleCatalogue.h"

#include <array>
#include <string>

#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjFnTable.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/cXObject.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/sampledata/SampleFurniture.h"
#include "tools/sampledata/SampleHousehold.h"

namespace SampleCatalogue {

namespace {

using H = SampleHousehold;

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> e = {
        {H::kBedGuid, 450, 18, 0},    {H::kFridgeGuid, 600, 6, 0},  {H::kCounterGuid, 150, 3, 0},
        {H::kToiletGuid, 300, 16, 0}, {H::kShowerGuid, 500, 15, 0}, {H::kSofaGuid, 350, 29, 0},
        // Doors are sold by the build catalogue ("B_Doors_Single_Wood").
        {H::kDoorGuid, 100, 103, 1},  {H::kChessTableGuid, 200, 60, 0},
        // The phone ("B_Phones"), listed in the kitchen and the bedroom.
        {H::kPhoneGuid, 50, 8, 0},
    };
    for (int i = 0; i < kPlantCount; ++i)
      e.push_back({kFirstPlantGuid + i, int16_t(40 + 10 * i), kPlantsType, 0});
    return e;
  }();
  return entries;
}

// The plants' init tree: three expression nodes, "my data 42 := 0x3" (a plant may stand on grass,
// bit 0x2, and off it, bit 0x1), "my data 4 := 1" (the heights it stands at: the floor's) and
// "my data 43 := 0xA" (the player may pick it up and delete it); without the first two a plant may
// be put down nowhere.
constexpr uint16_t kPlantInitTree = 4096;
constexpr uint16_t kExpressionCode = 2;
constexpr uint8_t kAssign = 5;
constexpr uint8_t kReturnTrue = 254;

ObjDbNode SetMyData(int16_t data, int16_t value, uint8_t next) {
  std::array<uint8_t, 16> ops{};
  ops[0] = uint8_t(uint16_t(data) >> 8);
  ops[1] = uint8_t(data);
  ops[2] = uint8_t(uint16_t(value) >> 8);
  ops[3] = uint8_t(value);
  ops[5] = kAssign;
  ops[6] = uint8_t(cXObject::kOwnerMyData);
  ops[7] = uint8_t(cXObject::kOwnerLiteral);
  return {.code = kExpressionCode, .trueTarget = next, .falseTarget = next, .operands = ops};
}

}  // namespace

ObjDbTree FloorPieceInitTree() {
  ObjDbTree tree;
  tree.params = 4;
  tree.nodes = {SetMyData(kPlacementFlagsData, kPlantPlacementFlags, 1),
                SetMyData(kSlotHeightsData, kPlantSlotHeights, 2),
                SetMyData(kUserFlagsData, kFloorPieceUserFlags, kReturnTrue)};
  return tree;
}

ObjDbTree InitTree(const std::vector<std::pair<int16_t, int16_t>>& assignments) {
  ObjDbTree tree;
  tree.params = 4;
  for (size_t i = 0; i < assignments.size(); ++i) {
    const uint8_t next = i + 1 < assignments.size() ? uint8_t(i + 1) : kReturnTrue;
    tree.nodes.push_back(SetMyData(assignments[i].first, assignments[i].second, next));
  }
  return tree;
}

const Entry* Find(int32_t guid) {
  for (const Entry& e : Entries())
    if (e.guid == guid) return &e;
  return nullptr;
}

const std::vector<const char*>& PlantNames() {
  static const std::vector<const char*> names = {
      "plant_fern",  "plant_palm",   "plant_cactus", "plant_ivy",    "plant_orchid",
      "plant_bamboo", "plant_rose",  "plant_tulip",  "plant_bonsai", "plant_lily"};
  return names;
}

void WritePlants(ObjectDatabaseWriter& db, int16_t definitionID) {
  namespace F = ObjDefFields;
  std::vector<int16_t> functions(kNumEntryPoints, 0);
  functions[kEntryInit] = int16_t(kPlantInitTree);
  for (int i = 0; i < kPlantCount; ++i) {
    const int32_t guid = kFirstPlantGuid + i;
    const Entry* entry = Find(guid);
    ObjDbNamespace& ns = db.Namespace(PlantNames()[size_t(i)]);
    ns.AddObject(definitionID, guid,
                 ObjDbDefinitionRecord({{F::kObjectType, 1},
                                        {F::kPrice, entry->price},
                                        {F::kCatalogBranch, entry->catalogType},
                                        {F::kBuildModeType, entry->kind}}))
        .AddFunctions(definitionID, functions);
    ns.AddTree(kPlantInitTree, "init", FloorPieceInitTree());
    SampleFurniture::AddGraphics(ns, definitionID, guid);
    const uint32_t name =
        uint32_t(LanguageFileWriter::KeyId(std::string("catalog_") + PlantNames()[size_t(i)]));
    ns.AddCatalog(0, name, 0, name);
  }
}

}  // namespace SampleCatalogue
