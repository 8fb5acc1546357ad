#include "tools/sampledata/SampleMovieBits.h"

#include <cstdint>

#include "tools/gfxres/FlashBundleWriter.h"
#include "tools/kelmovie/KelMovieAsm.h"
#include "tools/sampledata/SampleData.h"

std::string SampleGetExtern(const std::string& name) {
  return "PushStringGetVar \"extern\"\nPush str:\"" + name + "\"\nGetMember\n";
}

std::string SampleSetExtern(const std::string& name, const std::string& value) {
  return "PushStringGetVar \"extern\"\nPush str:\"" + name + "\"\n" + value + "SetMember\n";
}

std::string SampleCall(const std::string& function) {
  return "Push int:0 str:\"" + function + "\"\nCallFunction\nPop\n";
}

std::string SampleSet(const std::string& variable, const std::string& value) {
  return "Push str:\"" + variable + "\"\n" + value + "SetVariable\n";
}

std::string SampleSetMember(const std::string& clip, const std::string& member,
                            const std::string& value) {
  return "PushStringGetVar \"" + clip + "\"\nPush str:\"" + member + "\"\n" + value + "SetMember\n";
}

void SampleAddMovieBundle(std::vector<SampleResource>* out, const std::string& name,
                          const std::string& source, const std::vector<KelGeoEntry>& geometry) {
  const KelMovieOutput movie = KelAssembleMovie(source);
  std::vector<uint8_t> bytes;
  if (movie.error.empty()) {
    FlashBundleFile bundle;
    bundle.name = name;
    bundle.entries = {{name + ".kel", movie.image},
                      {name + ".const", movie.constants},
                      {name + ".geo", KelWriteGeometry(geometry, {})}};
    bytes = WriteFlashBundleFile(bundle);
  }
  out->push_back({"flashes", name, bytes});
}
