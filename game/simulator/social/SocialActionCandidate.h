// The social actions a person may offer or choose for a target: a pre-candidate is an action with
// the topic it was offered for and the trait that encourages or requires it; a candidate adds what
// a pie entry or an autonomous choice needs (its text, its sub-menu path, its score, its icon and
// the parameter an opportunity entry carries). Both live for one menu request or one choice.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "game/simulator/files/BString2.h"
#include "game/simulator/social/ActiveTopics.h"

class Neighbor;

namespace Simulation::Socializing {

class SocialActionPreCandidate {
 public:
  SocialActionPreCandidate() = default;
  explicit SocialActionPreCandidate(int action) : m_action(action) {}
  SocialActionPreCandidate(int action, ActiveTopicPtr topic)
      : m_action(action), m_topic(std::move(topic)) {}
  SocialActionPreCandidate(const SocialActionPreCandidate&) = default;
  SocialActionPreCandidate& operator=(const SocialActionPreCandidate&) = default;
  SocialActionPreCandidate(SocialActionPreCandidate&&) = default;
  SocialActionPreCandidate& operator=(SocialActionPreCandidate&&) = default;
  virtual ~SocialActionPreCandidate() = default;

  int GetAction() const { return m_action; }
  const ActiveTopicPtr& GetTopic() const { return m_topic; }
  uint32_t GetTrait() const { return m_trait; }
  bool GetTraitRequires() const { return m_traitRequires; }
  void SetTrait(uint32_t trait, bool requiring) {
    m_trait = trait;
    m_traitRequires = requiring;
  }
  // The lower action first; for the same action a trait kind before none, then requiring before
  // encouraging, then a topic before none.
  bool HasHigherPriorityThan(const SocialActionPreCandidate& other) const;
  // Sets hold one pre-candidate per action, in action order.
  bool operator<(const SocialActionPreCandidate& other) const { return m_action < other.m_action; }
  bool operator()(const SocialActionPreCandidate& other) const { return m_action == other.m_action; }

 protected:
  int m_action = 0;
  ActiveTopicPtr m_topic;
  uint32_t m_trait = 0;
  bool m_traitRequires = false;
};

using PreCandidateSet = std::set<SocialActionPreCandidate>;

class SocialActionCandidate : public SocialActionPreCandidate {
 public:
  SocialActionCandidate() = default;
  explicit SocialActionCandidate(int action) : SocialActionPreCandidate(action) {}
  SocialActionCandidate(int action, ActiveTopicPtr topic)
      : SocialActionPreCandidate(action, std::move(topic)) {}
  explicit SocialActionCandidate(const SocialActionPreCandidate& pre)
      : SocialActionPreCandidate(pre) {}
  SocialActionCandidate(const SocialActionCandidate&) = default;
  SocialActionCandidate& operator=(const SocialActionCandidate&) = default;

  const BString2& GetName() const { return m_name; }
  void SetName(const BString2& name) { m_name = name; }
  const BString2& GetMenuPath() const { return m_path; }
  void SetMenuPath(const BString2& path) { m_path = path; }
  float GetScore() const { return m_score; }
  void SetScore(float score) { m_score = score; }
  uint32_t GetIcon() const { return m_icon; }
  void SetIcon(uint32_t icon) { m_icon = icon; }
  int GetParameter() const { return m_parameter; }
  void SetParameter(int parameter) { m_parameter = parameter; }

  // The four stack parameters of the social tree: the action, the topic's kind and subject (0
  // without a topic) and the parameter.
  void SetupActionParam(short params[4]) const;
  // The entry's text: its own name, else the action's name text, with the name the action needs
  // put in for "$TukFullName"; empty when a name the action needs could not be put in.
  BString2 GetNameText(const Neighbor* target) const;

 private:
  BString2 m_name;
  BString2 m_path;
  float m_score = 0.0f;
  uint32_t m_icon = 0;
  int m_parameter = 0;
};

// The autonomous choice's order of scores: descending, candidates of equal score in the order they
// were scored (a stable sort by this strict order).
inline bool HigherScore(float a, float b) { return a > b; }

// The pre-candidates grouped by the commodity of their action (only those no trait requires), and
// by every required trait of their action.
void BuildCommodityActionMap(const PreCandidateSet& set, std::map<int, PreCandidateSet>& out);
void BuildTraitActionMap(const PreCandidateSet& set, std::map<uint32_t, PreCandidateSet>& out);
// Replaces every occurrence of the token, going on after each inserted value; whether there was one.
bool ReplaceTokenInText(BString2& text, const BString2& token, const BString2& value);
// Replaces "$TukFullName" with the person's full name; false for no person or no token.
bool ReplaceTukFullNameInText(const Neighbor* person, BString2& text);

}  // namespace Simulation::Socializing
