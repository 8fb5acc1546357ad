// The internal memory on a host folder, and the NAND calls.
//
// Every console path is checked name by name before it reaches the host: malformed names (empty,
// ".", "..", too long, unprintable) are refused, only the home directory and "/tmp" are reachable,
// and no component on the way may be a symbolic link (files are opened with O_NOFOLLOW too), so no
// path leads out of the folder.
#include "platform/nand/NANDFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/os/OSHost.h"

// Relative paths are resolved below this directory, and Resolve recognizes the home area by
// comparing names with kHomeNames. The two must agree name for name, or relative paths would no
// longer land in the home area.
const char kNANDHomeDir[] = "/title/00010000/54554b53/data";
// The folder for "/tmp" lies inside the host folder that is the home directory. Its 18 characters
// exceed the 12 that ValidName lets through, so no console path can name it as a file of the home
// directory.
const char kNANDHostTmpFolder[] = "tmp-of-the-console";

namespace {

// Not recursive: code running under it must use the NANDFileSystem methods, since calling a NAND
// function that locks again would deadlock.
std::mutex s_mutex;

const char* const kHomeNames[] = {"title", "00010000", "54554b53", "data"};
constexpr size_t kHomeDepth = 4;

// Rounds up to whole blocks: an empty file takes 0, one byte takes 1, and NAND_BLOCK_SIZE + 1
// bytes take 2.
uint64_t BlocksOf(uint64_t length) { return (length + NAND_BLOCK_SIZE - 1) / NAND_BLOCK_SIZE; }

bool ValidName(const HostString& name) {
  if (name.empty() || name.size() > NAND_MAX_NAME || name == "." || name == "..") return false;
  for (char c : name) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, they fail the second.
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

bool LStat(const char* path, struct stat* st) { return ::lstat(path, st) == 0; }
bool LStat(const HostString& path, struct stat* st) { return LStat(path.c_str(), st); }

// mkdir -p: every missing folder of the path (std::filesystem would allocate with global new).
void MakeDirectories(const char* path) {
  HostString prefix;
  for (const char* p = path; *p != '\0'; ++p) {
    // Each prefix is created just before its slash is added: "a/b/c" makes "a", then "a/b", and
    // "a/b/c" after the loop. The empty test skips the leading slash of an absolute path. Results
    // are ignored because mkdir also fails for folders that exist; Prepare checks the outcome.
    if (*p == '/' && !prefix.empty()) ::mkdir(prefix.c_str(), 0755);
    prefix += *p;
  }
  if (!prefix.empty()) ::mkdir(prefix.c_str(), 0755);
}

// Removes everything inside dir (links themselves, not what they point to).
void RemoveContents(const HostString& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = ::readdir(d)) {
    const HostString name = e->d_name;
    if (name == "." || name == "..") continue;
    const HostString path = dir + "/" + name;
    struct stat st;
    if (!LStat(path, &st)) continue;
    if (S_ISDIR(st.st_mode)) {
      // rmdir removes empty folders only, so the contents have to go first.
      RemoveContents(path);
      ::rmdir(path.c_str());
    } else {
      ::unlink(path.c_str());
    }
  }
  ::closedir(d);
}

// Adds the blocks and entries of everything below dir (not following links).
void Walk(const HostString& dir, bool skipTmp, NANDFileSystem::Usage* usage) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = ::readdir(d)) {
    const HostString name = e->d_name;
    if (name == "." || name == "..") continue;
    // The recursion below passes false, so the name is skipped at the top of the home area and
    // nowhere deeper.
    if (skipTmp && name == kNANDHostTmpFolder) continue;
    const HostString path = dir + "/" + name;
    struct stat st;
    if (!LStat(path, &st)) continue;
    if (S_ISREG(st.st_mode)) {
      usage->blocks += BlocksOf(static_cast<uint64_t>(st.st_size));
      usage->entries += 1;
    } else if (S_ISDIR(st.st_mode)) {
      // A folder costs one entry and no blocks. Links and special files match neither branch and
      // count for nothing.
      usage->entries += 1;
      Walk(path, false, usage);
    }
  }
  ::closedir(d);
}

