// A clip's event handlers given by its members or its class, queued as calls on the stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelStageTestBits.h"

namespace {

// "tuk" gets an own onPress.
constexpr const char* kEventsOwnHandler = R"(
  PushStringGetVar "tuk"
  PushString "onPress"
  DefineFunction ""
    Push str:"own "
    Push str:"this"
    GetVariable
    PushStringGetMember "_name"
    Add2
    Trace
  EndFunction
  SetMember
)";

// Level 1 registers the class Paw, whose prototype handles roll-overs, for the symbol it exports
// as "TukPaw" and places that symbol as "paw".
constexpr const char* kEventsClassMovie = R"(
movie period:10
sprite 2
  frame
end
export 2 "TukPaw"
timeline
  frame
    init 2
      Push str:"_global.Paw"
      DefineFunction ""
      EndFunction
      SetVariable
      PushStringGetVar "Paw"
      PushStringGetMember "prototype"
      PushString "onRollOver"
      DefineFunction ""
        Push str:"class "
        Push str:"this"
        GetVariable
        PushStringGetMember "_name"
        Add2
        Trace
      EndFunction
      SetMember
      PushStringGetVar "Paw"
      PushString "TukPaw"
      Push int:2
      PushStringGetVar "Object"
      PushString "registerClass"
      CallMethod
      Pop
    end
    place depth:1 char:2 name:"paw"
  frame
end
)";

using KelCIHEventsTest = KelStageScriptTest;

TEST_F(KelCIHEventsTest, HandlersFromMembersAndClassesAreQueuedAsCalls) {
  KelCIH* tuk = Child(m_level, 1);
  ASSERT_NE(tuk, nullptr);
  KelCIH* dot = Child(tuk, 1);
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(Run(m_level, kEventsOwnHandler), std::vector<std::string>{});
  Add("tuk_paw", kEventsClassMovie);
  KelLoadAnimation("tuk_paw", "_level1");
  KelUpdate(10, -1);
  ASSERT_NE(KelLevelClip(1), nullptr);
  KelCIH* paw = Child(KelLevelClip(1), 1);
  ASSERT_NE(paw, nullptr);
  EXPECT_TRUE(tuk->HasEventMember(0x400));
  EXPECT_TRUE(paw->HasEventMember(0x2000));  // marked when it was tied to its class
  EXPECT_FALSE(tuk->HasEventMember(0x2000));

  const struct {
    KelCIH* clip;
    uint32_t events;
    int alsoMembers;
    bool queued;
  } cases[] = {
      {tuk, 0x400, 0, false},  // placed actions only: it has none
      {tuk, 0x800, 1, false},  // no onRelease anywhere
      {dot, 0x400, 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.clip->queueClipEvents(c.events, KelInput{}, c.alsoMembers), c.queued) << c.events;
  }
  EXPECT_EQ(KelGetAnimationTarget()->GetActionPool()->GetDequeSize(), 0);

  // A roll-over keeps its place behind what is queued; a press goes first. The class's handler
  // is found through the clip's prototype chain.
  s_actionTraceLines.clear();
  EXPECT_TRUE(paw->queueClipEvents(0x2000, KelInput{}, 1));
  EXPECT_TRUE(tuk->queueClipEvents(0x400, KelInput{}, 1));
  KelGetAnimationTarget()->RunActions();
  EXPECT_EQ(s_actionTraceLines,
            (std::vector<std::string>{"KelTrace: own tuk", "KelTrace: class paw"}));
}

// Level 1 ties "paw" to the class PawWriter, whose roll-over handler writes a variable.
constexpr const char* kEventsClassWriterMovie = R"(
movie period:10
sprite 2
  frame
end
export 2 "TukPaw"
timeline
  frame
    init 2
      Push str:"_global.PawWriter"
      DefineFunction ""
      EndFunction
      SetVariable
      PushStringGetVar "PawWriter"
      PushStringGetMember "prototype"
      PushString "onRollOver"
      DefineFunction ""
        PushString "rolled"
        PushString "yes"
        SetVariable
      EndFunction
      SetMember
      PushStringGetVar "PawWriter"
      PushString "TukPaw"
      Push int:2
      PushStringGetVar "Object"
      PushString "registerClass"
      CallMethod
      Pop
    end
    place depth:1 char:2 name:"paw"
  frame
end
)";

// A class's handler is bound to the clip that defined it; it runs as a duplicate bound to the
// clip whose event it is, so its variables are that clip's. The duplicate holds the handler's
// movie until it has run.
TEST_F(KelCIHEventsTest, AHandlerOfAnotherClipRunsAsADuplicateForThisOne) {
  Add("tuk_paw_writer", kEventsClassWriterMovie);
  KelLoadAnimation("tuk_paw_writer", "_level1");
  KelUpdate(10, -1);
  KelCIH* level1 = KelLevelClip(1);
  ASSERT_NE(level1, nullptr);
  KelCIH* paw = Child(level1, 1);
  ASSERT_NE(paw, nullptr);
  const int zombies = level1->GetZombieCount();
  EXPECT_TRUE(paw->queueClipEvents(0x2000, KelInput{}, 1));
  EXPECT_EQ(level1->GetZombieCount(), zombies + 1);
  KelGetAnimationTarget()->RunActions();
  EXPECT_EQ(Member(paw, "rolled"), "yes");
  EXPECT_EQ(Member(level1, "rolled"), "(none)");
  gpValuesToRelease->ReleaseValues();
  EXPECT_EQ(level1->GetZombieCount(), zombies);
}

}  // namespace
