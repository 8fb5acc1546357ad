// Instances scripts make from the player's own characters: text fields (createTextField) and
// empty clips (createEmptyMovieClip), the library an empty clip attaches from, the flags a placed
// text field takes from its character, and the empty display object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/player/KelActionTestBits.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelRenderItem.h"
#include "ui/player/KelStageTestBits.h"

namespace {

// Level 1's movie: a font (its character table's first), a one-frame "Pebble" exported under the
// name level 0's movie exports its four-frame sprite as, and two placed fields, one multi-line
// and wrapping.
const char* const kKelHelperMovie = R"(
movie period:10
shape 1 bounds:0,0,2,2
font 2 name:"TukSans" glyphs:1
sprite 3
  frame
end
text 4 bounds:0,0,40,10 size:10 multiline:1 wrap:1 text:"a b"
text 5 bounds:0,0,40,10 size:10 multiline:0 wrap:-1 text:"c"
export 3 "TukPart"
timeline
  frame
    place depth:1 char:4 name:"lines"
    place depth:2 char:5 name:"line"
end
)";

class KelCharacterHelperTest : public KelStageScriptTest {
 protected:
  void SetUp() override {
    KelStageScriptTest::SetUp();
    if (HasFatalFailure()) return;
    Add("tuk_helper", kKelHelperMovie);
    KelLoadAnimation("tuk_helper", "_level1");
    KelUpdate(10, -1);
    m_movie = KelLevelClip(1);
    ASSERT_NE(m_movie, nullptr);
    ASSERT_TRUE(m_movie->IsAnimationInst());
  }
  std::string Trace(KelCIH* from, const std::string& listing) {
    const std::vector<std::string> lines = Run(from, listing + "Trace\n");
    return lines.empty() ? std::string() : lines.back().substr(10);
  }

  KelCIH* m_movie = nullptr;
};

TEST_F(KelCharacterHelperTest, CreateTextFieldPlacesAVisibleFieldOfTheGivenBox) {
  // createTextField("label", 3, 10, 20, 100, 30) on level 0 gives undefined.
  EXPECT_EQ(Trace(m_level,
                  "Push int:30 int:100 int:20 int:10 int:3 str:\"label\" int:6 str:\"_level0\"\n"
                  "GetVariable\nPushString \"createTextField\"\nCallMethod\n"),
            "undefined");
  KelCIH* label = Child(m_level, kKelScriptDepthBase + 3);
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(label->IsDynamicTextInst());
  KelRenderItemDynamicText* field = label->GetDynamicTextInst()->GetTextItem();
  EXPECT_TRUE(field->GetCreatedDynamic());
  EXPECT_TRUE(field->GetIsVisible());
  EXPECT_EQ(field->m_stateFlags & 0x7u, 0x6u);  // text and layout changed, no host text yet
  // The built-in character's box starts at (-2, -2): the field's origin is 2 further on, so its
  // _x and _y read what was asked; the box is as wide and high as asked.
  const KelMatrix& m = *label->GetCharacterInst()->GetRenderItem()->GetPositionMatrixConst();
  EXPECT_EQ(m.tx, 12.0f);
  EXPECT_EQ(m.ty, 22.0f);
  EXPECT_FALSE(label->GetASChanged());
  EXPECT_EQ(field->m_bounds[0], -2.0f);
  EXPECT_EQ(field->m_bounds[1], -2.0f);
  EXPECT_EQ(field->m_bounds[2], 98.0f);
  EXPECT_EQ(field->m_bounds[3], 28.0f);
  EXPECT_EQ(field->m_fontSize, 12.0f);
  EXPECT_EQ(Trace(m_level, "Push str:\"label._x\"\nGetVariable\n"), "10");
  EXPECT_EQ(Trace(m_level, "Push str:\"label._y\"\nGetVariable\n"), "20");
  EXPECT_EQ(Trace(m_level, "Push int:0 str:\"label\"\nGetVariable\nPushString \"getDepth\"\n"
                           "CallMethod\n"),
            "3");
  Run(m_level, "Push str:\"label.text\" str:\"Tuks\"\nSetVariable");
  EXPECT_EQ(Trace(m_level, "Push str:\"label.text\"\nGetVariable\n"), "Tuks");
  // Level 0's movie has no font: the field names none.
  EXPECT_EQ(field->m_fontId, -1);

  // Anything but six arguments makes nothing.
  Run(m_level,
      "Push int:100 int:20 int:10 int:4 str:\"short\" int:5 str:\"_level0\"\nGetVariable\n"
      "PushString \"createTextField\"\nCallMethod\nPop");
  EXPECT_EQ(Child(m_level, kKelScriptDepthBase + 4), nullptr);
}

TEST_F(KelCharacterHelperTest, AScriptMadeFieldTakesTheFirstFontOfLevelZerosMovie) {
  // Level 1's movie moves to level 0: its font is the first of its character table.
  KelLoadAnimation("tuk_helper", "_level0");
  KelUpdate(10, -1);
  KelCIH* level = KelLevelClip(0);
  ASSERT_NE(level, nullptr);
  Run(level,
      "Push int:10 int:50 int:0 int:0 int:1 str:\"named\" int:6 str:\"_level0\"\nGetVariable\n"
      "PushString \"createTextField\"\nCallMethod\nPop");
  KelCIH* named = Child(level, kKelScriptDepthBase + 1);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->GetDynamicTextInst()->GetTextItem()->m_fontId, 2);
  EXPECT_EQ(Trace(level, "Push int:0 str:\"named\"\nGetVariable\n"
                         "PushString \"getNewTextFormat\"\nCallMethod\nPushString \"font\"\n"
                         "GetMember\n"),
            "TukSans");
}

