/*
 * Lists the skills the selected Tuk has begun and answers the movie's questions about them.
 * InitGridData stores the Tuk's skill manager and fills m_skills; from then on a grid index is a
 * place in that list, not a skill code. The list stays as it was filled until InitGridData runs
 * again, while levels and progress are read from the manager at each question.
 */
#include "ui/targets/personmenu/SMSkillTarget.h"

#include <cstdio>
#include <cstring>

#include "engine/utility/Localization.h"
#include "game/simulator/persons/Neighbor.h"
#include "ui/core/UIQDTarget.h"
#include "ui/targets/personmenu/PanelAnswers.h"

namespace UI {

using Simulation::Skills::SkillManager;
using Simulation::Skills::SkillNames;

void SMSkillTarget::InstallCommands() {
  SMGrid1Base::InstallCommands();
  for (int i = 0; i < kCells; ++i) {
    InstallGetVariableCommand(m_levelNames[i]);
    InstallGetVariableCommand(m_subLevelNames[i]);
  }
}

void SMSkillTarget::UnInstallCommands() {
  SMGrid1Base::UnInstallCommands();
  for (int i = 0; i < kCells; ++i) {
    UnInstallGetVariableCommand(m_levelNames[i]);
    UnInstallGetVariableCommand(m_subLevelNames[i]);
  }
}

void SMSkillTarget::InitGridData() {
  m_neighbor = PanelSelectedRecord();
  // The manager has to be set before FillSkillList, because CanShowSkill rejects every skill
  // without one. Clearing the list keeps a second load from listing skills twice.
  m_manager = m_neighbor != nullptr ? m_neighbor->GetSkillManager() : nullptr;
  m_skills.clear();
  FillSkillList();
}

// Walking the codes upward sets the order shown: with only skills 1 and 3 begun, index 0 is skill
// 1 and index 1 is skill 3.
void SMSkillTarget::FillSkillList() {
  for (int code = 0; code < Simulation::Skills::kSkillCount; ++code)
    if (CanShowSkill(SkillNames(code))) m_skills.push_back(SkillNames(code));
}

bool SMSkillTarget::CanShowSkill(SkillNames skill) const {
  const Simulation::Skills::SkillsData* row = SkillManager::GetSkillQData(skill);
  if (row == nullptr || row->category[5] || m_manager == nullptr) return false;
  // A skill without a record counts as not begun, the same as one with 0 points.
  const Simulation::Skills::Skill* record = m_manager->GetSkill(skill);
  return record != nullptr && record->GetCurrentPoints() > 0.0f;
}

// Gives null for an index past the list, which leaves name and description empty and the icon
// blank.
const Simulation::Skills::SkillsData* SMSkillTarget::Row(unsigned index) const {
  return IsItemValid(index) ? SkillManager::GetSkillQData(m_skills[index]) : nullptr;
}

int SMSkillTarget::GetSkillLevel(unsigned index) const {
  if (!IsItemValid(index) || m_manager == nullptr) return 0;
  // The added 1 makes stored level 0 show as 1, so 0 is left to mean an empty cell.
  return int(uint8_t(m_manager->GetCurrentLevel(m_skills[index]))) + 1;
}

int SMSkillTarget::GetSkillSubLevel(unsigned index) const {
  if (!IsItemValid(index) || m_manager == nullptr) return 0;
  const int16_t progress = int16_t(m_manager->GetCurrentLevelProgress(m_skills[index]));
  // Integer division drops the remainder: a progress of 57 gives 5, and so does 59.
  return int(unsigned(progress) / 10u);
}

void SMSkillTarget::OnGetGridName(unsigned index, unsigned short* out) {
  if (const auto* row = Row(index))
    if (const unsigned short* text = localization::GetLocalizedString(int(uint32_t(row->nameKey))))
      AppendPanelText(out, text);
}

void SMSkillTarget::OnGetGridDesc(unsigned index, unsigned short* out) {
  if (const auto* row = Row(index))
    if (const unsigned short* text =
            localization::GetLocalizedString(int(uint32_t(row->descriptionKey))))
      AppendPanelText(out, text);
}

void SMSkillTarget::OnGetGridNoItemDesc(unsigned short* out) {
  AppendPanelUIString(out, "Tuk_Menu_No_Skills");
}

void SMSkillTarget::RefreshGridIcon(unsigned index, unsigned position) {
  const auto* row = Row(index);
  Install2DObject(m_iconNames[int(GetPageBufferId(position))],
                  row != nullptr ? uint32_t(row->iconShader) : get_blank_shader_id(), 0);
}

char* SMSkillTarget::GetVariable(const char* name) {
  char* answer = SMGrid1Base::GetVariable(name);
  if (answer == nullptr || answer[0] != 0 || name == nullptr) return answer;
  // The offsets 20 and 23 are the lengths of the two prefixes, so the position is read right after
  // the underscore.
  if (std::strncmp(name, "SM1_grid1SkillLevel_", 20) == 0)
    std::snprintf(answer, kPanelAnswerSize, "%d",
                  GetSkillLevel(GetIndexInPages(unsigned(GetVariableIndexAt(name, 20)))));
  else if (std::strncmp(name, "SM1_grid1SkillSubLevel_", 23) == 0)
    std::snprintf(answer, kPanelAnswerSize, "%d",
                  GetSkillSubLevel(GetIndexInPages(unsigned(GetVariableIndexAt(name, 23)))));
  return answer;
}

unsigned short* SMSkillTarget::GetLocalizable(const char* name) {
  unsigned short* text = SMGrid1Base::GetLocalizable(name);
  // The substitution works in place on whatever text the base class answered; a null text is
  // skipped.
  if (text != nullptr) UIQDTarget::UIQDSubstitutionStrings(text, nullptr, nullptr);
  return text;
}

}  // namespace UI
