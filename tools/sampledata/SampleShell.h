// The sample lot's building shell: a one-story shell model built round the two sample rooms, so
// that the house shows its walls from outside as well as inside. Its slab is a foundation band
// round the rooms; its exterior the outer faces of the walls and the tops of every wall; its
// interior one face on every wall of the rooms' tile grid (with the base band under it) and a
// painting on the second room's back wall.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/SampleData.h"

class ObjDbNamespace;
class ObjectDatabaseWriter;

namespace SampleShell {

constexpr int32_t kShellGuid = 0x53480110;
constexpr const char* kModelName = "SHELL_COTTAGE";
// The shell stands just outside the rooms' y - 1 wall, half way along it (world tile, direction
// 0): the 16-bit positions of its model reach only 8 tiles from it, and the tile is off the Tuks'
// ways inside the house.
constexpr int kShellX = 14, kShellY = 11;

// A one-story building of rooms side by side, in world tiles as they stand when the shell's tile
// is (originX, originY) at direction 0: room i spans the tiles xs[i] to xs[i + 1] - 1 and the rows
// y0 to y1.
struct Layout {
  int originX, originY;
  std::vector<int> xs;
  int y0, y1;
  bool painting;
  float radius;  // of the model's bounding sphere
};
// The sample lot's two rooms round the shell at (kShellX, kShellY).
Layout CottageLayout();

// The shell's definition (a building shell, kind 10, with its model) in the namespace.
void AddDefinition(ObjDbNamespace& ns, int16_t definitionID);
// The shell models and their shaders, and the catalogue shells' models and hut recipes.
void AddResources(std::vector<SampleResource>* out);
std::vector<uint8_t> ShellModel();
std::vector<uint8_t> ShellModel(const Layout& layout, const char* name);

// ---- The shells build/buy sells ----
// Each is a building shell named "shell_<style code>_<word>_<model>_up<level>", with its hut
// recipes: unfurnished ("<name>_unfur_bin", or "<name>_bin" for an upgrade level) and, for a
// first level, furnished ("<name>_fur_bin").
struct CatalogueShell {
  const char* name;
  int32_t guid;
  const char* modelName;
  Layout layout;
  int32_t lotSize;           // the recipe header's size: the edge a lot must at least have
  int32_t unfurnishedPrice;  // the recipe headers' prices
  int32_t furnishedPrice;    // 0: no furnished recipe
  const char* catalogueKey;  // the key of its catalogue name
  const char* english;
  const char* french;
};
const std::vector<CatalogueShell>& CatalogueShells();
// The shell's recipe: a floor on every tile (oak in the first room, tiles in the others), the
// rooms' walls with plaster inside and stripes outside, and with `furnished` a few pieces of the
// household's furniture.
std::vector<uint8_t> Recipe(const CatalogueShell& shell, bool furnished);
// One namespace per catalogue shell, with its catalogue name and empty entry points.
void AddCatalogueDefinitions(ObjectDatabaseWriter& db, int16_t definitionID, int entryPoints);

}  // namespace SampleShell
