// The sample movies of the person picker, the kick-out screen and the shopping screen: the root
// movie loads each when its screen opens, the movie reports ready, and the player's keys reach the
// screen's choices.
#include "tools/sampledata/SampleShoppingScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/sampledata/SampleScreenTestBits.h"
#include "ui/core/UIObjectBase.h"
#include "game/simulator/objects/cXObject.h"
#include "ui/targets/buildbuy/ShoppingTarget.h"
#include "ui/targets/livemode/KickOutTarget.h"
#include "ui/targets/livemode/PhoneTarget.h"

namespace {

class SampleShoppingScreensTest : public SampleScreenFixture {
 protected:
  void SetUp() override {
    SampleScreenFixture::SetUp();
    m_bundles.Add("PHO", SamplePhoneMovieSource());
    m_bundles.Add("KO1", SampleKickOutMovieSource());
    m_bundles.Add("SHP", SampleShoppingMovieSource());
  }
};


// B leaves the picker and the kick-out screen at once: both answer the waiting behaviour with
// false.
TEST_F(SampleShoppingScreensTest, BLeavesThePickerAndTheKickOutScreen) {
  cXObject::sbModalDialogDisplayed = true;
  {
    UI::PhoneTarget picker(0, 0, 0, true);
    ASSERT_TRUE(WaitReady(picker)) << "the picker never showed";
    Press(kKeyDown);
    Press(kKeyB);
    EXPECT_TRUE(picker.ToExit());
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeFalse);
  }
  Frames(5);
  cXObject::sbModalDialogDisplayed = true;
  {
    UI::KickOutTarget screen;
    ASSERT_TRUE(WaitReady(screen)) << "the kick-out screen never showed";
    Press(kKeyB);
    EXPECT_TRUE(screen.ToExit());
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeFalse);
  }
  Frames(5);
  cXObject::sbModalDialogDisplayed = false;
  cXObject::overrideDialogReturnCode = kTreeHalt;
}

// The shop's rows show the grid's item texts: each row's content is the name the text object asks
// the grid for, alone (a row that added more to it showed the name itself instead of the item);
// the title is the grid's too.
TEST_F(SampleShoppingScreensTest, TheRowsShowTheGridsItemTexts) {
  cXObject::sbModalDialogDisplayed = true;
  {
    UI::ShoppingTarget shop(0, 0);
    ASSERT_TRUE(WaitReady(shop)) << "the shop never showed";
    Frames(2);
    EXPECT_EQ(UIRootMovieVariable("SHP.title.text"), "getloc:SHP_shopping_title");
    for (int row = 0; row < 5; ++row)
      EXPECT_EQ(UIRootMovieVariable("SHP.row" + std::to_string(row) + ".text"),
                "getloc:SHP_itemName_" + std::to_string(row))
          << row;
  }
  Frames(5);
  cXObject::sbModalDialogDisplayed = false;
  cXObject::overrideDialogReturnCode = kTreeHalt;
}

// In a shop, right twice reaches the done action and A validates: the screen ends with 1.
TEST_F(SampleShoppingScreensTest, TheDoneActionValidatesTheVisit) {
  cXObject::sbModalDialogDisplayed = true;
  {
    UI::ShoppingTarget shop(0, 0);
    ASSERT_TRUE(WaitReady(shop)) << "the shop never showed";
    Press(kKeyRight);
    Press(kKeyRight);
    EXPECT_TRUE(shop.GetLayout().GetGrid().IsDone());
    Press(kKeyA);
    shop.Update();
    EXPECT_TRUE(shop.ToExit());
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeTrue);
  }
  Frames(5);
  cXObject::sbModalDialogDisplayed = false;
  cXObject::overrideDialogReturnCode = kTreeHalt;
}

}  // namespace
