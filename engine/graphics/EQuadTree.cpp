/*
 * Places strip sets in a tree of ground cells, answers ray and visibility queries from it, and
 * compares and tests single triangles. Strip sets are placed from the root first, which gives each
 * leaf its actual box; UpdateActualBoundingBox then carries those boxes up to the inner nodes. The
 * queries walk down from the root and drop a whole branch as soon as its actual box misses, so
 * they depend on that order. The hit records name a triangle by indices into a model, and the ray
 * test at the end works on bare corners.
 */
#include "engine/graphics/EQuadTree.h"

#include <cmath>

#include "engine/graphics/ERModel.h"
#include "engine/graphics/ESubModel.h"
#include "engine/graphics/EWindow.h"

namespace {

// Gives new nodes an inverted box, min above max, so that the first corners added to it become its
// extent.
constexpr float kQuadTreeFloatMax = 3.40282e+38f;

}  // namespace

// ---- quad trees -----------------------------------------------------------------------------

EQuadTree::EQuadTree(const EVec3& minimum, const EVec3& maximum)
    : m_cell(minimum, maximum), m_actual(EVec3(kQuadTreeFloatMax), EVec3(-kQuadTreeFloatMax)) {}

// Links upwards only: the caller has to store the node in the parent's m_children, which owns it.
// The parent must not be null, because its level is read here.
EQuadTree::EQuadTree(EQuadTree* parent, eQuadrants q)
    : m_actual(EVec3(kQuadTreeFloatMax), EVec3(-kQuadTreeFloatMax)),
      m_parent(parent),
      m_level(parent->m_level + 1),
      m_quadrant(q) {
  SetupBoundingBoxFromParent();
}

EQuadTree::~EQuadTree() {
  // Only nodes are deleted; the strip sets they point to belong to someone else.
  for (EQuadTree*& child : m_children) {
    delete child;
    child = nullptr;
  }
}

EBound3 EQuadTree::GetChildBoundingBox(eQuadrants q) const {
  const EVec3& lo = m_cell.min;
  const EVec3& hi = m_cell.max;
  const float xm = (lo.x + hi.x) * 0.5f;
  const float ym = (lo.y + hi.y) * 0.5f;
  // For a cell of 0..8 by 0..4 the middle is (4, 2), and quadrant 1, right and top, becomes 4..8
  // by 2..4.
  const bool right = q == kQuadrant1 || q == kQuadrant2;
  const bool top = q == kQuadrant0 || q == kQuadrant1;
  return EBound3(EVec3(right ? xm : lo.x, top ? ym : lo.y, lo.z),
                 EVec3(right ? hi.x : xm, top ? hi.y : ym, hi.z));
}

void EQuadTree::SetupBoundingBoxFromParent() {
  if (m_parent != nullptr) m_cell = m_parent->GetChildBoundingBox(m_quadrant);
}

void EQuadTree::SetQuadTreeSMS(ESubModelShader* sms) {
  if (sms == nullptr) return;
  const uint32_t level = sms->GetQuadTreeLevel();
  EQuadTree* holder = nullptr;
  if (level == 0) {
    holder = this;
  } else {
    const int32_t q = sms->GetQuadrant();
    // Checked before q is used as an index into m_children.
    if (level > kMaxLevel || q < 0 || q > 3) return;
    // Finds the node one level above the authored one by the box's centre; the authored quadrant,
    // not the centre, then picks the child.
    EQuadTree* parent = ComputeParentForSMS(sms->GetAuthoredBox(), level - 1);
    if (parent == nullptr) return;
    // A node already in this place goes, together with all below it, because the new one takes
    // over its pointer.
    delete parent->m_children[q];
    parent->m_children[q] = new EQuadTree(parent, eQuadrants(q));
    holder = parent->m_children[q];
  }
  holder->SetSubModelShader(sms);
  holder->SetActualBoundingBoxFromSMS();
}

// Goes down one level per call until m_level equals the level asked for. Quadrants are tried from
// 0 to 3, and the first that yields a node wins.
EQuadTree* EQuadTree::ComputeParentForSMS(const EBound3& box, unsigned int level) {
  const EVec3 centre = box.Center();
  if (uint32_t(m_level) == level) return m_cell.Overlap2D(centre) ? this : nullptr;
  if (uint32_t(m_level) > level || !m_cell.Overlap2D(centre)) return nullptr;
  for (int q = 0; q < 4; ++q) {
    if (m_children[q] == nullptr) {
      // A missing child is created only if its cell holds the centre, so no nodes grow beside the
      // path.
      if (!GetChildBoundingBox(eQuadrants(q)).Overlap2D(centre)) continue;
      m_children[q] = new EQuadTree(this, eQuadrants(q));
    }
    if (EQuadTree* found = m_children[q]->ComputeParentForSMS(box, level)) return found;
  }
  return nullptr;
}

