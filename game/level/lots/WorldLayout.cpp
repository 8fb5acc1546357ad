/*
 * Builds the town's grid of chunks and finds the chunk for a position, an object or a subdivision
 * name. The constructor lays out the whole grid, so lookups can run as soon as GetInstance
 * returns. Position lookups clamp first and then go through the row and column lookup, which does
 * the range check. The static add, move and remove calls use the same lookups to keep the chunks'
 * object lists in step with where objects stand.
 */
#include "game/level/lots/WorldLayout.h"

#include <algorithm>
#include <cstdio>

#include "base/EChecksum.h"
#include "game/simulator/objects/TileCoordinates.h"

void NamingConvention::SetParam(char letter, uint16_t number) {
  m_letter = letter;
  m_number = number;
  // The number is cut to two digits so that a name such as "Lot_C07", seven characters and the
  // terminator, just fits m_name; m_number keeps the uncut value.
  std::snprintf(m_name, sizeof m_name, "Lot_%c%.2d", letter, int(number % 100));
}

bool NamingConvention::SetName(const char* name) {
  char letter = 0;
  int number = 0;
  // A failed read clears letter, number and name together, so nothing of an earlier name survives.
  if (name == nullptr || std::sscanf(name, "%c%d", &letter, &number) != 2) {
    *this = NamingConvention();
    return false;
  }
  SetParam(letter, static_cast<uint16_t>(number));
  return true;
}

ELotChunk::ELotChunk(const char* subdivisionName, unsigned int x, unsigned int y)
    : m_x(x), m_y(y), m_nameHash(EChecksum::ComputeSymbol(subdivisionName, 0)) {}

void ELotChunk::RemoveObject(cXObject* object) {
  m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), object), m_objects.end());
}

WorldLayout::WorldLayout() {
  m_rows.resize(kSubdivisions * kSubdivisionChunks);
  // This reserves capacity only: the rows must stay empty because CreateLotSubdivision appends to
  // them.
  for (auto& row : m_rows) row.reserve(kSubdivisions * kSubdivisionChunks);
  InitializeLayoutByNamingConvention();
}

WorldLayout::~WorldLayout() {
  // The layout owns its chunks but not the objects they list.
  for (auto& row : m_rows)
    for (ELotChunk* chunk : row) delete chunk;
}

void WorldLayout::InitializeLayoutByNamingConvention() {
  for (unsigned int n = 1; n <= kSubdivisions; ++n) {
    // Letters must run upwards within a number: chunks are appended, so B's reach columns 8 to 15
    // only once A's fill 0 to 7.
    for (unsigned int j = 0; j < kSubdivisions; ++j) {
      NamingConvention name;
      name.SetParam(char('A' + j), static_cast<uint16_t>(n));
      CreateLotSubdivision(name.GetName(), n - 1, j);
    }
    m_sizeY = std::max(m_sizeY, kSubdivisions * kSubdivisionChunks * kChunkTiles);
  }
  m_sizeX = kSubdivisions * kSubdivisionChunks * kChunkTiles;
}

void WorldLayout::CreateLotSubdivision(const char* name, unsigned int rowGroup,
                                       unsigned int colGroup) {
  // B03 arrives as row group 2 and column group 1, giving rows 16 to 23 and columns 8 to 15.
  for (unsigned int r = rowGroup * kSubdivisionChunks; r < (rowGroup + 1) * kSubdivisionChunks; ++r) {
    if (m_rows.size() <= r) m_rows.resize(r + 1);
    for (unsigned int c = colGroup * kSubdivisionChunks; c < (colGroup + 1) * kSubdivisionChunks;
         ++c)
      m_rows[r].push_back(new ELotChunk(name, kChunkTiles * r, kChunkTiles * c));
  }
}

float WorldLayout::GetValidWorldPosition(float value, unsigned int size) const {
  // With size 512, both 511.9 and 700 become 511, which the callers divide by 8 to get 63.
  // Negatives become 0 before the conversion to unsigned.
  const float top = float(size) - 1.0f;
  return value < 0.0f ? 0.0f : value > top ? top : value;
}

