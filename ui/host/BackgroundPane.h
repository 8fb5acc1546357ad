// A native pane that shows one full-screen background picture at the pane's alpha, built with as
// many icon and text items as it is asked for. The boot screens build one with (0, 1, 0, 1): no
// icon item and one text item, which they leave empty.
#pragma once

#include <cstdint>

#include "ui/host/Wrapper.h"

class ERShader;

class BackgroundPane : public WrapperPaneBase {
 public:
  // The first two integers go to the pane base (its id and the item list's first size); then
  // `icons` icon items and `texts` text items. The pane starts drawing.
  BackgroundPane(int32_t id, int32_t count, int32_t icons, int32_t texts);

  // Shows this picture, holding a reference on it; null shows none.
  void SetBackgroundPicture(ERShader* shader);
  using WrapperPaneBase::EnableDraw;
  // Switches drawing on or off.
  void EnableDraw(bool on);
  int32_t GetIconItemCount() const { return m_icons; }
  int32_t GetTextItemCount() const { return m_texts; }

 private:
  int32_t m_icons = 0;
  int32_t m_texts = 0;
};
