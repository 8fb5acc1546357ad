/*
 * Turns a "qd:" name into the text a movie shows and fills in the tokens that game texts carry.
 * GetVariable splits the name, looks the key up, copies the text to a working buffer, runs it
 * through UIQDSubstitutionStrings and converts it to UTF-8; GetQuickdataText stops after the
 * lookup. The replacer picks one token form, builds its result in a QDResult and copies it back
 * only when something was replaced. The result buffer and the keyboard source are shared by all
 * calls, so calls must not overlap.
 */
#include "ui/core/UIQDTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/StdC.h"
#include "base/StringFunctions.h"
#include "base/memory/FPHeap.h"
#include "game/app/EGlobal.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIStrings.h"

namespace {

// The on-screen keyboard's current text, as the screens installed it.
const unsigned short* (*s_keyboardEntry)() = nullptr;

// Only the length is checked against this: "qd:a:b" has 6 characters and is turned away, while a
// longer name without its colons still reaches QDSplit.
constexpr int kQDMinName = 7;
constexpr int kQDLast = UIQDTarget::kTextSize - 1;

// The result of a substitution: at most 4095 units and the terminator.
struct QDResult {
  unsigned short units[UIQDTarget::kTextSize];
  int length = 0;
  // Units past the 4095th are dropped, so callers need not check for room and the terminator keeps
  // its place.
  void Put(unsigned short unit) {
    if (length < kQDLast) units[length++] = unit;
  }
  void Append(const unsigned short* text) {
    // A null text adds nothing; absent arguments rely on that.
    for (int i = 0; text && text[i] && length < kQDLast; ++i) units[length++] = text[i];
  }
  // The format must take one int. 32 bytes are ample for the table's "%d" and "%02d", as an int
  // needs at most 11 characters.
  void AppendNumber(int value, const char* format) {
    char digits[32];
    std::snprintf(digits, sizeof digits, format, value);
    for (int i = 0; digits[i] && length < kQDLast; ++i) units[length++] = (unsigned char)digits[i];
  }
  bool Full() const { return length >= kQDLast; }
};

// The key's text for a table: NewUIStrings, PDAStrings and HUDStrings are UI strings; "HouseData"
// keys are house names (EGlobal::HouseNameText).
bool QDTableText(const char* table, const char* key, bool withHud, const unsigned short** text) {
  *text = nullptr;
  if (std::strcmp(table, "NewUIStrings") == 0 || std::strcmp(table, "PDAStrings") == 0 ||
      (withHud && std::strcmp(table, "HUDStrings") == 0)) {
    *text = UIGetNewUIString(key).c_str();
    return true;
  }
  if (std::strcmp(table, "HouseData") != 0) return false;
  *text = EGlobal::HouseNameText(key).c_str();
  return true;
}

// "qd:" table ":" field ":" key: the table after the first colon, the key after the third; each cut
// to 127 characters.
void QDSplit(const char* name, char (&table)[UIQDTarget::kSegmentLength + 1],
             char (&key)[UIQDTarget::kSegmentLength + 1]) {
  // Both outputs start empty, so a name that lacks colons leaves valid texts.
  // "qd:NewUIStrings:any:HelloKey" gives "NewUIStrings" and "HelloKey"; "qd:NewUIStrings" gives
  // the table and an empty key. The key runs to the name's end, further colons included.
  table[0] = key[0] = 0;
  const char* first = std::strchr(name, ':');
  if (!first) return;
  const char* second = std::strchr(first + 1, ':');
  const char* tableEnd = second ? second : first + 1 + std::strlen(first + 1);
  size_t n = std::min<size_t>(size_t(tableEnd - first - 1), UIQDTarget::kSegmentLength);
  std::memcpy(table, first + 1, n);
  table[n] = 0;
  const char* third = second ? std::strchr(second + 1, ':') : nullptr;
  if (!third) return;
  n = std::min<size_t>(std::strlen(third + 1), UIQDTarget::kSegmentLength);
  std::memcpy(key, third + 1, n);
  key[n] = 0;
}

// Needs no length for the text: its terminator differs from every token character, so the
// comparison ends there at the latest.
bool QDMatches(const unsigned short* text, const char* token) {
  for (int i = 0; token[i]; ++i) {
    if (text[i] != (unsigned char)token[i]) return false;
  }
  return true;
}

enum QDValueKind { kQDString, kQDInt, kQDKeyboard };
struct QDToken {
  const char* token;
  QDValueKind kind;
  // The UIDB record to read, null for the keyboard kind; the format is used by the int kind alone.
  const char* record;
  const char* format;
};
// Each token includes its closing bracket, so none is the start of another and the order does not
// matter: "<money>" fails against "<money2>" at the "2".
const QDToken kQDTokens[] = {
    {"<money2>", kQDString, "tukoleonsP2", nullptr},
    {"<money>", kQDString, "tukoleons", nullptr},
    {"<kb_first_name>", kQDKeyboard, nullptr, nullptr},
    {"<kb_last_name>", kQDString, "Player1LastName", nullptr},
    {"<kb_current>", kQDKeyboard, nullptr, nullptr},
    {"<motive_name>", kQDString, "Motive_Name", nullptr},
    {"<hour>", kQDInt, "hours", "%d"},
    {"<hours24>", kQDInt, "hours24", "%02d"},
    {"<minutes>", kQDInt, "mins", "%02d"},
    {"<seconds>", kQDInt, "secs", "%02d"},
    {"<meridian>", kQDString, "meridian", nullptr},
    {"<dayofweek>", kQDString, "dayofweek", nullptr},
    {"<custom_subst_1>", kQDString, "Custom_Subst_1", nullptr},
    {"<custom_subst_2>", kQDString, "Custom_Subst_2", nullptr},
    {"<PartTime>", kQDString, "PartTime", nullptr},
    {"<TukName>", kQDString, "TukName", nullptr},
    {"<ChangingDays>", kQDInt, "ChangingDays", "%d"},
    {"<RewardsPts>", kQDString, "RewardsPts", nullptr},
    {"<ObjectsInHouse>", kQDInt, "ObjectsInHouse", "%d"},
    {"<ObjectsIntoInventory>", kQDInt, "ObjectsIntoInventory", "%d"},
    {"<FishQuality>", kQDString, "FishQuality", nullptr},
};

bool QDBraceForm(const unsigned short* text, const unsigned short* first,
                 const unsigned short* second, QDResult& out) {
  // The step of 15 below is 3 for "{0." plus these 12 letters; change them together.
  static const char kFirstName[] = "TukFirstName";
  bool replaced = false;
  int i = 0;
  while (text[i] && !out.Full()) {
    const unsigned short c = text[i];
    // A brace, a digit and a full stop open a token; the checks stop at the text's end.
    if (c == '{' && text[i + 1] && text[i + 2] == '.') {
      const unsigned short digit = text[i + 1];
      if (digit == '0' && QDMatches(text + i + 3, kFirstName)) {
        out.Append(UIDB::UIDBGetString("Player1FirstName"));
        replaced = true;
        // Brace, digit, full stop, the 12 letters and the one character after them (normally the
        // closing brace), unless the text ends there.
        i += 15;
        if (text[i]) ++i;
        continue;
      }
      // With "Tom" as the first text, "{1.name}!" gives "Tom!": the words up to the brace are only
      // a note. Without a closing brace the rest of the text is skipped.
      if (digit == '1' || digit == '2') {
        // An absent argument text leaves the token out.
        out.Append(digit == '1' ? first : second);
        replaced = true;
        i += 3;
        while (text[i] && text[i] != '}') ++i;
        if (text[i]) ++i;
        continue;
      }
      // Not a known token: these three units are copied and the rest follows as plain text, so
      // "{3.x}" comes out whole and does not count as replaced.
      out.Put(text[i]);
      out.Put(text[i + 1]);
      out.Put(text[i + 2]);
      i += 3;
      continue;
    }
    out.Put(c);
    ++i;
  }
  return replaced;
}

bool QDAngleForm(const unsigned short* text, QDResult& out) {
  bool replaced = false;
  int i = 0;
  while (text[i] && !out.Full()) {
    const QDToken* match = nullptr;
    if (text[i] == '<') {
      for (const QDToken& token : kQDTokens) {
        if (QDMatches(text + i, token.token)) {
          match = &token;
          break;
        }
      }
    }
    if (!match) {
      out.Put(text[i++]);
      continue;
    }
    switch (match->kind) {
      case kQDString:
        out.Append(UIDB::UIDBGetString(match->record));
        break;
      case kQDInt:
        out.AppendNumber(UIDB::UIDBGetInt(match->record), match->format);
        break;
      case kQDKeyboard:
        if (s_keyboardEntry != nullptr) out.Append(s_keyboardEntry());
        break;
    }
    // Set even when the value was empty, so that the token still disappears from the text.
    replaced = true;
    i += int(std::strlen(match->token));
  }
  return replaced;
}

}  // namespace

