/*
 * Tests the shared base behaviour of resource files. A stub with a single handle shows the default
 * language methods, Release and the global list; a real file on an in-memory device shows the open
 * flags. The last test follows the reference counts of a FileList, using stub files as entries.
 */
#include "game/simulator/files/iResFile.h"

#include <gtest/gtest.h>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/FileList.h"
#include "game/simulator/files/IFFResFile2.h"
#include "game/simulator/files/MemFileTestDevice.h"

namespace {

// The least resource file: one resource (type 'TEST', ID 1) and the interface's default bodies.
class ResFileStub : public iResFile {
 public:
  Memory::HandleNode* held = Memory::HAlloc_nodbg(MainHeap(), 4);
  bool detachFails = false;
  ~ResFileStub() override { Memory::HFree(held); }
  int Create(const StringBuffer&) override { return 0; }
  int Delete(const StringBuffer&) override { return 0; }
  int Open(const StringBuffer&) override { return 0; }
  int CloseForReopen() override { return 0; }
  int Reopen() override { return 0; }
  int Close() override { return 0; }
  int Update() override { return 0; }
  bool Writable() override { return false; }
  int GetFileName(StringBuffer&) override { return 0; }
  bool ValidFile() override { return true; }
  short CountTypes() override { return 1; }
  uint32_t GetIndType(short) override { return 0; }
  short Count(uint32_t) override { return 1; }
  Handle GetByID(uint32_t, short id, SwizzleCallback) override {
    // The error is set on success too, so an earlier failure does not linger into the next check.
    m_error = id == 1 ? 0 : kErrNoResource;
    return id == 1 ? held : nullptr;
  }
  Handle GetByName(uint32_t, const char*, SwizzleCallback) override { return nullptr; }
  Handle GetByIndex(uint32_t, short, SwizzleCallback) override { return nullptr; }
  void GetName(Handle, StringBuffer&) override {}
  uint32_t GetResType(Handle) override { return 0; }
  void GetID(Handle handle, short* id) override {
    // Records whether the handle is known, which is the error GetLanguage leaves behind after
    // returning 0.
    m_error = handle == held ? 0 : kErrNoResource;
    *id = 1;
  }
  void GetIndex(Handle, short*) override {}
  void FindUniqueName(uint32_t, StringBuffer&) override {}
  short FindUniqueID(uint32_t) override { return 0; }
  void Detach(Handle handle) override {
    m_error = detachFails || handle != held ? kErrNoName : 0;
    // Gives up the pointer only on success: the caller owns the block from then on, and the
    // destructor must not free it again.
    if (m_error == 0) held = nullptr;
  }
  void Load(Handle) override {}
  bool IsLittleEndian(Handle) override { return false; }
  void SetID(Handle, short) override {}
  // Keeps the pointer, not a copy; this works for the string literal that AddWithLanguage passes.
  void Add(Handle, uint32_t, short, const char* name, bool) override { lastName = name; }
  void Write(Handle) override {}
  void Remove(Handle) override {}
  void SetInfo(Handle, short, const char*, signed char) override {}
  const char* lastName = nullptr;
};

TEST(iResFile, DefaultBodiesAndRelease) {
  ResFileStub file;
  // Language 3 is refused before GetByID is reached, although ID 1 exists.
  EXPECT_EQ(nullptr, file.GetByIDAndLanguage(0, 1, 3, nullptr));
  EXPECT_EQ(iResFile::kErrNoLanguages, file.GetError());
  EXPECT_EQ(file.held, file.GetByIDAndLanguage(0, 1, 0, nullptr));
  EXPECT_EQ(0, file.GetLanguage(file.held));
  file.AddWithLanguage(nullptr, 0, 1, "named", 3, false);
  EXPECT_STREQ("", file.lastName);

  // Release frees a handle only when Detach worked.
  file.detachFails = true;
  file.Release(file.held);
  // Only shows that the stub kept its pointer; the same handle is then released for real below.
  EXPECT_NE(nullptr, file.held);
  file.detachFails = false;
  file.Release(file.held);  // freed here; the stub no longer holds it
  EXPECT_EQ(nullptr, file.held);

  // Every file is on the global list while it lives.
  EXPECT_EQ(&file, iResFile::sFileList);
  {
    ResFileStub newer;
    EXPECT_EQ(&newer, iResFile::sFileList);
    // A new file goes to the head of the list and links to the previous head.
    EXPECT_EQ(&file, newer.GetNextFile());
  }
  EXPECT_EQ(&file, iResFile::sFileList);
}

TEST(iResFile, OpenFlags) {
  MemFileTestDevice device;
  const StackString<64> name("town.iff");
  {
    IFFResFile2 file;
    // The device starts without the file, and plain opening must not create it.
    EXPECT_NE(0, file.iResFile::Open(name, iResFile::kOpenPlain));
    EXPECT_EQ(0, file.iResFile::Open(name, iResFile::kOpenCreateIfMissing));
    // A newly created file takes 64 bytes. The byte added below makes it 65, so seeing 64 again
    // proves that it was replaced.
    EXPECT_EQ(64u, device.files["town.iff"].size());
    file.Close();
  }
  device.files["town.iff"].push_back(0);  // something to replace
  IFFResFile2 file;
  EXPECT_EQ(0, file.iResFile::Open(name, iResFile::kOpenReplace));
  EXPECT_EQ(64u, device.files["town.iff"].size());
}

TEST(iResFile, FileListCountsReferences) {
  ResFileStub a;
  // Find matches on the address of this record, not on its value.
  const int entry = 0;
  a.SetResFileData(&entry);
  FileList list;
  list.AddRef(&a);
  list.AddRef(&a);
  EXPECT_EQ(&a, list.Find(&entry));
  // False means that references remain: two were added, so the entry stays until the second
  // release returns true. Releasing once more, with the entry gone, gives false again.
  EXPECT_FALSE(list.ReleaseRef(&a));
  EXPECT_EQ(&a, list.Find(&entry));
  EXPECT_TRUE(list.ReleaseRef(&a));
  EXPECT_EQ(nullptr, list.Find(&entry));
  EXPECT_FALSE(list.ReleaseRef(&a));
}

}  // namespace
