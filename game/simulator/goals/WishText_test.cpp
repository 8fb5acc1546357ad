/*
 * Tests the wish texts from the string sets and wish file up to the finished string. The fixture
 * installs a panel with recognisable output and a small town; a test then calls StartTexts to
 * build the catalogue and language table, makes a bookmark with WishOf, and compares its text.
 * WishOf reloads the fixture's one database from the fixture's one buffer, so a bookmark is good
 * only until the next call. The sample test at the end uses no fixture and only checks that the
 * sample data agree with each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/utility/Localization.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/goals/WishPanelService.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/wishdata/WishDataWriter.h"
#include "tools/wishdata/WishTextWriter.h"

namespace {

using Wishes::Bookmark;

// Each 16-bit unit is cut down to one char, so only ASCII texts come through unchanged. The texts
// expected here are all ASCII.
std::string Utf8(const BString2& text) {
  std::string out;
  for (uint32_t i = 0; i < text.length(); ++i) out.push_back(char(text[i]));
  return out;
}

BString2 Wide(const char* text) {
  BString2 out;
  out.assignDebug(text);
  return out;
}

// A panel that writes money with a sign and names categories by their numbers.
struct TextPanel : WishPanelService {
  bool AddPendingWish(const Wishes::NodeIdentifier&, uint32_t, uint32_t, const BString2&) override {
    return true;
  }
  void DeletePendingWish(const Wishes::NodeIdentifier&) override {}
  void DeleteCurrentWish(const Wishes::NodeIdentifier&, uint32_t) override {}
  bool AddToCurrentWishList(const Wishes::NodeIdentifier&, uint32_t, uint32_t,
                            const BString2&) override {
    return true;
  }
  void ResetAllCurrentWishes() override {}
  void NotifyLTWishChanged() override {}
  void NotifyLTWishCompleted() override {}
  BString2 MoneyText(int amount, bool plain) override {
    // The "S" stands for the currency sign, so an expected text shows which form was asked for:
    // "S1200" for an amount, "250" for points.
    return Wide(((plain ? "" : "S") + std::to_string(amount)).c_str());
  }
  BString2 CategoryName(int targetType, int value) override {
    // Both arguments appear in the name, so "cat 3/7" proves that target type 3 and value 7
    // reached the panel in that order.
    return Wide(("cat " + std::to_string(targetType) + "/" + std::to_string(value)).c_str());
  }
};

// Text i of set s is the key "s.i", whose text the test gives.
std::string Key(int set, int index) { return std::to_string(set) + "." + std::to_string(index); }

// A catalogue holding the wishes object with its sets, a town of three Tuks (the owner Rowan, Ash a
// man, Ivy a woman), and a wish file of the test's own.
class WishTextTest : public ObjectDataTest {
 protected:
  static constexpr int kRowan = 1, kAsh = 2, kIvy = 3;

  void SetUp() override {
    // The replaced panel is kept so that TearDown can put it back.
    m_previousPanel = SetWishPanelService(&m_panel);
    for (auto [id, name, male] : {std::tuple{kRowan, "Rowan", true}, std::tuple{kAsh, "Ash", true},
                                  std::tuple{kIvy, "Ivy", false}}) {
      auto* selector = new ObjSelector;
      selector->SetUserName(Wide(name));
      m_selectors.push_back(selector);
      auto* person = new Neighbor(short(id), selector);
      // The sex has to be set because the choice of text depends on it: 0 for the men, 1 for Ivy.
      person->SetNeighborPersonData(PersistentData::kGender, male ? 0 : 1);
      m_town.GetNeighborList().Slots().push_back(person);
    }
  }
  void TearDown() override {
    // The persons go before the selectors they were built with, so that no person is left pointing
    // at a deleted one.
    m_town.GetNeighborList().DeleteAll();
    for (ObjSelector* selector : m_selectors) delete selector;
    localization::UnloadLanguageStrings();
    // m_panel dies with the fixture, so the earlier panel must be installed again before that.
    SetWishPanelService(m_previousPanel);
    ObjectDataTest::TearDown();
  }
  Neighbor* Owner() { return m_town.FindNeighborByID(kRowan); }

  // The catalogue with the wishes object (unless left out) and sets 1 to `sets` of 19 texts, and
  // the language table with the texts given (every other key of a set answers "-").
  void StartTexts(const std::vector<std::pair<std::string, std::string>>& texts, int sets,
                  bool withWishesObject = true) {
    ObjectDatabaseWriter db;
    AddRequiredNamespaces(db);
    std::vector<WishStringSetSpec> specs;
    LanguageFileWriter language;
    // Sets count from 1 because string id 0 means that an event has no texts.
    for (int s = 1; s <= sets; ++s) {
      WishStringSetSpec spec{int16_t(s), {}};
      for (int i = 0; i < 19; ++i) {
        spec.keys.push_back(Key(s, i));
        std::string text = "-";
        // If a test gives the same key twice, the later text wins.
        for (const auto& [key, value] : texts)
          if (key == Key(s, i)) text = value;
        language.Add(LanguageFileWriter::KeyId(Key(s, i)), text);
      }
      specs.push_back(spec);
    }
    // Only these two generic texts exist in the table, so a case with target 0 has to use the
    // person or meal type to see one.
    for (const char* key : {"Tuk.items.generic", "Meal.items.generic"})
      language.AddUIKey(key, std::string("any ") + key);
    if (withWishesObject) AddWishStringSets(db, specs);
    // The wish texts need both halves: the catalogue leads to the set's keys, and the language
    // table turns the keys into text.
    ASSERT_TRUE(Start(db));
    const auto body = language.TextBody();
    const auto keys = language.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(body.data(), uint32_t(body.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
  }
  // One wish of event 100 (string set `set`, the types given) with the node's number and
  // target; the bookmark of its node.
  Bookmark WishOf(int16_t set, int8_t targetType, int8_t numberType, uint16_t number,
                  int16_t target) {
    WishDataSpec spec;
    // The event's id is 100, the same as the node's eventId below; that is how the node finds its
    // event.
    spec.events = {{100, 0, 0, set, targetType, numberType, 0, 0}};
    WishNodeSpec node;
    node.eventId = 100;
    node.happinessTenths = 25;
    node.defaultNumber = number;
    node.defaultTarget = target;
    spec.trees = {{1, {node}}};
    const std::vector<uint8_t> bytes = WriteWishData(spec);
    // The size is rounded up to whole words, so 10 bytes take 3 words. A vector of words also
    // gives the 4-byte alignment that LoadWishes insists on.
    m_body.assign((bytes.size() + 3) / 4, 0);
    std::memcpy(m_body.data(), bytes.data(), bytes.size());
    // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function
    // that returns a bookmark.
    EXPECT_TRUE(m_database.LoadWishes(reinterpret_cast<const uint8_t*>(m_body.data()), bytes.size()));
    Bookmark bookmark;
    bookmark.identifier.treeId = 1;
    bookmark.identifier.node = m_database.GetTree(1)->GetRoot();
    // The target token is read from the identifier, so the target is set here as well as in the
    // node.
    bookmark.identifier.target = target;
    return bookmark;
  }
  std::string ShortText(const Bookmark& bookmark) {
    BString2 out;
    return Utf8(bookmark.GetShortText(out, Owner()));
  }

 private:
  Neighborhood m_town;
  std::vector<ObjSelector*> m_selectors;
  TextPanel m_panel;
  WishPanelService* m_previousPanel = nullptr;
  WishesDatabase m_database;
  // The database keeps pointers into this buffer instead of copying it, so it has to live as long
  // as the wishes are used.
  std::vector<uint32_t> m_body;
};

TEST_F(WishTextTest, TokensAreReplacedInTheShortText) {
  struct Case {
    const char* text;
    int8_t targetType, numberType;
    uint16_t number;
    int16_t target;
    const char* expected;
  };
  // The numbers sit at the edges: 65000 is just below the special range while 65015 lies in it, 7
  // needs a padded zero, and 65535 would turn negative if "$weight" read it as signed.
  const Case cases[] = {
      {"$me eats $meal", 15, 0, 0, 0, "Rowan eats any Meal.items.generic"},
      {"$money", 0, 0, 65015, 0, "S1000000"},
      {"$money", 0, 0, 65000, 0, "S65000"},
      {"$moneyHundreds!", 0, 0, 12, 0, "S1200!"},
      {"$weight", 0, 0, 1205, 0, "12.05"},
      {"$weight", 0, 0, 7, 0, "0.07"},
      {"$weight", 0, 0, 65535, 0, "655.35"},
      {"$int times", 0, 0, 42, 0, "42 times"},
      {"meet $intTuk", 0, 4, kIvy, 0, "meet Ivy"},
      {"meet $intTuk", 0, 4, 77, 0, "meet <??? Tuk>"},
      // Without a person number, "$intTuk" is "$int" and the rest.
      {"meet $intTuk", 0, 0, 5, 0, "meet 5Tuk"},
      {"buy $intObject", 0, 5, 0x1234, 0, "buy <??? Obj>"},
      {"kiss $tuk", 4, 0, 0, kAsh, "kiss Ash"},
      {"kiss $tuk", 4, 0, 0, 0, "kiss any Tuk.items.generic"},
      {"kiss $tuk", 4, 0, 0, 55, "kiss <??? Tuk>"},
      {"find $object", 10, 0, 0, 0x4321, "find <??? Obj>"},
      {"learn $skill", 3, 0, 0, 7, "learn cat 3/7"},
      // Only the event's own target type is a token; a "$" that starts none stays.
      {"learn $skill", 2, 0, 0, 7, "learn $skill"},
      {"$5 and $ and $", 0, 0, 0, 0, "$5 and $ and $"},
  };
  // Each case's text is every short text of its set (the choice of the text has its own test).
  std::vector<std::pair<std::string, std::string>> texts;
  // Case i uses set i + 1, and its text is stored at the even indexes 2 to 18, so the result does
  // not depend on which short text the target and number select.
  for (size_t i = 0; i < std::size(cases); ++i)
    for (int index = 2; index <= 18; index += 2) texts.push_back({Key(int(i) + 1, index), cases[i].text});
  StartTexts(texts, int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Bookmark wish = WishOf(int16_t(i + 1), c.targetType, c.numberType, c.number, c.target);
    EXPECT_EQ(ShortText(wish), c.expected) << c.text;
  }
}

TEST_F(WishTextTest, TheTargetsSexAndThePersonNumberPickTheTextAndTheLongFormAddsThePoints) {
  // In the pairs given here the long text stands right before its short one: 1 and 2, 5 and 6, 17
  // and 18. Index 3 is left at "-", as the long text about a man is not asked for.
  StartTexts({{Key(1, 1), "long"},
              {Key(1, 2), "short"},
              {Key(1, 4), "about him"},
              {Key(1, 5), "all about her"},
              {Key(1, 6), "about her"},
              {Key(1, 17), "long, her and hers"},
              {Key(1, 18), "her and hers"}},
             1);
  EXPECT_EQ(ShortText(WishOf(1, 0, 0, 0, 0)), "short");
  EXPECT_EQ(ShortText(WishOf(1, 4, 0, 0, kAsh)), "about him");
  EXPECT_EQ(ShortText(WishOf(1, 4, 0, 0, kIvy)), "about her");
  EXPECT_EQ(ShortText(WishOf(1, 4, 0, 0, 66)), "short") << "a target that does not exist";
  // Both the target and the person number are Ivy, which moves the choice from text 6 to text 18.
  EXPECT_EQ(ShortText(WishOf(1, 4, 4, kIvy, kIvy)), "her and hers");
  BString2 out;
  // The text comes back twice, as the result and in out, so both are compared. The node's 25
  // tenths show as 250 points.
  EXPECT_EQ(Utf8(WishOf(1, 0, 0, 0, 0).GetText(out, Owner(), false)), "long (+250)");
  EXPECT_EQ(Utf8(out), "long (+250)");
  EXPECT_EQ(Utf8(WishOf(1, 4, 0, 0, kIvy).GetText(out, Owner(), false)), "all about her (+250)");
  EXPECT_EQ(Utf8(WishOf(1, 4, 4, kIvy, kIvy).GetText(out, Owner(), false)),
            "long, her and hers (+250)");
}

TEST_F(WishTextTest, MissingObjectSetsAndIndexesGiveTheFixedTexts) {
  StartTexts({{Key(1, 2), "short"}}, 1);
  EXPECT_EQ(ShortText(WishOf(0, 0, 0, 0, 0)), "") << "an event without a set has no text";
  // Starting from a filled string shows that GetText empties out even when the event has no text.
  BString2 out = Wide("old");
  WishOf(0, 0, 0, 0, 0).GetText(out, Owner(), false);
  EXPECT_EQ(Utf8(out), "") << "nor a long form";
  // Only set 1 was written. Set 2 therefore loads with no texts, and any index into it is out of
  // range.
  EXPECT_EQ(ShortText(WishOf(2, 0, 0, 0, 0)), "ERROR: Invalid Wishes String index!")
      << "a set that is not there has no texts";
  // The set holds texts 0 to 18: 18 is the last.
  Wishes::Event event{};
  event.stringId = 1;
  // 18 is read as the string set's entry 19, its last; 19 and -1 fall outside on either side. All
  // three calls answer true, since the error message counts as a text.
  for (auto [index, expected] : {std::pair{18, "-"}, std::pair{19, "ERROR: Invalid Wishes String index!"},
                                 std::pair{-1, "ERROR: Invalid Wishes String index!"}}) {
    ASSERT_TRUE(event.GetEventText(index, &out));
    EXPECT_EQ(Utf8(out), expected) << index;
  }
}

TEST_F(WishTextTest, WithoutTheWishesObjectTheTextSaysSo) {
  // The language table is still built; only the object that leads to the sets is left out.
  StartTexts({{Key(1, 2), "short"}}, 1, false);
  EXPECT_EQ(ShortText(WishOf(1, 0, 0, 0, 0)), "<No Wishes Object>");
}

// The sample's sets name every text of the sample's wish events and lifetime wishes.
TEST(WishTextSample, EveryEventOfTheSampleHasItsTexts) {
  std::vector<std::string> keys;
  for (const WishTextSpec& text : SampleWishTexts()) keys.push_back(text.key);
  auto known = [&](const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  const std::vector<WishStringSetSpec> sets = SampleWishStringSets();
  const WishDataSpec data = SampleWishData();
  std::vector<WishEventSpec> events = data.events;
  // Lifetime wishes have the same event record, so one loop can check both kinds.
  events.insert(events.end(), data.lifetimeWishes.begin(), data.lifetimeWishes.end());
  for (const WishEventSpec& event : events) {
    // String id 0 is allowed: such an event has no texts and so no set to find.
    if (event.stringId == 0) continue;
    auto set = std::find_if(sets.begin(), sets.end(),
                            [&](const WishStringSetSpec& s) { return s.id == event.stringId; });
    ASSERT_NE(set, sets.end()) << event.id;
    // Indexes count from 0, so three keys are the least that make text 2 available, the one a
    // lifetime wish takes its name from.
    EXPECT_GE(set->keys.size(), 3u) << event.id;
    // A key missing from the sample's texts would leave its index without words, so each key is
    // looked up, not just the first three.
    for (const std::string& key : set->keys) EXPECT_TRUE(known(key)) << key;
  }
}

// A lifetime wish is named by its event's text 2 and described by text 1 (long) or 3 (short);
// without an event, or with an event that has no texts, it says so.
TEST_F(WishTextTest, ALifetimeWishTakesItsNameAndDescriptionsFromItsEventsTexts) {
  // The three texts differ, so a mixed-up index would show in the comparisons below.
  StartTexts({{Key(1, 1), "Cook every recipe"}, {Key(1, 2), "Culinary Librarian"},
              {Key(1, 3), "Cook them all"}},
             1);
  Wishes::Event event{};
  event.stringId = 1;
  const Wishes::LifetimeWish wish(&event);
  EXPECT_EQ(Utf8(wish.GetName()), "Culinary Librarian");
  EXPECT_EQ(Utf8(wish.GetDescription(true)), "Cook every recipe");
  EXPECT_EQ(Utf8(wish.GetDescription(false)), "Cook them all");
  const Wishes::LifetimeWish none;
  EXPECT_EQ(Utf8(none.GetName()), "No lifetime wish");
  EXPECT_EQ(Utf8(none.GetDescription(true)), " ");
  // With all fields zero the string id is 0, so GetEventText answers false and the fallback text
  // appears.
  Wishes::Event silent{};
  const Wishes::LifetimeWish untold(&silent);
  EXPECT_EQ(Utf8(untold.GetName()), "Invalid wish string");
  EXPECT_EQ(Utf8(untold.GetDescription(false)), "Invalid wish string");
}

}  // namespace
