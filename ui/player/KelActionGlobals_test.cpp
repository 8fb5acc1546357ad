/*
 * Runs short script listings through the action interpreter and checks what they trace, what
 * reaches the host hooks and what the interval timers do. The fixture puts the native global
 * functions into the global object, so a listing calls them by name with CallFunction, and Trace
 * turns the result into a line the test can compare. The host test swaps functions of its own into
 * gKelFuncs, and these keep their arguments in file-level variables for later checks. The timer
 * test moves time on by hand through TickIntervalTimers, so it depends on no clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelActionTestBits.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelString.h"

namespace {

// Publishes the global functions under their script names, as the display objects give them.
class KelGlobalFunctionTest : public KelActionTest {
 protected:
  // The base set-up has to come first, because the loop writes straight into gpGlobalGlobalObject.
  void SetUp() override {
    KelActionTest::SetUp();
    const struct {
      const char* name;
      KelValue* function;
    } functions[] = {{"isNaN", gpCBisNaN},
                     {"escape", gpCBescape},
                     {"unescape", gpCBunescape},
                     {"Boolean", gpCBboolean},
                     {"setInterval", gpCBsetInterval},
                     {"clearInterval", gpCBclearInterval},
                     {"ASSetPropFlags", gpASSetPropFlags}};
    for (const auto& f : functions) {
      const QvStringC name(f.name);
      gpGlobalGlobalObject->Set(&name, f.function);
    }
  }
  // Calls the global function `name` with the Push items `args` and traces the result.
  std::vector<std::string> Call(const char* name, const std::vector<std::string>& args,
                                int version = 6) {
    // CallFunction takes the name from the top and the argument count from just below it, so the
    // listing of the arguments must end by pushing their count.
    return Run(ArgumentsListing(args) + "PushString \"" + name + "\"\nCallFunction\nTrace\n",
               version);
  }
};

// One row of the table: args are written as Push operands such as int:3, version is the movie
// version the call runs under, and result leaves out the "KelTrace: " prefix.
struct GlobalFunctionCase {
  const char* function;
  std::vector<std::string> args;
  int version;
  const char* result;
};

// The rows fix exact behaviour, odd corners included: "12e5" passes the number test while "1e5"
// does not, a newline escapes to %A with no leading zero, and a decoded %00 adds nothing to the
// text. Rows that differ by version alone, such as Boolean("abc") or isNaN(undefined), guard the
// split between versions 6 and 7.
TEST_F(KelGlobalFunctionTest, NumberTestEscapesAndBoolean) {
  const GlobalFunctionCase cases[] = {
      {"isNaN", {}, 6, "true"},
      {"isNaN", {"int:3"}, 6, "false"},
      {"isNaN", {"float:1.5"}, 6, "false"},
      {"isNaN", {"str:\"1.5\""}, 6, "false"},
      {"isNaN", {"str:\"-.5\""}, 6, "false"},
      {"isNaN", {"str:\"12e5\""}, 6, "false"},
      {"isNaN", {"str:\"12e-5\""}, 6, "false"},
      {"isNaN", {"str:\"0x1F\""}, 6, "false"},
      {"isNaN", {"str:\"12e\""}, 6, "false"},
      {"isNaN", {"str:\"\""}, 6, "true"},
      {"isNaN", {"str:\"1.2.3\""}, 6, "true"},
      {"isNaN", {"str:\"abc\""}, 6, "true"},
      {"isNaN", {"str:\"0x\""}, 6, "true"},
      {"isNaN", {"str:\"1e\""}, 6, "true"},
      {"isNaN", {"str:\"1e5\""}, 6, "true"},
      {"isNaN", {"str:\"-1e5\""}, 6, "true"},
      {"isNaN", {"bool:1"}, 6, "true"},
      {"isNaN", {"undef"}, 6, "false"},
      {"isNaN", {"undef"}, 7, "true"},
      {"escape", {"str:\"a b_c\\n\xE9\""}, 6, "a%20b%5Fc%A%E9"},
      {"escape", {"int:5"}, 6, ""},
      {"escape", {}, 6, ""},
      {"unescape", {"str:\"a+b%41%4\""}, 6, "a bA\x04"},
      {"unescape", {"str:\"%zz%\""}, 6, "z%"},
      {"unescape", {"str:\"x%00y\""}, 6, "xy"},
      {"unescape", {"int:5"}, 6, ""},
      {"Boolean", {"str:\"0\""}, 6, "false"},
      {"Boolean", {"str:\"2\""}, 6, "true"},
      {"Boolean", {"str:\"abc\""}, 7, "true"},
      {"Boolean", {"str:\"abc\""}, 6, "false"},
      {"Boolean", {"float:0.5"}, 6, "true"},
      {"Boolean", {"int:0"}, 6, "false"},
      {"Boolean", {"undef"}, 6, "false"},
      {"Boolean", {"bool:1"}, 6, "true"},
      {"Boolean", {}, 7, "undefined"},
      {"ASSetPropFlags", {"int:1"}, 7, "undefined"},
  };
  for (const GlobalFunctionCase& c : cases) {
    // Comparing whole vectors also fails a case that traces nothing or more than one line.
    EXPECT_EQ(Call(c.function, c.args, c.version),
              (std::vector<std::string>{std::string("KelTrace: ") + c.result}))
        << c.function << " " << (c.args.empty() ? "" : c.args[0]) << " v" << c.version;
  }
  // An object is true.
  EXPECT_EQ(Run("Push int:0\nInitObject\nPush int:1 str:\"Boolean\"\nCallFunction\nTrace"),
            (std::vector<std::string>{"KelTrace: true"}));
}

// The first call takes "Tuk" and, below it, the Object value as its two arguments; the second
// passes just the name and is expected to answer false.
TEST_F(KelGlobalFunctionTest, RegisterClassThroughAnObject) {
  EXPECT_EQ(Run(R"(
    Push int:0
    InitObject
    StoreRegister 1
    Pop
    PushStringGetVar "Object"
    Push str:"Tuk" int:2 reg:1 str:"registerClass"
    CallMethod
    Trace
    Push str:"Tuk" int:1 reg:1 str:"registerClass"
    CallMethod
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: true", "KelTrace: false"}));
  // Looked up after the second call as well, so a refused registration must leave the earlier
  // entry in place.
  const QvStringC name("Tuk");
  ASSERT_NE(gpObjRegistrationHash, nullptr);
  EXPECT_NE(gpObjRegistrationHash->Lookup(&name), nullptr);
}

// The hooks receive nothing but the texts, so what they see is kept here for the test body. It
// outlives a test, hence the clear before use.
std::vector<std::pair<std::string, std::string>> s_globalsCommands;
std::string s_globalsVariableUrl;

// Copies both texts into strings, so the pointers need to be valid just during the call; neither
// may be null.
void GlobalsCommandCapture(const char* command, const char* args) {
  s_globalsCommands.emplace_back(command, args);
}

// The answer mixes plain and escaped values with an entry that has no name and one that has no
// "=". The test expects b to read "x y" and d to stay undefined.
KelValue* GlobalsVariableAnswer(const char* url) {
  s_globalsVariableUrl = url;
  return KelString::Create("a=1&b=x%20y&=skipped&c&d=4");
}

// GetUrl carries its two texts in its record while GetUrl2 takes them from the stack; both must
// reach the command hook with "FSCommand:" removed. "vars.txt" is neither a command nor a movie,
// so it goes to the variable loader, whose pairs land on the object already stored in t.
TEST_F(KelGlobalFunctionTest, HostCommandsAndVariableLoads) {
  s_globalsCommands.clear();
  gKelFuncs.command = GlobalsCommandCapture;
  gKelFuncs.loadVariables = GlobalsVariableAnswer;
  EXPECT_EQ(Run(R"(
    PushString "t"
    Push int:0
    InitObject
    SetVariable
    GetUrl "FSCommand:quit" "now"
    Push str:"FSCommand:save" str:"slot1"
    GetUrl2
    Push str:"vars.txt" str:"t"
    GetUrl2
    PushStringGetVar "t"
    PushStringGetMember "a"
    PushStringGetVar "t"
    PushStringGetMember "b"
    StringAdd
    Trace
    PushStringGetVar "t"
    PushStringGetMember "d"
    TypeOf
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: 1x y", "KelTrace: undefined"}));
  EXPECT_EQ(s_globalsCommands,
            (std::vector<std::pair<std::string, std::string>>{{"quit", "now"}, {"save", "slot1"}}));
  EXPECT_EQ(s_globalsVariableUrl, "vars.txt");
}

TEST_F(KelGlobalFunctionTest, IntervalTimersCallTheirMethodUntilCleared) {
  // setInterval(o, "tick", 100, "arg", "two") on an object whose tick traces its arguments; the
  // stage's timers run them with the frames.
  ActionScript setup(R"(
    PushString "o"
    Push int:0
    InitObject
    SetVariable
    PushStringGetVar "o"
    PushString "tick"
    DefineFunction "" x y
      PushStringGetVar "x"
      PushString "/"
      StringAdd
      PushStringGetVar "y"
      StringAdd
      Trace
    EndFunction
    SetMember
    PushString "id"
    Push str:"two" str:"arg" int:100 str:"tick"
    PushStringGetVar "o"
    Push int:5 str:"setInterval"
    CallFunction
    SetVariable
  )");
  ActionScript clear(R"(
    PushStringGetVar "id"
    Push int:1 str:"clearInterval"
    CallFunction
    Pop
  )");
  RunScript(setup);
  KelAnimationTarget* stage = KelGetAnimationTarget();
  ASSERT_NE(stage, nullptr);
  // The elapsed totals are 60, 120 and 220 against an interval of 100: nothing is due at 60, one
  // call has come by 120 and a second by 220.
  stage->TickIntervalTimers(60);
  EXPECT_TRUE(s_actionTraceLines.empty());
  stage->TickIntervalTimers(60);
  stage->TickIntervalTimers(100);
  EXPECT_EQ(s_actionTraceLines,
            (std::vector<std::string>{"KelTrace: arg/two", "KelTrace: arg/two"}));
  RunScript(clear);
  // Five more intervals pass; a timer that was still set would add lines here.
  stage->TickIntervalTimers(500);
  EXPECT_EQ(s_actionTraceLines.size(), 2u);
  // Timer calls run outside a script of their own, so they must leave no operand behind.
  EXPECT_EQ(gKelActionInterpreter.stackSize(), 0);
  // Every slot in use: the next setInterval gives undefined.
  ActionScript fill(R"(
    PushByte 0
    StoreRegister 1
    Pop
    loop:
    Push int:1000
    PushStringGetVar "o"
    PushString "tick"
    GetMember
    Push int:2 str:"setInterval"
    CallFunction
    TypeOf
    Trace
    Push reg:1
    Increment
    StoreRegister 1
    PushByte 65
    LessThan2
    BranchIfTrue loop
  )");
  s_actionTraceLines.clear();
  RunScript(fill);
  // The counter runs from 0 to 64, which makes 65 calls. The first timer was cleared, so 64 slots
  // are free: calls 0 to 63 give a number and call 64 finds none left.
  ASSERT_EQ(s_actionTraceLines.size(), 65u);
  EXPECT_EQ(s_actionTraceLines[63], "KelTrace: number");
  EXPECT_EQ(s_actionTraceLines[64], "KelTrace: undefined");
}

}  // namespace
