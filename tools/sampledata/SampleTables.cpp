#include "tools/sampledata/SampleTables.h"

#include <string>

#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/quickdata/DemographicTablesWriter.h"
#include "tools/quickdata/MoodletTableWriter.h"
#include "tools/quickdata/OpportunityWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/quickdata/SocialTablesWriter.h"
#include "tools/resindex/ByteWriter.h"

namespace {

// Mood axes of the sample's moodlets: the body's needs, fun, idleness, surroundings.
constexpr uint8_t kBodyAxis = 1, kFunAxis = 2, kIdleAxis = 3, kSurroundingsAxis = 4;

constexpr uint32_t kMoodletsRowSize = 84;
constexpr uint32_t kSkillsRowSize = 80;
constexpr uint32_t kTokensRowSize = 24;

void WriteSampleMoodlets(ObjectDatabaseWriter& db) {
  std::vector<QdRow> rows;
  for (const SampleTables::Moodlet& m : SampleTables::Moodlets()) {
    MoodletRowSpec row(m.code, m.effect, m.timeoutMinutes, m.axis);
    // The name is the main-table text "moodlet_" and the type's name (the sample's texts).
    row.textKeys = {uint32_t(LanguageFileWriter::KeyId(std::string("moodlet_") + m.name)), 0, 0, 0};
    row.shader = 0;
    row.topic = 0;
    row.increasedEffectiveness = 0;
    row.reducedEffectiveness = 0;
    row.solveTime = 0;
    row.category = m.motive ? SampleTables::kMotiveCategory : SampleTables::kSurroundingsCategory;
    row.attemptAutoSolve = m.motive ? 1 : 0;
    row.showBalloon = m.motive && m.effect < 0 ? 1 : 0;
    row.extreme = m.extreme ? 1 : 0;
    rows.push_back({m.name, MoodletRowBytes(row), {}});
  }
  db.AddObjectsTableRows("MoodletsData", kMoodletsRowSize, rows);
}

// One skill: its code and name, who may learn it and whether the logic skill speeds it up.
struct SampleSkill {
  uint8_t code;
  const char* name;
  bool children;  // children learn it too (teens and older always do)
  bool boostedByLogic;
};
constexpr SampleSkill kSampleSkills[] = {
    {0, "Athletic", true, false},  {1, "Charisma", false, false},  {2, "Cooking", false, false},
    {3, "Fishing", false, false},  {4, "Gardening", false, false}, {5, "Guitar", true, false},
    {6, "Handiness", false, true}, {7, "Logic", true, false},      {8, "Painting", true, false},
    {9, "Crafting", false, true},  {10, "Chess", true, true},      {11, "KiteSurfing", false, false},
    {12, "Skating", true, false},  {13, "Writing", false, true},
};

void WriteSampleSkills(ObjectDatabaseWriter& db) {
  std::vector<QdRow> rows;
  for (const SampleSkill& s : kSampleSkills) {
    ByteWriter w;
    w.U8(s.code).Bytes(std::vector<uint8_t>(7, 0));
    // Category flags: the first marks a skill of the skill panel; none is hidden.
    w.U8(1).Bytes(std::vector<uint8_t>(6, 0));
    w.U8(s.boostedByLogic ? 1 : 0);
    w.U8(SampleTables::kSkillMaxLevel).U8(SampleTables::kSkillChildMaxLevel).U16(0);
    for (int level = 1; level <= 10; ++level) w.U32(SampleTables::LevelPoints(level));
    // Child, teen, young adult, adult, elder.
    w.U8(s.children ? 1 : 0).U8(1).U8(1).U8(1).U8(1).Bytes(std::vector<uint8_t>(3, 0));
    w.U32(0).U32(0).U32(0);  // icon, name and description: none yet
    rows.push_back({s.name, w.take(), {}});
  }
  db.AddObjectsTableRows("SkillsData", kSkillsRowSize, rows);
}

// One token kind: its name, flags (bit 1 resource, 6 crafting, 10 fish, 14 dye, 15 hidden) and ID.
struct SampleToken {
  const char* name;
  uint32_t flags;
  uint16_t id;
};
constexpr uint32_t kTokenResource = 1u << 1, kTokenCrafting = 1u << 6, kTokenFish = 1u << 10,
                   kTokenDye = 1u << 14, kTokenHidden = 1u << 15;
const SampleToken kSampleTokens[] = {
    {"Pebble", kTokenResource, SampleTables::kPebbleToken},
    {"Plank", kTokenCrafting, SampleTables::kPlankToken},
    {"Perch", kTokenFish, SampleTables::kPerchToken},
    {"BlueDye", kTokenDye | kTokenCrafting, SampleTables::kBlueDyeToken},
    {"Keepsake", kTokenHidden, SampleTables::kKeepsakeToken},
};

void WriteSampleTokens(ObjectDatabaseWriter& db) {
  std::vector<QdRow> rows;
  for (const SampleToken& t : kSampleTokens) {
    // No object, no display record (its name and icons come from elsewhere), no ingredient.
    rows.push_back({t.name, ByteWriter().I32(0).U32(t.flags).U32(0).U16(t.id).U16(0).take(), {}});
  }
  db.AddObjectsTableRows("InventoryTokens", kTokensRowSize, rows);
}

constexpr uint32_t kBooksRowSize = 20;

void WriteSampleBooks(ObjectDatabaseWriter& db) {
  std::vector<QdRow> rows;
  for (const SampleTables::Book& b : SampleTables::Books()) {
    // Four unused bytes, the number, one unused, the price, the kind, model kind 0, the level,
    // no extra value, then the name and description keys.
    rows.push_back(
        {"book" + std::to_string(b.id),
         ByteWriter()
             .U32(0)
             .U8(b.id)
             .U8(0)
             .U16(uint16_t(b.price))
             .U8(b.kind)
             .U8(0)
             .U8(b.level)
             .U8(0)
             .U32(uint32_t(LanguageFileWriter::KeyId(SampleTables::BookTextKey(b, "Name"))))
             .U32(uint32_t(LanguageFileWriter::KeyId(SampleTables::BookTextKey(b, "Description"))))
             .take(),
         {}});
  }
  db.AddObjectsTableRows("BooksData", kBooksRowSize, rows);
}

}  // namespace

