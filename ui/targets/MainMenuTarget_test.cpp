// The main menu over the console's memory, driven through the sample menu movie "AMM" as the
// game plays it (the sample root movie loads it when the menu asks for its screen; the player's
// keys move its highlight and choose): the save slots with their labels and the most recent one,
// the first run's reservation of the save files, the room messages, the question before a fourth
// game, a damaged save's deletion (which leaves the other slots as they were), the load of a saved
// town from a slot (and the saves that do not load: an unreadable slot, a town that does not
// build), the dates by language and the developer list's bounds.
#include "ui/targets/MainMenuTarget.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "base/memory/HeapLayout.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "base/file/ENgcFileSystem.h"
#include "engine/core/EControllerManager.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/ngc/EventThread.h"
#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghLayout.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/statemachine/StateMachineFlow.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/nand/NANDHost.h"
#include "tools/gfxres/FontGenerator.h"
#include "tools/gfxres/FontWriter.h"
#include "ui/targets/GameFontTestBits.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/objdb/InstalledObjectCatalogue.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleHousehold.h"
#include "tools/sampledata/SampleMainMenu.h"
#include "ui/core/UI2D.h"
#include "ui/core/UI3D.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/core/UIUserDrawCBTable.h"
#include "ui/core/stTRCParams.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelUserFunctions.h"

