// The interface through which the simulation reads and writes typed resources: blocks of bytes
// identified by a four-character type, a 16-bit ID, an optional name and a language. A resource is
// handed out as a memory handle that stays owned by the file until it is detached or released.
// Every operation reports through the file's error code (GetError, codes below) and, where it has
// a result, a null, 0 or false result.
#pragma once

#include <cstdint>

class StringBuffer;

namespace Memory {
struct HandleNode;
}

class iResFile {
 public:
  // Error codes, shared by every resource file and the memory file.
  enum {
    kErrNone = 0,
    kErrBadBlock = -1,  // a stored block's type or size does not match; no packed object
    kErrCannotDelete = -39,
    kErrNoSuchFile = -40,
    kErrCannotCreate = -42,
    kErrFileExists = -43,
    kErrNotWritable = -45,
    kErrCannotGrow = -46,
    kErrAlreadyOpen = -47,  // also: the header's map offset leads to no map block
    kErrPastEnd = -48,
    kErrNotOpen = -49,
    kErrBadArgument = -50,
    kErrNoLanguages = -91,
    kErrNoAcceptingMember = -92,
    kErrNotIFF = -93,
    kErrNoWritableMember = -94,
    kErrNotSupported = -95,
    kErrNoResource = -98,
    kErrNoName = -99,  // also: the handle is not a resource of this file
    kErrTypeIndex = -100,
    kErrNoDefragMemory = -200,
  };

  // Converts a resource stored in the other byte order (data, byte count).
  typedef void (*SwizzleCallback)(void* data, uint32_t size);
  typedef Memory::HandleNode* Handle;

  // Class identifiers of the type check.
  static constexpr int kSCID = 16;

  iResFile();
  virtual ~iResFile();
  iResFile(const iResFile&) = delete;
  iResFile& operator=(const iResFile&) = delete;

  // The file as the class with that identifier, or null.
  virtual void* _dyncastimpl(int scid) { return scid == kSCID ? this : nullptr; }
  virtual int Create(const StringBuffer& name) = 0;
  virtual int Delete(const StringBuffer& name) = 0;
  virtual int Open(const StringBuffer& name) = 0;
  virtual int CloseForReopen() = 0;
  virtual int Reopen() = 0;
  virtual int Close() = 0;
  virtual int Update() = 0;
  virtual bool Writable() = 0;
  virtual int GetFileName(StringBuffer& name) = 0;
  virtual bool ValidFile() = 0;

  virtual short CountTypes() = 0;
  // 1-based; 0 when out of range.
  virtual uint32_t GetIndType(short index) = 0;
  virtual short Count(uint32_t type) = 0;

  virtual Handle GetByID(uint32_t type, short id, SwizzleCallback callback) = 0;
  virtual Handle GetByName(uint32_t type, const char* name, SwizzleCallback callback) = 0;
  // 1-based.
  virtual Handle GetByIndex(uint32_t type, short index, SwizzleCallback callback) = 0;
  // Languages other than 0 are not supported here (-91).
  virtual Handle GetByIDAndLanguage(uint32_t type, short id, signed char language,
                                    SwizzleCallback callback);

  virtual void GetName(Handle handle, StringBuffer& name) = 0;
  virtual uint32_t GetResType(Handle handle) = 0;
  virtual void GetID(Handle handle, short* id) = 0;
  virtual void GetIndex(Handle handle, short* index) = 0;
  // 0 here (after GetID, for its error).
  virtual signed char GetLanguage(Handle handle);

  // Makes the name unique among the type's names, in place.
  virtual void FindUniqueName(uint32_t type, StringBuffer& name) = 0;
  virtual short FindUniqueID(uint32_t type) = 0;

  // The handle passes to the caller.
  virtual void Detach(Handle handle) = 0;
  virtual void Load(Handle handle) = 0;
  virtual bool IsLittleEndian(Handle handle) = 0;
  virtual void SetID(Handle handle, short id) = 0;

  virtual void Add(Handle handle, uint32_t type, short id, const char* name,
                   bool otherByteOrder) = 0;
  // Add with an empty name; the language is dropped here.
  virtual void AddWithLanguage(Handle handle, uint32_t type, short id, const char* name,
                               signed char language, bool otherByteOrder);
  virtual void Write(Handle handle) = 0;
  virtual void Remove(Handle handle) = 0;
  virtual void SetInfo(Handle handle, short id, const char* name, signed char language) = 0;

  int GetError() const { return m_error; }
  void SetError(int error) { m_error = error; }
  // Detach, then, when that worked, frees the handle.
  void Release(Handle handle);

  enum OpenFlags { kOpenPlain = 0, kOpenCreateIfMissing = 1, kOpenReplace = 2 };
  // With kOpenReplace a file of that name is deleted (a missing one is no error) and created
  // first; with kOpenCreateIfMissing a failed open creates the file and opens again. The last
  // error code (0 = open).
  int Open(const StringBuffer& name, int flags);

  // The build-file record the file was made for (quick files only).
  void SetResFileData(const void* record) { m_resFileData = record; }
  const void* GetResFileData() const { return m_resFileData; }

  // The list of every resource file, newest first.
  static iResFile* sFileList;
  iResFile* GetNextFile() const { return m_next; }

 protected:
  int m_error = 0;

 private:
  iResFile* m_next;
  const void* m_resFileData = nullptr;
};
