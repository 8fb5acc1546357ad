/*
 * Counts the town's lots, households, persons and likings, turns each count into an error through
 * its tuning, and uses those errors to propose and score story actions. A measure holds either a
 * single value or a histogram over tuned buckets. Demographics owns the measures: Collect refills
 * them and sums their errors, GenerateActions draws actions from measures picked by weighted
 * error, and ScoreAction tries an action on clones and compares the errors. Collect has to come
 * first, because scoring subtracts from the total it stores and a histogram reports no error until
 * Complete has built its curve.
 */
#include "game/simulator/goals/Demographic.h"

#include <cmath>

#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/StoryAction.h"
#include "game/simulator/goals/StoryProgressionManager.h"
#include "game/simulator/needs/DesireCurve.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/RandomUtil.h"
#include "platform/libc/libc.h"

namespace Simulation::StoryProgression {

namespace {

// An ID with no logical lot, or a lot with no owner, gives false, so Collect can walk the whole ID
// range without checking for gaps.
bool IsTownHouseLot(int lot) {
  const LogicalLot* logical = LotsLayout::GetInstance()->GetLogicalLotFromID(lot);
  const AbstractLot* owner = logical != nullptr ? logical->GetOwner() : nullptr;
  return owner != nullptr && owner->IsHouseLot();
}

const Careers::CareerManager* DemographicCareersOf(const Neighbor* person) {
  return person != nullptr ? person->GetCareerManager() : nullptr;
}

// A person without a career manager counts as unemployed, so the rate's divisor still includes
// them when their age counts.
bool DemographicUnemployed(const Neighbor* person) {
  const Careers::CareerManager* careers = DemographicCareersOf(person);
  return careers == nullptr || careers->IsUnemployed();
}

}  // namespace

// Collect and RelationshipLiking both take their persons from here, so the population and the
// number of possible pairs rest on the same people. Objects without a person record, ghosts and
// service NPCs are left out; without a spawner the list is empty.
std::vector<Neighbor*> CountedTuks() {
  std::vector<Neighbor*> out;
  const SpawnerManager* spawner = GetSpawnerManager();
  if (spawner == nullptr) return out;
  for (cXObject* object : spawner->GetAllPeople()) {
    Neighbor* record = object != nullptr ? object->GetNeighbor() : nullptr;
    if (record != nullptr && !record->IsGhost() && !record->IsServiceNPC()) out.push_back(record);
  }
  return out;
}

// ---- Demographic

bool Demographic::AttachTuning(const DemographicTuningTable* table) {
  // A null table or an unknown key leaves m_tuning as it was and returns false, on which the
  // Demographics constructor drops the measure.
  DemographicTuning* tuning = table != nullptr ? table->FindDemographicTuning(GetTuningKey())
                                               : nullptr;
  if (tuning == nullptr) return false;
  m_tuning = tuning;
  return true;
}

StoryAction* Demographic::CreateRandomAction(const std::vector<std::string>& keys) {
  // The remainder below needs at least one key. A key listed twice is drawn about twice as often,
  // so repeats in the tuning act as weights.
  if (keys.empty()) return nullptr;
  const std::string& key = keys[size_t(clib::rand()) % keys.size()];
  return StoryProgressionManager::Instance()->CreateAction(key);
}

// ---- SingleValuedDemographic

float SingleValuedDemographic::GetError() {
  return m_tuning != nullptr ? m_tuning->Evaluate(GetValue()) : 0.0f;
}

StoryAction* SingleValuedDemographic::GetRandomActionItem() const {
  if (m_tuning == nullptr) return nullptr;
  const float slope = m_tuning->GetSlope(GetValue());
  bool decrease;
  if (slope < 0.0f)
    decrease = true;
  else if (slope > 0.0f)
    decrease = false;
  else
    decrease = RandomUtil::CoinFlip();
  // The chosen list may be empty; the result is then null, and GenerateActions simply uses up one
  // attempt.
  return CreateRandomAction(decrease ? m_tuning->GetDecreaseActions()
                                     : m_tuning->GetIncreaseActions());
}

// ---- HistogramDemographic

HistogramDemographic::HistogramDemographic(const HistogramDemographic& other)
    : Demographic(other),
      m_buckets(other.m_buckets),
      m_values(other.m_values),
      m_totalWidth(other.m_totalWidth),
      m_totalCount(other.m_totalCount),
      m_scaledCount(other.m_scaledCount),
      m_curve(other.m_curve != nullptr ? other.m_curve->Clone() : nullptr),
      m_area(other.m_area) {}

HistogramDemographic::~HistogramDemographic() = default;

// Keeps the buckets and the tuning and drops only the counts and the curve, so the next collection
// can start at once. GetError gives 0 until Complete runs again.
void HistogramDemographic::Clear() {
  for (float& v : m_values) v = 0.0f;
  m_totalCount = 0;
  m_scaledCount = 0.0f;
  m_curve.reset();
  m_area = 0.0f;
}

float HistogramDemographic::GetError() {
  if (m_curve == nullptr || m_tuning == nullptr) return 0.0f;
  // Dividing by the area lets histograms of different totals be compared with the same tuning. An
  // empty histogram has no area and passes a scale of 0 instead of dividing by zero.
  return m_tuning->Evaluate(m_curve.get(), m_area != 0.0f ? 1.0f / m_area : 0.0f);
}

void HistogramDemographic::Complete() {
  const float s = m_totalCount > 0 ? 1.0f / float(m_totalCount) : 0.0f;
  std::vector<EVec2> points;
  points.reserve(m_buckets.size() * 2);
  for (size_t i = 0; i < m_buckets.size(); ++i) {
    points.emplace_back(m_buckets[i].lower, s * m_values[i]);
    points.emplace_back(m_buckets[i].upper, s * m_values[i]);
  }
  m_curve = std::make_unique<DesireCurve>(points);
  m_area = m_curve->RegionUnder();
}

StoryAction* HistogramDemographic::GetRandomActionItem() const {
  if (m_tuning == nullptr) return nullptr;
  return CreateRandomAction(RandomUtil::CoinFlip() ? m_tuning->GetDecreaseActions()
                                                   : m_tuning->GetIncreaseActions());
}

// Besides the tuning itself a histogram needs bucket bounds; with none it reports failure although
// m_tuning is already set.
bool HistogramDemographic::AttachTuning(const DemographicTuningTable* table) {
  if (!Demographic::AttachTuning(table)) return false;
  const std::vector<EVec2>& pairs = m_tuning->GetBuckets();
  if (pairs.empty()) return false;
  std::vector<Bucket> buckets;
  for (const EVec2& p : pairs) buckets.push_back({p.x, p.y, p.x, p.y - p.x});
  return SetBuckets(buckets);
}

bool HistogramDemographic::SetBuckets(const std::vector<Bucket>& buckets) {
  m_buckets = buckets;
  m_totalWidth = 0.0f;
  for (const Bucket& b : m_buckets) m_totalWidth += b.width;
  m_values.assign(m_buckets.size(), 0.0f);
  m_totalCount = 0;
  return true;
}

// Binary search, so the buckets must be in ascending order without overlaps. The lower bound
// belongs to a bucket and the upper does not: with buckets 2 to 3 and 3 to 5, the value 3 falls in
// the second and 5 gives -1. Values in a gap between buckets, and an empty bucket list, also give
// -1.
int HistogramDemographic::BucketIndex(float x) const {
  int lo = 0, hi = int(m_buckets.size()) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const Bucket& b = m_buckets[size_t(mid)];
    if (x < b.lower)
      hi = mid - 1;
    else if (x >= b.upper)
      lo = mid + 1;
    else
      return mid;
  }
  return -1;
}

