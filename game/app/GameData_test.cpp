// The current-game state: the legal-notice fades, the load-stage timing, and the flow operations
// that behaviour code calls.
#include "game/app/GameData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "base/file/ENgcFileSystem.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "game/app/ZEMCheats.h"
#include "game/simulator/persons/SaveTownTestBits.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/gfxres/TextureWriter.h"
#include "tools/quickdata/GameTablesWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "game/app/GameUi.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/statemachine/StateMachineFlow.h"
#include "tools/gfxres/FontGenerator.h"
#include "tools/gfxres/FontWriter.h"
#include "tools/locfiles/LanguageFileWriter.h"

namespace {

TEST(LegalNoticeTest, FadeInAdvancesByAtMostOneThirtiethTwiceOver) {
  GameData data;
  data.LegalNoticeFadeIn();
  EXPECT_EQ(data.GetLegalNoticeFlags(), GameData::kLegalFadingIn);
  // A long frame counts as 1/30 s: the opacity rises by 2/30.
  EXPECT_FALSE(data.LegalNoticeUpdate(0.5f));
  EXPECT_FLOAT_EQ(data.GetLegalNoticeOpacity(), 2.0f / 30.0f);
  int updates = 1;
  while (!data.LegalNoticeUpdate(1.0f / 30.0f)) ++updates;
  EXPECT_GE(updates, 14);
  EXPECT_LE(updates, 15);
  EXPECT_EQ(data.GetLegalNoticeFlags(), GameData::kLegalFadedIn);
  EXPECT_TRUE(data.LegalNoticeIsFadedIn());
  EXPECT_EQ(data.GetLegalNoticeOpacity(), 1.0f);
  // Idle flags: nothing moves.
  EXPECT_FALSE(data.LegalNoticeUpdate(0.1f));
  EXPECT_EQ(data.GetLegalNoticeOpacity(), 1.0f);
}

TEST(LegalNoticeTest, FadeOutEndsOnlyBelowZero) {
  GameData data;
  data.SetLegalNoticeOpacity(1.0f / 30.0f);
  data.LegalNoticeFadeOut();
  EXPECT_TRUE(data.LegalNoticeIsFadeOut());
  // Exactly 0 keeps the fade going for one more update.
  EXPECT_FALSE(data.LegalNoticeUpdate(1.0f / 30.0f));
  EXPECT_EQ(data.GetLegalNoticeOpacity(), 0.0f);
  EXPECT_TRUE(data.LegalNoticeIsFadeOut());
  EXPECT_TRUE(data.LegalNoticeUpdate(1.0f / 30.0f));
  EXPECT_EQ(data.GetLegalNoticeFlags(), GameData::kLegalFadedOut);
  EXPECT_TRUE(data.LegalNoticeIsFadedOut());
  data.LegalNoticeFadeIn();
  data.LegalNoticeKill();
  EXPECT_EQ(data.GetLegalNoticeFlags(), 0u);
  EXPECT_EQ(data.GetLegalNoticeOpacity(), 0.0f);
}

// One glyph rectangle of a drawn text: its corners and its colour.
struct DrawnGlyph {
  float x0, y0, x1, y1;
  EVec4 colour;
};

std::vector<DrawnGlyph> DrawnGlyphs(const EDL* list) {
  std::vector<DrawnGlyph> glyphs;
  for (const gfxtest::Command& c : gfxtest::DecodeList(list)) {
    if (c.op != EDLOp::RectList) continue;
    const float* r = EDLEntry::GetPtr<const float>(c.entry, 1);
    const EVec4 colour(EDLEntry::GetFloat(c.entry, 2), EDLEntry::GetFloat(c.entry, 3),
                       EDLEntry::GetFloat(c.entry, 4), EDLEntry::GetFloat(c.entry, 5));
    for (int i = 0; i < c.entry->GetCount(); ++i, r += 8)
      glyphs.push_back({r[0], r[1], r[2], r[3], colour});
  }
  return glyphs;
}

// The notice over the boot screens: the UI table's text in the game font, blue-black with the
// opacity as alpha, centred on x 0.5 with its top at y 0.825 of the screen. At opacity 0 nothing
// is drawn.
TEST(LegalNoticeTest, DrawsTheUiTextCentredInBlueBlackWithTheOpacityAsAlpha) {
  _zemFileSys.Init(EFile::kDeviceAny);
  localization::UnloadLanguageStrings();
  DataResourceTestFiles files;
  LanguageFileWriter english;
  english.AddUIKey(GameData::kLegalNoticeKey, "Tuks 2026");
  std::vector<DataResourceTestFiles::Resource> binaries;
  for (const LanguageFileWriter::NamedFile& file : english.ResourceFiles("loc_be_ENG_US", false))
    binaries.push_back({file.name, file.bytes});
  GeneratedFont font = GenerateFont("Tuks 206", 0);  // each character once
  font.font.name = "FRANKFUR";
  files.AddType("fonts", {{"FRANKFUR", WriteFontFile(font.font)}});
  files.AddType("shaders", {});
  files.AddType("quickdatas", {});
  files.AddType("binaries", binaries);
  ASSERT_TRUE(files.WriteIndex());
  const int status = restest::RunWithLoader([] {
    gfxrestest::ResourceGraphics gfx;
    restest::ManagerScope shaderScope(_shaderman, "shaders");
    restest::ManagerScope fontScope(_fontman, "fonts");
    restest::ManagerScope quickScope(_quickdataman, "quickdatas");
    restest::ManagerScope binaryScope(_binaryman, "binaries");
    _globals.InitSystemLoad();
    ASSERT_NE(_globals.GetGameFont(), nullptr);
    const auto draw = [](float opacity) {
      GameData data;
      data.SetLegalNoticeOpacity(opacity);
      ERC rc;
      rc.Init(kRCDisplayList);
      data.LegalNoticeDraw(&rc);
      rc.Terminate();
      EDL* list = rc.DetachList();
      std::vector<DrawnGlyph> glyphs = DrawnGlyphs(list);
      if (list != nullptr) _pGfx->Destroy(list);
      return glyphs;
    };
    EXPECT_TRUE(draw(0.0f).empty());
    EXPECT_TRUE(draw(-0.25f).empty());
    const std::vector<DrawnGlyph> glyphs = draw(0.5f);
    ASSERT_EQ(glyphs.size(), 9u) << "one rectangle a character of \"Tuks 2026\"";
    float left = 1.0f, right = 0.0f, top = 1.0f;
    for (const DrawnGlyph& g : glyphs) {
      EXPECT_EQ(g.colour, EVec4(0.171875f, 0.140625f, 0.390625f, 0.5f));
      left = std::min(left, g.x0);
      right = std::max(right, g.x1);
      top = std::min(top, g.y0);
    }
    // Fractions of the screen; a glyph's rectangle has a texel of border on each side.
    EXPECT_NEAR((left + right) / 2.0f, 0.5f, 2.0f / 640.0f);
    EXPECT_GT(right - left, 0.05f);
    EXPECT_NEAR(top, 0.825f, 2.0f / 480.0f);
    _globals.Reset();
  });
  localization::UnloadLanguageStrings();
  EXPECT_EQ(status, 0);
}

// The rectangles a draw asks for, with their colours.
class MarginRecordingRC : public ERC {
 public:
  struct Drawn {
    EVec2 corner0, corner1;
    EVec4 colour;
  };
  void Rect(const EVec2& corner0, const EVec2& corner1, const EVec2&, const EVec2&,
            const EVec4& colour, float) override {
    drawn.push_back({corner0, corner1, colour});
  }
  std::vector<Drawn> drawn;
};

// The text-safe margins: with display_text_boundaries on and the white line shader loaded, four
// translucent red bands cover the screen outside the text-safe area (the top down to 0.04 and the
// bottom from 0.95 across, the left up to 0.035 and the right from 0.965 between them); without
// the option or the shader nothing is drawn.
TEST(SystemPostDrawTest, TheTextBoundariesOptionCoversTheUnsafeMarginsInTranslucentRed) {
  ERShader line;
  ZEMCheats& cheats = _globals.GetCheatRecord();
  const bool savedOption = cheats.display_text_boundaries;
  ERShader* const savedLine = _globals.GetWhiteLineShader();
  struct Case {
    const char* name;
    bool option;
    ERShader* shader;
    size_t rects;
  };
  const Case cases[] = {{"off", false, &line, 0},
                        {"no shader", true, nullptr, 0},
                        {"on", true, &line, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cheats.display_text_boundaries = c.option;
    _globals.SetWhiteLineShader(c.shader);
    MarginRecordingRC rc;
    GameData data;
    data.SystemPostDraw(&rc);
    ASSERT_EQ(rc.drawn.size(), c.rects);
    if (c.rects == 0) continue;
    const EVec2 expected[4][2] = {{EVec2(0.0f, 0.0f), EVec2(1.0f, 0.04f)},
                                  {EVec2(0.0f, 0.95f), EVec2(1.0f, 1.0f)},
                                  {EVec2(0.0f, 0.04f), EVec2(0.035f, 0.95f)},
                                  {EVec2(0.965f, 0.04f), EVec2(1.0f, 0.95f)}};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(rc.drawn[i].corner0, expected[i][0]) << i;
      EXPECT_EQ(rc.drawn[i].corner1, expected[i][1]) << i;
      EXPECT_EQ(rc.drawn[i].colour, EVec4(1.0f, 0.0f, 0.0f, 0.33f)) << i;
    }
  }
  cheats.display_text_boundaries = savedOption;
  _globals.SetWhiteLineShader(savedLine);
}

TEST(StageTimingTest, CountIsCappedAndSharesFollowTheWeights) {
  std::vector<float> weights(100, 2.0f);
  weights[1] = 0.0f;
  GameData::StageInitTiming(weights.data(), 100);
  EXPECT_EQ(GameData::GetStageCount(), 64);
  EXPECT_FLOAT_EQ(GameData::GetStageTotal(), 126.0f);
  EXPECT_FLOAT_EQ(GameData::GetStageShare(0), 2.0f / 126.0f);
  EXPECT_FLOAT_EQ(GameData::GetStageReciprocal(0), 0.5f);
  EXPECT_EQ(GameData::GetStageShare(1), 0.0f);
  EXPECT_EQ(GameData::GetStageReciprocal(1), 1.0f);
  EXPECT_EQ(GameData::GetStageWorstFrom(), -1);

  GameData::StageInitTiming(weights.data(), 3);
  EXPECT_EQ(GameData::GetStageShare(3), 0.0f);
  EXPECT_EQ(GameData::GetStageReciprocal(3), 1.0f);

  // Without a table every stage has share 0 and reciprocal 1.
  GameData::StageInitTiming(nullptr, 5);
  for (int i : {0, 4, 63}) {
    EXPECT_EQ(GameData::GetStageShare(i), 0.0f) << i;
    EXPECT_EQ(GameData::GetStageReciprocal(i), 1.0f) << i;
  }
}

TEST(StageTimingTest, EndFrameMovesOnlyBetweenDifferentStagesWithinTheCount) {
  GameData::StageInitTiming(nullptr, 4);
  GameData::StageStartFrame();
  GameData::StageEndFrame("same", 2, 2);
  EXPECT_EQ(GameData::GetStageIndex(), 0);
  GameData::StageEndFrame("past the count", 5, 1);
  EXPECT_EQ(GameData::GetStageIndex(), 0);
  GameData::StageEndFrame("to the count", 0, 4);
  EXPECT_EQ(GameData::GetStageIndex(), 4);
  GameData::StageEndFrame("next", 1, 3);
  EXPECT_EQ(GameData::GetStageIndex(), 3);
}

TEST(GameDataFlowTest, BuildBuyPlayerAboveOneIsNone) {
  GameData data;
  EXPECT_EQ(data.GetBuildBuyPlayer(), -1);
  EXPECT_EQ(data.SetBuildBuyPlayer(1), -1);
  EXPECT_EQ(data.SetBuildBuyPlayer(2), 1);
  EXPECT_EQ(data.GetBuildBuyPlayer(), -1);
  EXPECT_EQ(data.SetBuildBuyPlayer(0), -1);
  EXPECT_EQ(data.GetBuildBuyPlayer(), 0);
}

TEST(GameDataFlowTest, CustomUiModePostsItsRequests) {
  GameData data;
  const int32_t current = StateMachineFlow::m_stateCurrent;
  const std::pair<int, int32_t> cases[] = {{2, 11}, {5, 12}, {3, 22}};
  for (const auto& [kind, request] : cases) {
    StateMachineFlow::m_stateRequest = current;
    EXPECT_TRUE(data.CustomUiMode(kind));
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), request) << kind;
  }
  StateMachineFlow::m_stateRequest = current;
  EXPECT_TRUE(data.CustomUiMode(4));
  EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
}

