// Texture palette files: a good file binds and gives its texture; a bad version, a texture header
// or an image that runs past the end are refused.
#include "platform/tpl/tpl.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/homebutton/HomeButtonFiles.h"

namespace {

std::vector<uint8_t> TplSample() {
  std::vector<uint8_t> rgba(8 * 4 * 4, 0x7F);
  return WriteTPLFile(rgba.data(), 8, 4);
}

TEST(TPLTest, AGoodFileBindsAndGivesItsTexture) {
  const std::vector<uint8_t> file = TplSample();
  TPLPalette palette;
  ASSERT_TRUE(TPLBind(&palette, file.data(), uint32_t(file.size())));
  EXPECT_EQ(palette.numDescriptors, 1u);
  GXTexObj obj;
  ASSERT_TRUE(TPLGetGXTexObjFromPalette(&palette, &obj, 0));
  EXPECT_EQ(obj.width, 8);
  EXPECT_EQ(obj.height, 4);
  EXPECT_EQ(obj.format, GX_TF_RGBA8);
  EXPECT_GE(static_cast<const uint8_t*>(obj.image), file.data());
  EXPECT_FALSE(TPLGetGXTexObjFromPalette(&palette, &obj, 1));
}

TEST(TPLTest, BadFilesAreRefused) {
  const std::vector<uint8_t> good = TplSample();
  struct Case {
    const char* what;
    size_t at;      // byte changed (or size cut when `cut`)
    uint8_t value;
    bool cut;
  } cases[] = {
      {"version", 3, 0x31, false},
      {"image one byte short", good.size() - 1, 0, true},
      {"header past the end", 12, 0xFF, false},
      {"count past the table", 7, 2, false},
      {"colour-index format", 27, GX_TF_C8, false},
      {"no header", 11, 0, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    if (c.cut)
      file.resize(c.at);
    else
      file[c.at] = c.value;
    TPLPalette palette;
    EXPECT_FALSE(TPLBind(&palette, file.data(), uint32_t(file.size()))) << c.what;
    EXPECT_EQ(palette.file, nullptr) << c.what;
  }
}

}  // namespace
