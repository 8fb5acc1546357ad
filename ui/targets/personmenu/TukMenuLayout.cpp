/*
 * Supplies the person menu with its category and row tables and maps each row to the level 2 panel
 * that shows it. The panels are members, so GetLevel2 hands out pointers that stay valid only
 * while the layout lives. Some panels serve several rows and are set up for the requested row
 * during the lookup. Construction shrinks and locks the streaming radius, and destruction unlocks
 * it.
 */
#include "ui/targets/personmenu/TukMenuLayout.h"

#include "game/app/ETuksApp.h"
#include "game/level/streaming/ViewableRegionMgr.h"
#include "ui/core/ScreenTargetTables.h"

namespace UI {

namespace {
namespace Tables = ScreenTables::TukMenuLayout;
// The panel kinds of the rows.
constexpr uint32_t kKindGrid = 0, kKindNeeds = 1, kKindMoodlets = 2, kKindLifetimeWish = 3,
                   kKindCareer = 4, kKindAge = 5, kKindLifetimeHappiness = 6;
constexpr uint32_t kCareerFullTime = 20;
}  // namespace

TukMenuLayout::TukMenuLayout() {
  if (ViewableRegionMgr* regions = _app.GetViewableRegionMgr()) {
    // Shrinking comes before locking, and the lock then keeps the radius from growing back while
    // the menu is open.
    regions->ShrinkStreamingRadius();
    regions->LockStreamingRadius(true);
  }
  // The tables must be filled before SetCurrentTo can pick an entry from them.
  Init(0);
  SetCurrentTo(0, 0, 0);
}

TukMenuLayout::~TukMenuLayout() {
  if (ViewableRegionMgr* regions = _app.GetViewableRegionMgr()) regions->LockStreamingRadius(false);
  // The current panel's names go before the panels do.
  if (m_current.level2 != nullptr) m_current.level2->OnExit();
  // Cleared because the panels are destroyed before the base class destructor runs, which must not
  // find a pointer to one of them.
  m_current.level2 = nullptr;
}

void TukMenuLayout::Init(unsigned type) {
  LevelLayoutBase::Init(type);
  m_maxItemsLevel0 = kLevel0Items;
  m_level0Table = Tables::kLayoutLevel0;
  // The order must match kLevel1Counts index by index: the third table goes with count 3, the
  // sixth with 4. A new category needs an entry in both and in the level 0 table.
  m_level1Tables = {Tables::kLayoutLevel1Needs,
                    Tables::kLayoutLevel1Moodlets,
                    Tables::kLayoutLevel1WishesNOpportunities,
                    Tables::kLayoutLevel1Skills,
                    Tables::kLayoutLevel1Career,
                    Tables::kLayoutLevel1Relationships,
                    Tables::kLayoutLevel1Tukology,
                    Tables::kLayoutLevel1Rewards,
                    Tables::kLayoutLevel1Inventory,
                    Tables::kLayoutLevel1LifetimeHappiness};
  m_level1Counts.assign(std::begin(kLevel1Counts), std::end(kLevel1Counts));
  CalcMaxItemsLevel1();
}

// More than a lookup: for grid rows it also writes the sub-menu type, and for shared panels the
// filter, so calling it for another row changes a panel already handed out.
Level2Base* TukMenuLayout::GetLevel2(stLevelLayout* row) {
  if (row == nullptr) return nullptr;
  const uint32_t kind = row->menuType;
  const uint32_t subType = row->subPanelKind;
  if (kind == kKindNeeds) return &m_needs;
  if (kind == kKindMoodlets) return &m_moodlets;
  if (kind == kKindLifetimeWish) return &m_lifetimeWish;
  if (kind == kKindAge) return &m_age;
  if (kind == kKindLifetimeHappiness) return &m_happiness;
  if (kind == kKindCareer) return subType == kCareerFullTime ? &m_careerDetails : nullptr;
  if (kind != kKindGrid) return nullptr;
  SMGrid1Base* grid = nullptr;
  unsigned subMenuType = subType;
  switch (subType) {
    case 0:
      grid = &m_wish;
      break;
    case 1:
      grid = &m_opportunity;
      break;
    case 3:
      grid = &m_careerHistory;
      break;
    case 2:
      grid = &m_skill;
      break;
    case 5:
      grid = &m_traits;
      break;
    case 6:
      grid = &m_reward;
      break;
    case 7:
      grid = &m_wonders;
      break;
    // Five rows share one panel and differ only by filter. The sub-menu type is the fixed
    // inventory value, not the row's sub-type, so this returns before the common assignment below.
    // Sub-type 15 gives kInventory with filter 15.
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      m_inventory.SetSubMenuType(SMGrid1Base::kInventory);
      m_inventory.SetFilter(subType);
      return &m_inventory;
    // Same scheme for the four relationship rows: moving from sub-type 16 to 19 keeps the panel
    // and changes its filter.
    case 16:
    case 17:
    case 18:
    case 19:
      m_relationship.SetSubMenuType(SMGrid1Base::kRelationships);
      m_relationship.SetFilter(subType);
      return &m_relationship;
    // Sub-types without a grid panel, such as 4 or 20, leave the row with no level 2.
    default:
      return nullptr;
  }
  grid->SetSubMenuType(subMenuType);
  return grid;
}

}  // namespace UI
