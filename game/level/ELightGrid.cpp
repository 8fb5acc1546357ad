/*
 * Files a list of lights into one record per lighting group and answers lighting queries from
 * those records. Update either rebuilds, which files the lights, evaluates them and ranks point
 * lights at the registered vertices, or just re-evaluates the lights already filed. Point lights
 * share one flat array in which a group owns the run pointFirst to pointEnd - 1; vertices store
 * indices into that array, so a stored index has meaning only until the next rebuild. Rooms must
 * be registered at vertices before the rebuild that is to fill their lists.
 */
#include "game/level/ELightGrid.h"

#include "game/level/EILight.h"

// Static, so GetLightsAtLocation can return a reference even where the group has no list.
const std::vector<int16_t> ELightGrid::m_lightVertexDummy;

namespace {

// Channels are clamped separately, so (3, -1, 1) becomes (2, 0, 1) and the hue may shift.
void ClampGridColour(EVec3& c) {
  for (int i = 0; i < 3; ++i) c[i] = c[i] < 0.0f ? 0.0f : (c[i] > 2.0f ? 2.0f : c[i]);
}

int GridLightingGroupOf(EILight* light) {
  short room = 0, group = 0;
  light->GetLocationId(room, group);
  return group;
}

}  // namespace

// ---- RoomData ------------------------------------------------------------------------------------

void ELightGrid::RoomData::Flush() {
  ambient.Clear();
  for (LightData& d : dirLights) d.Clear();
  dirCount = 0;
  // First equal to end is an empty run, so a search over a flushed room visits nothing.
  pointFirst = pointEnd = kFirstPointLight;
}

void ELightGrid::RoomData::EvaluateAmbientAndDirectionalLights() {
  EVec3 dir, pos;
  float range = 0.0f;
  if (ambient.light != nullptr)
    ambient.light->LightingParameters(dir, range, pos, ambient.colour);
  for (int i = 0; i < dirCount; ++i) {
    LightData& d = dirLights[i];
    if (d.light == nullptr) continue;
    // The direction goes into d.position, where the queries read it back; pos is scratch here.
    d.light->LightingParameters(d.position, d.range, pos, d.colour);
  }
}

void ELightGrid::RoomData::CopyAmbientAndDirectionalLights(ELights& lights) const {
  lights.ambient.colour = ambient.light != nullptr ? ambient.colour : EVec3(0.0f);
  lights.numDirLights = 0;
  for (int i = 0; i < dirCount && i < ELights::kMaxDirLights; ++i) {
    lights.dir[i].colour = dirLights[i].colour;
    lights.dir[i].direction = dirLights[i].position;
    ++lights.numDirLights;
  }
}

int ELightGrid::RoomData::GetStrongestDirectionalLightIndex() const {
  int best = -1;
  // Starting below zero lets a light of intensity 0 still be chosen over none.
  float strongest = -10.0f;
  for (int i = 0; i < dirCount; ++i) {
    if (dirLights[i].light == nullptr) continue;
    const float intensity = dirLights[i].light->GetIntensity();
    if (intensity > strongest) {
      strongest = intensity;
      best = i;
    }
  }
  return best;
}

// An insertion into a list kept in falling order. The caller passes weights already sorted or
// freshly constructed: the default -1 loses even to a light of range 0, whose weight is 0. Height
// is ignored; range 2 at distance 2 gives 4 / 4 = 1.
void ELightGrid::RoomData::FindClosestLights(const EVec3& pos, int first, int end,
                                             const LightData* lights, LightWeight* weights,
                                             int count) {
  for (int j = first; j < end; ++j) {
    const LightData& l = lights[j];
    const float dx = pos.x - l.position.x;
    const float dy = pos.y - l.position.y;
    float d2 = dx * dx + dy * dy;
    // Avoids dividing by zero for a light straight above the point; range 1 then weighs 10000.
    if (d2 == 0.0f) d2 = 0.0001f;
    const float w = l.range * l.range / d2;
    for (int k = 0; k < count; ++k) {
      // The strict comparison keeps the earlier light ahead among equals.
      if (weights[k].weight < w) {
        // Shifting runs from the end so that no entry is overwritten before it is copied; the
        // weakest drops out.
        for (int m = count - 1; m > k; --m) weights[m] = weights[m - 1];
        weights[k].index = int16_t(j);
        weights[k].weight = w;
        // Without this the light would be inserted again, as the entry just shifted down is weaker
        // too.
        break;
      }
    }
  }
}

// ---- the grid ------------------------------------------------------------------------------------

ELightGrid::ELightGrid() : m_vertices(size_t(kGridSize * kGridSize)) { Flush(); }

ELightGrid::~ELightGrid() = default;

// Also drops the room registrations, so the rooms must be added again afterwards. The outer-lot
// set keeps its last values.
void ELightGrid::Flush() {
  for (VertexData& v : m_vertices) v.groups.clear();
  for (RoomData& r : m_rooms) r.Flush();
  m_roomCount = 0;
  m_pointFirst = m_pointEnd = kFirstPointLight;
  m_outdated = true;
}