TEST_F(KelCharacterHelperTest, WithTheDefaultMouseWheelOptionAFieldListensToTheMouse) {
  bDefaultMouseWheel = true;
  Run(m_level,
      "Push int:10 int:50 int:0 int:0 int:2 str:\"wheel\" int:6 str:\"_level0\"\nGetVariable\n"
      "PushString \"createTextField\"\nCallMethod\nPop");
  bDefaultMouseWheel = false;
  KelCIH* wheel = Child(m_level, kKelScriptDepthBase + 2);
  ASSERT_NE(wheel, nullptr);
  KelAnimationTarget* stage = KelGetAnimationTarget();
  EXPECT_TRUE(stage->GetMouseListenerSet()->has(wheel));
  EXPECT_TRUE(stage->GetInputSet()->has(wheel));
  EXPECT_EQ(Trace(m_level, "Push str:\"wheel.mouseWheelEnabled\"\nGetVariable\n"), "true");
}

TEST_F(KelCharacterHelperTest, APlacedFieldIsMultiLineAndWrapsWhenItsCharacterSaysSo) {
  const struct {
    const char* field;
    const char* multiline;
    const char* wordWrap;
  } cases[] = {{"lines", "true", "true"}, {"line", "false", "false"}};
  for (const auto& c : cases) {
    const std::string path = std::string("_level1.") + c.field;
    EXPECT_EQ(Trace(m_level, "Push str:\"" + path + ".multiline\"\nGetVariable\n"), c.multiline)
        << c.field;
    EXPECT_EQ(Trace(m_level, "Push str:\"" + path + ".wordWrap\"\nGetVariable\n"), c.wordWrap)
        << c.field;
  }
}

TEST_F(KelCharacterHelperTest, EmptyClipsAttachFromTheirParentsLibraryAndNameTheirDepth) {
  // createEmptyMovieClip("box", 5) on level 1: depth 5 for script, and no frames.
  EXPECT_EQ(Trace(m_level, "Push int:5 str:\"box\" int:2 str:\"_level1\"\nGetVariable\n"
                           "PushString \"createEmptyMovieClip\"\nCallMethod\nTargetPath\n"),
            "_level1.box");
  KelCIH* box = Child(m_movie, kKelScriptDepthBase + 5);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Trace(m_level, "Push int:0 str:\"_level1.box\"\nGetVariable\n"
                           "PushString \"getDepth\"\nCallMethod\n"),
            "5");
  EXPECT_EQ(Trace(m_level, "Push str:\"_level1.box._totalframes\"\nGetVariable\n"), "0");
  // The empty clip's own character belongs to level 0's movie, but a clip made by script
  // attaches from its parent's library first: level 1's one-frame TukPart, not level 0's.
  Run(m_level,
      "Push int:1 str:\"pebble\" str:\"tukpart\" int:3 str:\"_level1.box\"\nGetVariable\n"
      "PushString \"attachMovie\"\nCallMethod\nPop");
  KelCIH* pebble = Child(box, kKelScriptDepthBase + 1);
  ASSERT_NE(pebble, nullptr);
  EXPECT_EQ(pebble->GetCharacter()->movie, m_movie->GetCharacter()->movie);
  EXPECT_EQ(Trace(m_level, "Push str:\"_level1.box.pebble._totalframes\"\nGetVariable\n"), "1");

  // An unnamed clip at script depth 2 (16386) on level 0 is named by its depth when its path is
  // asked for, and is a member of its parent from then on.
  EXPECT_EQ(Trace(m_level, "Push int:2 str:\"\" int:2 str:\"_level0\"\nGetVariable\n"
                           "PushString \"createEmptyMovieClip\"\nCallMethod\n"
                           "PushString \"_target\"\nGetMember\n"),
            "/instance16386");
  KelCIH* unnamed = Child(m_level, kKelScriptDepthBase + 2);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(Member(m_level, "instance16386"), "_level0.instance16386");
  EXPECT_EQ(Trace(m_level, "Push str:\"_target\"\nGetVariable\n"), "/");
  EXPECT_EQ(Trace(m_level, "Push str:\"instance16386\"\nGetVariable\nTargetPath\n"),
            "_level0.instance16386");
}

TEST_F(KelCharacterHelperTest, TheEmptyDisplayObjectAnswersUndefinedAndNeverTicks) {
  ASSERT_NE(gpUndefinedCIH, nullptr);
  KelCIH* none = gpUndefinedCIH;
  EXPECT_TRUE(none->IsNone());
  EXPECT_FALSE(m_level->IsNone());
  EXPECT_TRUE(none->isCIH());
  EXPECT_EQ(none->GetInstanceName(), QvStringC("EmptyCIH"));
  for (const char* name : {"_x", "_name", "gotoAndPlay", "anything"}) {
    const QvStringC member(name);
    KelValue* value = none->objectMemberLookup(none, &member);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_TRUE(value->isUndefined()) << name;
  }
  const uint32_t count = none->getRefCount();
  none->AddRef();
  none->Release();
  none->Release();
  EXPECT_EQ(none->getRefCount(), count);
  none->SetDirtyState(true, true);
  EXPECT_FALSE(none->IsDirty());
  EXPECT_FALSE(none->tick());
  QvStringC text;
  none->toString(text);
  EXPECT_EQ(text, QvStringC("[Type=0x25]"));
  EXPECT_EQ(none->GetRootAnimation(), m_level->GetAnimationInst());
}

}  // namespace
