// The clothing panel: the set already worn sends no change (but the trousers under a body suit
// do), the accessories list the six accessory parts one after another, an empty category is
// disabled and never the default, hair style, eyebrows and beard show no colour row, and a set
// with more texture variations than the eight swatches shows its first eight.
#include "ui/targets/creation/CSClothTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "ui/core/UIDB.h"
#include "ui/targets/creation/CreateATukView.h"

namespace UI {
namespace {

std::string ClothAsk(CSGrid1Base& panel, const std::string& name) {
  char* answer = panel.GetVariable(name.c_str());
  std::string text = answer != nullptr ? answer : "(null)";
  if (answer != nullptr) TuksKelFreeFunc(answer);
  return text;
}

// The change-character events and camera moves the view posts.
class ClothLog : public RuqListener {
 public:
  void HandleEventChangeCharacter(const RuqEventChangeCharacter& e) override {
    changes.push_back(std::to_string(e.GetPart()) + " " + std::to_string(e.GetNewIndex()));
  }
  void HandleEventChangeFocus(const RuqEventChangeFocus& e) override {
    focus.push_back(std::to_string(e.GetCurUIFocus()) + "," + std::to_string(e.GetNewFocus()));
  }
  std::vector<std::string> changes;
  std::vector<std::string> focus;
};

// The place in the current category of the item with the set index; -1 when none.
int ClothFind(const CSClothTarget& panel, uint8_t set) {
  const auto& items = panel.GetItems(panel.GetStatus().category);
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].first.clothingSetIndex == set) return int(i);
  return -1;
}

int ClothFindOther(const CSClothTarget& panel, uint8_t set) {
  const auto& items = panel.GetItems(panel.GetStatus().category);
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].first.clothingSetIndex != set) return int(i);
  return -1;
}

std::string Slot(int i) { return "grid1_" + std::to_string(i); }

class CSClothTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_world.Loaded());
    m_world.AddModels(0);
    UIDB::UIDBInit();
  }
  void TearDown() override {
    CSLevel2Base::SetView(nullptr);
    UIDB::UIDBShutdown();
    SetRuqCreationViews(nullptr);
  }
  chartest::CharacterWorld m_world;
};

TEST_F(CSClothTargetTest, TheWornSetSendsNothingUnlessUnderABodySuit) {
  m_world.Run([] {
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    ClothLog log;
    view.GetRuqMediator().AddListener(&log);
    RuqTukDescription* person = view.GetTukDesc();
    CSClothTarget panel;
    panel.SetDressSetInfo(0);
    panel.OnLoad();
    ASSERT_EQ(panel.GetStatus().category, 0);  // tops
    const uint8_t shirt = person->GetClothingSetIndex(Character::kTorso);
    const int worn = ClothFind(panel, shirt);
    ASSERT_GE(worn, 0);
    EXPECT_EQ(ClothAsk(panel, "CS1_grid1Enable_" + std::to_string(worn)), "0");
    panel.OnButtonSelect(Slot(worn).c_str());
    EXPECT_TRUE(log.changes.empty()) << "the shirt already worn";
    const int other = ClothFindOther(panel, shirt);
    ASSERT_GE(other, 0);
    panel.OnButtonSelect(Slot(other).c_str());
    const uint8_t otherSet = panel.GetItems(0)[size_t(other)].first.clothingSetIndex;
    EXPECT_EQ(log.changes, std::vector<std::string>{"3 " + std::to_string(otherSet)});
    // The torso in the full-body swim suit: the worn trousers are put on again.
    person->SetClothingSetIndex(Character::kTorso, 3);
    person->SetTextureIndex(Character::kLowerBody, 5);
    ASSERT_TRUE(panel.IsChangingFromBodySuitTo(Character::kLowerBody));
    EXPECT_FALSE(panel.IsChangingFromBodySuitTo(Character::kShoes));
    panel.OnHighlight("grid1_cat_1");
    const uint8_t trousers = person->GetClothingSetIndex(Character::kLowerBody);
    const int wornTrousers = ClothFind(panel, trousers);
    ASSERT_GE(wornTrousers, 0);
    log.changes.clear();
    panel.OnButtonSelect(Slot(wornTrousers).c_str());
    EXPECT_EQ(log.changes, std::vector<std::string>{"4 " + std::to_string(trousers)});
    // Under the suit no colour of the trousers counts as current.
    EXPECT_EQ(ClothAsk(panel, "CS1_grid1_color_selected"), "0");
    view.GetRuqMediator().RemoveListener(&log);
  });
}

