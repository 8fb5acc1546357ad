// Variable reads and writes of the interpreter inside functions and on clips: the movie a
// function was defined in answers and keeps names its table-less or non-clip context can't, a
// clip's own properties come before the function's scopes, "_type" on a sprite asks for its
// classification again, removal through a With scope reaches the base, and methods stored on the
// object prototype.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/player/KelActionTestBits.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelStageTestBits.h"
#include "ui/player/KelString.h"

namespace {

class KelActionVariablesTest : public KelStageScriptTest {
 protected:
  void SetUp() override {
    KelStageScriptTest::SetUp();
    if (HasFatalFailure()) return;
    m_tuk = Child(m_level, 1);
    ASSERT_NE(m_tuk, nullptr);
    m_plain = new KelObject();
    m_plain->AddRef();
  }
  void TearDown() override {
    if (m_plain) m_plain->Release();
    KelStageScriptTest::TearDown();
  }
  // Runs a listing as a frame stream of a value that is no clip; gives the trace.
  std::vector<std::string> RunOn(KelValue* context, const std::string& listing) {
    s_actionTraceLines.clear();
    m_scripts.push_back(std::make_unique<ActionScript>(listing));
    ActionScript& script = *m_scripts.back();
    EXPECT_TRUE(script.Resolved());
    gKelActionInterpreter.runStream(&script.Image(), script.Image().base, context, -1);
    EXPECT_EQ(gKelActionInterpreter.stackSize(), 0);
    return s_actionTraceLines;
  }
  static void SetMember(KelValue* owner, const char* name, KelValue* value) {
    const QvStringC key(name);
    owner->GetNativeHashVirtual()->Set(&key, value);
  }
  static bool HasMember(KelValue* owner, const char* name) {
    const QvStringC key(name);
    return owner->GetNativeHashVirtual()->Lookup(&key) != nullptr;
  }

