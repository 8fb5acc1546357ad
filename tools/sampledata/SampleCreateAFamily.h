// The family-creation screen's movie "CF1" of the sample set: the household's list on the left
// (each person by name, "add a person" while fewer than six, "done"), and the two choices of the
// chosen item beside it. The remote's cross moves the highlight, A chooses, B goes back (at the top
// level: the question whether to leave for the main menu).
#pragma once

#include <string>
#include <vector>

struct SampleResource;

// The movie's source in tools/kelmovie's assembler language.
std::string SampleCreateAFamilyMovieSource();
// The relations screen "RSC": the Tuks and "continue" in a list, the grid of relation kinds
// against the Tuks beside it; the cross moves, A chooses, B goes back.
std::string SampleRelationsMovieSource();
// The person-from-parents screen "GEN": rows of candidate fathers and mothers, the baby's gender
// and age, make and done; the cross moves, A chooses, B leaves.
std::string SampleGeneticsMovieSource();
// Adds the "CF1", "RSC" and "GEN" bundles to the set, and the grown-ups' standing idles of the
// creation room (the rest pose on the adults' skeleton), and the creation room "RUQ_BACKGROUND"
// (the outdoor level's sky dome and ground).
void SampleAddCreateAFamily(std::vector<SampleResource>* out);