void HistogramDemographic::AddItem(float x) { AddMultipleItems(x, 1); }

void HistogramDemographic::AddMultipleItems(float x, int n) {
  const int i = BucketIndex(x);
  if (i < 0 || n <= 0) return;
  // Items are stored as a density, so wide buckets do not look fuller than narrow ones: 4 items in
  // a bucket of width 2 add 2. A bucket that was found has its upper bound above its lower, so the
  // width from AttachTuning is not zero here.
  const float step = float(n) / m_buckets[size_t(i)].width;
  m_totalCount += n;
  m_values[size_t(i)] += step;
  m_scaledCount += step;
}

void HistogramDemographic::RemoveItem(float x) {
  const int i = BucketIndex(x);
  if (i < 0) return;
  const float step = 1.0f / m_buckets[size_t(i)].width;
  // An item that was not counted must not push the bucket or the totals below zero; in that case
  // nothing at all changes, which keeps the three counts in step.
  if (m_values[size_t(i)] < step || m_scaledCount < step || m_totalCount <= 0) return;
  m_totalCount -= 1;
  m_values[size_t(i)] -= step;
  m_scaledCount -= step;
}

// ---- The kinds

void LotDensity::Add(int lot) {
  if (IsTownHouseLot(lot)) ++m_lots;
}

