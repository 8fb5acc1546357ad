// The wish texts the panel shows: an event's string-set text chosen by the wish's target and
// number, with the `$` tokens replaced by names, numbers and amounts.
#include <cstdio>
#include <cstring>

#include "engine/utility/Localization.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/QuickStringSet.h"
#include "game/simulator/goals/WishPanelService.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"

namespace {

// Makes the string type from a plain literal, for the fixed messages and digits put together here.
BString2 Wide(const char* text) {
  BString2 out;
  out.assignDebug(text);
  return out;
}

// The buffer takes the longest 64-bit number: 20 characters with its sign, and the closing zero.
void AppendNumber(BString2& out, long long value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lld", value);
  out += Wide(digits);
}

// Whether the text at the cursor starts with the token.
bool StartsWith(const unsigned short* text, uint32_t cursor, const char* token) {
  // A text that ends inside the token fails at its closing zero, which equals no token character,
  // so nothing after the end is read.
  for (uint32_t i = 0; token[i] != 0; ++i)
    if (text[cursor + i] != static_cast<unsigned char>(token[i])) return false;
  return true;
}

// The user name of a person of the town, or "<??? Tuk>".
BString2 PersonName(int id) {
  Neighborhood* town = GetNeighborhood();
  // Id 0 means no person and is not looked up. A missing town, person or selector all end in the
  // same placeholder.
  const Neighbor* person = town != nullptr && id != 0 ? town->FindNeighborByID(id) : nullptr;
  if (person == nullptr || person->GetSelector() == nullptr) return Wide("<??? Tuk>");
  return person->GetSelector()->GetUserName();
}

// The catalogue name of the object with the 16-bit GUID, or "<??? Obj>".
BString2 ObjectName(int guid16) {
  ObjectFolder* folder = GetObjectFolder();
  const int guid = folder != nullptr ? folder->GetGuidFromGuid16(short(guid16)) : 0;
  // A GUID other than 0 can only have come from the folder, so the folder needs no second null
  // check.
  ObjSelector* selector = guid != 0 ? folder->GetSelectorByGUID(guid) : nullptr;
  const unsigned short* name =
      selector != nullptr ? selector->GetSelectorCatalogName(false) : nullptr;
  return name != nullptr ? BString2(name) : Wide("<??? Obj>");
}

BString2 UIText(const char* key) {
  const unsigned short* text = localization::GetLocalizedUIString(key);
  return text != nullptr ? BString2(text) : BString2();
}

BString2 MoneyText(int amount, bool plain) {
  // Without a panel `plain` has no effect: both forms are the bare digits.
  if (WishPanelService* panel = GetWishPanelService()) return panel->MoneyText(amount, plain);
  BString2 out;
  AppendNumber(out, amount);
  return out;
}

// A target type's token and the key of its text for "any" (null where it has none).
struct TargetToken {
  int type;
  const char* token;
  const char* genericKey;
};
// A type without a generic key has its token replaced by nothing when the target is 0. A type
// outside the table, such as 0, has no target token at all.
constexpr TargetToken kTargetTokens[] = {
    {1, "$category", "Category.items.generic"}, {2, "$career", "Career.items.generic"},
    {3, "$skill", "Skill.items.generic"},       {4, "$tuk", "Tuk.items.generic"},
    {5, "$relationship", nullptr},              {6, "$motive", nullptr},
    {7, "$foodeffect", nullptr},                {8, "$playtype", nullptr},
    {9, "$tricktype", nullptr},                 {10, "$object", "Category.items.generic"},
    {11, "$foodtype", nullptr},                 {12, "$harvestable", "Harvestable.items.generic"},
    {13, "$plantable", nullptr},                {14, "$fish", "Fish.items.generic"},
    {15, "$meal", "Meal.items.generic"},
};

const TargetToken* TokenOfType(int type) {
  for (const TargetToken& t : kTargetTokens)
    if (t.type == type) return &t;
  return nullptr;
}

}  // namespace