  KelCIH* m_tuk = nullptr;
  KelObject* m_plain = nullptr;
};

// Calls "f" (defined by the listing before it) and traces what it returns.
std::string KelCallF(const std::string& body) {
  return "DefineFunction \"f\"\n" + body +
         "EndFunction\nPush0\nPushString \"f\"\nCallFunction\nTrace\n";
}

// Inside a function whose context is no clip, a name found nowhere else is read from the member
// table of the movie the function was defined in (level 0 here); outside functions, or from a
// clip, it is not.
TEST_F(KelActionVariablesTest, NamesMissingInANonClipContextComeFromTheFunctionsMovie) {
  SetMember(m_level, "walkedTo", KelString::Create("park"));
  KelObject* box = new KelObject();
  SetMember(m_plain, "box", box);
  const struct {
    bool clip;
    std::string listing;
    const char* expected;
  } cases[] = {
      {false, KelCallF("PushStringGetVar \"walkedTo\"\nReturn\n"), "KelTrace: park"},
      {false, KelCallF("PushString \"walkedTo\"\nGetVariable\nReturn\n"), "KelTrace: park"},
      // The last name of a path whose object is no clip.
      {false, KelCallF("PushString \"box.walkedTo\"\nGetVariable\nReturn\n"), "KelTrace: park"},
      // The context's own members and locals still come first.
      {false,
       KelCallF("PushString \"walkedTo\"\nPushString \"home\"\nDefineLocal\n"
                "PushStringGetVar \"walkedTo\"\nReturn\n"),
       "KelTrace: home"},
      // Outside a function nothing falls back.
      {false, "PushStringGetVar \"walkedTo\"\nTrace\n", "KelTrace: undefined"},
      // A clip's own scope search does not reach its movie's root members.
      {true, KelCallF("PushStringGetVar \"walkedTo\"\nReturn\n"), "KelTrace: undefined"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> trace =
        c.clip ? Run(m_tuk, c.listing) : RunOn(m_plain, c.listing);
    EXPECT_EQ(trace, std::vector<std::string>{c.expected}) << c.listing;
  }
  EXPECT_TRUE(HasMember(m_plain, "f"));
}

// A write whose context has no member table keeps the name in the member table of the running
// function's movie; outside functions it is dropped.
TEST_F(KelActionVariablesTest, WritesToATableLessContextGoToTheFunctionsMovie) {
  SetMember(m_plain, "label", KelString::Create("tuk"));
  RunOn(m_plain, "PushString \"label.mood\"\nPushString \"calm\"\nSetVariable\n");
  EXPECT_EQ(Member(m_level, "mood"), "(none)");
  RunOn(m_plain, KelCallF("PushString \"label.mood\"\nPushString \"happy\"\nSetVariable\n"
                          "PushStringGetVar \"mood\"\nReturn\n"));
  EXPECT_EQ(s_actionTraceLines, std::vector<std::string>{"KelTrace: happy"});
  EXPECT_EQ(Member(m_level, "mood"), "happy");
  EXPECT_FALSE(HasMember(m_plain, "mood"));
}

// A clip's built-in properties take a write before the running function's scopes: a local "_x"
// defined or assigned in a function on a clip moves the clip.
TEST_F(KelActionVariablesTest, AClipsPropertiesComeBeforeTheFunctionsScopes) {
  EXPECT_EQ(Run(m_tuk, KelCallF("PushString \"_x\"\nPushByte 50\nDefineLocal\n"
                                "PushString \"_x\"\nPushByte 70\nSetVariable\n"
                                "PushString \"steps\"\nPushByte 3\nDefineLocal\n"
                                "PushStringGetVar \"_x\"\nReturn\n")),
            std::vector<std::string>{"KelTrace: 70"});
  EXPECT_FLOAT_EQ(m_tuk->GetProceduralProperty(KelCIH::kPropertyX), 70.0f);
  // Ordinary names stay locals of the call.
  EXPECT_EQ(Member(m_tuk, "steps"), "(none)");
  EXPECT_EQ(Member(m_tuk, "_x"), "(none)");
}

// Writing "_type" (any case) on a sprite clears its custom-control state; other names and other
// contexts leave it.
TEST_F(KelActionVariablesTest, TypeOnASpriteAsksForItsClassificationAgain) {
  KelCharacterSpriteInstBase* sprite = m_tuk->GetSpriteInstBase();
  ASSERT_NE(sprite, nullptr);
  const uint32_t others = sprite->GetSpriteFlags() & ~0x30u;
  const struct {
    const char* name;
    uint32_t before;
    uint32_t after;
  } cases[] = {
      {"_type", 0x10, 0},   {"_TYPE", 0x20, 0},     {"_Type", 0x30, 0},
      {"type", 0x20, 0x20}, {"_types", 0x10, 0x10},
  };
  for (const auto& c : cases) {
    sprite->SetSpriteFlags(others | c.before);
    Run(m_tuk, std::string("PushString \"") + c.name + "\"\nPushString \"gauge\"\nSetVariable\n");
    EXPECT_EQ(sprite->GetSpriteFlags(), others | c.after) << c.name;
    EXPECT_EQ(Member(m_tuk, c.name), "gauge") << c.name;
  }
}

// Removing a name through a With scope that lacks it removes it from the stream's context; a
// scope that holds it loses only its own.
TEST_F(KelActionVariablesTest, RemovingThroughAScopeThatLacksTheNameReachesTheBase) {
  KelObject* basket = new KelObject();
  SetMember(m_plain, "basket", basket);
  SetMember(m_plain, "snack", KelInteger::Create(1));
  SetMember(m_plain, "drink", KelInteger::Create(2));
  SetMember(basket, "drink", KelInteger::Create(3));
  RunOn(m_plain, R"(
    PushStringGetVar "basket"
    With done
      PushString "snack"
      Delete2
      Pop
      PushString "drink"
      Delete2
      Pop
    done:
  )");
  EXPECT_FALSE(HasMember(m_plain, "snack"));
  EXPECT_TRUE(HasMember(m_plain, "drink"));
  EXPECT_FALSE(HasMember(basket, "drink"));
}

// A script function stored on the object prototype no longer has its own prototype inherit from
// the object prototype; stored anywhere else it keeps it.
TEST_F(KelActionVariablesTest, AMethodOnTheObjectPrototypeCutsItsPrototypesLink) {
  RunOn(m_plain, R"(
    PushStringGetVar "Object"
    PushString "prototype"
    GetMember
    With done
      PushString "greet"
      DefineFunction ""
      EndFunction
      SetVariable
    done:
    PushString "wave"
    DefineFunction ""
    EndFunction
    SetVariable
  )");
  const QvStringC greet("greet"), wave("wave");
  KelValue* onPrototype = gpObjectPrototype->GetNativeHash()->Lookup(&greet);
  KelValue* onPlain = m_plain->GetNativeHash()->Lookup(&wave);
  ASSERT_TRUE(onPrototype && onPrototype->isScriptFunction());
  ASSERT_TRUE(onPlain && onPlain->isScriptFunction());
  const auto protoOf = [](KelValue* function) {
    KelValue* prototype = function->GetNativeHashVirtual()->GetPrototype();
    return prototype ? prototype->GetNativeHashVirtual()->Get__Proto__() : nullptr;
  };
  EXPECT_EQ(protoOf(onPrototype), nullptr);
  EXPECT_EQ(protoOf(onPlain), gpObjectPrototype);
  gpObjectPrototype->GetNativeHash()->Unset(&greet);
}

}  // namespace
