// Checks that the modules of the named folders of src/ include each other
// without a circle. A module is a .h/.cpp pair (table_model.h with
// table_model.cpp): a header that includes a second module whose source
// includes the first one back ties the two as firmly as two headers would,
// so the pair is one node. An include of "y.h" is an edge from the
// including file's module to the module it names, looked up as the compiler
// does: beside the including file first, then from the top of the tree
// ("x/y.h" is src/x/y.h), and no edge when neither file exists. An include
// in angle brackets, <x/y.h>, is looked up from the top of the tree only:
// one that names a header of ours is an edge like a quoted one, and one the
// tree does not hold (<vector>, <QtWidgets/QWidget>) is none.
//
// Usage: check_include_circles SRC FOLDER...   e.g. src language shell diagram/qt
//        check_include_circles SRC --every-folder   every folder that holds a module
// Exits 1 naming every circle (a strongly connected set of two or more
// modules) that holds a module of a named folder, and 1 when the tree is
// missing, no include was read or a named folder holds no module (a
// misspelt name): a check that read nothing has checked nothing. Folders are
// matched whole: "diagram" names src/diagram/ and not src/diagram/qt/.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ModuleOf(const std::string& path) { return path.substr(0, path.rfind('.')); }

// What a line `#include "name"` or `#include <name>` names (blanks allowed
// around the '#'); an empty Name for any other line.
struct TInclude {
  std::string Name;
  bool Angle = false;
};
TInclude IncludeOf(const std::string& line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return {};
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return {};
  const bool angle = line[at] == '<';
  const size_t close = line.find(angle ? '>' : '"', at + 1);
  if (close == std::string::npos) return {};
  return {line.substr(at + 1, close - at - 1), angle};
}

std::string FolderOf(const std::string& module) {
  const size_t slash = module.rfind('/');
  return slash == std::string::npos ? std::string() : module.substr(0, slash);
}

// The tree-relative file an include names, "" when it is not in the tree: a
// quoted include is found beside its own file before the include path is
// searched, so "y.h" in a/x.h is a/y.h when that exists; one in angle
// brackets only on the include path, whose first folder is the tree's top.
std::string IncludedFile(const fs::path& src, const std::string& file, const TInclude& include) {
  const std::string folder = FolderOf(file);
  if (!include.Angle && !folder.empty()) {
    const std::string beside = (fs::path(folder) / include.Name).lexically_normal().generic_string();
    if (fs::is_regular_file(src / beside)) return beside;
  }
  const std::string fromTop = fs::path(include.Name).lexically_normal().generic_string();
  return fs::is_regular_file(src / fromTop) ? fromTop : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: check_include_circles SRC FOLDER...\n";
    return 2;
  }
  const fs::path src = argv[1];
  const bool everyFolder = argc == 3 && std::string(argv[2]) == "--every-folder";
  std::set<std::string> folders(argv + 2, argv + argc);
  if (everyFolder) folders.clear();
  std::error_code error;
  if (!fs::is_directory(src, error)) {
    std::cout << "include circles: no source tree at " << src.string() << "\n";
    return 1;
  }

  std::map<std::string, std::set<std::string>> edges;
  std::set<std::string> foldersWithModules;
  size_t includesRead = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const std::string file = fs::relative(entry.path(), src).generic_string();
    const std::string from = ModuleOf(file);
    edges[from];
    foldersWithModules.insert(FolderOf(from));
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const TInclude include = IncludeOf(line);
      if (include.Name.empty()) continue;
      ++includesRead;
      const std::string included = IncludedFile(src, file, include);
      if (included.empty()) continue;
      const std::string to = ModuleOf(included);
      if (to != from) edges[from].insert(to);
    }
  }
  if (includesRead == 0) {
    std::cout << "include circles: no include read under " << src.string() << "\n";
    return 1;
  }
  // With --every-folder the folders are those the walk found modules in;
  // none found is an empty tree, which the include count above refused.
  if (everyFolder) folders = foldersWithModules;
  bool folderMissing = false;
  for (const std::string& f : folders)
    if (!foldersWithModules.count(f)) {
      std::cout << "include circles: no module in " << (src / f).generic_string() << "/\n";
      folderMissing = true;
    }
  if (folderMissing) return 1;

  // Tarjan's strongly connected sets, iterating over the modules in name
  // order so that a report lists the same circle the same way every time.
  std::map<std::string, int> index, low;
  std::vector<std::string> stack;
  std::set<std::string> onStack;
  std::vector<std::vector<std::string>> circles;
  int next = 0;
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    onStack.insert(v);
    for (const std::string& w : edges[v]) {
      if (!index.count(w)) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (onStack.count(w)) {
        low[v] = std::min(low[v], index[w]);
      }
    }
    if (low[v] != index[v]) return;
    std::vector<std::string> set;
    for (;;) {
      const std::string w = stack.back();
      stack.pop_back();
      onStack.erase(w);
      set.push_back(w);
      if (w == v) break;
    }
    if (set.size() > 1) circles.push_back(set);
  };
  for (const auto& [module, targets] : edges)
    if (!index.count(module)) visit(module);

  int reported = 0;
  for (std::vector<std::string>& set : circles) {
    if (std::none_of(set.begin(), set.end(), [&](const std::string& m) { return folders.count(FolderOf(m)) > 0; }))
      continue;
    std::sort(set.begin(), set.end());
    ++reported;
    std::cout << "include circle of " << set.size() << " modules:";
    for (const std::string& m : set) std::cout << ' ' << m;
    std::cout << "\n";
    const std::set<std::string> members(set.begin(), set.end());
    for (const std::string& m : set)
      for (const std::string& to : edges[m])
        if (members.count(to)) std::cout << "    " << m << " -> " << to << "\n";
  }
  if (reported > 0) return 1;
  std::cout << "include circles: none in";
  for (const std::string& f : folders) std::cout << ' ' << f << '/';
  std::cout << " (" << includesRead << " includes read)\n";
  return 0;
}