// The fraction is relative to the cell, the offset is a distance from its centre. With a cell of
// 0..100, fraction 0.5 and offset 10, the box runs from 50 + 10 - 25 = 35 to 85. Its z range
// ignores the cell's.
void EQuadTree::SetActualBoundingBoxFromSMS() {
  if (m_sms == nullptr) return;
  const EVec3 c = m_cell.Center();
  const EVec2 fraction = m_sms->GetCellSizeFraction();
  const EVec2& offset = m_sms->GetCellOffset();
  const float sx = m_cell.Width() * fraction.x;
  const float sy = m_cell.Height() * fraction.y;
  m_actual.min.Set(c.x + offset.x - sx / 2.0f, c.y + offset.y - sy / 2.0f, -kActualBBZHeight);
  m_actual.max.Set(c.x + offset.x + sx / 2.0f, c.y + offset.y + sy / 2.0f, kActualBBZHeight);
}

void EQuadTree::UpdateActualBoundingBox() {
  // A leaf's box was set when it was placed and must not be changed here.
  if (m_sms != nullptr) return;
  for (EQuadTree* child : m_children) {
    if (child == nullptr) continue;
    child->UpdateActualBoundingBox();
    m_actual += child->m_actual.min;
    m_actual += child->m_actual.max;
  }
}

void EQuadTree::GetSMSListForRayIntersection(const EVec3& origin, const EVec3& direction,
                                             TArray<ESubModelShader*>& out) const {
  float t = 0.0f;
  EVec3 hit(0.0f, 0.0f, 0.0f);
  // Only the yes or no is used; t and hit are thrown away, so the list comes in tree order, not by
  // distance.
  if (!m_actual.IntersectRay(origin, direction, t, hit)) return;
  if (m_sms != nullptr) {
    out.Add(m_sms);
    return;
  }
  for (const EQuadTree* child : m_children)
    if (child != nullptr) child->GetSMSListForRayIntersection(origin, direction, out);
}

void EQuadTree::GetSMSListForRayIntersection2D(EVec3 point, TArray<ESubModelShader*>& out) const {
  if (!m_actual.Overlap2D(point)) return;
  if (m_sms != nullptr) {
    out.Add(m_sms);
    return;
  }
  for (const EQuadTree* child : m_children)
    if (child != nullptr) child->GetSMSListForRayIntersection2D(point, out);
}

void EQuadTree::GetSMSListForFrustumVisibility(E3DWindow* window, TArray<unsigned int>& out,
                                               TArray<EBound3>* boxes) const {
  // A null window switches the test off, and the whole tree is listed.
  if (window != nullptr && window->Test(m_actual) == 1) return;
  if (m_sms != nullptr) {
    out.Add(unsigned(m_sms->GetIndex()));
    // Added in step with out, so the same position in both arrays means the same strip set.
    if (boxes != nullptr) boxes->Add(m_actual);
    return;
  }
  for (const EQuadTree* child : m_children)
    if (child != nullptr) child->GetSMSListForFrustumVisibility(window, out, boxes);
}

void EQuadTree::GetSMSListForFrustumVisibility(E3DWindow* window, TArray<unsigned int>& out,
                                               TArray<unsigned int>& wanted,
                                               TArray<EVec3>& centres) const {
  if (window != nullptr && window->Test(m_actual) == 1) return;
  if (m_sms != nullptr) {
    const unsigned int index = unsigned(m_sms->GetIndex());
    for (int i = 0; i < wanted.GetSize(); ++i) {
      if (wanted[i] != index) continue;
      out.Add(index);
      centres.Add(m_actual.Center());
      // Stops at the first match, so an index that appears twice in wanted is still added once.
      break;
    }
    return;
  }
  for (const EQuadTree* child : m_children)
    if (child != nullptr) child->GetSMSListForFrustumVisibility(window, out, wanted, centres);
}

// ---- hit records ----------------------------------------------------------------------------

void RaycastLastHit::Reset() {
  modelId = 0xFFFFFFFFu;
  instanceIndex = -1;
  subModelIndex = -1;
  stripSetIndex = -1;
  stripIndex = -1;
  triangle = 0;
  surfaceFlags = 0;
  shaderId = 0;
  spare = 0;
  vertexFlags = 0;
  delayCount = 0;
  vector.Set(0.0f, 0.0f, kQuadTreeFloatMax);
  // A fresh record counts as valid although it names no triangle; its instance index of -1 makes
  // ExtractVertexData turn it away.
  valid = true;
}

