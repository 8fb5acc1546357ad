// The reader and builder of house-shell recipes. A recipe is a binary resource named after the
// shell ("<shell>_fur_bin", "<shell>_unfur_bin" or "<shell>_bin"; upgrade levels carry "_up" and
// two digits after the shell's name) holding 32-bit little-endian words in records:
//   tag: byte 0 the words that follow, byte 1 the version, byte 3 the type letter;
//   'e' header (size, price), 'F' floor, 'f' shell tile, 's'/'t' wall (short/full form),
//   'd' 'g' 'h' 'o' 'r' 'w' object; other letters are skipped.
// HUTIO reads them, answers sizes and prices, builds a recipe on a lot (turned, clearing what
// stands in the way), checks where the placement tool may put it, upgrades the player's shell and
// resets a lot's shell to its recipe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ui/targets/buildbuy/HutRecipe.h"

class ERBinary;
class LogicalLot;
class ObjSelector;
class cXMTObject;
class cXObject;

class HUTIO {
 public:
  static constexpr const char* SHELL_TOKEN_SEP = "_";
  static constexpr const char* SHELL_FURNISHED_TOKEN = "fur";
  static constexpr const char* SHELL_UNFURNISHED_TOKEN = "unfur";
  static constexpr const char* BINARY_NAME_SUFFIX = "_bin";
  static constexpr const char* SHELL_UP_TOKEN = "up";
  // An 's' record whose fifth word is above this is an object (the word is its GUID).
  static constexpr int32_t kShortRecordObjectGuidFloor = 10000;
  // The placement test's answer for an object that is to be tried again in a later pass.
  static constexpr int kRetryLaterError = 24;
  // The selector of the placement grid's tile.
  static constexpr uint32_t kGridTileGuid = 1079;

  // The objects lifted off the lot during a rebuild, by (tile, level) and GUID.
  using ProtectedObjects = std::map<std::pair<std::tuple<int, int, int>, uint32_t>, cXObject*>;

  HUTIO() = default;
  virtual ~HUTIO() = default;

  void SetObjectInHand(cXObject* object) { m_objectInHand = object; }
  void SetGridObject(cXMTObject* grid) { m_gridObject = grid; }
  cXObject* GetObjectInHand() const { return m_objectInHand; }
  cXMTObject* GetGridObject() const { return m_gridObject; }

  // ---- Names and reading ----
  // The id of the shell's furnished recipe ("<name>_fur_bin") or unfurnished one
  // ("<name>_unfur_bin", else "<name>_bin"), when the binaries know it; else 0.
  static uint32_t GetHutRecipeId(const char* name, bool furnished);
  // Reads the records into the recipe (appending to its lists; footprint, sizes and bounds from
  // the new records only). True when data was given and every record lies whole inside it; a
  // record cut short by the end of the data fails the read, which then leaves the recipe
  // initialized and without the read's records, as a read of no data does.
  static bool ReadHutRecipe(HutRecipe& recipe, const uint8_t* data, size_t size);
  static bool ReadHutRecipe(HutRecipe& recipe, const ERBinary* binary);
  // References the binary of the id while reading it; id 0 reads nothing.
  static bool ReadHutRecipe(HutRecipe& recipe, uint32_t id);
  // The header alone, when the data's first record is a header of version 3 or more.
  static bool TryReadHutHeaderOnly(HRHeader& header, const uint8_t* data, size_t size);
  static bool TryReadHutHeaderOnly(HRHeader& header, uint32_t id);
  // The unfurnished recipe of "<base>_up<level, two digits>", whose name goes to `name`; the
  // recipe's initialized flag.
  static bool ReadHutRecipeForShellLevel(const char* base, int level, HutRecipe& recipe,
                                         std::string& name);
  // The size of the selector's unfurnished recipe (16 when none is read).
  static int GetSizeFromHutRecipe(ObjSelector* selector);
  static int GetPriceFromObjSelector(ObjSelector* selector, bool furnished, bool withShellPrice);
  // The header's price, plus ten times the shell's own catalogue price when asked.
  static int GetPriceFromHutRecipe(ObjSelector* selector, const HutRecipe& recipe,
                                   bool withShellPrice);

