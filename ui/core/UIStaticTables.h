// Constant tables of the UI core: the school grades as the grade texts show them, and the one-shot
// tutorial message. (The social name tables and the lifetime rewards live with the simulation,
// the ambient sound lists with UIAMBIENT, the language files with the localization.)
#pragma once

#include <cstdint>

struct SchoolGradeNameToID {
  int id;
  const char* name;
  const unsigned short* letter;  // "A" ... "F"
  const unsigned short* number;  // "1" ... "5"
};
constexpr int kSchoolGradeCount = 5;
extern const SchoolGradeNameToID SchoolGradeNameToIdTable[kSchoolGradeCount];

// Which tutorials the player has seen. By default the game-wide options record's tutorial bits
// answer (with no options record nothing is shown); a record installed here replaces them.
class UITutorialRecord {
 public:
  virtual ~UITutorialRecord() = default;
  virtual bool GetTutorialPlayed(int tutorial) = 0;
  virtual void SetTutorialPlayed(int tutorial, uint8_t played) = 0;
};
// Null puts the options record back.
void SetUITutorialRecord(UITutorialRecord* record);

// Shows a tutorial's text (the UI text of the key) in the system message queue at most once:
// false when it was played before; otherwise it is marked played (unless keepUnplayed), shown
// (unless the debug option "skip_tutorial_boxes" is on) and the answer is true.
bool ShowTutorial(int tutorial, const char* key, bool keepUnplayed);
