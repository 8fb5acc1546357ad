/*
 * Builds text formats from script arguments and merges one format into another. A field left at
 * its "not specified" value is skipped in a merge, so a real value equal to that mark, such as an
 * indent of -1, cannot be passed on.
 */
#include "ui/player/TextFormat.h"

#include "ui/player/KelValue.h"

namespace {
uint32_t KelStyleBits(int argument, uint32_t specified, uint32_t on) {
  if (argument == 0) return specified;
  if (argument == 1) return specified | on;
  return 0;
}
}  // namespace

TextFormat::TextFormat(KelValue* font, float size, unsigned colour, int bold, int italic,
                       int underline, int, int, KelValue* align, int leftMargin, int rightMargin,
                       int indent, int)
    : m_size(size),
      m_colour(colour),
      m_indent(indent),
      m_leftMargin(leftMargin),
      m_rightMargin(rightMargin) {
  if (font && !font->isUndefined()) font->toString(m_font);
  // The bits are disjoint, so adding acts as combining: bold 1, italic 0 and underline -1 give
  // 0x110003.
  m_style = kNoStyle + KelStyleBits(bold, kBoldSpecified, kBold) +
            KelStyleBits(italic, kItalicSpecified, kItalic) +
            KelStyleBits(underline, kUnderlineSpecified, kUnderline);
  // Any other text leaves the alignment unspecified.
  if (align && !align->isUndefined()) {
    QvStringC text;
    align->toString(text);
    if (text.Equal("left") || text.Equal("true")) {
      m_alignment = kLeft;
    } else if (text.Equal("center")) {
      m_alignment = kCenter;
    } else if (text.Equal("right")) {
      m_alignment = kRight;
    }
  }
}

TextFormat::TextFormat(const TextFormat* other) { copyTextFormatObj(other); }

void TextFormat::copyTextFormatObj(const TextFormat* other) {
  if (!other) return;
  if (other->m_alignment != kUnspecified) m_alignment = other->m_alignment;
  if (other->m_colour != 0xFFFFFFFFu) m_colour = other->m_colour;
  if (!other->m_font.IsEmpty()) m_font = other->m_font;
  if (other->m_size != -1.0f) m_size = other->m_size;
  // Styles are not merged bit by bit: a bold format that receives one specifying only italic loses
  // its bold.
  if (other->m_style != kNoStyle) m_style = other->m_style;  // the whole word
  if (other->m_indent != -1) m_indent = other->m_indent;
  if (other->m_leftMargin != -1) m_leftMargin = other->m_leftMargin;
  if (other->m_rightMargin != -1) m_rightMargin = other->m_rightMargin;
}
