// The host side of the internal memory: the folder behind the title's home directory, its limits,
// and the faults tests inject. Nothing of the game calls this.
//
// The folder holds the home directory's files and directories as they are (a save file "SaveGame-1"
// is the host file DIR/SaveGame-1). "/tmp" lives in its sub-folder kNANDHostTmpFolder, whose name
// is too long to be a name on the console. Files are never reached through symbolic links.
#pragma once

#include <cstdint>
#include <string>

// The home directory's path on the console (what NANDGetHomeDir gives).
extern const char kNANDHomeDir[];
extern const char kNANDHostTmpFolder[];

// The folder (default "nand"); created when missing. Set it before the game starts.
void NANDHostSetRoot(const char* dir);
const std::string& NANDHostGetRoot();
// The host path of a console path, or empty when the path is not one the game may use.
std::string NANDHostPathOf(const char* nandPath);

// Limits of the home directory (default 1,024 blocks, 32 entries).
void NANDHostSetHomeLimits(uint32_t blocks, uint32_t entries);
// What the whole device can give this title's files, home directory and "/tmp" together (default
// 4,096 blocks, 1,000 entries); free space is that minus what they use. (0, 0) makes the device
// full.
void NANDHostSetDeviceSpace(uint32_t blocks, uint32_t entries);

// Faults.
enum class NANDHostCall : uint8_t {
  Create,
  Open,
  Close,
  Read,
  Write,
  Seek,
  GetLength,
  GetType,
  Move,
  Check
};
// The next call of that kind fails with result and changes nothing (a failed write writes nothing).
// Busy results let a test see the caller retry.
void NANDHostFailNextCall(NANDHostCall call, int32_t result);
// The next write stores only its first `bytes` bytes (the file keeps what it held before beyond
// them); then the console loses power: inside a run the run ends as at power-off (kOSExitPowerOff),
// outside one the write answers NAND_RESULT_FATAL_ERROR. Until NANDInit every later call answers
// NAND_RESULT_FATAL_ERROR.
void NANDHostCutPowerDuringNextWrite(uint32_t bytes);
bool NANDHostIsPoweredOff();
// Flips the bits of xorMask in the stored byte at offset of a file; false when there is no such
// byte.
bool NANDHostCorruptByte(const char* nandPath, uint32_t offset, uint8_t xorMask);

// Write protection, as a memory that can be read but not written: the whole memory (nandPath
// "*": no file is created, opened for writing or moved, in the home directory or "/tmp"), or one
// file (a console path; relative paths lie in the home directory) that opens for reading only and
// is not replaced by a move. Each refusal answers NAND_RESULT_ACCESS, as a host folder or file the
// program may not write does. Null lifts every protection.
void NANDHostSetWriteProtected(const char* nandPath);

// Closes every open file, clears faults, lifts write protection and power loss, restores the default limits; keeps the
// folder and its files. For tests.
void NANDHostReset();
