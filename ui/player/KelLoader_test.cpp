#include "ui/player/KelLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelTarget.h"

namespace {

// The host side of the loads: the requests it received (each keeps the file alive, as the host's
// load record does) and what it was given back.
struct LoaderTestHost {
  static inline std::vector<std::string> s_requests;
  static inline std::vector<KelSharedPtr<KelFile>> s_requestFiles;
  static inline std::vector<void*> s_freedAnimations;
  static inline int s_freedConstants = 0;
  static inline bool s_texturesLoaded = true;
  static void Clear() {
    s_requests.clear();
    s_requestFiles.clear();
    s_freedAnimations.clear();
    s_freedConstants = 0;
    s_texturesLoaded = true;
  }
};

void LoaderTestLoad(const char* name, const KelSharedPtr<KelFile>& file) {
  LoaderTestHost::s_requests.push_back(name);
  LoaderTestHost::s_requestFiles.push_back(file);
}
void LoaderTestFreeAnimation(void* handle) { LoaderTestHost::s_freedAnimations.push_back(handle); }
void LoaderTestFreeConstants(void*) { ++LoaderTestHost::s_freedConstants; }
bool LoaderTestTexturesLoaded(void*) { return LoaderTestHost::s_texturesLoaded; }
void LoaderTestTrace(const char*, ...) {}

class KelLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoaderTestHost::Clear();
    gKelFuncs.loadAnimation = LoaderTestLoad;
    gKelFuncs.freeAnimation = LoaderTestFreeAnimation;
    gKelFuncs.freeConstantTable = LoaderTestFreeConstants;
    gKelFuncs.texturesLoaded = LoaderTestTexturesLoaded;
    gKelFuncs.trace = LoaderTestTrace;
  }
  void TearDown() override { LoaderTestHost::Clear(); }

  KelLoader* Loader() { return GetTarget()->GetLoader(); }
  // Hands the host's blocks of an assembled movie to the loader, as the host's completion does.
  void Complete(const KelSharedPtr<KelFile>& file, const std::string& source, void* handle) {
    m_movies.push_back(KelAssembleMovie(source));
    KelMovieOutput& movie = m_movies.back();
    ASSERT_EQ(movie.error, "");
    Loader()->CompleteLoad(file, movie.image.data(), uint32_t(movie.image.size()),
                           movie.constants.data(), uint32_t(movie.constants.size()), handle);
  }
  int State(const char* name) {
    KelFile* file = Loader()->findFile(QvStringC(name));
    return file ? file->GetState() : -1;
  }

  std::vector<KelMovieOutput> m_movies = std::vector<KelMovieOutput>();
  KelTestHost m_host{KelTestHost::kPlayer};

 public:
  KelLoaderTest() { m_movies.reserve(8); }  // the images stay where the files point
};

const char* const kLoaderImporter = R"(
import 1 "LibA" "TukShape"
import 2 "LibB" "TukShape"
timeline
  frame
end
)";
const char* const kLoaderLibrary = R"(
shape 1 bounds:0,0,4,4
export 1 "TukShape"
timeline
  frame
end
)";

