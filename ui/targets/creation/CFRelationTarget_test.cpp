// The family relations screen and its tree: the cell numbers, the movie's names, which cells a
// highlighted Tuk may use (by age and by what the Tuks can be), and, as a table, what choosing
// cells does to the household's relations.
#include "ui/targets/creation/CFRelationTarget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "ui/core/UIDB.h"

namespace UI {
namespace {

using K = CFRelationTarget::eRSCRelationTypes;

std::string RelationAsk(CFRelationTarget& target, const char* name) {
  char* answer = target.GetVariable(name);
  if (answer == nullptr) return "(null)";
  std::string text = answer;
  TuksKelFreeFunc(answer);
  return text;
}

std::string RelationText(CFRelationTarget& target, const char* name) {
  unsigned short* answer = target.GetLocalizable(name);
  if (answer == nullptr) return "(null)";
  std::string text;
  for (int i = 0; answer[i] != 0; ++i) text += char(answer[i]);
  TuksKelFreeFunc(answer);
  return text;
}

// A Tuk of the species; `age` replaces the species' own age bits when given.
struct TukSpec {
  int species;
  unsigned age = 0;
};

// A relations screen over a household: the descriptions live as long as the screen.
class RelationScreen {
 public:
  explicit RelationScreen(const std::vector<TukSpec>& tuks) {
    static const char* const kNames[] = {"Ada", "Bo", "Cy", "Di", "Eve", "Fay", "Gus"};
    for (size_t i = 0; i < tuks.size(); ++i) {
      m_descriptions.push_back(std::make_unique<RuqTukDescription>(tuks[i].species));
      m_descriptions.back()->SetFirstName(kNames[i]);
      m_descriptions.back()->SetLastName("Brook");
      if (tuks[i].age != 0) m_descriptions.back()->SetAge(Character::eAgeGenderFlags(tuks[i].age));
      target.AddTukToList(m_descriptions.back().get(), nullptr);
    }
    target.SetVariable("pvn7_relationship_connection_ready", "1");
  }
  void Highlight(int tuk) {
    const std::string name = "lvl0_" + std::to_string(tuk);
    target.SetVariable("RSC_Highlight", name.c_str());
  }
  // The highlighted Tuk chooses the cell of `other` and `kind`.
  void Choose(int current, int kind, int other) {
    Highlight(current);
    const std::string name = "relationship_" + std::to_string(CFRelationTarget::GetRelationIndex(other, kind));
    target.SetVariable("RSC_Highlight", name.c_str());
    target.SetVariable("RSC_Choice", name.c_str());
  }
  FamilyNode* Node(int i) const { return target.GetTuksList().GetNthNode(size_t(i)); }
  bool Valid(int other, int kind) const {
    return target.IsRelationValid(CFRelationTarget::GetRelationIndex(other, kind));
  }
  bool On(int other, int kind) const {
    return target.IsRelationActive(CFRelationTarget::GetRelationIndex(other, kind));
  }
  bool InChildren(int parent, int child) const {
    const FamilyList* list = Node(parent)->children;
    return list != nullptr && list->IsFamilyNodeExist(child);
  }
  bool AreSiblings(int a, int b) const {
    const FamilyList* list = Node(a)->siblings;
    return list != nullptr && list == Node(b)->siblings && list->IsFamilyNodeExist(a) && list->IsFamilyNodeExist(b);
  }

  std::vector<std::unique_ptr<RuqTukDescription>> m_descriptions;
  CFRelationTarget target;
};

class CFRelationTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_world.Loaded());
    UIDB::UIDBInit();
  }
  void TearDown() override {
    UIDB::UIDBShutdown();
    SetRuqCreationViews(nullptr);
  }
  chartest::CharacterWorld m_world;
};

TEST(CFRelationTargetCells, CellsAreTukPlusSixTimesKindUpToTwentyThree) {
  struct Case {
    int tuk, kind, cell;
  };
  const Case cases[] = {{0, 0, 0}, {5, 0, 5}, {0, 1, 6}, {3, 2, 15}, {5, 3, 23}, {0, 4, 0}, {6, 3, 0}};
  for (const Case& c : cases) EXPECT_EQ(CFRelationTarget::GetRelationIndex(c.tuk, c.kind), c.cell) << c.tuk << c.kind;
  int tuk = -1, kind = -1;
  CFRelationTarget::GetTukIndexNRelationType(23, tuk, kind);
  EXPECT_EQ(tuk, 5);
  EXPECT_EQ(kind, 3);
  CFRelationTarget::GetTukIndexNRelationType(6, tuk, kind);
  EXPECT_EQ(tuk, 0);
  EXPECT_EQ(kind, 1);
  // Past the grid the kind stays the last one.
  CFRelationTarget::GetTukIndexNRelationType(25, tuk, kind);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(tuk, 7);
}

