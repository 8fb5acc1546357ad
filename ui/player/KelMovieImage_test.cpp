/*
 * Assembles movies from text, resolves them through KelCharacterAnimation, and checks the image
 * bytes, the resolved records and the calls made to the host. The fixture puts its own resource
 * callbacks into gKelFuncs; they hand out handles computed from character ids and log them in
 * static lists, so a test can tell which character a load, bind or free was for. Resolution works
 * inside the assembled output's buffer, so that output has to outlive the movie. A successful test
 * ends with Unresolve, which deletes the movie, while the refusal tests expect null and have
 * nothing to release.
 */
#include "ui/player/KelMovieImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/kelmovie/KelMovieAsm.h"
#include "tools/kelmovie/KelMovieSeeds.h"
#include "ui/player/KelActionOpcodes.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelValue.h"

namespace {

// What the host's resource callbacks saw.
struct MovieImageHostLog {
  // Static because the callbacks are plain functions with no fixture to reach. The lists therefore
  // outlast a test and must be cleared before each use.
  static inline std::vector<int> s_units, s_freedUnits, s_textures, s_freedTextures, s_bound;
  static inline int s_traces = 0;
  static void Clear() {
    s_units.clear();
    s_freedUnits.clear();
    s_textures.clear();
    s_freedTextures.clear();
    s_bound.clear();
    s_traces = 0;
  }
};

void* MovieImageLoadUnit(void*, int id) {
  MovieImageHostLog::s_units.push_back(id);
  // The handle is the id plus 1000, so the free callback can recover the id: character 1 gets
  // 1001, and freeing 1001 logs 1. It is never dereferenced.
  return reinterpret_cast<void*>(intptr_t(1000 + id));
}
void MovieImageFreeUnit(void* unit) {
  MovieImageHostLog::s_freedUnits.push_back(int(reinterpret_cast<intptr_t>(unit)) - 1000);
}
int MovieImageLoadTexture(void*, int id) {
  MovieImageHostLog::s_textures.push_back(id);
  // The 500 offset keeps a texture handle distinct from its id: image 4 gets 504.
  return 500 + id;
}
void MovieImageFreeTexture(int texture) { MovieImageHostLog::s_freedTextures.push_back(texture); }
void MovieImageBindTexture(void*, int id, int texture) {
  // Packs both arguments into one number so that one comparison checks the pair: id 4 with texture
  // 504 logs 40504.
  MovieImageHostLog::s_bound.push_back(id * 10000 + texture);
}
void MovieImageTrace(const char*, ...) { ++MovieImageHostLog::s_traces; }

// A player with the resource callbacks above.
class KelMovieImageTest : public ::testing::Test {
 protected:
  // Runs after m_host has been constructed, so these callbacks replace whatever its constructor
  // put in the same slots.
  void SetUp() override {
    MovieImageHostLog::Clear();
    gKelFuncs.loadRenderingUnit = MovieImageLoadUnit;
    gKelFuncs.freeRenderingUnit = MovieImageFreeUnit;
    gKelFuncs.loadTexture = MovieImageLoadTexture;
    gKelFuncs.freeTexture = MovieImageFreeTexture;
    gKelFuncs.bindTexture = MovieImageBindTexture;
    gKelFuncs.trace = MovieImageTrace;
  }

  // Assembles a source; the test fails on an assembler error.
  static KelMovieOutput Assemble(const std::string& source) {
    KelMovieOutput out = KelAssembleMovie(source);
    // A non-fatal check: the output is returned even after an error, and the calling test runs on
    // with it.
    EXPECT_EQ(out.error, "");
    return out;
  }
  // Takes the output by non-const reference because resolving writes into its image. The vector
  // must not be resized or destroyed before Unresolve. The null loader means that imports are not
  // requested.
  static KelCharacterAnimation* Resolve(KelMovieOutput& out) {
    return KelCharacterAnimation::Resolve(out.image.data(), uint32_t(out.image.size()),
                                          out.constants.data(), uint32_t(out.constants.size()),
                                          nullptr, nullptr);
  }

