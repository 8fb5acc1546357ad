// The per-frame tick of display instances: timelines that stay, wrap and stand still, the events
// a tick queues, placed key-press actions, the order of a class constructor and the first frame,
// and the removal of masks with the clips they belong to.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/player/KelActionTestBits.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelInitParmsT.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelStageTestBits.h"

namespace {

// Level 1 shows "single" (one frame tracing "single"), "triple" (three frames tracing f1 to f3)
// and "watcher" (no frames of its own), placed with Load, EnterFrame and an "A" key-press action.
const char* const kKelTickMovie = R"(
movie period:10
sprite 2
  frame
    action
      Push str:"single"
      Trace
    end
end
sprite 3
  frame
    action
      Push str:"f1"
      Trace
    end
  frame
    action
      Push str:"f2"
      Trace
    end
  frame
    action
      Push str:"f3"
      Trace
    end
end
sprite 4
  frame
end
sprite 5
  frame
  frame
    place depth:1 char:2 name:"inner"
end
export 5 "TukNest"
timeline
  frame
    place depth:1 char:2 name:"single"
    place depth:2 char:3 name:"triple"
    place depth:3 char:4 name:"watcher"
    onclip events:1
      Push str:"load"
      Trace
    end
    onclip events:2
      Push str:"enter"
      Trace
    end
    onclip events:0x20000 key:65
      Push str:"key A"
      Trace
    end
end
)";

class KelCIHTickTest : public KelStageScriptTest {
 protected:
  void SetUp() override {
    KelStageScriptTest::SetUp();
    if (HasFatalFailure()) return;
    Add("tuk_tick", kKelTickMovie);
    s_actionTraceLines.clear();
    KelLoadAnimation("tuk_tick", "_level1");
    KelUpdate(10, -1);  // the linker attaches at the end of a frame step
    m_movie = KelLevelClip(1);
    ASSERT_NE(m_movie, nullptr);
    ASSERT_TRUE(m_movie->IsAnimationInst());
    m_single = Child(m_movie, 1);
    m_triple = Child(m_movie, 2);
    m_watcher = Child(m_movie, 3);
    ASSERT_NE(m_single, nullptr);
    ASSERT_NE(m_triple, nullptr);
    ASSERT_NE(m_watcher, nullptr);
  }
  // The trace of one more frame step.
  std::vector<std::string> Step() {
    s_actionTraceLines.clear();
    KelUpdate(10, -1);
    return s_actionTraceLines;
  }

  KelCIH* m_movie = nullptr;
  KelCIH* m_single = nullptr;
  KelCIH* m_triple = nullptr;
  KelCIH* m_watcher = nullptr;
};

TEST_F(KelCIHTickTest, ASingleFrameStaysAndTheLastFrameJumpsBackToTheFirst) {
  // The first tick of each clip shows its first frame and queues its actions, and the watcher's
  // Load, but not its EnterFrame.
  EXPECT_EQ(s_actionTraceLines,
            (std::vector<std::string>{"KelTrace: single", "KelTrace: f1", "KelTrace: load"}));
  EXPECT_EQ(Frame(m_single), 0);
  EXPECT_EQ(Frame(m_triple), 0);
  // EnterFrame goes to the front of the queue; the single frame never queues its actions again;
  // after the third frame the triple jumps to its first, whose actions are queued again.
  const char* const triple[] = {"KelTrace: f2", "KelTrace: f3", "KelTrace: f1", "KelTrace: f2"};
  for (const char* line : triple) {
    EXPECT_EQ(Step(), (std::vector<std::string>{"KelTrace: enter", line}));
    EXPECT_EQ(Frame(m_single), 0);
  }
  EXPECT_EQ(Frame(m_triple), 1);

  // A clip that stopped, with nothing below it to tick and no EnterFrame, falls out of the tick.
  m_triple->SetIsPlaying(false);
  EXPECT_EQ(Step(), std::vector<std::string>{"KelTrace: enter"});
  EXPECT_FALSE(m_triple->IsDirty());
  EXPECT_FALSE(m_single->IsDirty());
  EXPECT_TRUE(m_watcher->IsDirty());  // its EnterFrame keeps it in
  m_triple->SetIsPlaying(true);       // playing again marks it
  EXPECT_TRUE(m_triple->IsDirty());
  EXPECT_EQ(Step(), (std::vector<std::string>{"KelTrace: enter", "KelTrace: f3"}));
}

