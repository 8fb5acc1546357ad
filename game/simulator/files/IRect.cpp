/*
 * Edge arithmetic and overlap tests for the simulation's half-open rectangles. The tests rest on
 * strict comparisons, so rectangles that only share an edge do not overlap.
 */
#include "game/simulator/files/IRect.h"

void IRect::Inflate(int32_t dx, int32_t dy) {
  left -= dx;
  right += dx;
  top -= dy;
  bottom += dy;
}

void IRect::Offset(int32_t dx, int32_t dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

bool IRect::IsEmpty() const { return !(top < bottom && left < right); }

bool IRect::IsContained(const IRect* outer) const {
  return left >= outer->left && top >= outer->top && right <= outer->right &&
         bottom <= outer->bottom;
}

bool IRect::Intersect(const IRect* a, const IRect* b) {
  // An empty rectangle lying inside the other would pass the edge tests below: zero width at x = 5
  // inside 0 to 10 gives 5 < 10.
  const bool disjointEmpty =
      (a->IsEmpty() && a->IsContained(b)) || (b->IsEmpty() && b->IsContained(a));
  // q has the larger top and r the larger left (a on a tie); p and s are the others.
  const IRect* q = b->top > a->top ? b : a;
  const IRect* p = q == a ? b : a;
  const IRect* r = b->left > a->left ? b : a;
  const IRect* s = r == a ? b : a;
  if (!disjointEmpty && q->top < p->bottom && r->left < s->right) {
    // Both far edges are computed before any edge is stored, so this rectangle may itself be a or
    // b.
    const int32_t newBottom = a->bottom < b->bottom ? a->bottom : b->bottom;
    const int32_t newRight = a->right < b->right ? a->right : b->right;
    top = q->top;
    left = r->left;
    bottom = newBottom;
    right = newRight;
    return true;
  }
  top = left = bottom = right = 0;
  return false;
}

bool IRect::PointIn(IPoint p) const {
  return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
}
