/*
 * Builds the town's lots and tracks which one is active and which is the player's. A build clears
 * the old town, hangs an abstract lot for each usable table row under one root, gives some of them
 * a logical lot and sorts those into a grid for lookups by position; a single house lot can be
 * laid out without a table. Logical lot IDs start at 1 and are the place in m_logicalLots plus
 * one, while indices start at 0. Time-slice alarms rebuild the lot tree's modifiers as the day
 * passes.
 */
#include "game/level/lots/LotsLayout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/resource/ERQuickdata.h"
#include "game/level/lots/LotsServices.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/RandomUtil.h"

// Set to the number of logical lots whenever lots are built or added; clearing the lots does not
// reset it.
int LotsLayout::kLastLotID = 1;

namespace {

// Numbers under which tutorials are asked about and marked as played. Changing one would lose
// track of what has already been shown.
constexpr int kLayoutEmptyLotTutorial = 14;
constexpr int kLayoutBuildWallsTutorial = 16;
constexpr int kLayoutLifeIsHardTutorial = 18;

const ERQuickdata* LayoutObjectsDatabase() {
  ObjectFolder* folder = GetObjectFolder();
  return folder != nullptr ? folder->GetObjectsDatabase() : nullptr;
}

// The text of a row, checked against the image when there is one.
const char* LayoutRowText(const ERQuickdata* image, const char* text) {
  if (text == nullptr) return nullptr;
  return image != nullptr ? Simulation::TextInImage(*image, text) : text;
}

// A null text matches nothing, so the result of LayoutRowText can be passed in without a test.
bool LayoutIs(const char* text, const char* value) {
  return text != nullptr && std::strcmp(text, value) == 0;
}

// Encodes each 16-bit unit by itself in one, two or three bytes. For example 0x00E9 becomes C3 A9,
// and 0x20AC becomes E2 82 AC.
std::string LayoutUtf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The rows of the objects database's table; none without it.
template <typename Row>
Simulation::QuickdataRows<Row> LayoutTableRows(const ERQuickdata& db, const char* name, bool* exists) {
  // Stays null when the name is not found; the exists flag then lets callers tell a missing table
  // from one without rows.
  const ERQTable<Row>* table = nullptr;
  db.GetTable<Row>(name, &table);
  *exists = table != nullptr;
  return Simulation::QuickdataRows<Row>(db, table);
}

}  // namespace

// Needs at least one lot, because the grid's bound starts from the first. BuildFromRows returns
// before this when there is none.
LogicalLotBuckets::LogicalLotBuckets(const std::vector<LogicalLot*>& lots)
    : m_cells(size_t(kCells * kCells)) {
  m_bound = lots.front()->GetBound();
  for (size_t i = 1; i < lots.size(); ++i) m_bound += lots[i]->GetBound();
  m_cellSize = EVec3((m_bound.max.x - m_bound.min.x) / float(kCells),
                     (m_bound.max.y - m_bound.min.y) / float(kCells), 0.0f);
  // A lot goes into every cell it overlaps, edges included. The cells are found with the
  // lookup's own division, so that a point of a lot always finds the lot in its cell whatever
  // the rounding of the cell size.
  for (LogicalLot* lot : lots) {
    const EBound3& b = lot->GetBound();
    // The far corner of the outermost lot can divide to kCells, one past the last cell, so the
    // range is clamped to the grid.
    const int x0 = std::max(CellOf(b.min.x, m_bound.min.x, m_cellSize.x), 0);
    const int x1 = std::min(CellOf(b.max.x, m_bound.min.x, m_cellSize.x), kCells - 1);
    const int y0 = std::max(CellOf(b.min.y, m_bound.min.y, m_cellSize.y), 0);
    const int y1 = std::min(CellOf(b.max.y, m_bound.min.y, m_cellSize.y), kCells - 1);
    for (int iy = y0; iy <= y1; ++iy)
      for (int ix = x0; ix <= x1; ++ix) m_cells[size_t(iy * kCells + ix)].push_back(lot);
  }
}

// Gives -1 below the grid and kCells beyond it, so that Find can reject both with a range test.
// With origin 0 and cell size 10, 25 falls in cell 2 and -3 gives -1. A grid without extent puts
// everything from the origin upwards in cell 0.
int LogicalLotBuckets::CellOf(float value, float origin, float cell) {
  if (!(cell > 0.0f)) return value >= origin ? 0 : -1;
  const float f = std::floor((value - origin) / cell);
  if (!(f >= 0.0f)) return -1;  // below the grid, or not a number
  // The comparison is made in float before the conversion, since a very large value would not fit
  // an int.
  return f >= float(kCells) ? kCells : int(f);
}

