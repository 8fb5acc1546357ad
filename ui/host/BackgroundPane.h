// A native UI pane that shows one full-screen background picture at an alpha, with as many icon and
// text items as it is built with. The boot screens build one with (0, 1, 0, 1): no icon item and
// one text item, which they leave empty.
// PENDING(WrapperPaneBase): the native pane base (items, styles, layout and their drawing) that
// this pane derives from; what exists is the background picture, its alpha and the item counts.
#pragma once

#include <cstdint>

class ERC;
class ERShader;

class BackgroundPane {
 public:
  // The first two integers go to the pane base; then `icons` icon items and `texts` text items.
  BackgroundPane(int32_t a, int32_t b, int32_t icons, int32_t texts);
  ~BackgroundPane() = default;
  BackgroundPane(const BackgroundPane&) = delete;
  BackgroundPane& operator=(const BackgroundPane&) = delete;

  void Startup() {}
  void Shutdown() {}
  void Reset() {}
  // The picture over the whole screen, white at the pane's alpha; nothing without a picture, at
  // alpha 0 or with drawing off.
  void DrawBackground(ERC* rc);
  void DrawItems(ERC*) {}

  void SetBackgroundShader(ERShader* shader) { m_background = shader; }
  ERShader* GetBackgroundShader() const { return m_background; }
  void SetAlpha(float alpha) { m_alpha = alpha; }
  float GetAlpha() const { return m_alpha; }
  void EnableDraw(bool on) { m_drawEnabled = on; }
  bool IsDrawEnabled() const { return m_drawEnabled; }
  int32_t GetIconItemCount() const { return m_icons; }
  int32_t GetTextItemCount() const { return m_texts; }

 private:
  ERShader* m_background = nullptr;
  float m_alpha = 1.0f;
  bool m_drawEnabled = true;
  int32_t m_icons = 0;
  int32_t m_texts = 0;
};
