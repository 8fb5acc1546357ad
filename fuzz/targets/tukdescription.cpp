// A person description as a user-made person's record carries it: the marker (0xFEED), then the
// description's stream of any version. What reads writes a version-12 stream that reads back to the
// same bytes. Each input is read twice: without appearance tables, and with the sample data set's
// tables installed, so that the read indices meet the table look-ups.
#include <cstdint>
#include <vector>

#include "engine/resource/ERQuickdata.h"
#include "fuzz/FuzzFile.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/ReconBuffer.h"
#include "tools/quickdata/AppearanceTablesWriter.h"

namespace {

std::vector<uint8_t> DescriptionFuzzWrite(RuqTukDescription& description) {
  ReconBuffer counter;
  description.DoStream(&counter, 0, true);
  std::vector<uint8_t> bytes(static_cast<size_t>(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kWrite);
  description.DoStream(&writer, 0, true);
  if (writer.Failed() || writer.GetPosition() != counter.GetPosition())
    FuzzFail("a description writes other than it counts");
  return bytes;
}

bool DescriptionFuzzRead(RuqTukDescription& description, std::vector<uint8_t>& bytes) {
  ReconBuffer reader(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kRead);
  if (RuqTukDescription::StreamReadUniqueIdentifier(&reader, 0) != RuqTukDescription::kMarker)
    return false;
  description.DoStream(&reader, 0, false);
  return !reader.Failed();
}

// The sample appearance tables, loaded once for the whole run.
std::vector<uint8_t> DescriptionFuzzTablesImage() {
  QuickdataImageBuilder builder;
  Appearance::AddAppearanceTables(builder, Appearance::SampleAppearance());
  return builder.Build();
}

struct DescriptionFuzzTables {
  DescriptionFuzzTables() : bytes(DescriptionFuzzTablesImage()), file(bytes) {
    if (!image.Load(&file, 0, uint32_t(bytes.size()))) FuzzFail("the sample tables do not load");
  }
  std::vector<uint8_t> bytes;
  FuzzFile file;
  ERQuickdata image;
};

const ERQuickdata* DescriptionFuzzImage() {
  static DescriptionFuzzTables s_tables;
  return &s_tables.image;
}

void DescriptionFuzzOne(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  RuqTukDescription first(0);
  if (!DescriptionFuzzRead(first, bytes)) return;
  if (first.GetFirstName()[RuqTukDescription::kNameLength - 1] != 0 ||
      first.GetLastName()[RuqTukDescription::kNameLength - 1] != 0)
    FuzzFail("a read name is not ended");
  if (first.GetVersion() != RuqTukDescription::kVersion) FuzzFail("a read description is not of version 12");
  std::vector<uint8_t> saved = DescriptionFuzzWrite(first);
  RuqTukDescription second(0);
  if (!DescriptionFuzzRead(second, saved)) FuzzFail("a written description does not read back");
  if (DescriptionFuzzWrite(second) != saved) FuzzFail("a description written twice differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetRuqServices(nullptr);
  DescriptionFuzzOne(data, size);
  RuqServices tables;
  tables.quickdata = &DescriptionFuzzImage;
  SetRuqServices(&tables);
  DescriptionFuzzOne(data, size);
  SetRuqServices(nullptr);
  return 0;
}
