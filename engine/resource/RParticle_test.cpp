/*
 * Checks how a particle finds, releases, revives and keeps its shader or models, and which files
 * it refuses. The fixture writes small model and shader archives to a test disc, and Run starts
 * both managers on the loader around each test body. Expected ids come from CalcId on the entry
 * names, so the tests compare what the particle resolved with what the archives hold. Reference
 * counts and IsLoaded show whether a reference was leaked or dropped too early.
 */
#include "engine/resource/RParticle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/resindex/DataHeaderWriter.h"
#include "tools/soundfx/EffectsWriter.h"

namespace {

std::vector<uint8_t> GraphicsFile(uint32_t type, uint32_t version, const std::string& name) {
  DataHeaderFields fields;
  fields.version = version;
  fields.type = type;
  fields.name = name;
  return WriteResourceFile(fields, {0, 1, 2, 3});
}

// The decimal form in which a particle file names a sub-resource.
std::string IdText(const char* name) { return std::to_string(EResourceManager::CalcId(name)); }

// Particles reference models and shaders: these tests run on the loader with both archives.
class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_disc.AddType("models",
                   {{"BALL", GraphicsFile(ERModel::kFileType, ERModel::kMinVersion, "BALL")},
                    {"CUBE", GraphicsFile(ERModel::kFileType, ERModel::kMinVersion, "CUBE")},
                    {"RING", GraphicsFile(ERModel::kFileType, ERModel::kMinVersion, "RING")}});
    m_disc.AddType("shaders",
                   {{"SMOKE", GraphicsFile(ERShader::kFileType, ERShader::kMinVersion, "SMOKE")}});
    // Written last, because the index takes in the records of both archives added above.
    ASSERT_TRUE(m_disc.WriteIndex());
  }
  // Runs the body with the model and shader managers started.
  void Run(const std::function<void()>& body) {
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope shaders(_shaderman, "shaders");
      // Particles local to the body are destroyed before the managers shut down, so their
      // references are released in time. A failed ASSERT leaves only the body, and the shutdown
      // below still runs.
      body();
      _shaderman.Shutdown();
      _modelman.Shutdown();
    });
    EXPECT_EQ(0, status);
  }
  uint32_t Word(const RParticle& p, uint32_t offset) { return LoadBE32(p.GetBlock() + offset); }
  static uint32_t Record(int i) {
    return RParticle::kModelRecordOffset + RParticle::kModelRecordSize * i;
  }

  ResourceArchiveTestDisc m_disc;
};

TEST_F(ParticleTest, ShaderOrSingleModelIsFoundByItsIdText) {
  Run([&] {
    const struct {
      uint32_t flags;
      std::string idText;
      const char* expected;  // null: no sub-resource
    } cases[] = {{0, IdText("SMOKE"), "SMOKE"},
                 {0, "0", nullptr},
                 {0, "smoke", nullptr},  // not a number
                 {RParticle::kOneModel, IdText("CUBE"), "CUBE"},
                 {RParticle::kOneModel | RParticle::kSeveralModels, IdText("BALL"), "BALL"}};
    for (const auto& c : cases) {
      ParticleFile file;
      file.flags = c.flags;
      file.idText = c.idText;
      // Made anew for each case: its destructor drops the reference, which is why every resolved
      // resource shows a count of exactly 1.
      RParticle p;
      ASSERT_TRUE(p.Load(m_disc.Open(WriteParticleFile(file)), 0));
      // The count is 1 even when the id text gives 0; the slot is then null.
      EXPECT_EQ(1, p.GetSubResourceCount());
      EResource* sub = p.GetSubResource(0);
      const uint32_t id = c.expected != nullptr ? EResourceManager::CalcId(c.expected) : 0;
      if (c.expected == nullptr) {
        EXPECT_EQ(nullptr, sub) << c.idText;
      } else {
        ASSERT_NE(nullptr, sub) << c.idText;
        EXPECT_EQ(id, sub->GetResId());
        EXPECT_EQ(1, sub->GetNumRefs());
      }
      // The resolved resource's id stands in both words.
      EXPECT_EQ(id, Word(p, RParticle::kIdTextOffset));
      EXPECT_EQ(id, Word(p, Record(0)));
      // The particle data before it is kept as read.
      EXPECT_EQ(uint8_t(100 * 7), p.GetBlock()[100]);
    }
    // The particles held the only references, so nothing stays loaded after the loop.
    EXPECT_FALSE(_modelman.IsLoaded(EResourceManager::CalcId("CUBE")));
    EXPECT_FALSE(_shaderman.IsLoaded(EResourceManager::CalcId("SMOKE")));
  });
}

