#include "tools/sampledata/SampleCatalogue.h"

#include <string>

#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjFnTable.h"
#include "game/simulator/objects/ObjectFolder.h"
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
    };
    for (int i = 0; i < kPlantCount; ++i)
      e.push_back({kFirstPlantGuid + i, int16_t(40 + 10 * i), kPlantsType, 0});
    return e;
  }();
  return entries;
}

}  // namespace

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
  for (int i = 0; i < kPlantCount; ++i) {
    const int32_t guid = kFirstPlantGuid + i;
    const Entry* entry = Find(guid);
    ObjDbNamespace& ns = db.Namespace(PlantNames()[size_t(i)]);
    ns.AddObject(definitionID, guid,
                 ObjDbDefinitionRecord({{F::kObjectType, 1},
                                        {F::kPrice, entry->price},
                                        {F::kCatalogBranch, entry->catalogType},
                                        {F::kBuildModeType, entry->kind}}))
        .AddFunctions(definitionID, std::vector<int16_t>(kNumEntryPoints, 0));
    SampleFurniture::AddGraphics(ns, definitionID, guid);
    const uint32_t name =
        uint32_t(LanguageFileWriter::KeyId(std::string("catalog_") + PlantNames()[size_t(i)]));
    ns.AddCatalog(0, name, 0, name);
  }
}

}  // namespace SampleCatalogue
