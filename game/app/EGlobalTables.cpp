// The game-wide state's look-ups in its loaded tables, its substitution strings, the controller
// auto-mapping and the free functions of the game-wide state (EGlobal.h).
#include <cstdio>
#include <cstring>

#include "engine/core/EControllerManager.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/EResourceManager.h"
#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/app/GameUi.h"
#include "game/app/GlobalTables.h"
#include "game/app/ZarqUiTables.h"
#include "game/level/LevelTables.h"
#include "game/level/lots/LotData.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/world/EFloorTileStrip.h"
#include "game/world/EHouse.h"
#include "game/world/ObjectRenderTables.h"
#include "game/world/TilePatterns.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/world/instances/EIObjectMan.h"
#include "platform/os/os.h"

namespace {

// The shader "WHITELIGHT", loaded and released with the game-wide state.
ERShader* s_whiteLight = nullptr;

// The command whose press maps player 0 to a controller (the A button).
constexpr uint32_t kAutoMapCommand = 5;

// The simulator globals of the calendar.
constexpr short kGlobalsDayGlobal = 1;
constexpr short kGlobalsMonthGlobal = 7;

// A table's rows, checked to lie inside the image and to have the record's size.
template <typename T>
struct GlobalsRows {
  // Points into the loaded image itself, so it may be used only while that image is held. It is
  // null whenever count is 0.
  const T* first = nullptr;
  int count = 0;
};

// Every failure (no image, no such table, a wrong row size, no rows) comes back as a null pointer
// with a count of 0, so a loop over count needs no separate null test.
template <typename T>
GlobalsRows<T> GlobalsTableRows(const ERQuickdata* image, const char* name) {
  const ERQTable<T>* table = nullptr;
  if (image == nullptr || !image->GetTable<T>(name, &table)) return {};
  // The rows are later indexed as an array of T, so any other stride would misread every row after
  // the first. An empty table is not reported here and falls to the count test below.
  if (table->rowCount > 0 && table->rowSize != static_cast<int32_t>(sizeof(T))) {
    OSReport("EGlobal: the rows of %s are %d bytes, not %u\n", name, int(table->rowSize),
             unsigned(sizeof(T)));
    return {};
  }
  const Simulation::QuickdataRows<T> rows(*image, table);
  // Must come before rows[0] is taken, as an empty table has no first row to point at.
  if (rows.Count() == 0) return {};
  return {&rows[0], rows.Count()};
}

// The named row, when it lies inside the image.
template <typename T>
const T* GlobalsNamedRow(const ERQuickdata* image, const char* table, const char* row) {
  const ERQTable<T>* found = nullptr;
  const T* record = nullptr;
  if (image == nullptr || !image->GetTable<T>(table, &found) || !image->GetRow(found, row, &record))
    return nullptr;
  // A row found by name may still start or end outside the image, so the whole record is checked,
  // not just its address.
  return Simulation::SpanInImage(*image, record, sizeof(T)) ? record : nullptr;
}

// Takes a reference that ReleaseDefaultTables gives back. A failed load returns null, which the
// caller stores, so the next LoadDefaultTables tries that name again.
ERQuickdata* GlobalsLoadQuickdata(const char* name) {
  auto* image = static_cast<ERQuickdata*>(_quickdataman.AddRef(name, nullptr, 0));
  // The game goes on without it; what reads the tables finds none.
  if (image == nullptr) OSReport("EGlobal: quick data %s did not load\n", name);
  return image;
}

// The game-wide substitution strings: each token as a zero-terminated 16-bit text.
constexpr const char* kSubstitutionTokens[EGlobal::kSubstitutionStringCount] = {
    "hour",    "hours24",    "min",     "am-pm",   "num",        "amount",
    "name",    "liquidate",  "$",       "1000s",   "100s",       ":",
    ",",       "<",          ">",       "b",       "\\n",        "X",
    "Tri",     "O",          "Sqr",     "L1",      "R1",         "R2",
    "Lanalog", "Ranalog",    "Select",  "Start",   "WallButton", "CenterCursorButton",
    "Dpad",    "Hunger",     "Comfort", "Hygiene", "Bladder",    "Energy",
    "Fun",     "Social",     "Room",    "G",       "D",          "I",
    "sx",      "dx",         "Dpad_UP", "Dpad_DOWN", "Dpad_LEFT", "Dpad_RIGHT",
    "The1",    "The2",       "The3",    "Button1", "Button2",    "Button3"};
constexpr int kSubstitutionLength = 20;  // the longest token and its terminator fit
// One set for the whole program, not one per EGlobal. Every text is empty until
// SetupSubstitutionStrings has run.
unsigned short s_substitutionStrings[EGlobal::kSubstitutionStringCount][kSubstitutionLength] = {};

// The fixed empty text of house names.
const unsigned short kHouseNameEmpty[1] = {0};

}  // namespace

