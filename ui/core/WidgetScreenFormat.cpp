/*
 * Turns a layout, an array of tag and text strings, into one markup text and hands it to the
 * viewer. LaunchWidgetScreenLayout walks the layout twice with the same recursive code: the first
 * pass adds up the lengths, the second copies into a buffer of that size. Both passes must
 * therefore take the same path. The cursor, the status and the write position are members shared
 * by the steps, and an error status is what unwinds the recursion.
 */
#include "ui/core/WidgetScreenFormat.h"

#include <cstring>

#include "base/memory/QvHeap.h"
#include "platform/os/os.h"
#include "ui/host/KelViewer.h"

// Only opening tags are listed; closing ones are derived from them. The walk fails on a tag that
// is missing here, and "endmarker" has to stay last because it ends the search.
const char* const ValidTagsAndTests[] = {
    "<x>",      "<y>",      "<h>",      "<w>",    "<z>",    "<v>",    "<stv>",    "<bn>",
    "<ty>",     "<co>",     "<fo>",     "<st>",   "<ht>",   "<ta>",   "<sty>",    "<a>",
    "<lbesw>",  "<bs>",     "<scid>",   "<swid>", "<sid>",  "<sv>",   "<sf>",     "<lbnbgv>",
    "<lbpbgv>", "<lbnagv>", "<lbpagv>", "<r>",    "<scr>",  "<c>",    "<lb>",     "<sp>",
    "<t>",      "<b>",      "<s>",      "<sw>",   "<ma>",   "<au>",   "<ad>",     "<sc>",
    "<sct>",    "<tid>",    "<mid>",    "<cid>",  "<spid>", "<lbid>", "<lbbs>",   "<lbbn>",
    "<lbnp>",   "<lbi>",    "<lban>",   "<lbap>", "<lbos>", "<lbo>",  "<lbde>",   "<lbse>",
    "<lbis>",   "<gad>",    "<gid>",    "<gt>",   "<gi>",   "<ga>",   "endmarker"};

// Entry groups of the layouts: one field, a position, a size, and the widget kinds.
#define WSF_FIELD(tag, value) "<" tag ">", value, "</" tag ">"
// Coordinates are written as strings because each layout entry is a text that goes into the markup
// as it stands.
#define WSF_AT(x, y) WSF_FIELD("x", x), WSF_FIELD("y", y)
#define WSF_SIZE(w, h) WSF_FIELD("w", w), WSF_FIELD("h", h)
// The prefix must be a string literal: it is joined with its neighbour by the compiler, so "G2D"
// gives "G2D_swf_container".
#define WSF_MOVIE_CONTAINER(prefix)                                           \
  "<c>", WSF_FIELD("cid", prefix "_swf_container"), WSF_AT("0", "0"), "<sw>", \
      WSF_FIELD("swid", prefix "_swf"), WSF_AT("0", "0"),                     \
      WSF_FIELD("sf", "pvn5_comp_dialogbox.swf"), "</sw>", "</c>"
#define WSF_IMAGE(id, x, y, w, h) \
  "<s>", WSF_FIELD("sid", id), WSF_FIELD("ty", "2D"), WSF_AT(x, y), WSF_SIZE(w, h), "</s>"
#define WSF_TEXT(id, source, font, colour, x, y, w, h)                          \
  "<t>", WSF_FIELD("tid", id), WSF_FIELD("stv", source), WSF_FIELD("fo", font), \
      WSF_FIELD("co", colour), WSF_AT(x, y), WSF_SIZE(w, h), "</t>"
#define WSF_GADGET(id, x, y, w, h, label)                                                      \
  "<gad>", WSF_FIELD("gid", id), WSF_FIELD("gt", "TEXT_BUTTON"), WSF_AT(x, y), WSF_SIZE(w, h), \
      WSF_FIELD("gi", label), WSF_FIELD("v", "1"), "</gad>"
#define WSF_BUTTON(command, variable) \
  "<b>", WSF_FIELD("bn", command), WSF_FIELD("sv", variable), "</b>"
#define WSF_BUTTONS(prefix)                                                                      \
  WSF_BUTTON("SELECT", prefix "_X_BUTTON"), WSF_BUTTON("DPAD_UP", prefix "_DPAD_UP"),            \
      WSF_BUTTON("DPAD_DOWN", prefix "_DPAD_DOWN"), WSF_BUTTON("HELP", prefix "_SELECT_BUTTON"), \
      WSF_BUTTON("CANCEL", prefix "_CANCEL_BUTTON")
