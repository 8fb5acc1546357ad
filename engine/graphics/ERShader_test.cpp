// The shader resource read from shader files written by tools/gfxres: every version and its
// conversion of the surface class, pass alphas and blend modes, scrolling, flip-books, damaged
// files; with the resource loader, the textures of the passes, sub-resources, clones and texture
// replacement, and the multi-state resources: time of day, weather and blended state switches.
#include "engine/graphics/ERShader.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/ERTexture.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/EResourceLoaderImpl.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/gfxres/TextureWriter.h"

namespace {

using gfxrestest::ResourceGraphics;

uint32_t ShaderId(const char* name) { return EResourceManager::CalcId(name); }

// Leaves the passes at their ShaderFile defaults, so a test varies nothing but the version and the
// surface flags.
ShaderFile ShaderOfVersion(uint32_t version, uint32_t surfaceFlags) {
  ShaderFile s;
  s.version = version;
  s.surfaceFlags = surfaceFlags;
  return s;
}

class ShaderResourceTest : public ::testing::Test {
 protected:
  // The definition of a file read on its own (no textures are named).
  EShaderDef LoadDef(const ShaderFile& file) {
    ERShader shader;
    EXPECT_TRUE(shader.Load(*m_disc.Open(WriteShaderFile(file)), 0));
    EXPECT_NE(shader.GetShader(), nullptr);
    // Returned by value because the shader, which owns the definition, is destroyed when this
    // helper returns. After a failed load a default definition is returned, so the caller's checks
    // fail instead of following a null pointer.
    return shader.GetShader() != nullptr ? shader.GetShader()->GetShaderDef() : EShaderDef();
  }

