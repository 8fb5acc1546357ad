// The light grid: the world lighting's list of lights turned into what drawing uses cheaply. For
// every lighting group (group 0 is outdoors) its ambient light and up to four directional lights;
// a flat array of point lights with their evaluated position, range and colour (records 256 to
// 511); for every vertex of a 65 x 65 grid over the lot and every room the floors registered at it,
// the four strongest point lights of that room's group; and the light set of everything outside
// the lots. The grid is rebuilt only when it is marked out of date or a point light changed tile or
// group; every other update re-evaluates the colours, so that intensity, colour and on/off changes
// show at once.
//
// The house may pass a room count up to 251 (its highest room id + 1), while the grid holds 69
// group records: groups from 69 on are not evaluated, and a query for an unknown group reads
// group 0's record (as room 251, a tile split by a diagonal wall, does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "base/ENodeList.h"
#include "base/EVec3.h"
#include "engine/core/ELights.h"

class EILight;

class ELightGrid {
 public:
  static constexpr int kMaxRooms = 69;
  static constexpr int kMaxLights = 512;
  static constexpr int kFirstPointLight = 256;
  static constexpr int kMaxDirLights = 4;
  static constexpr int kVertexLights = 4;
  static constexpr int kGridSize = 65;
  static constexpr int kMaxWeights = 12;
  // A tile split by a diagonal wall: read as group 0.
  static constexpr int kSplitRoom = 251;

  // One evaluated light; a directional light's direction is kept as its position.
  struct LightData {
    EVec3 position{0.0f, 0.0f, 0.0f};
    float range = 0.0f;
    EVec3 colour{0.0f, 0.0f, 0.0f};
    EILight* light = nullptr;
    void Clear() { *this = LightData(); }
  };

  struct LightWeight {
    int16_t index = -1;
    float weight = -1.0f;
  };

  struct RoomData {
    LightData ambient;
    LightData dirLights[kMaxDirLights];
    int dirCount = 0;
    int pointFirst = kFirstPointLight;
    int pointEnd = kFirstPointLight;

    void Flush();
    void EvaluateAmbientAndDirectionalLights();
    // The filed directional light of greatest intensity (the first of equals); -1 when none.
    int GetStrongestDirectionalLightIndex() const;
    // Its ambient (black without an ambient light) and its directional lights, as many as the set
    // holds, in place of the set's own; the set's point lights are left as they are.
    void CopyAmbientAndDirectionalLights(ELights& lights) const;
    // Keeps in `weights` (count entries, falling weight) the nearest lights first .. end - 1 by
    // range^2 / d^2 in the ground plane (d^2 of 0 counts as 0.0001).
    static void FindClosestLights(const EVec3& pos, int first, int end, const LightData* lights,
                                  LightWeight* weights, int count);
    void FindClosestPointLights(const EVec3& pos, const LightData* lights, LightWeight* weights,
                                int count) const {
      FindClosestLights(pos, pointFirst, pointEnd, lights, weights, count);
    }
  };

  // Group -> light indices, strongest first.
  struct VertexData {
    std::map<int, std::vector<int16_t>> groups;
  };

  ELightGrid();
  ~ELightGrid();
  ELightGrid(const ELightGrid&) = delete;
  ELightGrid& operator=(const ELightGrid&) = delete;

  void Flush();
  void SetOutdated(bool outdated) { m_outdated = outdated; }
  bool IsOutdated() const { return m_outdated; }

  // Registers a room at a vertex (from the floors); room 0 and vertices outside 0..64 are ignored.
  void AddRoomToVertex(int room, int x, int y);
  // The per-frame update: a rebuild when needed, else a re-evaluation.
  void Update(const TNodeList<EILight*>& lights, int roomCount);

  void EvaluateLights();
  void EvaluatePointLights() { EvaluatePointLights(m_pointFirst, m_pointEnd); }
  void EvaluatePointLights(int first, int end);
  void EvaluateAmbientAndDirectionalLights();
  void EvaluateOuterLotLights();
  void EvaluateLamps() { EvaluatePointLights(); }
  // Every point record's colour becomes its light's own colour, clamped to 0..2.
  void EvaluateLampsOn();
  void AddLightsToVertices();

  const LightData* GetLights() const { return m_lights; }
  int GetRoomCount() const { return m_roomCount; }
  int GetPointEnd() const { return m_pointEnd; }
  // Groups 0 to 68; any other (251 included) reads group 0.
  const RoomData& GetRoomData(int room) const;
  void GetAmbient(EVec3& out, int room) const;
  // The strongest directional light as (colour, direction); ((0,0,0), (0,0,1)) when none.
  void GetDirectional(EDirLight& out, int room) const;
  // The light indices at a lot position for a group: group 0 all its point lights, other groups
  // the nearest vertex's (clamped to the grid).
  const std::vector<int16_t>& GetLightsAtLocation(const EVec3& lotPos, int group) const;
  // Up to 12 (index, weight) pairs from the three corners of the triangle holding the point; the
  // caller's array holds 12 entries and is ended by index -1 when not full.
  void GetLightWeightsAtLocation(const EVec3& lotPos, int group, LightWeight* out) const;
  const ELights& GetOuterLotLights() const { return m_outerLot; }
  const VertexData& GetVertex(int x, int y) const { return m_vertices[size_t(x * kGridSize + y)]; }

 private:
  void Rebuild(const TNodeList<EILight*>& lights, int roomCount);

  int m_pointFirst = kFirstPointLight;
  int m_pointEnd = kFirstPointLight;
  LightData m_lights[kMaxLights];
  int m_roomCount = 0;
  RoomData m_rooms[kMaxRooms];
  std::vector<VertexData> m_vertices;
  ELights m_outerLot;
  bool m_outdated = true;
  static const std::vector<int16_t> m_lightVertexDummy;
  mutable std::vector<int16_t> m_lightVertexOutside;
};

// Adds a corner's light indices for the group to the weights: an index already present gains the
// weight, a new one is appended while there is room.
void MergeLightWeights(int group, const ELightGrid::VertexData* vertex, float weight,
                       ELightGrid::LightWeight* weights, int& count);