namespace {

using UI::MainMenuTarget;

struct MenuMessage {
  std::string key;
  std::u16string title;
  uint32_t buttons;
  CBFunctor1<int> answer;
  CBFunctor0 shown;
};

// The system message queue as the menu posts to it; a message's key is its title, which the
// fixture's language table gives each message key as its own text.
class MenuRecordingQueue : public UIMessageQueueService {
 public:
  void ScreenToTopIfShowing(UIScreenID) override {}
  void SpawnDialog(const UI::stTRCParams& m) override {
    std::u16string title;
    for (const unsigned short* t = m.windowTitle; t != nullptr && *t != 0; ++t) title += char16_t(*t);
    messages.push_back({std::string(title.begin(), title.end()), title, m.nbButtons,
                        m.selectionCallback, m.animationCompleteCallback});
  }
  void RemoveDialog() override { ++removed; }
  std::vector<MenuMessage> messages;
  int removed = 0;
};

std::string MenuText(const unsigned short* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += char(*text);
  return out;
}

std::vector<uint8_t> MenuReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    std::string pattern = ::testing::TempDir() + "mainmenu_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_base = pattern;
    m_savedRoot = NANDHostGetRoot();
    NANDHostSetRoot((m_base + "/home").c_str());
    NANDHostReset();
    NANDHostSetHomeLimits(4096, 32);
    m_savedCard = _pMemoryCard;
    _pMemoryCard = &_wiiMemCard;
    ASSERT_TRUE(_wiiMemCard.InitMemoryCard());
    _wiiMemCard.SetLanguage(1);
    EWiiMemoryCard::ForgetExpectedBanner();
    m_disc.Write("banner_ENG.bin", std::vector<uint8_t>(4096, 0x42));
    SetNghResFile(&m_file);
    FillFile();
    _globals.LoadIntroRequirements();
    _gd.SetAuthorMode(false);
    _gd.SetUnableToReservedSavedGameMemory(0);
    _gd.SetNewGamePending(false);
    SetUIMessageQueueService(&m_queue);
    m_savedViewer = _gpKelViewer;
    UIAUDIO::Shutdown();
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_router = new UIRouter();
    m_viewer->Init(m_router);
    m_screens = new UIScreenManager();
    m_bundles.Add("pvn7_root", SampleMovieSource("pvn7_root"));
    m_bundles.Add("AMM", SampleMenuScreenMovieSource());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    Frames(3);
    LanguageFileWriter w;
    w.AddUIKey("corrupted", "Damaged");
    w.AddUIKey("month_May", "May");
    w.AddUIKey("month_March", "mars");
    w.AddUIKey("not_enough_space", "Free $SIZE blocks");
    w.AddUIKey("not_enough_files", "Too few files");
    for (const char* key : {"ngc_info_savingdata_body", "ngc_newgame_body", "ngc_ok_loadfailed_body"})
      w.AddUIKey(key, key);
    const auto texts = w.TextBody();
    const auto keys = w.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
  }
  void FillFile() {
    for (const char* tag : {"TATT", "TUKI", "HOUS", "NGBH", "FAMI", "User", "Arry", "objt", "ObjM"}) {
      const uint32_t type = MakeReconTag(tag[0], tag[1], tag[2], tag[3]);
      Memory::HandleNode* handle = Memory::HAlloc_nodbg(AudioHeap(), 2000);
      auto* bytes = static_cast<uint8_t*>(Memory::HLock(handle));
      for (int i = 0; i < 2000; ++i) bytes[i] = uint8_t((i * 7) ^ (i >> 3));
      m_file.Add(handle, type, 1, "", false);
    }
  }
  void TearDown() override {
    // A load makes the game singletons and puts the loaded options record, with its summary's
    // person icons, in the game: they go while the catalogue and the textures are still there.
    Globs::ResetGameSingletons();
    _globals.ReplaceOptions(new OptionsRecon());
    m_catalogue.reset();
    localization::UnloadLanguageStrings();
    SetUIMessageQueueService(nullptr);
    delete m_screens;
    delete m_router;
    delete m_viewer;
    _gpKelViewer = m_savedViewer;
    KelAuxSetMovieBundles(nullptr);
    gKelFuncs = m_savedTable;
    UIAUDIO::Shutdown();
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UI3D::Shutdown();
    UI2D::Shutdown();
    UIUpdateTable::Shutdown();
    UIDrawTable::Shutdown();
    UIUserDrawCBTable::Shutdown();
    SetNghResFile(nullptr);
    EWiiMemoryCard::ForgetExpectedBanner();
    _pMemoryCard = m_savedCard;
    s_RequestedReset = kResetNone;
    NANDHostReset();
    NANDHostSetRoot(m_savedRoot.c_str());
    std::error_code ec;
    std::filesystem::remove_all(m_base, ec);
  }
  // The banner as a first run leaves it.
  void WriteBanner() {
    _wiiMemCard.LoadExpectedNandBanner();
    ASSERT_EQ(_wiiMemCard.CreateBannerFileS(), EMC_OPSTATUS_SUCCESS);
  }
  // The three save files as the first run reserves them.
  void ReserveSlots() {
    const uint32_t size = MemoryCardCache::GetTotalSaveGameSize() + 40960;
    for (int slot = 0; slot < 3; ++slot)
      ASSERT_EQ(_wiiMemCard.CreateFileS(NghResFile::s_saveFileName, {2, MemorySaveNum_t(slot)}, size),
                EMC_OPSTATUS_SUCCESS);
  }
  void SaveTo(int slot) {
    ASSERT_EQ(TuksMemCardWrap::SaveGame({2, MemorySaveNum_t(slot)}, false), 1) << slot;
  }
  // The sample household's town in the neighbourhood file and in the game, its catalogue
  // installed: the town's sections go into the file section by section and the town is built from
  // them, family 1 selected, so that a save's summary tells the family and the date (a save of no
  // town has a summary of year 0, a damaged one).
  void TakeInTheSampleTown() {
    if (m_town.empty()) {
      std::string error;
      m_town = SampleHousehold::SaveSlotFile(&error);  // made before the catalogue is installed
      ASSERT_FALSE(m_town.empty()) << error;
      SampleHousehold::WriteCatalogue(m_db);
      m_catalogue = std::make_unique<InstalledObjectCatalogue>(m_db);
    }
    const std::vector<uint8_t>& town = m_town;
    m_file.FlushAllData();
    const NghLayout& layout = NghResFile::s_nghLayout17;
    MemoryCardCache* cache = m_file.GetMemoryCardCache();
    for (NghSubSectionIterator walk(&layout); walk.GetCurrSubSectionSize() != 0; walk.Next()) {
      ASSERT_TRUE(cache->CacheNghSection(&layout, town.data() + walk.GetCurrOffset(),
                                         walk.GetCurrOffset(), walk.GetCurrSubSectionSize(), true));
    }
    ASSERT_EQ(m_file.LoadFromMemoryCardCache(), 1);
    Globs::InitGameSingletons();
    ASSERT_TRUE(_gd.LoadSavedNeighborhood());
    _gd.SetSelectedFamily(SampleHousehold::kFamilyNumber);
  }
  // The game as before a load: no town, no family selected.
  static void ForgetTheTown() {
    Globs::ResetGameSingletons();
    _gd.SetSelectedFamily(0);
  }
  bool FileHoldsNeighbourhood() {
    return m_file.Count(MakeReconTag('N', 'G', 'B', 'H')) > 0;
  }
  // UI frames of 33 ms as the viewer runs them: loads completing first, the UI's updates around
  // the player's frame.
  static void Frames(int count) { UIRootMovieFrames(count); }
  // A variable of the menu movie's clip "_root.AMM"; "(none)" when there is no such clip or
  // variable.
  static std::string Movie(const char* name) {
    return UIRootMovieVariable(std::string("AMM.") + name);
  }
  // Frames until the menu movie is up and has read the menu once.
  static void WaitForMovie() {
    for (int i = 0; i < 20 && Movie("en0") == "(none)"; ++i) Frames(1);
    ASSERT_NE(Movie("en0"), "(none)") << "the menu movie never read the menu";
  }
  // The player presses a key of the menu movie (player input types: 120 A, 116 B, 14 up, 15
  // down, 99 C); the player takes it in at the end of a frame and runs the movie's handler in the
  // next.
  static constexpr int kKeyA = 120, kKeyB = 116, kKeyUp = 14, kKeyDown = 15, kKeyC = 99;
  static void Press(int type) {
    KelAddToInputQueue(type, 0, 2, 0);
    Frames(2);
  }
  std::string SlotFile(int slot) const { return m_base + "/home/SaveGame-" + std::to_string(slot); }
  static std::string Ask(MainMenuTarget& menu, const char* name) {
    char* answer = menu.GetVariable(name);
    std::string text = answer;
    TuksKelFreeFunc(answer);
    return text;
  }
  static std::string Say(MainMenuTarget& menu, const char* name) {
    unsigned short* answer = menu.GetLocalizable(name);
    std::string text = MenuText(answer);
    TuksKelFreeFunc(answer);
    return text;
  }
  static void SetDate(MainMenuTarget& menu, int slot, int year, int dayOfYear, int hour, int minute,
                      int second) {
    LoadGameData& s = menu.GetSaveRecord(slot)->GetLoadGameData();
    s.m_year = uint16_t(year);
    s.m_dayOfYear = uint16_t(dayOfYear);
    s.m_hour = uint8_t(hour);
    s.m_minute = uint8_t(minute);
    s.m_second = uint8_t(second);
    s.m_month = 5;
    s.m_dayOfMonth = 5;
  }

  std::string m_base;
  std::string m_savedRoot;
  EMemoryCard* m_savedCard = nullptr;
  DVDTestDisc m_disc;
  std::vector<uint8_t> m_town;
  ObjectDatabaseWriter m_db;
  std::unique_ptr<InstalledObjectCatalogue> m_catalogue;
  NghResFile m_file;
  MenuRecordingQueue m_queue;
  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  KelViewer* m_viewer = nullptr;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
  KelViewer* m_savedViewer = nullptr;
};

