// Test fixture of the load and save screens: the console's internal memory in a folder of its own
// with the banner and the three save files as a first run leaves them, a neighbourhood save file
// with a little data, the memory-device texts in the language table, a dialog service that keeps
// every message the screens spawn (and shows messages without options at the next frame, as the
// generic dialog does), a controller for player one, and runs under virtual time with the
// "Background" thread started.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/core/EClock.h"
#include "base/memory/HeapLayout.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/core/BackgroundImpl.h"
#include "engine/core/EControllerManager.h"
#include "engine/core/EEngine.h"
#include "engine/core/EngineTestSupport.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/ENgcClockMan.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "engine/ngc/EventThread.h"
#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/nand/NANDHost.h"
#include "platform/os/os.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "ui/core/UI2D.h"
#include "ui/core/UI3D.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIDialog.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/core/UIUserDrawCBTable.h"
#include "ui/core/stTRCParams.h"
#include "ui/host/KelViewer.h"
#include "ui/targets/SaveGameTarget.h"

// One message as a screen spawned it.
struct SaveLoadMessage {
  std::string body;
  std::string option0;
  std::string option1;
  int32_t options = 0;
  int32_t preselected = 0;
  int32_t cancelAllowed = 0;
  // Virtual milliseconds at the spawn.
  uint32_t at = 0;
};

// The generic dialog as the screens see it: keeps every spawn, and the record shown.
class SaveLoadDialogs : public DialogService {
 public:
  void SpawnDialog(UIDialog* d) override {
    SaveLoadMessage m{Narrow(d->bodyText.c_str()), Narrow(d->optionText0.c_str()),
                      Narrow(d->optionText1.c_str()), d->number_of_selections, d->preselected,
                      d->cancelAllowed, Now()};
    // A message with an empty body is never shown.
    if (m.body.empty()) return;
    messages.push_back(m);
    shown = d;
    appeared = false;
  }
  void HideDialog() override {
    ++hides;
    shown = nullptr;
    hiddenAt = Now();
  }
  void HideDialogCursor(bool hide) override { cursorHides += hide ? 1 : -1; }
  bool IsG2DActive() const override { return shown != nullptr; }
  // A shown message without options reports that it appeared (once).
  void Appear() {
    if (shown == nullptr || appeared || shown->number_of_selections != 0) return;
    appeared = true;
    shown->zeroInputCallback();
  }
  // The player answers the shown message (0 to 2 an option, 3 the cancel button).
  void Answer(int selection) {
    ASSERT_NE(shown, nullptr);
    UIDialog* d = shown;
    shown = nullptr;
    d->selectionCallback(selection);
  }
  const std::string& Last() const {
    static const std::string none = "(none)";
    return messages.empty() ? none : messages.back().body;
  }
  static std::string Narrow(const unsigned short* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out += char(*text);
    return out;
  }
  static uint32_t Now() { return uint32_t(OSTicksToMilliseconds(OSGetTime())); }

  std::vector<SaveLoadMessage> messages;
  UIDialog* shown = nullptr;
  bool appeared = false;
  int hides = 0;
  int cursorHides = 0;
  uint32_t hiddenAt = 0;
};

// The system message queue as the memory-device menu sees it: keeps every question.
class SaveLoadQuestions : public UIMessageQueueService {
 public:
  struct Question {
    std::string text;
    std::string button0;
    std::string button1;
    uint32_t selected;
    uint32_t priority;
    CBFunctor1<int> answer;
  };
  void ScreenToTopIfShowing(UIScreenID) override {}
  void SpawnDialog(const UI::stTRCParams& p) override {
    questions.push_back({SaveLoadDialogs::Narrow(p.windowTitle), SaveLoadDialogs::Narrow(p.btn0),
                         SaveLoadDialogs::Narrow(p.btn1), p.selected, p.priority,
                         p.selectionCallback});
  }
  std::vector<Question> questions;
};

// The console's internal memory that a test can take away: absent, every device query answers
// as a device that did not answer.
class SaveLoadRemovableCard : public EWiiMemoryCard {
 public:
  bool IsCardAvailable(MemoryDevice_t device) override {
    return !removed && EWiiMemoryCard::IsCardAvailable(device);
  }
  EMC_OpStatus IsCardFormated(MemoryDevice_t device, bool& formatted) override {
    if (silentQueries > 0) {
      --silentQueries;
      return EMC_OPSTATUS_FATAL;
    }
    const EMC_OpStatus status = EWiiMemoryCard::IsCardFormated(device, formatted);
    if (unformatted) formatted = false;
    return status;
  }
  EMC_OpStatus FormatCardS(MemoryDevice_t device) override {
    ++formats;
    if (formatFails) return EMC_OPSTATUS_FAILED;
    unformatted = false;
    return EWiiMemoryCard::FormatCardS(device);
  }
  bool removed = false;
  // The device reads as unformatted until a format that does not fail.
  bool unformatted = false;
  bool formatFails = false;
  int formats = 0;
  // The next formatted queries that answer -1.
  int silentQueries = 0;
};

