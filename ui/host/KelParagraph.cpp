/*
 * Lays a text out in a box as lines of words and draws them, with tags in the text changing the
 * word after them. Build cuts the text with Split, which hands the words to ApplyTags when the
 * text is marked, then fills lines word by word and lets CloseLine place each finished one.
 * Paragraph, lines and words form owning linked lists, emptied at each new Build. Measuring and
 * drawing share gpFont and its current size and colour, so a step that changes the size for one
 * word has to put it back before the next word is measured.
 */
#include "ui/host/KelParagraph.h"

#include <cmath>
#include <cstring>

#include "base/core/EClock.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EWindow.h"
#include "ui/core/UIButtonImages.h"

const EVec4 WT_COLOR(0.0f, 0.0625f, 0.53125f, 1.0f);
// May be null: measuring then gives zero sizes and words draw no text, while Build still makes its
// lines.
ERFont* gpFont = nullptr;

namespace {

constexpr unsigned short kParagraphLineFeed = 0x0A;
// The screen's pixel aspect: a button image is this much narrower than tall.
constexpr float kParagraphPixelXSize = 0.9333f;
// Button images 00..34.
constexpr int kParagraphLastButton = 34;
// Line-feed runs beyond this count as this many.
constexpr int kParagraphMaxLineFeeds = 20;
// Seconds within one blink: fading out starts at x, dim from y, fading in starts at z, and w is
// both full brightness again and the period.
const EVec4 kParagraphDefaultBlink(0.4f, 0.5f, 0.6f, 0.7f);

// The line feed (0x0A) is in this range, so callers that treat it specially must test for it
// themselves. 0x3000 is the ideographic space; the no-break space 0xA0 is not included and keeps
// its neighbours in one word.
bool ParagraphIsSpace(unsigned short c) { return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x3000; }

int WideLength(const unsigned short* text) {
  int n = 0;
  while (text && text[n]) ++n;
  return n;
}

// Compares case-sensitively and takes the length from the caller, so a text shorter than the
// prefix is never read past its end.
bool StartsWith(const unsigned short* text, int length, const char* prefix) {
  const int n = int(std::strlen(prefix));
  if (length < n) return false;
  for (int i = 0; i < n; ++i) {
    if (text[i] != static_cast<unsigned char>(prefix[i])) return false;
  }
  return true;
}

// Measures at the font's current size, so the size must be set first. Null measures as the empty
// string, which button words use to get a bare text height.
EVec2 MeasureWide(const unsigned short* text) {
  static const unsigned short kEmpty[1] = {0};
  return gpFont ? gpFont->GetStringSize(text ? text : kEmpty) : EVec2(0.0f, 0.0f);
}

void SetFontSize(float size) {
  if (gpFont) gpFont->SetSize(size);
}

// One clock for every blinking word, so that they blink in phase.
double BlinkSeconds() {
  static EClock* s_blinkClock = nullptr;
  if (!s_blinkClock) {
    s_blinkClock = new EClock();
    s_blinkClock->Start();
  }
  return s_blinkClock->GetSec();
}

// The projection of the current 3D window (identity without one).
EMat4 ParagraphProjection() {
  EMat4 projection;
  projection.Id();
  if (E3DWindow* window = EWindow::GetCurrent3DWindow())
    projection = window->GetNormalizedProjection();
  return projection;
}

}  // namespace

// ---- formats ----

KelFormat::KelFormat(KelWord* owner)
    : m_colour(new EVec4(1.0f, 1.0f, 1.0f, 1.0f)),
      m_blinkTimes(new EVec4(kParagraphDefaultBlink)),
      m_word(owner) {}

KelFormat::~KelFormat() {
  delete m_colour;
  delete m_blinkTimes;
}

// Copies the values behind the pointers, never the pointers themselves, since each format deletes
// its own colour and blink times. m_word keeps naming the format's own word.
void KelFormat::CopyForward(const KelFormat* source) {
  if (!source) return;
  m_sizeFlag = source->m_sizeFlag;
  m_size = source->m_size;
  m_colourFlag = source->m_colourFlag;
  *m_colour = *source->m_colour;
  m_blinkFlag = source->m_blinkFlag;
  *m_blinkTimes = *source->m_blinkTimes;
}

