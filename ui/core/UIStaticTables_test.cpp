/*
 * Runs ShowTutorial first against a record kept in a set and then against the game's options, with
 * a queue that only counts windows. The tutorial test is one sequence: the count carries on from
 * step to step and the installed services are process-wide, so reordering steps changes the
 * expected numbers. A second test checks the last row of the grade table.
 */
#include "ui/core/UIStaticTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "ui/core/UIObjectBase.h"

namespace {

struct TutorialTestRecord : UITutorialRecord {
  bool GetTutorialPlayed(int tutorial) override { return played.count(tutorial) != 0; }
  void SetTutorialPlayed(int tutorial, uint8_t on) override {
    if (on) {
      played.insert(tutorial);
    } else {
      played.erase(tutorial);
    }
  }
  std::set<int> played;
};

// Counts the tutorial windows and ignores their text.
struct TutorialTestQueue : UIMessageQueueService {
  void ScreenToTopIfShowing(UIScreenID) override {}
  void ShowDefaultTutorialWindow(const unsigned short*) override { ++shown; }
  int shown = 0;
};

TEST(ShowTutorial, ShowsOnceUnlessKeptUnplayed) {
  TutorialTestRecord record;
  TutorialTestQueue queue;
  SetUITutorialRecord(&record);
  SetUIMessageQueueService(&queue);
  EXPECT_TRUE(ShowTutorial(3, "Tutorial_Fridge", false));
  EXPECT_FALSE(ShowTutorial(3, "Tutorial_Fridge", false));
  EXPECT_EQ(queue.shown, 1);
  EXPECT_TRUE(ShowTutorial(4, "Tutorial_Sink", true));
  // Tutorial 4 is never marked, so it opens both times and the count goes from 1 to 3.
  EXPECT_TRUE(ShowTutorial(4, "Tutorial_Sink", true));
  EXPECT_EQ(queue.shown, 3);
  record.SetTutorialPlayed(4, 1);
  EXPECT_FALSE(ShowTutorial(4, "Tutorial_Sink", true));
  // Boxes skipped: still marked played and new.
  _globals.GetCheatRecord().skip_tutorial_boxes = true;
  // The answer is true although no window opens, so the count stays at 3.
  EXPECT_TRUE(ShowTutorial(5, "Tutorial_Bed", false));
  EXPECT_EQ(queue.shown, 3);
  EXPECT_TRUE(record.GetTutorialPlayed(5));
  _globals.GetCheatRecord().skip_tutorial_boxes = false;
  // Put back, the options record answers; without one nothing is shown.
  SetUITutorialRecord(nullptr);
  OptionsRecon* saved = _globals.GetOptions();
  // The test relies on starting without options, and the null set at the end restores that state.
  EXPECT_EQ(saved, nullptr);
  EXPECT_FALSE(ShowTutorial(6, "Tutorial_Door", false)) << "no options record: nothing shown";
  _globals.ReplaceOptions(new OptionsRecon());
  // The refusal above marked nothing, so tutorial 6 is still new to the fresh options and opens as
  // the fourth window.
  EXPECT_TRUE(ShowTutorial(6, "Tutorial_Door", false));
  EXPECT_TRUE(_globals.GetOptions()->GetTutorialPlayed(6));
  EXPECT_FALSE(ShowTutorial(6, "Tutorial_Door", false));
  EXPECT_EQ(queue.shown, 4);
  _globals.ReplaceOptions(nullptr);
  // The queue is a local object, so it must be uninstalled before it goes out of scope.
  SetUIMessageQueueService(nullptr);
}

TEST(SchoolGrades, LettersAndNumbers) {
  EXPECT_STREQ(SchoolGradeNameToIdTable[4].name, "Grade F");
  EXPECT_EQ(SchoolGradeNameToIdTable[4].letter[0], 'F');
  EXPECT_EQ(SchoolGradeNameToIdTable[4].number[0], '5');
}

}  // namespace
