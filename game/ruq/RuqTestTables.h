// Test support: loads appearance tables written by tools/quickdata into a quick-data image and
// installs it as the game's database for the appearance code while the fixture lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/ruq/RuqServices.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/AppearanceTablesWriter.h"

class RuqTestTables {
 public:
  explicit RuqTestTables(const Appearance::TablesSpec& spec = Appearance::SampleAppearance()) {
    QuickdataImageBuilder b;
    Appearance::AddAppearanceTables(b, spec);
    m_disc.Write("appearance.bin", b.Build());
    m_file = ENgcFile::Creator(nullptr, "appearance.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny,
                               0, 0);
    m_loaded = m_file != nullptr && m_image.Load(m_file, 0);
    s_image = &m_image;
    RuqServices services;
    services.quickdata = [] { return static_cast<const ERQuickdata*>(s_image); };
    SetRuqServices(&services);
  }
  ~RuqTestTables() {
    SetRuqServices(nullptr);
    s_image = nullptr;
    if (m_file != nullptr) m_file->Destroy();
  }
  RuqTestTables(const RuqTestTables&) = delete;
  RuqTestTables& operator=(const RuqTestTables&) = delete;
  bool Loaded() const { return m_loaded; }

 private:
  static inline ERQuickdata* s_image = nullptr;
  DVDTestDisc m_disc;
  EFile* m_file = nullptr;
  ERQuickdata m_image;
  bool m_loaded = false;
};