  ResourceArchiveTestDisc m_disc;
  ResourceGraphics m_gfx;
};

TEST_F(ShaderResourceTest, OlderVersionsConvertTheSurfaceClass) {
  // A stored class is converted once, not step by step through the versions: version 24 turns
  // 0x800 into 0x1000 and leaves it there, although 0x1000 stored by version 25 turns into 0x4000.
  // Class 0 becomes 0x2000 even in version 26, where 0x1000 stays as it is.
  const struct {
    uint32_t version;
    uint32_t stored;
    uint32_t loaded;
  } cases[] = {
      {25, 0x1000, 0x4000}, {26, 0x1000, 0x1000},         {24, 0, 0x2000},     {26, 0, 0x2000},
      {23, 0x200, 0x400},   {23, 0x400, 0x800},           {24, 0x800, 0x1000}, {25, 0x2000, 0x200},
      {25, 0x4000, 0x4000}, {23, 0x10000000, 0x10002000},  // other bits stay
  };
  for (const auto& c : cases) {
    const EShaderDef def = LoadDef(ShaderOfVersion(c.version, c.stored));
    EXPECT_EQ(def.m_surfaceFlags, c.loaded) << "version " << c.version << ", class " << c.stored;
  }
  // Version 22 bodies carry no definition: the defaults, one untextured pass.
  ShaderFile old = ShaderOfVersion(22, 0);
  ERShader shader;
  // The load still succeeds, so the shader has a definition to check although the file supplied
  // none.
  ASSERT_TRUE(shader.Load(*m_disc.Open(WriteShaderFile(old)), 0));
  const EShaderDef& def = shader.GetShader()->GetShaderDef();
  EXPECT_EQ(def.m_passCount, 1);
  EXPECT_EQ(def.m_surfaceFlags, 0x2000u);
  EXPECT_EQ(def.m_renderFlags, 0x08u);
  EXPECT_EQ(def.m_passes[0].m_texture, nullptr);
  EXPECT_EQ(def.m_passes[0].m_blendMode, 0x2A) << "not blended";
  EXPECT_FALSE(shader.IsMultiShader());
  EXPECT_EQ(m_gfx.GetLiveShaderCount(), 1);
  // The versions just outside the accepted range of 22 to 26. A refused file must leave no shader
  // behind.
  for (uint32_t version : {21u, 27u}) {
    ERShader refused;
    EXPECT_FALSE(refused.Load(*m_disc.Open(WriteShaderFile(ShaderOfVersion(version, 0))), 0));
    EXPECT_EQ(refused.GetShader(), nullptr);
  }
}

TEST_F(ShaderResourceTest, ReadsTheDefinitionRecordAndItsPasses) {
  ShaderFile s;
  // A negative offset shows that the sign survives the trip through the file.
  s.sortOffset = -12;
  s.surfaceFlags = 0x40000000 | 0x800;
  s.renderFlags = 0;
  s.colour0[1] = 0.25f;
  s.colour1[3] = 0.5f;
  ShaderPassRecord p;
  // Bit 0x0040 marks the pass as blended. Without it the blend mode 0x45 set below would be read
  // back as 0x2A.
  p.renderStates = 0x0048;
  p.zAlphaBits = 0x1C;
  p.alphaThreshold = 0.75f;
  p.blendParam = 2.5f;
  p.blendMode = 0x45;
  // Stored at half scale: 50 in the file is 100 in the loaded pass.
  p.storedAlpha = 50;
  p.modes[0] = 7;
  p.modes[2] = 9;
  p.textureScale[0] = 2.0f;
  p.textureOffset[1] = 0.125f;
  // The second pass keeps its defaults; it is there to make the pass count differ from the default
  // of one.
  s.passes = {p, ShaderPassRecord()};
  const EShaderDef def = LoadDef(s);
  EXPECT_EQ(def.m_passCount, 2);
  EXPECT_EQ(def.m_sortOffset, -12);
  EXPECT_EQ(def.m_surfaceFlags, 0x40000800u);
  EXPECT_EQ(def.m_renderFlags, 0u);
  // Just one component of each colour was set above, so the others show the default of 1.0 and a
  // shifted read would be noticed.
  EXPECT_EQ(def.m_material.m_colour0, EVec4(1.0f, 0.25f, 1.0f, 1.0f));
  EXPECT_EQ(def.m_material.m_colour1, EVec4(1.0f, 1.0f, 1.0f, 0.5f));
  const EShaderRenderPassDef& q = def.m_passes[0];
  EXPECT_EQ(q.m_renderStates, 0x0048);
  EXPECT_EQ(q.m_zAlphaBits, 0x1C);
  EXPECT_EQ(q.m_alphaThreshold, 0.75f);
  EXPECT_EQ(q.m_blendParam, 2.5f);
  EXPECT_EQ(q.m_blendMode, 0x45);
  EXPECT_EQ(q.m_alpha, 100);
  EXPECT_EQ(q.m_modes[0], 7);
  EXPECT_EQ(q.m_modes[2], 9);
  EXPECT_EQ(q.m_textureScale, EVec2(2.0f, 1.0f));
  EXPECT_EQ(q.m_textureOffset, EVec2(0.0f, 0.125f));
  EXPECT_TRUE(def.IsAlphaShader());
}

TEST_F(ShaderResourceTest, PassAlphasAreDoubledAndBlendModesSettled) {
  // Doubling 128 gives 256, which does not fit the byte and is held at 255. With blend mode 0x68 a
  // stored 200 gives 254, not 255, because it is cut to 127 before it is doubled. Rows without bit
  // 0x0040 in the states lose their blend mode, and with it that cap.
  const struct {
    uint16_t states;
    uint8_t blend;
    uint8_t stored;
    uint8_t alpha;
    uint8_t blendAfter;
  } cases[] = {
      {0x0040, 0x68, 100, 200, 0x68}, {0x0040, 0x68, 200, 254, 0x68},  // capped to 127 first
      {0x0040, 0x44, 128, 255, 0x44}, {0x0040, 0x44, 127, 254, 0x44},
      {0x0008, 0x68, 200, 255, 0x2A},  // not blended: 0x2A, and no cap
      {0x0008, 0x44, 10, 20, 0x2A},
  };
  for (const auto& c : cases) {
    ShaderFile s;
    s.passes[0].renderStates = c.states;
    s.passes[0].blendMode = c.blend;
    s.passes[0].storedAlpha = c.stored;
    const EShaderDef def = LoadDef(s);
    EXPECT_EQ(def.m_passes[0].m_alpha, c.alpha) << int(c.blend) << " " << int(c.stored);
    EXPECT_EQ(def.m_passes[0].m_blendMode, c.blendAfter);
  }
}

TEST_F(ShaderResourceTest, ScrollingPassesTurnOnAnimationAndTheirTextureMatrix) {
  ShaderFile s;
  s.passes.resize(4);
  s.passes[0].scrollSpeed[0] = 0.5f;  // mode 0 becomes 5
  s.passes[1].scrollSpeed[1] = -1.0f;
  s.passes[1].modes[1] = 1;  // becomes 6
  s.passes[2].modes[1] = 1;  // no scrolling: stays
  s.passes[3].modes[1] = 2;
  ERShader shader;
  ASSERT_TRUE(shader.Load(*m_disc.Open(WriteShaderFile(s)), 0));
  const EShaderDef& def = shader.GetShader()->GetShaderDef();
  // Two bits are expected together: 0x80000000 for the animation and 0x08000000 for the texture
  // matrix. The mode 4 case further down sets the second one alone.
  EXPECT_EQ(def.m_surfaceFlags & 0x88000000u, 0x88000000u);
  const int modes[] = {5, 6, 1, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(def.m_passes[i].m_modes[1], modes[i]) << i;
    // Bit 0x40 is set for the two scrolling passes only, although the surface flags above belong
    // to the whole shader.
    EXPECT_EQ((def.m_passes[i].m_zAlphaBits & 0x40) != 0, i < 2) << i;
  }
  ASSERT_NE(shader.GetShader()->GetShaderUpdate(), nullptr);
  // One second at full speed, so each offset equals the scroll speed of its pass: 0.5 across for
  // pass 0 and -1.0 down the other axis for pass 1.
  EShader::UpdateAll(1.0f);
  EXPECT_EQ(shader.GetShader()->GetShaderUpdate()->m_offsets[0], EVec2(0.5f, 0.0f));
  EXPECT_EQ(shader.GetShader()->GetShaderUpdate()->m_offsets[1], EVec2(0.0f, -1.0f));

  // Mode 4 without scrolling still asks for the texture matrix; nothing moves.
  ShaderFile fixed;
  fixed.passes[0].modes[1] = 4;
  // The default class 0x2000 plus the texture matrix bit 0x08000000; the animation bit 0x80000000
  // must be absent.
  EXPECT_EQ(LoadDef(fixed).m_surfaceFlags, 0x08002000u);
  // A second pass of mode 3 cuts the shader to one pass.
  ShaderFile cut;
  cut.passes.resize(3);
  cut.passes[1].modes[1] = 3;
  const EShaderDef one = LoadDef(cut);
  // Three passes were written. The mode 3 pass and the one after it are both dropped, and the
  // array shrinks along with the count.
  EXPECT_EQ(one.m_passCount, 1);
  EXPECT_EQ(one.m_passes.GetSize(), 1);
}

TEST_F(ShaderResourceTest, FlipBooksReadTheirFramesAndSequence) {
  ShaderFile s;
  s.surfaceFlags = 0x04000000;
  // Seven textures but a sequence of three steps: the sequence holds indexes into the textures, so
  // its values 4, 5 and 6 need at least seven of them. GetFrameCount below reports the textures,
  // not the steps.
  s.passes[0].frameTextureCount = 7;
  s.passes[0].frameDuration = 2;
  s.passes[0].frameCount = 3;
  // An id of 0 names no texture, so this file can be read without a texture manager.
  s.frameTextureIds.assign(7, 0);
  s.frameSequence = {4, 5, 6};
  ERShader shader;
  ASSERT_TRUE(shader.Load(*m_disc.Open(WriteShaderFile(s)), 0));
  EXPECT_TRUE(shader.IsMultiTextureShader());
  EXPECT_EQ(shader.GetFrameCount(), 7u);
  EShader* e = shader.GetShader();
  ASSERT_NE(e->GetShaderUpdate(), nullptr);
  std::vector<int> shown;
  // Each step lasts two of these half-second updates. After 0.5 the first step still shows 4, at
  // 1.0 and 1.5 the second shows 5, at 2.0 and 2.5 the third shows 6, and at 3.0 the sequence
  // wraps round to 4.
  for (int i = 0; i < 8; ++i) {
    EShader::UpdateAll(0.5f);
    shown.push_back(e->GetCurrentFrameTexture());
  }
  EXPECT_EQ(shown, (std::vector<int>{4, 5, 5, 6, 6, 4, 4, 5}));
  EXPECT_EQ(e->GetTexture(0), nullptr) << "no frame was named";
}

// Every cut of each kind of body fails and leaves nothing; so do counts beyond the body.
TEST_F(ShaderResourceTest, DamagedFilesFailCleanly) {
  // A flip-book with two passes, so that the cuts fall in the definition, in either pass, in the
  // texture ids and in the sequence.
  ShaderFile flip;
  flip.surfaceFlags = 0x04000000;
  flip.passes.resize(2);
  flip.passes[0].frameTextureCount = 2;
  flip.passes[0].frameCount = 3;
  flip.frameTextureIds = {0, 0};
  flip.frameSequence = {1, 0, 1};
  MultiShaderFile multi;
  multi.states = {{1, 0}, {2, 0}};
  for (const std::vector<uint8_t>& file :
       {WriteShaderFile(flip), WriteMultiShaderFile(multi), WriteShaderFile(ShaderFile())}) {
    // The header stores the body size as a big-endian number, and whatever precedes the body is
    // the header.
    const uint32_t body = BE32At(file, 16 + 7);
    const size_t header = file.size() - body;
    // Cuts run from an empty body to one byte short of the whole, so the header is complete each
    // time and it is the reading of the body that has to fail.
    for (size_t cut = header; cut < file.size(); ++cut) {
      std::vector<uint8_t> bytes(file.begin(), file.begin() + long(cut));
      // Writes the shortened size into the last four bytes of the header, highest byte first. The
      // header then agrees with the file, and the load cannot fail merely because the two sizes
      // differ.
      for (int i = 0; i < 4; ++i) bytes[header - 4 + i] = uint8_t((cut - header) >> (24 - 8 * i));
      ERShader shader;
      EXPECT_FALSE(shader.Load(*m_disc.Open(bytes), 0)) << cut;
      EXPECT_EQ(shader.GetShader(), nullptr);
      // A shader left on the shared update list after a failed load would be visited by UpdateAll
      // once it no longer exists.
      EXPECT_FALSE(shader.IsOnUpdateList());
      // The same shortage from the other side: the file is whole, but the length given to Load
      // ends too early. The other loads pass 0, which sets no such limit.
      ERShader bounded;
      EXPECT_FALSE(bounded.Load(*m_disc.Open(file), uint32_t(cut))) << cut;
    }
  }
  ShaderFile none;
  none.passes.clear();
  ERShader empty;
  EXPECT_FALSE(empty.Load(*m_disc.Open(WriteShaderFile(none)), 0)) << "no pass";
  ShaderFile many = flip;
  // The pass claims 255 frame textures while the file still carries two ids, so the count has to
  // be checked against what the body can hold.
  many.passes[0].frameTextureCount = 255;
  ERShader tooMany;
  EXPECT_FALSE(tooMany.Load(*m_disc.Open(WriteShaderFile(many)), 0));
  // Checked after all the failures together, since the lists and the live count are shared by
  // every shader of the test.
  EXPECT_EQ(m_gfx.GetLiveShaderCount(), 0);
  EXPECT_TRUE(ERShader::s_updateList.IsEmpty());
  EXPECT_TRUE(EShader::m_updateList.IsEmpty());
}

// ---- with the resource loader -------------------------------------------------------------------

std::vector<uint8_t> ShaderTestTexture(uint8_t value) {
  TextureFile t;
  t.width = t.height = 2;
  // Sixteen bytes for 2 x 2 pixels, four bytes each. The value makes one test texture differ from
  // another.
  t.levels = {std::vector<uint8_t>(16, value)};
  return WriteTextureFile(t);
}

// Makes one pass for each id, where id 0 gives an untextured pass. The red value tells the shaders
// apart: tests read it back to see which state is showing or how far a blend has gone.
ShaderFile TexturedShader(std::vector<uint32_t> textureIds, float red = 1.0f) {
  ShaderFile s;
  // Drops the default pass, which would otherwise come before the listed ones and shift their
  // indexes.
  s.passes.clear();
  for (uint32_t id : textureIds) {
    ShaderPassRecord p;
    p.textureId = id;
    s.passes.push_back(p);
  }
  s.colour0[0] = red;
  return s;
}

class ShaderLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_disc.AddType("textures", {{"STONE", ShaderTestTexture(1)}, {"GRASS", ShaderTestTexture(2)}});
    MultiShaderFile daynight;
    daynight.kind = 1;
    // Kind 1 lists quarter hours since midnight: 24 is 6:00 and 72 is 18:00. They are written out
    // of order on purpose, as the loaded resource must hold them sorted.
    daynight.states = {{72, ShaderId("NIGHT")}, {0, ShaderId("DAWN")}, {24, ShaderId("DAY")}};
    MultiShaderFile blended;
    blended.kind = 2;
    blended.blendTime = 2.0f;
    // WARM and COOL use the same texture, so a switch between them can blend. GREEN uses another
    // one, so a switch to it happens at once.
    blended.states = {{1, ShaderId("WARM")}, {2, ShaderId("COOL")}, {3, ShaderId("GREEN")}};
    MultiShaderFile weather;
    weather.kind = 0;
    // Kind 0 lists weather states. The gap between 0 and 3 lets a test ask for a state that is not
    // listed.
    weather.states = {{0, ShaderId("DAY")}, {3, ShaderId("NIGHT")}};
    ShaderFile flip;
    flip.surfaceFlags = 0x04000000;
    flip.passes[0].frameTextureCount = 3;
    flip.passes[0].frameDuration = 1;
    flip.passes[0].frameCount = 2;
    // One frame with a texture, one without, and one whose id is not on the disc.
    flip.frameTextureIds = {ShaderId("STONE"), 0, ShaderId("MISSING")};
    flip.frameSequence = {0, 1};
    m_disc.AddType(
        "shaders",
        {{"WALL", WriteShaderFile(TexturedShader({ShaderId("STONE"), 0, ShaderId("MISSING")}))},
         {"DAWN", WriteShaderFile(TexturedShader({ShaderId("STONE")}, 0.1f))},
         {"DAY", WriteShaderFile(TexturedShader({ShaderId("GRASS")}, 0.2f))},
         {"NIGHT", WriteShaderFile(TexturedShader({ShaderId("STONE")}, 0.3f))},
         {"WARM", WriteShaderFile(TexturedShader({ShaderId("STONE")}, 0.0f))},
         {"COOL", WriteShaderFile(TexturedShader({ShaderId("STONE")}, 1.0f))},
         {"GREEN", WriteShaderFile(TexturedShader({ShaderId("GRASS")}, 0.5f))},
         {"DAYNIGHT", WriteMultiShaderFile(daynight)},
         {"BLENDED", WriteMultiShaderFile(blended)},
         {"WEATHER", WriteMultiShaderFile(weather)},
         {"FLIPBOOK", WriteShaderFile(flip)},
         {"BROKEN", std::vector<uint8_t>(30, 0x5A)}});
    ASSERT_TRUE(m_disc.WriteIndex());
  }
  // Runs the body with both managers started.
  void Run(const std::function<void()>& body) {
    // A failed ASSERT inside the body returns from the body alone; the manager scopes still end in
    // order and the status is still checked.
    const int status = restest::RunWithLoader([&] {
      // The textures scope comes first so that it ends last: shaders hold references on textures
      // and must be able to give them back while the texture manager is still running.
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      body();
    });
    EXPECT_EQ(status, 0);
  }
  // Adds a reference, so each successful call needs a matching Release before the managers stop.
  static ERShader* Take(const char* name) {
    return static_cast<ERShader*>(_shaderman.AddRef(name, nullptr, 0));
  }
  static void Release(ERShader* shader) {
    _shaderman.DelRef(shader, EResourceManager::kDelRefNormal);
  }

  ResourceArchiveTestDisc m_disc;
  ResourceGraphics m_gfx;
};