TEST(CFRelationTargetCells, AFamilyListHoldsEachIdentifierOnce) {
  FamilyNode a, b;
  a.identifier = 0;
  b.identifier = 1;
  FamilyNode twin = a;
  FamilyList list;
  EXPECT_TRUE(list.Add(&a));
  EXPECT_FALSE(list.Add(&twin));
  EXPECT_FALSE(list.Add(nullptr));
  EXPECT_TRUE(list.Add(&b));
  EXPECT_EQ(list.Size(), 2u);
  EXPECT_EQ(list.GetNthNode(1), &b);
  EXPECT_EQ(list.GetNthNode(2), nullptr);
  EXPECT_EQ(list.FindFamilyNode(1), &b);
  EXPECT_FALSE(list.Remove(7));
  EXPECT_TRUE(list.Remove(0));
  EXPECT_FALSE(list.IsFamilyNodeExist(0));
  EXPECT_EQ(list.GetNthNode(0), &b);
}

TEST_F(CFRelationTargetTest, TheMovieSeesTheListNamesAndTitlesOfTheHighlightedTuk) {
  m_world.Run([] {
    RelationScreen screen({{Character::kAdultMale}, {Character::kAdultFemale}, {Character::kChildMale}});
    CFRelationTarget& target = screen.target;
    EXPECT_EQ(RelationAsk(target, "RSC_exists"), "loaded");
    EXPECT_EQ(RelationAsk(target, "RSC_lvl0_maxTuks"), "3");
    EXPECT_EQ(RelationAsk(target, "RSC_continue_selected"), "0");
    EXPECT_EQ(RelationText(target, "RSC_lvl0_title_1"), "Bo Brook");
    EXPECT_EQ(RelationText(target, "RSC_lvl0_title_4"), "");
    EXPECT_EQ(RelationText(target, "RSC_tuk_partner"), "RSC_hisPartner");
    screen.Highlight(1);
    EXPECT_EQ(RelationAsk(target, "RSC_lvl0_selected"), "1");
    EXPECT_EQ(RelationText(target, "RSC_tuk_child"), "RSC_herChild");
    // The first usable cell from 0: Tuk 0 as parent of Tuk 1 is not (same age), as partner is.
    EXPECT_EQ(RelationAsk(target, "RSC_relationship_selected"), "6");
    EXPECT_EQ(RelationAsk(target, "RSC_relationshipEnable_6"), "1");
    EXPECT_EQ(RelationAsk(target, "RSC_relationshipEnable_1"), "0");
    EXPECT_EQ(RelationAsk(target, "RSC_relationshipActive_6"), "0");
    screen.Choose(1, K::kPartner, 0);
    EXPECT_EQ(RelationAsk(target, "RSC_relationshipActive_6"), "1");
    // Back leaves without continuing; "continue" continues.
    target.SetVariable("RSC_Choice", "-1");
    EXPECT_TRUE(target.ToExit());
    EXPECT_FALSE(target.IsContinue());
    target.CancelExit();
    target.SetVariable("RSC_Choice", "continue");
    EXPECT_TRUE(target.ToExit());
    EXPECT_TRUE(target.IsContinue());
  });
}

