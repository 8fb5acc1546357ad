// layercheck <source root> <modules.txt>: checks every include of the source tree against the
// layers and the libraries the build defines, and the libraries for cycles. Prints one line per
// problem, "file:line: message", and exits with 1 if there is any.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/layercheck/LayerCheck.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file unchanged, in binary mode. False means it could not be opened; an empty
// file gives an empty text and true.
bool ReadFile(const fs::path& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return true;
}

bool IsSource(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".inc";
}

}  // namespace

// Exit codes keep two outcomes apart: 1 means the check ran and found problems, 2 means it could
// not run because of bad arguments, an unreadable file or a malformed graph.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: layercheck <source root> <modules.txt>\n");
    return 2;
  }
  const fs::path root = argv[1];
  std::string graphText, error;
  if (!ReadFile(argv[2], &graphText)) {
    std::fprintf(stderr, "layercheck: cannot read %s\n", argv[2]);
    return 2;
  }
  layercheck::ModuleGraph graph;
  if (!layercheck::ParseModuleGraph(graphText, &graph, &error)) {
    std::fprintf(stderr, "layercheck: %s: %s\n", argv[2], error.c_str());
    return 2;
  }
  std::vector<layercheck::SourceFile> files;
  for (const std::string& top : layercheck::LayerFolders()) {
    // A layer folder may be absent from the tree; the iterator below would throw on a missing
    // directory.
    if (!fs::is_directory(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      layercheck::SourceFile file;
      // Relative to the root and with '/' on every platform, since the layer prefixes and the
      // graph's folders are compared with it as text.
      file.path = fs::relative(entry.path(), root).generic_string();
      if (!ReadFile(entry.path(), &file.text)) {
        std::fprintf(stderr, "layercheck: cannot read %s\n", file.path.c_str());
        return 2;
      }
      files.push_back(std::move(file));
    }
  }
  // Directory iteration has no fixed order, so sorting keeps the output the same from run to run.
  std::sort(files.begin(), files.end(),
            [](const layercheck::SourceFile& a, const layercheck::SourceFile& b) {
              return a.path < b.path;
            });
  std::vector<layercheck::Problem> problems = layercheck::CheckIncludes(graph, files);
  const std::vector<layercheck::Problem> cycles = layercheck::FindCycles(graph);
  problems.insert(problems.end(), cycles.begin(), cycles.end());
  for (const layercheck::Problem& problem : problems)
    std::printf("%s\n", layercheck::Format(problem).c_str());
  // The summary is printed even when there are no problems. The library count is the number of
  // deps entries.
  std::printf("layercheck: %zu files, %zu libraries, %zu problems\n", files.size(),
              graph.deps.size(), problems.size());
  return problems.empty() ? 0 : 1;
}
