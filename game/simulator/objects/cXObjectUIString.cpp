// The UI string parser: the dollar tokens of texts shown to the player, expanded for the object
// that runs the tree and the current frame.
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/QuickStringSet.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/NamespaceSelector.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/UIStringParser.h"
#include "game/simulator/objects/cXObject.h"

// Callbacks into the rest of the game. Each use below tests its pointer first, so an unset hook
// leaves the token in the text or falls back to a plain default.
UIStringHooks gUIStringHooks;

namespace {

// The token kinds in the order they are processed.
enum UiToken {
  // The values index kUiTokens, so both lists must keep the same order.
  kUiNeighbor,
  kUiDeadNeighbor,
  kUiMe,
  kUiObject,
  kUiNameLocal,
  kUiLastNameLocal,
  kUiTokenNameLocal,
  kUiOpportunityInteraction,
  kUiLocal,
  kUiMoneyLocal,
  kUiPlayerFunds,
  kUiPlayerName,
  kUiFoodName,
  kUiFoodCostLocal,
  kUiJobName,
  kUiJobDesc,
  kUiJobTrackName,
  kUiBookName,
  kUiCompositionName,
  kUiSkillName,
  kUiTimeLocal,
  kUiDayLocal,
  kUiJobDays,
  kUiPrivateStringTable,
  kUiGradeLocal,
  kUiGS,
  kUiRel,
  kUiTraitName,
  kUiFishName,
  kUiFishWeight,
  kUiFishQuality,
  // Not a token: the number of kinds, which sizes the table and ends the main loop.
  kUiNumTokens,
};

struct UiTokenSpec {
  const char* text;
  // True if numbers such as ":2,1" may follow the word and belong to the token; false if the word
  // alone is replaced.
  bool args;
};
// The size is fixed by the enum, so a forgotten last row would still compile and leave a null
// text.
constexpr UiTokenSpec kUiTokens[kUiNumTokens] = {
    {"$Neighbor", false},
    {"$DeadNeighbor", false},
    {"$Me", false},
    {"$Object", false},
    {"$NameLocal", true},
    {"$LastNameLocal", true},
    {"$TokenNameLocal", true},
    {"$OpportunityInteractionID", true},
    {"$Local", true},
    {"$MoneyLocal", true},
    {"$PlayerFunds", true},
    {"$PlayerName", true},
    {"$FoodName", true},
    {"$FoodCostLocal", true},
    {"$JobName", true},
    {"$JobDesc", true},
    {"$JobTrackName", true},
    {"$BookName", true},
    {"$CompositionName", true},
    {"$SkillName", true},
    {"$TimeLocal", true},
    {"$DayLocal", true},
    {"$JobDays", true},
    {"$GetPrivateStringTable", true},
    {"$GradeLocal", true},
    {"$GS", true},
    {"$Rel", true},
    {"$TraitName", true},
    {"$FishName", true},
    {"$FishWeight", true},
    {"$FishQuality", true},
};

// The placeholder texts have fixed lengths of 9, 20 and 20 characters and stand in for names when
// the caller asks for placeholders.
constexpr const char* kUiShortPlaceholder = "ABCDEFGHI";
constexpr const char* kUiLongPlaceholder = "ABCDEFGHIJKLMNOPQRST";
constexpr const char* kUiTokenPlaceholder = "ABCDEFGHIJ_TOKENNAME";
// Larger than a short can hold, so it is passed on as an int and never stored in a local's
// variable.
constexpr int kUiPlaceholderNumber = 999999;
constexpr short kUiPersonType = 2;
constexpr uint32_t kUiTraitBase = 0x11000000;
constexpr int kUiNumberChars = 32;
// For a 16-bit weight the longest text is "-327.68", seven characters and the terminator.
constexpr int kUiWeightChars = 8;

// Indexed by a day from 0 to 6, so day 0 reads "day_1".
constexpr const char* kUiDayNames[7] = {"day_1", "day_2", "day_3", "day_4",
                                        "day_5", "day_6", "day_7"};
// Shifted by one against the day names: index 0 gives "dayLetter_2" and index 6 wraps round to
// "dayLetter_1".
constexpr const char* kUiDayLetters[7] = {"dayLetter_2", "dayLetter_3", "dayLetter_4",
                                          "dayLetter_5", "dayLetter_6", "dayLetter_7",
                                          "dayLetter_1"};
constexpr const char* kUiQualities[7] = {
    "ui:Quality_Normal",    "ui:Quality_Nice",        "ui:Quality_VeryNice", "ui:Quality_Great",
    "ui:Quality_Excellent", "ui:Quality_Outstanding", "ui:Quality_Perfect"};

// Quick-data tables of the objects database.
constexpr const char* kUiFoodTable = "FoodResult";
// Laid over the raw table rows, so field order and padding must match the data: 2 + 66 bytes put
// the texts at 68, and 44 + 8 more make 120.
struct UiFoodRow {
  BE<int16_t> key;
  uint8_t pad[66];
  BE<uint32_t> texts[11];  // localized-string keys by kind, from byte 68
  uint8_t rest[8];
};
static_assert(sizeof(UiFoodRow) == 120);
constexpr const char* kUiCompositionTable = "CompositionsData";
// These rows are found by their position in the table, not by a key.
struct UiCompositionRow {
  BE<uint32_t> words[2];
  BE<uint32_t> nameKey;
};
static_assert(sizeof(UiCompositionRow) == 12);

BString2 UiWide(const char* text) {
  BString2 s;
  s.assignDebug(text);
  return s;
}

// A person's user name, or an object's catalogue name.
bool UiSelectorName(ObjSelector* selector, bool person, bool feminine, BString2* out) {
  // On false, here and below, the output is untouched and the caller leaves the token in the text.
  if (selector == nullptr) return false;
  if (person) {
    *out = selector->GetUserName();
    return true;
  }
  const unsigned short* name = selector->GetSelectorCatalogName(feminine);
  if (name == nullptr) return false;
  *out = name;
  return true;
}

// Decides from the definition's type word, because a neighbour is known here by its selector and
// there may be no live object to ask.
bool UiIsPersonSelector(ObjSelector* selector) {
  const ObjDefinition* def = selector != nullptr ? selector->GetDefinition() : nullptr;
  return def != nullptr && ObjDefFields::Word(*def, ObjDefFields::kObjectType) == kUiPersonType;
}

// The row of the food key in the objects database's food results, or null.
const UiFoodRow* UiFoodResult(short foodKey) {
  ObjectFolder* folder = GetObjectFolder();
  ERQuickdata* database = folder != nullptr ? folder->GetObjectsDatabase() : nullptr;
  const ERQTable<UiFoodRow>* table = nullptr;
  // The row size is compared before the rows are used as UiFoodRow; with another size the indexing
  // below would step to wrong addresses.
  if (database == nullptr || !database->GetTable(kUiFoodTable, &table) || table == nullptr ||
      table->rowSize != static_cast<int32_t>(sizeof(UiFoodRow)))
    return nullptr;
  const UiFoodRow* rows = table->rows.get();
  // A linear search; if a key occurs twice, the first row wins.
  for (int i = 0; i < table->rowCount; ++i)
    if (rows[i].key == foodKey) return &rows[i];
  return nullptr;
}

void UiMoney(int amount, bool shortForm, BString2* out) {
  unsigned short buffer[kUiNumberChars];
  StringBuffer2 text(buffer, kUiNumberChars);
  MakeMoneyString(text, amount, shortForm);
  *out = text.c_str();
}

void UiNumber(int value, BString2* out) {
  unsigned short buffer[kUiNumberChars];
  StringBuffer2 text(buffer, kUiNumberChars);
  text.appendNum(value);
  *out = text.c_str();
}

// Removes every "<PartTime>" of a job title.
void UiRemovePartTime(BString2* title) {
  const BString2 mark = UiWide("<PartTime>");
  // The search resumes at the same position, because erasing moves the following text there. In
  // "A<PartTime><PartTime>B" both marks are found at 1.
  for (uint32_t at = title->find(mark); at != BString2::npos; at = title->find(mark, at))
    title->erase(at, mark.length());
}

// kUiReplace puts the new text in, kUiLeave keeps this occurrence and looks for the next, and
// kUiStop gives up the kind, so its remaining occurrences stay as they are.
enum UiOutcome { kUiReplace, kUiLeave, kUiStop };

}  // namespace

