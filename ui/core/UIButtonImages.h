// The button images shown inside texts (the rich text's button words): for each of the 35 image
// numbers the resource id of its shader, the loaded shader (fetched when first asked for) and the
// smallest size at which it is drawn. One instance, made by Startup during the game's system load
// and holding a reference on every shader until Shutdown (the game-wide reset). Several numbers
// share a picture but keep their own minimum sizes.
#pragma once

#include <cstdint>

class ERShader;

class UIButtonImages {
 public:
  static constexpr int kImageCount = 35;

  // Creates the instance, fills the ids and references every shader; later calls do nothing.
  static void Startup();
  // Releases the references and deletes the instance.
  static void Shutdown();
  // The loaded shader of an image number (null while it loads, without an instance, or for a
  // number outside 0..34).
  static ERShader* GetButtonShader(int number);
  // The minimum size in pixels (0 without an instance or outside 0..34).
  static float GetButtonMinSize(int number);

  void DefineIDs();
  void AddRefAll();
  void DelRefAll();

  static UIButtonImages* instance;

  uint32_t m_shaderIds[kImageCount] = {};
  ERShader* m_shaders[kImageCount] = {};
  float m_minSizes[kImageCount] = {};
  bool m_referencesHeld = false;
};
