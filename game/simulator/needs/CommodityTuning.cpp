/*
 * Copies the commodity rows of a quick-data image into static maps, one per person kind and keyed
 * by commodity, and answers lookups from them. Initialize has to run before a lookup can succeed;
 * it adds to what is already there, and only Clear removes entries. Lookups hand out pointers into
 * the maps, which Clear makes invalid.
 */
#include "game/simulator/needs/CommodityTuning.h"

#include "engine/resource/ERQuickdata.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "platform/os/os.h"

namespace Simulation {

CommodityTuning::EntryMap CommodityTuning::smCommodityTuningEntries[kTukTypeCount];

void CommodityTuning::Initialize(const ERQuickdata* objectsDatabase) {
  const ERQTable<CommodityTuningData>* table = nullptr;
  if (objectsDatabase == nullptr ||
      !objectsDatabase->GetTable<CommodityTuningData>("CommodityTuningData", &table)) {
    OSReport("CommodityTuningData: the table is missing; no commodity has tuning\n");
    return;
  }
  const QuickdataRows<CommodityTuningData> rows(*objectsDatabase, table);
  for (int i = 0; i < rows.Count(); ++i) {
    const CommodityTuningData& row = rows[i];
    if (row.tukType >= kTukTypeCount) continue;
    if (!VectorInImage(*objectsDatabase, row.desireCurve) ||
        !VectorInImage(*objectsDatabase, row.dailyCurve)) {
      OSReport("CommodityTuningData: row %d has a curve outside the image\n", i);
      continue;
    }
    // Each row needs a fresh entry: DesireCurve::Initialize appends points, so a reused one would
    // carry the previous row's curves along.
    CommodityTuningEntry entry;
    entry.weight = float(row.weight);
    entry.decayTime = row.decayTime;
    entry.value12 = row.value12;
    entry.value16 = row.value16;
    entry.desireCurve.Initialize(row.desireCurve, 1.0f, 1.0f);
    entry.dailyCurve.Initialize(row.dailyCurve, 1.0f, 1.0f);
    // A later row with the same person kind and commodity replaces the earlier one.
    smCommodityTuningEntries[row.tukType][row.kind] = entry;
  }
}

void CommodityTuning::Clear() {
  for (EntryMap& map : smCommodityTuningEntries) map.clear();
}

// For a person kind outside 0 to 6 the iterator is left untouched, so dereference it only after a
// true result.
bool CommodityTuning::IsValid(CommodityKind kind, int tukType, EntryMap::const_iterator& it) {
  if (tukType < 0 || tukType >= kTukTypeCount) return false;
  const EntryMap& map = smCommodityTuningEntries[tukType];
  it = map.find(static_cast<int32_t>(kind));
  return it != map.end();
}

const CommodityTuningEntry* CommodityTuning::GetCommodityTuningEntry(CommodityKind kind,
                                                                     int tukType) {
  EntryMap::const_iterator it;
  if (IsValid(kind, tukType, it)) return &it->second;
  if (IsValid(kind, kAdult, it)) return &it->second;
  return nullptr;
}

}  // namespace Simulation
