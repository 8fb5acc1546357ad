// Building a recipe on a lot: the shell object, floors, walls, diagonal floors and furnishing
// objects, turned to the shell's direction about the origin; what stands in the way goes to the
// household's inventory (or is sold), persons are moved aside.
#include <set>
#include <vector>

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/interactor/InteractorModule.h"
#include "game/interactor/PlacementData.h"
#include "game/interactor/WallManipulator.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/objects/cXShell.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "ui/targets/buildbuy/HUTIO.h"

namespace {

// Positions in an object's data words, read and written with GetData and SetData. Despite the
// prefix they are used on all kinds of objects, not only on shells.
constexpr int kShellDataDirection = 1;
// AddObject divides the direction by this word to get the number of turns, so a 0 here has to be
// tested for first.
constexpr int kShellDataRotationStep = 23;
// Only the low byte is read as the room; 0 there counts as outside.
constexpr int kShellDataRoom = 29;
constexpr int kShellDataPlacementFlags = 43;
constexpr int kBuildKindShell = 10;
constexpr int kBuildKindStairs = 13;
// AddObject refuses single-tile definitions whose object type is this value, before anything is
// created.
constexpr int kSingleTileTypeNeverBuilt = 9;

ObjSelector* SelectorOf(uint32_t guid) {
  ObjectFolder* folder = GetObjectFolder();
  return folder != nullptr ? folder->GetSelectorByGUID(int(guid)) : nullptr;
}

int BuildKind(const ObjDefinition& def) {
  return ObjDefFields::Word(def, ObjDefFields::kBuildModeType);
}

// Placed by the recipe: not movable, sellable or pickable by the player as a loose object.
void MarkBuiltIn(cXObject* object) {
  const int flags = object->GetData(kShellDataPlacementFlags);
  // Clears bits 0x1, 0x2 and 0x8, sets 0x20 and leaves the rest: 0x0F becomes 0x04 | 0x20 = 0x24.
  object->SetData(kShellDataPlacementFlags, short((flags & ~(0x1 | 0x2 | 0x8)) | 0x20));
}

// Turns a recipe tile about (0, 0), then shifts it to the origin; the level passes through
// unturned. Tile (1, 2) at direction 4 turns to (-1, -2), which with the origin (10, 10) gives (9,
// 8).
CTilePt PlaceOf(const CTilePt& tile, const CTilePt& origin, int direction) {
  CTilePt turned;
  HUTIO::RotatePoint(tile, turned, 0, 0, direction);
  return CTilePt(turned.GetX() + origin.GetX(), turned.GetY() + origin.GetY(), tile.GetLevel());
}

LogicalLot* LotAt(const CTilePt& tile) {
  LotsLayout* layout = LotsLayout::GetInstance();
  return layout != nullptr ? layout->GetLogicalLotPtrFromPosition(
                                 EVec2(float(tile.GetX()), float(tile.GetY())))
                           : nullptr;
}

void ComputeRooms(LogicalLot* lot) {
  if (lot != nullptr) lot->GetRoomManager()->ComputeRooms();
}

}  // namespace

// A GUID without a selector or definition counts as no stair, so PlaceHut passes it on to
// AddObject, which then returns null for it.
bool IsUnwantedStairObject(uint32_t guid) {
  ObjSelector* selector = SelectorOf(guid);
  const ObjDefinition* def = selector != nullptr ? selector->GetDefinition() : nullptr;
  return def != nullptr && BuildKind(*def) == kBuildKindStairs;
}

// Lays a floor only where the tile has none (0), so a floor already there survives the building of
// a recipe.
void HUTIO::AddFloor(const CTilePt& tile, uint8_t floor) {
  cFixedWorld* world = GetFixedWorld();
  if (world != nullptr && world->GetFloor(tile) == 0) world->SetFloor(tile, floor);
}

// Takes one segment at a time. When the tile already has that wall, nothing changes on either
// side: its style and both patterns stay as they were.
void HUTIO::AddWallToTile(const CTilePt& tile, TileWallsSegment segment, int style, int patternA,
                          int patternB, DiagonalSideSelector sideA, DiagonalSideSelector sideB) {
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return;
  TileWalls walls = world->GetWall(tile);
  if (walls.HasWall(segment)) return;
  walls.AddWall(segment);
  walls.SetStyle(WallStyle(style), segment);
  walls.SetPattern(WallPattern(patternA), segment, sideA);
  world->SetWall(tile, walls);
  // A wall has two faces: patternA is kept on this tile, patternB on the tile across under the
  // opposite segment. The second tile is read only after the first is written, so the new wall is
  // not lost should both be the same tile.
  CTilePt across = tile;
  TileWalls::GetAdjacentTile(segment, &across);
  TileWalls other = world->GetWall(across);
  other.SetPattern(WallPattern(patternB), TileWalls::GetOppositeSegment(segment), sideB);
  world->SetWall(across, other);
}

