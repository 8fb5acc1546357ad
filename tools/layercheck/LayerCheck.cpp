/*
 * Applies two rules to quoted includes, one on layers and one on library dependencies, and
 * searches the library graph for cycles. ParseModuleGraph fills a ModuleGraph from text, which
 * CheckIncludes and FindCycles then only read. Paths are compared as plain strings relative to the
 * source root, so a file's folder must be spelled exactly as in the graph. Both checks return
 * Problem values, which Format turns into lines of text.
 */
#include "tools/layercheck/LayerCheck.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace layercheck {
namespace {

// Lowest first; the first matching prefix decides, so ui/player/ precedes ui/.
struct LayerPrefix {
  const char* prefix;
  int layer;
};
constexpr LayerPrefix kLayerPrefixes[] = {
    {"platform/", 0}, {"base/", 1},  {"engine/", 2}, {"ui/player/", 3}, {"game/", 4},    {"ui/", 5},
    {"tools/", 6},    {"tests/", 6}, {"bench/", 6},  {"fuzz/", 6},      {"program/", 6},
};
constexpr const char* kLayerNames[] = {"platform", "base", "engine", "ui/player",
                                       "game",     "ui",   "top"};
// The highest index into kLayerNames, and the layer shared by the last five prefixes. A new layer
// needs this, the names and the prefix numbers changed together.
constexpr int kTopLayer = 6;

bool StartsWith(const std::string& text, const char* prefix) {
  // A text shorter than the prefix compares unequal, so "ui" does not start with "ui/".
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// "base/memory/QvHeap.h" gives "base/memory"; a path without a slash gives an empty folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The library a header or source belongs to: its own folder's, or none (tools/x/main/, program/).
std::string LibraryOf(const ModuleGraph& graph, const std::string& path) {
  // The folder must match exactly and parents are not tried: a library registered for tools/x does
  // not cover tools/x/main.
  const auto found = graph.libraryOfFolder.find(FolderOf(path));
  return found == graph.libraryOfFolder.end() ? std::string() : found->second;
}

// Every library reachable from the given ones (themselves included).
std::set<std::string> Reachable(const ModuleGraph& graph, const std::vector<std::string>& from) {
  std::set<std::string> seen;
  std::vector<std::string> stack(from.begin(), from.end());
  while (!stack.empty()) {
    const std::string name = stack.back();
    stack.pop_back();
    // A name can be pushed several times before it is handled. Skipping repeats here also makes
    // the walk end when the libraries form a cycle.
    if (!seen.insert(name).second) continue;
    const auto deps = graph.deps.find(name);
    if (deps == graph.deps.end()) continue;
    for (const std::string& dep : deps->second) stack.push_back(dep);
  }
  return seen;
}

// The quoted includes of a text: (line, path).
std::vector<std::pair<int, std::string>> QuotedIncludes(const std::string& text) {
  std::vector<std::pair<int, std::string>> includes;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Blanks are allowed before and after the '#', so "  #  include \"a.h\"" gives the path a.h.
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') continue;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) continue;
    const size_t open = line.find('"', at + 7);
    // An include in angle brackets with no quote on its line is dropped here.
    if (open == std::string::npos) continue;
    const size_t close = line.find('"', open + 1);
    if (close == std::string::npos) continue;
    includes.emplace_back(number, line.substr(open + 1, close - open - 1));
  }
  return includes;
}

}  // namespace

// Returns the layer of the first prefix that matches, so "ui/player/Kel.h" is 3 and
// "ui/targets/SaveGameTarget.h" is 5.
int LayerOf(const std::string& path) {
  for (const LayerPrefix& entry : kLayerPrefixes) {
    if (StartsWith(path, entry.prefix)) return entry.layer;
  }
  return -1;
}

// Cuts each prefix at its first slash. Both "ui/player/" and "ui/" give "ui", which is kept once,
// at the earlier place; a caller that scans these folders would otherwise visit ui twice.
std::vector<std::string> LayerFolders() {
  std::vector<std::string> folders;
  for (const LayerPrefix& entry : kLayerPrefixes) {
    const std::string top =
        std::string(entry.prefix).substr(0, std::string(entry.prefix).find('/'));
    if (std::find(folders.begin(), folders.end(), top) == folders.end()) folders.push_back(top);
  }
  return folders;
}

const char* LayerName(int layer) {
  return layer >= 0 && layer <= kTopLayer ? kLayerNames[layer] : "outside the layers";
}

// Looks at the file name alone, so a folder called tests/ does not make its files test code. The
// search for "Test" is case-sensitive.
bool IsTestFile(const std::string& path) {
  const std::string name = FileNameOf(path);
  if (name.size() > 9 && name.compare(name.size() - 9, 9, "_test.cpp") == 0) return true;
  return name.find("Test") != std::string::npos;
}