// ---- SetDefaults' tables ----

void EGlobal::LoadDefaultTables() {
  // Each resource is fetched only while its pointer is null, so a repeated call takes no second
  // reference. The three tile sets are looked up only together with their image, since they point
  // into it.
  if (m_tuksTiles == nullptr) {
    m_tuksTiles = GlobalsLoadQuickdata("TUKSTILES");
    const GlobalsRows<WallTile> walls = GlobalsTableRows<WallTile>(m_tuksTiles, "WallSet");
    const GlobalsRows<FloorTile> floors = GlobalsTableRows<FloorTile>(m_tuksTiles, "FloorSet");
    const GlobalsRows<FenceData> fences = GlobalsTableRows<FenceData>(m_tuksTiles, "FenceSet");
    m_wallSet = walls.first;
    m_wallSetCount = walls.count;
    m_floorSet = floors.first;
    m_floorSetCount = floors.count;
    m_fenceSet = fences.first;
    m_fenceSetCount = fences.count;
  }
  if (m_tuksObjects == nullptr) m_tuksObjects = GlobalsLoadQuickdata("TUKSOBJECTS");
  if (m_world == nullptr) m_world = GlobalsLoadQuickdata("WORLD");
  if (m_blackLine == nullptr)
    m_blackLine = static_cast<ERShader*>(_shaderman.AddRef("BLACKLINE", nullptr, 0));
  if (m_gameFont2 == nullptr)
    m_gameFont2 = static_cast<ERFont*>(_fontman.AddRef(GetGameFontID(), nullptr, 0));
  if (s_whiteLight == nullptr)
    s_whiteLight = static_cast<ERShader*>(_shaderman.AddRef("WHITELIGHT", nullptr, 0));
}

// Undoes LoadDefaultTables. Every pointer is set to null after its release, so a second call
// releases nothing and a later load starts afresh.
void EGlobal::ReleaseDefaultTables() {
  // The loop holds the addresses of the members, so that the null is written to the member and not
  // to a copy.
  for (ERQuickdata** held : {&m_tuksTiles, &m_tuksObjects, &m_world}) {
    if (*held != nullptr) _quickdataman.DelRef(*held, EResourceManager::kDelRefNormal);
    *held = nullptr;
  }
  // These point into the tile image whose reference was just given back. With them cleared,
  // GetWallIndex answers 0 instead of comparing against rows that may be gone.
  m_wallSet = nullptr;
  m_floorSet = nullptr;
  m_fenceSet = nullptr;
  m_wallSetCount = m_floorSetCount = m_fenceSetCount = 0;
  for (ERShader** held : {&m_blackLine, &s_whiteLight}) {
    if (*held != nullptr) _shaderman.DelRef(*held, EResourceManager::kDelRefNormal);
    *held = nullptr;
  }
  if (m_gameFont2 != nullptr) _fontman.DelRef(m_gameFont2, EResourceManager::kDelRefNormal);
  m_gameFont2 = nullptr;
}

// ---- look-ups ----

int EGlobal::GetWallIndex(const WallTile* wallTile) const {
  // The answer 0 stands both for the first row and for a pointer that is no row of the set, so a
  // caller cannot tell the two apart.
  if (wallTile == nullptr || m_wallSet == nullptr) return 0;
  // Compared as addresses: only a row of the set has a position in it.
  const auto at = reinterpret_cast<uintptr_t>(wallTile);
  const auto first = reinterpret_cast<uintptr_t>(m_wallSet);
  // The lower bound is tested first because the unsigned subtraction would wrap for an address
  // before the set. The remainder turns away an address inside a row: two record sizes past the
  // start gives index 2, one and a half gives 0.
  if (at < first || (at - first) % sizeof(WallTile) != 0) return 0;
  const uintptr_t index = (at - first) / sizeof(WallTile);
  return index < uintptr_t(m_wallSetCount) ? int(index) : 0;
}

const ECntrMdlLkupNode* EGlobal::GetCounterModelTable(int* count) const {
  return GlobalTables::Rows<ECntrMdlLkupNode>(m_tuksObjects, "ECntrMdlLkupTable", count);
}