TEST_F(ShaderLoaderTest, PassTexturesAreTakenByIdAndGivenBackAndTakenAgain) {
  Run([this] {
    EXPECT_EQ(Take("BROKEN"), nullptr) << "a file that cannot be read gives no resource";
    ERShader* wall = Take("WALL");
    ASSERT_NE(wall, nullptr);
    // GetRef looks a resource up without counting a reference, which is why the count of 1 checked
    // below belongs to the pass alone.
    ERTexture* stone = static_cast<ERTexture*>(_textureman.GetRef("STONE"));
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(wall->GetRTextureForRenderPass(0), stone);
    EXPECT_EQ(wall->GetShader()->GetTexture(0), stone->GetTexture());
    EXPECT_EQ(wall->GetShader()->GetTexture(1), nullptr);
    EXPECT_EQ(wall->GetRTextureForRenderPass(2), nullptr) << "a missing texture: untextured";
    EXPECT_EQ(wall->GetPassTextureId(2), ShaderId("MISSING"));
    EXPECT_EQ(stone->GetNumRefs(), 1);

    wall->DelRefSubResources();
    EXPECT_EQ(wall->GetRTextureForRenderPass(0), nullptr);
    EXPECT_EQ(wall->GetShader()->GetTexture(0), nullptr);
    EXPECT_EQ(wall->GetPassTextureId(0), ShaderId("STONE")) << "kept to take it again";
    EXPECT_FALSE(_textureman.IsLoaded(ShaderId("STONE")));
    // TryIncrementSubResources takes textures that are already loaded and loads nothing itself,
    // unlike AddRefSubResources on the next line.
    EXPECT_FALSE(wall->TryIncrementSubResources()) << "the texture is no longer loaded";
    wall->AddRefSubResources();
    // Looked up again because the earlier pointer went stale when the last reference on STONE was
    // given back.
    stone = static_cast<ERTexture*>(_textureman.GetRef("STONE"));
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(wall->GetShader()->GetTexture(0), stone->GetTexture());
    wall->DelRefSubResources();
    // All or none: the missing third texture gives back the first.
    ERTexture* held = static_cast<ERTexture*>(_textureman.AddRef("STONE", nullptr, 0));
    EXPECT_FALSE(wall->TryIncrementSubResources());
    EXPECT_EQ(held->GetNumRefs(), 1);
    // DAWN names nothing but STONE, so here the attempt can succeed and the count rises to 2.
    ERShader* dawn = Take("DAWN");
    dawn->DelRefSubResources();
    EXPECT_TRUE(dawn->TryIncrementSubResources());
    EXPECT_EQ(held->GetNumRefs(), 2);
    EXPECT_EQ(dawn->GetShader()->GetTexture(0), held->GetTexture());
    Release(dawn);
    _textureman.DelRef(held, EResourceManager::kDelRefNormal);
    wall->AddRefSubResources();

    // Replacing takes a reference on the new texture and gives back the old one.
    ERTexture* grass = static_cast<ERTexture*>(_textureman.AddRef("GRASS", nullptr, 0));
    // The wall held the last reference on STONE, so replacing it also unloads it. GRASS goes from
    // 1 to 2: the caller's reference and that of pass 0.
    wall->ReplaceTexture(grass, 0);
    EXPECT_EQ(grass->GetNumRefs(), 2);
    EXPECT_FALSE(_textureman.IsLoaded(ShaderId("STONE")));
    EXPECT_EQ(wall->GetShader()->GetTexture(0), grass->GetTexture());
    // Swapping adopts the caller's reference.
    wall->SwapTexture(grass, 1);
    EXPECT_EQ(grass->GetNumRefs(), 2);

    // A clone under a new id holds its own references; the same id, or id 0, is refused.
    EXPECT_EQ(wall->Clone(0), nullptr);
    EXPECT_EQ(wall->Clone(wall->GetResId()), nullptr);
    ERShader* clone = wall->Clone(ShaderId("WALL COPY"));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->GetShader(), wall->GetShader());
    // Two passes of the wall and two of the clone, each with a reference of its own.
    EXPECT_EQ(grass->GetNumRefs(), 4);
    EXPECT_EQ(m_gfx.GetLiveShaderCount(), 2);
    // The clone is not known to the shader manager, so it is released directly and not through
    // Release.
    clone->DelRef();  // unmanaged: deleted at 0
    EXPECT_EQ(grass->GetNumRefs(), 2);
    Release(wall);
    EXPECT_FALSE(_textureman.IsLoaded(ShaderId("GRASS")));
    EXPECT_EQ(m_gfx.GetLiveShaderCount(), 0);
  });
}

