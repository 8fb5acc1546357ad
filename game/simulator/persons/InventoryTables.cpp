/*
 * Reads tables of the object catalogue's database in place and builds the token, book and
 * composition helpers on them. Access starts at Database(), and when the folder, the database or a
 * table is missing, callers get empty rows or null instead of an error. The Rows views and the
 * record and text pointers refer to the loaded image and own nothing, so they must not outlive it.
 * For books the path runs from the row index to the row, from its model kind to an object GUID,
 * and from there to an inventory item.
 */
#include "game/simulator/persons/InventoryTables.h"

#include <algorithm>

#include "engine/resource/EResourceManager.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/Neighbor.h"

namespace {

// The book objects by model kind 0-30; 0 stands for the default book.
constexpr uint32_t kInvTablesDefaultBook = 0xa0e59f03u;
// Kinds 0, 1, 11 and 14 hold 0 and so use the default book. Kinds 10 and 16 share one GUID, so a
// GUID cannot be turned back into a single kind.
constexpr uint32_t kInvTablesBookByModel[31] = {
    0,           0,           0xd33e61b1u, 0x2ac2a94eu, 0xbe9448e5u, 0xc1e0871bu, 1856155872u,
    0xcd77a6ceu, 0xd5745647u, 0x53e90b16u, 0x4f7d36ccu, 0,           0xf39bd267u, 0x62f74516u,
    0,           0xde9932a7u, 0x4f7d36ccu, 0x4b73ef4cu, 0xe8cc688cu, 0x82348ce6u, 0xdb08715cu,
    0x6393be48u, 0x35082b27u, 0x362eb557u, 0x869a251bu, 0x865feaa4u, 0xd96c89bcu, 0x2fc520b0u,
    0x56972f4au, 0xbc6c1dffu, 0xc9a0bf4eu};
// The book object of model kind 20, which is not taken for a book.
constexpr uint32_t kInvTablesNotABook = 0xdb08715cu;
// The skill of compositions.
constexpr auto kInvTablesComposingSkill = Simulation::Skills::kGuitar;

// Builds a view of the named table; T has to match the row layout, since the bytes are simply
// reinterpreted. Each early return gives the empty view, whose count is 0 and which tests false.
template <typename T>
InventoryTables::Rows<T> InvTablesRows(const char* name) {
  InventoryTables::Rows<T> out;
  const ERQuickdata* db = InventoryTables::Database();
  const ERQTable<T>* table = nullptr;
  if (db == nullptr || !db->GetTable<T>(name, &table)) return out;
  const Simulation::QuickdataRows<T> rows(*db, table);
  // Must come before the address of row 0 is taken, as an empty table has no such row.
  if (rows.Count() == 0) return out;
  out.first = reinterpret_cast<const unsigned char*>(&rows[0]);
  // The step comes from the table itself, not from sizeof(T). The lower bound of 1 keeps a
  // negative row size from turning into a huge unsigned step.
  out.stride = static_cast<uint32_t>(std::max<int32_t>(table->rowSize, 1));
  out.count = rows.Count();
  return out;
}

}  // namespace

// ---- Rows ---------------------------------------------------------------------------------------

const InventoryTokenDisplay* InventoryTokens::GetDisplay() const {
  // The pointer comes from the data, so the whole 20-byte record has to lie inside the image
  // before any field is read.
  const InventoryTokenDisplay* d = display.get();
  return d != nullptr && InventoryTables::InImage(d, sizeof(*d)) ? d : nullptr;
}

// The key is written in both cases, 0 on failure. True means that a display record exists; its key
// may still be 0.
bool InventoryTokens::GetNameKey(uint32_t& key) const {
  const InventoryTokenDisplay* d = GetDisplay();
  key = d != nullptr ? d->nameKey.Get() : 0u;
  return d != nullptr;
}

bool InventoryTokens::GetDescriptionKey(uint32_t& key) const {
  const InventoryTokenDisplay* d = GetDisplay();
  key = d != nullptr ? d->descriptionKey.Get() : 0u;
  return d != nullptr;
}

namespace {

// GUID 0 means that the token has no object, so it is never looked up in the folder.
ObjSelector* TokenSelector(int32_t guid) {
  ObjectFolder* folder = GetObjectFolder();
  return folder != nullptr && guid != 0 ? folder->GetSelectorByGUID(guid) : nullptr;
}

}  // namespace

const unsigned short* InventoryTokens::GetCatalogName() const {
  ObjSelector* selector = TokenSelector(guid);
  return selector != nullptr ? selector->GetSelectorCatalogName(false) : nullptr;
}

const unsigned short* InventoryTokens::GetCatalogDescription() const {
  ObjSelector* selector = TokenSelector(guid);
  return selector != nullptr ? selector->GetSelectorCatalogDescription(false) : nullptr;
}

// An icon of 0 counts as absent at each step and the search moves on. With preferObject false, a
// small icon of 0 and a second icon of 7 give 7, and the catalogue is not consulted.
uint32_t InventoryTokens::GetSmallShaderSymbol(bool preferObject) const {
  const auto displayIcon = [this]() -> uint32_t {
    const InventoryTokenDisplay* d = GetDisplay();
    if (d == nullptr) return 0u;
    return d->smallIcon != 0u ? d->smallIcon.Get() : d->secondIcon.Get();
  };
  if (!preferObject) {
    if (const uint32_t icon = displayIcon()) return icon;
  }
  // The catalogue icon of the GUID's object definition: its catalogue record's picture shader.
  if (ObjSelector* selector = TokenSelector(guid)) {
    const ObjDefinition* def = selector->GetDefinition();
    // The shader ID is read from the catalogue record, so that record has to exist first.
    if (def != nullptr && ObjDefFields::DataSet(*def) != nullptr) {
      if (const uint32_t icon = ObjDefFields::DataSetShaderID(*def)) return icon;
    }
  }
  if (preferObject) {
    if (const uint32_t icon = displayIcon()) return icon;
  }
  return EResourceManager::CalcId("REL_FRIEND", true);
}

