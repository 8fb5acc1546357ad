/*
 * Gives access to the name and strings of one build-file entry. The getters clear the output first
 * and then look the entry up afresh, so a file without an entry yields empty text. On destruction
 * the file reports itself to the object folder, if there still is one.
 */
#include "game/simulator/files/QuickResFile.h"

#include "engine/utility/StringBuffer.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ResFile.h"

QuickResFile::~QuickResFile() {
  if (ObjectFolder* folder = GetObjectFolder()) folder->DeletingResFile(this);
}

void* QuickResFile::_dyncastimpl(int scid) {
  return scid == kSCID ? this : SeqResFile::_dyncastimpl(scid);
}

int QuickResFile::Open(const StringBuffer& name) { return kErrNone; }

bool QuickResFile::ValidFile() { return GetEntry() != nullptr; }

int QuickResFile::GetFileName(StringBuffer& name) {
  name.erase();
  if (const ResFile* entry = GetEntry()) name.append(entry->GetName());
  return kErrNone;
}

void QuickResFile::GetString(StringBuffer& out, short setID, short index) {
  out.erase();
  const ResFile* entry = GetEntry();
  if (entry == nullptr) return;
  const AStringSet* set = FindRes(entry->stringSets, setID);
  // Index 0 needs the test below 1: it would pass the size test, and index - 1 would wrap to a
  // huge position.
  if (set == nullptr || index < 1 || static_cast<uint32_t>(index) > set->strings.size()) return;
  const RelPtr<const char>& text = set->strings[static_cast<unsigned long>(index - 1)];
  if (text) out.append(text.get());
}