namespace Wishes {

// False comes back only for an event whose string id is 0. A missing wishes object or a bad index
// answers true with a fixed message in out, so the callers show that message as if it were the
// text.
bool Event::GetEventText(int index, BString2* out) const {
  *out = BString2();
  if (GetStringId() == 0) return false;
  ObjectFolder* folder = GetObjectFolder();
  ObjSelector* wishes = folder != nullptr ? folder->GetSelectorByGUID(kWishesObjectGuid) : nullptr;
  if (wishes == nullptr) {
    *out = Wide("<No Wishes Object>");
    return true;
  }
  // The instance has to go back through DestroyInstance, so the code in between must not return
  // early.
  StringSet* set = StringSet::CreateInstance();
  set->LoadLocRes(wishes->GetNamespaceID(), GetStringId());
  // The set's texts are counted from 0 here; the string set counts them from 1.
  if (index < 0 || index >= set->Count(-1))
    *out = Wide("ERROR: Invalid Wishes String index!");
  else
    *out = BString2(set->GetLocString(index + 1, false));
  StringSet::DestroyInstance(set);
  return true;
}

BString2 LifetimeWish::GetName() const {
  if (m_event == nullptr) return Wide("No lifetime wish");
  BString2 text;
  // This fallback appears only for string id 0; the messages GetEventText writes itself come
  // through as the name.
  return m_event->GetEventText(2, &text) ? text : Wide("Invalid wish string");
}

BString2 LifetimeWish::GetDescription(bool longForm) const {
  if (m_event == nullptr) return Wide(" ");
  BString2 text;
  return m_event->GetEventText(longForm ? 1 : 3, &text) ? text : Wide("Invalid wish string");
}

// Replaces the one token that starts at the cursor. On success the replacement is appended to out
// and the cursor moves past the token; on false both are unchanged. Where one token begins
// another, the longer must be tried first: "$intTuk" before "$int", "$moneyHundreds" before
// "$money".
bool Bookmark::TranslateToken(const unsigned short* text, uint32_t* cursor, BString2& out,
                              Neighbor* person, const Event* event) const {
  const uint32_t at = *cursor;
  auto take = [&](const char* token, const BString2& replacement) {
    out += replacement;
    *cursor = at + uint32_t(std::strlen(token));
    return true;
  };
  const int numberType = event != nullptr ? event->GetNumberType() : 0;
  const uint16_t number = GetNumber();
  // "$meal" also begins with "$me"; without the second test it would turn into the person's name
  // followed by "al".
  if (StartsWith(text, at, "$me") && !StartsWith(text, at, "$meal"))
    return take("$me", person != nullptr && person->GetSelector() != nullptr
                           ? person->GetSelector()->GetUserName()
                           : BString2());
  // As a person or object the number is read as signed, so 65535 is id -1; the plain "$int" below
  // prints it as 65535.
  if (numberType == kNumberTuk && StartsWith(text, at, "$intTuk"))
    return take("$intTuk", PersonName(int16_t(number)));
  if (numberType == kNumberObject && StartsWith(text, at, "$intObject"))
    return take("$intObject", ObjectName(int16_t(number)));
  if (StartsWith(text, at, "$int")) {
    BString2 digits;
    AppendNumber(digits, number);
    return take("$int", digits);
  }
  if (StartsWith(text, at, "$moneyHundreds"))
    return take("$moneyHundreds", MoneyText(int(number) * 100, false));
  if (StartsWith(text, at, "$money")) {
    int32_t amount = number;
    // Only "$money" maps the special numbers to amounts; "$moneyHundreds" above always multiplies.
    HandleSpecialValues(&amount);
    return take("$money", MoneyText(amount, false));
  }
  if (StartsWith(text, at, "$weight")) {
    char digits[24];
    // The number counts hundredths, and the padding keeps the zero: 1205 gives "12.05", not
    // "12.5".
    std::snprintf(digits, sizeof digits, "%d.%02d", number / 100, number % 100);
    return take("$weight", Wide(digits));
  }
  const TargetToken* token = event != nullptr ? TokenOfType(event->GetTargetType()) : nullptr;
  if (token == nullptr || !StartsWith(text, at, token->token)) return false;
  const int16_t target = identifier.GetTarget();
  // Target 0 stands for "any", so it takes the generic text and is never looked up as a person,
  // object or value.
  if (target == 0) {
    const char* key = token->genericKey;
    if (token->type == kTargetSkill && (event->GetEventId() == 45135 || event->GetEventId() == 35230))
      key = "Skill.items.14";
    return take(token->token, key != nullptr ? UIText(key) : BString2());
  }
  if (token->type == kTargetTuk) return take(token->token, PersonName(target));
  if (token->type == kTargetObject) return take(token->token, ObjectName(target));
  // The remaining types are named by the panel's table; without a panel the token just disappears.
  WishPanelService* panel = GetWishPanelService();
  return take(token->token,
              panel != nullptr ? panel->CategoryName(token->type, target) : BString2());
}

BString2 Bookmark::GetText(BString2& out, Neighbor* person, bool shortForm) const {
  out = BString2();
  const Event* event = GetEvent();
  BString2 source;
  if (event == nullptr || !event->GetEventText(GetStringIndexToUse(event, shortForm), &source))
    return out;
  // This points into source, which therefore has to stay unchanged until the last append.
  const unsigned short* text = source.c_str();
  const uint32_t length = source.length();
  uint32_t copied = 0;  // the characters before it are in out
  for (uint32_t i = 0; i < length;) {
    if (text[i] != '$') {
      ++i;
      continue;
    }
    // The plain run goes out before TranslateToken appends behind it. In "$me eats $meal" the
    // second "$" is at 9 with copied at 3, which adds " eats ".
    out.append(text + copied, i - copied);
    uint32_t cursor = i;
    if (TranslateToken(text, &cursor, out, person, event)) {
      // The scan goes on behind the token in the source, so a "$" inside a replacement is not
      // expanded again.
      i = copied = cursor;
    } else {
      copied = i;  // the "$" stays in the text
      ++i;
    }
  }
  out.append(text + copied, length - copied);
  // The points follow the long form only, in the plain number form, as in "long (+250)".
  if (!shortForm && identifier.node != nullptr) {
    out += Wide(" (+");
    out += MoneyText(identifier.node->GetHappinessPoints(), true);
    out += Wide(")");
  }
  return out;
}

}  // namespace Wishes

BString2 WishPanelService::MoneyText(int amount, bool plain) {
  (void)plain;
  BString2 out;
  AppendNumber(out, amount);
  return out;
}

BString2 WishPanelService::CategoryName(int targetType, int value) {
  (void)targetType;
  (void)value;
  return BString2();
}

uint32_t WishPanelService::ObjectIcon(ObjSelector* selector) {
  (void)selector;
  return 0;
}
