/*
 * Feeds a paged grid with the careers the selected Tuk has held. The base class drives it: its
 * OnLoad calls InitGridData, which copies the job history, and later requests for names,
 * descriptions and icons arrive as indexes into that copy. An index past its end yields an empty
 * text or a blank icon.
 */
#include "ui/targets/personmenu/SMCareerHistoryTarget.h"

#include "engine/utility/Localization.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/targets/personmenu/PanelAnswers.h"

namespace UI {

namespace {
const Simulation::Careers::Career* CareerOf(const Simulation::Careers::JobHistory& entry) {
  const Simulation::Careers::CareerDataManager* data = GetCareerDataManager();
  return data != nullptr ? data->GetCareerByID(entry.careerId) : nullptr;
}
}  // namespace

void SMCareerHistoryTarget::InitGridData() {
  // Clearing first makes a missing Tuk or career manager give an empty history and not the one
  // loaded before.
  m_history.clear();
  const Neighbor* neighbor = PanelSelectedRecord();
  const Simulation::Careers::CareerManager* careers =
      neighbor != nullptr ? neighbor->GetCareerManager() : nullptr;
  if (careers != nullptr) m_history = careers->GetJobHistory();
}

void SMCareerHistoryTarget::OnGetGridName(unsigned index, unsigned short* out) {
  const Simulation::Careers::Career* career =
      IsItemValid(index) ? CareerOf(m_history[index]) : nullptr;
  if (career == nullptr) return;
  if (const unsigned short* name =
          localization::GetLocalizedString(int(uint32_t(career->nameKey[0]))))
    AppendPanelText(out, name);
}

void SMCareerHistoryTarget::OnGetGridDesc(unsigned index, unsigned short* out) {
  const Simulation::Careers::Career* career =
      IsItemValid(index) ? CareerOf(m_history[index]) : nullptr;
  // The text is that of the career's first job, whatever level the Tuk reached. A career without
  // jobs or a key of 0 leaves it empty.
  if (career == nullptr || career->jobs.empty()) return;
  const uint32_t key = uint32_t(career->jobs[0].descriptionKey);
  if (key == 0) return;
  if (const unsigned short* text = localization::GetLocalizedString(int(key)))
    AppendPanelText(out, text);
}

void SMCareerHistoryTarget::OnGetGridNoItemDesc(unsigned short* out) {
  AppendPanelUIString(out, "Tuk_Menu_No_JobHistory");
}

// Falls back in steps: blank for a cell without an entry, the placeholder for an entry whose
// career, object or icon is not found, else the object's icon. An icon of 0 counts as not found.
void SMCareerHistoryTarget::RefreshGridIcon(unsigned index, unsigned position) {
  uint32_t icon = get_blank_shader_id();
  if (IsItemValid(index)) {
    icon = get_placeholder_shader_id();
    const Simulation::Careers::Career* career = CareerOf(m_history[index]);
    ObjectFolder* folder = GetObjectFolder();
    ObjSelector* selector = career != nullptr && folder != nullptr
                                ? folder->GetSelectorByGUID(int32_t(career->workplaceGuid))
                                : nullptr;
    if (selector != nullptr) {
      const unsigned found = UISimulatorSupport::GetObjectIconFromSelector(selector);
      if (found != 0) icon = found;
    }
  }
  Install2DObject(m_iconNames[int(GetPageBufferId(position))], icon, 0);
}

unsigned short* SMCareerHistoryTarget::GetLocalizable(const char* name) {
  unsigned short* text = SMGrid1Base::GetLocalizable(name);
  if (text != nullptr) UIQDTarget::UIQDSubstitutionStrings(text, nullptr, nullptr);
  return text;
}

}  // namespace UI
