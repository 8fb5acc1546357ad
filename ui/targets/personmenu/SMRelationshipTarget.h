// The person menu's relationships panel: the selected Tuk's relationships under one of four
// filters (16 all, 17 family, 18 work, 19 friends that are neither family nor colleagues), each
// with the other Tuk's name, partner, family relation and known facts, career, up to five known
// traits, the relationship's progress and three status icons (family member, coworker or boss,
// the relationship's state).
//
// Movie names beyond the grid's: gets "SM1_grid1Progress_<position>"; localizable
// "SM1_grid1RelationshipName_<cell>", "..Partner_<cell>", "..Misc_<cell>", "..Career_<cell>",
// "SM1_grid1RelationshipTrait<1..5>_<cell>"; images "leftIcon_<cell>", "centerIcon_<cell>",
// "rightIcon_<cell>" and "relationship_<place>" (the traits of the item asked last).
#pragma once

#include <cstdint>
#include <map>

#include "ui/targets/personmenu/SMGrid1Base.h"

class Neighbor;
namespace Simulation::Careers {
class CareerManager;
}
namespace Simulation::Socializing {
class InformationLearnedAboutTuk;
class Relationship;
}  // namespace Simulation::Socializing

namespace UI {

class SMRelationshipTarget : public SMGrid1Base {
 public:
  static constexpr int kTraitPlaces = 5;

  SMRelationshipTarget();
  ~SMRelationshipTarget() override;

  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void InstallCommands() override;
  void UnInstallCommands() override;
  void InitGridData() override;
  void OnGetGridName(unsigned, unsigned short*) override {}
  void OnGetGridDesc(unsigned, unsigned short*) override {}
  void OnGetGridNoItemDesc(unsigned short* out) override;
  void RefreshGridIcon(unsigned index, unsigned position) override;
  void RefreshPage() override;
  unsigned GetTotalInPages() const override { return unsigned(m_relationships.size()); }

  void SetFilter(unsigned filter) { m_filter = filter; }
  unsigned GetFilter() const { return m_filter; }
  void InitRelationshipMap(unsigned filter);
  const std::map<int32_t, Simulation::Socializing::Relationship*>& GetRelationships() const {
    return m_relationships;
  }

  Simulation::Socializing::Relationship* GetXthRelationship(unsigned cell) const;
  Neighbor* GetXthRelatedTuk(unsigned cell) const;
  // The other Tuk of the cell and what I learned about it (null when nothing).
  Neighbor* FetchRelationshipInfo(unsigned cell,
                                  Simulation::Socializing::InformationLearnedAboutTuk** info) const;

  void OnGetRelatedTukName(unsigned cell, unsigned short* out) const;
  void OnGetRelatedTukPartnerName(unsigned cell, unsigned short* out) const;
  void OnGetRelatedTukMisc(unsigned cell, unsigned short* out) const;
  void OnGetRelatedTukCareer(unsigned cell, unsigned short* out) const;
  // The place's known trait (empty beyond the list); its icon goes to "relationship_<place>".
  void OnGetTraitName(unsigned cell, unsigned place, unsigned short* out);
  // "sm1_RelationshipUnemployed" without a job; else the full-time job's name, " & " when both,
  // and the part-time job's.
  static void GetJobTitle(const Simulation::Careers::CareerManager* careers, unsigned short* out);

 private:
  void RefreshTraitIcon(unsigned place, uint32_t trait, bool known);
  void RefreshRelationshipIcons();

  unsigned m_filter = 0;
  std::map<int32_t, Simulation::Socializing::Relationship*> m_relationships;
  Neighbor* m_neighbor = nullptr;
  UIStringGenerator m_relationNames{"SM1_grid1RelationshipName_%s", kCells, 1};
  UIStringGenerator m_partnerNames{"SM1_grid1RelationshipPartner_%s", kCells, 1};
  UIStringGenerator m_miscNames{"SM1_grid1RelationshipMisc_%s", kCells, 1};
  UIStringGenerator m_careerNames{"SM1_grid1RelationshipCareer_%s", kCells, 1};
  UIStringGenerator m_traitNames[kTraitPlaces];
  UIStringGenerator m_leftIconNames{"leftIcon_%s", kCells, 1};
  UIStringGenerator m_centerIconNames{"centerIcon_%s", kCells, 1};
  UIStringGenerator m_traitIconNames{"relationship_%s", kTraitPlaces, 1};
  UIStringGenerator m_progressNames{"SM1_grid1Progress_%s", int(kPageSize), 1};
};

}  // namespace UI
