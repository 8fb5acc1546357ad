// House-shell recipes (the body of a binary resource) as the recipe reader and the header-only
// read take them.
#include "engine/resource/ERBinary.h"
#include "fuzz/FuzzFile.h"
#include "ui/targets/buildbuy/HUTIO.h"

// Loads the input as a binary resource, then gives the same body to the full recipe reader and to
// the header-only read. The outcomes, element counts, dimensions and object guids are gathered
// into one list of numbers as the result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    ERBinary binary;
    const bool loaded = binary.Load(&file, length);
    HutRecipe recipe;
    // The load's outcome is recorded but not tested, so both readers also meet a binary that
    // failed to load.
    const bool read = HUTIO::ReadHutRecipe(recipe, &binary);
    HRHeader header;
    const bool header_only = HUTIO::TryReadHutHeaderOnly(
        header, static_cast<const uint8_t*>(binary.GetData()), binary.GetDataSize());
    // Going through uint32_t keeps a negative value to 32 bits: -1 is stored as 4294967295.
    FuzzResult r = {loaded,
                    read,
                    header_only,
                    recipe.floors.size(),
                    recipe.walls.size(),
                    recipe.objects.size(),
                    recipe.objectFloors.size(),
                    recipe.footprint.size(),
                    uint64_t(uint32_t(recipe.width)),
                    uint64_t(uint32_t(recipe.height)),
                    uint64_t(uint32_t(recipe.depth)),
                    uint64_t(uint32_t(recipe.header.size)),
                    uint64_t(uint32_t(header.price))};
    for (const HRObjectRecord& object : recipe.objects) r.push_back(object.guid);
    return r;
  });
  return 0;
}
