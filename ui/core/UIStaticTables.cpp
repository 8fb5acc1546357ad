/*
 * Holds the texts of the school grades and decides whether a tutorial is still to be shown.
 * ShowTutorial asks the current record, marks the tutorial there and then opens the window. The
 * record pointer starts at the one backed by the options and returns to it on null, so a record is
 * in place even before anyone installs one.
 */
#include "ui/core/UIStaticTables.h"

#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIStrings.h"

namespace {
const unsigned short kGradeA[] = {'A', 0}, kGradeB[] = {'B', 0}, kGradeC[] = {'C', 0},
                     kGradeD[] = {'D', 0}, kGradeF[] = {'F', 0};
const unsigned short kGrade1[] = {'1', 0}, kGrade2[] = {'2', 0}, kGrade3[] = {'3', 0},
                     kGrade4[] = {'4', 0}, kGrade5[] = {'5', 0};
// The game-wide options record's tutorial bits; without an options record every tutorial counts
// as played, so nothing is shown.
struct OptionsTutorialRecord : UITutorialRecord {
  bool GetTutorialPlayed(int tutorial) override {
    const OptionsRecon* options = _globals.GetOptions();
    return options == nullptr || options->GetTutorialPlayed(tutorial);
  }
  void SetTutorialPlayed(int tutorial, uint8_t played) override {
    OptionsRecon* options = _globals.GetOptions();
    if (options != nullptr) options->SetTutorialPlayed(tutorial, played != 0);
  }
};
OptionsTutorialRecord s_optionsTutorialRecord;
UITutorialRecord* s_tutorialRecord = &s_optionsTutorialRecord;
}  // namespace

// Each row stands at the index equal to its id, so index 3 gives "Grade D", 'D' and '4'.
const SchoolGradeNameToID SchoolGradeNameToIdTable[kSchoolGradeCount] = {
    {0, "Grade A", kGradeA, kGrade1}, {1, "Grade B", kGradeB, kGrade2},
    {2, "Grade C", kGradeC, kGrade3}, {3, "Grade D", kGradeD, kGrade4},
    {4, "Grade F", kGradeF, kGrade5}};

void SetUITutorialRecord(UITutorialRecord* record) {
  // The record is borrowed, so its owner must keep it alive until another one or null is set.
  s_tutorialRecord = record != nullptr ? record : &s_optionsTutorialRecord;
}

bool ShowTutorial(int tutorial, const char* key, bool keepUnplayed) {
  if (!s_tutorialRecord || s_tutorialRecord->GetTutorialPlayed(tutorial)) return false;
  if (!keepUnplayed) s_tutorialRecord->SetTutorialPlayed(tutorial, 1);
  if (_globals.GetCheatRecord().skip_tutorial_boxes) return true;
  // The text is a temporary that ends with this statement, so the pointer is valid only during the
  // call.
  ShowUIDefaultTutorialWindow(UIGetNewUIString(key).c_str());
  return true;
}
