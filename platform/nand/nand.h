// The console's internal flash memory as the game calls it: the title's home directory, files with
// read, write and seek, creating and moving files, and checking the space left. Our own
// declarations of the calls the game makes; the host side (the folder behind the home directory,
// limits, fault injection) is in platform/nand/NANDHost.h.
//
// Paths: absolute ("/tmp/banner.bin", or under the home directory NANDGetHomeDir gives) or relative
// to the home directory ("banner.bin"). Each name is 1 to 12 printable characters other than "/",
// never "." or ".."; a whole path is shorter than 64 characters. A path that breaks these rules
// gives NAND_RESULT_INVALID; a well-formed path outside the home directory and "/tmp" gives
// NAND_RESULT_ACCESS. "/tmp" is emptied by NANDInit, as at every start of the console.
//
// Space is counted in blocks of 16 KiB (a file takes its length rounded up to whole blocks) and in
// file entries (each file and directory takes one). The home directory has its own limits, and the
// device as a whole has its free space (NANDHost.h); a write that would need more blocks, or a
// create that would need more entries, than either allows fails and changes nothing. Files keep
// their length when opened and written inside it; writing past the end makes them longer. Every
// call completes before it returns.
#pragma once

#include <cstdint>

enum {
  NAND_RESULT_OK = 0,
  NAND_RESULT_ACCESS = -1,  // not allowed (outside the title's area, or the file's open mode)
  NAND_RESULT_ALLOC_FAILED = -2,
  NAND_RESULT_BUSY = -3,
  NAND_RESULT_CORRUPT = -4,
  NAND_RESULT_ECC_CRIT = -5,
  NAND_RESULT_EXISTS = -6,
  NAND_RESULT_INVALID = -8,    // a malformed path or argument, or a file record that is not open
  NAND_RESULT_MAXBLOCKS = -9,  // no blocks left
  NAND_RESULT_MAXFD = -10,     // too many open files
  NAND_RESULT_MAXFILES = -11,  // no file entries left
  NAND_RESULT_NOEXISTS = -12,
  NAND_RESULT_OPENFD = -14,  // the file is open
  NAND_RESULT_AUTHENTICATION = -15,
  NAND_RESULT_UNKNOWN = -64,
  NAND_RESULT_FATAL_ERROR = -128,
};

enum {
  NAND_ACCESS_READ = 1,
  NAND_ACCESS_WRITE = 2,
  NAND_ACCESS_RW = 3,
};

enum {
  NAND_SEEK_SET = 0,
  NAND_SEEK_CUR = 1,
  NAND_SEEK_END = 2,
};

enum {
  NAND_TYPE_FILE = 1,
  NAND_TYPE_DIR = 2,
};

// Permissions given to NANDCreate (kept by the console, not checked here).
enum {
  NAND_PERM_OTHER_READ = 0x01,
  NAND_PERM_OTHER_WRITE = 0x02,
  NAND_PERM_GROUP_READ = 0x04,
  NAND_PERM_GROUP_WRITE = 0x08,
  NAND_PERM_OWNER_READ = 0x10,
  NAND_PERM_OWNER_WRITE = 0x20,
};

// Bits of NANDCheck's answer: what the asked blocks and entries would exceed.
enum {
  NAND_CHECK_HOME_NO_SPACE = 0x1,
  NAND_CHECK_HOME_NO_INODE = 0x2,
  NAND_CHECK_SYS_NO_SPACE = 0x4,
  NAND_CHECK_SYS_NO_INODE = 0x8,
};

constexpr uint32_t NAND_BLOCK_SIZE = 16384;
constexpr uint32_t NAND_MAX_PATH = 64;  // with the terminating zero
constexpr uint32_t NAND_MAX_NAME = 12;

// An open file. Filled by NANDOpen; the stand-in keeps the file's state, the record only names it.
struct NANDFileInfo {
  int32_t handle;       // 1 to 15 while open
  uint32_t generation;  // tells a stale record from the file now open under its handle
};

int32_t NANDInit();
// answer: NAND_CHECK_ bits for creating fsBlock more blocks and inode more entries; 0 when they
// fit.
int32_t NANDCheck(uint32_t fsBlock, uint32_t inode, uint32_t* answer);
// path: at least NAND_MAX_PATH characters.
int32_t NANDGetHomeDir(char* path);
// Creates an empty file. NAND_RESULT_EXISTS when the name is taken, NAND_RESULT_NOEXISTS when its
// directory does not exist.
int32_t NANDCreate(const char* path, uint8_t permission, uint8_t attribute);
// At most 15 files are open at once. The position starts at 0.
int32_t NANDOpen(const char* path, NANDFileInfo* info, uint8_t accessType);
int32_t NANDClose(NANDFileInfo* info);
// The bytes read (fewer at the end of the file, 0 there), or a negative result.
int32_t NANDRead(NANDFileInfo* info, void* buffer, uint32_t length);
// The bytes written (all of them), or a negative result with nothing written.
int32_t NANDWrite(NANDFileInfo* info, const void* buffer, uint32_t length);
// The new position, which must lie from 0 to the file's length; or a negative result.
int32_t NANDSeek(NANDFileInfo* info, int32_t offset, int32_t whence);
int32_t NANDGetLength(NANDFileInfo* info, uint32_t* length);
// Moves the file at path into the directory destDir under its own name, replacing a file of that
// name (the replaced file is gone only once the move has succeeded).
int32_t NANDMove(const char* path, const char* destDir);
// type: NAND_TYPE_FILE or NAND_TYPE_DIR.
int32_t NANDGetType(const char* path, uint8_t* type);
