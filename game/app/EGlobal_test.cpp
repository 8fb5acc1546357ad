// The game-wide state: its loads made once, its derived queries, the screen offsets, the cursor's
// tile and the bounded walks over a household.
#include "game/app/EGlobal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "base/file/ENgcFileSystem.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/ENoteTracksManager.h"
#include "engine/resource/ESocialAnimationSetManager.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/EResourceManager.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/utility/Localization.h"
#include "game/app/ETuksDataManager.h"
#include "game/app/GameUi.h"
#include "game/app/OptionsRecon.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "tools/dataresources/DatasetWriter.h"
#include "tools/gfxres/FontGenerator.h"
#include "tools/gfxres/FontWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "game/world/EHouse.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/soundfx/NoteTrackWriter.h"

namespace {

// Counts the calls of the loadIntroRequirements hook. It has static storage so that the lambda
// below can reach it without a capture.
int g_globalsIntroLoads = 0;

// The first load makes the options record and the second must hand back the same pointer, so
// settings held in it survive a repeated load. The hook has no such guard and runs on both calls,
// which gives the count of 2.
TEST(EGlobalTest, IntroRequirementsMakeOneOptionsRecordAndLoadTheUiEachTime) {
  GameUi ui;
  ui.loadIntroRequirements = [] { ++g_globalsIntroLoads; };
  SetGameUi(ui);
  EGlobal globals;
  globals.LoadIntroRequirements();
  OptionsRecon* first = globals.GetOptions();
  ASSERT_NE(first, nullptr);
  // Drawing is switched on between the loads so that the false read afterwards proves that the
  // load switched it off and is not just the start value.
  globals.SetUIDrawEnable(true);
  globals.LoadIntroRequirements();
  EXPECT_EQ(globals.GetOptions(), first);
  EXPECT_EQ(g_globalsIntroLoads, 2);
  EXPECT_FALSE(globals.IsUIDrawEnabled());
  EXPECT_FALSE(globals.IsUIUpdateEnabled());
  // The hooks are shared by the whole process. Empty ones go back in so that later tests which
  // load the intro requirements don't run the counting lambda.
  SetGameUi(GameUi());
}

// Only ids computed from the names are compared, so no font has to be loaded. Sku 3 is tried as
// well as 2 to show that the Japanese font belongs to exactly 2 and not to everything from 2
// upwards.
TEST(EGlobalTest, GameFontFollowsTheSku) {
  EGlobal globals;
  EXPECT_EQ(globals.GetGameFontID(), EResourceManager::CalcId("FRANKFUR"));
  globals.GetCheatRecord().sku = 2;
  EXPECT_EQ(globals.GetGameFontID(), EResourceManager::CalcId("JAPANFONT"));
  globals.GetCheatRecord().sku = 3;
  EXPECT_EQ(globals.GetGameFontID(), EResourceManager::CalcId("FRANKFUR"));
}

// The order of the set-up matters: the graphics object must exist because applying the offsets
// writes to it, and the intro load must run because it makes the options record that GetOptions
// returns.
TEST(EGlobalTest, ScreenOffsetsAreClampedStoredAndApplied) {
  gfxrestest::ResourceGraphics gfx;
  EGlobal globals;
  globals.LoadIntroRequirements();
  struct Case {
    int8_t x, y;
    int8_t wantX, wantY;
  };
  // The range is -25 to 25 on both axes. The cases take values far outside it, the two limits
  // themselves, one step past each limit (26 becomes 25, -26 becomes -25) and a pair inside, which
  // passes unchanged.
  for (const Case& c : {Case{-30, 40, -25, 25}, Case{-25, 25, -25, 25}, Case{26, -26, 25, -25},
                        Case{3, -4, 3, -4}}) {
    globals.GetOptions()->SetScreenOffsets(c.x, c.y);
    globals.UseOptionsScreenAdjustXY();
    // The cast makes a failure print the offset as a number, since an int8_t would be streamed as
    // a character.
    EXPECT_EQ(globals.GetOptions()->GetScreenOffsetX(), c.wantX) << int(c.x);
    EXPECT_EQ(globals.GetOptions()->GetScreenOffsetY(), c.wantY) << int(c.y);
    EXPECT_EQ(gfx.GetScreenXOffset(), c.wantX) << int(c.x);
    EXPECT_EQ(gfx.GetScreenYOffset(), c.wantY) << int(c.y);
  }
}

// Index 22 is accepted and reads as on without having been toggled, while 23 is refused, so the
// checks meet at the upper edge. 32 and -1 matter for another reason: shifting a 32-bit value by
// either is undefined in C++, so the range has to be tested before a mask is built.
TEST(EGlobalTest, PlayerCheatsOutsideTheirRangeChangeNothing) {
  EGlobal globals;
  const uint32_t before = globals.GetPlayerCheats();
  globals.TogglePlayerCheat(23);
  globals.TogglePlayerCheat(32);
  globals.TogglePlayerCheat(-1);
  EXPECT_EQ(globals.GetPlayerCheats(), before);
  EXPECT_FALSE(globals.IsPlayerCheatOn(40));
  EXPECT_FALSE(globals.IsPlayerCheatOn(-3));
  EXPECT_TRUE(globals.IsPlayerCheatOn(22));
}

TEST(EGlobalTest, SmallQueries) {
  // Both neighbours, 2 and 5, are checked too, so the test fails if the range grows at either end.
  EXPECT_TRUE(EGlobal::IsTransitionLoad(3));
  EXPECT_TRUE(EGlobal::IsTransitionLoad(4));
  EXPECT_FALSE(EGlobal::IsTransitionLoad(2));
  EXPECT_FALSE(EGlobal::IsTransitionLoad(5));
  // The name is edited in place, which is why the arrays are writable. A leading '#' is dropped
  // and the rest moves down one place with its terminator: '#', 'A', 'b', 0 becomes 'A', 'b', 0.
  unsigned short hashed[] = {'#', 'A', 'b', 0};
  EGlobal::GetNghFamilyName(hashed);
  EXPECT_EQ(hashed[0], 'A');
  EXPECT_EQ(hashed[1], 'b');
  EXPECT_EQ(hashed[2], 0);
  // Only a '#' in first place counts; one further on leaves the start of the name where it is.
  unsigned short plain[] = {'A', '#', 0};
  EGlobal::GetNghFamilyName(plain);
  EXPECT_EQ(plain[0], 'A');
  // The array holds nothing but the terminator, so the function must stop there and not shift from
  // beyond it.
  unsigned short empty[] = {0};
  EGlobal::GetNghFamilyName(empty);
  EXPECT_EQ(empty[0], 0);
  EGlobal globals;
  EXPECT_TRUE(globals.IsFastForwardEnabled());
  EXPECT_FALSE(globals.InNPCEditorBasedToolMode());
  globals.GetCheatRecord().enable_ruq_icon_editing = true;
  EXPECT_TRUE(globals.InNPCEditorBasedToolMode());
  // Starting from 0, 0 shows that a failed transform still writes its output: the caller gets
  // false together with the point 0.5, 0.5.
  EVec2 screen(0.0f, 0.0f);
  EXPECT_FALSE(globals.TransformToScreen(EVec3(1.0f, 2.0f, 3.0f), screen));
  EXPECT_EQ(screen.x, 0.5f);
  EXPECT_EQ(screen.y, 0.5f);
}

TEST(EGlobalTest, CursorOffsetRoundsEachCoordinateAndSwapsThem) {
  struct Case {
    float dx, dy;
    int tileX, tileY;  // the tile's x is the rounded dy
  };
  // The expected tiles fit adding 0.5 and dropping the fraction towards zero. So 2.5 becomes 3 and
  // 0.49 becomes 0, but -0.6 gives -0.1 and then 0, where rounding to the nearest would give -1,
  // and -1.5 gives -1.
  for (const Case& c : {Case{2.5f, -0.6f, 0, 3}, Case{0.49f, 1.5f, 2, 0}, Case{-1.5f, 3.0f, 3, -1},
                        Case{0.0f, 0.0f, 0, 0}}) {
    FTilePt tile;
    EGlobal::CursorOffsetToFtile(c.dx, c.dy, &tile);
    // The expected tile is built as an FTilePt too, so both sides pass through the same conversion
    // before Integer() is compared.
    FTilePt want(c.tileX, c.tileY);
    EXPECT_EQ(tile.x.Integer(), want.x.Integer()) << c.dx << " " << c.dy;
    EXPECT_EQ(tile.y.Integer(), want.y.Integer()) << c.dx << " " << c.dy;
  }
}

TEST(EGlobalTest, HouseholdWalksStopWithoutSelectablePersons) {
  EGlobal globals;
  FamilyImpl family(1);
  // Three members make 0 to 2 the indexes inside the family. The walks below also start at 7, past
  // the end, and must still come to a stop.
  for (int guid : {11, 12, 13}) family.AddMember(guid);
  // No member has a person object: every walk ends, from -1 and from inside the family.
  for (int index : {-1, 0, 2, 7})
    EXPECT_EQ(globals.FindNextInFamily(&family, index, nullptr, false), nullptr) << index;
  // A missing family is answered like a family without a selectable person, so callers need not
  // test for it first.
  EXPECT_EQ(globals.FindNextInFamily(nullptr, -1, nullptr, false), nullptr);
  EXPECT_FALSE(globals.SelectPrevInFamily(&family, -1));
  EXPECT_EQ(EGlobal::GetFamilyIndexOfPerson(nullptr, nullptr, nullptr), -1);
  // Without a neighbourhood or families, cycling backwards does nothing.
  globals.ReverseSelectedPerson();
  globals.AdvanceSelectedPerson();
  EXPECT_EQ(globals.GetSelectedPerson(), nullptr);
  // Null is a valid selection and means that nobody is selected.
  globals.SetSelectedPerson(nullptr);
  EXPECT_EQ(globals.GetSelectedPerson(), nullptr);
}

}  // namespace

