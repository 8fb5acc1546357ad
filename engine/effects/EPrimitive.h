// Debug drawing straight into a render context: spheres, wire spheres and circles, boxes, arrows
// and line strips of EGEVert vertices. Colours are given with 1.0 as the context's full intensity:
// each channel is multiplied by 128 and held to 0..255, so values up to about 2 brighten.
#pragma once

#include <vector>

#include "base/EVec3.h"
#include "base/EVec4.h"

class EBound3;
class EBoundSphere;
class ERC;
struct EGEVert;

namespace EPrimitive {

// The vertex colour of a colour: channel x 128, held to 0..255, truncated.
void SetVertexColour(EGEVert& vertex, const EVec4& colour);

// `bands` latitude bands from pole to pole, each a strip of 2 (bands + 1) vertices around.
void Sphere(ERC* rc, const EBoundSphere& sphere, EVec4 colour, int bands, int uScale, int vScale);
// `rings` circles about each axis, between (not on) the poles.
void WireSphere(ERC* rc, const EBoundSphere& sphere, EVec4 colour, int segments, int rings);
// A closed line strip of segments + 1 vertices about the axis (0 x, 1 y, 2 z): of the two other
// components, the first takes the sine and the second the cosine.
void WireCircle(ERC* rc, float radius, int axis, EVec4 colour, int segments, EVec3 centre);
// The box as two strips of 12 and 4 vertices (five faces, then the top).
void Cube(ERC* rc, const EBound3& box, const EVec4& colour);
// An arrow from `from` to `to` with a head of `headSize`.
void Vector(ERC* rc, const EVec3& from, const EVec3& to, float headSize, const EVec4& colour);
void LineStrips(ERC* rc, const std::vector<EVec3>& points, const EVec4& colour);

}  // namespace EPrimitive
