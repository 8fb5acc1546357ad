/*
 * Walks a display with two objects from waiting to finished, counting updates, and checks how
 * degenerate display boxes are widened.
 */
#include "ui/core/CUnlockDisplay.h"

#include <gtest/gtest.h>

namespace {

TEST(CUnlockDisplayTest, WaitsForTheStartAndTheObjectsBeforeDisplaying) {
  CUnlockDisplay display;
  display.AddObject(new CUnlockDisplayObject);
  display.AddObject(new CUnlockDisplayObject);
  display.Update();
  EXPECT_EQ(display.GetState(), 0) << "no start request";
  display.RequestStart(1);
  display.Update();  // 0 -> 1
  display.Update();  // 1 -> 2
  EXPECT_EQ(display.GetState(), 2);
  display.Update();  // the objects are ready: 2 -> 3
  EXPECT_EQ(display.GetState(), 3);
  display.Update();  // triggered and displaying
  EXPECT_TRUE(display.IsDisplaying());
  EXPECT_EQ(display.GetState(), 4);
  // The trigger came after the objects' step in the previous update, so this one only moves them
  // to state 3; they turn active, and the display visible, in the next.
  display.Update();
  display.Update();
  EXPECT_TRUE(display.IsVisible());
  display.Finish();
  display.Update();
  EXPECT_TRUE(display.IsFinished());
  EXPECT_FALSE(display.IsDisplaying());
}

TEST(CUnlockDisplayTest, AnEmptyDisplayBoxBecomesOneHundredthWide) {
  CUnlockDisplay display;
  // The width is 5 - 10 = -5 and the height 0, so both far edges are replaced.
  display.SetDisplayBox(10.0f, 20.0f, 5.0f, 20.0f);
  EXPECT_FLOAT_EQ(display.GetDisplayBox()[2], 10.01f);
  EXPECT_FLOAT_EQ(display.GetDisplayBox()[3], 20.01f);
  display.SetDisplayBox(0.0f, 0.0f, 4.0f, 3.0f);
  EXPECT_FLOAT_EQ(display.GetDisplayBox()[2], 4.0f);
}

}  // namespace
