#include "ui/player/KelCIHActions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/player/KelActionTestBits.h"
#include "ui/player/KelAllocateStringParameters.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelRenderItem.h"
#include "ui/player/KelSavedInputs.h"
#include "ui/player/KelStageTestBits.h"
#include "ui/player/KelTarget.h"

namespace {

class KelClipScriptTest : public KelStageScriptTest {
 protected:
  void SetUp() override {
    KelStageScriptTest::SetUp();
    if (HasFatalFailure()) return;
    m_tuk = Child(m_level, 1);
    ASSERT_NE(m_tuk, nullptr);
    ASSERT_EQ(Frame(m_tuk), 0);
  }

  KelCIH* m_tuk = nullptr;
};

TEST_F(KelClipScriptTest, FrameOpcodesMoveAndStopTheClipTheyName) {
  const struct {
    bool fromTuk;  // run for "tuk" itself, else for the level
    const char* listing;
    int frame;
    bool playing;
  } cases[] = {
      {false, "SetTarget \"tuk\"\nGotoFrame 2\nSetTarget \"\"", 2, false},
      {false, "SetTarget \"tuk\"\nGotoLabel \"walk\"", 1, false},
      {false, "SetTarget \"tuk\"\nGotoLabel \"nowhere\"", 0, true},
      {false, "Push str:\"tuk:WALK\"\nGotoFrame2 1", 1, true},
      {false, "Push str:\"tuk:nowhere\"\nGotoFrame2 0", 0, true},
      {false, "SetTarget \"tuk\"\nPush int:3\nGotoFrame2 0", 3, false},
      {false, "SetTarget \"tuk\"\nPush float:1.0\nGotoFrame2 0", 0,
       true},                                                            // a float names no frame
      {false, "PushString \"tuk\"\nSetTarget2\nGotoFrame 9", 0, false},  // past the end: stops
      {true, "NextFrame\nNextFrame", 2, false},
      {true, "PrevFrame", 0, false},
      {true, "Stop", 0, false},
      {true, "Stop\nPlay", 0, true},
      {false, "SetTarget \"tuk\"\nStop\nSetTarget \"\"", 0, true},  // Stop ignores the target
  };
  for (const auto& c : cases) {
    m_tuk->jumpToFrame(0);
    m_tuk->SetIsPlaying(true);
    ASSERT_EQ(Frame(m_tuk), 0);
    Run(c.fromTuk ? m_tuk : m_level, c.listing);
    EXPECT_EQ(Frame(m_tuk), c.frame) << c.listing;
    EXPECT_EQ(m_tuk->IsPlaying(), c.playing) << c.listing;
  }
}

TEST_F(KelClipScriptTest, JumpsReplayPlacementsAndQueueTheFrameActions) {
  Run(m_level, "SetTarget \"tuk\"\nGotoFrame 3");  // two frames forward past the removal
  EXPECT_EQ(Child(m_tuk, 1), nullptr);
  EXPECT_EQ(Member(m_tuk, "dot"), "(none)");
  Run(m_level, "SetTarget \"tuk\"\nGotoFrame 0");  // backward: re-created from frame 0
  ASSERT_NE(Child(m_tuk, 1), nullptr);
  EXPECT_EQ(Child(m_tuk, 1)->GetInstanceName(), QvStringC("dot"));
  EXPECT_EQ(Member(m_tuk, "walked"), "(none)");
  Run(m_level, "SetTarget \"tuk\"\nGotoLabel \"Walk\"");
  EXPECT_EQ(Member(m_tuk, "walked"), "yes");  // the frame's actions ran for the clip
  ASSERT_NE(Child(m_tuk, 1), nullptr);        // one frame forward keeps what is there

  // CallFrame runs the labelled frame's actions for the clip without moving it.
  m_tuk->jumpToFrame(3);
  const QvStringC walked("walked");
  m_tuk->GetNativeHashVirtual()->Unset(&walked);
  Run(m_level, "Push str:\"tuk:walk\"\nCallFrame");
  EXPECT_EQ(Member(m_tuk, "walked"), "yes");
  EXPECT_EQ(Frame(m_tuk), 3);
}

TEST_F(KelClipScriptTest, VariableNamesFollowDottedAndSlashPaths) {
  Run(m_level, "Push str:\"tuk.speed\" int:5\nSetVariable");
  EXPECT_EQ(Member(m_tuk, "speed"), "5");
  EXPECT_EQ(Member(m_level, "tuk.speed"), "(none)");
  const struct {
    bool fromTuk;
    const char* name;
    const char* value;
  } cases[] = {
      {false, "tuk.speed", "5"},
      {false, "/tuk:speed", "5"},
      {false, "tuk/speed", "5"},
      {false, "_level0.tuk.speed", "5"},
      {false, "_root.tuk.speed", "5"},
      {true, "_parent.tuk.speed", "5"},
      {true, "../tuk:speed", "5"},
      {true, "_root.tuk.dot._parent.speed", "5"},
      {false, "nobody.speed", "undefined"},
      {false, "tuk.", "undefined"},  // a "." at the end names nothing
      {false, "_level7.tuk.speed", "undefined"},
      {true, "_parent", "_level0"},
      {true, "/", "_level0"},
      {false, "/tuk", "_level0.tuk"},
      {false, "_level0", "_level0"},
  };
  for (const auto& c : cases) {
    const std::string listing = std::string("Push str:\"") + c.name +
                                "\"\nGetVariable\nTrace\nPush str:\"" + c.name +
                                "\"\nGetVariable\nTargetPath\nTrace\n";
    const std::vector<std::string> lines = Run(c.fromTuk ? m_tuk : m_level, listing);
    ASSERT_EQ(lines.size(), 2u) << c.name;
    // A clip traces by its target path; other values by their text.
    const bool clip = lines[1] != "KelTrace: " && lines[1] != "KelTrace: undefined";
    EXPECT_EQ(clip ? lines[1] : lines[0], std::string("KelTrace: ") + c.value) << c.name;
  }
  // Member reads of the clip names, as "clip._parent" compiles.
  EXPECT_EQ(Run(m_level, R"(
    Push str:"tuk"
    GetVariable
    PushString "_parent"
    GetMember
    TargetPath
    Trace
    Push str:"tuk.dot"
    GetVariable
    PushString "_root"
    GetMember
    PushString "tuk"
    GetMember
    TargetPath
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: _level0", "KelTrace: _level0.tuk"}));
  // A write whose path names no object is dropped.
  Run(m_level, "Push str:\"nobody.speed\" int:1\nSetVariable");
  EXPECT_EQ(Member(m_level, "nobody.speed"), "(none)");
  EXPECT_EQ(Member(m_level, "speed"), "(none)");
}

TEST_F(KelClipScriptTest, TargetPathsNameUnnamedClipsByTheirDepth) {
  KelCIH* shape = Child(m_level, 2);
  ASSERT_NE(shape, nullptr);
  QvStringC dot, slash;
  KelGetClipName(shape, dot);
  KelGetClipSlashName(shape, slash);
  EXPECT_EQ(std::string(dot.c_str()), "_level0.instance2");
  EXPECT_EQ(std::string(slash.c_str()), "/instance2");
  EXPECT_EQ(Member(m_level, "instance2"), "Shape Instance");  // now a member of its parent
  KelGetClipSlashName(m_level, slash);
  EXPECT_EQ(std::string(slash.c_str()), "/");
  KelGetClipSlashName(Child(m_tuk, 1), slash);
  EXPECT_EQ(std::string(slash.c_str()), "/tuk/dot");

  // Another level: its name leads both forms.
  KelCIH* level3 =
      KelGetAnimationTarget()->GetDisplayList()->getState()->insert(3, nullptr, nullptr);
  ASSERT_NE(level3, nullptr);
  KelGetClipName(level3, dot);
  KelGetClipSlashName(level3, slash);
  EXPECT_EQ(std::string(dot.c_str()), "_level3");
  EXPECT_EQ(std::string(slash.c_str()), "_level3");
}

TEST_F(KelClipScriptTest, TypeOfTellsClipKindsApart) {
  KelGetAnimationTarget()->GetDisplayList()->getState()->insert(5, nullptr, nullptr);
  EXPECT_EQ(Run(m_level, R"(
    Push str:"tuk"
    GetVariable
    TypeOf
    Trace
    Push str:"_level0"
    GetVariable
    TypeOf
    Trace
    Push str:"_level5"
    GetVariable
    TypeOf
    Trace
    Push str:"instance2"
    GetVariable
    TypeOf
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: movieclip", "KelTrace: movieclip",
                                      "KelTrace: undefined", "KelTrace: undefined"}));
  QvStringC name;
  KelGetClipName(Child(m_level, 2), name);  // names the shape "instance2"
  EXPECT_EQ(Run(m_level, "Push str:\"instance2\"\nGetVariable\nTypeOf\nTrace"),
            std::vector<std::string>{"KelTrace: object"});
}

TEST_F(KelClipScriptTest, DuplicatedClipsCopyTheSourceAndCanBeRemoved) {
  m_tuk->GetCharacterInst()->GetRenderItem()->GetPositionMatrixWritable()->tx = 33.0f;
  Run(m_level, "Push str:\"tuk\" str:\"tuk2\" int:16390\nCloneSprite");
  KelCIH* copy = Child(m_level, 16390);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, m_tuk);
  EXPECT_EQ(copy->GetInstanceName(), QvStringC("tuk2"));
  EXPECT_EQ(copy->GetCharacter(), m_tuk->GetCharacter());
  EXPECT_EQ(copy->GetDepth(), 16390);
  EXPECT_EQ(copy->GetCharacterInst()->GetRenderItem()->GetPositionMatrixConst()->tx, 33.0f);
  EXPECT_EQ(Frame(copy), 0);  // it ran its first frame
  EXPECT_NE(Child(copy, 1), nullptr);
  const QvStringC copyName("tuk2");
  EXPECT_EQ(m_level->GetNativeHashVirtual()->Lookup(&copyName), copy);

  // A frame jump of the parent leaves a script-made clip alone.
  m_level->jumpToFrame(1);
  m_level->jumpToFrame(0);
  EXPECT_EQ(Child(m_level, 16390), copy);

  Run(m_level, "Push str:\"tuk2\"\nRemoveSprite");
  EXPECT_EQ(Child(m_level, 16390), nullptr);
  EXPECT_EQ(Member(m_level, "tuk2"), "(none)");
  // Clips without a parent are neither duplicated nor removed.
  Run(m_level, "Push str:\"_level0\" str:\"copy\" int:16391\nCloneSprite");
  Run(m_level, "Push str:\"_level0\"\nRemoveSprite");
  EXPECT_EQ(KelLevelClip(0), m_level);
  EXPECT_EQ(Member(m_level, "copy"), "(none)");
}

TEST_F(KelClipScriptTest, DraggingHoldsTheClipAndItsBounds) {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  const uint32_t held = m_tuk->getRefCount();
  Run(m_level, "Push int:1 int:2 int:30 int:40 int:1 int:0 str:\"tuk\"\nStartDragMovie");
  EXPECT_EQ(stage->GetDragMC(), m_tuk);
  EXPECT_EQ(m_tuk->getRefCount(), held + 1);
  const KelDragRecord& drag = stage->GetDragRecord();
  EXPECT_EQ(drag.left, 1.0f);
  EXPECT_EQ(drag.top, 2.0f);
  EXPECT_EQ(drag.right, 30.0f);
  EXPECT_EQ(drag.bottom, 40.0f);
  EXPECT_EQ(drag.offsetX, 0.0f);
  // Unbounded, keeping the grab offset: the pointer (at the origin) minus the clip's position.
  Run(m_level, "Push undef str:\"no\" str:\"tuk\"\nStartDragMovie");
  EXPECT_EQ(drag.left, -9999.0f);
  EXPECT_EQ(drag.offsetX, -10.0f);
  EXPECT_EQ(drag.offsetY, -20.0f);
  Run(m_level, "StopDragMovie");
  EXPECT_EQ(stage->GetDragMC(), nullptr);
  EXPECT_EQ(m_tuk->getRefCount(), held);
}

TEST_F(KelClipScriptTest, MovieLoadsReachClipPathsAndLevels) {
  Add("tuk_part",
      "movie period:10\nshape 1 bounds:0,0,2,2\ntimeline\nframe\n"
      "place depth:5 char:1 name:\"bit\"\nend\n");
  Run(m_level, "Push str:\"tuk_part.SWF\" str:\"tuk\"\nGetUrl2");
  Run(m_level, "GetUrl \"tuk_part.swf\" \"_level2\"");
  KelUpdate(10, -1);  // the linker attaches at the end of a frame step
  KelCIH* loaded = Child(m_level, 1);
  ASSERT_NE(loaded, nullptr);
  ASSERT_TRUE(loaded->IsAnimationInst());
  EXPECT_NE(Child(loaded, 5), nullptr);
  KelCIH* level2 = KelLevelClip(2);
  ASSERT_NE(level2, nullptr);
  ASSERT_TRUE(level2->IsAnimationInst());
  EXPECT_NE(Child(level2, 5), nullptr);
}

TEST_F(KelClipScriptTest, AFunctionWhoseClipLeftTheStageIsDead) {
  // "tuk" defines g on its parent; the call works until tuk is removed.
  Run(m_tuk, R"(
    Push str:"_parent.g"
    DefineFunction ""
      Push int:7
      Return
    EndFunction
    SetVariable
  )");
  const std::string call = "Push int:0 str:\"g\"\nCallFunction\nTrace\n";
  EXPECT_EQ(Run(m_level, call), std::vector<std::string>{"KelTrace: 7"});
  m_level->GetSpriteInstBase()->GetDisplayList().removeObject(m_tuk);
  EXPECT_EQ(Run(m_level, call), std::vector<std::string>{"KelTrace: undefined"});
}

TEST_F(KelClipScriptTest, BuiltInPropertiesReadAndWriteTheInstance) {
  const struct {
    const char* name;
    const char* set;  // a Push item, or null to only read
    const char* read;
  } cases[] = {
      {"_x", nullptr, "10"},
      {"_currentframe", nullptr, "1"},
      {"_totalframes", nullptr, "4"},
      {"_framesloaded", nullptr, "4"},
      {"_target", nullptr, "/tuk"},
      {"_url", nullptr, "_level0.tuk"},
      {"_name", nullptr, "tuk"},
      {"_visible", nullptr, "true"},
      {"_x", "int:15", "15"},
      {"_rotation", "int:270", "-90"},
      {"_rotation", "int:-270", "90"},
      {"_rotation", "int:180", "180"},
      {"_xscale", "int:0", "0.010000"},
      {"_xscale", "int:-100", "-100"},
      {"_alpha", "int:150", "100"},
      {"_alpha", "int:-20", "0"},
      {"_visible", "float:0.5", "false"},
      {"_visible", "float:0.6", "true"},
      {"_X", "int:3", "3"},  // built-in names match in their exact case only
      {"_x", nullptr, "15"},
  };
  for (const auto& c : cases) {
    std::string listing;
    if (c.set)
      listing += std::string("Push str:\"tuk.") + c.name + "\" " + c.set + "\nSetVariable\n";
    listing += std::string("Push str:\"tuk.") + c.name + "\"\nGetVariable\nTrace\n";
    EXPECT_EQ(Run(m_level, listing), std::vector<std::string>{std::string("KelTrace: ") + c.read})
        << c.name << " " << (c.set ? c.set : "");
  }
  EXPECT_EQ(m_tuk->GetCharacterInst()->GetRenderItem()->GetPositionMatrixConst()->tx, 15.0f);
  EXPECT_EQ(Member(m_tuk, "_X"), "3");  // an ordinary member
  EXPECT_TRUE(m_tuk->GetASChanged());

  // Renaming moves the instance's entry in its parent.
  Run(m_level, "Push str:\"tuk._name\" str:\"runner\"\nSetVariable");
  const QvStringC oldName("tuk"), newName("runner");
  EXPECT_EQ(m_level->GetNativeHashVirtual()->Lookup(&oldName), nullptr);
  EXPECT_EQ(m_level->GetNativeHashVirtual()->Lookup(&newName), m_tuk);

  // Event handlers are stored and flagged; a null one clears the flag.
  Run(m_level, "Push str:\"runner.onEnterFrame\"\nDefineFunction \"\"\nEndFunction\nSetVariable");
  EXPECT_TRUE(m_tuk->GetNativeHashVirtual()->HasEventHandler(0x2));
  Run(m_level, "Push str:\"runner.onEnterFrame\" undef\nSetVariable");
  EXPECT_FALSE(m_tuk->GetNativeHashVirtual()->HasEventHandler(0x2));
  EXPECT_EQ(Run(m_level, "Push str:\"runner.onEnterFrame\"\nGetVariable\nTypeOf\nTrace"),
            std::vector<std::string>{"KelTrace: undefined"});
  // The clip hands out the shared global functions.
  EXPECT_EQ(Run(m_level, "Push str:\"runner.setInterval\"\nGetVariable\nTypeOf\nTrace"),
            std::vector<std::string>{"KelTrace: function"});
}

TEST_F(KelClipScriptTest, AClipTurnedByExactlyAQuarterKeepsItsScales) {
  // Placements turned by +90 and -90 degrees (x scale 2, y scale 3): the x axis has a = 0.
  const struct {
    KelMatrix placed;
    const char* name;
    const char* rotation;  // null: the rotation a script set before is what reads back
  } cases[] = {
      {{0.0f, 2.0f, -3.0f, 0.0f, 10.0f, 20.0f}, "+90", "90"},
      {{0.0f, -2.0f, 3.0f, 0.0f, 10.0f, 20.0f}, "-90", nullptr},
  };
  const auto get = [this](const char* name) {
    const std::vector<std::string> lines =
        Run(m_level, std::string("Push str:\"tuk.") + name + "\"\nGetVariable\nTrace\n");
    return lines.empty() ? std::string() : lines.back().substr(10);
  };
  for (const auto& c : cases) {
    *m_tuk->GetCharacterInst()->GetRenderItem()->GetPositionMatrixWritable() = c.placed;
    EXPECT_EQ(get("_xscale"), "200") << c.name;
    EXPECT_EQ(get("_yscale"), "300") << c.name;
    if (c.rotation) {
      EXPECT_EQ(get("_rotation"), c.rotation);
    }
    Run(m_level, "Push str:\"tuk._rotation\" int:0\nSetVariable");
    const KelMatrix& m = *m_tuk->GetCharacterInst()->GetRenderItem()->GetPositionMatrixConst();
    EXPECT_FLOAT_EQ(m.a, 2.0f) << c.name;
    EXPECT_NEAR(m.b, 0.0f, 1e-6f) << c.name;
    EXPECT_NEAR(m.c, 0.0f, 1e-6f) << c.name;
    EXPECT_FLOAT_EQ(m.d, 3.0f) << c.name;
  }
}

struct ClipBytesHost {
  static inline std::vector<std::string> s_names;
};
int ClipBytesTotal(const char* name, KelGetBytesEnum) {
  ClipBytesHost::s_names.push_back(name);
  return 4096;
}

TEST_F(KelClipScriptTest, SetMaskTakesOneInstanceAndByteCountsAskTheHostForMovies) {
  Run(m_level,
      "Push int:5 str:\"cover\" int:2 str:\"tuk\"\nGetVariable\n"
      "PushString \"duplicateMovieClip\"\nCallMethod\nPop");
  KelCIH* cover = Child(m_level, 5 + 16384);
  ASSERT_NE(cover, nullptr);
  Run(m_level,
      "Push int:3 int:1 str:\"tuk\"\nGetVariable\nPushString \"setMask\"\nCallMethod\nPop");
  EXPECT_EQ(m_tuk->GetMask(), nullptr);  // a number is no instance
  Run(m_level,
      "Push str:\"cover\"\nGetVariable\nPush str:\"cover\"\nGetVariable\n"
      "Push int:2 str:\"tuk\"\nGetVariable\nPushString \"setMask\"\nCallMethod\nPop");
  EXPECT_EQ(m_tuk->GetMask(), nullptr);  // two arguments
  Run(m_level,
      "Push str:\"cover\"\nGetVariable\nPush int:1 str:\"tuk\"\nGetVariable\n"
      "PushString \"setMask\"\nCallMethod\nPop");
  EXPECT_EQ(m_tuk->GetMask(), cover);
  EXPECT_TRUE(cover->IsMask());

  gKelFuncs.bytesTotal = ClipBytesTotal;
  ClipBytesHost::s_names.clear();
  const auto bytes = [this](const char* clip) {
    const std::vector<std::string> lines =
        Run(m_level, std::string("Push int:0 str:\"") + clip +
                         "\"\nGetVariable\nPushString \"getBytesTotal\"\nCallMethod\nTrace");
    return lines.empty() ? std::string() : lines.back().substr(10);
  };
  EXPECT_EQ(bytes("_level0"), "4096");
  EXPECT_EQ(bytes("tuk"), "0");  // not a loaded movie: the host is not asked
  EXPECT_EQ(ClipBytesHost::s_names.size(), 1u);
  EXPECT_EQ(bytes("_level0"), "4096");
  gKelFuncs.bytesTotal = nullptr;
}

TEST_F(KelClipScriptTest, DirtyMarksRiseToTheFirstDirtyAncestor) {
  EXPECT_TRUE(m_level->IsDirty());  // clips and levels start dirty
  EXPECT_TRUE(m_tuk->IsDirty());
  KelCIH* shape = Child(m_level, 2);
  shape->SetDirtyState(true, true);
  EXPECT_FALSE(shape->IsDirty());  // a shape never ticks
  // Writing onEnterFrame marks the clip and its ancestors.
  m_level->SetDirtyState(false, false);
  m_tuk->SetDirtyState(false, false);
  Run(m_level, "Push str:\"tuk.onEnterFrame\"\nDefineFunction \"\"\nEndFunction\nSetVariable");
  EXPECT_TRUE(m_tuk->IsDirty());
  EXPECT_TRUE(m_level->IsDirty());
  // Marking stops at the first ancestor that is dirty already.
  Run(m_level,
      "Push int:1 str:\"inner\" str:\"TukPart\" int:3 str:\"tuk\"\nGetVariable\n"
      "PushString \"attachMovie\"\nCallMethod\nPop");
  KelCIH* inner = Child(m_tuk, 1 + 16384);
  ASSERT_NE(inner, nullptr);
  m_level->SetDirtyState(false, false);
  m_tuk->SetDirtyState(true, false);
  inner->SetDirtyState(true, true);
  EXPECT_TRUE(inner->IsDirty());
  EXPECT_FALSE(m_level->IsDirty());
  inner->SetDirtyState(false, true);  // clearing never propagates
  EXPECT_FALSE(inner->IsDirty());
  EXPECT_TRUE(m_tuk->IsDirty());
}

TEST_F(KelClipScriptTest, ClipMethodsJumpDuplicateAttachAndStack) {
  // tuk.name(args...), its result traced (a clip by its target path).
  const auto call = [this](const char* method, const std::vector<std::string>& args,
                           bool path = false) {
    std::string listing = "Push";
    for (auto it = args.rbegin(); it != args.rend(); ++it) listing += " " + *it;
    listing += " int:" + std::to_string(args.size()) + "\nPush str:\"tuk\"\nGetVariable\n";
    listing += std::string("PushString \"") + method + "\"\nCallMethod\n";
    listing += path ? "TargetPath\nTrace\n" : "Trace\n";
    const std::vector<std::string> lines = Run(m_level, listing);
    return lines.empty() ? std::string() : lines.back();
  };
  call("gotoAndStop", {"str:\"walk\""});
  EXPECT_EQ(Frame(m_tuk), 1);
  EXPECT_FALSE(m_tuk->IsPlaying());
  call("gotoAndStop", {"int:0"});  // no frame 0: nothing
  call("gotoAndPlay", {"str:\"nowhere\""});
  EXPECT_EQ(Frame(m_tuk), 1);
  EXPECT_FALSE(m_tuk->IsPlaying());
  call("gotoAndPlay", {"int:3"});
  EXPECT_EQ(Frame(m_tuk), 2);
  EXPECT_TRUE(m_tuk->IsPlaying());
  call("prevFrame", {});
  EXPECT_EQ(Frame(m_tuk), 1);
  EXPECT_FALSE(m_tuk->IsPlaying());
  call("play", {});
  EXPECT_TRUE(m_tuk->IsPlaying());

  // startDrag(true): the origin under the pointer, free; with a grab offset and a rectangle.
  KelAnimationTarget* stage = KelGetAnimationTarget();
  call("startDrag", {"bool:1"});
  EXPECT_EQ(stage->GetDragMC(), m_tuk);
  EXPECT_EQ(stage->GetDragRecord().offsetX, 0.0f);
  EXPECT_EQ(stage->GetDragRecord().right, -9999.0f);
  call("startDrag", {"bool:0", "int:0", "int:0", "int:100"});
  EXPECT_EQ(stage->GetDragRecord().offsetX, -10.0f);
  EXPECT_EQ(stage->GetDragRecord().right, 100.0f);
  EXPECT_EQ(stage->GetDragRecord().bottom, 0.0f);  // not given
  Run(m_level, "StopDragMovie");

  EXPECT_EQ(call("duplicateMovieClip", {"str:\"twin\"", "int:5"}, true), "KelTrace: _level0.twin");
  KelCIH* twin = Child(m_level, kKelScriptDepthBase + 5);
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(Run(m_level,
                "Push int:0 str:\"twin\"\nGetVariable\nPushString \"getDepth\"\n"
                "CallMethod\nTrace"),
            std::vector<std::string>{"KelTrace: 5"});
  // To a free depth it moves; onto a taken one it swaps.
  call("swapDepths", {"int:7"});
  EXPECT_EQ(m_tuk->GetDepth(), kKelScriptDepthBase + 7);
  call("swapDepths", {"int:5"});
  EXPECT_EQ(m_tuk->GetDepth(), kKelScriptDepthBase + 5);
  EXPECT_EQ(twin->GetDepth(), kKelScriptDepthBase + 7);

  // attachMovie finds the export without regard to case and sets the init object's members.
  const std::vector<std::string> attached = Run(m_level, R"(
    Push str:"speed" int:3 int:1
    InitObject
    Push int:9 str:"part" str:"tukpart" int:4 str:"tuk"
    GetVariable
    PushString "attachMovie"
    CallMethod
    TargetPath
    Trace
  )");
  EXPECT_EQ(attached, std::vector<std::string>{"KelTrace: _level0.tuk.part"});
  KelCIH* part = Child(m_tuk, kKelScriptDepthBase + 9);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(Member(part, "speed"), "3");
  EXPECT_EQ(Frame(part), 0);
  EXPECT_EQ(call("attachMovie", {"str:\"nothing\"", "str:\"x\"", "int:10"}), "KelTrace: undefined");

  EXPECT_EQ(call("createEmptyMovieClip", {"str:\"box\"", "int:11"}, true),
            "KelTrace: _level0.tuk.box");
  EXPECT_EQ(Child(m_tuk, kKelScriptDepthBase + 11)->GetSpriteInstBase()->GetTimeline(), nullptr);

  // A point of a clip at (10, 20) on a root at the origin.
  EXPECT_EQ(Run(m_level, R"(
    Push str:"p" str:"x" int:1 str:"y" int:2 int:2
    InitObject
    SetVariable
    Push str:"p"
    GetVariable
    Push int:1 str:"tuk"
    GetVariable
    PushString "localToGlobal"
    CallMethod
    Pop
    Push str:"p.x"
    GetVariable
    Trace
    Push str:"p.y"
    GetVariable
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: 11", "KelTrace: 22"}));

  EXPECT_EQ(Run(m_level,
                "Push int:0 str:\"twin\"\nGetVariable\nPushString \"removeMovieClip\"\n"
                "CallMethod\nPop"),
            std::vector<std::string>{});
  EXPECT_EQ(Child(m_level, kKelScriptDepthBase + 7), nullptr);
}

std::vector<std::vector<uint8_t>> s_clipScriptRecords;
void ClipScriptRecord(KelSavedInputRecord* record, int size) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(record);
  s_clipScriptRecords.emplace_back(bytes, bytes + size);
}

// Saved-input recording switched on for the life of the object.
struct ClipScriptRecording {
  ClipScriptRecording() {
    s_clipScriptRecords.clear();
    gKelFuncs.recordSavedInput = ClipScriptRecord;
    gbSavedInputsEnabled = true;
  }
  ~ClipScriptRecording() {
    gbSavedInputsEnabled = false;
    gKelFuncs.recordSavedInput = nullptr;
  }
};

TEST_F(KelClipScriptTest, HostLoadsReachClipPathsAndRecordTheirAttach) {
  Add("tuk_part", "movie period:10\ntimeline\nframe\nend\n");
  {
    ClipScriptRecording recording;
    KelLoadAnimation("tuk_part.swf", "_level0.tuk");
    KelLoadAnimation("tuk_part.swf", "_level0.nobody");  // names no clip: nothing
    KelUpdate(10, -1);
    ASSERT_EQ(s_clipScriptRecords.size(), 1u);
  }
  ASSERT_TRUE(Child(m_level, 1)->IsAnimationInst());
  const std::vector<uint8_t>& record = s_clipScriptRecords[0];
  ASSERT_EQ(record.size(), 16u);  // tick, kind, "tuk_part" and its terminator, padded
  uint32_t tick = 0;
  std::memcpy(&tick, record.data(), 4);
  EXPECT_EQ(tick + 10, gnCurTick);  // taken before the step advanced the tick
  EXPECT_EQ(record[4], 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 5)), "tuk_part");
}

