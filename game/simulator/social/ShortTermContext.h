// The short-term context (STC) of a relationship: the mood of the two persons' current exchange.
// Every social interaction carries a social commodity and a strength; the context keeps one value
// per commodity (per person, or one for the pair when the commodity is shared), resets the other
// commodities when an interaction lands, and names the current context from the strongest value
// through the tuning table "SocialSTCData".
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "base/BE.h"
#include "base/RelPtr.h"

class ERQuickdata;
class Neighbor;
class ReconBuffer;

namespace Simulation::Socializing {

namespace Commodity {
// Social commodities; 0 is none.
enum Names : int32_t {
  kNone = 0,
  kNeutral = 1,
  kBoring = 2,
  kCreepy = 3,
  kInsulting = 4,
  kFriendly = 5,
  kFunny = 6,
  kAmorous = 7,
  kAwkward = 8,
  kSteamed = 9,
};
}  // namespace Commodity

namespace STC {
// Short-term contexts 2 to 23 (the names are in NameToIdTables); the ones code names.
enum Names : int32_t {
  kNone = 0,
  kFlirty = 18,
  kFriendly = 13,
  kOK = 12,
};
}  // namespace STC

// One row of "SocialSTCData", 84 bytes, big-endian.
struct SocialSTCData {
  RelPtr<const char> stcName;
  uint8_t unknown4[12];
  RelPtr<const char> commodityName;
  BE<uint32_t> minValue;
  BE<uint32_t> maxValue;
  uint8_t unknown28[24];
  BE<int32_t> charismaPoints;
  uint8_t unknown56[4];
  BE<float> likingChangeLow;
  BE<int32_t> likingThresholdLow;
  BE<float> likingChangeMid;
  BE<int32_t> likingThresholdHigh;
  BE<float> likingChangeHigh;
  BE<int32_t> moodThreshold;
};
static_assert(sizeof(SocialSTCData) == 84);

// The short-term tuning, owned by the relationship manager: the rows by context code, each with the
// code of its commodity (converted once from its name).
class ShortTermContextQuickData {
 public:
  // Loads the table from the database (none: no rows). Every row whose name converts to a context
  // is entered; a later row of a name replaces an earlier one. A row whose texts do not lie inside
  // the image is not entered.
  explicit ShortTermContextQuickData(const ERQuickdata* database);
  ShortTermContextQuickData(const ShortTermContextQuickData&) = delete;
  ShortTermContextQuickData& operator=(const ShortTermContextQuickData&) = delete;

  struct Entry {
    const SocialSTCData* row = nullptr;
    Commodity::Names commodity = Commodity::kNone;
  };
  using Map = std::map<int32_t, Entry>;

  const SocialSTCData* GetSTCData(STC::Names stc) const;
  // The commodity of a context's row; 0 for a context without a row.
  Commodity::Names GetSTCCommodity(STC::Names stc) const;
  // The context of a commodity value: "OK" for none or "Neutral", else the first row (ascending
  // code) of the commodity whose range [minValue, maxValue) holds the clamped value, else "OK".
  STC::Names GetSTCForCommodity(Commodity::Names commodity, float value) const;
  // The context of the same commodity just below (above); 0 past the value range or for a context
  // without a row.
  STC::Names GetPreviousSTC(STC::Names stc) const;
  STC::Names GetNextSTC(STC::Names stc) const;
  float GetLikingChange(STC::Names stc, float liking) const;
  Map::const_iterator STCDataMapBegin() const { return m_rows.begin(); }
  Map::const_iterator STCDataMapEnd() const { return m_rows.end(); }

 private:
  Map m_rows;
};

class ShortTermContext {
 public:
  static constexpr float kfMinValue = 1.0f;
  static constexpr float kfMaxValue = 10000.0f;

  // A fresh context of the pair: "OK", "Friendly", value 1.0, every commodity at 1.0.
  ShortTermContext(Neighbor* a, Neighbor* b);
  // An empty context, for loading.
  ShortTermContext() = default;
  ShortTermContext(const ShortTermContext&) = delete;
  ShortTermContext& operator=(const ShortTermContext&) = delete;

  STC::Names GetCurrentSTC() const { return m_current; }
  Commodity::Names GetCurrentCommodity() const { return m_commodity; }
  float GetCurrentCommodityValue() const { return m_value; }
  Neighbor* GetPerceivedTuk() const { return m_perceived; }
  Neighbor* GetTukA() const { return m_a; }
  Neighbor* GetTukB() const { return m_b; }

  float GetSTC(Commodity::Names commodity, const Neighbor* person) const;
  // The value is clamped to [1, 10000]; a shared commodity's value is the pair's.
  void SetSTC(Commodity::Names commodity, const Neighbor* person, float value);
  STC::Names GetSTCForCommodity(Commodity::Names commodity, const Neighbor* person) const;

  // An interaction of the actor toward the other person (see the algorithm in the source).
  void Update(Neighbor* actor, Neighbor* other, Commodity::Names commodity, float strength);
  void UpdateOnApologize(Neighbor* actor, Neighbor* other);
  void UndoCurrentSTC(STC::Names stc, Neighbor* person, float value);
  void UpdateCurrentSTC();

  bool IsMaximumSTCForCommodity(STC::Names stc, float value) const;
  int GetRangeOfSTC(STC::Names stc) const;
  float GetDeltaForDesiredSTC(Neighbor* person, STC::Names stc, Commodity::Names& out) const;
  bool IsPositive() const;
  bool IsRomantic() const { return m_commodity == Commodity::kAmorous; }

  // The save stream (persons by GUID). Reading fails the stream for counts the data cannot hold
  // and drops values of persons that are neither A nor B.
  void DoStream(ReconBuffer* stream, int version);

 private:
  static float Clamp(float value);
  // Every commodity definition ascending; commodities without one are per-person.
  static bool IsShared(Commodity::Names commodity);
  void Initialize();
  // The decay of the other commodities after an interaction of `commodity`.
  void InternalUpdate(Neighbor* actor, Neighbor* other, Commodity::Names commodity);

  STC::Names m_current = STC::kOK;
  Commodity::Names m_commodity = Commodity::kFriendly;
  float m_value = kfMinValue;
  Neighbor* m_a = nullptr;
  Neighbor* m_b = nullptr;
  Neighbor* m_perceived = nullptr;
  // Per-person values by commodity; the persons are ordered by GUID so that scans are stable.
  struct ByGuid {
    bool operator()(const Neighbor* x, const Neighbor* y) const;
  };
  std::map<int32_t, std::shared_ptr<std::map<Neighbor*, float, ByGuid>>> m_perPerson;
  std::map<int32_t, float> m_shared;
};

}  // namespace Simulation::Socializing
