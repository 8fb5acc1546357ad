/*
 * Runs UI texts holding "$" tokens through ParseUIString and ParseOneString and compares the text
 * that comes back. The fixture's StartUi builds a running object with a frame and makes a person
 * its stack object; a test then plants locals, attributes, temps or hooks and calls Parse, so
 * StartUi has to come first. The hook table gUIStringHooks is shared by the whole program, so the
 * fixture saves it before a test and puts it back afterwards.
 */
#include <string>
#include <vector>

#include "game/simulator/files/BString2.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/UIStringParser.h"

namespace {

class UiPerson : public cXObject {
 public:
  using cXObject::cXObject;
  bool IsPerson() const override { return true; }
};

BString2 UiTestText(const std::string& s) {
  BString2 b;
  b.assignDebug(s.c_str());
  return b;
}

// Cuts 16-bit units down to char, so the comparison is exact for plain ASCII texts such as those
// used here.
std::string UiNarrow(const BString2& b) {
  std::string s;
  for (uint32_t i = 0; i < b.length(); ++i) s += static_cast<char>(b[i]);
  return s;
}

struct UiJobCall {
  short career;
  short job;
  bool feminine;
};
// The jobTitle lambda captures nothing, so it records its calls here; SetUp empties the list for
// the next test.
std::vector<UiJobCall> s_uiJobCalls;

class UIStringTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    m_previousUi = gUIStringHooks;
    s_uiJobCalls.clear();
  }
  void TearDown() override {
    // Put back before the base class tears down, so that no later test calls a lambda set by this
    // one.
    gUIStringHooks = m_previousUi;
    LiveObjectTest::TearDown();
  }
  // Definitions 1 (an object) and 2 (persons, named "Ada"); the running object 5 (an object) on
  // its main tree with four locals, person 6 "Ada" as its stack object.
  void StartUi(std::vector<std::pair<std::string, std::vector<uint8_t>>> foodRows = {}) {
    ObjDbTree main;
    main.locals = 4;
    main.nodes = {ObjDbNode{.code = 80, .trueTarget = 0, .falseTarget = 0}};
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}}))
        .AddObject(2, 0x3002, LiveDefinition({{18, 2}}))
        .AddFunctions(1, {0, 0x1000})
        .AddFunctions(2, {0, 0x1000})
        .AddTree(0x1000, "main", main);
    if (!foodRows.empty()) {
      // The rows are keyed by name; of two rows with equal names the map keeps the first.
      std::map<std::string, std::vector<uint8_t>> rows(foodRows.begin(), foodRows.end());
      m_db.AddObjectsTable("FoodResult", 120, rows);
    }
    StartThings();
    m_me = Make<cXObject>(1, 5);
    m_ada = Make<UiPerson>(2, 6);
    // The name belongs to definition 2's selector, not to object 6. Tokens that resolve to object
    // 6 therefore read "Ada" through Selector(2).
    Selector(2)->SetUserName(UiTestText("Ada"));
    m_me->Reset(false);
    // ASSERT_NE leaves the enclosing function on failure, so StartUi must return void. It also
    // guards the dereference of Frame() in the next step.
    ASSERT_NE(m_me->GetCurElem(), nullptr);
    Frame()->SetStackObject(6);
  }
  StackElem* Frame() { return m_me->GetCurElem(); }
  // Parses a copy of the text and returns the result. m_namedID and m_namedSelector are not
  // cleared between calls, so a test that expects "nothing reported" has to reset them first.
  std::string Parse(const std::string& text, bool placeholders = false) {
    BString2 b = UiTestText(text);
    m_me->ParseUIString(b, Frame(), &m_namedID, &m_namedSelector, placeholders, false);
    return UiNarrow(b);
  }

  cXObject* m_me = nullptr;
  UiPerson* m_ada = nullptr;
  short m_namedID = 0;
  ObjSelector* m_namedSelector = nullptr;
  UIStringHooks m_previousUi;
};

