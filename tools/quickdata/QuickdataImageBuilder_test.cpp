#include "tools/quickdata/QuickdataImageBuilder.h"

#include "tools/resindex/ByteWriter.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/resindex/ByteWriter.h"

namespace {

TEST(QuickdataImageBuilderTest, SortsTablesAndRowsAndListsEveryPointerWord) {
  QuickdataImageBuilder builder(0x81000000);
  builder.SetName("tuning");
  builder.AddTable("Zeta", 4,
                   {{"b", ByteWriter().U32(2).take(), {}}, {"a", ByteWriter().U32(1).take(), {}}});
  builder.AddTable("Alpha", 8,
                   {{"only", ByteWriter().U32(7).U32(0).take(), {{4, QdTarget::LanguageSlot(1)}}}});
  builder.AddTable("Middle", 4, {});
  builder.AddLanguage({"one", "two"});
  builder.AddLanguage({"uno", "dos!"});
  const std::vector<uint8_t> bytes = builder.Build();
  const auto& layout = builder.GetLayout();
  const std::vector<uint8_t>& image = builder.GetFile().image.data;

  ASSERT_EQ(layout.tables.size(), 3u);
  EXPECT_EQ(layout.tables[0].name, "Alpha");
  EXPECT_EQ(layout.tables[1].name, "Middle");
  EXPECT_EQ(layout.tables[2].name, "Zeta");
  EXPECT_EQ(layout.tables[2].rowOrder, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(BE32At(image, layout.tables[2].rows), 1u);
  // Row addresses ascend in table order; a table without rows has no row pointers.
  EXPECT_LT(layout.tables[0].rows, layout.tables[2].rows);
  EXPECT_EQ(BE32At(image, layout.tables[1].record + 4), 0u);
  EXPECT_EQ(BE32At(image, layout.tables[1].record + 8), 0u);
  EXPECT_EQ(BE32At(image, 8), 3u);

  // Every pointer word holds an address of the build inside the loaded block.
  const uint32_t base = 0x81000000;
  const uint32_t languageBase = base + QuickdataLanguageBase(layout.imageSize);
  for (uint32_t word : layout.imagePointerWords) {
    const uint32_t address = BE32At(image, word);
    EXPECT_GE(address, base);
    EXPECT_LT(address, languageBase + 8 + 5);
  }
  // The slot pointer aims at slot 1 of the language blocks, and every block's slots at its texts.
  EXPECT_EQ(BE32At(image, layout.tables[0].rows + 4), languageBase + 4);
  const auto& spanish = builder.GetFile().languages[1].data;
  EXPECT_EQ(BE32At(spanish, 4), languageBase + 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(spanish.data() + 12)), "dos!");
  EXPECT_EQ(DecodeFixups(builder.GetFile().image.fixups), layout.imagePointerWords);
  EXPECT_EQ(BE32At(bytes, 20), base);
}

}  // namespace