  KelTestHost m_host{KelTestHost::kPlayer};
};

TEST_F(KelMovieImageTest, ResolveThenUnresolveGivesTheFileBytesBack) {
  KelMovieOutput out = Assemble(kKelMovieEveryKind);
  // Copied before resolving, since out.image itself is about to be changed in place.
  const std::vector<uint8_t> fileImage = out.image, fileConstants = out.constants;
  KelCharacterAnimation* movie = Resolve(out);
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(out.constants, fileConstants);  // the constant file is handed back unchanged
  EXPECT_EQ(movie->GetActionImage()->valueCount, out.itemCount);

  // Run-time marks written into the image while it is resolved are undone too.
  movie->SetExportId(0, -8);
  const KelMovie* timeline = movie->GetTimeline();
  const uint32_t init = timeline->GetControl(0, 2);
  // Stops the test if control 2 of frame 0 is not the init action, because the write below would
  // then mark some other record.
  ASSERT_EQ(int32_t(movie->Word(init)), kKelControlInitAction);
  // The sprite id is the word after the control's kind. Negated, it is the mark of an init action
  // that has run.
  movie->SetWord(init + 4, uint32_t(-8));

  // The movie is gone after this call; only the output and the host log may still be read.
  movie->Unresolve();
  EXPECT_EQ(out.image, fileImage);
  // Compares order as well as content: units must be freed in the order they were loaded.
  EXPECT_EQ(MovieImageHostLog::s_freedUnits, MovieImageHostLog::s_units);
  EXPECT_EQ(MovieImageHostLog::s_units, std::vector<int>{1});
  EXPECT_EQ(MovieImageHostLog::s_freedTextures, std::vector<int>{504});
}

TEST_F(KelMovieImageTest, ResolvedRecordsReadInPlace) {
  KelMovieOutput out = Assemble(kKelMovieEveryKind);
  KelCharacterAnimation* movie = Resolve(out);
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->GetStageWidth(), 320);
  EXPECT_EQ(movie->GetStageHeight(), 240);
  EXPECT_EQ(movie->GetFramePeriod(), 40);
  EXPECT_EQ(movie->GetCharacterCount(), 10);
  EXPECT_EQ(movie->GetCharacter(5), nullptr);  // an empty id stays empty
  // Ten characters take ids 0 to 9, so 10 is the first id past the table.
  EXPECT_EQ(movie->GetCharacter(10), nullptr);
  EXPECT_EQ(movie->GetCharacter(-1), nullptr);
  ASSERT_NE(movie->GetCharacter(8), nullptr);
  EXPECT_EQ(movie->GetCharacter(8)->type, kKelCharSprite);
  EXPECT_EQ(movie->GetCharacter(8)->movie, movie);
  EXPECT_EQ(movie->GetCharacter(8)->timeline->GetFrameCount(), 2);
  EXPECT_EQ(movie->GetCharacter(1)->unit, reinterpret_cast<void*>(intptr_t(1001)));
  EXPECT_EQ(movie->GetCharacter(4)->texture, 504);
  EXPECT_EQ(movie->UnmapCharacter(movie->GetCharacter(7)), 7);
  EXPECT_EQ(movie->GetMainCharacter()->type, kKelCharAnimation);
  // Word 56 of this record holds an image offset, not a pointer; String turns it into text.
  EXPECT_STREQ(movie->String(movie->GetCharacter(2)->Word(56)), "greeting");

  // A constant 0.0 becomes the integer 0: the sprite's frame action is the last stream walked.
  KelValue* zero = KelImageItem(*movie->GetActionImage(), 9);
  EXPECT_TRUE(zero->isInteger());
  EXPECT_EQ(zero->toInteger(), 0);

  movie->Link(nullptr);
  // Binding belongs to Link, not to Resolve, so the log has its entry only now.
  EXPECT_EQ(MovieImageHostLog::s_bound, std::vector<int>{4 * 10000 + 504});
  EXPECT_EQ(movie->GetCharacter(6)->start, movie->GetCharacter(1));
  EXPECT_EQ(movie->FindExport("TukClip"), movie->GetCharacter(8));
  EXPECT_EQ(movie->FindExport("tukclip"), nullptr);  // export names match exactly
  movie->Unresolve();
}

TEST_F(KelMovieImageTest, LabelsAreFoundWithoutRegardToCaseAndTheLaterFrameWins) {
  KelMovieOutput out = Assemble(kKelMovieEveryKind);
  KelCharacterAnimation* movie = Resolve(out);
  ASSERT_NE(movie, nullptr);
  const struct {
    const char* label;
    int frame;
  } cases[] = {{"INTRO", 1}, {"intro", 1}, {"outro", 2}, {"Missing", -1}};
  for (const auto& c : cases) {
    const QvStringC label(c.label);
    EXPECT_EQ(movie->GetTimeline()->labelToFrame(&label), c.frame) << c.label;
  }
  const QvStringC second("second");
  // The sprite's timeline has its own label table, separate from the main timeline's.
  EXPECT_EQ(movie->GetCharacter(8)->timeline->labelToFrame(&second), 1);
  EXPECT_EQ(movie->GetTimeline()->labelToFrame(nullptr), -1);
  movie->Unresolve();
}

TEST_F(KelMovieImageTest, VersionDigitFollowsAColonAtByteEight) {
  const struct {
    const char* movieLine;
    int version;
  } cases[] = {{"movie version:7", 7}, {"movie version:5", 5}, {"movie version:none", 6}};
  for (const auto& c : cases) {
    // The smallest movie used here: a header line and one empty frame. With "none" there is no
    // digit to read, so the default of 6 applies.
    KelMovieOutput out = Assemble(std::string(c.movieLine) + "\ntimeline\nframe\nend\n");
    KelCharacterAnimation* movie = Resolve(out);
    ASSERT_NE(movie, nullptr) << c.movieLine;
    EXPECT_EQ(movie->GetSwfVersion(), c.version) << c.movieLine;
    movie->Unresolve();
  }
}

