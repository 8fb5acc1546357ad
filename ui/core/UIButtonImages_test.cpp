// The button images over the shader manager and its loader thread: nothing before Startup, the
// shaders referenced once per image number, images 3 and 4 sharing one shader with their own
// minimum sizes, numbers outside 0..34 answered with nothing, a second Startup taking no further
// references, and Shutdown giving every reference back.
#include "ui/core/UIButtonImages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/gfxres/ShaderWriter.h"

namespace {

// The 25 different names behind the 35 rows. The disc needs a shader for each of them, and the
// loop after Shutdown checks each once.
const char* const kButtonShaderNames[] = {
    "BUTTON_WII_Z",       "BUTTON_WII_B",         "BUTTON_WII_ANALOG",      "BUTTON_WII_DPAD",
    "BUTTON_WII_MINUS",   "BUTTON_WII_PLUS",      "BUTTON_WII_1",           "BUTTON_WII_2",
    "BUTTON_WII_BANALOG", "BUTTON_WII_DPADD",     "BUTTON_WII_CMINUS",      "BUTTON_WII_C",
    "BUTTON_WII_CA",      "BUTTON_WII_DPADU",     "BUTTON_WII_ZDPAD",       "BUTTON_WII_DPADL",
    "BUTTON_WII_DPADR",   "BUTTON_WII_A",         "WII_ICON_PAUSE",         "WII_ICON_TOOLS",
    "WII_ICON_INVENTORY", "WII_ICON_TUKSWITCHER", "WII_ICON_RELATIONSHIPS", "WII_ICON_DAYTIMER",
    "BUTTON_WII_SMALL_C"};

// Answers 0 when the manager has no such resource. The lookup leaves the count alone, so calling
// this repeatedly does not disturb the numbers under test.
int ButtonRefs(const char* name) {
  EResource* r = _shaderman.GetRef(EResourceManager::CalcId(name));
  return r ? r->GetNumRefs() : 0;
}

TEST(UIButtonImagesTest, ShadersAreReferencedOncePerImageAndReleasedOnShutdown) {
  ResourceArchiveTestDisc disc;
  gfxrestest::ResourceGraphics gfx;
  std::vector<ResourceArchiveTestDisc::Entry> shaders;
  for (const char* name : kButtonShaderNames)
    shaders.emplace_back(name, WriteShaderFile(ShaderFile()));
  disc.AddType("shaders", shaders);
  // The texture manager's scope below names this type, so it is on the disc although it holds no
  // entries.
  disc.AddType("textures", {});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaderScope(_shaderman, "shaders");
    EXPECT_EQ(UIButtonImages::GetButtonShader(0), nullptr) << "before Startup";
    EXPECT_EQ(UIButtonImages::GetButtonMinSize(0), 0.0f);

    UIButtonImages::Startup();
    // The references are only queued by Startup; without the flush the getter could still answer
    // null.
    _pResLoader->FlushCommandQueue();
    ERShader* dpad = UIButtonImages::GetButtonShader(3);
    ASSERT_NE(dpad, nullptr);
    // Rows 3 and 4 have the same name and so the same id, which leads both slots to one object.
    EXPECT_EQ(UIButtonImages::GetButtonShader(4), dpad) << "one picture";
    EXPECT_EQ(UIButtonImages::GetButtonMinSize(3), 28.0f);
    EXPECT_EQ(UIButtonImages::GetButtonMinSize(4), 50.0f);
    // Number 34 is the last row; -1 and 35 below are the nearest numbers on either side of the
    // range.
    EXPECT_EQ(UIButtonImages::GetButtonMinSize(34), 28.0f);
    EXPECT_NE(UIButtonImages::GetButtonShader(34), nullptr);
    for (int outside : {-1, 35, 1000}) {
      EXPECT_EQ(UIButtonImages::GetButtonShader(outside), nullptr) << outside;
      EXPECT_EQ(UIButtonImages::GetButtonMinSize(outside), 0.0f) << outside;
    }
    // One reference for each image number naming the shader.
    const std::map<std::string, int> expected = {{"BUTTON_WII_DPAD", 2},   {"BUTTON_WII_DPADL", 3},
                                                 {"BUTTON_WII_DPADR", 3},  {"BUTTON_WII_B", 2},
                                                 {"BUTTON_WII_2", 2},      {"BUTTON_WII_Z", 1},
                                                 {"BUTTON_WII_SMALL_C", 1}};
    // BUTTON_WII_DPADL stands in rows 18, 21 and 23, which makes 3; BUTTON_WII_B stands in rows 1
    // and 19, which makes 2. The getter calls above have added nothing to these counts.
    for (const auto& [name, refs] : expected) EXPECT_EQ(ButtonRefs(name.c_str()), refs) << name;

    UIButtonImages::Startup();  // the instance exists: nothing more
    // Flushed again so that any reference queued by the second Startup would show in the counts.
    _pResLoader->FlushCommandQueue();
    EXPECT_EQ(ButtonRefs("BUTTON_WII_DPAD"), 2);
    EXPECT_EQ(ButtonRefs("BUTTON_WII_Z"), 1);

    UIButtonImages::Shutdown();
    // Releases are queued like the loads, so the checks on loaded shaders have to wait for them.
    _pResLoader->FlushCommandQueue();
    EXPECT_EQ(UIButtonImages::instance, nullptr);
    for (const char* name : kButtonShaderNames) {
      // A shared shader unloads only when all its references are back, so one release too few for
      // BUTTON_WII_DPADR would show here.
      EXPECT_FALSE(_shaderman.IsLoaded(EResourceManager::CalcId(name))) << name;
    }
    // The shader pointer fetched earlier was kept in the instance and went with it.
    EXPECT_EQ(UIButtonImages::GetButtonShader(3), nullptr);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
