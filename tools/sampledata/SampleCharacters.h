// What the sample data set gives the Tuks' looks: the appearance tables (the sample tables, whose
// torso, lower-body and shoe sets list their morph targets after their models and whose skin rows
// name the skin textures), a body-part model for every model id of the two adult age groups (the
// Larkspur Tuks'), the layer textures of every body part's casual set, the two textures the skin
// compositor falls back on, and for each adult age group and skin colour the skin dataset
// ("am_sk_light"...) holding the skin textures of that colour; and the grown-ups' shadow caster
// "SHADOW_ADULT".
#pragma once

#include <vector>

#include "tools/quickdata/AppearanceTablesWriter.h"
#include "tools/sampledata/SampleData.h"

namespace SampleCharacters {

// The appearance tables of the sample data set.
Appearance::TablesSpec Tables();
// The models, textures, shader and datasets above.
void AddResources(std::vector<SampleResource>* out);
// The name of a skin texture: type code, skin colour, position in its row ("am_skin_light_6").
std::string SkinTextureName(const std::string& typeCode, const std::string& colour, int index);

}  // namespace SampleCharacters