TEST_F(KelMovieImageTest, ANegatedExportIdIsReadByItsAbsoluteValueAndBoundsChecked) {
  KelMovieOutput out = Assemble(kKelMovieEveryKind);
  KelCharacterAnimation* movie = Resolve(out);
  ASSERT_NE(movie, nullptr);
  movie->SetExportId(0, -8);  // its class definition has run
  EXPECT_EQ(movie->FindExport("TukClip"), movie->GetCharacter(8));
  // The lowest 32-bit integer has no positive counterpart, so taking its absolute value must not
  // yield a usable index.
  movie->SetExportId(0, int32_t(0x80000000u));
  EXPECT_EQ(movie->FindExport("TukClip"), nullptr);
  // The absolute value, 4000, lies far outside the ten-entry table.
  movie->SetExportId(0, -4000);
  EXPECT_EQ(movie->FindExport("TukClip"), nullptr);
  movie->SetExportId(0, 8);
  movie->Unresolve();
}

// Damaged images and constant files are refused with a message, keep nothing and free what they
// took from the host.
TEST_F(KelMovieImageTest, DamagedImagesAreRefused) {
  const KelMovieOutput good = Assemble(kKelMovieEveryKind);
  const uint32_t main = good.mainCharacter;
  const uint32_t table = KelReadU32(&good.image[main + 24]);
  // Table entries are four-byte record offsets, so the entry of character 8 is 32 bytes in.
  const uint32_t sprite = KelReadU32(&good.image[table + 4 * 8]);
  const uint32_t frames = KelReadU32(&good.image[main + 12]);
  // A frame is a control count followed by the offset of its control table, whose entries are
  // themselves offsets of controls.
  const uint32_t controls = KelReadU32(&good.image[frames + 4]);
  const struct {
    const char* what;
    bool constants;
    uint32_t at;
    uint32_t value;
  } cases[] = {
      {"main character outside", true, kKelConstMainCharacterWord, 0x7FFFFFF0u},
      {"main character misaligned", true, kKelConstMainCharacterWord, 2},
      {"constant table outside", true, kKelConstFileTableWord, 0xFFFFFF00u},
      {"character count huge", false, main + 20, 0x40000000u},
      {"character count negative", false, main + 20, 0xFFFFFFFFu},
      {"entry 0 not the main character", false, table, sprite},
      {"character outside", false, table + 4 * 8, 0xFFFFFFF0u},
      {"frame count huge", false, main + 8, 0x10000000u},
      {"control outside", false, controls, uint32_t(good.image.size())},
      {"sprite kind on the main record", false, main, 5},
      {"second main character", false, sprite, 9},
      {"label outside", false, KelReadU32(&good.image[controls]) + 4, 0xFFFF0000u},
      {"import count without table", false, main + 40, 3},
      {"export name outside", false, main + 52, uint32_t(good.image.size()) - 4},
  };
  // Some values test the arithmetic as well as the limits: 0x40000000 table entries of four bytes
  // make 2^32 bytes, which is 0 in 32 bits, and a record at 0xFFFFFFF0 would run past the top of
  // the 32-bit range.
  for (const auto& c : cases) {
    KelMovieOutput bad = good;
    // Damages a single word of a fresh copy, so the refusal can come only from that word.
    KelWriteU32(&(c.constants ? bad.constants : bad.image)[c.at], c.value);
    MovieImageHostLog::Clear();
    // Taken just before resolving, so the comparison below covers only what the refused attempt
    // allocated.
    const long blocks = KelTestHostCounts::s_liveBlocks;
    EXPECT_EQ(Resolve(bad), nullptr) << c.what;
    EXPECT_GT(MovieImageHostLog::s_traces, 0) << c.what;
    // Holds whether the refusal comes before any unit is loaded, with both lists empty, or after.
    EXPECT_EQ(MovieImageHostLog::s_freedUnits, MovieImageHostLog::s_units) << c.what;
    EXPECT_EQ(KelTestHostCounts::s_liveBlocks, blocks) << c.what;
  }
}

TEST_F(KelMovieImageTest, TruncatedImagesAndUnterminatedStringsAreRefused) {
  const KelMovieOutput good = Assemble(kKelMovieEveryKind);
  // Cut the image at many lengths: every cut loses a record, a string or a stream's End.
  for (size_t length = 0; length < good.image.size(); length += 7) {
    KelMovieOutput bad = good;
    bad.image.resize(length);
    EXPECT_EQ(Resolve(bad), nullptr) << length;
  }
  // A dictionary item past the constant table.
  KelMovieOutput bad = good;
  // The image stays whole here and only the constant file is cut, to its header and eight more
  // bytes.
  bad.constants.resize(kKelConstFileHeaderSize + 8);
  EXPECT_EQ(Resolve(bad), nullptr);
}

}  // namespace