// The result of a host call that failed with errno: a folder or file the program may not write
// answers as the console does for a file outside its rights.
int32_t HostFailure() {
  // Reads errno as the failed call left it, so callers must return this before making another host
  // call.
  return errno == EACCES || errno == EPERM || errno == EROFS ? NAND_RESULT_ACCESS
                                                             : NAND_RESULT_UNKNOWN;
}

bool FileLength(int fd, uint32_t* length) {
  struct stat st;
  // Positions and byte counts are handed back as int32_t, so a longer host file is refused here
  // rather than truncated by the cast.
  if (::fstat(fd, &st) != 0 || st.st_size < 0 || st.st_size > INT32_MAX) return false;
  *length = static_cast<uint32_t>(st.st_size);
  return true;
}

}  // namespace

NANDFileSystem& NANDFs() {
  static NANDFileSystem fs;
  return fs;
}

// The home area is the root folder itself, with the "/tmp" folder inside it. Code that handles the
// home area as a whole has to leave that folder out, as Measure does.
HostString NANDFileSystem::AreaFolder(bool tmp) const {
  HostString folder(m_root.c_str());
  if (tmp) folder += HostString("/") + kNANDHostTmpFolder;
  return folder;
}

// Splits the path into checked names, picks the area from the leading names, then walks the host
// components looking for links. "save" becomes "/title/00010000/54554b53/data/save" and, on the
// host, the root folder plus "/save". A path whose file does not exist still resolves, so callers
// test existence themselves. *place is written on success alone.
int32_t NANDFileSystem::Resolve(const char* path, Place* place) const {
  if (path == nullptr) return NAND_RESULT_INVALID;
  // strnlen reads at most NAND_MAX_PATH characters. Reaching that count means there is no room for
  // the terminator, so the longest path accepted has NAND_MAX_PATH - 1 characters.
  const size_t length = ::strnlen(path, NAND_MAX_PATH);
  if (length == 0 || length == NAND_MAX_PATH) return NAND_RESULT_INVALID;
  HostString text(path, length);
  if (text[0] != '/') text = HostString(kNANDHomeDir) + "/" + text;

  std::vector<HostString> names;
  // "/" has no names. Splitting it would give one empty name and NAND_RESULT_INVALID; skipping the
  // split lets it fall through to NAND_RESULT_ACCESS.
  if (text != "/") {
    size_t start = 1;
    for (;;) {
      const size_t slash = text.find('/', start);
      // For a path ending in "/", start equals the size of the text. substr accepts that and
      // returns an empty name, which ValidName refuses.
      HostString name = text.substr(start, slash == HostString::npos ? slash : slash - start);
      if (!ValidName(name)) return NAND_RESULT_INVALID;
      names.push_back(std::move(name));
      if (slash == HostString::npos) break;
      start = slash + 1;
    }
  }

  // Counts the leading names that the area folder already stands for; the names after them are
  // what gets appended to the host path.
  size_t areaDepth = 0;
  bool tmp = false;
  // The size test has to come first, because std::equal reads kHomeDepth names without checking
  // that the vector has them.
  if (names.size() >= kHomeDepth &&
      std::equal(names.begin(), names.begin() + kHomeDepth, std::begin(kHomeNames))) {
    areaDepth = kHomeDepth;
  } else if (!names.empty() && names[0] == "tmp") {
    areaDepth = 1;
    tmp = true;
  } else {
    return NAND_RESULT_ACCESS;
  }

  HostString host = AreaFolder(tmp);
  struct stat st;
  // For the home area the short circuit leaves st unfilled, so the next line may look at it only
  // when tmp is set.
  bool exists = !tmp || LStat(host, &st);
  if (tmp && exists && S_ISLNK(st.st_mode)) return NAND_RESULT_ACCESS;
  for (size_t i = areaDepth; i < names.size(); ++i) {
    host += "/" + names[i];
    // Once a component does not exist, exists stays false and the remaining names are appended
    // without host calls, since nothing can lie below it. The last component is tested like the
    // others, so a file that is itself a link is refused too.
    if (exists && (exists = LStat(host, &st)) && S_ISLNK(st.st_mode)) return NAND_RESULT_ACCESS;
  }
  place->tmp = tmp;
  place->host = host;
  // An empty name marks an area's own directory; Create answers that it exists and Move refuses it
  // as a source.
  place->name = names.size() > areaDepth ? names.back() : HostString();
  place->nand.clear();
  for (const HostString& name : names) place->nand += "/" + name;
  return NAND_RESULT_OK;
}

