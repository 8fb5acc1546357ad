/*
 * Tests dataset loading with bundles built by the tools' writer, either through the dataset
 * manager or by calling Load on a local ERDataset. The bundles mix a small test resource type,
 * real binaries and a type without a manager, so a wrong skip shows up as wrong data in a later
 * entry. Each test lists its archives in m_files first; Run then writes the index, starts the
 * managers, calls the test's body and shuts everything down. After that it checks that no test
 * resource is left alive, so a lost or doubled reference fails the test even where the body does
 * not look for it.
 */
#include "engine/resource/ERDataset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/DataFault.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/ERBinary.h"
#include "engine/resource/ResourceTestSupport.h"
#include "platform/dvd/DVDHost.h"
#include "tools/dataresources/BinaryWriter.h"
#include "tools/dataresources/DatasetWriter.h"

namespace {

using restest::AsTest;
using restest::Id;
using restest::RunWithLoader;
using restest::TestResource;
using restest::TestResourceFile;
using restest::TestResourceManager;

// The bundle most tests load: a test resource, an entry of a type nobody manages (with padding), a
// binary and another test resource.
DatasetWriter Bundle() {
  DatasetWriter w;
  w.Add("testres", Id("ALPHA"), TestResourceFile("ALPHA", 11), 0);
  // Three bytes of padding and seven of data must be passed over exactly, or the next type name is
  // read from the wrong place.
  w.Add("nosuchtype", Id("GHOST"), {1, 2, 3, 4, 5, 6, 7}, 3);
  // The type is in capitals while the manager is started as "binaries", so the lookup has to match
  // them regardless of case.
  w.Add("BINARIES", Id("BLOB"), WriteBinaryResource("BLOB", {0xB0, 0xB1}), 5);
  w.Add("testres", Id("GAMMA"), TestResourceFile("GAMMA", 33), 2);
  return w;
}

class DatasetTest : public ::testing::Test {
 protected:
  // The live count is static and would otherwise carry leftovers from an earlier test.
  void SetUp() override { TestResource::s_live = 0; }