namespace {

// Gives each text test a language table built in memory. The table is shared by the whole process,
// so it is unloaded after each test, even when an assertion ended that test early.
class EGlobalTextTest : public ::testing::Test {
 protected:
  void TearDown() override { localization::UnloadLanguageStrings(); }
  // A failed ASSERT_TRUE leaves only this helper, not the test that called it; the test then runs
  // on without its table.
  void Build(const LanguageFileWriter& writer) {
    const std::vector<uint8_t> texts = writer.TextBody();
    const std::vector<uint8_t> keys = writer.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
  }
  // Cuts each 16-bit unit down to a char, so it suits only the plain ASCII texts used here. A null
  // text and an empty one both give "", which is why missing texts are checked with IsValid
  // instead.
  static std::string Narrow(const unsigned short* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out += char(*text);
    return out;
  }
};

TEST_F(EGlobalTextTest, TextsByKeyAndTableAndAMissingKeyKeepsTheKey) {
  LanguageFileWriter writer;
  // The same key gets a different text in each of the two tables, so the result shows which one
  // was searched: true reads the UI table, false the general one. The text under 42 has no key and
  // is found by number.
  writer.AddKey("press_start_ngc", "Press START").AddUIKey("press_start_ngc", "Press A").Add(42, "Forty-two");
  Build(writer);
  const ELocString ui = EGlobal::GetNewUIString("press_start_ngc", true);
  EXPECT_EQ(Narrow(ui.text), "Press A");
  EXPECT_STREQ(ui.GetKey(), "press_start_ngc");
  EXPECT_EQ(Narrow(EGlobal::GetNewUIString("press_start_ngc", false).text), "Press START");
  // A key without text: the handle keeps the key and has no text.
  const ELocString missing = EGlobal::GetNewUIString("no_such_key", true);
  EXPECT_STREQ(missing.GetKey(), "no_such_key");
  EXPECT_FALSE(missing.IsValid());
  EXPECT_FALSE(EGlobal::GetNewUIString("no_such_key", false).IsValid());
  // Null key and identifier 0: the empty handle.
  const ELocString none = EGlobal::GetNewUIString(nullptr, true);
  EXPECT_EQ(none.GetKey(), nullptr);
  EXPECT_FALSE(none.IsValid());
  EXPECT_FALSE(EGlobal::GetNewUIString(0).IsValid());
  EXPECT_EQ(Narrow(EGlobal::GetNewUIString(42).text), "Forty-two");
}

}  // namespace