std::vector<std::pair<std::string, int>> g_gameDataUIDB;

TEST(GameDataFlowTest, XamModeWritesTheInventoryValues) {
  GameUi ui;
  ui.setUIDBInt = [](const char* name, int value) { g_gameDataUIDB.emplace_back(name, value); };
  SetGameUi(ui);
  GameData data;
  EXPECT_FALSE(data.GotoXamMode(14, 3, 0));
  EXPECT_TRUE(g_gameDataUIDB.empty());
  EXPECT_TRUE(data.GotoXamMode(11, 7, 0));
  EXPECT_TRUE(data.GotoXamMode(13, 7, 0));
  const std::vector<std::pair<std::string, int>> expected = {
      {"INV_Mode", 1}, {"INV_LotNumber", 7}, {"INV_Mode", 0}};
  EXPECT_EQ(g_gameDataUIDB, expected);
  SetGameUi(GameUi());
}

TEST(GameDataFlowTest, LogoFollowsTheLanguage) {
  EXPECT_STREQ(GameData::GetLocalizedTuks3Logo(3), "wii_start_screen_logo_ger_s");
  EXPECT_STREQ(GameData::GetLocalizedTuks3Logo(6), "wii_start_screen_logo_dut_s");
  EXPECT_STREQ(GameData::GetLocalizedTuks3Logo(7), "wii_start_screen_logo_eng_s");
  EXPECT_STREQ(GameData::GetLocalizedTuks3Logo(1), "wii_start_screen_logo_eng_s");
}

