// Test fixture of the on-screen keyboard and its launcher: the screen manager and the router (no
// movie is needed: the keyboard's screen requests go nowhere), the key labels and texts in the
// language table, a recording audio device with the keyboard's sounds resident, and a recorder of
// the completion command.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "base/memory/HeapLayout.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/EResourceManager.h"
#include "engine/utility/Localization.h"
#include "game/statemachine/StateMachineFlow.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "ui/core/CURTarget.h"
#include "ui/core/UI2D.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIAudioTestBits.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"

// Records the values the movie, or a keyboard, sets under one name.
class KeyboardTestRecorder : public UIObjectBase {
 public:
  explicit KeyboardTestRecorder(const char* name) {
    BindDefaultFunctors();
    m_name = "KeyboardTestRecorder";
    UIObjectBaseInit();
    InstallSetVariableCommand(name);
  }
  ~KeyboardTestRecorder() override { UIObjectBaseClean(); }
  void SetVariable(const char*, const char* value) override {
    values.push_back(value ? value : "");
  }
  std::vector<std::string> values;
};

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    UIAUDIO::Shutdown();
    for (const char* sound : {"UI_SELECT", "UI_BACK", "UI_ERROR"}) {
      m_samples.Add(EResourceManager::CalcId(sound, true));
    }
    LanguageFileWriter writer;
    // Keyboard 0, row 0: the letters A and B, a space, a word and eight single letters.
    const char* const row0[] = {"A", "B", " ", "The", "C", "D", "E", "F", "G", "H", "I", "J"};
    for (int key = 0; key < 12; ++key) writer.AddUIKey(KeyName(0, 0, key), row0[key]);
    // Keyboard 1, row 2: the excluded characters, a missing key, a word and two characters.
    const char* const row2[] = {"_", "<", ">", "$", "%", "/", "\xC2\xA2", "x", "", "ab", "1", "Z"};
    for (int key = 0; key < 12; ++key) {
      if (row2[key][0]) writer.AddUIKey(KeyName(1, 2, key), row2[key]);
    }
    writer.AddUIKey("kb_five", "FGHIJ")
        .AddUIKey("kb_title_first", "First name")
        .AddUIKey("k2y_enter_first_name", "Name the Tuk")
        .AddUIKey("default_player1_first_name", "Tuk");
    const std::vector<uint8_t> texts = writer.TextBody();
    const std::vector<uint8_t> keys = writer.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
    m_router = new UIRouter();
    m_screens = new UIScreenManager();
    m_savedLanguage = _quickdataman.GetCurrentLanguage();
    m_savedState = StateMachineFlow::m_stateCurrent;
    m_savedRequest = StateMachineFlow::m_stateRequest;
  }
  void TearDown() override {
    delete m_screens;
    delete m_router;
    _quickdataman.SetCurrentLanguage(m_savedLanguage);
    StateMachineFlow::m_stateCurrent = m_savedState;
    StateMachineFlow::m_stateRequest = m_savedRequest;
    UIAUDIO::Shutdown();
    CURTarget::Shutdown();
    UI2D::Shutdown();
    localization::UnloadLanguageStrings();
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UIUpdateTable::Shutdown();
  }

  static std::string KeyName(int keyboard, int row, int key) {
    char name[16];
    std::snprintf(name, sizeof(name), "k2y_%d%d%02d", keyboard, row, key);
    return name;
  }
  static void Set(const char* name, const char* value = "1") {
    SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
  }
  static std::string Ask(const char* name) {
    char* answer = GetVariableCommandTable::Instance()->ExecuteCommand(name, name);
    if (!answer) return "(null)";
    std::string text = answer;
    TuksKelFreeFunc(answer);
    return text;
  }
  static std::string Text(const char* name) {
    unsigned short* answer = GetLocalizableCommandTable::Instance()->ExecuteCommand(name, name);
    if (!answer) return "(null)";
    std::string text = Narrow(answer);
    TuksKelFreeFunc(answer);
    return text;
  }
  static std::string Narrow(const unsigned short* text) {
    std::string out;
    for (; text && *text; ++text) out += char(*text);
    return out;
  }
  // The sounds started since the last call, by name.
  std::vector<std::string> TakeSounds() {
    std::vector<std::string> names;
    const std::vector<std::string> binds = m_audio.Events("bind");
    for (size_t i = m_soundsSeen; i < binds.size(); ++i) {
      const uint32_t id = uint32_t(std::stoul(binds[i].substr(binds[i].find(':') + 1)));
      std::string name = "?";
      for (const char* sound : {"UI_SELECT", "UI_BACK", "UI_ERROR"}) {
        if (EResourceManager::CalcId(sound, true) == id) name = sound;
      }
      names.push_back(name);
    }
    m_soundsSeen = binds.size();
    return names;
  }

  UIRecordingAudio m_audio;
  UITestSamples m_samples;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
  size_t m_soundsSeen = 0;
  int m_savedLanguage = 0;
  int32_t m_savedState = 0;
  int32_t m_savedRequest = 0;
};
