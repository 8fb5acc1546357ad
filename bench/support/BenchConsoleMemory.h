// The console's memory for the save benchmarks, in a temporary folder that goes with it: the heaps
// laid out, the console's home (4,096 blocks, 32 files) and the memory card on it in English, and
// the save file's resources filled with stand-in bytes.
#pragma once

#include <initializer_list>
#include <string>

class NghResFile;

class BenchConsoleMemory {
 public:
  // `name` names the temporary folder.
  explicit BenchConsoleMemory(const char* name);
  ~BenchConsoleMemory();
  BenchConsoleMemory(const BenchConsoleMemory&) = delete;
  BenchConsoleMemory& operator=(const BenchConsoleMemory&) = delete;

  // Whether the temporary folder was made.
  bool ok() const { return m_ok; }
  // A resource of 2,000 bytes under each tag in the save file, and the intro's requirements
  // loaded as the game loads them.
  static void FillSaveFile(NghResFile& file, std::initializer_list<const char*> tags);
  // The disc's save banner, the card's banner file, and the save files of `slots` slots reserved
  // at the size a saved game takes.
  void ReserveSaveFiles(int slots);

 private:
  std::string m_base;
  bool m_ok = false;
};
