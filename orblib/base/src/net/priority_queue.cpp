#include "orblib/base/src/net/priority_queue.h"

#include <algorithm>

void KSPriorityQueue::capacity(unsigned int n) { _capacity = std::max(_capacity, n); }

int KSPriorityQueue::add(void* item, unsigned char priority) {
  if (size() >= _capacity) return kFull;
  // Among equal priorities the newest item goes first, so that it leaves last.
  int index = findIndexOf(priority);
  const auto holds = [&](int at) {
    return at >= 0 && at < static_cast<int>(size()) && _slots[at].priority == priority;
  };
  if (holds(index)) {
    while (holds(index - 1)) --index;
  }
  insertAt(index, priority, item);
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
  if (_slots.empty() || priority > _slots.front().priority) return 0;
  int low = 0;
  int high = static_cast<int>(size()) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    if (priority == _slots[middle].priority) return middle;
    if (priority > _slots[middle].priority) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

void KSPriorityQueue::insertAt(int index, unsigned char priority, void* item) {
  _slots.insert(_slots.begin() + index, {priority, item});
}
