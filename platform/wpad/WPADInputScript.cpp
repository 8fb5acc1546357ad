// Parsing of input scripts. Numbers are read with std::from_chars, so the host's locale never
// changes what a script means. The text is read in place (words are views into it) and the events
// go to host memory: a long script takes nothing from the game's heaps.
#include "platform/wpad/WPADInputScript.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/wpad/pad.h"
#include "platform/wpad/wpad.h"

namespace {

// Pairs a script word with the constant it stands for. The text must be lower case, because
// SameWord folds the script's word and not this one.
struct Name {
  const char* text;
  int32_t value;
};

// The 13 names accepted after a remote's "down" and "up". C and Z parse whatever is attached,
// since the parser keeps no record of earlier "attach" events.
const Name kRemoteButtons[] = {
    {"a", WPAD_BUTTON_A},       {"b", WPAD_BUTTON_B},         {"1", WPAD_BUTTON_1},
    {"2", WPAD_BUTTON_2},       {"plus", WPAD_BUTTON_PLUS},   {"minus", WPAD_BUTTON_MINUS},
    {"home", WPAD_BUTTON_HOME}, {"up", WPAD_BUTTON_UP},       {"down", WPAD_BUTTON_DOWN},
    {"left", WPAD_BUTTON_LEFT}, {"right", WPAD_BUTTON_RIGHT}, {"c", WPAD_BUTTON_C},
    {"z", WPAD_BUTTON_Z},
};
const Name kPadButtons[] = {
    {"a", PAD_BUTTON_A},       {"b", PAD_BUTTON_B},         {"x", PAD_BUTTON_X},
    {"y", PAD_BUTTON_Y},       {"z", PAD_TRIGGER_Z},        {"l", PAD_TRIGGER_L},
    {"r", PAD_TRIGGER_R},      {"start", PAD_BUTTON_START}, {"up", PAD_BUTTON_UP},
    {"down", PAD_BUTTON_DOWN}, {"left", PAD_BUTTON_LEFT},   {"right", PAD_BUTTON_RIGHT},
};
const Name kAttachments[] = {{"none", WPAD_DEV_CORE},
                             {"nunchuk", WPAD_DEV_FREESTYLE},
                             {"classic", WPAD_DEV_CLASSIC},
                             {"unknown", WPAD_DEV_UNKNOWN}};
const Name kErrors[] = {
    {"none", WPAD_ERR_NONE}, {"busy", WPAD_ERR_BUSY}, {"transfer", WPAD_ERR_TRANSFER}};

// A word of the script as an error message shows it: in quotes, and cut after 40 characters (a
// file that is no script may hold a single word of megabytes).
std::string Quote(std::string_view word) {
  // A word of exactly 40 characters is shown whole, while one of 41 shows its first 40 followed by
  // "..." inside the quotes.
  constexpr size_t kShown = 40;
  std::string quoted(1, '\'');
  quoted.append(word.substr(0, kShown));
  quoted.append(word.size() <= kShown ? "'" : "...'");
  return quoted;
}

// Words are compared without regard to case and without copying them.
bool SameWord(std::string_view word, std::string_view lower) {
  if (word.size() != lower.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 become where char is signed.
    if (std::tolower(static_cast<unsigned char>(word[i])) != lower[i]) return false;
  }
  return true;
}

// Makes a folded copy, used for the action word, which is then compared several times and repeated
// in messages. Messages built with Quote keep the spelling of the script instead.
std::string Lower(std::string_view word) {
  std::string s(word);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Linear search of one of the name tables, whose length N is deduced from the array. When no name
// matches, *value keeps what it held.
template <size_t N>
bool Find(const Name (&names)[N], std::string_view word, int32_t* value) {
  for (const Name& n : names) {
    if (SameWord(word, n.text)) {
      *value = n.value;
      return true;
    }
  }
  return false;
}

// Accepts a word only when the whole of it is decimal digits that fit 32 bits. std::from_chars
// takes no sign for an unsigned type, so "-1" fails, and 4294967296 fails as out of range. A word
// such as "12x" returns false although *value has already become 12, so callers must not use the
// value after a failure.
bool ParseUnsigned(std::string_view word, uint32_t* value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, *value);
  return ec == std::errc() && ptr == end;
}

// Reads a whole number with both bounds included. Unlike ParseUnsigned it works on a local copy,
// so *value changes only on success. "0.5" fails because reading stops at the point, before the
// end of the word.
bool ParseInt(std::string_view word, int32_t min, int32_t max, int32_t* value) {
  const char* end = word.data() + word.size();
  int32_t v = 0;
  auto [ptr, ec] = std::from_chars(word.data(), end, v);
  if (ec != std::errc() || ptr != end || v < min || v > max) return false;
  *value = v;
  return true;
}

bool ParseFloat(std::string_view word, float min, float max, float* value) {
  const char* end = word.data() + word.size();
  float v = 0;
  auto [ptr, ec] = std::from_chars(word.data(), end, v);
  // std::from_chars accepts "nan" and "inf". NaN compares false against both bounds, so without
  // the isfinite test it would pass as a number in range. The ptr test turns away "0,5", where
  // reading stops at the comma.
  if (ec != std::errc() || ptr != end || !std::isfinite(v) || v < min || v > max) return false;
  *value = v;
  return true;
}

// The words of one line, a comment dropped. A line has at most kMaxWords words that matter; more
// only make the line wrong, so the count goes on while the views stop.
constexpr size_t kMaxWords = 20;
// Holds views into the script's text, so it must not outlive that text. The count may exceed
// kMaxWords while the array does not grow: ParseAction has to refuse such a line before it indexes
// words by count.
struct LineWords {
  std::string_view word[kMaxWords];
  size_t count = 0;
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  std::string_view operator[](size_t i) const { return word[i]; }
};

// Newline is absent because Parse has already split the text there. Carriage return counts as
// space, so lines ending in CR LF read the same as those ending in LF.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

LineWords Words(std::string_view line) {
  // Without a '#', find returns npos and substr keeps the whole line. A '#' also cuts in the
  // middle of a word: "A#x" leaves "A".
  line = line.substr(0, line.find('#'));
  LineWords words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    // Spaces at the end of the line leave start equal to i, and no empty word may be counted for
    // them.
    if (i > start) {
      if (words.count < kMaxWords) words.word[words.count] = line.substr(start, i - start);
      ++words.count;
    }
  }
  return words;
}

