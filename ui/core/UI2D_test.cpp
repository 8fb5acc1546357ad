// The image registry over the shader manager and its loader thread: the fallback "EMPTY" while a
// shader loads or a multi-state shader switches, references given back by a replacing install and
// by clean-up, owners compared by pointer.
#include "ui/core/UI2D.h"

#include <gtest/gtest.h>

#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/gfxres/ShaderWriter.h"
#include "ui/core/UI3D.h"
#include "ui/core/UIUpdateTable.h"

namespace {

uint32_t UI2DId(const char* name) { return EResourceManager::CalcId(name); }

int UI2DRefs(const char* name) {
  EResource* r = _shaderman.GetRef(UI2DId(name));
  return r ? r->GetNumRefs() : 0;
}

TEST(UI2DTest, FallbackUntilResidentAndReferencesComeBack) {
  ResourceArchiveTestDisc disc;
  gfxrestest::ResourceGraphics gfx;
  MultiShaderFile states;
  states.kind = 2;
  states.states = {{1, UI2DId("STATE_ONE")}, {2, UI2DId("STATE_TWO")}};
  disc.AddType("shaders", {{"EMPTY", WriteShaderFile(ShaderFile())},
                           {"PORTRAIT", WriteShaderFile(ShaderFile())},
                           {"THUMB", WriteShaderFile(ShaderFile())},
                           {"STATE_ONE", WriteShaderFile(ShaderFile())},
                           {"STATE_TWO", WriteShaderFile(ShaderFile())},
                           {"STATES", WriteMultiShaderFile(states)}});
  disc.AddType("textures", {});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaderScope(_shaderman, "shaders");
    static const char kOwner[] = "Screen";
    char sameText[] = "Screen";
    UI2D* registry = UI2D::Instance();
    ERShader* empty = registry->GetFallbackShader();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(registry->GetShader("portrait"), nullptr) << "no entry";

    // By id: the fallback until the loader has made it resident.
    ASSERT_TRUE(registry->InstallEntry("portrait", UI2DId("PORTRAIT"), kOwner, 0));
    EXPECT_EQ(registry->GetShader("portrait"), empty);
    _pResLoader->FlushCommandQueue();
    ERShader* portrait = registry->GetShader("portrait");
    ASSERT_NE(portrait, nullptr);
    EXPECT_NE(portrait, empty);
    EXPECT_EQ(UI2DRefs("PORTRAIT"), 1);

    // A second image under the name replaces the first and gives its reference back.
    auto* thumb = static_cast<ERShader*>(_shaderman.AddRef(UI2DId("THUMB"), nullptr, 0));
    ASSERT_NE(thumb, nullptr);
    ASSERT_TRUE(registry->InstallEntry("portrait", thumb, kOwner, 0));
    EXPECT_EQ(UI2DRefs("THUMB"), 2);
    _pResLoader->FlushCommandQueue();
    EXPECT_FALSE(_shaderman.IsLoaded(UI2DId("PORTRAIT"))) << "released";
    EXPECT_EQ(registry->GetShader("portrait"), thumb);
    EXPECT_FALSE(registry->InstallEntry("other", static_cast<ERShader*>(nullptr), kOwner, 0));

    // A multi-state shader shows the fallback until the state it was asked for is reached.
    ASSERT_TRUE(registry->InstallEntry("mood", UI2DId("STATES"), kOwner, 2));
    _pResLoader->FlushCommandQueue();
    EXPECT_EQ(registry->GetShader("mood"), empty) << "the switch to state 2 is pending";
    _pResLoader->FlushCommandQueue();
    ERShader* mood = registry->GetShader("mood");
    ASSERT_NE(mood, empty);
    EXPECT_EQ(mood->GetCurrentGraphicsState(), 2);
    EXPECT_GE(UI2DRefs("STATE_TWO"), 2) << "the state's shader is held by the entry too";

    // Clean-up by owner: another pointer to an equal text removes nothing.
    EXPECT_FALSE(registry->UnInstallAllEntries(sameText));
    EXPECT_TRUE(registry->UnInstallAllEntries(kOwner));
    EXPECT_EQ(registry->GetShader("portrait"), nullptr);
    _pResLoader->FlushCommandQueue();
    EXPECT_EQ(UI2DRefs("THUMB"), 1) << "counts restored";
    EXPECT_FALSE(_shaderman.IsLoaded(UI2DId("STATES")));
    _shaderman.DelRef(thumb, EResourceManager::kDelRefNormal);
    UI2D::Shutdown();
    _pResLoader->FlushCommandQueue();
    EXPECT_FALSE(_shaderman.IsLoaded(UI2DId("EMPTY")));
  });
  EXPECT_EQ(status, 0);
}

TEST(UI3DTest, KeepsItsUpdateEntryAndAnswersLookups) {
  UI3D* registry = UI3D::Instance();
  const char* owners[4] = {};
  ASSERT_EQ(UIUpdateTable::Instance()->UsedEntries(nullptr, owners, 4), 1);
  EXPECT_STREQ(owners[0], "__3D_UPDATE_");
  EXPECT_EQ(registry->GetDisplayObject("unlock"), nullptr);
  EXPECT_FALSE(registry->UnInstallAllEntries("Screen"));
  UIUpdateTable::Instance()->ExecuteUpdatesPreFlash();
  UI3D::Shutdown();
  EXPECT_EQ(UIUpdateTable::Instance()->UsedEntries(nullptr, nullptr, 0), 0);
  UIUpdateTable::Shutdown();
}

}  // namespace
