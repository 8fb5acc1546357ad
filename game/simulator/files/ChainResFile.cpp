/*
 * Presents several resource files as one. Lookups ask the members in chain order and take the
 * first answer that holds a resource. Operations on a handle are offered to member after member
 * until one reports success, because the chain keeps no record of which member a handle came from.
 * Additions are routed by type and writability instead. The outcome is left in m_error, often
 * taken over from a member, so callers read GetError after a call. SeqResFile also owns its
 * members: Open builds them from the member list, which must be filled before, and Close destroys
 * them.
 */
#include "game/simulator/files/ChainResFile.h"

#include <cstring>

#include "base/StdC.h"
#include "game/simulator/files/MemFile.h"
#include "game/simulator/files/ReconBuilder.h"

namespace {

// Refused by the kind 2 members of SeqResFile, so that additions of these types pass on to another
// member.
const uint32_t kChainBehaviorTypes[4] = {
    MakeReconTag('B', 'H', 'A', 'V'), MakeReconTag('T', 'R', 'E', 'E'),
    MakeReconTag('P', 'O', 'S', 'I'), MakeReconTag('T', 'P', 'R', 'P')};

}  // namespace

// An empty list refuses nothing while typesProhibited is true, so a member fresh from AddFile
// takes every type. With the flag false an empty list accepts nothing.
bool ChainMemberFile::Accepts(uint32_t type) const {
  bool listed = false;
  for (uint32_t t : types) listed = listed || t == type;
  return typesProhibited ? !listed : listed;
}

void* ChainResFile::_dyncastimpl(int scid) {
  return scid == kSCID ? this : iResFile::_dyncastimpl(scid);
}

// Members -----------------------------------------------------------------------------------------

void ChainResFile::AddFile(iResFile* file) {
  // Takes the first empty record. RemoveFile closes gaps, so the records in use stay at the front,
  // which CountFiles relies on. A full chain is not reported; a caller that must know compares
  // CountFiles before and after, as SeqResFile::Open does.
  for (ChainMemberFile& member : m_files) {
    if (member.file != nullptr) continue;
    member.file = file;
    member.types.clear();
    member.typesProhibited = true;
    return;
  }
}

void ChainResFile::RemoveFile(const iResFile* file) {
  // Compacts in place: with members A, B, C and B removed, C is copied from record 2 to record 1
  // and record 2 is reset. The file itself is neither closed nor deleted.
  int to = 0;
  for (int from = 0; from < kMaxFiles; ++from) {
    if (m_files[from].file == nullptr || m_files[from].file == file) continue;
    if (to != from) m_files[to] = m_files[from];
    ++to;
  }
  for (; to < kMaxFiles; ++to) m_files[to] = ChainMemberFile();
}

short ChainResFile::CountFiles() const {
  short n = 0;
  while (n < kMaxFiles && m_files[n].file != nullptr) ++n;
  return n;
}

iResFile* ChainResFile::GetFile(short index) const {
  return index >= 0 && index < CountFiles() ? m_files[index].file : nullptr;
}

void ChainResFile::AddProhibitedType(const iResFile* file, uint32_t type) {
  for (ChainMemberFile& member : m_files) {
    if (member.file != file) continue;
    // A member with a non-empty accept-only list stays as it is; flipping its flag would turn the
    // accepted types into refused ones.
    if (!member.typesProhibited && !member.types.empty()) return;
    member.typesProhibited = true;
    member.types.push_back(type);
    return;
  }
}

// Does not reset m_error, so callers do that first. Members holding the types A, B and B, C give
// B, A, C: the first is read backwards, then C is new and B has been seen.
void ChainResFile::BuildTypeVector(std::vector<int>& types) {
  types.clear();
  for (short f = 0; f < CountFiles(); ++f) {
    iResFile* member = m_files[f].file;
    const short count = member->CountTypes();
    if (member->GetError() != kErrNone) {
      m_error = member->GetError();
      continue;
    }
    for (short i = count; i >= 1; --i) {
      const int type = int(member->GetIndType(i));
      bool seen = false;
      for (int t : types) seen = seen || t == type;
      if (!seen) types.push_back(type);
    }
  }
}

