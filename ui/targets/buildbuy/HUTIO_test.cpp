// House-shell recipes written by the recipe writer: their records, footprint, sizes and prices;
// the header-only read; cut-short records; the names under which the binaries are found; the
// turn of a tile; the GUIDs a recipe never builds; shell names and levels.
#include "ui/targets/buildbuy/HUTIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "tools/dataresources/BinaryWriter.h"
#include "tools/hutrecipe/HutRecipeWriter.h"
#include "tools/objdb/InstalledObjectCatalogue.h"

namespace {

bool Read(HutRecipe& recipe, const HutRecipeWriter& writer) {
  const std::vector<uint8_t>& bytes = writer.Bytes();
  return HUTIO::ReadHutRecipe(recipe, bytes.data(), bytes.size());
}

// Writes records of several types and reads them back. The last, of type 'z', lands in none of the
// lists checked and does not fail the read.
TEST(HutRecipeRead, RecordsKeepTheirFieldsInFileOrder) {
  HutRecipeWriter w;
  w.Header(20, 1234)
      .Floor(2, 3, 1, 0x1A5)
      .ShellTile(4, 3, 1)
      .Wall(2, 3, 1, 0x03, 7, 11, 12)
      .FullWall(3, 3, 1, 0x10, 1, 21, 22, 2, 4, 0x105, 6)
      .Object(2, 3, 1, 4, 77777, 'd')
      .Object(3, 3, 1, 2, 88888, 'w')
      .Raw('z', 1, {1, 2, 3});
  HutRecipe recipe;
  ASSERT_TRUE(Read(recipe, w));
  EXPECT_TRUE(recipe.IsInitialized());
  EXPECT_EQ(recipe.header.size, 20);
  EXPECT_EQ(recipe.header.price, 1234);
  ASSERT_EQ(recipe.floors.size(), 1u);
  EXPECT_EQ(recipe.floors[0].tile.GetX(), 2);
  EXPECT_EQ(recipe.floors[0].tile.GetY(), 3);
  // A floor keeps the low byte of its word: 0x1A5 becomes 0xA5.
  EXPECT_EQ(recipe.floors[0].floor, 0xA5);
  // The one entry here comes from the shell tile record, which is not counted among the floors.
  ASSERT_EQ(recipe.objectFloors.size(), 1u);
  ASSERT_EQ(recipe.walls.size(), 2u);
  const HRWallRecord& s = recipe.walls[0];
  EXPECT_EQ(s.segments, 0x03u);
  EXPECT_EQ(s.style, 7);
  EXPECT_EQ(s.patternA, 11);
  EXPECT_EQ(s.patternB, 12);
  EXPECT_EQ(s.diagonalSideA, 0);
  const HRWallRecord& t = recipe.walls[1];
  EXPECT_EQ(t.patternA, 21);
  EXPECT_EQ(t.patternB, 22);
  EXPECT_EQ(t.diagonalSideA, 2);
  EXPECT_EQ(t.diagonalSideB, 4);
  EXPECT_EQ(t.floorA, 0x05);
  EXPECT_EQ(t.floorB, 6);
  ASSERT_EQ(recipe.objects.size(), 2u);
  EXPECT_EQ(recipe.objects[0].guid, 77777u);
  EXPECT_EQ(recipe.objects[0].direction, 4);
  EXPECT_EQ(recipe.objects[0].pass, 0);
  EXPECT_EQ(recipe.objects[1].guid, 88888u);
  // Footprint: floors, then walls, then shell tiles, each (x, y) once; objects do not count.
  ASSERT_EQ(recipe.footprint.size(), 3u);
  EXPECT_EQ(recipe.footprint[0].GetX(), 2);
  EXPECT_EQ(recipe.footprint[1].GetX(), 3);
  EXPECT_EQ(recipe.footprint[2].GetX(), 4);
  for (const CTilePt& tile : recipe.footprint) EXPECT_EQ(tile.GetLevel(), 1);
  // x runs from 2 to 4, so the width is 4 - 2 + 1 = 3; y is 3 throughout, which gives height 1.
  EXPECT_EQ(recipe.width, 3);
  EXPECT_EQ(recipe.height, 1);
  EXPECT_EQ(recipe.depth, 1);
}

TEST(HutRecipeRead, FootprintAndSizes) {
  {
    // No floor, wall or shell tile: the single tile (0, 0, 1) and sizes 1, objects or not.
    HutRecipe recipe;
    ASSERT_TRUE(Read(recipe, HutRecipeWriter().Header(16, 5).Object(5, 5, 1, 0, 20000)));
    ASSERT_EQ(recipe.footprint.size(), 1u);
    EXPECT_EQ(recipe.footprint[0].GetX(), 0);
    EXPECT_EQ(recipe.footprint[0].GetY(), 0);
    EXPECT_EQ(recipe.footprint[0].GetLevel(), 1);
    EXPECT_EQ(recipe.width, 1);
    EXPECT_EQ(recipe.height, 1);
    EXPECT_EQ(recipe.depth, 1);
  }
  {
    // Two stories on one tile: one footprint tile, depth 2.
    HutRecipe recipe;
    ASSERT_TRUE(Read(recipe, HutRecipeWriter().Floor(1, 1, 1, 3).Floor(1, 1, 2, 3)));
    EXPECT_EQ(recipe.footprint.size(), 1u);
    EXPECT_EQ(recipe.depth, 2);
    EXPECT_EQ(recipe.width, 1);
  }
  {
    HutRecipe recipe;
    ASSERT_TRUE(Read(recipe, HutRecipeWriter::Room(4, 3, 5, 9, 16, 100)));
    EXPECT_EQ(recipe.footprint.size(), 12u);
    EXPECT_EQ(recipe.width, 4);
    EXPECT_EQ(recipe.height, 3);
  }
}

// The same short record is a wall or an object by its fifth word: up to and including 10000 it is
// a wall style, above that a GUID.
TEST(HutRecipeRead, ShortWallAboveTenThousandIsAnObject) {
  struct Case {
    int32_t fifth;
    bool object;
  } cases[] = {{10001, true}, {10000, false}, {9999, false}};
  for (const Case& c : cases) {
    HutRecipe recipe;
    ASSERT_TRUE(Read(recipe, HutRecipeWriter().Wall(1, 2, 1, 0x01, c.fifth, 3, 4)));
    if (c.object) {
      ASSERT_EQ(recipe.objects.size(), 1u) << c.fifth;
      EXPECT_EQ(recipe.objects[0].guid, uint32_t(c.fifth));
      // The object form takes its direction from the word where a wall has its segments, here
      // 0x01.
      EXPECT_EQ(recipe.objects[0].direction, 1);
      EXPECT_TRUE(recipe.walls.empty());
    } else {
      ASSERT_EQ(recipe.walls.size(), 1u) << c.fifth;
      EXPECT_EQ(recipe.walls[0].style, c.fifth);
      EXPECT_TRUE(recipe.objects.empty());
    }
  }
}

TEST(HutRecipeRead, FullWallStylesZeroAndThreeBecomeOne) {
  for (int32_t style : {0, 1, 2, 3, 4}) {
    HutRecipe recipe;
    ASSERT_TRUE(Read(recipe, HutRecipeWriter().FullWall(0, 0, 1, 1, style, 0, 0, 0, 0, 0, 0)));
    ASSERT_EQ(recipe.walls.size(), 1u);
    // The conditional binds more loosely than the || before it, so both 0 and 3 expect 1 and the
    // other styles expect themselves.
    EXPECT_EQ(recipe.walls[0].style, style == 0 || style == 3 ? 1 : style) << style;
  }
}

TEST(HutRecipeRead, CoordinatesOutsideSixteenBitsBecomeZero) {
  HutRecipe recipe;
  // 40000 lies above 32767, the largest signed 16-bit value, and becomes 0, not the -25536 that
  // plain truncation would give; -5 fits and stays.
  ASSERT_TRUE(Read(recipe, HutRecipeWriter().Floor(40000, -5, 1, 1)));
  EXPECT_EQ(recipe.floors[0].tile.GetX(), 0);
  EXPECT_EQ(recipe.floors[0].tile.GetY(), -5);
}

TEST(HutRecipeRead, HeaderVersionsAndTheWordCountByte) {
  // Only versions 1 to 3 write the header; version 4 is read past.
  struct Case {
    int version;
    int32_t size;
  } cases[] = {{0, 16}, {1, 30}, {3, 30}, {4, 16}};
  // 16 is the size a recipe has without a header, so versions 0 and 4 show it while 1 and 3 take
  // the written 30.
  for (const Case& c : cases) {
    HutRecipe recipe;
    ASSERT_TRUE(Read(recipe, HutRecipeWriter().Header(30, 0, c.version)));
    EXPECT_EQ(recipe.header.size, c.size) << c.version;
  }
  // The next record starts after the words the tag counts, whatever the type reads.
  HutRecipe recipe;
  // The floor uses four words but its tag counts six, so the reader must skip both 99s to find the
  // second floor at (5, 6).
  ASSERT_TRUE(Read(recipe, HutRecipeWriter()
                               .Raw('F', 1, {1, 2, 1, 4, 99, 99})
                               .Floor(5, 6, 1, 7)));
  ASSERT_EQ(recipe.floors.size(), 2u);
  EXPECT_EQ(recipe.floors[1].tile.GetX(), 5);
}

TEST(HutRecipeRead, ShortRecordsFailAsAReadOfNoData) {
  const HutRecipeWriter whole =
      HutRecipeWriter().Header(20, 50).Floor(1, 1, 1, 2).Wall(1, 1, 1, 1, 1, 2, 2);
  const std::vector<uint8_t>& bytes = whole.Bytes();
  // Every cut inside a record fails; cuts at record ends, or inside the trailing partial word,
  // leave whole records only.
  const std::vector<size_t> recordEnds = {0, 12, 32, 68};
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    HutRecipe recipe;
    const bool read = HUTIO::ReadHutRecipe(recipe, bytes.data(), cut);
    // Rounding down to whole words lets cuts of 13 to 15 count as 12, a record end; a cut of 17
    // rounds to 16, inside the floor record, and must fail.
    const bool atEnd = std::find(recordEnds.begin(), recordEnds.end(), cut / 4 * 4) !=
                       recordEnds.end();
    EXPECT_EQ(read, atEnd) << cut;
    EXPECT_TRUE(recipe.IsInitialized()) << cut;
    // A failed read keeps nothing of the records before the cut: at 40 the header and the floor
    // are complete, yet the recipe comes out empty, with the default size 16 and the single
    // default tile.
    if (!read) {
      EXPECT_TRUE(recipe.floors.empty());
      EXPECT_TRUE(recipe.walls.empty());
      EXPECT_EQ(recipe.header.size, 16);
      ASSERT_EQ(recipe.footprint.size(), 1u);
      EXPECT_EQ(recipe.footprint[0].GetX(), 0);
    }
  }
  // A short 's' record is read as far as its form needs: an object form needs five words.
  const HutRecipeWriter object = HutRecipeWriter().Raw('s', 1, {1, 2, 1, 3, 20000});
  HutRecipe recipe;
  EXPECT_TRUE(Read(recipe, object));
  EXPECT_EQ(recipe.objects.size(), 1u);
  HutRecipe wall;
  // A fifth word of 1 makes this a wall, which needs its pattern words too, so the five words that
  // suffice for an object are too few.
  EXPECT_FALSE(Read(wall, HutRecipeWriter().Raw('s', 1, {1, 2, 1, 3, 1})));
}