TEST_F(KelCIHTickTest, ThreeFrameDurationsTickThreeFramesAndLessTicksNone) {
  s_actionTraceLines.clear();
  KelUpdate(9, -1);  // under one frame duration: carried over
  EXPECT_EQ(Frame(m_triple), 0);
  KelUpdate(1, -1);
  EXPECT_EQ(Frame(m_triple), 1);
  KelUpdate(30, -1);  // three frames in one update: f3, then f1 and f2 again
  EXPECT_EQ(Frame(m_triple), 1);
  EXPECT_EQ(s_actionTraceLines,
            (std::vector<std::string>{"KelTrace: enter", "KelTrace: f2", "KelTrace: enter",
                                      "KelTrace: f3", "KelTrace: enter", "KelTrace: f1",
                                      "KelTrace: enter", "KelTrace: f2"}));
}

TEST_F(KelCIHTickTest, GotoAndStopOnTheShownFrameOnlyStops) {
  s_actionTraceLines.clear();
  Run(m_level, "Push int:1 int:1 str:\"_level1.triple\"\nGetVariable\n"
               "PushString \"gotoAndStop\"\nCallMethod\nPop");
  EXPECT_EQ(Frame(m_triple), 0);
  EXPECT_FALSE(m_triple->IsPlaying());
  EXPECT_EQ(s_actionTraceLines, std::vector<std::string>{});  // frame 1's actions not again
  // A backward jump replays from the first frame and queues the target frame's actions.
  Run(m_level, "Push int:3 int:1 str:\"_level1.triple\"\nGetVariable\n"
               "PushString \"gotoAndStop\"\nCallMethod\nPop");
  EXPECT_EQ(Frame(m_triple), 2);
  const std::vector<std::string> back =
      Run(m_level, "Push int:2 int:1 str:\"_level1.triple\"\nGetVariable\n"
                   "PushString \"gotoAndStop\"\nCallMethod\nPop");
  EXPECT_EQ(Frame(m_triple), 1);
  EXPECT_EQ(back, std::vector<std::string>{"KelTrace: f2"});
}

TEST_F(KelCIHTickTest, ScriptMadeClipsStayOnTheirFirstFrameWhileAttachedOnesPlay) {
  Run(m_level,
      "Push int:5 str:\"box\" int:2 str:\"_level0\"\nGetVariable\n"
      "PushString \"createEmptyMovieClip\"\nCallMethod\nPop\n"
      "Push int:6 str:\"part\" str:\"TukPart\" int:3 str:\"_level0\"\nGetVariable\n"
      "PushString \"attachMovie\"\nCallMethod\nPop");
  KelCIH* box = Child(m_level, kKelScriptDepthBase + 5);
  KelCIH* part = Child(m_level, kKelScriptDepthBase + 6);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(box->GetCharacterInst()->GetRenderItem()->GetCreatedDynamic());
  EXPECT_FALSE(part->GetCharacterInst()->GetRenderItem()->GetCreatedDynamic());
  EXPECT_TRUE(box->IsPlaying());
  EXPECT_EQ(Frame(part), 0);
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(Frame(box), 0);
  EXPECT_EQ(Frame(part), 3);
  EXPECT_EQ(Run(m_level, "Push str:\"box._currentframe\"\nGetVariable\nTrace"),
            std::vector<std::string>{"KelTrace: 1"});
}

TEST_F(KelCIHTickTest, AClipPlacedByAQueuedCallRunsItsFirstFrameInTheSameStep) {
  Run(m_movie,
      "Push int:7 str:\"made\" str:\"TukNest\" int:3 str:\"_level1\"\nGetVariable\n"
      "PushString \"attachMovie\"\nCallMethod\nPop");
  KelCIH* made = Child(m_movie, kKelScriptDepthBase + 7);
  ASSERT_NE(made, nullptr);
  Run(m_movie, R"(
    Push str:"jump"
    DefineFunction ""
      Push int:2 int:1 str:"_level1.made"
      GetVariable
      PushString "gotoAndStop"
      CallMethod
      Pop
    EndFunction
    SetVariable
  )");
  const QvStringC name("jump");
  KelValue* jump = m_movie->GetNativeHashVirtual()->Lookup(&name);
  ASSERT_NE(jump, nullptr);
  ASSERT_TRUE(jump->isScriptFunction());
  // The call is the last entry of the queue: the jump places "inner", which ticks its first
  // frame only after the walk; the actions that tick queues must still run.
  s_actionTraceLines.clear();
  KelAnimationTarget* stage = KelGetAnimationTarget();
  ASSERT_TRUE(stage->AddFunctionBack(m_movie, jump, 0));
  stage->RunActions();
  KelCIH* inner = Child(made, 1);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(Frame(inner), 0);
  EXPECT_EQ(s_actionTraceLines, std::vector<std::string>{"KelTrace: single"});
  EXPECT_EQ(stage->GetActionPool()->GetDequeSize(), 0);
}

