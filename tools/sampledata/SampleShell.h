// The sample lot's building shell: a one-story shell model built round the two sample rooms, so
// that the house shows its walls from outside as well as inside. Its slab is a foundation band
// round the rooms; its exterior the outer faces of the walls and the tops of every wall; its
// interior one face on every wall of the rooms' tile grid (with the base band under it) and a
// painting on the second room's back wall.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/sampledata/SampleData.h"

class ObjDbNamespace;

namespace SampleShell {

constexpr int32_t kShellGuid = 0x53480110;
constexpr const char* kModelName = "SHELL_COTTAGE";
// The shell stands just outside the rooms' y - 1 wall, half way along it (world tile, direction
// 0): the 16-bit positions of its model reach only 8 tiles from it, and the tile is off the Tuks'
// ways inside the house.
constexpr int kShellX = 14, kShellY = 11;

// The shell's definition (a building shell, kind 10, with its model) in the namespace.
void AddDefinition(ObjDbNamespace& ns, int16_t definitionID);
// The shell model and its shaders.
void AddResources(std::vector<SampleResource>* out);
std::vector<uint8_t> ShellModel();

}  // namespace SampleShell
