/*
 * Checks the text that blocks deliver, from the public calls through the viewer to a real root
 * movie. The fixture's movie reports each command back as its verb and text joined by "|", and
 * TakeCalls returns those reports and empties the log, so each check sees only what was sent since
 * the previous one. The cases cover alpha rounding, field order, the one-open-block rule, growth
 * by pages and the length limit of ResetSwfAnimation.
 */
#include "ui/core/UIReflow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/core/UIRootMovieTestBits.h"

namespace {

using Calls = std::vector<std::string>;

class UIReflowTest : public UIRootMovieTest {};

TEST_F(UIReflowTest, AlphaIsSentAsATruncatedPercentage) {
  struct Case {
    unsigned alpha;
    const char* percent;
  };
  // 254 gives 25400 / 255 = 99.6, sent as 99; 3 gives 1.17 and 2 gives 0.78, the smallest step on
  // either side of 1 percent.
  const Case cases[] = {{255, "100"}, {254, "99"}, {128, "50"}, {3, "1"}, {2, "0"}, {0, "0"}};
  for (const Case& c : cases) {
    UIReflow reflow;
    reflow.OpenTweenBlock("G2D", 175, 0, "G2D_show_callback");
    reflow.Tween_Alpha(c.alpha);
    reflow.SubmitTweenBlock();
    // The same object opens a second block, which works only because the submit closed the first.
    reflow.OpenReflowBlock();
    reflow.Reflow_Alpha(c.alpha);
    reflow.SubmitReflowBlock();
    const std::string a = std::string("<a>") + c.percent + "</a>";
    EXPECT_EQ(
        TakeCalls(),
        (Calls{"Tween|<tw><id>G2D</id><d>175</d><m>0</m><cb>G2D_show_callback</cb>" + a + "</tw>",
               "Reflow|<re>" + a + "</re>"}))
        << c.alpha;
  }
}

TEST_F(UIReflowTest, BlocksCarryEveryFieldInTheOrderWritten) {
  UIReflow reflow;
  reflow.OpenTweenBlock("G2D_title", 125, 2, "G2D_hide_callback");
  reflow.Tween_X(-12);
  reflow.Tween_Y(224);
  reflow.Tween_W(310);
  reflow.Tween_H(32);
  reflow.SubmitTweenBlock();
  EXPECT_FALSE(reflow.IsBlockOpen());

  reflow.OpenReflowBlock();
  reflow.Reflow_Id("G2D_button1");
  reflow.Reflow_X(164);
  reflow.Reflow_Y(-36);
  reflow.Reflow_W(128);
  reflow.Reflow_H(36);
  reflow.Reflow_Visibility(true);
  reflow.Reflow_Action("Select");
  // A second id in the same block is simply appended, so one command can address two elements in
  // turn.
  reflow.Reflow_Id("G2D_swf");
  reflow.Reflow_Visibility(false);
  reflow.Reflow_SwfAnimation("a0");
  reflow.SubmitReflowBlock();
  EXPECT_EQ(TakeCalls(),
            (Calls{"Tween|<tw><id>G2D_title</id><d>125</d><m>2</m><cb>G2D_hide_callback</cb>"
                   "<x>-12</x><y>224</y><w>310</w><h>32</h></tw>",
                   "Reflow|<re><id>G2D_button1</id><x>164</x><y>-36</y><w>128</w><h>36</h>"
                   "<v>1</v><ga>Select</ga><id>G2D_swf</id><v>0</v><sa>a0</sa></re>"}));
}

TEST_F(UIReflowTest, OneBlockAtATimeAndNothingWithoutOne) {
  UIReflow reflow;
  // Closed: appends and submits send nothing.
  reflow.Reflow_Id("tuk_lost");
  reflow.Tween_X(5);
  reflow.SubmitReflowBlock();
  reflow.SubmitTweenBlock();
  EXPECT_TRUE(TakeCalls().empty());

  // A second open keeps the first block; a tween open does not replace it either.
  reflow.OpenReflowBlock();
  reflow.Reflow_Id("M2M_icon");
  reflow.OpenReflowBlock();
  reflow.OpenTweenBlock("M2M", 10, 0, "M2M_cb");
  // Lands in the block opened first, right after its id, which shows that the two refused opens
  // wrote no tags.
  reflow.Reflow_X(185);
  // ResetSwfAnimation sends nothing while a block is open.
  reflow.ResetSwfAnimation("M2M_swf", "a0");
  EXPECT_TRUE(TakeCalls().empty());
  reflow.SubmitReflowBlock();
  EXPECT_EQ(TakeCalls(), Calls{"Reflow|<re><id>M2M_icon</id><x>185</x></re>"});

  // The same call that was ignored above now sends, since the submit closed the block.
  reflow.ResetSwfAnimation("M2M_swf", "a0");
  EXPECT_EQ(TakeCalls(), Calls{"Reflow|<re><id>M2M_swf</id><sa>a0</sa></re>"});
  EXPECT_FALSE(reflow.IsBlockOpen());
}

TEST_F(UIReflowTest, ABlockGrowsByPagesAndArrivesWhole) {
  // 4095 bytes and the terminator fill one page exactly; one byte more takes a second page.
  UIReflow reflow;
  reflow.OpenReflowBlock();  // "<re>": 4 bytes
  reflow.AddToBlock(std::string(4091, 'a').c_str());
  EXPECT_EQ(reflow.GetLength(), 4095u);
  EXPECT_EQ(reflow.GetPages(), 1u);
  // The length becomes 4096, which leaves no room for the terminator in one page.
  reflow.AddToBlock("b");
  EXPECT_EQ(reflow.GetPages(), 2u);
  reflow.SubmitReflowBlock();
  EXPECT_EQ(TakeCalls(), Calls{"Reflow|<re>" + std::string(4091, 'a') + "b</re>"});

  // Many small appends past a page.
  std::string expected = "<re>";
  reflow.OpenReflowBlock();
  for (int i = 0; i < 400; ++i) {
    // Each entry is 19 characters plus the digits of i. The 400 entries make 7600 + 1090 = 8690,
    // and the outer tags bring the text to 8699, past two pages, so the block has to grow twice.
    const std::string id = "G2D_button" + std::to_string(i);
    reflow.Reflow_Id(id.c_str());
    expected += "<id>" + id + "</id>";
  }
  reflow.SubmitReflowBlock();
  expected += "</re>";
  ASSERT_GT(expected.size(), 2 * UIReflow::kPageSize);
  EXPECT_EQ(TakeCalls(), Calls{"Reflow|" + expected});
}

TEST_F(UIReflowTest, ATextLongerThanAPageGrowsTheBlockUntilItFits) {
  UIReflow reflow;
  // With "<tw><id>" before it, this text of 12298 characters brings the length to 12306. That
  // exceeds three pages (12288), so a single append has to grow the block three times, to four
  // pages.
  const std::string id(3 * UIReflow::kPageSize + 10, 'z');
  reflow.OpenTweenBlock(id.c_str(), 1, 0, "tuk_cb");
  EXPECT_EQ(reflow.GetPages(), 4u);
  reflow.Tween_X(1);
  reflow.SubmitTweenBlock();
  EXPECT_EQ(TakeCalls(),
            Calls{"Tween|<tw><id>" + id + "</id><d>1</d><m>0</m><cb>tuk_cb</cb><x>1</x></tw>"});
}

TEST_F(UIReflowTest, ResetSwfAnimationIsCutAtItsLimit) {
  UIReflow reflow;
  const std::string id(600, 'q');
  // "<re><id>" takes 8 of the 511 characters, so 503 of the 600 letters arrive and the rest of the
  // text is cut.
  reflow.ResetSwfAnimation(id.c_str(), "a0");
  const std::string full = "<re><id>" + id + "</id><sa>a0</sa></re>";
  EXPECT_EQ(TakeCalls(), Calls{"Reflow|" + full.substr(0, UIReflow::kResetTextMax)});
}

}  // namespace
