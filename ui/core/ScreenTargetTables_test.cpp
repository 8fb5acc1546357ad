/*
 * Checks the screen tables against the names, row positions and links they should hold, so that a
 * moved or mistyped row shows up as a failed comparison. Expected ids are computed from names by
 * one helper, while texts, counts, codes and menu types are compared with literals, and links with
 * the addresses of the tables they lead to. The test bodies write to none of the tables, so no
 * test relies on another having run. The last test goes through lookup functions instead of
 * reading rows directly.
 */
#include "ui/core/ScreenTargetTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "engine/resource/EResourceManager.h"
#include "ui/core/UIObjectBase.h"

namespace {

namespace ST = UI::ScreenTables;

// Every id computed from a name in these tests comes from here, so the second argument of CalcId
// stays the same for all comparisons.
uint32_t ScreenTablesTestId(const char* name) { return EResourceManager::CalcId(name, true); }

TEST(ScreenTargetTables, IdColumnsHoldTheIdsOfTheirNames) {
  struct Case {
    uint32_t column;
    const char* name;
  };
  // Each case reads one column at a fixed index, which pins the row's position as well as its id.
  // If a row were inserted ahead of kNeedData[2], for instance, that index would give another icon
  // and the MOODLET_WELLRESTED case would fail.
  const Case cases[] = {
      {ST::TownViewTable::kFlagTypeInfo[0].icon, "M_CHANGINGHOUSE"},
      {ST::TownViewTable::kFlagTypeInfo[6].icon, "M_OPPORTUNITIES"},
      {ST::NeedTable::kNeedData[2].icon, "MOODLET_WELLRESTED"},
      {ST::NeedTable::kNeedData[6].icon, "BALLOON_NEEDSOCIAL"},
      {ST::SMWondersTarget::kLayoutWonders[3].icon, "K_EPICFAIL"},
      {ST::PauseMenuTarget::kPauseMenuLayout[5].icon, "PAUSE_ICON_LIFESPAN"},
      {ST::CreateAFamilyTarget::kLevel1AddTuk[1].icon, "CAF_BABY"},
      {ST::CFPlumbBob::kSelectorPlumbBobModelID, "DIAMOND"},
      {ST::TownViewTarget::kSampleMusics[0], "UI_MUSIC_MAP01"},
      {ST::CareerActionTarget::kSampleMusics[1], "ui_music_career02"},
      {ST::ShoppingTarget::kSampleMusicsBookStore[0], "ui_music_bookstore01"},
      {ST::ShoppingTarget::kSampleMusicsSupermarket[1], "ui_music_grocery02"},
      {ST::BuildBuyTarget::kSampleMusics[0], "ui_music_build01"},
      {ST::TukMenu::kSampleMusics[1], "ui_music_sm02"},
      {ST::ShoppingLayout::kLayoutLevel0Fridge[0].shaderId, "SHOPPING_FRIDGE"},
      {ST::CreateATukLayout::kLayoutLevel1Face[5].shaderId, "RUQ_FACE_TATTOO"},
      {ST::TukMenuLayout::kLayoutLevel1LifetimeHappiness[0].shaderId, "SM_HAPPINESS"},
      {ST::BBBuyCatalogTarget::kLayoutKitchenObjectType[9].icon, "KITCHEN_ICON_STOVE"},
      {ST::BBBuyCatalogTarget::kLayoutByCategory[10].icon, "FILTER_ICON_VEHICLES_CARS_LIGHTBLUE"},
      {ST::BBBuildCatalogTarget::kLayoutDoorsObjectType[5].icon, "BUILD_ICON_OTHERDOUBLEDOOR"},
      {ST::BABObjectInfoForHutObjects.icon, "ICO_HUTS"},
      {ST::BuildBuyUtils::kStyleLayout[5].icon, "SS_WILDANDWACKY"},
      {ST::BuildBuyUtils::kDeconstructivismModelLayout[2].icon, "DE_Shell_04_1_256x256"},
      {ST::BuildBuyUtils::kUpgradeMC2Layout[3].icon, "SU_EVENBIGGERGROUNDFLOOR"},
      {ST::CSClothTarget::kClothCat[4].icon, "RUQ_CLOTHING_CAT_ACCESSORY"},
      {ST::CSClothTarget::kBeardCat[0].icon, "EMPTY"},
      {ST::CSFaceTarget::kEyesCat[1].icon, "RUQ_EYES_COLOR"},
      {ST::CSFaceTarget::s_colorShaderIds[7], "RUQ_EYECOLOR_HAZEL"},
      {ST::CSHairColorTarget::s_colorShaderIds[3], "RUQ_HAIRCOLOR_PLATINE"},
  };
  for (const Case& c : cases) {
    // The equality below would also hold if both sides were zero, so zero is ruled out separately.
    // Both checks are EXPECT and print the name, so one run reports all the wrong rows.
    EXPECT_NE(0u, c.column) << c.name;
    EXPECT_EQ(ScreenTablesTestId(c.name), c.column) << c.name;
  }
}

TEST(ScreenTargetTables, RowsNamingOneIconShareItsId) {
  // flagType is not the row index: row 2 holds type 3 and row 4 holds type 5. Both rows use the
  // same icon, and the check against M_FULLHOUSE settles which one, since comparing the rows with
  // each other would pass for any shared id.
  EXPECT_EQ(3, ST::TownViewTable::kFlagTypeInfo[2].flagType);
  EXPECT_EQ(5, ST::TownViewTable::kFlagTypeInfo[4].flagType);
  EXPECT_EQ(ST::TownViewTable::kFlagTypeInfo[2].icon, ST::TownViewTable::kFlagTypeInfo[4].icon);
  EXPECT_EQ(ScreenTablesTestId("M_FULLHOUSE"), ST::TownViewTable::kFlagTypeInfo[4].icon);
  // The stairs of the build catalogue's type list and its stairs list.
  EXPECT_EQ(ST::BBBuildCatalogTarget::kLayoutByType[4].icon,
            ST::BBBuildCatalogTarget::kLayoutStairsObjectType[0].icon);
}

TEST(ScreenTargetTables, NotificationTypesKeepIdNameAndTitleKey) {
  // The count is asserted before fixed rows up to 23 are read. The loop then requires each id to
  // equal its index, 0 to 23, so a type inserted in the middle means renumbering the rows after
  // it.
  ASSERT_EQ(24, UI::kTNSTypeCount);
  for (int i = 0; i < UI::kTNSTypeCount; ++i) EXPECT_EQ(i, UI::TNSTypeNameToIdTable[i].id);
  EXPECT_STREQ("Emergency - Tuk Critical Stage", UI::TNSTypeNameToIdTable[0].name.c_str());
  EXPECT_STREQ("TNS_tutorial", UI::TNSTypeNameToIdTable[10].key);
  EXPECT_STREQ("TNS_skillLevelUp", UI::TNSTypeNameToIdTable[11].key);
  EXPECT_STREQ("Other - Door", UI::TNSTypeNameToIdTable[23].name.c_str());
}

TEST(ScreenTargetTables, FamilyMenuRowsWithoutCallbacksCallNothing) {
  const auto& level0 = ST::CreateAFamilyTarget::kLevel0;
  // Rows 0 and 1 must hold kNone on both sides, while row 2 pairs the enter and exit calls of one
  // page. The row number is streamed because the two passes share the same expectations.
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(ST::CreateAFamilyCall::kNone, level0[row].enter) << row;
    EXPECT_EQ(ST::CreateAFamilyCall::kNone, level0[row].exit) << row;
  }
  EXPECT_EQ(ST::CreateAFamilyCall::kEnterRelationship, level0[2].enter);
  EXPECT_EQ(ST::CreateAFamilyCall::kExitRelationship, level0[2].exit);
  // The pause menu: the controls and audio pages have no enter call.
  EXPECT_EQ(ST::PauseMenuCall::kNone, ST::PauseMenuTarget::kPauseMenuLayout[1].enter);
  EXPECT_EQ(ST::PauseMenuCall::kNone, ST::PauseMenuTarget::kPauseMenuLayout[4].enter);
  // Row 2 is the contrast to the two rows above: it has an enter call, and its subScreen is 1.
  EXPECT_EQ(ST::PauseMenuCall::kEnterSubMenuSave, ST::PauseMenuTarget::kPauseMenuLayout[2].enter);
  EXPECT_EQ(1, ST::PauseMenuTarget::kPauseMenuLayout[2].subScreen);
}

