/*
 * Keeps the size, colour and style of a pane's icons and texts and draws them. A set size clears
 * the dirty flag, and a change of text or font size sets it again; the size getters call
 * CalculateSize before they answer. Drawing multiplies in or passes on the pane's alpha.
 */
#include "ui/host/PaneItem.h"

#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "ui/host/Wrapper.h"

namespace {
// The raster mode that blends a draw by its alpha.
constexpr unsigned int kPaneItemBlendMode = 64;
}  // namespace

void PaneItem::SetSize(const EVec2& size) {
  m_size = size;
  m_flags &= ~kSizeDirty;
}

// The result refers to the member itself, so a later size change shows through it.
EVec2& PaneItem::GetSize() {
  CalculateSize();
  return m_size;
}

void PaneItem::SetSizeX(float x) {
  m_size.x = x;
  m_flags &= ~kSizeDirty;
}

float PaneItem::GetSizeX() {
  CalculateSize();
  return m_size.x;
}

void PaneItem::SetSizeY(float y) {
  m_size.y = y;
  m_flags &= ~kSizeDirty;
}

float PaneItem::GetSizeY() {
  CalculateSize();
  return m_size.y;
}

IconItem::IconItem() : PaneItem(kPaneIconItem) {
  IconItem::Startup();
  IconItem::Reset();
}

IconItem::~IconItem() { ReleaseShader(); }

// The pointer is cleared after the reference is given back, so a second call does nothing.
void IconItem::ReleaseShader() {
  if (m_shader) m_shader->DelRef();
  m_shader = nullptr;
}

void IconItem::SetColor(const EVec4& colour) {
  m_colour = EVec3(colour.x, colour.y, colour.z);
  m_alpha = colour.w;
}

EVec4 IconItem::GetColor() { return EVec4(m_colour.x, m_colour.y, m_colour.z, m_alpha); }

void IconItem::Draw(ERC* rc, float paneAlpha) {
  if (!IsEnabled() || !m_shader || !rc) return;
  CalculateSize();
  const EVec4 colour(m_colour.x, m_colour.y, m_colour.z, m_alpha * paneAlpha);
  // With an item alpha of 0.5 in a pane at 0.5 the icon draws at 0.25; at exactly 0 the draw is
  // skipped.
  if (colour.w == 0.0f) return;
  DrawIcon(rc, m_position, m_size, colour, m_shader);
}

void DrawIcon(ERC* rc, const EVec2& centre, const EVec2& size, const EVec4& colour,
              ERShader* shader) {
  if (!rc || !shader) return;
  // A centre of (0.5, 0.5) and a size of (0.2, 0.1) give the corners (0.4, 0.45) and (0.6, 0.55).
  const EVec2 topLeft(centre.x - 0.5f * size.x, centre.y - 0.5f * size.y);
  const EVec2 bottomRight(topLeft.x + size.x, topLeft.y + size.y);
  shader->Select(rc, 0);
  const bool blend = colour.w != 1.0f;
  // Blending is switched on only for an alpha other than 1 and off again after the draw, so it
  // does not spill into the next one.
  if (blend) rc->EnableRasterModes(kPaneItemBlendMode, 0);
  rc->Rect(topLeft, bottomRight, EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f), colour, 0.0f);
  if (blend) rc->DisableRasterModes(kPaneItemBlendMode, 0);
}

TextBaseItem::TextBaseItem(ItemType type) : PaneItem(type) {
  m_text.Clear();
  TextBaseItem::Startup();
  TextBaseItem::Reset();
}

void TextBaseItem::Startup() {
  m_text.SetFont(Wrapper::GetDefaultFont());
  m_text.SetXPosCentered(true);
  m_text.SetYPosCentered(true);
  m_text.SetCenterJustify();
  m_text.SetVerticalCenter(true);
  m_text.SetLineGap(0.00223f);
}

void TextBaseItem::SetText(const unsigned short* text) {
  if (!text) return;
  m_text.SetText(text);
  m_flags |= kSizeDirty;
}

void TextBaseItem::SetFontSize(float size) {
  m_text.SetFontSize(size);
  m_flags |= kSizeDirty;
}

void TextBaseItem::SetStyle(ItemStyle style) {
  const PaneItemStyle* row = GetPaneItemStyle(style);
  // A style without a row leaves the old style, colour and shadow as they are.
  if (!row) return;
  m_style = style;
  m_text.SetColor(row->colour);
  m_text.SetDropShadow(row->dropShadow);
}

void TextBaseItem::CalculateSize() { SetSize(m_text.GetActualSize()); }

void TextBaseItem::Draw(ERC* rc, float alpha) {
  if (!IsEnabled()) return;
  const bool selected = IsSelected();
  // Size and style are saved because the selected look is written into the item itself. Without
  // the restore below, the text would grow by kSelectedScale with every draw.
  const float size = m_text.GetFontSize();
  const ItemStyle style = m_style;
  if (selected) {
    SetFontSize(size * kSelectedScale);
    SetStyle(style == kKeepWhenSelectedStyle ? kKeepWhenSelectedStyle : kSelectedStyle);
  }
  m_text.DrawText(rc, alpha);
  if (selected) {
    SetFontSize(size);
    SetStyle(style);
  }
}

TextItem::TextItem() : TextBaseItem(kPaneTextItem) {
  TextItem::Startup();
  TextItem::Reset();
}

void TextItem::Startup() {
  // The base defaults go first, so the style and font size set next are the ones that last.
  TextBaseItem::Startup();
  SetStyle(Wrapper::GetDefaultTextStyle());
  SetFontSize(Wrapper::GetDefaultTextFontSize());
}