LogicalLot* LogicalLotBuckets::Find(const EVec2& p) const {
  const int ix = CellOf(p.x, m_bound.min.x, m_cellSize.x);
  const int iy = CellOf(p.y, m_bound.min.y, m_cellSize.y);
  if (ix < 0 || ix >= kCells || iy < 0 || iy >= kCells) return nullptr;
  // The cell only narrows the choice: it can list several lots, and a lot may cover just part of
  // it, so Contains decides.
  for (LogicalLot* lot : GetCell(ix, iy))
    if (lot->Contains(p)) return lot;
  return nullptr;
}

LotsLayout::~LotsLayout() {
  ClearLots();
  // The services pointer is cleared only when it refers to this layout; another one registered
  // since then stays.
  if (cFixedWorld::GetServices() == this) cFixedWorld::SetServices(nullptr);
}

int LotsLayout::GetRandomOutOfTownLot() {
  return kOutOfTownLots[Simulation::RandomUtil::GetInt(0, 1)];
}

void LotsLayout::InitializeLayout(const ERQuickdata* world, int playerStartLotId) {
  const ERQTable<LotData>* table = nullptr;
  if (world != nullptr) world->GetTable<LotData>("LotData", &table);
  std::vector<const LotData*> rows;
  // Rows are read in place: a table whose rows would not lie on the record's alignment is taken
  // as missing.
  if (world != nullptr && table != nullptr && table->rowSize % int32_t(alignof(LotData)) == 0) {
    const Simulation::QuickdataRows<LotData> all(*world, table);
    for (int i = 0; i < all.Count(); ++i) rows.push_back(&all[i]);
  }
  // Both steps run even when no rows were found, which leaves a root without lots and no active
  // lot.
  ClearLots();
  BuildFromRows(rows, world, playerStartLotId);
}

// Builds from rows in memory. Without an image the rows' text pointers are used as they stand.
void LotsLayout::InitializeLayout(const LotData* rows, int count, const ERQuickdata* image,
                                  int playerStartLotId) {
  std::vector<const LotData*> list;
  for (int i = 0; i < count; ++i) list.push_back(&rows[i]);
  ClearLots();
  BuildFromRows(list, image, playerStartLotId);
}

