#include "tools/sampledata/SampleData.h"

#include <cstdint>
#include <cstdio>
#include <map>

#include "engine/resource/EResourceManager.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "tools/dataresources/DatasetWriter.h"
#include "tools/gfxres/FlashBundleWriter.h"
#include "tools/gfxres/FontGenerator.h"
#include "tools/gfxres/FontWriter.h"
#include "tools/homebutton/HomeButtonFiles.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/gfxres/TextureWriter.h"
#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/kelmovie/KelMovieAsm.h"
#include "tools/quickdata/AppearanceTablesWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/GlobalIndexWriter.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/sampledata/SampleAnimations.h"
#include "tools/sampledata/SampleCharacters.h"
#include "tools/sampledata/SampleCursor.h"
#include "tools/sampledata/SampleFurniture.h"
#include "tools/sampledata/SamplePlumbBob.h"
#include "tools/sampledata/SampleSprites.h"
#include "tools/sampledata/SampleShell.h"
#include "tools/sampledata/SampleHousehold.h"
#include "tools/sampledata/SampleHud.h"
#include "tools/sampledata/SampleLiveMode.h"
#include "tools/sampledata/SampleTukMenu.h"
#include "tools/sampledata/SampleInGameScreen.h"
#include "tools/sampledata/SampleLoadingScreen.h"
#include "tools/sampledata/SampleMainMenu.h"
#include "tools/sampledata/SampleMemoryMenu.h"
#include "tools/sampledata/SampleMessageScreen.h"
#include "tools/sampledata/SampleCareerScreens.h"
#include "tools/sampledata/SampleOpportunityScreen.h"
#include "tools/sampledata/SampleShoppingScreens.h"
#include "tools/sampledata/SampleTownScreens.h"
#include "tools/sampledata/SampleBuildBuy.h"
#include "tools/sampledata/SampleCreateAFamily.h"
#include "tools/sampledata/SampleCreateATuk.h"
#include "tools/sampledata/SamplePauseMenu.h"
#include "tools/sampledata/SamplePieMenu.h"
#include "tools/sampledata/SampleSaveDevice.h"
#include "tools/sampledata/SampleSounds.h"
#include "tools/sampledata/SampleTexts.h"
#include "tools/sampledata/SampleWorldTables.h"
#include "tools/dataresources/BinaryWriter.h"
#include "tools/levelres/SampleGlobalLevel.h"
#include "tools/levelres/WeatherBinWriter.h"

namespace {

// The shaders the boot asks for by name: the UI's empty shader, the line shaders and the light
// shader of the game-wide state (the start screen's pictures come with the texts).
const char* const kSampleShaders[] = {
    "EMPTY",
    "WHITELINE",
    "BLACKLINE",
    "WHITELIGHT",
};
// The data sets the boot loads.
const char* const kSampleDatasets[] = {"introload", "startscreen", "mainmenu", "mainmenualt",
                                       "GLOBALS"};
constexpr const char* kSampleFontName = "FRANKFUR";
constexpr const char* kSampleFontPage = "FRANKFUR_PAGE0";

uint32_t SampleId(const std::string& name) { return EResourceManager::CalcId(name.c_str()); }

}  // namespace

std::vector<uint8_t> SampleShader(const std::string& name, uint32_t textureId) {
  ShaderFile shader;
  shader.name = name;
  shader.passes[0].textureId = textureId;
  shader.passes[0].renderStates = 0x0048;
  shader.passes[0].zAlphaBits = 0x00;
  shader.renderFlags = 0;  // unlit: the screens' colours as they are
  return WriteShaderFile(shader);
}