// The two floors of a diagonally split tile are stored in its wall data, and the tile's own floor
// becomes 255. Unlike AddFloor this replaces a floor already there. A side of 0 means no side is
// named, and nothing is written.
void HUTIO::AddFloorToDiagonalWall(const CTilePt& tile, TileWallsSegment segment,
                                   DiagonalSideSelector sideA, DiagonalSideSelector sideB,
                                   uint8_t floorA, uint8_t floorB) {
  (void)segment;
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr || sideA == 0 || sideB == 0) return;
  TileWalls walls = world->GetWall(tile);
  walls.SetFloorValue(floorA, sideA);
  walls.SetFloorValue(floorB, sideB);
  world->SetWall(tile, walls);
  world->SetFloor(tile, 255);
}

// In author mode, or when no selected person leads to a family, the object is removed without
// being stored or sold. A family without an inventory, or one whose inventory answers -1, sells it
// instead.
void HUTIO::AddObjectToInventoryOrSell(cXObject* object) {
  if (object == nullptr) return;
  if (!_gd.IsAuthorMode()) {
    cXPerson* person = _globals.GetSelectedPerson();
    Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
    Family* family = record != nullptr ? record->GetFamily() : nullptr;
    if (family != nullptr) {
      InventoryItems* inventory = family->GetInventory();
      if (inventory == nullptr ||
          inventory->AddObjectItem(object, eToken_Quality(0)) == -1)
        family->SellObject(object);
    }
  }
  // Reached on every path above, so callers must treat the pointer as gone afterwards.
  if (ObjectModule* objects = GetObjectModule()) objects->KillObject(object->GetObjectID());
}

// Reads the room word of each object, which is why PlaceHut recomputes the rooms just before
// calling it. One part off level 1 and outside is enough to take the whole object.
void HUTIO::RemovedObjectOutsideNotOnFirstFloor(LogicalLot* lot) {
  if (lot == nullptr) return;
  std::vector<cXObject*> all;
  lot->GetObjects(all);
  // Leads are gathered first and removed afterwards, so the loop over the lot's objects never
  // touches one that is already gone. The set keeps an object with several parts from being
  // removed more than once.
  std::vector<cXObject*> outside;
  std::set<cXObject*> seen;
  for (cXObject* object : all) {
    if (object == nullptr || object->IsPerson() || object->GetLevel() == 1) continue;
    if ((object->GetData(kShellDataRoom) & 0xFF) != 0) continue;
    cXObject* lead = object->GetLeadObject();
    if (seen.insert(lead).second) outside.push_back(lead);
  }
  for (cXObject* object : outside) AddObjectToInventoryOrSell(object);
}

