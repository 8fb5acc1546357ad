/*
 * Turns social interactions between two persons into a named context. The tuning part maps a
 * commodity and its value to a context through database rows; the context part keeps the values.
 * An interaction enters through Update, which changes the actor's value, lets InternalUpdate reset
 * the competing ones, then has UpdateCurrentSTC pick the strongest and look up its name. That
 * order matters, because the scan must see the values after the reset. Commodity definitions
 * decide whether a value belongs to one person or to the pair, and GetSTC and SetSTC hide that
 * difference. DoStream saves and restores the whole state.
 */
#include "game/simulator/social/ShortTermContext.h"

#include <algorithm>

#include "engine/resource/ERQuickdata.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/social/NameToIdTables.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManagerData.h"

namespace Simulation::Socializing {

namespace {

constexpr int kStcNeverDullReward = 6;
// Compared with the current value in UpdateOnApologize: from this value on the apology halves it,
// below it the actor's Friendly is set to kApologyFriendly.
constexpr float kApologyThreshold = 100.0f;
constexpr float kApologyFriendly = 10.0f;

// Null without a relationship manager; callers then fall back to "OK", no commodity, zero or
// false.
const ShortTermContextQuickData* StcTuning() {
  const RelationshipManager* manager = GetRelationshipManager();
  return manager != nullptr ? manager->GetShortTermContextQuickData() : nullptr;
}

const CommodityDefQuickData* StcCommodityDefs() {
  const SocialManagerData* data = GetSocialManagerData();
  return data != nullptr ? &data->GetCommodityDefQuickData() : nullptr;
}

// GUID 0 stands for "no person", matching what StcGuidOf returns for null, so an absent person
// survives saving and loading as null.
Neighbor* StcFindByGuid(int32_t guid) {
  Neighborhood* town = GetNeighborhood();
  return town != nullptr && guid != 0 ? town->FindNeighborByGUID(guid) : nullptr;
}

int32_t StcGuidOf(const Neighbor* person) { return person != nullptr ? person->GetGUID() : 0; }

}  // namespace

// ---- Tuning ---------------------------------------------------------------------------------

ShortTermContextQuickData::ShortTermContextQuickData(const ERQuickdata* database) {
  const ERQTable<SocialSTCData>* table = nullptr;
  if (database == nullptr || !database->GetTable<SocialSTCData>("SocialSTCData", &table)) return;
  const QuickdataRows<SocialSTCData> rows(*database, table);
  for (int i = 0; i < rows.Count(); ++i) {
    const SocialSTCData& row = rows[i];
    const char* name = TextInImage(*database, row.stcName.get());
    const char* commodity = TextInImage(*database, row.commodityName.get());
    const int stc = STC::ConvertNameToId(name);
    if (stc == 0) continue;
    // The entry points at the row instead of copying it, so the row data must stay alive as long
    // as this object does.
    m_rows[stc] = Entry{&row, static_cast<Commodity::Names>(Commodity::ConvertNameToId(commodity))};
  }
}

const SocialSTCData* ShortTermContextQuickData::GetSTCData(STC::Names stc) const {
  auto found = m_rows.find(stc);
  return found != m_rows.end() ? found->second.row : nullptr;
}

Commodity::Names ShortTermContextQuickData::GetSTCCommodity(STC::Names stc) const {
  auto found = m_rows.find(stc);
  return found != m_rows.end() ? found->second.commodity : Commodity::kNone;
}

STC::Names ShortTermContextQuickData::GetSTCForCommodity(Commodity::Names commodity,
                                                         float value) const {
  if (commodity == Commodity::kNone || commodity == Commodity::kNeutral) return STC::kOK;
  // The clamp brings any larger value down to 10000. Since the range test below excludes maxValue,
  // a top row needs a maxValue above 10000 to hold that value, such as [100, 10001).
  value = std::clamp(value, ShortTermContext::kfMinValue, ShortTermContext::kfMaxValue);
  for (const auto& [stc, entry] : m_rows) {
    if (entry.commodity != commodity) continue;
    if (float(uint32_t(entry.row->minValue)) <= value &&
        value < float(uint32_t(entry.row->maxValue)))
      return static_cast<STC::Names>(stc);
  }
  return STC::kOK;
}

STC::Names ShortTermContextQuickData::GetPreviousSTC(STC::Names stc) const {
  auto found = m_rows.find(stc);
  if (found == m_rows.end()) return STC::kNone;
  // One below the row's lower bound falls into the row beneath it: for [50, 200) the lookup uses
  // 49 and finds [2, 50). For [2, 50) it uses 1, which is still a legal value, so the result is
  // "OK" when no row covers it, not none.
  const float value = float(uint32_t(found->second.row->minValue)) - 1.0f;
  if (value < ShortTermContext::kfMinValue) return STC::kNone;
  return GetSTCForCommodity(found->second.commodity, value);
}

STC::Names ShortTermContextQuickData::GetNextSTC(STC::Names stc) const {
  auto found = m_rows.find(stc);
  if (found == m_rows.end()) return STC::kNone;
  // The mirror of GetPreviousSTC: for [2, 50) the lookup uses 51 and finds [50, 200). The test
  // against kfMaxValue must come before the lookup, whose clamp would otherwise pull the value
  // back into range and return the top row itself.
  const float value = float(uint32_t(found->second.row->maxValue)) + 1.0f;
  if (value > ShortTermContext::kfMaxValue) return STC::kNone;
  return GetSTCForCommodity(found->second.commodity, value);
}

float ShortTermContextQuickData::GetLikingChange(STC::Names stc, float liking) const {
  const SocialSTCData* row = GetSTCData(stc);
  if (row == nullptr) return 0.0f;
  // The two thresholds split liking into three bands, and a liking equal to a threshold belongs to
  // the band above it.
  if (liking < float(int32_t(row->likingThresholdLow))) return row->likingChangeLow;
  if (liking < float(int32_t(row->likingThresholdHigh))) return row->likingChangeMid;
  return row->likingChangeHigh;
}

// ---- The context ----------------------------------------------------------------------------

bool ShortTermContext::ByGuid::operator()(const Neighbor* x, const Neighbor* y) const {
  const int32_t gx = StcGuidOf(x), gy = StcGuidOf(y);
  // Two different persons may give the same GUID, and null gives 0 as well. The pointer comparison
  // keeps such keys apart, and std::less orders unrelated pointers reliably. A stored person's
  // GUID must not change, or the map loses its order.
  if (gx != gy) return gx < gy;
  return std::less<const Neighbor*>()(x, y);
}

ShortTermContext::ShortTermContext(Neighbor* a, Neighbor* b) : m_a(a), m_b(b), m_perceived(a) {
  Initialize();
}

float ShortTermContext::Clamp(float value) { return std::clamp(value, kfMinValue, kfMaxValue); }

bool ShortTermContext::IsShared(Commodity::Names commodity) {
  const CommodityDefQuickData* defs = StcCommodityDefs();
  const SocialCommodityDefData* row =
      defs != nullptr ? defs->GetSocialCommodityDef(commodity) : nullptr;
  return row != nullptr && row->isShared != 0;
}

void ShortTermContext::Initialize() {
  const CommodityDefQuickData* defs = StcCommodityDefs();
  if (defs == nullptr) return;
  // Entering each defined commodity at the minimum is not needed for reading, as GetSTC returns
  // the minimum for a missing entry, but it makes the entries present when the context is saved.
  for (auto it = defs->CommodityDefDataMapBegin(); it != defs->CommodityDefDataMapEnd(); ++it) {
    const auto commodity = static_cast<Commodity::Names>(it->first);
    if (it->second->isShared != 0) {
      m_shared[commodity] = kfMinValue;
    } else {
      SetSTC(commodity, m_a, kfMinValue);
      SetSTC(commodity, m_b, kfMinValue);
    }
  }
}

float ShortTermContext::GetSTC(Commodity::Names commodity, const Neighbor* person) const {
  if (IsShared(commodity)) {
    auto found = m_shared.find(commodity);
    return found != m_shared.end() ? found->second : kfMinValue;
  }
  auto values = m_perPerson.find(commodity);
  if (values == m_perPerson.end() || values->second == nullptr) return kfMinValue;
  // The map's keys are non-const pointers, so the cast only serves the lookup; the person is not
  // modified.
  auto found = values->second->find(const_cast<Neighbor*>(person));
  return found != values->second->end() ? found->second : kfMinValue;
}

void ShortTermContext::SetSTC(Commodity::Names commodity, const Neighbor* person, float value) {
  value = Clamp(value);
  if (IsShared(commodity)) {
    m_shared[commodity] = value;
    return;
  }
  auto& values = m_perPerson[commodity];
  // The inner map is created on the first write, which also covers commodities without a
  // definition that Initialize did not visit.
  if (values == nullptr) values = std::make_shared<std::map<Neighbor*, float, ByGuid>>();
  (*values)[const_cast<Neighbor*>(person)] = value;
}

STC::Names ShortTermContext::GetSTCForCommodity(Commodity::Names commodity,
                                                const Neighbor* person) const {
  const ShortTermContextQuickData* tuning = StcTuning();
  return tuning != nullptr ? tuning->GetSTCForCommodity(commodity, GetSTC(commodity, person))
                           : STC::kOK;
}

void ShortTermContext::Update(Neighbor* actor, Neighbor* other, Commodity::Names commodity,
                              float strength) {
  // Neutral works on the current commodity and ignores strength. A positive one is halved and
  // given to the actor, so 51 becomes 25.5; one that is not positive keeps its value here. This
  // must read m_commodity and m_value before UpdateCurrentSTC replaces them.
  if (commodity == Commodity::kNeutral) {
    const CommodityDefQuickData* defs = StcCommodityDefs();
    if (defs != nullptr && defs->IsCommodityPositive(m_commodity))
      SetSTC(m_commodity, actor, m_value * 0.5f);
    // InternalUpdate must spare the current commodity, not Neutral; otherwise the value just
    // halved would be reset.
    commodity = m_commodity;
  } else {
    const Simulation::LifetimeRewardManager* rewards =
        actor != nullptr ? actor->GetLifetimeRewardManager() : nullptr;
    // Returning here skips the reset of the other commodities too, so a Boring interaction by such
    // an actor leaves the context as it was.
    if (commodity == Commodity::kBoring && rewards != nullptr &&
        rewards->HasLifetimeReward(kStcNeverDullReward))
      return;
    // Strength adds to the stored value, which starts at 1, so a first interaction of strength 50
    // gives 51. For a shared commodity both calls use the pair's value, whoever acts.
    SetSTC(commodity, actor, GetSTC(commodity, actor) + strength);
  }
  InternalUpdate(actor, other, commodity);
  UpdateCurrentSTC();
}

void ShortTermContext::InternalUpdate(Neighbor* actor, Neighbor* other,
                                      Commodity::Names commodity) {
  const CommodityDefQuickData* defs = StcCommodityDefs();
  if (defs == nullptr) return;
  // Walks the definitions, not the stored values, so a commodity without a definition is not
  // reset.
  for (auto it = defs->CommodityDefDataMapBegin(); it != defs->CommodityDefDataMapEnd(); ++it) {
    const auto d = static_cast<Commodity::Names>(it->first);
    if (it->second->isShared != 0) {
      if (d != commodity) m_shared[d] = kfMinValue;
      continue;
    }
    // The actor keeps the commodity just used, while the other person loses it too. An answer in
    // kind therefore moves the lead: after A reaches 51, B's answer of 10 leaves A at 1 and B at
    // 11.
    if (d != commodity) SetSTC(d, actor, kfMinValue);
    SetSTC(d, other, kfMinValue);
  }
}

void ShortTermContext::UpdateCurrentSTC() {
  float best = kfMinValue;
  Commodity::Names bestCommodity = Commodity::kNone;
  Neighbor* bestPerson = nullptr;
  bool bestShared = false;
  for (const auto& [commodity, values] : m_perPerson) {
    if (values == nullptr) continue;
    for (const auto& [person, value] : *values) {
      // The strict comparison starting from the minimum means a value of 1 does not count as a
      // context. On a tie the earlier entry stays: lower commodity code first, then lower GUID,
      // and per-person values before shared ones.
      if (value > best) {
        best = value;
        bestCommodity = static_cast<Commodity::Names>(commodity);
        bestPerson = person;
        bestShared = false;
      }
    }
  }
  for (const auto& [commodity, value] : m_shared) {
    if (value > best) {
      best = value;
      bestCommodity = static_cast<Commodity::Names>(commodity);
      bestPerson = nullptr;
      bestShared = true;
    }
  }
  if (bestCommodity == Commodity::kNone) {
    m_commodity = Commodity::kFriendly;
    m_current = STC::kOK;
    return;
  }
  m_commodity = bestCommodity;
  m_value = best;
  if (bestShared) {
    const HouseholdServices& services = GetHouseholdServices();
    Neighbor* selected =
        services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
    // A shared value belongs to nobody in particular, so the selected person is taken if they are
    // one of the pair, and A otherwise.
    m_perceived = selected != nullptr && (selected == m_a || selected == m_b) ? selected : m_a;
  } else {
    m_perceived = bestPerson;
  }
  // For a shared commodity bestPerson is null, which is fine because GetSTC ignores the person
  // there.
  m_current = GetSTCForCommodity(bestCommodity, bestPerson);
}

void ShortTermContext::UpdateOnApologize(Neighbor* actor, Neighbor* other) {
  // A current value of exactly 100 is halved to 50; with Friendly current at 99.9, the actor's
  // Friendly becomes 10 instead.
  if (m_value >= kApologyThreshold)
    SetSTC(m_commodity, actor, m_value * 0.5f);
  else
    SetSTC(Commodity::kFriendly, actor, kApologyFriendly);
  InternalUpdate(actor, other, m_commodity);
  UpdateCurrentSTC();
}

void ShortTermContext::UndoCurrentSTC(STC::Names stc, Neighbor* person, float value) {
  const ShortTermContextQuickData* tuning = StcTuning();
  const Commodity::Names commodity =
      tuning != nullptr ? tuning->GetSTCCommodity(stc) : Commodity::kNone;
  value = Clamp(value);
  // The context is set from the given value without a scan, so it holds even if another commodity
  // is stronger; the next UpdateCurrentSTC chooses by strength again. The perceived person stays
  // unchanged.
  m_value = value;
  SetSTC(commodity, person, value);
  m_commodity = commodity;
  m_current = tuning != nullptr ? tuning->GetSTCForCommodity(commodity, value) : STC::kOK;
}

bool ShortTermContext::IsMaximumSTCForCommodity(STC::Names stc, float value) const {
  const ShortTermContextQuickData* tuning = StcTuning();
  const SocialSTCData* row = tuning != nullptr ? tuning->GetSTCData(stc) : nullptr;
  // Both bounds count as inside here, unlike in the tuning lookup: 50 passes for a row [2, 50),
  // though that lookup gives 50 to the next row.
  return row != nullptr && float(uint32_t(row->minValue)) <= value &&
         value <= float(uint32_t(row->maxValue));
}

int ShortTermContext::GetRangeOfSTC(STC::Names stc) const {
  const ShortTermContextQuickData* tuning = StcTuning();
  const SocialSTCData* row = tuning != nullptr ? tuning->GetSTCData(stc) : nullptr;
  return row != nullptr ? int(uint32_t(row->maxValue) - uint32_t(row->minValue)) : 0;
}

float ShortTermContext::GetDeltaForDesiredSTC(Neighbor* person, STC::Names stc,
                                              Commodity::Names& out) const {
  const ShortTermContextQuickData* tuning = StcTuning();
  const SocialSTCData* row = tuning != nullptr ? tuning->GetSTCData(stc) : nullptr;
  out = tuning != nullptr ? tuning->GetSTCCommodity(stc) : Commodity::kNone;
  if (row == nullptr) return 0.0f;
  // Measured to the row's upper bound, so a person at 1 gets 49 for [2, 50), and a person already
  // above the bound gets a negative number.
  return float(uint32_t(row->maxValue)) - GetSTC(out, person);
}

bool ShortTermContext::IsPositive() const {
  const CommodityDefQuickData* defs = StcCommodityDefs();
  return defs != nullptr && defs->IsCommodityPositive(m_commodity);
}

void ShortTermContext::DoStream(ReconBuffer* stream, int version) {
  (void)version;
  const bool reading = stream->IsReading();
  // The same calls serve both directions: the locals carry the members out when writing and
  // receive the stream's values when reading. The order of the calls is the save layout and must
  // match for both.
  int32_t current = m_current, commodity = m_commodity;
  stream->Recon32(&current);
  stream->Recon32(&commodity);
  stream->ReconFloat(&m_value);
  int32_t guidA = StcGuidOf(m_a), guidB = StcGuidOf(m_b), guidPerceived = StcGuidOf(m_perceived);
  stream->Recon32(&guidA);
  stream->Recon32(&guidB);
  stream->Recon32(&guidPerceived);
  if (reading) {
    m_current = static_cast<STC::Names>(current);
    m_commodity = static_cast<Commodity::Names>(commodity);
    // The persons must already be findable in the neighborhood at this point. They are also
    // resolved before the values below, which are attached by comparing GUIDs with these two.
    m_a = StcFindByGuid(guidA);
    m_b = StcFindByGuid(guidB);
    m_perceived = guidPerceived == guidB ? m_b : guidPerceived == guidA ? m_a : nullptr;
  }
  // Per-person values.
  int32_t count = static_cast<int32_t>(m_perPerson.size());
  stream->Recon32(&count);
  if (reading) {
    m_perPerson.clear();
    if (!stream->CountFits(count)) return;
    for (int32_t i = 0; i < count && !stream->Failed(); ++i) {
      int32_t code = 0, persons = 0;
      stream->Recon32(&code);
      stream->Recon32(&persons);
      if (!stream->CountFits(persons)) return;
      for (int32_t p = 0; p < persons && !stream->Failed(); ++p) {
        int32_t guid = 0;
        float value = kfMinValue;
        stream->Recon32(&guid);
        stream->ReconFloat(&value);
        Neighbor* person = guid == guidA ? m_a : guid == guidB ? m_b : nullptr;
        // The GUID and value have already been consumed, so dropping the entry keeps the stream
        // aligned with the next one.
        if (person == nullptr) continue;
        auto& values = m_perPerson[code];
        if (values == nullptr) values = std::make_shared<std::map<Neighbor*, float, ByGuid>>();
        (*values)[person] = Clamp(value);
      }
    }
  } else {
    for (auto& [code, values] : m_perPerson) {
      int32_t c = code;
      int32_t persons = values != nullptr ? static_cast<int32_t>(values->size()) : 0;
      stream->Recon32(&c);
      stream->Recon32(&persons);
      // A count of 0 has been written for this commodity, so a reader expects no persons to
      // follow.
      if (values == nullptr) continue;
      for (auto& [person, value] : *values) {
        int32_t guid = StcGuidOf(person);
        stream->Recon32(&guid);
        stream->ReconFloat(&value);
      }
    }
  }
  // Shared values.
  count = static_cast<int32_t>(m_shared.size());
  stream->Recon32(&count);
  if (reading) {
    m_shared.clear();
    if (!stream->CountFits(count)) return;
    for (int32_t i = 0; i < count && !stream->Failed(); ++i) {
      int32_t code = 0;
      float value = kfMinValue;
      stream->Recon32(&code);
      stream->ReconFloat(&value);
      m_shared[code] = Clamp(value);
    }
  } else {
    for (auto& [code, value] : m_shared) {
      int32_t c = code;
      stream->Recon32(&c);
      stream->ReconFloat(&value);
    }
  }
}

}  // namespace Simulation::Socializing