TEST_F(MainMenuTest, SavedSlotsGiveLabelsTheEnableAndTheMostRecentSlot) {
  struct Case {
    std::vector<int> slots;
    int valid;
  } cases[] = {{{}, 0}, {{1}, 1}, {{0, 1, 2}, 3}};
  int run = 0;
  for (const Case& c : cases) {
    NANDHostSetRoot((m_base + "/home" + std::to_string(++run)).c_str());
    NANDHostReset();
    NANDHostSetHomeLimits(4096, 32);
    ASSERT_TRUE(_wiiMemCard.InitMemoryCard());
    WriteBanner();
    ReserveSlots();
    // Going to the save slots flushes the neighbourhood file: give each run its data again.
    m_file.FlushAllData();
    FillFile();
    for (int slot : c.slots) SaveTo(slot);
    MainMenuTarget menu;
    WaitForMovie();
    EXPECT_EQ(menu.GetValidSaves(), c.valid);
    EXPECT_EQ(Ask(menu, "AMM_grid1Enable_1"), c.valid == 0 ? "0" : "1");
    // The movie dims the saved games without a save.
    EXPECT_EQ(Movie("en1"), c.valid == 0 ? "false" : "true");
    EXPECT_EQ(Movie("entry1._alpha"), c.valid == 0 ? "60" : "100");
    EXPECT_EQ(Movie("entry0._alpha"), "100");
    Press(kKeyDown);
    EXPECT_EQ(Movie("lastKey"), "40");
    EXPECT_EQ(Movie("sel"), "1");
    EXPECT_EQ(menu.GetCurrentSelected(), 1);
    Press(kKeyA);
    EXPECT_EQ(menu.IsLoadGamePage(), c.valid != 0);
    EXPECT_EQ(Movie("page"), c.valid != 0 ? "1" : "0");
    if (c.valid == 0) continue;
    // A save whose summary has year 0 reads as damaged; the movie shows the slots with a record.
    for (int slot = 0; slot < 3; ++slot) {
      const bool saved = std::find(c.slots.begin(), c.slots.end(), slot) != c.slots.end();
      const std::string name = "AMM_buttonTitle_" + std::to_string(slot);
      EXPECT_EQ(Say(menu, name.c_str()), saved ? "Damaged" : "") << slot;
      EXPECT_EQ(Ask(menu, ("AMM_grid1Enable_" + std::to_string(slot)).c_str()), saved ? "1" : "0");
      EXPECT_EQ(Movie(("en" + std::to_string(slot)).c_str()), saved ? "true" : "false") << slot;
    }
    if (c.valid != 3) {
      EXPECT_EQ(menu.GetSelectedSlot(), 0);
      continue;
    }
    // The latest of one year wins; equal times keep the lower slot.
    SetDate(menu, 0, 2026, 100, 10, 0, 0);
    SetDate(menu, 1, 2026, 100, 10, 0, 1);
    SetDate(menu, 2, 2025, 300, 23, 59, 59);
    menu.FindMostRecentSave();
    EXPECT_EQ(menu.GetSelectedSlot(), 1);
    SetDate(menu, 1, 2026, 100, 10, 0, 0);
    menu.FindMostRecentSave();
    EXPECT_EQ(menu.GetSelectedSlot(), 0);
    EXPECT_EQ(Say(menu, "AMM_buttonTitle_2").rfind("May 5, 2025\n", 0), 0u)
        << Say(menu, "AMM_buttonTitle_2");
    // Back to the main page highlights the saved games.
    Press(kKeyB);
    EXPECT_FALSE(menu.IsLoadGamePage());
    EXPECT_EQ(Movie("page"), "0");
    EXPECT_EQ(Movie("sel"), "1");
  }
}

