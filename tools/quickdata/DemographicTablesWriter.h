// Writes the tuning of the town's story progression into quick-data rows: the eight demographic
// tables (single values, and distributions with 8-bit or 16-bit bucket bounds) and
// "DemographicActions" (score multiplier, category and category delays per action key). Rows of a
// demographic table keep the order given (named "r0000", "r0001", ...); action rows are named by
// their keys. Tests build small sets in code; the sample data set writes SampleSet().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/quickdata/QuickdataImageBuilder.h"

namespace DemographicTables {

struct ValueRow {
  float value = 0.0f;
  float desire = 0.0f;
  float weight = 0.0f;
  std::string increase;  // empty: no key
  std::string decrease;
};

struct BucketRow {
  int min = 0;
  int max = 0;
  float desire = 0.0f;
  float weight = 0.0f;
  std::string increase;
  std::string decrease;
};

struct ActionRow {
  std::string key;
  float multiplier = 1.0f;
  uint8_t category = 0;
  float minDelay = 0.0f;
  float maxDelay = -1.0f;
};

struct Set {
  // By table name: "DemographicLotDensity", "DemographicPopulationDensity",
  // "DemographicAdultEmployment", "DemographicElderEmployment", "DemographicGenderBalance".
  std::map<std::string, std::vector<ValueRow>> values;
  // "DemographicCareerLevel" and "DemographicFamilySize" (8-bit bounds),
  // "DemographicRelationshipLiking" (16-bit bounds).
  std::map<std::string, std::vector<BucketRow>> buckets;
  std::vector<ActionRow> actions;
  bool withActions = true;
};

using AddTableFn = std::function<void(const std::string& table, uint32_t rowSize,
                                      std::vector<QdRow> rows)>;

void AddTables(const Set& set, const AddTableFn& add);
// An image holding only the set's tables.
std::vector<uint8_t> BuildImage(const Set& set);
// The sample town's tuning: every demographic and every action key.
Set SampleSet();

}  // namespace DemographicTables
