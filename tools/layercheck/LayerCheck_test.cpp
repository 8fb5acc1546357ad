/*
 * Checks the layer rules, the include check, the cycle search and the graph parser on small
 * projects held in strings, with no files on disk. Most tests start from kGraph, parsed by
 * Graph(), and compare the resulting problems as formatted lines or by their fields. Several cases
 * depend on which libraries kGraph links, so a change to it can alter what those tests prove.
 */
#include "tools/layercheck/LayerCheck.h"

#include <gtest/gtest.h>

namespace layercheck {
namespace {

// A small project: an engine library over a base library, a game library over the engine, and a
// writer in tools/.
constexpr const char* kGraph =
    "library plat platform/os\n"
    "deps plat\n"
    "library base base\n"
    "library base base/memory\n"
    "deps base plat\n"
    "library engine engine/core\n"
    "deps engine base\n"
    "testdeps engine/core writers\n"
    "library game game/app\n"
    "deps game engine\n"
    "library writers tools/writers\n"
    "deps writers\n";

// The extra lines are parsed after kGraph, so a "deps" line for a known library adds to its list
// and does not replace it.
ModuleGraph Graph(const std::string& extra = "") {
  ModuleGraph graph;
  std::string error;
  EXPECT_TRUE(ParseModuleGraph(std::string(kGraph) + extra, &graph, &error)) << error;
  return graph;
}

// Formatting the problems lets a test compare file, line and message in one string.
std::vector<std::string> Messages(const std::vector<Problem>& problems) {
  std::vector<std::string> lines;
  for (const Problem& problem : problems) lines.push_back(Format(problem));
  return lines;
}

TEST(LayerCheckTest, LayersFollowThePathPrefix) {
  const struct {
    const char* path;
    int layer;
  } cases[] = {
      {"platform/gx/GXGpu.cpp", 0},
      {"base/memory/QvHeap.h", 1},
      {"engine/ngc/EventThread.cpp", 2},
      {"ui/player/Kel.h", 3},
      {"game/app/QTimer.h", 4},
      {"ui/targets/SaveGameTarget.h", 5},
      {"tools/resindex/ByteWriter.h", 6},
      {"program/HostMain.cpp", 6},
      {"gtest/gtest.h", -1},
      {"EventThread.h", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.layer, LayerOf(c.path)) << c.path;
  // "ui" comes before "game" because ui/player/ is a lower layer than game/, and the later ui/
  // entry adds nothing.
  EXPECT_EQ((std::vector<std::string>{"platform", "base", "engine", "ui", "game", "tools", "tests",
                                      "bench", "fuzz", "program"}),
            LayerFolders());
  EXPECT_TRUE(IsTestFile("engine/core/EApp_test.cpp"));
  EXPECT_TRUE(IsTestFile("engine/resource/ResourceTestSupport.h"));
  EXPECT_FALSE(IsTestFile("engine/core/EApp.cpp"));
}

TEST(LayerCheckTest, AnUpwardIncludeIsReportedWithFileAndLine) {
  const std::vector<SourceFile> files = {
      {"engine/core/EControllerManager.cpp",
       "#include \"engine/core/EControllerManager.h\"\n\n#include \"base/memory/QvHeap.h\"\n"
       "#include \"game/app/QTimer.h\"\n"},
      {"game/app/QTimer.h", "#pragma once\n#include \"engine/core/EClock.h\"\n"},
  };
  const std::vector<std::string> messages = Messages(CheckIncludes(Graph(), files));
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(
      "engine/core/EControllerManager.cpp:4: includes \"game/app/QTimer.h\" from the higher layer "
      "game "
      "(this file is in the engine layer)",
      messages[0]);
}

// The first two files pass for two reasons together: their names mark them as test code, and the
// testdeps line for engine/core adds the writers library. The third has the same include in
// ordinary code, with odd spacing that must still be parsed. The fourth shows that the exception
// covers tools/ only, as a test including game/ is still reported.
TEST(LayerCheckTest, TestsMayUseTheWritersButCodeMayNot) {
  const std::vector<SourceFile> files = {
      {"engine/core/EApp_test.cpp", "#include \"tools/writers/ByteWriter.h\"\n"},
      {"engine/core/ResourceTestSupport.h", "#include \"tools/writers/ByteWriter.h\"\n"},
      {"engine/core/EApp.cpp", "  #  include \"tools/writers/ByteWriter.h\"  // stray\n"},
      {"engine/core/EApp2_test.cpp", "#include \"game/app/QTimer.h\"\n"},
  };
  const std::vector<Problem> problems = CheckIncludes(Graph(), files);
  ASSERT_EQ(2u, problems.size());
  EXPECT_EQ("engine/core/EApp.cpp", problems[0].file);
  EXPECT_EQ(1, problems[0].line);
  EXPECT_EQ("engine/core/EApp2_test.cpp", problems[1].file);
}

// platform/vi and platform/os share layer 0, so the layer rule has no objection and the library
// rule must catch the include. The video library depends on plat, but that gives plat no right to
// use video. The includes in base/memory also show two folders belonging to one library.
TEST(LayerCheckTest, AnIncludeNeedsTheLibraryAmongTheDependencies) {
  // platform/os is below base, so engine reaches it through base; a library of the same layer that
  // nobody named is not reachable.
  const std::vector<SourceFile> files = {
      {"engine/core/EEngine.cpp",
       "#include \"platform/os/os.h\"\n#include \"base/memory/QvHeap.h\"\n"},
      {"base/memory/QvHeap.cpp",
       "#include \"base/Strings.h\"\n#include \"base/memory/QvHeap.h\"\n"},
      {"platform/os/OSThread.cpp", "#include \"platform/vi/vi.h\"\n"},
  };
  const std::vector<std::string> messages =
      Messages(CheckIncludes(Graph("library video platform/vi\ndeps video plat\n"), files));
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(
      "platform/os/OSThread.cpp:1: includes \"platform/vi/vi.h\" of library video, which plat does "
      "not "
      "depend on",
      messages[0]);
}

// The added line closes a loop between base and engine. The search starts from base, the first
// name in the map's order, so the message starts there too.
TEST(LayerCheckTest, LibraryCyclesAreFoundOnce) {
  EXPECT_TRUE(FindCycles(Graph()).empty());
  const std::vector<std::string> messages = Messages(FindCycles(Graph("deps base engine\n")));
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ("base: library cycle: base -> engine -> base", messages[0]);
  // System libraries named as dependencies are not part of the graph.
  EXPECT_TRUE(FindCycles(Graph("deps engine PNG::PNG z\n")).empty());
}

// In order: no name, no folder, two folders, and an unknown kind. The last has a name, so that it
// gets past the name check and fails on its kind.
TEST(LayerCheckTest, MalformedGraphLinesAreRejected) {
  const char* cases[] = {"library\n", "library base\n", "library base a b\n", "unknown base x\n"};
  for (const char* text : cases) {
    ModuleGraph graph;
    std::string error;
    EXPECT_FALSE(ParseModuleGraph(text, &graph, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace layercheck
