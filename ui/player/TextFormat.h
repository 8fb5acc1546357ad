// The text-format record behind the script TextFormat object and the formats of dynamic text
// fields. Every field has a "not specified" value, so that copying a format copies only what it
// specifies. A record of its own (not inside a text format object) lives in the non-collected pool.
#pragma once

#include <cstdint>

#include "ui/player/KelTargetManagers.h"
#include "ui/player/QvStringC.h"

class KelValue;

class TextFormat : public KelNonGCObject {
 public:
  enum Alignment : int32_t { kLeft = 0, kRight = 1, kCenter = 2, kUnspecified = 3 };
  // Style flags: the value 2 specifies nothing; each style has a "specified" bit and a value bit.
  static constexpr uint32_t kNoStyle = 2;
  static constexpr uint32_t kBoldSpecified = 0x00010000u, kBold = 0x00000001u;
  static constexpr uint32_t kItalicSpecified = 0x00100000u, kItalic = 0x00000010u;
  static constexpr uint32_t kUnderlineSpecified = 0x01000000u, kUnderline = 0x00000100u;

  // The script's constructor arguments; the 7th, 8th and 13th are not used. A style argument of
  // 0 or 1 specifies the style; other values leave it unspecified.
  TextFormat(KelValue* font, float size, unsigned colour, int bold, int italic, int underline,
             int url, int target, KelValue* align, int leftMargin, int rightMargin, int indent,
             int leading);
  // A format that specifies nothing, then what `other` specifies.
  explicit TextFormat(const TextFormat* other);
  void copyTextFormatObj(const TextFormat* other);

  QvStringC m_font;
  float m_size = -1.0f;
  uint32_t m_colour = 0xFFFFFFFFu;
  int32_t m_alignment = kUnspecified;
  uint32_t m_style = kNoStyle;
  int32_t m_indent = -1;
  int32_t m_leftMargin = -1;
  int32_t m_rightMargin = -1;
};
