// Welding of body-part models: the open edges of a Tuk's head, body, hands and feet meet, and
// every cluster of coincident vertices on both sides is moved to one position with one normal so
// that no seam shows. Each model's vertices are indexed by their coordinate on the first model's
// longest axis, so that only vertices within the tolerance along that axis are compared.
#include <cmath>
#include <vector>

#include "base/EFloatTree.h"
#include "base/memory/EAllocGroup.h"
#include "engine/graphics/ERModel.h"

namespace {

// One vertex taking part: its position (three 16-bit values or three floats) and normal (three
// signed bytes, null when the strip has none) inside the strip's streams.
struct EWeldVert {
  void* position;
  int8_t* normal;
  bool welded;
};

using WeldTree = TFloatTree<EWeldVert*>;

EVec3 GetWeldPos(const EWeldVert* v, bool intVerts) {
  if (intVerts) {
    const auto* p = static_cast<const int16_t*>(v->position);
    return EVec3(float(p[0]), float(p[1]), float(p[2]));
  }
  const auto* p = static_cast<const float*>(v->position);
  return EVec3(p[0], p[1], p[2]);
}

// Rounded half away from zero and held inside the 16-bit range.
int16_t WeldFixed(float value) {
  const float rounded = value >= 0.0f ? value + 0.5f : value - 0.5f;
  if (!(rounded == rounded)) return 0;
  if (rounded >= 32767.0f) return 32767;
  if (rounded <= -32768.0f) return -32768;
  return int16_t(rounded);
}

void SetWeldPos(EWeldVert* v, const EVec3& p, bool intVerts) {
  if (intVerts) {
    auto* q = static_cast<int16_t*>(v->position);
    for (int i = 0; i < 3; ++i) q[i] = WeldFixed(p[i]);
  } else {
    auto* q = static_cast<float*>(v->position);
    for (int i = 0; i < 3; ++i) q[i] = p[i];
  }
}

// Every vertex of the model, in submodel, strip set, strip and vertex order, as records of the
// group, indexed in the tree by their coordinate on the axis. Strip sets whose positions are not
// of the layout the first model gives (16-bit for integer vertices, else floats) are left out:
// they would be read past their end.
void CollectWeldVerts(ERModel& model, bool intVerts, int axis, EAllocGroup& group, WeldTree& tree,
                      std::vector<EWeldVert*>& order) {
  auto& subModels = model.GetSubModels();
  for (int m = 0; m < subModels.GetSize(); ++m) {
    auto& sets = subModels[m].GetStripSets();
    for (int s = 0; s < sets.GetSize(); ++s) {
      ESubModelShader& set = sets[s];
      const bool shortData = (set.GetFlags() & ESubModelShader::kShortData) != 0;
      if (shortData != intVerts) continue;
      const uint32_t components = set.GetComponents();
      const uint32_t valueBytes = shortData ? 2 : 4;
      auto& strips = const_cast<TArray<ESMSStrip, TArrayERModelAllocator>&>(set.GetStrips());
      for (int t = 0; t < strips.GetSize(); ++t) {
        ESMSStrip& strip = strips[t];
        if (strip.positions == nullptr) continue;
        for (uint32_t v = 0; v < strip.positionCount; ++v) {
          auto* record = static_cast<EWeldVert*>(group.Alloc(sizeof(EWeldVert), 32));
          if (record == nullptr) return;
          record->position =
              static_cast<uint8_t*>(strip.positions) + uint64_t(v) * components * valueBytes;
          // A normal stream shorter than the positions has no normal for the later vertices.
          record->normal = strip.normals != nullptr && v < strip.normalCount
                               ? strip.normals + uint64_t(v) * components
                               : nullptr;
          record->welded = false;
          tree.Insert(GetWeldPos(record, intVerts)[axis], record, true);
          order.push_back(record);
        }
      }
    }
  }
}

// Calls visit(record, position) for every unwelded record of the tree within the tolerance of p,
// walking out from a probe at p's key.
template <class Visit>
void ForWeldNeighbours(WeldTree& tree, const EVec3& p, int axis, float tol, float tolSq,
                       bool intVerts, Visit visit) {
  const float k = p[axis];
  WeldTree::Position probe = tree.Insert(k, nullptr, true);
  if (probe == nullptr) return;
  auto consider = [&](WeldTree::Position n) {
    EWeldVert* record = WeldTree::GetValue(n);
    if (record == nullptr || record->welded) return;
    const EVec3 q = GetWeldPos(record, intVerts);
    if ((q - p).MagSq() < tolSq) visit(record, q);
  };
  for (auto n = tree.Last(probe); n != nullptr && k - WeldTree::GetKey(n) <= tol; n = tree.Last(n))
    consider(n);
  for (auto n = tree.Next(probe); n != nullptr && WeldTree::GetKey(n) - k <= tol; n = tree.Next(n))
    consider(n);
  tree.Remove(probe);
}

}  // namespace

void ERModel::WeldSharedVerts(ERModel* other, float tolerance) {
  if (other == nullptr || !IsWeldable() || !other->IsWeldable()) return;
  // A scale of 0 would make the tolerance infinite and weld everything: it counts as 1, as it
  // does for the scale matrix.
  const float scale = m_scale == 0.0f ? 1.0f : m_scale;
  const float tol = tolerance / scale;
  const float tolSq = tol * tol;
  const EVec3 extent = m_boundBox.max - m_boundBox.min;
  int axis = 2;
  if (extent.x >= extent.y && extent.x >= extent.z) {
    axis = 0;
  } else if (extent.y >= extent.z) {
    axis = 1;
  }
  const bool intVerts = IsIntVerts();

  EAllocGroup group(4096);
  WeldTree trees[2];
  std::vector<EWeldVert*> order[2];
  CollectWeldVerts(*this, intVerts, axis, group, trees[0], order[0]);
  CollectWeldVerts(*other, intVerts, axis, group, trees[1], order[1]);

  for (EWeldVert* vertex : order[1]) {
    const EVec3 p = GetWeldPos(vertex, intVerts);
    EVec3 sum[2] = {EVec3(0.0f), EVec3(0.0f)};
    EVec3 normalSum(0.0f);
    int count[2] = {0, 0};
    for (int m = 0; m < 2; ++m) {
      ForWeldNeighbours(trees[m], p, axis, tol, tolSq, intVerts,
                        [&](EWeldVert* record, const EVec3& q) {
                          sum[m] += q;
                          ++count[m];
                          if (m == 0 && record->normal != nullptr) {
                            EVec3 n(0.0f);
                            n.FromS8s(record->normal);
                            normalSum += n;
                          }
                        });
      if (count[0] == 0) break;
    }
    if (count[0] == 0 || count[1] == 0) continue;
    const EVec3 common = (sum[0] / float(count[0]) + sum[1] / float(count[1])) * 0.5f;
    EVec3 normal = normalSum / float(count[0]);
    normal.Normalize();
    for (int m = 0; m < 2; ++m) {
      ForWeldNeighbours(trees[m], p, axis, tol, tolSq, intVerts,
                        [&](EWeldVert* record, const EVec3&) {
                          SetWeldPos(record, common, intVerts);
                          if (record->normal != nullptr) normal.ToS8s(record->normal);
                          record->welded = true;
                        });
    }
  }
  trees[0].RemoveAll();
  trees[1].RemoveAll();
  group.DeallocateAll();
}
