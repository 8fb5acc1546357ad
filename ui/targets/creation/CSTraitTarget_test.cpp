// The traits panel: the fixed table and its filter lists, the archetype entries a child cannot
// use, the custom entry with and without traits, replacements refused for a trait the person has
// or one that conflicts, the valid flags only for the ten list slots, and random sets of five
// without conflicts that end even when five cannot be found.
#include "ui/targets/creation/CSTraitTarget.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/app/EGlobal.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "platform/libc/libc.h"
#include "tools/wishdata/TraitDataWriter.h"
#include "ui/core/UIDB.h"
#include "ui/targets/creation/CreateATukView.h"

namespace UI {
namespace {

using Simulation::TraitManager;

constexpr uint32_t Tr(uint32_t n) { return 0x11000000u + n; }

std::string TraitAsk(CSTraitTarget& panel, const std::string& name) {
  char* answer = panel.GetVariable(name.c_str());
  std::string text = answer != nullptr ? answer : "(null)";
  if (answer != nullptr) TuksKelFreeFunc(answer);
  return text;
}

// The personality animations the view plays.
class AnimLog : public RuqListener {
 public:
  void HandleEventPlayAnim(const RuqEventPlayAnim& e) override { played.push_back(uint32_t(e.GetPersonality())); }
  std::vector<uint32_t> played;
};

class CSTraitTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_world.Loaded());
    m_world.AddModels(0);
    m_world.AddModels(1);  // the child the test makes
    m_world.AddModels(5);  // the child the test makes
    UIDB::UIDBInit();
    LoadTraits(0x02);
  }
  void TearDown() override {
    _globals.GetCheatRecord().enable_tuk_npc_editing = 0;
    CSLevel2Base::SetView(nullptr);
    TraitManager::DestroyData();
    UIDB::UIDBShutdown();
    SetRuqCreationViews(nullptr);
  }
  // The sample's traits (pairs 1-2, 5-6, 8-0x0e, 0x11-0x12, 0x20-0x21 conflict), shown from the
  // given age on; the traits below `adultsFrom` only from the adult age on.
  void LoadTraits(uint8_t visible, uint32_t adultsFrom = 0x100) {
    std::vector<TraitSpec> traits = SampleTraits();
    for (TraitSpec& t : traits) t.ageGroupVisible = (t.kind & 0xFF) >= adultsFrom ? 0x10 : visible;
    const std::vector<uint8_t> image = TraitDataImage(traits);
    m_image = std::make_unique<ERQuickdata>();
    ASSERT_TRUE(m_image->Load(m_files.Open(image), 0, unsigned(image.size())));
    TraitManager::DestroyData();
    TraitManager::InitData(m_image.get());
  }
  chartest::CharacterWorld m_world;
  DataResourceTestFiles m_files;
  std::unique_ptr<ERQuickdata> m_image;
};

TEST(CSTraitTableTest, RowsFiltersAndLookups) {
  CSTraitTarget panel;
  EXPECT_EQ(CSTraitTable::GetNumOfTraits(), 48);
  EXPECT_EQ(panel.GetFilterLength(0), 48);
  int sum = 0;
  for (int f = 1; f <= 4; ++f) sum += panel.GetFilterLength(f);
  EXPECT_EQ(sum, 48) << "every row belongs to one filter";
  EXPECT_EQ(panel.GetFilterLength(1), 10);
  EXPECT_EQ(panel.GetFilterLength(5), 0);
  // 0x0c comes before 0x0b; the codes left out are not found.
  EXPECT_EQ(CSTraitTable::GetIndexOfTrait(Tr(0x0c)), 11u);
  EXPECT_EQ(CSTraitTable::GetIndexOfTrait(Tr(0x0b)), 12u);
  for (uint32_t missing : {0x10u, 0x13u, 0x1cu, 0x2au, 0x30u, 0x35u})
    EXPECT_EQ(CSTraitTable::GetIndexOfTrait(Tr(missing)), CSTraitTable::kNone) << missing;
  EXPECT_EQ(CSTraitTable::GetIndexOfArchetype(6), 5u);
  EXPECT_EQ(CSTraitTable::GetIndexOfArchetype(0), CSTraitTable::kNone);
  EXPECT_EQ(CSTraitTable::GetIndexOfArchetype(7), CSTraitTable::kNone);
  // A filter list keeps table order: the second row of filter 3 is 0x06, after 0x04.
  ASSERT_NE(panel.GetTrait(3, 1), nullptr);
  EXPECT_EQ(panel.GetTrait(3, 1)->code, Tr(0x06));
  EXPECT_EQ(panel.GetTrait(3, uint32_t(panel.GetFilterLength(3))), nullptr);
}