const SpriteIdToResIdNode* EGlobal::ConvertSpriteIdToResId(uint32_t id) const {
  return GlobalTables::FindSprite(m_tuksObjects, id);
}

// Searches m_zarqUi, which LoadDefaultTables does not load; while it is null, no row is found.
const RelationshipTable* EGlobal::GetRelationshipTableRow(uint32_t guid) const {
  return GlobalTables::FindRelationship(m_zarqUi, guid);
}

const Level::WorldData* EGlobal::GetWorldData() const { return GlobalTables::FindWorldData(m_world); }

const Level::LevelData* EGlobal::GetLevelData(int lot) const {
  return GlobalTables::FindLevelData(m_world, lot);
}

// Null without a current house, unlike the lighting look-up below, which then falls back to the
// default sequence.
const Level::LevelData* EGlobal::GetCurrentLevelData() const {
  return m_curHouse != nullptr ? GetLevelData(m_curHouse->GetLotNum()) : nullptr;
}

const Level::LightingSequence* EGlobal::GetHouseLightingSequence(int lot) const {
  return GlobalTables::FindLighting(m_world, lot);
}

const Level::LightingSequence* EGlobal::GetCurrentHouseLightingSequence() const {
  return m_curHouse != nullptr ? GetHouseLightingSequence(m_curHouse->GetLotNum())
                               : GetDefaultLightingSequence();
}

const Level::LightingSequence* EGlobal::GetDefaultLightingSequence() const {
  return GlobalTables::FindDefaultLighting(m_world);
}

const LotData* EGlobal::GetLotData(int lot) const { return GlobalTables::FindLotData(m_world, lot); }

// An unknown category or item gives an empty handle rather than a placeholder text.
ELocString EGlobal::GetWishesCategoryString(int category, int item) const {
  const char* key = GlobalTables::FindWantKey(m_zarqUi, category, item);
  return key != nullptr ? GetNewUIString(key, true) : ELocString();
}

// ---- the look-ups in one image ----

