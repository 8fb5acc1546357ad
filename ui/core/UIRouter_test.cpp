#include "ui/core/UIRouter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "base/memory/HeapLayout.h"
#include "engine/resource/EQuickdataManager.h"
#include "ui/core/UICommandTables.h"
#include "ui/host/KelAuxPCZemGL.h"
#include "ui/player/KelStageTestBits.h"

namespace {

// A screen target that answers its names with "<name>@<tag>" and records what the movie sets.
class RouterTestTarget : public UIObjectBase {
 public:
  explicit RouterTestTarget(const char* tag) : m_tag(tag) {
    BindDefaultFunctors();
    m_name = "RouterTestTarget";
    UIObjectBaseInit();
  }
  ~RouterTestTarget() override { UIObjectBaseClean(); }
  char* GetVariable(const char* name) override {
    gets.push_back(name);
    const std::string text = std::string(name) + "@" + m_tag;
    auto* answer = static_cast<char*>(TuksKelMalloc(uint32_t(text.size() + 1)));
    std::snprintf(answer, text.size() + 1, "%s", text.c_str());
    return answer;
  }
  void SetVariable(const char* name, const char* value) override {
    sets.push_back(std::string(name) + "=" + value);
  }
  std::vector<std::string> gets, sets;

 private:
  const char* m_tag;
};

// A movie on level 0 whose scripts read and write extern variables through the host's slots 16
// and 17, with the router as the host's UI object.
class UIRouterTest : public KelStageScriptTest {
 protected:
  void SetUp() override {
    InitHeapLayout();  // the answers come from KelHeap
    KelStageScriptTest::SetUp();
    gKelFuncs.getExternVariable = getExternVariable;
    gKelFuncs.setExternVariable = setExternVariable;
    m_router = new UIRouter();
  }
  void TearDown() override {
    delete m_router;
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    KelStageScriptTest::TearDown();
  }
  // What the movie reads for the extern variable.
  std::string Read(const std::string& name) {
    const std::vector<std::string> trace = Run(
        m_level, "PushStringGetVar \"extern\"\nPushString \"" + name + "\"\nGetMember\nTrace");
    return trace.size() == 1 ? trace[0].substr(std::string("KelTrace: ").size()) : "(none)";
  }
  void Write(const std::string& name, const std::string& value) {
    Run(m_level, "PushStringGetVar \"extern\"\nPush str:\"" + name + "\" str:\"" + value +
                     "\"\nSetMember");
  }