// Finds the next token at or after `from` and returns its position, or -1 with the outputs
// untouched. For "Job $JobName:2,1!" it returns 4 with length 12, first 2 and second 1.
int ParseOneString(const BString2& text, const BString2& token, int from, int* length, int* first,
                   int* second) {
  if (from < 0) from = 0;
  const uint32_t at = text.find(token, static_cast<uint32_t>(from));
  if (at == BString2::npos) return -1;
  *first = -1;
  *second = -1;
  uint32_t i = at + token.length();
  // Without a digit the value stays -1, which the callers' range checks on locals refuse.
  auto digits = [&](int* value) {
    while (i < text.length() && text[i] >= '0' && text[i] <= '9') {
      *value = (*value < 0 ? 0 : *value) * 10 + (text[i] - '0');
      // The limit is 134217727; ten times that plus 9 is 1342177279, which still fits an int, so
      // clamping after each digit is early enough.
      if (*value > 0x7FFFFFF) *value = 0x7FFFFFF;  // runs of digits cannot overflow
      ++i;
    }
  };
  if (i < text.length() && text[i] == ':') {
    ++i;
    digits(first);
    // The separator counts in the length even if no digit follows; second is then -1.
    if (i < text.length() && (text[i] == ':' || text[i] == ',')) {
      ++i;
      digits(second);
    }
  }
  *length = static_cast<int>(i - at);
  return static_cast<int>(at);
}