TEST_F(MainMenuTest, AFirstRunReservesThreeFilesAndTheBanner) {
  MainMenuTarget menu;
  EXPECT_EQ(menu.GetValidSaves() + menu.GetInvalidSaves(), 0);
  WaitForMovie();  // the movie, up, reports the menu ready
  EXPECT_TRUE(m_queue.messages.empty());  // room enough: the controller machine takes over
  menu.SpawnSavingGameDialog();
  ASSERT_EQ(m_queue.messages.size(), 1u);
  EXPECT_EQ(m_queue.messages[0].key, "ngc_info_savingdata_body");
  EXPECT_EQ(m_queue.messages[0].buttons, 0u);
  ASSERT_TRUE(m_queue.messages[0].shown);
  m_queue.messages[0].shown();
  for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(std::filesystem::exists(SlotFile(slot))) << slot;
  EXPECT_TRUE(std::filesystem::exists(m_base + "/home/banner.bin"));
  EXPECT_EQ(m_queue.removed, 1);
  // Reserved files hold no game.
  EXPECT_EQ(menu.GetValidSaves() + menu.GetInvalidSaves(), 0);
  EXPECT_TRUE(menu.HasNoSavedGame());
}

TEST_F(MainMenuTest, AFailedReservationStillTakesTheSavingMessageDown) {
  MainMenuTarget menu;
  menu.SpawnSavingGameDialog();
  ASSERT_EQ(m_queue.messages.size(), 1u);
  NANDHostFailNextCall(NANDHostCall::Create, -1);
  m_queue.messages[0].shown();
  EXPECT_FALSE(std::filesystem::exists(SlotFile(0)));
  EXPECT_FALSE(std::filesystem::exists(m_base + "/home/banner.bin"));
  EXPECT_EQ(m_queue.removed, 1);
  EXPECT_TRUE(menu.HasNoSavedGame());
}

TEST_F(MainMenuTest, NoRoomTellsTheBlocksOrTooFewFilesAndOffersDataManagement) {
  const uint32_t blocks = TuksMemCardWrap::GetSpaceRequiredForSave() / 16384;
  const uint32_t bigBlocks = (TuksMemCardWrap::GetSpaceRequiredForSave() + 131071) / 131072;
  struct Case {
    uint32_t homeBlocks, entries;
    const char* key;
    std::string text;
  } cases[] = {
      {blocks - 1, 32, "not_enough_space", "Free " + std::to_string(bigBlocks) + " blocks"},
      {1024, 4, "not_enough_files", "Too few files"},
  };
  for (const Case& c : cases) {
    NANDHostSetHomeLimits(c.homeBlocks, c.entries);
    m_queue.messages.clear();
    MainMenuTarget menu;
    WaitForMovie();
    ASSERT_EQ(m_queue.messages.size(), 1u) << c.key;
    EXPECT_EQ(std::string(m_queue.messages[0].title.begin(), m_queue.messages[0].title.end()),
              c.text);
    EXPECT_TRUE(_gd.UnableToReservedSavedGameMemory());
    s_RequestedReset = kResetNone;
    m_queue.messages[0].answer(1);
    EXPECT_EQ(s_RequestedReset.load(), kResetReturnToDataManager);
    _gd.SetUnableToReservedSavedGameMemory(0);
  }
}

TEST_F(MainMenuTest, ThreeSavesAskBeforeANewGameAndNoLetsThePlayerChooseAgain) {
  WriteBanner();
  ReserveSlots();
  for (int slot = 0; slot < 3; ++slot) SaveTo(slot);
  MainMenuTarget menu;
  ASSERT_EQ(menu.GetValidSaves(), 3);
  WaitForMovie();
  Press(kKeyA);
  ASSERT_EQ(m_queue.messages.size(), 1u);
  EXPECT_EQ(m_queue.messages[0].key, "ngc_newgame_body");
  Press(kKeyA);  // already asked
  EXPECT_EQ(m_queue.messages.size(), 1u);
  m_queue.messages[0].answer(1);
  EXPECT_FALSE(menu.IsNewGameRequested());
  Press(kKeyA);
  ASSERT_EQ(m_queue.messages.size(), 2u);
  m_queue.messages[1].answer(0);
  EXPECT_TRUE(_gd.IsNewGamePending());
  EXPECT_EQ(StateMachineFlow::GetFlowRequest(), 30);
}