void LotsLayout::BuildFromRows(const std::vector<const LotData*>& rows, const ERQuickdata* image,
                               int playerStartLotId) {
  // Turns an ID into an index: 3 gives 2, while 0 or a negative ID gives 0. The active index is
  // set to 0 further down once there are logical lots.
  const int start = playerStartLotId - 1;
  m_playerIndex = m_activeIndex = unsigned(start < 0 ? 0 : start);
  AbstractLot::ResetAbstractLotIndex();
  WorldLayout* world = WorldLayout::GetInstance();
  // A world of no size takes the town's.
  if (world->GetWorldSizeX() <= 0 || world->GetWorldSizeY() <= 0)
    world->SetWorldSize(int(world->GetGridSizeX()), int(world->GetGridSizeY()));
  m_root = std::make_unique<AbstractLot>(nullptr, 0u, 0u, world->GetGridSizeX(),
                                         world->GetGridSizeY(), 0);
  const LotsServices& services = GetLotsServices();
  for (const LotData* row : rows) {
    const ELotChunk* origin = world->GetLotChunk(LayoutRowText(image, row->subdivision.get()));
    // A row whose subdivision has no chunk is left out. If it was a logical lot, the ones after it
    // get IDs one lower.
    if (origin == nullptr) continue;
    // Offsets count from the chunk's corner: a chunk at 64 with offset 8 and size 16 gives a lot
    // from 72 to 88.
    const unsigned x0 = origin->GetPosX() + row->xOffset, y0 = origin->GetPosY() + row->yOffset;
    const unsigned x1 = x0 + row->xSize, y1 = y0 + row->ySize;
    const std::u16string name =
        services.localizedText != nullptr ? services.localizedText(row->nameKey) : std::u16string();
    const std::string utf8 = LayoutUtf8(name);
    auto* lot = new AbstractLot(utf8.c_str(), x0, y0, x1, y1, row->kind);
    m_root->AddChild(lot);
    const char* type = LayoutRowText(image, row->type.get());
    if (LayoutIs(type, "LogicalLot") || LayoutIs(type, "RabbitHole")) {
      auto* logical = new LogicalLot(utf8.c_str(), x0, y0, x1, y1, lot, row->elevationTileX,
                                     row->elevationTileY, row->terrainPrice);
      lot->SetLogicalLot(logical, LayoutIs(type, "RabbitHole"));
      lot->SetLotIconShader(row->iconShader);
      if (services.localizedText != nullptr) lot->SetLotDesc(services.localizedText(row->descriptionKey));
      // The order of this list fixes the lot IDs. It holds plain pointers, so clearing it deletes
      // no lot.
      m_logicalLots.push_back(logical);
    }
    const char* edit = LayoutRowText(image, row->editState.get());
    // The edit states exclude one another, and an empty lot is editable as well. A text that
    // matches none sets no edit flag.
    if (LayoutIs(edit, "Editable")) lot->SetFlags(AbstractLot::kEditable);
    if (LayoutIs(edit, "EditableForPlayer"))
      lot->SetFlags(AbstractLot::kEditable | AbstractLot::kEditableForPlayer);
    if (LayoutIs(edit, "Empty")) lot->SetFlags(AbstractLot::kEmpty | AbstractLot::kEditable);
    if (LayoutIs(LayoutRowText(image, row->access.get()), "Public")) lot->SetFlags(AbstractLot::kPublic);
  }
  kLastLotID = int(m_logicalLots.size());
  // A table without logical lots leaves the town without buckets and without an active lot.
  if (m_logicalLots.empty()) return;
  m_buckets = std::make_unique<LogicalLotBuckets>(m_logicalLots);
  // The first lot becomes active whatever start lot was asked for; the request lives on in
  // m_playerIndex, which SyncPlayerLot turns into a pointer.
  m_activeIndex = 0;
  m_active = m_logicalLots.front();
  m_active->ActivateLot();
  SyncPlayerLot();
}

// An index beyond the list gives a null player lot, but the index itself is kept, so a later call
// can still resolve it.
void LotsLayout::SyncPlayerLot() {
  m_player = m_playerIndex < m_logicalLots.size() ? m_logicalLots[m_playerIndex] : nullptr;
}

AbstractLot* LotsLayout::GetAbstractLotFromID(int id) const {
  // With a root the tree answers alone; adopted lots are searched only in a layout without one,
  // such as that of LayOutHouseLotAlone.
  if (m_root != nullptr) return m_root->GetAbstractLotFromID(id);
  for (const auto& lot : m_adoptedLots)
    if (lot->GetLotID() == id) return lot.get();
  return nullptr;
}

int LotsLayout::GetLogicalLotIDFromPtr(const LogicalLot* lot) const {
  if (lot == nullptr) return -1;
  for (size_t i = 0; i < m_logicalLots.size(); ++i)
    if (m_logicalLots[i] == lot) return int(i) + 1;
  return -1;
}

void LotsLayout::SetPlayerLogicalLotToId(int id) {
  // An ID out of range leaves the player's lot unchanged.
  if (id <= 0 || id > GetNumLogicalLots()) return;
  m_playerIndex = unsigned(id - 1);
  SyncPlayerLot();
}