TEST_F(KelClipScriptTest, TheHostCallsScriptFunctionsOfTheRootOrAPath) {
  Run(m_level, R"(
    DefineFunction "handleSWFLoadComplete" name
      Push str:"loaded"
      PushStringGetVar "name"
      SetVariable
      PushStringGetVar "name"
      PushString "!"
      StringAdd
      Return
    EndFunction
  )");
  char result[5] = "xxxx";
  KelCallFunction("handleSWFLoadComplete", result, sizeof result, nullptr, 1, "tuk_part");
  EXPECT_EQ(Member(m_level, "loaded"), "tuk_part");
  EXPECT_EQ(std::string(result), "tuk_");  // cut to the buffer
  KelCallFunction("handleSWFLoadComplete", result, sizeof result, "_level0", 1, "again");
  EXPECT_EQ(Member(m_level, "loaded"), "again");
  EXPECT_EQ(std::string(result), "agai");
  // A path that names nothing: no function, an undefined result.
  char none[16] = "";
  KelCallFunction("handleSWFLoadComplete", none, sizeof none, "nobody", 1, "lost");
  EXPECT_EQ(Member(m_level, "loaded"), "again");
  EXPECT_EQ(std::string(none), "undefined");
  EXPECT_EQ(gKelActionInterpreter.stackSize(), 0);

  // A function that throws leaves nothing in flight: later scripts run normally.
  Run(m_level, R"(
    DefineFunction "fail"
      Push str:"oops"
      Throw
    EndFunction
  )");
  char thrown[16] = "x";
  KelCallFunction("fail", thrown, sizeof thrown, nullptr, 0);
  EXPECT_EQ(std::string(thrown), "");  // no result
  EXPECT_FALSE(gKelActionInterpreter.hasThrownValue());
  EXPECT_EQ(gKelActionInterpreter.stackSize(), 0);
  EXPECT_EQ(Run(m_level, "Push str:\"after\"\nTrace"), std::vector<std::string>{"KelTrace: after"});
}