// Adds to *graph without clearing it, and on failure leaves what the earlier lines added. A
// library may have several folders, one per line; if a folder is named twice, the later line wins.
bool ParseModuleGraph(const std::string& text, ModuleGraph* graph, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank lines are counted too, so the number in a message matches the text.
    ++number;
    std::istringstream words(line);
    std::string kind, name, word;
    if (!(words >> kind)) continue;  // blank line
    if (!(words >> name)) {
      *error = "line " + std::to_string(number) + ": '" + kind + "' without a name";
      return false;
    }
    std::vector<std::string> values;
    while (words >> word) values.push_back(word);
    if (kind == "library") {
      if (values.size() != 1) {
        *error = "line " + std::to_string(number) + ": a library line names one folder";
        return false;
      }
      graph->libraryOfFolder[values[0]] = name;
      // FindCycles takes the keys of deps as the project's own libraries, so the entry has to
      // exist even when its list is empty.
      graph->deps[name];  // the library exists even without dependencies
    } else if (kind == "deps") {
      // Repeated lines for one name add up: "deps base plat" and later "deps base engine" give
      // base both.
      auto& deps = graph->deps[name];
      deps.insert(deps.end(), values.begin(), values.end());
    } else if (kind == "testdeps") {
      auto& deps = graph->testDeps[name];
      deps.insert(deps.end(), values.begin(), values.end());
    } else {
      *error = "line " + std::to_string(number) + ": unknown kind '" + kind + "'";
      return false;
    }
  }
  return true;
}

// For each file the set of reachable libraries is built once, then every quoted include is tested
// first against the layers and then against that set. Problems come out in the order of the files
// and, within a file, of its lines.
std::vector<Problem> CheckIncludes(const ModuleGraph& graph, const std::vector<SourceFile>& files) {
  std::vector<Problem> problems;
  for (const SourceFile& file : files) {
    const int layer = LayerOf(file.path);
    if (layer < 0) continue;
    const bool test = IsTestFile(file.path);
    const std::string library = LibraryOf(graph, file.path);
    std::set<std::string> allowed;
    // A file whose folder has no library gets the layer check only.
    if (!library.empty()) {
      std::vector<std::string> roots = {library};
      if (test) {
        // Test dependencies are looked up by folder, not by library, so they serve only the tests
        // beside them. As roots they also bring in everything they depend on.
        const auto extra = graph.testDeps.find(FolderOf(file.path));
        if (extra != graph.testDeps.end())
          roots.insert(roots.end(), extra->second.begin(), extra->second.end());
      }
      allowed = Reachable(graph, roots);
    }
    for (const auto& [line, target] : QuotedIncludes(file.text)) {
      const int targetLayer = LayerOf(target);
      if (targetLayer < 0) continue;  // a header of the folder itself or of the system
      // This lifts the layer rule only. The writer's library must still be reachable, which for an
      // engine test takes a testdeps line.
      const bool testWriter = test && StartsWith(target, "tools/");
      if (targetLayer > layer && !testWriter) {
        problems.push_back({file.path, line,
                            "includes \"" + target + "\" from the higher layer " +
                                LayerName(targetLayer) + " (this file is in the " +
                                LayerName(layer) + " layer)"});
        // An upward include is reported once, without a second message about its library.
        continue;
      }
      if (library.empty()) continue;
      const std::string targetLibrary = LibraryOf(graph, target);
      // A target in a folder without a library has nothing to be checked against.
      if (targetLibrary.empty() || allowed.count(targetLibrary)) continue;
      problems.push_back({file.path, line,
                          "includes \"" + target + "\" of library " + targetLibrary + ", which " +
                              (test ? "neither " + library + " nor this folder's tests depend on"
                                    : library + " does not depend on")});
    }
  }
  return problems;
}

// Depth-first search that keeps the libraries being visited in path. A dependency that is already
// on the path closes a cycle, which is the part of the path from that library on. With base ->
// engine -> base, visiting engine finds base at the start of the path and gives "base -> engine ->
// base".
std::vector<Problem> FindCycles(const ModuleGraph& graph) {
  std::vector<Problem> problems;
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  // A std::function, because the lambda has to call itself by name.
  std::function<void(const std::string&)> visit = [&](const std::string& name) {
    state[name] = 1;
    path.push_back(name);
    const auto deps = graph.deps.find(name);
    if (deps != graph.deps.end()) {
      for (const std::string& dep : deps->second) {
        if (!graph.deps.count(dep)) continue;  // not one of ours
        if (state[dep] == 1) {
          const auto start = std::find(path.begin(), path.end(), dep);
          std::string text;
          for (auto it = start; it != path.end(); ++it) text += *it + " -> ";
          // A cycle has no source line, so line stays 0 and Format leaves the number out.
          problems.push_back({dep, 0, "library cycle: " + text + dep});
        } else if (state[dep] == 0) {
          visit(dep);
        }
      }
    }
    // Leaving the path and becoming done go together: state 1 must mean that the name is in path,
    // or the search for the cycle's start would fail.
    path.pop_back();
    state[name] = 2;
  };
  // The map is walked in name order, so the same graph gives the same messages each time.
  for (const auto& [name, deps] : graph.deps) {
    if (state[name] == 0) visit(name);
  }
  return problems;
}

std::string Format(const Problem& problem) {
  if (problem.line > 0)
    return problem.file + ":" + std::to_string(problem.line) + ": " + problem.message;
  return problem.file + ": " + problem.message;
}

}  // namespace layercheck