TEST(ScreenTargetTables, ShellLinksFollowTheListedOrder) {
  const ST::stShellLayout& misc = ST::BuildBuyUtils::kStyleLayout[3];
  EXPECT_EQ(ScreenTablesTestId("SS_MISCELLANEOUS"), misc.icon);
  // The link is compared by address, so a copy of the model table with equal rows would not pass.
  // linkRows has to be right as well, because a plain pointer carries no length and the nested
  // loops below rely on the count.
  EXPECT_EQ(ST::BuildBuyUtils::kMCModelLayout, misc.link);
  EXPECT_EQ(6u, misc.linkRows);
  EXPECT_EQ(ScreenTablesTestId("MC_Shell_01_1_256x256"), misc.link[0].icon);

  const ST::stShellLayout& model3 = ST::BuildBuyUtils::kMissionRevivalModelLayout[2];
  EXPECT_EQ(ScreenTablesTestId("MR_Shell_03_1_256x256"), model3.icon);
  // The number in an upgrade table's name does not follow the model's row: index 2, the third
  // model, leads to the table with 5 in its name. Deriving one from the other would link the wrong
  // upgrades.
  EXPECT_EQ(ST::BuildBuyUtils::kUpgradeMissionRevival5Layout, model3.link);
  EXPECT_EQ(3u, model3.linkRows);

  // Every link of the shells reaches upgrade rows holding only an icon.
  for (const ST::stShellLayout& style : ST::BuildBuyUtils::kStyleLayout) {
    // The walk goes from style to model to upgrade. The null checks are ASSERTs because the next
    // lines read through the pointer.
    ASSERT_NE(nullptr, style.link);
    for (uint32_t m = 0; m < style.linkRows; ++m) {
      const ST::stShellLayout& model = style.link[m];
      ASSERT_NE(nullptr, model.link);
      // At least two rows means the base model plus one further entry. It also makes the read of
      // link[0] below valid.
      ASSERT_GE(model.linkRows, 2u);
      EXPECT_EQ(ScreenTablesTestId("SU_BASEMODEL"), model.link[0].icon);
      for (uint32_t u = 0; u < model.linkRows; ++u) {
        // Upgrade rows end the chain: a null link goes together with a row count of zero, so a
        // loop over linkRows does nothing there.
        EXPECT_EQ(nullptr, model.link[u].link);
        EXPECT_EQ(0u, model.link[u].linkRows);
      }
    }
  }
  EXPECT_EQ(5, ST::BuildBuyUtils::notIncludedShells.style);
  EXPECT_EQ(2, ST::BuildBuyUtils::notIncludedShells.model);
}