TEST_F(MainMenuTest, ADamagedSaveOffersDeletionAndDeletingLeavesTheOtherSlots) {
  WriteBanner();
  ReserveSlots();
  for (int slot = 0; slot < 3; ++slot) SaveTo(slot);
  ASSERT_TRUE(NANDHostCorruptByte("SaveGame-1", 100, 0x5A));
  const std::vector<uint8_t> slot0 = MenuReadHost(SlotFile(0));
  const std::vector<uint8_t> slot2 = MenuReadHost(SlotFile(2));
  MainMenuTarget menu;
  EXPECT_EQ(menu.GetValidSaves(), 2);
  EXPECT_EQ(menu.GetInvalidSaves(), 1);
  WaitForMovie();
  Press(kKeyDown);
  Press(kKeyA);
  ASSERT_TRUE(menu.IsLoadGamePage());
  // The slot page opens on the most recent save, slot 0 (slots 0 and 2 hold equal dates).
  ASSERT_EQ(menu.GetSelectedSlot(), 0);
  Press(kKeyDown);
  EXPECT_EQ(menu.GetSelectedSlot(), 1);
  Press(kKeyA);
  ASSERT_EQ(m_queue.messages.size(), 1u);
  EXPECT_EQ(m_queue.messages[0].key, "ngc_ok_loadfailed_body");
  EXPECT_EQ(m_queue.messages[0].buttons, 2u);

  // A deletion the device refuses keeps the record, the counts and the file.
  const std::vector<uint8_t> slot1 = MenuReadHost(SlotFile(1));
  NANDHostFailNextCall(NANDHostCall::Create, -1);
  m_queue.messages[0].answer(1);
  EXPECT_NE(menu.GetSaveRecord(1), nullptr);
  EXPECT_EQ(menu.GetInvalidSaves(), 1);
  EXPECT_EQ(menu.GetValidSaves(), 2);
  EXPECT_EQ(MenuReadHost(SlotFile(1)), slot1);
  Press(kKeyA);
  ASSERT_GE(m_queue.messages.size(), 2u);
  m_queue.messages.back().answer(1);
  EXPECT_EQ(menu.GetSaveRecord(1), nullptr);
  EXPECT_EQ(menu.GetInvalidSaves(), 0);
  EXPECT_EQ(menu.GetValidSaves(), 2);
  EXPECT_TRUE(menu.IsLoadGamePage());
  EXPECT_EQ(MenuReadHost(SlotFile(0)), slot0);
  EXPECT_EQ(MenuReadHost(SlotFile(2)), slot2);
}

TEST_F(MainMenuTest, ASavedTownLoadsFromTheSlotPageAndStartsTheGame) {
  WriteBanner();
  ReserveSlots();
  TakeInTheSampleTown();
  SaveTo(1);
  ForgetTheTown();
  MainMenuTarget menu;
  ASSERT_EQ(menu.GetValidSaves(), 1);
  WaitForMovie();
  Press(kKeyDown);
  Press(kKeyA);
  ASSERT_TRUE(menu.IsLoadGamePage());
  ASSERT_EQ(menu.GetSelectedSlot(), 1);
  // Going to the slots emptied the neighbourhood file: what follows comes from the slot.
  ASSERT_FALSE(FileHoldsNeighbourhood());
  Press(kKeyA);
  EXPECT_TRUE(m_queue.messages.empty());
  EXPECT_EQ(StateMachineFlow::GetFlowRequest(), 25);
  EXPECT_EQ(_gd.GetSelectedFamily(), 1);
  ASSERT_NE(GetNeighborhood(), nullptr);
  const Family* family = GetNeighborhood()->GetFamily(SampleHousehold::kFamilyNumber);
  ASSERT_NE(family, nullptr);
  EXPECT_EQ(family->CountMembers(), 2);
}