namespace {

// The game font, generated from the console's built-in font, with its page as a texture of 8-bit
// intensity texels (row by row) drawn by a shader of its own.
void SampleFont(std::vector<SampleResource>* out) {
  std::string characters;
  for (int c = 0x20; c <= 0x7E; ++c) characters += char(c);
  // The letters of the French texts and the currency sign.
  characters += SampleFontExtraCharacters();
  GeneratedFont generated = GenerateFont(characters, SampleId(kSampleFontPage));
  generated.font.name = kSampleFontName;

  // The generator puts every glyph on one row; the console takes textures of at most 1024 texels
  // a side, so the cells are laid out again kSampleFontColumns to a row. Each row keeps the
  // generator's order of texel rows (bottom first), the rows one after another.
  constexpr int kSampleFontColumns = 32;
  const int cell = generated.pageHeight;
  const int count = int(characters.size());
  const int rows = (count + kSampleFontColumns - 1) / kSampleFontColumns;
  const int width = kSampleFontColumns * cell;
  const int height = rows * cell;
  // The level of texel (x, y) of the generated page, whose four-bit texels sit in 8 x 8 tiles,
  // two a byte, the high nibble first.
  const int tilesAcross = (generated.pageWidth + 7) / 8;
  auto level = [&](int x, int y) -> uint8_t {
    const size_t tile = size_t((y / 8) * tilesAcross + x / 8);
    const size_t inTile = size_t((y % 8) * 8 + x % 8);
    const size_t at = tile * 32 + inTile / 2;
    if (at >= generated.page.size()) return 0;
    const uint8_t nibble =
        (inTile % 2 == 0) ? uint8_t(generated.page[at] >> 4) : uint8_t(generated.page[at] & 0xF);
    return uint8_t(nibble * 17);
  };
  std::vector<uint8_t> texels(size_t(width) * size_t(height) * 4, 0);
  FontSizeRecord& size = generated.font.sizes[0];
  for (int i = 0; i < count; ++i) {
    const int column = i % kSampleFontColumns;
    const int row = i / kSampleFontColumns;
    for (int y = 0; y < cell; ++y) {
      for (int x = 0; x < cell; ++x) {
        uint8_t* texel =
            &texels[(size_t(row * cell + y) * size_t(width) + size_t(column * cell + x)) * 4];
        texel[0] = texel[1] = texel[2] = 0xFF;
        texel[3] = level(i * cell + x, y);
      }
    }
    FontGlyph& glyph = size.glyphs[size_t(i)];
    glyph.left += (column - i) * cell;
    glyph.right += (column - i) * cell;
    glyph.row = uint16_t(row);
  }
  size.pages[0].width = width;
  size.pages[0].height = height;
  out->push_back({"fonts", kSampleFontName, WriteFontFile(generated.font)});
  TextureFile page;
  page.name = kSampleFontPage;
  page.width = uint16_t(width);
  page.height = uint16_t(height);
  page.levels = {texels};
  out->push_back({"textures", kSampleFontPage, WriteTextureFile(page)});
  out->push_back({"shaders", kSampleFontPage, SampleShader(kSampleFontPage, SampleId(kSampleFontPage))});
}

// The UI quick data: "ZARQUI" carries the localisation shaders' table (one shader id a row);
// "CREATEATUK" the service persons' table and the appearance tables.
void SampleQuickdata(std::vector<SampleResource>* out) {
  {
    QuickdataImageBuilder zarqui;
    zarqui.SetName("ZARQUI");
    zarqui.AddTable("LocalizationShaders", 4,
                    {{"logo", ByteWriter().U32(SampleId("wii_start_screen_logo_eng_s")).take(), {}}});
    SampleWorldTables::AddUiTables(zarqui);
    zarqui.AddLanguage({"Tuks"});
    out->push_back({"quickdatas", "ZARQUI", zarqui.Build()});
  }
  for (const char* name : {"TUKSUI", "CREATEATUK"}) {
    QuickdataImageBuilder image;
    image.SetName(name);
    // The creation database is also the object catalogue's: its service-person table (empty).
    // It also holds the appearance tables the person descriptions read.
    if (std::string(name) == ObjectDatabaseWriter::kCreationDatabase) {
      image.AddTable(ObjectDatabaseWriter::kServicePersonTable,
                     ObjectDatabaseWriter::kServicePersonRowSize, {});
      Appearance::AddAppearanceTables(image, SampleCharacters::Tables());
    }
    image.AddLanguage({"Tuks"});
    out->push_back({"quickdatas", name, image.Build()});
  }
  out->push_back({"quickdatas", "TUKSCAREERS", SampleHousehold::CareersImage()});
}

// The object catalogue of the sample household, as the game's object folder loads it: the build
// file, the objects database (with the commodity tuning) and each namespace's tree set.
void SampleObjectCatalogue(std::vector<SampleResource>* out) {
  ObjectDatabaseWriter db;
  SampleHousehold::WriteCatalogue(db);
  SampleWorldTables::WriteObjectsTables(db);
  out->push_back({"binaries", ObjectFolder::kObjectDefBuildFileName, db.Build()});
  out->push_back(
      {"quickdatas", ObjectDatabaseWriter::kObjectsDatabase, db.BuildObjectsDatabase()});
  for (const ObjDbNamespace& ns : db.Namespaces()) {
    std::vector<uint8_t> file = ns.TreeSetFile();
    if (!file.empty()) out->push_back({"quelttreesets", ns.TreeSetName(), std::move(file)});
  }
}

// A UI bundle holding one movie, assembled from its source, with its geometry; empty when the
// assembler refuses the source (which the set's check reports).
std::vector<uint8_t> SampleMovieBundle(const std::string& base, const std::string& source,
                                       const std::vector<KelGeoEntry>& geometry) {
  const KelMovieOutput movie = KelAssembleMovie(source);
  if (!movie.error.empty()) return {};
  FlashBundleFile bundle;
  bundle.name = base;
  bundle.entries = {{base + ".kel", movie.image},
                    {base + ".const", movie.constants},
                    {base + ".geo", KelWriteGeometry(geometry, {})}};
  return WriteFlashBundleFile(bundle);
}

// The byte-code that sets the game's variable `name` to `value`.
std::string SampleSetGameVariable(const std::string& name, const std::string& value) {
  return "PushStringGetVar \"extern\"\nPush str:\"" + name + "\" str:\"" + value +
         "\"\nSetMember\n";
}

// The root movie "pvn7_root", in which every screen lives. It draws nothing of its own. Its first
// frame defines "cmdProc", through which the game's screen manager drives the screens: the verb
// "LoadCustomScreen" loads the screen's movie (named by the second argument) into the next free
// level, from level 1 up to level 30 and then from level 1 again (as "LoadWidget" does the HUD's movie "H2D" for the HUD's layout, whose movie then hears
// the screen's other verbs through its "screenCommand"), and "RemoveScreen" unloads that level
// again, forgets the screen's name on level 0 (where a screen's movie may make itself
// "_root.<name>") and, on the next frame (the game marks the screen
// as going only after sending the verb), reports the screen gone by setting "USM_screen_unloaded"
// to its name; "SetHandlesInput" sets "inputOn" of a screen's movie that made itself
// "_root.<name>": off at once, on from the root's next frame, so that a key being handed to the
// screens at that moment (the one that answered a message above the screen) is not the screen's
// too; other verbs do nothing. It keeps the pointer cursor's look and loads its own
// copy into level 31, above every screen, to draw the cursor (tools/sampledata/SampleCursor.h).
// Then it tells the game that it is up ("pvn7_root_ready") and stops.
std::string SampleRootMovieSource() {
  return
      "movie version:7 width:640 height:480 period:33 characters:" +
      std::to_string(kSampleCursorLastChar) + "\n"
      "sprite 1\n"
      "frame\n"
      "end\n" +
      SampleRootCursorCharacters() +
      "timeline\n"
      "frame\n"
      // Every frame, the screen removed in the frame before is reported gone.
      "place depth:1 char:1 name:\"unloads\"\n"
      "onclip events:0x2 key:0\n"
      // Every frame, the screens given input in the frame before take it.
      "  Push int:0 str:\"_parent\"\n"
      "  GetVariable\n"
      "  Push str:\"inputLater\"\n"
      "  CallMethod\n"
      "  Pop\n"
      "  PushStringGetVar \"_parent.unloading\"\n"
      "  Push str:\"\"\n"
      "  Equals2\n"
      "  BranchIfTrue idle\n"
      "  PushStringGetVar \"extern\"\n"
      "  Push str:\"USM_screen_unloaded\"\n"
      "  PushStringGetVar \"_parent.unloading\"\n"
      "  SetMember\n"
      "  Push str:\"_parent.unloading\" str:\"\"\n"
      "  SetVariable\n"
      "idle:\n"
      "end\n" +
      SampleRootCursorPlacement() +
      "action\n"
      "Push str:\"unloading\" str:\"\"\n"
      "SetVariable\n"
      "Push str:\"nextLevel\" int:1\n"
      "SetVariable\n"
      "Push str:\"later\" int:0\n"
      "InitArray\n"
      "SetVariable\n" +
      SampleRootCursorLevelCheck() +
      // The screens named in "later" take the input the game gave them, unless it was taken away
      // again meanwhile ("inputNext" holds the last word).
      "DefineFunction \"inputLater\"\n"
      "  Push str:\"laterAt\" int:0\n"
      "  SetVariable\n"
      "later_loop:\n"
      "  PushStringGetVar \"laterAt\"\n"
      "  PushStringGetVar \"later\"\n"
      "  Push str:\"length\"\n"
      "  GetMember\n"
      "  LessThan2\n"
      "  BranchIfFalse later_done\n"
      "  Push str:\"laterClip\"\n"
      "  PushStringGetVar \"_level0\"\n"
      "  PushStringGetVar \"later\"\n"
      "  PushStringGetVar \"laterAt\"\n"
      "  GetMember\n"
      "  GetMember\n"
      "  SetVariable\n"
      "  PushStringGetVar \"laterClip\"\n"
      "  Push undef\n"
      "  Equals2\n"
      "  BranchIfTrue later_next\n"
      "  PushStringGetVar \"laterClip\"\n"
      "  Push str:\"inputNext\"\n"
      "  GetMember\n"
      "  Push bool:1\n"
      "  Equals2\n"
      "  BranchIfFalse later_next\n"
      "  PushStringGetVar \"laterClip\"\n"
      "  Push str:\"inputOn\" bool:1\n"
      "  SetMember\n"
      "later_next:\n"
      "  Push str:\"laterAt\"\n"
      "  PushStringGetVar \"laterAt\"\n"
      "  Increment\n"
      "  SetVariable\n"
      "  BranchAlways later_loop\n"
      "later_done:\n"
      "  Push str:\"later\" int:0\n"
      "  InitArray\n"
      "  SetVariable\n"
      "EndFunction\n"
      "DefineFunction \"cmdProc\" verb name extra\n"
      // The HUD's widget layout loads the HUD's movie "H2D" like a screen of its own.
      "  PushStringGetVar \"verb\"\n"
      "  Push str:\"LoadWidget\"\n"
      "  Equals2\n"
      "  BranchIfFalse not_widget\n"
      "  Push str:\"<scid>H2D</scid>\" int:1\n"
      "  PushStringGetVar \"name\"\n"
      "  Push str:\"indexOf\"\n"
      "  CallMethod\n"
      "  Push int:0\n"
      "  LessThan2\n"
      "  BranchIfTrue done\n"
      "  Push str:\"name\" str:\"H2D\"\n"
      "  SetVariable\n"
      "  BranchAlways load\n"
      "not_widget:\n"
      "  PushStringGetVar \"verb\"\n"
      "  Push str:\"LoadCustomScreen\"\n"
      "  Equals2\n"
      "  BranchIfFalse not_load\n"
      "load:\n"
      // The screen takes the next level that no screen holds; past the last level (30) the search
      // starts again from level 1, so levels freed by removed screens are taken again.
      "  Push str:\"tries\" int:0\n"
      "  SetVariable\n"
      "find_level:\n"
      "  Push int:" + std::to_string(kSampleCursorLevel - 1) + "\n"
      "  PushStringGetVar \"nextLevel\"\n"
      "  LessThan2\n"
      "  BranchIfFalse level_in_range\n"
      "  Push str:\"nextLevel\" int:1\n"
      "  SetVariable\n"
      "level_in_range:\n"
      "  Push str:\"tries\"\n"
      "  PushStringGetVar \"tries\"\n"
      "  Increment\n"
      "  SetVariable\n"
      "  Push int:" + std::to_string(kSampleCursorLevel) + "\n"
      "  PushStringGetVar \"tries\"\n"
      "  LessThan2\n"
      "  BranchIfTrue level_found\n"
      "  Push str:\"used_\"\n"
      "  PushStringGetVar \"nextLevel\"\n"
      "  StringAdd\n"
      "  GetVariable\n"
      "  Push int:1\n"
      "  Equals2\n"
      "  BranchIfFalse level_found\n"
      "  Push str:\"nextLevel\"\n"
      "  PushStringGetVar \"nextLevel\"\n"
      "  Increment\n"
      "  SetVariable\n"
      "  BranchAlways find_level\n"
      "level_found:\n"
      "  Push str:\"used_\"\n"
      "  PushStringGetVar \"nextLevel\"\n"
      "  StringAdd\n"
      "  Push int:1\n"
      "  SetVariable\n"
      "  Push str:\"level_\"\n"
      "  PushStringGetVar \"name\"\n"
      "  StringAdd\n"
      "  PushStringGetVar \"nextLevel\"\n"
      "  SetVariable\n"
      "  PushStringGetVar \"name\"\n"
      "  Push str:\".swf\"\n"
      "  StringAdd\n"
      "  Push str:\"_level\"\n"
      "  PushStringGetVar \"nextLevel\"\n"
      "  StringAdd\n"
      "  GetUrl2\n"
      "  Push str:\"nextLevel\"\n"
      "  PushStringGetVar \"nextLevel\"\n"
      "  Increment\n"
      "  SetVariable\n"
      "  BranchAlways done\n"
      "not_load:\n"
      // A screen's movie that made itself "_root.<name>" learns whether it takes the remote
      // ("inputOn"): not while a system message shows over it. Input taken away goes at once;
      // input given waits for the next frame (see "inputLater").
      "  PushStringGetVar \"verb\"\n"
      "  Push str:\"SetHandlesInput\"\n"
      "  Equals2\n"
      "  BranchIfFalse not_input\n"
      "  PushStringGetVar \"_level0\"\n"
      "  PushStringGetVar \"name\"\n"
      "  GetMember\n"
      "  Push undef\n"
      "  Equals2\n"
      "  BranchIfTrue not_input\n"
      "  PushStringGetVar \"_level0\"\n"
      "  PushStringGetVar \"name\"\n"
      "  GetMember\n"
      "  Push str:\"inputNext\"\n"
      "  PushStringGetVar \"extra\"\n"
      "  Push str:\"1\"\n"
      "  Equals2\n"
      "  SetMember\n"
      "  PushStringGetVar \"extra\"\n"
      "  Push str:\"1\"\n"
      "  Equals2\n"
      "  BranchIfTrue input_later\n"
      "  PushStringGetVar \"_level0\"\n"
      "  PushStringGetVar \"name\"\n"
      "  GetMember\n"
      "  Push str:\"inputOn\" bool:0\n"
      "  SetMember\n"
      "  BranchAlways not_input\n"
      "input_later:\n"
      "  PushStringGetVar \"name\"\n"
      "  Push int:1\n"
      "  PushStringGetVar \"later\"\n"
      "  Push str:\"push\"\n"
      "  CallMethod\n"
      "  Pop\n"
      "not_input:\n"
      // The HUD's movie, once up, hears the other verbs for its screen.
      "  PushStringGetVar \"name\"\n"
      "  Push str:\"H2D\"\n"
      "  Equals2\n"
      "  BranchIfFalse not_hud\n"
      "  PushStringGetVar \"_level0\"\n"
      "  Push str:\"H2D\"\n"
      "  GetMember\n"
      "  Push undef\n"
      "  Equals2\n"
      "  BranchIfTrue not_hud\n"
      "  PushStringGetVar \"extra\"\n"
      "  PushStringGetVar \"verb\"\n"
      "  Push int:2\n"
      "  PushStringGetVar \"_level0\"\n"
      "  Push str:\"H2D\"\n"
      "  GetMember\n"
      "  Push str:\"screenCommand\"\n"
      "  CallMethod\n"
      "  Pop\n"
      "not_hud:\n"
      "  PushStringGetVar \"verb\"\n"
      "  Push str:\"RemoveScreen\"\n"
      "  Equals2\n"
      "  BranchIfFalse done\n"
      // Its level is free again.
      "  Push str:\"used_\"\n"
      "  Push str:\"level_\"\n"
      "  PushStringGetVar \"name\"\n"
      "  StringAdd\n"
      "  GetVariable\n"
      "  StringAdd\n"
      "  Push int:0\n"
      "  SetVariable\n"
      "  Push str:\"\"\n"
      "  Push str:\"_level\"\n"
      "  Push str:\"level_\"\n"
      "  PushStringGetVar \"name\"\n"
      "  StringAdd\n"
      "  GetVariable\n"
      "  StringAdd\n"
      "  GetUrl2\n"
      "  PushStringGetVar \"_level0\"\n"
      "  PushStringGetVar \"name\"\n"
      "  Delete\n"
      "  Pop\n"
      // A screen still waiting to be reported is reported at once.
      "  PushStringGetVar \"unloading\"\n"
      "  Push str:\"\"\n"
      "  Equals2\n"
      "  BranchIfTrue report_later\n"
      "  PushStringGetVar \"extern\"\n"
      "  Push str:\"USM_screen_unloaded\"\n"
      "  PushStringGetVar \"unloading\"\n"
      "  SetMember\n"
      "report_later:\n"
      "  Push str:\"unloading\"\n"
      "  PushStringGetVar \"name\"\n"
      "  SetVariable\n"
      "done:\n"
      "EndFunction\n" +
      SampleRootCursorSource() +
      SampleSetGameVariable("pvn7_root_ready", "1") +
      "Stop\n" + kSampleCursorActionEnd + ":\n"
      "end\n"
      "frame\n"
      "end\n";
}

// The animated main menu: a full-screen backdrop. Its first frame tells the game that it is up
// ("pvn7_animated_main_menu_ready") and stops.
std::string SampleMainMenuMovieSource() {
  return
      "movie version:7 width:640 height:480 period:33 characters:1\n"
      "shape 1 bounds:0,0,640,480\n"
      "timeline\n"
      "frame\n"
      "place depth:1 char:1 name:\"backdrop\" matrix:1,0,0,1,0,0\n"
      "action\n" +
      SampleSetGameVariable("pvn7_animated_main_menu_ready", "1") +
      "Stop\n"
      "end\n"
      "frame\n"
      "end\n";
}

// The maker's logo screen "QVL": a light card on black for 45 frames (1.5 s at 33 ms a frame). Its
// first frame asks for the logo's sound ("QVL_start"), its last one ends the logo ("QVL_end") and
// stops.
constexpr int kSampleLogoFrames = 45;
std::string SampleLogoMovieSource() {
  std::string source =
      "movie version:7 width:640 height:480 period:33 characters:2\n"
      "shape 1 bounds:0,0,640,480\n"
      "shape 2 bounds:200,170,440,310\n"
      "timeline\n"
      "frame\n"
      "place depth:1 char:1 name:\"black\" matrix:1,0,0,1,0,0\n"
      "place depth:2 char:2 name:\"logo\" matrix:1,0,0,1,0,0\n"
      "action\n" +
      SampleSetGameVariable("QVL_start", "1") + "end\n";
  for (int frame = 2; frame < kSampleLogoFrames; ++frame) source += "frame\n";
  source += "frame\naction\n" + SampleSetGameVariable("QVL_end", "1") + "Stop\nend\nend\n";
  return source;
}

}  // namespace