TEST_F(ShaderLoaderTest, FlipBookFramesAreTakenAndGivenToTheShader) {
  Run([this] {
    ERShader* flip = Take("FLIPBOOK");
    ASSERT_NE(flip, nullptr);
    ERTexture* stone = static_cast<ERTexture*>(_textureman.GetRef("STONE"));
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(flip->GetFrameTexture(0), stone);
    EXPECT_EQ(flip->GetFrameTexture(2), nullptr);
    EXPECT_EQ(flip->GetShader()->GetTexture(0), stone->GetTexture());
    // The frame duration is 1, so one second moves the sequence from frame 0 to frame 1.
    EShader::UpdateAll(1.0f);
    EXPECT_EQ(flip->GetShader()->GetTexture(0), nullptr) << "frame 1 has no texture";
    // The call has to leave the shader alone: the count of 1 is still the frame's own reference.
    flip->ReplaceTexture(stone, 0);  // a flip-book's textures are its frames
    EXPECT_EQ(stone->GetNumRefs(), 1);
    flip->DelRefSubResources();
    EXPECT_FALSE(_textureman.IsLoaded(ShaderId("STONE")));
    flip->AddRefSubResources();
    // The sequence goes on from frame 1 and wraps to frame 0, whose texture has just been taken
    // again.
    EShader::UpdateAll(1.0f);
    EXPECT_NE(flip->GetShader()->GetTexture(0), nullptr);
    Release(flip);
  });
}

