// What one person (the learner) has learned about the other person of a relationship: whether it
// knows the other's career, partner, pregnancy, wealth and home, whether it has observed the
// other, and which of the other's traits it knows (in the order learned, without duplicates).
// PENDING(InformationLearnedAboutTuk): the notices, events, wishes and topics of learning, the
// random choice of traits by intimacy and learning from socials; until then the flags are plain
// and traits are learned in the subject's own order.
#pragma once

#include <cstdint>
#include <vector>

class Neighbor;
class ReconBuffer;

namespace Simulation::Socializing {

class Relationship;

class InformationLearnedAboutTuk {
 public:
  InformationLearnedAboutTuk(Relationship* owner, Neighbor* learner)
      : m_owner(owner), m_learner(learner) {}
  InformationLearnedAboutTuk(const InformationLearnedAboutTuk&) = delete;
  InformationLearnedAboutTuk& operator=(const InformationLearnedAboutTuk&) = delete;

  Neighbor* GetLearner() const { return m_learner; }
  // The other person of the relationship.
  Neighbor* GetSubject() const;
  void SetOwner(Relationship* owner) { m_owner = owner; }

  bool IsCareerKnown() const { return m_careerKnown; }
  bool IsPartnerKnown() const { return m_partnerKnown; }
  bool HasBeenObserved() const { return m_observed; }
  bool IsPregnancyKnown() const { return m_pregnancyKnown; }
  bool IsRichKnown() const { return m_richKnown; }
  bool IsHomeKnown() const { return m_homeKnown; }
  const std::vector<uint32_t>& GetTraitsKnown() const { return m_traits; }
  bool KnowsTrait(uint32_t kind) const;
  bool HasLearnedTrait() const { return !m_traits.empty(); }

  void SetCareerKnown(bool known) { m_careerKnown = known; }
  // Partner knowledge is never forgotten.
  void SetPartnerKnown(bool known) { m_partnerKnown = m_partnerKnown || known; }
  void SetHasBeenObserved(bool observed) { m_observed = observed; }
  void SetIsRichKnown(bool known) { m_richKnown = known; }
  void SetHomeKnown(bool known) { m_homeKnown = known; }
  // Adds the trait when it is not known yet.
  void LearnTrait(uint32_t kind);
  void ForgetTrait(uint32_t kind);
  // Career, partner, wealth and home, then five traits.
  void LearnFamilyInformation();
  // Learns up to n of the subject's traits not known yet; LearnOneTrait learns one.
  void LearnXTraits(int n);
  void LearnOneTrait() { LearnXTraits(1); }

  // The learner's GUID, the six flags and the traits. Reading resolves the learner through the
  // neighbourhood and fails the stream for a trait count the data cannot hold.
  void DoStream(ReconBuffer* stream, int version, Relationship* owner);

 private:
  Relationship* m_owner;
  Neighbor* m_learner;
  bool m_careerKnown = false;
  bool m_partnerKnown = false;
  bool m_observed = false;
  bool m_pregnancyKnown = false;
  bool m_richKnown = false;
  bool m_homeKnown = false;
  std::vector<uint32_t> m_traits;
};

}  // namespace Simulation::Socializing
