// Around the building of a recipe: where the placement tool may put a shell and its footprint grid,
// the persons sent to the mailbox after a rebuild, the player's shell grown to its next level, and
// a lot's shell put back as its recipe builds it.
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "game/app/EGlobal.h"
#include "game/app/ZEMCheats.h"
#include "game/interactor/InteractorModule.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWalls.h"
#include "game/world/ERoom.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "ui/targets/buildbuy/HUTIO.h"

namespace {

constexpr uint16_t kHighlightValid = 0x2;
constexpr uint16_t kHighlightInvalid = 0x4;
constexpr uint32_t kGridPartMiscFlag = 128;

LogicalLot* ShellLotAt(int x, int y) {
  LotsLayout* layout = LotsLayout::GetInstance();
  return layout != nullptr ? layout->GetLogicalLotPtrFromPosition(EVec2(float(x), float(y)))
                           : nullptr;
}

LogicalLot* PlayerLot() {
  LotsLayout* layout = LotsLayout::GetInstance();
  return layout != nullptr ? layout->GetPlayerLogicalLot() : nullptr;
}

// Read at each call, so switching the cheat takes effect with the next placement test.
bool NoRestriction() { return _globals.GetCheatRecord().can_place_without_restriction; }

const ObjDefinition* DefinitionOf(cXObject* object) {
  ObjSelector* selector = object->GetSelector();
  return selector != nullptr ? selector->GetDefinition() : nullptr;
}

// An object without a definition has type 0, which is not among the types a shell may be set over,
// so it blocks its tile in IsValidFinalHutLocation.
int ObjectType(cXObject* object) {
  const ObjDefinition* def = DefinitionOf(object);
  return def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kObjectType) : 0;
}

int BuildKindOf(cXObject* object) {
  const ObjDefinition* def = DefinitionOf(object);
  return def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kBuildModeType) : 0;
}

void KillObject(cXObject* object) {
  if (ObjectModule* objects = GetObjectModule()) objects->KillObject(object->GetObjectID());
}

}  // namespace

void HUTIO::SetColor(cXObject* object, bool valid) {
  if (m_objectInHand != nullptr) InteractorModule::ShadeModelToShowValidState(m_objectInHand, valid);
  if (object == nullptr) return;
  object->SetHighlight(kHighlightValid, valid);
  object->SetHighlight(kHighlightInvalid, !valid);
}

// Adds one part to the grid object for each footprint tile. A tile whose part cannot be made is
// skipped and the loop goes on, so false can mean a grid with gaps; the guards at the top return
// before anything is changed.
bool HUTIO::MakeHutPlacementObject(const HutRecipe* recipe) {
  if (m_gridObject == nullptr || recipe == nullptr || !recipe->IsInitialized()) return false;
  ObjectFolder* folder = GetObjectFolder();
  ObjSelector* selector = folder != nullptr ? folder->GetSelectorByGUID(int(kGridTileGuid)) : nullptr;
  ObjectModule* objects = GetObjectModule();
  bool made = true;
  for (const CTilePt& tile : recipe->footprint) {
    if (selector == nullptr || objects == nullptr) {
      made = false;
      continue;
    }
    auto* part = new cXMTObject(selector, m_gridObject);
    objects->Adopt(part);
    if (objects->AddObject(part, 0) == 0) {
      objects->RemoveObject(part);
      made = false;
      continue;
    }
    part->Initialize();
    part->SetData(1, 0);
    part->SetData(42, 2);
    part->SetData(4, 1);
    // The part's place in the shell's own tiles, turned when the location is tested.
    part->SetOffsets(tile.GetX(), tile.GetY(), 0);
  }
  m_gridObject->Reset(true);
  m_gridObject->SetLevel(1);
  m_gridObject->ForEachPart([](cXMTObject* part) {
    part->SetMiscFlag(kGridPartMiscFlag, true);
    return true;
  });
  return made;
}