bool ChainResFile::TypeWritable(uint32_t type) {
  for (short f = 0; f < CountFiles(); ++f) {
    if (m_files[f].Accepts(type) && m_files[f].file->Writable()) return true;
  }
  return false;
}

// Whole-file operations ---------------------------------------------------------------------------

int ChainResFile::CloseForReopen() {
  // A failing member does not keep the later ones from being closed, and the last failure is the
  // one returned. Reopen and Close follow the same rule.
  int result = kErrNone;
  for (short f = 0; f < CountFiles(); ++f) {
    if (const int r = m_files[f].file->CloseForReopen(); r != kErrNone) result = r;
  }
  return m_error = result;
}

int ChainResFile::Reopen() {
  int result = kErrNone;
  for (short f = 0; f < CountFiles(); ++f) {
    if (const int r = m_files[f].file->Reopen(); r != kErrNone) result = r;
  }
  return m_error = result;
}

int ChainResFile::Close() {
  int result = kErrNone;
  for (short f = 0; f < CountFiles(); ++f) {
    if (const int r = m_files[f].file->Close(); r != kErrNone) result = r;
  }
  return m_error = result;
}

// Unlike Close, this returns the first failure; the remaining writable members are still updated.
int ChainResFile::Update() {
  m_error = kErrNone;
  for (short f = 0; f < CountFiles(); ++f) {
    iResFile* member = m_files[f].file;
    if (!member->Writable()) continue;
    const int r = member->Update();
    if (m_error == kErrNone) m_error = r;
  }
  return m_error;
}

bool ChainResFile::Writable() {
  for (short f = 0; f < CountFiles(); ++f) {
    if (m_files[f].file->Writable()) return true;
  }
  return false;
}

bool ChainResFile::ValidFile() {
  for (short f = 0; f < CountFiles(); ++f) {
    if (m_files[f].file->ValidFile()) return true;
  }
  return false;
}

// Queries -----------------------------------------------------------------------------------------

short ChainResFile::CountTypes() {
  m_error = kErrNone;
  std::vector<int> types;
  BuildTypeVector(types);
  return short(types.size());
}

uint32_t ChainResFile::GetIndType(short index) {
  m_error = kErrNone;
  std::vector<int> types;
  BuildTypeVector(types);
  // Positions start at 1. Index 0 or one past the end gives 0 without setting an error.
  if (index < 1 || size_t(index) > types.size()) return 0;
  return uint32_t(types[size_t(index) - 1]);
}

short ChainResFile::Count(uint32_t type) {
  m_error = kErrNone;
  int sum = 0;
  for (short f = 0; f < CountFiles(); ++f) {
    iResFile* member = m_files[f].file;
    const short n = member->Count(type);
    // A failing member makes the result 0 instead of a partial sum.
    if (member->GetError() != kErrNone) {
      m_error = member->GetError();
      return 0;
    }
    sum += n;
  }
  return short(sum);
}

// Member order outranks language: an IFF member falls back to its language 0 resource, and that
// answer is taken before a later member is asked for the exact language. When no member has the
// resource, the last member's error remains; an empty chain leaves kErrNoResource.
iResFile::Handle ChainResFile::GetByIDAndLanguage(uint32_t type, short id, signed char language,
                                                  SwizzleCallback callback) {
  m_error = kErrNoResource;
  for (short f = 0; f < CountFiles(); ++f) {
    iResFile* member = m_files[f].file;
    Handle handle = member->GetByIDAndLanguage(type, id, language, callback);
    m_error = member->GetError();
    if (handle != nullptr) {
      m_error = kErrNone;
      return handle;
    }
  }
  return nullptr;
}

iResFile::Handle ChainResFile::GetByID(uint32_t type, short id, SwizzleCallback callback) {
  return GetByIDAndLanguage(type, id, 0, callback);
}

iResFile::Handle ChainResFile::GetByName(uint32_t type, const char* name,
                                         SwizzleCallback callback) {
  m_error = kErrNoResource;
  for (short f = 0; f < CountFiles(); ++f) {
    iResFile* member = m_files[f].file;
    Handle handle = member->GetByName(type, name, callback);
    m_error = member->GetError();
    if (handle != nullptr) {
      m_error = kErrNone;
      return handle;
    }
  }
  return nullptr;
}

