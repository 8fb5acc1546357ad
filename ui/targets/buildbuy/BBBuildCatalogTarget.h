// The catalogue of the build item of the build/buy menu: walls, wall coverings, floor coverings,
// doors and stairs, in a fixed tree. Doors and stairs are objects placed with the place tool;
// walls, wall coverings and floors come from the game's wall and floor sets and start the wall
// tool, the wall painter or the floor painter instead (the build segments).
#pragma once

#include <vector>

#include "ui/targets/buildbuy/BBCatalogTarget.h"

struct FloorTile;
struct WallTile;
struct FenceData;

namespace UI {

class BBBuildCatalogTarget : public BBCatalogTarget {
 public:
  // The object types of the build segments.
  static constexpr int kCreateWallType = 70;
  // The wall tool's one item: its price and the unit price of the affordable count.
  static constexpr int kWallToolPrice = 1;
  static constexpr int kWallUnitPrice = 50;

  BBBuildCatalogTarget(UISimulatorSupport::FireMarshall& marshall, BuildBuyTarget* owner)
      : BBCatalogTarget(marshall, owner) {}

  static bool IsCreateWallType(int type) { return type == kCreateWallType; }
  static bool IsWallType(int type);
  static bool IsFloorType(int type);
  // The wall and floor kinds listed under a catalogue type.
  static int GetWallTypeFor(int type);
  static int GetFloorTypeFor(int type);

  void OnEnter() override;
  bool IsCreateWall() const override { return IsCreateWallType(GetCurrentObjectType()); }
  bool IsWall() const override { return IsWallType(GetCurrentObjectType()); }
  bool IsFloor() const override { return IsFloorType(GetCurrentObjectType()); }
  bool IsBuildSegment() const override { return IsCreateWall() || IsWall() || IsFloor(); }
  bool IsBuildBuyObject(uint16_t kind) const override {
    return kind == 1 || kind == 12 || kind == 13;
  }
  bool IsBuildBuyUncoloredObject(uint16_t kind) const override { return IsBuildBuyObject(kind); }
  bool IsBuildBuyColoredObject(uint16_t) const override { return false; }
  bool IsSelectedItemHasManyColors() override;
  void RegisterOriginalItemGUID() override;
  void FillLastBranchObjectList() override;
  unsigned GetLastBranchObjectsListSize() const override;
  void DisplayLastBranchIcons(unsigned index, unsigned bufferId) override;
  int GetItemPrice(unsigned index) const override;
  void GetObjectThumnailName(unsigned index, unsigned short* out) override;
  void GetObjectThumnailDesc(unsigned index, unsigned short* out) override;
  void ShowItemBigIcon(bool mouse) override;
  void OnButtonSelectPlaceObject() override;
  bool CatalogTargetCallback(InteractorModule::Interactor::CallbackData* data) override;

  int GetCurrentWallType() const { return GetWallTypeFor(GetCurrentObjectType()); }
  int GetCurrentFloorType() const { return GetFloorTypeFor(GetCurrentObjectType()); }
  const std::vector<const FloorTile*>& GetFloorTiles() const { return m_floorTiles; }
  const std::vector<const WallTile*>& GetWallTiles() const { return m_wallTiles; }

 private:
  uint32_t ItemIcon(unsigned index) const;

  std::vector<const FloorTile*> m_floorTiles;
  std::vector<const WallTile*> m_wallTiles;
  std::vector<const FenceData*> m_fences;
};

}  // namespace UI