// Judges the lot as a whole, then each grid part on its own tile. A failing lot ends the test at
// once, unless the cheat lifts the restriction; then the parts are still tested and coloured, and
// the answer is true whatever they show.
bool HUTIO::IsValidFinalHutLocation(const HutRecipe* recipe, const CTilePt& tile, int direction) {
  if (recipe == nullptr || !recipe->IsInitialized()) return false;
  LogicalLot* lot = ShellLotAt(tile.GetX(), tile.GetY());
  // The lot must be free of a shell and at least header.size long on both sides: a recipe of size
  // 20 fits a bound of 20 by 25 but not one of 19 by 30.
  bool valid = lot != nullptr && lot->GetShell() == nullptr;
  if (valid) {
    const EBound3& bound = lot->GetBound();
    valid = bound.max.x - bound.min.x >= float(recipe->header.size) &&
            bound.max.y - bound.min.y >= float(recipe->header.size);
  }
  if (!valid && !NoRestriction()) {
    SetColor(m_gridObject, false);
    return false;
  }
  cFixedWorld* world = GetFixedWorld();
  ObjectModule* objects = GetObjectModule();
  if (m_gridObject != nullptr) {
    m_gridObject->ForEachPart([&](cXMTObject* part) {
      CTilePt turned;
      // The mask drops odd directions to the even one below, 3 to 2 and 5 to 4, because
      // RotatePoint yields (0, 0) for those. With direction 2 a part at offset (3, 1) turns to
      // (-1, 3), so for tile (10, 10) the tile tested is (9, 13).
      RotatePoint(CTilePt(part->GetOffsetX(), part->GetOffsetY(), 1), turned, 0, 0, direction & 6);
      const CTilePt at(tile.GetX() + turned.GetX(), tile.GetY() + turned.GetY(), 1);
      bool partValid = world != nullptr && !world->HasWalls(at) && world->IsBuildable(at);
      const short id = objects != nullptr ? objects->GetTileObjectID(at) : 0;
      if (cXObject* other = id != 0 ? objects->GetObjectFromID(id) : nullptr) {
        const int type = ObjectType(other);
        if (type != 16 && type != 9 && type != 2) partValid = false;
      }
      // valid is only ever lowered here, so one bad part decides the result while the other parts
      // still get their own colour.
      if (!partValid) valid = false;
      SetColor(part, partValid);
      return true;
    });
  }
  return NoRestriction() || valid;
}

void TeleportTuksToMailbox(LogicalLot* lot) {
  if (lot == nullptr || lot->GetMailBoxOnLot() == nullptr || lot->GetOwner() == nullptr) return;
  const EVec3 mailbox = lot->GetMailBoxPosition();
  // A copy of the owner's list, so the walk holds even if moving a person changes the list itself.
  const std::vector<cXObject*> tuks = lot->GetOwner()->GetTukList();
  for (cXObject* object : tuks) {
    if (object == nullptr || !object->IsPerson()) continue;
    object->SetData(29, 0);
    static_cast<cXPerson*>(object)->Teleport(mailbox, true, true, true, true, lot->GetOwner(),
                                             false);
  }
}

// A level of 0 or less means the next one, so a shell at 3 is tested for 4. A lot without a shell
// gives true; UpgradeShell checks for the shell itself before it asks.
bool HUTIO::CanUpgradeShell(int level) {
  LogicalLot* lot = PlayerLot();
  if (lot == nullptr) return false;
  cXObject* shell = lot->GetShell();
  if (shell == nullptr) return true;
  std::string base;
  int current = 0;
  // A shell without a level in its name is not upgraded.
  if (!GetShellNameAndLevel(shell, base, current)) return false;
  if (level <= 0) level = current + 1;
  HutRecipe recipe;
  std::string name;
  ReadHutRecipeForShellLevel(base.c_str(), level, recipe, name);
  cFixedWorld* world = GetFixedWorld();
  std::shared_ptr<TileDataSet> tiles = lot->GetTileDataSet();
  const CTilePt at = shell->GetCTilePt();
  const int direction = shell->GetData(1);
  // Walls and objects on the tiles are not looked at, unlike in IsValidFinalHutLocation, since the
  // old shell still stands here. The ground must be buildable and lie within the lot.
  for (const CTilePt& tile : recipe.footprint) {
    CTilePt turned;
    RotatePoint(tile, turned, 0, 0, direction);
    const CTilePt place(turned.GetX() + at.GetX(), turned.GetY() + at.GetY(), tile.GetLevel());
    if (world == nullptr || !world->IsBuildable(place)) return false;
    if (!tiles || tiles->WorldPosOutOfBounds(place)) return false;
  }
  return true;
}