UIQDTarget::UIQDTarget() {
  // The order matters: installing a name is refused until UIObjectBaseInit has marked the target
  // bound.
  BindDefaultFunctors();
  m_name = "UIQDTarget";
  UIObjectBaseInit();
  InstallGetVariableCommand("qd:");
}

UIQDTarget::~UIQDTarget() { UIObjectBaseClean(); }

void UIQDTarget::SetKeyboardEntrySource(const unsigned short* (*entry)()) { s_keyboardEntry = entry; }

char* UIQDTarget::GetVariable(const char* name) {
  if (!name || std::strlen(name) < size_t(kQDMinName)) return nullptr;
  // The full 4096 units whatever the text's length, because substitution grows the text in place.
  auto* wide = static_cast<unsigned short*>(TuksKelMalloc(kTextSize * sizeof(unsigned short)));
  if (!wide) return nullptr;
  wide[0] = 0;
  char table[kSegmentLength + 1];
  char key[kSegmentLength + 1];
  QDSplit(name, table, key);
  const unsigned short* text = nullptr;
  if (QDTableText(table, key, false, &text) && text) {
    int n = 0;
    for (; n < kQDLast && text[n]; ++n) wide[n] = text[n];
    wide[n] = 0;
  }
  UIQDSubstitutionStrings(wide, nullptr, nullptr);
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  // 4095 units may need three bytes each: the answer holds what fits, cut at a character's end.
  if (answer) Qv::StdC::CopyUCS2ToUTF8(wide, -1, answer, kAnswerSize);
  TuksKelFreeFunc(wide);
  return answer;
}

