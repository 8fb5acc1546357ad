/*
 * Checks CalcArchivePath against a table of expected paths, and the archive writer's own naming
 * against the same table, so that reader and writer agree.
 */
#include "engine/resource/ArchivePath.h"

#include <gtest/gtest.h>

#include "base/EString.h"
#include "tools/resindex/GlobalIndexWriter.h"

namespace {

TEST(ArchivePath, TypeNamesAreCutToEightAndUpperCased) {
  // Covers names longer than 8 characters, exactly 8 ("textures"), shorter, and empty.
  const struct {
    const char* type;
    const char* path;
  } cases[] = {
      {"quelttreesets", "DATA/QUELTTRE.ARC"},
      {"textures", "DATA/TEXTURES.ARC"},
      {"models", "DATA/MODELS.ARC"},
      {"animations", "DATA/ANIMATIO.ARC"},
      {"effectsAttachments", "DATA/EFFECTSA.ARC"},
      {"socialanimationsets", "DATA/SOCIALAN.ARC"},
      {"fonts", "DATA/FONTS.ARC"},
      {"", "DATA/.ARC"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.path, CalcArchivePath(c.type).c_str()) << c.type;
    EXPECT_EQ(c.path, ArchiveWriter::ArchiveName(c.type)) << c.type;  // the writer names them alike
  }
}

}  // namespace