// Empties the levels from firstInvalidLevel up: persons are set down on level 1 at the same x and
// y, other objects are gathered for removal. UpgradeShell passes the new recipe's depth plus one,
// so a depth of 2 clears level 3 and above.
void HUTIO::ClearInvalidFloors(int firstInvalidLevel) {
  LogicalLot* lot = PlayerLot();
  if (lot == nullptr) return;
  std::vector<cXObject*> all;
  lot->GetObjects(all);
  std::vector<cXObject*> collected;
  std::set<cXObject*> seen;
  for (cXObject* object : all) {
    if (object == nullptr) continue;
    // A multi-tile object is judged once, by the level of its lead part.
    if (object->IsReallyMultiTile() && object->GetLeadObject() != object) continue;
    const int level = object->GetLevel();
    if (object->IsPerson()) {
      if (level >= firstInvalidLevel) {
        object->SetLevel(1);
        CTilePt tile = object->GetCTilePt();
        tile = CTilePt(tile.GetX(), tile.GetY(), 1);
        static_cast<cXPerson*>(object)->Teleport(tile.GetEVec3(), true, true, true, false,
                                                 nullptr, false);
      }
      continue;
    }
    const int kind = BuildKindOf(object);
    // Kinds 13 and 14 also go from the highest level that stays, because stairs there would lead
    // up to a floor being cleared.
    const bool stairsBelow = (kind == 13 || kind == 14) && level == firstInvalidLevel - 1;
    if ((level >= firstInvalidLevel || stairsBelow) && seen.insert(object).second)
      collected.push_back(object);
  }
  // Removal waits for the end of the walk: an object destroyed midway could leave a dead pointer
  // further on in the list.
  for (cXObject* object : collected) AddObjectToInventoryOrSell(object);
}

namespace {

// A wall between two tiles named from the tile that owns it (as its x - 1 or y - 1 edge), so that
// the views of both tiles name it alike.
typedef std::tuple<int, int, int, unsigned> WallKey;

// The x-plus edge of tile (4, 7) becomes the x-minus edge of (5, 7), the same key that tile gives
// for it. Segments other than the two plus edges, diagonals among them, keep their own tile.
WallKey KeyOf(const CTilePt& tile, TileWallsSegment segment) {
  if (segment == kWallXPlus) return {tile.GetX() + 1, tile.GetY(), tile.GetLevel(), kWallXMinus};
  if (segment == kWallYPlus) return {tile.GetX(), tile.GetY() + 1, tile.GetLevel(), kWallYMinus};
  return {tile.GetX(), tile.GetY(), tile.GetLevel(), segment};
}

// The walls a recipe builds at the tile, turned to the direction, as placing it does.
std::set<WallKey> RecipeWalls(const HutRecipe* recipe, const CTilePt& at, int direction) {
  std::set<WallKey> keys;
  if (recipe == nullptr) return keys;
  // Two steps of direction make a quarter turn, so 6 gives 3; the mask keeps the result within 0
  // to 3.
  const int quarters = (direction / 2) & 3;
  for (const HRWallRecord& wall : recipe->walls) {
    CTilePt turned;
    HUTIO::RotatePoint(wall.tile, turned, 0, 0, direction);
    const CTilePt place(turned.GetX() + at.GetX(), turned.GetY() + at.GetY(), wall.tile.GetLevel());
    // The edges must turn with the tile; otherwise a key would name the wrong side and a wall of
    // the shell would be taken for the player's.
    const TileWallsSegment segments = TileWalls::RotateSegment(wall.segments, quarters);
    for (TileWallsSegment bit = 1; bit <= 32; bit <<= 1)
      if ((segments & bit) != 0) keys.insert(KeyOf(place, bit));
  }
  return keys;
}

// Over every wall of the lot that is not the shell's: the objects hung on or set against it, on
// both of its tiles at its level, once each by their lead parts, in the order they are met.
class ShellWallObjectCountFtor : public WallFtor {
 public:
  explicit ShellWallObjectCountFtor(std::set<WallKey> shellWalls)
      : m_shellWalls(std::move(shellWalls)) {}
  void operator()(TileWalls, TileWallsSegment segment, const CTilePt& tile) override {
    if (m_shellWalls.count(KeyOf(tile, segment)) != 0) return;
    OnPlayerWall(segment, tile);
    // A diagonal lies inside one tile and has no tile across, so nothing is collected for it. The
    // hook has already run, so a diagonal wall can still be taken down.
    if ((segment & kWallDiagonals) != 0) return;
    CTilePt across = tile;
    TileWalls::GetAdjacentTile(segment, &across);
    Collect(tile);
    Collect(across);
  }
  std::vector<cXObject*> m_objects;

