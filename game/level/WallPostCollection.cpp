/*
 * Sizes the grid of cells and passes updates and deletion on to the instances standing in it,
 * skipping empty cells.
 */
#include "game/level/WallPostCollection.h"

#include "game/level/lots/EMidLotInstance.h"

void WallPostStorage::SetRectangle(uint8_t x, uint8_t y, uint8_t width, uint8_t height) {
  m_originX = x;
  m_originY = y;
  m_width = width;
  m_height = height;
  m_cells.assign(size_t(width) * height, nullptr);
}

void WallPostCollection::Update() {
  for (EMidLotInstance* cell : m_cells)
    if (cell != nullptr) cell->Update();
}

void WallPostCollection::Deallocate() {
  for (EMidLotInstance*& cell : m_cells) {
    if (cell != nullptr) cell->SafeDelete();
    // The cleared cell lets the destructor call this again without a second delete.
    cell = nullptr;
  }
}
