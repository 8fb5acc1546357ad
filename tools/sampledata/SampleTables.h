// The quick-data tables of the sample household's objects database that the simulation reads
// besides the commodity tuning: the moodlet types ("MoodletsData") that the game raises on the
// household's road, the fourteen skills ("SkillsData"), the token kinds of the inventories
// ("InventoryTokens") and the story tuning (the demographic tables and "DemographicActions"). The
// values are the sample's own; texts, icons and topics are left out (the sample has no moodlet,
// skill or token texts or icons yet: keys, shaders and topics are 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ObjectDatabaseWriter;

class SampleTables {
 public:
  // One moodlet type: its name code, the row's name, and the tuning of its row.
  struct Moodlet {
    uint8_t code;
    const char* name;
    uint8_t axis;
    int32_t effect;
    int32_t timeoutMinutes;  // -1: runs until the code that gave it takes it away
    bool extreme;            // the desperate step of a motive
    bool motive;             // a step of the motive ladder (auto-solve, balloon)
  };
  // The moodlet types, in table order: the motive ladder's moodlets of the five needs the
  // furniture serves, then the moodlets a Tuk's lot, room, house, crowd and idleness give.
  static const std::vector<Moodlet>& Moodlets();
  // Category codes of the moodlet rows.
  static constexpr uint8_t kMotiveCategory = 1, kSurroundingsCategory = 2;

  // Every skill: levels 1 to 10, each step of points the one below plus 50 from 100 (100, 150,
  // ... 550); a child stops at level 5.
  static constexpr uint8_t kSkillMaxLevel = 10, kSkillChildMaxLevel = 5;
  static constexpr uint32_t kFirstLevelPoints = 100, kLevelPointsStep = 50;
  static uint32_t LevelPoints(int level) {  // the step to `level` from the one below (1 to 10)
    return kFirstLevelPoints + kLevelPointsStep * uint32_t(level - 1);
  }

  // The books a bookstore sells ("BooksData", a book's ID is its row): each with its own number,
  // its price, its kind (1 a skill book with its level, 3 another book) and its model kind (0:
  // the game's default book object, kDefaultBookGuid, which the catalogue defines). A book's name
  // and description are the texts "objectsdb/books:<Word>.Name" and ".Description" (BookTextKey).
  struct Book {
    uint8_t id;
    int16_t price;
    uint8_t kind;
    uint8_t level;
    const char* word;
  };
  static const std::vector<Book>& Books();
  // The language key of a book's text: `field` is "Name" or "Description".
  static std::string BookTextKey(const Book& book, const char* field);
  static constexpr int32_t kDefaultBookGuid = int32_t(0xa0e59f03u);

  // The token kinds of the inventories.
  static constexpr uint16_t kPebbleToken = 1;   // a resource
  static constexpr uint16_t kPlankToken = 2;    // crafting material
  static constexpr uint16_t kPerchToken = 3;    // a fish
  static constexpr uint16_t kBlueDyeToken = 4;  // a dye for crafting
  static constexpr uint16_t kKeepsakeToken = 5;  // hidden from the inventory's lists

  // The opportunities ("OpportunityData") the town's neighbours carry as requests, with their texts
  // under "objectsdb/opportunity:<Word>.<Text>":
  // - Fix the Fridge (1): use the fridge twice (event kFridgeUsedEvent on the fridge's GUID), then
  //   report back (event 39); a day to do it, until 18:00; $150, or -$20 when it times out.
  // - Meet the Neighbours (2): chat with a grown-up of another household three times (event
  //   kChatEvent); the Charisma skill and $50.
  // - Stay Late at Work (3): a career opportunity of the sample career: one extra task at work
  //   (event kExtraTaskEvent); 20 points of career performance.
  static constexpr int kFixTheFridge = 1, kMeetTheNeighbours = 2, kWorkLate = 3;
  static constexpr int32_t kFridgeUsedEvent = 600, kChatEvent = 601, kExtraTaskEvent = 602;
  static constexpr int32_t kReportBackEvent = 39;

  // Adds the tables to the objects database of `db`.
  static void Write(ObjectDatabaseWriter& db);
};
