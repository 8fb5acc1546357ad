/*
 * Assembles small movies from text, plays them through the player and checks the resulting display
 * lists, members, render items and reference counts. A fixture test registers a movie with Add,
 * names it with KelLoadAnimation and calls KelUpdate(0, -1), which attaches it to its level; later
 * KelUpdate calls pass time and so step frames. The host's callbacks are plain functions, so what
 * they read or record lives in statics that the tests set up and reset. Some later tests drive the
 * action queue, the timers and the input set directly.
 */
#include "ui/player/KelDisplayList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelRenderItem.h"
#include "ui/player/KelStageTestBits.h"
#include "ui/player/KelTarget.h"
#include "ui/player/KelTargetManagers.h"

namespace {

// The background colours the host was given.
struct StageTestHost {
  // Static because the callback is a plain function with no object to write to; it outlives a
  // test, so SetUp empties it.
  static inline std::vector<unsigned> s_backgrounds;
};
void StageTestBackground(unsigned colour) { StageTestHost::s_backgrounds.push_back(colour); }

// Owns the movie images and a player for one test. The helpers look clips up afresh by level or
// depth, so a test sees what the list holds now and gets null for an empty depth.
class KelStageTest : public ::testing::Test {
 protected:
  // Runs after the members are built, so the player already exists when the load and background
  // callbacks are put in place; both must be there before a test loads a movie.
  void SetUp() override {
    KelStageTestMovies::s_movies = &m_movies;
    StageTestHost::s_backgrounds.clear();
    gKelFuncs.loadAnimation = KelStageTestLoad;
    gKelFuncs.backgroundColour = StageTestBackground;
  }
  // Runs before the members are destroyed, so the static pointer is cleared while the map it
  // points to still exists.
  void TearDown() override { KelStageTestMovies::s_movies = nullptr; }

  // A failed assertion here returns from Add alone: the test is marked as failed but carries on
  // with the movie that did not assemble.
  void Add(const std::string& name, const std::string& source) {
    m_movies[name] = KelAssembleMovie(source);
    ASSERT_EQ(m_movies[name].error, "") << name;
  }
  KelAnimationTarget* Stage() { return GetTarget()->GetAnimationTarget(); }
  // Levels are items of the stage's own list, with the level number as their depth.
  KelCIH* Level(int level) {
    return Stage()->GetDisplayList()->getState()->findInst(level, nullptr);
  }
  static KelCIH* At(KelCIH* clip, int depth) { return KelStageChild(clip, depth); }
  static int Frame(KelCIH* clip) { return KelStageFrame(clip); }
  static std::string Member(KelCIH* clip, const char* name) { return KelStageMember(clip, name); }

  // Members are destroyed in reverse order, so declaring the map first keeps the images alive
  // until the host below has gone.
  std::map<std::string, KelMovieOutput> m_movies;  // outlives the player below
  KelTestHost m_host{KelTestHost::kPlayer};
};

// Shared by several tests that depend on its exact shape: four frames of 10, the text "period:10",
// which one test replaces, and the action as the fifth control of frame 0, which another fetches
// by index. Add controls to frame 0 after the action, or update that index.
const char* const kStageTimeline = R"(
movie period:10
shape 1 bounds:0,0,4,4
shape 2 bounds:0,0,8,8
timeline
  frame
    background 0x224466
    place depth:1 char:1 name:"dot" matrix:1,0,0,1,5,5
    place depth:2 char:1 name:"keep"
    place depth:3 char:1 name:"stay" matrix:1,0,0,1,1,0
    action
      Push str:"seen" str:"frame one"
      SetVariable
    end
  frame
    move depth:1 matrix:1,0,0,1,7,7
    move depth:3 matrix:1,0,0,1,9,0
  frame
    remove depth:1
    remove depth:2
    place depth:2 char:2 name:"swap"
  frame
    label "Last"
end
)";

