// The stage's input side: queued pointer and key events become clip events on the top-most clip
// under the pointer and calls of the listeners.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/player/KelAllocateStringParameters.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelStageTestBits.h"

namespace {

// Two clips of a 40 by 40 square: "low" at (100, 100) on depth 1 and "high" at (120, 100) on
// depth 2, each tracing its pointer events; "field" is a dynamic text field.
constexpr const char* kInputMovie = R"(
movie period:10
shape 1 bounds:0,0,40,40
sprite 2
  frame
    place depth:1 char:1
end
text 3 bounds:0,0,50,20 size:12 text:"hi"
timeline
  frame
    place depth:1 char:2 name:"low" matrix:1,0,0,1,100,100
    onclip events:0x400
      Push str:"press low"
      Trace
    end
    onclip events:0x800
      Push str:"release low"
      Trace
    end
    onclip events:0x1000
      Push str:"release outside low"
      Trace
    end
    onclip events:0x2000
      Push str:"roll over low"
      Trace
    end
    onclip events:0x4000
      Push str:"roll out low"
      Trace
    end
    place depth:2 char:2 name:"high" matrix:1,0,0,1,120,100
    onclip events:0x400
      Push str:"press high"
      Trace
    end
    onclip events:0x800
      Push str:"release high"
      Trace
    end
    onclip events:0x1000
      Push str:"release outside high"
      Trace
    end
    onclip events:0x2000
      Push str:"roll over high"
      Trace
    end
    onclip events:0x4000
      Push str:"roll out high"
      Trace
    end
    place depth:3 char:3 name:"field"
    place depth:4 char:2 matrix:1,0,0,1,200,200
    onclip events:0x400
      Push str:"press unnamed"
      Trace
    end
  frame
end
)";

class KelInputTest : public KelStageScriptTest {
 protected:
  void SetUp() override {
    KelStageScriptTest::SetUp();
    Add("tuk_input", kInputMovie);
    KelLoadAnimation("tuk_input", "_level0");
    KelUpdate(0, -1);
    KelUpdate(10, -1);  // the clips show their first frames
    m_level = KelLevelClip(0);
    ASSERT_NE(m_level, nullptr);
    m_stage = KelGetAnimationTarget();
    m_low = Child(m_level, 1);
    m_high = Child(m_level, 2);
    ASSERT_NE(m_low, nullptr);
    ASSERT_NE(m_high, nullptr);
    m_stage->GetInputSet()->add(m_low);
    m_stage->GetInputSet()->add(m_high);
  }
  // Two frame steps: the first turns the queued events into queued handlers, the second runs
  // them. The traces, without the prefix.
  std::vector<std::string> Step() {
    s_actionTraceLines.clear();
    KelUpdate(10, -1);
    KelUpdate(10, -1);
    std::vector<std::string> out;
    for (const std::string& line : s_actionTraceLines) out.push_back(line.substr(10));
    return out;
  }
  void Move(int x, int y) { KelSetMousePosition(x, y, 0); }
  void Button(int state) { KelAddToInputQueue(0, state, 1, 0); }

  KelAnimationTarget* m_stage = nullptr;
  KelCIH* m_low = nullptr;
  KelCIH* m_high = nullptr;
};

using Traces = std::vector<std::string>;

TEST_F(KelInputTest, PressAndReleaseReachTheTopMostClipUnderThePointer) {
  Move(130, 110);  // over both: "high" is drawn above
  EXPECT_EQ(Step(), Traces{"roll over high"});
  EXPECT_EQ(m_stage->GetTopMostInstance(0), m_high);
  Button(0);
  Button(1);
  EXPECT_EQ(Step(), (Traces{"press high", "release high"}));
  Move(105, 110);  // only "low"
  EXPECT_EQ(Step(), (Traces{"roll out high", "roll over low"}));
}

TEST_F(KelInputTest, AReleaseAfterLeavingThePressedClipIsAReleaseOutside) {
  Move(110, 110);
  Step();
  Button(0);
  EXPECT_EQ(Step(), Traces{"press low"});
  Move(300, 300);  // drag out: no roll events while pressed
  EXPECT_EQ(Step(), Traces{});
  Button(1);
  EXPECT_EQ(Step(), Traces{"release outside low"});
  EXPECT_EQ(m_stage->GetOnPressObject(0), nullptr);
}

TEST_F(KelInputTest, IdenticalEventsQueueOnceOnlyWithinOneStep) {
  EXPECT_TRUE(m_stage->AddInput(10, 20, 0));
  EXPECT_FALSE(m_stage->AddInput(10, 20, 0));
  EXPECT_TRUE(m_stage->AddInput(14, 0, 2, 0));
  EXPECT_TRUE(m_stage->AddInput(10, 20, 0)) << "after a different one";
  EXPECT_FALSE(m_stage->AddInput(14, 0, 2, 4)) << "a player outside 0..3";
  EXPECT_FALSE(m_stage->AddInput(14, 0, 2, -1));
  EXPECT_EQ(m_stage->GetQueuedInputCount(), 3);
  KelUpdate(10, -1);
  EXPECT_EQ(m_stage->GetQueuedInputCount(), 0);
  // The last event of an earlier step does not hide a repeat of it in this one.
  EXPECT_TRUE(m_stage->AddInput(10, 20, 0));
  EXPECT_EQ(m_stage->GetQueuedInputCount(), 1);
  EXPECT_EQ(KelGetXMousePos(0), 10);
  EXPECT_EQ(KelGetYMousePos(0), 20);
  KelFlushInputQueue();
  EXPECT_EQ(m_stage->GetQueuedInputCount(), 0);
}

