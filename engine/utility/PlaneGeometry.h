// Small geometry functions in the ground plane.
#pragma once

#include "base/EVec2.h"

// Whether p lies to the right of the line from a to b: (p - a) x (b - a) < 0 in the plane's sense.
bool IsOnRightOf(EVec2 p, EVec2 a, EVec2 b);
// Whether the rectangle [rectMin, rectMax] touches the arc of directions from centre within
// halfAngle (radians) of direction: true when the centre is inside the rectangle, or when corners
// in front of the centre lie inside both edges of the arc.
bool IsRectTouchingArc(EVec2 centre, EVec2 direction, float halfAngle, EVec2 rectMin,
                       EVec2 rectMax);
// How often n (as unsigned) can be halved before it is at most 1: 0 for 0 and 1, 10 for 1024.
int log2down(int n);
