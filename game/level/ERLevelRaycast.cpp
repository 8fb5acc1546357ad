// The level's ray casts against its outer-lot geometry and the building shells of the logical
// lots, the cached downward query and the surface kinds of a hit.
#include <cfloat>

#include "base/EBound3.h"
#include "base/EMat4.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EQuadTree.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/ESubModel.h"
#include "game/level/EIStaticModel.h"
#include "game/level/EIStaticSubModel.h"
#include "game/level/ERLevel.h"
#include "game/simulator/objects/cXShell.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/EHouse.h"

namespace {

// Casts rays against the level's geometry and the high-detail building shells of the lots, and
// classifies the surface that was hit. Each cast goes through one instance test, which checks the
// bounding box, takes the ray's start into the model's space, asks the sub-model and brings the
// hit point back to world space. The combined query tries shells first and the level's geometry
// only when no shell is hit. The downward query sits on top and keeps its last answer in the
// caller's hit record, which is therefore both input and output.
constexpr float kLargestFloat = 3.40282e+38f;
constexpr float kIntVertScale = 4096.0f;

// The render instance of a lot's shell when the shell can be cast against: it has one, its render
// data has a model and the shell is at high detail. World objects' render instances are level
// instances.
EInstance* UsableShellInstance(cXObject* object) {
  // The shell check must come before the static_cast below, which does no check of its own at run
  // time.
  if (object == nullptr || !object->IsShell()) return nullptr;
  auto* shell = static_cast<cXShell*>(object);
  auto* instance = static_cast<EInstance*>(shell->GetITukInstance());
  if (instance == nullptr) return nullptr;
  const InstanceData* data = instance->GetInstanceData();
  if (data == nullptr || data->model == nullptr || !shell->IsHighLOD()) return nullptr;
  return instance;
}

// A table of shader ids computed from its names on its first use.
template <size_t N>
bool ShaderIn(unsigned int id, const char* const (&names)[N], unsigned int (&ids)[N],
              bool& filled) {
  // ids and filled have to outlive the call and belong to one name list, so each caller keeps its
  // own static pair. Sharing a pair between lists would make the second list answer with the ids
  // of the first.
  if (!filled) {
    for (size_t i = 0; i < N; ++i) ids[i] = EResourceManager::CalcId(names[i], true);
    filled = true;
  }
  for (size_t i = 0; i < N; ++i)
    if (ids[i] == id) return true;
  return false;
}

}  // namespace

bool IsWaterShader(unsigned int shaderId) {
  static const char* const kNames[12] = {
      "GL_WaterNoAlpha01",  "GL_Water01",          "GL_Water03",        "GL_Water04",
      "GL_Water05",         "GL_WaterOcean",       "GL_WaterOceanEntry", "GL_WaterOceanBlock",
      "GL_WaterCaustics03", "GL_AcquaTiles02",     "bl_OceanWave",       "bl_Ocean"};
  static unsigned int ids[12];
  static bool filled = false;
  return ShaderIn(shaderId, kNames, ids, filled);
}

bool IsSandShader(unsigned int shaderId) {
  static const char* const kNames[4] = {"GL_BEACHSAND01", "BL_GRASSSANDA", "BL_SANDROCKA",
                                        "GL_BEACHSANDALPHA01"};
  static unsigned int ids[4];
  static bool filled = false;
  return ShaderIn(shaderId, kNames, ids, filled);
}

bool IsWetSandShader(unsigned int shaderId) {
  static const char* const kNames[3] = {"BL_SANDWETA", "BL_SANDWETROCKA", "GL_BEACHSANDWET01"};
  static unsigned int ids[3];
  static bool filled = false;
  return ShaderIn(shaderId, kNames, ids, filled);
}

int GetRaycastSurfaceType(const RaycastLastHit& hit) {
  auto* model = static_cast<ERModel*>(_modelman.GetRef(hit.modelId));
  if (model == nullptr) return kRaycastSurfaceOther;
  const auto& subModels = model->GetSubModels();
  // The indices come from an earlier hit, so they are checked against the model as it is now. An
  // index outside its array gives the "other" kind, as does a model that is not found.
  if (hit.subModelIndex < 0 || hit.subModelIndex >= subModels.GetSize()) return kRaycastSurfaceOther;
  const auto& pieces = subModels[hit.subModelIndex].GetStripSets();
  if (hit.stripSetIndex < 0 || hit.stripSetIndex >= pieces.GetSize()) return kRaycastSurfaceOther;
  const ERShader* shader = pieces[hit.stripSetIndex].GetShader();
  const unsigned int id = shader != nullptr ? shader->GetResId() : 0;
  if (IsWaterShader(id)) return kRaycastSurfaceWater;
  if (IsSandShader(id)) return kRaycastSurfaceSand;
  if (IsWetSandShader(id)) return kRaycastSurfaceWetSand;
  return kRaycastSurfaceOther;
}