TEST_F(CSClothTargetTest, CategoriesAccessoriesAndTheDefault) {
  m_world.Run([] {
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    CSClothTarget panel;
    panel.SetDressSetInfo(0);
    panel.OnLoad();
    EXPECT_EQ(ClothAsk(panel, "CS1_grid1_cat_maxItems"), "5");
    // The accessories: glasses, earrings, rings, bracelets, gloves and stockings in that order.
    size_t expected = 0;
    std::vector<int> parts;
    for (Character::eBodyPart part : {Character::kGlasses, Character::kEarring, Character::kRing, Character::kBracelet,
                                      Character::kGloves, Character::kStockings}) {
      std::vector<Tuk::ClothingSetIndexInfo> list;
      const int n = view.GetClothSet(part, list, 0, false);
      expected += size_t(n);
      for (int i = 0; i < n; ++i) parts.push_back(part);
    }
    ASSERT_GT(expected, 6u);
    const auto& accessories = panel.GetItems(4);
    ASSERT_EQ(accessories.size(), expected);
    for (size_t i = 0; i < expected; ++i) EXPECT_EQ(accessories[i].second.a, parts[i]) << i;
    panel.OnHighlight("grid1_cat_4");
    EXPECT_EQ(ClothAsk(panel, "CS1_grid1_totalNumber"), std::to_string(expected));
    panel.OnExit();
    // In swimwear the torso has only a full-body suit: tops is empty, disabled and not the
    // default; the outfits list the suit.
    panel.SetDressSetInfo(4);
    panel.OnLoad();
    EXPECT_EQ(ClothAsk(panel, "CS1_grid1_cat_isEnable_0"), "0");
    EXPECT_EQ(ClothAsk(panel, "CS1_grid1_cat_isEnable_2"), "1");
    EXPECT_EQ(ClothAsk(panel, "CS1_grid1_cat_selected"), "1");
    ASSERT_EQ(panel.GetItems(2).size(), 1u);
    EXPECT_EQ(panel.GetItems(2)[0].first.clothingSetIndex, 3);
  });
}

TEST_F(CSClothTargetTest, LooksHaveNoColourRowAndTheCameraFollowsTheCategory) {
  m_world.Run([] {
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    ClothLog log;
    view.GetRuqMediator().AddListener(&log);
    CSClothTarget panel;
    struct Case {
      int mode;
      const char* colours;
    };
    for (const Case& c : {Case{CSClothTarget::kModeDressSet, "8"}, Case{CSClothTarget::kModeMakeUp, "8"},
                          Case{CSClothTarget::kModeHairStyle, "0"}, Case{CSClothTarget::kModeEyebrows, "0"},
                          Case{CSClothTarget::kModeBeard, "0"}}) {
      if (c.mode == CSClothTarget::kModeDressSet) panel.SetDressSetInfo(0);
      else if (c.mode == CSClothTarget::kModeMakeUp) panel.SetMakeUpInfo();
      else panel.SetLookInfo(c.mode);
      panel.OnLoad();
      panel.OnButtonSelect("grid1_0");
      EXPECT_EQ(ClothAsk(panel, "CS1_grid1_color_maxItems"), c.colours) << c.mode;
      panel.OnExit();
    }
    // The camera by mode and category, as (focus, area).
    struct Shot {
      int mode;
      const char* category;
      const char* focus;
    };
    const Shot shots[] = {
        {CSClothTarget::kModeDressSet, "grid1_cat_0", "2,0"}, {CSClothTarget::kModeDressSet, "grid1_cat_1", "3,0"},
        {CSClothTarget::kModeDressSet, "grid1_cat_3", "5,0"}, {CSClothTarget::kModeDressSet, "grid1_cat_2", "1,0"},
        {CSClothTarget::kModeTattoo, "grid1_cat_0", "2,33"},  {CSClothTarget::kModeTattoo, "grid1_cat_1", "2,31"},
        {CSClothTarget::kModeTattoo, "grid1_cat_2", "8,0"},   {CSClothTarget::kModeTattoo, "grid1_cat_3", "10,0"},
        {CSClothTarget::kModeMakeUp, "grid1_cat_2", "4,0"},
    };
    for (const Shot& s : shots) {
      if (s.mode == CSClothTarget::kModeDressSet) panel.SetDressSetInfo(0);
      else if (s.mode == CSClothTarget::kModeMakeUp) panel.SetMakeUpInfo();
      else panel.SetTattooInfo();
      panel.OnLoad();
      log.focus.clear();
      panel.OnHighlight(s.category);
      EXPECT_EQ(log.focus, std::vector<std::string>{s.focus}) << s.mode << " " << s.category;
      panel.OnExit();
    }
    // Hair style keeps the camera; leaving any mode brings it back to (1, 0).
    panel.SetLookInfo(CSClothTarget::kModeHairStyle);
    panel.OnLoad();
    log.focus.clear();
    panel.OnHighlight("grid1_cat_0");
    EXPECT_TRUE(log.focus.empty());
    panel.OnExit();
    EXPECT_EQ(log.focus, std::vector<std::string>{"1,0"});
    view.GetRuqMediator().RemoveListener(&log);
  });
}