  UIRouter* m_router = nullptr;
};

TEST_F(UIRouterTest, AMoviesReadReachesTheRegisteredTargetAndUnknownNamesAnswerThemselves) {
  RouterTestTarget hud("hud");
  ASSERT_TRUE(hud.InstallGetVariableCommand("tuk_mood"));
  ASSERT_TRUE(hud.InstallSetVariableCommand("tuk_mood"));
  EXPECT_EQ(Read("tuk_mood"), "tuk_mood@hud");
  EXPECT_EQ(Read("tuk_nobody"), "tuk_nobody");
  EXPECT_EQ(Read("_foo"), "_foo") << "a reserved-looking name nobody answers";
  Write("tuk_mood", "sunny");
  Write("tuk_nobody", "x");
  EXPECT_EQ(hud.sets, std::vector<std::string>{"tuk_mood=sunny"});
  EXPECT_EQ(hud.gets, std::vector<std::string>{"tuk_mood"});
}

TEST_F(UIRouterTest, PrefixesRouteWholeFamiliesOfNames) {
  RouterTestTarget qd("qd"), db("uidb"), audio("audio"), plain("plain");
  qd.InstallGetVariableCommand("qd:");
  db.InstallGetVariableCommand("uidb:");
  db.InstallSetVariableCommand("uidb:");
  audio.InstallGetVariableCommand("audio:");
  audio.InstallSetVariableCommand("audio:");
  // A long name is looked up by its first 63 characters; the target sees all of it.
  const std::string longName = std::string(63, 't') + "_mood70";
  static std::string s_key;
  s_key = longName.substr(0, 63);
  plain.InstallGetVariableCommand(s_key.c_str());

  EXPECT_EQ(Read("qd:tuks:names:first"), "qd:tuks:names:first@qd");
  EXPECT_EQ(Read("uidb:i:hours"), "uidb:i:hours@uidb");
  EXPECT_EQ(Read("uidbXhours"), "uidbXhours") << "on get the colon is compared";
  EXPECT_EQ(Read("audio:click"), "audio:click") << "no prefix routing on get";
  EXPECT_EQ(Read(longName), longName + "@plain");
  Write("uidbXhours", "7");  // on set only four characters are compared
  Write("audio:click", "1");
  Write("qd:x", "1");  // no "qd:" on set: an exact name nobody registered
  EXPECT_EQ(db.sets, std::vector<std::string>{"uidbXhours=7"});
  EXPECT_EQ(audio.sets, std::vector<std::string>{"audio:click=1"});
  EXPECT_TRUE(qd.sets.empty());
}

TEST_F(UIRouterTest, TheHostAnswersItsReservedNames) {
  const int language = _quickdataman.GetCurrentLanguage();
  struct Case {
    int language;
    const char* expected;
  } cases[] = {{15, "ja"}, {0, "en"}, {3, "fr"}, {20, "ko"}, {19, "en"}};
  for (const Case& c : cases) {
    _quickdataman.SetCurrentLanguage(c.language);
    EXPECT_EQ(Read("_lang"), c.expected) << c.language;
  }
  _quickdataman.SetCurrentLanguage(language);
  EXPECT_EQ(Read("_platform"), "GC");
  EXPECT_EQ(Read("_build"), "release");
  EXPECT_EQ(Read("_currentPlayer"), "0");
  EXPECT_EQ(Read("_xMouse1"), "0");
}

TEST_F(UIRouterTest, ASecondUiObjectCannotDisplaceTheFirst) {
  RouterTestTarget other("other");
  EXPECT_EQ(KelAuxPCZemGL_SetUiObject(&other), m_router);
  EXPECT_EQ(KelAuxPCZemGL_GetUiObject(), m_router);
  EXPECT_FALSE(KelAuxPCZemGL_RemoveUiObject(&other));
  EXPECT_EQ(KelAuxPCZemGL_SetUiObject(m_router), nullptr) << "registering again keeps it";
  EXPECT_EQ(KelAuxPCZemGL_SetUiObject(nullptr), nullptr);
  EXPECT_TRUE(KelAuxPCZemGL_RemoveUiObject(m_router));
  // Without a UI object a read gives the name and a write is dropped.
  EXPECT_EQ(Read("tuk_mood"), "tuk_mood");
  EXPECT_EQ(KelAuxPCZemGL_SetUiObject(&other), nullptr);
  Write("tuk_mood", "grumpy");
  EXPECT_EQ(other.sets, std::vector<std::string>{"tuk_mood=grumpy"});
  KelAuxPCZemGL_RemoveUiObject(&other);
}

TEST(UIRouterNumbersTest, DecimalAnswersFitTheirBuffers) {
  InitHeapLayout();
  // The player answers 0 without a stage; the texts are bounded by their 2- and 8-byte buffers.
  char* player = GetCurrentPlayer();
  EXPECT_STREQ(player, "0");
  TuksKelFreeFunc(player);
  unsigned short wide[32];
  EXPECT_TRUE(UIObjectBase::makeNumberString(-2147483647 - 1, wide));
  EXPECT_EQ(wide[0], '-');
  EXPECT_EQ(wide[11], 0);
  EXPECT_TRUE(UIObjectBase::makeNumberString(7, wide, "%031d"));
  EXPECT_EQ(wide[30], '7');
  EXPECT_EQ(wide[31], 0);
  EXPECT_FALSE(UIObjectBase::makeNumberString(7, nullptr));
}

}  // namespace
