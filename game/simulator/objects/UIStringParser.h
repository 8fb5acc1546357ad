// Expansion of the dollar tokens in texts that behaviour trees show to the player (cXObject's
// ParseUIString), with its helpers. The names, numbers and texts the tokens stand for come from
// the neighbourhood, careers, inventories, skills and the UI above the objects; those layers
// install their answers into `gUIStringHooks`. A member left null means the lookup fails, which
// leaves the token in the text (money texts fall back to the plain number).
#pragma once

#include <cstdint>

class BString2;
class StringBuffer2;
class cXObject;

struct UIStringHooks {
  // The full name of a dead person's record.
  bool (*deadNeighborName)(short recordID, BString2* out) = nullptr;
  // The name of the inventory token with the ID.
  bool (*tokenName)(short tokenID, BString2* out) = nullptr;
  // The target interaction name of the opportunity; false without its definition.
  bool (*opportunityInteractionName)(short opportunity, BString2* out) = nullptr;
  // The UI's money text of the amount in the form (1 short, 0 long), appended to `out`.
  void (*moneyString)(int amount, int form, StringBuffer2* out) = nullptr;
  // The funds of the person's family; false when it has no family.
  bool (*familyFunds)(cXObject* person, int* funds) = nullptr;
  // The user name of the player's selected person.
  bool (*selectedNeighborName)(BString2* out) = nullptr;
  // Whether the person is male; whether the selected person is male.
  bool (*personIsMale)(cXObject* person) = nullptr;
  bool (*selectedPersonIsMale)() = nullptr;
  // The localized text of a string reference, of a UI key, of a gendered UI key and of a phone
  // key.
  bool (*localizedText)(uint32_t key, BString2* out) = nullptr;
  bool (*uiText)(const char* key, BString2* out) = nullptr;
  bool (*genderText)(const char* key, bool male, BString2* out) = nullptr;
  bool (*pdaText)(const char* key, BString2* out) = nullptr;
  // Career answers; each is false when the career does not exist. The texts and the work days
  // come from the career data (installed with the primitives' links).
  // The job title and description of a job of the career (feminine or masculine title).
  bool (*jobTitle)(short career, short job, bool feminine, BString2* out) = nullptr;
  bool (*jobDesc)(short career, short job, BString2* out) = nullptr;
  bool (*careerName)(short career, BString2* out) = nullptr;
  // The work-day flags of a job (one byte a day) in days[0..*count); false also for a job index
  // not below the career's job count.
  bool (*jobDays)(short career, short job, uint8_t* days, int capacity, int* count) = nullptr;
  // The names of a book (the books table), a skill (the skills table), a trait (the trait table)
  // and a long-term relationship state (masculine or feminine, the relationship table); false
  // when the row does not exist or its name has no text.
  bool (*bookName)(short book, BString2* out) = nullptr;
  bool (*skillName)(short skill, BString2* out) = nullptr;
  bool (*traitName)(uint32_t trait, BString2* out) = nullptr;
  bool (*relationshipName)(short state, bool male, BString2* out) = nullptr;
  // The UI's time of day at the hour `value` and its school grade `value` alone; false when the
  // UI's formats give no text.
  bool (*timeString)(int value, BString2* out) = nullptr;
  bool (*gradeString)(int value, BString2* out) = nullptr;
};
extern UIStringHooks gUIStringHooks;

// The next occurrence of the token at or after `from` with its arguments (":N", then ":M" or
// ",M"; -1 when missing); `length` counts the characters taken. The position, or -1.
int ParseOneString(const BString2& text, const BString2& token, int from, int* length, int* first,
                   int* second);
// The money text of the amount (short or long form).
void MakeMoneyString(StringBuffer2& out, int amount, bool shortForm);
// The food result text for a food key and a kind (0 to 10); empty for another kind or key.
void get_food_replacement_string(short foodKey, short kind, BString2& out);
