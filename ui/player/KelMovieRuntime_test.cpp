// Movies at run time on a headless stage: linking of font glyphs, init actions of placed
// characters, the background colour and the bounds of clips with clipping layers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelStageTestBits.h"
#include "ui/player/KelTarget.h"

namespace {

struct RuntimeTestHost {
  static inline std::vector<unsigned> s_backgrounds;
};
void RuntimeTestBackground(unsigned colour) { RuntimeTestHost::s_backgrounds.push_back(colour); }

class KelMovieRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KelStageTestMovies::s_movies = &m_movies;
    RuntimeTestHost::s_backgrounds.clear();
    gKelFuncs.loadAnimation = KelStageTestLoad;
    gKelFuncs.backgroundColour = RuntimeTestBackground;
  }
  void TearDown() override { KelStageTestMovies::s_movies = nullptr; }

  void Add(const std::string& name, const std::string& source) {
    m_movies[name] = KelAssembleMovie(source);
    ASSERT_EQ(m_movies[name].error, "") << name;
  }
  // The resolved movie of a loaded file, or null.
  static KelCharacterAnimation* Movie(const char* name) {
    KelFile* file = GetTarget()->GetLoader()->findFile(QvStringC(name));
    return file ? file->GetMainCharacter() : nullptr;
  }

  std::map<std::string, KelMovieOutput> m_movies;  // outlives the player below
  KelTestHost m_host{KelTestHost::kPlayer};
};

TEST_F(KelMovieRuntimeTest, LinkingMapsEveryFontGlyphIdToItsCharacterImportedOrLocal) {
  Add("tuk_glyphs", R"(
shape 1 bounds:0,0,4,4
export 1 "TukGlyph"
timeline
  frame
end
)");
  Add("tuk_font", R"(
movie period:10
shape 1 bounds:0,0,2,2
import 2 "tuk_glyphs" "TukGlyph"
font 3 name:"TuksSans" glyphs:1,2,9
timeline
  frame
end
)");
  KelLoadAnimation("tuk_font", "_level0");
  for (int i = 0; i < 3; ++i) KelUpdate(10, -1);
  KelCharacterAnimation* movie = Movie("tuk_font");
  KelCharacterAnimation* library = Movie("tuk_glyphs");
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(library, nullptr);
  ASSERT_NE(KelLevelClip(0), nullptr);
  ASSERT_TRUE(KelLevelClip(0)->IsAnimationInst());  // linked and attached
  const KelCharacter* font = movie->GetCharacter(3);
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->glyphCount, 3);
  EXPECT_EQ(font->glyphs[0], movie->GetCharacter(1));
  EXPECT_NE(font->glyphs[1], nullptr);
  EXPECT_EQ(font->glyphs[1], library->FindExport("TukGlyph"));  // the imported glyph
  EXPECT_EQ(font->glyphs[2], nullptr);                          // an id outside the table
}

// Level 0 places sprites 2 and 3 on its first frame; sprite 2 itself places shape 1. The init
// action of sprite 3 appends "3" to the level's "log".
constexpr const char* kRuntimeInitMovie = R"(
movie period:10
shape 1 bounds:0,0,4,4
sprite 2
  frame
    place depth:1 char:1
end
sprite 3
  frame
end
timeline
  frame
    init 3
      Push str:"log" str:"log"
      GetVariable
      Push str:"3"
      StringAdd
      SetVariable
    end
    place depth:1 char:2 name:"walker"
    place depth:2 char:3 name:"sitter"
end
)";

TEST_F(KelMovieRuntimeTest, PlacingALocalCharacterRunsTheInitActionsOfWhatTheParentPlacesFirst) {
  Add("tuk_inits", kRuntimeInitMovie);
  KelLoadAnimation("tuk_inits", "_level0");
  KelUpdate(0, -1);
  KelCIH* level = KelLevelClip(0);
  ASSERT_NE(level, nullptr);
  KelCharacterAnimation* movie = Movie("tuk_inits");
  ASSERT_NE(movie, nullptr);
  const std::string once = KelStageMember(level, "log");
  ASSERT_EQ(once.back(), '3');
  // With the init action armed again, placing sprite 2 runs it: sprite 3 is on the level's first
  // frame (sprite 2's own first frame places only the shape).
  movie->ResetInitIndicators();
  movie->ExecuteInitActions(level, 2);
  EXPECT_EQ(KelStageMember(level, "log"), once + "3");
  movie->ExecuteInitActions(level, 2);  // it runs once
  EXPECT_EQ(KelStageMember(level, "log"), once + "3");
}

TEST_F(KelMovieRuntimeTest, EveryMovieTheHostLoadsMaySetTheBackgroundColourOnce) {
  const auto source = [](const char* colour) {
    return std::string("movie period:10\ntimeline\n  frame\n    background ") + colour + "\nend\n";
  };
  Add("tuk_sky", source("0x112233"));
  Add("tuk_sea", source("0x445566"));
  Add("tuk_sun", source("0x778899"));
  KelLoadAnimation("tuk_sky", "_level0");
  KelUpdate(0, -1);
  EXPECT_EQ(RuntimeTestHost::s_backgrounds, std::vector<unsigned>{0x112233});
  // A movie that script loads keeps the colour; one the host loads sets it again.
  GetTarget()->GetLinker()->Load(QvStringC("tuk_sea"), QvStringC("_level1"));
  KelUpdate(10, -1);
  ASSERT_NE(KelLevelClip(1), nullptr);
  EXPECT_TRUE(KelLevelClip(1)->IsAnimationInst());
  EXPECT_EQ(RuntimeTestHost::s_backgrounds, std::vector<unsigned>{0x112233});
  KelLoadAnimation("tuk_sun", "_level0");
  KelUpdate(10, -1);
  EXPECT_EQ(RuntimeTestHost::s_backgrounds, (std::vector<unsigned>{0x112233, 0x778899}));
}

TEST_F(KelMovieRuntimeTest, ClippingLayersFromClipDepthZeroUpAreLeftOutOfBounds) {
  const struct {
    int clipDepth;
    float right;  // of the clip's bounds: 4 without the large shape, 100 with it
  } cases[] = {{-1, 100.0f}, {0, 4.0f}, {3, 4.0f}};
  for (const auto& c : cases) {
    const std::string name = "tuk_mask" + std::to_string(c.clipDepth + 1);
    Add(name,
        "movie period:10\nshape 1 bounds:0,0,4,4\nshape 2 bounds:0,0,100,100\n"
        "sprite 3\n  frame\n    place depth:1 char:1\n"
        "    place depth:2 char:2 clipdepth:" +
            std::to_string(c.clipDepth) +
            "\nend\ntimeline\n  frame\n    place depth:1 char:3 name:\"masked\"\nend\n");
    KelLoadAnimation(name.c_str(), "_level0");
    KelUpdate(10, -1);
    KelCIH* level = KelLevelClip(0);
    ASSERT_NE(level, nullptr);
    KelCIH* masked = KelStageChild(level, 1);
    ASSERT_NE(masked, nullptr) << c.clipDepth;
    KelRect bounds{};
    masked->GetBoundingRect(&bounds);
    EXPECT_EQ(bounds.left, 0.0f) << c.clipDepth;
    EXPECT_EQ(bounds.right, c.right) << c.clipDepth;
    EXPECT_EQ(bounds.bottom, c.right) << c.clipDepth;
  }
}

}  // namespace
