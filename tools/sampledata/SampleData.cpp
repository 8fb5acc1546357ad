#include "tools/sampledata/SampleData.h"

#include "tools/resindex/GlobalIndexWriter.h"

const std::vector<std::string>& SampleResourceTypes() {
  static const std::vector<std::string> types = {
      "shaders",         "textures",
      "animations",      "models",
      "samples",         "characters",
      "datasets",        "quickdatas",
      "flashes",         "effectsAttachments",
      "effectsEmitters", "effectsSequencers",
      "fonts",           "quelttreesets",
      "audiostreams",    "movies",
      "binaries",        "socialanimationsets",
      "ambientscores",   "soundtrackdatas",
      "soundevents",     "notetracks",
      "levels",
  };
  return types;
}

bool WriteSampleData(const std::string& root, std::string* error) {
  GlobalIndexWriter index;
  for (const std::string& type : SampleResourceTypes()) index.AddType(0, type, {});
  if (!index.WriteToRoot(root)) {
    if (error != nullptr)
      *error = "cannot write " + GlobalIndexWriter::IndexFileName(0) + " under " + root;
    return false;
  }
  return true;
}
