// Checks the project's structure: every include points to the including file's own layer or a lower
// one, and to a library that the including library depends on; the libraries form no cycle.
//
// Layers, lowest first: platform/, base/, engine/, ui/player/, game/, the rest of ui/, then tools/,
// tests/, bench/, fuzz/ and program/. Test code (*_test.cpp, and headers or sources whose file name
// holds "Test", which only tests include) may also include the writers in tools/.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace layercheck {

// The layer of a path relative to the repository root, or -1 for a path outside the layers.
int LayerOf(const std::string& path);
// The top-level folders that hold the layers, in order ("platform", "base", ...).
std::vector<std::string> LayerFolders();
// The layer's name, for messages.
const char* LayerName(int layer);
// Whether the path is test code.
bool IsTestFile(const std::string& path);

// The libraries as the build defines them (the modules.txt file the build writes).
struct ModuleGraph {
  std::map<std::string, std::string> libraryOfFolder;        // folder -> library
  std::map<std::string, std::vector<std::string>> deps;      // library -> libraries it names
  std::map<std::string, std::vector<std::string>> testDeps;  // folder -> what its tests add
};

// Parses the lines "library <name> <folder>", "deps <name> <dep>...", "testdeps <folder> <dep>...".
// Names that are not libraries of the project (system libraries) are kept and ignored later. False
// with a message in *error on a malformed line.
bool ParseModuleGraph(const std::string& text, ModuleGraph* graph, std::string* error);

struct SourceFile {
  std::string path;  // relative to the repository root, with '/'
  std::string text;
};

struct Problem {
  std::string file;  // relative path, or the library for a cycle
  int line = 0;      // 1-based; 0 when the problem has no line
  std::string message;
};

// Every include that points to a higher layer or to a library outside the including library's
// dependencies (direct or indirect).
std::vector<Problem> CheckIncludes(const ModuleGraph& graph, const std::vector<SourceFile>& files);
// Every cycle among the libraries, each reported once as "a -> b -> ... -> a".
std::vector<Problem> FindCycles(const ModuleGraph& graph);

// "file:line: message" (or "file: message").
std::string Format(const Problem& problem);

}  // namespace layercheck