TEST_F(KelStageTest, AMovieTicksItsPlacementsMovesAndRemovalsFrameByFrame) {
  Add("tuk_stage", kStageTimeline);
  KelLoadAnimation("tuk_stage.SWF", "_level0");
  KelUpdate(0, -1);  // no movie yet: the linker loads and attaches it, showing frame 0
  KelCIH* level = Level(0);
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(level->IsAnimationInst());
  EXPECT_EQ(Frame(level), 0);
  KelCIH* dot = At(level, 1);
  ASSERT_NE(dot, nullptr);
  // The last two numbers of the placement's matrix are the translation, so 1,0,0,1,5,5 gives a tx
  // of 5.
  EXPECT_EQ(dot->GetCharacterInst()->GetRenderItem()->GetPositionMatrixConst()->tx, 5.0f);
  const QvStringC dotName("dot");
  EXPECT_EQ(level->GetNativeHashVirtual()->Lookup(&dotName), dot);
  EXPECT_EQ(Member(level, "seen"), "frame one");  // the attach ran the queued frame actions
  EXPECT_EQ(StageTestHost::s_backgrounds, std::vector<unsigned>{0x224466});

  KelUpdate(9, -1);  // less than a period: no step
  EXPECT_EQ(Frame(level), 0);
  // The 9 of the previous update was kept: 9 + 1 reaches the period of 10 and makes one step.
  KelUpdate(1, -1);
  EXPECT_EQ(Frame(level), 1);
  EXPECT_EQ(At(level, 1), dot);  // moved, not replaced
  EXPECT_EQ(dot->GetCharacterInst()->GetRenderItem()->GetPositionMatrixConst()->tx, 7.0f);

  KelUpdate(10, -1);
  EXPECT_EQ(Frame(level), 2);
  EXPECT_EQ(At(level, 1), nullptr);
  // Removing the clip also takes its name off the level; the helper's text for an absent member is
  // "(none)".
  EXPECT_EQ(Member(level, "dot"), "(none)");
  ASSERT_NE(At(level, 2), nullptr);
  // Frame 2 removes depth 2 and fills it again, so the name tells the new clip from "keep", which
  // stood there before.
  EXPECT_EQ(At(level, 2)->GetInstanceName(), QvStringC("swap"));

  // A clip at a script depth is left alone by the jump below.
  KelCIH* scripted = level->GetSpriteInstBase()->GetDisplayList().placeObject(
      nullptr, kKelScriptDepthBase, At(level, 2)->GetCharacter(), nullptr, level, 0, -1,
      KelPlacement{}, nullptr);
  // The clip sits at exactly kKelScriptDepthBase, the lowest depth that merging has to leave
  // alone.
  ASSERT_NE(scripted, nullptr);
  KelCIH* stay = At(level, 3);
  ASSERT_NE(stay, nullptr);
  EXPECT_EQ(stay->GetCharacterInst()->GetRenderItem()->GetPositionMatrixConst()->tx, 9.0f);

  // Frame 3, then back to frame 0: the jump re-creates what frame 0 placed.
  KelUpdate(20, -1);
  // 20 is two periods: the first step goes from frame 2 to frame 3, the second wraps from the last
  // frame to frame 0.
  EXPECT_EQ(Frame(level), 0);
  ASSERT_NE(At(level, 1), nullptr);
  EXPECT_EQ(At(level, 1)->GetCharacterInst()->GetRenderItem()->GetPositionMatrixConst()->tx, 5.0f);
  ASSERT_NE(At(level, 2), nullptr);
  EXPECT_EQ(At(level, 2)->GetInstanceName(), QvStringC("keep"));
  // Depth 2 held character 2 until the jump, so an id of 1 shows that the merge replaced the clip
  // instead of just renaming it.
  EXPECT_EQ(At(level, 2)->GetCharacter()->id, 1);
  EXPECT_EQ(At(level, 3), stay);  // same frame, same character: kept, with frame 0's matrix
  EXPECT_EQ(stay->GetCharacterInst()->GetRenderItem()->GetPositionMatrixConst()->tx, 1.0f);
  EXPECT_EQ(At(level, kKelScriptDepthBase), scripted);
  EXPECT_EQ(StageTestHost::s_backgrounds.size(), 1u);  // the background is set once

  const QvStringC last("last");
  // The label is written "Last" in the movie and looked up as "last": labels match without regard
  // to case, and frames count from 0.
  EXPECT_EQ(level->GetCharacter()->timeline->labelToFrame(&last), 3);
}

