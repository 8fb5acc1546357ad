// Test fixture of the inventory tests (used only by *_test.cpp files): an object catalogue whose
// objects database holds small "InventoryTokens", "Ingredient" (three of four rows sold at the
// supermarket), "BooksData", "CompositionsData",
// "ClothingItems", "FoodResult" and "SkillsData" tables, objects of a few definitions, and a
// live-object manager that makes objects out of the world.
#pragma once

#include "game/ruq/RuqServices.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/ruq/RuqUtils.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/InventoryTables.h"
#include "game/simulator/persons/Neighbor.h"
#include "tools/resindex/ByteWriter.h"

namespace InvTest {

// Token IDs of the table.
constexpr short kFlour = 1;     // ingredient 10 (type 4), with a display record
constexpr short kTrout = 2;     // fish
constexpr short kWood = 3;      // resource that turns back into object 0x3101
constexpr short kEgg = 4;       // ingredient 11 (type 2)
constexpr short kGlitter = 40;  // hidden dye, the largest ID
constexpr short kSalt = 5;      // ingredient 14 (type 6)
constexpr short kPepper = 6;    // ingredient 13 (type 6)
constexpr int kWoodObject = 0x3101;
// The language keys of the wood object's catalogue record.
constexpr uint32_t kWoodNameKey = 701;
constexpr uint32_t kWoodDescriptionKey = 702;
constexpr int kVase = 0x3001;       // a plain object with 3 attributes and 2 static ones
constexpr int kPlainBook = static_cast<int>(0xa0e59f03u);
constexpr int kModel20Book = static_cast<int>(0xdb08715cu);
constexpr int kSofaMaster = 0x3208;  // a multi-tile master
// The icons of the catalogue records (data sets) of the wood object and of the sofa's two tiles.
constexpr uint32_t kWoodIcon = 0xC0DE0001u;
constexpr uint32_t kSofaLeftIcon = 0xC0DE0005u;
constexpr uint32_t kSofaRightIcon = 0xC0DE0006u;
// Wood chips: a token with a display record (small icon kSmallIcon) that names the wood object.
constexpr short kWoodChips = 7;
constexpr uint32_t kNameKey = 0x1234;
constexpr uint32_t kSmallIcon = 0x5151;

inline QdRow TokenRow(const std::string& name, int32_t guid, uint32_t flags, uint16_t id,
                      uint16_t ingredient, bool display = false) {
  QdRow row{name, ByteWriter().I32(guid).U32(flags).U32(0).U16(id).U16(ingredient).take(), {}};
  if (display) row.pointers.push_back({8, QdTarget::Blob(0)});
  return row;
}

// The language keys of book n's name and description.
constexpr uint32_t kBookNameKey = 810;
constexpr uint32_t kBookDescriptionKey = 820;

inline std::vector<uint8_t> BookRow(uint8_t id, int16_t price, uint8_t kind, uint8_t model,
                                    uint8_t level, uint8_t extra) {
  return ByteWriter()
      .U32(0)
      .U8(id)
      .U8(0)
      .U16(static_cast<uint16_t>(price))
      .U8(kind)
      .U8(model)
      .U8(level)
      .U8(extra)
      .U32(kBookNameKey + id)
      .U32(kBookDescriptionKey + id)
      .take();
}

inline std::vector<uint8_t> CompositionRow(int8_t id, uint8_t source, uint8_t level) {
  return ByteWriter().U32(0).U8(static_cast<uint8_t>(id)).U8(source).U8(level).take();
}

inline std::vector<uint8_t> RecipeRow(int16_t id, uint8_t fromSkill, uint8_t level) {
  std::vector<uint8_t> row(120, 0);
  row[0] = static_cast<uint8_t>(static_cast<uint16_t>(id) >> 8);
  row[1] = static_cast<uint8_t>(id);
  row[112] = fromSkill;
  row[113] = level;
  return row;
}

// A recipe row with its numbers: the four recipe values, food values 20 to 30 for kinds 0 to 10,
// bytes 114 and 115, and the special byte.
inline std::vector<uint8_t> CookedRecipeRow(int16_t id, uint8_t fromSkill, uint8_t level,
                                            std::array<int16_t, 4> values, uint8_t first,
                                            uint8_t second, int8_t special) {
  std::vector<uint8_t> row = RecipeRow(id, fromSkill, level);
  auto put16 = [&](size_t at, int16_t v) {
    row[at] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    row[at + 1] = static_cast<uint8_t>(v);
  };
  for (size_t i = 0; i < 4; ++i) put16(36 + 2 * i, values[i]);
  for (size_t k = 0; k < 11; ++k) put16(44 + 2 * k, static_cast<int16_t>(20 + k));
  row[114] = first;
  row[115] = second;
  row[116] = static_cast<uint8_t>(special);
  return row;
}
// The pointer of ingredient slot 0-3 to a type blob, and to an "Ingredient" row.
inline QdPointer RecipeType(uint32_t slot, uint32_t blob) { return {4 + 4 * slot, QdTarget::Blob(blob)}; }
inline QdPointer RecipeToken(uint32_t slot, const std::string& row) {
  return {20 + 4 * slot, QdTarget::Row("Ingredient", row)};
}

// A catalogue record (data set) whose picture shader is the icon.
inline std::vector<uint8_t> CatalogIcon(uint32_t icon) {
  std::vector<uint8_t> record(28, 0);
  for (int shift = 24; shift >= 0; shift -= 8) record.push_back(uint8_t(icon >> shift));
  return record;
}

// A "SkillsData" row of the skill with one point per level up to 10.
inline std::vector<uint8_t> SkillRow(uint8_t skill) {
  ByteWriter w;
  w.U8(skill);
  for (int i = 0; i < 7; ++i) w.U8(0);
  for (int i = 0; i < 7; ++i) w.U8(i == 0 ? 1 : 0);
  w.U8(0).U8(10).U8(10).U8(0).U8(0);
  for (int i = 0; i < 10; ++i) w.U32(1);
  for (int i = 0; i < 5; ++i) w.U8(1);
  return w.take();
}

}  // namespace InvTest

class InventoryTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    using namespace InvTest;
    m_db.AddObjectsTableRows(
        "InventoryTokens", 24,
        {TokenRow("a_flour", 0, 1u << 5, kFlour, 10, true), TokenRow("b_trout", 0, 1u << 10, kTrout, 0),
         TokenRow("c_wood", kWoodObject, (1u << 1) | (1u << 4), kWood, 0),
         TokenRow("d_egg", 0, 1u << 5, kEgg, 11),
         TokenRow("e_glitter", 0, (1u << 14) | (1u << 15), kGlitter, 0),
         TokenRow("f_salt", 0, 1u << 5, kSalt, 14), TokenRow("g_pepper", 0, 1u << 5, kPepper, 13),
         TokenRow("h_chips", kWoodObject, 0, kWoodChips, 0, true)});
    // The display record of flour (blob 0) and the ingredient types (blobs 1 and 2).
    m_db.AddObjectsBlob(ByteWriter().U32(0).U32(kNameKey).U32(0x99).U32(kSmallIcon).U32(0).take());
    m_db.AddObjectsBlob(ByteWriter().U16(4).U16(0).take());
    m_db.AddObjectsBlob(ByteWriter().U16(2).U16(0).take());
    m_db.AddObjectsBlob(ByteWriter().U16(6).U16(0).take());  // type 6 (blob 3)
    m_db.AddObjectsTableRows(
        "Ingredient", 36,
        {{"a", ByteWriter().U16(10).U16(7).U32(0).U8(1).take(), {{4, QdTarget::Blob(1)}}},
         {"b", ByteWriter().U16(11).U16(3).U32(0).U8(1).take(), {{4, QdTarget::Blob(2)}}},
         {"c", ByteWriter().U16(13).U16(9).U32(0).U8(1).take(), {{4, QdTarget::Blob(3)}}},
         // Not sold at the supermarket.
         {"d", ByteWriter().U16(14).U16(4).U32(0).take(), {{4, QdTarget::Blob(3)}}}});
    m_db.AddObjectsTableRows(
        "ClothingItems", 16,
        {{"a", ByteWriter().U16(77).U16(0).U32(0).U32(0).take(),
          {{4, QdTarget::String("hat")}, {8, QdTarget::String("straw")}}}});
    m_db.AddObjectsTable("BooksData", 20,
                         {{"b0", BookRow(0, 40, 1, 0, 2, 9)},
                          {"b1", BookRow(1, 55, 3, 20, 0, 0)},
                          {"b2", BookRow(2, 60, 1, 14, 4, 1)}});
    m_db.AddObjectsTable("CompositionsData", 12,
                         {{"c0", CompositionRow(12, 3, 5)},
                          {"c1", CompositionRow(13, 0, 1)},
                          {"c2", CompositionRow(14, 3, 2)},
                          {"c3", CompositionRow(15, 3, 3)}});
    // Recipe 100: flour (named), any egg-type token, any type-6 token, an empty slot. Recipe
    // 101: flour twice. Recipe 102: nothing to take.
    std::vector<QdRow> recipes = {
        {"f0", CookedRecipeRow(100, 1, 0, {5, -1, 0, -1}, 6, 7, 1),
         {RecipeType(0, 1), RecipeToken(0, "a"), RecipeType(1, 2), RecipeType(2, 3)}},
        {"f1", CookedRecipeRow(101, 1, 3, {1, 2, 3, 4}, 0, 0, 0),
         {RecipeType(0, 1), RecipeToken(0, "a"), RecipeType(1, 1), RecipeToken(1, "a")}},
        {"f2", RecipeRow(102, 0, 0), {}}};
    for (QdRow& row : MoreRecipes()) recipes.push_back(std::move(row));
    m_db.AddObjectsTableRows("FoodResult", 120, recipes);
    m_db.AddObjectsTable("SkillsData", 80,
                         {{"s2", SkillRow(Simulation::Skills::kCooking)},
                          {"s5", SkillRow(Simulation::Skills::kGuitar)}});
    Things()
        .AddObject(1, kVase,
                   LiveDefinition({{ObjDefFields::kAttributeCount, 3},
                                   {ObjDefFields::kStaticAttributeCount, 2}}))
        .AddObject(2, kWoodObject, LiveDefinition({{ObjDefFields::kCatalogID, 30}}))
        .AddCatalog(30, kWoodNameKey, kWoodDescriptionKey, 0)
        .AddObject(3, kPlainBook, LiveDefinition({}))
        .AddObject(4, kModel20Book, LiveDefinition({}))
        .AddObject(5, 0x3201,
                   LiveDefinition({{ObjDefFields::kMultiTileGroup, 4}, {ObjDefFields::kSubIndex, 0}}))
        .AddObject(6, 0x3202,
                   LiveDefinition(
                       {{ObjDefFields::kMultiTileGroup, 4}, {ObjDefFields::kSubIndex, 0x0100}}))
        .AddObject(8, kSofaMaster,
                   LiveDefinition({{ObjDefFields::kMultiTileGroup, 4}, {ObjDefFields::kSubIndex, -1}}))
        .AddObject(9, 0x3009, LiveDefinition({{ObjDefFields::kObjectType, 9}}))
        .AddObject(10, 0x300A, LiveDefinition({{ObjDefFields::kAttributeCount, 46}}))
        .SetDataSet(2, CatalogIcon(kWoodIcon))
        .SetDataSet(5, CatalogIcon(kSofaLeftIcon))
        .SetDataSet(6, CatalogIcon(kSofaRightIcon));
    StartThings();
    Simulation::Skills::SkillManager::DestroySkillTable();
    Simulation::Skills::SkillManager::CreateSkillTable(m_folder->GetObjectsDatabase());
    Neighbor::ResetNbSkillBookAvailable();
    SetRuqServices(nullptr);
  }
  void TearDown() override {
    SetRuqServices(nullptr);
    Neighbor::ResetNbSkillBookAvailable();
    Simulation::Skills::SkillManager::DestroySkillTable();
    LiveObjectTest::TearDown();
  }
  // Recipe rows after the three of every inventory test.
  virtual std::vector<QdRow> MoreRecipes() const { return {}; }
  // A live object of the definition, movable into inventories.
  cXObject* Movable(int16_t definition, short id) {
    cXObject* o = Make(definition, id);
    o->SetData(43, 2);
    return o;
  }

  // Streams the inventory out and into a fresh one at the version; the bytes written.
  static std::vector<uint8_t> Write(InventoryItems& inventory, int version) {
    ReconBuffer counter;
    inventory.DoStream(&counter, version);
    std::vector<uint8_t> bytes(static_cast<size_t>(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kWrite);
    inventory.DoStream(&writer, version);
    return bytes;
  }
  // Reads the bytes into the inventory; false when the stream failed.
  static bool Read(InventoryItems& inventory, std::vector<uint8_t> bytes, int version) {
    ReconBuffer reader(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kRead);
    inventory.DoStream(&reader, version);
    return !reader.Failed();
  }
};
