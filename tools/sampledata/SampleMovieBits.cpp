/*
 * Builds strings of movie assembler text and joins them by plain concatenation, so the fragments
 * made here end in a newline. They work on the player's stack: a `value` argument is itself a
 * fragment that must leave one value on top for the SetMember or SetVariable appended after it.
 * Finished source goes to SampleAddMovieBundle, which assembles it and packs the result with its
 * geometry.
 */
#include "tools/sampledata/SampleMovieBits.h"

#include <cstdint>
#include <cstdio>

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
  // The 0 is the argument count, which lies under the function's name on the stack.
  return "Push int:0 str:\"" + function + "\"\nCallFunction\nPop\n";
}

std::string SampleSet(const std::string& variable, const std::string& value) {
  return "Push str:\"" + variable + "\"\n" + value + "SetVariable\n";
}

std::string SampleStartWithInput() { return SampleSet("inputOn", "Push bool:1\n"); }

std::string SampleUnlessInputOn(const std::string& label) {
  return "PushStringGetVar \"inputOn\"\nNot\nBranchIfTrue " + label + "\n";
}

std::string SampleHideUnderBuildBuy() {
  // The comparison's result is itself the new _visible: with no BAB member on _level0 the lookup
  // equals undef and gives true, otherwise false.
  return SampleSetMember("_parent", "_visible",
                         "PushStringGetVar \"_level0\"\nPush str:\"BAB\"\nGetMember\nPush undef\n"
                         "Equals2\n");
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
  } else {
    std::fprintf(stderr, "movie %s: %s\n", name.c_str(), movie.error.c_str());
  }
  // Runs after a failed assembly too, so the set still gets an entry of this name.
  out->push_back({"flashes", name, bytes});
}

std::string SampleTextField(int id, int left, int top, int right, int bottom, int size,
                            uint32_t colour, int align, const std::string& text) {
  char colourText[16];
  // Forces the alpha byte to opaque: 0x101828 becomes "0xFF101828", ten characters that fit the
  // buffer with their terminator.
  std::snprintf(colourText, sizeof colourText, "0x%08X", unsigned(colour | 0xFF000000u));
  return "text " + std::to_string(id) + " bounds:" + std::to_string(left) + "," +
         std::to_string(top) + "," + std::to_string(right) + "," + std::to_string(bottom) +
         " align:" + std::to_string(align) + " colour:" + colourText +
         " size:" + std::to_string(size) + " multiline:1 wrap:1" +
         (text.empty() ? std::string() : " text:\"" + text + "\"") + "\n";
}

std::string SampleShowText(const std::string& field, const std::string& value) {
  return SampleSetMember(field, "text", "Push str:\"\"\n") + SampleSetMember(field, "text", value);
}
