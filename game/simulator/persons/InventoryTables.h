// The rows of the objects database's tables that inventories and the person records read in place
// ("InventoryTokens", "BooksData", "CompositionsData", "Ingredient", "ClothingItems",
// "FoodResult"), their look-ups, and the book, composition and ingredient helpers built on them.
// Every row and every record a row points at is checked to lie inside the loaded image before it
// is read; a table that is missing or does not lie inside gives no rows.
#pragma once

#include <cstdint>
#include <vector>

#include "base/BE.h"
#include "base/RelPtr.h"
#include "game/simulator/objects/FoodResult.h"

class ERQuickdata;
class Neighbor;

// The display record of a token kind: name and description keys and two icon shader IDs.
struct InventoryTokenDisplay {
  BE<uint32_t> unused0;
  BE<uint32_t> nameKey;
  BE<uint32_t> descriptionKey;
  BE<uint32_t> smallIcon;
  BE<uint32_t> secondIcon;
};
static_assert(sizeof(InventoryTokenDisplay) == 20);

// One 24-byte row of "InventoryTokens": a token kind.
struct InventoryTokens {
  enum : uint32_t {
    kFlagResource = 1u << 1,
    kFlagMakesObject = 1u << 4,
    kFlagIngredient = 1u << 5,
    kFlagCrafting = 1u << 6,
    kFlagHandObject = 1u << 8,
    kFlagFish = 1u << 10,
    kFlagDye = 1u << 14,
    kFlagHidden = 1u << 15,
  };
  BE<int32_t> guid;  // the token's object (0: none)
  BE<uint32_t> flags;
  RelPtr<const InventoryTokenDisplay> display;  // may be null
  BE<uint16_t> tokenID;                         // 0 is no token
  BE<uint16_t> ingredientID;                    // the "Ingredient" row of an ingredient token
  uint8_t unused16[8];

  bool HasFlag(uint32_t flag) const { return (flags & flag) != 0; }
  bool IsIngredient() const { return HasFlag(kFlagIngredient); }
  bool IsFish() const { return HasFlag(kFlagFish); }
  bool IsHidden() const { return HasFlag(kFlagHidden); }
  // The display record when there is one and it lies inside the image.
  const InventoryTokenDisplay* GetDisplay() const;
  // The localisation keys of the name and description: the display record's, else 0.
  bool GetNameKey(uint32_t& key) const;
  bool GetDescriptionKey(uint32_t& key) const;
  // A token without a display record is named and described by the catalogue texts of its
  // GUID's selector; null without a selector or catalogue record.
  const unsigned short* GetCatalogName() const;
  const unsigned short* GetCatalogDescription() const;
  // The small icon: the display record's small icon, else its second icon, when not 0; the
  // catalogue icon of the GUID's object definition (its catalogue record's picture shader); with
  // preferObject that icon is tried before the display record's. Last the shader ID of
  // "REL_FRIEND".
  uint32_t GetSmallShaderSymbol(bool preferObject) const;
};
static_assert(sizeof(InventoryTokens) == 24);

// One 20-byte row of "BooksData"; a book ID is a row index. The book's name and description are
// language keys in the row's last two words.
struct BooksData {
  enum : uint8_t { kSkillBook = 1, kOtherBook = 3 };
  uint8_t unused0[4];
  uint8_t id;  // the book's own number
  uint8_t unused5;
  BE<int16_t> price;
  uint8_t kind;       // 1 skill book, 3 another kind
  uint8_t modelKind;  // 0-30: the book's object
  uint8_t level;      // 0-based level of a skill book
  uint8_t extra;
  BE<uint32_t> nameKey;         // 0: none
  BE<uint32_t> descriptionKey;  // 0: none
};
static_assert(sizeof(BooksData) == 20);

// One 12-byte row of "CompositionsData".
struct CompositionsData {
  enum : uint8_t { kFromSkill = 3 };
  uint8_t unused0[4];
  int8_t id;
  uint8_t source;  // 3: learnable from the composing skill
  uint8_t level;   // skill level needed
  uint8_t unused7[5];
};
static_assert(sizeof(CompositionsData) == 12);

// One 16-byte row of "ClothingItems".
struct ClothingItemLookup {
  BE<int16_t> id;
  uint8_t unused2[2];
  RelPtr<const char> bodyPart;
  RelPtr<const char> setName;
  uint8_t unused12[4];
  // The texts when they lie inside the image; null otherwise.
  const char* GetBodyPartName() const;
  const char* GetSetName() const;
};
static_assert(sizeof(ClothingItemLookup) == 16);

namespace InventoryTables {

// The objects database of the object catalogue; null without one.
const ERQuickdata* Database();
// Whether the bytes lie inside the objects database's image.
bool InImage(const void* start, uint64_t bytes);

// The rows of a table of the objects database, checked to lie inside its image; none when the
// table is missing.
template <typename T>
struct Rows {
  const unsigned char* first = nullptr;
  uint32_t stride = 0;
  int count = 0;
  int Count() const { return count; }
  const T& operator[](int i) const {
    return *reinterpret_cast<const T*>(first + uint64_t(stride) * uint32_t(i));
  }
  explicit operator bool() const { return first != nullptr; }
};
Rows<InventoryTokens> Tokens();
Rows<BooksData> Books();
Rows<CompositionsData> Compositions();
Rows<IngredientToken> Ingredients();
Rows<ClothingItemLookup> Clothing();
Rows<FoodResult> Recipes();

}  // namespace InventoryTables

// The "BooksData" row of index id; null for a missing table or an index outside it.
const BooksData* GetBookDataFromID(short id);
// The object that stands for a book of the row's model kind.
int GetBookGuidFromBookData(const BooksData* row);
// Whether an object of that GUID is a book (every book object but the one of model kind 20).
bool IsABook(int guid);
// Adds the book to the person's inventory as an object item with the row's values in its
// attributes and its price as its cost; the item's index, or -1.
short AddBookToTukInventory(Neighbor* person, short bookID);
// The first composition learnable from the composing skill at the person's level that the person
// does not know yet; -1 when none.
signed char GetUnlearnedComposition(Neighbor* person);