// ---- words ----

KelWord::KelWord() = default;

KelWord::~KelWord() {
  delete[] m_text;
  delete m_before;
  delete m_after;
}

// The position is the word's centre, because the font draws it centred on both axes; 4 units are
// added to each coordinate. Words from Split start at (4, 4) and CloseLine adds to that, so a word
// 50 wide at x = 100 ends up centred on 129.
void KelWord::SetWord(const unsigned short* text, int length, const EVec2& position) {
  m_position = position + EVec2(4.0f, 4.0f);
  auto* copy = new unsigned short[size_t(length) + 1];
  for (int i = 0; i < length; ++i) copy[i] = text[i];
  copy[length] = 0;
  // Freed only after the copy is complete, so the text passed in may be the word's own.
  delete[] m_text;
  m_text = copy;
  m_size = MeasureWide(m_text);
}

// Gives the word both formats and takes over those of the source. This is how a tag passes on what
// earlier tags gave it, so that several tags in a row add up on the next real word.
void KelWord::ForceFormat(const KelWord* source) {
  if (!m_before) m_before = new KelFormat(this);
  if (!m_after) m_after = new KelFormat(this);
  if (source) {
    m_before->CopyForward(source->m_before);
    m_after->CopyForward(source->m_after);
  }
}

// Makes the space part of the text, so that the word's width includes it. The word is measured at
// its own size, and the after format then returns the font to the paragraph's size.
void KelWord::InsertSpace() {
  const int n = WideLength(m_text);
  auto* longer = new unsigned short[size_t(n) + 2];
  for (int i = 0; i < n; ++i) longer[i] = m_text[i];
  longer[n] = ' ';
  longer[n + 1] = 0;
  delete[] m_text;
  m_text = longer;
  if (m_before && m_before->m_sizeFlag) SetFontSize(m_before->m_size);
  m_size = MeasureWide(m_text);
  if (m_after && m_after->m_sizeFlag) SetFontSize(m_after->m_size);
}

// Only words with a size of their own need this; the others were measured at the paragraph's size
// in SetWord. It can be repeated without harm, which matters because Build calls it again for a
// word that moved to the next line.
void KelWord::Resize(float fontSize) {
  if (!m_before || !m_before->m_sizeFlag) return;
  SetFontSize(m_before->m_size);
  m_size = MeasureWide(m_text);
  SetFontSize(fontSize);
}

void KelWord::ApplyFormat(const KelFormat* format, const EVec4* scale, const EVec4* translate) {
  if (!format || !gpFont) return;
  if (format->m_sizeFlag) gpFont->SetSize(format->m_size);
  if (format->m_colourFlag) {
    EVec4 colour = *format->m_colour;
    // Only alpha goes through the colour transform, and only when both halves are given: alpha 1
    // with scale 0.5 and translate 0.1 gives 0.6.
    if (scale && translate) colour.w = colour.w * scale->w + translate->w;
    gpFont->SetColor(colour);
  }
  // Before t.x the colour keeps its own alpha; after that the blink replaces it. With the default
  // times, 0.45 s is halfway through the fade out: 1 - 0.82 * 0.05 / 0.1 = 0.59. The times must
  // rise strictly, or the divisions below could be by zero; ApplyTags replaces times that don't.
  if (format->m_blinkFlag) {
    const EVec4& t = *format->m_blinkTimes;
    EVec4 colour = gpFont->GetColor();
    // The remainder is taken in double before narrowing, so that the blink stays smooth however
    // long the clock has run.
    const float now = float(std::fmod(BlinkSeconds(), double(t.w)));
    if (now >= t.z) {
      colour.w = 0.18f + 0.82f * (now - t.z) / (t.w - t.z);
    } else if (now >= t.y) {
      colour.w = 0.18f;
    } else if (now >= t.x) {
      colour.w = 1.0f - 0.82f * (now - t.x) / (t.y - t.x);
    }
    gpFont->SetColor(colour);
  }
}

