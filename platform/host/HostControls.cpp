/*
 * Turns lines of text such as "key:Space remote:A" into bindings from a host input to its targets,
 * and finds a binding by its input. The constructor applies the built-in text, and later Apply or
 * ApplyFile calls lay their lines over what is there, so a text needs to name just the inputs it
 * changes. Apply splits a line into words, ParseSource reads the first and ParseTarget looks up
 * the others in kTargets. A failure gives a message and leaves the bindings as they were, because
 * Apply works on a copy until the whole text has parsed.
 */
#include "platform/host/HostControls.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/wpad/pad.h"
#include "platform/wpad/wpad.h"

namespace {

// Both the size check and the stack buffer in ApplyFile use this limit. The error message there
// spells out 64 KiB, so change the two together.
constexpr uint64_t kControlsFileLimit = 64 * 1024;

// Goes through the same parser as a user's file, so a mistake here would make the constructor's
// Apply fail and leave no bindings. The capitals in target names are fine, as names are compared
// without case.
const char kDefaultControls[] =
    "# keyboard: the remote and its nunchuk\n"
    "key:Space          remote:A\n"
    "key:Backspace      remote:B\n"
    "key:1              remote:1\n"
    "key:2              remote:2\n"
    "key:=              remote:PLUS\n"
    "key:-              remote:MINUS\n"
    "key:H              remote:HOME\n"
    "key:Up             remote:UP\n"
    "key:Down           remote:DOWN\n"
    "key:Left           remote:LEFT\n"
    "key:Right          remote:RIGHT\n"
    "key:Tab            remote:SHAKE\n"
    "key:W              nunchuk:UP\n"
    "key:A              nunchuk:LEFT\n"
    "key:S              nunchuk:DOWN\n"
    "key:D              nunchuk:RIGHT\n"
    "key:C              nunchuk:C\n"
    "key:Z              nunchuk:Z\n"
    "# the window\n"
    "key:F11            window:FULLSCREEN\n"
    "key:F12            window:SCREENSHOT\n"
    "# mouse: it points the remote at the picture\n"
    "mouse:left         remote:A\n"
    "mouse:right        remote:B\n"
    "# game controller: the remote, its nunchuk and the controller port\n"
    "button:a           remote:A pad:A\n"
    "button:b           remote:B pad:B\n"
    "button:x           remote:1 pad:X\n"
    "button:y           remote:2 pad:Y\n"
    "button:start       remote:PLUS pad:START\n"
    "button:back        remote:MINUS\n"
    "button:guide       remote:HOME\n"
    "button:dpup        remote:UP pad:UP\n"
    "button:dpdown      remote:DOWN pad:DOWN\n"
    "button:dpleft      remote:LEFT pad:LEFT\n"
    "button:dpright     remote:RIGHT pad:RIGHT\n"
    "button:leftshoulder nunchuk:C pad:Z\n"
    "button:rightshoulder remote:SHAKE\n"
    "axis:leftx         nunchuk:STICK-X pad:STICK-X\n"
    "axis:lefty         nunchuk:STICK-Y pad:STICK-Y\n"
    "axis:rightx        remote:POINTER-X pad:CSTICK-X\n"
    "axis:righty        remote:POINTER-Y pad:CSTICK-Y\n"
    "axis:lefttrigger   nunchuk:Z pad:TRIGGER-L\n"
    "axis:righttrigger  pad:TRIGGER-R\n";

// One target word, "device:name", and what it stands for. A new target needs a row in kTargets to
// be accepted in a controls text.
struct TargetName {
  const char* device;
  const char* name;
  HostControlTarget target;
  // The button's mask for the button targets, from the WPAD or the PAD set according to the
  // device; 0 for the other targets.
  uint32_t bits;
  bool axis;  // an axis target (only an axis may drive it)
};

// The names are split at the colon, so "remote:A" matches the row "remote", "a". The word "none"
// has no row, because Apply handles it before looking here.
const TargetName kTargets[] = {
    {"remote", "a", HostControlTarget::RemoteButton, WPAD_BUTTON_A, false},
    {"remote", "b", HostControlTarget::RemoteButton, WPAD_BUTTON_B, false},
    {"remote", "1", HostControlTarget::RemoteButton, WPAD_BUTTON_1, false},
    {"remote", "2", HostControlTarget::RemoteButton, WPAD_BUTTON_2, false},
    {"remote", "plus", HostControlTarget::RemoteButton, WPAD_BUTTON_PLUS, false},
    {"remote", "minus", HostControlTarget::RemoteButton, WPAD_BUTTON_MINUS, false},
    {"remote", "home", HostControlTarget::RemoteButton, WPAD_BUTTON_HOME, false},
    {"remote", "up", HostControlTarget::RemoteButton, WPAD_BUTTON_UP, false},
    {"remote", "down", HostControlTarget::RemoteButton, WPAD_BUTTON_DOWN, false},
    {"remote", "left", HostControlTarget::RemoteButton, WPAD_BUTTON_LEFT, false},
    {"remote", "right", HostControlTarget::RemoteButton, WPAD_BUTTON_RIGHT, false},
    {"remote", "shake", HostControlTarget::Shake, 0, false},
    {"remote", "pointer-x", HostControlTarget::PointerX, 0, true},
    {"remote", "pointer-y", HostControlTarget::PointerY, 0, true},
    {"nunchuk", "c", HostControlTarget::NunchukButton, WPAD_BUTTON_C, false},
    {"nunchuk", "z", HostControlTarget::NunchukButton, WPAD_BUTTON_Z, false},
    {"nunchuk", "up", HostControlTarget::NunchukUp, 0, false},
    {"nunchuk", "down", HostControlTarget::NunchukDown, 0, false},
    {"nunchuk", "left", HostControlTarget::NunchukLeft, 0, false},
    {"nunchuk", "right", HostControlTarget::NunchukRight, 0, false},
    {"nunchuk", "stick-x", HostControlTarget::NunchukStickX, 0, true},
    {"nunchuk", "stick-y", HostControlTarget::NunchukStickY, 0, true},
    {"pad", "a", HostControlTarget::PadButton, PAD_BUTTON_A, false},
    {"pad", "b", HostControlTarget::PadButton, PAD_BUTTON_B, false},
    {"pad", "x", HostControlTarget::PadButton, PAD_BUTTON_X, false},
    {"pad", "y", HostControlTarget::PadButton, PAD_BUTTON_Y, false},
    {"pad", "z", HostControlTarget::PadButton, PAD_TRIGGER_Z, false},
    {"pad", "l", HostControlTarget::PadButton, PAD_TRIGGER_L, false},
    {"pad", "r", HostControlTarget::PadButton, PAD_TRIGGER_R, false},
    {"pad", "start", HostControlTarget::PadButton, PAD_BUTTON_START, false},
    {"pad", "up", HostControlTarget::PadButton, PAD_BUTTON_UP, false},
    {"pad", "down", HostControlTarget::PadButton, PAD_BUTTON_DOWN, false},
    {"pad", "left", HostControlTarget::PadButton, PAD_BUTTON_LEFT, false},
    {"pad", "right", HostControlTarget::PadButton, PAD_BUTTON_RIGHT, false},
    {"pad", "stick-x", HostControlTarget::PadStickX, 0, true},
    {"pad", "stick-y", HostControlTarget::PadStickY, 0, true},
    {"pad", "cstick-x", HostControlTarget::PadCStickX, 0, true},
    {"pad", "cstick-y", HostControlTarget::PadCStickY, 0, true},
    {"pad", "trigger-l", HostControlTarget::PadTriggerL, 0, true},
    {"pad", "trigger-r", HostControlTarget::PadTriggerR, 0, true},
    {"window", "screenshot", HostControlTarget::Screenshot, 0, false},
    {"window", "fullscreen", HostControlTarget::Fullscreen, 0, false},
};

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, which a plain char above 127
    // can be; hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A word as an error message shows it: quoted and cut after 40 characters.
std::string Quote(std::string_view word) {
  std::string quoted(1, '\'');
  quoted.append(word.substr(0, 40));
  quoted.append(word.size() <= 40 ? "'" : "...'");
  return quoted;
}

// Counting '\r' as space lets files with CRLF line ends parse. '\n' is absent because Apply has
// already cut the text into lines.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Parses "kind:name" into a source; an empty string or what is wrong.
std::string ParseSource(std::string_view word, HostControlBinding* b) {
  const size_t colon = word.find(':');
  // Refuses a word with no colon and one with nothing after it, such as "key:".
  if (colon == std::string_view::npos || colon + 1 >= word.size()) {
    return "a source is key:NAME, mouse:NAME, button:NAME or axis:NAME, not " + Quote(word);
  }
  const std::string_view kind = word.substr(0, colon);
  char name[64];
  const std::string_view rest = word.substr(colon + 1);
  // Leaves room for the terminator: 63 characters fit, 64 are refused.
  if (rest.size() >= sizeof name) return "unknown source " + Quote(word);
  // Spaces separate words in the controls text, so a key name with a space is written with '_':
  // "key:Left_Shift" becomes "Left Shift", the name SDL knows. The copy also gives SDL the
  // terminated string that a string_view can't promise.
  for (size_t i = 0; i < rest.size(); ++i) name[i] = rest[i] == '_' ? ' ' : rest[i];
  name[rest.size()] = '\0';
  if (SameNoCase(kind, "key")) {
    b->source = HostControlSource::Key;
    // SDL returns SDL_SCANCODE_UNKNOWN for a name it doesn't know, which is reported rather than
    // bound.
    b->code = SDL_GetScancodeFromName(name);
    if (b->code == SDL_SCANCODE_UNKNOWN) return "unknown key " + Quote(rest);
  } else if (SameNoCase(kind, "mouse")) {
    b->source = HostControlSource::Mouse;
    if (SameNoCase(rest, "left")) {
      b->code = SDL_BUTTON_LEFT;
    } else if (SameNoCase(rest, "middle")) {
      b->code = SDL_BUTTON_MIDDLE;
    } else if (SameNoCase(rest, "right")) {
      b->code = SDL_BUTTON_RIGHT;
    } else {
      return "unknown mouse button " + Quote(rest) + " (left, middle or right)";
    }
  } else if (SameNoCase(kind, "button")) {
    b->source = HostControlSource::Button;
    b->code = SDL_GameControllerGetButtonFromString(name);
    if (b->code == SDL_CONTROLLER_BUTTON_INVALID) {
      return "unknown game controller button " + Quote(rest);
    }
  } else if (SameNoCase(kind, "axis")) {
    b->source = HostControlSource::Axis;
    b->code = SDL_GameControllerGetAxisFromString(name);
    if (b->code == SDL_CONTROLLER_AXIS_INVALID)
      return "unknown game controller axis " + Quote(rest);
  } else {
    return "a source is key:NAME, mouse:NAME, button:NAME or axis:NAME, not " + Quote(word);
  }
  return "";
}

// Looks up "device:name" in kTargets and fills in action, or returns what is wrong and leaves
// action untouched. An empty string means success, as with ParseSource.
std::string ParseTarget(std::string_view word, bool fromAxis, HostControlAction* action) {
  const size_t colon = word.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view device = word.substr(0, colon), name = word.substr(colon + 1);
    for (const TargetName& t : kTargets) {
      if (!SameNoCase(device, t.device) || !SameNoCase(name, t.name)) continue;
      // The reverse is allowed: an axis may drive a button target, as the default
      // "axis:lefttrigger nunchuk:Z" does.
      if (t.axis && !fromAxis) return Quote(word) + " needs an axis to drive it";
      action->target = t.target;
      action->bits = t.bits;
      return "";
    }
  }
  return "unknown target " + Quote(word);
}

}  // namespace