// Tests one instance. On a hit it fills in the model id and sub-model index of the record;
// instanceIndex is left to the caller, since only the caller knows which array the instance came
// from.
bool ERLevel::RaycastIntersection(EInstance* instance, const EVec3& start, const EVec3& direction,
                                  EVec3& hitPoint, float& distance, bool fullSearch,
                                  RaycastLastHit* hit) {
  if (instance == nullptr) return false;
  InstanceData* data = instance->GetInstanceData();
  if (data == nullptr || data->model == nullptr) return false;
  ERModel* model = data->model;
  // The box first; its own distance and point are not kept.
  float boxDistance = distance;
  EVec3 boxPoint(0.0f, 0.0f, 0.0f);
  if (!instance->GetBounds().IntersectRay(start, direction, boxDistance, boxPoint)) return false;
  EMat4 orient;
  instance->GetOrient(orient);
  EMat4 inverse;
  if (!inverse.Invert(orient)) return false;
  const EVec3 localOrigin = inverse * start;
  EMat4* scale = model->GetScaleMatrix();
  EVec3 vertexOrigin = localOrigin;
  if (scale != nullptr) {
    EMat4 unscale;
    if (unscale.Invert(*scale)) vertexOrigin = unscale * localOrigin;
  }
  // Models with integer vertices are tested in units 4096 times as large, so a start coordinate of
  // 8192 becomes 2 here. The hit point is multiplied by the same factor on the way back.
  if (model->IsIntVerts()) vertexOrigin = vertexOrigin * (1.0f / kIntVertScale);
  auto& subModels = model->GetSubModels();
  if (subModels.GetSize() == 0) return false;
  // An instance that stands for one sub-model is tested against that one only; any other instance
  // is tested against sub-model 0.
  const int index =
      instance->GetStaticSubModel() != nullptr ? int(instance->GetStaticSubModel()->GetSubModelId()) : 0;
  if (index < 0 || index >= subModels.GetSize()) return false;
  // The sub-model works on a copy, so a miss leaves the caller's hitPoint as it was.
  EVec3 point = hitPoint;
  if (!subModels[index].RaycastIntersection(localOrigin, vertexOrigin, direction, point, distance,
                                            false, fullSearch, hit))
    return false;
  if (hit != nullptr) {
    hit->modelId = model->GetResId();
    hit->subModelIndex = index;
  }
  if (scale != nullptr) point = *scale * point;
  if (model->IsIntVerts()) point = point * kIntVertScale;
  hitPoint = orient * point;
  return true;
}

bool ERLevel::RaycastLevelIntersection(const EVec3& start, const EVec3& direction, EVec3& hitPoint,
                                       float& distance, bool, RaycastLastHit* hit) {
  if (m_instanceCount == 0) return false;
  // The incoming distance is discarded. From here on each cast receives the distance left by the
  // one before, which lets the nearest hit win whatever the order of the instances.
  distance = kLargestFloat;
  bool any = false;
  // A ray-cast list replaces the instance array completely: when nothing in the list is hit, the
  // instances are not tried. instanceIndex then counts within the list, while in the loop further
  // down it counts within m_instances.
  if (!m_rayCastSubModels.empty()) {
    for (size_t i = 0; i < m_rayCastSubModels.size(); ++i) {
      if (!RaycastIntersection(m_rayCastSubModels[i], start, direction, hitPoint, distance, true,
                               hit))
        continue;
      any = true;
      if (hit != nullptr) hit->instanceIndex = int32_t(i);
    }
    return any;
  }
  // Sky domes and unlit instances stand first in the array and are passed over. With one sky dome
  // and no unlit instances the loop starts at index 1.
  for (int i = m_skydomeCount + m_unlitCount; i < m_levelInstanceCount && i < m_instanceCount;
       ++i) {
    EInstance* instance = m_instances[size_t(i)];
    EIStaticSubModel* sub = instance != nullptr ? instance->GetStaticSubModel() : nullptr;
    if (sub == nullptr) continue;
    if (!RaycastIntersection(sub, start, direction, hitPoint, distance, true, hit)) continue;
    any = true;
    if (hit != nullptr) hit->instanceIndex = i;
  }
  return any;
}