// Splits a word such as "pad3" into the kind of device and the channel, here pad = true and
// channel = 3. The size tests demand at least one character after the prefix, so a bare "pad" is
// unknown.
bool ParseDevice(std::string_view word, WPADScriptEvent* e) {
  std::string_view digits;
  if (word.size() > 6 && SameWord(word.substr(0, 6), "remote")) {
    e->pad = false;
    digits = word.substr(6);
  } else if (word.size() > 3 && SameWord(word.substr(0, 3), "pad")) {
    e->pad = true;
    digits = word.substr(3);
  } else {
    return false;
  }
  // Exactly one digit from 0 to 3 is allowed, which rejects "remote10" and keeps the channel a
  // valid index into the four remotes or ports.
  if (digits.size() != 1 || digits[0] < '0' || digits[0] > '3') return false;
  e->channel = digits[0] - '0';
  return true;
}

// Parses the action and its values; returns an empty string or what is wrong.
std::string ParseAction(const LineWords& w, WPADScriptEvent* e) {
  if (w.size() < 3) return "missing action after " + Quote(w[1]);
  // Must come before the loops below, which index w up to its count. Twenty words leave room for
  // 17 values, more than the 13 remote buttons.
  if (w.size() > kMaxWords) return "more than " + std::to_string(kMaxWords) + " words";
  const std::string action = Lower(w[2].substr(0, 16));  // no action name is longer
  const size_t values = w.size() - 3;
  // The helpers from here on return an empty string for success, the same convention as
  // ParseAction itself, so their results can be returned directly.
  auto count = [&](size_t n) -> std::string {
    if (values == n) return "";
    return "'" + action + "' takes " + std::to_string(n) + (n == 1 ? " value" : " values") +
           ", not " + std::to_string(values);
  };
  // Checks the number of values before reading any, so w[3 + i] exists for each. Values are
  // written straight into the event; after a failure the event may be half filled, but Parse
  // discards it.
  auto floats = [&](float* out[], size_t n, float min, float max) -> std::string {
    if (std::string wrong = count(n); !wrong.empty()) return wrong;
    for (size_t i = 0; i < n; ++i) {
      if (!ParseFloat(w[3 + i], min, max, out[i])) {
        std::ostringstream m;
        m << Quote(w[3 + i]) << " is not a number from " << min << " to " << max;
        return m.str();
      }
    }
    return "";
  };
  // Both values share one range, chosen by the caller so that they fit the port's fields: -128 to
  // 127 for the int8_t sticks, 0 to 255 for the uint8_t triggers.
  auto ints = [&](int32_t min, int32_t max) -> std::string {
    if (std::string wrong = count(2); !wrong.empty()) return wrong;
    int32_t* out[2] = {&e->ix, &e->iy};
    for (size_t i = 0; i < 2; ++i) {
      if (!ParseInt(w[3 + i], min, max, out[i])) {
        return Quote(w[3 + i]) + " is not a whole number from " + std::to_string(min) + " to " +
               std::to_string(max);
      }
    }
    return "";
  };
  auto word = [&](const auto& names, const char* what) -> std::string {
    if (std::string wrong = count(1); !wrong.empty()) return wrong;
    if (!Find(names, w[3], &e->value)) {
      return "unknown " + std::string(what) + " " + Quote(w[3]);
    }
    return "";
  };

  if (action == "connect" || action == "disconnect") {
    e->action = action == "connect" ? WPADScriptAction::Connect : WPADScriptAction::Disconnect;
    return count(0);
  }
  if (action == "down" || action == "up") {
    e->action = action == "down" ? WPADScriptAction::Down : WPADScriptAction::Up;
    if (values == 0) return "'" + action + "' needs at least one button";
    // All buttons of the line are gathered into one mask, so naming a button twice changes
    // nothing. The table depends on e->pad, which ParseDevice has set before: START is unknown for
    // a remote, HOME for a pad.
    for (size_t i = 3; i < w.size(); ++i) {
      int32_t bit = 0;
      bool known = e->pad ? Find(kPadButtons, w[i], &bit) : Find(kRemoteButtons, w[i], &bit);
      if (!known) {
        return "unknown button " + Quote(w[i]) + " for a " + (e->pad ? "pad" : "remote");
      }
      e->buttons |= static_cast<uint32_t>(bit);
    }
    return "";
  }
  // Each path through this block returns, so the code after it deals with pads only. That is why
  // "stick" appears twice: fractions from -1 to 1 for a remote, whole numbers for a pad.
  if (!e->pad) {
    if (action == "pointer") {
      // Tested before the count of values, since "off" is the one form that takes a single word.
      if (values == 1 && SameWord(w[3], "off")) {
        e->action = WPADScriptAction::PointerOff;
        return "";
      }
      e->action = WPADScriptAction::Pointer;
      float* out[] = {&e->x, &e->y};
      // Checked ahead of floats, whose general message about the count would not mention "off".
      if (values != 2) return "'pointer' takes X Y (each -1 to 1) or 'off'";
      return floats(out, 2, -1.0f, 1.0f);
    }
    if (action == "stick") {
      e->action = WPADScriptAction::Stick;
      float* out[] = {&e->x, &e->y};
      return floats(out, 2, -1.0f, 1.0f);
    }
    if (action == "accel") {
      e->action = WPADScriptAction::Accel;
      float* out[] = {&e->x, &e->y, &e->z};
      return floats(out, 3, -8.0f, 8.0f);
    }
    if (action == "attach") {
      e->action = WPADScriptAction::Attach;
      return word(kAttachments, "attachment");
    }
    if (action == "battery") {
      e->action = WPADScriptAction::Battery;
      if (std::string wrong = count(1); !wrong.empty()) return wrong;
      if (!ParseInt(w[3], 0, 4, &e->value)) {
        return "battery level " + Quote(w[3]) + " is not 0 to 4";
      }
      return "";
    }
    if (action == "error") {
      e->action = WPADScriptAction::Error;
      return word(kErrors, "error");
    }
    return "unknown action " + Quote(w[2]) + " for a remote";
  }
  if (action == "stick" || action == "cstick") {
    e->action = action == "stick" ? WPADScriptAction::Stick : WPADScriptAction::CStick;
    return ints(-128, 127);
  }
  if (action == "triggers") {
    e->action = WPADScriptAction::Triggers;
    return ints(0, 255);
  }
  return "unknown action " + Quote(w[2]) + " for a pad";
}

}  // namespace

