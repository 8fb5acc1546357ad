// The tuning of each commodity per person kind: a weight, a decay time (hours from 100 to -100), a
// desire curve (how much a person wants it at a value) and a daily curve (the value an unattended
// person has at each hour). Read once at start-up from the quick-data table "CommodityTuningData"
// of the objects database into a static table that lives for the whole run.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "base/BE.h"
#include "base/VECTOR.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/DesireCurve.h"

class ERQuickdata;

namespace Simulation {

// One 28-byte row of "CommodityTuningData" as it lies in the image.
struct CommodityTuningData {
  BE<int32_t> kind;
  uint8_t tukType;  // person kind; rows above 6 are skipped
  uint8_t unused;
  BE<uint16_t> weight;
  BE<float> decayTime;
  BE<float> value12;
  BE<float> value16;
  VECTOR<BE<float>> desireCurve;  // x0, y0, x1, y1, ...
  VECTOR<BE<float>> dailyCurve;   // hour0, value0, hour1, value1, ...
};
static_assert(sizeof(CommodityTuningData) == 28);

struct CommodityTuningEntry {
  float weight = 0.0f;
  float decayTime = 0.0f;
  float value12 = 0.0f;
  float value16 = 0.0f;
  DesireCurve desireCurve;
  DesireCurve dailyCurve;
};

class CommodityTuning {
 public:
  static constexpr int kTukTypeCount = 7;  // baby to person buddy
  static constexpr int kAdult = 4;
  typedef std::unordered_map<int32_t, CommodityTuningEntry> EntryMap;

  // Fills the table from the objects database's "CommodityTuningData" (nothing when it or the table
  // is missing). A row whose curves do not lie inside the image is skipped with a message.
  static void Initialize(const ERQuickdata* objectsDatabase);
  // Empties the table (for a second start-up in one run, and for tests).
  static void Clear();
  static bool IsValid(CommodityKind kind, int tukType, EntryMap::const_iterator& it);
  // The person kind's entry; else the adult's; else null.
  static const CommodityTuningEntry* GetCommodityTuningEntry(CommodityKind kind, int tukType);

 private:
  static EntryMap smCommodityTuningEntries[kTukTypeCount];
};

}  // namespace Simulation