iResFile::Handle ChainResFile::GetByIndex(uint32_t type, short index, SwizzleCallback callback) {
  m_error = kErrNoResource;
  for (short f = 0; f < CountFiles(); ++f) {
    iResFile* member = m_files[f].file;
    const short count = member->Count(type);
    if (member->GetError() != kErrNone) {
      m_error = member->GetError();
      return nullptr;
    }
    // The index starts at 1 and runs over the members laid end to end. With 2 resources in the
    // first member, index 3 becomes 3 - 2 = 1 in the second.
    if (count < index) {
      index = short(index - count);
      continue;
    }
    Handle handle = member->GetByIndex(type, index, callback);
    m_error = member->GetError();
    return handle;
  }
  return nullptr;
}

// Finds the owner of a handle by trying. fn may therefore run on members that do not know the
// handle, and what it outputs there is overwritten by a later member or stays as it was left. An
// empty chain reports kErrNoName.
template <class Fn>
void ChainResFile::AskUntilKnown(Fn fn) {
  m_error = kErrNoName;
  for (short f = 0; f < CountFiles(); ++f) {
    iResFile* member = m_files[f].file;
    fn(member);
    m_error = member->GetError();
    if (m_error == kErrNone) return;
  }
}

void ChainResFile::GetName(Handle handle, StringBuffer& name) {
  AskUntilKnown([&](iResFile* member) { member->GetName(handle, name); });
}

uint32_t ChainResFile::GetResType(Handle handle) {
  uint32_t type = 0;
  AskUntilKnown([&](iResFile* member) { type = member->GetResType(handle); });
  return type;
}

void ChainResFile::GetID(Handle handle, short* id) {
  AskUntilKnown([&](iResFile* member) { member->GetID(handle, id); });
}

void ChainResFile::GetIndex(Handle handle, short* index) {
  AskUntilKnown([&](iResFile* member) { member->GetIndex(handle, index); });
}

signed char ChainResFile::GetLanguage(Handle handle) {
  signed char language = 0;
  AskUntilKnown([&](iResFile* member) { language = member->GetLanguage(handle); });
  return language;
}

bool ChainResFile::IsLittleEndian(Handle handle) {
  bool little = false;
  AskUntilKnown([&](iResFile* member) { little = member->IsLittleEndian(handle); });
  // An IFF member that does not know the handle answers true, so the answer counts only when a
  // member reported no error.
  return m_error == kErrNone && little;
}

void ChainResFile::Detach(Handle handle) {
  AskUntilKnown([&](iResFile* member) { member->Detach(handle); });
}

void ChainResFile::SetID(Handle handle, short id) {
  AskUntilKnown([&](iResFile* member) { member->SetID(handle, id); });
}

void ChainResFile::FindUniqueName(uint32_t type, StringBuffer& name) {
  m_error = kErrNone;
  if (name.length() == 0) name.copy("anonymous 0");
  // Each member gets the name as the one before it left it.
  for (short f = 0; f < CountFiles(); ++f) m_files[f].file->FindUniqueName(type, name);
}

short ChainResFile::FindUniqueID(uint32_t type) {
  m_error = kErrNone;
  return CountFiles() ? m_files[0].file->FindUniqueID(type) : 0;
}

void ChainResFile::Load(Handle) { m_error = kErrNotSupported; }

// Changes -----------------------------------------------------------------------------------------

void ChainResFile::Add(Handle handle, uint32_t type, short id, const char* name,
                       bool otherByteOrder) {
  AddWithLanguage(handle, type, id, name, 0, otherByteOrder);
}