  // ---- Placement ----
  // Turns the tile about the centre of a width x height box (placement passes 0 and 0).
  static bool RotatePoint(const CTilePt& in, CTilePt& out, int width, int height, int direction);
  // False for the GUIDs a recipe never creates (the placement grid, service objects...).
  static bool ValidateGuidForRecipeObject(uint32_t guid);
  // Builds the recipe on the lot at the origin, turned to the direction: the shell, its floors,
  // walls, diagonal floors and objects (protected objects moved in place of new ones). False for
  // a missing or unread recipe, and when the shell object cannot be made (nothing is built then).
  bool PlaceHut(HutRecipe* recipe, const CTilePt& origin, int direction, uint32_t shellGuid,
                ProtectedObjects& kept, bool keepStairs);
  // Creates and places one object, clearing its tiles when it does not fit; null (with the
  // placement error in `error`, 24 to try again later) when it cannot be placed.
  cXObject* AddObject(const CTilePt& tile, int direction, uint32_t guid, uint32_t shellGuid,
                      int& error);
  static void AddFloor(const CTilePt& tile, uint8_t floor);
  static void AddWallToTile(const CTilePt& tile, TileWallsSegment segment, int style,
                            int patternA, int patternB, DiagonalSideSelector sideA,
                            DiagonalSideSelector sideB);
  static void AddFloorToDiagonalWall(const CTilePt& tile, TileWallsSegment segment,
                                     DiagonalSideSelector sideA, DiagonalSideSelector sideB,
                                     uint8_t floorA, uint8_t floorB);
  // The selected Tuk's household keeps the object in its inventory or sells it; then it goes.
  static void AddObjectToInventoryOrSell(cXObject* object);
  static void RemovedObjectOutsideNotOnFirstFloor(LogicalLot* lot);

  // ---- The placement tool, upgrades and resets ----
  // Whether the shell may stand at the tile turned to the direction: a lot without a shell whose
  // edges are at least the recipe's size, every grid part on buildable ground without walls or
  // other objects in the way. Tints the grid parts (and the object in hand) valid or not.
  bool IsValidFinalHutLocation(const HutRecipe* recipe, const CTilePt& tile, int direction);
  void SetColor(cXObject* object, bool valid);
  // One grid part per footprint tile, led by the grid object.
  bool MakeHutPlacementObject(const HutRecipe* recipe);
  // Whether the player's shell can grow to the level (0 or less: the next one); true without a
  // shell, false for a shell whose name carries no level.
  static bool CanUpgradeShell(int level);
  // The objects an upgrade removes: those standing against the walls the player built on the lot
  // (the shell's own walls, the ones its recipe built, stay).
  static int GetNumObjectsToRemoveOnUpgrade();
  // Over the lot's walls that the shell's recipe (built at the tile and direction) did not build:
  // gathers, once each and by their lead parts, the objects with wall placement on either tile of
  // a straight one, and with removeWalls takes those walls down. A null recipe keeps no wall.
  static std::vector<cXObject*> CollectPlayerWallObjects(LogicalLot* lot,
                                                         const HutRecipe* shellRecipe,
                                                         const CTilePt& at, int direction,
                                                         bool removeWalls);
  // Rebuilds the player's shell from the recipe of the level (0 or less: the next one).
  static void UpgradeShell(int level);
  // Objects at or above the level (and stairs just below it) go to the inventory or are sold;
  // persons up there come down to level 1.
  static void ClearInvalidFloors(int firstInvalidLevel);
  // Rebuilds the lot's shell from its recipe (the nearest lower level that has one).
  static void ResetShellToRecipe(LogicalLot* lot, bool furnished);

 private:
  cXObject* m_objectInHand = nullptr;
  cXMTObject* m_gridObject = nullptr;
};

// True when the GUID names a stair definition (build kind 13).
bool IsUnwantedStairObject(uint32_t guid);
// Splits a shell's name at "_up" (any case): the base before it and the two-digit level after it.
// False, with nothing changed, for a name without "_up" and two digits.
bool GetShellNameAndLevel(const char* shellName, std::string& name, int& level);
bool GetShellNameAndLevel(cXObject* shell, std::string& name, int& level);
// The lot's persons go to its mailbox.
void TeleportTuksToMailbox(LogicalLot* lot);
