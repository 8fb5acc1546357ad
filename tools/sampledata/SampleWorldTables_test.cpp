// The sample's game-wide tables as the game-wide state reads them from the sample archives: the
// pattern sets, the sprites, the relationship rows of the household's two Tuks, the lots with
// their kinds and the seaside lot's lighting.
#include "tools/sampledata/SampleWorldTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/app/ZarqUiTables.h"
#include "game/level/LevelTables.h"
#include "game/level/lots/LotData.h"
#include "game/simulator/persons/Globs.h"
#include "game/world/ObjectRenderTables.h"
#include "game/world/TilePatterns.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleHousehold.h"

namespace {

// Serves the sample resources through a temporary index, lets the game-wide state load them, then
// compares what it returns with the specs in SampleWorldTables.
TEST(SampleWorldTablesTest, TheGameWideStateFindsTheSampleTablesAndTheLotsKinds) {
  _zemFileSys.Init(EFile::kDeviceAny);
  DataResourceTestFiles files;
  std::vector<DataResourceTestFiles::Resource> quickdatas, shaders;
  for (const SampleResource& r : SampleResources()) {
    if (r.type == "quickdatas") quickdatas.push_back({r.name, r.bytes});
    // Just the two shaders wanted here are served; the size check below fails if the sample set
    // stops providing either name.
    if (r.type == "shaders" && (r.name == "BLACKLINE" || r.name == "WHITELIGHT"))
      shaders.push_back({r.name, r.bytes});
  }
  ASSERT_EQ(shaders.size(), 2u);
  files.AddType("quickdatas", quickdatas);
  files.AddType("shaders", shaders);
  // The font manager opened below needs its resource type in the index, even with no fonts in it.
  files.AddType("fonts", {});
  ASSERT_TRUE(files.WriteIndex());
  // A failing ASSERT inside the lambda returns from the lambda only; the status check after it
  // belongs to the outer test.
  const int status = restest::RunWithLoader([&] {
    gfxrestest::ResourceGraphics gfx;
    // The manager scopes are declared before the globals, so they close after the globals are
    // destroyed.
    restest::ManagerScope shaderScope(_shaderman, "shaders");
    restest::ManagerScope fontScope(_fontman, "fonts");
    restest::ManagerScope quickScope(_quickdataman, "quickdatas");
    EGlobal globals;
    globals.InitSystemLoad();
    globals.SetDefaults();
    EXPECT_NE(globals.GetBlackLineShader(), nullptr);
    EXPECT_EQ(globals.GetWallSetCount(), int(SampleWorldTables::Walls().size()));
    EXPECT_EQ(globals.GetFloorSetCount(), 3);
    // The plain wall's row, then two fences.
    ASSERT_EQ(globals.GetFenceSetCount(), 3);
    // Styles come back in row order: 1 for the plain wall, 2 for the picket fence, 12 for the
    // hedge.
    EXPECT_EQ(globals.GetFenceSet()[0].style, 1);
    EXPECT_EQ(globals.GetFenceSet()[1].style, 2);
    EXPECT_EQ(globals.GetFenceSet()[2].style, 12);
    // The sprite list joins three fixed rows with those of SampleSprites, so ids from both sources
    // are looked up.
    for (const GameTables::SpriteSpec& sprite : SampleWorldTables::Sprites())
      EXPECT_NE(globals.ConvertSpriteIdToResId(sprite.id), nullptr) << sprite.id;
    int counters = 0;
    EXPECT_NE(globals.GetCounterModelTable(&counters), nullptr);
    EXPECT_EQ(counters, 1);
    EXPECT_NE(globals.GetRelationshipTableRow(SampleHousehold::kTukGuid), nullptr);
    EXPECT_NE(globals.GetRelationshipTableRow(SampleHousehold::kSecondTukGuid), nullptr);
    // The second argument is the entry's id, not its position: in category 1 the ids are 2 and 7,
    // and id 2 carries the cooking key.
    EXPECT_STREQ(globals.GetWishesCategoryString(1, 2).GetKey(), "want_skill_cooking");

    const std::vector<GameTables::LotSpec>& lots = SampleWorldTables::Lots();
    ASSERT_EQ(lots.size(), 6u);
    // Entry n - 1 belongs to lot n. The beach (kind 15) is lot 3 and the cove (kind 14) is lot 4,
    // so the kinds do not rise with the lot numbers.
    const int32_t kinds[] = {SampleWorldTables::kHouseLotKind, SampleWorldTables::kViewLotKind,
                             SampleWorldTables::kBeachLotKind, SampleWorldTables::kNightLotKind,
                             SampleWorldTables::kHouseLotKind};
    // Stops at 5 although there are six rows: the sixth has type "Park", and level data is written
    // only for logical lots and rabbit holes.
    for (int lot = 1; lot <= 5; ++lot) {
      ASSERT_NE(globals.GetLotData(lot), nullptr) << lot;
      EXPECT_EQ(globals.GetLotData(lot)->kind, kinds[lot - 1]) << lot;
      EXPECT_NE(globals.GetLevelData(lot), nullptr) << lot;
    }
    EXPECT_EQ(globals.GetLotData(6), nullptr) << "the park has no logical lot";
    const Level::LightingSequence* fallback = globals.GetDefaultLightingSequence();
    ASSERT_NE(fallback, nullptr);
    // Only the beach's level row names the "Seaside" sequence, so lot 1 gets the default and lot 3
    // must not.
    EXPECT_EQ(globals.GetHouseLightingSequence(1), fallback);
    ASSERT_NE(globals.GetHouseLightingSequence(3), fallback);
    // The seaside has entries at 0, 5.5 and 19.5, the default day has four, so the count tells
    // them apart.
    EXPECT_EQ(globals.GetHouseLightingSequence(3)->entries.size(), 3u);
    // The tables are released while the resource managers are still open.
    globals.Reset();
    Globs::Shutdown();
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