namespace GlobalTables {

// count may be null when the caller wants only the first row; otherwise it is always written, with
// 0 on failure.
template <typename T>
const T* Rows(const ERQuickdata* image, const char* table, int* count) {
  const GlobalsRows<T> rows = GlobalsTableRows<T>(image, table);
  if (count != nullptr) *count = rows.count;
  return rows.first;
}

// Binary search, so the table must be sorted by ascending spriteId; an unsorted one makes existing
// ids go missing. An empty table starts with high at -1 and the loop never touches the null rows.
const SpriteIdToResIdNode* FindSprite(const ERQuickdata* objects, uint32_t id) {
  int count = 0;
  const SpriteIdToResIdNode* rows = Rows<SpriteIdToResIdNode>(objects, "SpriteIdToResIdNode", &count);
  int low = 0;
  int high = count - 1;
  while (low <= high) {
    // With ids 10, 20, 30, 40, 50 and 40 wanted, middle is first 2 (30), low becomes 3, and the
    // next middle, 3, is the match.
    const int middle = low + (high - low) / 2;
    const uint32_t at = rows[middle].spriteId;
    if (at == id) return &rows[middle];
    if (at < id) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return nullptr;
}

// False means the table is absent and leaves the caller's list as it was. A table without usable
// rows gives true and an empty list.
bool ReadLocalizationShaders(const ERQuickdata* ui, std::vector<uint32_t>* shaders) {
  const ERQTable<LocalizationShaders>* table = nullptr;
  // Looked up here as well because Rows reports 0 for a missing table and an empty one alike.
  if (ui == nullptr || !ui->GetTable<LocalizationShaders>("LocalizationShaders", &table))
    return false;
  int count = 0;
  const LocalizationShaders* rows = Rows<LocalizationShaders>(ui, "LocalizationShaders", &count);
  shaders->clear();
  for (int i = 0; i < count; ++i) shaders->push_back(rows[i].shaderId);
  return true;
}

// The first matching row wins. Guid 0 is refused up front, so a row holding 0 can never be
// matched.
const RelationshipTable* FindRelationship(const ERQuickdata* ui, uint32_t guid) {
  if (guid == 0) return nullptr;
  int count = 0;
  const RelationshipTable* rows = Rows<RelationshipTable>(ui, "RelationshipTable", &count);
  for (int i = 0; i < count; ++i)
    if (rows[i].guid == guid) return &rows[i];
  return nullptr;
}

const Level::WorldData* FindWorldData(const ERQuickdata* world) {
  return Rows<Level::WorldData>(world, "WorldData", nullptr);
}

// Lots count from 1 and the vector from 0: lot 1 reads index 0, and a lot below 1 gives null.
const Level::LevelData* FindLevelData(const ERQuickdata* world, int lot) {
  const Level::WorldData* data = FindWorldData(world);
  if (data == nullptr || lot < 1 || !Simulation::VectorInImage(*world, data->levels)) return nullptr;
  return data->levels.VectorGetByIndex(lot - 1);
}

// Falls back to the default sequence when the lot has no level data, no sequence, or one that does
// not lie wholly inside the image.
const Level::LightingSequence* FindLighting(const ERQuickdata* world, int lot) {
  const Level::LevelData* level = FindLevelData(world, lot);
  const Level::LightingSequence* sequence = level != nullptr ? level->lighting.get() : nullptr;
  // The record's own span is checked before its entries, because reading the entries field already
  // needs the record to be in the image.
  if (sequence != nullptr && Simulation::SpanInImage(*world, sequence, sizeof *sequence) &&
      Simulation::VectorInImage(*world, sequence->entries))
    return sequence;
  return FindDefaultLighting(world);
}

const Level::LightingSequence* FindDefaultLighting(const ERQuickdata* world) {
  // GlobalsNamedRow has already checked the record's span, so only the entries are left to check.
  const Level::LightingSequence* sequence =
      GlobalsNamedRow<Level::LightingSequence>(world, "LevelLightingSequence", "Default");
  return sequence != nullptr && Simulation::VectorInImage(*world, sequence->entries) ? sequence
                                                                                      : nullptr;
}

// The lot number is a position among the rows of the two accepted types, not a row index. If the
// types run LogicalLot, something else, RabbitHole, then lot 2 is the third row. A lot below 1
// never enters the loop.
const LotData* FindLotData(const ERQuickdata* world, int lot) {
  int count = 0;
  const LotData* rows = Rows<LotData>(world, "LotData", &count);
  int logical = 0;
  for (int i = 0; i < count && lot >= 1; ++i) {
    const char* type = Simulation::TextInImage(*world, rows[i].type.get());
    // The null test must stay first, as strcmp cannot take a null text.
    if (type == nullptr ||
        (std::strcmp(type, "LogicalLot") != 0 && std::strcmp(type, "RabbitHole") != 0))
      continue;
    if (++logical == lot) return &rows[i];
  }
  return nullptr;
}

// The first row of the category decides: if the item is not in it, the answer is null even when a
// later row repeats the category.
const char* FindWantKey(const ERQuickdata* ui, int category, int item) {
  int count = 0;
  const WantCategory* rows = Rows<WantCategory>(ui, "WantCategory", &count);
  for (int i = 0; i < count; ++i) {
    const WantCategory& row = rows[i];
    if (row.category != category) continue;
    // The image can be dereferenced here because a null one gives a count of 0 and the loop never
    // runs.
    if (!Simulation::VectorInImage(*ui, row.items)) return nullptr;
    for (const WantCategoryItem& entry : row.items)
      if (entry.id == item) return Simulation::TextInImage(*ui, entry.key.get());
    return nullptr;
  }
  return nullptr;
}

// The body of Rows is in this source file, so other files can link only against the types
// instantiated here. A further record type used elsewhere needs its own line.
template const ECntrMdlLkupNode* Rows(const ERQuickdata*, const char*, int*);
template const WallTile* Rows(const ERQuickdata*, const char*, int*);
template const FloorTile* Rows(const ERQuickdata*, const char*, int*);
template const FenceData* Rows(const ERQuickdata*, const char*, int*);

}  // namespace GlobalTables

// ---- substitution strings ----

void EGlobal::SetupSubstitutionStrings() {
  for (int i = 0; i < kSubstitutionStringCount; ++i) {
    const char* token = kSubstitutionTokens[i];
    int n = 0;
    // Copies at most 19 characters, leaving the last place for the terminator; the longest token,
    // CenterCursorButton, has 18. The cast through unsigned char keeps a character above 127 from
    // being sign-extended into the 16-bit unit.
    for (; token[n] != 0 && n < kSubstitutionLength - 1; ++n)
      s_substitutionStrings[i][n] = static_cast<unsigned char>(token[n]);
    s_substitutionStrings[i][n] = 0;
  }
}

// An index out of range gives an empty text, never null, so the result can be read without a test.
const unsigned short* EGlobal::GetSubstitutionString(int index) {
  if (index < 0 || index >= kSubstitutionStringCount) return kHouseNameEmpty;
  return s_substitutionStrings[index];
}

// ---- controllers ----

int EGlobal::TryAutoMapPlayer() {
  // Returns the index of player 0's controller, or -1 while there is none. An existing mapping is
  // returned without looking at any button, so repeated calls do not move the player.
  if (_pCtrlMan == nullptr) return -1;
  if (_pCtrlMan->GetPlayerMapped(0)) return _pCtrlMan->GetPlayerControllerIndex(0);
  for (uint32_t i = 0; i < _pCtrlMan->GetControllerCount(); ++i) {
    EController* controller = _pCtrlMan->GetController(i);
    // Controllers are tried in index order, so when two are pressed at once the lower index gets
    // the player.
    if (controller == nullptr || !controller->GetCmdPressed(kAutoMapCommand, EController::kNoFilter))
      continue;
    _pCtrlMan->MapPlayerToController(0, int(i));
    return int(i);
  }
  return -1;
}

// ---- state queries ----

bool EGlobal::IsPlayerInSocialMode(int) const {
  // A person's social mode is never entered in this game (its behaviour primitive is retired), so
  // neither the selected person nor anyone else is ever in it.
  return false;
}

bool EGlobal::IsSaveGameEnabled() const {
  // The hook is optional; when it is not installed, the HUD does not stand in the way of saving.
  if (GetGameUi().hudInMode != nullptr && GetGameUi().hudInMode()) return false;
  const CameraDirector* director = m_gameCameraDirector;
  // Only a camera that is both locked and letterboxed blocks saving; either state alone does not,
  // nor does a missing director.
  return director == nullptr || !(director->IsLockedState() && director->GetLetterBox());
}

// The house is recalculated before its objects get their PostLoad, and the wall array is marked
// dirty last. Without a house none of this happens, the mark included.
void EGlobal::RecalcHouse() {
  if (m_curHouse == nullptr) return;
  m_curHouse->ReCalcHouse();
  if (EIObjectMan* objects = m_curHouse->GetObjectManager()) objects->PostLoad();
  SAnimator2::SetWallArrayDirty();
}

// Only whether name is null matters, as its characters are not read: null gives a default handle,
// anything else a handle on the fixed empty text, which lives as long as the program.
ELocString EGlobal::HouseNameText(const char* name) {
  ELocString handle;
  if (name != nullptr) handle.SetPtr(kHouseNameEmpty);
  return handle;
}

// ---- free functions ----

int GetDayOfWeekNumeral() {
  const cSimulator* simulator = GetSimulator();
  if (simulator == nullptr) return 0;
  const unsigned day = static_cast<unsigned short>(simulator->GetGlobal(kGlobalsDayGlobal));
  const unsigned month = static_cast<unsigned short>(simulator->GetGlobal(kGlobalsMonthGlobal));
  // Day 1 of month 1 gives (1 + 0 - 1) % 7 = 0, which is reported as 7; day 2 gives 1 and day 7
  // gives 6. Each further month adds DaysInAMonth days before the remainder is taken.
  const unsigned numeral = (day + (month - 1u) * unsigned(GameTime::DaysInAMonth) - 1u) % 7u;
  return numeral == 0 ? 7 : int(numeral);
}

// Answers 0 to 6, and -1 when there is no simulator.
int GetDayOfWeekNumeralStartAtZero() { return GetDayOfWeekNumeral() - 1; }

// The tick counter wraps, so compare two readings by unsigned subtraction, not by which is larger.
uint32_t GetClockCycleCount() { return static_cast<uint32_t>(OSGetTick()); }

// Lot 3 with the suffix "_a" asks for "lot_03_a", and a null suffix for "lot_03". A result of 0
// means there is no such dataset and nothing was requested.
uint32_t LoadHousePreloadDataset(int lot, const char* suffix) {
  char name[64];
  std::snprintf(name, sizeof name, "lot_%02d%s", lot, suffix != nullptr ? suffix : "");
  const uint32_t id = EResourceManager::CalcId(name, true);
  if (!_datasetman.IsValid(id)) return 0;
  // The load is only started here, so the returned id does not mean that the data has arrived. The
  // reference is not given back in this function.
  _datasetman.AddRefAsync(id);
  return id;
}

// The pool is built on the first call and shared by every caller. It is static storage, so no
// caller may delete it, and it holds kTileStripPoolSize strips.
EFloorTileStrip* GetTileStripPool() {
  static EFloorTileStrip s_pool[kTileStripPoolSize];
  return s_pool;
}
