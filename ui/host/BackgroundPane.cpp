/*
 * Fills a pane with icon and text items at construction and swaps its reference-counted background
 * picture.
 */
#include "ui/host/BackgroundPane.h"

#include "engine/graphics/ERShader.h"
#include "ui/host/PaneItem.h"

BackgroundPane::BackgroundPane(int32_t id, int32_t count, int32_t icons, int32_t texts)
    : WrapperPaneBase(id, count), m_icons(icons > 0 ? icons : 0), m_texts(texts > 0 ? texts : 0) {
  for (int32_t i = 0; i < m_icons; ++i) AddItem(new IconItem());
  for (int32_t i = 0; i < m_texts; ++i) AddItem(new TextItem());
  EnableDraw();
}

void BackgroundPane::SetBackgroundPicture(ERShader* shader) {
  // Setting the current picture again changes no count; otherwise the pane takes its new reference
  // before giving up the old one.
  if (shader == m_background) return;
  if (shader != nullptr) shader->AddRef();
  ReleaseBackgroundShader();
  m_background = shader;
}

void BackgroundPane::EnableDraw(bool on) {
  if (on)
    EnableDraw();
  else
    m_flags &= ~kDrawEnabled;
}