 protected:
  // Called for a wall before its objects are collected. Collecting looks at the objects' own
  // flags, not at the wall, so an override may already have removed it.
  virtual void OnPlayerWall(TileWallsSegment, const CTilePt&) {}

 private:
  void Collect(const CTilePt& tile) {
    for (ObjectIterator it(tile, ObjectIterator::kIterateAll); !it.finished(); ++it) {
      cXObject* object = *it;
      if (object == nullptr || object->IsPerson() || object->GetLevel() != tile.GetLevel()) continue;
      if ((object->GetWallPlacementFlags() & 0xF) == 0) continue;
      cXObject* lead = object->GetLeadObject() != nullptr ? object->GetLeadObject() : object;
      // An object near several of these walls is met more than once; m_seen lets it in the first
      // time only.
      if (m_seen.insert(lead).second) m_objects.push_back(lead);
    }
  }
  std::set<WallKey> m_shellWalls;
  std::set<cXObject*> m_seen;
};

// The same walls taken down: the segment leaves the tile's walls in the wall layer.
class ShellUpgradeWallFtor : public ShellWallObjectCountFtor {
 public:
  using ShellWallObjectCountFtor::ShellWallObjectCountFtor;

 protected:
  void OnPlayerWall(TileWallsSegment segment, const CTilePt& tile) override {
    cFixedWorld* world = GetFixedWorld();
    if (world == nullptr) return;
    // The tile's walls are read, changed and written back whole, so its other segments survive.
    // UpgradeShell commits the changes after the walk.
    TileWalls walls = world->GetWall(tile);
    walls.RemoveWall(segment);
    world->SetWall(tile, walls);
  }
};

// The recipe of the shell's current level, read by its name; false for a shell whose name carries
// no level.
bool CurrentShellRecipe(cXObject* shell, HutRecipe& recipe) {
  std::string base, name;
  int level = 0;
  if (shell == nullptr || !GetShellNameAndLevel(shell, base, level)) return false;
  HUTIO::ReadHutRecipeForShellLevel(base.c_str(), level, recipe, name);
  return true;
}

}  // namespace

// The recipe has to be that of the standing shell, at its own place and direction. With a null
// recipe there are no shell walls, and every wall visited counts as the player's. Both branches
// gather the same objects; removeWalls decides whether the walls come down on the way.
std::vector<cXObject*> HUTIO::CollectPlayerWallObjects(LogicalLot* lot,
                                                       const HutRecipe* shellRecipe,
                                                       const CTilePt& at, int direction,
                                                       bool removeWalls) {
  std::set<WallKey> shellWalls = RecipeWalls(shellRecipe, at, direction);
  if (lot == nullptr) return {};
  if (removeWalls) {
    ShellUpgradeWallFtor ftor(std::move(shellWalls));
    ForAllLotWalls(ftor, lot);
    return ftor.m_objects;
  }
  ShellWallObjectCountFtor ftor(std::move(shellWalls));
  ForAllLotWalls(ftor, lot);
  return ftor.m_objects;
}

// Runs the same collecting as UpgradeShell but leaves the walls standing, so asking changes
// nothing. What ClearInvalidFloors would take from the upper levels is not added to the number.
int HUTIO::GetNumObjectsToRemoveOnUpgrade() {
  LogicalLot* lot = PlayerLot();
  cXObject* shell = lot != nullptr ? lot->GetShell() : nullptr;
  HutRecipe recipe;
  if (!CurrentShellRecipe(shell, recipe)) return 0;
  return int(CollectPlayerWallObjects(lot, &recipe, shell->GetCTilePt(), shell->GetData(1), false)
                 .size());
}

