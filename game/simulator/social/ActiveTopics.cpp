#include "game/simulator/social/ActiveTopics.h"

#include <algorithm>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/social/ActiveTopicTests.h"
#include "game/simulator/social/SocialManagerData.h"

namespace Simulation::Socializing {

namespace {

int32_t TopicNowSeconds() { return GameTime::Now().GetSecondsSinceEpoch(); }

const SocialActiveTopicData* TopicRow(int kind) {
  const SocialManagerData* data = GetSocialManagerData();
  return data != nullptr ? data->GetActiveTopicQuickData().GetActiveTopicData(kind) : nullptr;
}

Neighbor* TopicPerson(int32_t guid) {
  Neighborhood* town = GetNeighborhood();
  return town != nullptr && guid != 0 ? town->FindNeighborByGUID(guid) : nullptr;
}

}  // namespace

ActiveTopic::ActiveTopic(int kind, int32_t subject, int32_t holder)
    : m_recency(TopicNowSeconds()), m_kind(kind), m_subject(subject), m_holder(holder) {}

void ActiveTopic::UpdateRecency() { m_recency = TopicNowSeconds(); }

bool ActiveTopic::PassesTestFunction() const {
  if (const SocialActiveTopicData* row = TopicRow(m_kind)) {
    const int32_t lifetime = row->lifetimeHours;
    const int64_t hours = (int64_t(TopicNowSeconds()) - m_recency) / GameTime::SecondsInAnHour;
    if (lifetime != 0 && hours > lifetime) return false;
  }
  const ActiveTopicTests* tests = GetActiveTopicTests();
  return tests == nullptr ||
         tests->SpecificActiveTopicTest(m_kind, TopicPerson(m_subject), TopicPerson(m_holder));
}

void ActiveTopic::DoStream(ReconBuffer* stream, int version) {
  if (version < kFirstStreamVersion) return;
  stream->Recon32(&m_recency);
  stream->Recon32(&m_kind);
  stream->Recon32(&m_subject);
  stream->Recon32(&m_holder);
}

bool TukActiveTopics::IsForgettable(int kind) {
  const SocialActiveTopicData* row = TopicRow(kind);
  return row != nullptr && row->forgettable != 0;
}

void TukActiveTopics::AddEventTopic(const ActiveTopicPtr& topic) {
  if (topic == nullptr) return;
  if (IsForgettable(topic->GetActiveTopicType()))
    AddToList(m_forgettable, topic, kMaxForgettableTopics);
  else
    AddToList(m_unforgettable, topic, skNoMaxNumTopics);
}

void TukActiveTopics::RemoveEventTopic(const ActiveTopic& topic) {
  ActiveTopicList& list =
      IsForgettable(topic.GetActiveTopicType()) ? m_forgettable : m_unforgettable;
  const auto found = std::find_if(list.begin(), list.end(), [&](const ActiveTopicPtr& t) {
    return t->GetActiveTopicType() == topic.GetActiveTopicType() &&
           t->GetParameterGUID() == topic.GetParameterGUID();
  });
  if (found != list.end()) list.erase(found);
}

void TukActiveTopics::AddToList(ActiveTopicList& list, const ActiveTopicPtr& topic,
                                unsigned int max) {
  if (topic == nullptr) return;
  for (const ActiveTopicPtr& held : list) {
    if (held->GetActiveTopicType() == topic->GetActiveTopicType() &&
        held->GetParameterGUID() == topic->GetParameterGUID()) {
      held->UpdateRecency();
      return;
    }
  }
  if (max != skNoMaxNumTopics && list.size() > max) RemoveLessImportantTopic(list);
  list.push_back(topic);
}

void TukActiveTopics::RemoveLessImportantTopic(ActiveTopicList& list) {
  if (list.empty()) return;
  size_t oldest = 0;
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i]->GetRecency() < list[oldest]->GetRecency()) oldest = i;
  const int64_t limit = int64_t(list[oldest]->GetRecency()) + GameTime::SecondsInAnHour;
  auto importance = [](const ActiveTopicPtr& t) -> uint32_t {
    const SocialActiveTopicData* row = TopicRow(t->GetActiveTopicType());
    return row != nullptr ? uint32_t(row->importance) : 0u;
  };
  size_t chosen = oldest;
  for (size_t i = 0; i < list.size(); ++i) {
    if (int64_t(list[i]->GetRecency()) > limit) continue;
    if (importance(list[i]) < importance(list[chosen])) chosen = i;
  }
  list.erase(list.begin() + std::ptrdiff_t(chosen));
}

void TukActiveTopics::RemoveInvalidTopics(ActiveTopicList& list) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const ActiveTopicPtr& t) { return !t->PassesTestFunction(); }),
             list.end());
}

void TukActiveTopics::ReconActiveTopicPtrList(ActiveTopicList& list, ReconBuffer* stream,
                                              int version) {
  if (stream->IsReading()) {
    int count = 0;
    stream->Recon32(&count);
    if (stream->Failed() || !stream->CountFits(count)) {
      stream->Fail();
      return;
    }
    for (int i = 0; i < count && !stream->Failed(); ++i) {
      auto topic = std::make_shared<ActiveTopic>();
      topic->DoStream(stream, version);
      if (!stream->Failed()) list.push_back(std::move(topic));
    }
    return;
  }
  int count = int(list.size());
  stream->Recon32(&count);
  for (const ActiveTopicPtr& topic : list) topic->DoStream(stream, version);
}

void TukActiveTopics::DoStream(ReconBuffer* stream, int version) {
  ReconActiveTopicPtrList(m_traits, stream, version);
  ReconActiveTopicPtrList(m_forgettable, stream, version);
  ReconActiveTopicPtrList(m_unforgettable, stream, version);
}

}  // namespace Simulation::Socializing