std::string SampleMovieSource(const std::string& name) {
  if (name == "pvn7_root") return SampleRootMovieSource();
  if (name == "pvn7_animated_main_menu") return SampleMainMenuMovieSource();
  if (name == "QVL") return SampleLogoMovieSource();
  return std::string();
}

const std::vector<std::string>& SampleResourceTypes() {
  static const std::vector<std::string> types = {
      "shaders",         "textures",
      "animations",      "models",
      "samples",         "characters",
      "datasets",        "quickdatas",
      "flashes",         "effectsAttachments",
      "effectsEmitters", "effectsSequencers",
      "fonts",           "quelttreesets",
      "audiostreams",    "movies",
      "binaries",        "socialanimationsets",
      "ambientscores",   "soundtrackdatas",
      "soundevents",     "notetracks",
      "levels",
  };
  return types;
}

std::vector<SampleResource> SampleResources() {
  std::vector<SampleResource> out;
  for (const char* name : kSampleShaders) out.push_back({"shaders", name, SampleShader(name, 0)});
  SampleFont(&out);
  SampleQuickdata(&out);
  SampleWorldTables::AddResources(&out);
  for (LevelResource& r : GlobalLevelResources()) out.push_back({r.type, r.name, std::move(r.bytes)});
  // The skies of the four weather state types by time of day.
  out.push_back({"binaries", "WEATHER_BIN", WriteBinaryResource("WEATHER_BIN", SampleWeatherBin())});
  // The wish trees, events and lifetime wishes.
  out.push_back({"binaries", "WANTDATA_GC_WFN",
                 WriteBinaryResource("WANTDATA_GC_WFN", SampleHousehold::WishDataFile())});
  SampleObjectCatalogue(&out);
  SampleFurniture::AddResources(&out);
  SampleShell::AddResources(&out);
  SamplePlumbBob::AddResources(&out);
  SampleSprites::AddResources(&out);
  for (const char* name : kSampleDatasets) {
    DatasetWriter dataset;
    out.push_back({"datasets", name, dataset.Write(name)});
  }
  out.push_back(
      {"flashes", "pvn7_root", SampleMovieBundle("pvn7_root", SampleMovieSource("pvn7_root"),
                                   SampleCursorGeometry())});
  out.push_back({"flashes", "pvn7_animated_main_menu",
                 SampleMovieBundle("pvn7_animated_main_menu",
                                   SampleMovieSource("pvn7_animated_main_menu"),
                                   {{1, {KelGeoRectangle(0, 0, 640, 480, 0xFF203040u)}}})});
  out.push_back({"flashes", "QVL",
                 SampleMovieBundle("QVL", SampleMovieSource("QVL"),
                                   {{1, {KelGeoRectangle(0, 0, 640, 480, 0xFF000000u)}},
                                    {2, {KelGeoRectangle(200, 170, 440, 310, 0xFFE8E0C8u)}}})});
  SampleAddMainMenu(&out);
  SampleAddMemoryMenu(&out);
  SampleAddMessageScreen(&out);
  SampleAddPauseMenu(&out);
  SampleAddCreateAFamily(&out);
  SampleAddCreateATuk(&out);
  SampleAddPieMenu(&out);
  SampleAddInGameScreen(&out);
  SampleAddLoadingScreen(&out);
  SampleAddHud(&out);
  SampleAddLiveModeScreens(&out);
  SampleAddTukMenu(&out);
  SampleAddOpportunityScreen(&out);
  SampleAddCareerScreens(&out);
  SampleAddTownScreens(&out);
  SampleAddShoppingScreens(&out);
  SampleAddBuildBuyScreens(&out);
  SampleAddSounds(&out);
  SampleAddAnimations(&out);
  SampleAddFootstepSounds(&out);
  SampleCharacters::AddResources(&out);
  SampleAddTexts(&out);
  return out;
}