// Switches the active lot when it can, then considers a tutorial whether or not a switch took
// place. The result tells only about the switch.
bool LotsLayout::ActivateLogicalLotFromIndex(unsigned index) {
  const LotsServices& s = GetLotsServices();
  bool changed = false;
  // Without the service the house counts as built, so a missing callback does not block switching.
  const bool built = s.houseBuilt == nullptr || s.houseBuilt();
  if (index != m_activeIndex && index < m_logicalLots.size() && built) {
    // The old lot gives up its render object before the new one makes its own and registers its
    // room manager.
    if (m_activeIndex < m_logicalLots.size()) m_logicalLots[m_activeIndex]->DeactivateLot();
    m_logicalLots[index]->ActivateLot();
    m_activeIndex = index;
    m_active = m_logicalLots[index];
    EVec2 selected(0.0f, 0.0f);
    // Only the yes or no answer matters; the tile is not used. With a selected person the player's
    // lot stays and the render data is recomputed, otherwise the player's lot follows the active
    // one.
    if (s.selectedPersonTile != nullptr && s.selectedPersonTile(&selected)) {
      if (s.recomputeHouseRenderData != nullptr) s.recomputeHouseRenderData();
    } else {
      m_playerIndex = index;
      SyncPlayerLot();
      if (s.refreshCurrentHouse != nullptr) s.refreshCurrentHouse();
    }
    changed = true;
  }
  const bool plumbBob = s.plumbBobExists != nullptr && s.plumbBobExists();
  // Tutorials need the player's own lot to be the active one and all three tutorial services
  // present, since showing one without recording it would repeat it at each call.
  if (m_activeIndex == m_playerIndex && plumbBob && m_active != nullptr &&
      s.tutorialPlayed != nullptr && s.markTutorialPlayed != nullptr && s.showTutorial != nullptr) {
    if (m_active->GetShell() == nullptr && !s.tutorialPlayed(kLayoutEmptyLotTutorial)) {
      s.showTutorial("Tutorial_BuildAndBuyEmptyLot", 2, &TutorialEmptyLotCallback);
      s.markTutorialPlayed(kLayoutEmptyLotTutorial);
    } else if (m_active->GetShell() != nullptr && !s.tutorialPlayed(kLayoutBuildWallsTutorial)) {
      s.showTutorial("Tutorial_BuildWalls", 2, &TutorialBuildWallsback);
      s.markTutorialPlayed(kLayoutBuildWallsTutorial);
    }
  }
  return changed;
}

// Answer 0 opens build and buy. Any other answer leads to one further tutorial, unless that is
// already marked as played.
void LotsLayout::TutorialEmptyLotCallback(int answer) {
  const LotsServices& s = GetLotsServices();
  if (answer == 0) {
    if (s.openBuildBuy != nullptr) s.openBuildBuy(0);
    return;
  }
  if (s.tutorialPlayed == nullptr || s.tutorialPlayed(kLayoutLifeIsHardTutorial)) return;
  if (s.showTutorial != nullptr) s.showTutorial("Tutorial_LifeIsHard", 1, nullptr);
  if (s.markTutorialPlayed != nullptr) s.markTutorialPlayed(kLayoutLifeIsHardTutorial);
}

void LotsLayout::TutorialBuildWallsback(int answer) {
  const LotsServices& s = GetLotsServices();
  if (answer == 0 && s.openBuildBuy != nullptr) s.openBuildBuy(1);
}

void LotsLayout::ActivateLogicalLotFromPosition(const EVec2& tile) {
  const int id = GetLogicalLotIDFromPtr(GetLogicalLotPtrFromPosition(tile));
  // A tile off the lots gives ID -1 and changes nothing; ID 3 activates index 2.
  if (id > 0) ActivateLogicalLotFromIndex(unsigned(id - 1));
}

// Predicts a switch without making it. The conditions repeat those of ActivateLogicalLotFromIndex
// and add that the lot has a shell, so the two must be kept in step.
bool LotsLayout::IsPrivateLogicalLotChangeWillOccur(const EVec2& tile) const {
  const LogicalLot* lot = GetLogicalLotPtrFromPosition(tile);
  const LotsServices& s = GetLotsServices();
  return GetLogicalLotIDFromPtr(lot) > 0 && lot != m_active &&
         (s.houseBuilt == nullptr || s.houseBuilt()) && lot->GetShell() != nullptr;
}

LogicalLot* LotsLayout::GetLogicalLotPtrFromPosition(const EVec2& position) const {
  // The grid is made once by BuildFromRows and is not extended by AddLogicalLot. Layouts without
  // it walk the list, where the first match wins.
  if (m_buckets != nullptr) return m_buckets->Find(position);
  for (LogicalLot* lot : m_logicalLots)
    if (lot->Contains(position)) return lot;
  return nullptr;
}

AbstractLot* LotsLayout::GetLotAt(const EVec2& position) const {
  if (m_root != nullptr) {
    const LotsServices& s = GetLotsServices();
    // A limbo position belongs to the root as a whole and is not looked up among its children.
    if (s.isLimboPosition != nullptr && s.isLimboPosition(EVec3(position.x, position.y, 0.0f)))
      return m_root.get();
    return m_root->GetLotAt(position);
  }
  for (const Area& a : m_areas)
    if (position.x >= a.x0 && position.x < a.x1 && position.y >= a.y0 && position.y < a.y1)
      return a.lot;
  return nullptr;
}