// The early null returns leave `error` untouched, so the caller must set it beforehand. PlaceHut
// passes 0, and an unknown or refused GUID is therefore not taken for one to try again.
cXObject* HUTIO::AddObject(const CTilePt& tile, int direction, uint32_t guid, uint32_t shellGuid,
                           int& error) {
  (void)shellGuid;
  ObjSelector* selector = SelectorOf(guid);
  const ObjDefinition* def = selector != nullptr ? selector->GetDefinition() : nullptr;
  if (def == nullptr) return nullptr;
  if (ObjDefFields::IsSingleTile(*def) &&
      ObjDefFields::Word(*def, ObjDefFields::kObjectType) == kSingleTileTypeNeverBuilt)
    return nullptr;
  if (!ValidateGuidForRecipeObject(uint32_t(int32_t(def->guid)))) return nullptr;

  // The same object already standing on the tile's level is kept.
  if (BuildKind(*def) != kBuildKindShell) {
    // A match is returned as it stands, without turning it to the asked direction. Shells skip
    // this search and go on to be created.
    for (ObjectIterator it(tile, ObjectIterator::kIterateAll); !it.finished(); ++it) {
      cXObject* other = *it;
      if (other->GetLevel() == tile.GetLevel() && other->GetDefinitionGUID() == guid)
        return other;
    }
  }

  cXObject* object = InteractorModule::CreateObjectFromSelector(selector);
  if (object == nullptr) return nullptr;
  object = object->GetLeadObject();
  // An object without a rotation step is not turned.
  const int step = object->GetData(kShellDataRotationStep);
  if (step != 0) object->Turn(direction / step);

  FTilePt at(tile.GetX(), tile.GetY());
  at.CenterOnTile();
  // The legality test comes first because it also fills in the container and slot that UserPlace
  // needs. It is used twice: on the tile as found, and again after clearing.
  const auto tryPlace = [&]() -> bool {
    InteractorModule::PlacementData data;
    if (!InteractorModule::IsLegalToPlaceAtLocation(object, at, tile.GetLevel(), false, &data))
      return false;
    error = 0;
    cXObject* container =
        data.containerId != 0 ? InteractorModule::GetObjectFromInt16(data.containerId) : nullptr;
    object->UserPlace(at, tile.GetLevel(), container, data.slot);
    object->SetWasPlacedByPlayer(true);
    // The picture shows the object where it now stands.
    InteractorModule::OrientObjectInstance(object);
    return true;
  };
  const auto kill = [&] {
    if (ObjectModule* objects = GetObjectModule()) objects->KillObject(object->GetObjectID());
  };
  if (tryPlace()) return object;
  // Leaves before any clearing, so nothing is evicted for an object that may yet fit in a later
  // pass. The new instance is destroyed; the later pass creates another.
  if (gPlacementError == kRetryLaterError) {
    error = kRetryLaterError;
    kill();
    return nullptr;
  }

  // Clear the tiles the object needs.
  std::vector<cXObject*> parts;
  if (object->IsReallyMultiTile())
    object->AnyGroupPart([&](cXObject* part) {
      parts.push_back(part);
      // Returning false lets the walk go on to the next part, so all of them are gathered.
      return false;
    });
  else
    parts.push_back(object);
  for (cXObject* part : parts) {
    CTilePt partTile = tile;
    if (object->IsReallyMultiTile()) {
      // The part's offset from its lead is carried over to the target: with the lead at (5, 5) and
      // a part at (6, 5), a target of (10, 10) puts the part on (11, 10).
      const CTilePt offset = part->GetCTilePt() - object->GetCTilePt();
      partTile = CTilePt(tile.GetX() + offset.GetX(), tile.GetY() + offset.GetY(),
                         tile.GetLevel() + offset.GetLevel());
    }
    ObjectIterator it(partTile, ObjectIterator::kIterateAll);
    while (!it.finished()) {
      cXObject* other = *it;
      // The object's own parts and whatever stands on another level are passed over.
      if (other == object || other->GetLeadObject() == object ||
          other->GetLevel() != partTile.GetLevel()) {
        ++it;
        continue;
      }
      if (other->IsPerson()) {
        auto* person = static_cast<cXPerson*>(other);
        if (person->Teleport(partTile.GetEVec3(), false, false, true, false, nullptr, false)) {
          // Moving a person or removing an object changes what the iterator walks over, so the
          // walk starts again from the tile.
          it = ObjectIterator(partTile, ObjectIterator::kIterateAll);
          continue;
        }
        // A person who cannot be moved is left standing, and the second placement attempt decides
        // whether that matters.
        ++it;
        continue;
      }
      AddObjectToInventoryOrSell(other->GetLeadObject());
      it = ObjectIterator(partTile, ObjectIterator::kIterateAll);
    }
  }
  if (tryPlace()) return object;
  // What was cleared is not put back when the second attempt fails too.
  error = gPlacementError;
  kill();
  return nullptr;
}

