#include "game/simulator/social/RelationshipManager.h"

#include <algorithm>
#include <vector>

#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Neighbor.h"

namespace Simulation::Socializing {

namespace {

constexpr float kMinLiking = -100.0f, kMaxLiking = 100.0f;

// PENDING(LongTermRelationshipQuickData): the "SocialLTRData" row of a state and whether it
// passes (inappropriate for the ages, liking threshold, required flags, days in state, no old
// friends among blood relations); until the tuning exists no state has a row, and a state without
// a row never passes.
bool StateRowPasses(LTR::Names state) {
  (void)state;
  return false;
}

}  // namespace

void LongTermRelationship::SetLiking(float value) {
  m_liking = std::clamp(value, kMinLiking, kMaxLiking);
  UpdateLTR();
}

void LongTermRelationship::UpdateLiking(float delta) {
  if (m_owner != nullptr) m_owner->MakeAcquaintances();
  m_liking = std::clamp(m_liking + delta, kMinLiking, kMaxLiking);
  if (m_liking >= 0.0f) RemoveInteractionFlag(kFlagBrokenUp);
  m_lastLikingChange = delta;
  UpdateLTR();
}

void LongTermRelationship::AddInteractionFlag(uint32_t mask) {
  if ((m_flags & mask) != 0) return;
  m_flags |= mask;
  UpdateLTR();
}

void LongTermRelationship::RemoveInteractionFlag(uint32_t mask) {
  if ((m_flags & mask) == 0) return;
  m_flags &= ~mask;
  UpdateLTR();
}

LTR::Names LongTermRelationship::UpdateState() const {
  for (int state = LTR::kSpouse; state >= LTR::kStranger; --state)
    if (StateRowPasses(static_cast<LTR::Names>(state))) return static_cast<LTR::Names>(state);
  return LTR::kStranger;
}

void LongTermRelationship::UpdateLTR() {
  // PENDING(LongTermRelationship): the partner's topic when the liking drops below 0 and the
  // wish when a friendship ends; the socializing UI refresh.
  ChangeState(UpdateState());
}

void LongTermRelationship::ChangeState(LTR::Names state) {
  if (state == m_state) return;
  m_state = state;
}

bool LongTermRelationship::AreBloodRelated() const {
  if (m_owner == nullptr || m_owner->GetTukA() == nullptr) return false;
  return m_owner->GetTukA()->IsBloodRelated(m_owner->GetTukB());
}

void LongTermRelationship::SetBetrayalTime(const Neighbor* person, int32_t seconds) {
  if (m_owner != nullptr && person == m_owner->GetTukB())
    m_betrayalTimeB = seconds;
  else
    m_betrayalTimeA = seconds;
}

int32_t LongTermRelationship::GetBetrayalTime(const Neighbor* person) const {
  return m_owner != nullptr && person == m_owner->GetTukB() ? m_betrayalTimeB : m_betrayalTimeA;
}

bool LongTermRelationship::WasTukBetrayed(Neighbor* person) const {
  constexpr int kBetrayalHours = 48;
  constexpr int kMoodletHeartBroken = 88, kMoodletBetrayed = 17;
  const int32_t when = GetBetrayalTime(person);
  if (person == nullptr || when == 0) return false;
  const int64_t hours =
      (int64_t(GameTime::Now().GetSecondsSinceEpoch()) - when) / GameTime::SecondsInAnHour;
  if (hours >= kBetrayalHours) return false;
  return person->HasMoodlet(kMoodletHeartBroken) || person->HasMoodlet(kMoodletBetrayed);
}

Relationship::Relationship(Neighbor* a, Neighbor* b) : m_a(a), m_b(b), m_ltr(this) {
  // PENDING(Relationship): the short-term context, the information each learns about the other,
  // the career knowledge of coworkers and bosses, and the attractive reward's starting liking.
  m_ltr.UpdateLTR();
}

RelationshipManager::RelationshipManager() { s_current = this; }

RelationshipManager::~RelationshipManager() {
  if (s_current == this) s_current = nullptr;
}

Relationship* RelationshipManager::GetRelationship(Neighbor* a, Neighbor* b, bool create) {
  if (a == nullptr || b == nullptr) return nullptr;
  if (const TukRelationships* map = GetTukRelationships(a)) {
    auto it = map->find(b->GetGUID());
    if (it != map->end()) return it->second;
  }
  return create ? CreateNewRelationship(a, b) : nullptr;
}

Relationship* RelationshipManager::CreateNewRelationship(Neighbor* a, Neighbor* b) {
  if (a == nullptr || b == nullptr) return nullptr;
  auto owned = std::make_unique<Relationship>(a, b);
  Relationship* relationship = owned.get();
  m_owned.emplace(relationship, std::move(owned));
  m_persons[a->GetGUID()][b->GetGUID()] = relationship;
  m_persons[b->GetGUID()][a->GetGUID()] = relationship;
  return relationship;
}

const TukRelationships* RelationshipManager::GetTukRelationships(const Neighbor* person) const {
  if (person == nullptr) return nullptr;
  auto it = m_persons.find(person->GetGUID());
  return it != m_persons.end() ? &it->second : nullptr;
}

void RelationshipManager::RemoveRelationship(Relationship* relationship) {
  if (relationship == nullptr) return;
  auto drop = [&](Neighbor* from, Neighbor* other) {
    if (from == nullptr || other == nullptr) return;
    auto person = m_persons.find(from->GetGUID());
    if (person == m_persons.end()) return;
    auto entry = person->second.find(other->GetGUID());
    if (entry != person->second.end() && entry->second == relationship) person->second.erase(entry);
  };
  drop(relationship->GetTukA(), relationship->GetTukB());
  drop(relationship->GetTukB(), relationship->GetTukA());
  m_owned.erase(relationship);
}

void RelationshipManager::DeleteTukRelationships(Neighbor* person) {
  if (person == nullptr) return;
  auto it = m_persons.find(person->GetGUID());
  if (it == m_persons.end()) return;
  const TukRelationships copy = it->second;
  for (const auto& [guid, relationship] : copy) RemoveRelationship(relationship);
  m_persons.erase(person->GetGUID());
}

LTR::Names RelationshipManager::GetCurrentLTR(Neighbor* a, Neighbor* b) {
  Relationship* relationship = GetRelationship(a, b, false);
  return relationship != nullptr ? relationship->GetLTR()->GetCurrentLTR() : LTR::kStranger;
}

}  // namespace Simulation::Socializing