TEST(ScreenTargetTables, CatalogueLinksCarryTheirTablesRowCounts) {
  const ST::stCatalogLayout& kitchen = ST::BBBuyCatalogTarget::kLayoutByRoomType[0];
  EXPECT_EQ(ST::BBBuyCatalogTarget::kLayoutKitchenObjectType, kitchen.subTable);
  // Ten rows make index 9 the last valid one, which is the stove row read in the id test above.
  // Adding a kitchen row changes this count.
  EXPECT_EQ(10u, kitchen.subRows);
  const ST::stCatalogLayout& kids = ST::BBBuyCatalogTarget::kLayoutByCategory[5];
  EXPECT_EQ(ST::BBBuyCatalogTarget::kLayoutKidsObjectType, kids.subTable);
  EXPECT_EQ(1u, kids.subRows);
  // The cars row and the walls row lead nowhere.
  EXPECT_EQ(nullptr, ST::BBBuyCatalogTarget::kLayoutByCategory[10].subTable);
  // This row has no sub-table and carries code 69, while the stairs row below has a sub-table and
  // carries code 0.
  EXPECT_EQ(69, ST::BBBuyCatalogTarget::kLayoutByCategory[10].code);
  EXPECT_EQ(nullptr, ST::BBBuildCatalogTarget::kLayoutByType[0].subTable);
  EXPECT_EQ(ST::BBBuildCatalogTarget::kLayoutStairsObjectType,
            ST::BBBuildCatalogTarget::kLayoutByType[4].subTable);
  EXPECT_EQ(0, ST::BBBuildCatalogTarget::kLayoutByType[4].code);
}

