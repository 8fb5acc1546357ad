// The collision map: whether a directly walked person's step from one ground point to another runs
// into a wall, a door locked against the person, the world's edge, a tile or ground that persons
// may not walk on, or an object's footprint, and where the step must end instead (the point of
// first contact, or the destination pushed back along the contact normal: a slide). It keeps no
// grid: it reads the fixed world's tiles and walls, the objects on the tiles and the ground under
// a point (a downward ray cast over the outer-lot geometry). Every point handed to it is a ground
// point in tile units in world order: (u, v) lies on the tile with x index trunc(v) and y index
// trunc(u). Its only state is one ground-probe record shared by all its queries, so it runs on the
// simulation's thread alone.
#pragma once

#include "base/EVec2.h"
#include "base/EVec3.h"
#include "engine/graphics/EQuadTree.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/routing/TileWalls.h"

class cXPerson;

class CollisionMap {
 public:
  // The downward ground probe (ERLevel::FindOuterLotIntersectionDown of the current house, shells
  // included); replaceable so that tests can lay their own ground.
  typedef bool (*GroundProbe)(const EVec3& point, float height, float& z, RaycastLastHit* hit);
  static GroundProbe s_groundProbe;

  // Installs the collision-map hooks of the tile world (GetCollisionMapHooks).
  static void InstallHooks();

  static void ResetCollisionMap() { m_lastHit.Invalidate(); }
  // The step against walls, doors, the world's edge and not-routable tiles or ground; `out`
  // receives the corrected end point on a collision and is left alone otherwise.
  static bool DoesCollideEnvironment(const EVec2& from, const EVec2& to, cXPerson* person,
                                     float radius, bool slide, bool ignoreWalls, bool checkMesh,
                                     EVec2& out, RaycastLastHit* lastHit);
  // The step against the footprints of the objects on the level that stop persons.
  static bool DoesCollideObject(const EVec2& from, const EVec2& to, int level, float radius,
                                bool slide, EVec2& out);
  // Whether crossing the segment of the tile is barred; `blocked` is set (never cleared) when the
  // ground below pos decided it.
  static bool IsMoveBlocked(const EVec3& pos, int tileX, int tileY, int level, bool ignoreWalls,
                            bool checkMesh, bool& blocked, TileWallsSegment segment,
                            cXPerson* person);
  // The ground below the point is missing or not routable.
  static bool IsMeshUnroutable(const EVec3& pos);
  static bool IsLocationGood(const CTilePt& tile, bool skipFlags, bool checkMesh);
  // Pulls a coordinate pair clear of the tile's edges and its middle line by the radius, after a
  // diagonal wall stopped a step.
  static void HandleDiagonalCollision(EVec2& pos, float radius);
  // Looks for the edge between the routable ground of goodHit and the not-routable ground of
  // badHit in at most `rounds` rounds; `out` ends at goodHit's point when none is found.
  static void FindRoutingBoundary(int rounds, const RaycastLastHit& goodHit,
                                  RaycastLastHit& badHit, float radius, const EVec3& dir,
                                  EVec2& out);
  static bool TestForRoutingBoundary(const RaycastLastHit& goodHit, const RaycastLastHit& badHit,
                                     float& radius, EVec2& out);
  // Where the line A -> B leaves a triangle through the vertices it shares with its neighbour
  // (two: the shared edge; one: that vertex), in ground components; false for none.
  static bool CrossingOfSharedVertices(const EVec3* shared, int count, const EVec2& A,
                                       const EVec2& B, EVec2& crossing);

  static RaycastLastHit& GetLastHit() { return m_lastHit; }

 private:
  static RaycastLastHit m_lastHit;
};