TEST_F(KelStageTest, APlacementOfARemovedNameThatScriptHoldsBringsTheClipBack) {
  // The script stores the clip "dot" in "held", and that reference keeps it alive past its removal
  // in frame 1. The placement that follows spells the name "DOT", so the match must ignore case.
  // "spot" goes through the same remove and place with no script reference, as the contrast.
  Add("tuk_revive", R"(
movie period:10
shape 1 bounds:0,0,4,4
shape 2 bounds:0,0,8,8
timeline
  frame
    place depth:1 char:1 name:"dot"
    place depth:2 char:1 name:"spot"
    action
      Push str:"held"
      PushStringGetVar "dot"
      SetVariable
    end
  frame
    remove depth:1
    place depth:4 char:2 name:"DOT"
    remove depth:2
    place depth:2 char:1 name:"spot"
  frame
end
)");
  KelLoadAnimation("tuk_revive", "_level0");
  KelUpdate(0, -1);
  KelCIH* level = Level(0);
  ASSERT_NE(level, nullptr);
  KelCIH* dot = At(level, 1);
  ASSERT_NE(dot, nullptr);
  dot->AddRef();  // the test looks at it after the step
  KelUpdate(10, -1);
  EXPECT_EQ(Frame(level), 1);
  EXPECT_EQ(At(level, 1), nullptr);
  EXPECT_EQ(At(level, 4), dot);  // the same instance, at the new depth, with the new character
  EXPECT_FALSE(dot->GetRenderItem()->GetDeletionMark()) << "put back in the list";
  EXPECT_TRUE(dot->getIsDefined());
  EXPECT_EQ(dot->GetCharacter()->id, 2);
  EXPECT_EQ(dot->GetInstanceName(), QvStringC("DOT"));
  const QvStringC name("dot");
  // The lookup uses the old spelling although the clip is now named "DOT": member names ignore
  // case as well.
  EXPECT_EQ(level->GetNativeHashVirtual()->Lookup(&name), dot);
  EXPECT_EQ(Member(level, "held"), Member(level, "dot"));
  // Having left the list of removed clips, it is not taken for release when the step ends.
  EXPECT_FALSE(dot->IsInRemList());
  ASSERT_NE(At(level, 2), nullptr);  // nothing held "spot": a new clip of that name
  EXPECT_TRUE(At(level, 2)->getIsDefined());
  KelUpdate(10, -1);  // the end of the step left the revived clip alone
  EXPECT_EQ(At(level, 4), dot);
  EXPECT_TRUE(dot->getIsDefined());
  dot->Release();
}

// A removed clip that nothing else holds is gone at once: a placement of its name in the same
// step makes a new clip, which has none of the old one's variables nor the turn a script gave it.
TEST_F(KelStageTest, APlacementOfARemovedNameThatNothingHoldsMakesANewClip) {
  Add("tuk_replace", R"(
movie period:10
sprite 1
  frame
end
timeline
  frame
    place depth:1 char:1 name:"tuk"
    action
      Push str:"tuk.mood" str:"sleepy"
      SetVariable
      Push str:"tuk._rotation" int:30
      SetVariable
    end
  frame
    remove depth:1
    place depth:1 char:1 name:"tuk"
  frame
end
)");
  KelLoadAnimation("tuk_replace", "_level0");
  KelUpdate(0, -1);
  KelCIH* level = Level(0);
  ASSERT_NE(level, nullptr);
  ASSERT_NE(At(level, 1), nullptr);
  // Both script changes are confirmed first; without them the checks after the step would pass
  // even if the old clip were reused.
  EXPECT_EQ(Member(At(level, 1), "mood"), "sleepy");
  EXPECT_EQ(At(level, 1)->GetProceduralProperty(KelCIH::kPropertyRotation), 30.0f);
  KelUpdate(10, -1);
  EXPECT_EQ(Frame(level), 1);
  // Its state has to show that this is a new clip. The address could not, since the memory of a
  // freed clip may be handed out again.
  KelCIH* tuk = At(level, 1);
  ASSERT_NE(tuk, nullptr);
  EXPECT_TRUE(tuk->getIsDefined());
  EXPECT_EQ(Member(tuk, "mood"), "(none)") << "the removed clip came back";
  EXPECT_EQ(tuk->GetProceduralProperty(KelCIH::kPropertyRotation), 0.0f)
      << "the removed clip came back";
  EXPECT_FALSE(tuk->IsInRemList());
}

