// Quick-data images for the lot tests: a "WORLD" with "LotData" rows, and an objects database
// with "TimeSlices" and "VenuesTuningData", loaded from a test disc.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/GameTablesWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"

class LotsTestImages {
 public:
  ~LotsTestImages() {
    for (EFile* f : m_files) f->Destroy();
  }
  // A world database with the lots (none: no "LotData" table).
  ERQuickdata* World(const std::vector<GameTables::LotSpec>& lots, bool withTable = true) {
    QuickdataImageBuilder b;
    b.SetName("WORLD");
    if (withTable) GameTables::AddLotData(b, lots);
    return Load(b.Build());
  }
  // An objects database with the time slices (none: no table) and venue rows.
  ERQuickdata* Objects(const std::vector<int>* slices,
                       const std::vector<GameTables::VenueSpec>* venues) {
    QuickdataImageBuilder b;
    b.SetName("TUKSOBJECTS");
    if (slices != nullptr) GameTables::AddTimeSlices(b, *slices);
    if (venues != nullptr) GameTables::AddVenuesTuning(b, *venues);
    return Load(b.Build());
  }

 private:
  ERQuickdata* Load(const std::vector<uint8_t>& image) {
    const std::string file = "lots" + std::to_string(m_files.size()) + ".bin";
    m_disc.Write(file, image);
    EFile* f =
        ENgcFile::Creator(nullptr, file.c_str(), "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    if (f == nullptr) return nullptr;
    m_files.push_back(f);
    ERQuickdata& qd = m_images.emplace_back();
    return qd.Load(f, 0) ? &qd : nullptr;
  }
  DVDTestDisc m_disc;
  std::vector<EFile*> m_files;
  std::deque<ERQuickdata> m_images;  // never moved
};
