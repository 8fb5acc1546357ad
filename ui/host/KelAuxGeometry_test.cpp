/*
 * Checks geometry relocation, character lookup, texture slots, fill colours and mask depth on
 * small files built in memory by the geometry writer. Load copies a file into the fixture's own
 * words and relocates it there for layer record 0; the tests then fetch unit entries by character
 * id and read their units or hand them to the draw call. Slots, mask depth, draw switch, fill
 * counter and colour transform are globals, so SetUp puts them in a known state first. Relocation
 * rewrites the bytes, so raw offsets are read from the stored vector, never from File().
 */
#include "ui/host/KelAuxGeometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/ByteOrder.h"
#include "tools/kelmovie/KelGeometryWriter.h"
#include "ui/player/KelCXForm.h"

// KelAuxGeometry.h does not declare these, so their types and sizes must be kept equal to the
// definitions by hand.
extern float colourScale[4];
extern float colourTranslate[4];
extern float vertexMatrix[4][4];

namespace {

class KelAuxGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KelAuxResetTextureSlots();
    m_layer = &gKelAuxLayerInfo[0];
    *m_layer = KelAuxLayerInfo{};
    m_layer->inUse = 1;
    iUseStencil = 0;
    gbDrawUI = true;
    gKelAuxFillsDrawn = 0;
    // Scale 1 and translate 0 leave a fill's colour as stored; the colour test changes both, and
    // later tests must not inherit that.
    for (int i = 0; i < 4; ++i) {
      colourScale[i] = 1.0f;
      colourTranslate[i] = 0.0f;
    }
  }
  // The layer record is global and points into m_words, so it is cleared before the fixture's
  // storage goes.
  void TearDown() override {
    *m_layer = KelAuxLayerInfo{};
    KelAuxResetTextureSlots();
    gbDrawUI = true;
  }
  // Loads a file into 4-aligned storage that outlives the test's use of it.
  bool Load(const std::vector<uint8_t>& bytes) {
    // Rounds up to whole words: 41 bytes take 11 words. The loader is still told the unrounded
    // size, so the padding counts as outside the file.
    m_words.assign((bytes.size() + 3) / 4, 0);
    std::memcpy(m_words.data(), bytes.data(), bytes.size());
    return KelAuxRelocateGeometry(reinterpret_cast<uint8_t*>(m_words.data()),
                                  uint32_t(bytes.size()), m_layer);
  }
  uint8_t* File() { return reinterpret_cast<uint8_t*>(m_words.data()); }

  KelAuxLayerInfo* m_layer = nullptr;
  std::vector<uint32_t> m_words;
};

// Character 1 is a solid rectangle; character 3 is textured with character 7, which the map sends
// to texture index 0. Id 2 is left out to give the lookups a hole.
std::vector<uint8_t> TwoShapesAndATexture() {
  return KelWriteGeometry({{1, {KelGeoRectangle(0, 0, 4, 4, 0x80FF0000u)}},
                           {3, {KelGeoRectangle(0, 0, 8, 8, 0xFFFFFFFFu, 4, 7)}}},
                          {{7, 0}});
}

TEST_F(KelAuxGeometryTest, LoadFillsTheCharacterTableWithUnitEntries) {
  ASSERT_TRUE(Load(TwoShapesAndATexture()));
  // Ids index the table directly, so the largest id, 3, needs four records.
  ASSERT_EQ(m_layer->characters.size(), 4u);
  EXPECT_EQ(m_layer->characters[1].type, 1);
  EXPECT_EQ(m_layer->characters[2].type, 0);
  const auto* entry = static_cast<const KelAuxUnitEntry*>(KelAuxLoadRenderingUnit(m_layer, 3));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(int(entry->characterId), 3);
  const KelAuxUnit* unit = entry->units.get()[0].get();
  EXPECT_EQ(int(unit->kind), 4);
  EXPECT_EQ(int(unit->triangleCount), 2);
  // The index counts floats, not points: 2 is the x of the second vertex, here the right edge.
  EXPECT_FLOAT_EQ(float(unit->vertices.get()[2]), 8.0f);  // relative pointers resolve in place
  EXPECT_EQ(KelAuxLoadRenderingUnit(m_layer, 2), nullptr);
  EXPECT_EQ(KelAuxLoadRenderingUnit(m_layer, 99), nullptr);
  EXPECT_EQ(KelAuxLoadRenderingUnit(nullptr, 1), nullptr);
}