TEST_F(KelStageTest, RemovedSpritesRunTheirUnloadActionsAndOnUnloadOnceAtOnce) {
  // The two clip event blocks share the mask 0x4. The first appends to the log and the second
  // overwrites it, so a run of the second, before or after the first, would spoil the expected
  // text. "kid" takes the other route, an onUnload function that counts its calls and records the
  // name of its "this".
  Add("tuk_unload", R"(
movie period:10
sprite 1
  frame
end
timeline
  frame
    place depth:1 char:1 name:"tuk"
    onclip events:0x4
      Push str:"_root.log"
      PushStringGetVar "_root.log"
      Push str:"placed "
      StringAdd
      SetVariable
    end
    onclip events:0x4
      Push str:"_root.log" str:"a second unload block"
      SetVariable
    end
    place depth:2 char:1 name:"kid"
    action
      Push str:"calls" int:0
      SetVariable
      Push str:"log" str:"frame one, "
      SetVariable
      PushStringGetVar "kid"
      Push str:"onUnload"
      DefineFunction "" 
        Push str:"_root.calls"
        PushStringGetVar "_root.calls"
        Push int:1
        Add2
        SetVariable
        Push str:"_root.who"
        PushStringGetVar "this"
        Push str:"_name"
        GetMember
        SetVariable
      EndFunction
      SetMember
    end
  frame
    remove depth:1
    remove depth:2
  frame
end
)");
  KelLoadAnimation("tuk_unload", "_level0");
  KelUpdate(0, -1);
  KelCIH* level = Level(0);
  ASSERT_NE(level, nullptr);
  ASSERT_NE(At(level, 2), nullptr);
  EXPECT_EQ(Member(level, "calls"), "0");
  KelUpdate(10, -1);
  EXPECT_EQ(At(level, 1), nullptr);
  // "frame one, " comes from the frame script and "placed " from one run of the first block.
  EXPECT_EQ(Member(level, "log"), "frame one, placed ");
  EXPECT_EQ(Member(level, "calls"), "1");  // called once, not queued as well
  // The handler ran with the removed clip as "this", while its name could still be read.
  EXPECT_EQ(Member(level, "who"), "kid");
  // The calls made during removal must leave the interpreter's stack as they found it, here empty.
  EXPECT_EQ(gKelActionInterpreter.stackSize(), 0);
  // A second call left in the queue would run in this update and raise the count to 2.
  KelUpdate(10, -1);
  EXPECT_EQ(Member(level, "calls"), "1");
}

TEST_F(KelStageTest, OnlyTheLevelsOfTheMaskTickAndAFirstNameKeepsItsMember) {
  const char* const source = R"(
movie period:10
shape 1 bounds:0,0,4,4
timeline
  frame
    place depth:1 char:1 name:"dot"
    place depth:2 char:1 name:"dot"
  frame
  frame
end
)";
  Add("tuk_low", source);
  Add("tuk_high", source);
  KelLoadAnimation("tuk_low", "_level0");
  KelLoadAnimation("tuk_high", "_level1");
  KelUpdate(0, -1);
  KelCIH* low = Level(0);
  KelCIH* high = Level(1);
  ASSERT_TRUE(low && low->IsAnimationInst());
  ASSERT_TRUE(high && high->IsAnimationInst());
  // Two placements of one name: the member stays with the first clip.
  const QvStringC name("dot");
  EXPECT_EQ(low->GetNativeHashVirtual()->Lookup(&name), At(low, 1));
  // The second clip still carries the name, though the level's member "dot" leads to the first.
  EXPECT_EQ(At(low, 2)->GetInstanceName(), name);

  // The second argument is a level number, not a mask: 0 ticks level 0 alone, 1 ticks level 1
  // alone, and -1 ticks both. Read as a mask, 0 would tick neither.
  KelUpdate(10, 0);
  EXPECT_EQ(Frame(low), 1);
  EXPECT_EQ(Frame(high), 0);
  KelUpdate(10, 1);
  EXPECT_EQ(Frame(low), 1);
  EXPECT_EQ(Frame(high), 1);
  KelUpdate(10, -1);
  EXPECT_EQ(Frame(low), 2);
  EXPECT_EQ(Frame(high), 2);
}