// Counts households and not lots, so two households sharing a town lot would add 2.
void LotDensity::Add(FamilyImpl* household) {
  if (household != nullptr && !LotsLayout::IsLotOutOfTown(household->GetHouseNumber()))
    ++m_occupied;
}

void LotDensity::Add(HouseholdCreationSpec& spec) {
  // A new spec starts on an out-of-town lot and so counts only once it has been given a lot in
  // town.
  if (!LotsLayout::IsLotOutOfTown(spec.lot)) ++m_occupied;
}

void LotDensity::Remove(FamilyImpl* household) {
  if (household != nullptr && !LotsLayout::IsLotOutOfTown(household->GetHouseNumber()))
    --m_occupied;
}

bool LotDensity::AllowMoreStoryProgressionMoveIns() const {
  // Both limits must hold, and the percentage is cut to a whole number. With 40 lots and 36
  // occupied, 4 are free but 10 percent is not above 10, so the answer is no; with 35 occupied, 5
  // are free and 12 percent allows it. The first test also rejects a town without lots before the
  // division.
  const int32_t free = m_lots - m_occupied;
  if (free <= 3) return false;
  return 100 * free / m_lots > 10;
}

void PopulationDensity::Add(int lot) {
  if (IsTownHouseLot(lot)) ++m_lots;
}

void PopulationDensity::Add(Neighbor* person) {
  if (person != nullptr) ++m_persons;
}

void PopulationDensity::Add(TukCreationSpec& spec) { ++m_persons; }

void PopulationDensity::Remove(Neighbor* person) {
  if (person != nullptr) --m_persons;
}

void EmploymentRate::Add(Neighbor* person) {
  if (person == nullptr || !Counts(person->GetAgeType())) return;
  ++m_persons;
  if (!DemographicUnemployed(person)) ++m_employed;
}

void EmploymentRate::Add(TukCreationSpec& spec) {
  if (!Counts(spec.ageType)) return;
  ++m_persons;
  if (spec.fullTimeCareer != Careers::CareerDataManager::cUnemployedCareerID ||
      spec.partTimeCareer != Careers::CareerDataManager::cUnemployedCareerID)
    ++m_employed;
}

// Reads the age and job as they are now, so it must be called before an action changes them. A
// person added as jobless and removed after being hired would leave m_employed one too low.
void EmploymentRate::Remove(Neighbor* person) {
  if (person == nullptr || !Counts(person->GetAgeType())) return;
  --m_persons;
  if (!DemographicUnemployed(person)) --m_employed;
}

void GenderBalance::Add(Neighbor* person) {
  if (person == nullptr) return;
  ++m_persons;
  if (person->IsMale()) ++m_males;
}

void GenderBalance::Add(TukCreationSpec& spec) {
  ++m_persons;
  if (spec.male) ++m_males;
}

void GenderBalance::Remove(Neighbor* person) {
  if (person == nullptr) return;
  --m_persons;
  if (person->IsMale()) --m_males;
}

