// The shared part of the update and draw tables: a fixed pool of records in a used list, ordered by
// priority, and a free list. Priority decides the pass: above 50 the callback runs before the
// movie, 50 or less after it. A pass survives any change the callbacks make to the table: a record
// removed while a pass runs is stepped over by that pass, so every remaining entry runs once.
#pragma once

template <class Functor>
class UICallbackTable {
 public:
  static constexpr int kRecords = 64;
  // The priority of a free record, and the one every target uses for its update.
  static constexpr int kFreePriority = 75;
  // Priorities above this run before the movie.
  static constexpr int kPreMovieAbove = 50;

  // False when no record is free or the functor has an entry already.
  bool InstallEntry(int priority, Functor& functor, const char* owner);
  // Removes the functor's entry; false when none.
  bool UnInstallEntry(Functor& functor);

  // Test support: the used list's priorities and owners from head to tail (at most `max`); the
  // count of used records.
  int UsedEntries(int* priorities, const char** owners, int max) const;

  struct Record {
    Record* previous = nullptr;
    Record* next = nullptr;
    int priority = kFreePriority;
    Functor* functor = nullptr;
    const char* owner = nullptr;
  };

 protected:
  // descending: the draw table's order (highest first); else ascending (the update table).
  explicit UICallbackTable(bool descending);
  ~UICallbackTable();
  UICallbackTable(const UICallbackTable&) = delete;
  UICallbackTable& operator=(const UICallbackTable&) = delete;

  void AddRecord(int priority, Functor& functor, const char* owner);
  void RemoveRecord(Record* record);
  // Calls `call(functor)` for every entry of the pass (pre: priorities above 50), head to tail.
  template <class Call>
  void RunPass(bool pre, Call call);

  Record* m_usedHead = nullptr;
  Record* m_usedTail = nullptr;
  Record* m_freeHead = nullptr;
  Record* m_records;
  bool m_descending;

 private:
  // A running pass: the record it calls next. Passes may nest (a callback running another pass).
  struct Pass {
    Record* next;
    Pass* outer;
  };
  Pass* m_passes = nullptr;
};

template <class Functor>
template <class Call>
void UICallbackTable<Functor>::RunPass(bool pre, Call call) {
  Pass pass{m_usedHead, m_passes};
  m_passes = &pass;
  while (Record* r = pass.next) {
    pass.next = r->next;
    const bool inPass = pre ? r->priority > kPreMovieAbove : r->priority <= kPreMovieAbove;
    if (inPass && r->functor) call(*r->functor);
  }
  m_passes = pass.outer;
}