TEST(HutRecipeRead, NoDataIsFalseWithAnEmptyInitializedRecipe) {
  HutRecipe recipe;
  // The return value and IsInitialized answer different questions: false means no data was read,
  // while the recipe is still initialized with its one default footprint tile.
  EXPECT_FALSE(HUTIO::ReadHutRecipe(recipe, nullptr, 0));
  EXPECT_TRUE(recipe.IsInitialized());
  EXPECT_EQ(recipe.footprint.size(), 1u);
  EXPECT_EQ(recipe.width, 1);
  // Releasing removes the default tile as well, and the placement methods turn down a recipe in
  // this state.
  recipe.ReleaseResources();
  EXPECT_FALSE(recipe.IsInitialized());
  EXPECT_TRUE(recipe.footprint.empty());
}

TEST(HutRecipeRead, HeaderOnlyReadNeedsAVersionThreeHeaderFirst) {
  struct Case {
    const char* what;
    HutRecipeWriter writer;
    bool read;
  };
  std::vector<Case> cases;
  cases.push_back({"version 3", HutRecipeWriter().Header(24, 900, 3), true});
  // Version 4 is accepted here, although the full read passes over such a header and leaves the
  // default size.
  cases.push_back({"version 4", HutRecipeWriter().Header(24, 900, 4), true});
  cases.push_back({"version 2", HutRecipeWriter().Header(24, 900, 2), false});
  cases.push_back({"not first", HutRecipeWriter().Floor(0, 0, 1, 1).Header(24, 900, 3), false});
  for (const Case& c : cases) {
    HRHeader header;
    const std::vector<uint8_t>& bytes = c.writer.Bytes();
    EXPECT_EQ(HUTIO::TryReadHutHeaderOnly(header, bytes.data(), bytes.size()), c.read) << c.what;
    EXPECT_EQ(header.size, c.read ? 24 : 16) << c.what;
    EXPECT_EQ(header.price, c.read ? 900 : 0) << c.what;
  }
  HRHeader header;
  const std::vector<uint8_t> bytes = HutRecipeWriter().Header(24, 900, 3).Bytes();
  // The header takes 12 bytes: 8 cut it off before its last word, and 3 do not fill even one word.
  // The call after these takes a resource id instead of bytes, and 0 finds nothing.
  EXPECT_FALSE(HUTIO::TryReadHutHeaderOnly(header, bytes.data(), 8));
  EXPECT_FALSE(HUTIO::TryReadHutHeaderOnly(header, bytes.data(), 3));
  EXPECT_FALSE(HUTIO::TryReadHutHeaderOnly(header, uint32_t(0)));
}