TEST_F(KelStageTest, ALongUpdateStepsSeveralFramesAndKeepsTheRemainder) {
  Add("tuk_stage", kStageTimeline);
  KelLoadAnimation("tuk_stage", "_level0");
  KelUpdate(0, -1);
  KelCIH* level = Level(0);
  ASSERT_NE(level, nullptr);
  // 25 holds two whole periods of 10, so the level goes from frame 0 to frame 2 and 5 is left
  // over.
  KelUpdate(25, -1);
  EXPECT_EQ(Frame(level), 2);
  EXPECT_EQ(level->GetAnimationInst()->m_timeRemainder, 5);
  // The 5 left over and these 5 make a full period, hence one more step.
  KelUpdate(5, -1);
  EXPECT_EQ(Frame(level), 3);
}

TEST_F(KelStageTest, AMovieWithoutAFrameDurationTicksOneFrameAnUpdate) {
  std::string timeline = kStageTimeline;
  // The 9 is the length of "period:10"; the rest of the timeline stays as it was.
  timeline.replace(timeline.find("period:10"), 9, "period:0");
  Add("tuk_still", timeline);
  KelLoadAnimation("tuk_still", "_level0");
  KelUpdate(0, -1);
  KelCIH* level = Level(0);
  ASSERT_NE(level, nullptr);
  // Taken as a starting point, not assumed to be 0: with no frame duration even an update of 0
  // steps a frame.
  const int first = Frame(level);
  const uint32_t tick = gnCurTick;
  KelUpdate(3, -1);
  EXPECT_EQ(Frame(level), first + 1);
  EXPECT_EQ(gnCurTick, tick + 3);  // the frame lasted the whole update
  // No time passes here, yet the frame advances, and nothing is carried over as a remainder.
  KelUpdate(0, -1);
  EXPECT_EQ(Frame(level), first + 2);
  EXPECT_EQ(level->GetAnimationInst()->m_timeRemainder, 0);
}

// The files a test holds, and the fewest references any of them had while a script traced.
struct StageFileHoldProbe {
  // Static because the trace callback has no argument through which to reach the test. The pointer
  // refers to a local vector of the test and is valid just while tracing is on.
  static inline std::vector<KelSharedPtr<KelFile>>* s_files = nullptr;
  static inline int s_least = 0;
  static inline int s_traces = 0;
};
// Called from inside an update, when a script runs Trace, which makes it a point to sample the
// reference counts while the update is holding the files.
void StageFileHoldTrace(const char*, ...) {
  ++StageFileHoldProbe::s_traces;
  for (const KelSharedPtr<KelFile>& file : *StageFileHoldProbe::s_files) {
    StageFileHoldProbe::s_least = std::min(StageFileHoldProbe::s_least, file->m_refCount.count);
  }
}

TEST_F(KelStageTest, AnUpdateHoldsEveryLoadedFileWhileItRuns) {
  Add("tuk_trace", R"(
movie period:10
timeline
  frame
    action
      Push str:"tick"
      Trace
    end
  frame
end
)");
  KelLoadAnimation("tuk_trace", "_level0");
  KelUpdate(0, -1);
  ASSERT_NE(Level(0), nullptr);
  // Far more files than a fixed snapshot would take; the host never finishes loading them.
  std::vector<KelSharedPtr<KelFile>> files;
  for (int i = 0; i < 150; ++i) {
    files.push_back(
        GetTarget()->GetLoader()->Load(QvStringC(("tuk_file" + std::to_string(i)).c_str())));
  }
  StageFileHoldProbe::s_files = &files;
  // Starts far above a real count, so that the first trace replaces it through std::min.
  StageFileHoldProbe::s_least = 1000;
  StageFileHoldProbe::s_traces = 0;
  gKelFuncs.trace = StageFileHoldTrace;
  // Two steps are needed: the first shows frame 1, which has no script, and the second wraps to
  // frame 0, whose action traces.
  KelUpdate(20, -1);
  gKelFuncs.trace = nullptr;
  StageFileHoldProbe::s_files = nullptr;
  // Without a trace s_least would still be 1000 and the next check would pass with nothing
  // measured.
  ASSERT_GT(StageFileHoldProbe::s_traces, 0);
  EXPECT_GE(StageFileHoldProbe::s_least, 2);  // ours and the update's
  // The update's references are gone again, leaving the one in the vector.
  for (const KelSharedPtr<KelFile>& file : files) EXPECT_EQ(file->m_refCount.count, 1);
}