void FamilySize::Add(FamilyImpl* household) {
  // Unborn children count towards the size, so a couple expecting one child is entered as 3.
  // Remove uses the same count and has to see the household unchanged to hit the same bucket.
  if (household != nullptr && !household->IsUnusableFamily())
    AddItem(float(household->CountMembersIncludingPregnancy()));
}

void FamilySize::Remove(FamilyImpl* household) {
  if (household != nullptr && !household->IsUnusableFamily())
    RemoveItem(float(household->CountMembersIncludingPregnancy()));
}

void CareerLevel::Add(Neighbor* person) {
  const Careers::CareerManager* careers = DemographicCareersOf(person);
  // The same false goes to both career calls, so the level entered belongs to the job that was
  // tested.
  if (careers != nullptr && !careers->IsUnemployed(false) && person->IsYoungAdultOrAbove())
    AddItem(float(careers->GetJobLevel(false)));
}

void CareerLevel::Add(TukCreationSpec& spec) {
  if (spec.fullTimeCareer != Careers::CareerDataManager::cUnemployedCareerID)
    AddItem(float(spec.fullTimeLevel));
}

void CareerLevel::Remove(Neighbor* person) {
  const Careers::CareerManager* careers = DemographicCareersOf(person);
  if (careers != nullptr && !careers->IsUnemployed(false) && person->IsYoungAdultOrAbove())
    RemoveItem(float(careers->GetJobLevel(false)));
}

// The manager stores no entry for people who never met, so the shortfall against the number of
// possible pairs is entered as likings of 0. For example, 5 persons make 10 pairs; with 4 entries
// found, 6 zeros are added. Without a relationship manager all pairs count as 0.
void RelationshipLiking::CustomCollect() {
  const Socializing::RelationshipManager* relationships = GetRelationshipManager();
  const std::vector<Neighbor*> persons = CountedTuks();
  const int64_t k = int64_t(persons.size());
  int64_t n = 0;
  if (relationships != nullptr) {
    for (const Neighbor* person : persons) {
      const Socializing::TukRelationships* map = relationships->GetTukRelationships(person);
      if (map == nullptr) continue;
      for (const auto& entry : *map) {
        if (entry.second == nullptr) continue;
        AddItem(entry.second->GetLTR()->GetLiking());
        ++n;
      }
    }
  }
  // With no persons or just one the product is 0, so nothing is added. The 64-bit type keeps the
  // product from overflowing in a large town.
  const int64_t pairs = k * (k - 1) / 2;
  if (n < pairs) AddMultipleItems(0.0f, int(pairs - n));
}

// ---- Demographics

Demographics::Demographics(const DemographicTuningTable* table) {
  Demographic* made[] = {new LotDensity,   new PopulationDensity, new AdultEmploymentRate,
                         new ElderEmploymentRate, new GenderBalance, new FamilySize,
                         new RelationshipLiking, new CareerLevel};
  // Only measures with tuning are kept, and m_all owns them. m_lotDensity and the lists by
  // interest hold borrowed pointers into the same set, and one measure may stand in several lists.
  for (Demographic* d : made) {
    if (!d->AttachTuning(table)) {
      delete d;
      continue;
    }
    m_all.push_back(d);
    if (auto* density = dynamic_cast<LotDensity*>(d)) m_lotDensity = density;
  }
  for (Demographic* d : m_all) {
    const unsigned interests = d->GetInterestSet();
    if (interests & Demographic::kPersons) m_persons.push_back(d);
    if (interests & Demographic::kHouseholds) m_households.push_back(d);
    if (interests & Demographic::kLots) m_lots.push_back(d);
    if (interests & Demographic::kRelationships) m_relationships.push_back(d);
  }
}

Demographics::~Demographics() {
  for (Demographic* d : m_all) delete d;
}

void Demographics::Clear() {
  for (Demographic* d : m_all) d->Clear();
}