TEST_F(KelLoaderTest, AnImporterIsLinkedOnlyOnceBothImportsAreReady) {
  KelSharedPtr<KelFile> main = Loader()->Load(QvStringC("TukMain"));
  EXPECT_EQ(main->GetState(), KelFile::kRequested);
  Loader()->Update();
  EXPECT_EQ(LoaderTestHost::s_requests, std::vector<std::string>{"TukMain"});
  EXPECT_EQ(main->GetState(), KelFile::kLoading);

  Complete(main, kLoaderImporter, &m_host);
  EXPECT_EQ(main->GetState(), KelFile::kResolved);
  EXPECT_EQ(LoaderTestHost::s_freedConstants, 1);
  EXPECT_EQ(State("LibA"), KelFile::kRequested);  // resolution asked for the imports
  EXPECT_EQ(State("LibB"), KelFile::kRequested);

  Loader()->Update();
  EXPECT_EQ(LoaderTestHost::s_requests,
            (std::vector<std::string>{"TukMain", "LibB", "LibA"}));  // newest first
  EXPECT_EQ(main->GetState(), KelFile::kResolved);

  // LibA arrives on one update, LibB on a later one, with its textures late.
  Complete(LoaderTestHost::s_requestFiles[2], kLoaderLibrary, nullptr);
  Loader()->Update();
  EXPECT_EQ(State("LibA"), KelFile::kReady);
  EXPECT_EQ(main->GetState(), KelFile::kResolved);
  Loader()->Update();
  EXPECT_EQ(main->GetState(), KelFile::kResolved);

  LoaderTestHost::s_texturesLoaded = false;
  Complete(LoaderTestHost::s_requestFiles[1], kLoaderLibrary, nullptr);
  EXPECT_EQ(main->GetState(), KelFile::kResolved);
  Loader()->Update();
  EXPECT_EQ(State("LibB"), KelFile::kLinked);
  EXPECT_EQ(main->GetState(), KelFile::kResolved);
  LoaderTestHost::s_texturesLoaded = true;
  Loader()->Update();
  EXPECT_EQ(State("LibB"), KelFile::kReady);
  EXPECT_EQ(main->GetState(), KelFile::kReady);
  EXPECT_EQ(main->GetPrevState(), KelFile::kLinked);

  // Linking filled the imported ids with the libraries' exports.
  KelCharacterAnimation* movie = main->GetMainCharacter();
  EXPECT_EQ(movie->GetCharacter(1), Loader()->findFile(QvStringC("LibA"))->FindExport("TukShape"));
  EXPECT_EQ(movie->GetCharacter(2), Loader()->findFile(QvStringC("LibB"))->FindExport("TukShape"));
  EXPECT_NE(movie->GetCharacter(1), nullptr);
  // The linker heard of each ready file once.
  EXPECT_EQ(GetTarget()->GetLinker()->GetPendingCount(), 3);
}

TEST_F(KelLoaderTest, NamesMatchWithoutCaseAndWithEitherSlash) {
  const struct {
    const char* a;
    const char* b;
    int same;
  } cases[] = {{"ui/Tuk", "UI\\tuk", 1}, {"tuk", "tuk", 1}, {"tuk", "tuks", 0},
               {"tuk", "tup", 0},        {"", "", 1},       {"a/b", "a_b", 0}};
  for (const auto& c : cases) EXPECT_EQ(FileNameCompare(c.a, c.b), c.same) << c.a << " " << c.b;
  EXPECT_EQ(FileNameCompare(nullptr, "tuk"), 0);

  KelSharedPtr<KelFile> known = Loader()->Load(QvStringC("flash/Tuk_Menu"));
  EXPECT_EQ(Loader()->Load(QvStringC("FLASH\\tuk_menu")).Get(), known.Get());
  EXPECT_NE(Loader()->Load(QvStringC("flash/Tuk_Menus")).Get(), known.Get());
}

TEST_F(KelLoaderTest, OnlyReadyFilesCountAsLoaded) {
  KelSharedPtr<KelFile> file = Loader()->Load(QvStringC("Tuk"));
  const struct {
    int state;
    bool loaded;
  } cases[] = {{1, false}, {2, false}, {3, false}, {4, false}, {5, true}, {6, true}, {7, false}};
  for (const auto& c : cases) {
    file->setState(c.state);
    EXPECT_EQ(Loader()->IsLoaded(QvStringC("tuk")).Get() != nullptr, c.loaded) << c.state;
  }
}

TEST_F(KelLoaderTest, ACompletionWithoutAnImageChangesNothing) {
  KelSharedPtr<KelFile> file = Loader()->Load(QvStringC("Tuk"));
  Loader()->Update();
  Loader()->CompleteLoad(file, nullptr, 0, nullptr, 0, &m_host);
  EXPECT_EQ(file->GetState(), KelFile::kLoading);
  EXPECT_EQ(LoaderTestHost::s_freedConstants, 0);
  EXPECT_TRUE(LoaderTestHost::s_freedAnimations.empty());
}

