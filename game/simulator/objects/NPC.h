// A row of the creation database's "Tuk::NPC" table: what a service Tuk (a mail carrier, a
// babysitter, a policeman...) is made of. The catalogue gives a service Tuk's selector its row by the
// name its build-file entry names; the selector's first name comes from the name key, and the Tuk's
// render instance draws the row's model in place of a dressed character model.
#pragma once

#include <cstdint>

#include "base/BE.h"

namespace Tuk {

struct NPC {
  BE<uint32_t> nameKey;   // the localised name
  BE<uint32_t> shaderId;  // the portrait
  BE<uint32_t> modelId;   // the look; 0 for none
};
static_assert(sizeof(NPC) == 12);

}  // namespace Tuk
