// The Tuks' looks in the sample data set: every model id of the adult age groups has its model,
// every layer texture of their casual sets its texture, and each skin colour its dataset holding
// the skin textures its row names.
#include "tools/sampledata/SampleCharacters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/resource/EResourceManager.h"

namespace {

TEST(SampleCharactersTest, TheAdultsSetsHaveTheirModelsTexturesAndSkinDatasets) {
  const Appearance::TablesSpec spec = SampleCharacters::Tables();
  std::vector<SampleResource> resources;
  SampleCharacters::AddResources(&resources);
  std::set<std::pair<std::string, uint32_t>> present;
  for (const SampleResource& r : resources) {
    EXPECT_FALSE(r.bytes.empty()) << r.type << " " << r.name;
    present.insert({r.type, r.id != 0 ? r.id : EResourceManager::CalcId(r.name.c_str())});
  }
  for (int g : {0, 4}) {
    const Appearance::AgeGroupSpec& group = spec.ageGroups[size_t(g)];
    for (int k = 0; k <= 10; ++k)
      for (const Appearance::SetSpec& set : group.parts[k]) {
        // The torso, legs and shoes list their four morph targets after their two models.
        EXPECT_EQ(set.modelIds.size(), k == 0 ? 12u : k == 3 ? 3u : (k >= 4 && k <= 6) ? 5u : 2u);
        for (uint32_t id : set.modelIds) EXPECT_EQ(present.count({"models", id}), 1u) << g << " " << k;
      }
    for (int k = 0; k < 25; ++k)
      for (uint32_t id : group.parts[k][0].textureIds)
        EXPECT_EQ(present.count({"textures", id}), 1u) << g << " " << k;
    for (const std::string& colour : spec.skinColorNames) {
      const std::string dataset = spec.typeCodes[size_t(g)] + "_sk_" + colour;
      EXPECT_EQ(present.count({"datasets", EResourceManager::CalcId(dataset.c_str())}), 1u) << dataset;
    }
    EXPECT_EQ(group.skins[0].textureIds[6],
              EResourceManager::CalcId(SampleCharacters::SkinTextureName(spec.typeCodes[size_t(g)],
                                                                         "light", 6)
                                           .c_str()));
  }
  EXPECT_EQ(present.count({"textures", 0x3C99DDF1u}), 1u);
  EXPECT_EQ(present.count({"textures", 0x59FB57CDu}), 1u);
}

}  // namespace