TEST_F(ParticleTest, SeveralModelsAreReleasedAndRevivedAlike) {
  Run([&] {
    ParticleFile file;
    file.flags = RParticle::kSeveralModels;
    file.idText = "12345";  // left as read
    file.modelCount = 3;
    file.modelIdTexts = {IdText("BALL"), IdText("CUBE"), IdText("RING")};
    RParticle p;
    ASSERT_TRUE(p.Load(m_disc.Open(WriteParticleFile(file)), 0));
    ASSERT_EQ(3, p.GetSubResourceCount());
    const char* names[] = {"BALL", "CUBE", "RING"};
    std::vector<EResource*> first;
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(nullptr, p.GetSubResource(i));
      EXPECT_EQ(EResourceManager::CalcId(names[i]), p.GetSubResource(i)->GetResId());
      first.push_back(p.GetSubResource(i));
    }
    // The first character of "12345" survives because several models write their ids to the
    // records alone, not to the word at 220.
    EXPECT_EQ('1', p.GetBlock()[RParticle::kIdTextOffset]);

    // Released: the records hold the ids as numbers, and the models go.
    p.DelRefSubResources();
    for (int i = 0; i < 3; ++i) {
      // The count is still 3 after the release, so the null comes from the emptied slot and not
      // from the index check.
      EXPECT_EQ(nullptr, p.GetSubResource(i));
      EXPECT_EQ(EResourceManager::CalcId(names[i]), Word(p, Record(i)));
      EXPECT_FALSE(_modelman.IsLoaded(EResourceManager::CalcId(names[i])));
    }
    // Revived: the same three models again.
    p.AddRefSubResources();
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(nullptr, p.GetSubResource(i));
      EXPECT_EQ(EResourceManager::CalcId(names[i]), p.GetSubResource(i)->GetResId());
    }
    // Taking them again only when all are still loaded: with CUBE gone, none is kept.
    p.DelRefSubResources();
    // The test's own references keep BALL and RING loaded while CUBE is gone.
    EResource* ball = _modelman.AddRef("BALL", nullptr, 0);
    EResource* ring = _modelman.AddRef("RING", nullptr, 0);
    EXPECT_FALSE(p.TryIncrementSubResources());
    // BALL was taken for record 0 and given back when CUBE failed at record 1, leaving just the
    // test's reference.
    EXPECT_EQ(1, ball->GetNumRefs());
    EXPECT_EQ(nullptr, p.GetSubResource(0));
    EResource* cube = _modelman.AddRef("CUBE", nullptr, 0);
    EXPECT_TRUE(p.TryIncrementSubResources());
    // One reference is the test's and one the particle's.
    EXPECT_EQ(2, ball->GetNumRefs());
    EXPECT_EQ(cube, p.GetSubResource(1));
    // From here the particle alone keeps the models loaded, so the checks after Refresh show that
    // it did not let go of them.
    for (EResource* r : {ball, cube, ring}) _modelman.DelRef(r, EResourceManager::kDelRefNormal);

    // Refresh reads the block again and keeps the sub-resources.
    p.Refresh(m_disc.Open(WriteParticleFile(file)));
    EXPECT_EQ(cube, p.GetSubResource(1));
    // The file read again holds decimal text here; the number shows that Refresh wrote the id back
    // over it.
    EXPECT_EQ(EResourceManager::CalcId("CUBE"), Word(p, Record(1)));
  });
}

TEST_F(ParticleTest, HeaderlessParticlesAndDamagedOnes) {
  Run([&] {
    ParticleFile headerless;
    headerless.withHeader = false;
    headerless.name = "old_smoke";
    headerless.idText = IdText("SMOKE");
    // Well below 1420, so the tail of the block is left to the zero fill.
    headerless.blockSize = 600;
    RParticle p;
    ASSERT_TRUE(p.Load(m_disc.Open(WriteParticleFile(headerless)), 0));
    EXPECT_EQ(600u, p.GetResSize());
    ASSERT_NE(nullptr, p.GetSubResource(0));
    EXPECT_EQ(0, p.GetBlock()[1000]);  // beyond the file's bytes the block is zero

    ParticleFile oversized;
    // Four bytes more than the block's 1420.
    oversized.blockSize = 1424;
    ParticleFile tooManyModels;
    tooManyModels.flags = RParticle::kSeveralModels;
    // One more than the 8 slots.
    tooManyModels.modelCount = 9;
    std::vector<uint8_t> shortHeaderless = WriteParticleFile(headerless);
    // With the last byte gone, the length T in the prefix asks for one byte more than the file
    // holds.
    shortHeaderless.resize(shortHeaderless.size() - 1);
    std::vector<uint8_t> nameWithoutEnd = WriteParticleFile(headerless);
    // Starts after the 20-byte prefix, so T stays valid but no zero ends the name.
    for (size_t i = 20; i < nameWithoutEnd.size(); ++i) nameWithoutEnd[i] = 'x';
    ParticleFile headerlessTooBig = headerless;
    // The file holds all these bytes; the load fails because what follows the name exceeds 1420.
    headerlessTooBig.blockSize = 1500;
    const std::vector<uint8_t> bad[] = {WriteParticleFile(oversized),
                                        WriteParticleFile(tooManyModels), shortHeaderless,
                                        nameWithoutEnd, WriteParticleFile(headerlessTooBig)};
    for (size_t i = 0; i < std::size(bad); ++i) {
      RParticle broken;
      EXPECT_FALSE(broken.Load(m_disc.Open(bad[i]), 0)) << i;
      // The case with 9 models fails only after its block was read, so this also checks that the
      // block is freed again.
      EXPECT_EQ(nullptr, broken.GetBlock());
      EXPECT_EQ(0, broken.GetSubResourceCount());
    }
    // A header whose body runs past the archive entry.
    const std::vector<uint8_t> good = WriteParticleFile(ParticleFile());
    RParticle cut;
    // The file itself is whole; only the entry length, 4 bytes too small, makes the load fail.
    EXPECT_FALSE(cut.Load(m_disc.Open(good), uint32_t(good.size() - 4)));
  });
}

}  // namespace