TEST_F(MainMenuTest, ASaveThatDoesNotLoadOffersDeletionStartsNothingAndLeavesTheFileEmpty) {
  struct Case {
    const char* name;
    bool damageAfterTheMenuReadIt;  // else the sections read but hold no town
  } cases[] = {{"unreadable sections", true}, {"a town that does not build", false}};
  int run = 0;
  for (const Case& c : cases) {
    NANDHostSetRoot((m_base + "/home" + std::to_string(++run)).c_str());
    NANDHostReset();
    NANDHostSetHomeLimits(4096, 32);
    ASSERT_TRUE(_wiiMemCard.InitMemoryCard());
    WriteBanner();
    ReserveSlots();
    // The summary tells the town in the game; the sections hold the town or the fixture's bytes.
    TakeInTheSampleTown();
    if (c.damageAfterTheMenuReadIt) {
      SaveTo(0);
    } else {
      // The fixture's bytes in place of the town's sections, the summary of the town in the game.
      m_file.FlushAllData();
      FillFile();
      const MemoryDevicePort_t port{2, 0};
      ASSERT_EQ(m_file.SaveToMemoryCardCache(), 1);
      ASSERT_EQ(TuksMemCardWrap::SaveConfigFile(port), 1);
      ASSERT_EQ(MemoryCardCache::SaveMemoryCardCacheToCard(port), EMC_OPSTATUS_SUCCESS);
    }
    ForgetTheTown();
    m_queue.messages.clear();
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
    MainMenuTarget menu;
    ASSERT_EQ(menu.GetValidSaves(), 1) << c.name;
    if (c.damageAfterTheMenuReadIt) {
      ASSERT_TRUE(NANDHostCorruptByte("SaveGame-0", 100, 0x5A));
    }
    WaitForMovie();
    Press(kKeyDown);
    Press(kKeyA);
    ASSERT_TRUE(menu.IsLoadGamePage()) << c.name;
    FillFile();  // something for a failed load to clear
    ASSERT_TRUE(FileHoldsNeighbourhood());
    Press(kKeyA);
    ASSERT_EQ(m_queue.messages.size(), 1u) << c.name;
    EXPECT_EQ(m_queue.messages[0].key, "ngc_ok_loadfailed_body") << c.name;
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_NONE) << c.name;
    EXPECT_FALSE(FileHoldsNeighbourhood()) << c.name;
    // No game is left behind: nothing simulates while the menu stays.
    EXPECT_EQ(GetSimulator(), nullptr) << c.name;
    EXPECT_EQ(GetNeighborhood(), nullptr) << c.name;
    ForgetTheTown();
  }
}

// A memory the first run's reservation cannot simply write: no slot changes a byte, the saves it
// holds are offered, and a memory that cannot take the reservation says so.
TEST_F(MainMenuTest, AMemoryThatCannotBeWrittenKeepsEverySlotAndOffersItsSaves) {
  struct Case {
    const char* name;
    bool bannerMissing;
    const char* protect;  // write protection of the memory (NANDHostSetWriteProtected)
    bool full;
    bool reservationAsked;  // the first frame sends the controller machine to reserve
    bool roomMessage;       // the player is told the memory cannot take the reservation
  } cases[] = {
      {"a missing banner", true, nullptr, false, true, false},
      {"a banner that may not be written", false, "banner.bin", false, false, false},
      {"a read-only memory", false, "*", false, false, false},
      {"a read-only memory without its banner", true, "*", false, true, true},
      {"a full memory without its banner", true, nullptr, true, false, true},
  };
  int run = 0;
  for (const Case& c : cases) {
    NANDHostSetRoot((m_base + "/home" + std::to_string(++run)).c_str());
    NANDHostReset();
    NANDHostSetHomeLimits(4096, 32);
    ASSERT_TRUE(_wiiMemCard.InitMemoryCard());
    WriteBanner();
    ReserveSlots();
    m_file.FlushAllData();
    FillFile();
    SaveTo(1);
    const std::string home = m_base + "/home" + std::to_string(run);
    if (c.bannerMissing) std::filesystem::remove(home + "/banner.bin");
    std::vector<std::vector<uint8_t>> slots;
    for (int slot = 0; slot < 3; ++slot)
      slots.push_back(MenuReadHost(home + "/SaveGame-" + std::to_string(slot)));
    if (c.protect != nullptr) NANDHostSetWriteProtected(c.protect);
    if (c.full) NANDHostSetDeviceSpace(0, 0);
    _gd.SetUnableToReservedSavedGameMemory(0);
    m_queue.messages.clear();
    m_queue.removed = 0;

    MainMenuTarget menu;
    EXPECT_EQ(menu.GetValidSaves(), 1) << c.name;
    WaitForMovie();
    if (c.reservationAsked) {
      // Room enough: the controller machine reserves, under the saving message.
      ASSERT_TRUE(m_queue.messages.empty()) << c.name;
      menu.SpawnSavingGameDialog();
      ASSERT_EQ(m_queue.messages.size(), 1u) << c.name;
      m_queue.messages[0].shown();
      EXPECT_EQ(m_queue.removed, 1) << c.name;
      m_queue.messages.erase(m_queue.messages.begin());
    }
    if (c.roomMessage) {
      ASSERT_EQ(m_queue.messages.size(), 1u) << c.name;
      const std::string title(m_queue.messages[0].title.begin(), m_queue.messages[0].title.end());
      EXPECT_TRUE(title.rfind("Free ", 0) == 0 || title == "Too few files") << c.name << ": " << title;
      EXPECT_EQ(m_queue.messages[0].buttons, 2u) << c.name;
      EXPECT_TRUE(_gd.UnableToReservedSavedGameMemory()) << c.name;
      m_queue.messages[0].answer(0);
    } else {
      EXPECT_TRUE(m_queue.messages.empty()) << c.name;
    }
    // The save is still offered, and no slot changed a byte.
    EXPECT_EQ(menu.GetValidSaves(), 1) << c.name;
    EXPECT_EQ(menu.GetInvalidSaves(), 0) << c.name;
    EXPECT_NE(menu.GetSaveRecord(1), nullptr) << c.name;
    for (int slot = 0; slot < 3; ++slot)
      EXPECT_EQ(MenuReadHost(home + "/SaveGame-" + std::to_string(slot)), slots[size_t(slot)])
          << c.name << ": slot " << slot;
    // A missing banner comes back when the memory takes it.
    EXPECT_EQ(std::filesystem::exists(home + "/banner.bin"),
              !c.bannerMissing || (c.protect == nullptr && !c.full))
        << c.name;
    NANDHostSetWriteProtected(nullptr);
  }
  _gd.SetUnableToReservedSavedGameMemory(0);
}

