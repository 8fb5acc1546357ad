// The rich-text engine of the host's text objects (and of screens that lay text out themselves): a
// paragraph takes a wide text with inline tags, breaks it into words, applies the tags to the words
// that follow them, wraps the words into lines inside a box with left, right or centred alignment,
// and draws them with the game font: button images inside the text, per-word colours and sizes,
// blinking words and a drop shadow under light text.
//
// Tags (a tag applies only when its length is exact and another word follows it; otherwise it stays
// visible as text): "<COLOR_AARRGGBB>", "<FONT_SS>" (base size x max(SS / 255 x 2.56, 0.25)),
// "<BUTTON_NN>" (button image NN, 00..34 in hexadecimal), "<WT>", "<BLINK_T0T1T2T3>",
// "<BLINK_T0T2>", and effect tags that are removed without effect. A "|" inside a word is a place
// where the word may break, written as "-".
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec2.h"
#include "base/EVec4.h"

class ERC;
class ERFont;
class KelLine;
class KelParagraph;
class KelWord;

// 0 left, 1 right, any other value centred.
enum KelStringAlignment : int32_t {
  kKelAlignLeft = 0,
  kKelAlignRight = 1,
  kKelAlignCenter = 2,
};

// The colour of the "<WT>" tag (red, green, blue, alpha).
extern const EVec4 WT_COLOR;

// The game font the paragraphs measure and draw with (null: no text is drawn).
extern ERFont* gpFont;

// The format in force from a tagged word on ("before") and the one restoring the state after it
// ("after").
class KelFormat {
 public:
  explicit KelFormat(KelWord* owner);
  virtual ~KelFormat();
  KelFormat(const KelFormat&) = delete;
  KelFormat& operator=(const KelFormat&) = delete;

  // Copies every setting but the owner and the enable flag.
  void CopyForward(const KelFormat* source);
  void ProcessParticles(ERC*, EMat4*, EVec2&, EVec2&, float, float) {}

  bool m_sizeFlag = false;
  float m_size = 12.0f;
  bool m_colourFlag = false;
  EVec4* m_colour;
  bool m_blinkFlag = false;
  EVec4* m_blinkTimes;  // seconds: fade out from T0 to T1, hidden to T2, fade in to T3
  bool m_enable = true;
  KelWord* m_word;
};

class KelWord {
 public:
  KelWord();
  virtual ~KelWord();
  KelWord(const KelWord&) = delete;
  KelWord& operator=(const KelWord&) = delete;

  virtual void Draw(ERC* rc, EMat4* matrix, const EVec4* scale, const EVec4* translate);
  // Appends one space and measures again.
  virtual void InsertSpace();
  // Measures again in the before-format's size (when it sets one), then sets the font to fontSize.
  virtual void Resize(float fontSize);

  // position + (4, 4); a copy of `length` characters; the size measured at the font's size.
  void SetWord(const unsigned short* text, int length, const EVec2& position);
  void AddSpace() { ++m_spaces; }
  void AddLineFeed() { ++m_lineFeeds; }
  // Creates both formats when the word has none; copies the source's formats into them.
  void ForceFormat(const KelWord* source);

  KelWord* m_next = nullptr;
  KelLine* m_line = nullptr;
  unsigned short* m_text = nullptr;
  KelFormat* m_before = nullptr;
  KelFormat* m_after = nullptr;
  int m_lineFeeds = 0;
  int m_spaces = 0;
  EVec2 m_position{0.5f, 0.5f};  // the word's centre
  EVec2 m_size{0.0f, 0.0f};

 protected:
  // Applies a format to the game font: size, colour (alpha under the colour transform) and blink.
  static void ApplyFormat(const KelFormat* format, const EVec4* scale, const EVec4* translate);
};

// A word that draws a button image instead of text.
class KelShaderWord : public KelWord {
 public:
  KelShaderWord() = default;
  void Draw(ERC* rc, EMat4* matrix, const EVec4* scale, const EVec4* translate) override;
  void InsertSpace() override;
  void Resize(float fontSize) override;
  // Height: the font's line height raised to the button's minimum size; width: height / 0.9333
  // plus the extra width of an inserted space.
  void SetShader(int buttonId);

  float m_extraWidth = 0.0f;
  int m_buttonId = 0;
};

class KelLine {
 public:
  KelLine() = default;
  // Destroys its words.
  virtual ~KelLine();
  KelLine(const KelLine&) = delete;
  KelLine& operator=(const KelLine&) = delete;

  void AddWord(KelWord* word);
  // Takes the word out of the list and gives it; null when it is not in the line.
  KelWord* UnlinkWord(const KelWord* word);

  KelLine* m_next = nullptr;
  KelWord* m_words = nullptr;
  KelParagraph* m_paragraph = nullptr;
};

class KelParagraph {
 public:
  KelParagraph();
  virtual ~KelParagraph();
  KelParagraph(const KelParagraph&) = delete;
  KelParagraph& operator=(const KelParagraph&) = delete;

  // Lays the text out in the box; the caller's bottom-right y is overwritten with the top y.
  void Build(EVec2& topLeft, EVec2& bottomRight, float fontSize, EVec4& colour,
             KelStringAlignment alignment, const unsigned short* text);
  // Draws every word of every line in order.
  void Draw(ERC* rc, EMat4* matrix, const EVec4* scale, const EVec4* translate);

  void AddLine(KelLine* line);
  void Empty();
  int GetLineCount() const { return m_lineCount; }
  float GetParagraphHeight() const { return m_layoutSize.y; }
  float GetPrintWidth() const { return m_width; }
  float GetLineGap() const { return 1.0f; }
  float GetFontSize() const { return m_fontSize; }
  const KelLine* GetLines() const { return m_lines; }
  const EVec2& GetLayoutSize() const { return m_layoutSize; }
  // The value of `count` hexadecimal digits from `start`; any other character counts as 0.
  static uint32_t GetWideHexValue(const unsigned short* text, int start, int count);

 private:
  // Splits the text into words (tags applied when `tags`), in order.
  KelWord* Split(const unsigned short* text, bool tags);
  void ApplyTags(KelWord*& words);
  void CloseLine(KelLine* line, float lineWidth, float lineHeight, bool enlarged, int lineFeeds,
                 float plainHeight, float& y);

  KelLine* m_lines = nullptr;
  EVec2 m_centre{0.5f, 0.5f};
  EVec4* m_colour;
  EVec2 m_topLeft{0.0f, 0.0f};
  EVec2 m_bottomRight{0.0f, 0.0f};
  float m_width = 0.0f;
  float m_fontSize = 12.0f;
  KelStringAlignment m_alignment = kKelAlignLeft;
  EVec2 m_layoutSize{0.0f, 0.0f};
  int m_lineCount = 0;
};