// A handler member set on a clip flags its event in the clip's members; clearing it (undefined)
// takes the flag away. onKillFocus and onSetFocus have no flag; onMouseWheel is stored unflagged.
TEST_F(KelClipScriptTest, HandlerMembersFlagTheirEvents) {
  Run(m_level, "DefineFunction \"handler\"\nEndFunction");
  KelNativeHash* members = m_tuk->GetNativeHashVirtual();
  ASSERT_NE(members, nullptr);
  const uint32_t before = members->GetEventMask();
  const struct {
    const char* name;
    uint32_t flag;
  } handlers[] = {{"onData", 0x100},       {"onDragOut", 0x10000},  {"onDragOver", 0x8000},
                  {"onEnterFrame", 0x2},    {"onKeyDown", 0x40},     {"onKeyUp", 0x80},
                  {"onKillFocus", 0},       {"onLoad", 0x1},         {"onMouseDown", 0x10},
                  {"onMouseMove", 0x8},     {"onMouseUp", 0x20},     {"onPress", 0x400},
                  {"onRelease", 0x800},     {"onReleaseOutside", 0x1000},
                  {"onRollOut", 0x4000},    {"onRollOver", 0x2000},  {"onSetFocus", 0},
                  {"onUnload", 0x4},        {"onMouseWheel", 0}};
  for (const auto& h : handlers) {
    const std::string member = std::string("tuk.") + h.name;
    Run(m_level, "Push str:\"" + member + "\" str:\"handler\"\nGetVariable\nSetVariable");
    EXPECT_EQ(members->GetEventMask() & ~before, h.flag) << h.name;
    Run(m_level, "Push str:\"" + member + "\"\nPushUndefined\nSetVariable");
    EXPECT_EQ(members->GetEventMask(), before) << h.name;
  }
}