unsigned short* UIQDTarget::GetQuickdataText(const char* name) {
  if (!name || std::strlen(name) < size_t(kQDMinName)) return nullptr;
  char table[kSegmentLength + 1];
  char key[kSegmentLength + 1];
  QDSplit(name, table, key);
  const unsigned short* text = nullptr;
  if (!QDTableText(table, key, true, &text)) return nullptr;
  // No copy is made, so unlike GetVariable's answer this must not be freed by the caller.
  return const_cast<unsigned short*>(text);
}

bool UIQDTarget::UIQDSubstitutionStrings(unsigned short* text, const unsigned short* first,
                                         const unsigned short* second) {
  if (!text) return false;
  static QDResult result;
  result.length = 0;
  bool replaced = false;
  // A single "{" anywhere rules out the angle form, even when no brace token matches: "{3.x}
  // <money>" stays as it is.
  if (ewcschr(text, '{')) {
    replaced = QDBraceForm(text, first, second, result);
  } else if (ewcschr(text, '<')) {
    replaced = QDAngleForm(text, result);
  }
  if (!replaced) return false;
  // The length is at most 4095, so the terminator lands inside the caller's 4096 units.
  std::memcpy(text, result.units, size_t(result.length) * sizeof(unsigned short));
  text[result.length] = 0;
  return true;
}