// The saved neighbourhood builds from the save file just read: its outcome is told, a town that
// does not build is taken down again, and without a neighbourhood or a file there is nothing to
// build.
TEST(GameDataSavedNeighborhoodTest, TellsWhetherTheNeighbourhoodBuiltFromTheSave) {
  InitHeapLayout();
  Neighborhood town;
  NghResFile file;
  Neighborhood* savedTown = Globs::pNeighborhood;
  Globs::pNeighborhood = &town;
  SetNghResFile(&file);
  ASSERT_EQ(town.Save(&file, GetSaveFileVersion()), 0);
  town.SetNeighborhoodVar(1, 5);
  EXPECT_TRUE(_gd.LoadSavedNeighborhood());
  EXPECT_EQ(town.GetNeighborhoodVar(1), 0);

  // A neighbourhood record too short to read.
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(AudioHeap(), 3);
  static_cast<uint8_t*>(Memory::HLock(handle))[0] = 0x7F;
  file.Add(handle, Neighborhood::kNeighborhoodResourceType, Neighborhood::kNeighborhoodResourceID,
           "", false);
  EXPECT_FALSE(_gd.LoadSavedNeighborhood());
  // Nothing of the failed town stays: not even the fallback family a load makes.
  EXPECT_EQ(town.GetNumFamilies(), 0);
  EXPECT_EQ(town.GetFamily(0), nullptr);

  SetNghResFile(nullptr);
  EXPECT_FALSE(_gd.LoadSavedNeighborhood());
  SetNghResFile(&file);
  Globs::pNeighborhood = nullptr;
  EXPECT_FALSE(_gd.LoadSavedNeighborhood());
  Globs::pNeighborhood = savedTown;
  SetNghResFile(nullptr);
}