bool s_clipScriptShapeHit = false;
bool ClipScriptPointHit(float, float, void*) { return s_clipScriptShapeHit; }

TEST_F(KelClipScriptTest, BoundsSizeHitTestsAndGetBounds) {
  // tuk (at 10, 20) holds a 4 x 4 shape at its origin.
  const auto trace = [this](const std::string& listing) {
    const std::vector<std::string> lines = Run(m_level, listing + "Trace\n");
    return lines.empty() ? std::string() : lines.back().substr(10);
  };
  const auto get = [&](const char* name) {
    return trace(std::string("Push str:\"") + name + "\"\nGetVariable\n");
  };
  const auto hit = [&](const std::string& args) {
    return trace("Push " + args + "\nPush str:\"tuk\"\nGetVariable\nPushString \"hitTest\"\n" +
                 "CallMethod\n");
  };
  EXPECT_EQ(get("tuk._width"), "4");
  EXPECT_EQ(get("tuk._height"), "4");
  EXPECT_EQ(hit("int:21 int:11 int:2"), "1");
  EXPECT_EQ(hit("int:19 int:11 int:2"), "0");
  EXPECT_EQ(hit("str:\"instance2\" int:1"), "0");  // a name is no instance
  QvStringC name;
  KelGetClipName(Child(m_level, 2), name);  // names the shape so that script reaches it
  EXPECT_EQ(trace("Push str:\"_level0.instance2\"\nGetVariable\nPush int:1 str:\"tuk\"\n"
                  "GetVariable\nPushString \"hitTest\"\nCallMethod\n"),
            "0");
  // Clip against clip: the 4 x 4 shape at the origin against tuk moved beside it. Boxes that touch
  // on any edge or overlap hit; a gap of one apart does not.
  const struct {
    int x, y;
    const char* hit;
  } placements[] = {{4, 0, "1"},  {5, 0, "0"},  {-4, 0, "1"}, {-5, 0, "0"}, {0, 4, "1"},
                    {0, 5, "0"},  {0, -4, "1"}, {0, -5, "0"}, {2, 2, "1"},  {-4, -4, "1"}};
  for (const auto& p : placements) {
    Run(m_level, "Push str:\"tuk._x\" int:" + std::to_string(p.x) + "\nSetVariable\n" +
                     "Push str:\"tuk._y\" int:" + std::to_string(p.y) + "\nSetVariable");
    EXPECT_EQ(trace("Push str:\"_level0.instance2\"\nGetVariable\nPush int:1 str:\"tuk\"\n"
                    "GetVariable\nPushString \"hitTest\"\nCallMethod\n"),
              p.hit)
        << p.x << ", " << p.y;
  }
  Run(m_level, "Push str:\"tuk._x\" int:10\nSetVariable\nPush str:\"tuk._y\" int:20\nSetVariable");
  gKelFuncs.pointHitTest = ClipScriptPointHit;
  s_clipScriptShapeHit = true;
  EXPECT_EQ(hit("bool:1 int:0 int:0 int:3"), "1");  // with the shape flag the host decides
  gKelFuncs.pointHitTest = nullptr;

  // getBounds: in the parent's space less the reference's translation.
  EXPECT_EQ(trace("Push int:0 str:\"tuk\"\nGetVariable\nPushString \"getBounds\"\nCallMethod\n"
                  "PushString \"xMax\"\nGetMember\n"),
            "4");
  EXPECT_EQ(trace("Push str:\"_level0\"\nGetVariable\nPush int:1 str:\"tuk\"\nGetVariable\n"
                  "PushString \"getBounds\"\nCallMethod\nPushString \"yMin\"\nGetMember\n"),
            "20");

  // Setting the width scales; a negative width changes nothing; the scale keeps a floor.
  Run(m_level, "Push str:\"tuk._width\" int:8\nSetVariable");
  EXPECT_EQ(get("tuk._xscale"), "200");
  EXPECT_EQ(get("tuk._width"), "8");
  Run(m_level, "Push str:\"tuk._width\" int:-5\nSetVariable");
  EXPECT_EQ(get("tuk._width"), "8");
  Run(m_level, "Push str:\"tuk._height\" float:0.001\nSetVariable");
  EXPECT_EQ(get("tuk._yscale"), "1.132257");
}

}  // namespace