TEST_F(KelStageTest, TheRenderTreeLearnsOfRootItemsAndInsertions) {
  Add("tuk_stage", kStageTimeline);
  KelLoadAnimation("tuk_stage", "_level0");
  KelUpdate(0, -1);
  KelCIH* level = Level(0);
  ASSERT_NE(level, nullptr);
  KelBCRenderTreeManager* tree = GetTarget()->GetRenderManager();
  // Reads the root list anew at every call, in list order, so that back() is the last root item.
  const auto roots = [tree] {
    std::vector<const KelRenderItem*> items;
    for (auto* node = tree->GetRootList(); node; node = node->next) items.push_back(node->item);
    return items;
  };
  ASSERT_FALSE(roots().empty());
  EXPECT_EQ(roots().back(), level->GetRenderItem());  // the movie's level is a root item
  // An item put back in a list loses its deletion mark.
  KelCIH* stay = At(level, 3);
  ASSERT_NE(stay, nullptr);
  // Marks the item by hand while its clip is still in the list. The change of depth then unlinks
  // and inserts the clip, and the insertion has to clear the mark.
  tree->Update_ItemRemoved(stay->GetRenderItem(), 0);
  level->GetSpriteInstBase()->GetDisplayList().getState()->ChangeDepth(7, stay);
  EXPECT_EQ(At(level, 7), stay);
  EXPECT_FALSE(stay->GetRenderItem()->GetDeletionMark());
}

TEST_F(KelStageTest, AnInstanceThatLeavesItsListForGoodHasItsItemMarkedForDeletion) {
  Add("tuk_stage", kStageTimeline);
  KelLoadAnimation("tuk_stage", "_level0");
  KelUpdate(0, -1);
  KelCIH* level = Level(0);
  ASSERT_NE(level, nullptr);
  KelCIH* dot = At(level, 1);
  KelCIH* stay = At(level, 3);
  ASSERT_NE(dot, nullptr);
  ASSERT_NE(stay, nullptr);
  dot->AddRef();  // held, so its render data outlives the removal
  EXPECT_FALSE(dot->GetRenderItem()->GetDeletionMark());
  KelUpdate(10, -1);
  KelUpdate(10, -1);  // frame 2 removes it
  EXPECT_EQ(At(level, 1), nullptr);
  // The reference taken above keeps the character instance, through which the render item is
  // reached.
  ASSERT_NE(dot->GetCharacterInst(), nullptr);
  EXPECT_TRUE(dot->GetRenderItem()->GetDeletionMark());
  // A change of depth takes an instance out of its list and back: no mark.
  level->GetSpriteInstBase()->GetDisplayList().getState()->ChangeDepth(7, stay);
  EXPECT_FALSE(stay->GetRenderItem()->GetDeletionMark());
  dot->Release();
}

// Each run of the init block appends one "i" to "log", so a second run would show as a longer
// text. Frame 2 removes the sprite and frame 0 places it, which makes every loop a fresh placement
// of character 2.
const char* const kStageInitActions = R"(
movie period:10
shape 1 bounds:0,0,4,4
sprite 2
  frame
    place depth:1 char:1
end
timeline
  frame
    init 2
      Push str:"log" str:"log"
      GetVariable
      Push str:"i"
      StringAdd
      SetVariable
    end
    place depth:1 char:2 name:"tuk"
  frame
  frame
    remove depth:1
end
)";

