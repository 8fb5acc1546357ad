/*
 * Lays out and draws a block of text one line at a time. DrawText turns the position, box and
 * flags into a starting point, and DrawWrappedText loops over CutLine from there. The same loop
 * serves measuring and drawing: with a null context it stores the size and the counts, and a later
 * drawing pass uses the line count to centre the text vertically.
 */
#include "ui/host/TextBlock.h"

#include "engine/graphics/ERFont.h"

bool IsSpaceW(unsigned short c) { return c == 32 || (c >= 9 && c <= 13); }

void TextBlock::Clear() {
  m_text = nullptr;
  m_position = EVec2(0.0f, 0.0f);
  m_boxSize = EVec2(0.0f, 0.0f);
  m_margin = EVec2(0.0f, 0.0f);
  m_measured = EVec2(0.0f, 0.0f);
  m_colour = EVec4(1.0f, 1.0f, 1.0f, 1.0f);
  m_shadowAlpha = 1.0f;
  m_shadowSize = 2.0f;
  m_font = nullptr;
  m_fontSize = 0.0f;
  m_flags = 0;
  m_firstVisibleLine = 0;
  m_lineCount = 0;
  m_wrapCount = 0;
  m_lineGap = 0.0f;
}

EVec2& TextBlock::GetActualSize() {
  if (m_flags & kDirty) CalcSizes();
  return m_measured;
}

void TextBlock::DrawText(ERC* rc, float alpha) {
  EVec2 topLeft = m_position;
  if (m_flags & kXPosCentred) topLeft.x -= 0.5f * m_boxSize.x;
  if (m_flags & kYPosCentred) topLeft.y -= 0.5f * m_boxSize.y;
  const EVec2 centre(topLeft.x + 0.5f * m_boxSize.x, topLeft.y + 0.5f * m_boxSize.y);
  EVec2 origin;
  origin.x = (m_flags & kLeftJustified) ? topLeft.x : centre.x;
  origin.y = (m_flags & kCentredVertically) ? centre.y : topLeft.y;
  const float bottom = topLeft.y + m_boxSize.y - m_margin.y;
  DrawWrappedText(rc, origin, bottom, alpha);
}

void TextBlock::DrawWrappedText(ERC* rc, EVec2 origin, float bottom, float alpha) {
  if (!m_text) return;
  if (m_flags & kDirty) {
    // Cleared before the call, because CalcSizes comes back into this method and would recurse
    // without end on a set flag.
    m_flags &= ~kDirty;
    CalcSizes();
  }
  ERFont* font = m_font;
  if (!font) return;
  const bool measuring = rc == nullptr;
  font->SetSize(m_fontSize, 1.0f, true);
  EVec4 colour = m_colour;
  colour.w *= alpha;
  // Zero alpha ends a measuring pass as well, so the earlier size and counts stay.
  if (colour.w == 0.0f) return;
  font->SetColor(colour);
  if (rc) font->Select(rc);

  static const unsigned short kEmpty[1] = {0};
  const float lineHeight = font->GetStringSize(kEmpty).y + m_lineGap;
  // A box 100 wide with margins of 10 wraps at 80; a box width of 0 gives 0, which CutLine takes
  // as no wrapping.
  const float wrapWidth = m_boxSize.x == 0.0f ? 0.0f : m_boxSize.x - 2.0f * m_margin.x;
  if (!measuring && (m_flags & kCentredVertically)) {
    // Three lines of height 10 start 15 above the centre. m_lineCount comes from a measuring pass
    // and leaves out skipped lines.
    origin.y -= 0.5f * float(m_lineCount) * lineHeight;
  }
  m_flags &= ~(kPastBottom | kSkippedAbove);
  if (measuring) {
    m_measured = EVec2(0.0f, 0.0f);
    m_lineCount = 0;
  }
  int wraps = 0;
  int lineIndex = 0;
  EVec2 pen = origin;
  const EFontAlignX alignX = (m_flags & kLeftJustified) ? kFontAlignLeft : kFontAlignCenterX;
  const EFontAlignY alignY = (m_flags & kLineCentredVertically) ? kFontAlignCenterY : kFontAlignTop;

  unsigned short line[kLineBufferUnits];
  const unsigned short* p = m_text;
  while (*p) {
    if (CutLine(font, wrapWidth, p, line)) ++wraps;
    const EVec2 size = font->GetStringSize(line);
    if (measuring && size.x > m_measured.x) m_measured.x = size.x;
    if (measuring) m_measured.y += lineHeight;
    if (lineIndex++ < m_firstVisibleLine) {
      m_flags |= kSkippedAbove;
      continue;
    }
    if (!measuring) {
      if (m_flags & kDropShadow) {
        font->DrawDs(rc, line, pen, alignX, alignY, nullptr, m_shadowSize,
                     colour.w * m_shadowAlpha);
      } else {
        font->Draw(rc, line, pen, alignX, alignY);
      }
    }
    pen.x = origin.x;
    pen.y += lineHeight;
    if (measuring) ++m_lineCount;
    // The pen has already moved on: top-aligned from 0, three lines of 10 leave it at 30, which a
    // bottom of 30 still holds.
    if (pen.y > bottom) m_flags |= kPastBottom;
  }
  if (measuring) m_wrapCount = wraps;
}

bool TextBlock::CutLine(ERFont* font, float wrapWidth, const unsigned short*& p,
                        unsigned short* line) {
  const unsigned short* lineStart = p;
  int n = 0;
  int lastSpace = 0;
  line[0] = 0;
  while (*p) {
    const unsigned short c = *p;
    if (c == '\n') {
      ++p;
      return false;
    }
    line[n] = c;
    line[n + 1] = 0;
    ++p;
    if (IsSpaceW(c)) lastSpace = n;
    const int appended = n++;
    if (wrapWidth > 0.0f && font->GetStringSize(line).x > wrapWidth) {
      // This also holds at index 0, where both are 0; dropping that character moves p on, so the
      // caller's loop ends.
      if (appended == lastSpace) {
        // A space, or the line's first character: dropped; the next line starts after it.
        n = appended;
      } else if (lastSpace == 0) {
        // A word wider than the line: the character starts the next line.
        n = appended;
        --p;
      } else {
        // The line ends before its last space; the next line starts after that space.
        n = lastSpace;
        // When "aa aaaa" overflows at index 5, lastSpace is 2: the line is "aa" and p goes to
        // index 3.
        p = lineStart + lastSpace + 1;
      }
      line[n] = 0;
      return true;
    }
    if (n == kMaxLineChars) break;
  }
  return false;
}