// The number is turned into text and joined on: prefix "G2D" with n 1 gives the id "G2D_button1"
// and the label "getloc:G2D_sel1".
#define WSF_OPTION(prefix, n, y) \
  WSF_GADGET(prefix "_button" #n, "160", y, "128", "36", "getloc:" prefix "_sel" #n)
// Rows are 28 high and the layout places them 34 apart, which leaves 6 between them.
#define WSF_ITEM(n, y) WSF_GADGET("M2M_button" #n, "32", y, "360", "28", "getloc:M2M_item_text" #n)

// The arrays have no null entry at the end; the walk stops at "</scr>", so each layout must close
// with it.
const char* Widget_H2D[] = {"<scr>", WSF_FIELD("scid", "H2D"), WSF_BUTTON("CANCEL", "H2D_CANCEL"),
                            "</scr>"};

const char* Widget_G2D[] = {
    "<scr>",
    WSF_FIELD("scid", "G2D"),
    WSF_AT("0", "0"),
    WSF_SIZE("640", "448"),
    WSF_MOVIE_CONTAINER("G2D"),
    WSF_IMAGE("G2D_icon_background", "144", "160", "48", "48"),
    WSF_IMAGE("G2D_icon", "144", "160", "48", "48"),
    WSF_IMAGE("G2D_picture", "128", "128", "32", "32"),
    WSF_TEXT("G2D_title", "getloc:G2D_title_text", "14", "0x45479e", "240", "120", "310", "32"),
    WSF_TEXT("G2D_body", "getloc:G2D_body_text", "12", "0x424242", "170", "145", "310", "32"),
    WSF_TEXT("G2D_body2", "getloc:G2D_body2_text", "12", "0x424242", "170", "265", "310", "32"),
    "<c>",
    WSF_FIELD("cid", "G2D_options"),
    WSF_AT("0", "0"),
    WSF_SIZE("230", "12"),
    WSF_OPTION("G2D", 0, "0"),
    WSF_OPTION("G2D", 1, "36"),
    WSF_OPTION("G2D", 2, "72"),
    "</c>",
    WSF_BUTTONS("G2D"),
    "</scr>"};

// Differs from G2D mainly in the background image placed first and in having a single body text.
const char* Widget_TRC[] = {
    "<scr>",
    WSF_FIELD("scid", "TRC"),
    WSF_AT("0", "0"),
    WSF_SIZE("640", "448"),
    "<s>",
    WSF_FIELD("sid", "TRC_background"),
    WSF_FIELD("ty", "2D"),
    WSF_FIELD("co", "0x000000"),
    WSF_FIELD("a", "128"),
    WSF_AT("0", "0"),
    WSF_SIZE("1920", "1820"),
    "</s>",
    WSF_MOVIE_CONTAINER("TRC"),
    WSF_IMAGE("TRC_icon_background", "144", "160", "48", "48"),
    WSF_IMAGE("TRC_icon", "144", "160", "48", "48"),
    WSF_IMAGE("TRC_picture", "128", "128", "32", "32"),
    WSF_TEXT("TRC_title", "getloc:TRC_title_text", "14", "0x424242", "240", "120", "310", "32"),
    WSF_TEXT("TRC_body", "getloc:TRC_body_text", "12", "0x424242", "170", "145", "310", "32"),
    "<c>",
    WSF_FIELD("cid", "TRC_options"),
    WSF_AT("0", "0"),
    WSF_SIZE("230", "12"),
    WSF_OPTION("TRC", 0, "0"),
    WSF_OPTION("TRC", 1, "36"),
    WSF_OPTION("TRC", 2, "72"),
    "</c>",
    WSF_BUTTONS("TRC"),
    "</scr>"};

// The eight rows start at 34 times their number, from 0 to 238.
const char* Widget_M2M[] = {
    "<scr>",
    WSF_FIELD("scid", "M2M"),
    WSF_AT("0", "0"),
    WSF_SIZE("640", "448"),
    WSF_FIELD("v", "0"),
    WSF_MOVIE_CONTAINER("M2M"),
    WSF_IMAGE("M2M_icon", "185", "182", "32", "32"),
    WSF_TEXT("M2M_body", "getloc:M2M_body_text", "12", "0x424242", "184", "160", "310", "32"),
    "<c>",
    WSF_FIELD("cid", "M2M_items"),
    WSF_AT("0", "0"),
    WSF_SIZE("230", "12"),
    WSF_ITEM(0, "0"),
    WSF_ITEM(1, "34"),
    WSF_ITEM(2, "68"),
    WSF_ITEM(3, "102"),
    WSF_ITEM(4, "136"),
    WSF_ITEM(5, "170"),
    WSF_ITEM(6, "204"),
    WSF_ITEM(7, "238"),
    "</c>",
    WSF_BUTTONS("M2M"),
    "</scr>"};

#undef WSF_ITEM
#undef WSF_OPTION
#undef WSF_BUTTONS
#undef WSF_BUTTON
#undef WSF_GADGET
#undef WSF_TEXT
#undef WSF_IMAGE
#undef WSF_MOVIE_CONTAINER
#undef WSF_SIZE
#undef WSF_AT
#undef WSF_FIELD

namespace {
// The longest recognised tag is "<lbnbgv>"; its closing form fits with room to spare.
constexpr int kWidgetClosingTagSize = 16;

// The first character alone decides, so a text that begins with "<" would be taken for a tag.
bool WidgetIsTag(const char* entry) { return entry[0] == '<'; }
// The second character is read only after a "<", so an empty text is not read past its terminator.
bool WidgetIsClosingTag(const char* entry) { return entry[0] == '<' && entry[1] == '/'; }
}  // namespace

WidgetScreenFormat::~WidgetScreenFormat() { FreeMarkup(); }

// Both pointers are cleared because m_write points into the freed block; a second call then does
// nothing.
void WidgetScreenFormat::FreeMarkup() {
  if (m_markup) MainHeap()->Free(m_markup);
  m_markup = nullptr;
  m_write = nullptr;
}

// Measuring leaves out the terminator. Writing copies it but advances only by the length, so the
// next piece overwrites it and the markup is terminated after every step.
void WidgetScreenFormat::Emit(const char* text, IterationType pass) {
  const int length = int(std::strlen(text));
  if (pass == kIterationMeasure) {
    m_totalLength += length;
  } else if (m_write) {
    std::memcpy(m_write, text, size_t(length) + 1);
    m_write += length;
  }
}

bool WidgetScreenFormat::IsValidTag(const char* tag) const {
  if (!tag) return false;
  for (const char* const* row = ValidTagsAndTests; std::strcmp(*row, "endmarker") != 0; ++row) {
    if (std::strcmp(*row, tag) == 0) return true;
  }
  return false;
}

// Passes over the text before the next tag, emitting it, and leaves the cursor on the tag for the
// caller to consume. For "<x>", "0", "</x>" with the cursor on "0", it emits "0" and returns
// "</x>".
const char* WidgetScreenFormat::GetNextTag(IterationType pass) {
  int texts = 0;
  while (!WidgetIsTag(*m_cursor) && texts < 2) {
    m_lastText = *m_cursor;
    Emit(*m_cursor, pass);
    ++m_cursor;
    ++texts;
  }
  if (texts == 2) m_status = kStatusError;
  return *m_cursor;
}

// Handles one element: its opening tag, its texts and children, then its closing tag. Each child
// is a recursive call that leaves the cursor behind the child's closing tag.
void WidgetScreenFormat::IterateTags(IterationType pass) {
  const char* tag = GetNextTag(pass);
  // Two texts in a row end the walk with both emitted; nothing after them is taken.
  if (m_status == kStatusError) return;
  if (!IsValidTag(tag)) {
    m_status = kStatusError;
    return;
  }
  Emit(tag, pass);
  ++m_cursor;
  if (WidgetIsClosingTag(*m_cursor)) {  // an element without text or child
    m_status = kStatusError;
    return;
  }
  char closing[kWidgetClosingTagSize];
  closing[0] = '<';
  closing[1] = '/';
  // The tag is copied without its "<", so "<x>" becomes "</x>". The last byte is set separately
  // because strncpy adds no terminator when the copy fills its limit.
  std::strncpy(closing + 2, tag + 1, sizeof closing - 3);
  closing[sizeof closing - 1] = 0;

  while (m_status != kStatusError) {
    // Set again on each round, because a child's call leaves its own tag here.
    m_currentTag = tag;
    const char* next = GetNextTag(pass);
    if (m_status == kStatusError) return;
    // Whatever is not this element's own closing tag is tried as a child. A wrong closing tag such
    // as "</y>" fails there, since the table lists no closing tags.
    if (std::strcmp(next, closing) != 0) {
      IterateTags(pass);
      continue;
    }
    Emit(next, pass);
    // The cursor stays on this last entry: the array ends here, and looking further would read
    // past it.
    if (std::strcmp(next, "</scr>") == 0) {
      m_status = kStatusFinished;
      return;
    }
    ++m_cursor;
    // Only another tag may follow a closed element, so a text between two siblings is an error.
    if (!WidgetIsTag(*m_cursor)) m_status = kStatusError;
    return;
  }
}

bool WidgetScreenFormat::IterateScreenLayout(const char** layout, IterationType pass) {
  // A refused layout returns before the cursor or the status is touched.
  if (!layout || !layout[0] || std::strcmp(layout[0], "<scr>") != 0) return false;
  m_cursor = layout;
  m_status = kStatusWalking;
  if (pass == kIterationMeasure) m_totalLength = 0;
  IterateTags(pass);
  return m_status == kStatusFinished;
}

void WidgetScreenFormat::LaunchWidgetScreenLayout(const char** layout, const char* argument) {
  FreeMarkup();
  // A layout the walk refuses at once measures nothing; the length of an earlier launch must not
  // carry over.
  m_totalLength = 0;
  // The result is not used. A walk that breaks off does so at the same entry in both passes, so
  // the measured size still fits what is written.
  IterateScreenLayout(layout, kIterationMeasure);
  // One byte is added for the terminator: Widget_H2D measures 68 characters and takes 69 bytes.
  m_markup = static_cast<char*>(MainHeap()->MallocWrapper(uint32_t(m_totalLength) + 1, 0));
  m_markup[0] = 0;  // an empty markup is still a terminated text
  m_write = m_markup;
  IterateScreenLayout(layout, kIterationWrite);
  if (_gpKelViewer) {
    // Three arguments follow the count, and a null argument is sent as an empty text. The markup
    // is freed right after this call, so the pointer is good only while the call runs.
    _gpKelViewer->NewCallFunction("cmdProc", nullptr, nullptr, 3, "LoadWidget", m_markup,
                                  argument ? argument : "");
  }
  FreeMarkup();
}
