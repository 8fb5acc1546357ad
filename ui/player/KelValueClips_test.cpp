// Values on a stage: the scope search's clip names, the text of clips, "super" of a clip whose
// class constructor runs or not, and clips tied to the script class registered for their symbol.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/player/KelActionTestBits.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelDisplayList.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelStageTestBits.h"
#include "ui/player/KelString.h"
#include "ui/player/KelValue.h"

namespace {

class KelValueClipsTest : public KelStageScriptTest {
 protected:
  void SetUp() override {
    KelStageScriptTest::SetUp();
    if (HasFatalFailure()) return;
    m_tuk = Child(m_level, 1);
    ASSERT_NE(m_tuk, nullptr);
    m_dot = Child(m_tuk, 1);
    ASSERT_NE(m_dot, nullptr);
  }
  // A value as the tests compare it: a clip by its dot path, null as "null", others by text.
  static std::string Describe(KelValue* value) {
    if (!value) return "null";
    QvStringC text;
    if (KelCIH* clip = KelAsClip(value)) {
      KelGetClipName(clip, text);
    } else {
      value->toString(text);
    }
    return text.c_str();
  }

  KelCIH* m_tuk = nullptr;
  KelCIH* m_dot = nullptr;
};

TEST_F(KelValueClipsTest, TheScopeSearchNamesClips) {
  KelObject* plain = new KelObject();
  plain->AddRef();
  const QvStringC level25("_level25"), level07("_level07");
  m_tuk->GetNativeHashVirtual()->Set(&level25, KelInteger::Create(25));
  m_tuk->GetNativeHashVirtual()->Set(&level07, KelInteger::Create(7));
  const struct {
    KelValue* scope;
    const char* name;
    const char* expected;
  } cases[] = {
      {m_dot, "_root", "_level0"},
      {m_dot, "_parent", "_level0.tuk"},
      {m_tuk, "_parent", "_level0"},
      {m_level, "_parent", "null"},
      {m_tuk, "_level0", "_level0"},
      {m_tuk, "_level24", "null"},  // a level name, but no movie there
      {plain, "_parent", "null"},
      {plain, "_root", "_level0"},  // no clip and no function: the movie at level 0
      // Not level names: members like any other.
      {m_tuk, "_level25", "25"},
      {m_tuk, "_level07", "7"},
  };
  for (const auto& c : cases) {
    const QvStringC name(c.name);
    EXPECT_EQ(Describe(c.scope->findChild(&name, nullptr)), c.expected) << c.name;
    EXPECT_EQ(KelValue::IsSpecialName(&name),
              std::string(c.expected) != "25" && std::string(c.expected) != "7")
        << c.name;
  }
  // Looked up on another value than the scope.
  const QvStringC parent("_parent");
  EXPECT_EQ(Describe(plain->findChild(&parent, m_dot)), "_level0.tuk");
  plain->Release();
}

TEST_F(KelValueClipsTest, ClipsConvertToTheirPathsAndShapesToAFixedText) {
  KelCIH* level3 =
      KelGetAnimationTarget()->GetDisplayList()->getState()->insert(3, nullptr, nullptr);
  ASSERT_NE(level3, nullptr);
  EXPECT_EQ(Run(m_level, R"(
    Push str:"tuk"
    GetVariable
    Trace
    PushStringGetVar "tuk"
    PushStringGetMember "dot"
    Trace
    Push str:"_level3"
    GetVariable
    Trace
    Push str:"_root"
    GetVariable
    Push str:"!"
    StringAdd
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: _level0.tuk", "KelTrace: Shape Instance",
                                      "KelTrace: _level3", "KelTrace: _level0!"}));
  // An unnamed shape is named by its depth on the way, and still reads as a shape.
  KelCIH* shape = KelStageChild(m_level, 2);
  ASSERT_NE(shape, nullptr);
  QvStringC text;
  shape->toString(text);
  EXPECT_STREQ(text.c_str(), "Shape Instance");
}

// "super" seen from a clip whose __proto__ is a class prototype: the prototype itself while the
// clip's class constructor runs, the prototype's own __proto__ when the clip is the class
// instance outside its constructor.
TEST_F(KelValueClipsTest, SuperOfAClipDependsOnItsConstructorRunning) {
  Run(m_tuk, R"(
    DefineFunction "probe"
      Push str:"super"
      GetVariable
      PushStringGetMember "tag"
      Trace
    EndFunction
  )");
  const QvStringC probeName("probe"), tag("tag");
  KelValue* probe = m_tuk->GetNativeHashVirtual()->Lookup(&probeName);
  ASSERT_NE(probe, nullptr);
  auto* prototype = new KelPrototype();
  auto* above = new KelObject();
  prototype->GetNativeHash()->Set(&tag, KelString::Create("class prototype"));
  above->GetNativeHash()->Set(&tag, KelString::Create("above"));
  prototype->GetNativeHash()->Set__Proto__(above);
  prototype->SetSuperConstructor(probe);
  m_tuk->GetNativeHashVirtual()->Set__Proto__(prototype);

  s_actionTraceLines.clear();
  gKelActionInterpreter.RunClassConstructor(m_tuk, probe);
  EXPECT_FALSE(m_tuk->IsInCtor());
  EXPECT_EQ(gKelActionInterpreter.ClassInstanceTop(), nullptr);
  EXPECT_EQ(gKelActionInterpreter.GetThis(), nullptr);
  EXPECT_EQ(gKelActionInterpreter.stackSize(), 0);

  ASSERT_TRUE(gKelActionInterpreter.PushClassInstance(m_tuk));
  gKelActionInterpreter.callFunction(m_tuk, probe, 0);
  gKelActionInterpreter.stackPop(1);
  gKelActionInterpreter.PopClassInstance();
  EXPECT_EQ(s_actionTraceLines,
            (std::vector<std::string>{"KelTrace: class prototype", "KelTrace: above"}));
}