// Each corruption of a good file: the loader refuses it and leaves the bytes as they were.
TEST_F(KelAuxGeometryTest, BadCountsOffsetsIdsAndIndexesFailTheLoad) {
  const std::vector<uint8_t> good = TwoShapesAndATexture();
  // Stored offsets count from the start of the file, so each word read here leads to the next:
  // header word 28 to the entries, an entry's word 8 to its unit table, and that table to the
  // unit.
  const uint32_t entries = LoadBE32(good.data() + 28);
  const uint32_t unitTable = LoadBE32(good.data() + entries + 8);
  const uint32_t unit = LoadBE32(good.data() + unitTable);
  const uint32_t map = LoadBE32(good.data() + 36);
  struct Case {
    const char* what;
    // Byte offset of the word that value replaces. The two cases the loop picks out by name use
    // neither field.
    uint32_t at;
    uint32_t value;
  } cases[] = {
      {"entry count past the file", 24, 1000},
      {"negative entry count", 24, 0x80000000u},
      {"entry table outside", 28, uint32_t(good.size())},
      {"entry table misaligned", 28, entries + 2},
      {"character id too large", entries, 0x10000},
      {"negative unit count", entries + 4, 0xFFFFFFFFu},
      {"unit offset outside", unitTable, uint32_t(good.size()) - 8},
      {"triangles past the file", unit + 4, 100000},
      {"texture index beyond the map", map + 4, 1},
      {"map count without slots", 40, 0},
      {"pointer used as a count", entries + 4, entries + 8},  // count word named as a unit table
      {"header too short", 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    if (std::strcmp(c.what, "header too short") == 0) {
      // The header is 44 bytes, so 40 cuts off its last word, the textureSlots offset.
      bad.resize(40);
    } else if (std::strcmp(c.what, "pointer used as a count") == 0) {
      // the entry's unit-table word names the entry's own count word as its one unit offset
      for (int i = 0; i < 4; ++i) bad[entries + 8 + uint32_t(i)] = uint8_t((entries + 4) >> (24 - 8 * i));
    } else {
      // Writes the value big-endian, top byte first: 0x10000 becomes 00 01 00 00.
      for (int i = 0; i < 4; ++i) bad[c.at + uint32_t(i)] = uint8_t(c.value >> (24 - 8 * i));
    }
    *m_layer = KelAuxLayerInfo{};
    m_layer->inUse = 1;
    EXPECT_FALSE(Load(bad)) << c.what;
    EXPECT_EQ(m_layer->geometry, nullptr) << c.what;
    // Compared with the corrupted copy, since that is what was loaded. A loader that relocated
    // while still checking would show here as changed words.
    EXPECT_EQ(std::memcmp(File(), bad.data(), bad.size()), 0) << c.what;
  }
}

TEST_F(KelAuxGeometryTest, ASharedUnitIsRelocatedOnce) {
  std::vector<uint8_t> bytes = KelWriteGeometry(
      {{1, {KelGeoRectangle(0, 0, 4, 4, 0xFF0000FFu)}}, {2, {KelGeoRectangle(0, 0, 9, 9, 0)}}}, {});
  // An entry is 12 bytes with its unit table at 8, so the second entry's word lies at entries +
  // 20.
  const uint32_t entries = LoadBE32(bytes.data() + 28);
  // the second entry's unit table becomes the first's
  for (int i = 0; i < 4; ++i) bytes[entries + 12 + 8 + uint32_t(i)] = bytes[entries + 8 + uint32_t(i)];
  ASSERT_TRUE(Load(bytes));
  const auto* second = static_cast<const KelAuxUnitEntry*>(KelAuxLoadRenderingUnit(m_layer, 2));
  // 4 is the first rectangle's right edge; the second's own would be 9.
  EXPECT_FLOAT_EQ(float(second->units.get()[0]->vertices.get()[2]), 4.0f);
}

// Two records of one bundle share its geometry; the last to go puts the stored form back, so a
// later record relocates it afresh.
TEST_F(KelAuxGeometryTest, SharedGeometryIsRelocatedOnceAndRestoredByTheLastRecord) {
  const std::vector<uint8_t> stored = TwoShapesAndATexture();
  ASSERT_TRUE(Load(stored));
  KelAuxLayerInfo* other = &gKelAuxLayerInfo[1];
  *other = KelAuxLayerInfo{};
  other->inUse = 1;
  // These bytes are already relocated, so the loader has to recognise them as in use instead of
  // reading relative pointers as file offsets.
  ASSERT_TRUE(KelAuxRelocateGeometry(File(), uint32_t(stored.size()), other));
  EXPECT_NE(KelAuxLoadRenderingUnit(other, 3), nullptr);
  KelAuxReleaseGeometry(m_layer);
  EXPECT_NE(std::memcmp(File(), stored.data(), stored.size()), 0);  // still in use
  EXPECT_NE(KelAuxLoadRenderingUnit(other, 3), nullptr);
  KelAuxReleaseGeometry(other);
  *other = KelAuxLayerInfo{};
  EXPECT_EQ(std::memcmp(File(), stored.data(), stored.size()), 0);
  EXPECT_TRUE(KelAuxRelocateGeometry(File(), uint32_t(stored.size()), m_layer));
}

TEST_F(KelAuxGeometryTest, FillColourUnderTheColourTransform) {
  int rgba[4];
  GetScaledVertexColor(rgba, 0x80FF0000u);
  EXPECT_EQ(rgba[0], 255);
  EXPECT_EQ(rgba[1], 0);
  EXPECT_EQ(rgba[2], 0);
  EXPECT_EQ(rgba[3], 128);
  // Adds twice full intensity, so even the channels that were 0 must clamp to 255.
  for (float& t : colourTranslate) t = 2.0f;
  GetScaledVertexColor(rgba, 0x80FF0000u);
  for (int c : rgba) EXPECT_EQ(c, 255);

  KelCXForm cx;
  cx.m_scale.SetValue(0x80FFFFFFu);
  cx.m_translate.SetValue(0x00000000u);
  KelAuxSetColourTransform(&cx);
  // Index 0 comes from the top byte of the packed word: 0x80 is 128, and 128 / 255 is about 0.502.
  // In a fill colour the top byte is alpha and comes out at index 3.
  EXPECT_FLOAT_EQ(colourScale[0], 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(colourTranslate[1], 0.0f);
  KelMatrix m = {2, 3, 4, 5, 6, 7};
  KelAuxSetVertexMatrix(&m);
  // The six values fill rows 0 and 1 with 2, 3 and 4, 5, and row 3 with the translation 6, 7; the
  // z diagonal stays 1.
  EXPECT_EQ(vertexMatrix[0][1], 3.0f);
  EXPECT_EQ(vertexMatrix[1][0], 4.0f);
  EXPECT_EQ(vertexMatrix[3][1], 7.0f);
  EXPECT_EQ(vertexMatrix[2][2], 1.0f);
}

TEST_F(KelAuxGeometryTest, TextureSlotsAreReusedBoundedAndClearedWhenFreed) {
  ASSERT_TRUE(Load(TwoShapesAndATexture()));
  const int slot = KelAuxLoadTexture(m_layer, 7);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(KelAuxLoadTexture(m_layer, 7), slot);  // mapped: the same slot, no second load
  EXPECT_EQ(KelAuxLoadTexture(m_layer, 5), 1);     // unmapped: a slot of its own each time
  // The id is the texture's, 7, not the shape's; the slot is written into the unit of shape 3 that
  // names it.
  KelAuxBindTexture(m_layer, 7, slot);
  const auto* entry = static_cast<const KelAuxUnitEntry*>(KelAuxLoadRenderingUnit(m_layer, 3));
  EXPECT_EQ(int(entry->units.get()[0]->textureHandle), slot);

  // Freed, the slot number leaves the geometry: the next load takes a fresh slot.
  KelAuxFreeTexture(slot);
  EXPECT_FALSE(KelAuxTextureSlotInUse(slot));
  EXPECT_EQ(KelAuxLoadTexture(m_layer, 5), 0);  // someone else takes slot 0
  const int again = KelAuxLoadTexture(m_layer, 7);
  // Slot 1 is still held and slot 0 now belongs to character 5, so 2 is the first free. A stale 0
  // left in the geometry would have handed out the other load's slot.
  EXPECT_EQ(again, 2);
  EXPECT_TRUE(KelAuxTextureSlotInUse(again));

  for (int i = 3; i < kKelAuxTextureSlots; ++i) EXPECT_EQ(KelAuxLoadTexture(m_layer, 5), i);
  EXPECT_EQ(KelAuxLoadTexture(m_layer, 5), -1);  // all 350 taken
  KelAuxFreeTexture(kKelAuxTextureSlots);        // out of range: ignored
  KelAuxFreeTexture(-1);
}

TEST_F(KelAuxGeometryTest, MaskDepthCountsWithDrawingOff) {
  ASSERT_TRUE(Load(TwoShapesAndATexture()));
  void* solid = KelAuxLoadRenderingUnit(m_layer, 1);
  void* textured = KelAuxLoadRenderingUnit(m_layer, 3);
  gbDrawUI = false;
  // Each add passes the depth before it, 0 then 1, and each remove the depth after it, 1 then 0,
  // so the count returns to 0. Skipping this with drawing off would leave the depth wrong once
  // drawing resumes.
  KelAuxDrawRenderingUnit(solid, kKelMaskAdd, 0);
  KelAuxDrawRenderingUnit(textured, kKelMaskAdd, 1);  // a textured mask draws as a solid one
  EXPECT_EQ(iUseStencil, 2);
  KelAuxDrawRenderingUnit(solid, kKelMaskDraw, 2);
  EXPECT_EQ(gKelAuxFillsDrawn, 0);
  KelAuxDrawRenderingUnit(textured, kKelMaskRemove, 1);
  KelAuxDrawRenderingUnit(solid, kKelMaskRemove, 0);
  EXPECT_EQ(iUseStencil, 0);
  gbDrawUI = true;
  KelAuxDrawRenderingUnit(solid, kKelMaskDraw, 0);
  KelAuxDrawRenderingUnit(textured, kKelMaskDraw, 0);  // no texture bound: nothing
  EXPECT_EQ(gKelAuxFillsDrawn, 1);
}

}  // namespace