TEST_F(MainMenuTest, DatesFollowTheLanguageWithTheFrenchFirstOfTheMonth) {
  LoadGameData s;
  s.m_year = 2026;
  s.m_month = 3;
  s.m_hour = 9;
  struct Case {
    int language;
    int day;
    const char* start;
  } cases[] = {{2, 1, "1er mars 2026\n"}, {2, 2, "2 mars 2026\n"}, {3, 2, "2. mars 2026\n"},
               {5, 2, "2 de mars de 2026\n"}, {6, 2, "2 mars 2026\n"}, {1, 2, "mars 2, 2026\n"}};
  for (const Case& c : cases) {
    s.m_dayOfMonth = uint8_t(c.day);
    unsigned short out[256] = {};
    MainMenuTarget::GetLocalizedSaveDateTime(s, c.language, out);
    EXPECT_EQ(MenuText(out).rfind(c.start, 0), 0u) << MenuText(out);
  }
}

TEST_F(MainMenuTest, TheNeighbourhoodListTakesOnlyItsSixteenNames) {
  MainMenuTarget menu;
  for (const char* value : {"-1", "16", "300"}) {
    menu.SetVariable("MMU_NGH_INDEX", value);
    EXPECT_EQ(menu.GetDevListKind(), 0) << value;
  }
  menu.SetVariable("MMU_NGH_INDEX", "15");
  EXPECT_EQ(menu.GetDevListKind(), 2);
  EXPECT_EQ(menu.GetDevNghIndex(), 15);
  // The list now names the save layout's houses: a house's name is the fixed empty text, and a
  // line past the last house is empty too.
  ASSERT_GE(NghResFile::GetNumHouses(), 1u);
  EXPECT_EQ(MenuText(menu.GetLocalizable("MMU_List_0")), "");
  EXPECT_EQ(MenuText(menu.GetLocalizable("MMU_List_15")), "");
}

// The lot list launches the house the movie's number picks, clamped to the save layout's houses
// (the start lot is one more), and closes the list; with no house the last lot is used.
TEST_F(MainMenuTest, TheLotListLaunchesAHouseOfTheLayout) {
  const uint32_t savedHouses = NghResFile::GetNumHouses();
  const int32_t savedLot = ETuksApp::GetStartLot();
  NghResFile::s_nNumHouses = 5;
  const struct {
    const char* value;
    int startLot;
  } cases[] = {{"0", 1}, {"2", 3}, {"4", 5}, {"5", 5}, {"300", 5}, {"-1", 1}};
  for (const auto& c : cases) {
    MainMenuTarget menu;
    menu.SetVariable("MMU_NGH_INDEX", "3");
    ASSERT_EQ(menu.GetDevListKind(), 2);
    _gd.SetNewGamePending(false);
    menu.SetVariable("MMU_LOT_INDEX", c.value);
    EXPECT_EQ(ETuksApp::GetStartLot(), c.startLot) << c.value;
    EXPECT_TRUE(_gd.IsNewGamePending()) << c.value;
    EXPECT_EQ(menu.GetDevListKind(), 0) << c.value;
  }
  NghResFile::s_nNumHouses = 0;
  MainMenuTarget menu;
  menu.SetVariable("MMU_LOT_INDEX", "3");
  EXPECT_EQ(ETuksApp::GetStartLot(), 1) << "the last lot (0) with no house";
  NghResFile::s_nNumHouses = savedHouses;
  ETuksApp::SetStartLot(savedLot);
  _gd.SetNewGamePending(false);
}