namespace {

// The three corners of the record's triangle, or false when the model has no such triangle.
bool QuadTreeHitTriangle(const RaycastLastHit& hit, const ERModel& model, EVec3* corners) {
  const auto& subModels = model.GetSubModels();
  // Each index is checked against the model before it is used to reach the next level down.
  if (hit.subModelIndex < 0 || hit.subModelIndex >= subModels.GetSize()) return false;
  const auto& sets = subModels[hit.subModelIndex].GetStripSets();
  if (hit.stripSetIndex < 0 || hit.stripSetIndex >= sets.GetSize()) return false;
  const ESubModelShader& set = sets[hit.stripSetIndex];
  if (hit.stripIndex < 0 || hit.stripIndex >= set.GetStrips().GetSize()) return false;
  const ESMSStrip& strip = set.GetStrips()[hit.stripIndex];
  if ((set.GetFlags() & ESubModelShader::kIndexed) == 0 ||
      (set.GetFlags() & ESubModelShader::kShortData) == 0 || strip.indexData == nullptr ||
      hit.triangle < 2 || hit.triangle >= strip.indexCount)
    return false;
  // A triangle value of 5 reads entries 3, 4 and 5, which is why values below 2 are refused above.
  for (int k = 0; k < 3; ++k) corners[k] = set.EntryPosition(strip, hit.triangle - 2 + k);
  return true;
}

}  // namespace

bool RaycastLastHit::ExtractVertexData(const RaycastLastHit& a, const RaycastLastHit& b,
                                       EVec3* verticesA, EVec3* verticesB, const ERModel* model) {
  if (a.instanceIndex == -1 || b.instanceIndex == -1 || model == nullptr) return false;
  // If only b fails, verticesA has already been filled.
  return QuadTreeHitTriangle(a, *model, verticesA) && QuadTreeHitTriangle(b, *model, verticesB);
}

int RaycastLastHit::CoincidenceTest(const RaycastLastHit& a, const RaycastLastHit& b, EVec3* out,
                                    const ERModel* model) {
  if (!a.valid || !b.valid) return 0;
  EVec3 va[3] = {EVec3(0.0f), EVec3(0.0f), EVec3(0.0f)};
  EVec3 vb[3] = {EVec3(0.0f), EVec3(0.0f), EVec3(0.0f)};
  if (!ExtractVertexData(a, b, va, vb, model)) return 0;
  // Counts matching pairs: two triangles sharing an edge give 2, a triangle with three distinct
  // corners against itself gives 3. Three corners against three give at most 9.
  int count = 0;
  for (const EVec3& p : va) {
    for (const EVec3& q : vb)
      if (p == q) out[count++] = p;
  }
  return count;
}

// ---- triangles ------------------------------------------------------------------------------

bool _RayTriIntersection(const EVec3& origin, const EVec3& direction, const EVec3& A,
                         const EVec3& B, const EVec3& C, float& distance, EVec3& hitPoint,
                         bool twoSided) {
  // Between vectors, / is the cross product and * the dot product.
  const EVec3 n = (B - A) / (C - A);
  const float d = n * direction;
  // Must come before the division by d, which is near 0 here.
  if (std::fabs(d) < 1e-5f) return false;
  if (!twoSided && d > 0.0f) return false;
  const float t = (n * (A - origin)) / d;
  // Passing the best distance so far keeps the nearest hit: after a hit at 7, a triangle at 8
  // misses. The negated comparison also rejects a t that is not a number.
  if (!(t > 0.0f) || t > distance) return false;
  const EVec3 p = origin + direction * t;
  // Project on the two axes other than the normal's largest.
  const float nx = std::fabs(n.x);
  const float ny = std::fabs(n.y);
  const float nz = std::fabs(n.z);
  int i = 0;
  int j = 1;
  if (nx >= ny && nx >= nz) {
    i = 1, j = 2;
  } else if (ny >= nz) {
    i = 0, j = 2;
  }
  // Solves p - A = alpha (B - A) + beta (C - A) in the two axes kept; p is inside when neither
  // factor is negative and their sum is at most 1.
  const float pi = p[i] - A[i];
  const float pj = p[j] - A[j];
  const float bi = B[i] - A[i];
  const float bj = B[j] - A[j];
  const float ci = C[i] - A[i];
  const float cj = C[j] - A[j];
  float alpha = 0.0f;
  float beta = 0.0f;
  // Dividing by bi is not possible here, but the first equation then holds beta alone. With B - A
  // = (0, 4), C - A = (4, 0) and p - A = (1, 1), beta is 1 / 4 and alpha is 1 / 4.
  if (std::fabs(bi) < 1e-5f) {
    beta = pi / ci;
    if (!(beta >= 0.0f && beta <= 1.0f)) return false;
    alpha = (pj - beta * cj) / bj;
  } else {
    beta = (pj * bi - pi * bj) / (cj * bi - ci * bj);
    if (!(beta >= 0.0f && beta <= 1.0f)) return false;
    alpha = (pi - beta * ci) / bi;
  }
  if (!(alpha >= 0.0f) || alpha + beta > 1.0f) return false;
  // Written only on a hit, so a miss leaves the caller's distance and point as they were.
  distance = t;
  hitPoint = p;
  return true;
}