// The order matters: shell, floors, walls, diagonal floors, rooms, objects, rooms again, then the
// removal of what ended up outside above the ground. The recipe is changed on the way, since the
// object records' pass numbers are updated, so a second build from the same recipe would leave out
// the objects already done.
bool HUTIO::PlaceHut(HutRecipe* recipe, const CTilePt& origin, int direction, uint32_t shellGuid,
                     ProtectedObjects& kept, bool keepStairs) {
  if (recipe == nullptr || !recipe->IsInitialized()) return false;
  // Directions count in eighths with a quarter turn being 2: 0, 2, 4, 6 give 0, 1, 2, 3 quarters,
  // and 8 wraps to 0.
  const int quarters = (direction / 2) & 3;
  LogicalLot* lot = LotAt(origin);

  // The shell first: without it nothing is built.
  int error = 0;
  // The shell goes on level 1 whatever level the origin names.
  cXObject* shell = AddObject(CTilePt(origin.GetX(), origin.GetY(), 1), direction, shellGuid,
                              shellGuid, error);
  if (shell == nullptr) return false;
  MarkBuiltIn(shell);
  if (shell->IsShell()) static_cast<cXShell*>(shell)->SetupShellToLot();

  for (const HRFloorRecord& floor : recipe->floors)
    AddFloor(PlaceOf(floor.tile, origin, direction), floor.floor);

  for (const HRWallRecord& wall : recipe->walls) {
    const CTilePt place = PlaceOf(wall.tile, origin, direction);
    const TileWallsSegment segments = TileWalls::RotateSegment(wall.segments, quarters);
    const int back = (4 - quarters) & 3;
    const DiagonalSideSelector sideA =
        wall.diagonalSideA != 0 ? TileWalls::RotateDiagonal(wall.diagonalSideA, back) : 0;
    const DiagonalSideSelector sideB =
        wall.diagonalSideB != 0 ? TileWalls::RotateDiagonal(wall.diagonalSideB, back) : 0;
    // A record may hold several walls in one mask, and AddWallToTile takes one: segments 3 adds
    // wall 1, then wall 2. The mask is already turned, so each bit names the wall's final side.
    for (TileWallsSegment bit = 1; bit <= 32; bit <<= 1) {
      if ((segments & bit) == 0) continue;
      cXObject* blocker = nullptr;
      unsigned reason = 0;
      // Called for the blocker it reports; its answer is not used, and the wall is added in any
      // case.
      InteractorModule::WallManipulator::DoesNotConflictWithExistingArchitecture(place, bit,
                                                                                 blocker, reason);
      if (blocker != nullptr && !blocker->IsPerson()) AddObjectToInventoryOrSell(blocker);
      AddWallToTile(place, bit, wall.style, wall.patternA, wall.patternB, sideA, sideB);
    }
  }
  // A separate loop, because the diagonal floors are written into wall data that the loop above
  // has to set up first. Only records holding exactly one diagonal (16 or 32) with both sides
  // named take part.
  for (const HRWallRecord& wall : recipe->walls) {
    if ((wall.segments != 16 && wall.segments != 32) || wall.diagonalSideA == 0 ||
        wall.diagonalSideB == 0)
      continue;
    AddFloorToDiagonalWall(PlaceOf(wall.tile, origin, direction),
                           TileWalls::RotateSegment(wall.segments, quarters),
                           TileWalls::RotateDiagonal(wall.diagonalSideA, quarters),
                           TileWalls::RotateDiagonal(wall.diagonalSideB, quarters), wall.floorA,
                           wall.floorB);
  }
  // The new walls change the rooms, and the objects placed next are judged by their room word.
  ComputeRooms(lot);

  for (int pass = 0; pass < 3; ++pass) {
    for (HRObjectRecord& record : recipe->objects) {
      if (record.guid == 0 || record.pass != pass) continue;
      // Stairs left out this way keep their pass number.
      if (!keepStairs && IsUnwantedStairObject(record.guid)) continue;
      const CTilePt place = PlaceOf(record.tile, origin, direction);
      // A protected object of the same definition moves here in place of a new one.
      auto protectedEntry = kept.end();
      // Matches by definition alone; the tile in the key plays no part, and the first match in map
      // order is taken.
      for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->second != nullptr && it->second->GetDefinitionGUID() == record.guid) {
          protectedEntry = it;
          break;
        }
      }
      if (protectedEntry != kept.end()) {
        cXObject* object = protectedEntry->second;
        kept.erase(protectedEntry);
        // The mask wraps the sum and keeps it even: 4 + 2 gives 6, and 6 + 4 = 10 gives 2.
        object->SetData(kShellDataDirection, short((direction + record.direction) & 6));
        ObjSelector* selector = object->GetSelector();
        const uint32_t key = selector != nullptr ? uint32_t(selector->GetGUID()) : record.guid;
        // Only the direction and the key change here; the object is not set down. The new key
        // carries the tile it belongs on.
        kept[{{place.GetX(), place.GetY(), place.GetLevel()}, key}] = object;
        continue;
      }
      int placeError = 0;
      cXObject* object = AddObject(place, direction + record.direction, record.guid, shellGuid,
                                   placeError);
      if (object != nullptr) {
        const EVec3 at(float(place.GetX()), float(place.GetY()), 0.0f);
        if (lot != nullptr && lot->GetBound().Overlap2DExclusive(at)) {
          // No pass has this number, so the record is done.
          record.pass = -1;
          bool inRoom = false, outside = false;
          object->AnyGroupPart([&](cXObject* part) {
            ((part->GetData(kShellDataRoom) & 0xFF) != 0 ? inRoom : outside) = true;
            return false;
          });
          // An object with parts both in a room and outside is treated as belonging to the
          // building.
          if (object->IsReallyMultiTile() && inRoom && outside) MarkBuiltIn(object);
        }
      } else if (placeError == kRetryLaterError) {
        // A record of pass 0 is tried again in pass 1, then in pass 2; raised to 3, it is given
        // up.
        ++record.pass;
      }
    }
  }
  ComputeRooms(lot);
  RemovedObjectOutsideNotOnFirstFloor(lot);
  _globals.RecalcHouse();
  return true;
}
