// The sample data set that the program boots with: a disc folder holding what the engine's start-up
// opens: the global resource index with an empty index block for every resource type whose manager
// the engine starts.
#pragma once

#include <string>
#include <vector>

// The resource types listed in the sample index, in the order the engine starts their managers.
const std::vector<std::string>& SampleResourceTypes();

// Writes the data set under `root` (folders made as needed). False, with a message in *error when
// given, when a file cannot be written.
bool WriteSampleData(const std::string& root, std::string* error);
