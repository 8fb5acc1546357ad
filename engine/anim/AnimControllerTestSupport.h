// Fixtures of the animation controller's tests: a four-node skeleton ("root", "spine", "l_hand",
// "r_hand"), animations built channel by channel with tools/animation, a throw-away disc with the
// animation and character archives, and a virtual-time run with the loader and both managers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/EQuat.h"
#include "base/EVec3.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/EEngine.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ECharacterManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/animation/AnimChannelEncoder.h"
#include "tools/animation/AnimationWriter.h"
#include "tools/animation/CharacterWriter.h"

namespace animtest {

inline uint32_t Id(const char* name) { return EResourceManager::CalcId(name, true); }

// Nodes: 0 root at (1, 3, 0); 1 spine at (2, 3, 0) under the root; 2 l_hand at (4, 3.5, 0) and
// 3 r_hand at (4, 2.5, 0), both under the spine. The hands pair up as mirror bones.
inline CharacterFile FourNodeSkeleton() {
  CharacterFile c;
  c.name = "RIG4";
  const struct {
    const char* name;
    int parent;
    EVec3 position;
  } nodes[] = {{"root", -1, EVec3(1.0f, 3.0f, 0.0f)},
               {"spine", 0, EVec3(2.0f, 3.0f, 0.0f)},
               {"l_hand", 1, EVec3(4.0f, 3.5f, 0.0f)},
               {"r_hand", 1, EVec3(4.0f, 2.5f, 0.0f)}};
  for (const auto& n : nodes) {
    CharacterFile::Node node;
    node.name = n.name;
    node.firstWord = n.parent;
    node.position = n.position;
    c.nodes.push_back(node);
  }
  c.boundsCentre = EVec3(3.0f, 3.0f, 0.0f);
  c.boundsRadius = 3.0f;
  return c;
}

// An animation built channel by channel. Node references follow the file's order: rotation,
// scale (vector B), translation (vector A), visibility, tint (vector C), three scalars.
class AnimBuilder {
 public:
  AnimBuilder(const char* name, int frames, int nodes = 4) {
    m_file.name = name;
    m_file.frameCount = frames;
    m_file.rate = 60.0f;
    m_file.nodes.assign(size_t(nodes), AnimationFile::Node{0, 0, 0, 0, 0, 0, 0, 0});
    m_file.constants = {0.0f};  // reference 0 means absent: constants start at 1
    m_encoder.Put(0, 1);        // and so do keyed channels
  }
  AnimBuilder& PlayMode(uint8_t mode) { return m_file.param6 = mode, *this; }
  AnimBuilder& Flags(uint32_t flags) { return m_file.param3 = flags, *this; }
  AnimBuilder& Radius(float r) {
    std::memcpy(&m_file.extraWord, &r, sizeof(r));
    return *this;
  }
  AnimBuilder& Rotation(int node, const EQuat& q) {
    m_file.nodes[size_t(node)][0] = Constant({q.x, q.y, q.z, q.w});
    return *this;
  }
  AnimBuilder& Scale(int node, const EVec3& v) {
    m_file.nodes[size_t(node)][1] = Constant({v.x, v.y, v.z});
    return *this;
  }
  AnimBuilder& Translation(int node, const EVec3& v) {
    m_file.nodes[size_t(node)][2] = Constant({v.x, v.y, v.z});
    return *this;
  }
  // Keyed translation with raw single-precision values, interpolated linearly.
  AnimBuilder& KeyedTranslation(int node, const std::vector<AnimVec3Key>& keys) {
    AnimChannelWidths widths;
    widths.valueBits = 32;
    const int at = m_encoder.AddVec3(keys, widths);
    EXPECT_GT(at, 0);
    m_file.nodes[size_t(node)][2] = -at;
    return *this;
  }
  AnimBuilder& ConstantMorph(float value) {
    m_file.morphChannels.push_back(Constant({value}));
    return *this;
  }
  std::vector<uint8_t> Bytes() {
    m_file.bitCount = m_encoder.BitCount();
    m_file.bitWords = m_encoder.Words();
    return WriteAnimationFile(m_file);
  }
  const std::string& Name() const { return m_file.name; }

 private:
  int32_t Constant(std::initializer_list<float> values) {
    const int32_t at = int32_t(m_file.constants.size());
    m_file.constants.insert(m_file.constants.end(), values);
    return at;
  }

  AnimationFile m_file;
  AnimChannelEncoder m_encoder;
};

// The animations and characters of a test, written to a disc and loaded by the managers while the
// body runs.
class AnimControllerTest : public ::testing::Test {
 protected:
  void AddAnim(AnimBuilder anim) { m_anims.emplace_back(anim.Name(), anim.Bytes()); }
  void AddCharacter(const CharacterFile& c) { m_chars.emplace_back(c.name, WriteCharacterFile(c)); }
  // Adds the archives of other types (models, shaders, textures) before the run.
  virtual void AddOtherTypes(ResourceArchiveTestDisc& disc) {}
  virtual void StartOtherManagers() {}
  virtual void StopOtherManagers() {}

  void Run(const std::function<void()>& body) {
    if (m_chars.empty()) AddCharacter(FourNodeSkeleton());
    m_disc.AddType("animations", m_anims);
    m_disc.AddType("characters", m_chars);
    AddOtherTypes(m_disc);
    ASSERT_TRUE(m_disc.WriteIndex());
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope animations(_animman, "animations");
      restest::ManagerScope characters(_characterman, "characters");
      StartOtherManagers();
      body();
      StopOtherManagers();
    });
    EXPECT_EQ(status, 0);
  }

  // One frame of the given length: the frame counter moves on and the controller updates.
  static EVec3 Advance(EAnimController& c, float dt) {
    _dt = dt;
    ++_framecount;
    _evenodd ^= 1;
    EVec3 d(0.0f, 0.0f, 0.0f);
    c.Update(&d, nullptr, EVec3(1.0f, 1.0f, 1.0f));
    return d;
  }

  std::vector<ResourceArchiveTestDisc::Entry> m_anims;
  std::vector<ResourceArchiveTestDisc::Entry> m_chars;
  ResourceArchiveTestDisc m_disc;
  int m_owner = 0;  // the controllers' owner
};

}  // namespace animtest