namespace {

// Level 1 shows three text fields: one naming a font, one naming a shape as its font and one
// naming an entry past the end of the character table.
const char* const kKelFieldFormatMovie = R"(
movie period:10
shape 1 bounds:0,0,4,4
font 2 name:"TukSans" glyphs:1
text 3 bounds:-2,-2,50,10 font:2 colour:0x336699 size:12 text:"hi"
text 4 bounds:-2,-2,50,10 font:1 size:12 text:"hi"
text 5 bounds:-2,-2,50,10 font:40 size:12 text:"hi"
timeline
  frame
    place depth:1 char:3 name:"named"
    place depth:2 char:4 name:"shapefont"
    place depth:3 char:5 name:"outside"
end
)";

struct FieldFormatLayouts {
  static inline std::vector<std::string> s_fonts;
};
void* FieldFormatLayoutRecorder(KelAllocateStringParameters* params) {
  FieldFormatLayouts::s_fonts.push_back(params->fontName ? params->fontName : "(null)");
  return nullptr;
}

class KelFieldFormatTest : public KelStageScriptTest {
 protected:
  void SetUp() override {
    KelStageScriptTest::SetUp();
    if (HasFatalFailure()) return;
    Add("tuk_text", kKelFieldFormatMovie);
    KelLoadAnimation("tuk_text", "_level1");
    KelUpdate(10, -1);  // the linker attaches at the end of a frame step
    m_text = KelLevelClip(1);
    ASSERT_NE(m_text, nullptr);
    ASSERT_TRUE(m_text->IsAnimationInst());
    ASSERT_NE(Child(m_text, 3), nullptr);
  }
  std::string Trace(const std::string& listing) {
    const std::vector<std::string> lines = Run(m_level, listing + "Trace\n");
    return lines.empty() ? std::string() : lines.back().substr(10);
  }
  // The member of a format a method of a field gives.
  std::string FormatMember(const char* field, const char* method, const char* member) {
    return Trace(std::string("Push int:0 str:\"_level1.") + field +
                 "\"\nGetVariable\nPushString \"" + method + "\"\nCallMethod\nPushString \"" +
                 member + "\"\nGetMember\n");
  }
  KelRenderItemDynamicText* Field(int depth) {
    return Child(m_text, depth)->GetDynamicTextInst()->GetTextItem();
  }