bool ERLevel::RaycastShellIntersection(const EVec3& start, const EVec3& direction, EVec3& hitPoint,
                                       float& distance, bool, RaycastLastHit* hit) {
  if (EHouse::GetCurrentHouse() == nullptr) return false;
  distance = kLargestFloat;
  TileWorldServices* lots = cFixedWorld::GetServices();
  if (lots == nullptr) return false;
  // A vertical ray stays over one x and y, so only the lot at that position can matter. Any other
  // ray is cast against the shells of all lots.
  if (direction.x == 0.0f && direction.y == 0.0f) {
    // The lots layout takes positions in tile order: x and y exchanged.
    LogicalLot* lot = lots->GetLogicalLotPtrFromPosition(EVec2(start.y, start.x));
    if (lot == nullptr) return false;
    EInstance* shell = UsableShellInstance(lots->GetShell(lot));
    return shell != nullptr &&
           RaycastIntersection(shell, start, direction, hitPoint, distance, true, hit);
  }
  bool any = false;
  for (int i = 0; i < lots->GetNumLogicalLots(); ++i) {
    EInstance* shell = UsableShellInstance(lots->GetShell(lots->GetLogicalLotFromIndex(i)));
    if (shell != nullptr &&
        RaycastIntersection(shell, start, direction, hitPoint, distance, true, hit))
      any = true;
  }
  return any;
}

// A shell hit wins even when the ground is nearer: with a shell piece at height -2 under ground at
// 0, a ray from above returns -2 unless skipShells is set.
bool ERLevel::FindOuterLotInteresection(const EVec3& start, const EVec3& direction,
                                        EVec3& hitPoint, float& distance, RaycastLastHit* hit,
                                        bool skipShells) {
  if (!skipShells && RaycastShellIntersection(start, direction, hitPoint, distance, false, hit))
    return true;
  return RaycastLevelIntersection(start, direction, hitPoint, distance, false, hit);
}

// Casts straight down from height above the point, so a point at z 2 with height 10 starts at 12,
// and surfaces above the start are not found. z is written only for a hit; a miss leaves the
// caller's value.
bool ERLevel::FindOuterLotIntersectionDown(const EVec3& point, float height, float& z,
                                           RaycastLastHit* hit, bool skipShells) {
  EHouse* house = EHouse::GetCurrentHouse();
  if (house == nullptr) return false;
  if (hit != nullptr && hit->delayCount == 0) {
    const EVec3& cached = hit->vector;
    // The match is on exact x and y alone. The point's z, height and skipShells take no part, so a
    // record filled at (5, 7, 2) also answers for (5, 7, 30). A z of the largest float marks a
    // record that holds no answer yet.
    const bool samePoint =
        cached.x == point.x && cached.y == point.y && cached.z != kLargestFloat;
    // At the origin a record with valid cleared counts as a miss even while its z is still the
    // largest float. With valid set and that z, the ray is cast.
    const bool originMiss = cached.x == 0.0f && cached.y == 0.0f && !hit->valid &&
                            point.x == 0.0f && point.y == 0.0f;
    if (samePoint || originMiss) {
      if (hit->valid) z = cached.z;
      return hit->valid;
    }
  }
  ERLevel* level = house->GetCurrentERLevel();
  EVec3 hitPoint(0.0f, 0.0f, 0.0f);
  float distance = kLargestFloat;
  const EVec3 start(point.x, point.y, point.z + height);
  if (level != nullptr && level->FindOuterLotInteresection(start, EVec3(0.0f, 0.0f, -1.0f),
                                                           hitPoint, distance, hit, skipShells)) {
    z = hitPoint.z;
    if (hit != nullptr) {
      hit->vector = hitPoint;
      hit->valid = true;
    }
    return true;
  }
  if (hit != nullptr) {
    // The marker has to go, or the same-point test above would reject this record and cast the ray
    // again on each repeat of the miss.
    if (hit->vector.z == kLargestFloat) hit->vector.z = 0.0f;
    hit->vector.x = point.x;
    hit->vector.y = point.y;
    hit->valid = false;
  }
  return false;
}

// ---- shared vertices of two hits ------------------------------------------------------------------

namespace {

// The model of the level's instance that follows its sky domes.
const ERModel* GroundModelOf(const ERLevel& level) {
  // A level with nothing after its sky domes has no ground model. Without sky domes, instance 0
  // supplies it.
  if (level.GetSkydomeCount() < 0 || level.GetSkydomeCount() >= level.GetNumInstances())
    return nullptr;
  EInstance* instance = level.GetInstance(level.GetSkydomeCount());
  InstanceData* data = instance != nullptr ? instance->GetInstanceData() : nullptr;
  return data != nullptr ? data->model : nullptr;
}

}  // namespace

bool ERLevel::ExtractVertexData(const RaycastLastHit& a, const RaycastLastHit& b, EVec3* verticesA,
                                EVec3* verticesB) const {
  return RaycastLastHit::ExtractVertexData(a, b, verticesA, verticesB, GroundModelOf(*this));
}

// Returns how many vertices the two hit triangles share and writes them to out. Two triangles
// either side of a unit square's diagonal give 2, the ends of that diagonal. Both records are read
// against the one ground model, and the result is 0 when there is none.
int ERLevel::CoincidenceTest(const RaycastLastHit& a, const RaycastLastHit& b, EVec3* out) const {
  return RaycastLastHit::CoincidenceTest(a, b, out, GroundModelOf(*this));
}
