/*
 * Tests the Color and TextFormat script objects, both by calling their members directly and by
 * running small scripts on them. The Color tests act on a clip of the stage fixture and compare
 * its colour transform as text, read straight from the clip's render item, so that a setter is not
 * judged by its own getter alone. The text format tests write and read members one after the other
 * on one object, then check the order of the constructor's arguments as a script passes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/player/KelBuiltInTestBits.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelStageTestBits.h"

namespace {

// Combines a stage with clips to colour and the calls into built-in objects; the helpers turn
// transforms into text so that one comparison covers all eight channels.
class KelScriptColourTest : public KelStageScriptTest, public KelBuiltInCalls {
 protected:
  KelCIH* Tuk() { return Child(m_level, 1); }
  static const KelCXForm* Transform(KelCIH* clip) {
    return clip->GetRenderItem()->GetColorMatrixConst();
  }
  // "scale a r g b / translate a r g b".
  static std::string TransformText(KelCIH* clip) {
    const KelCXForm* t = Transform(clip);
    std::string text;
    // Channel numbers run alpha, red, green, blue, so an untouched transform reads "255 255 255
    // 255 / 0 0 0 0".
    for (int c = 0; c < 4; ++c) text += std::to_string(t->m_scale.GetValue(c)) + " ";
    text += "/";
    for (int c = 0; c < 4; ++c) text += " " + std::to_string(t->m_translate.GetValue(c));
    return text;
  }
  // The getTransform object's eight members, "ra ga ba aa / rb gb bb ab".
  static std::string TransformObjectText(KelValue* object) {
    std::string text;
    for (const char* name : {"ra", "ga", "ba", "aa", "/", "rb", "gb", "bb", "ab"}) {
      // The slash entry is no member; it only puts the separator between scales and translates.
      // This order has alpha last, while TransformText has it first.
      if (name[0] == '/') {
        text += "/ ";
        continue;
      }
      text += Describe(MemberValue(object, name)) + " ";
    }
    return text;
  }
};

// Each rejected source still gives a usable Color object, with a null target and methods that
// answer undefined.
TEST_F(KelScriptColourTest, TargetsAreClipsAndDynamicTextOnly) {
  ASSERT_NE(Tuk(), nullptr);
  KelCIH* shape = Child(m_level, 2);
  ASSERT_NE(shape, nullptr);
  const struct {
    KelValue* source;
    bool targeted;
  } cases[] = {{KelInteger::Create(5), false},
               {shape, false},
               {m_level, false},
               {gpUndefinedValue, false},
               {Tuk(), true}};
  for (const auto& c : cases) {
    auto* colour = Hold(new KelScriptColour(c.source));
    EXPECT_EQ(colour->GetTarget() != nullptr, c.targeted) << Describe(c.source);
    if (c.targeted) continue;
    EXPECT_EQ(Describe(Call(colour, "setRGB", {KelInteger::Create(255)})), "undefined");
    EXPECT_EQ(Describe(Call(colour, "getRGB", {})), "undefined");
    EXPECT_EQ(Describe(Call(colour, "getTransform", {})), "undefined");
  }
  // setRGB answers undefined even when it works, so only the shape's unchanged transform shows
  // that the rejected calls did nothing.
  EXPECT_EQ(TransformText(shape), "255 255 255 255 / 0 0 0 0");
}

TEST_F(KelScriptColourTest, SetAndGetRGB) {
  auto* colour = Hold(new KelScriptColour(Tuk()));
  ASSERT_NE(colour->GetTarget(), nullptr);
  // The mark has to be clear beforehand, or the check after setRGB would prove nothing.
  EXPECT_FALSE(Tuk()->GetASChanged());
  EXPECT_EQ(Describe(Call(colour, "setRGB", {KelInteger::Create(255)})), "undefined");
  // Blue 255 lands in the last translate channel; the colour scales drop to 0 and the alpha scale
  // keeps its 255.
  EXPECT_EQ(TransformText(Tuk()), "255 0 0 0 / 0 0 0 255");
  EXPECT_EQ(Describe(Call(colour, "getRGB", {})), "int:255");
  EXPECT_TRUE(Tuk()->GetASChanged());
  // -1 has all bits set, so each of the three channels takes 255 and getRGB gives 0xFFFFFF,
  // without the upper byte.
  Call(colour, "setRGB", {KelInteger::Create(-1)});
  EXPECT_EQ(TransformText(Tuk()), "255 0 0 0 / 0 255 255 255");
  EXPECT_EQ(Describe(Call(colour, "getRGB", {})), "int:16777215");
  Call(colour, "setRGB", {KelInteger::Create(0x123456)});
  EXPECT_EQ(Describe(Call(colour, "getRGB", {})), "int:1193046");
  // Without an argument nothing changes.
  Call(colour, "setRGB", {});
  EXPECT_EQ(Describe(Call(colour, "getRGB", {})), "int:1193046");
  // From a script, the target given by its path.
  EXPECT_EQ(Run(m_level,
                "PushString \"c\"\nPush str:\"tuk\" int:1 str:\"Color\"\nNewObject\nSetVariable\n"
                "Push int:65280 int:1\nPushStringGetVar \"c\"\nPushString \"setRGB\"\n"
                "CallMethod\nPop\n"
                "Push int:0\nPushStringGetVar \"c\"\nPushString \"getRGB\"\nCallMethod\nTrace\n"),
            (std::vector<std::string>{"KelTrace: 65280"}));
}

TEST_F(KelScriptColourTest, GetAndSetTransform) {
  auto* colour = Hold(new KelScriptColour(Tuk()));
  KelValue* untouched = Call(colour, "getTransform", {});
  ASSERT_TRUE(untouched->isObject());
  EXPECT_EQ(TransformObjectText(untouched),
            "int:255 int:255 int:255 int:255 / int:0 int:0 int:0 int:0 ");
  // Any argument gives undefined.
  EXPECT_EQ(Describe(Call(colour, "getTransform", {KelInteger::Create(0)})), "undefined");

  // Clamped to 0..255; missing names leave their channels; no script-changed mark.
  auto* setting = Hold(new KelObject());
  // Writes straight into the object's own hash, which is where setTransform looks.
  const auto set = [&](const char* name, KelValue* value) {
    const QvStringC key(name);
    setting->GetNativeHash()->Set(&key, value);
  };
  set("ra", KelInteger::Create(300));
  set("rb", KelInteger::Create(-20));
  set("ga", KelInteger::Create(7));
  set("ab", KelFloat::Create(12.9f));
  EXPECT_EQ(Describe(Call(colour, "setTransform", {setting})), "undefined");
  // In the order a r g b: red scale 300 became 255, green scale is 7, alpha translate 12.9 became
  // 12, and red translate -20 became 0.
  EXPECT_EQ(TransformText(Tuk()), "255 255 7 255 / 12 0 0 0");
  // This holds because no setRGB has run on the clip in this test.
  EXPECT_FALSE(Tuk()->GetASChanged());
  EXPECT_EQ(TransformObjectText(Call(colour, "getTransform", {})),
            "int:255 int:7 int:255 int:255 / int:0 int:0 int:0 int:12 ");

  // Members of the argument's prototype do not count; a non-object changes nothing.
  auto* derived = Hold(new KelObject());
  // ba is set to 1 only on the prototype, after the first setTransform, so a lookup that followed
  // the prototype would show as a blue scale of 1.
  derived->GetNativeHash()->Set__Proto__(setting);
  set("ba", KelInteger::Create(1));
  Call(colour, "setTransform", {derived});
  Call(colour, "setTransform", {KelInteger::Create(0)});
  Call(colour, "setTransform", {});
  EXPECT_EQ(TransformText(Tuk()), "255 255 7 255 / 12 0 0 0");

  // A removed target answers nothing and is not changed.
  Tuk()->setIsDefined(false);
  EXPECT_EQ(Describe(Call(colour, "getTransform", {})), "undefined");
  // setting still holds ba = 1, so a call that got through would change the blue scale.
  Call(colour, "setTransform", {setting});
  Tuk()->setIsDefined(true);
  EXPECT_EQ(TransformText(Tuk()), "255 255 7 255 / 12 0 0 0");
}

// The Color methods ignore case but still need the whole name, so one letter more or less finds
// nothing. "toString" is not in the method table either.
TEST_F(KelScriptColourTest, MethodNamesMatchWithoutCaseAndClipNamesWithCase) {
  auto* colour = Hold(new KelScriptColour(Tuk()));
  for (const char* name : {"SETRGB", "setrgb", "GetRGB", "getTRANSFORM", "SetTransform"}) {
    const QvStringC key(name);
    KelValue* method = colour->objectMemberLookup(colour, &key);
    ASSERT_NE(method, nullptr) << name;
    EXPECT_TRUE(method->isNativeFunction()) << name;
  }
  for (const char* name : {"setRGB2", "setRG", "toString"}) {
    const QvStringC key(name);
    EXPECT_EQ(colour->objectMemberLookup(colour, &key), nullptr) << name;
  }
  // A clip's own properties are the opposite case: "_x" is found and "_X" is not.
  const QvStringC x("_x"), bigX("_X");
  EXPECT_NE(Tuk()->objectMemberLookup(Tuk(), &x), nullptr);
  EXPECT_EQ(Tuk()->objectMemberLookup(Tuk(), &bigX), nullptr);
}

using KelTextFormatTest = KelBuiltInTest;

// The rows share one format object and run in order, so many expected readings depend on the row
// before: "middle" reads as center because center was set just above, and "yes" leaves bold true
// after "true".
TEST_F(KelTextFormatTest, MemberWritesAndReads) {
  struct Case {
    const char* member;
    KelValue* value;  // null: read only
    const char* read;
  };
  auto* format = Hold(new KelTextFormat());
  // The reading "null" means that the lookup gave a null pointer, as for "url" and "leading",
  // whose writes are accepted but not kept; "undefined" means a supported member that is not
  // given.
  const Case cases[] = {
      {"align", nullptr, "undefined"},
      {"align", KelString::Create("true"), "str:left"},
      {"align", KelString::Create("center"), "str:center"},
      {"align", KelString::Create("middle"), "str:center"},
      {"align", KelString::Create("right"), "str:right"},
      {"align", KelBoolean::Create(false), "undefined"},
      {"align", KelString::Create("left"), "str:left"},
      {"align", KelString::Create("none"), "undefined"},
      {"bold", nullptr, "undefined"},
      {"bold", KelInteger::Create(1), "undefined"},
      {"bold", KelString::Create("true"), "bool:true"},
      {"bold", KelString::Create("yes"), "bool:true"},
      {"bold", KelBoolean::Create(false), "bool:false"},
      {"italic", KelBoolean::Create(true), "bool:true"},
      {"italic", KelInteger::Create(1), "bool:false"},
      {"underline", KelInteger::Create(1), "undefined"},
      {"underline", KelString::Create("true"), "bool:true"},
      {"underline", KelString::Create("TRUE"), "bool:false"},
      {"color", nullptr, "undefined"},
      {"color", KelInteger::Create(0x1FF00FF), "int:16711935"},
      {"color", KelInteger::Create(-1), "int:16777215"},
      {"font", nullptr, "undefined"},
      {"font", KelString::Create("TuksSans"), "str:TuksSans"},
      {"size", nullptr, "undefined"},
      {"size", KelFloat::Create(12.5f), "float:12.5"},
      {"indent", KelString::Create("4"), "int:4"},
      {"leftMargin", KelInteger::Create(2), "int:2"},
      {"rightMargin", KelInteger::Create(3), "int:3"},
      {"rightMargin", KelInteger::Create(-1), "undefined"},
      {"url", KelString::Create("http://tuks"), "null"},
      {"leading", KelInteger::Create(3), "null"},
      {"blockIndent", KelInteger::Create(3), "null"},
      {"bullet", KelBoolean::Create(true), "null"},
      {"tabStops", KelInteger::Create(3), "null"},
      {"target", KelString::Create("_self"), "null"},
  };
  for (const Case& c : cases) {
    const QvStringC name(c.member);
    if (c.value) {
      // The write must answer true even for members whose value is dropped.
      EXPECT_TRUE(format->objectMemberSet(format, &name, c.value)) << c.member;
    }
    EXPECT_EQ(Describe(format->objectMemberLookup(format, &name)), c.read) << c.member;
  }
  // bold and italic: only "true" and "false" mark the style as given.
  EXPECT_EQ(
      format->GetTextFormat().m_style & ~TextFormat::kNoStyle,
      TextFormat::kBoldSpecified | TextFormat::kItalicSpecified | TextFormat::kUnderlineSpecified);
  // Other names, and no context, are not the table's: they become ordinary members.
  const QvStringC other("mood"), font("font");
  // False hands the name back to the caller; the script below shows that "mood" then works as an
  // ordinary member, while "url" reads as undefined.
  EXPECT_FALSE(format->objectMemberSet(format, &other, KelInteger::Create(1)));
  EXPECT_FALSE(format->objectMemberSet(nullptr, &font, KelString::Create("x")));
  EXPECT_EQ(format->objectMemberLookup(nullptr, &font), nullptr);
  EXPECT_EQ(Run("PushString \"f\"\nPush int:0 str:\"TextFormat\"\nNewObject\nSetVariable\n"
                "PushStringGetVar \"f\"\nPush str:\"url\" str:\"x\"\nSetMember\n"
                "PushStringGetVar \"f\"\nPushStringGetMember \"url\"\nTypeOf\nTrace\n"
                "PushStringGetVar \"f\"\nPush str:\"mood\" str:\"calm\"\nSetMember\n"
                "PushStringGetVar \"f\"\nPushStringGetMember \"mood\"\nTrace\n"),
            (std::vector<std::string>{"KelTrace: undefined", "KelTrace: calm"}));
}

TEST_F(KelTextFormatTest, ConstructorArguments) {
  // Arguments are pushed last first, so "TuksSans" is argument 0, and the count 13 and the class
  // name follow on top. The two 0s beside "center" and the first-pushed 4 have no reading in the
  // table below.
  const std::string listing =
      "PushString \"f\"\n"
      "Push int:4 int:3 int:2 int:1 str:\"center\" int:0 int:0 int:1 bool:0 bool:1 "
      "int:16711680 int:12 str:\"TuksSans\" int:13 str:\"TextFormat\"\n"
      "NewObject\nSetVariable\n";
  Run(listing);
  KelValue* made = nullptr;
  {
    const QvStringC f("f");
    made = m_context->GetNativeHashVirtual()->Lookup(&f);
  }
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->isTextFormat());
  const struct {
    const char* member;
    const char* read;
  } expected[] = {{"font", "str:TuksSans"}, {"size", "float:12"},     {"color", "int:16711680"},
                  {"bold", "bool:true"},    {"italic", "bool:false"}, {"underline", "bool:true"},
                  {"align", "str:center"},  {"leftMargin", "int:1"},  {"rightMargin", "int:2"},
                  {"indent", "int:3"}};
  for (const auto& e : expected) {
    const QvStringC name(e.member);
    EXPECT_EQ(Describe(made->objectMemberLookup(made, &name)), e.read) << e.member;
  }
  // Without arguments nothing is given.
  Run("PushString \"g\"\nPush int:0 str:\"TextFormat\"\nNewObject\nSetVariable\n");
  const QvStringC g("g");
  KelValue* empty = m_context->GetNativeHashVirtual()->Lookup(&g);
  ASSERT_NE(empty, nullptr);
  // None of these may fall back to a default: a bold read as false, for example, would mean the
  // style had been specified.
  for (const char* member : {"font", "size", "color", "bold", "italic", "underline", "align",
                             "leftMargin", "rightMargin", "indent"}) {
    const QvStringC name(member);
    EXPECT_EQ(Describe(empty->objectMemberLookup(empty, &name)), "undefined") << member;
  }
}

}  // namespace