TEST_F(ShaderLoaderTest, TimeOfDayShadersFollowTheQuarterHoursTheyList) {
  Run([this] {
    ERShader* tod = Take("DAYNIGHT");
    ASSERT_NE(tod, nullptr);
    EXPECT_TRUE(tod->IsMultiShader());
    EXPECT_TRUE(tod->IsDayNightShader());
    EXPECT_FALSE(tod->SupportsMultiShaderStates());
    const MultiShaderInfo& info = tod->GetMultiShaderInfo();
    ASSERT_EQ(info.m_count, 3);
    EXPECT_EQ(std::vector<int>(info.m_stateIds, info.m_stateIds + 3),
              (std::vector<int>{0, 24, 72}));
    EXPECT_EQ(info.m_shaderIds[2], ShaderId("NIGHT"));
    EXPECT_EQ(tod->GetCurrentGraphicsState(), 0) << "the first state";
    EXPECT_EQ(tod->GetMultiShaderStateID(24), ShaderId("DAY"));
    EXPECT_EQ(tod->GetMultiShaderStateID(25), 0u);
    EXPECT_TRUE(tod->IsOnUpdateList());
    const struct {
      // The state chosen is the latest listed one that is not after the time. 17:00 is quarter 68
      // and gives 24, 5:59 is quarter 23 and gives 0, and 23:59 is quarter 95 and gives 72.
      int hour, minute, state;
    } times[] = {{17, 0, 24}, {5, 59, 0}, {6, 0, 24}, {18, 0, 72}, {23, 59, 72}, {0, 0, 0}};
    for (const auto& t : times) {
      // Switches at once, with no queue to flush, so the state can be checked right after the
      // call.
      ERShader::InitDayNightShaders(t.hour, t.minute);
      EXPECT_EQ(tod->GetCurrentGraphicsState(), t.state) << t.hour << ":" << t.minute;
    }
    // The last time in the table was midnight, so DAWN is current here and the frames below start
    // from it.
    EXPECT_EQ(tod->GetCurrentShader(), static_cast<ERShader*>(_shaderman.GetRef("DAWN")));
    EXPECT_FLOAT_EQ(tod->GetShader()->GetShaderDef().m_material.m_colour0.x, 0.1f);

    // Each frame asks for the state of the quarter hour; only listed quarters change anything.
    ERShader::UpdateAll(0.1f, 17, 59, 0);  // index 71
    EXPECT_FALSE(tod->IsStateChangePending());
    ERShader::UpdateAll(0.1f, 18, 0, 0);  // index 72
    EXPECT_TRUE(tod->IsStateChangePending());
    EXPECT_EQ(tod->GetPendingShaderId(), ShaderId("NIGHT"));
    EXPECT_FALSE(tod->SetShaderASyncForState(24));  // refused while a change is pending
    EXPECT_EQ(tod->GetPendingShaderId(), ShaderId("NIGHT"));
    // Lets the queued load of NIGHT finish. The switch itself is not made here but in the next
    // update.
    _pResLoader->FlushCommandQueue();
    // Minute 14 is still quarter 72, so this update completes the pending change and asks for
    // nothing new.
    ERShader::UpdateAll(0.1f, 18, 14, 0);
    EXPECT_FALSE(tod->IsStateChangePending());
    EXPECT_EQ(tod->GetCurrentGraphicsState(), 72);
    EXPECT_FLOAT_EQ(tod->GetShader()->GetShaderDef().m_material.m_colour0.x, 0.3f);
    EXPECT_FALSE(_shaderman.IsLoaded(ShaderId("DAWN"))) << "the old state is given back";
    // Quarter 73 is not listed, so the state stays as it is.
    ERShader::UpdateAll(0.1f, 18, 15, 0);
    EXPECT_FALSE(tod->IsStateChangePending());
    Release(tod);
    EXPECT_TRUE(ERShader::s_updateList.IsEmpty());
    EXPECT_FALSE(_shaderman.IsLoaded(ShaderId("NIGHT")));
  });
}