TEST_F(CSTraitTargetTest, AChildCannotUseArchetypesFourAndSix) {
  m_world.Run([] {
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    CSTraitTarget panel;
    for (int n = 0; n < 8; ++n) EXPECT_EQ(TraitAsk(panel, "CS1_archetypeEnable_" + std::to_string(n)), "1") << n;
    view.SetAgeGroup(Character::kChildFemale);
    ASSERT_TRUE(view.IsChild());
    for (int n = 0; n < 8; ++n)
      EXPECT_EQ(TraitAsk(panel, "CS1_archetypeEnable_" + std::to_string(n)), n == 4 || n == 6 ? "0" : "1") << n;
  });
}

TEST_F(CSTraitTargetTest, TheCustomEntryWithAndWithoutTraits) {
  m_world.Run([] {
    _globals.GetCheatRecord().enable_tuk_npc_editing = 1;
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    view.GetTukDesc()->GetTraitManager().RemoveAllTraits();
    CSTraitTarget panel;
    // The editor tool keeps a person without traits at five empty slots.
    panel.OnLoad();
    EXPECT_EQ(TraitAsk(panel, "CS1_myTraits_num"), "0");
    EXPECT_EQ(TraitAsk(panel, "CS1_myTraits_max"), "5");
    // Custom without traits: on to the filters; a trait chosen from the list replaces nothing.
    panel.OnButtonSelect("traits_cat_0");
    EXPECT_EQ(panel.GetStatus().kind, CSTraitTarget::kKindFilter);
    panel.OnHighlight("traits_filter_0");
    panel.OnButtonSelect("trait_3");
    EXPECT_EQ(panel.GetWorkingTraits().GetNumTraits(), 0);
    // An archetype gives its five; custom then jumps to the list page of the selected slot's trait
    // (slot 0: 0x2e, row 42 = page 8, place 2) with all traits shown.
    panel.OnButtonSelect("traits_cat_1");
    EXPECT_EQ(panel.GetWorkingTraits().GetTraits(),
              (std::vector<uint32_t>{Tr(0x2e), Tr(0x03), Tr(0x01), Tr(0x05), Tr(0x00)}));
    EXPECT_EQ(view.GetTukDesc()->GetTraitManager().GetTraits(), panel.GetWorkingTraits().GetTraits());
    panel.OnHighlight("traits_filter_2");
    EXPECT_EQ(TraitAsk(panel, "CS1_traits_totalNumber"), "10");
    panel.OnButtonSelect("traits_cat_0");
    EXPECT_EQ(panel.GetStatus().kind, CSTraitTarget::kKindMyTrait);
    EXPECT_EQ(panel.GetPointerKind(), CSTraitTarget::kKindMyTrait);
    EXPECT_EQ(TraitAsk(panel, "CS1_traits_currentFilter"), "0");
    EXPECT_EQ(TraitAsk(panel, "CS1_traits_currentPage"), "8");
    EXPECT_EQ(TraitAsk(panel, "CS1_trait_selected"), "2");
  });
}

