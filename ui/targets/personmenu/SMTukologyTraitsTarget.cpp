/*
 * Shows the selected Tuk's traits in the grid: InitGridData copies them into m_traits, and the
 * name, description and icon methods look each one up in TraitManager by its position in that
 * copy.
 */
#include "ui/targets/personmenu/SMTukologyTraitsTarget.h"

#include "engine/utility/Localization.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/persons/Neighbor.h"
#include "ui/targets/personmenu/PanelAnswers.h"

namespace UI {

using Simulation::TraitManager;

void SMTukologyTraitsTarget::InitGridData() {
  // Emptied before the lookup, so with no Tuk selected the grid is empty instead of showing the
  // last Tuk's traits.
  m_traits.clear();
  if (const Neighbor* neighbor = PanelSelectedRecord()) neighbor->GetTraits(m_traits);
}

void SMTukologyTraitsTarget::OnGetGridName(unsigned index, unsigned short* out) {
  if (!IsItemValid(index)) return;
  if (const unsigned short* text =
          localization::GetLocalizedString(int(TraitManager::GetTraitName(m_traits[index]))))
    AppendPanelText(out, text);
}

void SMTukologyTraitsTarget::OnGetGridDesc(unsigned index, unsigned short* out) {
  if (!IsItemValid(index)) return;
  if (const unsigned short* text =
          localization::GetLocalizedString(int(TraitManager::GetTraitDesc(m_traits[index]))))
    AppendPanelText(out, text);
}

// An index past the last trait gets the blank shader, which clears a cell the page doesn't fill.
void SMTukologyTraitsTarget::RefreshGridIcon(unsigned index, unsigned position) {
  Install2DObject(
      m_iconNames[int(GetPageBufferId(position))],
      IsItemValid(index) ? TraitManager::GetTraitIcon(m_traits[index]) : get_blank_shader_id(), 0);
}

}  // namespace UI
