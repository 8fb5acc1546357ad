// Fuzz seeds for the movie loader: assembled movies packed as one input each, the image's length
// (32-bit big-endian), the image, then the constant file.
#pragma once

#include <cstdint>
#include <vector>

struct KelMovieOutput;

// A movie source with every kind of character record and control.
extern const char* const kKelMovieEveryKind;

std::vector<uint8_t> KelMoviePackInput(const KelMovieOutput& movie);
std::vector<std::vector<uint8_t>> KelMovieSeeds();
