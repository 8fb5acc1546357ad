// Resource files made of member files. ChainResFile answers each query from up to eight member
// files in order and routes additions to the first writable member that accepts the type (a
// member either refuses the types of its list or accepts only them). SeqResFile opens its own
// members from one base name, one per entry of its member list (member kind and extension); a plain
// IFF member is kept from taking the behaviour types, which belong to the behaviour member.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/utility/StackString.h"
#include "game/simulator/files/IFFResFile2.h"
#include "game/simulator/files/iResFile.h"

struct ChainMemberFile {
  iResFile* file = nullptr;
  std::vector<uint32_t> types;
  bool typesProhibited = true;  // true: the types are refused; false: only they are accepted

  bool Accepts(uint32_t type) const;
};

class ChainResFile : public iResFile {
 public:
  static constexpr int kMaxFiles = 8;
  static constexpr int kSCID = 15;

  ChainResFile() = default;
  ~ChainResFile() override = default;

  void* _dyncastimpl(int scid) override;
  int CloseForReopen() override;
  int Reopen() override;
  int Close() override;
  int Update() override;
  bool Writable() override;
  bool ValidFile() override;

  short CountTypes() override;
  uint32_t GetIndType(short index) override;
  short Count(uint32_t type) override;

  Handle GetByID(uint32_t type, short id, SwizzleCallback callback) override;
  Handle GetByName(uint32_t type, const char* name, SwizzleCallback callback) override;
  Handle GetByIndex(uint32_t type, short index, SwizzleCallback callback) override;
  Handle GetByIDAndLanguage(uint32_t type, short id, signed char language,
                            SwizzleCallback callback) override;

  void GetName(Handle handle, StringBuffer& name) override;
  uint32_t GetResType(Handle handle) override;
  void GetID(Handle handle, short* id) override;
  void GetIndex(Handle handle, short* index) override;
  signed char GetLanguage(Handle handle) override;

  void FindUniqueName(uint32_t type, StringBuffer& name) override;
  short FindUniqueID(uint32_t type) override;

  void Detach(Handle handle) override;
  void Load(Handle handle) override;
  bool IsLittleEndian(Handle handle) override;
  void SetID(Handle handle, short id) override;

  void Add(Handle handle, uint32_t type, short id, const char* name, bool otherByteOrder) override;
  void AddWithLanguage(Handle handle, uint32_t type, short id, const char* name,
                       signed char language, bool otherByteOrder) override;
  void Write(Handle handle) override;
  void Remove(Handle handle) override;
  void SetInfo(Handle handle, short id, const char* name, signed char language) override;

  // True when a writable member accepts the type.
  virtual bool TypeWritable(uint32_t type);

  // Into the first free record (all types allowed); nothing with eight members.
  void AddFile(iResFile* file);
  // Empties every record holding the file; later records move forward.
  void RemoveFile(const iResFile* file);
  short CountFiles() const;
  // 0-based; null beyond the members.
  iResFile* GetFile(short index) const;
  void AddProhibitedType(const iResFile* file, uint32_t type);
  // The distinct types of all members, member by member, each member's from its last to its first;
  // a member error sets the chain's error and that member adds none.
  void BuildTypeVector(std::vector<int>& types);

 protected:
  ChainMemberFile m_files[kMaxFiles];

 private:
  // Asks the members in order until one reports no error; the chain takes over the last error.
  template <class Fn>
  void AskUntilKnown(Fn fn);
};

class IFFBehResFile : public IFFResFile2 {
 public:
  // As the IFF file, keeping the behaviour types. When the named file cannot be opened, its ".xml"
  // companion is opened instead; the companion is read as it is and never rewritten here.
  int Open(const StringBuffer& name) override;

 protected:
  bool IsHiddenType(uint32_t type) const override;
};

class SeqResFile : public ChainResFile {
 public:
  static constexpr int kSCID = 14;
  static constexpr int kMemberListSize = 9;
  static constexpr int kErrNoMemberFile = -250;

  struct OpenSpec {
    int32_t kind = 0;  // 0 ends the list; 2 IFF file; 3 and 4 behaviour IFF file
    char extension[9] = {};
  };

  SeqResFile() = default;
  ~SeqResFile() override;

  void* _dyncastimpl(int scid) override;
  int Create(const StringBuffer& name) override;
  int Delete(const StringBuffer& name) override;
  int Open(const StringBuffer& name) override;
  int Close() override;
  int GetFileName(StringBuffer& name) override;

  // The member list: kind and extension of each member to open (empty at construction).
  OpenSpec* GetMemberList() { return m_memberList; }

  // A member object of the kind (null for an unknown kind).
  static iResFile* CreateIResFile(int32_t kind);

 private:
  void DestroyMembers();

  OpenSpec m_memberList[kMemberListSize];
};

// Fits the name to a member-list entry: false for kind 0 or an extension that is empty, one
// character long or without its leading '.'. A name with an extension fits when it is the entry's
// (case ignored); a name without one gets the entry's appended, unless it has no file-name part.
bool TryCatExtension(StackString<1024>& name, const SeqResFile::OpenSpec* entry);