TEST(HutRecipeRead, OldRecipesArePricedFromTheirObjects) {
  namespace F = ObjDefFields;
  ObjectDatabaseWriter db;
  db.Namespace("global");
  db.Namespace("template_person");
  db.Namespace("pvn7_baby");
  db.Namespace("hutlamp").AddObject(
      1, 20001, ObjDbDefinitionRecord({{F::kObjectType, 1}, {F::kPrice, 40}}));
  db.Namespace("hutbed").AddObject(
      1, 20002, ObjDbDefinitionRecord({{F::kObjectType, 1}, {F::kPrice, 300}}));
  InstalledObjectCatalogue catalogue(db);
  struct Case {
    int version;  // 0: no header
    int32_t price;
  } cases[] = {{0, 340}, {1, 340}, {2, 340}, {3, 5}, {4, 0}};
  // Versions up to 2 ignore the written 5 and sum the objects, 40 + 300 = 340. Version 3 keeps its
  // 5, and version 4, whose header is passed over, ends at 0 without being priced from the
  // objects.
  for (const Case& c : cases) {
    HutRecipeWriter w;
    if (c.version != 0) w.Header(16, 5, c.version);
    // An unknown GUID adds nothing.
    w.Object(0, 0, 1, 0, 20001).Object(1, 0, 1, 0, 20002).Object(2, 0, 1, 0, 29999);
    HutRecipe recipe;
    ASSERT_TRUE(Read(recipe, w));
    EXPECT_EQ(recipe.header.price, c.price) << c.version;
  }
  // Without objects an old header keeps its price.
  HutRecipe recipe;
  ASSERT_TRUE(Read(recipe, HutRecipeWriter().Header(16, 5, 2).Floor(0, 0, 1, 1)));
  EXPECT_EQ(recipe.header.price, 5);
}