class SaveLoadTest : public ::testing::Test {
 protected:
  // Every key the screens use, with a text that is the key in capitals-free form "[key]".
  static constexpr const char* kKeys[] = {
      "ngc_info_checkingdata_body", "ngc_info_deletingdata_body",
      "ngc_yesno_loadgame_confirm_memcard_body", "ngc_info_loadingdata_body",
      "ngc_ok_loadfailed_body", "ngc_ok_nosavedgame_body", "ngc_ok_wrongsavedgame_body",
      "ngc_ok_wrongdevice_body", "ngc_ok_damaged_body", "ngc_ok_corrupt_body",
      "ngc_ok_deviceremoved_body", "ngc_yesno_overwrite_body", "ngc_ok_nospace_body", "wii_nospace",
      "ngc_info_savingdata_body", "save_failed", "option_generic_no_save", "ngc_yesno_format_body",
      "ngc_yesno_formatconfirm_body", "ngc_info_formatting_body", "ngc_yesno_formatcancel_body",
      "ngc_ok_formatfailed_body", "ngc_ok_formatsuccess_body", "yes", "no", "ok", "retry", "cancel",
      "ngc_deletefile", "ngc_continue", "ngc_manage_memcard", "ps2_info_gameselect1",
      "ps2_info_gameselect2", "ps2_info_gameselect3", "ps2_info_gameselect_nosave1",
      "ps2_info_gameselect_nosave2", "ps2_info_gameselect_nosave3",
      "ngc_yesno_savebeforeruqexit_body", "ngc_yesno_savebeforequit_body",
      "ngc_yesno_nosavebeforequit_body"};

