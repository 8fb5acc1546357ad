// Numbered string sets of the object catalogue's build file, as object-data items: an 8-bit set
// and a 16-bit (localised) set of a namespace's entry, strings counted from 1. A set that is not
// there is an empty set: its strings are null, and its localised strings the text
// "MissingStrSetImpl.h". Quick data is read-only: the writing and describing operations do
// nothing and give 0, and a set has no native strings, descriptions or name.
#pragma once

#include <cstdint>

#include "game/simulator/objects/IObjectDataResource.h"
#include "game/simulator/objects/SmartDataFactory.h"

struct AStringSet;
struct WStringSet;
class iResFile;

class StringSet : public IObjectDataResource {
 public:
  // The localised text of a missing set or string: "MissingStrSetImpl.h".
  static const unsigned short kMissingLocString[];

  // A new QuickStringSet (no reference taken).
  static StringSet* CreateInstance();
  // Destroys a set (nothing for null).
  static void DestroyInstance(StringSet* set);

  // The 8-bit set's count, else the 16-bit set's, else 0.
  virtual int Count(char language) = 0;
  virtual int size() = 0;
  // The 8-bit set's string i (from 1), null outside or without a set.
  virtual const char* GetString(int i, char language) = 0;
  // The 16-bit set's string i (from 1) in the current language; kMissingLocString outside or
  // without a set.
  virtual const unsigned short* GetLocString(int i, bool flag) = 0;
  // Takes the 8-bit set with the ID of the file's entry (both sets forgotten first).
  virtual void SetInfo(iResFile* file, short id) = 0;
  // Takes the 16-bit set with the ID of the file's entry; both sets are forgotten first when a file
  // is given, and kept without one.
  virtual void SetLocInfo(iResFile* file, short id) = 0;
  virtual int LoadRes(unsigned int fileID, short id) = 0;
  // SetLocInfo through the catalogue's file of the ID: 0 when the 16-bit set is there, else -1.
  virtual int LoadLocRes(unsigned int fileID, short id) = 0;
  // The 8-bit set's ID, 0 without one.
  virtual short GetID() = 0;

  // Writing and describing.
  virtual int Copy(StringSet* other) = 0;
  virtual const char* GetNativeString(int i, char* out) = 0;
  virtual int SetString(int i, const char* text, char language) = 0;
  virtual int SetString(int i, const unsigned short* text, char language) = 0;
  virtual int InsertString(int i, const char* text, char language) = 0;
  virtual int RemoveString(int i, char language) = 0;
  virtual const char* GetDescription(int i, char language) = 0;
  virtual int SetDescription(int i, const char* text, char language) = 0;
  virtual void GetName(StringBuffer* out) = 0;
  virtual int SetName(const StringBuffer* name) = 0;
  virtual int Save(unsigned int fileID, short id) = 0;
  virtual int LoadDef(bool a, bool b) = 0;
  virtual int Save() = 0;
};

class QuickStringSet : public ConsoleUnknownImpl<StringSet, kIID_StringSet> {
 public:
  static StringSet* CreateInstance() { return new QuickStringSet; }

  ObjectDataID GetDataID() override { return ObjectDataID(0xFFFFFFFFu, 0); }
  // True when the namespace's entry has the set.
  bool LoadFromDataID(const ObjectDataID& id) override;
  // The 8-bit set at the 1-based index of the entry's sets.
  bool LoadFromIndex(unsigned int namespaceID, int index) override;
  bool SaveDataByID(const ObjectDataID& id) override { return false; }
  bool GetResourceName(StringBuffer& name) override { return false; }
  bool SetResourceName(const StringBuffer& name) override { return false; }
  uint32_t GetDataSourceType() override { return kDataSourceQuickData; }

  int Count(char language) override;
  int size() override { return Count(0); }
  const char* GetString(int i, char language) override;
  const unsigned short* GetLocString(int i, bool flag) override;
  void SetInfo(iResFile* file, short id) override;
  void SetLocInfo(iResFile* file, short id) override;
  // SetInfo through the catalogue's file of the ID; 0.
  int LoadRes(unsigned int fileID, short id) override;
  int LoadLocRes(unsigned int fileID, short id) override;
  short GetID() override;

  // Quick data is read-only: nothing is written, nothing described.
  int Copy(StringSet*) override { return 0; }
  const char* GetNativeString(int, char*) override { return nullptr; }
  int SetString(int, const char*, char) override { return 0; }
  int SetString(int, const unsigned short*, char) override { return 0; }
  int InsertString(int, const char*, char) override { return 0; }
  int RemoveString(int, char) override { return 0; }
  const char* GetDescription(int, char) override { return nullptr; }
  int SetDescription(int, const char*, char) override { return 0; }
  // Empties the buffer: a quick set has no name.
  void GetName(StringBuffer* out) override;
  int SetName(const StringBuffer*) override { return 0; }
  int Save(unsigned int, short) override { return 0; }
  int LoadDef(bool, bool) override { return 0; }
  int Save() override { return 0; }

 private:
  const WStringSet* m_locSet = nullptr;
  const AStringSet* m_set = nullptr;
};
