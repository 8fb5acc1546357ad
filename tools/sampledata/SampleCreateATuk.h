// The person-creation screen's movie "CS1" of the sample set: the top-level menu on the left
// (basics, hair, looks, clothes, done), the chosen item's list beside it, and at the bottom right
// the person's first and last name with the open panel's line: the basic-information panel makes a
// random person on A, the lifetime-wish panel moves between four wishes and chooses one on A, the
// traits panel moves over its eight category entries (custom, the six archetypes, random) and gives
// that set on A, the body panel moves between its two sliders and moves one on A, the clothing,
// face and hair-colour panels move over their first page of items and choose one on A, and the
// done panel confirms the person on A. The remote's cross moves the highlight, A chooses, B goes
// back (at the top level: the question whether to leave).
#pragma once

#include <string>
#include <vector>

struct SampleResource;

std::string SampleCreateATukMovieSource();
// Adds the "CS1" bundle to the set.
void SampleAddCreateATuk(std::vector<SampleResource>* out);