TEST_F(KelCIHTickTest, APlacedKeyPressRunsOnlyForItsKey) {
  const struct {
    uint32_t key;
    std::vector<std::string> trace;
  } cases[] = {
      {65, {"KelTrace: key A"}},
      {66, {}},
      {65 + 128, {}},  // the whole 15-bit code is compared
  };
  for (const auto& c : cases) {
    KelInput input;
    input.words[0] = (c.key << 17) | (3u << 10) | 1u;  // key code, state and kind of a key event
    s_actionTraceLines.clear();
    EXPECT_EQ(m_watcher->queueClipEvents(kKelEventKeyPress, input, 0), !c.trace.empty()) << c.key;
    KelGetAnimationTarget()->RunActions();
    EXPECT_EQ(s_actionTraceLines, c.trace) << c.key;
  }
  // An event the instance has no action or handler for queues nothing.
  EXPECT_FALSE(m_watcher->queueClipEvents(0x10, KelInput{}, 1));
  EXPECT_FALSE(m_single->queueClipEvents(kKelEventEnterFrame, KelInput{}, 1));
}

TEST_F(KelCIHTickTest, AFirstTickQueuesLoadAndALoadedMoviesQueuesEnterFrameToo) {
  // Handlers every clip finds through the movie-clip prototype: a clip placed now queues Load on
  // its first tick and EnterFrame only from its second; a movie loaded now queues both at once.
  Run(m_level, R"(
    Push str:"MovieClip.prototype.onLoad"
    DefineFunction ""
      Push str:"load "
      Push str:"this"
      GetVariable
      PushStringGetMember "_name"
      Add2
      Trace
    EndFunction
    SetVariable
    Push str:"MovieClip.prototype.onEnterFrame"
    DefineFunction ""
      Push str:"enter "
      Push str:"this"
      GetVariable
      PushStringGetMember "_name"
      Add2
      Trace
    EndFunction
    SetVariable
  )");
  Add("tuk_empty", "movie period:10\ntimeline\nframe\nend\n");
  KelLoadAnimation("tuk_empty", "_level0.tuk");
  const auto has = [](const std::vector<std::string>& lines, const char* line) {
    for (const std::string& seen : lines) {
      if (seen == line) return true;
    }
    return false;
  };
  // An attached clip ticks its first frame at once.
  const std::vector<std::string> attached =
      Run(m_level,
          "Push int:9 str:\"fresh\" str:\"TukPart\" int:3 str:\"_level0\"\nGetVariable\n"
          "PushString \"attachMovie\"\nCallMethod\nPop");
  EXPECT_TRUE(has(attached, "KelTrace: load fresh"));
  EXPECT_FALSE(has(attached, "KelTrace: enter fresh"));
  // The movie put in "tuk" at the end of the next frame step has its first tick there.
  const std::vector<std::string> next = Step();
  EXPECT_TRUE(has(next, "KelTrace: enter fresh"));
  EXPECT_FALSE(has(next, "KelTrace: load fresh"));
  EXPECT_TRUE(has(next, "KelTrace: load tuk"));
  EXPECT_TRUE(has(next, "KelTrace: enter tuk"));
}

// Level 0 registers a class for the symbol exported as "TukWalker" and places it as "walker";
// the symbol's first frame places "feet". The constructor traces what it finds of "feet" and
// stops the clip.
const char* const kKelTickOrderMovie = R"(
movie period:10
sprite 3
  frame
end
sprite 2
  frame
    place depth:1 char:3 name:"feet"
  frame
end
export 2 "TukWalker"
timeline
  frame
    init 2
      Push str:"_global.Tuk"
      DefineFunction ""
        Push str:"this"
        GetVariable
        PushStringGetMember "feet"
        TypeOf
        Trace
        Push int:0 str:"this"
        GetVariable
        PushString "stop"
        CallMethod
        Pop
      EndFunction
      SetVariable
      PushStringGetVar "Tuk"
      PushString "TukWalker"
      Push int:2
      PushStringGetVar "Object"
      PushString "registerClass"
      CallMethod
      Pop
    end
    place depth:1 char:2 name:"walker"
