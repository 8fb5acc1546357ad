#include "game/simulator/objects/ObjectFolder.h"

#include <gtest/gtest.h>

#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"

namespace {

class ObjectFolderTest : public ObjectDataTest {};

TEST_F(ObjectFolderTest, NamespacesAreTheOffsetsOfTheEntryNamesAndNameTheirFiles) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("Sofa").SemiGlobal("seating");
  db.Namespace("seating");
  ObjectDatabaseWriter::Layout layout;
  db.BuildImage(&layout);
  ASSERT_TRUE(Start(db));

  ASSERT_EQ(m_folder->CountEntries(), 5u);
  const uint32_t sofa = Namespace("sofa");  // names are found without regard to case
  EXPECT_EQ(sofa, layout.names.at("Sofa"));
  EXPECT_EQ(ObjectFolder::GetGlobNamespaceID(), layout.names.at("global"));
  EXPECT_EQ(m_folder->GetTemplatePersonNamespace(), layout.names.at("template_person"));
  EXPECT_EQ(m_folder->GetTemplateBabyNamespace(), layout.names.at("pvn7_baby"));
  EXPECT_EQ(m_folder->FindAResFileByNamespace(sofa), m_folder->FindResFileByString("SOFA"));
  EXPECT_EQ(m_folder->FindResFileByString("chair"), nullptr);
  EXPECT_EQ(m_folder->FindAResFileByNamespace(sofa + 1), nullptr);

  iResFile* file = m_folder->GetFileByID(sofa);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetResFileData(), m_folder->FindResFileByString("sofa"));
  EXPECT_EQ(m_folder->GetFileByID(sofa), file);
  EXPECT_EQ(m_folder->GetFileByID(ObjectFolder::kNoNamespace), nullptr);
  EXPECT_EQ(m_folder->GetFileByID(sofa + 1), nullptr);
  iResFile* global = m_folder->GetFileByID(ObjectFolder::GetGlobNamespaceID());
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->GetResFileData(), m_folder->FindResFileByString("global"));

  EXPECT_EQ(m_folder->GetSemiGlobalID(sofa), Namespace("seating"));
  EXPECT_EQ(m_folder->GetSemiGlobalID(Namespace("seating")), ObjectFolder::kNoNamespace);
  EXPECT_EQ(m_folder->GetSemiGlobalID(ObjectFolder::kNoNamespace), ObjectFolder::kNoNamespace);

  EXPECT_EQ(m_folder->GetNamespaceSelector(ObjectFolder::kNoNamespace), nullptr);
  EXPECT_EQ(m_folder->GetNamespaceSelector(sofa), m_folder->GetNamespaceSelector(sofa));

  m_folder->Destroy();
  EXPECT_EQ(m_folder->CountEntries(), 0u);
  EXPECT_EQ(ObjectFolder::GetGlobNamespaceID(), ObjectFolder::kNoNamespace);
  EXPECT_EQ(m_folder->GetFileByID(sofa), nullptr);
}

TEST_F(ObjectFolderTest, ABuildFileWithoutTheBabyTemplateGivesNoGlobalFile) {
  ObjectDatabaseWriter db;
  db.Namespace("global");
  db.Namespace("template_person");
  ASSERT_TRUE(Start(db));
  EXPECT_EQ(ObjectFolder::GetGlobNamespaceID(), ObjectFolder::kNoNamespace);
  EXPECT_EQ(m_folder->GetTemplatePersonNamespace(), ObjectFolder::kNoNamespace);
}

TEST_F(ObjectFolderTest, NoBuildFileLeavesTheCatalogueEmpty) {
  ObjectFolder folder;  // the fixture's catalogue is not made: this one is the catalogue
  folder.Init("./", true);
  EXPECT_EQ(GetObjectFolder(), &folder);
  EXPECT_EQ(folder.CountEntries(), 0u);
  EXPECT_EQ(folder.FindResFileByString("global"), nullptr);
}

TEST_F(ObjectFolderTest, GuidsShareTheirLow16BitsAsTheLastRegisteredSays) {
  ObjectFolder folder;
  EXPECT_EQ(ObjectFolder::GetGuid16FromGuid(0x12345678), 0x5678);
  EXPECT_EQ(ObjectFolder::GetGuid16FromGuid(0x0000FFFF), -1);
  EXPECT_FALSE(folder.GuidAlreadyExists(0x10005678));
  folder.AddNewGuid(0x12345678, nullptr);
  folder.AddNewGuid(0x7AAA5678, nullptr);
  EXPECT_EQ(folder.GetGuidFromGuid16(0x5678), 0x7AAA5678);
  EXPECT_TRUE(folder.GuidAlreadyExists(0x10005678));
  // An unknown key answers 0 and stays registered with 0.
  EXPECT_FALSE(folder.GuidAlreadyExists(0x00001111));
  EXPECT_EQ(folder.GetGuidFromGuid16(0x1111), 0);
  EXPECT_TRUE(folder.GuidAlreadyExists(0x00001111));
}

}  // namespace