// Level 1's movie registers Tuk (which extends Walker, which extends MovieClip, and handles
// presses) for the symbol it exports as "TukWalker", then places that symbol as "walker"; the
// symbol's first frame places "feet".
const char* const kValueClipsClassMovie = R"(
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
      Push str:"_global.Walker"
      DefineFunction ""
        Push str:"Walker for "
        Push str:"this"
        GetVariable
        PushStringGetMember "_name"
        Add2
        Trace
      EndFunction
      SetVariable
      PushStringGetVar "Walker"
      PushStringGetVar "MovieClip"
      Extends
      PushStringGetVar "Walker"
      PushStringGetMember "prototype"
      PushString "kind"
      PushString "walker"
      SetMember
      Push str:"_global.Tuk"
      DefineFunction ""
        Push int:0 str:"super"
        GetVariable
        PushUndefined
        CallMethod
        Pop
        Push str:"Tuk for "
        Push str:"this"
        GetVariable
        PushStringGetMember "_name"
        Add2
        Push str:" after "
        Add2
        Push str:"this"
        GetVariable
        PushStringGetMember "feet"
        PushStringGetMember "_name"
        Add2
        Trace
      EndFunction
      SetVariable
      PushStringGetVar "Tuk"
      PushStringGetVar "Walker"
      Extends
      PushStringGetVar "Tuk"
      PushStringGetMember "prototype"
      PushString "kind"
      PushString "tuk"
      SetMember
      PushStringGetVar "Tuk"
      PushStringGetMember "prototype"
      PushString "superKind"
      DefineFunction ""
        Push str:"super"
        GetVariable
        PushStringGetMember "kind"
        Return
      EndFunction
      SetMember
      PushStringGetVar "Tuk"
      PushStringGetMember "prototype"
      PushString "onPress"
      DefineFunction ""
      EndFunction
      SetMember
      PushStringGetVar "Tuk"
      PushString "TukWalker"
      Push int:2
      PushStringGetVar "Object"
      PushString "registerClass"
      CallMethod
      Trace
    end
    place depth:1 char:2 name:"walker"
  frame
end
)";

TEST_F(KelValueClipsTest, APlacedSymbolRunsTheConstructorOfItsRegisteredClassOnce) {
  Add("tuk_class", kValueClipsClassMovie);
  s_actionTraceLines.clear();
  KelLoadAnimation("tuk_class", "_level1");
  KelUpdate(10, -1);
  KelCIH* level1 = KelLevelClip(1);
  ASSERT_NE(level1, nullptr);
  KelCIH* walker = Child(level1, 1);
  ASSERT_NE(walker, nullptr);
  // Registered, then constructed once the symbol's first frame is placed; super() runs Walker
  // for the clip.
  EXPECT_EQ(s_actionTraceLines,
            (std::vector<std::string>{"KelTrace: true", "KelTrace: Walker for walker",
                                      "KelTrace: Tuk for walker after feet"}));
  EXPECT_TRUE(walker->GetHasClass());
  EXPECT_FALSE(walker->IsInCtor());
  EXPECT_EQ(Frame(walker), 0);
  // Its class handles presses: the clip takes input.
  EXPECT_TRUE(KelGetAnimationTarget()->GetInputSet()->has(walker));
  EXPECT_FALSE(KelGetAnimationTarget()->GetInputSet()->has(m_tuk));

  // The class's members reach the clip; outside its constructor "super" is the class's parent.
  EXPECT_EQ(Run(m_level, R"(
    PushStringGetVar "_level1.walker.kind"
    Trace
    Push int:0
    PushStringGetVar "_level1.walker"
    PushString "superKind"
    CallMethod
    Trace
    PushStringGetVar "_level1.walker"
    PushStringGetVar "Walker"
    InstanceOf
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: tuk", "KelTrace: walker", "KelTrace: true"}));
  // Frames go by without another construction; the placement of a symbol without a class
  // constructs nothing.
  s_actionTraceLines.clear();
  for (int i = 0; i < 4; ++i) KelUpdate(10, -1);
  EXPECT_EQ(s_actionTraceLines, std::vector<std::string>{});
  EXPECT_FALSE(m_tuk->GetHasClass());
}

}  // namespace
