// The mood system's way to the plumb bob: the colour of a person's mood, which the plumb bob takes
// when the person is the selected one. Installed by the game; unset, moods colour nothing.
#pragma once

#include "base/EVec3.h"

class Neighbor;

struct PlumbBobColourService {
  void (*setMoodColour)(const Neighbor* person, const EVec3& colour) = nullptr;
};

PlumbBobColourService& GetPlumbBobColourService();