const std::vector<SampleTables::Book>& SampleTables::Books() {
  static const std::vector<Book> books = {
      {0, 25, 1, 0, "HandyPrimer"}, {1, 40, 1, 1, "HandyManual"}, {2, 60, 1, 2, "HandyMastery"},
      {3, 15, 3, 0, "LakeTales"},   {4, 30, 3, 0, "TownAlmanac"},
  };
  return books;
}

std::string SampleTables::BookTextKey(const Book& book, const char* field) {
  return std::string("objectsdb/books:") + book.word + "." + field;
}

const std::vector<SampleTables::Moodlet>& SampleTables::Moodlets() {
  static const std::vector<Moodlet> moodlets = {
      // Bladder.
      {87, "HasToPee", kBodyAxis, -15, -1, false, true},
      {146, "ReallyHasToPee", kBodyAxis, -30, -1, true, true},
      // Hunger.
      {93, "Hungry", kBodyAxis, -10, -1, false, true},
      {195, "VeryHungry", kBodyAxis, -20, -1, false, true},
      {170, "Starving", kBodyAxis, -30, -1, true, true},
      // Energy.
      {164, "Sleepy", kBodyAxis, -10, -1, false, true},
      {188, "Tired", kBodyAxis, -20, -1, false, true},
      {57, "Exhausted", kBodyAxis, -30, -1, true, true},
      // Hygiene: squeaky clean lasts four hours after a shower.
      {169, "SqueakyClean", kBodyAxis, 10, 240, false, true},
      {85, "Grungy", kBodyAxis, -15, -1, false, true},
      {165, "Smelly", kBodyAxis, -25, -1, true, true},
      // Fun.
      {3, "ComfortLow", kFunAxis, 5, -1, false, true},
      {41, "ComfortHigh", kFunAxis, 10, -1, false, true},
      {173, "Strained", kFunAxis, -15, -1, false, true},
      {174, "Stressed", kFunAxis, -25, -1, true, true},
      // Surroundings: the lot's view, the room's decoration, a nice house, a crowd, a week
      // indoors; and a Tuk with nothing to do.
      {15, "BeautifulView", kSurroundingsAxis, 15, 240, false, false},
      {14, "BeautifullyDecorated", kSurroundingsAxis, 15, -1, false, false},
      {131, "NicelyDecorated", kSurroundingsAxis, 10, -1, false, false},
      {40, "Decorated", kSurroundingsAxis, 5, -1, false, false},
      {16, "NiceHouse", kSurroundingsAxis, 10, -1, false, false},
      {190, "TooManyPeople", kSurroundingsAxis, -10, -1, false, false},
      {172, "StirCrazy", kSurroundingsAxis, -15, 240, false, false},
      {34, "Cool", kIdleAxis, 5, -1, false, false},
  };
  return moodlets;
}