TEST_F(CFRelationTargetTest, ChoosingCellsKeepsTheFamilyConsistent) {
  const TukSpec man{Character::kAdultMale}, woman{Character::kAdultFemale}, elderMan{Character::kElderMale};
  const TukSpec boy{Character::kChildMale}, girl{Character::kChildFemale}, teen{Character::kTeenFemale};
  struct Case {
    const char* name;
    std::vector<TukSpec> tuks;
    std::function<void(RelationScreen&)> run;
  };
  const Case cases[] = {
      {"a second partner replaces the first",
       {man, woman, woman},
       [](RelationScreen& s) {
         s.Choose(0, K::kPartner, 1);
         s.Choose(0, K::kPartner, 2);
         EXPECT_EQ(s.Node(0)->partner, s.Node(2));
         EXPECT_EQ(s.Node(2)->partner, s.Node(0));
         EXPECT_EQ(s.Node(1)->partner, nullptr);
         EXPECT_FALSE(s.On(1, K::kPartner));
         EXPECT_TRUE(s.On(2, K::kPartner));
       }},
      {"a father and a mother live side by side, a second father replaces the first",
       {boy, man, woman, elderMan},
       [](RelationScreen& s) {
         s.Choose(0, K::kParent, 1);
         s.Choose(0, K::kParent, 2);
         EXPECT_EQ(s.Node(0)->father, s.Node(1));
         EXPECT_EQ(s.Node(0)->mother, s.Node(2));
         EXPECT_TRUE(s.On(1, K::kParent));
         EXPECT_TRUE(s.On(2, K::kParent));
         // The parents of a child are made partners only by the player; the child is theirs.
         EXPECT_TRUE(s.InChildren(1, 0));
         EXPECT_TRUE(s.InChildren(2, 0));
         s.Choose(0, K::kParent, 3);
         EXPECT_EQ(s.Node(0)->father, s.Node(3));
         EXPECT_EQ(s.Node(0)->mother, s.Node(2));
         EXPECT_FALSE(s.InChildren(1, 0));
         EXPECT_TRUE(s.InChildren(3, 0));
         EXPECT_FALSE(s.On(1, K::kParent));
       }},
      {"children and teens are never anyone's partner or parent",
       {man, boy, teen},
       [](RelationScreen& s) {
         s.Highlight(0);
         for (int tuk : {1, 2}) {
           EXPECT_FALSE(s.Valid(tuk, K::kPartner)) << tuk;
           EXPECT_FALSE(s.Valid(tuk, K::kParent)) << tuk;
           EXPECT_TRUE(s.Valid(tuk, K::kChild)) << tuk;
         }
         // Named anyway, such a cell changes nothing.
         s.Choose(0, K::kPartner, 2);
         EXPECT_EQ(s.Node(0)->partner, nullptr);
         s.Choose(0, K::kParent, 1);
         EXPECT_EQ(s.Node(0)->father, nullptr);
         // The teen may have no child and no partner at all.
         s.Highlight(2);
         EXPECT_FALSE(s.Valid(0, K::kChild));
         EXPECT_FALSE(s.Valid(0, K::kPartner));
         EXPECT_TRUE(s.Valid(0, K::kParent));
         // Nor may the highlighted Tuk choose itself.
         for (int kind = 0; kind < 4; ++kind) EXPECT_FALSE(s.Valid(2, kind)) << kind;
       }},
      {"the younger cannot be a parent, of the Tuk nor of its siblings",
       {{Character::kAdultMale, Character::kAdult},
        {Character::kAdultMale, Character::kYoungAdult},
        {Character::kElderFemale},
        {Character::kAdultFemale, Character::kAdult}},
       [](RelationScreen& s) {
         s.Highlight(1);
         EXPECT_TRUE(s.Valid(0, K::kParent));  // one age step older: the boundary
         s.Highlight(0);
         EXPECT_FALSE(s.Valid(1, K::kParent));  // younger
         EXPECT_FALSE(s.Valid(3, K::kParent));  // as old
         EXPECT_TRUE(s.Valid(2, K::kParent));
         EXPECT_TRUE(s.Valid(1, K::kChild));
         EXPECT_FALSE(s.Valid(3, K::kChild));
         // Once the young adult has an adult sister, the adult man is no longer older than each of
         // the siblings and cannot be his parent; the elder still can.
         s.Choose(1, K::kSibling, 3);
         s.Highlight(1);
         EXPECT_FALSE(s.Valid(0, K::kParent));
         EXPECT_TRUE(s.Valid(2, K::kParent));
       }},
      {"siblings share parents",
       {man, woman, boy, girl},
       [](RelationScreen& s) {
         s.Choose(2, K::kParent, 0);
         s.Choose(2, K::kParent, 1);
         s.Choose(3, K::kSibling, 2);
         EXPECT_TRUE(s.AreSiblings(2, 3));
         EXPECT_EQ(s.Node(3)->father, s.Node(0));
         EXPECT_EQ(s.Node(3)->mother, s.Node(1));
         EXPECT_TRUE(s.InChildren(0, 3));
         EXPECT_TRUE(s.InChildren(1, 3));
         s.Highlight(0);
         EXPECT_TRUE(s.On(2, K::kChild));
         EXPECT_TRUE(s.On(3, K::kChild));
         // Made siblings again, now from the side of the Tuk with parents: they come along.
         s.Choose(2, K::kSibling, 3);  // off again
         EXPECT_EQ(s.Node(3)->father, nullptr);
         EXPECT_FALSE(s.InChildren(0, 3));
         s.Choose(2, K::kSibling, 3);
         EXPECT_EQ(s.Node(3)->mother, s.Node(1));
       }},
      {"an active cell chosen again removes the relation",
       {man, woman, boy},
       [](RelationScreen& s) {
         s.Choose(0, K::kPartner, 1);
         s.Choose(0, K::kPartner, 1);
         EXPECT_EQ(s.Node(0)->partner, nullptr);
         EXPECT_EQ(s.Node(1)->partner, nullptr);
         EXPECT_FALSE(s.On(1, K::kPartner));
         s.Choose(0, K::kChild, 2);
         EXPECT_EQ(s.Node(2)->father, s.Node(0));
         s.Choose(0, K::kChild, 2);
         EXPECT_EQ(s.Node(2)->father, nullptr);
         EXPECT_FALSE(s.InChildren(0, 2));
         EXPECT_FALSE(s.On(2, K::kChild));
         // A Tuk holds one relation with another: a partner chosen as sibling is no partner.
         s.Choose(0, K::kPartner, 1);
         s.Choose(0, K::kSibling, 1);
         EXPECT_EQ(s.Node(0)->partner, nullptr);
         EXPECT_TRUE(s.AreSiblings(0, 1));
         EXPECT_TRUE(s.On(1, K::kSibling));
         EXPECT_FALSE(s.On(1, K::kPartner));
       }},
  };
  m_world.Run([&cases] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      RelationScreen screen(c.tuks);
      c.run(screen);
    }
  });
}

TEST_F(CFRelationTargetTest, AtMostSixTukAreListed) {
  m_world.Run([] {
    const TukSpec man{Character::kAdultMale};
    RelationScreen screen({man, man, man, man, man, man, man});
    EXPECT_EQ(screen.target.GetTuksList().Size(), 6u);
    EXPECT_EQ(screen.Node(5)->identifier, 5);
  });
}

}  // namespace
}  // namespace UI
