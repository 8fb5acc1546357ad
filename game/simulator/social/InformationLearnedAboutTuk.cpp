#include "game/simulator/social/InformationLearnedAboutTuk.h"

#include <algorithm>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/social/RelationshipManager.h"

namespace Simulation::Socializing {

namespace {
constexpr int kFamilyTraits = 5;
}  // namespace

Neighbor* InformationLearnedAboutTuk::GetSubject() const {
  return m_owner != nullptr ? m_owner->GetOtherTuk(m_learner) : nullptr;
}

bool InformationLearnedAboutTuk::KnowsTrait(uint32_t kind) const {
  return std::find(m_traits.begin(), m_traits.end(), kind) != m_traits.end();
}

void InformationLearnedAboutTuk::LearnTrait(uint32_t kind) {
  if (!KnowsTrait(kind)) m_traits.push_back(kind);
}

void InformationLearnedAboutTuk::ForgetTrait(uint32_t kind) {
  m_traits.erase(std::remove(m_traits.begin(), m_traits.end(), kind), m_traits.end());
}

void InformationLearnedAboutTuk::LearnFamilyInformation() {
  SetCareerKnown(true);
  SetPartnerKnown(true);
  SetIsRichKnown(true);
  SetHomeKnown(true);
  LearnXTraits(kFamilyTraits);
}

void InformationLearnedAboutTuk::LearnXTraits(int n) {
  const Neighbor* subject = GetSubject();
  if (subject == nullptr) return;
  std::vector<uint32_t> traits;
  subject->GetTraits(traits);
  for (uint32_t trait : traits) {
    if (n <= 0) break;
    if (KnowsTrait(trait)) continue;
    m_traits.push_back(trait);
    --n;
  }
}

void InformationLearnedAboutTuk::DoStream(ReconBuffer* stream, int version, Relationship* owner) {
  constexpr int kFirstVersion = 160;
  if (version < kFirstVersion) return;
  m_owner = owner;
  const bool reading = stream->IsReading();
  int32_t learner = m_learner != nullptr ? m_learner->GetGUID() : 0;
  stream->Recon32(&learner);
  if (reading) {
    Neighborhood* town = GetNeighborhood();
    m_learner = town != nullptr && learner != 0 ? town->FindNeighborByGUID(learner) : nullptr;
  }
  for (bool* flag : {&m_careerKnown, &m_partnerKnown, &m_observed, &m_pregnancyKnown, &m_richKnown,
                     &m_homeKnown})
    stream->ReconBool(flag);
  int32_t count = static_cast<int32_t>(m_traits.size());
  stream->Recon32(&count);
  if (reading) {
    m_traits.clear();
    if (!stream->CountFits(count)) return;
    for (int32_t i = 0; i < count && !stream->Failed(); ++i) {
      uint32_t trait = 0;
      stream->Recon32(&trait);
      LearnTrait(trait);
    }
  } else {
    for (uint32_t& trait : m_traits) stream->Recon32(&trait);
  }
}

}  // namespace Simulation::Socializing