TEST_F(UIStringTest, ParseOneStringReadsUpToTwoArguments) {
  int length = 0;
  int first = 0;
  int second = 0;
  const BString2 token = UiTestText("$Local");
  // The answer is the token's position or -1, and the length covers token and arguments:
  // "$Local:12,34" is 6 + 3 + 3 = 12. An argument that is absent comes back as -1.
  const struct {
    const char* text;
    int at, length, first, second;
  } cases[] =
      {
          {"x$Local:12,34y", 1, 12, 12, 34}, {"$Local:0:1", 0, 10, 0, 1},
          {"$Local:3x", 0, 8, 3, -1},        {"$Local", 0, 6, -1, -1},
          {"$Local,4", 0, 6, -1, -1},  // a comma counts only after the first argument
          {"$Local:5;6", 0, 8, 5, -1},       {"no token", -1, 0, 0, 0},
      };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const int at = ParseOneString(UiTestText(c.text), token, 0, &length, &first, &second);
    EXPECT_EQ(at, c.at);
    // Without a match the other outputs are not compared, so the zeros in the "no token" row are
    // filler.
    if (at < 0) continue;
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
  // Searching from 1 passes over the token at 0; the second starts at 7, after six characters and
  // a space.
  EXPECT_EQ(ParseOneString(UiTestText("$Local $Local"), token, 1, &length, &first, &second), 7);
}

TEST_F(UIStringTest, LocalsOutsideTheFrameLeaveTheToken) {
  StartUi();
  // Three locals are numbered 0 to 2, so index 3 is just outside; with four it becomes the last
  // valid one.
  ASSERT_TRUE(Frame()->AllocArrays(3, 0));
  EXPECT_EQ(Parse("$Local:3"), "$Local:3");
  ASSERT_TRUE(Frame()->AllocArrays(4, 0));
  Frame()->SetLocal(3, -17);
  EXPECT_EQ(Parse("$Local:3"), "-17");
  // A token without an index stays as it is, even next to one that is replaced.
  EXPECT_EQ(Parse("[$Local:3][$Local]"), "[-17][$Local]");
}

TEST_F(UIStringTest, NamesOfTheStackObjectAndOfLocals) {
  StartUi();
  // "$Object" takes no arguments: what follows it stays.
  EXPECT_EQ(Parse("$Object:2"), "Ada:2");
  EXPECT_EQ(m_namedSelector, Selector(2));
  // Local 1 holds an object ID, not a name: 6 leads to Ada, whose first and last names both come
  // from Selector(2).
  Frame()->SetLocal(1, 6);
  Selector(2)->SetUserLastName(UiTestText("Lark"));
  EXPECT_EQ(Parse("$NameLocal:1 $LastNameLocal:1"), "Ada Lark");
  EXPECT_EQ(Parse("$NameLocal:2"), "$NameLocal:2");  // local 2 names no object
}

TEST_F(UIStringTest, AReplacementHoldingItsOwnTokenIsNotExpandedAgain) {
  StartUi();
  // The search has to go on behind the inserted text. If it looked at the insert again, it would
  // find "$Object" there and the text would grow without end.
  Selector(2)->SetUserName(UiTestText("a$Object"));
  EXPECT_EQ(Parse("$Object! $Object"), "a$Object! a$Object");
}

