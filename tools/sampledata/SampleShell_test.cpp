// The shells the sample's build/buy sells: their names give the shell catalogue's style, model and
// level; their hut recipes read back whole, floor every room tile, wall each room round with
// plaster inside and stripes outside, and furnish the first levels with catalogue plants.
#include "tools/sampledata/SampleShell.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "game/simulator/routing/TileWalls.h"
#include "tools/sampledata/SampleCatalogue.h"
#include "tools/sampledata/SampleWalls.h"
#include "ui/targets/buildbuy/BuildBuyUtils.h"
#include "ui/targets/buildbuy/HUTIO.h"

namespace {

using SampleShell::CatalogueShell;

TEST(SampleShellTest, EachShellsNameGivesItsStyleModelAndLevel) {
  struct Case {
    const char* name;
    int style, model, upgrade;
  };
  const Case cases[] = {{"shell_cb_cottage_01_up01", 1, 0, 0},
                        {"shell_cb_cottage_01_up02", 1, 0, 1},
                        {"shell_mr_hacienda_01_up01", 4, 0, 0}};
  ASSERT_EQ(SampleShell::CatalogueShells().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const CatalogueShell& shell = SampleShell::CatalogueShells()[i];
    EXPECT_STREQ(shell.name, cases[i].name);
    int style = -1, model = -1, upgrade = -1;
    ASSERT_TRUE(UI::BuildBuyUtils::GetShellParameters(shell.name, style, model, upgrade));
    EXPECT_EQ(std::tie(style, model, upgrade),
              std::tie(cases[i].style, cases[i].model, cases[i].upgrade))
        << shell.name;
    // Only a first level comes furnished.
    EXPECT_EQ(shell.furnishedPrice != 0, upgrade == 0) << shell.name;
  }
}

// Reads the recipe and checks its header, floors, walls and objects against the layout.
void CheckRecipe(const CatalogueShell& shell, bool furnished) {
  SCOPED_TRACE(std::string(shell.name) + (furnished ? " furnished" : " unfurnished"));
  const std::vector<uint8_t> bytes = SampleShell::Recipe(shell, furnished);
  HutRecipe recipe;
  ASSERT_TRUE(HUTIO::ReadHutRecipe(recipe, bytes.data(), bytes.size()));
  EXPECT_EQ(recipe.header.size, shell.lotSize);
  EXPECT_EQ(recipe.header.price, furnished ? shell.furnishedPrice : shell.unfurnishedPrice);

  const SampleShell::Layout& l = shell.layout;
  const int width = l.xs.back() - l.xs.front(), depth = l.y1 - l.y0 + 1;
  ASSERT_EQ(recipe.floors.size(), size_t(width * depth));
  for (const HRFloorRecord& floor : recipe.floors) {
    const int x = floor.tile.GetX() + l.originX;
    EXPECT_EQ(floor.floor, x < l.xs[1] ? SampleWalls::kOak : SampleWalls::kTiles) << x;
  }
  // One record per wall segment: every room's four sides, on its own edge tiles.
  int segments = 0;
  for (size_t r = 0; r + 1 < l.xs.size(); ++r) segments += 2 * (l.xs[r + 1] - l.xs[r]) + 2 * depth;
  ASSERT_EQ(recipe.walls.size(), size_t(segments));
  std::set<std::tuple<int, int, int>> seen;
  for (const HRWallRecord& wall : recipe.walls) {
    const int x = wall.tile.GetX() + l.originX, y = wall.tile.GetY() + l.originY;
    EXPECT_TRUE(seen.insert({x, y, int(wall.segments)}).second) << "twice at " << x << "," << y;
    EXPECT_EQ(wall.style, 1);
    EXPECT_EQ(wall.patternA, SampleWalls::kPlaster);
    // A dividing wall has plaster on both faces; an outer wall stripes outside.
    const bool divider = (wall.segments == kWallXMinus && x != l.xs.front()) ||
                         (wall.segments == kWallXPlus && x != l.xs.back() - 1);
    EXPECT_EQ(wall.patternB, divider ? SampleWalls::kPlaster : SampleWalls::kStripes)
        << x << "," << y << " segment " << int(wall.segments);
  }
  std::set<uint32_t> plants;
  for (const HRObjectRecord& object : recipe.objects) plants.insert(object.guid);
  const uint32_t fern = uint32_t(SampleCatalogue::kFirstPlantGuid);
  const std::set<uint32_t> expected =
      furnished ? std::set<uint32_t>{fern, fern + 1, fern + 5} : std::set<uint32_t>{};
  EXPECT_EQ(plants, expected);
}

TEST(SampleShellTest, TheRecipesFloorAndWallEveryRoomAndTheFurnishedOnesBringPlants) {
  for (const CatalogueShell& shell : SampleShell::CatalogueShells()) {
    CheckRecipe(shell, false);
    if (shell.furnishedPrice != 0) CheckRecipe(shell, true);
  }
}

// The cottage's first level stands exactly on the sample lot's two rooms round its shell tile, so
// its model (the one the sample lot's shell wears) fits the rooms the recipe builds.
TEST(SampleShellTest, TheCottageIsTheSampleLotsHouse) {
  const CatalogueShell& cottage = SampleShell::CatalogueShells().front();
  EXPECT_STREQ(cottage.modelName, SampleShell::kModelName);
  EXPECT_EQ(cottage.layout.originX, SampleShell::kShellX);
  EXPECT_EQ(cottage.layout.originY, SampleShell::kShellY);
  EXPECT_EQ(cottage.layout.xs,
            (std::vector<int>{SampleWalls::kRoomX0, SampleWalls::kRoomX1, SampleWalls::kRoomX2 + 1}));
  EXPECT_EQ(std::tie(cottage.layout.y0, cottage.layout.y1),
            std::tie(SampleWalls::kRoomY0, SampleWalls::kRoomY1));
}

}  // namespace
