// The object in hand of every object tool: the carried world object, its footprint on the
// blueprint grid (one grid tile per tile of the object), where it was picked up, and its
// valid/invalid shading. It is empty, or holds an object that is out of the world (while a tool
// tests legality) or put down for display at the cursor.
#pragma once

#include <vector>

#include "base/EVec3.h"
#include "game/interactor/PlacementData.h"
#include "game/simulator/objects/TileCoordinates.h"

class ObjSelector;
class cXMTObject;
class cXObject;

namespace InteractorModule {

class PlacementObject {
 public:
  // The definition the footprint's grid tiles are made from.
  static constexpr unsigned int kGridTileGuid = 1079;
  // Grid tiles carry this misc flag.
  static constexpr unsigned int kGridTileMiscFlag = 128;
  // The command sent with the footprint's ID once it is made.
  static constexpr short kGridObjectCommand = 138;
  // The highlight bits of footprint tiles.
  static constexpr unsigned short kValidTile = 2;
  static constexpr unsigned short kInvalidTile = 4;

  enum RotateDirection : int { kRotateClockwise = 0, kRotateCounterClockwise = 1 };

  cXObject* GetObjectInHand() const { return m_object; }
  bool ObjectIsInHand() const { return m_object != nullptr; }
  EVec3 GetObjectInHandPos() const;
  cXMTObject* GetGridObject() const { return m_grid; }
  void GetOriginalPos(FTilePt& out) const { out = m_pickupPos; }
  int GetOriginalLevel() const { return m_pickupLevel; }
  short GetOriginalDir() const { return m_pickupDir; }
  void CanMoveObject(bool canMove) { m_canMove = canMove; }
  const std::vector<cXObject*>& GetHiddenObjects() const { return m_hidden; }

  // Nothing in hand and the lot's composite fire value not above 1.0.
  bool CanCreateNewPlacementObject() const;
  bool CreateNewPlacementObjectFromGuid(unsigned int guid, unsigned char colour, bool withGrid);
  // The selected Tuk's household inventory's item at the index.
  bool CreateNewPlacementObjectFromFamilyInventory(short index, unsigned char colour,
                                                   bool withGrid);
  // Colours the object in hand, makes its footprint when asked; whether an object is in hand.
  bool CreateNewPlacementObject(unsigned char colour, bool withGrid);
  // The colour variant goes to the object (every part of a multi-tile one) and its instance.
  static bool SetObjectColor(cXObject* object, unsigned char colour);
  // Takes the lead object of the ID in hand when the player may pick it up.
  bool GrabExistingObjectInstanceFromId(short id);

  // The footprint.
  void CreateGridObject(const FTilePt& location, cXObject* object);
  cXMTObject* CreateGridTile(ObjSelector* selector);
  static void InitializeGridObject(cXMTObject* grid);
  static void AssignOffsetsToGridObject(cXMTObject* grid, cXObject* object);
  static void DestroyGridObject(cXMTObject*& grid);

  // Indoor objects are hidden while a shell is carried.
  void HideIndoorObjects();
  void ShowHiddenObjects();

  // Takes the object in hand and the footprint out of the world.
  void Pickup();
  bool IsLegalToPlaceAtLocation(FTilePt& location, PlacementData& data);
  // Puts the object down for display (no user rules).
  void Place(const FTilePt& location, PlacementData& data);
  // The final placement; a failure plays "UI_OUT_OF_BOUNDS" and keeps the object in hand.
  bool Drop(PlacementData* data);
  // A quarter turn: direction 1 counter-clockwise (d - 2), 0 clockwise (d + 2).
  void Rotate(int direction);
  // True without an object; a multi-tile object's level-1 parts within 0.1 of each other.
  bool IsObjectHorizontal() const;
  void ValidateCoplanarity();
  void SetShaderToValidState(bool valid);
  void ForceShaderToValidState(bool valid);
  bool CanObjectBeDestroyed() const;
  // Destroys the object in hand and the footprint; the DestroyObject answer.
  bool Destroy();
  // Puts the object back where it came from and empties the hand.
  void Reset();
  void ResetDirection();
  void SetDirection(int direction);
  void ResetLocation();

 private:
  void SetTileHighlights(cXMTObject* tile, bool valid);

  cXObject* m_object = nullptr;
  cXMTObject* m_grid = nullptr;
  FTilePt m_pickupPos{0, 0};
  int m_pickupLevel = 0;
  short m_pickupDir = 0;
  bool m_canMove = true;
  std::vector<cXObject*> m_hidden;
};

}  // namespace InteractorModule
