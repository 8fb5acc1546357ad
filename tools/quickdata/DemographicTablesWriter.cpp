/*
 * Turns a set of tuning values into table rows and hands each finished table to a callback, so the
 * same row code can fill an image of its own or one that a caller is already building. Value rows
 * and bucket rows differ only in their first words; both are 20 bytes and keep their two action
 * keys at the same offsets, which lets one helper attach the keys. Action rows have a 16-byte
 * layout and no pointers.
 */
#include "tools/quickdata/DemographicTablesWriter.h"

#include <cstdio>

#include "tools/resindex/ByteWriter.h"

namespace DemographicTables {

namespace {

// Four padded digits make the text order of the names match the index order for rows 0 to 9999.
std::string RowName(size_t i) {
  char name[16];
  std::snprintf(name, sizeof(name), "r%04u", unsigned(i));
  return name;
}

// Offsets 12 and 16 are the two zero words that end both 20-byte layouts. An empty key records no
// pointer, so its word stays zero. A change to the fields before them must keep these offsets
// valid.
void AddKeys(QdRow& row, const std::string& increase, const std::string& decrease) {
  if (!increase.empty()) row.pointers.push_back({12, QdTarget::String(increase)});
  if (!decrease.empty()) row.pointers.push_back({16, QdTarget::String(decrease)});
}

bool SixteenBitBounds(const std::string& table) { return table == "DemographicRelationshipLiking"; }

}  // namespace

// Tables go out in the name order of the maps, values first, then buckets, then actions. A table
// with an empty row list is still added; withActions false leaves the action table out altogether.
void AddTables(const Set& set, const AddTableFn& add) {
  for (const auto& [table, rows] : set.values) {
    std::vector<QdRow> out;
    for (size_t i = 0; i < rows.size(); ++i) {
      const ValueRow& r = rows[i];
      QdRow row{RowName(i), ByteWriter().F32(r.value).F32(r.desire).F32(r.weight).U32(0).U32(0).take(),
                {}};
      AddKeys(row, r.increase, r.decrease);
      out.push_back(std::move(row));
    }
    add(table, 20, std::move(out));
  }
  for (const auto& [table, rows] : set.buckets) {
    std::vector<QdRow> out;
    for (size_t i = 0; i < rows.size(); ++i) {
      const BucketRow& r = rows[i];
      ByteWriter bytes;
      // Either form fills exactly four bytes, so desire starts at offset 4 in both. The 16-bit
      // form keeps the sign: -100 is stored as 0xFF9C. The 8-bit form keeps only the low byte of
      // each bound, so a bound of 300 would be stored as 44.
      if (SixteenBitBounds(table))
        bytes.U16(uint16_t(int16_t(r.min))).U16(uint16_t(int16_t(r.max)));
      else
        bytes.U8(uint8_t(r.min)).U8(uint8_t(r.max)).U16(0);
      QdRow row{RowName(i), bytes.F32(r.desire).F32(r.weight).U32(0).U32(0).take(), {}};
      AddKeys(row, r.increase, r.decrease);
      out.push_back(std::move(row));
    }
    add(table, 20, std::move(out));
  }
  if (set.withActions) {
    std::vector<QdRow> out;
    // The key is the row's name and is not repeated in its bytes. The three zero bytes after the
    // category put minDelay at offset 8.
    for (const ActionRow& r : set.actions)
      out.push_back({r.key,
                     ByteWriter().F32(r.multiplier).U8(r.category).U8(0).U16(0).F32(r.minDelay)
                         .F32(r.maxDelay).take(),
                     {}});
    add("DemographicActions", 16, std::move(out));
  }
}

std::vector<uint8_t> BuildImage(const Set& set) {
  QuickdataImageBuilder builder;
  // The callback holds the builder by reference; that works because AddTables calls it before
  // returning and does not keep it.
  AddTables(set, [&builder](const std::string& table, uint32_t rowSize, std::vector<QdRow> rows) {
    builder.AddTable(table, rowSize, std::move(rows));
  });
  return builder.Build();
}

Set SampleSet() {
  // Each non-empty increase or decrease key in the tables below is also the key of a row in
  // set.actions, so a key renamed in one place must be renamed in the other.
  Set set;
  // About two thirds of the house lots lived in; each way out of it has its actions.
  set.values["DemographicLotDensity"] = {
      {0.0f, 0.0f, 1.0f, "Create and Move In", ""},
      {0.6f, 1.0f, 1.0f, "Move In Household", ""},
      {0.8f, 1.0f, 1.0f, "", "Move Out Household"},
      {1.0f, 0.2f, 1.0f, "", "Emigrate Household"}};
  set.values["DemographicPopulationDensity"] = {
      {0.0f, 0.0f, 2.0f, "Add Tuk", ""},
      {10.0f, 1.0f, 2.0f, "Have Baby", ""},
      {14.0f, 1.0f, 2.0f, "", "Kill Tuk"},
      {20.0f, 0.0f, 2.0f, "", "Merge Households"}};
  set.values["DemographicAdultEmployment"] = {
      {0.0f, 0.0f, 1.0f, "Get Job (Adult)", ""},
      {0.7f, 1.0f, 1.0f, "", "Quit Job (Adult)"},
      {0.9f, 1.0f, 1.0f, "", "Get Fired (Adult)"},
      {1.0f, 0.4f, 1.0f, "", ""}};
  set.values["DemographicElderEmployment"] = {
      {0.0f, 1.0f, 0.4f, "Get Job (Elder)", "Retire (Elder)"},
      {0.3f, 0.8f, 0.4f, "", "Quit Job (Elder)"},
      {1.0f, 0.0f, 0.4f, "", "Get Fired (Elder)"}};
  set.values["DemographicGenderBalance"] = {
      {0.0f, 0.0f, 0.2f, "Add Tuk", ""},
      {0.5f, 1.0f, 0.2f, "", ""},
      {1.0f, 0.0f, 0.2f, "", "Add Tuk"}};
  // Each bucket starts at the bound where the one before it ends, here and in the two other bucket
  // tables, so moving one bound means editing two rows.
  set.buckets["DemographicFamilySize"] = {
      {1, 2, 2.0f, 0.1f, "Split Household", "Merge Households"},
      {2, 3, 3.0f, 0.1f, "Create Household", ""},
      {3, 4, 3.0f, 0.1f, "Have Baby", ""},
      {4, 5, 2.0f, 0.1f, "", "Split Household"},
      {5, 7, 1.0f, 0.1f, "", ""}};
  set.buckets["DemographicCareerLevel"] = {
      {0, 3, 3.0f, 0.5f, "Promote", ""},
      {3, 6, 2.0f, 0.5f, "Promote", "Demote"},
      {6, 10, 1.0f, 0.5f, "", "Demote"}};
  set.buckets["DemographicRelationshipLiking"] = {
      {-100, -30, 1.0f, 0.7f, "Befriend", ""},
      {-30, 30, 2.0f, 0.7f, "Befriend", "Antagonize"},
      {30, 101, 3.0f, 0.7f, "Romance", "Antagonize"}};
  // Category 0: households; 1: jobs; 2: relationships; 3: births and deaths. Each category, once
  // used, rests for a game day.
  set.actions = {
      {"Create Household", 1.0f, 0, 0.5f, 1.0f},
      {"Create and Move In", 1.0f, 0, 0.5f, 1.0f},
      {"Move In Household", 1.0f, 0, 0.5f, 1.0f},
      {"Move In Household (new)", 1.0f, 0, 0.5f, 1.0f},
      {"Move Out Household", 0.8f, 0, 0.5f, 1.0f},
      {"Emigrate Household", 0.5f, 0, 0.5f, 1.0f},
      {"Merge Households", 0.8f, 0, 0.5f, 1.0f},
      {"Split Household", 0.8f, 0, 0.5f, 1.0f},
      {"Get Job (Teen)", 1.0f, 1, 0.5f, 1.0f},
      {"Get Job (Adult)", 1.2f, 1, 0.5f, 1.0f},
      {"Get Job (Elder)", 0.8f, 1, 0.5f, 1.0f},
      {"Quit Job (Teen)", 0.6f, 1, 0.5f, 1.0f},
      {"Quit Job (Adult)", 0.6f, 1, 0.5f, 1.0f},
      {"Quit Job (Elder)", 0.6f, 1, 0.5f, 1.0f},
      {"Get Fired (Teen)", 0.4f, 1, 0.5f, 1.0f},
      {"Get Fired (Adult)", 0.4f, 1, 0.5f, 1.0f},
      {"Get Fired (Elder)", 0.4f, 1, 0.5f, 1.0f},
      {"Retire (Elder)", 1.0f, 1, 0.5f, 1.0f},
      {"Promote", 1.0f, 1, 0.5f, 1.0f},
      {"Demote", 0.5f, 1, 0.5f, 1.0f},
      {"Befriend", 1.2f, 2, 0.5f, 1.0f},
      {"Antagonize", 0.6f, 2, 0.5f, 1.0f},
      {"Romance", 1.0f, 2, 0.5f, 1.0f},
      {"Add Tuk", 0.8f, 3, 0.5f, 1.0f},
      {"Have Baby", 1.0f, 3, 0.5f, 1.0f},
      {"Kill Tuk", 0.3f, 3, 0.5f, 1.0f}};
  return set;
}

}  // namespace DemographicTables
