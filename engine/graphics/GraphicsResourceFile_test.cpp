/*
 * Checks how shaders, textures, models, fonts and flashes are registered, found in their archives
 * and refused when their header does not fit. The files are built in memory by the writers, put on
 * a test disc and read back through the managers, through ReadGraphicsResourceHeader itself or
 * through the classes' own load methods. kTypes drives the first two tests, and the last has its
 * own table because the load methods differ in signature. The expected sizes and positions rest on
 * one layout: 16 bytes, the name "X" with its zero, a 4-byte body size, then the body.
 */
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
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/gfxres/FlashBundleWriter.h"
#include "tools/gfxres/FontWriter.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/gfxres/TextureWriter.h"

namespace {

// A small well-formed file of each type, from the writers (a junk body for the models, whose
// loader only reads the header).
std::vector<uint8_t> GoodFile(uint32_t type, size_t bodySize);

// What the tests expect of one resource type, so that one loop can check the five managers alike.
struct GraphicsType {
  EResourceManager* manager;
  // Names the type in the global index, in its archive's file name and in the manager scope; the
  // three must agree for the manager to find its entries.
  const char* typeName;
  const ETypeInfo* typeInfo;
  const char* className;
  // The version in the class's type info, which is separate from the versions in the files:
  // ERShader is registered with 2 while its file version here is 26.
  uint16_t registeredVersion;
  uint32_t fileType;
  // Written together with a foreign type code, so that the code alone is the reason for refusal.
  uint32_t goodVersion;
  // Written together with the right type code, so that the version alone is the reason for
  // refusal.
  uint32_t badVersion;
  uint32_t bufferSize;
};

// A new graphics type needs a row here, and also a branch in GoodFile, whose last case is the
// flash bundle.
const GraphicsType kTypes[] = {
    {&_shaderman, "shaders", &ERShader::m_typeInfo, "ERShader", 2, ERShader::kFileType, 26, 27,
     4096},
    {&_textureman, "textures", &ERTexture::m_typeInfo, "ERTexture", 0, ERTexture::kFileType, 12, 11,
     131072},
    {&_modelman, "models", &ERModel::m_typeInfo, "ERModel", 4, ERModel::kFileType, 57, 75, 65536},
    {&_fontman, "fonts", &ERFont::m_typeInfo, "ERFont", 0, ERFont::kFileType, 11, 12, 4096},
    {&_flashman, "flashes", &ERFlash::m_typeInfo, "ERFlash", 0, ERFlash::kFileType, 4, 3, 4096},
};

// The header is well formed whatever type and version are asked for, so a refusal comes from those
// two values. The file is 16 + 2 + 4 + bodySize bytes long: 62 for a body of 40, 52 for a body of
// 30.
std::vector<uint8_t> File(uint32_t type, uint32_t version, size_t bodySize) {
  DataHeaderFields fields;
  fields.type = type;
  fields.version = version;
  fields.name = "X";
  return WriteResourceFile(fields, std::vector<uint8_t>(bodySize, 0x5A));
}

// The body's size follows from what the writer puts out, so tests that need it read it back with
// GoodBodySize. The name stays "X" in each branch because the offsets in the tests count on its
// two bytes.
std::vector<uint8_t> GoodFile(uint32_t type, size_t bodySize) {
  if (type == ERShader::kFileType) {
    ShaderFile shader;
    shader.name = "X";
    return WriteShaderFile(shader);
  }
  if (type == ERTexture::kFileType) {
    TextureFile texture;
    texture.name = "X";
    texture.width = texture.height = 2;
    // One level of 16 bytes, which is 4 for each of the 2 x 2 pixels.
    texture.levels = {std::vector<uint8_t>(16, 7)};
    return WriteTextureFile(texture);
  }
  if (type == ERFont::kFileType) {
    FontFile font;
    font.name = "X";
    font.sizes.resize(1);
    return WriteFontFile(font);
  }
  if (type == ERModel::kFileType) {
    ModelFile model;
    model.version = 57;
    model.name = "X";
    return WriteModelFile(model);
  }
  // Reached by any type not matched above, not just by ERFlash::kFileType.
  FlashBundleFile bundle;
  bundle.name = "X";
  bundle.entries = {{"movie", {1, 2, 3}}};
  return WriteFlashBundleFile(bundle);
}

// The body size of a file made by GoodFile.
uint32_t GoodBodySize(const std::vector<uint8_t>& file) { return BE32At(file, 16 + 2); }

TEST(GraphicsResourcesTest, RegisteredUnderTheirNamesAndVersions) {
  for (const GraphicsType& t : kTypes) {
    EXPECT_STREQ(t.typeInfo->GetName(), t.className);
    EXPECT_EQ(t.typeInfo->GetVersion(), t.registeredVersion) << t.className;
    EXPECT_EQ(t.typeInfo->GetBaseClass(), &EResource::m_typeInfo) << t.className;
    // Looking the class up by the key of its name must give the very same object, not merely an
    // equal one.
    EXPECT_EQ(ETypeInfo::Find(ETypeInfo::CalcKey(t.className)), t.typeInfo) << t.className;
    EXPECT_EQ(t.manager->GetNeededFileBufferSize(), t.bufferSize) << t.className;
  }
  // The scaler is static and shared by all fonts, so this holds only while no earlier test leaves
  // it changed.
  EXPECT_FLOAT_EQ(ERFont::m_vScaler.x, 1.0f);
  EXPECT_FLOAT_EQ(ERFont::m_vScaler.y, 1.0f);
}

// Each manager builds its own class from its archive; a file of another version stays empty.
TEST(GraphicsResourcesTest, ManagersBuildTheirResourcesFromTheirArchives) {
  DVDTestDisc disc;
  GlobalIndexWriter index;
  for (const GraphicsType& t : kTypes) {
    ArchiveWriter archive;
    // Entries are stored under the id of a name, and the AddRef calls below ask for the same three
    // names.
    archive.Add(EResourceManager::CalcId("GOOD"), GoodFile(t.fileType, 40));
    archive.Add(EResourceManager::CalcId("BAD"), File(t.fileType, t.badVersion, 40));
    archive.Add(EResourceManager::CalcId("OTHER"), File(FourCC("ZZZZ"), t.goodVersion, 40));
    index.AddType(0, t.typeName, archive.records());
    disc.Write(ArchiveWriter::ArchiveName(t.typeName), archive.bytes());
  }
  // The index can be written only after the loop has added the records of all five types, and it
  // must be on the disc before the managers start.
  ASSERT_TRUE(index.WriteToRoot(disc.root()));
  // A failed ASSERT inside the lambda leaves just the lambda, skipping the types still to come;
  // the status check after it runs all the same.
  int status = restest::RunWithLoader([] {
    for (const GraphicsType& t : kTypes) {
      restest::ManagerScope scope(*t.manager, t.typeName);
      EResource* good = t.manager->AddRef("GOOD", nullptr, 0);
      ASSERT_NE(good, nullptr) << t.className;
      EXPECT_EQ(good->GetTypeInfo(), t.typeInfo);
      if (t.manager == &_modelman) {
        // Building the file a second time gives the same bytes, so its size field can serve as the
        // expected value.
        EXPECT_EQ(good->GetResSize(), GoodBodySize(GoodFile(t.fileType, 40)))
            << t.className << ": the body's size";
      }
      for (const char* bad : {"BAD", "OTHER"}) {
        EResource* r = t.manager->AddRef(bad, nullptr, 0);
        if (t.manager != &_modelman) {
          // A file that cannot be read gives no resource.
          EXPECT_EQ(r, nullptr) << t.className;
          continue;
        }
        // The model manager hands out a resource even when the header is refused. Its size then
        // stays the entry's length in the archive, 16 + 2 + 4 + 40 = 62, instead of the body's 40.
        ASSERT_NE(r, nullptr) << t.className;
        EXPECT_EQ(r->GetResSize(), 20u + 2u + 40u) << t.className << ": the archive length";
        r->DelRef();
      }
      good->DelRef();
      // Asked before Shutdown, so that it is the release of the last reference that unloads the
      // resource.
      EXPECT_FALSE(t.manager->IsLoaded(EResourceManager::CalcId("GOOD")));
      t.manager->Shutdown();
    }
  });
  EXPECT_EQ(status, 0);
}

TEST(GraphicsResourcesTest, HeaderReadLeavesTheFileAfterTheBodyOrWhereItWas) {
  DVDTestDisc disc;
  // Two files back to back in one stream: version 22 is the lowest accepted below, 21 lies just
  // under it. The second header starts at 16 + 2 + 4 + 30 = 52.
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
    // The second file is refused for its version, and the position must return to 52 although the
    // header has been looked at.
    EXPECT_FALSE(ReadGraphicsResourceHeader(*file, ERShader::kFileType, 22, 26, shader));
    EXPECT_EQ(file->Tell(), 52u);
    _zemFileSys.Destroy(file);
  });
  EXPECT_EQ(status, 0);
}

