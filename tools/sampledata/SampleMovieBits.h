// What the sample set's screen movies share: pieces of tools/kelmovie's assembler language that
// talk to the game (its "extern" object), set variables and members and call the movie's own
// functions, and the bundle a screen movie ships in.
#pragma once

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"

struct SampleResource;

// Pushes the game's answer for `name`.
std::string SampleGetExtern(const std::string& name);
// Sets the game's variable `name` to what `value` pushes.
std::string SampleSetExtern(const std::string& name, const std::string& value);
// Calls the movie's function without arguments and drops its result.
std::string SampleCall(const std::string& function);
// Sets the variable to what `value` pushes.
std::string SampleSet(const std::string& variable, const std::string& value);
// Sets the member of the clip held in the variable `clip` to what `value` pushes.
std::string SampleSetMember(const std::string& clip, const std::string& member,
                            const std::string& value);

// Assembles the movie and adds the UI bundle `name` (the movie, its constants and its geometry)
// to the set. A source the assembler refuses gives empty bytes, which the set's writer reports.
void SampleAddMovieBundle(std::vector<SampleResource>* out, const std::string& name,
                          const std::string& source, const std::vector<KelGeoEntry>& geometry);