TEST_F(CSTraitTargetTest, AnOwnedOrConflictingTraitIsRefused) {
  m_world.Run([] {
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    AnimLog anims;
    view.GetRuqMediator().AddListener(&anims);
    view.GetTukDesc()->GetTraitManager().SetTraits({Tr(0x2e), Tr(0x03), Tr(0x01), Tr(0x05), Tr(0x00)});
    CSTraitTarget panel;
    panel.OnLoad();
    ASSERT_EQ(panel.GetWorkingTraits().GetNumTraits(), 5);
    panel.OnHighlight("traits_filter_0");  // page 0: rows 0 to 4, codes 0x00 to 0x04
    EXPECT_EQ(TraitAsk(panel, "CS1_traitEnable_3"), "0") << "held";
    EXPECT_EQ(TraitAsk(panel, "CS1_traitEnable_4"), "1");
    struct Case {
      const char* what;
      const char* control;
      uint32_t slot0;  // the first working trait afterwards
    };
    const Case cases[] = {
        {"held already", "trait_3", Tr(0x2e)},
        {"conflicts with the held 0x01", "trait_2", Tr(0x2e)},
        {"an empty place of the page", "trait_7", Tr(0x2e)},
        {"free", "trait_4", Tr(0x04)},
    };
    for (const Case& c : cases) {
      panel.OnButtonSelect("myTrait_0");
      ASSERT_EQ(panel.GetStatus().kind, CSTraitTarget::kKindTrait) << c.what;
      panel.OnButtonSelect(c.control);
      EXPECT_EQ(panel.GetWorkingTraits().GetNthTrait(0), c.slot0) << c.what;
      EXPECT_EQ(panel.GetWorkingTraits().GetNumTraits(), 5) << c.what;
    }
    EXPECT_EQ(anims.played, std::vector<uint32_t>{Tr(0x04)}) << "only the replacement plays";
    // The working copy reaches the person when the panel is left.
    EXPECT_EQ(view.GetTukDesc()->GetTraitManager().GetNthTrait(0), Tr(0x2e));
    panel.OnExit();
    EXPECT_EQ(view.GetTukDesc()->GetTraitManager().GetNthTrait(0), Tr(0x04));
    view.GetRuqMediator().RemoveListener(&anims);
  });
}

TEST_F(CSTraitTargetTest, OnlyTheTenListSlotsCanBeValid) {
  m_world.Run([] {
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    view.GetTukDesc()->GetTraitManager().SetTraits({Tr(0x2e)});
    CSTraitTarget panel;
    panel.OnLoad();
    panel.OnHighlight("traits_filter_0");
    panel.SetVariable("CS1_traits_ScrollNext", "1");  // page 1 fills slots 5 to 9 with rows 5 to 9
    EXPECT_EQ(TraitAsk(panel, "CS1_traits_currentPage"), "1");
    EXPECT_EQ(TraitAsk(panel, "CS1_traitValid_9"), "1");
    for (int n = 10; n < 48; ++n) EXPECT_EQ(TraitAsk(panel, "CS1_traitValid_" + std::to_string(n)), "0") << n;
  });
}

TEST_F(CSTraitTargetTest, ARandomSetIsFiveWithoutConflicts) {
  m_world.Run([] {
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    CSTraitTarget panel;
    for (unsigned seed : {1u, 7u, 42u, 1234u}) {
      clib::srand(seed);
      view.GetTukDesc()->GetTraitManager().RemoveAllTraits();
      panel.OnLoad();  // a person without traits gets a random set
      const std::vector<uint32_t> traits = panel.GetWorkingTraits().GetTraits();
      ASSERT_EQ(traits.size(), 5u) << seed;
      EXPECT_EQ(std::set<uint32_t>(traits.begin(), traits.end()).size(), 5u) << seed;
      for (uint32_t a : traits) {
        EXPECT_NE(CSTraitTable::GetIndexOfTrait(a), CSTraitTable::kNone) << seed;
        for (uint32_t b : traits) EXPECT_FALSE(TraitManager::GetTrait(a).IsConflicting(b)) << seed;
      }
      EXPECT_EQ(view.GetTukDesc()->GetTraitManager().GetTraits(), traits) << seed;
    }
  });
}

TEST_F(CSTraitTargetTest, ARandomSetEndsWhenFiveCannotBeFound) {
  // Only rows 0x00 to 0x03 are open to a child; 0x01 and 0x02 conflict, so three is the most.
  LoadTraits(0x02, 0x04);
  m_world.Run([this] {
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    view.SetAgeGroup(Character::kChildMale);
    CSTraitTarget panel;
    clib::srand(3);
    panel.AddRandomizedTraits();
    EXPECT_EQ(panel.GetWorkingTraits().GetNumTraits(), 3);
    // Without trait data nothing can be chosen at all.
    TraitManager::DestroyData();
    panel.AddRandomizedTraits();
    EXPECT_EQ(panel.GetWorkingTraits().GetNumTraits(), 0);
    // Nor without a person.
    LoadTraits(0x02);
    CSLevel2Base::SetView(nullptr);
    panel.AddRandomizedTraits();
    EXPECT_EQ(panel.GetWorkingTraits().GetNumTraits(), 0);
  });
}

}  // namespace
}  // namespace UI
