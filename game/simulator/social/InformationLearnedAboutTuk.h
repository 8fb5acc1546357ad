// What one person (the learner) has learned about the other person of a relationship: whether it
// knows the other's career, partner, pregnancy, wealth and home, whether it has observed the
// other, and which of the other's traits it knows (in the order learned, without duplicates).
// Learning something while the learner is the selected person shows a notice (unless notices are
// suppressed), raises events and wishes, and gives the learner topics of what it learned.
#pragma once

#include <cstdint>
#include <vector>

class Neighbor;
class ReconBuffer;

namespace Simulation::Socializing {

class Relationship;

// The tree the learner's person object runs to tell the player of a job it learned of.
constexpr const char* gkTNSCareerInfoLearnedTree = "TNS Career Info Learned";

class InformationLearnedAboutTuk {
 public:
  // While set, learning shows no notices (the partner chain sets it around its nested learning).
  static bool sSuppressTNS;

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
  // Wealth is known and the subject's household is rich.
  bool IsRichAndKnownToBeRich() const;

  // Learning the career tells the selected learner the subject's jobs (or that it has none),
  // raises event 308 and gives the learner the career's topic; false just clears the flag.
  void SetCareerKnown(bool known);
  // Partner knowledge is never forgotten. Learning it tells the selected learner whether the
  // subject is single, partnered or married, and the learner also learns, without a notice, that
  // the subject's partner has a partner.
  void SetPartnerKnown(bool known);
  void SetHasBeenObserved(bool observed) { m_observed = observed; }
  // Learning the wealth of someone living elsewhere gives the selected learner wishes and a
  // notice, and raises event 173; false just clears the flag.
  void SetIsRichKnown(bool known);
  void SetHomeKnown(bool known);
  // Adds the trait when it is not known yet; a learner with the same trait is known to have it in
  // return. The middle argument has no effect.
  void LearnTrait(uint32_t kind, bool unused = true, bool showNotice = true);
  void ForgetTrait(uint32_t kind);
  // Career, partner, wealth and home, then five traits.
  void LearnFamilyInformation();
  // Learns n random picks of the subject's learnable unknown traits (all when fewer), then the
  // subject counts as observed.
  void LearnXTraits(int n);
  // One random learnable unknown trait; nothing when there is none.
  void LearnOneTrait();
  // One random learnable unknown trait of at most the intimacy level; true when one was learned.
  bool LearnRandomTrait(uint32_t intimacy, bool unused = true, bool showNotice = true);
  // A 25 in 100 chance of LearnRandomTrait.
  bool ConsiderLearningRandomTrait(uint32_t intimacy);
  // A chance in 100 of learning the wealth when it is not known yet.
  bool ConsiderLearningWhetherTukIsRich(float chance);

  // The subject's traits, in its order, that are neither known nor excluded from random learning.
  void GenerateTraitList(const Neighbor* subject, std::vector<uint32_t>& out) const;
  // Those of them at most the intimacy level; count random distinct picks when there are more.
  void FindRandomTraitToLearn(uint32_t intimacy, int count, std::vector<uint32_t>& out) const;
  // min(count, range) distinct random indices below range, in the order drawn.
  static void GenerateRandomIndexes(int count, int range, std::vector<int>& out);

  void UpdateUI();

  // The learner's GUID, the six flags and the traits. Reading resolves the learner through the
  // neighbourhood and fails the stream for a trait count the data cannot hold.
  void DoStream(ReconBuffer* stream, int version, Relationship* owner);

 private:
  bool LearnerSeesNotices() const;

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

// The learner's person object tells the player the subject's full-time (false) or part-time
// (true) job, when the subject holds one.
void DisplayCareerOfTuk(const Neighbor* learner, const Neighbor* subject, bool partTime);

}  // namespace Simulation::Socializing
