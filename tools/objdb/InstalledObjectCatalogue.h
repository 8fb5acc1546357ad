// The object catalogue over a database the writer describes, loaded as the game loads it: the
// build file, the objects and creation databases and every namespace's tree set go into the
// resource managers, and the catalogue is made over them. When it goes, the catalogue goes and
// the resources leave the managers (which are not running, so releases do not delete them).
// For benchmarks and runs that need real definitions and trees without a disc.
#pragma once

#include <memory>
#include <vector>

#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/EQueltTreeSetMan.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERBinary.h"
#include "engine/resource/ERQueltTreeSet.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "tools/objdb/ObjectDatabaseWriter.h"

class InstalledObjectCatalogue {
 public:
  explicit InstalledObjectCatalogue(const ObjectDatabaseWriter& db) {
    _binaryman.GetResourceMap().SetCapacity(16, "binaries");
    _quelttreesetman.GetResourceMap().SetCapacity(16, "quelttreesets");
    const std::vector<uint8_t> odf = db.Build("allobjects.odf");
    m_binary = new ERBinary;
    m_binary->Load(m_files.Open(odf), static_cast<unsigned int>(odf.size()));
    _binaryman.AddResource(m_binary,
                           EResourceManager::CalcId(ObjectFolder::kObjectDefBuildFileName));
    m_binary->IncRefs();
    _quickdataman.GetResourceMap().SetCapacity(16, "quickdatas");
    AddDatabase(ObjectDatabaseWriter::kObjectsDatabase, db.BuildObjectsDatabase());
    AddDatabase(ObjectDatabaseWriter::kCreationDatabase, db.BuildCreationDatabase());
    for (const ObjDbNamespace& ns : db.Namespaces()) {
      const std::vector<uint8_t> file = ns.TreeSetFile();
      if (file.empty()) continue;
      auto* set = new ERQueltTreeSet;
      set->Load(m_files.Open(file), static_cast<unsigned int>(file.size()));
      _quelttreesetman.AddResource(set, ns.TreeSetID());
      set->IncRefs();
      m_sets.push_back(set);
    }
    m_folder = std::make_unique<ObjectFolder>();
    m_folder->Init("./", true);
  }
  InstalledObjectCatalogue(const InstalledObjectCatalogue&) = delete;
  InstalledObjectCatalogue& operator=(const InstalledObjectCatalogue&) = delete;
  ~InstalledObjectCatalogue() {
    m_folder.reset();
    for (ERQuickdata* database : m_databases) {
      _quickdataman.GetResourceMap().Remove(database->GetResId());
      delete database;
    }
    for (ERQueltTreeSet* set : m_sets) {
      _quelttreesetman.GetResourceMap().Remove(set->GetResId());
      delete set;
    }
    _binaryman.GetResourceMap().Remove(m_binary->GetResId());
    delete m_binary;
  }

  ObjectFolder* Folder() const { return m_folder.get(); }
  // Another quick-data image among the installed ones, under the hash of its name, until the
  // catalogue goes.
  void AddQuickdata(const char* name, const std::vector<uint8_t>& bytes) { AddDatabase(name, bytes); }
  ObjSelector* Selector(int32_t guid) const { return m_folder->GetSelectorByGUID(guid); }

 private:
  void AddDatabase(const char* name, const std::vector<uint8_t>& bytes) {
    auto* database = new ERQuickdata;
    database->Load(m_files.Open(bytes), 0, static_cast<unsigned int>(bytes.size()));
    _quickdataman.AddResource(database, EResourceManager::CalcId(name));
    database->IncRefs();
    m_databases.push_back(database);
  }

  DataResourceTestFiles m_files;
  ERBinary* m_binary = nullptr;
  std::vector<ERQueltTreeSet*> m_sets;
  std::vector<ERQuickdata*> m_databases;
  std::unique_ptr<ObjectFolder> m_folder;
};