void KelWord::Draw(ERC* rc, EMat4* matrix, const EVec4* scale, const EVec4* translate) {
  if (!gpFont || !m_text) return;
  if (m_before) {
    // The colour in force before the word comes back after it.
    if ((m_before->m_colourFlag || m_before->m_blinkFlag) && m_after) {
      *m_after->m_colour = gpFont->GetColor();
      m_after->m_colourFlag = true;
    }
    ApplyFormat(m_before, scale, translate);
  }
  const EVec4 colour = gpFont->GetColor();
  if (colour.x > 0.5f && colour.y > 0.5f && colour.z > 0.5f) {
    // A drop shadow under light text: black at 0.6 of its alpha, one pixel down and right.
    gpFont->SetColor(EVec4(0.0f, 0.0f, 0.0f, 0.6f * colour.w));
    if (matrix) {
      (*matrix)[3][0] += 1.0f;
      (*matrix)[3][1] += 1.0f;
    }
    gpFont->Draw(rc, m_text, m_position, kFontAlignCenterX, kFontAlignCenterY, nullptr, matrix);
    // The shadow's offset was added to the caller's matrix itself, so it has to come off before
    // the text and the following words are drawn.
    if (matrix) {
      (*matrix)[3][0] -= 1.0f;
      (*matrix)[3][1] -= 1.0f;
    }
    gpFont->SetColor(colour);
  }
  gpFont->Draw(rc, m_text, m_position, kFontAlignCenterX, kFontAlignCenterY, nullptr, matrix);
  ApplyFormat(m_after, scale, translate);
}

// ---- button words ----

void KelShaderWord::SetShader(int buttonId) {
  // Kept so that Resize can compute the size again at another font size.
  m_buttonId = buttonId;
  float height = MeasureWide(nullptr).y;
  const float minimum = UIButtonImages::GetButtonMinSize(buttonId);
  if (height < minimum) height = minimum;
  // The image's width is its height divided by 0.9333: a height of 28 gives about 30. m_extraWidth
  // is included, so a later Resize doesn't lose a space already added.
  m_size.Set(height / kParagraphPixelXSize + m_extraWidth, height);
}

// A button word has no text to append to, so its space is kept as extra width, measured at the
// word's own size.
void KelShaderWord::InsertSpace() {
  static const unsigned short kSpace[2] = {' ', 0};
  if (m_before && m_before->m_sizeFlag) SetFontSize(m_before->m_size);
  m_extraWidth = MeasureWide(kSpace).x;
  if (m_after && m_after->m_sizeFlag) SetFontSize(m_after->m_size);
  m_size.x += m_extraWidth;
}

void KelShaderWord::Resize(float fontSize) {
  if (!m_before || !m_before->m_sizeFlag) return;
  SetFontSize(m_before->m_size);
  SetShader(m_buttonId);
  SetFontSize(fontSize);
}

void KelShaderWord::Draw(ERC* rc, EMat4* matrix, const EVec4* scale, const EVec4* translate) {
  ERShader* shader = UIButtonImages::GetButtonShader(m_buttonId);
  if (!shader || !rc) return;
  ApplyFormat(m_before, scale, translate);
  // The image is drawn in white, so of the colour transform only alpha applies; a missing scale
  // counts as 1 and a missing translate as 0.
  const float alpha = (scale ? scale->w : 1.0f) + (translate ? translate->w : 0.0f);
  const EVec4 white(1.0f, 1.0f, 1.0f, alpha);
  float height = MeasureWide(nullptr).y;
  const float minimum = UIButtonImages::GetButtonMinSize(m_buttonId);
  if (height < minimum) height = minimum;
  const float width = height / kParagraphPixelXSize;
  // Centred on the word less half the extra width, through the matrix and the projection.
  EMat4 m;
  m.Id();
  if (matrix) m = *matrix;
  // CloseLine centres the word on its full width, with the space. For an image 30 wide and a space
  // of 8, the image's centre lies 4 left of the word's, which leaves the whole space on the right.
  const float cx = m_position.x - m_extraWidth * 0.5f;
  const float cy = m_position.y;
  // Moves the origin to the word's centre before the matrix applies, so the centre is scaled and
  // rotated along with the rest of the text.
  for (int c = 0; c < 4; ++c) m[3][c] += cx * m[0][c] + cy * m[1][c];
  m = m * ParagraphProjection();
  float rect[16] = {-width * 0.5f, -height * 0.5f, width * 0.5f, height * 0.5f, 0.0f,    1.0f,
                    1.0f,          0.0f,           m[0][0],      m[0][1],       m[3][0], 0.0f,
                    m[1][0],       m[1][1],        m[3][1],      0.0f};
  shader->Select(rc, 0);
  rc->RectListRot(1, rect, white, 0.0f);
  // The button's shader is selected at this point; selecting the font again lets the words after
  // it draw as text.
  if (gpFont) gpFont->Select(rc);
  ApplyFormat(m_after, scale, translate);
}