TEST(ScreenTargetTables, LayoutRowsKeepMenuTypesAndPanelKinds) {
  struct Case {
    // A reference, so the checks read the table's own row and not a copy of it. The tables outlive
    // the case list.
    const UI::LevelLayoutBase::stLevelLayout& row;
    const char* titleKey;
    uint32_t menuType;
    uint32_t kind;
  };
  // 0 and uint32_t(-1) are different values in these columns and must not be swapped. The
  // conversion wraps to 4294967295, which is what an unsigned column holds after being set to -1.
  const Case cases[] = {
      {ST::ShoppingLayout::kLayoutLevel0Supermarket[2], "DEF_done", 0, 0},
      {ST::CreateATukLayout::kLayoutLevel0_All[0], "CS1_basics", 0, uint32_t(-1)},
      {ST::CreateATukLayout::kLayoutLevel1Basics[0], "DEF_infomation", 6, uint32_t(-1)},
      {ST::CreateATukLayout::kLayoutLevel1Hair[3], "cs1_hair_color", 3, 14},
      {ST::CreateATukLayout::kLayoutLevel1Face[0], "cs1_ear", 3, 0},
      {ST::TukMenuLayout::kLayoutLevel1WishesNOpportunities[1], "sm1_wishes", 0, 0},
      {ST::TukMenuLayout::kLayoutLevel1Career[0], "sm1_details", 4, 20},
      {ST::TukMenuLayout::kLayoutLevel1Relationships[2], "sm1_Work", 0, 18},
      {ST::TukMenuLayout::kLayoutLevel0[2], "sm1_wishes_and_opportunities", uint32_t(-1),
       uint32_t(-1)},
      {ST::TukMenuLayout::kLayoutLevel1Tukology[1], "cs1_trait", 0, 5},
  };
  for (const Case& c : cases) {
    // Title keys are compared by their characters, not by address, and case counts: sm1_details
    // and sm1_Work differ in style and must stay as written.
    EXPECT_STREQ(c.titleKey, c.row.titleKey);
    EXPECT_EQ(c.menuType, c.row.menuType) << c.titleKey;
    EXPECT_EQ(c.kind, c.row.subPanelKind) << c.titleKey;
  }
  // The number inside the key is independent of the row: index 3 uses karma12 for both its name
  // and its description, so the two keys have to change together.
  EXPECT_STREQ("objectsdb/misc:KarmaPowers.karma12.Name",
               ST::SMWondersTarget::kLayoutWonders[3].nameKey);
  EXPECT_STREQ("objectsdb/misc:KarmaPowers.karma12.Description",
               ST::SMWondersTarget::kLayoutWonders[3].descriptionKey);
  EXPECT_EQ(500, ST::SMWondersTarget::kLayoutWonders[6].price);
}

}  // namespace

namespace {

TEST(ScreenTargetTables, ANeedKindGivesItsIconAndAnUnknownKindTheBlankImage) {
  EXPECT_EQ(7u, ST::NeedTable::GetNumOfNeeds());
  // Kinds are not consecutive: 0x01000001 and 0x01000007 have icons, yet 0x01000005 between them
  // is unknown. A kind therefore cannot be turned into a row index by subtracting a base, and the
  // unknown one yields the blank image's id.
  EXPECT_EQ(ScreenTablesTestId("BALLOON_NEEDFOOD"), ST::NeedTable::GetNeedShader(0x01000001u));
  EXPECT_EQ(ScreenTablesTestId("BALLOON_NEEDSLEEP"), ST::NeedTable::GetNeedShader(0x01000007u));
  EXPECT_EQ(UIObjectBase::get_blank_shader_id(), ST::NeedTable::GetNeedShader(0x01000005u));
}

}  // namespace
