// Ray casts through a submodel: its quad trees give the strip sets near the ray, whose index
// blocks give the triangles; the hit record's strip set, strip and triangle are tried first.
#include "engine/graphics/EQuadTree.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/ESubModel.h"

// The index is widened to 64 bits before it is multiplied by the component count, so a large index
// cannot wrap. Short data is fixed point with 4096 steps to the unit: a stored 6144 becomes 1.5.
EVec3 ESubModelShader::EntryPosition(const ESMSStrip& strip, uint32_t entry) const {
  const uint64_t at = uint64_t(strip.IndexAt(entry, 0)) * m_components;
  if ((m_flags & kShortData) != 0) {
    const auto* p = static_cast<const int16_t*>(strip.positions) + at;
    return EVec3(float(p[0]) / 4096.0f, float(p[1]) / 4096.0f, float(p[2]) / 4096.0f);
  }
  const auto* p = static_cast<const float*>(strip.positions) + at;
  return EVec3(p[0], p[1], p[2]);
}

// Reads the entries as a triangle strip, where each entry from the third on closes a triangle with
// the two before it. Without `firstHit` the walk goes on after a hit, handing the same `distance`
// and `hitPoint` to every test, and a later hit overwrites the record.
bool ESubModelShader::RaycastIntersectionStrip(int stripIndex, const EVec3& origin,
                                               const EVec3& direction, EVec3& hitPoint,
                                               float& distance, bool firstHit,
                                               RaycastLastHit* hit) {
  if ((m_flags & kIndexed) == 0 || stripIndex < 0 || stripIndex >= m_strips.GetSize()) return false;
  const ESMSStrip& strip = m_strips[stripIndex];
  // The load checked every entry's position index against the positions.
  if (strip.indexData == nullptr || strip.positions == nullptr || strip.indexStride == 0)
    return false;
  bool any = false;
  // Five entries give triangles 2, 3 and 4; fewer than three give none.
  for (uint32_t i = 2; i < strip.indexCount; ++i) {
    const EVec3 a = EntryPosition(strip, i - 2);
    const EVec3 b = EntryPosition(strip, i - 1);
    const EVec3 c = EntryPosition(strip, i);
    if (!_RayTriIntersection(origin, direction, a, b, c, distance, hitPoint, true)) continue;
    any = true;
    if (hit != nullptr) {
      // A triangle is named by its last entry, so recorded values start at 2 and
      // RaycastIntersectionStripLast can rebuild the triangle from i - 2, i - 1 and i.
      hit->triangle = i;
      hit->vertexFlags = strip.vertexFlags != nullptr ? strip.vertexFlags[i] : 0;
    }
    if (firstHit) return true;
  }
  return any;
}

// Retests just the recorded triangle and leaves the record as it is. False can also mean that
// there was nothing usable to retest, or that the strip holds float positions, so the caller must
// still walk the whole strip.
bool ESubModelShader::RaycastIntersectionStripLast(int stripIndex, const EVec3& origin,
                                                   const EVec3& direction, EVec3& hitPoint,
                                                   float& distance, RaycastLastHit* hit) {
  if (hit == nullptr || !hit->valid || hit->triangle == 0) return false;
  if ((m_flags & kIndexed) == 0 || (m_flags & kShortData) == 0) return false;
  if (stripIndex < 0 || stripIndex >= m_strips.GetSize()) return false;
  const ESMSStrip& strip = m_strips[stripIndex];
  // A record of another strip may name a triangle this one does not have.
  if (strip.indexData == nullptr || strip.positions == nullptr || hit->triangle < 2 ||
      hit->triangle >= strip.indexCount)
    return false;
  const uint32_t i = hit->triangle;
  return _RayTriIntersection(origin, direction, EntryPosition(strip, i - 2),
                             EntryPosition(strip, i - 1), EntryPosition(strip, i), distance,
                             hitPoint, true);
}

// With a usable hint the order is recorded triangle, recorded strip, then the other strips. The
// hint serves only `firstHit` queries, because the others have to visit every strip anyway.
bool ESubModelShader::RaycastIntersection(const EVec3& origin, const EVec3& direction,
                                          EVec3& hitPoint, float& distance, bool firstHit,
                                          bool ignoreHint, RaycastLastHit* hit) {
  if (m_shader != nullptr && m_shader->ShouldNotIntersectWithRayCast()) return false;
  int hinted = -1;
  if (firstHit && hit != nullptr && hit->stripIndex != -1 && !ignoreHint) {
    hinted = hit->stripIndex;
    if (RaycastIntersectionStripLast(hinted, origin, direction, hitPoint, distance, hit) ||
        RaycastIntersectionStrip(hinted, origin, direction, hitPoint, distance, firstHit, hit))
      return true;
  }
  bool any = false;
  for (int i = 0; i < m_strips.GetSize(); ++i) {
    // The hinted strip has already been walked in full without a hit.
    if (i == hinted) continue;
    if (!RaycastIntersectionStrip(i, origin, direction, hitPoint, distance, firstHit, hit))
      continue;
    // Written only on a hit. A hit through the hint needs no write, since the record already names
    // that strip.
    if (hit != nullptr) hit->stripIndex = i;
    if (firstHit) return true;
    any = true;
  }
  return any;
}

bool ESubModel::RaycastIntersection(const EVec3& treeOrigin, const EVec3& origin,
                                    const EVec3& direction, EVec3& hitPoint, float& distance,
                                    bool firstHit, bool ignoreHint, RaycastLastHit* hit) {
  // A record of another submodel may name a strip set this one does not have.
  if (hit != nullptr && hit->stripSetIndex >= 0 && hit->stripSetIndex < m_stripSets.GetSize() &&
      !ignoreHint &&
      m_stripSets[hit->stripSetIndex].RaycastIntersection(origin, direction, hitPoint, distance,
                                                          firstHit, false, hit))
    return true;
  // A ray along z stays over one point in x and y, so the tree is asked with the origin alone.
  // `treeOrigin` serves only the tree queries; the triangle tests use `origin`.
  const bool vertical = direction.x == 0.0f && direction.y == 0.0f;
  bool any = false;
  for (int r = 0; r < m_quadTrees.GetSize(); ++r) {
    TArray<ESubModelShader*> candidates;
    if (vertical) {
      m_quadTrees[r].tree->GetSMSListForRayIntersection2D(treeOrigin, candidates);
    } else {
      m_quadTrees[r].tree->GetSMSListForRayIntersection(treeOrigin, direction, candidates);
    }
    for (int i = 0; i < candidates.GetSize(); ++i) {
      ESubModelShader* set = candidates[i];
      // The hint is switched off here because the recorded strip index belongs to the recorded
      // strip set, not to this candidate.
      if (!set->RaycastIntersection(origin, direction, hitPoint, distance, firstHit, true, hit))
        continue;
      // The set has filled in strip and triangle by now; this adds the set's own index and shader
      // data, so that the next query can start from it. A set without a shader records zeros.
      if (hit != nullptr) {
        hit->stripSetIndex = set->GetIndex();
        const ERShader* shader = set->GetShader();
        hit->shaderId = shader != nullptr ? shader->GetResId() : 0;
        hit->surfaceFlags = shader != nullptr && shader->GetShader() != nullptr
                                ? shader->GetShader()->GetShaderDef().m_surfaceFlags
                                : 0;
      }
      if (firstHit) return true;
      any = true;
    }
  }
  return any;
}