TEST_F(KelInputTest, AnInputMaskKeepsClipEventsInsideItsSubtree) {
  m_stage->SetInputMask(m_low);
  Move(150, 110);
  EXPECT_EQ(Step(), Traces{}) << "high is outside the mask";
  Move(110, 110);
  EXPECT_EQ(Step(), Traces{"roll over low"});
  m_stage->SetInputMask(nullptr);
}

TEST_F(KelInputTest, TheWheelSetsTheScrollOfTheFieldUnderThePointerToTheSignedAmount) {
  KelCIH* field = Child(m_level, 3);
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->IsDynamicTextInst());
  // Turning its wheel on makes the field a mouse listener and an instance of the hit test.
  Run(m_level, "PushStringGetVar \"field\"\nPush str:\"mouseWheelEnabled\" int:1\nSetMember");
  // A host whose text layout gives the field ten lines to scroll.
  gKelFuncs.allocateString = [](KelAllocateStringParameters* p) -> void* {
    p->maxScroll = 10;
    return nullptr;
  };
  Run(m_level, "PushStringGetVar \"field\"\nPush str:\"scroll\" int:2\nSetMember");
  const std::string read = "PushStringGetVar \"field\"\nPushString \"scroll\"\nGetMember\nTrace";
  Move(300, 300);  // not over the field: the wheel leaves it
  KelAddToInputQueue(3, 3, 1, 0);
  Step();
  EXPECT_EQ(Run(m_level, read), Traces{"KelTrace: 2"});
  Move(10, 10);
  KelAddToInputQueue(3, 3, 1, 0);  // three steps forward: the scroll becomes 3, not 2 + 3
  Step();
  EXPECT_EQ(Run(m_level, read), Traces{"KelTrace: 3"});
}

TEST_F(KelInputTest, TheMouseOverSpriteNameIsTheTopClipsNameCutToTheBuffer) {
  KelCIH* unnamed = Child(m_level, 4);
  ASSERT_NE(unnamed, nullptr);
  if (!m_stage->GetInputSet()->has(unnamed)) m_stage->GetInputSet()->add(unnamed);
  auto name = [](size_t size) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    KelGetMouseOverSpriteName(buffer, size, 0);
    return std::string(buffer, strnlen(buffer, sizeof buffer));
  };
  EXPECT_EQ(name(16), "") << "nothing under the pointer yet";
  Move(130, 110);
  Step();
  EXPECT_EQ(name(16), "high");
  EXPECT_EQ(name(3), "hi") << "cut to the buffer with its terminator";
  EXPECT_EQ(name(1), "");
  EXPECT_EQ(name(0), "xxxxxxxxxxxxxxxx") << "a buffer of no bytes is not written";
  Move(210, 210);
  Step();
  EXPECT_EQ(m_stage->GetTopMostInstance(0), unnamed);
  EXPECT_EQ(name(16), "") << "an unnamed clip";
  Move(300, 300);
  Step();
  EXPECT_EQ(name(16), "") << "over nothing";
}

TEST_F(KelInputTest, TheRollOverCounterWrapsAtEightAndAReplacedClipCountsOneLess) {
  EXPECT_TRUE(m_low->AddRollOver()) << "from 0";
  for (int i = 1; i < 8; ++i) EXPECT_FALSE(m_low->AddRollOver()) << i;
  EXPECT_TRUE(m_low->AddRollOver()) << "the eighth step wrapped the counter to 0";
  EXPECT_TRUE(m_low->SubRollOver()) << "from 1";
  EXPECT_FALSE(m_low->SubRollOver()) << "from 0 it wraps to 7";
  EXPECT_FALSE(m_low->AddRollOver()) << "from 7 back to 0";

  // Replacing the rolled-over clip lowers the old one's counter.
  m_low->AddRollOver();
  m_stage->SetOnRollOverObject(m_low, 0);
  m_stage->SetOnRollOverObject(m_low, 0);  // the same clip again changes nothing
  m_stage->SetOnRollOverObject(m_high, 0);
  EXPECT_TRUE(m_low->AddRollOver()) << "the counter went back to 0";
  m_low->SubRollOver();
  m_stage->SetOnRollOverObject(nullptr, 0);

  // Instances that are not clips report neither transition.
  KelCIH* field = Child(m_level, 3);
  EXPECT_FALSE(field->AddRollOver());
  EXPECT_FALSE(field->SubRollOver());
}

}  // namespace