// Given the resource's length in its archive, each graphics resource reads its header and passes
// its body only inside that length: an entry that ends in the name or in the body stays empty,
// whether the bytes after it would complete the header (the rest of the file) or not (filler).
TEST(GraphicsResourcesTest, TheEntryLengthBoundsTheHeaderAndTheBody) {
  // Lambdas without captures convert to plain function pointers, which brings the differing load
  // methods (file by reference or by pointer, Load or LoadModel) under one signature. The resource
  // lives inside the lambda, so only its loaded state comes out.
  const struct {
    const char* className;
    uint32_t fileType;
    uint32_t version;
    bool (*load)(EFile& file, unsigned int length);
  } loaders[] = {
      {"ERShader", ERShader::kFileType, 22,
       [](EFile& f, unsigned int n) {
         ERShader r;
         r.Load(f, n);
         return r.IsLoaded();
       }},
      {"ERTexture", ERTexture::kFileType, 12,
       [](EFile& f, unsigned int n) {
         ERTexture r;
         r.Load(f, n);
         return r.IsLoaded();
       }},
      {"ERFont", ERFont::kFileType, 11,
       [](EFile& f, unsigned int n) {
         ERFont r;
         r.Load(f, n);
         return r.IsLoaded();
       }},
      {"ERModel", ERModel::kFileType, 57,
       [](EFile& f, unsigned int n) {
         ERModel r;
         r.LoadModel(&f, n);
         return r.IsLoaded();
       }},
      {"ERFlash", ERFlash::kFileType, 4,
       [](EFile& f, unsigned int n) {
         ERFlash r;
         r.Load(&f, n);
         return r.IsLoaded();
       }},
  };
  ResourceArchiveTestDisc disc;
  for (const auto& l : loaders) {
    const std::vector<uint8_t> good = GoodFile(l.fileType, 30);
    const uint32_t whole = static_cast<uint32_t>(good.size());  // 16 + "X" + 4 + the body
    ASSERT_EQ(whole, 16u + 2u + 4u + GoodBodySize(good));
    // Keeps the 16 bytes and the "X" but not the name's zero; from there on 0xFF follows, so
    // reading past the entry finds no end of the name at once.
    std::vector<uint8_t> filler(good.begin(), good.begin() + 17);
    filler.resize(good.size(), 0xFF);
    // The cases refer to good and filler without copying them, so both must outlive the array.
    // With length 17 the entry stops before the name's zero; with whole - 1 the header is complete
    // and the body lacks its last byte.
    const struct {
      const char* what;
      const std::vector<uint8_t>& bytes;
      uint32_t length;
      bool loaded;
    } cases[] = {
        {"ends in the name, the rest of the file follows", good, 17, false},
        {"ends in the name, filler follows", filler, 17, false},
        {"ends in the body", good, whole - 1, false},
        {"ends with the body", good, whole, true},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(l.className) + ": " + c.what);
      // Opened anew for each case, so the position left by one load cannot affect the next.
      EFile* file = disc.Open(c.bytes);
      EXPECT_EQ(l.load(*file, c.length), c.loaded);
      // Positions count from kLead, where the entry starts: a refused entry leaves the file there,
      // a loaded one leaves it just past its last byte.
      EXPECT_EQ(file->Tell(), ResourceArchiveTestDisc::kLead + (c.loaded ? whole : 0));
    }
  }
}

}  // namespace
