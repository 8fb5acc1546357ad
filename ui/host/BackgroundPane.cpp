#include "ui/host/BackgroundPane.h"

#include "base/EVec2.h"
#include "base/EVec4.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"

BackgroundPane::BackgroundPane(int32_t, int32_t, int32_t icons, int32_t texts)
    : m_icons(icons > 0 ? icons : 0), m_texts(texts > 0 ? texts : 0) {}

void BackgroundPane::DrawBackground(ERC* rc) {
  if (rc == nullptr || m_background == nullptr || !m_drawEnabled || m_alpha <= 0.0f) return;
  m_background->Select(rc, 0);
  rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
           EVec4(1.0f, 1.0f, 1.0f, m_alpha), 0.0f);
}