TEST_F(KelStageTest, InitActionsRunOnceWhateverTheTimelineDoes) {
  Add("tuk_init", kStageInitActions);
  KelLoadAnimation("tuk_init", "_level0");
  KelUpdate(0, -1);
  KelCIH* level = Level(0);
  ASSERT_NE(level, nullptr);
  // The text is taken as it stands, because the first append starts from a variable that was not
  // yet set.
  const std::string once = Member(level, "log");
  EXPECT_NE(once, "(none)");
  // 60 is six steps over three frames: 1, 2, 0, 1, 2, 0.
  KelUpdate(60, -1);  // two loops: the sprite is removed and placed again
  EXPECT_EQ(Frame(level), 0);
  EXPECT_NE(At(level, 1), nullptr);
  EXPECT_EQ(Member(level, "log"), once);
}

// A native function that counts its calls.
int s_stageTimerCalls = 0;
// The counter runs on across the cases, so the test compares it before and after a step instead of
// reading its value.
KelValue* StageTestTimer(KelValue*, int) {
  ++s_stageTimerCalls;
  return nullptr;
}

TEST_F(KelStageTest, TimersFireOnTheStepsTheirIntervalReaches) {
  Add("tuk_timer", "movie period:33\ntimeline\nframe\nframe\nend\n");
  KelLoadAnimation("tuk_timer", "_level0");
  KelUpdate(0, -1);
  ASSERT_NE(Level(0), nullptr);
  const struct {
    float interval;
    std::vector<int> steps;
  } cases[] = {{30.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {100.0f, {4, 7, 10}}};
  // Steps end at multiples of 33. An interval of 30 comes due within each step. One of 100 is
  // reached at 132, 200 at 231 and 300 at 330, which are steps 4, 7 and 10. Counting anew from the
  // late call at 132 would give 232 and so step 8: the lateness must not add up.
  for (const auto& c : cases) {
    auto* function = new KelNativeFunction(StageTestTimer);
    // The test's own reference keeps the function alive until after ClearInterval.
    function->AddRef();
    const int id = Stage()->SetInterval(function, nullptr, c.interval);
    EXPECT_GT(id, 0);
    std::vector<int> fired;
    for (int step = 1; step <= 10; ++step) {
      const int before = s_stageTimerCalls;
      KelUpdate(33, -1);
      if (s_stageTimerCalls != before) fired.push_back(step);
    }
    EXPECT_EQ(fired, c.steps) << c.interval;
    // Without this the timer of 30 would go on firing and fill the second case's list with steps.
    Stage()->ClearInterval(id);
    function->Release();
  }
}

TEST_F(KelStageTest, TheActionQueueHoldsOneLessThanItsCapacity) {
  KelCIH* clip = new KelCIH(nullptr, nullptr);
  clip->AddRef();
  KelActionQueueC queue(256);
  int queued = 0;
  // Each accepted entry adds 1, so the sum counts how many of the 300 found room.
  for (int i = 0; i < 300; ++i) queued += queue.AddActionBack(nullptr, uint32_t(i), clip, {});
  EXPECT_EQ(queued, 255);
  EXPECT_EQ(queue.GetDequeSize(), 255);
  EXPECT_FALSE(queue.AddActionFront(nullptr, 0, clip, {}));
  // The test's one reference and 255 queued entries make 256; the 45 refused at the back and the
  // one refused at the front add none.
  EXPECT_EQ(clip->getRefCount(), 256u);  // a dropped entry takes no reference

  // Removing an instance's first entry leaves its later ones.
  queue.ClearActions();
  KelCIH* other = new KelCIH(nullptr, nullptr);
  other->AddRef();
  queue.AddActionBack(nullptr, 1, clip, {});
  queue.AddActionBack(nullptr, 2, other, {});
  queue.AddActionBack(nullptr, 3, clip, {});
  // The queue holds streams 1, 2 and 3, with 1 and 3 for this clip. Just 1 goes, and 2 moves up to
  // the front.
  queue.RemoveActionFor(clip);
  ASSERT_EQ(queue.GetDequeSize(), 2);
  EXPECT_EQ(queue.GetDequeLocation(0)->stream, 2u);
  EXPECT_EQ(queue.GetDequeLocation(1)->stream, 3u);
  queue.ClearActions();
  // Back to the test's own reference: both the removed entry and the cleared ones gave theirs up.
  EXPECT_EQ(clip->getRefCount(), 1u);
  other->Release();
  clip->Release();
}

TEST_F(KelStageTest, AFrameStampSkipsActionsQueuedForAnotherFrame) {
  Add("tuk_stage", kStageTimeline);
  KelLoadAnimation("tuk_stage", "_level0");
  KelUpdate(0, -1);
  KelCIH* level = Level(0);
  ASSERT_NE(level, nullptr);
  KelCharacterAnimation* movie = level->GetCharacter()->movie;
  // Index 4 is the action in frame 0 of kStageTimeline, after the background and three placements.
  // The next assertion catches a timeline whose controls have moved.
  const uint32_t action = movie->GetTimeline()->GetControl(0, 4);
  ASSERT_EQ(int32_t(movie->Word(action)), kKelControlFrameAction);
  // The level is on frame 0, so a stamp of 0 matches and the action runs, while -1 differs and the
  // action is skipped.
  const struct {
    int stamp;
    bool runs;
  } cases[] = {{0, true}, {-1, false}};
  const QvStringC seen("seen");
  for (const auto& c : cases) {
    // The attach already ran this action, and so does the first case; the variable is removed so
    // that finding it means a run in this case.
    level->GetNativeHashVirtual()->Unset(&seen);
    level->GetSpriteInstBase()->SetFrameStamp(c.stamp);
    // The word after the control's type is passed on as the location of its actions in the movie's
    // image.
    Stage()->AddActionBack(movie->GetActionImage(), movie->Word(action + 4), level);
    Stage()->RunActions();
    EXPECT_EQ(Member(level, "seen") == "frame one", c.runs) << c.stamp;
  }
}

}  // namespace

