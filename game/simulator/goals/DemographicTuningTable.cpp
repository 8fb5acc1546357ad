/*
 * Turns rows of a quickdata image into lookup maps keyed by demographic name, action key and
 * action category, and scores how far a value or a measured distribution lies from the desired
 * one. The constructor does all the reading: the action rows first, then one table per
 * demographic, where an unusable row is skipped and the rest still count. Desires are scaled to a
 * peak of 1 before the curve is built, so the error falls to 0 where desire is highest. Strings
 * and numbers are copied out; the finished table keeps no pointer into the image.
 */
#include "game/simulator/goals/DemographicTuningTable.h"

#include <cmath>
#include <cstring>

#include "engine/resource/ERQuickdata.h"
#include "game/simulator/needs/DesireCurve.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/RandomUtil.h"

namespace Simulation::StoryProgression {

namespace {

// The action keys story progression knows, in the order they are tested.
const char* const kValidActions[] = {
    "Create Household", "Get Job (Adult)",   "Quit Job (Adult)",  "Get Fired (Adult)",
    "Get Job (Teen)",   "Quit Job (Teen)",   "Get Fired (Teen)",  "Get Job (Elder)",
    "Quit Job (Elder)", "Get Fired (Elder)", "Retire (Elder)",    "Promote",
    "Demote",           "Move In Household", "Move In Household (new)",
    "Create and Move In", "Emigrate Household", "Merge Households", "Split Household",
    "Move Out Household", "Add Tuk", "Have Baby", "Kill Tuk", "Befriend", "Antagonize",
    "Romance"};

// The row's action key when it lies in the image and is one story progression knows.
const char* ValidTuningKey(const ERQuickdata& image, const RelPtr<const char>& key) {
  if (!key) return nullptr;
  const char* text = TextInImage(image, key.get());
  return text != nullptr && DemographicTuningTable::IsValidAction(text) ? text : nullptr;
}

// Appends in row order and keeps duplicates. The checked text still lies in the image, so
// emplace_back copies it into a string here.
template <typename Row>
void CollectTuningKeys(const ERQuickdata& image, const Row& row, std::vector<std::string>& increase,
                 std::vector<std::string>& decrease) {
  if (const char* key = ValidTuningKey(image, row.increaseAction)) increase.emplace_back(key);
  if (const char* key = ValidTuningKey(image, row.decreaseAction)) decrease.emplace_back(key);
}

// One overload per row type lets GetBucketData serve both. The 8-bit bounds are unsigned; the
// 16-bit ones pass through int16_t first so that negative bounds keep their sign.
EVec2 BucketBounds(const DemographicBucket8Row& row) { return EVec2(row.bucketMin, row.bucketMax); }
EVec2 BucketBounds(const DemographicBucket16Row& row) {
  return EVec2(float(int16_t(row.bucketMin)), float(int16_t(row.bucketMax)));
}

// A table whose rows step by a size that leaves them unaligned for the row type is not read.
template <typename Row>
bool RowsAligned(const ERQTable<Row>* table) {
  // With an alignment of 4, a step of 24 passes and one of 22 is refused. The cast keeps the
  // remainder signed, as rowSize is.
  const int32_t stride = table->rowSize;
  return stride <= 1 || stride % int32_t(alignof(Row)) == 0;
}

// Divides every desire by the largest one when that is above 0.
void NormaliseDesires(std::vector<EVec2>& points, float maxDesire) {
  // Desires of 2, 4 and 1 become 0.5, 1 and 0.25. When all are 0 they stay 0, since dividing would
  // give NaN.
  if (maxDesire <= 0.0f) return;
  for (EVec2& p : points) p.y /= maxDesire;
}

}  // namespace

// ---- DemographicTuning

DemographicTuning::DemographicTuning(const std::string& name, const std::vector<EVec2>& points,
                                     float weight, const std::vector<std::string>& increase,
                                     const std::vector<std::string>& decrease)
    : DemographicTuning(name, points, weight, {}, increase, decrease) {}

// Members are initialised in the order the class declares them, so m_curve must stay declared
// before m_area, which is computed from it.
DemographicTuning::DemographicTuning(const std::string& name, const std::vector<EVec2>& points,
                                     float weight, const std::vector<EVec2>& buckets,
                                     const std::vector<std::string>& increase,
                                     const std::vector<std::string>& decrease)
    : m_buckets(buckets),
      m_increase(increase),
      m_decrease(decrease),
      m_name(name),
      m_curve(std::make_unique<DesireCurve>(points)),
      m_weight(weight),
      m_area(m_curve->RegionUnder()) {}

// Defined here because the header only forward-declares DesireCurve, and unique_ptr needs the
// complete type to delete it.
DemographicTuning::~DemographicTuning() = default;

// An error, so lower is better: with a weight of 0.7, a desire of 0.5 gives 0.35 and a desire of 1
// gives 0.
float DemographicTuning::Evaluate(float x) const {
  return m_weight * (1.0f - m_curve->GetYFromX(x));
}

// This is the slope of the desire, not of the error: a positive result means that raising x lowers
// what Evaluate returns.
float DemographicTuning::GetSlope(float x) const { return m_weight * m_curve->SlopeAt(x); }

float DemographicTuning::Evaluate(DesireCurve* measured, float measuredScale) const {
  // A curve without area gets a factor of 0 instead of a division by zero.
  const float scale = m_area != 0.0f ? 1.0f / m_area : 0.0f;
  const float d = DesireCurve::Distance(m_curve.get(), measured, scale, measuredScale);
  // The test also turns a NaN or slightly negative distance into 0 before the root is taken.
  return m_weight * std::sqrt(d > 0.0f ? d : 0.0f);
}

float DemographicTuning::SampleHistogram() const {
  const std::vector<EVec2>& points = m_curve->GetPoints();
  // Tunings read by GetValueData have no buckets and end here.
  if (m_buckets.empty() || points.empty()) return 0.0f;
  std::vector<float> weights;
  // GetBucketData stores two points of equal desire per bucket, so point 2i holds the weight of
  // bucket i. The second condition keeps the weights from outnumbering the buckets.
  for (size_t i = 0; i < points.size() && i / 2 < m_buckets.size(); i += 2)
    weights.push_back(points[i].y);
  const int i = RandomUtil::GetWeightedIndex(weights);
  return m_buckets[size_t(i)].x;
}

// ---- DemographicTuningTable

DemographicTuningTable::DemographicTuningTable(const ERQuickdata* database) {
  if (database == nullptr) {
    const ObjectFolder* folder = GetObjectFolder();
    database = folder != nullptr ? folder->GetObjectsDatabase() : nullptr;
  }
  // All three maps stay empty and the Find methods then return null.
  if (database == nullptr) return;
  BuildActionsData(*database);
  // The last argument is the map key and must equal the GetTuningKey of the demographic it is
  // meant for, or AttachTuning finds nothing. The row type must match the table's layout.
  GetBucketData<DemographicBucket8Row>(*database, "DemographicCareerLevel", "CareerLevel");
  GetValueData<DemographicValueRow>(*database, "DemographicLotDensity", "LotDensity");
  GetValueData<DemographicValueRow>(*database, "DemographicPopulationDensity",
                                    "PopulationDensity");
  GetValueData<DemographicValueRow>(*database, "DemographicAdultEmployment", "AdultEmployment");
  GetValueData<DemographicValueRow>(*database, "DemographicElderEmployment", "ElderEmployment");
  GetBucketData<DemographicBucket8Row>(*database, "DemographicFamilySize", "FamilySize");
  GetValueData<DemographicValueRow>(*database, "DemographicGenderBalance", "GenderBalance");
  // Likings can be negative, which the unsigned 8-bit bounds could not hold.
  GetBucketData<DemographicBucket16Row>(*database, "DemographicRelationshipLiking",
                                        "RelationshipLiking");
}

bool DemographicTuningTable::IsValidAction(const char* key) {
  // Lets BuildActionsData pass on the null of a nameless row without a test of its own.
  if (key == nullptr) return false;
  for (const char* valid : kValidActions)
    if (std::strcmp(valid, key) == 0) return true;
  return false;
}

// The map keeps ownership: the pointer is valid only as long as this table lives.
DemographicTuning* DemographicTuningTable::FindDemographicTuning(const std::string& name) const {
  auto it = m_demographics.find(name);
  return it != m_demographics.end() ? it->second.get() : nullptr;
}

ActionTuning* DemographicTuningTable::FindActionTuning(const std::string& key) const {
  auto it = m_actions.find(key);
  return it != m_actions.end() ? it->second.get() : nullptr;
}

const DemographicTuningTable::DelayTuning* DemographicTuningTable::FindDelayTuning(
    int32_t category) const {
  auto it = m_categories.find(category);
  return it != m_categories.end() ? it->second.get() : nullptr;
}

void DemographicTuningTable::BuildActionsData(const ERQuickdata& image) {
  const ERQTable<DemographicActionRow>* table = nullptr;
  if (!image.GetTable("DemographicActions", &table) || !RowsAligned(table)) return;
  const QuickdataRows<DemographicActionRow> rows(image, table);
  // Names lie in an array beside the rows, one four-byte RelPtr each. The whole array is checked
  // once, so the loop can index it freely; the 64-bit product cannot overflow.
  if (rows.Count() == 0 || !table->rowNames ||
      !SpanInImage(image, table->rowNames.get(), uint64_t(rows.Count()) * 4))
    return;
  for (int i = 0; i < rows.Count(); ++i) {
    const RelPtr<const char>& namePtr = table->rowNames.get()[i];
    const char* name = namePtr ? TextInImage(image, namePtr.get()) : nullptr;
    if (!IsValidAction(name)) continue;
    const DemographicActionRow& row = rows[i];
    const int32_t category = row.category;
    // A row with a negative maximum leaves its category open for a later row. A maximum below the
    // minimum is raised to it, so 5 and 2 give 5 to 5.
    const float minimum = row.minDelay, maximum = row.maxDelay;
    // The first row of a category with delays decides them.
    if (m_categories.count(category) == 0 && maximum >= 0.0f)
      m_categories[category] =
          std::make_unique<DelayTuning>(minimum, maximum > minimum ? maximum : minimum);
    // A repeated name replaces its earlier tuning, so the last row wins here, while the first
    // usable one wins for delays.
    m_actions[name] = std::make_unique<ActionTuning>(name, float(row.multiplier), category);
  }
}

// Rows with a negative desire add neither a point nor a bucket: left as (0, 0) entries they would
// run the curve back to 0 and give zero-width buckets out of order.
template <typename Row>
void DemographicTuningTable::GetValueData(const ERQuickdata& image, const char* tableName,
                                          const char* key) {
  const ERQTable<Row>* table = nullptr;
  if (!image.GetTable(tableName, &table) || !RowsAligned(table)) return;
  const QuickdataRows<Row> rows(image, table);
  std::vector<EVec2> points;
  std::vector<std::string> increase, decrease;
  float maxDesire = 0.0f;
  // Taken from the first row even when that row is dropped below for its desire. A table without
  // rows still gets an entry, with a weight of 0.
  const float weight = rows.Count() > 0 ? float(rows[0].weight) : 0.0f;
  for (int i = 0; i < rows.Count(); ++i) {
    const Row& row = rows[i];
    // Must come before the desire test, so that a row without a point still contributes its action
    // keys.
    CollectTuningKeys(image, row, increase, decrease);
    const float desire = row.desire;
    // The negated comparison also rejects NaN. An infinite desire would become the maximum and
    // scale the finite ones down to 0.
    if (!(desire >= 0.0f) || !std::isfinite(desire) || !std::isfinite(float(row.value))) continue;
    points.emplace_back(float(row.value), desire);
    if (desire > maxDesire) maxDesire = desire;
  }
  NormaliseDesires(points, maxDesire);
  m_demographics[key] =
      std::make_unique<DemographicTuning>(key, points, weight, increase, decrease);
}

// Each bucket becomes a flat stretch of the curve, and a gap between buckets is bridged by a line.
// Rows 1 to 2 with desire 1 and 3 to 5 with desire 2 give the points (1, 0.5), (2, 0.5), (3, 1)
// and (5, 1).
template <typename Row>
void DemographicTuningTable::GetBucketData(const ERQuickdata& image, const char* tableName,
                                           const char* key) {
  const ERQTable<Row>* table = nullptr;
  if (!image.GetTable(tableName, &table) || !RowsAligned(table)) return;
  const QuickdataRows<Row> rows(image, table);
  std::vector<EVec2> points, buckets;
  std::vector<std::string> increase, decrease;
  float maxDesire = 0.0f;
  const float weight = rows.Count() > 0 ? float(rows[0].weight) : 0.0f;
  for (int i = 0; i < rows.Count(); ++i) {
    const Row& row = rows[i];
    CollectTuningKeys(image, row, increase, decrease);
    const float desire = row.desire;
    // The bounds need no such test, as they come from integers.
    if (!(desire >= 0.0f) || !std::isfinite(desire)) continue;
    const EVec2 bounds = BucketBounds(row);
    // A bucket must have a width: the histogram divides by it and searches the buckets in order.
    if (!(bounds.y > bounds.x) || (!buckets.empty() && bounds.x < buckets.back().y)) continue;
    // Both points and the bucket are added together or not at all; SampleHistogram depends on this
    // pairing.
    points.emplace_back(bounds.x, desire);
    points.emplace_back(bounds.y, desire);
    buckets.push_back(bounds);
    if (desire > maxDesire) maxDesire = desire;
  }
  NormaliseDesires(points, maxDesire);
  m_demographics[key] =
      std::make_unique<DemographicTuning>(key, points, weight, buckets, increase, decrease);
}

}  // namespace Simulation::StoryProgression
