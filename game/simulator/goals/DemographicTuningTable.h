// The tuning that steers the town's story progression, read once from nine tables of the objects
// database: a desired shape per demographic (a desire curve over its value, or over the buckets of
// its distribution, with a weight and the keys of the actions that raise or lower it), a score
// multiplier and category per story-action key, and the delays of each action category.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/BE.h"
#include "base/EVec2.h"
#include "base/RelPtr.h"

class ERQuickdata;

namespace Simulation {
class DesireCurve;
}

namespace Simulation::StoryProgression {

// A row of a single-value demographic table (20 bytes, big-endian).
struct DemographicValueRow {
  BE<float> value;
  BE<float> desire;  // negative rows add no point
  BE<float> weight;  // only the first row's is used
  RelPtr<const char> increaseAction;
  RelPtr<const char> decreaseAction;
};
static_assert(sizeof(DemographicValueRow) == 20);

// A row of a histogram table with 8-bit bucket bounds (20 bytes).
struct DemographicBucket8Row {
  uint8_t bucketMin;
  uint8_t bucketMax;
  uint8_t unused2[2];
  BE<float> desire;
  BE<float> weight;
  RelPtr<const char> increaseAction;
  RelPtr<const char> decreaseAction;
};
static_assert(sizeof(DemographicBucket8Row) == 20);

// A row of a histogram table with signed 16-bit bucket bounds (20 bytes).
struct DemographicBucket16Row {
  BE<int16_t> bucketMin;
  BE<int16_t> bucketMax;
  BE<float> desire;
  BE<float> weight;
  RelPtr<const char> increaseAction;
  RelPtr<const char> decreaseAction;
};
static_assert(sizeof(DemographicBucket16Row) == 20);

// A row of "DemographicActions" (16 bytes); the row's name is the action key.
struct DemographicActionRow {
  BE<float> multiplier;
  uint8_t category;
  uint8_t unused5[3];
  BE<float> minDelay;
  BE<float> maxDelay;  // negative: the row gives its category no delays
};
static_assert(sizeof(DemographicActionRow) == 16);

// The desired shape of one demographic.
class DemographicTuning {
 public:
  DemographicTuning(const std::string& name, const std::vector<EVec2>& points, float weight,
                    const std::vector<std::string>& increase,
                    const std::vector<std::string>& decrease);
  DemographicTuning(const std::string& name, const std::vector<EVec2>& points, float weight,
                    const std::vector<EVec2>& buckets, const std::vector<std::string>& increase,
                    const std::vector<std::string>& decrease);
  ~DemographicTuning();
  DemographicTuning(const DemographicTuning&) = delete;
  DemographicTuning& operator=(const DemographicTuning&) = delete;

  const std::vector<EVec2>& GetBuckets() const { return m_buckets; }
  const std::vector<std::string>& GetIncreaseActions() const { return m_increase; }
  const std::vector<std::string>& GetDecreaseActions() const { return m_decrease; }
  const std::string& GetName() const { return m_name; }
  const DesireCurve* GetCurve() const { return m_curve.get(); }
  float GetWeight() const { return m_weight; }
  float GetArea() const { return m_area; }

  // weight x (1 - desire at x).
  float Evaluate(float x) const;
  // weight x the curve's slope at x.
  float GetSlope(float x) const;
  // weight x the root of the squared difference of the two curves, this one scaled to an area of
  // 1 and the measured one by its factor.
  float Evaluate(DesireCurve* measured, float measuredScale) const;
  // A bucket's lower bound drawn by the buckets' desires; 0 without buckets or points.
  float SampleHistogram() const;

 private:
  std::vector<EVec2> m_buckets;
  std::vector<std::string> m_increase;
  std::vector<std::string> m_decrease;
  std::string m_name;
  std::unique_ptr<DesireCurve> m_curve;
  float m_weight;
  float m_area;
};

class ActionTuning {
 public:
  ActionTuning(const std::string& key, float multiplier, int32_t category)
      : m_key(key), m_multiplier(multiplier), m_category(category) {}
  const std::string& GetKey() const { return m_key; }
  float GetMultiplier() const { return m_multiplier; }
  int32_t GetCategory() const { return m_category; }

 private:
  std::string m_key;
  float m_multiplier;
  int32_t m_category;
};

class DemographicTuningTable {
 public:
  class DelayTuning {
   public:
    DelayTuning(float minimum, float maximum) : m_min(minimum), m_max(maximum) {}
    float GetMin() const { return m_min; }
    float GetMax() const { return m_max; }

   private:
    float m_min;
    float m_max;
  };

  using DemographicTuningMap = std::map<std::string, std::unique_ptr<DemographicTuning>>;
  using ActionTuningMap = std::map<std::string, std::unique_ptr<ActionTuning>>;
  using CategoryTuningMap = std::map<int32_t, std::unique_ptr<DelayTuning>>;

  // Reads the tables of the database (the object folder's objects database when none is given);
  // missing tables leave their entries out.
  explicit DemographicTuningTable(const ERQuickdata* database = nullptr);
  DemographicTuningTable(const DemographicTuningTable&) = delete;
  DemographicTuningTable& operator=(const DemographicTuningTable&) = delete;

  const DemographicTuningMap& GetDemographicTuningMap() const { return m_demographics; }
  const ActionTuningMap& GetActionTuningMap() const { return m_actions; }
  const CategoryTuningMap& GetCategoryTuningMap() const { return m_categories; }
  DemographicTuning* FindDemographicTuning(const std::string& name) const;
  ActionTuning* FindActionTuning(const std::string& key) const;
  const DelayTuning* FindDelayTuning(int32_t category) const;

  // One of the action keys story progression knows (exact, case-sensitive text).
  static bool IsValidAction(const char* key);

 private:
  void BuildActionsData(const ERQuickdata& image);
  template <typename Row>
  void GetValueData(const ERQuickdata& image, const char* table, const char* key);
  template <typename Row>
  void GetBucketData(const ERQuickdata& image, const char* table, const char* key);

  DemographicTuningMap m_demographics;
  ActionTuningMap m_actions;
  CategoryTuningMap m_categories;
};

}  // namespace Simulation::StoryProgression
