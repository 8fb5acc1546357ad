// Random looks for persons the player does not make.
// PENDING(NpcTextureRandomizer): the per-species texture tables, make-up, tattoos and beards; what
// exists is RandomizeClothes: every clothing part of the current dress set takes a random set of
// that dress set, and a part that would be left nude takes its default set.
#pragma once

class RuqTukDescription;

namespace NpcTextureRandomizer {
void RandomizeClothes(RuqTukDescription* description);
}  // namespace NpcTextureRandomizer
