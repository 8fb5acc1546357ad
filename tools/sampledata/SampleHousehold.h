// The object catalogue of the sample household: what two Tuks need to live on a lot. A bed, a
// fridge, a counter, a toilet, a shower, a sofa and a door (and a workplace and a job controller
// for the career of the second Tuk), each with a tree table whose entries
// advertise the motives they restore, action trees that walk the Tuk to the object's routing slot,
// wait there and raise the motive, and a routing slot list; the Tuk's own definition, whose main
// tree idles and lets autonomy choose what to do next; and the commodity tuning the needs and
// autonomy read from the objects database, with the moodlet, skill and inventory-token tables
// (SampleTables), and the traits ("TraitData").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/savefile/SaveFileWriter.h"

class NghResFile;
class Neighborhood;
class ObjectDatabaseWriter;

class SampleHousehold {
 public:
  // The motives the furniture restores (the commodity codes of the needs).
  static constexpr uint32_t kBladder = 0x01000000, kHunger = 0x01000001, kEnergy = 0x01000002,
                            kHygiene = 0x01000003, kFun = 0x01000004, kSocial = 0x0100000B;

  // The two adults of the household, each made from the person template (as the player's Tuks
  // are) with a description of its own.
  static constexpr int32_t kTukGuid = 0x54554B01, kSecondTukGuid = 0x54554B02;
  static constexpr int32_t kTukTemplateGuid = 0x54554B00;
  struct TukLooks {
    int32_t guid;
    int species;  // 0 adult male, 4 adult female
    const char* firstName;
    std::vector<uint32_t> traits;
    uint16_t lifetimeWish;
  };
  static const std::vector<TukLooks>& Tuks();
  // The body of the sample's wish data ("WANTDATA_GC_WFN").
  static std::vector<uint8_t> WishDataFile();
  static constexpr int32_t kBedGuid = 0x53480101, kFridgeGuid = 0x53480102,
                           kCounterGuid = 0x53480103, kToiletGuid = 0x53480104,
                           kShowerGuid = 0x53480105, kSofaGuid = 0x53480106, kDoorGuid = 0x53480107;

  // The town's career: the household's second Tuk works in it, 9:00 to 17:00 every day, at the
  // workplace on the lot (whose one entry takes the Tuk to work for the shift); the job controller
  // holds the trees the careers run by name.
  static constexpr int8_t kCareerId = 1;
  static constexpr int32_t kWorkplaceGuid = 0x57524B01, kJobControllerGuid = 0x64F03B92;
  static constexpr int32_t kWorkerGuid = kSecondTukGuid;
  static constexpr uint16_t kWorkTree = 4300;
  // The careers image "TUKSCAREERS" with that career.
  static std::vector<uint8_t> CareersImage();

  // The Tuk's main tree: let itself live on its own (the two values below), then wait, find the
  // best action, run it, again.
  static constexpr uint16_t kTukIdleTree = 4096;
  // What the idle tree sets first: the Tuk's person data that allows autonomy, and the bit (from 1)
  // of its flags data that lets it route.
  static constexpr int16_t kTukAutonomyData = 17;
  static constexpr int16_t kTukFlagsData = 8, kTukMayRouteBit = 4;
  // Ticks the idle tree waits between looks for something to do.
  static constexpr int16_t kTukIdleWait = 3;
  // The Tuk's social entry (entry 25 of its tree table, the one a social interaction names) and
  // its action tree, which plays one social action (the interaction's first parameter) with the
  // Tuk the interaction is on, through their conversation: start, the steps before, the action's
  // time, the steps after, done.
  static constexpr int16_t kTukSocialEntry = 25;
  static constexpr uint16_t kTukSocialTree = 4097;
  // The entry (5) that autonomy runs on the Tuk itself while it explores a new home, and its tree.
  static constexpr int16_t kTukExploreEntry = 5;
  static constexpr uint16_t kTukExploreTree = 4098;
  // The talk entry (26): its check tree asks the player's Tuk's social manager for the social
  // pie menu's entries on the Tuk pointed at (each entry carries its action as the first
  // parameter), and the chosen one plays through the social tree.
  static constexpr int16_t kTukTalkEntry = 26;
  static constexpr uint16_t kTukTalkCheckTree = 4099;
  // Ticks one loop of a social action's animation lasts (two game minutes); the action lasts that
  // many times the loop count its conversation chose, between its steps before and after.
  static constexpr int16_t kTukSocialTicks = 60;

