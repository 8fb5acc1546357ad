#include "engine/graphics/GraphicsResourceFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "engine/graphics/EFlashManager.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERFlash.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/resource/ResourceTestSupport.h"

namespace {

struct GraphicsType {
  EResourceManager* manager;
  const char* typeName;
  const ETypeInfo* typeInfo;
  const char* className;
  uint16_t registeredVersion;
  uint32_t fileType;
  uint32_t goodVersion;
  uint32_t badVersion;
  uint32_t bufferSize;
};

const GraphicsType kTypes[] = {
    {&_shaderman, "shaders", &ERShader::m_typeInfo, "ERShader", 2, ERShader::kFileType, 26, 27,
     4096},
    {&_textureman, "textures", &ERTexture::m_typeInfo, "ERTexture", 0, ERTexture::kFileType, 12, 11,
     131072},
    {&_modelman, "models", &ERModel::m_typeInfo, "ERModel", 4, ERModel::kFileType, 57, 75, 65536},
    {&_fontman, "fonts", &ERFont::m_typeInfo, "ERFont", 0, ERFont::kFileType, 11, 12, 4096},
    {&_flashman, "flashes", &ERFlash::m_typeInfo, "ERFlash", 0, ERFlash::kFileType, 4, 3, 4096},
};

std::vector<uint8_t> File(uint32_t type, uint32_t version, size_t bodySize) {
  DataHeaderFields fields;
  fields.type = type;
  fields.version = version;
  fields.name = "X";
  return WriteResourceFile(fields, std::vector<uint8_t>(bodySize, 0x5A));
}

TEST(GraphicsResourcesTest, RegisteredUnderTheirNamesAndVersions) {
  for (const GraphicsType& t : kTypes) {
    EXPECT_STREQ(t.typeInfo->GetName(), t.className);
    EXPECT_EQ(t.typeInfo->GetVersion(), t.registeredVersion) << t.className;
    EXPECT_EQ(t.typeInfo->GetBaseClass(), &EResource::m_typeInfo) << t.className;
    EXPECT_EQ(ETypeInfo::Find(ETypeInfo::CalcKey(t.className)), t.typeInfo) << t.className;
    EXPECT_EQ(t.manager->GetNeededFileBufferSize(), t.bufferSize) << t.className;
  }
  EXPECT_FLOAT_EQ(ERFont::m_vScaler.x, 1.0f);
  EXPECT_FLOAT_EQ(ERFont::m_vScaler.y, 1.0f);
}

// Each manager builds its own class from its archive; a file of another version stays empty.
TEST(GraphicsResourcesTest, ManagersBuildTheirResourcesFromTheirArchives) {
  DVDTestDisc disc;
  GlobalIndexWriter index;
  for (const GraphicsType& t : kTypes) {
    ArchiveWriter archive;
    archive.Add(EResourceManager::CalcId("GOOD"), File(t.fileType, t.goodVersion, 40));
    archive.Add(EResourceManager::CalcId("BAD"), File(t.fileType, t.badVersion, 40));
    archive.Add(EResourceManager::CalcId("OTHER"), File(FourCC("ZZZZ"), t.goodVersion, 40));
    index.AddType(0, t.typeName, archive.records());
    disc.Write(ArchiveWriter::ArchiveName(t.typeName), archive.bytes());
  }
  ASSERT_TRUE(index.WriteToRoot(disc.root()));
  int status = restest::RunWithLoader([] {
    for (const GraphicsType& t : kTypes) {
      restest::ManagerScope scope(*t.manager, t.typeName);
      EResource* good = t.manager->AddRef("GOOD", nullptr, 0);
      ASSERT_NE(good, nullptr) << t.className;
      EXPECT_EQ(good->GetTypeInfo(), t.typeInfo);
      EXPECT_EQ(good->GetResSize(), 40u) << t.className << ": the body's size";
      for (const char* empty : {"BAD", "OTHER"}) {
        EResource* r = t.manager->AddRef(empty, nullptr, 0);
        ASSERT_NE(r, nullptr) << t.className;
        EXPECT_EQ(r->GetResSize(), 20u + 2u + 40u) << t.className << ": the archive length";
        r->DelRef();
      }
      good->DelRef();
      EXPECT_FALSE(t.manager->IsLoaded(EResourceManager::CalcId("GOOD")));
      t.manager->Shutdown();
    }
  });
  EXPECT_EQ(status, 0);
}

TEST(GraphicsResourcesTest, HeaderReadLeavesTheFileAfterTheBodyOrWhereItWas) {
  DVDTestDisc disc;
  std::vector<uint8_t> bytes = File(ERShader::kFileType, 22, 30);
  const std::vector<uint8_t> second = File(ERShader::kFileType, 21, 30);
  bytes.insert(bytes.end(), second.begin(), second.end());
  disc.Write("X.BIN", bytes);
  int status = restest::RunWithLoader([&] {
    EFile* file = nullptr;
    ASSERT_TRUE(
        _zemFileSys.Create(file, "X.BIN", "rb", EFile::kDeviceAny, EFile::kAccessAny, 0, 0));
    ERShader shader;
    EXPECT_TRUE(ReadGraphicsResourceHeader(*file, ERShader::kFileType, 22, 26, shader));
    EXPECT_EQ(file->Tell(), 52u);
    EXPECT_EQ(shader.GetResSize(), 30u);
    EXPECT_FALSE(ReadGraphicsResourceHeader(*file, ERShader::kFileType, 22, 26, shader));
    EXPECT_EQ(file->Tell(), 52u);
    _zemFileSys.Destroy(file);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