// Every torso set with ten texture variations, two more than the swatches.
chartest::CharacterWorld* ClothWorldWithTenColours() {
  Appearance::TablesSpec spec = chartest::CharacterTables();
  for (auto& group : spec.ageGroups)
    for (Appearance::SetSpec& set : group.parts[Character::kTorso]) {
      set.variations = {"b", "g", "bgy", "w", "o", "p", "r", "l", "c", "m"};
      while (set.textureIds.size() < 10) set.textureIds.push_back(set.textureIds.back() + 1);
      while (set.iconIds.size() < 10) set.iconIds.push_back(set.iconIds.back() + 1);
    }
  return new chartest::CharacterWorld(spec);
}

TEST(CSClothTargetColoursTest, TheRowShowsTheFirstEightVariations) {
  std::unique_ptr<chartest::CharacterWorld> world(ClothWorldWithTenColours());
  ASSERT_TRUE(world->Loaded());
  world->AddModels(0);
  UIDB::UIDBInit();
  world->Run([] {
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    ClothLog log;
    view.GetRuqMediator().AddListener(&log);
    CSClothTarget panel;
    panel.SetDressSetInfo(0);
    panel.OnLoad();
    const int other = ClothFindOther(panel, view.GetTukDesc()->GetClothingSetIndex(Character::kTorso));
    ASSERT_GE(other, 0);
    panel.OnButtonSelect(Slot(other).c_str());  // a set not worn: its colour row, colour 0 current
    EXPECT_EQ(ClothAsk(panel, "CS1_grid1_color_maxItems"), "8");
    EXPECT_EQ(panel.GetColorInfo().colors.size(), 8u);
    log.changes.clear();
    panel.OnButtonSelect("grid1_color_8");  // the ninth variation has no swatch
    EXPECT_TRUE(log.changes.empty());
    panel.OnButtonSelect("grid1_color_7");
    EXPECT_EQ(log.changes, std::vector<std::string>{"26 7"});
    view.GetRuqMediator().RemoveListener(&log);
    CSLevel2Base::SetView(nullptr);
  });
  UIDB::UIDBShutdown();
  SetRuqCreationViews(nullptr);
}

TEST(CSClothTargetNoViewTest, WithoutAViewTheListsStayEmpty) {
  CSLevel2Base::SetView(nullptr);
  CSClothTarget panel;
  panel.SetTattooInfo();
  panel.OnLoad();
  EXPECT_EQ(ClothAsk(panel, "CS1_grid1_totalNumber"), "0");
  EXPECT_EQ(ClothAsk(panel, "CS1_grid1_cat_isEnable_0"), "0");
  panel.OnButtonSelect("grid1_0");
  panel.OnButtonSelect("grid1_color_0");
  EXPECT_EQ(ClothAsk(panel, "CS1_grid1_color_maxItems"), "0");
  panel.OnExit();
}

}  // namespace
}  // namespace UI