// Whatever can stop the upgrade is tested before PickupProtectedObjects; from there on the old
// shell is dismantled, and no early return may leave the lot half rebuilt.
void HUTIO::UpgradeShell(int level) {
  LogicalLot* lot = PlayerLot();
  cXObject* shell = lot != nullptr ? lot->GetShell() : nullptr;
  if (shell == nullptr) return;
  std::string base;
  int current = 0;
  if (!GetShellNameAndLevel(shell, base, current)) return;
  if (level <= 0) level = current + 1;
  if (!CanUpgradeShell(level)) return;
  HutRecipe recipe;
  std::string name;
  ReadHutRecipeForShellLevel(base.c_str(), level, recipe, name);
  ObjectFolder* folder = GetObjectFolder();
  ObjSelector* selector = folder != nullptr ? folder->GetSelectorByName(name.c_str()) : nullptr;
  const ObjDefinition* def = selector != nullptr ? selector->GetDefinition() : nullptr;
  if (def == nullptr) return;
  ProtectedObjects kept;
  // Protected objects are lifted out before the floors and walls are cleared, so that clearing
  // does not send them to the inventory or sell them.
  lot->PickupProtectedObjects(kept);
  // Place and direction are read while the shell still exists; it is killed before PlaceHut needs
  // them.
  const CTilePt at = shell->GetCTilePt();
  const int direction = shell->GetData(1);
  ClearInvalidFloors(recipe.depth + 1);
  // The walls the player added to the old shell come down, and what stood against them goes to
  // the inventory or is sold; the shell's own walls stay for the new level to build on.
  HutRecipe shellRecipe;
  CurrentShellRecipe(shell, shellRecipe);
  for (cXObject* object : CollectPlayerWallObjects(lot, &shellRecipe, at, direction, true))
    AddObjectToInventoryOrSell(object);
  if (cFixedWorld* world = GetFixedWorld()) world->CommitWallChanges();
  // The lot lets go of the shell before the object is killed, so it does not keep a pointer to a
  // destroyed one.
  lot->SetShell(nullptr);
  KillObject(shell);
  HUTIO builder;
  builder.PlaceHut(&recipe, at, direction, uint32_t(int32_t(def->guid)), kept, false);
  lot->RepositionProtectedObjects(kept);
  TeleportTuksToMailbox(lot);
}

// Puts the shell back at the same place and direction. The early returns come before RemoveShell,
// so a name or definition that cannot be resolved leaves the lot as it was.
void HUTIO::ResetShellToRecipe(LogicalLot* lot, bool furnished) {
  cXObject* shell = lot != nullptr ? lot->GetShell() : nullptr;
  ObjSelector* shellSelector = shell != nullptr ? shell->GetSelector() : nullptr;
  if (shellSelector == nullptr) return;
  std::string name = shellSelector->GetName();
  // The name's part before "up" (any case); a name without it is not reset.
  std::string lowered = name;
  // tolower is undefined for most negative values, hence the cast. Lowering keeps the length, so a
  // position found in the lowered copy also holds in name.
  for (char& c : lowered) c = char(std::tolower(static_cast<unsigned char>(c)));
  const size_t up = lowered.find(SHELL_UP_TOKEN);
  if (up == std::string::npos) return;
  uint32_t id = GetHutRecipeId(name.c_str(), furnished);
  // A missing level falls back to the levels below it.
  while (id == 0 && name.size() >= 4 && name.back() > '1') {
    std::string tail = name.substr(name.size() - 4);
    // Only the last digit counts down: "up03" is tried as "up02", then "up01", and the loop ends
    // at the digit 1 even if no recipe was found.
    tail.back() = char(tail.back() - 1);
    name = name.substr(0, up) + tail;
    id = GetHutRecipeId(name.c_str(), furnished);
  }
  HutRecipe recipe;
  ReadHutRecipe(recipe, id);
  ObjectFolder* folder = GetObjectFolder();
  // Looked up after the fallback, so the definition matches the level whose recipe is built, which
  // can be lower than the shell's own.
  ObjSelector* selector = folder != nullptr ? folder->GetSelectorByName(name.c_str()) : nullptr;
  const ObjDefinition* def = selector != nullptr ? selector->GetDefinition() : nullptr;
  if (def == nullptr) return;
  const CTilePt at = shell->GetCTilePt();
  const int direction = shell->GetData(1);
  lot->RemoveShell(false);
  ProtectedObjects none;
  HUTIO builder;
  builder.PlaceHut(&recipe, at, direction, uint32_t(int32_t(def->guid)), none, true);
}