TEST(HutRecipeNames, BinariesAreFoundByTheShellsName) {
  DataResourceTestFiles files;
  const std::vector<uint8_t> recipe = HutRecipeWriter().Header(18, 700).Floor(0, 0, 1, 1).Bytes();
  // The three binaries hold the same recipe, so the names alone decide which id is expected.
  files.AddType("binaries", {{"hut_ad_a_01_up01_fur_bin", WriteBinaryResource("a", recipe)},
                             {"hut_ad_a_01_up01_unfur_bin", WriteBinaryResource("b", recipe)},
                             {"hut_ad_a_01_up02_bin", WriteBinaryResource("c", recipe)}});
  ASSERT_TRUE(files.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope binaries(_binaryman, "binaries");
    // The id is computed from the name, so it can be compared with what GetHutRecipeId finds; 0
    // stands for no such binary.
    const auto id = [](const char* name) { return EResourceManager::CalcId(name); };
    EXPECT_EQ(HUTIO::GetHutRecipeId("hut_ad_a_01_up01", true), id("hut_ad_a_01_up01_fur_bin"));
    EXPECT_EQ(HUTIO::GetHutRecipeId("hut_ad_a_01_up01", false),
              id("hut_ad_a_01_up01_unfur_bin"));
    // No furnished fallback; the unfurnished one falls back to "<name>_bin".
    EXPECT_EQ(HUTIO::GetHutRecipeId("hut_ad_a_01_up02", true), 0u);
    EXPECT_EQ(HUTIO::GetHutRecipeId("hut_ad_a_01_up02", false), id("hut_ad_a_01_up02_bin"));
    EXPECT_EQ(HUTIO::GetHutRecipeId("hut_ad_a_01_up03", false), 0u);

    HutRecipe read;
    EXPECT_TRUE(HUTIO::ReadHutRecipe(read, HUTIO::GetHutRecipeId("hut_ad_a_01_up01", true)));
    EXPECT_EQ(read.header.size, 18);
    HRHeader header;
    EXPECT_TRUE(HUTIO::TryReadHutHeaderOnly(header, id("hut_ad_a_01_up02_bin")));
    EXPECT_EQ(header.price, 700);

    // A level without a recipe still gives an initialized (empty) recipe.
    std::string name;
    HutRecipe level2, level3;
    // The level is written with two digits, and name is set even if there is no recipe for it, as
    // level 3 shows. The result is true in both cases, so it does not tell whether a recipe was
    // found.
    EXPECT_TRUE(HUTIO::ReadHutRecipeForShellLevel("hut_ad_a_01", 2, level2, name));
    EXPECT_EQ(name, "hut_ad_a_01_up02");
    EXPECT_EQ(level2.floors.size(), 1u);
    EXPECT_TRUE(HUTIO::ReadHutRecipeForShellLevel("hut_ad_a_01", 3, level3, name));
    EXPECT_EQ(name, "hut_ad_a_01_up03");
    EXPECT_TRUE(level3.floors.empty());
  });
  EXPECT_EQ(status, 0);
}

