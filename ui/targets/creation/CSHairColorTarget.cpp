/*
 * Fills one grid page with icons from a fixed table of colour shaders and passes the picked index
 * to the shared 3D view as a cloth-set change. Loading and leaving the panel move the view's
 * camera. Whatever needs the view is skipped while none is set.
 */
#include "ui/targets/creation/CSHairColorTarget.h"

#include "game/ruq/RuqTukDescription.h"
#include "ui/targets/creation/CreateATukView.h"

namespace UI {

void CSHairColorTarget::OnLoad() {
  CSGrid1Base::OnLoad();
  if (m_pView != nullptr) m_pView->ZoomCamera(4, 0);
}

void CSHairColorTarget::OnExit() {
  CSGrid1Base::OnExit();
  if (m_pView != nullptr) m_pView->ZoomCamera(1, 0);
}

void CSHairColorTarget::RefreshGridIcon(uint32_t dataIndex, unsigned slot) {
  // The icon belongs to the page buffer behind the slot, not to the slot number itself. Data
  // indexes of 8 and above get the blank shader.
  const unsigned buffer = GetPageBufferId(slot);
  Install2DObject(m_itemIcons[int(buffer)],
                  dataIndex < uint32_t(kNumHairColors) ? ScreenTables::CSHairColorTarget::s_colorShaderIds[dataIndex]
                                                       : get_blank_shader_id(),
                  0);
}

bool CSHairColorTarget::IsCurrentlyWearing(uint32_t dataIndex) {
  const RuqTukDescription* person = m_pView != nullptr ? m_pView->GetTukDesc() : nullptr;
  // Hair texture indexes and grid indexes share one numbering, so texture 3 marks entry 3.
  return person != nullptr && person->GetTextureIndex(Character::kHair) == dataIndex;
}

void CSHairColorTarget::OnButtonSelectGrid() {
  CSGrid1Base::OnButtonSelectGrid();
  // The movie's eighteen item controls outnumber the colours: an empty slot sets nothing.
  if (m_pView != nullptr && m_status.number >= 0 && m_status.number < kNumHairColors)
    m_pView->ChangeClothSet(kHairColorPart, m_status.number);
  CallMovie("Engine_updateGrid1ListProperties_Flash");
}

}  // namespace UI
