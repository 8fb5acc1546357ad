/*
 * Runs short listings of player instructions through the fixture's Run and compares the lines they
 * trace, then probes the same error, string and stage objects directly with objectMemberLookup and
 * objectMemberSet. The listings show what a script sees. The direct calls show what a trace
 * cannot, such as a null lookup as against an undefined value, or whether two lookups give the
 * same object. Objects made with new go through Hold before they are used, and the stage tests put
 * their own size callbacks into gKelFuncs before they read a size.
 */
#include "ui/player/KelObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/player/KelBuiltInTestBits.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelNumberValues.h"

namespace {

using KelErrorStringStageTest = KelBuiltInTest;

// "var e = new Error(args...)": the arguments are Push items, argument 0 first.
std::string NewErrorListing(const std::vector<std::string>& args) {
  std::string push = "Push";
  // Walking backwards leaves argument 0 last in the list, right before the count and the class
  // name: the items 7 and 8 give "Push 8 7 int:2" and then the name.
  for (auto it = args.rbegin(); it != args.rend(); ++it) push += " " + *it;
  return "PushString \"e\"\n" + push + " int:" + std::to_string(args.size()) +
         " str:\"Error\"\nNewObject\nSetVariable\n";
}

TEST_F(KelErrorStringStageTest, ErrorMessageAndName) {
  const std::string readBoth =
      "PushStringGetVar \"e\"\nPushStringGetMember \"message\"\nTrace\n"
      "PushStringGetVar \"e\"\nPushStringGetMember \"name\"\nTrace\n";
  // Without an argument the message falls back to the same text as the name.
  EXPECT_EQ(Run(NewErrorListing({}) + readBoth),
            (std::vector<std::string>{"KelTrace: Error", "KelTrace: Error"}));
  EXPECT_EQ(Run(NewErrorListing({"str:\"tuk fell\""}) + readBoth),
            (std::vector<std::string>{"KelTrace: tuk fell", "KelTrace: Error"}));
  // message and name take the string form of what is written; other names become members.
  EXPECT_EQ(Run(NewErrorListing({}) +
                "PushStringGetVar \"e\"\nPush str:\"message\" int:5\nSetMember\n"
                "PushStringGetVar \"e\"\nPush str:\"name\" bool:1\nSetMember\n" +
                readBoth),
            (std::vector<std::string>{"KelTrace: 5", "KelTrace: true"}));
  auto* error = Hold(new KelError("x"));
  EXPECT_EQ(error->GetMessage().GetBuffer(), std::string("x"));
  const QvStringC code("code");
  // The result tells whether the error took the write as its own: true for message, false for
  // code, although a script's write to code still shows up in toString in the next test.
  EXPECT_FALSE(error->objectMemberSet(error, &code, KelInteger::Create(5)));
  const QvStringC message("message");
  EXPECT_TRUE(error->objectMemberSet(error, &message, KelInteger::Create(5)));
  EXPECT_EQ(error->GetMessage().GetBuffer(), std::string("5"));
  // Exact names only.
  const QvStringC upper("Message");
  EXPECT_EQ(error->objectMemberLookup(error, &upper), nullptr);
}

TEST_F(KelErrorStringStageTest, ErrorToStringEncodesItsOwnMembers) {
  const std::string toString =
      "Push int:0\nPushStringGetVar \"e\"\nPushString \"toString\"\nCallMethod\nTrace\n";
  // The message is not an ordinary member, so an error that has nothing else encodes to an empty
  // text.
  EXPECT_EQ(Run(NewErrorListing({"str:\"lost\""}) + toString),
            (std::vector<std::string>{"KelTrace: "}));
  // After both writes code alone appears, because writing message changes the error's text and
  // adds no member.
  EXPECT_EQ(Run(NewErrorListing({"str:\"lost\""}) +
                "PushStringGetVar \"e\"\nPush str:\"code\" int:5\nSetMember\n"
                "PushStringGetVar \"e\"\nPush str:\"message\" str:\"m\"\nSetMember\n" +
                toString),
            (std::vector<std::string>{"KelTrace: code=5"}));
  // The method value is made once.
  auto* error = Hold(new KelError());
  const QvStringC name("toString");
  KelValue* method = error->objectMemberLookup(error, &name);
  ASSERT_NE(method, nullptr);
  EXPECT_TRUE(method->isNativeFunction());
  EXPECT_EQ(error->objectMemberLookup(error, &name), method);
}

TEST_F(KelErrorStringStageTest, StringObjectAnswersItsStringThenItsMembers) {
  // The length 3 and the upper-case text come from the wrapped string, while mood is found because
  // SetMember stored it on the object itself.
  EXPECT_EQ(Run("PushString \"s\"\nPush str:\"tuk\" int:1 str:\"String\"\nNewObject\nSetVariable\n"
                "PushStringGetVar \"s\"\nPushStringGetMember \"length\"\nTrace\n"
                "PushStringGetVar \"s\"\nPush str:\"mood\" str:\"calm\"\nSetMember\n"
                "PushStringGetVar \"s\"\nPushStringGetMember \"mood\"\nTrace\n"
                "Push int:0\nPushStringGetVar \"s\"\nPushString \"toUpperCase\"\nCallMethod\n"
                "Trace\n"),
            (std::vector<std::string>{"KelTrace: 3", "KelTrace: calm", "KelTrace: TUK"}));
  auto* object = Hold(new KelStringObject());
  object->setString(KelString::Create("abc"));
  EXPECT_EQ(Describe(MemberValue(object, "length")), "int:3");
  // registerClass comes from the object's own lookup, after the string's.
  EXPECT_EQ(MemberValue(object, "registerClass"), gpObjRegistrationFunc);
}

float StageTestHeight() { return 480.0f; }
float StageTestWidth() { return 640.5f; }

TEST_F(KelErrorStringStageTest, StageMembers) {
  gKelFuncs.stageHeight = StageTestHeight;
  gKelFuncs.stageWidth = StageTestWidth;
  // Undefined and null are different answers. For align and scaleMode the lookup returns a value
  // that is undefined; null means the stage itself does not answer the name, as with addListener,
  // with stageWidth, and with Width, where the capital letter makes it another name.
  const struct {
    const char* name;
    const char* value;
  } cases[] = {{"width", "float:640.5"},   {"height", "float:480"}, {"align", "undefined"},
               {"scaleMode", "undefined"}, {"addListener", "null"}, {"removeListener", "null"},
               {"Width", "null"},          {"stageWidth", "null"}};
  for (const auto& c : cases) {
    const QvStringC name(c.name);
    EXPECT_EQ(Describe(gpGlobalStageObject->objectMemberLookup(gpGlobalStageObject, &name)),
              c.value)
        << c.name;
  }
  const QvStringC width("width");
  // A null first argument gives no value, even for a name the stage answers.
  EXPECT_EQ(gpGlobalStageObject->objectMemberLookup(nullptr, &width), nullptr);
  // Calling Stage.addListener calls nothing.
  EXPECT_EQ(Run("PushStringGetVar \"Stage\"\nPushStringGetMember \"width\"\nTypeOf\nTrace\n"
                "PushStringGetVar \"Stage\"\nPush int:1\nPushStringGetVar \"Stage\"\n"
                "PushString \"addListener\"\nCallMethod\nTypeOf\nTrace\n"),
            (std::vector<std::string>{"KelTrace: number", "KelTrace: undefined"}));
}

TEST_F(KelErrorStringStageTest, StageWithoutHostSizeCallbacksReportsZero) {
  // With both callbacks cleared the sizes must still read as the number 0, not as undefined or
  // null.
  gKelFuncs.stageHeight = nullptr;
  gKelFuncs.stageWidth = nullptr;
  for (const char* name : {"width", "height"}) {
    const QvStringC key(name);
    EXPECT_EQ(Describe(gpGlobalStageObject->objectMemberLookup(gpGlobalStageObject, &key)),
              "float:0")
        << name;
  }
}

}  // namespace
