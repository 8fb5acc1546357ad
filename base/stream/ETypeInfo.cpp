/*
 * Links static records into two global structures: a search tree that Find uses and a list that
 * also holds records whose key was already taken. Register fills a record before calling Insert,
 * because the tree is ordered by the computed key. The links lie in the records themselves, so a
 * registered record must stay in memory as long as the registry is used.
 */
#include "base/stream/ETypeInfo.h"

#include "base/EChecksum.h"

ETypeInfo* ETypeInfo::m_pTreeHead = nullptr;
ETypeInfo* ETypeInfo::m_pListHead = nullptr;
int ETypeInfo::m_count = 0;

namespace {

bool IsListed(const ETypeInfo* record) {
  for (const ETypeInfo* r = ETypeInfo::m_pListHead; r != nullptr; r = r->m_next) {
    if (r == record) return true;
  }
  return false;
}

}  // namespace

uint32_t ETypeInfo::CalcKey(const char* name) {
  return EChecksum::Compute(name != nullptr ? name : "");
}

ETypeInfo* ETypeInfo::Register(CreateFunction create, ConstructFunction construct,
                               DestructFunction destruct, uint16_t version, const char* name,
                               ETypeInfo* base) {
  m_create = create;
  m_construct = construct;
  m_destruct = destruct;
  m_version = version;
  m_name = name;
  m_key = CalcKey(name);
  m_readVersion = kNoReadVersion;
  m_base = base == this ? nullptr : base;
  // A record entered twice would link to itself in the list.
  if (!IsListed(this)) {
    ++m_count;
    Insert();
  }
  return this;
}

void ETypeInfo::Insert() {
  m_next = m_pListHead;
  m_pListHead = this;
  m_left = nullptr;
  m_right = nullptr;
  // Following the address of the link lets an empty tree and a free child slot be filled alike.
  ETypeInfo** link = &m_pTreeHead;
  while (*link != nullptr) {
    // The record is already in the list at this point, so a duplicate key is listed but not found.
    if ((*link)->m_key == m_key) return;  // the first registration of a key stays
    link = m_key < (*link)->m_key ? &(*link)->m_left : &(*link)->m_right;
  }
  *link = this;
}

ETypeInfo* ETypeInfo::Find(uint32_t key) {
  ETypeInfo* node = m_pTreeHead;
  while (node != nullptr && node->m_key != key)
    node = key < node->m_key ? node->m_left : node->m_right;
  return node;
}

bool ETypeInfo::IsDerivedFrom(const ETypeInfo* other) const {
  for (const ETypeInfo* r = this; r != nullptr; r = r->m_base) {
    if (r == other) return true;
  }
  return false;
}