const char* HostDefaultControlsText() { return kDefaultControls; }

HostControls::HostControls() {
  std::string error;
  // Starts the bindings off with the defaults. A constructor has no result to return, so a failure
  // would go unreported here.
  const bool parsed = Apply(kDefaultControls, &error);
  (void)parsed;  // the defaults parse; the controls tests check it
}

// Returns null for an input with no binding. An input set to "none" does have one, with a count of
// 0, so callers must handle both. The pointer leads into m_bindings; don't keep it past another
// Apply.
const HostControlBinding* HostControls::Find(HostControlSource source, int code) const {
  for (const HostControlBinding& b : m_bindings) {
    if (b.source == source && b.code == code) return &b;
  }
  return nullptr;
}

bool HostControls::Apply(std::string_view text, std::string* error) {
  HostVector<HostControlBinding> bindings = m_bindings;
  int number = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // Steps over the '\n'. For a last line without one, this lands past the end and the loop
    // stops.
    at = end + 1;
    // Counts blank and comment lines too, so the number in a message matches the line in the file.
    ++number;
    // Without a '#', find gives npos and substr keeps the whole line. A '#' starts a comment even
    // inside a word, so it can't be part of a name.
    line = line.substr(0, line.find('#'));
    // One source and up to kMaxActions targets. The words are views into text, so nothing is
    // copied here.
    std::string_view words[1 + HostControlBinding::kMaxActions];
    size_t count = 0;
    for (size_t i = 0; i < line.size();) {
      while (i < line.size() && IsSpace(line[i])) ++i;
      const size_t start = i;
      while (i < line.size() && !IsSpace(line[i])) ++i;
      // Reached with no word when the line ends in spaces; without this check an empty word would
      // be stored.
      if (i == start) continue;
      // Tested before storing, which keeps the write below inside the array. It also bounds the
      // binding's actions, which are filled from these words later.
      if (count == std::size(words)) {
        if (error) {
          *error = "line " + std::to_string(number) + ": more than " +
                   std::to_string(HostControlBinding::kMaxActions) + " targets";
        }
        return false;
      }
      words[count++] = line.substr(start, i - start);
    }
    if (count == 0) continue;
    auto fail = [&](const std::string& what) {
      if (error) *error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    HostControlBinding binding{};
    if (std::string wrong = ParseSource(words[0], &binding); !wrong.empty()) return fail(wrong);
    if (count < 2) return fail("missing target after " + Quote(words[0]) + " (or none)");
    // "none" counts only as the sole target. Beside others it goes to ParseTarget and fails as an
    // unknown target.
    if (!(count == 2 && SameNoCase(words[1], "none"))) {
      for (size_t i = 1; i < count; ++i) {
        // The slot is counted before it is parsed. That does no harm on failure, since the whole
        // binding is then dropped.
        HostControlAction& action = binding.actions[binding.count++];
        if (std::string wrong =
                ParseTarget(words[i], binding.source == HostControlSource::Axis, &action);
            !wrong.empty()) {
          return fail(wrong);
        }
      }
    }
    bool replaced = false;
    for (HostControlBinding& b : bindings) {
      if (b.source == binding.source && b.code == binding.code) {
        // The new line replaces the old binding whole and doesn't add to it: after "key:Space
        // remote:B", Space no longer gives A. Within one text the last line for an input wins.
        b = binding;
        replaced = true;
      }
    }
    if (!replaced) bindings.push_back(binding);
  }
  // Reached once every line has parsed; an empty text gets here too and changes nothing.
  m_bindings = std::move(bindings);
  return true;
}

