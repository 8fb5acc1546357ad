// The console's internal memory as the sample run starts with it: what the game's first run
// reserves there (the three save files, the shared options file and the save banner) and the
// sample household saved into the first save slot, all written by the game's own save code through
// the platform's internal memory under virtual time, so the files hold exactly what a save writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The save banner of the sample disc ("banner_ENG.bin"): the 61,600 bytes of a full banner, its
// title and subtitle in big-endian 16-bit units at 0x20 and 0x60, the picture and icons a pattern.
std::vector<uint8_t> SampleSaveBanner();

// The save slot of the sample household: slot 1 of the memory-device menu (the port's slot 0).
constexpr int kSampleSaveSlot = 0;

// Writes the internal memory into the folder `nand` (emptied first), reading the banner from the
// data set under `disc`. False, with a message in *error when given, when anything fails.
// With familyHouse, the saved household's family lives in that house number instead of the
// sample's house 1 (whose lot the save holds all the same): a save for the game's runs on bad data.
bool WriteSampleSaveDevice(const std::string& disc, const std::string& nand, std::string* error,
                           int familyHouse = 1);
