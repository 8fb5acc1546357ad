// Test fixture of the UI tests that watch what the game asks of the root movie: a UI viewer with a
// root movie whose "cmdProc" reports every call back to the game as the extern variable "tuk_cmd",
// its verb and arguments joined by "|" (arguments not given are left out), and the log of those
// reports. The cursor's functions ("cursorVisible", "cursorHilite", "cursorSetAlpha") report their
// name and one argument the same way, and the list screens' refresh functions
// ("Engine_updateMenuLvl1_Flash", "Engine_updateMenuType_Flash") their name.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelUserFunctions.h"

// Movie bundles made of assembled movies, there at once.
class UIRootMovieBundles : public KelAuxMovieBundles {
 public:
  struct Bundle : KelAuxMovieBundle {
    std::map<std::string, std::vector<uint8_t>> entries;
    bool GetDataSection(const char* entry, uint8_t** data, uint32_t* size) override {
      auto it = entries.find(entry);
      if (it == entries.end()) return false;
      *data = it->second.data();
      *size = uint32_t(it->second.size());
      return true;
    }
  };
  void Add(const std::string& base, const std::string& source) {
    const KelMovieOutput movie = KelAssembleMovie(source);
    ASSERT_EQ(movie.error, "") << base;
    m_bundles[base].entries[base + ".kel"] = movie.image;
    m_bundles[base].entries[base + ".const"] = movie.constants;
  }
  void AddRefAsync(const char*) override {}
  KelAuxMovieBundle* GetRef(const char* base) override {
    auto it = m_bundles.find(base);
    return it == m_bundles.end() ? nullptr : &it->second;
  }
  void DelRef(KelAuxMovieBundle*) override {}
  std::map<std::string, Bundle> m_bundles;
};

// Appends "|" and the argument held in the named variable, unless it is undefined.
#define UI_ROOT_MOVIE_APPEND_ARGUMENT(arg) \
  "        PushStringGetVar \"" arg        \
  "\"\n"                                   \
  "        TypeOf\n"                       \
  "        Push str:\"undefined\"\n"       \
  "        Equals2\n"                      \
  "        BranchIfTrue skip_" arg         \
  "\n"                                     \
  "        PushStringGetVar \"line\"\n"    \
  "        Push str:\"|\"\n"               \
  "        StringAdd\n"                    \
  "        PushStringGetVar \"" arg        \
  "\"\n"                                   \
  "        StringAdd\n"                    \
  "        Push str:\"line\"\n"            \
  "        StackSwap\n"                    \
  "        SetVariable\n"                  \
  "      skip_" arg ":\n"

// A function of one argument that reports its name and the argument.
#define UI_ROOT_MOVIE_REPORT_ONE(function)          \
  "      DefineFunction \"" function "\" a\n"      \
  "        PushStringGetVar \"extern\"\n"           \
  "        Push str:\"tuk_cmd\"\n"                  \
  "        Push str:\"" function "|\"\n"            \
  "        PushStringGetVar \"a\"\n"                \
  "        StringAdd\n"                              \
  "        SetMember\n"                              \
  "      EndFunction\n"

// A function without arguments that reports its name.
#define UI_ROOT_MOVIE_REPORT_NONE(function)         \
  "      DefineFunction \"" function "\"\n"        \
  "        PushStringGetVar \"extern\"\n"           \
  "        Push str:\"tuk_cmd\"\n"                  \
  "        Push str:\"" function "\"\n"             \
  "        SetMember\n"                              \
  "      EndFunction\n"

// Runs the UI's frames as the game does: finished asynchronous loads, the updates before the
// movies, one 33 ms step of every movie, the updates after them.
inline void UIRootMovieFrames(int count) {
  for (int i = 0; i < count; ++i) {
    KelAuxCheckFlashLoadingForBeingDone();
    UIUpdateTable::Instance()->ExecuteUpdatesPreFlash();
    KelUpdate(33, -1);
    UIUpdateTable::Instance()->ExecuteUpdatesPostFlash();
  }
}

// A variable of the clip "_root.<path>" as text; "(none)" when there is no such clip or variable.
inline std::string UIRootMovieVariable(const std::string& name) {
  KelCIH* root = KelLevelClip(0);
  if (root == nullptr) return "(none)";
  const std::string full = "_root." + name;
  const QvStringC path(full.c_str());
  KelValue* value = gKelActionInterpreter.getVariable(root, nullptr, &path);
  if (value == nullptr || value->isUndefined()) return "(none)";
  QvStringC text;
  value->toString(text);
  return text.c_str();
}

inline constexpr const char* kUIRootMovie =
    "movie period:10\n"
    "timeline\n"
    "  frame\n"
    "    action\n"
    "      DefineFunction \"cmdProc\" verb a b c\n"
    "        Push str:\"line\"\n"
    "        PushStringGetVar \"verb\"\n"
    "        SetVariable\n" UI_ROOT_MOVIE_APPEND_ARGUMENT("a") UI_ROOT_MOVIE_APPEND_ARGUMENT("b")
        UI_ROOT_MOVIE_APPEND_ARGUMENT("c")
    "        PushStringGetVar \"extern\"\n"
    "        Push str:\"tuk_cmd\"\n"
    "        PushStringGetVar \"line\"\n"
    "        SetMember\n"
    "      EndFunction\n"
    UI_ROOT_MOVIE_REPORT_ONE("cursorVisible") UI_ROOT_MOVIE_REPORT_ONE("cursorHilite")
        UI_ROOT_MOVIE_REPORT_ONE("cursorSetAlpha")
            UI_ROOT_MOVIE_REPORT_NONE("Engine_updateMenuLvl1_Flash")
                UI_ROOT_MOVIE_REPORT_NONE("Engine_updateMenuType_Flash")
    "    end\n"
    "  frame\n"
    "end\n";

#undef UI_ROOT_MOVIE_APPEND_ARGUMENT
#undef UI_ROOT_MOVIE_REPORT_ONE
#undef UI_ROOT_MOVIE_REPORT_NONE

// The viewer's receiver of extern variables: keeps the root movie's command reports.
class UIRootMovieLog : public UIObjectBase {
 public:
  void SetVariable(const char* name, const char* value) override {
    if (std::string(name) == "tuk_cmd") calls.push_back(value);
  }
  std::vector<std::string> calls;
};

class UIRootMovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_viewer->Init(&m_log);
    m_bundles.Add("tuk_root", kUIRootMovie);
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("tuk_root", false);
    // The load completes, the movie is attached and its first frame defines "cmdProc".
    for (int i = 0; i < 3; ++i) m_viewer->UpdateAll();
    ASSERT_NE(KelGetAnimationTarget(), nullptr);
  }
  void TearDown() override {
    delete m_viewer;
    _gpKelViewer = nullptr;
    UIUpdateTable::Shutdown();
    gKelFuncs = m_savedTable;
  }
  // The root movie's reports since the last call.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls;
    calls.swap(m_log.calls);
    return calls;
  }

  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  UIRootMovieLog m_log;
  KelViewer* m_viewer = nullptr;
};
