#pragma once

#include <vector>

/// A bounded queue of items that it does not own. The lowest priority value leaves first, and
/// equal values leave in the order in which they came.
class KSPriorityQueue {
 public:
  enum Status : int { kOk = 0, kEmpty = -99, kFull = -100 };

  explicit KSPriorityQueue(unsigned int capacity) : _capacity(capacity) {}
  virtual ~KSPriorityQueue() = default;

  unsigned int size() const { return static_cast<unsigned int>(_slots.size()); }
  unsigned int capacity() const { return _capacity; }
  /// Only ever raises the capacity.
  void capacity(unsigned int n);

  int add(void* item, unsigned char priority);

  /// The item that is next to leave; null, with `kEmpty`, when there is none.
  void* peek(int& status) const;
  void* remove(int& status);

  /// The slot for a new item, found by a binary search. Slots run from the item that leaves last to
  /// the one that is next. For a priority that is queued already, it is the first slot of that
  /// priority that the search meets; `add` goes on to the front of their run.
  virtual int findIndexOf(unsigned char priority);
  /// The queue must not be full.
  void insertAt(int index, unsigned char priority, void* item);

 private:
  struct Slot {
    unsigned char priority;
    void* item;
  };

  unsigned int _capacity;
  std::vector<Slot> _slots;
};
