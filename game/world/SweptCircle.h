// Swept-circle tests: a person's footprint is a circle of radius r in the ground plane, centred at
// P and moved by the step V over the step time t from 0 to 1; these functions give the first time
// at which it touches another moving circle, a point, a segment or an axis-aligned rectangle. A
// hit is accepted only when its time lies in [-0.001, 1.001], and is then clamped to [0, 1]; the
// result record is written only on a hit.
#pragma once

#include "base/EBound3.h"
#include "base/EVec2.h"

// One contact of a swept circle.
struct Intersection {
  EVec2 point;   // contact point
  EVec2 normal;  // unit contact normal, pointing against the step
  float time;    // fraction of the step at contact

  // No contact: the point and the normal are zero until a hit is copied in, so a step that ends
  // exactly at its end (time 1, never copied) reads no stale normal.
  Intersection() : point(0.0f, 0.0f), normal(0.0f, 0.0f) { Reset(); }
  // The end of the step: only earlier hits replace it.
  void Reset() { time = 1.0f; }
  // Copies other when this record's time is greater; whether it did.
  bool AssignIfCloser(const Intersection& other) {
    if (time <= other.time) return false;
    *this = other;
    return true;
  }
};

// The roots of a t^2 + b t + c = 0 in ascending order in roots[0..count); their count. A linear
// equation (a = 0) keeps its one root in the first entry.
int SolveQuadratic(float a, float b, float c, float roots[2]);

// Circle (P, r, V) against circle (Q, R, W). Circles that do not move relative to each other meet
// only when they already touch (at time 0).
bool GetCircleCircleIX(const EVec2& P, float r, const EVec2& V, const EVec2& Q, float R,
                       const EVec2& W, Intersection& result);
// Circle (P, r, V) against a fixed point.
bool GetCirclePointIX(const EVec2& P, float r, const EVec2& V, const EVec2& point,
                      Intersection& result);
// Circle (P, r, V) against the segment A -> B. One-sided, the segment is met only from the side
// its normal (E.y, -E.x) faces; two-sided, from either side. The segment's ends are not tested.
bool GetCircleSegmentIX(const EVec2& P, float r, const EVec2& V, const EVec2& A, const EVec2& B,
                        Intersection& result, bool twoSided);
// The segment test, and when it misses the two end points (each offered through AssignIfCloser);
// true when any of them hit.
bool GetCircleSegmentClosedIX(const EVec2& P, float r, const EVec2& V, const EVec2& A,
                              const EVec2& B, Intersection& result, bool twoSided);
// Circle (P, r, V) against the rectangle of the opposite corners C0 (low) and C1 (high): its four
// edges one-sided, and only when no edge was taken its four corners; whether a hit was taken.
bool GetCircleRectangleIX(const EVec2& P, float r, const EVec2& V, const EVec2& C0,
                          const EVec2& C1, Intersection& result);

// Grows the box by half a tile on both ground axes.
void ExpandBoundingBox(EBound3& box);