TEST_F(UIStringTest, JobTokensReadCareerAndJobFromLocals) {
  StartUi();
  // Careers other than 7 are refused before the call is recorded, so the list counts accepted
  // calls. The "<PartTime>" mark in the title must not reach the shown text.
  gUIStringHooks.jobTitle = [](short career, short job, bool feminine, BString2* out) {
    if (career != 7) return false;
    s_uiJobCalls.push_back({career, job, feminine});
    *out = UiTestText("Chef<PartTime>");
    return true;
  };
  Frame()->SetLocal(0, 7);
  Frame()->SetLocal(1, 2);
  // The arguments are indexes of locals, so both spellings read career 7 from local 0 and job 2
  // from local 1.
  EXPECT_EQ(Parse("$JobName:0,1 / $JobName:0:1"), "Chef / Chef");
  ASSERT_EQ(s_uiJobCalls.size(), 2u);
  for (const UiJobCall& call : s_uiJobCalls) {
    EXPECT_EQ(call.career, 7);
    EXPECT_EQ(call.job, 2);
  }
  // A career that does not exist stops the kind: this and the later occurrences stay.
  Frame()->SetLocal(2, 99);
  EXPECT_EQ(Parse("$JobName:2,1 and $JobName:0,1"), "$JobName:2,1 and $JobName:0,1");
}

TEST_F(UIStringTest, FoodCostAndMoney) {
  StartUi();
  // The prefix shows which form the parser asked for: "S" for form 1, "L" for another. The
  // brackets around a food cost come from the parser, not from this hook.
  gUIStringHooks.moneyString = [](int amount, int form, StringBuffer2* out) {
    out->assignDebug(form == 1 ? "S" : "L");
    out->appendNum(amount);
  };
  EXPECT_EQ(Parse("x$FoodCostLocal:0y"), "xy");  // local 0 is 0
  Frame()->SetLocal(0, 25);
  EXPECT_EQ(Parse("$FoodCostLocal:0"), "(S25)");
  EXPECT_EQ(Parse("$MoneyLocal:0"), "L25");
  // Placeholder mode puts 999999 in place of the 25 in local 0, yet still formats it through the
  // hook.
  EXPECT_EQ(Parse("$FoodCostLocal:0", true), "(S999999)");
  EXPECT_EQ(Parse("$MoneyLocal:0", true), "L999999");
}

TEST_F(UIStringTest, PlayerNameOnlyWithArgumentOne) {
  StartUi();
  gUIStringHooks.selectedNeighborName = [](BString2* out) {
    *out = UiTestText("Bo");
    return true;
  };
  // The hook would answer here, so an unchanged token shows that the argument 1 is what the parser
  // requires.
  EXPECT_EQ(Parse("$PlayerName"), "$PlayerName");
  EXPECT_EQ(Parse("$PlayerName:2"), "$PlayerName:2");
  EXPECT_EQ(Parse("$PlayerName:1!"), "Bo!");
}

TEST_F(UIStringTest, GenderedTextsNeedTwoDigits) {
  StartUi();
  // Returns the gender letter and the key it was given, so the expected text checks both at once.
  // The key is the token without its "$".
  gUIStringHooks.genderText = [](const char* key, bool male, BString2* out) {
    *out = UiTestText(std::string(male ? "m" : "f") + key);
    return true;
  };
  gUIStringHooks.selectedPersonIsMale = [] { return false; };
  EXPECT_EQ(Parse("$GS7x"), "$GS7x");
  EXPECT_EQ(Parse("$GS07 "), "fGS07 ");
  // At the text's end nothing past it is read.
  EXPECT_EQ(Parse("ab$GS"), "ab$GS");
  EXPECT_EQ(Parse("ab$GS0"), "ab$GS0");
}

TEST_F(UIStringTest, PlaceholderMode) {
  StartUi();
  EXPECT_EQ(Parse("$Neighbor", true), "ABCDEFGHI");
  EXPECT_EQ(Parse("$Local:0", true), "999999");
  // Local 0 was not given a person, but the fixed 20-letter name still appears; "$Neighbor" has a
  // 9-letter one.
  EXPECT_EQ(Parse("$Object $NameLocal:0", true), "ABCDEFGHIJKLMNOPQRST ABCDEFGHIJKLMNOPQRST");
  // The range check holds in placeholder mode too: index 9 is outside the four locals, so the
  // token stays.
  EXPECT_EQ(Parse("$Local:9", true), "$Local:9");
}