void ELightGrid::AddRoomToVertex(int room, int x, int y) {
  // Negative vertices are outside the grid as much as those above 64.
  if (room == 0 || x < 0 || y < 0 || x >= kGridSize || y >= kGridSize) return;
  // Indexing creates the room's entry if needed. Registering a room again empties its list until
  // the rebuild requested below.
  m_vertices[size_t(x * kGridSize + y)].groups[room].clear();
  m_outdated = true;
}

void ELightGrid::Update(const TNodeList<EILight*>& lights, int roomCount) {
  if (m_outdated || EILight::HaveLightsChanged()) {
    Rebuild(lights, roomCount);
  } else {
    EvaluateLights();
  }
}

void ELightGrid::Rebuild(const TNodeList<EILight*>& lights, int roomCount) {
  m_outdated = false;
  EILight::SetHaveLightsChanged(false);
  if (lights.IsEmpty() || roomCount <= 0) return;
  // Only as many groups as there are records are evaluated.
  const int n = roomCount < kMaxRooms ? roomCount : kMaxRooms;
  // Needs the old m_pointEnd, so it comes before the reset.
  for (int i = m_pointFirst; i < m_pointEnd; ++i) m_lights[i].Clear();
  m_pointEnd = kFirstPointLight;
  m_roomCount = n;
  for (int g = 0; g < n; ++g) {
    RoomData& room = m_rooms[g];
    room.Flush();
    // Groups are filed in turn, which keeps each run contiguous: two point lights in group 0 and
    // three in group 1 give 256 to 257 and 258 to 260.
    room.pointFirst = m_pointEnd;
    for (ENodeList::Position p = lights.Head(); p != nullptr; p = lights.Next(p)) {
      EILight* light = TNodeList<EILight*>::GetData(p);
      // The list is walked once per group, so a light whose group is n or more is never filed.
      if (light == nullptr || GridLightingGroupOf(light) != g) continue;
      switch (light->GetLightType()) {
        case EILight::kAmbient:
          // The last ambient light in the list wins.
          room.ambient.light = light;
          break;
        case EILight::kDirectional:
          if (room.dirCount < kMaxDirLights) room.dirLights[room.dirCount++].light = light;
          break;
        case EILight::kPoint:
          // All groups share these 256 records; once they are full, further point lights are
          // dropped, so higher groups go short first.
          if (m_pointEnd < kMaxLights) m_lights[m_pointEnd++].light = light;
          break;
        default:
          break;
      }
    }
    room.pointEnd = m_pointEnd;
    EvaluatePointLights(room.pointFirst, room.pointEnd);
    room.EvaluateAmbientAndDirectionalLights();
  }
  // Ranking reads positions and ranges, so every group must have been evaluated by now.
  AddLightsToVertices();
  EvaluateOuterLotLights();
}

void ELightGrid::EvaluatePointLights(int first, int end) {
  EVec3 dir;
  for (int i = first; i < end; ++i) {
    LightData& d = m_lights[i];
    if (d.light == nullptr) continue;
    d.light->LightingParameters(dir, d.range, d.position, d.colour);
    ClampGridColour(d.colour);
  }
}

void ELightGrid::EvaluateAmbientAndDirectionalLights() {
  for (int g = 0; g < m_roomCount; ++g) m_rooms[g].EvaluateAmbientAndDirectionalLights();
}

// The vertex lists are not re-ranked here, so a changed range affects the order only at the next
// rebuild. The outer-lot set comes last because it copies group 0's fresh values.
void ELightGrid::EvaluateLights() {
  EvaluatePointLights();
  EvaluateAmbientAndDirectionalLights();
  EvaluateOuterLotLights();
}

void ELightGrid::EvaluateOuterLotLights() {
  if (m_roomCount == 0) return;
  const RoomData& outside = m_rooms[0];
  m_outerLot.ambient.colour = outside.ambient.colour;
  for (int i = 0; i < outside.dirCount; ++i) {
    m_outerLot.dir[i].colour = outside.dirLights[i].colour;
    m_outerLot.dir[i].direction = outside.dirLights[i].position;
  }
  m_outerLot.numDirLights = outside.dirCount;
  m_outerLot.numPointLights = 0;
}

// Position and range stay as last evaluated. The colours last until the next EvaluatePointLights
// overwrites them.
void ELightGrid::EvaluateLampsOn() {
  for (int i = m_pointFirst; i < m_pointEnd; ++i) {
    LightData& d = m_lights[i];
    if (d.light == nullptr) continue;
    d.colour = d.light->GetColor();
    ClampGridColour(d.colour);
  }
}

void ELightGrid::AddLightsToVertices() {
  // Vertices in rows or columns 0, 1 and 64 are skipped, so their lists stay empty as registered.
  for (int x = 2; x <= 63; ++x) {
    for (int y = 2; y <= 63; ++y) {
      VertexData& v = m_vertices[size_t(x * kGridSize + y)];
      const EVec3 pos(float(x), float(y), 0.0f);
      for (auto& [group, indices] : v.groups) {
        LightWeight weights[kVertexLights];
        // A registered group without a record of its own ranks group 0's point lights, through
        // GetRoomData's fallback.
        GetRoomData(group).FindClosestPointLights(pos, m_lights, weights, kVertexLights);
        indices.clear();
        for (const LightWeight& w : weights)
          if (w.index != -1) indices.push_back(w.index);
      }
    }
  }
}