TEST_F(ShaderLoaderTest, StatesWithTheSameTexturesBlendOverTheBlendTime) {
  Run([this] {
    ERShader* blended = Take("BLENDED");
    ASSERT_NE(blended, nullptr);
    EXPECT_TRUE(blended->SupportsMultiShaderStates());
    EXPECT_EQ(blended->GetCurrentGraphicsState(), 1);
    // Held here too, to see the shared shader after the switch.
    ERShader* warmResource = Take("WARM");
    EShader* warm = blended->GetShader();
    // The state uses the very shader of WARM, not a copy, so what blending writes is visible
    // through both resources.
    EXPECT_EQ(warm, warmResource->GetShader());
    EXPECT_TRUE(blended->SetShaderASyncForState(1));  // already current
    EXPECT_FALSE(blended->IsStateChangePending());
    EXPECT_FALSE(blended->SetShaderASyncForState(9));  // not listed
    EXPECT_FALSE(blended->IsStateChangePending());
    EXPECT_TRUE(blended->SetShaderASyncForState(2));
    EXPECT_TRUE(blended->IsStateChangePending());
    EXPECT_EQ(blended->Clone(ShaderId("BLEND COPY")), nullptr) << "switching";
    _pResLoader->FlushCommandQueue();
    // The half second passed here does not count towards the blend, but the current state already
    // reads 2.
    blended->Update(0.5f, 12, 0, 0);  // loaded: blending starts with the next update
    EXPECT_TRUE(blended->IsInterpolating());
    EXPECT_EQ(blended->GetCurrentGraphicsState(), 2);
    // Red goes from 0.0 in WARM to 1.0 in COOL over a blend time of 2.0, so each half second adds
    // 0.25. The blended values are written into the shader of WARM.
    for (float expected : {0.25f, 0.5f, 0.75f}) {
      blended->Update(0.5f, 12, 0, 0);
      EXPECT_FLOAT_EQ(warm->GetShaderDef().m_material.m_colour0.x, expected);
    }
    blended->Update(0.0f, 12, 0, 0);  // no time, no step
    EXPECT_FLOAT_EQ(warm->GetShaderDef().m_material.m_colour0.x, 0.75f);
    // The fourth half second completes the blend. WARM gets its own colour back, because other
    // users may share it, and COOL becomes current.
    blended->Update(0.5f, 12, 0, 0);
    EXPECT_FALSE(blended->IsInterpolating());
    EXPECT_FLOAT_EQ(warm->GetShaderDef().m_material.m_colour0.x, 0.0f) << "restored";
    EXPECT_EQ(blended->GetCurrentShader(), static_cast<ERShader*>(_shaderman.GetRef("COOL")));
    EXPECT_EQ(warmResource->GetNumRefs(), 1) << "the state's reference is given back";
    Release(warmResource);

    // Other textures: at once.
    blended->SetShaderASyncForState(3);
    _pResLoader->FlushCommandQueue();
    blended->Update(0.5f, 12, 0, 0);
    EXPECT_FALSE(blended->IsInterpolating());
    EXPECT_EQ(blended->GetCurrentShader(), static_cast<ERShader*>(_shaderman.GetRef("GREEN")));
    // A synchronous switch.
    blended->SetCurrentShaderForState(1);
    EXPECT_EQ(blended->GetCurrentShader(), static_cast<ERShader*>(_shaderman.GetRef("WARM")));
    Release(blended);
    EXPECT_EQ(m_gfx.GetLiveShaderCount(), 0);
  });
}

