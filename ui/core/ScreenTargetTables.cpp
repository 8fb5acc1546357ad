/*
 * Holds the data behind the screens' menus: icon ids, text keys, numeric codes, calls to run and
 * music ids. Icon, model and music names are written as text and turned into resource ids through
 * ScreenTableId, so those columns are filled when this file's static initialisation runs. Tables
 * that form a tree are joined by SCREEN_TABLE_LINK, which stores a child array together with its
 * row count, and a null link with count 0 ends a branch. Children therefore have to be defined
 * above their parents. The static_asserts pin the sizes of linked tables, and NeedTable at the end
 * holds the one lookup.
 */
#include "ui/core/ScreenTargetTables.h"

#include <cstddef>
#include <iterator>

#include "engine/resource/EResourceManager.h"
#include "ui/core/UIObjectBase.h"

namespace {

// Not constexpr, so a table that calls it is initialised dynamically, in order of definition
// within this file. A static initialiser in another source file may run earlier and then read rows
// that are still zero.
uint32_t ScreenTableId(const char* name) { return EResourceManager::CalcId(name, true); }

// The array is taken by reference so that N comes from its type; a plain pointer does not match
// and fails to compile. Only the type is used, which is why the static_asserts below can count
// rows whose ids are not known until run time.
template <class T, std::size_t N>
constexpr uint32_t ScreenTableRows(const T (&)[N]) {
  return static_cast<uint32_t>(N);
}

}  // namespace

// A link to another table: the table and its row count, taken from the array itself.
#define SCREEN_TABLE_LINK(table) table, ScreenTableRows(table)

