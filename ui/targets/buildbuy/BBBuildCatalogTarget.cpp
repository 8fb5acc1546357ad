/*
 * Extends the object catalog with floor tiles, wall coverings and the wall tool.
 * FillLastBranchObjectList collects pointers to the entries of the global tile sets that match the
 * current type, and the size, price, icon, name and placement methods all index that list.
 * Branches that are none of these go to BBCatalogTarget. Choosing an item starts a painter or the
 * wall tool, and CatalogTargetCallback handles the states reported back for a build segment.
 */
#include "ui/targets/buildbuy/BBBuildCatalogTarget.h"

#include <cstring>

#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/interactor/FloorPainter.h"
#include "game/interactor/WallManipulator.h"
#include "game/interactor/WallPainter.h"
#include "game/world/TilePatterns.h"
#include "ui/core/UIStrings.h"

namespace UI {

namespace {

// The buffer must hold kTextSize units. Longer text is cut to kTextSize - 1 so that the closing
// zero fits, and null gives an empty string.
void BldCopyText(unsigned short* out, const unsigned short* text) {
  size_t n = 0;
  if (text != nullptr)
    for (; text[n] != 0 && n < size_t(BBCatalogTarget::kTextSize) - 1; ++n) out[n] = text[n];
  out[n] = 0;
}

// Puts the colour prefix before the name. The prefix uses up part of kTextSize, so the name is cut
// earlier than in BldCopyText; a null name leaves the prefix alone.
void BldColouredName(unsigned short* out, const unsigned short* name) {
  size_t n = 0;
  for (const char* c = BBCatalogTarget::kPathColour; *c != 0; ++c) out[n++] = uint8_t(*c);
  if (name != nullptr)
    for (size_t i = 0; name[i] != 0 && n < size_t(BBCatalogTarget::kTextSize) - 1; ++i)
      out[n++] = name[i];
  out[n] = 0;
}

ELocString BldKeyText(uint32_t key) { return EGlobal::GetNewUIString(int(key)); }

}  // namespace

bool BBBuildCatalogTarget::IsWallType(int type) {
  return type == 72 || type == 73 || type == 75 || type == 94 || type == 95 || type == 96;
}

bool BBBuildCatalogTarget::IsFloorType(int type) {
  return type == 74 || type == 76 || type == 79 || (type >= 81 && type <= 85);
}

// Maps the six types accepted by IsWallType to the wallType stored in the tiles, for example 95 to
// 2. Other types give 11. A type added here must be added there too.
int BBBuildCatalogTarget::GetWallTypeFor(int type) {
  switch (type) {
    case 72: return 0;
    case 73: return 1;
    case 95: return 2;
    case 94: return 3;
    case 96: return 6;
    case 75: return 7;
    default: return 11;
  }
}

// The counterpart for the eight types of IsFloorType. An unknown type gives 1, the same as type
// 74.
int BBBuildCatalogTarget::GetFloorTypeFor(int type) {
  switch (type) {
    case 81: return 0;
    case 74: return 1;
    case 82: return 2;
    case 83: return 3;
    case 84: return 4;
    case 85: return 5;
    case 76: return 6;
    case 79: return 7;
    default: return 1;
  }
}

void BBBuildCatalogTarget::OnEnter() {
  BBCatalogTarget::OnEnter();
  // The root has to be set before the first page is chosen and drawn, since the pages show the
  // entries below it.
  SetRoot(ScreenTables::BBBuildCatalogTarget::kLayoutByType, 5);
  ResetMultiPage();
  GotoPage(0);
  CallBAB("Engine_setNextCatalog_Flash");
  RefreshPage();
}

bool BBBuildCatalogTarget::IsSelectedItemHasManyColors() {
  return IsBuildSegment() ? false : BBCatalogTarget::IsSelectedItemHasManyColors();
}

void BBBuildCatalogTarget::RegisterOriginalItemGUID() {
  if (!IsBuildSegment()) BBCatalogTarget::RegisterOriginalItemGUID();
}

void BBBuildCatalogTarget::FillLastBranchObjectList() {
  // All three lists are emptied first, so nothing from the previous branch remains. The tile lists
  // hold pointers into the global sets, not copies, and are valid only as long as those sets stay
  // in place.
  m_floorTiles.clear();
  m_wallTiles.clear();
  m_fences.clear();
  if (IsFloor()) {
    const int type = GetCurrentFloorType();
    const FloorTile* set = _globals.GetFloorSet();
    for (int i = 0; set != nullptr && i < _globals.GetFloorSetCount(); ++i)
      if (set[i].floorType == type) m_floorTiles.push_back(&set[i]);
  } else if (IsWall()) {
    // Tiles keep the order of the set: with wall types 2, 0, 2 in the set and 2 wanted, the list
    // holds entries 0 and 2.
    const int type = GetCurrentWallType();
    const WallTile* set = _globals.GetWallSet();
    for (int i = 0; set != nullptr && i < _globals.GetWallSetCount(); ++i)
      if (set[i].wallType == type) m_wallTiles.push_back(&set[i]);
  } else if (!IsCreateWall()) {
    BBCatalogTarget::FillLastBranchObjectList();
  }
}

unsigned BBBuildCatalogTarget::GetLastBranchObjectsListSize() const {
  if (IsFloor()) return unsigned(m_floorTiles.size());
  if (IsWall()) return unsigned(m_wallTiles.size());
  // The wall tool has no list behind it; it counts as a single item.
  if (IsCreateWall()) return 1;
  return BBCatalogTarget::GetLastBranchObjectsListSize();
}

int BBBuildCatalogTarget::GetItemPrice(unsigned index) const {
  // An index past the list costs 0 instead of reading beyond its end.
  if (IsFloor()) return index < m_floorTiles.size() ? int(m_floorTiles[index]->price) : 0;
  if (IsWall()) return index < m_wallTiles.size() ? int(m_wallTiles[index]->price) : 0;
  if (IsCreateWall()) return kWallToolPrice;
  return BBCatalogTarget::GetItemPrice(index);
}

uint32_t BBBuildCatalogTarget::ItemIcon(unsigned index) const {
  if (IsFloor()) return index < m_floorTiles.size() ? uint32_t(m_floorTiles[index]->icon) : 0;
  if (IsWall()) return index < m_wallTiles.size() ? uint32_t(m_wallTiles[index]->icon) : 0;
  // Whatever is neither floor nor wall gets the wall tool's icon, so callers must first make sure
  // they are in a build segment.
  return EResourceManager::CalcId("WALL_TOOL_ACTION_QUEUE", true);
}

void BBBuildCatalogTarget::GetObjectThumnailName(unsigned index, unsigned short* out) {
  // Emptied first, so an index past the tile list leaves a valid empty string.
  out[0] = 0;
  if (IsFloor()) {
    if (index < m_floorTiles.size()) BldCopyText(out, BldKeyText(m_floorTiles[index]->nameKey).c_str());
  } else if (IsWall()) {
    if (index < m_wallTiles.size()) BldCopyText(out, BldKeyText(m_wallTiles[index]->nameKey).c_str());
  } else if (IsCreateWall()) {
    BldCopyText(out, UIGetNewUIString("Build&Buy_Base_Wall").c_str());
  } else {
    BBCatalogTarget::GetObjectThumnailName(index, out);
  }
}

void BBBuildCatalogTarget::GetObjectThumnailDesc(unsigned index, unsigned short* out) {
  out[0] = 0;
  if (!IsBuildSegment()) {
    BBCatalogTarget::GetObjectThumnailDesc(index, out);
    return;
  }
  // Without this check an index past the end would return the colour prefix with no name behind
  // it.
  if (index >= GetLastBranchObjectsListSize()) return;
  unsigned short name[kTextSize] = {};
  GetObjectThumnailName(index, name);
  BldColouredName(out, name);
}

void BBBuildCatalogTarget::DisplayLastBranchIcons(unsigned index, unsigned bufferId) {
  if (!IsBuildSegment()) {
    BBCatalogTarget::DisplayLastBranchIcons(index, bufferId);
    return;
  }
  const uint32_t icon = ItemIcon(index);
  // An icon of 0 is replaced by the blank shader, so the slot does not keep the picture of an
  // earlier item.
  Install2DObject(m_iconNames[int(bufferId)], icon != 0 ? icon : get_blank_shader_id(), 0);
}

void BBBuildCatalogTarget::ShowItemBigIcon(bool mouse) {
  if (!IsBuildSegment()) {
    BBCatalogTarget::ShowItemBigIcon(mouse);
    return;
  }
  // A build segment always shows the highlighted item.
  if (m_highlighted >= GetLastBranchObjectsListSize()) return;
  const uint32_t icon = ItemIcon(m_highlighted);
  Install2DObject("itemTexture", icon != 0 ? icon : get_blank_shader_id(), 0);
}

void BBBuildCatalogTarget::OnButtonSelectPlaceObject() {
  if (!m_marshall.AllowPlacement()) return;
  if (!IsBuildSegment()) {
    BBCatalogTarget::OnButtonSelectPlaceObject();
    return;
  }
  // The tile lists are indexed directly below, so the highlight must lie inside them. The wall
  // tool uses no list and needs no such check.
  if ((IsFloor() || IsWall()) && m_highlighted >= GetLastBranchObjectsListSize()) return;
  using namespace InteractorModule;
  bool started = false;
  if (IsFloor()) {
    const FloorTile* set = _globals.GetFloorSet();
    // The painter wants the position in the whole floor set, not in the filtered list. Subtracting
    // the start of the set gives it: if the list holds entries 0 and 2 and the second is
    // highlighted, the index is 2.
    const int index = set != nullptr ? int(m_floorTiles[m_highlighted] - set) : 0;
    started = StartFloorPainter(0, index, true, &BBCatalogTarget::ToolCallback, this);
  } else if (IsWall()) {
    const WallTile* set = _globals.GetWallSet();
    const int index = set != nullptr ? int(m_wallTiles[m_highlighted] - set) : 0;
    started = StartWallPainter(0, index, false, &BBCatalogTarget::ToolCallback, this);
  } else {
    // Unlike the painters, the wall tool is also given the marshall that was asked for permission
    // above.
    started = StartWallTool(0, WallManipulator::kPlainWallStyle, false, false,
                            &BBCatalogTarget::ToolCallback, this, &m_marshall);
  }
  // If the tool did not start, the catalog and its description stay up, so the player can choose
  // again.
  if (!started) return;
  ActivateCatalogData(false);
  ShowDescriptionPanel(false);
}

bool BBBuildCatalogTarget::CatalogTargetCallback(
    InteractorModule::Interactor::CallbackData* data) {
  if (IsBuildSegment()) {
    // State 0 completes the placement here and state 7 is accepted without further action; neither
    // reaches the base class in a build segment. All other states do.
    if (int(data->state) == 0) {
      CompletePlacement();
      return true;
    }
    if (int(data->state) == 7) return true;
  }
  return BBCatalogTarget::CatalogTargetCallback(data);
}

}  // namespace UI