bool HostControls::ApplyFile(const char* path, std::string* error) {
  // A null path becomes an empty name, which stat refuses, so it ends in the ordinary "cannot
  // read" message.
  const std::string name = path != nullptr ? path : "";
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  struct stat info {};
  if (stat(name.c_str(), &info) != 0) {
    return fail("cannot read the controls file " + name + ": " + std::strerror(errno));
  }
  // Checked before opening, because opening a named pipe could block until something writes to it.
  // stat follows links, so a link to a regular file is accepted.
  if (!S_ISREG(info.st_mode)) return fail("the controls file " + name + " is not a regular file");
  // A file of exactly 65536 bytes passes; one byte more is refused.
  if (uint64_t(info.st_size) > kControlsFileLimit) {
    return fail("the controls file " + name + " has more than the 64 KiB it may have");
  }
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    return fail("cannot read the controls file " + name + ": " + std::strerror(errno));
  }
  char text[kControlsFileLimit];
  const size_t size = std::fread(text, 1, sizeof text, file);
  // Must be asked before fclose, after which the stream can't be used.
  const bool bad = std::ferror(file) != 0;
  std::fclose(file);
  if (bad) return fail("cannot read the controls file " + name);
  if (!Apply(std::string_view(text, size), error)) {
    if (error) *error = name + ": " + *error;
    return false;
  }
  return true;
}