const IngredientType* IngredientToken::GetType() const {
  const IngredientType* t = type.get();
  return t != nullptr && InventoryTables::InImage(t, sizeof(*t)) ? t : nullptr;
}

const char* ClothingItemLookup::GetBodyPartName() const {
  const ERQuickdata* db = InventoryTables::Database();
  // The text pointer is checked against the same database image that holds the row.
  return db != nullptr ? Simulation::TextInImage(*db, bodyPart.get()) : nullptr;
}

const char* ClothingItemLookup::GetSetName() const {
  const ERQuickdata* db = InventoryTables::Database();
  return db != nullptr ? Simulation::TextInImage(*db, setName.get()) : nullptr;
}

// ---- Tables -------------------------------------------------------------------------------------

namespace InventoryTables {

// Looked up again on each call and not cached here, so a change of folder or database is noticed.
const ERQuickdata* Database() {
  ObjectFolder* folder = GetObjectFolder();
  return folder != nullptr ? folder->GetObjectsDatabase() : nullptr;
}

bool InImage(const void* start, uint64_t bytes) {
  const ERQuickdata* db = Database();
  return db != nullptr && Simulation::SpanInImage(*db, start, bytes);
}

Rows<InventoryTokens> Tokens() { return InvTablesRows<InventoryTokens>("InventoryTokens"); }
Rows<BooksData> Books() { return InvTablesRows<BooksData>("BooksData"); }
Rows<CompositionsData> Compositions() {
  return InvTablesRows<CompositionsData>("CompositionsData");
}
Rows<IngredientToken> Ingredients() { return InvTablesRows<IngredientToken>("Ingredient"); }
Rows<ClothingItemLookup> Clothing() { return InvTablesRows<ClothingItemLookup>("ClothingItems"); }
Rows<FoodResult> Recipes() { return InvTablesRows<FoodResult>("FoodResult"); }

}  // namespace InventoryTables

// ---- Books and compositions ---------------------------------------------------------------------

const BooksData* GetBookDataFromID(short id) {
  // The ID is a row position and is not compared with the row's own id field. A missing table has
  // a count of 0, so the range test rejects every ID.
  const auto books = InventoryTables::Books();
  if (id < 0 || id >= books.Count()) return nullptr;
  return &books[id];
}

// A null row, a kind above 30 and a 0 entry all end at the default book: kind 11 gives the
// default, kind 2 gives 0xd33e61b1.
int GetBookGuidFromBookData(const BooksData* row) {
  uint32_t guid = 0;
  if (row != nullptr && row->modelKind <= 30) guid = kInvTablesBookByModel[row->modelKind];
  return static_cast<int>(guid != 0 ? guid : kInvTablesDefaultBook);
}

bool IsABook(int guid) {
  const auto g = static_cast<uint32_t>(guid);
  // Must come before the loop, because this GUID is also entry 20 of the table and would be
  // accepted there.
  if (g == kInvTablesNotABook) return false;
  // The default book appears in the table only as 0, so it needs a test of its own; the loop skips
  // the zeros, which keeps GUID 0 from passing as a book.
  if (g == kInvTablesDefaultBook) return true;
  for (uint32_t book : kInvTablesBookByModel)
    if (book != 0 && book == g) return true;
  return false;
}

short AddBookToTukInventory(Neighbor* person, short bookID) {
  if (person == nullptr) return -1;
  const BooksData* row = GetBookDataFromID(bookID);
  if (row == nullptr) return -1;
  InventoryItems& inventory = person->GetInventory();
  const int index = inventory.AddObjectItem(GetBookGuidFromBookData(row), kQuality_Normal);
  InventoryItem* item = inventory.GetItem(index);
  // The result of the add is judged by whether an item can be fetched at the returned index.
  if (item == nullptr) return -1;
  // The item's attributes carry the book's values (a definition without attributes still gives
  // the item 8).
  const short values[6] = {bookID, row->kind, row->level, row->modelKind, row->extra, 0};
  // Writes no further than the item has attributes: one with 3 would receive the book ID, the kind
  // and the level, and the rest would be dropped.
  for (int i = 0; i < 6; ++i)
    if (i < item->GetNumAttributes()) item->SetAttribute(i, values[i]);
  item->SetData(41, row->price);
  return static_cast<short>(index);
}

signed char GetUnlearnedComposition(Neighbor* person) {
  const auto rows = InventoryTables::Compositions();
  if (!rows || person == nullptr) return -1;
  const Simulation::Skills::SkillManager* skills = person->GetSkillManager();
  // Without a skill manager the level counts as 0, which still allows compositions that need level
  // 0.
  const auto level =
      static_cast<uint8_t>(skills != nullptr ? skills->GetCurrentLevel(kInvTablesComposingSkill) : 0);
  // Table order decides, not the required level. At level 3 a row needing 4 is skipped, and the
  // first unknown row needing 3 or less with the right source is returned.
  for (int i = 0; i < rows.Count(); ++i) {
    const CompositionsData& row = rows[i];
    if (level < row.level || row.source != CompositionsData::kFromSkill) continue;
    if (!person->KnowsComposition(row.id)) return row.id;
  }
  return -1;
}