  KelCIH* m_text = nullptr;
};

TEST_F(KelFieldFormatTest, TheFontNameIsTheFontCharactersOrEmpty) {
  const struct {
    const char* field;
    int depth;
    const char* font;    // of the text format methods (an empty name reads undefined)
    const char* layout;  // of the layout request
  } cases[] = {
      {"named", 1, "TukSans", "TukSans"},
      {"shapefont", 2, "undefined", "(null)"},  // the entry is no font
      {"outside", 3, "undefined", "(null)"},    // the index is past the table
  };
  gKelFuncs.allocateString = FieldFormatLayoutRecorder;
  for (const auto& c : cases) {
    EXPECT_EQ(FormatMember(c.field, "getNewTextFormat", "font"), c.font) << c.field;
    EXPECT_EQ(FormatMember(c.field, "getTextFormat", "font"), c.font) << c.field;
    FieldFormatLayouts::s_fonts.clear();
    Field(c.depth)->m_stateFlags &= ~KelRenderItemDynamicText::kStringUpToDate;
    Child(m_text, c.depth)->EnsureStringAllocated(m_text);
    EXPECT_EQ(FieldFormatLayouts::s_fonts, std::vector<std::string>{c.layout}) << c.field;
  }
  gKelFuncs.allocateString = nullptr;
}

