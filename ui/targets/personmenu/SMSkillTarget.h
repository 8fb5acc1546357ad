// The person menu's skills panel: the skills the selected Tuk has begun (points above 0, in the
// order of their codes; a skill whose row carries category flag 5 is never listed), each with its
// icon, name, description, level (from 1) and progress toward the next level in tenths.
//
// Movie names beyond the grid's: gets "SM1_grid1SkillLevel_<position>",
// "SM1_grid1SkillSubLevel_<position>"; no-item text "Tuk_Menu_No_Skills".
#pragma once

#include <vector>

#include "game/simulator/needs/Skills.h"
#include "ui/targets/personmenu/SMGrid1Base.h"

class Neighbor;

namespace UI {

class SMSkillTarget : public SMGrid1Base {
 public:
  // The category bit of the skills that are not shown (flag 5).
  static constexpr uint32_t kHiddenCategory = 0x20;

  SMSkillTarget() = default;
  ~SMSkillTarget() override = default;

  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void OnGetGridName(unsigned index, unsigned short* out) override;
  void OnGetGridDesc(unsigned index, unsigned short* out) override;
  void OnGetGridNoItemDesc(unsigned short* out) override;
  unsigned GetTotalInPages() const override { return unsigned(m_skills.size()); }
  void RefreshGridIcon(unsigned index, unsigned position) override;
  void InstallCommands() override;
  void UnInstallCommands() override;
  void InitGridData() override;

  bool CanShowSkill(Simulation::Skills::SkillNames skill) const;
  bool IsItemValid(unsigned index) const { return index < GetTotalInPages(); }
  // The level shown (current level + 1) and the progress in tenths; 0 for an invalid item.
  int GetSkillLevel(unsigned index) const;
  int GetSkillSubLevel(unsigned index) const;
  const std::vector<Simulation::Skills::SkillNames>& GetSkills() const { return m_skills; }

 private:
  void FillSkillList();
  const Simulation::Skills::SkillsData* Row(unsigned index) const;

  Neighbor* m_neighbor = nullptr;
  Simulation::Skills::SkillManager* m_manager = nullptr;
  UIStringGenerator m_levelNames{"SM1_grid1SkillLevel_%s", kCells, 1};
  UIStringGenerator m_subLevelNames{"SM1_grid1SkillSubLevel_%s", kCells, 1};
  std::vector<Simulation::Skills::SkillNames> m_skills;
};

}  // namespace UI