TEST_F(KelLoaderTest, ADamagedMovieFailsItsLoadAndLeavesTheList) {
  KelSharedPtr<KelFile> file = Loader()->Load(QvStringC("Tuk"));
  Loader()->Update();
  std::vector<uint8_t> image(64, 0xEE), constants(32, 0);
  Loader()->CompleteLoad(file, image.data(), uint32_t(image.size()), constants.data(),
                         uint32_t(constants.size()), &m_host);
  EXPECT_EQ(file->GetState(), KelFile::kFailed);
  EXPECT_EQ(LoaderTestHost::s_freedConstants, 1);
  EXPECT_EQ(LoaderTestHost::s_freedAnimations, std::vector<void*>{&m_host});
  Loader()->Update();
  EXPECT_EQ(Loader()->findFile(QvStringC("Tuk")), nullptr);
  EXPECT_EQ(std::vector<uint8_t>(64, 0xEE), image);
}

TEST_F(KelLoaderTest, FilesLeaveTheListWithTheirLastReference) {
  {
    KelSharedPtr<KelFile> a = Loader()->Load(QvStringC("A"));
    KelSharedPtr<KelFile> b = Loader()->Load(QvStringC("B"));
    KelSharedPtr<KelFile> c = Loader()->Load(QvStringC("C"));
    KelSharedPtr<KelFile> out[2];
    EXPECT_EQ(Loader()->GetFileVector(out, 2), 2);
    EXPECT_EQ(out[0].Get(), c.Get());
    EXPECT_EQ(out[1].Get(), b.Get());
    b.Reset();
    out[1].Reset();
    EXPECT_EQ(Loader()->findFile(QvStringC("B")), nullptr);
    EXPECT_NE(Loader()->findFile(QvStringC("A")), nullptr);
  }
  EXPECT_EQ(Loader()->findFile(QvStringC("A")), nullptr);
  EXPECT_EQ(Loader()->findFile(QvStringC("C")), nullptr);
}

// Cancelling a movie's imports follows each import to its own imports. A movie that imports
// itself, and two that import each other, end the walk where it comes back to a file on it; the
// loader's own shut-down (which cancels every file) ends too.
TEST_F(KelLoaderTest, CancellingImportsThatComeBackToTheirMovieEnds) {
  const char* const self = R"(
import 1 "TukSelf" "TukShape"
shape 2 bounds:0,0,4,4
export 2 "TukShape"
timeline
  frame
end
)";
  const char* const toB = R"(
import 1 "TukB" "TukShape"
shape 2 bounds:0,0,4,4
export 2 "TukShape"
timeline
  frame
end
)";
  const char* const toA = R"(
import 1 "TukA" "TukShape"
shape 2 bounds:0,0,4,4
export 2 "TukShape"
timeline
  frame
end
)";
  KelSharedPtr<KelFile> selfFile = Loader()->Load(QvStringC("TukSelf"));
  KelSharedPtr<KelFile> a = Loader()->Load(QvStringC("TukA"));
  KelSharedPtr<KelFile> b = Loader()->Load(QvStringC("TukB"));
  Loader()->Update();
  Complete(selfFile, self, nullptr);
  Complete(a, toB, nullptr);
  Complete(b, toA, nullptr);
  ASSERT_EQ(selfFile->GetState(), KelFile::kResolved);
  ASSERT_EQ(a->GetState(), KelFile::kResolved);
  ASSERT_EQ(b->GetState(), KelFile::kResolved);
  Loader()->CancelPreloadedAnimation(QvStringC("TukSelf"));
  Loader()->CancelPreloadedAnimation(QvStringC("TukA"));
  Loader()->CancelPreloadedAnimation(QvStringC("TukB"));
  EXPECT_NE(Loader()->findFile(QvStringC("TukSelf")), nullptr);
  // The fixture's host then shuts the player down with the files still listed.
}

}  // namespace
