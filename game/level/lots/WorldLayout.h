// The town's layout: 512 x 512 tiles cut into 8 x 8 named subdivisions of 64 x 64 tiles (Lot_A01
// to Lot_H08), each cut into 8 x 8 chunks of 8 x 8 tiles, so that the objects of any area are
// found without walking every object. Each chunk lists the simulation objects located in it. All
// chunk coordinates are in tile order: a chunk's x is its row (8 x row), its y its column; for a
// world position the row comes from the position's y and the column from its x.
//
// The world's size that the fixed world and the live-object manager cover is kept where the world
// objects read it (cXObject::sWorldHooks), so both agree; the chunk grid always spans the whole
// town.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EBound3.h"
#include "base/EVec3.h"
#include "game/simulator/objects/cXObject.h"

// The name of a subdivision: letter (column group, 'A' is 0) and number (row group, 1 is 0),
// "Lot_%c%.2d".
class NamingConvention {
 public:
  NamingConvention() = default;
  explicit NamingConvention(const char* name) { SetName(name); }
  void SetParam(char letter, uint16_t number);
  // Reads a letter and a decimal number ("%c%d"); false (and an empty name) when it does not read.
  bool SetName(const char* name);
  char GetLetter() const { return m_letter; }
  uint16_t GetNumber() const { return m_number; }
  const char* GetName() const { return m_name; }
  int GetRow() const { return int(m_number) - 1; }
  int GetCol() const { return m_letter - 'A'; }

 private:
  char m_letter = 0;
  uint16_t m_number = 0;
  char m_name[8] = {};
};

class ELotChunk {
 public:
  ELotChunk(const char* subdivisionName, unsigned int x, unsigned int y);
  ELotChunk(const ELotChunk&) = delete;
  ELotChunk& operator=(const ELotChunk&) = delete;

  // Appends (no check for duplicates).
  void AddObject(cXObject* object) { m_objects.push_back(object); }
  // Removes every occurrence, keeping the others' order.
  void RemoveObject(cXObject* object);
  const std::vector<cXObject*>& GetObjects() const { return m_objects; }
  unsigned int GetPosX() const { return m_x; }
  unsigned int GetPosY() const { return m_y; }
  uint32_t GetNameHash() const { return m_nameHash; }

 private:
  unsigned int m_x;
  unsigned int m_y;
  uint32_t m_nameHash;
  std::vector<cXObject*> m_objects;
};

class WorldLayout {
 public:
  static constexpr unsigned int kChunkTiles = 8;
  static constexpr unsigned int kSubdivisionChunks = 8;
  static constexpr unsigned int kSubdivisions = 8;
  static constexpr unsigned int kTownTiles = kChunkTiles * kSubdivisionChunks * kSubdivisions;

  // The one layout, built on the first call.
  static WorldLayout* GetInstance() {
    static WorldLayout s_layout;
    return &s_layout;
  }
  WorldLayout(const WorldLayout&) = delete;
  WorldLayout& operator=(const WorldLayout&) = delete;
  ~WorldLayout();

  // The world's size in tiles as the fixed world and the objects see it.
  int GetWorldSizeX() const { return cXObject::sWorldHooks.worldSizeX; }
  int GetWorldSizeY() const { return cXObject::sWorldHooks.worldSizeY; }
  void SetWorldSize(int xSize, int ySize) {
    cXObject::sWorldHooks.worldSizeX = xSize;
    cXObject::sWorldHooks.worldSizeY = ySize;
  }

  // The chunk grid's extent (tiles) and its rows and columns.
  unsigned int GetGridSizeX() const { return m_sizeX; }
  unsigned int GetGridSizeY() const { return m_sizeY; }
  unsigned int GetRowCount() const { return m_sizeX / kChunkTiles; }
  unsigned int GetColCount() const { return m_sizeY / kChunkTiles; }
  // The value clamped to 0 .. size - 1.
  float GetValidWorldPosition(float value, unsigned int size) const;

  // Null for a row or column beyond the grid.
  ELotChunk* GetLotChunk(unsigned short row, unsigned short col) const;
  unsigned int GetLotChunkRow(const EVec3& worldPosition) const;
  unsigned int GetLotChunkCol(const EVec3& worldPosition) const;
  ELotChunk* GetLotChunk(const EVec3& worldPosition) const;
  // The chunk at the object's location.
  ELotChunk* GetLotChunk(const cXObject* object) const;
  // The first chunk of the named subdivision ("B03"); null for a name outside A..H, 1..8.
  ELotChunk* GetLotChunk(const char* subdivision) const;
  // Appends the chunks under the tile-order bound (which is expected to start on chunk edges).
  void GetLotChunks(std::vector<ELotChunk*>& out, const EBound3& bound) const;

  // An object that took its new location moves from the chunk of its old world position to the
  // chunk of its new one and re-registers on its lot; within one chunk nothing happens.
  static void OnInstancesMoveCB(cXObject* object, const EVec3& oldPosition);
  // An object entering and leaving the world joins and leaves the chunk at its location.
  static void AddObject(cXObject* object);
  static void RemoveObject(cXObject* object);

 private:
  WorldLayout();
  void InitializeLayoutByNamingConvention();
  void CreateLotSubdivision(const char* name, unsigned int rowGroup, unsigned int colGroup);

  std::vector<std::vector<ELotChunk*>> m_rows;
  unsigned int m_sizeX = 0;
  unsigned int m_sizeY = 0;
};