namespace {

// The system load over an archive: what it lacks stays null; a second load holds nothing twice;
// after Reset the next load references everything again. The load reads the language tables of
// the console's language (English here): without them no text is found.
TEST(EGlobalSystemLoadTest, AnEmptyArchiveLeavesNullsAndResetReloads) {
  // The flag sets up the archive and is also the expected answer: each "is it there" check below
  // compares with it, so the same steps cover the empty and the filled archive.
  for (const bool withResources : {false, true}) {
    _zemFileSys.Init(EFile::kDeviceAny);
    DataResourceTestFiles files;
    std::vector<DataResourceTestFiles::Resource> shaders, fonts, quickdatas, binaries;
    // A table left over from an earlier test would answer the TUK_greeting lookup and spoil the
    // round with the empty archive.
    localization::UnloadLanguageStrings();
    if (withResources) {
      LanguageFileWriter english;
      english.AddKey("TUK_greeting", "Hello, Tuk");
      // The language files go in as ordinary binaries, so the text can be found only if the load
      // fetches them through the binary manager.
      for (const LanguageFileWriter::NamedFile& file : english.ResourceFiles("loc_be_ENG_US", false))
        binaries.push_back({file.name, file.bytes});
      ShaderFile line;
      line.name = "WHITELINE";
      shaders.push_back({"WHITELINE", WriteShaderFile(line)});
      GeneratedFont font = GenerateFont("Tuks", 0);
      // The generated font is renamed to match its archive entry, which is the name the game font
      // has under the default sku.
      font.font.name = "FRANKFUR";
      fonts.push_back({"FRANKFUR", WriteFontFile(font.font)});
      for (const char* name : {"TUKSUI", "ZARQUI", "CREATEATUK"}) {
        QuickdataImageBuilder image;
        image.SetName(name);
        quickdatas.push_back({name, image.Build()});
      }
    }
    // The types are added even when their lists are empty, so the first round tests resources that
    // are absent from known types, not types that are unknown.
    files.AddType("shaders", shaders);
    files.AddType("fonts", fonts);
    files.AddType("quickdatas", quickdatas);
    files.AddType("binaries", binaries);
    ASSERT_TRUE(files.WriteIndex());
    const int status = restest::RunWithLoader([&] {
      gfxrestest::ResourceGraphics gfx;
      // Each scope ties a manager to its resource type until the lambda ends. They are declared
      // outside the inner block so that the managers outlive the EGlobal whose resources they own.
      restest::ManagerScope shaderScope(_shaderman, "shaders");
      restest::ManagerScope fontScope(_fontman, "fonts");
      restest::ManagerScope quickScope(_quickdataman, "quickdatas");
      restest::ManagerScope binaryScope(_binaryman, "binaries");
      {
        EGlobal globals;
        globals.InitSystemLoad();
        EXPECT_EQ(localization::GetLocalizedString("TUK_greeting") != nullptr, withResources);
        // The pointers are fetched once and used again after the second load, so the counts there
        // are read from the very same resources.
        EResource* held[] = {globals.GetWhiteLineShader(), globals.GetGameFont(),
                             globals.GetTuksUiQuickdata(), globals.GetZarqUiQuickdata(),
                             globals.GetCreateATukQuickdata()};
        for (EResource* r : held) {
          EXPECT_EQ(r != nullptr, withResources);
          if (r != nullptr) {
            EXPECT_EQ(r->GetNumRefs(), 1);
          }
        }
        // Without a reset nothing held is referenced again.
        globals.InitSystemLoad();
        // A count of 2 here would mean that the repeated load took another reference, and the
        // single release at Reset would then leave the resource held.
        for (EResource* r : held) {
          if (r != nullptr) {
            EXPECT_EQ(r->GetNumRefs(), 1);
          }
        }
        globals.Reset();
        EXPECT_EQ(globals.GetWhiteLineShader(), nullptr);
        EXPECT_EQ(globals.GetGameFont(), nullptr);
        EXPECT_EQ(globals.GetZarqUiQuickdata(), nullptr);
        // The lookup goes to the manager, not to the member that Reset has just cleared. Null here
        // shows that the last reference was really given back.
        EXPECT_EQ(_quickdataman.GetRef("ZARQUI"), nullptr) << "released at Reset";
        globals.InitSystemLoad();
        EXPECT_EQ(globals.GetZarqUiQuickdata() != nullptr, withResources);
        EXPECT_EQ(globals.GetGameFont() != nullptr, withResources);
        // Gives the reloaded resources back while their managers are still running.
        globals.Reset();
      }
      localization::UnloadLanguageStrings();
    });
    EXPECT_EQ(status, 0);
  }
}

// The system load keeps every note track and social animation set of the archives loaded (as it
// does the effect attachments, sound-track data and sound events), each referenced once.
TEST(EGlobalSystemLoadTest, EveryResourceOfThePreloadedTypesIsReferenced) {
  _zemFileSys.Init(EFile::kDeviceAny);
  DataResourceTestFiles files;
  // Two tracks are stored so that a load which took only the first entry of a type would be
  // noticed.
  files.AddType("notetracks", {{"WAVE_NOTES", WriteNoteTrackFile({"WAVE_NOTES", 4, {{10, 5, "hi"}}})},
                               {"NEXT_NOTES", WriteNoteTrackFile({"NEXT_NOTES", 4, {{1, 1, "y"}}})}});
  files.AddType("socialanimationsets",
                {{"HUG_SET", WriteSocialAnimationSetFile({"HUG_SET", 3, {{7, 0x01020304}}})}});
  // The system load also asks for these types; they are present but empty because this test does
  // not look at them.
  for (const char* type : {"shaders", "fonts", "quickdatas", "binaries"}) files.AddType(type, {});
  ASSERT_TRUE(files.WriteIndex());
  localization::UnloadLanguageStrings();
  const int status = restest::RunWithLoader([&] {
    gfxrestest::ResourceGraphics gfx;
    restest::ManagerScope shaderScope(_shaderman, "shaders");
    restest::ManagerScope fontScope(_fontman, "fonts");
    restest::ManagerScope quickScope(_quickdataman, "quickdatas");
    restest::ManagerScope binaryScope(_binaryman, "binaries");
    restest::ManagerScope notesScope(g_notetracksman, "notetracks");
    restest::ManagerScope setsScope(g_socialanimationsetman, "socialanimationsets");
    {
      EGlobal globals;
      globals.InitSystemLoad();
      for (const char* name : {"WAVE_NOTES", "NEXT_NOTES"}) {
        // GetRef only looks the track up. If it added a reference itself, the count below would be
        // 2.
        EResource* track = g_notetracksman.GetRef(name);
        // Inside the lambda a failed ASSERT ends the lambda only; the lines after RunWithLoader
        // still run.
        ASSERT_NE(track, nullptr) << name;
        EXPECT_EQ(track->GetNumRefs(), 1) << name;
      }
      EResource* set = g_socialanimationsetman.GetRef("HUG_SET");
      ASSERT_NE(set, nullptr);
      EXPECT_EQ(set->GetNumRefs(), 1);
      // The game keeps them for its whole run; the test gives its references back.
      for (const char* name : {"WAVE_NOTES", "NEXT_NOTES"})
        g_notetracksman.DelRef(name, EResourceManager::kDelRefNormal);
      // These references are not ones that Reset gives back, so they are returned by name before
      // the managers' scopes end.
      g_socialanimationsetman.DelRef("HUG_SET", EResourceManager::kDelRefNormal);
      globals.Reset();
    }
    localization::UnloadLanguageStrings();
  });
  EXPECT_EQ(status, 0);
}

// The current house: a root of its own for the lot. Without the world's lot table the house's lot
// is laid out alone, with its id, as the player's lot; a new house replaces both, and clearing the
// house takes them.
// The system load starts the UI's button images after the HOME-button menu, then loads the intro's
// data set "introload" at once and keeps it; a second load references it no more. A disc without
// the set goes on without it.
TEST(EGlobalSystemLoadTest, TheButtonImagesStartAndTheIntroDataSetIsLoadedAndKept) {
  for (const bool withSet : {true, false}) {
    SCOPED_TRACE(withSet);
    _zemFileSys.Init(EFile::kDeviceAny);
    DataResourceTestFiles files;
    std::vector<DataResourceTestFiles::Resource> datasets;
    if (withSet) datasets.push_back({"introload", DatasetWriter().Write("introload")});
    files.AddType("datasets", datasets);
    for (const char* type : {"shaders", "fonts", "quickdatas", "binaries"}) files.AddType(type, {});
    ASSERT_TRUE(files.WriteIndex());
    localization::UnloadLanguageStrings();
    // Static so that the hooks can append to it without a capture. Both rounds share it, hence the
    // clear on the next line.
    static std::string s_calls;
    s_calls.clear();
    const GameUi saved = GetGameUi();
    // Starting from a copy keeps the other hooks as they were; only the two whose order is tested
    // are replaced.
    GameUi ui = saved;
    ui.initHomeButton = [] { s_calls += "home, "; };
    ui.startButtonImages = [] { s_calls += "buttons, "; };
    SetGameUi(ui);
    const int status = restest::RunWithLoader([&] {
      gfxrestest::ResourceGraphics gfx;
      restest::ManagerScope datasetScope(_datasetman, "datasets");
      restest::ManagerScope shaderScope(_shaderman, "shaders");
      restest::ManagerScope fontScope(_fontman, "fonts");
      restest::ManagerScope quickScope(_quickdataman, "quickdatas");
      restest::ManagerScope binaryScope(_binaryman, "binaries");
      {
        EGlobal globals;
        globals.InitSystemLoad();
        // One string records both the order and the number of calls. It is read before the second
        // load, so it speaks for the first one alone.
        EXPECT_EQ(s_calls, "home, buttons, ");
        EResource* intro = _datasetman.GetRef("introload");
        EXPECT_EQ(intro != nullptr, withSet);
        globals.InitSystemLoad();
        if (intro != nullptr) {
          EXPECT_EQ(intro->GetNumRefs(), 1);
          // Reset leaves this data set referenced, so the test returns the reference the load
          // took, while the data set manager still exists.
          _datasetman.DelRef(intro, EResourceManager::kDelRefNormal);
        }
        globals.Reset();
      }
      localization::UnloadLanguageStrings();
    });
    // The saved hooks go back before the status is checked, since the recording ones must not
    // reach later tests.
    SetGameUi(saved);
    EXPECT_EQ(status, 0);
  }
}

TEST(EGlobalHouseTest, TheCurrentHouseHasItsRootAndItsLaidOutLot) {
  WorldLayout* world = WorldLayout::GetInstance();
  // The world layout is one shared instance, so its size is noted here and put back at the end for
  // the tests that follow.
  const int savedX = world->GetWorldSizeX(), savedY = world->GetWorldSizeY();
  world->SetWorldSize(32, 32);
  LotsLayout* layout = LotsLayout::GetInstance();
  _globals.SetCurHouse(2);
  ASSERT_NE(_globals.GetCurHouse(), nullptr);
  EXPECT_EQ(_globals.GetCurHouse()->GetLotNum(), 2);
  ASSERT_NE(layout->GetPlayerLogicalLot(), nullptr);
  // Comparing pointers shows that the player's lot is the same object that is filed under the
  // house's number, not a second lot with equal data.
  EXPECT_EQ(layout->GetPlayerLogicalLot(), layout->GetLogicalLotFromID(2));
  EXPECT_EQ(layout->GetPlayerLogicalLot()->GetOwner()->GetLotID(), 2);
  _globals.SetCurHouse(3);
  ASSERT_NE(_globals.GetCurHouse(), nullptr);
  // The count reads 3, the number of the new house's lot, and not the 1 that a single lot might
  // suggest.
  EXPECT_EQ(layout->GetNumLogicalLots(), 3);
  EXPECT_EQ(layout->GetPlayerLogicalLot(), layout->GetLogicalLotFromID(3));
  // Clearing also empties the shared layout, so no lot of this test is left for a later one.
  _globals.ClearCurHouse();
  EXPECT_EQ(_globals.GetCurHouse(), nullptr);
  EXPECT_EQ(layout->GetNumLogicalLots(), 0);
  EXPECT_EQ(layout->GetPlayerLogicalLot(), nullptr);
  world->SetWorldSize(savedX, savedY);
}

}  // namespace
