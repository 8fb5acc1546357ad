// The sample set's loading screen: the dataset "LoadingScreen" that the game references at
// start-up, holding the pictures the loading screen draws, each a texture and an alpha-blended
// shader of the same name:
// - "BACKGROUND_LOAD_SCREEN": a small dark-blue picture, lighter towards the bottom, stretched over
//   the whole screen;
// - the icon's sixteen frames "Load_Screen00011" ... "Load_Screen001616": sixteen dots on a ring,
//   frame n lighting dot n brightest and the three before it fading, so the light runs round as
//   the frames follow each other.
// The textures hold their rows from the bottom of the picture up, as the loading screen maps them
// (the first row at the bottom of the screen). They come before the shaders in the dataset, so
// each shader finds its texture loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SampleResource;

// The dataset's name, as the loading screen references it.
constexpr const char* kSampleLoadingScreenDataset = "LoadingScreen";
constexpr const char* kSampleLoadingBackground = "BACKGROUND_LOAD_SCREEN";
constexpr int kSampleLoadingIconFrames = 16;
constexpr int kSampleLoadingIconSize = 64;

// The name of the icon's frame (0 to 15).
std::string SampleLoadingIconName(int frame);
// The icon frame's texels, RGBA row by row from the bottom (kSampleLoadingIconSize square).
std::vector<uint8_t> SampleLoadingIconTexels(int frame);

// Adds the dataset to the set.
void SampleAddLoadingScreen(std::vector<SampleResource>* out);