ELotChunk* WorldLayout::GetLotChunk(unsigned short row, unsigned short col) const {
  if (row >= GetRowCount() || col >= GetColCount()) return nullptr;
  if (row >= m_rows.size() || col >= m_rows[row].size()) return nullptr;
  return m_rows[row][col];
}

unsigned int WorldLayout::GetLotChunkRow(const EVec3& p) const {
  return unsigned(GetValidWorldPosition(p.y, m_sizeY) / float(kChunkTiles));
}

unsigned int WorldLayout::GetLotChunkCol(const EVec3& p) const {
  return unsigned(GetValidWorldPosition(p.x, m_sizeX) / float(kChunkTiles));
}

ELotChunk* WorldLayout::GetLotChunk(const EVec3& p) const {
  return GetLotChunk(static_cast<unsigned short>(GetLotChunkRow(p)),
                     static_cast<unsigned short>(GetLotChunkCol(p)));
}

ELotChunk* WorldLayout::GetLotChunk(const cXObject* object) const {
  return object != nullptr ? GetLotChunk(object->GetLocation().ToWorldSpace3()) : nullptr;
}

ELotChunk* WorldLayout::GetLotChunk(const char* subdivision) const {
  char letter = 0;
  int number = 0;
  if (subdivision == nullptr || std::sscanf(subdivision, "%c%d", &letter, &number) != 2)
    return nullptr;
  // Names off the grid fail the lookup's range check: A00 gives -8, which wraps to row 65528, and
  // I01 gives column 64.
  const auto row = static_cast<unsigned short>(kSubdivisionChunks * (number - 1));
  const auto col = static_cast<unsigned short>(kSubdivisionChunks * (letter - 'A'));
  return GetLotChunk(row, col);
}

void WorldLayout::GetLotChunks(std::vector<ELotChunk*>& out, const EBound3& bound) const {
  // The bound is in tile order but the lookup takes world order, so the bound's x limits drive y
  // here. Stepping by 8 needs an aligned start: 4 to 12 would visit row 0 only.
  const float y0 = std::max(bound.min.x, 0.0f);
  const float x0 = std::max(bound.min.y, 0.0f);
  const float ymax = std::min(bound.max.x, float(m_sizeX));
  const float xmax = std::min(bound.max.y, float(m_sizeY));
  for (float y = y0; y < ymax; y += float(kChunkTiles))
    for (float x = x0; x < xmax; x += float(kChunkTiles))
      if (ELotChunk* chunk = GetLotChunk(EVec3(x, y, 0.0f))) out.push_back(chunk);
}

void WorldLayout::OnInstancesMoveCB(cXObject* object, const EVec3& oldPosition) {
  if (object == nullptr) return;
  WorldLayout* layout = GetInstance();
  // The object must already stand at its new location, since only the old position is passed in.
  ELotChunk* now = layout->GetLotChunk(object);
  ELotChunk* before = layout->GetLotChunk(oldPosition);
  if (now == before) return;
  if (before != nullptr) before->RemoveObject(object);
  if (now != nullptr) now->AddObject(object);
  object->UpdateAndRegisterLot(oldPosition, false);
}

void WorldLayout::AddObject(cXObject* object) {
  if (ELotChunk* chunk = GetInstance()->GetLotChunk(object)) chunk->AddObject(object);
}

void WorldLayout::RemoveObject(cXObject* object) {
  WorldLayout* layout = GetInstance();
  ELotChunk* chunk = layout->GetLotChunk(object);
  if (chunk != nullptr) {
    const auto& held = chunk->GetObjects();
    // A hit here avoids walking all 4096 chunks.
    if (std::find(held.begin(), held.end(), object) != held.end()) {
      chunk->RemoveObject(object);
      return;
    }
  }
  // An object that reached its location without a move callback is looked for everywhere, so that
  // no chunk keeps an object that is gone.
  for (auto& row : layout->m_rows)
    for (ELotChunk* c : row) c->RemoveObject(object);
}