bool WriteSampleData(const std::string& root, std::string* error) {
  return WriteSampleData(root, {}, error);
}

bool WriteSampleData(const std::string& root,
                     const std::function<void(std::vector<SampleResource>&)>& change,
                     std::string* error) {
  std::vector<SampleResource> resources = SampleResources();
  if (change) change(resources);
  std::map<std::string, ArchiveWriter> archives;
  for (const SampleResource& resource : resources) {
    if (resource.bytes.empty()) {
      if (error != nullptr) *error = "the " + resource.type + " resource " + resource.name + " did not build";
      return false;
    }
    ArchiveWriter& archive = archives[resource.type];
    // A first resource of a few bytes keeps every real one away from position 0. The drive
    // streams music in whole 32-byte blocks from 4-byte boundaries: the streams' lead is one
    // block, and each stream is whole blocks long, so every stream starts on a block.
    if (archive.records().empty()) {
      archive.Add(SampleId("__lead__"), std::vector<uint8_t>(resource.type == "audiostreams" ? 32 : 3, 0xAB));
    }
    archive.Add(resource.id != 0 ? resource.id : SampleId(resource.name), resource.bytes);
  }
  GlobalIndexWriter index;
  for (const std::string& type : SampleResourceTypes()) {
    auto found = archives.find(type);
    index.AddType(0, type, found != archives.end() ? found->second.records() : std::vector<IndexRecord>{});
    if (found == archives.end()) continue;
    const std::string path = ArchiveWriter::ArchiveName(type);
    if (!WriteDataFile(root, path, found->second.bytes())) {
      if (error != nullptr) *error = "cannot write " + path + " under " + root;
      return false;
    }
  }
  if (!index.WriteToRoot(root)) {
    if (error != nullptr)
      *error = "cannot write " + GlobalIndexWriter::IndexFileName(0) + " under " + root;
    return false;
  }
  if (!WriteDataFile(root, "banner_ENG.bin", SampleSaveBanner())) {
    if (error != nullptr) *error = "cannot write the save banner under " + root;
    return false;
  }
  if (!WriteHomeButtonData(root)) {
    if (error != nullptr) *error = "cannot write the HOME-button menu's files under " + root;
    return false;
  }
  return true;
}

bool WriteSampleTown(const std::string& root, std::string* error) {
  const std::vector<uint8_t> town = SampleHousehold::DefaultNeighborhoodFile(error);
  if (town.empty()) return false;
  if (WriteDataFile(root, SampleHousehold::kDefaultNeighborhoodName, town)) return true;
  if (error != nullptr)
    *error = std::string("cannot write ") + SampleHousehold::kDefaultNeighborhoodName + " under " +
             root;
  return false;
}

std::string SampleBootScript(int lastPress) {
  std::string script = "# The sample boot: A every 20 frames, held for two.\n";
  for (int frame = 40; frame <= lastPress; frame += 20) {
    script += std::to_string(frame) + " remote0 down A\n";
    script += std::to_string(frame + 2) + " remote0 up A\n";
  }
  return script;
}

bool WriteSampleRun(const std::string& disc, const std::string& nand, std::string* error) {
  return WriteSampleData(disc, error) && WriteSampleSaveDevice(disc, nand, error);
}