TEST_F(MainMenuTest, CreditsBreakEveryFiftyLinesAndHideTwoSubheaders) {
  localization::UnloadLanguageStrings();
  LanguageFileWriter w;
  char key[96];
  for (int h = 1; h <= 35; ++h) {
    std::snprintf(key, sizeof key, "credits:header%02d", h);
    w.AddKey(key, "Head " + std::to_string(h));
  }
  // Header 1: one subheader with 60 names and a spacer.
  w.AddKey("credits:header01subheader01", "Shown Team");
  for (int n = 1; n <= 60; ++n) {
    std::snprintf(key, sizeof key, "credits:header01subheader01name%02d", n);
    w.AddKey(key, "Tuk" + std::to_string(n));
  }
  w.AddKey("credits:header01subheader01spacer01", "");
  for (int sub = 1; sub <= 23; ++sub) {
    std::snprintf(key, sizeof key, "credits:header33subheader%02d", sub);
    w.AddKey(key, sub == 23 ? "Hidden" : "Shown");
  }
  w.AddKey("credits:header35subheader01", "Hidden");
  const auto texts = w.TextBody();
  const auto keys = w.KeyBody();
  ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                               uint32_t(keys.size()), nullptr, 0));
  MainMenuTarget menu;
  const int blocks = menu.GetCreditBlockCount();
  ASSERT_GE(blocks, 2);
  EXPECT_EQ(Ask(menu, "AMM_creditsNumBlocks"), std::to_string(blocks));
  std::string all;
  for (int b = 0; b < blocks; ++b) {
    const std::string name = "AMM_credits_" + std::to_string(b);
    const std::string block = Say(menu, name.c_str());
    // Every block but the last holds 50 lines.
    if (b + 1 < blocks) {
      EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 49) << b;
    }
    all += block + "\n";
  }
  const std::string first = Say(menu, "AMM_credits_0");
  EXPECT_EQ(first.rfind("<FONT_72><COLOR_FF5AABFA>Head_1\n<COLOR_FF5AABFA>Shown_Team\nTuk1\n", 0), 0u)
      << first;
  EXPECT_NE(all.find("Tuk60"), std::string::npos);
  EXPECT_NE(all.find("<COLOR_FF5AABFA>Shown"), std::string::npos);
  EXPECT_EQ(all.find("Hidden"), std::string::npos);
  EXPECT_NE(all.find("Head_35"), std::string::npos);
  // A number past the last block answers the last block.
  EXPECT_EQ(Say(menu, "AMM_credits_99"), Say(menu, ("AMM_credits_" + std::to_string(blocks - 1)).c_str()));
}

// The menu hands the console to whoever picks up a controller: the house counts as not entered,
// player 0 is unmapped and mapped again automatically, and until then the viewer reads controller
// 0 without button filters.
TEST_F(MainMenuTest, TheMenuUnmapsPlayerOneAndTheViewerReadsTheFirstController) {
  EController pads[4];
  EController* savedPads[4];
  for (int i = 0; i < 4; ++i) {
    savedPads[i] = EControllerManager::_ctrlPads[i];
    EControllerManager::_ctrlPads[i] = &pads[i];
  }
  EControllerManager* savedManager = _pCtrlMan;
  EControllerManager manager;
  _pCtrlMan = &manager;
  manager.Init();
  manager.MapPlayerToController(0, 1);
  ASSERT_TRUE(manager.GetPlayerMapped(0));
  _globals.SetEnteredHouse(true);
  _app.SetAutoMap(false);
  m_viewer->SetUnmappedControllerRead(-1);
  m_viewer->SetUseButtonFilters(true);
  m_viewer->AllowControllerReading(false);
  {
    MainMenuTarget menu;
    EXPECT_FALSE(_globals.HasEnteredHouse());
    EXPECT_TRUE(_app.GetAutoMap());
    EXPECT_FALSE(manager.GetPlayerMapped(0));
    EXPECT_EQ(m_viewer->GetUnmappedControllerRead(), 0);
    EXPECT_FALSE(m_viewer->IsUseButtonFilters());
    EXPECT_TRUE(m_viewer->IsControllerReadingAllowed());
    EXPECT_EQ(menu.GetGameFontRef(), nullptr) << "the fixture has no font";
  }
  _app.SetAutoMap(false);
  _pCtrlMan = savedManager;
  for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = savedPads[i];
}

// The menu holds the game font while it lives and gives it back when it goes, so that visits to
// the menu leave the font's count where it was.
TEST_F(MainMenuTest, TheMenuHoldsTheGameFontWhileItLives) {
  const int status = WithHeldGameFont([](ERFont* ours) {
    for (int visit = 0; visit < 2; ++visit) {
      MainMenuTarget menu;
      EXPECT_EQ(menu.GetGameFontRef(), ours);
      EXPECT_EQ(ours->GetNumRefs(), 2);
    }
    EXPECT_EQ(ours->GetNumRefs(), 1);
  });
  EXPECT_EQ(status, 0);
}

TEST(KeySequenceManagerTest, AWrongPressStartsAgainAndTheSequenceCompletes) {
  KeySequenceManager keys;
  EXPECT_TRUE(keys.Completed());
  for (uint32_t mask : {8u, 8u, 4u}) keys.AddKey(mask);
  keys.Step(true, 8);
  keys.Step(false, 0);  // no press: no change
  keys.Step(true, 8);
  EXPECT_EQ(keys.GetProgress(), 2);
  keys.Step(true, 8 | 4);  // not exactly the mask
  EXPECT_EQ(keys.GetProgress(), 0);
  for (uint32_t raw : {8u, 8u, 4u}) keys.Step(true, raw);
  EXPECT_TRUE(keys.Completed());
}

}  // namespace