TEST_F(KelFieldFormatTest, FormatsReadTheFieldAndWritesMarkIt) {
  EXPECT_EQ(FormatMember("named", "getNewTextFormat", "color"), "3368601");  // 0x336699
  EXPECT_EQ(FormatMember("named", "getNewTextFormat", "size"), "12");
  EXPECT_EQ(FormatMember("named", "getNewTextFormat", "bold"), "undefined");
  EXPECT_EQ(FormatMember("named", "getTextFormat", "bold"), "false");
  // Too many arguments: undefined.
  EXPECT_EQ(Trace("Push int:1 int:2 int:3 int:3 str:\"_level1.named\"\nGetVariable\n"
                  "PushString \"getTextFormat\"\nCallMethod\n"),
            "undefined");

  KelRenderItemDynamicText* field = Field(1);
  field->m_stateFlags = KelRenderItemDynamicText::kStringUpToDate;
  Run(m_level, R"(
    Push str:"f" int:0 str:"_level1.named"
    GetVariable
    PushString "getNewTextFormat"
    CallMethod
    SetVariable
    Push str:"f"
    GetVariable
    PushString "size"
    Push int:0
    SetMember
    Push str:"f"
    GetVariable
    PushString "align"
    PushString "right"
    SetMember
    Push str:"f"
    GetVariable
    Push int:1 str:"_level1.named"
    GetVariable
    PushString "setTextFormat"
    CallMethod
    Pop
  )");
  EXPECT_EQ(field->m_fontSize, 1.0f);                           // a size of 0 or less becomes 1
  EXPECT_EQ(Trace("Push str:\"f.size\"\nGetVariable\n"), "1");  // in the given format too
  EXPECT_EQ(field->GetAlignment(), 1);
  EXPECT_EQ(field->m_stateFlags & KelRenderItemDynamicText::kStringUpToDate, 0u);
  EXPECT_EQ(field->m_stateFlags & 0x30404u, 0x30404u);  // colour, size and alignment marked
  ASSERT_NE(field->GetTextFormat(), nullptr);
  EXPECT_EQ(FormatMember("named", "getTextFormat", "align"), "right");

  // A format argument that is no text format changes nothing.
  field->m_stateFlags = KelRenderItemDynamicText::kStringUpToDate;
  Run(m_level,
      "Push int:5 int:1 str:\"_level1.named\"\nGetVariable\nPushString \"setTextFormat\"\n"
      "CallMethod\nPop");
  EXPECT_EQ(field->m_stateFlags, uint32_t(KelRenderItemDynamicText::kStringUpToDate));
}

}  // namespace