namespace UI {

// The number in each row equals its position, 0 to 23, so a row inserted in the middle means
// renumbering those after it. The last column is not unique: rows 5 to 10 share TNS_tutorial, and
// a search by that name that stops at the first match gives 5.
TNSTypeNameToID TNSTypeNameToIdTable[] = {
    {0, "Emergency - Tuk Critical Stage", "TNS_tukCriticalStage"},
    {1, "Emergency - Bill Payment", "TNS_billPayment"},
    {2, "Emergency - Upcoming Birthday", "TNS_upcomingBirthday"},
    {3, "Emergency - Opportunity", "TNS_opportunity"},
    {4, "Emergency - Missing Ingredient", "TNS_missingIngredient"},
    {5, "Tutorial - Wishes", "TNS_tutorial"},
    {6, "Tutorial - Skill", "TNS_tutorial"},
    {7, "Tutorial - Interaction", "TNS_tutorial"},
    {8, "Tutorial - Need", "TNS_tutorial"},
    {9, "Tutorial - Navigation", "TNS_tutorial"},
    {10, "Tutorial - Item", "TNS_tutorial"},
    {11, "Upgrade/Work - Skill Level Up", "TNS_skillLevelUp"},
    {12, "Upgrade/Work - End of Workday", "TNS_endOfWorkday"},
    {13, "Upgrade/Work - Work Related Event", "TNS_workRelatedEvent"},
    {14, "Other - Mood/Moodlets", "TNS_moodMoodlets"},
    {15, "Other - Wishes", "TNS_wishes"},
    {16, "Other - Trait", "TNS_traits"},
    {17, "Other - New Action", "TNS_newAction"},
    {18, "Other - Relationship Change", "TNS_relationshipChange"},
    {19, "Other - Social Action Result", "TNS_socialActionResult"},
    {20, "Other - Town Evolved Action Result", "TNS_townEvolvedActionResult"},
    {21, "Other - Giving Birth", "TNS_givingBirth"},
    {22, "Other - Curfew", "TNS_curfew"},
    {23, "Other - Door", "TNS_door"},
};

namespace ScreenTables {

// The codes skip 6 and 7, so a row has to be found by its code and not by its position: code 8
// sits at index 5. Codes 3 and 5 share one icon, so the icon cannot be turned back into a code.
const stFlagTypeInfo TownViewTable::kFlagTypeInfo[] = {
    {1, ScreenTableId("M_CHANGINGHOUSE")}, {2, ScreenTableId("M_EMPTYHOUSE")},
    {3, ScreenTableId("M_FULLHOUSE")},     {4, ScreenTableId("M_HOME")},
    {5, ScreenTableId("M_FULLHOUSE")},     {8, ScreenTableId("M_WORKPLACE")},
    {9, ScreenTableId("M_OPPORTUNITIES")},
};

const uint32_t TownViewTarget::kSampleMusics[] = {ScreenTableId("UI_MUSIC_MAP01")};
// Two ids, against one for TownViewTarget: an index valid for one screen's list can be past the
// end of another's.
const uint32_t CareerActionTarget::kSampleMusics[] = {ScreenTableId("ui_music_career01"),
                                                      ScreenTableId("ui_music_career02")};
// The two shops have separate lists of different length. Index 1 is valid for the supermarket and
// already past the end here, so a choice has to be bounded by the list it is taken from.
const uint32_t ShoppingTarget::kSampleMusicsBookStore[] = {ScreenTableId("ui_music_bookstore01")};
const uint32_t ShoppingTarget::kSampleMusicsSupermarket[] = {ScreenTableId("ui_music_grocery01"),
                                                             ScreenTableId("ui_music_grocery02")};

// Level-layout rows: icon, title key, menu type, sub-panel kind.
stLevelLayout ShoppingLayout::kLayoutLevel0Supermarket[] = {
    {ScreenTableId("SHOPPING_BUY"), "SHP_buy", 0, 0},
    {ScreenTableId("SHOPPING_SELL"), "SHP_sell", 0, 0},
    {ScreenTableId("SHOPPING_DONE"), "DEF_done", 0, 0},
};
// Shares its three title keys with the supermarket table but none of the icons. The title key
// therefore does not decide the icon, and a change of picture has to be made in both tables.
stLevelLayout ShoppingLayout::kLayoutLevel0Bookstore[] = {
    {ScreenTableId("SHOPPING_BOOKSHELF"), "SHP_buy", 0, 0},
    {ScreenTableId("SHOPPING_OUT"), "SHP_sell", 0, 0},
    {ScreenTableId("RUQ_LVL0_DONE"), "DEF_done", 0, 0},
};
// Has no closing row with DEF_done, unlike the two shop tables, so code that expects such a row as
// the last one cannot treat all four alike.
stLevelLayout ShoppingLayout::kLayoutLevel0Bookshelf[] = {
    {ScreenTableId("SHOPPING_BOOKSHELF"), "SHP_in", 0, 0},
    {ScreenTableId("SHOPPING_OUT"), "SHP_out", 0, 0},
};
// Differs from the bookshelf table only in the icon of its first row; the second row is the same
// in both.
stLevelLayout ShoppingLayout::kLayoutLevel0Fridge[] = {
    {ScreenTableId("SHOPPING_FRIDGE"), "SHP_in", 0, 0},
    {ScreenTableId("SHOPPING_OUT"), "SHP_out", 0, 0},
};

// A single record, not an array: there is no row count to go with it, and ScreenTableRows does not
// accept it.
const stBABObjectInfo BABObjectInfoForHutObjects = {
    5, 10, 0, ScreenTableId("ICO_HUTS"), "cat_tab_huts", "BBS_icn_0_00"};

const uint32_t BuildBuyTarget::kSampleMusics[] = {ScreenTableId("ui_music_build01"),
                                                  ScreenTableId("ui_music_build02")};

// Catalogue rows: icon, label key, catalogue code, sub-table and its rows.
namespace BBBuyCatalogTarget {
// Every row here is a leaf: nullptr and 0 stand where a parent row has its link. The third column
// is independent of position, running 1, 2, 3, 5, 6, 63, 8, 9, 10, 11, so rows can be reordered
// for display without touching the codes. As a const array at namespace scope it can be reached by
// name from another source file only if an earlier declaration makes it extern.
const stCatalogLayout kLayoutKitchenObjectType[] = {
    {ScreenTableId("KITCHEN_ICON_ALARMS"), "B_Alarms", 1, nullptr, 0},
    {ScreenTableId("KITCHEN_ICON_CABINET"), "B_Cabinets", 2, nullptr, 0},
    {ScreenTableId("KITCHEN_ICON_COUNTERS"), "B_Counters", 3, nullptr, 0},
    {ScreenTableId("KITCHEN_ICON_DISPOSAL"), "B_Disposals", 5, nullptr, 0},
    {ScreenTableId("KITCHEN_ICON_FRIDGE"), "B_Fridges", 6, nullptr, 0},
    {ScreenTableId("KITCHEN_ICON_LIGHTS"), "B_Lights", 63, nullptr, 0},
    {ScreenTableId("KITCHEN_ICON_PHONES"), "B_Phones", 8, nullptr, 0},
    {ScreenTableId("KITCHEN_ICON_SINKS"), "B_Sinks", 9, nullptr, 0},
    {ScreenTableId("KITCHEN_ICON_SMALLAPPLIANCES"), "B_SmallAppliances", 10, nullptr, 0},
    {ScreenTableId("KITCHEN_ICON_STOVE"), "B_Stoves", 11, nullptr, 0},
};
// Sinks keep code 9 from the kitchen table, so one code can be reached through several rooms.
// KITCHEN_ICON_LIGHTS goes with 67 here and with 63 in the kitchen, which means that an icon does
// not identify a code.
const stCatalogLayout kLayoutBathroomObjectType[] = {
    {ScreenTableId("BATHROOM_ICON_ACCENTS"), "B_Accents", 12, nullptr, 0},
    {ScreenTableId("BATHROOM_ICON_CURTAINS_AND_BLINDS"), "B_Curtains", 13, nullptr, 0},
    {ScreenTableId("BATHROOM_ICON_MIRRORS"), "B_Mirrors", 14, nullptr, 0},
    {ScreenTableId("BATHROOM_ICON_SHOWERS"), "B_Showers", 15, nullptr, 0},
    {ScreenTableId("BATHROOM_ICON_TOILETS"), "B_Toilets", 16, nullptr, 0},
    {ScreenTableId("KITCHEN_ICON_SINKS"), "B_Sinks", 9, nullptr, 0},
    {ScreenTableId("BATHROOM_ICON_TUBS"), "B_Tubs", 17, nullptr, 0},
    {ScreenTableId("KITCHEN_ICON_LIGHTS"), "B_WallLamps", 67, nullptr, 0},
};
// Phones have code 8 as in the kitchen, and mirrors 14 as in the bathroom, but both with bedroom
// icons. If such a code changes, each table that repeats it has to follow.
const stCatalogLayout kLayoutBedroomObjectType[] = {
    {ScreenTableId("BEDROOM_ICON_BEDS"), "B_Beds", 18, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_CLOCKS"), "B_Clocks", 19, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_DRESSERS"), "B_Dressers", 20, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_END_TABLES"), "B_EndTables", 21, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_MIRRORS"), "B_Mirrors", 14, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_PAINTINGS_AND_POSTERS"), "B_Paintings", 22, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_PHONES"), "B_Phones", 8, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_PLANTS"), "B_Plants", 23, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_TABLELIGHTS"), "B_TableLamps", 66, nullptr, 0},
};
// Code 29 is labelled B_Sofa here and B_Sofas in kLayoutConfortObjectType, so the code is what the
// two rows have in common, not the label key.
const stCatalogLayout kLayoutLivingRoomObjectType[] = {
    {ScreenTableId("KITCHEN_ICON_ALARMS"), "B_Alarms", 1, nullptr, 0},
    {ScreenTableId("LIVINGROOM_ICONS_AUDIO"), "B_Audio", 25, nullptr, 0},
    {ScreenTableId("LIVINGROOM_ICONS_COFFEE_TABLES"), "B_CoffeeTables", 26, nullptr, 0},
    {ScreenTableId("LIVINGROOM_ICONS_LIVING_CHAIRS"), "B_LivingChairs", 27, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_PAINTINGS_AND_POSTERS"), "B_Paintings", 22, nullptr, 0},
    {ScreenTableId("LIVINGROOM_ICONS_RUGS"), "B_Rugs", 28, nullptr, 0},
    {ScreenTableId("LIVINGROOM_ICONS_SOFA"), "B_Sofa", 29, nullptr, 0},
    {ScreenTableId("LIVINGROOM_ICONS_STANDINGLAMP"), "B_FloorLamps", 64, nullptr, 0},
    {ScreenTableId("LIVINGROOM_ICONS_TVS"), "B_TVs", 31, nullptr, 0},
};
// Paintings, code 22, appear here with the same icon and label as in the bedroom, living room and
// study tables and again under decor: five rows to keep in step.
const stCatalogLayout kLayoutDinningRoomObjectType[] = {
    {ScreenTableId("DININGROOM_ICON_DININGCHAIRS"), "B_DiningChairs", 35, nullptr, 0},
    {ScreenTableId("DININGROOM_ICON_DININGTABLES"), "B_DiningTables", 36, nullptr, 0},
    {ScreenTableId("KITCHEN_ICON_LIGHTS"), "B_Lights", 63, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_PAINTINGS_AND_POSTERS"), "B_Paintings", 22, nullptr, 0},
    {ScreenTableId("DININGROOM_ICON_MISC_DECOR"), "B_MiscDecors", 37, nullptr, 0},
};
// The rows follow neither code nor label order: 38, 39, 35, 41, 60, 22, 62, 37. Code 60 has the
// label B_HobbySkills here but B_HobbiesSkills in the entertainment table.
const stCatalogLayout kLayoutStudyRoomObjectType[] = {
    {ScreenTableId("STUDY_ICON_BOOKSHELVES"), "B_Bookshelves", 38, nullptr, 0},
    {ScreenTableId("STUDY_ICON_COMPUTERS"), "B_Computers", 39, nullptr, 0},
    {ScreenTableId("DININGROOM_ICON_DININGCHAIRS"), "B_DiningChairs", 35, nullptr, 0},
    {ScreenTableId("STUDY_ICON_DESKS"), "B_Desks", 41, nullptr, 0},
    {ScreenTableId("STUDY_ICON_HOBBYSKILLS"), "B_HobbySkills", 60, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_PAINTINGS_AND_POSTERS"), "B_Paintings", 22, nullptr, 0},
    {ScreenTableId("STUDY_ICON_INDOORACTIVITIES"), "B_SportingGoods", 62, nullptr, 0},
    {ScreenTableId("DININGROOM_ICON_MISC_DECOR"), "B_MiscDecors", 37, nullptr, 0},
};
// Beds have code 18 and label B_Beds just as in the bedroom table; only the icon differs. Nothing
// in the row itself but the icon says which room it came from.
const stCatalogLayout kLayoutChildrenRoomObjectType[] = {
    {ScreenTableId("KIDS_ICON_BED"), "B_Beds", 18, nullptr, 0},
    {ScreenTableId("LIVINGROOM_ICONS_STANDINGLAMP"), "B_FloorLamps", 64, nullptr, 0},
    {ScreenTableId("KIDS_ICON_TOYS"), "B_Toys", 45, nullptr, 0},
};
// Icons come from several families, OUTDOORS, STUDY, FILTER and BUILD, so the prefix of a name
// says nothing about the table it is used in. The car row is also a top-level row of
// kLayoutByCategory, with the same icon, label and code 69.
const stCatalogLayout kLayoutOutdoorObjectType[] = {
    {ScreenTableId("OUTDOORS_ICON_LAWNORNAMENTS"), "B_LawnOrnements", 46, nullptr, 0},
    {ScreenTableId("OUTDOORS_ICON_LIGHTS"), "B_OutdoorLights", 65, nullptr, 0},
    {ScreenTableId("STUDY_ICON_INDOORACTIVITIES"), "B_SportingGoods", 62, nullptr, 0},
    {ScreenTableId("OUTDOORS_ICON_OUTDOORCOOKING"), "B_OutdoorCooking", 48, nullptr, 0},
    {ScreenTableId("OUTDOORS_ICON_OUTDOORSEATING"), "B_OutdoorSeating", 49, nullptr, 0},
    {ScreenTableId("FILTER_ICON_VEHICLES_CARS_LIGHTBLUE"), "B_Cars", 69, nullptr, 0},
    {ScreenTableId("BUILD_ICON_COLUMNS"), "B_Columns", 52, nullptr, 0},
    {ScreenTableId("BUILD_ICON_TREES"), "B_Trees", 53, nullptr, 0},
    {ScreenTableId("BUILD_ICON_ROCKS"), "B_Rocks", 55, nullptr, 0},
    {ScreenTableId("BUILD_ICON_FIREPLACES"), "B_Fireplaces", 57, nullptr, 0},
};
// The first of the tables grouped by function. They mostly repeat codes of the room tables from
// another angle: 6, 11 and 10 are the kitchen's fridges, stoves and small appliances.
const stCatalogLayout kLayoutAppliancesObjectType[] = {
    {ScreenTableId("KITCHEN_ICON_FRIDGE"), "B_Fridges", 6, nullptr, 0},
    {ScreenTableId("KITCHEN_ICON_STOVE"), "B_Stoves", 11, nullptr, 0},
    {ScreenTableId("FILTER_ICON_APPLIANCES_SMALLAPPLIANCES_LIGHTBLUE"), "B_SmallAppliances", 10,
     nullptr, 0},
};
// Code 59, the lounge chairs, occurs in no room table, so in this data it is reached only by way
// of the function view.
const stCatalogLayout kLayoutConfortObjectType[] = {
    {ScreenTableId("FILTER_ICON_COMFORT_BEDS"), "B_Beds", 18, nullptr, 0},
    {ScreenTableId("FILTER_ICON_COMFORT_DININGCHAIRS"), "B_DiningChairs", 35, nullptr, 0},
    {ScreenTableId("FILTER_ICON_COMFORT_LIVINGCHAIRS"), "B_LivingChairs", 27, nullptr, 0},
    {ScreenTableId("FILTER_ICON_COMFORT_LOUNGECHAIRS"), "B_LoungeChairs", 59, nullptr, 0},
    {ScreenTableId("FILTER_ICON_COMFORT_SOFAS"), "B_Sofas", 29, nullptr, 0},
};
// Only the rugs row has an icon of the FILTER family; the others borrow theirs from room and build
// names. Codes 52, 53, 55 and 57 also stand in the outdoor table.
const stCatalogLayout kLayoutDecorsObjectType[] = {
    {ScreenTableId("BATHROOM_ICON_CURTAINS_AND_BLINDS"), "B_Curtains", 13, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_MIRRORS"), "B_Mirrors", 14, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_PAINTINGS_AND_POSTERS"), "B_Paintings", 22, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_PLANTS"), "B_Plants", 23, nullptr, 0},
    {ScreenTableId("FILTER_ICON_DECOR_RUGS_LIGHTBLUE"), "B_Rugs", 28, nullptr, 0},
    {ScreenTableId("BUILD_ICON_COLUMNS"), "B_Columns", 52, nullptr, 0},
    {ScreenTableId("BUILD_ICON_TREES"), "B_Trees", 53, nullptr, 0},
    {ScreenTableId("BUILD_ICON_ROCKS"), "B_Rocks", 55, nullptr, 0},
    {ScreenTableId("BUILD_ICON_FIREPLACES"), "B_Fireplaces", 57, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_CLOCKS"), "B_Clocks", 19, nullptr, 0},
    {ScreenTableId("DININGROOM_ICON_MISC_DECOR"), "B_MiscDecors", 37, nullptr, 0},
};
// Gathers codes from two rooms: 25 and 31 are in the living room table, 39 in the study table.
const stCatalogLayout kLayoutElectronicsObjectType[] = {
    {ScreenTableId("FILTER_ICON_ELECTRONITS_AUDIO"), "B_Audio", 25, nullptr, 0},
    {ScreenTableId("FILTER_ICON_ELECTRONICS_COMPUTER"), "B_Computers", 39, nullptr, 0},
    {ScreenTableId("FILTER_ICON_ELECTRONICS_TV"), "B_TVs", 31, nullptr, 0},
};
// Code 61 stands in this table alone, while 62 is also in the study and outdoor tables with the
// same icon and label.
const stCatalogLayout kLayoutEntertainmentObjectType[] = {
    {ScreenTableId("FILTER_ICON_ENTERTAINMENT_HOBBIESSKILLS"), "B_HobbiesSkills", 60, nullptr, 0},
    {ScreenTableId("FILTER_ICON_ENTERTAINMENT_PARTIES"), "B_Parties", 61, nullptr, 0},
    {ScreenTableId("STUDY_ICON_INDOORACTIVITIES"), "B_SportingGoods", 62, nullptr, 0},
};
// One row is still written as an array, because the link macro counts rows from an array type. The
// parent row therefore opens a list of one entry, unlike B_Cars, which has no list at all.
const stCatalogLayout kLayoutKidsObjectType[] = {
    {ScreenTableId("FILTER_ICON_KIDS_TOYS"), "B_Toys", 45, nullptr, 0},
};
// Covers the whole run of codes 63 to 67. Code 63 is B_CeilingLights here and B_Lights in the
// kitchen and dining tables, so the wording depends on the path taken to it.
const stCatalogLayout kLayoutLightingObjectType[] = {
    {ScreenTableId("FILTER_ICON_LIGHTING_CEILINGLIGHTS"), "B_CeilingLights", 63, nullptr, 0},
    {ScreenTableId("LIVINGROOM_ICONS_STANDINGLAMP"), "B_FloorLamps", 64, nullptr, 0},
    {ScreenTableId("OUTDOORS_ICON_LIGHTS"), "B_OutdoorLights", 65, nullptr, 0},
    {ScreenTableId("BEDROOM_ICON_TABLELIGHTS"), "B_TableLamps", 66, nullptr, 0},
    {ScreenTableId("KITCHEN_ICON_LIGHTS"), "B_WallLamps", 67, nullptr, 0},
};
// All three codes, 9, 16 and 17, also stand in the bathroom table, where they go with other icons.
const stCatalogLayout kLayoutPlumbingObjectType[] = {
    {ScreenTableId("FILTER_ICON_PLUMBING_SINKS"), "B_Sinks", 9, nullptr, 0},
    {ScreenTableId("FILTER_ICON_PLUMBING_TOILETS"), "B_Toilets", 16, nullptr, 0},
    {ScreenTableId("FILTER_ICON_PLUMBING_TUBS"), "B_Tubs", 17, nullptr, 0},
};
// Draws one row from the study's codes, 38, and one from the bedroom's, 20.
const stCatalogLayout kLayoutStorageObjectType[] = {
    {ScreenTableId("FILTER_ICON_STORAGE_BOOKSHELVES"), "B_Bookshelves", 38, nullptr, 0},
    {ScreenTableId("FILTER_ICON_STORAGE_DRESSERS"), "B_Dressers", 20, nullptr, 0},
};
// Brings together codes from five room tables: 2 and 3 from the kitchen, 26 from the living room,
// 41 from the study, 36 from the dining room and 21 from the bedroom.
const stCatalogLayout kLayoutSurfacesObjectType[] = {
    {ScreenTableId("FILTER_ICON_SURFACES_CABINETS"), "B_Cabinets", 2, nullptr, 0},
    {ScreenTableId("FILTER_ICON_SURFACES_COFFEETABLES"), "B_CoffeeTables", 26, nullptr, 0},
    {ScreenTableId("FILTER_ICON_SURFACES_COUNTERS"), "B_Counters", 3, nullptr, 0},
    {ScreenTableId("FILTER_ICON_SURFACES_DESKS"), "B_Desks", 41, nullptr, 0},
    {ScreenTableId("FILTER_ICON_SURFACES_DININGTABLES"), "B_DiningTables", 36, nullptr, 0},
    {ScreenTableId("FILTER_ICON_SURFACES_ENDTABLES"), "B_EndTables", 21, nullptr, 0},
};
// Each room carries the same code 70, so the code cannot tell rooms apart; the link does, and the
// usable code is in the child row. For example, the first row leads to ten kitchen rows, whose
// fifth is B_Fridges with code 6. The macro takes the count from the array named in the same
// place, so pointer and count cannot drift apart.
const stCatalogLayout kLayoutByRoomType[] = {
    {ScreenTableId("ROOM_KITCHEN"), "B_Kitchen", 70, SCREEN_TABLE_LINK(kLayoutKitchenObjectType)},
    {ScreenTableId("ROOM_BATHROOM"), "B_Bathroom", 70,
     SCREEN_TABLE_LINK(kLayoutBathroomObjectType)},
    {ScreenTableId("ROOM_BEDROOM"), "B_Bedroom", 70, SCREEN_TABLE_LINK(kLayoutBedroomObjectType)},
    {ScreenTableId("ROOM_LIVINGROOM"), "B_LivingRoom", 70,
     SCREEN_TABLE_LINK(kLayoutLivingRoomObjectType)},
    {ScreenTableId("ROOM_DINING"), "B_DiningRoom", 70,
     SCREEN_TABLE_LINK(kLayoutDinningRoomObjectType)},
    {ScreenTableId("ROOM_STUDY"), "B_Study", 70, SCREEN_TABLE_LINK(kLayoutStudyRoomObjectType)},
    {ScreenTableId("ROOM_KIDS"), "B_Kids", 70, SCREEN_TABLE_LINK(kLayoutChildrenRoomObjectType)},
    {ScreenTableId("ROOM_OUTDOORS"), "B_Outdoor", 70, SCREEN_TABLE_LINK(kLayoutOutdoorObjectType)},
};
// Ten rows link to a child table, and the last one, B_Cars, is a leaf with its own code 69. A
// reader of this table has to test the link before descending, since a null one comes with count
// 0. B_Kids here opens the single toys row, whereas B_Kids in kLayoutByRoomType opens three rows:
// the same label, a different list.
const stCatalogLayout kLayoutByCategory[] = {
    {ScreenTableId("FUNCTION_ICON_APPLIANCES"), "B_Appliances", 70,
     SCREEN_TABLE_LINK(kLayoutAppliancesObjectType)},
    {ScreenTableId("FUNCTION_ICON_COMFORT"), "B_Confort", 70,
     SCREEN_TABLE_LINK(kLayoutConfortObjectType)},
    {ScreenTableId("FUNCTION_ICON_DECOR"), "B_Decors", 70,
     SCREEN_TABLE_LINK(kLayoutDecorsObjectType)},
    {ScreenTableId("FUNCTION_ICON_ELECTRONICS"), "B_Electronics", 70,
     SCREEN_TABLE_LINK(kLayoutElectronicsObjectType)},
    {ScreenTableId("FUNCTION_ICON_ENTERTAINMENT"), "B_Entertainment", 70,
     SCREEN_TABLE_LINK(kLayoutEntertainmentObjectType)},
    {ScreenTableId("FUNCTION_ICON_KIDS"), "B_Kids", 70, SCREEN_TABLE_LINK(kLayoutKidsObjectType)},
    {ScreenTableId("FUNCTION_ICON_LIGHTING"), "B_Lighting", 70,
     SCREEN_TABLE_LINK(kLayoutLightingObjectType)},
    {ScreenTableId("FUNCTION_ICON_PLUMBING"), "B_Plumbing", 70,
     SCREEN_TABLE_LINK(kLayoutPlumbingObjectType)},
    {ScreenTableId("FUNCTION_ICON_STORAGE"), "B_Storage", 70,
     SCREEN_TABLE_LINK(kLayoutStorageObjectType)},
    {ScreenTableId("FUNCTION_ICON_SURFACES"), "B_Surfaces", 70,
     SCREEN_TABLE_LINK(kLayoutSurfacesObjectType)},
    {ScreenTableId("FILTER_ICON_VEHICLES_CARS_LIGHTBLUE"), "B_Cars", 69, nullptr, 0},
};
// A row added to or dropped from a room table stops the build until the number here is changed as
// well. Only sizes are compared: a wrong code or icon in a row passes unnoticed.
static_assert(ScreenTableRows(kLayoutKitchenObjectType) == 10 &&
              ScreenTableRows(kLayoutBathroomObjectType) == 8 &&
              ScreenTableRows(kLayoutBedroomObjectType) == 9 &&
              ScreenTableRows(kLayoutLivingRoomObjectType) == 9 &&
              ScreenTableRows(kLayoutDinningRoomObjectType) == 5 &&
              ScreenTableRows(kLayoutStudyRoomObjectType) == 8 &&
              ScreenTableRows(kLayoutChildrenRoomObjectType) == 3 &&
              ScreenTableRows(kLayoutOutdoorObjectType) == 10);
// The same size check for the ten function tables. kLayoutByRoomType and kLayoutByCategory
// themselves are in neither assertion, so a change to their row count is not caught here.
static_assert(ScreenTableRows(kLayoutAppliancesObjectType) == 3 &&
              ScreenTableRows(kLayoutConfortObjectType) == 5 &&
              ScreenTableRows(kLayoutDecorsObjectType) == 11 &&
              ScreenTableRows(kLayoutElectronicsObjectType) == 3 &&
              ScreenTableRows(kLayoutEntertainmentObjectType) == 3 &&
              ScreenTableRows(kLayoutKidsObjectType) == 1 &&
              ScreenTableRows(kLayoutLightingObjectType) == 5 &&
              ScreenTableRows(kLayoutPlumbingObjectType) == 3 &&
              ScreenTableRows(kLayoutStorageObjectType) == 2 &&
              ScreenTableRows(kLayoutSurfacesObjectType) == 6);
}  // namespace BBBuyCatalogTarget

namespace BBBuildCatalogTarget {
// B_Tile, B_Masonry and B_Misc stand here with codes 95, 96 and 94, but in kLayoutFloorsObjectType
// with 74, 76 and 79. A label key alone therefore does not lead to one code; the table it was read
// from matters.
const stCatalogLayout kLayoutCoverPanelsObjectType[] = {
    {ScreenTableId("BUILD_ICON_FILTER_WALLCOVERINGS_PAINT"), "B_Paint", 72, nullptr, 0},
    {ScreenTableId("BUILD_ICON_FILTER_WALLCOVERINGS_WALLPAPER"), "B_WallPaper", 73, nullptr, 0},
    {ScreenTableId("BUILD_ICON_FILTER_WALLCOVERINGS_TILE"), "B_Tile", 95, nullptr, 0},
    {ScreenTableId("BUILD_ICON_FILTER_WALLCOVERINGS_MASONRY"), "B_Masonry", 96, nullptr, 0},
    {ScreenTableId("BUILD_ICON_FILTER_WALLCOVERINGS_PANELING"), "B_Paneling", 75, nullptr, 0},
    {ScreenTableId("FILTER_ICON_MISC"), "B_Misc", 94, nullptr, 0},
};
// Icon and label need not share a word: the asphalt icon goes with B_Misc, and the stone icon with
// B_Rock. Matching rows by name across the columns would miss these.
const stCatalogLayout kLayoutFloorsObjectType[] = {
    {ScreenTableId("BUILD_ICON_FILTER_FLOORS_STONE"), "B_Rock", 81, nullptr, 0},
    {ScreenTableId("BUILD_ICON_FILTER_FLOORS_TILE"), "B_Tile", 74, nullptr, 0},
    {ScreenTableId("BUILD_ICON_FILTER_FLOORS_CARPET"), "B_Carpet", 82, nullptr, 0},
    {ScreenTableId("BUILD_ICON_FILTER_FLOORS_WOOD"), "B_Wood", 83, nullptr, 0},
    {ScreenTableId("BUILD_ICON_FILTER_FLOORS_METAL"), "B_Metal", 84, nullptr, 0},
    {ScreenTableId("BUILD_ICON_FILTER_FLOORS_LINOLEUM"), "B_Linoleum", 85, nullptr, 0},
    {ScreenTableId("BUILD_ICON_FILTER_FLOORS_MASONRY"), "B_Masonry", 76, nullptr, 0},
    {ScreenTableId("BUILD_ICON_FILTER_FLOORS_ASPHALT"), "B_Misc", 79, nullptr, 0},
};
// Codes run without a gap from 103 to 108, singles first and then doubles, each in the order wood,
// glass, misc. A double door thus has the code of its single counterpart plus 3: glass is 104 and
// 107.
const stCatalogLayout kLayoutDoorsObjectType[] = {
    {ScreenTableId("BUILD_ICON_WOODSINGLEDOOR"), "B_Doors_Single_Wood", 103, nullptr, 0},
    {ScreenTableId("BUILD_ICON_GLASSSINGLEDOOR"), "B_Doors_Single_Glass", 104, nullptr, 0},
    {ScreenTableId("BUILD_ICON_OTHERSINGLEDOOR"), "B_Doors_Single_Misc", 105, nullptr, 0},
    {ScreenTableId("BUILD_ICON_WOODDOUBLEDOOR"), "B_Doors_Double_Wood", 106, nullptr, 0},
    {ScreenTableId("BUILD_ICON_GLASSDOUBLEDOOR"), "B_Doors_Double_Glass", 107, nullptr, 0},
    {ScreenTableId("BUILD_ICON_OTHERDOUBLEDOOR"), "B_Doors_Double_Misc", 108, nullptr, 0},
};
// Six codes in a row, 97 to 102, in the order of the rows. The first icon is also that of the
// parent row B_Stairs, so it appears on two levels.
const stCatalogLayout kLayoutStairsObjectType[] = {
    {ScreenTableId("BUILD_ICON_STAIRS"), "B_Straight", 97, nullptr, 0},
    {ScreenTableId("BUILD_ICON_SPIRALSTAIRCASEHIGHER"), "B_Spiral", 98, nullptr, 0},
    {ScreenTableId("BUILD_ICON_CORNERSTAIRLEFT"), "B_Left-Handed", 99, nullptr, 0},
    {ScreenTableId("BUILD_ICON_CORNERSTAIRRIGHT"), "B_Right-Handed", 100, nullptr, 0},
    {ScreenTableId("BUILD_ICON_REVERSELEFT"), "B_Reverse-Left", 101, nullptr, 0},
    {ScreenTableId("BUILD_ICON_REVERSERIGHT"), "B_Reverse-Right", 102, nullptr, 0},
};
// Differs from the buy tables in its codes: the rows with a link hold 0, and 70 belongs to the
// walls row, which has none. Neither 0 nor 70 can therefore serve as the sign of a child table
// across both catalogues; only the link can.
const stCatalogLayout kLayoutByType[] = {
    {ScreenTableId("BUILD_ICON_FILTER_CREATEWALL_LIGHTBLUE"), "B_Walls", 70, nullptr, 0},
    {ScreenTableId("BUILD_ICON_WALLCOVERINGS"), "B_CoverPanels", 0,
     SCREEN_TABLE_LINK(kLayoutCoverPanelsObjectType)},
    {ScreenTableId("BUILD_ICON_FLOOR"), "B_Floors", 0, SCREEN_TABLE_LINK(kLayoutFloorsObjectType)},
    {ScreenTableId("BUILD_ICON_DOOR"), "B_Doors", 0, SCREEN_TABLE_LINK(kLayoutDoorsObjectType)},
    {ScreenTableId("BUILD_ICON_STAIRS"), "B_Stairs", 0, SCREEN_TABLE_LINK(kLayoutStairsObjectType)},
};
// Checks the four child tables; the five rows of kLayoutByType are not covered.
static_assert(ScreenTableRows(kLayoutCoverPanelsObjectType) == 6 &&
              ScreenTableRows(kLayoutFloorsObjectType) == 8 &&
              ScreenTableRows(kLayoutDoorsObjectType) == 6 &&
              ScreenTableRows(kLayoutStairsObjectType) == 6);
}  // namespace BBBuildCatalogTarget

namespace BuildBuyUtils {
// The shell named here has no row in kWildAndWackyModelLayout, which goes from shell 02 straight
// to shell 05. The second id is the SU_BASEMODEL entry that also opens each upgrade table below.
const stShellRef notIncludedShells = {5, 2, ScreenTableId("WW_Shell_03_1_256x256"),
                                      ScreenTableId("SU_BASEMODEL")};

// Expands to one leaf row, with the null link and zero count filled in, so an upgrade entry cannot
// be given children by accident. The braces make it usable only where an initialiser is expected.
#define SCREEN_TABLE_UPGRADE(name) \
  { ScreenTableId(name), nullptr, 0 }
// Each upgrade table starts with SU_BASEMODEL. Its row count is therefore one more than the number
// of entries beside the base: the 2 rows here are the base and one other.
const stShellLayout kUpgradeArtDeco1Layout[] = {SCREEN_TABLE_UPGRADE("SU_BASEMODEL"),
                                                SCREEN_TABLE_UPGRADE("SU_BIGGERFIRSTFLOOR")};
// Four rows, the largest size among the upgrade tables. The sizes vary from 2 to 4, so an index
// has to be checked against the count in the link of the chosen model.
const stShellLayout kUpgradeArtDeco2Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_ADDFIRSTFLOOR"), SCREEN_TABLE_UPGRADE("SU_BIGGERFIRSTFLOOR")};
// The same ids recur in many upgrade tables at other positions: SU_BIGGERGROUNDFLOOR is row 1 here
// and row 2 in kUpgradeArtDeco7Layout. An id found in one table says nothing about its row in
// another.
const stShellLayout kUpgradeArtDeco3Layout[] = {SCREEN_TABLE_UPGRADE("SU_BASEMODEL"),
                                                SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDFLOOR"),
                                                SCREEN_TABLE_UPGRADE("SU_EVENBIGGERGROUNDFLOOR")};
const stShellLayout kUpgradeArtDeco4Layout[] = {SCREEN_TABLE_UPGRADE("SU_BASEMODEL"),
                                                SCREEN_TABLE_UPGRADE("SU_BIGGERSECONDFLOOR")};
const stShellLayout kUpgradeArtDeco5Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDANDFIRSTFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_EVENBIGGERGROUNDFLOOR")};
// The number in the table's name is not the shell's number: this sixth table belongs to
// AD_Shell_07.
const stShellLayout kUpgradeArtDeco6Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_ADDFIRSTFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_BIGGERFIRSTFLOOR"), SCREEN_TABLE_UPGRADE("SU_ADDASECONDFLOOR")};
const stShellLayout kUpgradeArtDeco7Layout[] = {SCREEN_TABLE_UPGRADE("SU_BASEMODEL"),
                                                SCREEN_TABLE_UPGRADE("SU_ADDASECONDFLOOR"),
                                                SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDFLOOR")};
const stShellLayout kUpgradeCalifornia1Layout[] = {SCREEN_TABLE_UPGRADE("SU_BASEMODEL"),
                                                   SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDFLOOR")};
const stShellLayout kUpgradeCalifornia2Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_ADDFIRSTFLOOR"), SCREEN_TABLE_UPGRADE("SU_BIGGERFIRSTFLOOR")};
// Holds the same three ids as kUpgradeArtDeco3Layout. Tables are not shared between models, so an
// edit here leaves the other style as it is.
const stShellLayout kUpgradeCalifornia3Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_EVENBIGGERGROUNDFLOOR")};
const stShellLayout kUpgradeDeconstructivism1Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDFLOOR")};
const stShellLayout kUpgradeDeconstructivism2Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_ADDASECONDFLOOR"), SCREEN_TABLE_UPGRADE("SU_BIGGERSECONDFLOOR")};
// Equal row for row to kUpgradeDeconstructivism4Layout, yet linked from a different shell, 04
// against 06. A change meant for both has to be made twice.
const stShellLayout kUpgradeDeconstructivism3Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_ADDFIRSTFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_ADDASECONDFLOOR")};
const stShellLayout kUpgradeDeconstructivism4Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_ADDFIRSTFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_ADDASECONDFLOOR")};
const stShellLayout kUpgradeDeconstructivism5Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_BIGGERFIRSTFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_ADDASECONDFLOOR")};
const stShellLayout kUpgradeDeconstructivism6Layout[] = {SCREEN_TABLE_UPGRADE("SU_BASEMODEL"),
                                                         SCREEN_TABLE_UPGRADE("SU_ADDFIRSTFLOOR")};
const stShellLayout kUpgradeMC1Layout[] = {SCREEN_TABLE_UPGRADE("SU_BASEMODEL"),
                                           SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDFLOOR")};
// Rows 2 and 3 carry the same id, so a lookup by id that stops at the first match returns 2 for
// either. The position has to be kept where the two must be told apart. The size assertion below
// expects all 4 rows.
const stShellLayout kUpgradeMC2Layout[] = {SCREEN_TABLE_UPGRADE("SU_BASEMODEL"),
                                           SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDFLOOR"),
                                           SCREEN_TABLE_UPGRADE("SU_EVENBIGGERGROUNDFLOOR"),
                                           SCREEN_TABLE_UPGRADE("SU_EVENBIGGERGROUNDFLOOR")};
// Has the same rows as kUpgradeMC4Layout, which is linked from the next shell.
const stShellLayout kUpgradeMC3Layout[] = {SCREEN_TABLE_UPGRADE("SU_BASEMODEL"),
                                           SCREEN_TABLE_UPGRADE("SU_BIGGERFIRSTFLOOR"),
                                           SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDANDFIRSTFLOOR")};
const stShellLayout kUpgradeMC4Layout[] = {SCREEN_TABLE_UPGRADE("SU_BASEMODEL"),
                                           SCREEN_TABLE_UPGRADE("SU_BIGGERFIRSTFLOOR"),
                                           SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDANDFIRSTFLOOR")};
const stShellLayout kUpgradeMC5Layout[] = {SCREEN_TABLE_UPGRADE("SU_BASEMODEL"),
                                           SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDANDFIRSTFLOOR"),
                                           SCREEN_TABLE_UPGRADE("SU_EVENBIGGERGROUNDFLOOR")};
const stShellLayout kUpgradeMC6Layout[] = {SCREEN_TABLE_UPGRADE("SU_BASEMODEL"),
                                           SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDANDFIRSTFLOOR")};
const stShellLayout kUpgradeMissionRevival1Layout[] = {SCREEN_TABLE_UPGRADE("SU_BASEMODEL"),
                                                       SCREEN_TABLE_UPGRADE("SU_ADDFIRSTFLOOR")};
const stShellLayout kUpgradeMissionRevival2Layout[] = {SCREEN_TABLE_UPGRADE("SU_BASEMODEL"),
                                                       SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDFLOOR"),
                                                       SCREEN_TABLE_UPGRADE("SU_ADDASECONDFLOOR")};
const stShellLayout kUpgradeMissionRevival3Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDANDFIRSTFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_EVENBIGGERGROUNDFLOOR")};
const stShellLayout kUpgradeMissionRevival4Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_ADDASECONDFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDFLOOR")};
// Linked from MR_Shell_03, not MR_Shell_05, so follow the link in kMissionRevivalModelLayout
// before editing a table of this group by its number.
const stShellLayout kUpgradeMissionRevival5Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_ADDFIRSTFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDFLOOR")};
const stShellLayout kUpgradeMissionRevival6Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_EVENBIGGERGROUNDFLOOR"), SCREEN_TABLE_UPGRADE("SU_ADDFIRSTFLOOR")};
const stShellLayout kUpgradeMissionRevival7Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDANDFIRSTFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_ADDASECONDFLOOR"), SCREEN_TABLE_UPGRADE("SU_BIGGERSECONDFLOOR")};
const stShellLayout kUpgradeMissionRevival8Layout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDANDFIRSTFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_EVENBIGGERGROUNDFLOOR")};
// The numbers in this group are 1, 2, 5 and 6, and here they do agree with the shell numbers in
// kWildAndWackyModelLayout.
const stShellLayout kUpgradeWildAndWacky1UpgradeLayout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDFLOOR")};
const stShellLayout kUpgradeWildAndWacky2UpgradeLayout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_ADDFIRSTFLOOR"),
    SCREEN_TABLE_UPGRADE("SU_BIGGERGROUNDANDFIRSTFLOOR")};
// Has the same two rows as the next table; each is linked from its own shell.
const stShellLayout kUpgradeWildAndWacky5UpgradeLayout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_ADDASECONDFLOOR")};
const stShellLayout kUpgradeWildAndWacky6UpgradeLayout[] = {
    SCREEN_TABLE_UPGRADE("SU_BASEMODEL"), SCREEN_TABLE_UPGRADE("SU_ADDASECONDFLOOR")};
#undef SCREEN_TABLE_UPGRADE

// The middle level: a shell picture id and the link to that shell's upgrades. There is no shell
// 06, so from the sixth row on the numbers part: shell 07 takes upgrade table 6 and shell 08 takes
// table 7.
const stShellLayout kArtDecoModelLayout[] = {
    {ScreenTableId("AD_Shell_01_1_256x256"), SCREEN_TABLE_LINK(kUpgradeArtDeco1Layout)},
    {ScreenTableId("AD_Shell_02_1_256x256"), SCREEN_TABLE_LINK(kUpgradeArtDeco2Layout)},
    {ScreenTableId("AD_Shell_03_1_256x256"), SCREEN_TABLE_LINK(kUpgradeArtDeco3Layout)},
    {ScreenTableId("AD_Shell_04_1_256x256"), SCREEN_TABLE_LINK(kUpgradeArtDeco4Layout)},
    {ScreenTableId("AD_Shell_05_1_256x256"), SCREEN_TABLE_LINK(kUpgradeArtDeco5Layout)},
    {ScreenTableId("AD_Shell_07_1_256x256"), SCREEN_TABLE_LINK(kUpgradeArtDeco6Layout)},
    {ScreenTableId("AD_Shell_08_1_256x256"), SCREEN_TABLE_LINK(kUpgradeArtDeco7Layout)},
};
// Shell and upgrade numbers agree here, 01 to 03.
const stShellLayout kCaliforniaModelLayout[] = {
    {ScreenTableId("CB_Shell_01_1_256x256"), SCREEN_TABLE_LINK(kUpgradeCalifornia1Layout)},
    {ScreenTableId("CB_Shell_02_1_256x256"), SCREEN_TABLE_LINK(kUpgradeCalifornia2Layout)},
    {ScreenTableId("CB_Shell_03_1_256x256"), SCREEN_TABLE_LINK(kUpgradeCalifornia3Layout)},
};
// Shells 03 and 05 do not occur, which shifts the links: 04 takes table 3, 06 takes 4, 07 takes 5
// and 08 takes 6. A new shell in between needs its own upgrade table and a new count in the
// assertion below, while the existing links can stay.
const stShellLayout kDeconstructivismModelLayout[] = {
    {ScreenTableId("DE_Shell_01_1_256x256"), SCREEN_TABLE_LINK(kUpgradeDeconstructivism1Layout)},
    {ScreenTableId("DE_Shell_02_1_256x256"), SCREEN_TABLE_LINK(kUpgradeDeconstructivism2Layout)},
    {ScreenTableId("DE_Shell_04_1_256x256"), SCREEN_TABLE_LINK(kUpgradeDeconstructivism3Layout)},
    {ScreenTableId("DE_Shell_06_1_256x256"), SCREEN_TABLE_LINK(kUpgradeDeconstructivism4Layout)},
    {ScreenTableId("DE_Shell_07_1_256x256"), SCREEN_TABLE_LINK(kUpgradeDeconstructivism5Layout)},
    {ScreenTableId("DE_Shell_08_1_256x256"), SCREEN_TABLE_LINK(kUpgradeDeconstructivism6Layout)},
};
// The links do not run in number order: model 3 takes the fifth upgrade table.
const stShellLayout kMissionRevivalModelLayout[] = {
    {ScreenTableId("MR_Shell_01_1_256x256"), SCREEN_TABLE_LINK(kUpgradeMissionRevival1Layout)},
    {ScreenTableId("MR_Shell_02_1_256x256"), SCREEN_TABLE_LINK(kUpgradeMissionRevival2Layout)},
    {ScreenTableId("MR_Shell_03_1_256x256"), SCREEN_TABLE_LINK(kUpgradeMissionRevival5Layout)},
    {ScreenTableId("MR_Shell_04_1_256x256"), SCREEN_TABLE_LINK(kUpgradeMissionRevival3Layout)},
    {ScreenTableId("MR_Shell_05_1_256x256"), SCREEN_TABLE_LINK(kUpgradeMissionRevival4Layout)},
    {ScreenTableId("MR_Shell_07_1_256x256"), SCREEN_TABLE_LINK(kUpgradeMissionRevival6Layout)},
    {ScreenTableId("MR_Shell_08_1_256x256"), SCREEN_TABLE_LINK(kUpgradeMissionRevival7Layout)},
    {ScreenTableId("MR_Shell_09_1_256x256"), SCREEN_TABLE_LINK(kUpgradeMissionRevival8Layout)},
};
// Six shells in number order, each linked to the upgrade table of its own number. kStyleLayout
// reaches this table from the SS_MISCELLANEOUS row.
const stShellLayout kMCModelLayout[] = {
    {ScreenTableId("MC_Shell_01_1_256x256"), SCREEN_TABLE_LINK(kUpgradeMC1Layout)},
    {ScreenTableId("MC_Shell_02_1_256x256"), SCREEN_TABLE_LINK(kUpgradeMC2Layout)},
    {ScreenTableId("MC_Shell_03_1_256x256"), SCREEN_TABLE_LINK(kUpgradeMC3Layout)},
    {ScreenTableId("MC_Shell_04_1_256x256"), SCREEN_TABLE_LINK(kUpgradeMC4Layout)},
    {ScreenTableId("MC_Shell_05_1_256x256"), SCREEN_TABLE_LINK(kUpgradeMC5Layout)},
    {ScreenTableId("MC_Shell_06_1_256x256"), SCREEN_TABLE_LINK(kUpgradeMC6Layout)},
};
// The shell numbers jump from 02 to 05, so the row index is not the shell number less one: shell
// 05 is at index 2.
const stShellLayout kWildAndWackyModelLayout[] = {
    {ScreenTableId("WW_Shell_01_1_256x256"), SCREEN_TABLE_LINK(kUpgradeWildAndWacky1UpgradeLayout)},
    {ScreenTableId("WW_Shell_02_1_256x256"), SCREEN_TABLE_LINK(kUpgradeWildAndWacky2UpgradeLayout)},
    {ScreenTableId("WW_Shell_05_1_256x256"), SCREEN_TABLE_LINK(kUpgradeWildAndWacky5UpgradeLayout)},
    {ScreenTableId("WW_Shell_06_1_256x256"), SCREEN_TABLE_LINK(kUpgradeWildAndWacky6UpgradeLayout)},
};
// The top of a tree of three levels that all use the same row type: style, shell, upgrade. Row 0
// leads to 7 shells, the second of these to 4 upgrade rows, and those have a null link, which ends
// the walk. A walker can use the same code on each level, taking the bound from the row it came
// through.
const stShellLayout kStyleLayout[] = {
    {ScreenTableId("SS_ARTDECO"), SCREEN_TABLE_LINK(kArtDecoModelLayout)},
    {ScreenTableId("SS_CALIFORNIABUNGALOW"), SCREEN_TABLE_LINK(kCaliforniaModelLayout)},
    {ScreenTableId("SS_DECONSTRUCTIVISM"), SCREEN_TABLE_LINK(kDeconstructivismModelLayout)},
    {ScreenTableId("SS_MISCELLANEOUS"), SCREEN_TABLE_LINK(kMCModelLayout)},
    {ScreenTableId("SS_MISSIONREVIVAL"), SCREEN_TABLE_LINK(kMissionRevivalModelLayout)},
    {ScreenTableId("SS_WILDANDWACKY"), SCREEN_TABLE_LINK(kWildAndWackyModelLayout)},
};
// The counts add up to 34 shells over the six styles. As with the catalogues, a changed table
// breaks the build here, and the top table kStyleLayout is not part of the check.
static_assert(ScreenTableRows(kArtDecoModelLayout) == 7 &&
              ScreenTableRows(kCaliforniaModelLayout) == 3 &&
              ScreenTableRows(kDeconstructivismModelLayout) == 6 &&
              ScreenTableRows(kMCModelLayout) == 6 &&
              ScreenTableRows(kMissionRevivalModelLayout) == 8 &&
              ScreenTableRows(kWildAndWackyModelLayout) == 4);
// One number per shell of this style, in the order of kArtDecoModelLayout.
static_assert(ScreenTableRows(kUpgradeArtDeco1Layout) == 2 &&
              ScreenTableRows(kUpgradeArtDeco2Layout) == 4 &&
              ScreenTableRows(kUpgradeArtDeco3Layout) == 3 &&
              ScreenTableRows(kUpgradeArtDeco4Layout) == 2 &&
              ScreenTableRows(kUpgradeArtDeco5Layout) == 3 &&
              ScreenTableRows(kUpgradeArtDeco6Layout) == 4 &&
              ScreenTableRows(kUpgradeArtDeco7Layout) == 3);
static_assert(ScreenTableRows(kUpgradeCalifornia1Layout) == 2 &&
              ScreenTableRows(kUpgradeCalifornia2Layout) == 4 &&
              ScreenTableRows(kUpgradeCalifornia3Layout) == 3);
// Listed in the order of the links, so the third and fourth numbers belong to shells 04 and 06.
static_assert(ScreenTableRows(kUpgradeDeconstructivism1Layout) == 2 &&
              ScreenTableRows(kUpgradeDeconstructivism2Layout) == 4 &&
              ScreenTableRows(kUpgradeDeconstructivism3Layout) == 3 &&
              ScreenTableRows(kUpgradeDeconstructivism4Layout) == 3 &&
              ScreenTableRows(kUpgradeDeconstructivism5Layout) == 3 &&
              ScreenTableRows(kUpgradeDeconstructivism6Layout) == 2);
// The order is that of the links in kMissionRevivalModelLayout, with table 5 ahead of 3 and 4, so
// the numbers can be read beside that table row by row.
static_assert(ScreenTableRows(kUpgradeMissionRevival1Layout) == 2 &&
              ScreenTableRows(kUpgradeMissionRevival2Layout) == 3 &&
              ScreenTableRows(kUpgradeMissionRevival5Layout) == 3 &&
              ScreenTableRows(kUpgradeMissionRevival3Layout) == 3 &&
              ScreenTableRows(kUpgradeMissionRevival4Layout) == 3 &&
              ScreenTableRows(kUpgradeMissionRevival6Layout) == 4 &&
              ScreenTableRows(kUpgradeMissionRevival7Layout) == 4 &&
              ScreenTableRows(kUpgradeMissionRevival8Layout) == 3);
static_assert(ScreenTableRows(kUpgradeMC1Layout) == 2 && ScreenTableRows(kUpgradeMC2Layout) == 4 &&
              ScreenTableRows(kUpgradeMC3Layout) == 3 && ScreenTableRows(kUpgradeMC4Layout) == 3 &&
              ScreenTableRows(kUpgradeMC5Layout) == 3 && ScreenTableRows(kUpgradeMC6Layout) == 2);
// Table 2 is the only one of this group with 3 rows; the others hold the base and one more entry.
static_assert(ScreenTableRows(kUpgradeWildAndWacky1UpgradeLayout) == 2 &&
              ScreenTableRows(kUpgradeWildAndWacky2UpgradeLayout) == 3 &&
              ScreenTableRows(kUpgradeWildAndWacky5UpgradeLayout) == 2 &&
              ScreenTableRows(kUpgradeWildAndWacky6UpgradeLayout) == 2);
}  // namespace BuildBuyUtils

// The number in the third column is separate from the row position: the rows read 2, 6, 1, 4, 3,
// 5, a full set of 1 to 6 in display order. Each row has a load call, but Controls and Audio have
// kNone as the second call, so code that runs it has to allow for there being nothing to enter.
const stPauseMenuLayout PauseMenuTarget::kPauseMenuLayout[] = {
    {ScreenTableId("PAUSE_ICON_QUIT"), "PA1_Quit", 2, PauseMenuCall::kLoadSubMenuQuit,
     PauseMenuCall::kEnterSubMenuQuit},
    {ScreenTableId("PAUSE_ICON_CONTROLS"), "PA1_Controls", 6, PauseMenuCall::kLoadSubMenuControls,
     PauseMenuCall::kNone},
    {ScreenTableId("PAUSE_ICON_SAVE"), "PA1_Save", 1, PauseMenuCall::kLoadSubMenuSave,
     PauseMenuCall::kEnterSubMenuSave},
    {ScreenTableId("PAUSE_ICON_CAMERA"), "PA1_Camera", 4, PauseMenuCall::kLoadSubMenuCamera,
     PauseMenuCall::kEnterSubMenuCamera},
    {ScreenTableId("PAUSE_ICON_AUDIO"), "PA1_Audio", 3, PauseMenuCall::kLoadSubMenuAudio,
     PauseMenuCall::kNone},
    {ScreenTableId("PAUSE_ICON_LIFESPAN"), "PA1_Lifespan", 5, PauseMenuCall::kLoadSubMenuLifespan,
     PauseMenuCall::kEnterSubMenuLifespan},
};

namespace CreateAFamilyTarget {
// The last two columns are the calls for entering and for leaving an entry. Only the Done row has
// them; the first two rows have kNone for both, so choosing one of these starts no call from this
// table.
const stCreateAFamilyLayout kLevel0[] = {
    {ScreenTableId("EMPTY"), "cf1_tuk", CreateAFamilyCall::kNone, CreateAFamilyCall::kNone},
    {ScreenTableId("CAF_CHARACTERADDED"), "cf1_add_tuk", CreateAFamilyCall::kNone,
     CreateAFamilyCall::kNone},
    {ScreenTableId("CAF_DONE"), "cf1_done", CreateAFamilyCall::kEnterRelationship,
     CreateAFamilyCall::kExitRelationship},
};
// Edit has both an enter and an exit call, while Delete has kNone for its exit: whatever has to
// happen after a deletion cannot hang on an exit call from this row.
const stCreateAFamilyLayout kLevel1Tuk[] = {
    {ScreenTableId("CAF_EDIT"), "cf1_edit", CreateAFamilyCall::kEnterEditTuk,
     CreateAFamilyCall::kExitCreateATuk},
    {ScreenTableId("CAF_DELETE"), "cf1_delete", CreateAFamilyCall::kEnterDeleteTuk,
     CreateAFamilyCall::kNone},
};
// Creating a new one leaves through kExitCreateATuk, the same exit call that the edit row of
// kLevel1Tuk uses, so a change to that call affects both ways in. Creating from parents has an
// exit of its own.
const stCreateAFamilyLayout kLevel1AddTuk[] = {
    {ScreenTableId("CAF_ADDTUK"), "cf1_create_new_tuk", CreateAFamilyCall::kEnterCreateNewTuk,
     CreateAFamilyCall::kExitCreateATuk},
    {ScreenTableId("CAF_BABY"), "cf1_create_from_parents",
     CreateAFamilyCall::kEnterCreateNewTukFromParents,
     CreateAFamilyCall::kExitCreateNewTukFromParents},
};
}  // namespace CreateAFamilyTarget

// Computed during start-up like the table ids, so it is const but not a compile-time constant and
// cannot serve as a case label or an array size.
const uint32_t CFPlumbBob::kSelectorPlumbBobModelID = ScreenTableId("DIAMOND");

namespace CreateATukLayout {
// The last column is 0xFFFFFFFF, written as uint32_t(-1), where an entry has no sub-panel kind.
// Zero would not do as such a mark in this group, because kind 0 is in use for the ear row of
// kLayoutLevel1Face.
stLevelLayout kLayoutLevel0_All[] = {
    {ScreenTableId("RUQ_LVL0_BASICS"), "CS1_basics", 0, uint32_t(-1)},
    {ScreenTableId("RUQ_LVL0_HAIR"), "cs1_hair", 0, uint32_t(-1)},
    {ScreenTableId("RUQ_LVL0_LOOKS"), "cs1_looks", 0, uint32_t(-1)},
    {ScreenTableId("RUQ_LVL0_CLOTHING"), "cs1_clothes", 0, uint32_t(-1)},
    {ScreenTableId("RUQ_LVL0_DONE"), "DEF_done", 0, uint32_t(-1)},
};
// A cut-down copy of kLayoutLevel0_All whose positions differ: Done is at index 2 here and at
// index 4 there. An entry is better recognised by its id than by its row number.
stLevelLayout kLayoutLevel0_Looks[] = {
    {ScreenTableId("RUQ_LVL0_HAIR"), "cs1_hair", 0, uint32_t(-1)},
    {ScreenTableId("RUQ_LVL0_LOOKS"), "cs1_looks", 0, uint32_t(-1)},
    {ScreenTableId("RUQ_LVL0_DONE"), "DEF_done", 0, uint32_t(-1)},
};
// The same Done row again, this time at index 1.
stLevelLayout kLayoutLevel0_Clothes[] = {
    {ScreenTableId("RUQ_LVL0_CLOTHING"), "cs1_clothes", 0, uint32_t(-1)},
    {ScreenTableId("RUQ_LVL0_DONE"), "DEF_done", 0, uint32_t(-1)},
};
// Has the same rows as kLayoutLevel0_Traits; what differs is the level-1 tables provided beside
// them, kLayoutLevel1Basics_Wish and kLayoutLevel1Basics_Traits.
stLevelLayout kLayoutLevel0_Wish[] = {
    {ScreenTableId("RUQ_LVL0_BASICS"), "CS1_basics", 0, uint32_t(-1)},
    {ScreenTableId("RUQ_LVL0_DONE"), "DEF_done", 0, uint32_t(-1)},
};
stLevelLayout kLayoutLevel0_Traits[] = {
    {ScreenTableId("RUQ_LVL0_BASICS"), "CS1_basics", 0, uint32_t(-1)},
    {ScreenTableId("RUQ_LVL0_DONE"), "DEF_done", 0, uint32_t(-1)},
};
// The third column, the menu type, is what distinguishes these rows: 6, 2, 1 and 4. None of them
// has a sub-panel kind.
stLevelLayout kLayoutLevel1Basics[] = {
    {ScreenTableId("RUQ_BASICS_INFO"), "DEF_infomation", 6, uint32_t(-1)},
    {ScreenTableId("RUQ_BASICS_MORPH"), "cs1_bodymorph", 2, uint32_t(-1)},
    {ScreenTableId("RUQ_PERSONALITY_TRAIT"), "cs1_trait", 1, uint32_t(-1)},
    {ScreenTableId("RUQ_PERSONALITY_WISH"), "CS1_LifetimeWish", 4, uint32_t(-1)},
};
// The wish comes before the trait here, the reverse of kLayoutLevel1Basics. The menu types 4 and 1
// move with their rows, so the type has to be read from the row and not worked out from the index.
stLevelLayout kLayoutLevel1Basics_Wish[] = {
    {ScreenTableId("RUQ_PERSONALITY_WISH"), "CS1_LifetimeWish", 4, uint32_t(-1)},
    {ScreenTableId("RUQ_PERSONALITY_TRAIT"), "cs1_trait", 1, uint32_t(-1)},
};
// Just the trait row, with the same type 1 as in the other two tables.
stLevelLayout kLayoutLevel1Basics_Traits[] = {
    {ScreenTableId("RUQ_PERSONALITY_TRAIT"), "cs1_trait", 1, uint32_t(-1)},
};
// All rows share menu type 3 and differ by sub-panel kind, 11 to 14. Together with the face table,
// 0 to 5, and the clothes table, 6 to 10, the kinds run from 0 to 14 without an overlap, so a new
// row needs a number outside that range.
stLevelLayout kLayoutLevel1Hair[] = {
    {ScreenTableId("RUQ_HAIR_HAIR"), "cs1_hair_style", 3, 11},
    {ScreenTableId("RUQ_HAIR_EYEBROWS"), "cs1_eyebrows", 3, 12},
    {ScreenTableId("RUQ_HAIR_BEARD"), "cs1_beard", 3, 13},
    {ScreenTableId("RUQ_HAIR_COLOR"), "cs1_hair_color", 3, 14},
};
// The kinds here equal the row index, 0 to 5, which holds for this table only; the clothes rows
// start at 6.
stLevelLayout kLayoutLevel1Face[] = {
    {ScreenTableId("RUQ_FACE_EAR"), "cs1_ear", 3, 0},
    {ScreenTableId("RUQ_FACE_EYE"), "cs1_eyes", 3, 1},
    {ScreenTableId("RUQ_FACE_NOSE"), "cs1_nose", 3, 2},
    {ScreenTableId("RUQ_FACE_MOUTH"), "cs1_mouth", 3, 3},
    {ScreenTableId("RUQ_FACE_MAKEUP"), "cs1_makeup", 3, 4},
    {ScreenTableId("RUQ_FACE_TATTOO"), "cs1_tattoo", 3, 5},
};
// Kind 6 is index 0 here, so a kind less 6 gives the row.
stLevelLayout kLayoutLevel1Clothes[] = {
    {ScreenTableId("RUQ_CLOTHING_EVERYDAY"), "cs1_everyday", 3, 6},
    {ScreenTableId("RUQ_CLOTHING_FORMAL"), "cs1_formal", 3, 7},
    {ScreenTableId("RUQ_CLOTHING_SLEEPWEAR"), "cs1_sleepwear", 3, 8},
    {ScreenTableId("RUQ_CLOTHING_ATHLETIC"), "cs1_athletic", 3, 9},
    {ScreenTableId("RUQ_CLOTHING_SWIMWEAR"), "cs1_swimWear", 3, 10},
};
}  // namespace CreateATukLayout

namespace CSClothTarget {
// The first column is a category and may repeat: category 4 has six rows, the last two of them
// with icon id 0. In the triples the second number is the first less 1 and the third is the first
// plus 22, as in 4, 3, 26. The top and outfit rows have the same triple, so a triple does not lead
// back to one category.
const stCSGrid1CatRes kClothCat[] = {
    {0, ScreenTableId("RUQ_CLOTHING_CAT_TOP"), "cs1_tops", {4, 3, 26}},
    {1, ScreenTableId("RUQ_CLOTHING_CAT_BOTTOM"), "cs1_bottoms", {5, 4, 27}},
    {2, ScreenTableId("RUQ_CLOTHING_CAT_OUTFIT"), "cs1_outfits", {4, 3, 26}},
    {3, ScreenTableId("RUQ_CLOTHING_CAT_SHOE"), "cs1_shoes", {6, 5, 28}},
    {4, ScreenTableId("RUQ_CLOTHING_CAT_ACCESSORY"), "cs1_accessories", {7, 6, 29}},
    {4, ScreenTableId("RUQ_CLOTHING_CAT_ACCESSORY"), "cs1_accessories", {8, 7, 30}},
    {4, ScreenTableId("RUQ_CLOTHING_CAT_ACCESSORY"), "cs1_accessories", {9, 8, 31}},
    {4, ScreenTableId("RUQ_CLOTHING_CAT_ACCESSORY"), "cs1_accessories", {10, 9, 32}},
    {4, 0, "", {23, 22, 45}},
    {4, 0, "", {24, 23, 46}},
};
// The triples keep the pattern of kClothCat: 19 goes with 18 and 41, 20 with 19 and 42, 21 with 20
// and 43. A new row has to supply all three numbers, as nothing here derives one from another.
const stCSGrid1CatRes kMakeUpCat[] = {
    {0, ScreenTableId("RUQ_FACE_MAKEUP_CAT_EYES"), "cs1_eyes", {19, 18, 41}},
    {1, ScreenTableId("RUQ_FACE_MAKEUP_CAT_CHEEKS"), "cs1_cheek", {20, 19, 42}},
    {2, ScreenTableId("RUQ_FACE_MAKEUP_CAT_MOUTH"), "cs1_mouth", {21, 20, 43}},
};
// The first numbers are 13, 14, 16 and 18, so they cannot be had by adding the category to a base:
// category 2 goes with 16, not 15.
const stCSGrid1CatRes kTattooCat[] = {
    {0, ScreenTableId("RUQ_FACE_TATTOO_CAT_BACK"), "cs1_back", {13, 12, 35}},
    {1, ScreenTableId("RUQ_FACE_TATTOO_CAT_TORSO"), "cs1_torso", {14, 13, 36}},
    {2, ScreenTableId("RUQ_FACE_TATTOO_CAT_ARM"), "cs1_arm", {16, 15, 38}},
    {3, ScreenTableId("RUQ_FACE_TATTOO_CAT_LEG"), "cs1_leg", {18, 17, 40}},
};
// Hair, eyebrows and beard have one category each, written as one-row arrays so that they have the
// same shape as the tables with several categories. Their icon is the id of the name EMPTY, which
// is not the same thing as the plain 0 used in kClothCat.
const stCSGrid1CatRes kHairCat[] = {{0, ScreenTableId("EMPTY"), "", {3, 2, 25}}};
const stCSGrid1CatRes kEyebrowsCat[] = {{0, ScreenTableId("EMPTY"), "", {12, 11, 34}}};
const stCSGrid1CatRes kBeardCat[] = {{0, ScreenTableId("EMPTY"), "", {2, 1, 24}}};
}  // namespace CSClothTarget

// These triples leave the pattern of the tables above. In the colour row 33 is still 11 plus 22,
// but the middle number is 62 and not 10, and the shape row has 127, 62, 62. Code that computes
// the second or third number from the first would go wrong here; the three have to be read.
const stCSGrid1CatRes CSFaceTarget::kEyesCat[] = {
    {0, ScreenTableId("RUQ_EYES_SHAPE"), "cs1_eyes_shape", {127, 62, 62}},
    {1, ScreenTableId("RUQ_EYES_COLOR"), "cs1_eyes_color", {11, 62, 33}},
};
// Plain ids without a code beside them, so the position is the only link between a colour and its
// icon. Inserting or sorting entries changes the colour that each later index stands for; a new
// one belongs at the end.
const uint32_t CSHairColorTarget::s_colorShaderIds[] = {
    ScreenTableId("RUQ_HAIRCOLOR_BLONDE"),   ScreenTableId("RUQ_HAIRCOLOR_CRIMSON"),
    ScreenTableId("RUQ_HAIRCOLOR_BLACK"),    ScreenTableId("RUQ_HAIRCOLOR_PLATINE"),
    ScreenTableId("RUQ_HAIRCOLOR_CHESTNUT"), ScreenTableId("RUQ_HAIRCOLOR_BROWN"),
    ScreenTableId("RUQ_HAIRCOLOR_GINGER"),   ScreenTableId("RUQ_HAIRCOLOR_GREY"),
};
// Eight entries like the hair colours, but in an order of its own: grey is index 4 here and index
// 7 there. An index must not be carried from one list to the other.
const uint32_t CSFaceTarget::s_colorShaderIds[] = {
    ScreenTableId("RUQ_EYECOLOR_VIOLET"),     ScreenTableId("RUQ_EYECOLOR_HONEY"),
    ScreenTableId("RUQ_EYECOLOR_GREEN"),      ScreenTableId("RUQ_EYECOLOR_SAPPHIRE"),
    ScreenTableId("RUQ_EYECOLOR_GREY"),       ScreenTableId("RUQ_EYECOLOR_BROWN"),
    ScreenTableId("RUQ_EYECOLOR_LIGHTGREEN"), ScreenTableId("RUQ_EYECOLOR_HAZEL"),
};

// The same member name is used by several screens, each with its own list and length; this one
// holds two ids.
const uint32_t TukMenu::kSampleMusics[] = {ScreenTableId("ui_music_sm01"),
                                           ScreenTableId("ui_music_sm02")};

namespace TukMenuLayout {
// These rows supply only the title: the icon is 0, and both numbers are 0xFFFFFFFF. Zero would be
// ambiguous for the menu type, since many level-1 rows below have type 0. The ten rows stand in
// the same order as the ten level-1 tables that follow, so a row added here calls for a table at
// the matching place.
stLevelLayout kLayoutLevel0[] = {
    {0, "sm1_needs", uint32_t(-1), uint32_t(-1)},
    {0, "sm1_moodlets", uint32_t(-1), uint32_t(-1)},
    {0, "sm1_wishes_and_opportunities", uint32_t(-1), uint32_t(-1)},
    {0, "sm1_skills", uint32_t(-1), uint32_t(-1)},
    {0, "sm1_career", uint32_t(-1), uint32_t(-1)},
    {0, "sm1_relationships", uint32_t(-1), uint32_t(-1)},
    {0, "sm1_tukology", uint32_t(-1), uint32_t(-1)},
    {0, "sm1_rewards", uint32_t(-1), uint32_t(-1)},
    {0, "sm1_Inventory", uint32_t(-1), uint32_t(-1)},
    {0, "sm1_LifetimeHappiness", uint32_t(-1), uint32_t(-1)},
};
// One row with menu type 1 and no sub-panel kind. In this menu a type other than 0 mostly goes
// without a kind.
stLevelLayout kLayoutLevel1Needs[] = {{ScreenTableId("SM_NEEDS"), "sm1_needs", 1, uint32_t(-1)}};
// Same shape as the needs table, with type 2.
stLevelLayout kLayoutLevel1Moodlets[] = {
    {ScreenTableId("SM_MOODLETS"), "sm1_moodlets", 2, uint32_t(-1)}};
// Mixes both sorts of row: the first two have type 0 and are told apart by kinds 1 and 0, while
// the third has its own type 3 and no kind. Kinds do not follow the row order here: index 0 holds
// kind 1.
stLevelLayout kLayoutLevel1WishesNOpportunities[] = {
    {ScreenTableId("SM_WO_OPPORTUNITY"), "sm1_opportunities", 0, 1},
    {ScreenTableId("SM_WO_WISHES"), "sm1_wishes", 0, 0},
    {ScreenTableId("SM_WO_LIFETIMEWISH"), "CS1_LifetimeWish", 3, uint32_t(-1)},
};
// Type 0 needs a kind to mean anything in this menu, here 2, even though the table has a single
// row.
stLevelLayout kLayoutLevel1Skills[] = {{ScreenTableId("SM_SKILL_SKILLICON"), "sm1_skills", 0, 2}};
// The details row is the one entry of this menu that has both a type other than 0 and a kind, 4
// and 20. A test that looks at the kind only for type 0 would pass it by.
stLevelLayout kLayoutLevel1Career[] = {
    {ScreenTableId("CAREER_DETAILS"), "sm1_details", 4, 20},
    {ScreenTableId("CAREER_HISTORY"), "sm1_history", 0, 3},
};
// Kinds 16 to 19, in row order. Two icons are borrowed, SM_INVENTORY_ALL for All and
// CAREER_DETAILS for Work, so they change together with the inventory and career tables if the
// pictures behind these names are replaced.
stLevelLayout kLayoutLevel1Relationships[] = {
    {ScreenTableId("SM_INVENTORY_ALL"), "sm1_All", 0, 16},
    {ScreenTableId("SM_RELATIONSHIP_FAMILY"), "sm1_Family", 0, 17},
    {ScreenTableId("CAREER_DETAILS"), "sm1_Work", 0, 18},
    {ScreenTableId("SM_RELATIONSHIPS"), "sm1_Friend", 0, 19},
};
// The age row has a type of its own, 5, and the traits row uses type 0 with kind 5. The two fives
// are in different columns and have nothing to do with each other.
stLevelLayout kLayoutLevel1Tukology[] = {
    {ScreenTableId("SM_TUKOLOGY_AGE"), "sm1_age", 5, uint32_t(-1)},
    {ScreenTableId("SM_TUKOLOGY_TRAITS"), "cs1_trait", 0, 5},
};
// Two rows of type 0, with kinds 6 and 7.
stLevelLayout kLayoutLevel1Rewards[] = {
    {ScreenTableId("SM_REWARDS"), "sm1_Reward", 0, 6},
    {ScreenTableId("SM_LIFETIME_WONDER"), "sm1_Wonders", 0, 7},
};
// Kinds 11 to 15. The create tables use 11 to 14 for hair entries, so a kind has a meaning only
// together with the group of layouts it came from. Within this menu each kind occurs once.
stLevelLayout kLayoutLevel1Inventory[] = {
    {ScreenTableId("SM_INVENTORY_ALL"), "sm1_All", 0, 11},
    {ScreenTableId("SM_INVENTORY_BOOK"), "sm1_book", 0, 12},
    {ScreenTableId("SM_INVENTORY_FISHING"), "sm1_fishing", 0, 13},
    {ScreenTableId("SM_INVENTORY_MEAL"), "sm1_meal", 0, 14},
    {ScreenTableId("SM_INVENTORY_OTHER"), "sm1_other", 0, 15},
};
// Type 6 with no kind; the last of the level-1 tables, matching the last row of kLayoutLevel0.
stLevelLayout kLayoutLevel1LifetimeHappiness[] = {
    {ScreenTableId("SM_HAPPINESS"), "sm1_LifetimeHappiness", 6, uint32_t(-1)}};
}  // namespace TukMenuLayout

// One use fills two columns, name key and description key. The # turns the argument into text and
// the neighbouring literals are joined, so SCREEN_TABLE_KARMA(12) starts with
// "objectsdb/misc:KarmaPowers.karma12.Name". The argument has to be written as the number itself,
// because # does not expand a macro passed to it.
#define SCREEN_TABLE_KARMA(n)                    \
  "objectsdb/misc:KarmaPowers.karma" #n ".Name", \
      "objectsdb/misc:KarmaPowers.karma" #n ".Description"
// Two numberings meet here. The macro argument selects the texts and runs 1, 2, 3, 12, 11, 8, 9,
// 7, while the number after it equals the row position, 0 to 7. Epic Fail, for example, is row 3
// but takes its texts from karma12, so reordering rows means renumbering that column and leaving
// the macro arguments with their icons.
const stWonderLayout SMWondersTarget::kLayoutWonders[] = {
    {ScreenTableId("K_NUDIST_CAMP"), SCREEN_TABLE_KARMA(1), 0, "Nudist camp", 3000},
    {ScreenTableId("K_INSTANT_BUFF"), SCREEN_TABLE_KARMA(2), 1, "Instant buff", 1000},
    {ScreenTableId("K_INSTANT_DEBUFF"), SCREEN_TABLE_KARMA(3), 2, "Instant debuff", 3000},
    {ScreenTableId("K_EPICFAIL"), SCREEN_TABLE_KARMA(12), 3, "Epic Fail", 2000},
    {ScreenTableId("K_INSTANTWEALTH"), SCREEN_TABLE_KARMA(11), 4, "Instant Wealth", 5000},
    {ScreenTableId("K_FURY"), SCREEN_TABLE_KARMA(8), 5, "Fury", 2000},
    {ScreenTableId("K_MAKE_IT_RAIN"), SCREEN_TABLE_KARMA(9), 6, "Make_it_Rain", 500},
    {ScreenTableId("K_LOVE_POTION"), SCREEN_TABLE_KARMA(7), 7, "Love potion", 2000},
};
#undef SCREEN_TABLE_KARMA

// The kinds have gaps: the last digits are 0 to 4, then 7 and B. That is why GetNeedShader
// searches the rows instead of using the low part of the kind as an index, which for 7 would
// already run past the seven rows.
const stNeedData NeedTable::kNeedData[] = {
    {0x01000000u, ScreenTableId("BALLOON_NEEDTOILET")},
    {0x01000001u, ScreenTableId("BALLOON_NEEDFOOD")},
    {0x01000002u, ScreenTableId("MOODLET_WELLRESTED")},
    {0x01000003u, ScreenTableId("BALLOON_NEEDHYGIENE")},
    {0x01000004u, ScreenTableId("BALLOON_NEEDFUN")},
    {0x01000007u, ScreenTableId("BALLOON_NEEDSLEEP")},
    {0x0100000Bu, ScreenTableId("BALLOON_NEEDSOCIAL")},
};

// The number of rows, 7, taken from the array so that it follows a change to the table. It bounds
// row indices, not commodity kinds, whose low digits go up to B.
unsigned NeedTable::GetNumOfNeeds() { return unsigned(std::size(kNeedData)); }

// Walks the rows and returns the icon of the first match, so a second row for the same kind would
// never be reached. 0x01000007 is found in the sixth row and gives the id of BALLOON_NEEDSLEEP;
// 0x01000005 has no row and runs through to the fallback.
uint32_t NeedTable::GetNeedShader(uint32_t commodityKind) {
  for (const stNeedData& row : kNeedData)
    if (row.commodityKind == commodityKind) return row.icon;
  // An unknown kind still yields an id from UIObjectBase, so the caller gets no separate sign that
  // the lookup missed.
  return UIObjectBase::get_blank_shader_id();
}

}  // namespace ScreenTables
}  // namespace UI

#undef SCREEN_TABLE_LINK
