// The sample data set that the program boots with: a disc folder holding the global resource index
// (an index block for every resource type whose manager the engine starts) and the archives of the
// resources the boot reads up to the main menu: the UI shaders, the game font with its page, the
// UI quick data, the boot's data sets and the UI bundles of the root movie and the main menu.
#pragma once

#include <string>
#include <vector>

// The resource types listed in the sample index, in the order the engine starts their managers.
const std::vector<std::string>& SampleResourceTypes();

// One resource of the set: its type, its name (its id is the name's hash) and its bytes.
struct SampleResource {
  std::string type;
  std::string name;
  std::vector<uint8_t> bytes;
};
// The resources of the set, in archive order.
std::vector<SampleResource> SampleResources();

// Writes the data set under `root` (folders made as needed). False, with a message in *error when
// given, when a file cannot be written.
bool WriteSampleData(const std::string& root, std::string* error);
