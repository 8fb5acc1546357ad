// Test fixture of the message and dialog screens: the root movie with the screen manager, the
// button texts in the language table, a simulator to pause, and the movie's side of the screens
// played from what the game sends to the root movie. After every frame the movie side answers the
// root movie's reports the way the screens' movies do: a loaded "TRC" screen reads "TRC_exists" and
// sets "pvn7_trc_window_ready", a launched "G2D" widget screen reads "G2D_exists" and sets
// "G2D_loaded",
// each "Tween" block sets its callback name, and each removed screen is reported back through
// "USM_screen_unloaded".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "base/memory/FPHeap.h"
#include "engine/utility/Localization.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIScreenManager.h"

class DialogScreensTest : public UIRootMovieTest {
 protected:
  void SetUp() override {
    UIRootMovieTest::SetUp();
    LanguageFileWriter writer;
    writer.AddUIKey("DEF_yes", "Yes")
        .AddUIKey("DEF_no", "No")
        .AddUIKey("DEF_ok", "OK")
        .AddUIKey("DEF_continue", "Continue")
        .AddUIKey("DEF_cancel", "Cancel")
        .AddUIKey("trc_controller_disconnect", "Remote lost")
        .AddUIKey("trc_unknown_extension", "Unknown extension")
        .AddUIKey("trc_nunchuck_disconnect", "Nunchuk lost")
        .AddUIKey("trc_low_battery", "Battery low");
    const std::vector<uint8_t> texts = writer.TextBody();
    const std::vector<uint8_t> keys = writer.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
    m_savedSimulator = Globs::pSimulator;
    Globs::pSimulator = &m_simulator;
    m_screens = new UIScreenManager();
    TakeCalls();
  }
  void TearDown() override {
    delete m_screens;
    UI2D::Shutdown();
    Globs::pSimulator = m_savedSimulator;
    localization::UnloadLanguageStrings();
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UIRootMovieTest::TearDown();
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
    std::string text;
    for (const unsigned short* c = answer; *c; ++c) text += char(*c);
    TuksKelFreeFunc(answer);
    return text;
  }
  static std::string Narrow(const unsigned short* text) {
    std::string out;
    for (; text && *text; ++text) out += char(*text);
    return out;
  }
  static std::u16string Wide(const std::string& text) { return {text.begin(), text.end()}; }
  static const unsigned short* Units(const std::u16string& text) {
    return reinterpret_cast<const unsigned short*>(text.c_str());
  }

  // One frame: the UI update (targets, then the movie), then the movie's answers.
  void Frame() {
    m_viewer->UpdateAll();
    PlayMovieSide();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Answers the root movie's reports until nothing new is reported; every report is kept in
  // `sent`.
  void PlayMovieSide() {
    for (int round = 0; round < 20; ++round) {
      const std::vector<std::string> calls = TakeCalls();
      if (calls.empty()) return;
      for (const std::string& call : calls) {
        sent.push_back(call);
        Answer(call);
      }
    }
  }
  // The reports kept in `sent` that begin with the prefix.
  std::vector<std::string> Sent(const std::string& prefix) const {
    std::vector<std::string> matching;
    for (const std::string& call : sent) {
      if (call.compare(0, prefix.size(), prefix) == 0) matching.push_back(call);
    }
    return matching;
  }

  cSimulator m_simulator;
  cSimulator* m_savedSimulator = nullptr;
  UIScreenManager* m_screens = nullptr;
  std::vector<std::string> sent;
  // Screens whose removal the movie does not report (yet).
  std::vector<std::string> holdRemoval;

 private:
  void Answer(const std::string& call) {
    if (call == "LoadCustomScreen|TRC|0") {
      Ask("TRC_exists");
      Set("pvn7_trc_window_ready");
    } else if (call.compare(0, 26, "LoadWidget|<scr><scid>G2D<") == 0) {
      Ask("G2D_exists");
      Set("G2D_loaded");
    } else if (call.compare(0, 6, "Tween|") == 0) {
      const size_t open = call.find("<cb>");
      const size_t close = call.find("</cb>");
      if (open != std::string::npos && close != std::string::npos) {
        const std::string callback = call.substr(open + 4, close - open - 4);
        Set(callback.c_str());
      }
    } else if (call.compare(0, 13, "RemoveScreen|") == 0) {
      const std::string screen = call.substr(13);
      for (const std::string& held : holdRemoval) {
        if (held == screen) return;
      }
      Set("USM_screen_unloaded", screen.c_str());
    }
  }
};
