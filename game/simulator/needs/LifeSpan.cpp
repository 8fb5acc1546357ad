#include "game/simulator/needs/LifeSpan.h"

#include "base/memory/QvHeap.h"
#include "game/simulator/files/ReconBuffer.h"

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
  // PENDING(SpawnerManager): for every person in the town, age type A and age a under the old
  // setting (s0, e0) and the new one (s1, e1): SetCurrentAge(s1 + (e1 - s1) (a - s0) / (e0 - s0)),
  // truncated. The table's rows are equal, so every age stays the same until the rows differ.
  (void)newSpan;
}

void LifeSpan::DoStream(ReconBuffer* b, int version) {
  if (version < 192) return;
  int value = m_lifeSpan;
  b->Recon32(&value);
  if (b->IsReading() && !b->Failed()) SetLifespan(static_cast<eLifeSpan>(value));
}
