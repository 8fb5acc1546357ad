// Member reads and writes, calls by name and the random action, run as byte-code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/player/KelActionTestBits.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelSavedInputs.h"
#include "ui/player/KelString.h"

namespace {

// A host that answers extern-variable reads with "<name>!" and records reads and writes.
struct MembersExternHost {
  static inline std::vector<std::string> s_log;
};
KelValue* MembersGetExtern(const char* name) {
  MembersExternHost::s_log.push_back(std::string("get ") + name);
  return KelString::Create((std::string(name) + "!").c_str());
}
void MembersSetExtern(const char* name, const char* value) {
  MembersExternHost::s_log.push_back(std::string("set ") + name + "=" + value);
}

class KelActionMembersTest : public KelActionTest {
 protected:
  void SetUp() override {
    KelActionTest::SetUp();
    MembersExternHost::s_log.clear();
    gKelFuncs.getExternVariable = MembersGetExtern;
    gKelFuncs.setExternVariable = MembersSetExtern;
  }
};

TEST_F(KelActionMembersTest, MembersOfTheExternValueAreTheHostsVariables) {
  EXPECT_EQ(Run(R"(
    PushString "extern"
    GetVariable
    PushString "mood"
    GetMember
    Trace
    PushStringGetVar "extern"
    PushStringGetMember "_lang"
    Trace
    PushStringGetVar "extern"
    Push str:"mood" str:"sunny"
    SetMember
  )"),
            (std::vector<std::string>{"KelTrace: mood!", "KelTrace: _lang!"}));
  EXPECT_EQ(MembersExternHost::s_log,
            (std::vector<std::string>{"get mood", "get _lang", "set mood=sunny"}));
  // A host without the read slot gives undefined.
  gKelFuncs.getExternVariable = nullptr;
  EXPECT_EQ(Run("PushStringGetVar \"extern\"\nPushString \"mood\"\nGetMember\nTypeOf\nTrace"),
            std::vector<std::string>{"KelTrace: undefined"});
}

TEST_F(KelActionMembersTest, NumericIndexesOfArraysAreTruncated) {
  const std::string array = ArrayListing("a", {"int:10", "int:20", "int:30"});
  struct Case {
    const char* listing;
    const char* expected;
  } cases[] = {
      {"PushStringGetVar \"a\"\nPushFloat 1.5\nGetMember\nTrace", "KelTrace: 20"},
      {"PushStringGetVar \"a\"\nPushFloat 2.999\nGetMember\nTrace", "KelTrace: 30"},
      {"PushStringGetVar \"a\"\nPushFloat -0.5\nGetMember\nTrace", "KelTrace: 10"},
      {"PushStringGetVar \"a\"\nPushByte 2\nGetMember\nTrace", "KelTrace: 30"},
      {"PushStringGetVar \"a\"\nPushByte 3\nGetMember\nTypeOf\nTrace", "KelTrace: undefined"},
      {"PushStringGetVar \"a\"\nPushString \"1\"\nGetMember\nTrace", "KelTrace: 20"},
      // Writes: a[1.5] is a[1], a[-0.5] is a[0].
      {"PushStringGetVar \"a\"\nPush float:1.5 str:\"x\"\nSetMember\n"
       "PushStringGetVar \"a\"\nPushByte 1\nGetMember\nTrace",
       "KelTrace: x"},
      {"PushStringGetVar \"a\"\nPush float:-0.5 str:\"y\"\nSetMember\n"
       "PushStringGetVar \"a\"\nPush0\nGetMember\nTrace",
       "KelTrace: y"},
      // An undefined member name reads undefined, even where a member "undefined" exists.
      {"PushStringGetVar \"a\"\nPush str:\"undefined\" int:5\nSetMember\n"
       "PushStringGetVar \"a\"\nPushUndefined\nGetMember\nTypeOf\nTrace",
       "KelTrace: undefined"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(array + c.listing), std::vector<std::string>{c.expected}) << c.listing;
  }
}

// "who" traces the "tag" of the object it runs on.
constexpr const char* kMembersWho = R"(
    DefineFunction "who"
      PushThisVariable
      PushString "tag"
      GetMember
      Return
    EndFunction
    PushString "tag"
    PushString "C"
    SetVariable
    PushString "o"
    Push str:"tag" str:"O" int:1
    InitObject
    SetVariable
    PushStringGetVar "o"
    PushString "f"
    PushStringGetVar "who"
    SetMember
)";

TEST_F(KelActionMembersTest, AFunctionCalledByPathRunsOnTheObjectThePathNames) {
  struct Case {
    const char* call;  // pushes what CallFunction is given
    const char* expected;
  } cases[] = {
      {"PushString \"o.f\"", "KelTrace: O"},
      {"PushString \"who\"", "KelTrace: C"},
      {"PushStringGetVar \"who\"", "KelTrace: C"},
      // An array stands for its element 0, which may be a path.
      {"Push str:\"o.f\" int:1\nInitArray", "KelTrace: O"},
      {"Push str:\"who\" int:1\nInitArray", "KelTrace: C"},
      // A path that names nothing calls nothing (undefined traces as the empty text).
      {"PushString \"nobody.f\"", "KelTrace: "},
  };
  for (const Case& c : cases) {
    const std::string listing =
        std::string(kMembersWho) + "Push0\n" + c.call + "\nCallFunction\nTrace\n";
    EXPECT_EQ(Run(listing), std::vector<std::string>{c.expected}) << c.call;
  }
}

TEST_F(KelActionMembersTest, AFunctionCalledByNameInsideWithRunsOnTheScopeObject) {
  EXPECT_EQ(Run(std::string(kMembersWho) + R"(
    PushStringGetVar "o"
    With after
      Push0
      PushString "f"
      CallFunction
      Trace
    after:
  )"),
            std::vector<std::string>{"KelTrace: O"});
}

TEST_F(KelActionMembersTest, SettingProtoMarksTheObjectAsHavingAClass) {
  auto* plain = new KelObject();
  auto* other = new KelObject();
  const QvStringC plainName("plain"), otherName("other");
  m_context->GetNativeHash()->Set(&plainName, plain);
  m_context->GetNativeHash()->Set(&otherName, other);
  ASSERT_FALSE(plain->GetHasClass());
  Run(R"(
    PushStringGetVar "other"
    Push str:"proto" int:1
    SetMember
    PushStringGetVar "plain"
    PushString "__PROTO__"
    PushStringGetVar "other"
    SetMember
  )");
  EXPECT_TRUE(plain->GetHasClass());
  EXPECT_FALSE(other->GetHasClass());  // another name leaves the mark alone
  EXPECT_EQ(plain->GetNativeHash()->Get__Proto__(), other);
}

TEST_F(KelActionMembersTest, TheRandomActionDrawsFromThePlayersGenerator) {
  // The generator's first draws from seed 4357 are 0xD13C8AF5, 0xFFC27482 and 0x82A6958B.
  KelSeedRand(4357);
  EXPECT_EQ(
      Run("Push int:1000\nRandom\nTrace\nPush int:1000\nRandom\nTrace\n"
          "Push int:1000\nRandom\nTrace\nPush0\nRandom\nTrace"),
      (std::vector<std::string>{"KelTrace: 877", "KelTrace: 890", "KelTrace: 339", "KelTrace: 0"}));
  // The action takes its draws from the same sequence as every other user of the generator.
  KelSeedRand(4357);
  EXPECT_EQ(KelRand(), 0xD13C8AF5u);
  EXPECT_EQ(Run("Push int:1000\nRandom\nTrace"), std::vector<std::string>{"KelTrace: 890"});
}

}  // namespace