// Compares squared distances to the bounds; a point inside has distance 0. For a lot ending at x
// 24 and y 48, the point (27, 52) gives 3 * 3 + 4 * 4 = 25. Ties keep the earlier lot, and an
// empty list gives null.
LogicalLot* LotsLayout::GetClosestLogicalLot(const EVec2& p) const {
  LogicalLot* best = nullptr;
  float bestDistance = FLT_MAX;
  for (LogicalLot* lot : m_logicalLots) {
    const EBound3& b = lot->GetBound();
    const float dx = p.x < b.min.x ? b.min.x - p.x : p.x > b.max.x ? p.x - b.max.x : 0.0f;
    const float dy = p.y < b.min.y ? b.min.y - p.y : p.y > b.max.y ? p.y - b.max.y : 0.0f;
    const float d = dx * dx + dy * dy;
    if (d >= 0.0f && d < bestDistance) best = lot, bestDistance = d;
  }
  return best;
}

LogicalLot* LotsLayout::LayOutHouseLotAlone(int id) {
  // The old town is cleared even when the ID is then refused.
  ClearLots();
  if (id < 1) return nullptr;
  WorldLayout* world = WorldLayout::GetInstance();
  if (world->GetWorldSizeX() <= 0 || world->GetWorldSizeY() <= 0) world->SetWorldSize(64, 64);
  const int xSize = world->GetWorldSizeX(), ySize = world->GetWorldSizeY();
  if (cFixedWorld* tiles = GetFixedWorld()) tiles->SetSize(xSize, ySize, false);
  AbstractLot* house = AdoptLot(new AbstractLot(static_cast<short>(id)));
  // Empty lots without an owner fill the lower IDs, so that the house lands on the one asked for:
  // ID 5 needs four of them.
  for (int i = 1; i < id; ++i) AddLogicalLot(nullptr, 0, 0, 0, 0);
  // The house lot holds its logical lot, as the lots of a laid-out town do.
  auto* lot = new LogicalLot(house, 0, 0, xSize, ySize);
  house->SetLogicalLot(lot, false);
  m_logicalLots.push_back(lot);
  kLastLotID = GetNumLogicalLots();
  lot->InitTileDataSet(1);
  AddLot(house, 0.0f, 0.0f, float(xSize), float(ySize));
  SetActiveLogicalLot(lot);
  SetPlayerLogicalLot(lot);
  lot->ActivateLot();
  return lot;
}

// Lots added here are owned by the layout through m_ownedLogicalLots, while m_logicalLots gives
// them their place in the ID order.
LogicalLot* LotsLayout::AddLogicalLot(AbstractLot* owner, int x, int y, int xSize, int ySize) {
  m_ownedLogicalLots.push_back(std::make_unique<LogicalLot>(owner, x, y, xSize, ySize));
  m_logicalLots.push_back(m_ownedLogicalLots.back().get());
  kLastLotID = GetNumLogicalLots();
  return m_ownedLogicalLots.back().get();
}

void LotsLayout::ClearLogicalLots() {
  // The lot pointers and the registered room manager are dropped before the owned lots are
  // destroyed, so nothing keeps pointing into them.
  m_active = m_player = nullptr;
  RoomManager::SetPlayerLotInstance(nullptr);
  m_logicalLots.clear();
  m_ownedLogicalLots.clear();
}

void LotsLayout::ClearLots() {
  // Alarms carry a pointer to this layout, so they are removed before the rest is taken down.
  if (AlarmManager* alarms = GetAlarmManager()) alarms->RemoveAlarm(this);
  m_sliceAlarms.clear();
  m_timeSliceCount = 0;
  m_objects = nullptr;
  // The grid and the logical lot lists hold plain pointers and are emptied before the root and the
  // adopted lots are released.
  m_buckets.reset();
  ClearLogicalLots();
  m_root.reset();
  m_adoptedLots.clear();
  AbstractLot::ResetAbstractLotIndex();
  Clear();
  m_playerIndex = m_activeIndex = 0;
}