  void SetUp() override {
    InitHeapLayout();
    std::string pattern = ::testing::TempDir() + "saveload_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_base = pattern;
    m_savedRoot = NANDHostGetRoot();
    NANDHostSetRoot((m_base + "/home").c_str());
    NANDHostReset();
    NANDHostSetHomeLimits(4096, 32);
    m_savedCard = _pMemoryCard;
    _pMemoryCard = &m_card;
    ASSERT_TRUE(m_card.InitMemoryCard());
    m_card.SetLanguage(1);
    EWiiMemoryCard::ForgetExpectedBanner();
    m_disc.Write("banner_ENG.bin", std::vector<uint8_t>(4096, 0x42));
    SetNghResFile(&m_file);
    FillFile(1);
    _globals.LoadIntroRequirements();
    _gd.SetAuthorMode(false);
    LanguageFileWriter writer;
    for (const char* key : kKeys) writer.AddUIKey(key, (std::string("[") + key + "]").c_str());
    const auto texts = writer.TextBody();
    const auto keys = writer.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
    SetDialogService(&dialogs);
    SetUIMessageQueueService(&questions);
    m_savedNeighborhood = Globs::pNeighborhood;
    Globs::pNeighborhood = &m_town;
    m_savedSimulator = Globs::pSimulator;
    Globs::pSimulator = &m_simulator;
    for (int i = 0; i < 4; ++i) {
      m_savedPads[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &m_controllers[i];
    }
    m_savedManager = _pCtrlMan;
    _pCtrlMan = &m_manager;
    m_manager.Init();
    m_manager.MapPlayerToController(0, 0);
    m_savedViewer = _gpKelViewer;
    _gpKelViewer = &m_viewer;
    m_savedDt = _dt;
    _dt = 0.25f;
    UIDB::UIDBInit();
    UIDB::UIDBSetInt("MEM_source", 0);
    g_backgroundSaveInProgress = false;
  }
  void TearDown() override {
    _dt = m_savedDt;
    _gpKelViewer = m_savedViewer;
    _pCtrlMan = m_savedManager;
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_savedPads[i];
    Globs::pSimulator = m_savedSimulator;
    Globs::pNeighborhood = m_savedNeighborhood;
    g_backgroundSaveInProgress = false;
    UIDB::UIDBShutdown();
    SetDialogService(nullptr);
    SetUIMessageQueueService(nullptr);
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UI3D::Shutdown();
    UI2D::Shutdown();
    UIAUDIO::Shutdown();
    UIUpdateTable::Shutdown();
    UIDrawTable::Shutdown();
    UIUserDrawCBTable::Shutdown();
    localization::UnloadLanguageStrings();
    SetNghResFile(nullptr);
    EWiiMemoryCard::ForgetExpectedBanner();
    _pMemoryCard = m_savedCard;
    s_RequestedReset = kResetNone;
    NANDHostReset();
    NANDHostSetRoot(m_savedRoot.c_str());
    std::error_code ec;
    std::filesystem::remove_all(m_base, ec);
  }

  // The save file's resources: the neighbourhood as it stands, and the others' bytes made from
  // `seed`.
  void FillFile(int seed) {
    m_town.Save(&m_file, GetSaveFileVersion());
    for (const char* tag : {"TATT", "TUKI", "HOUS", "User", "Arry", "objt", "ObjM"}) {
      const uint32_t type = MakeReconTag(tag[0], tag[1], tag[2], tag[3]);
      Memory::HandleNode* handle = Memory::HAlloc_nodbg(AudioHeap(), 1500);
      auto* bytes = static_cast<uint8_t*>(Memory::HLock(handle));
      for (int i = 0; i < 1500; ++i) bytes[i] = uint8_t((i * 7 + seed * 31) ^ (i >> 3));
      m_file.Add(handle, type, 1, "", false);
    }
  }
  // The record whose bytes tell which game a slot holds: the house record, which a save of the
  // town leaves as it is (the town's own records are written anew by every save).
  static constexpr uint32_t kSeedRecord = MakeReconTag('H', 'O', 'U', 'S');
  // One byte of that record in the save file as it stands (what a load brought back).
  uint8_t SeedRecordByte(int at) {
    Memory::HandleNode* h = m_file.GetByID(kSeedRecord, 1, nullptr);
    return h == nullptr ? 0 : static_cast<const uint8_t*>(Memory::HLock(h))[at];
  }
  // The banner and the three save files as the first run leaves them.
  void PrepareDevice() {
    m_card.LoadExpectedNandBanner();
    ASSERT_EQ(m_card.CreateBannerFileS(), EMC_OPSTATUS_SUCCESS);
    const uint32_t size = MemoryCardCache::GetTotalSaveGameSize() + 40960;
    for (int slot = 0; slot < 3; ++slot)
      ASSERT_EQ(m_card.CreateFileS(NghResFile::s_saveFileName, {2, MemorySaveNum_t(slot)}, size),
                EMC_OPSTATUS_SUCCESS);
  }
  // The current file saved into the slot, as an earlier game left it.
  void SaveTo(int slot, int seed) {
    m_file.FlushAllData();
    FillFile(seed);
    ASSERT_EQ(TuksMemCardWrap::SaveGame({2, MemorySaveNum_t(slot)}, false), 1) << slot;
  }
  // Whether two sets of files hold the same names and bytes (without printing the bytes).
  static ::testing::AssertionResult SameFiles(
      const std::map<std::string, std::vector<uint8_t>>& a,
      const std::map<std::string, std::vector<uint8_t>>& b) {
    std::string names;
    for (const auto& [name, bytes] : a) {
      auto it = b.find(name);
      if (it == b.end() || it->second != bytes) names += " " + name;
    }
    for (const auto& [name, bytes] : b)
      if (a.find(name) == a.end()) names += " " + name;
    if (names.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "files differ:" << names;
  }
  // Every file of the home folder with its bytes.
  std::map<std::string, std::vector<uint8_t>> HomeFiles() const {
    std::map<std::string, std::vector<uint8_t>> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_base + "/home", ec)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().filename().string()] =
          std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }
  // The body under virtual time with the background thread, the system clock running.
  void Run(const std::function<void()>& body) {
    const int status = enginetest::RunVirtual([&] {
      EClockMan* savedClock = _pClockMan;
      _pClockMan = &_ngcClockMan;
      _sysclock.Start();
      ASSERT_TRUE(_background.Init());
      body();
      _background.Shutdown();
      _pClockMan = savedClock;
    });
    EXPECT_EQ(status, 0);
  }
  // One frame of a screen: its update, then the dialog shows what was spawned.
  template <class Screen>
  void Frame(Screen& screen) {
    screen.Update();
    dialogs.Appear();
  }
  template <class Screen>
  void Frames(Screen& screen, int count) {
    for (int i = 0; i < count; ++i) Frame(screen);
  }
  // Frames until the screen has a result or the message is up (at most `limit`).
  template <class Screen>
  int FramesUntil(Screen& screen, const std::string& body, int limit = 200) {
    int frames = 0;
    while (frames < limit && screen.GetResult() == 0 &&
           !(dialogs.shown != nullptr && dialogs.Last() == body)) {
      Frame(screen);
      ++frames;
    }
    return frames;
  }
  static std::string Text(const char* key) { return std::string("[") + key + "]"; }

  std::string m_base;
  std::string m_savedRoot;
  EMemoryCard* m_savedCard = nullptr;
  SaveLoadRemovableCard m_card;
  DVDTestDisc m_disc;
  NghResFile m_file;
  // The catalogue whose type attributes every save of the town writes.
  ObjectFolder m_folder;
  Neighborhood m_town;
  Neighborhood* m_savedNeighborhood = nullptr;
  cSimulator m_simulator;
  cSimulator* m_savedSimulator = nullptr;
  SaveLoadDialogs dialogs;
  SaveLoadQuestions questions;
  EControllerManager m_manager;
  EController m_controllers[4];
  EController* m_savedPads[4] = {};
  EControllerManager* m_savedManager = nullptr;
  KelViewer m_viewer;
  KelViewer* m_savedViewer = nullptr;
  float m_savedDt = 0.0f;
};