namespace {

// Level 1 shows fields bound to "score" (which exists), to "lives" (which does not), to "$Tuk",
// an unbound one and an empty one, all with bounds starting at (-2, -2).
const char* const kKelFieldMembersMovie = R"(
movie period:10
text 1 bounds:-2,-2,100,20 size:12 text:"3" var:"score"
text 2 bounds:-2,-2,100,20 size:12 text:"9" var:"lives"
text 3 bounds:-2,-2,100,20 size:12 text:"x" var:"$Tuk"
text 4 bounds:-2,-2,100,20 size:12 text:"Tuks"
text 5 bounds:-2,-2,100,20 size:12 text:""
timeline
  frame
    action
      Push str:"score" int:7
      SetVariable
    end
    place depth:1 char:1 name:"scored"
    place depth:2 char:2 name:"lived"
    place depth:3 char:3 name:"dollar"
    place depth:4 char:4 name:"plain"
    place depth:5 char:5 name:"empty"
end
)";

struct FieldMemberHost {
  static inline int s_layouts = 0;
};
void* FieldMemberLayout(KelAllocateStringParameters* p) {
  ++FieldMemberHost::s_layouts;
  p->textWidth = 30.0f;
  p->textHeight = 8.0f;
  p->maxScroll = 5;
  return nullptr;
}

class KelFieldMemberTest : public KelStageScriptTest {
 protected:
  void SetUp() override {
    KelStageScriptTest::SetUp();
    if (HasFatalFailure()) return;
    gKelFuncs.allocateString = FieldMemberLayout;
    FieldMemberHost::s_layouts = 0;
    Add("tuk_fields", kKelFieldMembersMovie);
    KelLoadAnimation("tuk_fields", "_level1");
    KelUpdate(10, -1);
    m_fields = KelLevelClip(1);
    ASSERT_NE(m_fields, nullptr);
    ASSERT_TRUE(m_fields->IsAnimationInst());
    ASSERT_NE(Child(m_fields, 5), nullptr);
  }
  void TearDown() override {
    gKelFuncs.allocateString = nullptr;
    KelStageScriptTest::TearDown();
  }
  std::string Get(const std::string& path) {
    const std::vector<std::string> lines =
        Run(m_level, "Push str:\"_level1." + path + "\"\nGetVariable\nTrace\n");
    return lines.empty() ? std::string() : lines.back().substr(10);
  }
  void Set(const std::string& path, const std::string& item) {
    Run(m_level, "Push str:\"_level1." + path + "\" " + item + "\nSetVariable\n");
  }
  KelRenderItemDynamicText* Field(int depth) {
    return Child(m_fields, depth)->GetDynamicTextInst()->GetTextItem();
  }

  KelCIH* m_fields = nullptr;
};

TEST_F(KelFieldMemberTest, BoundFieldsShowAndWriteTheirVariables) {
  EXPECT_EQ(Get("scored.text"), "7");
  EXPECT_EQ(Get("scored.variable"), "score");
  Set("scored.text", "str:\"12\"");
  EXPECT_EQ(Get("score"), "12");  // the text is written to the variable
  EXPECT_EQ(Get("lives"), "9");   // a missing variable is made from the initial text
  EXPECT_EQ(Get("dollar.text"), "$Tuk");
  Set("dollar.text", "str:\"y\"");
  EXPECT_EQ(Get("$Tuk"), "undefined");  // a "$" name is no variable
  EXPECT_EQ(Get("plain.variable"), "undefined");
  EXPECT_EQ(Get("plain.type"), "dynamic");
  EXPECT_EQ(Get("plain.maxChars"), "undefined");
  Set("plain.maxChars", "int:4");
  EXPECT_EQ(Get("plain.maxChars"), "undefined");
}

TEST_F(KelFieldMemberTest, AutoSizeWordsScrollAndSizes) {
  const struct {
    const char* item;
    const char* read;
  } words[] = {
      {"str:\"TRUE\"", "left"},  {"str:\"center\"", "center"}, {"str:\"middle\"", "center"},
      {"str:\"False\"", "none"}, {"str:\"right\"", "right"},   {"str:\"none\"", "none"},
  };
  KelRenderItemDynamicText* plain = Field(4);
  for (const auto& w : words) {
    plain->m_stateFlags = KelRenderItemDynamicText::kStringUpToDate;
    Set("plain.autoSize", w.item);
    EXPECT_EQ(Get("plain.autoSize"), w.read) << w.item;
    EXPECT_EQ(plain->m_stateFlags & 0x5u, 0x4u) << w.item;  // marked changed, even by "middle"
  }
  // Scroll: 0 gives 1, -1 (a very large unsigned number) the maximum.
  Set("plain.scroll", "int:0");
  EXPECT_EQ(Get("plain.scroll"), "1");
  Set("plain.scroll", "int:-1");
  EXPECT_EQ(Get("plain.scroll"), "5");
  EXPECT_EQ(Get("plain.maxscroll"), "5");
  // An auto-sized field that does not wrap measures its text plus 4.
  Set("plain.autoSize", "str:\"left\"");
  EXPECT_EQ(Get("plain._width"), "34");
  EXPECT_EQ(Get("plain._height"), "12");
  EXPECT_EQ(Get("plain.textWidth"), "30");
  // An empty field measures 0 without asking the host.
  const int layouts = FieldMemberHost::s_layouts;
  EXPECT_EQ(Get("empty.textWidth"), "0");
  EXPECT_EQ(Get("empty.textHeight"), "0");
  EXPECT_EQ(FieldMemberHost::s_layouts, layouts);
  // _x of a field counts from its text bounds.
  Set("plain._x", "int:10");
  EXPECT_EQ(Child(m_fields, 4)->GetCharacterInst()->GetRenderItem()->GetPositionMatrixConst()->tx,
            12.0f);
  EXPECT_EQ(Get("plain._x"), "10");
  // Width writes: a negative one is ignored; undefined becomes an ordinary member.
  Set("plain._width", "int:-3");
  EXPECT_EQ(plain->m_bounds[2], 100.0f);
  Set("plain._width", "int:60");
  EXPECT_EQ(plain->m_bounds[2], 58.0f);
  // Colours read back their low 24 bits.
  Set("plain.textColor", "int:0x123456");
  EXPECT_EQ(plain->m_textColour, 0xFF123456u);
  EXPECT_EQ(Get("plain.textColor"), std::to_string(0x123456));
}

}  // namespace