  // One entry of an object's menu: what it advertises and what its action tree does.
  struct Entry {
    int16_t index;
    uint16_t actionTree;
    uint32_t motive;    // the motive advertised and raised (0: none)
    int16_t amount;     // the advertised and the granted rise
    int16_t waitTicks;  // ticks spent at the object before the motive rises
  };
  struct Furniture {
    const char* name;  // its namespace
    int32_t guid;
    std::vector<Entry> entries;
  };
  // The furniture, in catalogue order.
  static const std::vector<Furniture>& Catalogue();
  // The town's community lot, the public lot of subdivision B01 at tiles (0..16, 64..80), holds a
  // chess table that serves fun: the household walks there from its home lot when autonomy's
  // search for a lot picks it.
  static constexpr int32_t kChessTableGuid = 0x53480108;
  static const std::vector<Furniture>& CommunityFurniture();
  static constexpr int kCommunityPieceX = 8, kCommunityPieceY = 72;
  // The house lot's pieces that open a screen, in a row of their own beside the furniture, each
  // with one entry that advertises nothing (only the player sends a Tuk there): the bookshelf walks
  // the Tuk to it and opens the bookstore's shopping screen (the Tuk buys books into its inventory
  // and sells its own); the phone opens the person picker over the town's persons.
  static constexpr int32_t kBookshelfGuid = 0x53480109, kPhoneGuid = 0x5348010A;
  static const std::vector<Furniture>& ShopFurniture();
  static constexpr int kShopPieceX = 4, kShopPieceY = 9;
  // What the custom-UI node is given in the Tuk's temporary 0: the shopping screen's type 0 (the
  // bookstore, whose stock is "BooksData") and the person picker's filter 0 (every person).
  static constexpr int16_t kBookstoreShopType = 0;
  static constexpr int16_t kPhoneFilter = 0;

  // Adds every namespace of the catalogue to `db` (with the namespaces the catalogue needs to
  // load) and the commodity tuning, moodlet, skill and token tables to its objects database.
  static void WriteCatalogue(ObjectDatabaseWriter& db);

  // The household in the save: family 1, two adults, in house 1, whose lot holds one of each
  // piece of furniture (in catalogue order, each two tiles east of the one before).
  static constexpr int kFamilyNumber = 1;
  static constexpr int kHouseNumber = 1;
  static constexpr int kFamilyFunds = 20000;
  static constexpr int kFirstPieceX = 4, kPieceY = 6;

  // The save file's resources of the neighbourhood with the household and its furnished lot, as
  // the game's own save writes them (neighbourhood, person and family records; the house's
  // objects), made over a catalogue of its own: no other catalogue may be loaded meanwhile. Empty,
  // with a message in *error when given, when a save fails.
  static savefile::Contents SaveSlotContents(std::string* error = nullptr);
  // Makes that neighbourhood with its furnished lot in a save file of its own, over a catalogue of
  // its own, and hands the file and the town to `use` while both (and the catalogue) stand. False,
  // with a message in *error when given, when a save fails or `use` answers false. With
  // familyHouse, family 1 lives in that house number instead (the lot saved is house 1's).
  static bool SaveHousehold(const std::function<bool(NghResFile&, Neighborhood&)>& use,
                            std::string* error = nullptr, int familyHouse = kHouseNumber);
  // The whole save file of that neighbourhood (layout 17); empty when a save fails.
  static std::vector<uint8_t> SaveSlotFile(std::string* error = nullptr);
  // The disc's default neighbourhood file (kDefaultNeighborhoodName, layout 17, least significant
  // byte first) of a new game: the same town, but family 1 waits without a house for the player to
  // move it into house 1, whose lot is furnished. Empty when a save fails.
  static constexpr const char* kDefaultNeighborhoodName = "DEFAULT.NGH";
  static std::vector<uint8_t> DefaultNeighborhoodFile(std::string* error = nullptr);

 private:
  // SaveHousehold with family 1 living in familyHouse (0: none), and that town's resources.
  static bool SaveTown(int familyHouse,
                       const std::function<bool(NghResFile&, Neighborhood&)>& use,
                       std::string* error);
  static savefile::Contents TownContents(int familyHouse, std::string* error);
};
