// The language switch: the quick-data and console languages, and the UI's language tables
// reloaded in the new language when they are loaded.
#include "ui/host/LanguageSel.h"

#include <gtest/gtest.h>

#include <string>

#include "base/BE.h"
#include "base/RelPtr.h"
#include "engine/ngc/DvdErrorMessages.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

namespace {

// One row of "Words", 8 bytes: the code, then at offset 4 a relative pointer to a language slot,
// which in turn points to the text.
struct LanguageSelRow {
  BE<uint32_t> code;
  RelPtr<const RelPtr<const char>> text;
};

QuickdataImageBuilder LanguageSelTable(uint32_t buildAddress) {
  QuickdataImageBuilder b(buildAddress);
  b.SetName("ui");
  // The second word is written as 0 and filled in by the fix-up at offset 4, which aims it at
  // language slot 0, the first string of each language added below. Languages count from 0 in the
  // order added, so language 2 is "Tschuess".
  b.AddTable("Words", 8,
             {{"Bye", ByteWriter().U32(1).U32(0).take(), {{4, QdTarget::LanguageSlot(0)}}}});
  b.AddLanguage({"Goodbye"});
  b.AddLanguage({"Au revoir"});
  b.AddLanguage({"Tschuess"});
  return b;
}

// A null resource or a failed lookup gives "?", which matches no expected text, so the test fails
// without following a null pointer.
std::string LanguageSelText(EResource* resource) {
  auto* qd = static_cast<ERQuickdata*>(resource);
  const ERQTable<LanguageSelRow>* table = nullptr;
  const LanguageSelRow* row = nullptr;
  if (!qd || !qd->GetTable("Words", &table) || !qd->GetRow(table, "Bye", &row)) return "?";
  return row->text->get();
}

TEST(LanguageSelTest, SetsBothLanguagesAndReloadsTheLoadedTables) {
  DataResourceTestFiles files;
  files.AddType("quickdatas", {{"TUKSUI", LanguageSelTable(0x80500000).Build()},
                               {"ZARQUI", LanguageSelTable(0x80600000).Build()},
                               {"CREATEATUK", LanguageSelTable(0x80700000).Build()}});
  ASSERT_TRUE(files.WriteIndex());
  const int saved = SelectedLanguage;
  EXPECT_EQ(restest::RunWithLoader([&] {
              restest::ManagerScope quickdatas(_quickdataman, "quickdatas");
              EResource* tuks = _quickdataman.AddRef("TUKSUI", nullptr, 0);
              // ZARQUI is left unloaded to show that the switch does not load a table nobody
              // holds.
              EResource* create = _quickdataman.AddRef("CREATEATUK", nullptr, 0);
              ASSERT_NE(tuks, nullptr);
              EXPECT_EQ(LanguageSelText(tuks), "Goodbye");
              LanguageSel::SetLanguage(2);
              EXPECT_EQ(_quickdataman.GetCurrentLanguage(), 2);
              EXPECT_EQ(NGCGetLanguage(), 2);
              // The pointer from before the switch is read again: a reload has to renew the
              // resource in place, since its holders keep their pointers.
              EXPECT_EQ(LanguageSelText(tuks), "Tschuess");
              EXPECT_EQ(LanguageSelText(create), "Tschuess");
              EXPECT_FALSE(_quickdataman.IsLoaded(restest::Id("ZARQUI")));
              _quickdataman.DelRef(tuks, EResourceManager::kDelRefNormal);
              _quickdataman.DelRef(create, EResourceManager::kDelRefNormal);
              _quickdataman.Shutdown();
            }),
            0);
  // Both languages are global and would otherwise carry over into later tests.
  _quickdataman.SetCurrentLanguage(0);
  NGCSetLanguage(saved);
}

}  // namespace
