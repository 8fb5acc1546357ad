// The text engine of a native pane's text item: a zero-terminated UCS-2 text (not copied: the
// caller keeps it alive) laid out in a box, cut into lines at spaces to the wrap width, and drawn
// through a font. A measuring pass (no render context) finds the text's size and line count; it
// runs only when the text, font or font size changed.
#pragma once

#include <cstdint>

#include "base/EVec2.h"
#include "base/EVec4.h"

class ERC;
class ERFont;

// The space (32) and the codes 9 to 13.
bool IsSpaceW(unsigned short c);

class TextBlock {
 public:
  // Flags, bit 0 the lowest.
  static constexpr uint32_t kLeftJustified = 1u << 0;  // clear: centred
  static constexpr uint32_t kLineCentredVertically = 1u << 2;
  static constexpr uint32_t kCentredVertically = 1u << 3;  // the whole text in the box
  static constexpr uint32_t kXPosCentred = 1u << 4;        // the position is the box's centre
  static constexpr uint32_t kYPosCentred = 1u << 5;
  static constexpr uint32_t kDropShadow = 1u << 7;
  static constexpr uint32_t kDirty = 1u << 28;  // to be re-measured
  static constexpr uint32_t kPastBottom = 1u << 30;
  static constexpr uint32_t kSkippedAbove = 1u << 31;
  // The line buffer's units; a line ends when it holds kMaxLineChars characters.
  static constexpr int kLineBufferUnits = 256;
  static constexpr int kMaxLineChars = 254;

  TextBlock() { Clear(); }

  // Everything back to its start: no text or font, white, shadow alpha 1 and size 2.
  void Clear();
  void SetText(const unsigned short* text) {
    m_text = text;
    m_flags |= kDirty;
  }
  const unsigned short* GetText() const { return m_text; }
  void SetFont(ERFont* font) {
    m_font = font;
    m_flags |= kDirty;
  }
  ERFont* GetFont() const { return m_font; }
  void SetFontSize(float size) {
    m_fontSize = size;
    m_flags |= kDirty;
  }
  float GetFontSize() const { return m_fontSize; }
  void SetColor(const EVec4& colour) { m_colour = colour; }
  EVec4& GetColor() { return m_colour; }
  void SetAlpha(float alpha) { m_colour.w = alpha; }
  float GetAlpha() const { return m_colour.w; }
  void SetShadowAlpha(float alpha) { m_shadowAlpha = alpha; }
  float GetShadowAlpha() const { return m_shadowAlpha; }
  void SetShadowSize(float size) { m_shadowSize = size; }
  float GetShadowSize() const { return m_shadowSize; }
  void SetPos(const EVec2& position) { m_position = position; }
  void SetPosX(float x) { m_position.x = x; }
  void SetPosY(float y) { m_position.y = y; }
  EVec2& GetPos() { return m_position; }
  void SetBoxSize(const EVec2& size) { m_boxSize = size; }
  const EVec2& GetBoxSize() const { return m_boxSize; }
  void SetMargin(const EVec2& margin) { m_margin = margin; }
  void SetLineGap(float gap) { m_lineGap = gap; }
  float GetLineGap() const { return m_lineGap; }
  void SetFirstVisibleLine(int line) { m_firstVisibleLine = line; }
  void SetLeftJustify() { m_flags |= kLeftJustified; }
  void SetCenterJustify() { m_flags &= ~kLeftJustified; }
  void SetLineVerticalCenter(bool on) { SetFlag(kLineCentredVertically, on); }
  void SetVerticalCenter(bool on) { SetFlag(kCentredVertically, on); }
  void SetDropShadow(bool on) { SetFlag(kDropShadow, on); }
  void SetXPosCentered(bool on) { SetFlag(kXPosCentred, on); }
  void SetYPosCentered(bool on) { SetFlag(kYPosCentred, on); }
  void SetDirty() { m_flags |= kDirty; }
  uint32_t GetFlags() const { return m_flags; }

  // Places the text in its box and draws it (a null context measures).
  void DrawText(ERC* rc, float alpha);
  // A measuring pass.
  void CalcSizes() { DrawText(nullptr, 1.0f); }
  // The measured size, measuring first when the text changed.
  EVec2& GetActualSize();
  int GetLineCount() const { return m_lineCount; }
  int GetWrapCount() const { return m_wrapCount; }

  // Cuts the text into lines from `origin` and draws them (rc null: a measuring pass); lines whose
  // pen goes below `bottom` set kPastBottom.
  void DrawWrappedText(ERC* rc, EVec2 origin, float bottom, float alpha);

  // Cuts the next line off the text at `p` into `line` (kLineBufferUnits units), measuring with the
  // font at its current size, and moves `p` to where the next line starts. A line feed ends the
  // line and is consumed; a line holding kMaxLineChars characters ends there. With a wrap width
  // above 0, the character whose addition makes the line wider than it breaks the line (true): a
  // space or the line's first character is dropped, the first character of a word without an
  // earlier space on the line starts the next line, otherwise the line ends before its last space
  // and the next starts after it.
  static bool CutLine(ERFont* font, float wrapWidth, const unsigned short*& p,
                      unsigned short* line);

 private:
  void SetFlag(uint32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }

  const unsigned short* m_text = nullptr;
  EVec2 m_position;
  EVec2 m_boxSize;
  EVec2 m_margin;
  EVec2 m_measured;
  EVec4 m_colour;
  float m_shadowAlpha = 1.0f;
  float m_shadowSize = 2.0f;
  ERFont* m_font = nullptr;
  float m_fontSize = 0.0f;
  uint32_t m_flags = 0;
  int m_firstVisibleLine = 0;
  int m_lineCount = 0;
  int m_wrapCount = 0;
  float m_lineGap = 0.0f;
};