end
)";

TEST(KelCIHTickOrderTest, TheClassOrderByteSaysWhetherTheFirstFrameOrTheConstructorComesFirst) {
  const struct {
    uint8_t order;
    const char* feet;  // what the constructor finds
  } cases[] = {{0, "KelTrace: movieclip"}, {1, "KelTrace: undefined"}};
  for (const auto& c : cases) {
    std::map<std::string, KelMovieOutput> movies;  // outlives the player below
    movies["tuk_order"] = KelAssembleMovie(kKelTickOrderMovie);
    ASSERT_EQ(movies["tuk_order"].error, "");
    KelStageTestMovies::s_movies = &movies;
    KelInitParmsT params;
    params.flags[KelInitParmsT::kFlagClipTickOrder] = c.order;
    {
      KelTestHost host(KelTestHost::kPlayer, &params);
      gKelFuncs.loadAnimation = KelStageTestLoad;
      gKelFuncs.trace = ActionTraceCapture;
      s_actionTraceLines.clear();
      KelLoadAnimation("tuk_order", "_level0");
      KelUpdate(0, -1);
      KelCIH* level = KelLevelClip(0);
      ASSERT_NE(level, nullptr);
      KelCIH* walker = KelStageChild(level, 1);
      ASSERT_NE(walker, nullptr);
      EXPECT_EQ(s_actionTraceLines, std::vector<std::string>{c.feet}) << int(c.order);
      // Either way the clip shows its first frame (a constructor that stopped it first does not
      // keep the first tick from advancing it) and then stays there.
      for (int i = 0; i < 3; ++i) KelUpdate(10, -1);
      EXPECT_EQ(KelStageFrame(walker), 0) << int(c.order);
      EXPECT_NE(KelStageChild(walker, 1), nullptr) << int(c.order);
      EXPECT_FALSE(walker->IsPlaying()) << int(c.order);
      s_actionTraceLines.clear();
    }
    KelStageTestMovies::s_movies = nullptr;
  }
}

TEST_F(KelCIHTickTest, RemovingAMaskOrAMaskedClipEndsTheRelation) {
  // Two copies of "tuk" on level 0: "cover" and "veil".
  Run(m_level,
      "Push str:\"tuk\" str:\"cover\" int:16390\nCloneSprite\n"
      "Push str:\"tuk\" str:\"veil\" int:16391\nCloneSprite");
  KelCIH* tuk = Child(m_level, 1);
  KelCIH* cover = Child(m_level, 16390);
  KelCIH* veil = Child(m_level, 16391);
  ASSERT_NE(cover, nullptr);
  ASSERT_NE(veil, nullptr);
  const std::string setMask = "GetVariable\nPush int:1 str:\"tuk\"\nGetVariable\n"
                              "PushString \"setMask\"\nCallMethod\nPop\n";
  Run(m_level, "Push str:\"cover\"\n" + setMask);
  ASSERT_EQ(tuk->GetMask(), cover);
  // Held by script while it is removed: the holder sees an undefined clip.
  Run(m_level, "Push str:\"held\" str:\"cover\"\nGetVariable\nSetVariable\n"
               "Push str:\"cover\"\nRemoveSprite");
  EXPECT_EQ(Child(m_level, 16390), nullptr);
  EXPECT_FALSE(tuk->HasMask());
  EXPECT_EQ(tuk->GetMask(), nullptr);
  EXPECT_EQ(Member(tuk, "#!MASKMASTER!#"), "(none)");
  EXPECT_EQ(Run(m_level, "Push str:\"held\"\nGetVariable\nPushStringGetMember \"_name\"\nTrace"),
            std::vector<std::string>{"KelTrace: undefined"});

  Run(m_level, "Push str:\"veil\"\n" + setMask);
  ASSERT_TRUE(veil->IsMask());
  Run(m_level, "Push str:\"tuk\"\nRemoveSprite");  // tuk is a timeline clip: removed all the same
  EXPECT_FALSE(veil->IsMask());
  EXPECT_EQ(veil->GetMasked(), nullptr);
  EXPECT_EQ(Member(veil, "#!MASKSLAVE!#"), "(none)");
}

}  // namespace