bool NANDFileSystem::Prepare() {
  MakeDirectories(m_root.c_str());
  struct stat st;
  const HostString tmp = AreaFolder(true);
  // A link in this place counts as present and is left alone; the S_ISDIR test below then makes
  // Prepare fail.
  if (!LStat(tmp, &st)) ::mkdir(tmp.c_str(), 0755);
  // The second LStat overwrites st, so the type tested is that of the "/tmp" folder.
  return LStat(m_root.c_str(), &st) && LStat(tmp, &st) && S_ISDIR(st.st_mode);
}

// Reading a fault clears it, so it hits one call. The methods take it before they look at their
// arguments, so a call with bad arguments uses it up as well.
int32_t NANDFileSystem::TakeFault(NANDHostCall call) {
  int32_t& fault = m_failNext[static_cast<int>(call)];
  const int32_t result = fault;
  fault = 0;
  return result;
}

// Compares whole host paths: an entry covers that path and nothing below it.
bool NANDFileSystem::IsProtected(const HostString& host) const {
  return m_allProtected || std::find(m_protected.begin(), m_protected.end(), host) != m_protected.end();
}

// A handle is the slot index plus 1, which leaves 0 free to mean closed. The generation tells
// apart records that used the same slot: if handle 4 was opened as generation 7, closed and
// reopened as 8, a copy still holding 7 is refused.
NANDFileSystem::OpenFile* NANDFileSystem::Find(const NANDFileInfo* info) {
  if (info == nullptr || info->handle < 1 || info->handle > kMaxOpen) return nullptr;
  OpenFile& f = m_open[info->handle - 1];
  if (f.fd < 0 || f.generation != info->generation) return nullptr;
  return &f;
}

bool NANDFileSystem::IsOpen(const HostString& host) const {
  for (const OpenFile& f : m_open) {
    if (f.fd >= 0 && f.host == host) return true;
  }
  return false;
}

// Walks the host folder each time instead of keeping counters, so files changed directly on the
// host are counted too.
NANDFileSystem::Usage NANDFileSystem::Measure(bool tmp) const {
  Usage usage;
  Walk(AreaFolder(tmp), !tmp, &usage);
  return usage;
}

// The home limits bind the home area alone, the device limits both areas together. A limit is
// tested only when its amount grows, so a memory already over a limit still accepts changes that
// need nothing more. With 3 of 4 home blocks used, 1 more fits and 2 give NAND_RESULT_MAXBLOCKS.
int32_t NANDFileSystem::Fits(bool tmp, int64_t blocks, int64_t entries) const {
  const Usage home = Measure(false);
  const Usage temp = Measure(true);
  if (!tmp) {
    if (blocks > 0 && int64_t(home.blocks) + blocks > int64_t(m_homeBlocks)) {
      return NAND_RESULT_MAXBLOCKS;
    }
    if (entries > 0 && int64_t(home.entries) + entries > int64_t(m_homeEntries)) {
      return NAND_RESULT_MAXFILES;
    }
  }
  if (blocks > 0 && int64_t(home.blocks + temp.blocks) + blocks > int64_t(m_deviceBlocks)) {
    return NAND_RESULT_MAXBLOCKS;
  }
  if (entries > 0 && int64_t(home.entries + temp.entries) + entries > int64_t(m_deviceEntries)) {
    return NAND_RESULT_MAXFILES;
  }
  return NAND_RESULT_OK;
}

void NANDFileSystem::CloseAll() {
  for (OpenFile& f : m_open) {
    if (f.fd >= 0) ::close(f.fd);
    // A fresh OpenFile has fd -1, which is what marks a slot as free.
    f = OpenFile{};
  }
}

int32_t NANDFileSystem::Init() {
  m_poweredOff = false;
  CloseAll();
  // Has to succeed before the next step: it makes sure that "/tmp" is a real folder. opendir
  // follows a link, so emptying one would delete files elsewhere.
  if (!Prepare()) return NAND_RESULT_UNKNOWN;
  // The console empties "/tmp" at every start.
  RemoveContents(AreaFolder(true));
  return NAND_RESULT_OK;
}