// Works in two phases: the resource found for this type, id and language is removed, then the
// handle is offered to the members. When no member takes the type, the handle stays the caller's.
void ChainResFile::AddWithLanguage(Handle handle, uint32_t type, short id, const char* name,
                                   signed char language, bool otherByteOrder) {
  Handle found = GetByIDAndLanguage(type, id, language, nullptr);
  // The chain already holds this very handle. Remove frees the handle it is given, which would
  // destroy the data being added, so Detach separates it from its resource first. The second
  // lookup then loads a fresh handle that can be removed.
  if (found == handle && found != nullptr) {
    Detach(handle);
    found = GetByIDAndLanguage(type, id, language, nullptr);
  }
  if (found != nullptr) {
    Remove(found);
    if (m_error != kErrNone) return;
  }
  // One refusing member is enough to change this to kErrNoAcceptingMember. It remains when the
  // members accept the type but none of them is writable, or when the chain is empty.
  m_error = kErrNoWritableMember;
  for (short f = 0; f < CountFiles(); ++f) {
    if (!m_files[f].Accepts(type)) {
      m_error = kErrNoAcceptingMember;
      continue;
    }
    iResFile* member = m_files[f].file;
    if (!member->Writable()) continue;
    member->AddWithLanguage(handle, type, id, name, language, otherByteOrder);
    m_error = member->GetError();
    return;
  }
}

void ChainResFile::Write(Handle handle) {
  // Remains when no member is writable. Members that do not know the handle report an error and
  // the search goes on, as in Remove and SetInfo.
  m_error = kErrNoName;
  for (short f = 0; f < CountFiles(); ++f) {
    iResFile* member = m_files[f].file;
    if (!member->Writable()) continue;
    member->Write(handle);
    m_error = member->GetError();
    if (m_error == kErrNone) return;
  }
}

void ChainResFile::Remove(Handle handle) {
  m_error = kErrNoName;
  for (short f = 0; f < CountFiles(); ++f) {
    iResFile* member = m_files[f].file;
    if (!member->Writable()) continue;
    member->Remove(handle);
    m_error = member->GetError();
    if (m_error == kErrNone) return;
  }
}

void ChainResFile::SetInfo(Handle handle, short id, const char* name, signed char language) {
  m_error = kErrNoName;
  for (short f = 0; f < CountFiles(); ++f) {
    iResFile* member = m_files[f].file;
    if (!member->Writable()) continue;
    member->SetInfo(handle, id, name, language);
    m_error = member->GetError();
    if (m_error == kErrNone) return;
  }
}

// The behaviour IFF file ------------------------------------------------------------------------

bool IFFBehResFile::IsHiddenType(uint32_t type) const { return type == kTypeMap; }

int IFFBehResFile::Open(const StringBuffer& name) {
  int result = IFFResFile2::Open(name);
  // kErrAlreadyOpen does not mean a missing file, so the companion is not tried then. After other
  // errors "chair.bhv" becomes "chair.xml".
  if (result == kErrNone || result == kErrAlreadyOpen) return result;
  StackString<1024> base, ext;
  ExtractExtension(name.c_str(), base, ext);
  base.append(".xml");
  return IFFResFile2::Open(base);
}

// The sequential file ---------------------------------------------------------------------------

bool TryCatExtension(StackString<1024>& name, const SeqResFile::OpenSpec* entry) {
  const char* ext = entry->extension;
  if (entry->kind == 0 || std::strlen(ext) < 2 || ext[0] != '.') return false;
  StackString<1024> dir, file, current;
  SplitPath(name.c_str(), dir, file, current);
  // With the entry ".iff", "chair.IFF" fits unchanged, "chair.bhv" does not fit, and "chair"
  // becomes "chair.iff".
  if (current.length() != 0) return Qv::StdC::Stricmp(current.c_str(), ext) == 0;
  if (file.length() == 0) return false;
  name.append(ext);
  return true;
}

iResFile* SeqResFile::CreateIResFile(int32_t kind) {
  if (kind == 2) return new IFFResFile2();
  if (kind == 3 || kind == 4) return new IFFBehResFile();
  return nullptr;
}

SeqResFile::~SeqResFile() {
  // Runs from the last member down, so that no record has to move. A member leaves the chain
  // before it is deleted, so no record points at a dead object; an IFF member that is still open
  // closes itself in its destructor.
  for (short f = short(CountFiles() - 1); f >= 0; --f) {
    iResFile* member = m_files[f].file;
    RemoveFile(member);
    delete member;
  }
}