// A quarter turn maps (x, y) to (-y, x), so (3, 1) becomes (-1, 3), (-3, -1) and (1, -3) for
// directions 2, 4 and 6. Of the odd values, 1 leaves the point as it is while 3 and 5 give (0, 0),
// and the call returns true for these too.
TEST(HutPlacementMath, RotatePointAboutTheOrigin) {
  struct Case {
    int direction, x, y;
  } cases[] = {{0, 3, 1}, {1, 3, 1}, {2, -1, 3}, {3, 0, 0}, {4, -3, -1}, {5, 0, 0}, {6, 1, -3}};
  for (const Case& c : cases) {
    CTilePt out;
    EXPECT_TRUE(HUTIO::RotatePoint(CTilePt(3, 1, 2), out, 0, 0, c.direction));
    EXPECT_EQ(out.GetX(), c.x) << c.direction;
    EXPECT_EQ(out.GetY(), c.y) << c.direction;
    EXPECT_EQ(out.GetLevel(), 2);
  }
  // About the centre of a 4 x 2 box: (2, 1).
  CTilePt out;
  // From the centre (2, 1) the point (3, 1) lies at (1, 0); a quarter turn makes that (0, 1),
  // hence (2, 2).
  HUTIO::RotatePoint(CTilePt(3, 1, 1), out, 4, 2, 2);
  EXPECT_EQ(out.GetX(), 2);
  EXPECT_EQ(out.GetY(), 2);
}

// The refusal is for exact values: direct neighbours such as 1078, 1080 and 1082 are accepted.
TEST(HutPlacementMath, GuidsARecipeNeverBuilds) {
  for (uint32_t guid : {1079u, 1081u, 1680887u, 2196382331u, 3986908873u})
    EXPECT_FALSE(HUTIO::ValidateGuidForRecipeObject(guid)) << guid;
  for (uint32_t guid : {0u, 1078u, 1080u, 1082u, 3986908872u, 3986908874u, 0xFFFFFFFFu})
    EXPECT_TRUE(HUTIO::ValidateGuidForRecipeObject(guid)) << guid;
}

// The split finds its mark in either case but returns the name with its case kept, and it asks for
// two digits, so "_up4" fails.
TEST(HutPlacementMath, ShellNamesSplitAtUpAndTwoDigits) {
  struct Case {
    const char* shell;
    bool split;
    const char* name;
    int level;
  } cases[] = {
      {"shell_ad_cube_01_up03", true, "shell_ad_cube_01", 3},
      {"SHELL_MR_TOWER_08_UP12", true, "SHELL_MR_TOWER_08", 12},
      {"shell_ad_cube_01", false, "", -7},
      {"shell_ad_cube_01_up", false, "", -7},
      {"shell_ad_cube_01_up4", false, "", -7},
  };
  for (const Case& c : cases) {
    std::string name;
    // No name here carries level -7, so finding it again shows that a failed split leaves level
    // untouched; name stays empty as well.
    int level = -7;
    EXPECT_EQ(GetShellNameAndLevel(c.shell, name, level), c.split) << c.shell;
    EXPECT_EQ(name, c.name) << c.shell;
    EXPECT_EQ(level, c.level) << c.shell;
  }
}

}  // namespace
