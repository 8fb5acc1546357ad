// A portal: a part of a multi-tile object of type 8 that links two rooms. A wall portal (object
// data 59 is 11) is a door or gate set into a wall; any other portal is one end of a passage over
// several tiles, such as stairs. Persons walk through the portals that have an entry-point 15
// tree. A portal shapes the wall it sits in, finds its other side, may be locked, knows the
// portals of its room, searches chains of them toward an object's room and keeps per-mover route
// scores that remember which portals failed.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/EVec4.h"
#include "game/simulator/objects/cXMTObject.h"

class ObjectModule;

class cXPortal : public cXMTObject {
 public:
  static constexpr uint32_t kReconType = 0x444F4F52;  // 'DOOR'
  // Route scores.
  static constexpr float kNoScore = 10001.0f;
  static constexpr float kFirstAttempt = 1001.0f;
  static constexpr float kLastAttempt = 1100.0f;
  static constexpr float kGivenUp = 1101.0f;
  // The cost of a locked portal, and of no chain found.
  static constexpr float kNoChain = 10000.0f;
  // Wall styles: the normal wall, a locked door.
  static constexpr int kNormalStyle = 1;
  static constexpr int kLockedDoorStyle = 4;
  // Saves from this version on have their wall style kept.
  static constexpr int kWallStyleVersion = 52;
  static constexpr int kScoreStreamVersion = 15;

  struct PortalRouteData {
    cXPortal* portal;
    float distance;  // tiles
  };

  explicit cXPortal(ObjSelector* selector, cXMTObject* master = nullptr);
  ~cXPortal() override;

  uint32_t ReconType() const override { return kReconType; }
  void ReconStream(ReconBuffer* buffer, int version, bool placeholder) override;
  float GetDebugDrawRadius() const { return 1.0f; }
  const EVec4& GetDebugDrawColor() const;

  // The definition's wall style (0 for none) and custom wall-style id.
  int GetWallStyle() const;
  int GetCustomWallStyleID() const;
  static bool IsNormalStyle(int style) { return style == kNormalStyle; }
  // A door or gate in a wall (object data 59 is 11).
  bool IsWallPortal() const;
  // Whether persons walk through it (an entry-point 15 tree).
  bool IsWalkThrough() const;

  // --- Route scores, by the mover's routing key (object data 6).
  float GetRouteScore(short key) const;
  void SetRouteScore(short key, float score);
  static void InitPortalRoute(ObjectModule* module, cXObject* obj);
  static void ClearRouteScores(ObjectModule* module, short key);
  static void DirtyAllRoutes(ObjectModule* module);
  static void BeginningPortalTree(ObjectModule* module, cXObject* obj, cXPortal* portal);
  static void FailedPortalTree(ObjectModule* module, cXObject* obj, cXPortal* portal);

  // The portal on the other side: across the wall segment for a wall portal, else within the
  // group; null when there is none.
  cXPortal* GetOtherSide();
  bool IsLocked(const cXObject* obj) const;

  // --- The portals known from this one and the search over them.
  virtual void ClearKnownPortals();
  virtual bool AddKnownPortal(cXPortal* portal);
  virtual void PrintKnownPortals();
  // Depth-first search for the cheapest chain of known portals that ends in obj's room: the
  // portal of that room, or null; cost grows by the chain's length (10000 when none, 1101 for a
  // given-up portal).
  virtual cXPortal* PortalRouteSearch(cXObject* obj, std::map<unsigned char, bool>& visitedRooms,
                                      float& cost);
  const std::vector<PortalRouteData>& GetKnownPortals() const { return m_knownPortals; }

  // --- Placement: the wall takes the portal's style; the lot's room partitions and every
  // portal's scores are emptied.
  bool CanPlace(const FTilePt& point, int level, cXObject* container, int slot) override;
  // The player may not set a portal where a wall of the building's own (model id 0) stands on a
  // part's segment; otherwise the multi-tile object's test decides.
  bool UserCanPlace(const FTilePt& point, int level, cXObject* container, int slot) override;
  void Place(const FTilePt& point, int level, cXObject* container, int slot) override;
  using cXMTObject::Place;
  void Pickup() override;
  void PostLoad(int version, int transition) override;
  void ApplyWallStyle(bool apply);

 private:
  // The parts of the group with a wall style and a required segment, inside the world.
  template <typename Fn>
  void ForEachWallPart(Fn&& fn) const;
  static std::vector<cXPortal*> AllPortals(ObjectModule* module);
  void ClearLotPartitions();

  std::map<uint32_t, float> m_routeScores;
  std::vector<PortalRouteData> m_knownPortals;
};

// Raises the portal's score for the key to the next failure (clamped to 1000 ... 1100 first); a
// portal without a score is given up at once.
void IncreasePortalFailed(cXPortal* portal, short key);