namespace {

// Builds its host itself, without the fixture, because the limit of two input instances has to be
// given when the player is created.
TEST(KelInputSetTest, AFullInputSetRefusesFurtherClipsAndKeepsItsOwn) {
  std::map<std::string, KelMovieOutput> movies;  // outlives the player below
  KelInitParmsT params;
  params.words[KelInitParmsT::kInputInstances] = 2;
  KelTestHost host(KelTestHost::kPlayer, &params);
  // Does here what the fixture's SetUp does for the other tests; the load callback finds its
  // movies through this pointer.
  KelStageTestMovies::s_movies = &movies;
  gKelFuncs.loadAnimation = KelStageTestLoad;
  movies["tuk_input"] = KelAssembleMovie(R"(
movie period:10
sprite 1
  frame
end
timeline
  frame
    place depth:1 char:1 name:"a"
    place depth:2 char:1 name:"b"
    place depth:3 char:1 name:"c"
end
)");
  ASSERT_EQ(movies["tuk_input"].error, "");
  KelLoadAnimation("tuk_input", "_level0");
  KelUpdate(0, -1);
  KelCIH* level = KelLevelClip(0);
  ASSERT_NE(level, nullptr);
  KelValueSet<KelCIH*>* inputs = KelGetAnimationTarget()->GetInputSet();
  ASSERT_EQ(inputs->capacity(), 2);
  const QvStringC onPress("onPress");
  KelCIH* clips[3];
  for (int depth = 1; depth <= 3; ++depth) {
    clips[depth - 1] = KelStageChild(level, depth);
    ASSERT_NE(clips[depth - 1], nullptr);
    // Setting a mouse handler is what joins a clip to the input set. The call succeeds for the
    // third clip too: the member is set even though the set has no room for the clip.
    EXPECT_TRUE(
        clips[depth - 1]->objectMemberSet(clips[depth - 1], &onPress, KelInteger::Create(1)));
  }
  EXPECT_EQ(inputs->size(), 2);
  EXPECT_TRUE(inputs->has(clips[0]));
  EXPECT_TRUE(inputs->has(clips[1]));
  EXPECT_FALSE(inputs->has(clips[2]));  // no room: refused, nothing written past the set
  // The map is a local, so the static pointer is cleared before it goes out of scope.
  KelStageTestMovies::s_movies = nullptr;
}

TEST_F(KelStageTest, ALoadedNameLosesItsSuffixInAnyCase) {
  Add("tuk_stage", kStageTimeline);
  // The movie is registered as "tuk_stage"; the upper-case suffix must be dropped for the names to
  // match.
  KelLoadAnimation("tuk_stage.SWF", "_level0");
  KelUpdate(0, -1);
  EXPECT_NE(Level(0), nullptr);
}

}  // namespace
