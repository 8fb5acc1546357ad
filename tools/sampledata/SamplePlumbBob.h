// The plumb bob of the sample set: the diamond "ACCESSORYPLUMBBOB" that floats above the selected
// Tuk, drawn white with the lit shader "PLUMBBOB_WHITE", so that the colour of the plumb bob's
// lights (the player colour, or the Tuk's mood) is the colour it shows.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/sampledata/SampleData.h"

namespace SamplePlumbBob {

constexpr const char* kModelName = "ACCESSORYPLUMBBOB";
// The same diamond over the current person of the family-creation screen.
constexpr const char* kSelectorModelName = "DIAMOND";
constexpr const char* kShaderName = "PLUMBBOB_WHITE";
// The diamond's size: its points at its foot and crown, its girdle halfway up.
constexpr float kHeight = 0.3f;
constexpr float kHalfWidth = 0.1f;

std::vector<uint8_t> Model(const char* name = kModelName);
std::vector<uint8_t> Shader();
// The model and its shader.
void AddResources(std::vector<SampleResource>* out);

}  // namespace SamplePlumbBob