// ---- lines ----

KelLine::~KelLine() {
  while (m_words) {
    KelWord* next = m_words->m_next;
    delete m_words;
    m_words = next;
  }
}

// Takes ownership and appends. The word's m_next is cleared, so a caller walking a list must read
// it beforehand, as Build does.
void KelLine::AddWord(KelWord* word) {
  word->m_next = nullptr;
  word->m_line = this;
  KelWord** at = &m_words;
  while (*at) at = &(*at)->m_next;
  *at = word;
}

// Returns the word to the caller, who then has to delete it, or null when the line doesn't hold
// it.
KelWord* KelLine::UnlinkWord(const KelWord* word) {
  for (KelWord** at = &m_words; *at; at = &(*at)->m_next) {
    if (*at != word) continue;
    KelWord* found = *at;
    *at = found->m_next;
    found->m_next = nullptr;
    return found;
  }
  return nullptr;
}

// ---- paragraph ----

KelParagraph::KelParagraph() : m_colour(new EVec4(1.0f, 1.0f, 1.0f, 1.0f)) {}

KelParagraph::~KelParagraph() {
  Empty();
  delete m_colour;
}

void KelParagraph::AddLine(KelLine* line) {
  line->m_next = nullptr;
  line->m_paragraph = this;
  KelLine** at = &m_lines;
  while (*at) at = &(*at)->m_next;
  *at = line;
}

// Also resets the line count, by which CloseLine recognises the first line.
void KelParagraph::Empty() {
  while (m_lines) {
    KelLine* next = m_lines->m_next;
    delete m_lines;
    m_lines = next;
  }
  m_lineCount = 0;
}

// A character that isn't a hex digit counts as 0, so "1G" reads as 16. The caller must make sure
// that the whole range lies within the text.
uint32_t KelParagraph::GetWideHexValue(const unsigned short* text, int start, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned short c = text[start + i];
    uint32_t digit = 0;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    value = value * 16 + digit;
  }
  return value;
}

// A word ends before white space or '<' and just after '>' or '|', so "<WT>Hi there" becomes
// "<WT>", "Hi" and "there". The caller owns the returned list, which is null for an empty text.
KelWord* KelParagraph::Split(const unsigned short* text, bool tags) {
  KelWord* first = nullptr;
  KelWord** tail = &first;
  const int length = WideLength(text);
  int at = 0;
  while (at < length) {
    int end = at + 1;  // the first character always belongs to the word
    if (text[at] != '>' && text[at] != '|') {
      while (end < length) {
        const unsigned short c = text[end];
        if (c == kParagraphLineFeed || ParagraphIsSpace(c) || c == '<') break;
        ++end;
        if (c == '>' || c == '|') break;
      }
    }
    auto* word = new KelWord();
    word->SetWord(text + at, end - at, EVec2(0.0f, 0.0f));
    // A '|' marks a place where a word may be broken; it is shown as '-', so the word has to be
    // measured again.
    if (word->m_text[end - at - 1] == '|') {
      word->m_text[end - at - 1] = '-';
      word->m_size = MeasureWide(word->m_text);
    }
    at = end;
    // White space is counted on the word before it, not stored. Characters other than the space
    // and the line feed, such as tabs, are skipped without being counted.
    while (at < length && ParagraphIsSpace(text[at])) {
      if (text[at] == kParagraphLineFeed)
        word->AddLineFeed();
      else if (text[at] == ' ')
        word->AddSpace();
      ++at;
    }
    *tail = word;
    tail = &word->m_next;
  }
  if (tags) ApplyTags(first);
  return first;
}