  // Runs body on a virtual-time run with the loader and the managers of the bundle's types started.
  void Run(const std::function<void(TestResourceManager&)>& body) {
    // The archives must be added before Run is called, because the index is written here.
    ASSERT_TRUE(m_files.WriteIndex());
    const int status = RunWithLoader([&] {
      TestResourceManager testman;
      testman.Init("testres");
      restest::ManagerScope binaries(_binaryman, "binaries");
      restest::ManagerScope datasets(_datasetman, "datasets");
      body(testman);
      // Datasets hold references to resources of the other managers, so their manager is shut down
      // first and the others after it.
      _datasetman.Shutdown();
      _binaryman.Shutdown();
      testman.Shutdown();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(TestResource::s_live, 0);
  }

  DataResourceTestFiles m_files;
};

TEST_F(DatasetTest, LoadsEachEntryThroughItsManagerAndSkipsUnknownTypesExactly) {
  m_files.AddType("datasets", {{"BUNDLE", Bundle().Write("BUNDLE")}});
  // The archives of the single types are empty, so whatever is loaded below can only have come
  // from the bundle.
  m_files.AddType("testres", {});
  m_files.AddType("binaries", {});
  Run([&](TestResourceManager& testman) {
    auto* dataset = static_cast<ERDataset*>(_datasetman.AddRef("BUNDLE", nullptr, 0));
    ASSERT_NE(dataset, nullptr);
    // The load is over, so the progress is back at its idle value.
    EXPECT_EQ(_datasetman.GetLoadProgress(), -1.0f);
    // The entry of the unknown type leaves no empty slot: the binary follows ALPHA directly at
    // index 1.
    ASSERT_EQ(dataset->GetResourceCount(), 3);
    EXPECT_EQ(dataset->GetResourceInfo(0).id, Id("ALPHA"));
    EXPECT_EQ(dataset->GetResourceInfo(1).id, Id("BLOB"));
    EXPECT_EQ(dataset->GetResourceInfo(2).id, Id("GAMMA"));
    EXPECT_EQ(dataset->GetResourceInfo(1).manager, &_binaryman);

    // Each was read from its own bytes: the unknown entry and every padding were skipped exactly.
    EResource* alpha = testman.GetRef("ALPHA");
    EResource* gamma = testman.GetRef("GAMMA");
    auto* blob = static_cast<ERBinary*>(_binaryman.GetRef("BLOB"));
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(gamma, nullptr);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(AsTest(alpha)->m_value, 11u);
    EXPECT_EQ(AsTest(gamma)->m_value, 33u);
    ASSERT_EQ(blob->GetDataSize(), 2u);
    EXPECT_EQ(static_cast<const uint8_t*>(blob->GetData())[1], 0xB1);
    // The dataset holds the one reference; GetRef above looked the resource up without adding
    // another.
    EXPECT_EQ(alpha->GetNumRefs(), 1);

    // The bundle goes as one: releasing it releases what it holds.
    _datasetman.DelRef(dataset, EResourceManager::kDelRefNormal);
    EXPECT_FALSE(_datasetman.IsLoaded(Id("BUNDLE")));
    EXPECT_FALSE(testman.IsLoaded(Id("ALPHA")));
    EXPECT_FALSE(_binaryman.IsLoaded(Id("BLOB")));
    // Releasing a null resource must do nothing.
    _datasetman.DelRef(static_cast<EResource*>(nullptr), EResourceManager::kDelRefNormal);
  });
}

// The data sets' archive is one the game's flow waits on: when the index lists it and the disc
// cannot give it, that is reported once as a data fault naming it. An archive of no resources in
// the index is not waited on and not reported.
TEST_F(DatasetTest, AListedArchiveTheDiscLacksIsReportedOnce) {
  // The reporter is a plain function pointer, so its lambda can capture nothing and needs a static
  // list to write to.
  static std::vector<std::string> s_faults;
  // The reporter is shared by the whole process, so the old one is kept and put back at the end.
  const DataFaultReporter savedReporter = GetDataFaultReporter();
  SetDataFaultReporter([](const char* message) { s_faults.push_back(message); });
  for (const bool listed : {true, false}) {
    DataResourceTestFiles files;
    if (listed) {
      files.AddType("datasets", {{"BUNDLE", Bundle().Write("BUNDLE")}});
    }
    files.AddType("testres", {});
    files.AddType("binaries", {});
    ASSERT_TRUE(files.WriteIndex());
    const std::string archive = DVDHostGetRoot() + "/" + ArchiveWriter::ArchiveName("datasets");
    // The file goes only after the index is written, so in the listed case the index still names
    // an archive that is no longer there.
    std::filesystem::remove(archive);
    s_faults.clear();
    const int status = RunWithLoader([&] {
      restest::ManagerScope datasets(_datasetman, "datasets");
      EXPECT_EQ(_datasetman.GetArchiveFile(), nullptr);
      // The second request must fail like the first without adding a second report.
      EXPECT_EQ(_datasetman.GetArchiveFile(), nullptr);
      _datasetman.Shutdown();
    });
    EXPECT_EQ(status, 0);
    if (listed) {
      ASSERT_EQ(s_faults.size(), 1u);
      EXPECT_NE(s_faults[0].find(ArchiveWriter::ArchiveName("datasets")), std::string::npos)
          << s_faults[0];
    } else {
      EXPECT_TRUE(s_faults.empty()) << s_faults[0];
    }
  }
  SetDataFaultReporter(savedReporter);
}

// ALPHA has the value 99 in its own archive and 11 in the bundle, which tells the two copies
// apart. GAMMA coming out as 33 shows that the walk went past the unread ALPHA bytes to the right
// place.
TEST_F(DatasetTest, AnEntryAlreadyLoadedIsReferencedAndItsBytesPassedOver) {
  m_files.AddType("datasets", {{"BUNDLE", Bundle().Write("BUNDLE")}});
  m_files.AddType("testres", {{"ALPHA", TestResourceFile("ALPHA", 99)}});
  m_files.AddType("binaries", {});
  Run([&](TestResourceManager& testman) {
    EResource* alpha = testman.AddRef("ALPHA", nullptr, 0);
    ASSERT_NE(alpha, nullptr);
    EResource* dataset = _datasetman.AddRef("BUNDLE", nullptr, 0);
    ASSERT_NE(dataset, nullptr);
    // One reference belongs to this test and one to the dataset.
    EXPECT_EQ(alpha->GetNumRefs(), 2);
    EXPECT_EQ(AsTest(alpha)->m_value, 99u) << "the copy in the bundle is not read";
    ASSERT_NE(testman.GetRef("GAMMA"), nullptr);
    EXPECT_EQ(AsTest(testman.GetRef("GAMMA"))->m_value, 33u);

    // Loaded: nothing more is referenced or freed.
    _datasetman.AddRefAsyncIfNotLoaded("BUNDLE");
    EXPECT_EQ(dataset->GetNumRefs(), 1);

    _datasetman.DelRef(dataset, EResourceManager::kDelRefNormal);
    EXPECT_EQ(alpha->GetNumRefs(), 1);
    // The dataset has given back only its own reference, so the test must release the one it took
    // itself.
    testman.DelRef(alpha, EResourceManager::kDelRefNormal);
  });
}

// Each bundle ends its walk in another way, and the expected ids show how far it got.
TEST_F(DatasetTest, WalkEndsAtAnEmptyTypeNameOrAnEntryRunningPastTheBody) {
  DatasetWriter early;
  early.Add("testres", Id("ALPHA"), TestResourceFile("ALPHA", 1));
  // Puts an empty type name between the two resources. The count of 3 covers GAMMA too, so it is
  // the empty name that stops the walk.
  early.AddEnd();
  early.Add("testres", Id("GAMMA"), TestResourceFile("GAMMA", 3));
  early.SetCount(3);
  DatasetWriter overlong = Bundle();
  // Only the last entry, GAMMA, now claims more bytes than the body has, so the two resources
  // before it are kept.
  overlong.SetLastLength(1000);
  DatasetWriter fewer = Bundle();
  fewer.SetCount(1);
  DatasetWriter huge = Bundle();
  // The largest possible count must neither ask for a huge list nor carry the walk beyond the
  // third entry.
  huge.SetCount(0xFFFFFFFFu);
  // OLD is written as version 12, which Load does not accept. The manager still returns a dataset
  // for it, but with nothing in it.
  m_files.AddType("datasets", {{"EARLY", early.Write("EARLY")},
                               {"OVERLONG", overlong.Write("OVERLONG")},
                               {"FEWER", fewer.Write("FEWER")},
                               {"HUGE", huge.Write("HUGE")},
                               {"OLD", Bundle().Write("OLD", 12)}});
  m_files.AddType("testres", {});
  m_files.AddType("binaries", {});
  const struct {
    const char* name;
    std::vector<uint32_t> ids;
  } cases[] = {
      {"EARLY", {Id("ALPHA")}},
      {"OVERLONG", {Id("ALPHA"), Id("BLOB")}},
      {"FEWER", {Id("ALPHA")}},
      {"HUGE", {Id("ALPHA"), Id("BLOB"), Id("GAMMA")}},
      {"OLD", {}},
  };
  Run([&](TestResourceManager&) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      auto* dataset = static_cast<ERDataset*>(_datasetman.AddRef(c.name, nullptr, 0));
      ASSERT_NE(dataset, nullptr);
      std::vector<uint32_t> ids;
      for (int i = 0; i < dataset->GetResourceCount(); ++i)
        ids.push_back(dataset->GetResourceInfo(i).id);
      EXPECT_EQ(ids, c.ids);
      // Each dataset is released before the next one loads, so resources with the same ids are
      // read anew in each case.
      _datasetman.DelRef(dataset, EResourceManager::kDelRefNormal);
      EXPECT_EQ(TestResource::s_live, 0);
    }
  });
}

// One call of the filter with its arguments, kept so that the test can check what Load passed on.
struct FilterCall {
  unsigned int dataset, resource;
  void* userData;
  int userValue;
};

// The user data carries the list to record into. Returning false makes Load skip the entry's bytes
// and reference nothing.
bool RecordAndRefuse(unsigned int dataset, unsigned int resource, void* userData, int userValue) {
  static_cast<std::vector<FilterCall>*>(userData)->push_back(
      {dataset, resource, userData, userValue});
  return false;
}

bool OnlyGamma(unsigned int, unsigned int resource, void*, int) { return resource == Id("GAMMA"); }

// Loads into local datasets instead of going through the dataset manager. Their destructors run
// when this body returns, before Run shuts the managers down, so the resource they hold can still
// be released.
TEST_F(DatasetTest, FilterDecidesEachKnownEntryAndTheFileEndsAfterTheLastEntry) {
  m_files.AddType("testres", {});
  m_files.AddType("binaries", {});
  const std::vector<uint8_t> bytes = Bundle().Write("BUNDLE");
  Run([&](TestResourceManager& testman) {
    std::vector<FilterCall> calls;
    ERDataset refused;
    // Load hands this id to the filter as the dataset's own, so it has to be set by hand here.
    refused.SetResId(0x1234);
    EFile* file = m_files.Open(bytes);
    refused.Load(file, static_cast<unsigned int>(bytes.size()), RecordAndRefuse, &calls, 77);
    EXPECT_EQ(refused.GetResourceCount(), 0);
    // Refused and unknown entries are skipped whole, so the file stands just behind the bundle.
    EXPECT_EQ(file->Tell(), DataResourceTestFiles::kLead + bytes.size());
    ASSERT_EQ(calls.size(), 3u);  // the unknown type is never offered
    EXPECT_EQ(calls[0].dataset, 0x1234u);
    EXPECT_EQ(calls[0].resource, Id("ALPHA"));
    EXPECT_EQ(calls[1].resource, Id("BLOB"));
    EXPECT_EQ(calls[2].userData, &calls);
    EXPECT_EQ(calls[2].userValue, 77);
    EXPECT_FALSE(testman.IsLoaded(Id("ALPHA")));

    ERDataset some;
    some.Load(m_files.Open(bytes), static_cast<unsigned int>(bytes.size()), OnlyGamma, nullptr, 0);
    ASSERT_EQ(some.GetResourceCount(), 1);
    // GAMMA is the last entry, so reading 33 means that all the entries before it were skipped by
    // the right amount.
    EXPECT_EQ(AsTest(some.GetResourceInfo(0).resource)->m_value, 33u);
    EXPECT_FALSE(testman.IsLoaded(Id("ALPHA")));
  });
}

TEST_F(DatasetTest, TruncatedOrOverlongDatasetsLoadOnlyWholeEntries) {
  m_files.AddType("testres", {});
  m_files.AddType("binaries", {});
  const std::vector<uint8_t> bytes = Bundle().Write("BUNDLE");
  Run([&](TestResourceManager& testman) {
    // A step of 3 makes the cuts fall inside fields as well as between them, and starting at 0
    // includes the empty file.
    for (size_t cut = 0; cut < bytes.size(); cut += 3) {
      SCOPED_TRACE(cut);
      const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
      ERDataset dataset;
      dataset.Load(m_files.Open(part), static_cast<unsigned int>(part.size()), nullptr, nullptr, 0);
      // The header already rejects a body the file cannot hold.
      EXPECT_EQ(dataset.GetResourceCount(), 0);
    }
    // The whole file, but an archive entry shorter than the header says: nothing is read past it.
    ERDataset shortEntry;
    // All the bytes are there, but the given length is one short, so the body no longer fits the
    // resource and no entry is looked at.
    shortEntry.Load(m_files.Open(bytes), static_cast<unsigned int>(bytes.size() - 1), nullptr,
                    nullptr, 0);
    EXPECT_EQ(shortEntry.GetResourceCount(), 0);
    // The manager's own map is checked as well, in case a resource was loaded but not listed by
    // its dataset.
    EXPECT_EQ(testman.GetResourceMap().GetCount(), 0);
  });
}

// Follows the list through its states: filled by Load, emptied of pointers by DelRefSubResources,
// then filled again from the archives of the single types.
TEST_F(DatasetTest, SubResourcesCanBeDroppedAndTakenAgain) {
  m_files.AddType("datasets", {{"BUNDLE", Bundle().Write("BUNDLE")}});
  // These archives hold the bundle's resources under the same ids, so they can be loaded again
  // without the bundle.
  m_files.AddType("testres", {{"ALPHA", TestResourceFile("ALPHA", 11)},
                              {"GAMMA", TestResourceFile("GAMMA", 33)}});
  m_files.AddType("binaries", {{"BLOB", WriteBinaryResource("BLOB", {1})}});
  Run([&](TestResourceManager& testman) {
    auto* dataset = static_cast<ERDataset*>(_datasetman.AddRef("BUNDLE", nullptr, 0));
    ASSERT_NE(dataset, nullptr);
    dataset->DelRefSubResources();
    // The entry itself stays in the list with its id and manager; only the resource pointer is
    // gone.
    EXPECT_EQ(dataset->GetResourceInfo(0).resource, nullptr);
    EXPECT_FALSE(testman.IsLoaded(Id("ALPHA")));
    // Nothing is loaded, so nothing can be taken without loading.
    EXPECT_FALSE(dataset->TryIncrementSubResources());
    // Referencing loads them again from their archives.
    dataset->AddRefSubResources();
    ASSERT_NE(dataset->GetResourceInfo(2).resource, nullptr);
    EXPECT_EQ(AsTest(dataset->GetResourceInfo(2).resource)->m_value, 33u);
    // Everything is already held, so this returns true without taking more references, and the
    // single release below is enough.
    EXPECT_TRUE(dataset->TryIncrementSubResources());
    _datasetman.DelRef(dataset, EResourceManager::kDelRefNormal);
  });
}

}  // namespace
