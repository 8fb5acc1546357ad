// A part of an object that covers several tiles (a sofa, a bed, a counter run): one world object
// per tile, each made from its own part definition. The parts form one chain led by the lead part
// (the lead first, then along the next pointers); placing, picking up, turning, the player's
// operations, resetting and saving go through the chain so the group moves as one. Dynamic groups
// (a tree for entry point 8) also merge with touching groups of the same definition when placed,
// and tell each part which of its neighbours belong to it.
#pragma once

#include <cstdint>

#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/cXObject.h"

class cXMTObject : public cXObject {
 public:
  static constexpr uint32_t kReconType = 0x584D544F;  // 'XMTO'
  // Stream versions: the definition offsets from 40, the assigned level offset from 58.
  static constexpr int kDefinitionOffsetsVersion = 40;
  static constexpr int kLevelOffsetVersion = 58;
  // Entry point of the dynamic adjacency tree.
  static constexpr ObjEntryPoint kEntryDynamicAdjacency = 8;
  // No group can hold more parts than there are object IDs: walks along a chain stop there.
  static constexpr int kMaxChainParts = 0x4010;

  // The world object, then linked to the leader (null for a lead); the offsets are 0.
  cXMTObject(ObjSelector* selector, cXMTObject* leader);
  // Leaves the chain first.
  ~cXMTObject() override;

  // Sets the leader, clears the next pointer and, with a leader, appends the part at the end of
  // the leader's chain.
  void SetLeader(cXMTObject* leader);
  // Detaches the part; when it leads, its next part leads the rest.
  void RemoveFromChain();

  cXMTObject* GetFirstMultiTileObject() { return m_leader != nullptr ? m_leader : this; }
  const cXMTObject* GetFirstMultiTileObject() const {
    return m_leader != nullptr ? m_leader : this;
  }
  cXMTObject* GetNextMultiTileObject() override { return m_next; }
  cXMTObject* GetNextMultiTileObject() const { return m_next; }
  cXMTObject* GetLeader() const { return m_leader; }
  bool IsLeadObject() const { return m_leader == nullptr || m_leader == this; }
  cXObject* GetLeadObject() override { return GetFirstMultiTileObject(); }
  bool IsReallyMultiTile() const override { return m_leader != nullptr || m_next != nullptr; }

  // The definition offsets from the definition after the world object's own initialisation.
  void Initialize() override;
  using cXObject::Initialize;
  // Recomputes every part's assigned offsets from the definition offsets, turned by the lead's
  // direction.
  virtual void AssignOffsets();
  // The first part from this one along the next pointers whose definition is the anchor; null
  // for none.
  virtual cXMTObject* GetAnchorTile();

  // Group forms of the world object's operations.
  bool CanPlace(const FTilePt& point, int level, cXObject* container, int slot) override;
  void Place(const FTilePt& point, int level, cXObject* container, int slot) override;
  using cXObject::Place;
  void Pickup() override;
  void Turn(int turns) override;
  bool UserCanPlace(const FTilePt& point, int level, cXObject* container, int slot) override;
  void UserPlace(const FTilePt& point, int level, cXObject* container, int slot) override;
  bool UserCanPickup() override;
  void UserPickup(bool unmerge) override;
  bool UserCanDelete() override;
  // A part other than the lead passes the reset to the lead, which resets the whole group.
  void Reset(bool runMain) override;
  using cXObject::Reset;
  void PostLoad(int version, int transition) override;

  bool IsPartOfMe(cXObject* other) override;
  // The mean of the parts' raw locations (truncating).
  FTilePt GetAverageLocation() const override;
  // The location of the part nearest the point; the earliest part wins a tie.
  FTilePt GetNearestLocation(const FTilePt& point) const override;
  // The group's extent in the definition frame.
  void GetNumTiles(int& x, int& y) override;
  int GetLevelOff() const { return m_levelOffset; }
  int GetOffsetX() const { return m_offsetX; }
  int GetOffsetY() const { return m_offsetY; }
  int GetDefOffsetX() const { return m_defOffsetX; }
  int GetDefOffsetY() const { return m_defOffsetY; }
  int GetDefLevelOffset() const { return m_defLevelOffset; }
  void SetOffsets(int x, int y, int level) {
    m_offsetX = x;
    m_offsetY = y;
    m_levelOffset = level;
  }

  // The part's function table has a tree for entry point 8.
  bool IsDynamic() const { return GetTreeID(kEntryDynamicAdjacency) != 0; }
  // Appends the other part's group to this part's group.
  void MergeDynamic(cXMTObject* other);
  // Merges with every touching group of the same definition, then updates the adjacency.
  void MergeInPlace();
  // Takes this part out of its merged group.
  void RemoveFromDynamic();
  void UpdateAllAdjacecy();
  // Runs the tree of entry point 8 with the mask of neighbouring tiles (relative to the part's
  // facing) that hold parts of the group.
  void UpdateDynAdjacency();
  // The objects at the whole tile of the point on that level.
  ObjectIterator ObjectsAtTile(const FTilePt& point, int level);

  // The part's own render instance, else the one its group shares.
  void* GetITukInstance() override;
  void* GetITukInstanceBaseVer() { return GetBaseITukInstance(); }

  uint32_t ReconType() const override { return kReconType; }
  void ReconStream(ReconBuffer* buffer, int version, bool placeholder) override;

  // Calls fn on every part from the lead along the chain (at most kMaxChainParts); fn returns
  // false to stop.
  template <typename Fn>
  void ForEachPart(Fn&& fn) {
    cXMTObject* part = GetFirstMultiTileObject();
    for (int n = 0; part != nullptr && n < kMaxChainParts; ++n) {
      cXMTObject* next = part->m_next;
      if (!fn(part)) return;
      part = next;
    }
  }
  template <typename Fn>
  void ForEachPart(Fn&& fn) const {
    const cXMTObject* part = GetFirstMultiTileObject();
    for (int n = 0; part != nullptr && n < kMaxChainParts; ++n) {
      if (!fn(part)) return;
      part = part->m_next;
    }
  }

 private:
  // The spot of a part for a place given to this part: the origin is the point less this part's
  // assigned offsets, the part's spot the origin plus its own.
  FTilePt Origin(const FTilePt& point) const;
  int OriginLevel(int level) const { return level - m_levelOffset; }
  FTilePt PartSpot(const FTilePt& origin) const;
  // Renders the group placed: TukObjectPlaced for the instances that stand for it.
  void NotifyPlaced();
  cXMTObject* LastPart();

  cXMTObject* m_next = nullptr;
  cXMTObject* m_leader = nullptr;
  int m_defOffsetX = 0;
  int m_defOffsetY = 0;
  int m_defLevelOffset = 0;
  int m_offsetX = 0;
  int m_offsetY = 0;
  int m_levelOffset = 0;
};