// Tags are recognised by prefix and exact length, "<TIPSY>" by prefix alone. A tag acts on the
// word after it, so the last word is left as it is. The list is walked by the address of the link,
// which lets the first word be replaced or removed like any other.
void KelParagraph::ApplyTags(KelWord*& words) {
  KelWord** at = &words;
  while (*at) {
    KelWord* word = *at;
    KelWord* next = word->m_next;
    const unsigned short* t = word->m_text;
    const int n = WideLength(t);
    bool hasTag = false;
    for (int i = 0; i < n; ++i) hasTag = hasTag || t[i] == '<';
    if (!hasTag || !next) {
      at = &word->m_next;
      continue;
    }
    enum { kNone, kRemove, kSet } effect = kNone;
    if (n == 16 && StartsWith(t, n, "<COLOR_") && t[15] == '>') {
      // Eight digits in the order alpha, red, green, blue: FFFF8000 is opaque with red 1, green
      // about 0.5 and blue 0.
      const uint32_t argb = GetWideHexValue(t, 7, 8);
      next->ForceFormat(word);
      *next->m_before->m_colour =
          EVec4(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
      *next->m_after->m_colour = *m_colour;
      next->m_before->m_colourFlag = next->m_after->m_colourFlag = true;
      effect = kSet;
    } else if (n == 9 && StartsWith(t, n, "<FONT_") && t[8] == '>') {
      // Two hex digits read roughly as a percentage: 64 is 100, and 100 / 255 * 2.56 is about 1.0
      // times the paragraph's size. Values below a quarter are raised to it.
      const float scale = float(GetWideHexValue(t, 6, 2)) / 255.0f * 2.56f;
      next->ForceFormat(word);
      next->m_before->m_size = m_fontSize * (scale > 0.25f ? scale : 0.25f);
      next->m_after->m_size = m_fontSize;
      next->m_before->m_sizeFlag = next->m_after->m_sizeFlag = true;
      effect = kSet;
    } else if (n == 11 && StartsWith(t, n, "<BUTTON_") && t[10] == '>') {
      const int button = int(GetWideHexValue(t, 8, 2));
      // Hex 22 is 34, the last image; a higher number leaves the tag standing as text.
      if (button <= kParagraphLastButton) {
        auto* image = new KelShaderWord();
        image->m_spaces = word->m_spaces;
        image->m_lineFeeds = word->m_lineFeeds;
        image->m_position = word->m_position;
        // The formats move to the new word and their owner is updated, so deleting the old word
        // doesn't take them along.
        std::swap(image->m_before, word->m_before);
        std::swap(image->m_after, word->m_after);
        if (image->m_before) image->m_before->m_word = image;
        if (image->m_after) image->m_after->m_word = image;
        static const unsigned short kNoText[1] = {0};
        image->m_text = new unsigned short[1];
        image->m_text[0] = kNoText[0];
        image->SetShader(button);
        if (image->m_before && image->m_before->m_sizeFlag) image->Resize(m_fontSize);
        image->m_next = next;
        *at = image;
        delete word;
        at = &image->m_next;
        continue;
      }
    } else if (n == 4 && StartsWith(t, n, "<WT>")) {
      next->ForceFormat(word);
      *next->m_before->m_colour = WT_COLOR;
      *next->m_after->m_colour = *m_colour;
      next->m_before->m_colourFlag = next->m_after->m_colourFlag = true;
      effect = kSet;
    } else if ((n == 16 || n == 12) && StartsWith(t, n, "<BLINK_") && t[n - 1] == '>') {
      float times[4];
      if (n == 16) {
        for (int i = 0; i < 4; ++i) times[i] = float(GetWideHexValue(t, 7 + 2 * i, 2));
      } else {
        // The short form gives only the starts of the two fades and makes them nearly instant:
        // 3264 goes dim at about 0.5 s and comes back at about 1.0 s, which is also the period.
        times[0] = float(GetWideHexValue(t, 7, 2));
        times[2] = float(GetWideHexValue(t, 9, 2));
        times[1] = times[0] + 0.01f;
        times[3] = times[2] + 0.01f;
      }
      EVec4 blink(times[0], times[1], times[2], times[3]);
      blink = blink * (2.56f / 255.0f);
      const bool valid = blink.x > 0.0f && blink.y > 0.0f && blink.z > 0.0f && blink.w > 0.0f &&
                         blink.x < blink.y && blink.y < blink.z && blink.z < blink.w;
      next->ForceFormat(word);
      *next->m_before->m_blinkTimes = valid ? blink : kParagraphDefaultBlink;
      next->m_before->m_blinkFlag = true;
      next->m_before->m_sizeFlag = next->m_after->m_sizeFlag = false;
      effect = kSet;
    } else if (((n == 18 || n == 14) && StartsWith(t, n, "<PULSE_")) ||
               (n == 13 && (StartsWith(t, n, "<ROCK_") || StartsWith(t, n, "<ROTATE_") ||
                            StartsWith(t, n, "<PARTICLE_") || StartsWith(t, n, "<RUMBLE_") ||
                            StartsWith(t, n, "<REVEAL_"))) ||
               (n == 11 && StartsWith(t, n, "<WAVE_")) ||
               (n == 16 && StartsWith(t, n, "<OUTLINE_")) ||
               (n == 20 && StartsWith(t, n, "<SEARCHLIGHT_")) ||
               (n == 12 && StartsWith(t, n, "<BULGE_")) || StartsWith(t, n, "<TIPSY>")) {
      // These tags are only taken out of the text; the next word gets no format from them.
      effect = kRemove;
    }
    // A word with '<' that matches no tag stays visible. After a tag is removed, the link isn't
    // advanced, so the next word is examined in turn and may itself be a tag.
    if (effect == kNone) {
      at = &word->m_next;
      continue;
    }
    *at = next;
    delete word;
  }
}

void KelParagraph::CloseLine(KelLine* line, float lineWidth, float lineHeight, bool enlarged,
                             int lineFeeds, float plainHeight, float& y) {
  // A first line made taller by a size tag moves the paragraph's top up by half the excess: height
  // 40 against a plain 30 raises it by 5. Later lines start from the moved y.
  if (m_lineCount == 0 && enlarged) {
    m_topLeft.y -= (lineHeight - plainHeight) * 0.5f;
    y = m_topLeft.y;
  }
  const float left = m_topLeft.x;
  const float boxWidth = m_bottomRight.x - m_topLeft.x;
  float x;
  if (m_alignment == kKelAlignLeft)
    x = left;
  else if (m_alignment == kKelAlignRight)
    x = m_bottomRight.x - lineWidth;
  else
    x = left + boxWidth * 0.5f - lineWidth * 0.5f;
  for (KelWord* w = line->m_words; w; w = w->m_next) {
    w->m_position.y += y + lineHeight * 0.5f;
    w->m_position.x += x + w->m_size.x * 0.5f;
    x += w->m_size.x;
  }
  y += lineHeight + GetLineGap();
  ++m_lineCount;
  if (lineFeeds > 0) {
    // The first line feed only ends the line; each further one adds a blank line of plain height,
    // at most 19.
    int extra = lineFeeds - 1;
    if (extra > kParagraphMaxLineFeeds - 1) extra = kParagraphMaxLineFeeds - 1;
    y += float(extra) * plainHeight;
  }
}

void KelParagraph::Build(EVec2& topLeft, EVec2& bottomRight, float fontSize, EVec4& colour,
                         KelStringAlignment alignment, const unsigned short* text) {
  Empty();
  m_width = 0.0f;
  m_centre = (topLeft + bottomRight) * 0.5f;
  m_topLeft = topLeft;
  m_bottomRight = bottomRight;
  m_alignment = alignment;
  *m_colour = colour;
  m_fontSize = fontSize;
  static const unsigned short kEmpty[1] = {0};
  if (!text) text = kEmpty;
  const float boxWidth = bottomRight.x - topLeft.x;
  // Must come before any measuring, here and in Split, since words without a size tag keep the
  // size measured then.
  SetFontSize(fontSize);
  const EVec2 plain = MeasureWide(text);
  // Changes the caller's corner; m_bottomRight and m_centre have already taken the original box.
  bottomRight.y = topLeft.y;

  const int length = WideLength(text);
  bool marked = false;
  for (int i = 0; i < length; ++i) {
    marked = marked || text[i] == '<' || text[i] == kParagraphLineFeed || text[i] == '|';
  }
  // An unmarked text that fits becomes a single word, which keeps its runs of spaces as they are.
  // CloseLine isn't called on this path, so the position, line count and layout size are set here.
  if (!marked && plain.x <= boxWidth) {
    auto* line = new KelLine();
    auto* word = new KelWord();
    float x;
    if (alignment == kKelAlignLeft)
      x = topLeft.x;
    else if (alignment == kKelAlignRight)
      x = bottomRight.x - plain.x;
    else
      x = topLeft.x + boxWidth * 0.5f - plain.x * 0.5f;
    word->SetWord(text, length, EVec2(x + plain.x * 0.5f, topLeft.y + plain.y * 0.5f));
    line->AddWord(word);
    AddLine(line);
    m_lineCount = 1;
    m_layoutSize = word->m_size;
    m_width = plain.x;
    return;
  }

  KelWord* words = Split(text, marked);
  float y = m_topLeft.y;
  while (words) {
    auto* line = new KelLine();
    float lineWidth = 0.0f;
    float lineHeight = 0.0f;
    bool enlarged = false;
    int lineFeeds = 0;
    while (words) {
      KelWord* word = words;
      word->Resize(fontSize);
      // A line's first word is accepted whatever its width, so the loop always advances. In a box
      // of 200 with 150 used, a word of 49 stays and one of 50 wraps.
      if (line->m_words && lineWidth + word->m_size.x >= boxWidth)
        break;  // waits for the next line
      words = word->m_next;
      const bool more = words != nullptr;
      // Added only once the word has its place, so a word that waits doesn't get it twice. A run
      // of spaces becomes one, and it isn't part of the fit test, so a line may pass the box's
      // edge by that space.
      if (more && word->m_spaces > 0) word->InsertSpace();
      line->AddWord(word);
      lineWidth += word->m_size.x;
      lineFeeds = word->m_lineFeeds;
      if (word->m_size.y > lineHeight) {
        lineHeight = word->m_size.y;
        enlarged =
            word->m_before && word->m_before->m_sizeFlag && word->m_before->m_size > fontSize;
      }
      if (lineWidth > m_width) m_width = lineWidth;
      if (more && word->m_lineFeeds > 0) break;
    }
    AddLine(line);
    CloseLine(line, lineWidth, lineHeight, enlarged, lineFeeds, plain.y, y);
  }
  // y has a gap added after every line, so the last one is taken off. The height counts from
  // m_topLeft.y, which an enlarged first line may have raised.
  m_layoutSize.Set(m_width, y - m_topLeft.y - GetLineGap());
}

// Doesn't set the font's size or colour: words without a format are drawn with what the font has
// on entry, so the caller must set both beforehand.
void KelParagraph::Draw(ERC* rc, EMat4* matrix, const EVec4* scale, const EVec4* translate) {
  for (KelLine* line = m_lines; line; line = line->m_next) {
    for (KelWord* word = line->m_words; word; word = word->m_next) {
      word->Draw(rc, matrix, scale, translate);
    }
  }
}
