// Test fixture of the object data tests (used only by *_test.cpp files): an object catalogue over
// a build file, its two quick-data databases and tree sets made with the object database writer,
// entered into the binary, quick-data and tree-set managers as if the loader had loaded them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/EQueltTreeSetMan.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERBinary.h"
#include "engine/resource/ERQueltTreeSet.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/utility/StackString.h"
#include "game/simulator/files/ChainResFile.h"
#include "game/simulator/files/MemFileTestDevice.h"
#include "game/simulator/files/QuickResFile.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ResFile.h"
#include "tools/objdb/ObjectDatabaseWriter.h"

class ObjectDataTest : public ::testing::Test {
 protected:
  // The three entries the catalogue needs before it takes a build file.
  static void AddRequiredNamespaces(ObjectDatabaseWriter& db) {
    db.Namespace("global");
    db.Namespace("template_person");
    db.Namespace("pvn7_baby");
  }

  // Loads the build file (and every namespace's tree set) into the managers and makes the
  // catalogue. False when the build file did not load.
  bool Start(const ObjectDatabaseWriter& db, const std::string& name = "allobjects.odf") {
    return StartWith(db.Build(name), db);
  }
  bool StartWith(const std::vector<uint8_t>& odf, const ObjectDatabaseWriter& db) {
    _binaryman.GetResourceMap().SetCapacity(16, "binaries");
    _quelttreesetman.GetResourceMap().SetCapacity(16, "quelttreesets");
    auto* binary = new ERBinary;
    if (!binary->Load(m_files.Open(odf), static_cast<unsigned int>(odf.size()))) {
      delete binary;
      return false;
    }
    const std::string entryName = ObjectFolder::kObjectDefBuildFileName;
    EXPECT_TRUE(_binaryman.AddResource(binary, EResourceManager::CalcId(entryName.c_str())));
    binary->IncRefs();  // the loader's own reference
    m_binary = binary;
    _quickdataman.GetResourceMap().SetCapacity(16, "quickdatas");
    AddDatabase(ObjectDatabaseWriter::kObjectsDatabase, db.BuildObjectsDatabase());
    if (m_withCreationDatabase)
      AddDatabase(ObjectDatabaseWriter::kCreationDatabase, db.BuildCreationDatabase());
    for (const ObjDbNamespace& ns : db.Namespaces()) {
      const std::vector<uint8_t> file = ns.TreeSetFile();
      if (file.empty()) continue;
      auto* set = new ERQueltTreeSet;
      set->Load(m_files.Open(file), static_cast<unsigned int>(file.size()));
      EXPECT_TRUE(_quelttreesetman.AddResource(set, ns.TreeSetID()));
      set->IncRefs();
      m_sets.push_back(set);
    }
    m_folder = std::make_unique<ObjectFolder>();
    m_folder->Init("./", true);
    return true;
  }

  void AddDatabase(const char* name, const std::vector<uint8_t>& bytes) {
    auto* database = new ERQuickdata;
    ASSERT_TRUE(database->Load(m_files.Open(bytes), 0, static_cast<unsigned int>(bytes.size())));
    EXPECT_TRUE(_quickdataman.AddResource(database, EResourceManager::CalcId(name)));
    database->IncRefs();
    m_databases.push_back(database);
  }

  // The namespace ID of the entry of that name (-1 when there is none).
  uint32_t Namespace(const char* name) const {
    return m_folder->GetNamespaceID(m_folder->FindResFileByString(name));
  }

  // The catalogue goes, and the resources leave the managers (which are not running, so releases
  // do not delete them).
  // Opens a behaviour IFF file of these bytes (a file of the test device) and adds it as a member
  // of the namespace's quick file, which then answers resource queries from it and destroys it.
  void AddIffMember(uint32_t namespaceID, const std::string& fileName,
                    const std::vector<uint8_t>& bytes) {
    m_device.files[fileName] = bytes;
    auto* iff = new IFFBehResFile;  // keeps the behaviour types too
    StackString<64> name(fileName.c_str());
    ASSERT_EQ(iff->Open(name), 0);
    auto* file = static_cast<QuickResFile*>(m_folder->GetFileByID(namespaceID));
    ASSERT_NE(file, nullptr);
    file->AddFile(iff);
  }

  void TearDown() override {
    m_folder.reset();
    for (ERQueltTreeSet* set : m_sets) {
      _quelttreesetman.GetResourceMap().Remove(set->GetResId());
      delete set;
    }
    m_sets.clear();
    for (ERQuickdata* database : m_databases) {
      _quickdataman.GetResourceMap().Remove(database->GetResId());
      delete database;
    }
    m_databases.clear();
    if (m_binary != nullptr) {
      _binaryman.GetResourceMap().Remove(m_binary->GetResId());
      delete m_binary;
      m_binary = nullptr;
    }
  }

  DataResourceTestFiles m_files;
  MemFileTestDevice m_device;
  std::unique_ptr<ObjectFolder> m_folder;
  std::vector<ERQueltTreeSet*> m_sets;
  std::vector<ERQuickdata*> m_databases;
  // Leaves the creation database out of the quick-data manager.
  bool m_withCreationDatabase = true;
  ERBinary* m_binary = nullptr;
};
