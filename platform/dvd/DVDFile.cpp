// Opening and closing disc files: paths resolved without regard to case under the data root.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dvd/DVDHost.h"
#include "platform/dvd/dvd.h"
#include "platform/os/HostAlloc.h"

namespace {

// The data root is a host setting made before the run.
std::string& Root() {
  static std::string root = ".";
  return root;
}

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameFolded(const char* a, const HostString& b) {
  size_t i = 0;
  for (; a[i] != 0 && i < b.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return a[i] == 0 && i == b.size();
}

// The entry of `dir` named `name` without regard to case: the exact name when it exists, else the
// first matching name in byte order, so that a folder with several matches resolves the same way on
// every machine.
bool FindInFolder(const HostString& dir, const HostString& name, HostString& found) {
  struct stat st;
  HostString exact = dir + "/" + name;
  if (lstat(exact.c_str(), &st) == 0) {
    found = name;
    return true;
  }
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  bool any = false;
  while (const dirent* e = readdir(d)) {
    if (SameFolded(e->d_name, name) && (!any || found.compare(e->d_name) > 0)) {
      found = e->d_name;
      any = true;
    }
  }
  closedir(d);
  return any;
}

bool RealPath(const char* path, HostString& out) {
  char* real = realpath(path, nullptr);
  if (real == nullptr) return false;
  out = real;
  free(real);
  return true;
}

// Resolves a disc path to a host path inside the root; false when there is no such file or the path
// would leave the root.
bool Resolve(const char* path, HostString& hostPath) {
  HostString root;
  if (!RealPath(Root().c_str(), root)) return false;
  HostString current = root;
  const char* p = path;
  while (*p != 0) {
    const char* slash = std::strchr(p, '/');
    size_t n = slash != nullptr ? static_cast<size_t>(slash - p) : std::strlen(p);
    HostString part(p, n);
    p += n;
    if (*p == '/') ++p;
    if (part.empty() || part == ".") continue;
    if (part == "..") return false;
    HostString found;
    if (!FindInFolder(current, part, found)) return false;
    current += "/" + found;
  }
  HostString real;
  if (!RealPath(current.c_str(), real)) return false;
  if (real.size() <= root.size() || real.compare(0, root.size(), root) != 0) return false;
  if (root != "/" && real[root.size()] != '/') return false;
  hostPath = real;
  return true;
}

}  // namespace

void DVDHostSetRoot(const char* dir) { Root() = (dir != nullptr && *dir != 0) ? dir : "."; }

const std::string& DVDHostGetRoot() { return Root(); }

BOOL DVDOpen(const char* fileName, DVDFileInfo* fileInfo) {
  fileInfo->hostFile = -1;
  fileInfo->length = 0;
  fileInfo->callback = nullptr;
  std::memset(&fileInfo->cb, 0, sizeof fileInfo->cb);
  fileInfo->cb.state = DVD_STATE_END;
  HostString hostPath;
  if (fileName == nullptr || !Resolve(fileName, hostPath)) return FALSE;
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return FALSE;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return FALSE;
  }
  // A disc holds regular files whose length fits 32 bits: anything else is refused, saying why, so
  // that it is not taken for a missing file.
  if (!S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(UINT32_MAX)) {
    OSReport("DVDOpen: %s is %s\n", fileName,
             S_ISREG(st.st_mode) ? "larger than a disc file can be (4 GiB)" : "not a regular file");
    close(fd);
    return FALSE;
  }
  fileInfo->hostFile = fd;
  fileInfo->length = static_cast<uint32_t>(st.st_size);
  return TRUE;
}

BOOL DVDClose(DVDFileInfo* fileInfo) {
  if (DVDGetCommandBlockStatus(&fileInfo->cb) == DVD_STATE_BUSY) {
    OSPanic(__FILE__, __LINE__, "DVDClose: a read is still pending on this file");
  }
  if (fileInfo->hostFile >= 0) close(fileInfo->hostFile);
  fileInfo->hostFile = -1;
  return TRUE;
}
