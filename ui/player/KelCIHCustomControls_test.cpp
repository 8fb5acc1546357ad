/*
 * Scripts run on the level write members of the clip "tuk", a tick lets ProcessCustomControls act
 * on them, and the tests then read the sprite's state bits, its kind and the three texts on its
 * render item. KelRender carries those texts on to a host function that appends them to a static
 * recorder, which SetUp resets before each test. The order of write, tick and render matters,
 * because a write alone changes neither the render item nor its texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelRenderItem.h"
#include "ui/player/KelRenderTree.h"
#include "ui/player/KelStageTestBits.h"
#include "ui/player/KelString.h"

namespace {

// What the host's customControlRender received: "type|target|properties".
struct CustomControlRecorder {
  static inline std::vector<std::string> s_draws;
  static inline int s_queries = 0;
  static inline int s_queryAnswer = 1;
};

void CustomControlTestRender(char* type, char* target, void*, const char* properties,
                             KelMaskRenderOperation, int) {
  CustomControlRecorder::s_draws.push_back(std::string(type) + "|" + target + "|" + properties);
}
// Ignores the character id, so one preset answer decides whether the properties text is rebuilt.
int CustomControlTestQuery(int) {
  ++CustomControlRecorder::s_queries;
  return CustomControlRecorder::s_queryAnswer;
}

class KelCustomControlTest : public KelStageScriptTest {
 protected:
  // Only the render hook is installed here; the test that needs the query hook sets it itself.
  void SetUp() override {
    KelStageScriptTest::SetUp();
    CustomControlRecorder::s_draws.clear();
    CustomControlRecorder::s_queries = 0;
    CustomControlRecorder::s_queryAnswer = 1;
    gKelFuncs.customControlRender = CustomControlTestRender;
    m_tuk = Child(m_level, 1);
    ASSERT_NE(m_tuk, nullptr);
    // The clip stays on its first frame, which shows "dot".
    m_tuk->SetIsPlaying(false);
  }
  // Bits 0x30 hold 0 for not yet classified, 0x10 for a custom control and 0x20 for none.
  uint32_t State() const { return m_tuk->GetSpriteInstBase()->GetSpriteFlags() & 0x30u; }
  int Kind() const { return m_tuk->GetCharacterInst()->GetCharacterType(); }
  // The cast is unchecked, so call this only once Kind() is 16; before that the clip still has an
  // ordinary sprite item.
  KelRenderItemCustomControl* Control() const {
    return static_cast<KelRenderItemCustomControl*>(m_tuk->GetRenderItem());
  }
  // Joins type, target and properties in the recorder's format, so the same expected string fits
  // both.
  std::string Texts() const {
    const KelRenderItemCustomControl* c = Control();
    return std::string(c->m_strings[0].c_str()) + "|" + c->m_strings[1].c_str() + "|" +
           c->m_strings[2].c_str();
  }
  // Goes straight to the member hash, so the state bits stay as they are, unlike after a script's
  // write of "_type".
  void SetDirectly(const char* name, KelValue* value) {
    const QvStringC key(name);
    m_tuk->GetNativeHashVirtual()->Set(&key, value);
  }

  KelCIH* m_tuk = nullptr;
};

TEST_F(KelCustomControlTest, ClipWithoutTypeIsClassifiedOnce) {
  // Its first tick, when it was placed, classified it.
  EXPECT_EQ(State(), 0x20u);
  // With both bits cleared the next call looks "_type" up again, finds none and stores 0x20.
  m_tuk->GetSpriteInstBase()->SetSpriteFlags(m_tuk->GetSpriteInstBase()->GetSpriteFlags() & ~0x30u);
  EXPECT_FALSE(KelCIH::ProcessCustomControls(m_tuk, nullptr));
  EXPECT_EQ(State(), 0x20u);
  // A "_type" that arrives without a script write is not looked for again.
  SetDirectly("_type", KelString::Create("camera"));
  m_tuk->tick();
  EXPECT_FALSE(KelCIH::ProcessCustomControls(m_tuk, nullptr));
  EXPECT_EQ(State(), 0x20u);
  EXPECT_EQ(Kind(), 5);
  // Instances without a timeline of their own are never custom controls.
  EXPECT_FALSE(KelCIH::ProcessCustomControls(Child(m_level, 2), nullptr));
  EXPECT_FALSE(KelCIH::ProcessCustomControls(nullptr, nullptr));
}

TEST_F(KelCustomControlTest, TypeWrittenTurnsTheClipIntoACustomControlOnItsNextTick) {
  m_tuk->tick();
  ASSERT_EQ(State(), 0x20u);
  KelRenderItem* before = m_tuk->GetRenderItem();
  const float beforeX = m_tuk->GetProceduralProperty(KelCIH::kPropertyX);
  Run(m_level,
      "PushString \"tuk._type\"\nPushString \"camera\"\nSetVariable\n"
      "PushString \"tuk._zoom\"\nPush int:2\nSetVariable\n"
      "PushString \"tuk.mood\"\nPushString \"calm\"\nSetVariable\n");
  // The script's write of "_type" has put the state back to 0, but the item is swapped only by the
  // tick.
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(Kind(), 5);
  m_tuk->tick();
  EXPECT_EQ(State(), 0x10u);
  EXPECT_EQ(Kind(), 16);
  ASSERT_NE(m_tuk->GetRenderItem(), before);
  EXPECT_EQ(m_tuk->GetRenderItem()->GetCharacterType(), 16);
  EXPECT_EQ(m_tuk->GetProceduralProperty(KelCIH::kPropertyX), beforeX);
  // "mood" has no leading underscore and "_type" has its own text, so only "_zoom" is listed.
  EXPECT_EQ(Texts(), "camera|/tuk|_zoom=2");
  // The item is replaced once; the texts reach the host when the clip draws.
  KelRenderItem* replaced = m_tuk->GetRenderItem();
  // The kind is already 16, so this call skips the swap and only writes the texts again.
  EXPECT_TRUE(KelCIH::ProcessCustomControls(m_tuk, nullptr));
  EXPECT_EQ(m_tuk->GetRenderItem(), replaced);
  KelRender(-1);
  EXPECT_EQ(CustomControlRecorder::s_draws, (std::vector<std::string>{"camera|/tuk|_zoom=2"}));
}

TEST_F(KelCustomControlTest, UnderscoreMemberChangesShowOnTheNextTick) {
  Run(m_level,
      "PushString \"tuk._type\"\nPushString \"gauge\"\nSetVariable\n"
      "PushString \"tuk._level\"\nPush int:1\nSetVariable\n");
  m_tuk->tick();
  EXPECT_EQ(Texts(), "gauge|/tuk|_level=1");
  Run(m_level,
      "PushString \"tuk._level\"\nPush int:3\nSetVariable\n"
      "PushString \"tuk._colour\"\nPushString \"red\"\nSetVariable\n");
  EXPECT_EQ(Texts(), "gauge|/tuk|_level=1");
  m_tuk->tick();
  EXPECT_EQ(Texts(), "gauge|/tuk|_colour=red&_level=3");
  // A host filter that answers other than 1 for the first child's character keeps the text.
  gKelFuncs.customRenderQuery = CustomControlTestQuery;
  // With 0 the encoding step is skipped: the third text keeps _level=3 although the member is now
  // 4.
  CustomControlRecorder::s_queryAnswer = 0;
  Run(m_level, "PushString \"tuk._level\"\nPush int:4\nSetVariable\n");
  m_tuk->tick();
  EXPECT_EQ(CustomControlRecorder::s_queries, 1);
  EXPECT_EQ(Texts(), "gauge|/tuk|_colour=red&_level=3");
  CustomControlRecorder::s_queryAnswer = 1;
  // No new write is needed, since each tick that passes the filter encodes the current members.
  m_tuk->tick();
  EXPECT_EQ(Texts(), "gauge|/tuk|_colour=red&_level=4");
}

TEST_F(KelCustomControlTest, TypeThatIsNoStringIsReadInItsStringForm) {
  Run(m_level, "PushString \"tuk._type\"\nPush int:7\nSetVariable\n");
  m_tuk->tick();
  EXPECT_EQ(Kind(), 16);
  EXPECT_EQ(Texts(), "7|/tuk|");
  Run(m_level, "PushString \"tuk._type\"\nPush bool:1\nSetVariable\n");
  m_tuk->tick();
  EXPECT_EQ(Texts(), "true|/tuk|");
}

TEST_F(KelCustomControlTest, MaskRelationsFollowTheReplacedItem) {
  // The level is masked by the clip, whose render item the custom control replaces.
  m_level->SetMask(m_tuk);
  ASSERT_TRUE(m_tuk->IsMask());
  Run(m_level, "PushString \"tuk._type\"\nPushString \"camera\"\nSetVariable\n");
  m_tuk->tick();
  ASSERT_EQ(Kind(), 16);
  EXPECT_TRUE(m_tuk->IsMask());
  EXPECT_EQ(m_tuk->GetMasked(), m_level);
  EXPECT_EQ(m_level->GetMask(), m_tuk);
  // The clip links alone would not show a stale item, so the level's render item must also point
  // at the new one.
  EXPECT_EQ(m_level->GetRenderItem()->GetMaskItem(), m_tuk->GetRenderItem());
  KelRender(-1);
}

}  // namespace
