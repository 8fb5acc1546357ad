#include "game/simulator/needs/LifeSpan.h"

#include <vector>

#include "base/memory/QvHeap.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Neighbor.h"

const int LifeSpan::s_ageSpan[kSettingCount][kSpanCount] = {
    {2, 7, 7, 11, 11, 10}, {2, 7, 7, 11, 11, 10}, {2, 7, 7, 11, 11, 10}};
LifeSpan* LifeSpan::s_pLifeSpan = nullptr;

namespace {

// The span index of an age-type bit, or -1.
int SpanOfAgeType(unsigned int ageType) {
  for (int i = 0; i < LifeSpan::kSpanCount; ++i)
    if (ageType == (1u << i)) return i;
  return -1;
}

}  // namespace

LifeSpan* LifeSpan::GetSingleton() {
  if (s_pLifeSpan == nullptr) s_pLifeSpan = new (MainHeap()) LifeSpan();
  return s_pLifeSpan;
}

void LifeSpan::DestroySingleton() {
  delete s_pLifeSpan;
  s_pLifeSpan = nullptr;
}

void LifeSpan::SetLifespan(eLifeSpan value) {
  if (value < kLifeSpanShort || value > kLifeSpanLong) {
    m_lifeSpan = kLifeSpanNormal;
    return;
  }
  if (value == m_lifeSpan) return;
  ChangeAgeOfAllPeople(value);
  m_lifeSpan = value;
}

int LifeSpan::GetCumulativeAge(int span) const {
  if (span < 0 || span >= kSpanCount) return 0;
  int days = 0;
  for (int i = 0; i < span; ++i) days += s_ageSpan[m_lifeSpan][i];
  return days;
}

int LifeSpan::GetStartingAge(unsigned int ageType) const {
  const int span = SpanOfAgeType(ageType);
  return span < 0 ? 0 : GetCumulativeAge(span);
}

int LifeSpan::GetEndingAge(unsigned int ageType) const {
  const int span = SpanOfAgeType(ageType);
  if (span < 0 || span == kSpanElder) return GetMaximumAge();
  return GetCumulativeAge(span + 1);
}

int LifeSpan::GetMaximumAge() const {
  int days = 0;
  for (int i = 0; i < kSpanCount; ++i) days += s_ageSpan[m_lifeSpan][i];
  return days;
}

void LifeSpan::ChangeAgeOfAllPeople(eLifeSpan newSpan) {
  SpawnerManager* spawner = GetSpawnerManager();
  const eLifeSpan oldSpan = m_lifeSpan;
  if (spawner != nullptr) {
    // A copy: setting an age may reach code that asks the spawner for its persons again.
    const std::vector<cXObject*> people = spawner->GetAllPeople();
    for (cXObject* person : people) {
      Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
      if (record == nullptr) continue;
      m_lifeSpan = oldSpan;
      const uint32_t ageType = record->GetAgeType();
      const int age = record->GetNeighborPersonData(PersistentData::kAgeInDays);
      const int oldStart = GetStartingAge(ageType), oldEnd = GetEndingAge(ageType);
      m_lifeSpan = newSpan;
      const int newStart = GetStartingAge(ageType), newEnd = GetEndingAge(ageType);
      if (oldEnd == oldStart) continue;
      // The same fraction of the age group, truncated toward zero. Whole numbers keep it exact:
      // in floating point a fraction such as 3/7 times 7 may fall just short of 3 and lose a day,
      // so equal settings would age persons.
      const int moved = newStart + (newEnd - newStart) * (age - oldStart) / (oldEnd - oldStart);
      record->SetNeighborPersonData(PersistentData::kAgeInDays, static_cast<short>(moved));
    }
  }
  m_lifeSpan = newSpan;
}

void LifeSpan::DoStream(ReconBuffer* b, int version) {
  if (version < 192) return;
  int value = m_lifeSpan;
  b->Recon32(&value);
  if (b->IsReading() && !b->Failed()) SetLifespan(static_cast<eLifeSpan>(value));
}