// Finds the row whose start time was reached last. Starts are hours times 100 plus minutes, so
// 1430 means 14:30, and rows must ascend because the search stops at the first later one. With
// starts 600, 1200 and 2000, 13:00 gives slice 1. A missing database or table gives 0xFFFFFFFF and
// a count of 0.
unsigned LotsLayout::CurrentTimeSlice(const ERQuickdata* objects, const GameTime& now,
                                      unsigned* count) {
  *count = 0;
  if (objects == nullptr) return 0xFFFFFFFFu;
  bool exists = false;
  const auto rows = LayoutTableRows<TimeSlices>(*objects, "TimeSlices", &exists);
  if (!exists) return 0xFFFFFFFFu;
  *count = unsigned(rows.Count());
  const int seconds = now.GetCurrentTimeInSeconds();
  int slice = -1;
  for (int i = 0; i < rows.Count(); ++i) {
    const int start = rows[i].Start();
    const int t = (start / 100) * GameTime::SecondsInAnHour + (start % 100) * GameTime::SecondsInAMinute;
    if (seconds >= t) {
      slice = i;
    } else {
      break;
    }
  }
  // A time before the first start belongs to the last slice, which runs over midnight: 03:00 gives
  // slice 2 in that example. A table without rows ends up at 0xFFFFFFFF as well.
  if (slice == -1) slice = int(*count) - 1;
  return unsigned(slice);
}

void LotsLayout::BuildTreeModifiers(unsigned slice) {
  // A database given earlier is preferred to the object folder's, so an alarm uses the same source
  // as the call that set it up.
  const ERQuickdata* objects = m_objects != nullptr ? m_objects : LayoutObjectsDatabase();
  if (m_root != nullptr) m_root->BuildTreeModifiers(slice, m_timeSliceCount, objects);
}

void LotsLayout::BuildTreeModifiersAt(const GameTime& now, const ERQuickdata* objects) {
  m_objects = objects;
  unsigned count = 0;
  const unsigned slice =
      CurrentTimeSlice(objects != nullptr ? objects : LayoutObjectsDatabase(), now, &count);
  // Stored before the build, because BuildTreeModifiers passes this member on to the tree.
  m_timeSliceCount = count;
  BuildTreeModifiers(slice);
}

void LotsLayout::StartTimeSliceAlarms(const GameTime& now, const ERQuickdata* given) {
  m_objects = given;
  AlarmManager* alarms = GetAlarmManager();
  // Earlier alarms go first, so that starting again does not leave two for the same slice.
  if (alarms != nullptr) alarms->RemoveAlarm(this);
  m_sliceAlarms.clear();
  const ERQuickdata* objects = given != nullptr ? given : LayoutObjectsDatabase();
  if (objects == nullptr) return;
  bool exists = false;
  const auto rows = LayoutTableRows<TimeSlices>(*objects, "TimeSlices", &exists);
  if (!exists) return;
  // Recorded before the test for an alarm manager, so that a direct BuildTreeModifiers has the
  // count even without alarms.
  m_timeSliceCount = unsigned(rows.Count());
  if (alarms == nullptr) return;
  // Today's midnight, then each row's time of today.
  const int midnight = now.GetSecondsSinceEpoch() - now.GetCurrentTimeInSeconds();
  for (int i = 0; i < rows.Count(); ++i) {
    const int start = rows[i].Start();
    int t = midnight + (start / 100) * GameTime::SecondsInAnHour +
            (start % 100) * GameTime::SecondsInAMinute;
    // A start already past moves to tomorrow. At 13:00 the 600 row is due tomorrow at 06:00 and
    // the 2000 row today at 20:00; a start equal to the present second stays today.
    if (now.GetSecondsSinceEpoch() > t) t += GameTime::SecondsInADay;
    // Repeats daily and carries the row index as event ID, which OnAlarmReceive hands on as the
    // slice.
    m_sliceAlarms.push_back(
        alarms->AddCodeAlarm(true, GameTime(t), GameTime(GameTime::SecondsInADay), this, unsigned(i)));
  }
}

void LotsLayout::OnAlarmReceive(Alarm* alarm) {
  if (alarm != nullptr) BuildTreeModifiers(alarm->GetEventId());
}

void LotsLayout::GetTuksInRabbitHole(const EVec3& position, short value,
                                     std::vector<Neighbor*>& out) const {
  // The position is in world order and the lots are in tile order, hence the swap.
  const LogicalLot* logical = GetLogicalLotPtrFromPosition(EVec2(position.y, position.x));
  const AbstractLot* lot = logical != nullptr ? logical->GetOwner() : nullptr;
  if (lot == nullptr) return;
  // Matches are appended and out is not cleared, so a caller can gather over several calls.
  // Persons without a neighbor record are passed over.
  for (cXObject* person : lot->GetTuks()) {
    Neighbor* record = person->GetNeighbor();
    if (record != nullptr && record->GetNeighborPersonData(kRabbitHoleField) == value)
      out.push_back(record);
  }
}
