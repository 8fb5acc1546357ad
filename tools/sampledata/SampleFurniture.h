// The render models of the sample household's furniture: each piece a few coloured boxes standing
// on its tile, each face drawn with a lit shader ("FURN_RRGGBB") whose material is the box's colour
// shaded by the face's direction, so that the lighting of the hour and the room shows on them.
// Each piece's graphics record names its model in animation definition 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/SampleData.h"

class ObjDbNamespace;

namespace SampleFurniture {

// The model name of a piece ("FURN_BED" ...), or null for a GUID without one.
const char* ModelName(int32_t guid);
// The model file of a piece (empty for a GUID without one).
std::vector<uint8_t> Model(int32_t guid);
// The icon shader of a piece ("FURN_BED_ICON" ...), or empty for a GUID without one.
std::string IconShaderName(int32_t guid);
// The graphics record of a piece's definition: its model in animation definition 0, and its
// data-set record naming its icon.
void AddGraphics(ObjDbNamespace& ns, int16_t definitionID, int32_t guid);
// The models of every piece, the cursor marker "TRACKING_CURSOR", their shaders and the pieces'
// icons.
void AddResources(std::vector<SampleResource>* out);

}  // namespace SampleFurniture