void* SeqResFile::_dyncastimpl(int scid) {
  return scid == kSCID ? this : ChainResFile::_dyncastimpl(scid);
}

void SeqResFile::DestroyMembers() {
  while (CountFiles() > 0) {
    // RemoveFile moves the next member into record 0, so taking the front repeatedly empties the
    // chain.
    iResFile* member = m_files[0].file;
    RemoveFile(member);
    delete member;
  }
}

int SeqResFile::Close() {
  // The result is kept because the members are destroyed even when closing one of them failed.
  const int result = ChainResFile::Close();
  DestroyMembers();
  return m_error = result;
}

int SeqResFile::Open(const StringBuffer& name) {
  // Members of an earlier Open go first, so one object can be opened repeatedly.
  Close();
  int result = kErrNoMemberFile;
  bool opened = false;
  for (int s = 0; s < kMemberListSize && m_memberList[s].kind != 0; ++s) {
    iResFile* member = CreateIResFile(m_memberList[s].kind);
    if (member == nullptr) continue;
    StackString<1024> fitted;
    fitted.copy(name);
    if (!TryCatExtension(fitted, &m_memberList[s])) {
      delete member;
      continue;
    }
    result = member->Open(fitted);
    // A file that does not open is passed over. One open member is enough for success; otherwise
    // the last failure is returned, or kErrNoMemberFile when no entry got as far as opening a
    // file.
    if (result != kErrNone) {
      delete member;
      continue;
    }
    opened = true;
    const short before = CountFiles();
    AddFile(member);
    if (CountFiles() == before) {
      // The chain is full: a member it cannot hold is closed again rather than kept open unowned.
      member->Close();
      delete member;
      continue;
    }
    if (m_memberList[s].kind == 2) {
      for (uint32_t type : kChainBehaviorTypes) AddProhibitedType(member, type);
    }
  }
  return m_error = opened ? kErrNone : result;
}

int SeqResFile::Create(const StringBuffer& name) {
  int result = kErrNoMemberFile;
  bool created = false;
  const char* used[8];
  int usedCount = 0;
  for (int s = 0; s < kMemberListSize && m_memberList[s].kind != 0; ++s) {
    // Two entries with the same extension name the same file, so the second is skipped and does
    // not create it again.
    bool seen = false;
    for (int u = 0; u < usedCount; ++u) {
      seen = seen || Qv::StdC::Stricmp(used[u], m_memberList[s].extension) == 0;
    }
    if (seen) continue;
    // Eight slots do for a list of nine entries, since nothing follows the ninth that would have
    // to be compared with it.
    if (usedCount < 8) used[usedCount++] = m_memberList[s].extension;
    iResFile* member = CreateIResFile(m_memberList[s].kind);
    if (member == nullptr) continue;
    StackString<1024> fitted;
    fitted.copy(name);
    if (TryCatExtension(fitted, &m_memberList[s])) {
      result = member->Create(fitted);
      created = created || result == kErrNone;
    }
    delete member;
  }
  return m_error = created ? kErrNone : result;
}

int SeqResFile::Delete(const StringBuffer& name) {
  int result = kErrNone;
  for (int s = 0; s < kMemberListSize && m_memberList[s].kind != 0; ++s) {
    iResFile* member = CreateIResFile(m_memberList[s].kind);
    if (member == nullptr) continue;
    StackString<1024> fitted;
    fitted.copy(name);
    if (TryCatExtension(fitted, &m_memberList[s])) {
      // A failure does not stop the deletion of the other entries' files; the last failure is
      // returned.
      if (const int r = member->Delete(fitted); r != kErrNone) result = r;
    }
    delete member;
  }
  return m_error = result;
}

int SeqResFile::GetFileName(StringBuffer& name) {
  name.erase();
  if (!ValidFile()) return m_error;
  StackString<1024> full, ext;
  // The first member stands for the whole chain: "first.iff" gives "first".
  m_files[0].file->GetFileName(full);
  ExtractExtension(full.c_str(), name, ext);
  return m_error = kErrNone;
}