const ELightGrid::RoomData& ELightGrid::GetRoomData(int room) const {
  return room >= 0 && room < kMaxRooms ? m_rooms[room] : m_rooms[0];
}

void ELightGrid::GetAmbient(EVec3& out, int room) const { out = GetRoomData(room).ambient.colour; }

void ELightGrid::GetDirectional(EDirLight& out, int room) const {
  const RoomData& r = GetRoomData(room);
  const int i = r.GetStrongestDirectionalLightIndex();
  if (i < 0) {
    out.colour.Set(0.0f);
    out.direction.Set(0.0f, 0.0f, 1.0f);
    return;
  }
  out.colour = r.dirLights[i].colour;
  out.direction = r.dirLights[i].position;
}

// The group 0 result is one shared buffer refilled by each such call, so a caller must finish with
// it before asking again.
const std::vector<int16_t>& ELightGrid::GetLightsAtLocation(const EVec3& lotPos, int group) const {
  if (group == 0) {
    const RoomData& outside = m_rooms[0];
    m_lightVertexOutside.clear();
    for (int i = outside.pointFirst; i < outside.pointEnd; ++i)
      m_lightVertexOutside.push_back(int16_t(i));
    return m_lightVertexOutside;
  }
  auto clampIndex = [](float v) {
    // Rounds to the nearest vertex: 10.2 and 9.7 both give 10.
    int i = int(v + 0.5f);
    return i < 0 ? 0 : (i > kGridSize - 1 ? kGridSize - 1 : i);
  };
  const VertexData& v = GetVertex(clampIndex(lotPos.x), clampIndex(lotPos.y));
  auto it = v.groups.find(group);
  return it != v.groups.end() ? it->second : m_lightVertexDummy;
}

// The count carries over from corner to corner. Once the array is full, new indices are dropped
// but those present still gain weight.
void MergeLightWeights(int group, const ELightGrid::VertexData* vertex, float weight,
                       ELightGrid::LightWeight* weights, int& count) {
  auto it = vertex->groups.find(group);
  if (it == vertex->groups.end()) return;
  for (int16_t index : it->second) {
    bool merged = false;
    for (int k = 0; k < count; ++k) {
      if (weights[k].index == index) {
        weights[k].weight += weight;
        merged = true;
        break;
      }
    }
    if (!merged && count < ELightGrid::kMaxWeights) {
      weights[count].index = index;
      weights[count].weight = weight;
      ++count;
    }
  }
}

void ELightGrid::GetLightWeightsAtLocation(const EVec3& lotPos, int group, LightWeight* out) const {
  // Written as a negation so that NaN coordinates are refused too. An early return leaves the
  // caller's array as it was.
  if (!(lotPos.x >= 0.0f && lotPos.y >= 0.0f)) return;
  const int ix = int(lotPos.x);
  const int iy = int(lotPos.y);
  // Keeps ix + 1 and iy + 1 within the last vertex, 64.
  if (ix > 63 || iy > 63) return;
  const float fx = lotPos.x - float(ix);
  const float fy = lotPos.y - float(iy);
  int cx[3], cy[3];
  float w[3];
  // The tile is cut along the diagonal where fx + fy = 1, and the corner weights sum to 1. At
  // (10.25, 10.25) they are 0.5, 0.25 and 0.25; (10.25, 10.75) lies on the diagonal and takes the
  // other branch with 0, 0.25 and 0.75.
  if (1.0f - fx - fy > 0.0f) {
    cx[0] = ix, cy[0] = iy, w[0] = 1.0f - fx - fy;
    cx[1] = ix + 1, cy[1] = iy, w[1] = fx;
    cx[2] = ix, cy[2] = iy + 1, w[2] = fy;
  } else {
    cx[0] = ix + 1, cy[0] = iy + 1, w[0] = fx + fy - 1.0f;
    cx[1] = ix + 1, cy[1] = iy, w[1] = 1.0f - fy;
    cx[2] = ix, cy[2] = iy + 1, w[2] = 1.0f - fx;
  }
  int count = 0;
  // The first corner's indices are appended as they stand; the other two merge into them.
  auto first = GetVertex(cx[0], cy[0]).groups.find(group);
  if (first != GetVertex(cx[0], cy[0]).groups.end()) {
    for (int16_t index : first->second) {
      if (count >= kMaxWeights) break;
      out[count].index = index;
      out[count].weight = w[0];
      ++count;
    }
  }
  MergeLightWeights(group, &GetVertex(cx[1], cy[1]), w[1], out, count);
  MergeLightWeights(group, &GetVertex(cx[2], cy[2]), w[2], out, count);
  // Three corners of four lights can fill all 12 entries, and then there is no end marker; readers
  // must also stop at kMaxWeights.
  if (count < kMaxWeights) out[count].index = -1;
}
