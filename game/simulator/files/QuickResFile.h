// The resource file of one entry of the object catalogue's build file: a sequential file with no
// member files (nothing fills its member list, and its Open opens nothing), through which the
// object data layer reaches the entry's build-file data: its name and its string sets.
#pragma once

#include "game/simulator/files/ChainResFile.h"

struct ResFile;

class QuickResFile : public SeqResFile {
 public:
  static constexpr int kSCID = 17;

  QuickResFile() = default;
  // Tells the object catalogue that the file goes away.
  ~QuickResFile() override;

  void* _dyncastimpl(int scid) override;
  // Opens nothing: 0.
  int Open(const StringBuffer& name) override;
  // True when a build-file entry is set.
  bool ValidFile() override;
  // The entry's name (empty without an entry).
  int GetFileName(StringBuffer& name) override;
  // The string index - 1 of the entry's 8-bit string set with the ID, for 1 <= index <= its count;
  // otherwise `out` is left empty.
  virtual void GetString(StringBuffer& out, short setID, short index);

  // The build-file entry, or null.
  const ResFile* GetEntry() const { return static_cast<const ResFile*>(GetResFileData()); }
};
