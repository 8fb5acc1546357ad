#include "game/simulator/goals/CreationSpecs.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/simulator/files/BString2.h"
#include "game/simulator/goals/StoryTestBits.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/social/RelationshipManager.h"
#include "platform/libc/libc.h"

namespace {

using namespace Simulation::StoryProgression;
namespace LTR = Simulation::Socializing::LTR;

BString2 Wide(const std::string& text) {
  std::vector<unsigned short> wide(text.begin(), text.end());
  wide.push_back(0);
  return BString2(wide.data());
}

std::string Narrow(const BString2& text) {
  std::string out;
  for (const unsigned short* c = text.c_str(); c != nullptr && *c != 0; ++c) out += char(*c);
  return out;
}

class CreationSpecTest : public StoryTest::StoryTown {
 protected:
  // A person of the town with a selector carrying its last name.
  Neighbor* Named(int32_t guid, const std::string& last, int tukType = Neighbor::kAdult,
                  bool female = false) {
    Neighbor* person = Spawned(guid, tukType, female);
    m_selectors.push_back(std::make_unique<ObjSelector>());
    person->SetSelector(m_selectors.back().get());
    m_selectors.back()->SetUserLastName(Wide(last));
    return person;
  }
  static std::string Last(const Neighbor* person) {
    return Narrow(person->GetSelector()->GetUserLastName());
  }
  void TearDown() override {
    for (Neighbor* person : town.GetNeighborList().Slots())
      if (person != nullptr) person->SetSelector(nullptr);
  }
  std::vector<std::unique_ptr<ObjSelector>> m_selectors;
};

// Spouses share one last name: equal names stay and only the child takes it; a spouse whose name
// is the household's keeps it and the other (and the child) take it; otherwise the second takes
// the first's. Spouses already (b is a's partner) are not drawn again.
TEST_F(CreationSpecTest, MarriedPersonsShareTheHouseholdsOrTheFirstsLastName) {
  struct Case {
    const char *a, *b, *household;
    const char *aAfter, *bAfter, *childAfter;
  };
  const Case cases[] = {
      {"Reed", "Reed", "Moss", "Reed", "Reed", "Reed"},
      {"Reed", "Fern", "Reed", "Reed", "Reed", "Reed"},
      {"Fern", "Reed", "Reed", "Reed", "Reed", "Reed"},
      {"Fern", "Moss", "Reed", "Fern", "Fern", "Fern"},
  };
  int32_t guid = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " of " << c.household);
    Neighbor* a = Named(guid++, c.a);
    Neighbor* b = Named(guid++, c.b, Neighbor::kAdult, true);
    Neighbor* child = Named(guid++, "Child", Neighbor::kChild);
    relationships.GetRelationship(a, b, true)->GetLTR()->ChangeState(LTR::kSpouse);
    ASSERT_EQ(a->GetPartnerGUID(), b->GetGUID());
    const BString2 household = Wide(c.household);
    HouseholdCreationSpec::InitializeRomance(a, b, child, household.c_str());
    EXPECT_EQ(relationships.GetCurrentLTR(a, b), LTR::kSpouse);
    EXPECT_EQ(Last(a), c.aAfter);
    EXPECT_EQ(Last(b), c.bAfter);
    EXPECT_EQ(Last(child), c.childAfter);
  }
}

// Names are cut to 31 characters and a terminating zero as a spouse takes them.
TEST_F(CreationSpecTest, ASharedLastNameIsCutToThirtyOneCharacters) {
  const std::string forty(40, 'q');
  Neighbor* a = Named(20, forty);
  Neighbor* b = Named(21, "Fern", Neighbor::kAdult, true);
  relationships.GetRelationship(a, b, true)->GetLTR()->ChangeState(LTR::kSpouse);
  const BString2 household = Wide("Reed");
  HouseholdCreationSpec::InitializeRomance(a, b, nullptr, household.c_str());
  EXPECT_EQ(Last(b), std::string(31, 'q'));
}

// A new couple's state is drawn: two elders, or a couple with a child, are spouses 80 times in 100,
// fiances 5 and partners 15; two younger persons without a child 35, 15 and 50. A committed flag
// comes with the state, and a parents' flag with a child.
TEST_F(CreationSpecTest, NewCouplesDrawTheirStateFromTheirDistribution) {
  struct Case {
    int tukType;
    bool child;
    double spouse, fiancee, partner;
  };
  const Case cases[] = {
      {Neighbor::kElder, false, 0.80, 0.05, 0.15},
      {Neighbor::kAdult, true, 0.80, 0.05, 0.15},
      {Neighbor::kAdult, false, 0.35, 0.15, 0.50},
  };
  int32_t guid = 1000;
  clib::srand(17);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.tukType << " child " << c.child);
    std::map<LTR::Names, int> states;
    const int n = 1500;
    for (int i = 0; i < n; ++i) {
      Neighbor* a = Spawned(guid++, c.tukType);
      Neighbor* b = Spawned(guid++, c.tukType, true);
      Neighbor* child = c.child ? Spawned(guid++, Neighbor::kChild) : nullptr;
      HouseholdCreationSpec::InitializeRomance(a, b, child, nullptr);
      const auto* ltr = relationships.GetRelationship(a, b, false)->GetLTR();
      ++states[ltr->GetCurrentLTR()];
      using Simulation::Socializing::LongTermRelationship;
      ASSERT_NE(ltr->GetInteractionFlag() & LongTermRelationship::kFlagCommitted, 0u);
      ASSERT_EQ((ltr->GetInteractionFlag() & LongTermRelationship::kFlagParents) != 0, c.child);
    }
    EXPECT_EQ(states.size(), 3u);
    EXPECT_NEAR(double(states[LTR::kSpouse]) / n, c.spouse, 0.035);
    EXPECT_NEAR(double(states[LTR::kFiancee]) / n, c.fiancee, 0.025);
    EXPECT_NEAR(double(states[LTR::kPartner]) / n, c.partner, 0.035);
  }
}

// A typical family's size comes from the "FamilySize" tuning: the lower bound of a bucket with
// desire; without the table the size is 3.
TEST_F(CreationSpecTest, ATypicalFamilysSizeIsSampledFromTheTuning) {
  struct Case {
    std::vector<DemographicTables::BucketRow> buckets;  // empty: no table
    std::vector<size_t> sizes;                          // the sizes drawn
  };
  const Case cases[] = {
      {{{4, 5, 1.0f, 0.1f, "", ""}}, {4}},
      {{{2, 3, 1.0f, 0.1f, "", ""}, {3, 5, 0.0f, 0.1f, "", ""}, {5, 7, 1.0f, 0.1f, "", ""}},
       {2, 5}},
      {{}, {3}},
  };
  for (const Case& c : cases) {
    DemographicTables::Set set = DemographicTables::SampleSet();
    if (c.buckets.empty())
      set.buckets.erase("DemographicFamilySize");
    else
      set.buckets["DemographicFamilySize"] = c.buckets;
    Manager(set);
    std::map<size_t, int> drawn;
    for (int i = 0; i < 200; ++i) {
      HouseholdCreationSpec spec;
      spec.MakeTypicalFamily();
      ++drawn[spec.members.size()];
    }
    std::vector<size_t> sizes;
    for (const auto& [size, count] : drawn) sizes.push_back(size);
    EXPECT_EQ(sizes, c.sizes) << c.buckets.size() << " buckets";
  }
}

}  // namespace