namespace {

// The social tables: the long-term states of relationships, the commodities and short-term
// contexts, and a Friendly, a Funny and an Insulting action with their rules.
void WriteSampleSocialTables(ObjectDatabaseWriter& db) {
  const SocialTables::Set set = SocialTables::SampleSocialSet();
  SocialTables::AddTables(
      set,
      [&db](const std::string& table, uint32_t rowSize, std::vector<QdRow> rows) {
        db.AddObjectsTableRows(table, rowSize, std::move(rows));
      },
      [&db](std::vector<uint8_t> bytes, std::vector<QdPointer>) {
        return db.AddObjectsBlob(std::move(bytes));
      });
}

}  // namespace

namespace {

// The opportunities' text keys, in the row's order (name .. progress; no secondary completion).
void SampleOpportunityTexts(OpportunityImage::OpportunitySpec& spec, const std::string& word) {
  const char* fields[7] = {"Name", "Description", "Hint", "Completion", nullptr, "Failure",
                           "Progress"};
  for (int i = 0; i < 7; ++i)
    spec.textKeys[i] = fields[i] != nullptr ? uint32_t(LanguageFileWriter::KeyId(
                                                  "objectsdb/opportunity:" + word + "." + fields[i]))
                                            : 0;
}

void WriteSampleOpportunities(ObjectDatabaseWriter& db) {
  using namespace OpportunityImage;
  OpportunitySpec fridge;
  fridge.id = SampleTables::kFixTheFridge;
  SampleOpportunityTexts(fridge, "FixTheFridge");
  fridge.events = {{SampleTables::kFridgeUsedEvent, 0x53480102u, 2, 0}};
  fridge.completion = EventSpec{SampleTables::kReportBackEvent, 0, 1, 0};
  fridge.timeoutEventType = 1;
  fridge.timeoutDays = 1;
  fridge.timeoutTime = 18 * 3600;
  fridge.completionRewards = {{1, 0, 150}};
  fridge.failureRewards = {{1, 0, -20}};
  OpportunitySpec meet;
  meet.id = SampleTables::kMeetTheNeighbours;
  SampleOpportunityTexts(meet, "MeetTheNeighbours");
  meet.targetType = 1;
  meet.targetData = 6;  // a grown-up of another household
  meet.events = {{SampleTables::kChatEvent, 1, 3, 0}};
  meet.completionRewards = {{13, 1, 50}, {1, 0, 50}};  // Charisma points, money
  OpportunitySpec late;
  late.id = SampleTables::kWorkLate;
  SampleOpportunityTexts(late, "WorkLate");
  late.type = 1;
  late.category = 1;  // the sample career
  late.events = {{SampleTables::kExtraTaskEvent, 1, 1, 0}};
  late.completionRewards = {{2, 0, 20}};
  db.AddObjectsTableRows(kTableName, kRowSize, OpportunityRows({fridge, meet, late}, [&db](
                                                                   std::vector<uint8_t> bytes) {
    return db.AddObjectsBlob(std::move(bytes));
  }));
}

}  // namespace

void SampleTables::Write(ObjectDatabaseWriter& db) {
  // The story tuning: the town's demographics and the actions that change them.
  DemographicTables::AddTables(
      DemographicTables::SampleSet(),
      [&db](const std::string& table, uint32_t rowSize, std::vector<QdRow> rows) {
        db.AddObjectsTableRows(table, rowSize, std::move(rows));
      });
  WriteSampleOpportunities(db);
  WriteSampleMoodlets(db);
  WriteSampleSocialTables(db);
  WriteSampleSkills(db);
  WriteSampleTokens(db);
  WriteSampleBooks(db);
}