void Demographics::Collect() {
  Clear();
  for (int lot = 1; lot <= LotsLayout::kLastLotID; ++lot)
    for (Demographic* d : m_lots) d->Add(lot);
  if (const Neighborhood* hood = GetNeighborhood()) {
    for (FamilyImpl* household : hood->GetFamilyList()) {
      if (household == nullptr || household->IsUnusableFamily()) continue;
      for (Demographic* d : m_households) d->Add(household);
    }
  }
  for (Neighbor* person : CountedTuks())
    for (Demographic* d : m_persons) d->Add(person);
  // CustomCollect comes before Complete, because RelationshipLiking adds its items there and the
  // curve has to include them. The errors are summed only after every measure is complete.
  for (Demographic* d : m_all) {
    d->CustomCollect();
    d->Complete();
  }
  m_totalError = 0.0f;
  for (Demographic* d : m_all)
    if (d->IsValid()) m_totalError += d->GetError();
}

// Makes up to 10 passes of 5 attempts, so at most 50 actions are appended. Invalid ones are
// deleted here; those put in out are left for the caller to own. The factors last for this call
// only.
void Demographics::GenerateActions(std::vector<StoryAction*>& out) {
  std::vector<float> factors(m_all.size(), 1.0f);
  for (int pass = 0; pass < 10; ++pass) {
    Demographic* d = GetBadDemographic(factors);
    if (d == nullptr) break;
    for (int attempt = 0; attempt < 5; ++attempt) {
      StoryAction* action = d->GetRandomActionItem();
      if (action == nullptr) continue;
      if (action->IsValid())
        out.push_back(action);
      else
        delete action;
    }
  }
}

// Picks a measure at random with weights that grow with its error, and halves its factor so that
// later passes turn to others. After three picks a measure counts with an eighth of its error.
Demographic* Demographics::GetBadDemographic(std::vector<float>& factors) {
  if (m_all.empty()) return nullptr;
  std::vector<float> weights(m_all.size());
  for (size_t i = 0; i < m_all.size(); ++i)
    weights[i] = m_all[i]->GetError() * (i < factors.size() ? factors[i] : 1.0f);
  RandomUtil::ExponentiateWeights(weights, 10.0f, 60.0f);
  const size_t i = size_t(RandomUtil::GetWeightedIndex(weights));
  if (i < factors.size()) factors[i] *= 0.5f;
  return m_all[i];
}

// Estimates how much an action would lower the total error without touching the town. An action
// with no positive multiplier scores 0 before any cloning is done.
float Demographics::ScoreAction(StoryAction* action, float factor) {
  if (action == nullptr) return 0.0f;
  const float m = action->GetMultiplier() * factor;
  if (m <= 0.0f) return 0.0f;
  // The clones take the same valid measures that Collect summed, so the errors before and after
  // can be subtracted. They are deleted once their error has been read.
  std::vector<Demographic*> copies;
  for (Demographic* d : m_all)
    if (d->IsValid())
      if (Demographic* copy = d->Clone()) copies.push_back(copy);
  action->UpdateDemographics(copies);
  float after = 0.0f;
  for (Demographic* copy : copies) {
    copy->Complete();
    after += copy->GetError();
    delete copy;
  }
  const ActionTuning* tuning = action->GetTuning();
  const float multiplier = tuning != nullptr ? tuning->GetMultiplier() : 1.0f;
  // The random margin makes equally good actions score differently from one call to the next.
  const float margin = RandomUtil::RandomFloatGaussianDistribution(0.005f, 0.005f);
  const float raw = m * (m_totalError - after) * multiplier - margin;
  // The exponential favours large gains, and subtracting 1 makes the score start from 0. With a
  // multiplier of 1, an error falling from 0.5 to 0.4 and a margin of 0.005, raw is 0.095 and the
  // score about 0.77.
  return raw > 0.0f ? std::exp(60.0f * raw / 10.0f) - 1.0f : 0.0f;
}

// Without tuning for the lot density the measure was dropped by the constructor, and move-ins are
// refused.
bool Demographics::AllowMoreStoryProgressionMoveIns() const {
  return m_lotDensity != nullptr && m_lotDensity->AllowMoreStoryProgressionMoveIns();
}

}  // namespace Simulation::StoryProgression