TEST_F(ShaderLoaderTest, WeatherShadersFollowTheWeatherStateAndStartWhereTheyAreTold) {
  Run([this] {
    // The default is an index into the sorted states, not a state id: entry 1 of the states 0 and
    // 3 is state 3.
    ERShader::SetDefaultShaderState(1);
    ERShader* weather = Take("WEATHER");
    // The default is static and would otherwise carry over into whatever is loaded next.
    ERShader::SetDefaultShaderState(0);
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->GetCurrentGraphicsState(), 3) << "entry 1 of the sorted states";
    ERShader::UpdateAll(0.1f, 12, 0, 5);  // not listed
    EXPECT_FALSE(weather->IsStateChangePending());
    ERShader::UpdateAll(0.1f, 12, 0, 0);
    EXPECT_TRUE(weather->IsStateChangePending());
    // Releasing the sub-resources drops the pending change and leaves the list.
    weather->DelRefSubResources();
    EXPECT_FALSE(weather->IsStateChangePending());
    EXPECT_FALSE(weather->IsOnUpdateList());
    // The load of DAY was already queued. Once it has run, nothing may keep the shader, as the
    // change that asked for it was dropped.
    _pResLoader->FlushCommandQueue();
    EXPECT_FALSE(_shaderman.IsLoaded(ShaderId("DAY")));
    uint32_t second = ShaderId("WEATHER");
    // The global points at a local variable, so it is cleared again below before that variable
    // goes out of scope.
    _localizationShaders = &second;
    _localizationShadersCount = 1;
    // Taking the sub-resources again chooses the starting state afresh. The default index is back
    // at 0, so only the list can lead to state 3 here.
    weather->AddRefSubResources();
    _localizationShaders = nullptr;
    _localizationShadersCount = 0;
    EXPECT_EQ(weather->GetCurrentGraphicsState(), 3)
        << "a listed resource starts in its second state";
    EXPECT_TRUE(weather->IsOnUpdateList());
    Release(weather);
  });
}

}  // namespace
