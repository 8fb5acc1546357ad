// The world's layout: its size in tiles, which the fixed world and the live-object manager cover.
// PENDING(WorldLayout): the size comes from the level "Global"'s world data; until then it is set
// by whoever loads the level (and by tests), and the streaming regions arrive with world streaming.
#pragma once

class WorldLayout {
 public:
  static WorldLayout* GetInstance() {
    static WorldLayout s_layout;
    return &s_layout;
  }
  int GetWorldSizeX() const { return m_xSize; }
  int GetWorldSizeY() const { return m_ySize; }
  void SetWorldSize(int xSize, int ySize) { m_xSize = xSize, m_ySize = ySize; }

 private:
  int m_xSize = 0;
  int m_ySize = 0;
};