TEST_F(UIStringTest, NeighborNamesTheRecordAndReportsIt) {
  StartUi();
  static ObjSelector* s_person = nullptr;
  // Assigned apart from the declaration, because a static initializer runs once and a repeated
  // test would keep the earlier fixture's selector.
  s_person = Selector(2);
  cXObject::sOperandHooks.neighborSelector = [](short record, ObjSelector** selector) {
    if (record != 33) return false;
    *selector = s_person;
    return true;
  };
  // For this token the stack object ID serves as a neighbor record number; 33 is no object in this
  // fixture.
  Frame()->SetStackObject(33);
  EXPECT_EQ(Parse("Hi $Neighbor"), "Hi Ada");
  EXPECT_EQ(m_namedID, 33);
  EXPECT_EQ(m_namedSelector, Selector(2));
  Frame()->SetStackObject(34);
  // Cleared because Parse keeps the 33 from before; the 0 afterwards then proves that a failed
  // lookup reports no ID.
  m_namedID = 0;
  EXPECT_EQ(Parse("$Neighbor"), "$Neighbor");
  EXPECT_EQ(m_namedID, 0);
}

TEST_F(UIStringTest, FishTokensReadTheStackObjectsAttributes) {
  StartUi();
  gUIStringHooks.uiText = [](const char* key, BString2* out) {
    *out = UiTestText(key);
    return true;
  };
  // The weight is in hundredths: 205 gives 2 and a remainder of 5, which must be padded to "2.05".
  // -32768 has no positive counterpart in 16 bits, so it tests taking the sign off.
  const struct {
    short weight;
    const char* text;
  } weights[] = {{250, "2.50"},   {205, "2.05"},       {5, "0.05"},
                 {-205, "-2.05"}, {-32768, "-327.68"}, {32767, "327.67"}};
  for (const auto& w : weights) {
    m_ada->SetAttr(1, w.weight);
    EXPECT_EQ(Parse("$FishWeight"), w.text);
  }
  // The uiText hook echoes its key. 0 and 6 are the ends of the valid range, and their neighbors
  // -1 and 7 leave the token.
  const struct {
    short quality;
    const char* text;
  } qualities[] = {{0, "ui:Quality_Normal"},
                   {3, "ui:Quality_Great"},
                   {6, "ui:Quality_Perfect"},
                   {7, "$FishQuality"},
                   {-1, "$FishQuality"}};
  for (const auto& q : qualities) {
    m_ada->SetAttr(2, q.quality);
    EXPECT_EQ(Parse("$FishQuality"), q.text);
  }
}

TEST_F(UIStringTest, FoodNameTakesTheRowsTextOfTheKind) {
  std::vector<uint8_t> row(120);
  row[1] = 5;                  // key 5
  // Byte 68 + 8 + 3 = 79 is the last of the four that start at 76. The other three are 0, so
  // reading the high byte first gives 0x44.
  row[68 + 2 * 4 + 3] = 0x44;  // kind 2: localized key 0x44
  StartUi({{"soup", row}});
  gUIStringHooks.localizedText = [](uint32_t key, BString2* out) {
    *out = UiTestText(key == 0x44 ? "Soup" : "?");
    return true;
  };
  // Temp 0 picks the row by its key and temp 1 picks the kind within that row.
  m_me->SetTemp(0, 5);
  // A kind out of range gives empty text, while an unknown key leaves the token. The hook answers
  // "?" for other keys, so "[]" shows that no such lookup was used.
  const struct {
    short kind;
    const char* text;
  } kinds[] = {{2, "[Soup][Soup]"}, {11, "[][]"}, {-1, "[][]"}};
  for (const auto& k : kinds) {
    m_me->SetTemp(1, k.kind);
    EXPECT_EQ(Parse("[$FoodName][$FoodName]"), k.text);
  }
  m_me->SetTemp(0, 6);  // no such key
  EXPECT_EQ(Parse("$FoodName"), "$FoodName");
}

}  // namespace
