// The sprites of the sample set that float over the Tuks: the thought balloons behind (a white
// cloud, a red one for a desperate need, a blue one), the motive icons of icon group 3 (a
// coloured disc each), the default sprite "SHD_____" (three dots, a thought), the seven-segment
// digits of the number sprites and the 3D skill meter "SKILLMETER" (a fill column inside a
// glassy shell).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/quickdata/GameTablesWriter.h"
#include "tools/sampledata/SampleData.h"

namespace SampleSprites {

// The balloon sprites of the three balloon types (icon group 1) and the first motive icon
// (icon group 3).
constexpr uint32_t kFirstBalloonSprite = 100;
constexpr uint32_t kFirstMotiveIcon = 200;
constexpr int kMotiveIcons = 13;
// Where the balloons and icons float: above the Tuk's anchor bone (the sample skeleton's head),
// clear of the head.
constexpr float kBalloonHeight = 0.55f;

// The sprite-table rows of the balloons and icons.
std::vector<GameTables::SpriteSpec> Rows();
// The skill meter: submodel 0 the fill column, 1 the shell.
std::vector<uint8_t> SkillMeterModel();
// Textures, shaders and the meter's model.
void AddResources(std::vector<SampleResource>* out);

}  // namespace SampleSprites
