#include "orblib/base/src/net/priority_queue.h"

#include <algorithm>

void KSPriorityQueue::capacity(unsigned int n) { _capacity = std::max(_capacity, n); }

int KSPriorityQueue::add(void* item, unsigned char priority) {
  if (size() >= _capacity) return kFull;
  insertAt(findIndexOf(priority), priority, item);
  return kOk;
}

void* KSPriorityQueue::peek(int& status) const {
  status = _slots.empty() ? kEmpty : kOk;
  return _slots.empty() ? nullptr : _slots.back().item;
}

void* KSPriorityQueue::remove(int& status) {
  void* item = peek(status);
  if (status == kOk) _slots.pop_back();
  return item;
}

int KSPriorityQueue::findIndexOf(unsigned char priority) {
  const auto leaves_later = [priority](const Slot& slot) { return slot.priority > priority; };
  return static_cast<int>(std::partition_point(_slots.begin(), _slots.end(), leaves_later) -
                          _slots.begin());
}

void KSPriorityQueue::insertAt(int index, unsigned char priority, void* item) {
  _slots.insert(_slots.begin() + index, {priority, item});
}
