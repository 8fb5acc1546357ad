// Descriptions of persons, households and relationships that story actions would make or change:
// the demographics measure an action's outcome from them before anything changes, and the same
// records create new persons and households (names, ages, parents, first romances and likings).
#pragma once

#include <cstdint>
#include <vector>

#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/social/RelationshipManager.h"

class FamilyImpl;
class Neighbor;

namespace Simulation::StoryProgression {

class TukCreationSpec {
 public:
  static constexpr float kUnsetAttribute = -10.0f;

  TukCreationSpec() = default;
  // The creation record of an existing person (defaults for null).
  void MakeFromTukDescription(Neighbor* person);
  // A fair coin for the gender, an age from child to elder, unset attributes drawn.
  void Normalize();
  // A new person record; null when this record names a person already or none could be made.
  Neighbor* Instantiate();
  Neighbor* Instantiate(std::vector<Neighbor*>& candidates);
  // A mother and a father among the candidates (a partner of the drawn one wherever it lives).
  void ChooseParents(std::vector<Neighbor*>& candidates);
  // At most n characters, the last of the n places always a terminating zero.
  static void CopyNames(unsigned short* dst, const unsigned short* src, int n);

  uint32_t ageType = 16;
  bool male = false;
  float attribute1 = kUnsetAttribute;
  float attribute2 = kUnsetAttribute;
  short fullTimeCareer = Careers::CareerDataManager::cUnemployedCareerID;
  short fullTimeLevel = Careers::CareerDataManager::cMinimumJobLevel;
  short partTimeCareer = Careers::CareerDataManager::cUnemployedCareerID;
  short partTimeLevel = Careers::CareerDataManager::cMinimumJobLevel;
  Neighbor* person = nullptr;
  Neighbor* mother = nullptr;
  Neighbor* father = nullptr;
};

class HouseholdCreationSpec {
 public:
  static constexpr int kNameLength = 256;

  // An empty household on a random out-of-town lot.
  HouseholdCreationSpec();
  void Reset() { *this = HouseholdCreationSpec(); }
  // A typical family of the size the "FamilySize" tuning gives (3 without it).
  void MakeTypicalFamily();
  void MakeTypicalFamily(int size);
  void MakeFromHousehold(FamilyImpl* household);
  void Normalize();
  // The household and its members in the neighbourhood; null when no household could be made.
  FamilyImpl* Instantiate();
  // Gives a and b a romantic state (a spouse, fiance or partner) and shares the last name when
  // they marry.
  static void InitializeRomance(Neighbor* a, Neighbor* b, Neighbor* child,
                                const unsigned short* householdName);

  unsigned short name[kNameLength] = {};
  std::vector<TukCreationSpec> members;
  int lot = 0;
  bool roommates = false;
};

class RelationshipSpec {
 public:
  // The liking that stands for no relationship (the smallest positive normal float).
  static constexpr float kNoRelationship = 1.17549435e-38f;

  RelationshipSpec() = default;
  RelationshipSpec(float liking, Socializing::LTR::Names state, uint32_t flags)
      : m_liking(liking), m_state(state), m_flags(flags) {}
  bool IsValid() const { return m_liking != kNoRelationship; }
  float GetLiking() const { return m_liking; }
  void SetLiking(float liking);
  Socializing::LTR::Names GetState() const { return m_state; }
  uint32_t GetInteractionFlags() const { return m_flags; }
  void AddInteractionFlags(uint32_t flags) { m_flags |= flags; }
  void MakeFrom(const Socializing::Relationship* relationship);

 private:
  float m_liking = kNoRelationship;
  Socializing::LTR::Names m_state = Socializing::LTR::kStranger;
  uint32_t m_flags = 0;
};

class CandidateRomanceLevel {
 public:
  CandidateRomanceLevel() = default;
  CandidateRomanceLevel(Socializing::LTR::Names state, float weight)
      : m_state(state), m_weight(weight) {}
  Socializing::LTR::Names GetState() const { return m_state; }
  float GetWeight() const { return m_weight; }

 private:
  Socializing::LTR::Names m_state = Socializing::LTR::kNone;
  float m_weight = 0.0f;
};

// The romantic states a new couple is given, with their weights for couples with and without
// children.
constexpr Socializing::LTR::Names kRomanticRelationshipStates[3] = {
    Socializing::LTR::kSpouse, Socializing::LTR::kFiancee, Socializing::LTR::kPartner};
constexpr float kRelationshipDistributionWithKids[3] = {80.0f, 5.0f, 15.0f};
constexpr float kRelationshipDistributionWithoutKids[3] = {35.0f, 15.0f, 50.0f};

}  // namespace Simulation::StoryProgression

namespace Simulation::StoryProgression {
// A person record's last name (its selector's user last name; empty without one), and setting it
// (cut to 31 characters).
const unsigned short* TukLastName(const Neighbor* person);
void SetTukLastName(Neighbor* person, const unsigned short* name);
bool SameName(const unsigned short* a, const unsigned short* b);
}  // namespace Simulation::StoryProgression
