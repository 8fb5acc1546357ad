// The person menu's fixed layout: ten categories (level 0), the rows of each (level 1) and the
// panels (level 2) that the rows select, owned here for as long as the menu exists. While it
// exists the world's streaming radius is shrunk and locked, so the panels find memory.
//
// A row's kind selects its panel: 1 needs, 2 moodlets, 3 lifetime wish, 5 age, 6 lifetime
// happiness, 4 career details (sub-type 20 only); kind 0 is a grid panel chosen by the sub-type,
// which the panel gets as its sub-menu type (inventory rows 11 to 15 and relationship rows 16 to 19
// also as their filter).
#pragma once

#include "ui/core/LevelLayoutBase.h"
#include "ui/targets/personmenu/SMCareerDetailsTarget.h"
#include "ui/targets/personmenu/SMCareerHistoryTarget.h"
#include "ui/targets/personmenu/SMInventoryTarget.h"
#include "ui/targets/personmenu/SMLifetimeHappinessTarget.h"
#include "ui/targets/personmenu/SMLifetimeWishTarget.h"
#include "ui/targets/personmenu/SMMoodletsTarget.h"
#include "ui/targets/personmenu/SMNeedsTarget.h"
#include "ui/targets/personmenu/SMOpportunityTarget.h"
#include "ui/targets/personmenu/SMRelationshipTarget.h"
#include "ui/targets/personmenu/SMRewardTarget.h"
#include "ui/targets/personmenu/SMSkillTarget.h"
#include "ui/targets/personmenu/SMTukologyAgeTarget.h"
#include "ui/targets/personmenu/SMTukologyTraitsTarget.h"
#include "ui/targets/personmenu/SMWishTarget.h"
#include "ui/targets/personmenu/SMWondersTarget.h"

namespace UI {

class TukMenuLayout : public LevelLayoutBase {
 public:
  static constexpr unsigned kLevel0Items = 10;
  static constexpr unsigned kLevel1Counts[kLevel0Items] = {1, 1, 3, 1, 2, 4, 2, 2, 5, 1};

  TukMenuLayout();
  ~TukMenuLayout() override;

  void Init(unsigned type) override;
  Level2Base* GetLevel2(stLevelLayout* row) override;

  SMNeedsTarget& GetNeedsPanel() { return m_needs; }
  SMMoodletsTarget& GetMoodletsPanel() { return m_moodlets; }
  SMRelationshipTarget& GetRelationshipPanel() { return m_relationship; }
  SMSkillTarget& GetSkillPanel() { return m_skill; }
  SMRewardTarget& GetRewardPanel() { return m_reward; }
  SMWondersTarget& GetWondersPanel() { return m_wonders; }
  SMOpportunityTarget& GetOpportunityPanel() { return m_opportunity; }
  SMInventoryTarget& GetInventoryPanel() { return m_inventory; }
  SMWishTarget& GetWishPanel() { return m_wish; }
  SMCareerHistoryTarget& GetCareerHistoryPanel() { return m_careerHistory; }
  SMCareerFullTimeDetailsTarget& GetCareerDetailsPanel() { return m_careerDetails; }
  SMTukologyAgeTarget& GetAgePanel() { return m_age; }
  SMTukologyTraitsTarget& GetTraitsPanel() { return m_traits; }
  SMLifetimeWishTarget& GetLifetimeWishPanel() { return m_lifetimeWish; }
  SMLifetimeHappinessTarget& GetLifetimeHappinessPanel() { return m_happiness; }

 private:
  SMOpportunityTarget m_opportunity;
  SMInventoryTarget m_inventory;
  SMWishTarget m_wish;
  SMCareerHistoryTarget m_careerHistory;
  SMCareerFullTimeDetailsTarget m_careerDetails;
  SMTukologyAgeTarget m_age;
  SMTukologyTraitsTarget m_traits;
  SMRelationshipTarget m_relationship;
  SMLifetimeWishTarget m_lifetimeWish;
  SMSkillTarget m_skill;
  SMRewardTarget m_reward;
  SMWondersTarget m_wonders;
  SMNeedsTarget m_needs;
  SMMoodletsTarget m_moodlets;
  SMLifetimeHappinessTarget m_happiness;
};

}  // namespace UI
