// The constant tables of the screen targets: icons, title keys, category codes, callbacks and the
// links between tables, for the menus, the person panels, shopping, build/buy, the town view and
// the person- and family-creation modes.
//
// Icons, music tracks and the plumb-bob model are named by resource names; the tables hold their
// resource ids (EResourceManager::CalcId(name, true)), filled during static construction, before
// main. Every table is declared here with its row count, so a definition with another number of
// rows does not compile; a link's row count is taken from the linked array.
//
// The screens that read the tables are built with those screens; each table sits in a namespace
// named after the screen that owns it, inside UI::ScreenTables, so that the owner can take it over
// by name.
#pragma once

#include <cstdint>

#include "base/EString.h"
#include "ui/core/LevelLayoutBase.h"

namespace UI {

// A notification type: its id, its name (built at start-up, destroyed at exit) and the
// localisation key of the notification's title.
struct TNSTypeNameToID {
  int id;
  EString name;
  char key[64];
};
constexpr int kTNSTypeCount = 24;
extern TNSTypeNameToID TNSTypeNameToIdTable[kTNSTypeCount];

namespace ScreenTables {

// --- Music lists (sound ids; the screen picks one track) ---
namespace TownViewTarget {
extern const uint32_t kSampleMusics[1];
}
namespace CareerActionTarget {
extern const uint32_t kSampleMusics[2];
}
namespace ShoppingTarget {
extern const uint32_t kSampleMusicsBookStore[1];
extern const uint32_t kSampleMusicsSupermarket[2];
}  // namespace ShoppingTarget
namespace BuildBuyTarget {
extern const uint32_t kSampleMusics[2];
}
namespace TukMenu {
extern const uint32_t kSampleMusics[2];
}

// --- Single ids ---
namespace CFPlumbBob {
// The model of the family-creation selector.
extern const uint32_t kSelectorPlumbBobModelID;
}  // namespace CFPlumbBob

// --- Town view and needs ---
struct stFlagTypeInfo {
  int flagType;
  uint32_t icon;
};
namespace TownViewTable {
extern const stFlagTypeInfo kFlagTypeInfo[7];
}

struct stNeedData {
  uint32_t commodityKind;  // in the simulation's code space
  uint32_t icon;
};
namespace NeedTable {
extern const stNeedData kNeedData[7];
// The number of rows (7).
unsigned GetNumOfNeeds();
// The icon of the first row of the commodity kind; the blank image's id for a kind without a row.
uint32_t GetNeedShader(uint32_t commodityKind);
}  // namespace NeedTable

// --- Wonders of the person menu ---
struct stWonderLayout {
  uint32_t icon;
  const char* nameKey;
  const char* descriptionKey;
  int index;
  const char* label;
  int price;
};
namespace SMWondersTarget {
extern const stWonderLayout kLayoutWonders[8];
}

// --- Pause menu ---
// The pause menu's own operations a row calls; kNone calls nothing.
enum class PauseMenuCall : int32_t {
  kNone,
  kLoadSubMenuQuit,
  kEnterSubMenuQuit,
  kLoadSubMenuControls,
  kLoadSubMenuSave,
  kEnterSubMenuSave,
  kLoadSubMenuCamera,
  kEnterSubMenuCamera,
  kLoadSubMenuAudio,
  kLoadSubMenuLifespan,
  kEnterSubMenuLifespan,
};
struct stPauseMenuLayout {
  uint32_t icon;
  char titleKey[64];
  int subScreen;
  PauseMenuCall load;
  PauseMenuCall enter;
};
namespace PauseMenuTarget {
extern const stPauseMenuLayout kPauseMenuLayout[6];
}

// --- Family-creation menu ---
// The family-creation screen's own operations a row calls; kNone calls nothing.
enum class CreateAFamilyCall : int32_t {
  kNone,
  kEnterRelationship,
  kExitRelationship,
  kEnterEditTuk,
  kExitCreateATuk,
  kEnterDeleteTuk,
  kEnterCreateNewTuk,
  kEnterCreateNewTukFromParents,
  kExitCreateNewTukFromParents,
};
struct stCreateAFamilyLayout {
  uint32_t icon;
  char titleKey[64];
  CreateAFamilyCall enter;
  CreateAFamilyCall exit;
};
namespace CreateAFamilyTarget {
extern const stCreateAFamilyLayout kLevel0[3];
extern const stCreateAFamilyLayout kLevel1Tuk[2];
extern const stCreateAFamilyLayout kLevel1AddTuk[2];
}  // namespace CreateAFamilyTarget

// --- Level layouts (rows of LevelLayoutBase::stLevelLayout) ---
using stLevelLayout = LevelLayoutBase::stLevelLayout;
namespace ShoppingLayout {
extern stLevelLayout kLayoutLevel0Supermarket[3];
extern stLevelLayout kLayoutLevel0Bookstore[3];
extern stLevelLayout kLayoutLevel0Bookshelf[2];
extern stLevelLayout kLayoutLevel0Fridge[2];
}  // namespace ShoppingLayout
namespace CreateATukLayout {
extern stLevelLayout kLayoutLevel0_All[5];
extern stLevelLayout kLayoutLevel0_Looks[3];
extern stLevelLayout kLayoutLevel0_Clothes[2];
extern stLevelLayout kLayoutLevel0_Wish[2];
extern stLevelLayout kLayoutLevel0_Traits[2];
extern stLevelLayout kLayoutLevel1Basics[4];
extern stLevelLayout kLayoutLevel1Basics_Wish[2];
extern stLevelLayout kLayoutLevel1Basics_Traits[1];
extern stLevelLayout kLayoutLevel1Hair[4];
extern stLevelLayout kLayoutLevel1Face[6];
extern stLevelLayout kLayoutLevel1Clothes[5];
}  // namespace CreateATukLayout
namespace TukMenuLayout {
// The ten categories; kind and sub-type -1.
extern stLevelLayout kLayoutLevel0[10];
extern stLevelLayout kLayoutLevel1Needs[1];
extern stLevelLayout kLayoutLevel1Moodlets[1];
extern stLevelLayout kLayoutLevel1WishesNOpportunities[3];
extern stLevelLayout kLayoutLevel1Skills[1];
extern stLevelLayout kLayoutLevel1Career[2];
extern stLevelLayout kLayoutLevel1Relationships[4];
extern stLevelLayout kLayoutLevel1Tukology[2];
extern stLevelLayout kLayoutLevel1Rewards[2];
extern stLevelLayout kLayoutLevel1Inventory[5];
extern stLevelLayout kLayoutLevel1LifetimeHappiness[1];
}  // namespace TukMenuLayout

// --- Build/buy catalogues ---
struct stCatalogLayout {
  uint32_t icon;
  const char* labelKey;
  int code;
  const stCatalogLayout* subTable;  // or null
  uint32_t subRows;
};
namespace BBBuyCatalogTarget {
extern const stCatalogLayout kLayoutKitchenObjectType[10];
extern const stCatalogLayout kLayoutBathroomObjectType[8];
extern const stCatalogLayout kLayoutBedroomObjectType[9];
extern const stCatalogLayout kLayoutLivingRoomObjectType[9];
extern const stCatalogLayout kLayoutDinningRoomObjectType[5];
extern const stCatalogLayout kLayoutStudyRoomObjectType[8];
extern const stCatalogLayout kLayoutChildrenRoomObjectType[3];
extern const stCatalogLayout kLayoutOutdoorObjectType[10];
extern const stCatalogLayout kLayoutAppliancesObjectType[3];
extern const stCatalogLayout kLayoutConfortObjectType[5];
extern const stCatalogLayout kLayoutDecorsObjectType[11];
extern const stCatalogLayout kLayoutElectronicsObjectType[3];
extern const stCatalogLayout kLayoutEntertainmentObjectType[3];
extern const stCatalogLayout kLayoutKidsObjectType[1];
extern const stCatalogLayout kLayoutLightingObjectType[5];
extern const stCatalogLayout kLayoutPlumbingObjectType[3];
extern const stCatalogLayout kLayoutStorageObjectType[2];
extern const stCatalogLayout kLayoutSurfacesObjectType[6];
extern const stCatalogLayout kLayoutByRoomType[8];
extern const stCatalogLayout kLayoutByCategory[11];
}  // namespace BBBuyCatalogTarget
namespace BBBuildCatalogTarget {
extern const stCatalogLayout kLayoutCoverPanelsObjectType[6];
extern const stCatalogLayout kLayoutFloorsObjectType[8];
extern const stCatalogLayout kLayoutDoorsObjectType[6];
extern const stCatalogLayout kLayoutStairsObjectType[6];
extern const stCatalogLayout kLayoutByType[5];
}  // namespace BBBuildCatalogTarget

// The hut objects' record.
struct stBABObjectInfo {
  int objectKind;
  uint16_t value;
  uint16_t zero;
  uint32_t icon;
  const char* tabKey;
  const char* iconName;
};
extern const stBABObjectInfo BABObjectInfoForHutObjects;

// --- Building shells: styles link models, models link upgrades; upgrade rows hold only the icon
// ---
struct stShellLayout {
  uint32_t icon;
  const stShellLayout* link;  // or null
  uint32_t linkRows;
};
struct stShellRef {
  int style;
  int model;
  uint32_t icon;         // the shell's icon
  uint32_t upgradeIcon;  // its one upgrade's icon
};
namespace BuildBuyUtils {
// The shell left out of the upgrades.
extern const stShellRef notIncludedShells;
extern const stShellLayout kStyleLayout[6];
extern const stShellLayout kArtDecoModelLayout[7];
extern const stShellLayout kCaliforniaModelLayout[3];
extern const stShellLayout kDeconstructivismModelLayout[6];
extern const stShellLayout kMissionRevivalModelLayout[8];
extern const stShellLayout kMCModelLayout[6];
extern const stShellLayout kWildAndWackyModelLayout[4];
extern const stShellLayout kUpgradeArtDeco1Layout[2];
extern const stShellLayout kUpgradeArtDeco2Layout[4];
extern const stShellLayout kUpgradeArtDeco3Layout[3];
extern const stShellLayout kUpgradeArtDeco4Layout[2];
extern const stShellLayout kUpgradeArtDeco5Layout[3];
extern const stShellLayout kUpgradeArtDeco6Layout[4];
extern const stShellLayout kUpgradeArtDeco7Layout[3];
extern const stShellLayout kUpgradeCalifornia1Layout[2];
extern const stShellLayout kUpgradeCalifornia2Layout[4];
extern const stShellLayout kUpgradeCalifornia3Layout[3];
extern const stShellLayout kUpgradeDeconstructivism1Layout[2];
extern const stShellLayout kUpgradeDeconstructivism2Layout[4];
extern const stShellLayout kUpgradeDeconstructivism3Layout[3];
extern const stShellLayout kUpgradeDeconstructivism4Layout[3];
extern const stShellLayout kUpgradeDeconstructivism5Layout[3];
extern const stShellLayout kUpgradeDeconstructivism6Layout[2];
extern const stShellLayout kUpgradeMC1Layout[2];
extern const stShellLayout kUpgradeMC2Layout[4];
extern const stShellLayout kUpgradeMC3Layout[3];
extern const stShellLayout kUpgradeMC4Layout[3];
extern const stShellLayout kUpgradeMC5Layout[3];
extern const stShellLayout kUpgradeMC6Layout[2];
extern const stShellLayout kUpgradeMissionRevival1Layout[2];
extern const stShellLayout kUpgradeMissionRevival2Layout[3];
extern const stShellLayout kUpgradeMissionRevival3Layout[3];
extern const stShellLayout kUpgradeMissionRevival4Layout[3];
extern const stShellLayout kUpgradeMissionRevival5Layout[3];
extern const stShellLayout kUpgradeMissionRevival6Layout[4];
extern const stShellLayout kUpgradeMissionRevival7Layout[4];
extern const stShellLayout kUpgradeMissionRevival8Layout[3];
extern const stShellLayout kUpgradeWildAndWacky1UpgradeLayout[2];
extern const stShellLayout kUpgradeWildAndWacky2UpgradeLayout[3];
extern const stShellLayout kUpgradeWildAndWacky5UpgradeLayout[2];
extern const stShellLayout kUpgradeWildAndWacky6UpgradeLayout[2];
}  // namespace BuildBuyUtils

// --- Creation categories ---
struct stCSGrid1Action {
  int a;
  int b;
  int c;
};
struct stCSGrid1CatRes {
  uint32_t tab;  // 0 to 4; further rows of a tab add actions to it
  uint32_t icon;
  char titleKey[4096];
  stCSGrid1Action action;
};
namespace CSClothTarget {
extern const stCSGrid1CatRes kClothCat[10];
extern const stCSGrid1CatRes kMakeUpCat[3];
extern const stCSGrid1CatRes kTattooCat[4];
extern const stCSGrid1CatRes kHairCat[1];
extern const stCSGrid1CatRes kEyebrowsCat[1];
extern const stCSGrid1CatRes kBeardCat[1];
}  // namespace CSClothTarget
namespace CSFaceTarget {
extern const stCSGrid1CatRes kEyesCat[2];
extern const uint32_t s_colorShaderIds[8];
}  // namespace CSFaceTarget
namespace CSHairColorTarget {
extern const uint32_t s_colorShaderIds[8];
}

}  // namespace ScreenTables
}  // namespace UI