// The player families' persons show the pictures their "RelationshipTable" rows name: each person
// record of a family numbered 1 to 6 whose GUID has a row gets a copy of the 8-bit picture of the
// row's shader (the shader itself is let go); a person without a row, or of a family outside the
// player's, shows none; unloading lets every player-family picture go.
TEST(GameDataThumbnailsTest, PlayerFamilyPersonsShowTheirRelationshipRowsPictures) {
  InitHeapLayout();
  _zemFileSys.Init(EFile::kDeviceAny);
  DataResourceTestFiles files;
  QuickdataImageBuilder zarq;
  zarq.SetName("ZARQUI");
  const uint32_t picture = EResourceManager::CalcId("FAMILY_PICTURE");
  GameTables::AddRelationshipTable(zarq, {{"r1", 0x6B01, picture}, {"r3", 0x6B03, picture}});
  TextureFile texture;
  texture.name = "FAMILY_TEXTURE";
  texture.width = texture.height = 64;
  texture.imageFormat = 0x8A;
  texture.bitsPerPixel = 8;
  texture.paletteFormat = 2;
  texture.bitsPerPaletteEntry = 32;
  texture.paletteSize = 256;
  std::vector<uint8_t> pixels(64 * 64);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % 7);
  texture.levels = {pixels};
  texture.palette.assign(1024, 0x40);
  ShaderFile shader;
  shader.name = "FAMILY_PICTURE";
  shader.passes[0].textureId = EResourceManager::CalcId("FAMILY_TEXTURE");
  files.AddType("quickdatas", {{"ZARQUI", zarq.Build()}});
  files.AddType("shaders", {{"FAMILY_PICTURE", WriteShaderFile(shader)}});
  files.AddType("textures", {{"FAMILY_TEXTURE", WriteTextureFile(texture)}});
  files.AddType("fonts", {});
  ASSERT_TRUE(files.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    gfxrestest::ResourceGraphics gfx;
    restest::ManagerScope textureScope(_textureman, "textures");
    restest::ManagerScope shaderScope(_shaderman, "shaders");
    restest::ManagerScope fontScope(_fontman, "fonts");
    restest::ManagerScope quickScope(_quickdataman, "quickdatas");
    _globals.InitSystemLoad();
    ASSERT_NE(_globals.GetRelationshipTableRow(0x6B01), nullptr);
    {
      SaveTestTown town;
      Neighborhood* savedTown = Globs::pNeighborhood;
      Globs::pNeighborhood = &town.town;
      Neighbor* withRow = town.AddTuk(0x6B01, Neighbor::kAdult);
      Neighbor* withoutRow = town.AddTuk(0x6B02, Neighbor::kAdult);
      Neighbor* outside = town.AddTuk(0x6B03, Neighbor::kAdult);
      town.AddHousehold(1, "Larkspur", {withRow, withoutRow});
      town.AddHousehold(9, "Away", {outside});
      _gd.LoadPlayerFamilyThumbnails(false);
      EXPECT_EQ(withRow->GetSelector()->GetThumbnailTexture(), nullptr) << "only when asked";
      _gd.LoadPlayerFamilyThumbnails(true);
      const auto* shown = static_cast<const gfxrestest::MemoryTexture*>(
          withRow->GetSelector()->GetThumbnailTexture());
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->m_levels[0], pixels);
      EXPECT_EQ(withoutRow->GetSelector()->GetThumbnailTexture(), nullptr);
      EXPECT_EQ(outside->GetSelector()->GetThumbnailTexture(), nullptr);
      EXPECT_EQ(_shaderman.GetRef(picture), nullptr) << "the row's shader is let go";
      _gd.UnloadPlayerFamilyThumbnails();
      EXPECT_EQ(withRow->GetSelector()->GetThumbnailTexture(), nullptr);
      Globs::pNeighborhood = savedTown;
    }
    _globals.Reset();
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