void MakeMoneyString(StringBuffer2& out, int amount, bool shortForm) {
  // The text is rebuilt from empty, so whatever the buffer held before is lost.
  out.erase();
  if (gUIStringHooks.moneyString != nullptr) {
    gUIStringHooks.moneyString(amount, shortForm ? 1 : 0, &out);
    return;
  }
  // Without the hook the amount is a plain number and the short form makes no difference.
  out.appendNum(amount);
}

void get_food_replacement_string(short foodKey, short kind, BString2& out) {
  // Cleared first, so each failure below gives an empty text and not the caller's old one.
  out = BString2();
  const UiFoodRow* row = UiFoodResult(foodKey);
  // The kind selects one of eleven texts; a kind outside 0 to 10 gives the empty text.
  if (row == nullptr || kind < 0 || kind > 10) return;
  // The row holds a key, not a text; without the hook to look it up the result stays empty.
  if (gUIStringHooks.localizedText != nullptr) gUIStringHooks.localizedText(row->texts[kind], &out);
}

// Expands the tokens in place, one kind after the other. With 7 in local 0, "$Local:0 left"
// becomes "7 left". The two `named` outputs may be null; they are written only when a suitable
// name token is met, and a later one overwrites an earlier one.
void cXObject::ParseUIString(BString2& text, StackElem* frame, short* namedID,
                             ObjSelector** namedSelector, bool placeholders, bool feminine) {
  // Without a frame there are no locals or stack object to read, so the text stays as it is.
  if (frame == nullptr) return;
  const UIStringHooks& hooks = gUIStringHooks;
  // Reads local n of the frame. A token without a number arrives as -1 and fails here, as does an
  // index past the last local.
  auto local = [&](int n, short* value) {
    if (n < 0 || n >= frame->GetNumLocals()) return false;
    *value = frame->GetLocals()[n];
    return true;
  };
  auto objectName = [&](cXObject* o, BString2* out) {
    return o != nullptr && UiSelectorName(o->GetSelector(), o->IsPerson(), feminine, out);
  };
  auto name = [&](ObjSelector* selector) {
    if (namedSelector != nullptr) *namedSelector = selector;
  };
  // The food text is kept for the whole call, so repeated tokens do not search the table again.
  bool foodDone = false;
  BString2 foodText;

  // One occurrence: its replacement, or leave it, or stop the kind. `length` is the span.
  auto expand = [&](int token, int first, int second, BString2* out) -> UiOutcome {
    short n = 0;
    short m = 0;
    switch (token) {
      case kUiNeighbor: {
        // Answered before any lookup, so placeholders work even if the stack object names nobody.
        if (placeholders) {
          *out = UiWide(kUiShortPlaceholder);
          return kUiReplace;
        }
        // The stack object's number is used here as a neighbour record, not as an object ID.
        const short record = frame->GetStackObject();
        ObjSelector* selector = nullptr;
        if (sOperandHooks.neighborSelector == nullptr ||
            !sOperandHooks.neighborSelector(record, &selector) ||
            !UiSelectorName(selector, UiIsPersonSelector(selector), feminine, out))
          return kUiLeave;
        name(selector);
        // The only place that sets the ID; the other name tokens report just a selector.
        if (namedID != nullptr) *namedID = record;
        return kUiReplace;
      }
      case kUiDeadNeighbor:
        if (placeholders) {
          *out = UiWide(kUiShortPlaceholder);
          return kUiReplace;
        }
        return hooks.deadNeighborName != nullptr &&
                       hooks.deadNeighborName(frame->GetStackObject(), out)
                   ? kUiReplace
                   : kUiLeave;
      case kUiMe:
        // Has no placeholder form: the real name is used in both modes, and no selector is
        // reported.
        return objectName(this, out) ? kUiReplace : kUiLeave;
      case kUiObject: {
        if (placeholders) {
          *out = UiWide(kUiLongPlaceholder);
          return kUiReplace;
        }
        cXObject* o = GetObjectFromID(frame->GetStackObject());
        // The name must be found before the selector is reported, so a token left in the text
        // changes no output.
        if (!objectName(o, out)) return kUiLeave;
        name(o->GetSelector());
        return kUiReplace;
      }
      case kUiNameLocal:
      case kUiLastNameLocal: {
        // The index is checked before the placeholder is given, so a bad index leaves the token in
        // both modes.
        if (!local(first, &n)) return kUiLeave;
        if (placeholders) {
          *out = UiWide(kUiLongPlaceholder);
          return kUiReplace;
        }
        cXObject* o = GetObjectFromID(n);
        if (o == nullptr || o->GetSelector() == nullptr) return kUiLeave;
        // Reported before the name is fetched, so a last-name token on an object that is not a
        // person sets the selector although the token stays.
        name(o->GetSelector());
        if (token == kUiNameLocal) return objectName(o, out) ? kUiReplace : kUiLeave;
        if (!o->IsPerson()) return kUiLeave;
        *out = o->GetSelector()->GetUserLastName();
        return kUiReplace;
      }
      case kUiTokenNameLocal:
        if (!local(first, &n)) return kUiLeave;
        if (placeholders) {
          *out = UiWide(kUiTokenPlaceholder);
          return kUiReplace;
        }
        return hooks.tokenName != nullptr && hooks.tokenName(n, out) ? kUiReplace : kUiLeave;
      case kUiOpportunityInteraction:
        // The interaction comes from temp 1; numbers after the token are skipped and not used.
        return hooks.opportunityInteractionName != nullptr &&
                       hooks.opportunityInteractionName(GetTemp(1), out)
                   ? kUiReplace
                   : kUiLeave;
      case kUiLocal:
        if (!local(first, &n)) return kUiLeave;
        UiNumber(placeholders ? kUiPlaceholderNumber : n, out);
        return kUiReplace;
      case kUiMoneyLocal:
        if (!local(first, &n)) return kUiLeave;
        UiMoney(placeholders ? kUiPlaceholderNumber : n, false, out);
        return kUiReplace;
      case kUiPlayerFunds: {
        int funds = 0;
        // Funds belong to a person's family, so the token stays when another object runs the tree.
        if (!IsPerson() || hooks.familyFunds == nullptr || !hooks.familyFunds(this, &funds))
          return kUiLeave;
        UiMoney(funds, false, out);
        return kUiReplace;
      }
      case kUiPlayerName:
        // Needs the number 1, as in "$PlayerName:1"; without it or with another number the token
        // stays.
        return first == 1 && hooks.selectedNeighborName != nullptr &&
                       hooks.selectedNeighborName(out)
                   ? kUiReplace
                   : kUiLeave;
      case kUiFoodName:
        // Looked up once, at the first occurrence; a key without row leaves the token.
        if (!foodDone) {
          foodDone = true;
          if (UiFoodResult(GetTemp(0)) == nullptr) return kUiStop;
          // Temp 0 is the food key and temp 1 the kind of text. A kind out of range gives an empty
          // text, so the token then disappears.
          get_food_replacement_string(GetTemp(0), GetTemp(1), foodText);
        }
        *out = foodText;
        return kUiReplace;
      case kUiFoodCostLocal:
        if (!local(first, &n)) return kUiLeave;
        // A cost of zero shows nothing at all, not even the brackets.
        if (!placeholders && n == 0) {
          *out = BString2();
          return kUiReplace;
        }
        // The short money form goes between brackets: without a money hook, 15 becomes "(15)".
        UiMoney(placeholders ? kUiPlaceholderNumber : n, true, out);
        *out = UiWide("(") + out->c_str();
        *out += UiWide(")");
        return kUiReplace;
      case kUiJobName:
      case kUiJobDesc:
      case kUiJobDays: {
        // Both numbers are indexes of locals: "$JobName:2,1" passes the values of locals 2 and 1
        // to the hook.
        if (!local(first, &n) || !local(second, &m)) return kUiLeave;
        if (token == kUiJobName) {
          cXObject* who = GetObjectFromID(frame->GetStackObject());
          // The title follows the sex of the stack object, not of the object running the tree. If
          // it is no person, or there is no hook to ask, the male title is used.
          const bool female = who != nullptr && who->IsPerson() && hooks.personIsMale != nullptr &&
                              !hooks.personIsMale(who);
          if (hooks.jobTitle == nullptr || !hooks.jobTitle(n, m, female, out)) return kUiStop;
          UiRemovePartTime(out);
          return kUiReplace;
        }
        if (token == kUiJobDesc)
          return hooks.jobDesc != nullptr && hooks.jobDesc(n, m, out) ? kUiReplace : kUiStop;
        uint8_t days[16] = {};
        int count = 0;
        if (hooks.jobDays == nullptr || !hooks.jobDays(n, m, days, 16, &count)) return kUiStop;
        *out = BString2();
        bool firstDay = true;
        // Bounded by the buffer as well as by the count, in case the hook reports more days than
        // it was given room for.
        for (int d = 0; d < count && d < 16; ++d) {
          // Only seven letters exist, so entries past index 6 are skipped. Days {1, 0, 1} give the
          // texts of "dayLetter_2" and "dayLetter_4", joined by a comma.
          if (days[d] != 1 || d > 6) continue;
          BString2 letter;
          if (hooks.pdaText != nullptr) hooks.pdaText(kUiDayLetters[d], &letter);
          if (!firstDay) *out += UiWide(", ");
          *out += letter;
          firstDay = false;
        }
        return kUiReplace;
      }
      case kUiJobTrackName:
        if (!local(first, &n)) return kUiLeave;
        return hooks.careerName != nullptr && hooks.careerName(n, out) ? kUiReplace : kUiStop;
      case kUiBookName:
        return hooks.bookName != nullptr && hooks.bookName(GetTemp(0), out) ? kUiReplace : kUiLeave;
      case kUiCompositionName: {
        ObjectFolder* folder = GetObjectFolder();
        ERQuickdata* database = folder != nullptr ? folder->GetObjectsDatabase() : nullptr;
        const ERQTable<UiCompositionRow>* table = nullptr;
        const short row = GetTemp(0);
        // The order of these tests matters: the table must be known to exist before its row count
        // and row size are read.
        if (database == nullptr || !database->GetTable(kUiCompositionTable, &table) ||
            table == nullptr || row < 0 || row >= table->rowCount ||
            table->rowSize != static_cast<int32_t>(sizeof(UiCompositionRow)) ||
            hooks.localizedText == nullptr)
          return kUiLeave;
        return hooks.localizedText(table->rows.get()[row].nameKey, out) ? kUiReplace : kUiLeave;
      }
      case kUiSkillName:
        if (!local(first, &n)) return kUiLeave;
        return hooks.skillName != nullptr && hooks.skillName(n, out) ? kUiReplace : kUiStop;
      case kUiTimeLocal:
        if (!local(first, &n)) return kUiLeave;
        return hooks.timeString != nullptr && hooks.timeString(n, out) ? kUiReplace : kUiLeave;
      case kUiDayLocal:
        // The range check protects the index into the seven day names.
        if (!local(first, &n) || n < 0 || n > 6) return kUiLeave;
        return hooks.uiText != nullptr && hooks.uiText(kUiDayNames[n], out) ? kUiReplace : kUiLeave;
      case kUiPrivateStringTable: {
        Behavior* source = frame->GetBehavior();
        ObjectFolder* folder = GetObjectFolder();
        // The stack object must exist although its data is not read; the strings come from the
        // namespace of the frame's behaviour.
        if (GetObjectFromID(frame->GetStackObject()) == nullptr || source == nullptr ||
            folder == nullptr)
          return kUiLeave;
        NamespaceSelector* ns = folder->GetNamespaceSelector(source->GetNamespaceID());
        StringSet* set = ns != nullptr ? ns->GetStringSet(GetTemp(0)) : nullptr;
        // Temp 0 picks the string set and temp 1 the string, counted from 0, while the lookup gets
        // one more: 0 asks for string 1.
        const unsigned short* s =
            set != nullptr ? set->GetLocString(GetTemp(1) + 1, false) : nullptr;
        if (s == nullptr) return kUiLeave;
        *out = s;
        return kUiReplace;
      }
      case kUiGradeLocal:
        if (!local(first, &n)) return kUiLeave;
        return hooks.gradeString != nullptr && hooks.gradeString(n, out) ? kUiReplace : kUiLeave;
      case kUiRel: {
        if (!IsPerson()) return kUiLeave;
        if (!local(first, &n)) return kUiLeave;
        // Without the hook the male form of the relationship name is used.
        const bool male = hooks.personIsMale == nullptr || hooks.personIsMale(this);
        return hooks.relationshipName != nullptr && hooks.relationshipName(n, male, out)
                   ? kUiReplace
                   : kUiStop;
      }
      case kUiTraitName:
        if (!local(first, &n)) return kUiLeave;
        // The cast keeps the local's 16 bits as an unsigned number: -1 gives 0x1100FFFF instead of
        // a value below the base.
        return hooks.traitName != nullptr &&
                       hooks.traitName(kUiTraitBase + static_cast<uint16_t>(n), out)
                   ? kUiReplace
                   : kUiLeave;
      // The fish tokens arrive here, and "$GS" is handled in the loop below. A new kind without
      // its own case would end up in the quality lookup.
      default:
        break;
    }
    // The fish tokens read the stack object's attributes.
    cXObject* fish = GetObjectFromID(frame->GetStackObject());
    if (fish == nullptr) return kUiLeave;
    if (token == kUiFishName)
      return hooks.tokenName != nullptr && hooks.tokenName(fish->GetAttr(0), out) ? kUiReplace
                                                                                  : kUiLeave;
    if (token == kUiFishWeight) {
      // Sign and magnitude, so that a negative weight reads "-2.05" and fits the buffer.
      const int weight = fish->GetAttr(1);
      const int magnitude = weight < 0 ? -weight : weight;
      unsigned short buffer[kUiWeightChars];
      StringBuffer2 text(buffer, kUiWeightChars);
      if (weight < 0) text.appendChar('-');
      text.appendNum(magnitude / 100);
      text.appendChar('.');
      // The two decimals are written one by one to keep a leading zero: 205 gives 2, then 0 and 5.
      text.appendChar(static_cast<unsigned short>('0' + magnitude % 100 / 10));
      text.appendChar(static_cast<unsigned short>('0' + magnitude % 10));
      *out = text.c_str();
      return kUiReplace;
    }
    // Quality: 0 to 6; anything else, negative too, leaves the token.
    const short quality = fish->GetAttr(2);
    if (quality < 0 || quality > 6 || hooks.uiText == nullptr) return kUiLeave;
    return hooks.uiText(kUiQualities[quality], out) ? kUiReplace : kUiLeave;
  };

  // Each kind searches from the start of the text, so what an earlier kind inserted is still
  // searched for the kinds after it.
  for (int token = 0; token < kUiNumTokens; ++token) {
    const BString2 tokenText = UiWide(kUiTokens[token].text);
    int from = 0;
    for (;;) {
      // Tokens without numbers keep this length; ParseOneString replaces it with the whole span.
      int length = static_cast<int>(tokenText.length());
      int first = -1;
      int second = -1;
      int at = -1;
      if (kUiTokens[token].args) {
        at = ParseOneString(text, tokenText, from, &length, &first, &second);
      } else {
        const uint32_t found = text.find(tokenText, static_cast<uint32_t>(from));
        at = found == BString2::npos ? -1 : static_cast<int>(found);
      }
      if (at < 0) break;
      BString2 replacement;
      UiOutcome outcome = kUiLeave;
      // Handled here because it needs the position of the match to read the digits behind it, and
      // expand is not given that.
      if (token == kUiGS) {
        // "$GS" and two decimal digits: the gendered text of the key "GS" and the digits.
        const uint32_t d = static_cast<uint32_t>(at) + tokenText.length();
        // Testing d + 1 against the length covers both characters, so a token at the very end is
        // not read past.
        const bool twoDigits = d + 1 < text.length() && text[d] >= '0' && text[d] <= '9' &&
                               text[d + 1] >= '0' && text[d + 1] <= '9';
        if (twoDigits && hooks.genderText != nullptr) {
          const char key[5] = {'G', 'S', static_cast<char>(text[d]), static_cast<char>(text[d + 1]),
                               0};
          // Follows the selected person, not the object running the tree, and is male if there is
          // no hook to ask.
          const bool male = hooks.selectedPersonIsMale == nullptr || hooks.selectedPersonIsMale();
          if (hooks.genderText(key, male, &replacement)) {
            outcome = kUiReplace;
            // The digits are part of the span: for "$GS07" the key is "GS07" and 3 + 2 = 5
            // characters are replaced.
            length = static_cast<int>(tokenText.length()) + 2;
          }
        }
      } else {
        outcome = expand(token, first, second, &replacement);
      }
      // Ends the search for this kind only; the outer loop goes on with the next.
      if (outcome == kUiStop) break;
      if (outcome == kUiLeave) {
        // Moving one character on keeps the same occurrence from being found again, which would
        // loop forever.
        from = at + 1;
        continue;
      }
      text.replace(static_cast<uint32_t>(at), static_cast<uint32_t>(length), replacement, 0,
                   BString2::npos);
      // Go on after the inserted text: a replacement that holds the token itself (a player's
      // name such as "a$Object") is not expanded again.
      from = at + static_cast<int>(replacement.length());
    }
  }
}
