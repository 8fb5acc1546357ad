/*
 * Tests the Math, Key and Mouse objects that scripts see, both by looking members up and calling
 * them directly and by running small scripts whose trace lines are compared. Key's methods take no
 * event argument: they read the two words in gKelActionInterpreter.m_currentInput, so tests write
 * those words, make the call and put zeros back. Stick readings come from the global arrays that
 * the fixture fills, and listener calls are checked against the sets owned by the current
 * animation target. Because this state is global, a test that changes it has to restore it before
 * the next one runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/player/KelActionTestBits.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelBuiltInTestBits.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelObject.h"

namespace {

// Gives the stick arrays known values around each test and builds event words by hand, so that
// expected results can be worked out from the key and controller numbers.
class KelMathObjTest : public KelBuiltInTest {
 protected:
  void SetUp() override {
    KelBuiltInTest::SetUp();
    // The controller index is part of the left stick's x and the right stick's y, so a result
    // shows which record was read. Index 3 gives left (3.25, -0.5) and right (0.75, 0.375).
    for (int i = 0; i < kKelStickControllers; ++i) {
      sgAStickLeft[i] = {0.25f + float(i), -0.5f, {0, 0}};
      sgAStickRight[i] = {0.75f, 0.125f * float(i), {0, 0}};
    }
  }
  void TearDown() override {
    for (int i = 0; i < kKelStickControllers; ++i) sgAStickLeft[i] = sgAStickRight[i] = {};
    KelBuiltInTest::TearDown();
  }
  // A button event's code word: key (signed 15 bits), controller field, kind 1.
  static uint32_t Button(int key, int controller) {
    // The key sits in bits 17 to 31, so a negative key keeps its sign at the top of the word: the
    // shift drops the upper copies of the sign bit. The controller takes bits 2 to 9. Button(1, 2)
    // is 0x20000 | 8 | 1 = 0x20009.
    return (uint32_t(key) << 17) | (uint32_t(controller & 0xFF) << 2) | 1u;
  }
  // A pointer event's code word (kind 0) at x, y.
  static uint32_t Pointer(int x, int y) {
    // Both coordinates are cut to 15 bits, so y, in bits 2 to 16, cannot spill into x. The two low
    // bits stay 0, which is what tells this word from a button's. Pointer(1, 0) is 0x20000, the
    // same upper field as key 1.
    return (uint32_t(x & 0x7FFF) << 17) | (uint32_t(y & 0x7FFF) << 2);
  }
};

TEST_F(KelMathObjTest, MathAnswersItsMethodsByExactNameOnly) {
  for (const char* name : {"sin", "cos", "atan2", "round", "min", "max", "abs", "acos", "asin",
                           "atan", "ceil", "exp", "floor", "log", "pow", "random", "sqrt", "tan"}) {
    const QvStringC key(name);
    // The first argument is the context. These lookups pass the object itself, and the null
    // context further down finds nothing even for a valid name.
    KelValue* method = gpGlobalMathObject->objectMemberLookup(gpGlobalMathObject, &key);
    ASSERT_NE(method, nullptr) << name;
    EXPECT_TRUE(method->isNativeFunction()) << name;
    // Made once: a second lookup gives the same value.
    EXPECT_EQ(gpGlobalMathObject->objectMemberLookup(gpGlobalMathObject, &key), method) << name;
  }
  // No constants, no other case, nothing without a context.
  for (const char* name : {"PI", "E", "SQRT2", "Round", "SIN", "rand", "", "sqrt "}) {
    const QvStringC key(name);
    EXPECT_EQ(gpGlobalMathObject->objectMemberLookup(gpGlobalMathObject, &key), nullptr) << name;
  }
  const QvStringC sin("sin");
  EXPECT_EQ(gpGlobalMathObject->objectMemberLookup(nullptr, &sin), nullptr);
  // The index counts from one in the order of the name list above: sin is 1 and tan, the last of
  // the eighteen, is 18.
  EXPECT_EQ(KelMathObj::MathMembersIndex(QvStringC("tan")), 18);
  // Scripts see no Math.PI either.
  EXPECT_EQ(Run("PushStringGetVar \"Math\"\nPushStringGetMember \"PI\"\nTypeOf\nTrace\n"),
            (std::vector<std::string>{"KelTrace: undefined"}));
}

TEST_F(KelMathObjTest, MathMethodResults) {
  struct Case {
    const char* method;
    std::vector<KelValue*> args;
    const char* result;
  };
  // Round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3, and it clamps to the int
  // range instead of wrapping. Abs keeps the kind of its argument, and the lowest int stays as it
  // is because its positive counterpart does not fit. Min and max answer a float even for two
  // integers. Too few arguments give undefined, not an error.
  const Case cases[] = {
      {"round", {KelFloat::Create(-0.5f)}, "int:-1"},
      {"round", {KelFloat::Create(0.49f)}, "int:0"},
      {"round", {KelFloat::Create(1e10f)}, "int:2147483647"},
      {"round", {KelFloat::Create(-1e10f)}, "int:-2147483648"},
      {"round", {KelFloat::Create(2.5f)}, "int:3"},
      {"round", {KelFloat::Create(-2.5f)}, "int:-3"},
      {"round", {KelFloat::Create(-2.4f)}, "int:-2"},
      {"round", {KelInteger::Create(0)}, "int:0"},
      {"round", {KelString::Create("1.5")}, "int:2"},
      {"abs", {KelInteger::Create(-7)}, "int:7"},
      {"abs", {KelFloat::Create(-7.5f)}, "float:7.5"},
      {"abs", {KelInteger::Create(-2147483647 - 1)}, "int:-2147483648"},
      {"min", {KelInteger::Create(3), KelInteger::Create(3)}, "float:3"},
      {"min", {KelInteger::Create(2), KelInteger::Create(3)}, "float:2"},
      {"min", {KelInteger::Create(3), KelInteger::Create(2)}, "float:2"},
      {"max", {KelInteger::Create(3), KelFloat::Create(4.5f)}, "float:4.5"},
      {"max", {KelInteger::Create(1)}, "undefined"},
      {"min", {}, "undefined"},
      {"sin", {}, "undefined"},
      {"atan2", {KelInteger::Create(1)}, "undefined"},
      {"pow", {KelInteger::Create(2)}, "undefined"},
      {"pow", {KelInteger::Create(2), KelInteger::Create(10)}, "float:1024"},
      {"sqrt", {KelInteger::Create(81)}, "float:9"},
      {"floor", {KelFloat::Create(-1.5f)}, "float:-2"},
      {"ceil", {KelFloat::Create(1.25f)}, "float:2"},
      {"sin", {KelInteger::Create(0)}, "float:0"},
      {"cos", {KelInteger::Create(0)}, "float:1"},
      {"exp", {KelInteger::Create(0)}, "float:1"},
      {"log", {KelInteger::Create(1)}, "float:0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(Call(gpGlobalMathObject, c.method, c.args)), c.result) << c.method;
  }
  // atan2 takes y first.
  EXPECT_EQ(
      Call(gpGlobalMathObject, "atan2", {KelInteger::Create(1), KelInteger::Create(0)})->toFloat(),
      std::atan2(1.0f, 0.0f));
  // min and max give the second argument when the two compare equal: -0 and 0 tell which.
  KelValue* low =
      Call(gpGlobalMathObject, "min", {KelFloat::Create(0.0f), KelFloat::Create(-0.0f)});
  // The sign bit is tested because -0 == 0 is true, so a plain comparison could not show which
  // argument came back.
  EXPECT_TRUE(std::signbit(low->toFloat()));
  KelValue* high =
      Call(gpGlobalMathObject, "max", {KelFloat::Create(-0.0f), KelFloat::Create(0.0f)});
  EXPECT_FALSE(std::signbit(high->toFloat()));
  // random needs no argument and stays in 0..1.
  KelValue* r = Call(gpGlobalMathObject, "random", {});
  // An assertion rather than an expectation, since the range checks below mean something just for
  // a float result.
  ASSERT_TRUE(r->isFloat());
  EXPECT_GE(r->toFloat(), 0.0f);
  EXPECT_LE(r->toFloat(), 1.0f);
}

TEST_F(KelMathObjTest, RandomDividesInSinglePrecision) {
  EXPECT_EQ(KelMathObj::RandomFromWord(0), 0.0f);
  // The word is divided by 2^32, so 2^31 gives exactly one half.
  EXPECT_EQ(KelMathObj::RandomFromWord(2147483648u), 0.5f);
  // The top 128 outputs round to 2^32 as floats and give 1.0; the one below them does not.
  EXPECT_EQ(KelMathObj::RandomFromWord(4294967295u), 1.0f);
  // Floats just below 2^32 are 256 apart. 4294967168 is 2^32 - 128, halfway between two of them,
  // and the tie goes to the even one, 2^32, giving 1.0. One less is nearer to 2^32 - 256 and gives
  // a result just under 1.
  EXPECT_EQ(KelMathObj::RandomFromWord(4294967168u), 1.0f);
  EXPECT_LT(KelMathObj::RandomFromWord(4294967167u), 1.0f);
}

TEST_F(KelMathObjTest, KeyConstantsAreFreshIntegersByExactName) {
  const struct {
    const char* name;
    int code;
  } constants[] = {{"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46},
                   {"DOWN", 40},     {"END", 35},      {"ENTER", 13},   {"ESCAPED", 27},
                   {"HOME", 36},     {"INSERT", 45},   {"LEFT", 37},    {"PGDN", 34},
                   {"PGUP", 33},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},
                   {"TAB", 9},       {"UP", 38}};
  for (const auto& c : constants) {
    const QvStringC key(c.name);
    KelValue* first = gpGlobalKeyObject->objectMemberLookup(gpGlobalKeyObject, &key);
    ASSERT_NE(first, nullptr) << c.name;
    EXPECT_EQ(Describe(first), "int:" + std::to_string(c.code)) << c.name;
    // Unlike Math's methods, which are made once, a constant is built anew at each lookup, so
    // callers must not compare constants by pointer.
    EXPECT_NE(gpGlobalKeyObject->objectMemberLookup(gpGlobalKeyObject, &key), first) << c.name;
  }
  // The names are matched exactly: the escape key answers to ESCAPED but not ESCAPE, and page down
  // to PGDN but not PGDOWN.
  for (const char* name : {"ESCAPE", "left", "Left", "isdown", "PGDOWN"}) {
    const QvStringC key(name);
    EXPECT_EQ(gpGlobalKeyObject->objectMemberLookup(gpGlobalKeyObject, &key), nullptr) << name;
  }
  // Only the Key object itself as context.
  const QvStringC left("LEFT");
  // A valid name still finds nothing when the context is another object, here the test's own
  // context.
  EXPECT_EQ(gpGlobalKeyObject->objectMemberLookup(m_context, &left), nullptr);
  EXPECT_EQ(Run("PushStringGetVar \"Key\"\nPushStringGetMember \"ESCAPED\"\nTrace\n"
                "PushStringGetVar \"Key\"\nPushStringGetMember \"ESCAPE\"\nTypeOf\nTrace\n"),
            (std::vector<std::string>{"KelTrace: 27", "KelTrace: undefined"}));
}

TEST_F(KelMathObjTest, KeyMethodsReadTheCurrentEvent) {
  struct Case {
    uint32_t word;
    const char* method;
    std::vector<KelValue*> args;
    const char* result;
  };
  // Key numbers in the event are first mapped to key codes: 1 becomes 37, 19 becomes 27 and the
  // letter 97 becomes 65, while 20, 127 and -5 pass through and 7 gives -1. The method isDown also
  // demands a button event, so Pointer(1, 0) fails although its upper field is 1, whereas getCode
  // reads that field for either kind. For getAscii, controller 0 gives the raw key and the others
  // shown give the mapped one: key 1 is 1 or 37. The controller answer is the field minus 2.
  const Case cases[] = {
      {Button(1, 2), "isDown", {KelInteger::Create(37)}, "bool:true"},
      {Button(1, 2), "isDown", {KelInteger::Create(39)}, "bool:false"},
      {Button(1, 2), "isDown", {}, "bool:false"},
      {Pointer(1 << 14, 4), "isDown", {KelInteger::Create(37)}, "bool:false"},
      {Pointer(1, 0), "isDown", {KelInteger::Create(37)}, "bool:false"},
      {Button(97, 2), "isDown", {KelString::Create("65")}, "bool:true"},
      {Button(1, 2), "isToggled", {KelInteger::Create(37)}, "bool:false"},
      {Button(97, 2), "getCode", {}, "int:65"},
      {Button(19, 2), "getCode", {}, "int:27"},
      {Button(7, 2), "getCode", {}, "int:-1"},
      {Button(20, 2), "getCode", {}, "int:20"},
      {Button(127, 2), "getCode", {}, "int:127"},
      {Button(-5, 2), "getCode", {}, "int:-5"},
      {Pointer(19, 9), "getCode", {}, "int:27"},
      {Button(97, 0), "getAscii", {}, "int:97"},
      {Button(97, 2), "getAscii", {}, "int:97"},
      {Button(1, 2), "getAscii", {}, "int:37"},
      {Button(1, 0), "getAscii", {}, "int:1"},
      {Button(19, 1), "getAscii", {}, "int:27"},
      {Button(1, 2), "getController", {}, "int:0"},
      {Button(1, 0), "getController", {}, "int:-2"},
      {Button(1, 255), "getController", {}, "int:253"},
      {0, "getCode", {}, "int:-1"},
  };
  for (const Case& c : cases) {
    // Nothing is queued here: the method reads whatever word is current at the moment of the call,
    // so the word must be set first.
    gKelActionInterpreter.m_currentInput[0] = c.word;
    EXPECT_EQ(Describe(Call(gpGlobalKeyObject, c.method, c.args)), c.result)
        << c.method << " " << std::hex << c.word;
  }
  gKelActionInterpreter.m_currentInput[0] = Button(1, 2);
  // The script pushes the argument first, then the argument count, then the object and the method
  // name. Key.LEFT is 37, which matches the current event's key 1.
  EXPECT_EQ(Run("PushStringGetVar \"Key\"\nPushStringGetMember \"LEFT\"\nPush int:1\n"
                "PushStringGetVar \"Key\"\nPushString \"isDown\"\nCallMethod\nTrace\n"),
            (std::vector<std::string>{"KelTrace: true"}));
  // Back to the null event, because the interpreter is shared and later tests count on zeros here.
  gKelActionInterpreter.m_currentInput[0] = 0;
}

TEST_F(KelMathObjTest, QueuedWorkRunsWithItsInputEvent) {
  // A static array lets the function below write its findings without capturing anything. The
  // words have to be copied while the function runs, since they are cleared again afterwards.
  static uint32_t s_seen[2];
  auto* recorder = new KelNativeFunction([](KelValue*, int) -> KelValue* {
    s_seen[0] = gKelActionInterpreter.m_currentInput[0];
    s_seen[1] = gKelActionInterpreter.m_currentInput[1];
    return gpUndefinedValue;
  });
  // The test's own reference keeps the recorder alive until the Release at the end, independent of
  // what the queue does with it.
  recorder->AddRef();
  KelAnimationTarget* stage = KelGetAnimationTarget();
  ASSERT_NE(stage, nullptr);
  KelInput input;
  input.words[0] = Button(19, 3);
  // The second word gets a value of its own to show that both words travel with the queued call,
  // not just the code word.
  input.words[1] = 2;
  ASSERT_TRUE(stage->AddFunctionBack(m_context, recorder, 0, input));
  stage->RunActions();
  EXPECT_EQ(s_seen[0], Button(19, 3));
  EXPECT_EQ(s_seen[1], 2u);
  // Outside any handler the null event is current again.
  EXPECT_EQ(gKelActionInterpreter.m_currentInput[0], 0u);
  EXPECT_EQ(gKelActionInterpreter.m_currentInput[1], 0u);
  recorder->Release();
}

TEST_F(KelMathObjTest, AnalogStickInfo) {
  struct Case {
    uint32_t word, player;
    const char* expected;  // controller, x, y
  };
  // Keys 501 and 502 select the left and right stick, and the controller field is the array index,
  // while the reported controller is that field minus 2. Button(502, 3) therefore reads right
  // stick 3, x 0.75 and y 0.125 * 3 = 0.375, and reports controller 1.
  const Case cases[] = {
      // Outside any handler: controller field 0, left stick.
      {0, 0, "int:-2 float:0.25 float:-0.5"},
      {Button(501, 3), 0, "int:1 float:3.25 float:-0.5"},
      {Button(502, 3), 0, "int:1 float:0.75 float:0.375"},
      {Button(501, 9), 0, "int:7 float:9.25 float:-0.5"},
      // The player word alone makes the event other than the null one: field 0, key 0.
      {0, 1, "int:-2 float:0 float:0"},
      // No stick record: keys other than 501 and 502, controller fields of 10 and more.
      {Button(1, 3), 0, "int:1 float:0 float:0"},
      {Button(501, 10), 0, "int:8 float:0 float:0"},
      {Button(502, 255), 0, "int:253 float:0 float:0"},
  };
  for (const Case& c : cases) {
    gKelActionInterpreter.m_currentInput[0] = c.word;
    gKelActionInterpreter.m_currentInput[1] = c.player;
    KelValue* info = Call(gpGlobalKeyObject, "getAnalogStickInfo", {});
    ASSERT_TRUE(info->isObject());
    EXPECT_EQ(Describe(MemberValue(info, "controller")) + " " +
                  Describe(MemberValue(info, "fXAxisValue")) + " " +
                  Describe(MemberValue(info, "fYAxisValue")),
              c.expected)
        << std::hex << c.word;
  }
  // Both words are cleared, since a player word left at 1 would alone make the event differ from
  // the null one.
  gKelActionInterpreter.m_currentInput[0] = gKelActionInterpreter.m_currentInput[1] = 0;
}

TEST_F(KelMathObjTest, ListenerSets) {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  ASSERT_NE(stage, nullptr);
  // Key and Mouse go through the same steps, but each has its own set on the stage.
  const struct {
    KelValue* object;
    KelValueSet<KelValue*>* set;
  } kinds[] = {{gpGlobalKeyObject, stage->GetListenerSet()},
               {gpGlobalMouseObject, stage->GetMouseListenerSet()}};
  for (const auto& kind : kinds) {
    KelValue* tuk = Hold(new KelObject());
    KelValue* other = Hold(new KelObject());
    EXPECT_EQ(Describe(Call(kind.object, "addListener", {tuk})), "undefined");
    // Adding the same listener twice keeps one entry. The size of 1 relies on the set being empty
    // when the loop reaches it.
    Call(kind.object, "addListener", {tuk});
    EXPECT_EQ(kind.set->size(), 1);
    // A count other than 1 and an undefined listener change nothing.
    Call(kind.object, "addListener", {other, other});
    Call(kind.object, "addListener", {});
    Call(kind.object, "addListener", {gpUndefinedValue});
    EXPECT_EQ(kind.set->size(), 1);
    EXPECT_FALSE(kind.set->has(other));
    EXPECT_EQ(Describe(Call(kind.object, "removeListener", {other})), "bool:false");
    // A wrong argument count makes removal fail even though the listener is in the set; the next
    // line proves that it was still there.
    EXPECT_EQ(Describe(Call(kind.object, "removeListener", {tuk, tuk})), "bool:false");
    EXPECT_EQ(Describe(Call(kind.object, "removeListener", {tuk})), "bool:true");
    // One removal undid both additions, so a second finds nothing.
    EXPECT_EQ(Describe(Call(kind.object, "removeListener", {tuk})), "bool:false");
    EXPECT_EQ(kind.set->size(), 0);
  }
  // Mouse answers only its two names.
  const QvStringC isDown("isDown");
  EXPECT_EQ(gpGlobalMouseObject->objectMemberLookup(gpGlobalMouseObject, &isDown), nullptr);
}

TEST_F(KelMathObjTest, ListenerThatLeftTheStageIsNotAdded) {
  auto* clip = new KelCIH(nullptr, nullptr);
  Hold(clip);
  // The state at the time of the call decides: in kWaiting the clip is refused without an error,
  // and the same clip is taken once it is back in kNormal.
  clip->SetCIHState(KelCIH::kWaiting);
  Call(gpGlobalKeyObject, "addListener", {clip});
  KelValueSet<KelValue*>* set = KelGetAnimationTarget()->GetListenerSet();
  EXPECT_FALSE(set->has(clip));
  clip->SetCIHState(KelCIH::kNormal);
  Call(gpGlobalKeyObject, "addListener", {clip});
  EXPECT_TRUE(set->has(clip));
  // Takes the clip out again so that the stage's set does not go on holding it.
  Call(gpGlobalKeyObject, "removeListener", {clip});
}

TEST_F(KelMathObjTest, FullListenerSetRefusesAndStaysAsItIs) {
  KelValueSet<KelValue*>* set = KelGetAnimationTarget()->GetListenerSet();
  const int capacity = set->capacity();
  ASSERT_GT(capacity, 0);
  std::vector<KelValue*> listeners;
  // Distinct objects are needed, since a repeated listener would not take a new slot. The set must
  // start out empty for the size to reach exactly the capacity.
  for (int i = 0; i < capacity; ++i) {
    listeners.push_back(Hold(new KelObject()));
    Call(gpGlobalKeyObject, "addListener", {listeners.back()});
  }
  ASSERT_EQ(set->size(), capacity);
  // The slots are copied in order, so the later comparison would also notice entries that were
  // moved, not just lost or replaced.
  std::vector<KelValue*> before(set->slots(), set->slots() + capacity);
  KelValue* late = Hold(new KelObject());
  // Taken after Hold, so the comparison below shows that a refused listener gains no reference.
  const uint32_t lateCount = late->getRefCount();
  EXPECT_EQ(Describe(Call(gpGlobalKeyObject, "addListener", {late})), "undefined");
  EXPECT_EQ(set->size(), capacity);
  EXPECT_EQ(std::vector<KelValue*>(set->slots(), set->slots() + capacity), before);
  EXPECT_FALSE(set->has(late));
  EXPECT_EQ(late->getRefCount(), lateCount);
  // Removal must still work on a full set, and it brings the set back to empty.
  for (KelValue* listener : listeners) Call(gpGlobalKeyObject, "removeListener", {listener});
  EXPECT_EQ(set->size(), 0);
}

}  // namespace