// Exceeded limits are reported as bits in *answer, with NAND_RESULT_OK as the result. Unlike Fits,
// it tests all four limits even for a request of 0, so a limit already exceeded shows up then too.
int32_t NANDFileSystem::Check(uint32_t fsBlock, uint32_t inode, uint32_t* answer) {
  if (int32_t fault = TakeFault(NANDHostCall::Check)) return fault;
  if (answer == nullptr) return NAND_RESULT_INVALID;
  Prepare();
  const Usage home = Measure(false);
  const Usage temp = Measure(true);
  uint32_t bits = 0;
  // The usage counts have 64 bits, so adding a 32-bit request cannot wrap around.
  if (home.blocks + fsBlock > m_homeBlocks) bits |= NAND_CHECK_HOME_NO_SPACE;
  if (home.entries + inode > m_homeEntries) bits |= NAND_CHECK_HOME_NO_INODE;
  if (home.blocks + temp.blocks + fsBlock > m_deviceBlocks) bits |= NAND_CHECK_SYS_NO_SPACE;
  if (home.entries + temp.entries + inode > m_deviceEntries) bits |= NAND_CHECK_SYS_NO_INODE;
  *answer = bits;
  return NAND_RESULT_OK;
}

int32_t NANDFileSystem::Create(const char* path) {
  if (int32_t fault = TakeFault(NANDHostCall::Create)) return fault;
  Place place;
  if (int32_t result = Resolve(path, &place)) return result;
  if (!Prepare()) return NAND_RESULT_UNKNOWN;
  if (place.name.empty()) return NAND_RESULT_EXISTS;
  struct stat st;
  const HostString parent = place.host.substr(0, place.host.rfind('/'));
  // The parent must already be a folder; Create makes no folders on the way.
  if (!LStat(parent, &st) || !S_ISDIR(st.st_mode)) return NAND_RESULT_NOEXISTS;
  if (LStat(place.host, &st)) return NAND_RESULT_EXISTS;
  if (m_allProtected) return NAND_RESULT_ACCESS;
  // A new file is empty, so it needs one entry and no blocks.
  if (int32_t result = Fits(place.tmp, 0, 1)) return result;
  // O_EXCL makes the host itself refuse a name that has appeared since the LStat above.
  const int fd =
      ::open(place.host.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return HostFailure();
  ::close(fd);
  return NAND_RESULT_OK;
}

int32_t NANDFileSystem::Open(const char* path, NANDFileInfo* info, uint8_t access) {
  if (int32_t fault = TakeFault(NANDHostCall::Open)) return fault;
  if (info == nullptr || access < NAND_ACCESS_READ || access > NAND_ACCESS_RW) {
    return NAND_RESULT_INVALID;
  }
  Place place;
  if (int32_t result = Resolve(path, &place)) return result;
  struct stat st;
  if (!LStat(place.host, &st)) return NAND_RESULT_NOEXISTS;
  if (!S_ISREG(st.st_mode)) return NAND_RESULT_INVALID;
  // Takes the lowest free slot, so a slot just closed is soon reused; this is why records carry a
  // generation.
  int slot = 0;
  while (slot < kMaxOpen && m_open[slot].fd >= 0) ++slot;
  if (slot == kMaxOpen) return NAND_RESULT_MAXFD;
  if (access != NAND_ACCESS_READ && IsProtected(place.host)) return NAND_RESULT_ACCESS;
  // A write-only open also uses O_RDWR on the host. The access kept in the slot is what makes Read
  // refuse it.
  const int flags = (access == NAND_ACCESS_READ ? O_RDONLY : O_RDWR) | O_NOFOLLOW | O_CLOEXEC;
  const int fd = ::open(place.host.c_str(), flags);
  if (fd < 0) return HostFailure();
  OpenFile& f = m_open[slot];
  f.fd = fd;
  f.access = access;
  f.position = 0;
  // Neither Init nor Reset sets the counter back, so records from before them do not match a later
  // open.
  f.generation = m_nextGeneration++;
  f.tmp = place.tmp;
  f.host = place.host;
  info->handle = slot + 1;
  info->generation = f.generation;
  return NAND_RESULT_OK;
}

int32_t NANDFileSystem::Close(NANDFileInfo* info) {
  // An injected fault returns before anything is closed: the record stays valid and can be closed
  // again.
  if (int32_t fault = TakeFault(NANDHostCall::Close)) return fault;
  OpenFile* f = Find(info);
  if (f == nullptr) return NAND_RESULT_INVALID;
  ::close(f->fd);
  *f = OpenFile{};
  info->handle = 0;
  return NAND_RESULT_OK;
}

int32_t NANDFileSystem::Read(NANDFileInfo* info, void* buffer, uint32_t length) {
  if (int32_t fault = TakeFault(NANDHostCall::Read)) return fault;
  OpenFile* f = Find(info);
  if (f == nullptr || (buffer == nullptr && length > 0) || length > INT32_MAX) {
    return NAND_RESULT_INVALID;
  }
  if ((f->access & NAND_ACCESS_READ) == 0) return NAND_RESULT_ACCESS;
  uint32_t size = 0;
  if (!FileLength(f->fd, &size)) return NAND_RESULT_UNKNOWN;
  // A position at or past the end wants 0 bytes, which also keeps the unsigned subtraction from
  // wrapping. With size 40000, position 39990 and length 50, it wants 10.
  const uint32_t want = f->position < size ? std::min(length, size - f->position) : 0;
  uint32_t done = 0;
  while (done < want) {
    const ssize_t n = ::pread(f->fd, static_cast<uint8_t*>(buffer) + done, want - done,
                              static_cast<off_t>(f->position) + done);
    // pread may deliver less than asked, hence the loop. A result of 0 means that the file ended
    // earlier than its measured size; treating it as a failure keeps the loop from running
    // forever. The position has not moved yet.
    if (n <= 0) return NAND_RESULT_UNKNOWN;
    done += static_cast<uint32_t>(n);
  }
  f->position += done;
  return static_cast<int32_t>(done);
}

int32_t NANDFileSystem::Write(NANDFileInfo* info, const void* buffer, uint32_t length,
                              bool* powerLost) {
  if (int32_t fault = TakeFault(NANDHostCall::Write)) return fault;
  OpenFile* f = Find(info);
  if (f == nullptr || (buffer == nullptr && length > 0) || length > INT32_MAX) {
    return NAND_RESULT_INVALID;
  }
  if ((f->access & NAND_ACCESS_WRITE) == 0) return NAND_RESULT_ACCESS;
  uint32_t size = 0;
  if (!FileLength(f->fd, &size)) return NAND_RESULT_UNKNOWN;
  // Added in 64 bits, so a large length cannot wrap past the limit test.
  const uint64_t end = uint64_t(f->position) + length;
  if (end > INT32_MAX) return NAND_RESULT_MAXBLOCKS;
  // Only new blocks have to fit: growing from 1 byte to 2 needs none. The test comes before the
  // first byte is written, so a refusal leaves the file unchanged.
  if (end > size) {
    const int64_t more = int64_t(BlocksOf(end)) - int64_t(BlocksOf(size));
    if (int32_t result = Fits(f->tmp, more, 0)) return result;
  }
  uint32_t want = length;
  // With m_cutBytes at 30, a write of 100 stores its first 30 bytes. A value above the length
  // stores everything, and the power is still lost.
  if (m_cutArmed) want = std::min(length, m_cutBytes);
  uint32_t done = 0;
  while (done < want) {
    const ssize_t n = ::pwrite(f->fd, static_cast<const uint8_t*>(buffer) + done, want - done,
                               static_cast<off_t>(f->position) + done);
    if (n <= 0) return NAND_RESULT_UNKNOWN;
    done += static_cast<uint32_t>(n);
  }
  // Writes refused further up return before this point and leave the cut armed for a later one.
  if (m_cutArmed) {
    // The console goes dark here: what reached the flash stays, every file is closed.
    m_cutArmed = false;
    m_poweredOff = true;
    // This resets the slot that f points to, so f must not be used afterwards.
    CloseAll();
    *powerLost = true;
    return NAND_RESULT_FATAL_ERROR;
  }
  f->position += done;
  return static_cast<int32_t>(done);
}

int32_t NANDFileSystem::Seek(NANDFileInfo* info, int32_t offset, int32_t whence) {
  if (int32_t fault = TakeFault(NANDHostCall::Seek)) return fault;
  OpenFile* f = Find(info);
  if (f == nullptr) return NAND_RESULT_INVALID;
  uint32_t size = 0;
  if (!FileLength(f->fd, &size)) return NAND_RESULT_UNKNOWN;
  int64_t base;
  switch (whence) {
    case NAND_SEEK_SET:
      base = 0;
      break;
    case NAND_SEEK_CUR:
      base = f->position;
      break;
    case NAND_SEEK_END:
      base = size;
      break;
    default:
      return NAND_RESULT_INVALID;
  }
  // 64 bits hold the sum of any base and offset without overflow.
  const int64_t position = base + offset;
  // The end itself is a valid position, which is how a file is extended. Nothing beyond it is, so
  // a seek cannot prepare a gap.
  if (position < 0 || position > int64_t(size)) return NAND_RESULT_INVALID;
  f->position = static_cast<uint32_t>(position);
  return static_cast<int32_t>(position);
}

int32_t NANDFileSystem::GetLength(NANDFileInfo* info, uint32_t* length) {
  if (int32_t fault = TakeFault(NANDHostCall::GetLength)) return fault;
  OpenFile* f = Find(info);
  if (f == nullptr || length == nullptr) return NAND_RESULT_INVALID;
  if (!FileLength(f->fd, length)) return NAND_RESULT_UNKNOWN;
  return NAND_RESULT_OK;
}

// destDir is the folder to move into; the file keeps its name. All tests come before the single
// rename, so a refused move changes nothing.
int32_t NANDFileSystem::Move(const char* path, const char* destDir) {
  if (int32_t fault = TakeFault(NANDHostCall::Move)) return fault;
  Place from, to;
  if (int32_t result = Resolve(path, &from)) return result;
  if (int32_t result = Resolve(destDir, &to)) return result;
  if (!Prepare()) return NAND_RESULT_UNKNOWN;
  if (from.name.empty()) return NAND_RESULT_INVALID;
  struct stat st;
  if (!LStat(from.host, &st)) return NAND_RESULT_NOEXISTS;
  if (!S_ISREG(st.st_mode)) return NAND_RESULT_INVALID;
  // Computed now because st is reused for the destination below.
  const uint64_t blocks = BlocksOf(static_cast<uint64_t>(st.st_size));
  if (!LStat(to.host, &st)) return NAND_RESULT_NOEXISTS;
  if (!S_ISDIR(st.st_mode)) return NAND_RESULT_INVALID;
  // The target path is put together without Resolve, so the length rule is applied here; the 1 is
  // for the slash.
  if (to.nand.size() + 1 + from.name.size() >= NAND_MAX_PATH) return NAND_RESULT_INVALID;
  const HostString target = to.host + "/" + from.name;
  // Placed before the protection and open tests, so moving a file to where it already is succeeds
  // even when it is open or protected.
  if (target == from.host) return NAND_RESULT_OK;
  if (IsProtected(from.host) || IsProtected(target)) return NAND_RESULT_ACCESS;
  if (IsOpen(from.host) || IsOpen(target)) return NAND_RESULT_OPENFD;
  bool replaces = false;
  uint64_t replacedBlocks = 0;
  if (LStat(target, &st)) {
    // This also catches a link at the target, which Resolve did not see because it walked destDir
    // only.
    if (!S_ISREG(st.st_mode)) return NAND_RESULT_EXISTS;
    replaces = true;
    replacedBlocks = BlocksOf(static_cast<uint64_t>(st.st_size));
  }
  if (from.tmp && !to.tmp) {
    // Into the home directory: its own limits must hold the file (the device total is unchanged).
    const Usage home = Measure(false);
    // The comparison comes first so that the unsigned subtraction cannot wrap. The replaced file
    // gives its blocks back: 5 blocks over a file of 3 need 2 more.
    if (blocks > replacedBlocks && home.blocks + (blocks - replacedBlocks) > m_homeBlocks) {
      return NAND_RESULT_MAXBLOCKS;
    }
    if (!replaces && home.entries + 1 > m_homeEntries) return NAND_RESULT_MAXFILES;
  }
  // A rename on POSIX replaces the target in one step, so a reader finds the old file or the new
  // one, not a partial one.
  if (::rename(from.host.c_str(), target.c_str()) != 0) return HostFailure();
  return NAND_RESULT_OK;
}

int32_t NANDFileSystem::GetType(const char* path, uint8_t* type) {
  if (int32_t fault = TakeFault(NANDHostCall::GetType)) return fault;
  if (type == nullptr) return NAND_RESULT_INVALID;
  Place place;
  if (int32_t result = Resolve(path, &place)) return result;
  Prepare();
  struct stat st;
  if (!LStat(place.host, &st)) return NAND_RESULT_NOEXISTS;
  if (S_ISDIR(st.st_mode)) {
    *type = NAND_TYPE_DIR;
  } else if (S_ISREG(st.st_mode)) {
    *type = NAND_TYPE_FILE;
  } else {
    return NAND_RESULT_NOEXISTS;
  }
  return NAND_RESULT_OK;
}

void NANDFileSystem::Reset() {
  CloseAll();
  for (int32_t& fault : m_failNext) fault = 0;
  m_cutArmed = false;
  m_cutBytes = 0;
  m_poweredOff = false;
  m_allProtected = false;
  m_protected.clear();
  // These repeat the initial values in the class and have to be changed together with them. The
  // root folder and the files in it are left as they are.
  m_homeBlocks = 1024;
  m_homeEntries = 32;
  m_deviceBlocks = 4096;
  m_deviceEntries = 1000;
}

bool NANDFileSystem::CorruptByte(const char* path, uint32_t offset, uint8_t xorMask) {
  Place place;
  if (Resolve(path, &place) != NAND_RESULT_OK) return false;
  const int fd = ::open(place.host.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  uint8_t byte = 0;
  // At or past the end pread returns 0, so the function fails before writing and the file does not
  // grow.
  bool ok = ::pread(fd, &byte, 1, offset) == 1;
  if (ok) {
    byte ^= xorMask;
    ok = ::pwrite(fd, &byte, 1, offset) == 1;
  }
  ::close(fd);
  return ok;
}

// ---- The calls ----------------------------------------------------------------------------------

namespace {

// Runs one call under the lock; every call answers NAND_RESULT_FATAL_ERROR while the power is off.
template <typename F>
int32_t Call(F f) {
  std::lock_guard<std::mutex> lock(s_mutex);
  // Tested before f runs, so faults and an armed cut stay pending while the power is off.
  if (NANDFs().m_poweredOff) return NAND_RESULT_FATAL_ERROR;
  return f(NANDFs());
}

}  // namespace

// Does not go through Call, which would refuse while the power is off, the very state that Init
// ends.
int32_t NANDInit() {
  std::lock_guard<std::mutex> lock(s_mutex);
  return NANDFs().Init();
}

int32_t NANDCheck(uint32_t fsBlock, uint32_t inode, uint32_t* answer) {
  return Call([&](NANDFileSystem& fs) { return fs.Check(fsBlock, inode, answer); });
}

int32_t NANDGetHomeDir(char* path) {
  if (path == nullptr) return NAND_RESULT_INVALID;
  return Call([&](NANDFileSystem&) {
    // Copies the terminator as well, so the caller's buffer needs 30 bytes.
    std::memcpy(path, kNANDHomeDir, sizeof(kNANDHomeDir));
    return int32_t(NAND_RESULT_OK);
  });
}

int32_t NANDCreate(const char* path, uint8_t, uint8_t) {
  return Call([&](NANDFileSystem& fs) { return fs.Create(path); });
}

int32_t NANDOpen(const char* path, NANDFileInfo* info, uint8_t accessType) {
  return Call([&](NANDFileSystem& fs) { return fs.Open(path, info, accessType); });
}

int32_t NANDClose(NANDFileInfo* info) {
  return Call([&](NANDFileSystem& fs) { return fs.Close(info); });
}

int32_t NANDRead(NANDFileInfo* info, void* buffer, uint32_t length) {
  return Call([&](NANDFileSystem& fs) { return fs.Read(info, buffer, length); });
}

int32_t NANDWrite(NANDFileInfo* info, const void* buffer, uint32_t length) {
  bool powerLost = false;
  const int32_t result =
      Call([&](NANDFileSystem& fs) { return fs.Write(info, buffer, length, &powerLost); });
  // Runs after Call has released the lock. Within a run control does not come back from the
  // shutdown, and a lock still held would block every later call; outside a run the result is
  // returned normally.
  if (powerLost && OSHostIsRunning()) OSShutdownSystem();
  return result;
}

int32_t NANDSeek(NANDFileInfo* info, int32_t offset, int32_t whence) {
  return Call([&](NANDFileSystem& fs) { return fs.Seek(info, offset, whence); });
}

int32_t NANDGetLength(NANDFileInfo* info, uint32_t* length) {
  return Call([&](NANDFileSystem& fs) { return fs.GetLength(info, length); });
}

int32_t NANDMove(const char* path, const char* destDir) {
  return Call([&](NANDFileSystem& fs) { return fs.Move(path, destDir); });
}

int32_t NANDGetType(const char* path, uint8_t* type) {
  return Call([&](NANDFileSystem& fs) { return fs.GetType(path, type); });
}

// ---- Host side ----------------------------------------------------------------------------------

void NANDHostSetRoot(const char* dir) {
  std::lock_guard<std::mutex> lock(s_mutex);
  NANDFs().m_root = (dir != nullptr && *dir != '\0') ? dir : ".";
}

// The reference follows later NANDHostSetRoot calls; copy the string to restore the root
// afterwards.
const std::string& NANDHostGetRoot() { return NANDFs().m_root; }

std::string NANDHostPathOf(const char* nandPath) {
  std::lock_guard<std::mutex> lock(s_mutex);
  NANDFileSystem::Place place;
  if (NANDFs().Resolve(nandPath, &place) != NAND_RESULT_OK) return std::string();
  return std::string(place.host.c_str(), place.host.size());
}

void NANDHostSetHomeLimits(uint32_t blocks, uint32_t entries) {
  std::lock_guard<std::mutex> lock(s_mutex);
  NANDFs().m_homeBlocks = blocks;
  NANDFs().m_homeEntries = entries;
}

void NANDHostSetDeviceSpace(uint32_t blocks, uint32_t entries) {
  std::lock_guard<std::mutex> lock(s_mutex);
  NANDFs().m_deviceBlocks = blocks;
  NANDFs().m_deviceEntries = entries;
}

// Holds one fault per kind of call: a second one replaces the first, and 0 cancels it.
void NANDHostFailNextCall(NANDHostCall call, int32_t result) {
  std::lock_guard<std::mutex> lock(s_mutex);
  NANDFs().m_failNext[static_cast<int>(call)] = result;
}

void NANDHostCutPowerDuringNextWrite(uint32_t bytes) {
  std::lock_guard<std::mutex> lock(s_mutex);
  NANDFs().m_cutArmed = true;
  NANDFs().m_cutBytes = bytes;
}

bool NANDHostIsPoweredOff() {
  std::lock_guard<std::mutex> lock(s_mutex);
  return NANDFs().m_poweredOff;
}

bool NANDHostCorruptByte(const char* nandPath, uint32_t offset, uint8_t xorMask) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return NANDFs().CorruptByte(nandPath, offset, xorMask);
}

void NANDHostSetWriteProtected(const char* nandPath) {
  std::lock_guard<std::mutex> lock(s_mutex);
  NANDFileSystem& fs = NANDFs();
  if (nandPath == nullptr) {
    fs.m_allProtected = false;
    fs.m_protected.clear();
  } else if (std::strcmp(nandPath, "*") == 0) {
    fs.m_allProtected = true;
  } else {
    NANDFileSystem::Place place;
    // The file need not exist yet. A path that Resolve refuses adds nothing and is not reported.
    if (fs.Resolve(nandPath, &place) == NAND_RESULT_OK) fs.m_protected.push_back(place.host);
  }
}

void NANDHostReset() {
  std::lock_guard<std::mutex> lock(s_mutex);
  NANDFs().Reset();
}