// Works line by line: split into words, then frame, device and action, each able to end the parse
// with a message. Events collect in a local list that is moved into m_events only when every line
// was good, so a script is taken whole or not at all.
bool WPADInputScript::Parse(std::string_view text, std::string* error) {
  m_events.clear();
  HostVector<WPADScriptEvent> events;
  int number = 0;
  uint32_t lastFrame = 0;
  auto fail = [&](const std::string& what) {
    if (error != nullptr) *error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // The last line may lack a newline. Then end is the text's size, and at becomes one more,
    // which ends the loop.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Counted before blank and comment lines are skipped, so the number matches what an editor
    // shows.
    ++number;
    const LineWords w = Words(line);
    if (w.empty()) continue;
    // A new event for each line: fields its action does not set stay zero, and the button mask
    // starts empty.
    WPADScriptEvent e;
    e.line = number;
    if (!ParseUnsigned(w[0], &e.frame)) {
      return fail(Quote(w[0]) + " is not a frame number");
    }
    // Equal frames are allowed and keep the order of their lines. Because frames never fall, the
    // last event also has the highest frame, which WPADHostLoadScript relies on.
    if (e.frame < lastFrame) {
      return fail("frame " + std::to_string(e.frame) + " comes after frame " +
                  std::to_string(lastFrame));
    }
    if (w.size() < 2) return fail("missing device after the frame");
    if (!ParseDevice(w[1], &e)) {
      return fail("unknown device " + Quote(w[1]) + " (remote0 to remote3, pad0 to pad3)");
    }
    if (std::string wrong = ParseAction(w, &e); !wrong.empty()) return fail(wrong);
    lastFrame = e.frame;
    events.push_back(e);
  }
  m_events = std::move(events);
  return true;
}
