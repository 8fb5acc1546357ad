// Animation references of persons: a small animation index turned into an animation reference for
// a person by its kind and sex, by the object it acts on or by the social animation sets; a missing
// animation is latched on the person as behaviour error 66.
#pragma once

#include <memory>

#include "engine/resource/ERSocialAnimationSet.h"

class AnimTable;
class StackElem;
class cXObject;
class cXPerson;

// The global animation tables 0-15 (owned); table 5 (person buddy), 8 (global), 9 (baby misc) and
// 15 (person buddy misc) stay empty, 6, 11, 12 and 14 are never used.
class GlobalSkillTables {
 public:
  static constexpr int kNumTables = 16;
  enum Table {
    kStdAdult = 0,
    kStdMale = 1,
    kStdFemale = 2,
    kStdChild = 3,
    kStdElder = 4,
    kStdTukBuddy = 5,
    kPersonStock = 7,
    kGlobal = 8,
    kMiscBaby = 9,
    kMiscChild = 10,
    kMiscOther = 13,
    kMiscTukBuddy = 15,
  };
  GlobalSkillTables();
  ~GlobalSkillTables();
  GlobalSkillTables(const GlobalSkillTables&) = delete;
  GlobalSkillTables& operator=(const GlobalSkillTables&) = delete;
  AnimTable* Get(int table) const { return m_tables[table]; }
  // Takes the table in place of the one held (destroyed).
  void Replace(int table, AnimTable* replacement);

  static GlobalSkillTables* sTables;
  static AnimRef sHackedAnimRef;

 private:
  AnimTable* m_tables[kNumTables] = {};
};

// Loads tables 0-4, 7, 10 and 13 from the catalogue's global namespace.
void InitSkillLookup();
void DestroySkillLookup();
// Always 1; out is none for a baby.
int GetStdAnimRef(cXPerson* person, int index, AnimRef& out);
int GetMiscSkillTableForType(int tukType);
// 1 found, -1 missing (reported when a person is given).
int GetMiscAnimRef(cXPerson* person, int index, AnimRef& out);
int GetPersonStockAnimRef(cXPerson* person, int index, AnimRef& out);
int GetGlobalAnimRef(cXPerson* person, int index, AnimRef& out);
int GetObjectAnimRef(cXObject* obj, cXPerson* person, int index, bool social, AnimRef& out);
int GetObjectAnimRefPassiveInfluence(cXObject* obj, int index, AnimRef& out);
// The key of a social animation for the two person kinds.
inline int SocialAnimKey(int tukType, int partnerType) { return tukType * 8 + partnerType; }
// The entry of the set whose key matches in its low 8 bits; false when none does.
bool FindSocialAnim(const ERSocialAnimationSet& set, int key, AnimRef& out);
void ReportMissingAnimation(cXPerson* person, const char* kind, int index);
void ReportMissingAnimation(cXObject* obj, cXPerson* person, AnimTable* table, int index);
