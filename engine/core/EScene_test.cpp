/*
 * Checks the scene's defaults, how _pScene follows construction and destruction, and which records
 * SetLights touches. Light sets come from MakeSet, whose values differ by index, so a record left
 * from an earlier set can be told from a new one. Each test that constructs a scene first saves
 * _pScene, because the constructor redirects it.
 */
#include "engine/core/EScene.h"

#include <gtest/gtest.h>

#include "engine/core/EngineTestSupport.h"

namespace {

// Fills all four records of both kinds whatever the counts say, and stores the counts unclamped so
// that a test can pass bad ones.
ELights MakeSet(int dirs, int points) {
  ELights l;
  l.ambient.colour.Set(0.1f, 0.2f, 0.3f);
  l.ambient.word = 0xABCD;
  for (int i = 0; i < ELights::kMaxDirLights; ++i) {
    l.dir[i].colour.Set(float(i), 1, 1);
    l.dir[i].direction.Set(0, 0, float(-1 - i));
  }
  for (int i = 0; i < ELights::kMaxPointLights; ++i) {
    l.point[i].position.Set(float(i), 2, 3);
    l.point[i].range = 5.0f + float(i);
    l.point[i].colour.Set(1, 0, 0);
    l.point[i].word = uint32_t(i + 1);
  }
  l.numDirLights = dirs;
  l.numPointLights = points;
  return l;
}

TEST(ELights, ConstructedEmpty) {
  const ELights l;
  EXPECT_EQ(0, l.numDirLights);
  EXPECT_EQ(0, l.numPointLights);
  EXPECT_EQ(0.0f, l.point[2].range);
  EXPECT_EQ(0u, l.point[3].word);
}

TEST(EScene, DefaultsAndTheGlobalPointer) {
  // Needed because the local scene below leaves the pointer null rather than back at _scene.
  const enginetest::ScopedPatch<EScene*> scenePointer(_pScene);
  EXPECT_EQ(&_scene, _pScene);
  const ELights& l = _scene.GetLights();
  EXPECT_EQ(1, l.numDirLights);
  EXPECT_EQ(0, l.numPointLights);
  EXPECT_EQ(EVec3(0, 1, 0), l.dir[0].direction);
  EXPECT_EQ(EVec3(0, 0, 0), l.dir[0].colour);
  EXPECT_EQ(EVec3(0, 0, 0), l.ambient.colour);
  EMat4 id;
  id.Id();
  for (int r = 0; r < 4; ++r) EXPECT_EQ(id[r], _scene.GetLookAt()[r]);
  EXPECT_EQ(EVec3(0, 0, 0), _scene.GetPos());
  {
    EScene local;
    EXPECT_EQ(&local, _pScene);
  }
  EXPECT_EQ(nullptr, _pScene);  // the destructor clears it
}

TEST(EScene, SetLightsCopiesOnlyTheLightsInUse) {
  const enginetest::ScopedPatch<EScene*> scenePointer(_pScene);
  EScene scene;
  const ELights first = MakeSet(4, 4);
  scene.SetLights(&first);
  // Every record gets new values but only two directional lights and one point light are in use,
  // so a copy of the whole arrays would show.
  ELights second = MakeSet(2, 1);
  for (auto& d : second.dir) d.colour.Set(9, 9, 9);
  for (auto& p : second.point) p.range = 99.0f;
  second.ambient.word = 7;
  scene.SetLights(&second);
  const ELights& l = scene.GetLights();
  EXPECT_EQ(2, l.numDirLights);
  EXPECT_EQ(1, l.numPointLights);
  EXPECT_EQ(7u, l.ambient.word);
  EXPECT_EQ(EVec3(9, 9, 9), l.dir[1].colour);
  EXPECT_EQ(EVec3(2, 1, 1), l.dir[2].colour);  // beyond the count: as before
  EXPECT_EQ(99.0f, l.point[0].range);
  // Still 5 + 1 from the first set, since the second has a single point light.
  EXPECT_EQ(6.0f, l.point[1].range);

  scene.SetLights(nullptr);  // only the counts and the ambient colour change
  EXPECT_EQ(0, l.numDirLights);
  EXPECT_EQ(0, l.numPointLights);
  EXPECT_EQ(EVec3(0, 0, 0), l.ambient.colour);
  EXPECT_EQ(7u, l.ambient.word);
  EXPECT_EQ(EVec3(9, 9, 9), l.dir[0].colour);
  EXPECT_EQ(99.0f, l.point[0].range);

  // Counts from outside the set's range copy no more than the set holds.
  ELights bad = MakeSet(100, -3);
  // Too many directional lights clamp to 4 and a negative point count to 0.
  scene.SetLights(&bad);
  EXPECT_EQ(4, l.numDirLights);
  EXPECT_EQ(0, l.numPointLights);

  EMat4 m;
  m.Translate(1, 2, 3);
  scene.SetLookAt(m);
  scene.SetPos(EVec3(4, 5, 6));
  // Row 3 of the matrix holds the translation.
  EXPECT_EQ(EVec4(1, 2, 3, 1), scene.GetLookAt()[3]);
  EXPECT_EQ(EVec3(4, 5, 6), scene.GetPos());
}

}  // namespace
