#include "orblib/base/src/streams/in_table.h"

#include <algorithm>
#include <utility>

namespace {

// Unfolded, a graph may weigh this much, and so much more for each item that was really sent.
constexpr std::size_t kFreeWeight = 65'536;
constexpr std::size_t kWeightPerItem = 64;
/// How much text weighs as much as one object.
constexpr std::size_t kStretchSize = 16;

}  // namespace

int KSInTbl::add(KSTransObject* object) {
  int number = static_cast<int>(_objects.size());
  if (!_seen.add(object, number)) return -1;
  _objects.push_back({.object = object});
  ++_items;
  ++_weight;
  return number;
}

void KSInTbl::add_text(std::size_t size) {
  _items += size / kStretchSize;
  _weight += size / kStretchSize;
}

const KSInTbl::Entry* KSInTbl::refer_to(int number) {
  if (number < 0 || std::cmp_greater_equal(number, _objects.size())) return nullptr;
  const Entry& entry = _objects[number];
  const unsigned int depth = _object_level + entry.height;
  const std::size_t weight = _weight + entry.weight;
  ++_items;
  if (depth > kMaxDepth || weight > kFreeWeight + kWeightPerItem * _items) return nullptr;
  _depth = std::max(_depth, depth);
  _weight = weight;
  return &entry;
}

KSInTbl::Mark KSInTbl::begin_object() {
  return {_objects.size(), _weight, std::exchange(_depth, _object_level)};
}

void KSInTbl::finish_object(const Mark& mark, KSTransObject* object) {
  if (mark.number < _objects.size() && _objects[mark.number].object == object) {
    _objects[mark.number] = {.object = object,
                             .shareable = true,
                             .height = _depth - _object_level + 1,
                             .weight = _weight - mark.weight};
  }
  _depth = std::max(_depth, mark.depth);
}

void KSInTbl::retain(KSTransObject* object) {
  if (auto* counted = dynamic_cast<KSResource*>(object)) {
    _retained.emplace_back(counted);
  } else {
    _retained_uncounted.emplace_back(object);
  }
  if (_object_level == 0) clearObjectTable();
}

const KSTypeInfo* KSInTbl::class_at(int number) const {
  return number >= 0 && std::cmp_less(number, _classes.size()) ? _classes[number] : nullptr;
}

void KSInTbl::clearObjectTable() {
  _seen.removeAll();
  _objects.clear();
  _retained.clear();
  _retained_uncounted.clear();
  _weight = 0;
  _items = 0;
  _depth = 0;
}

void KSInTbl::decObjectLevel() {
  if (--_object_level == 0) clearObjectTable();
}

void KSInTbl::decClassLevel() {
  if (--_class_level == 0) clearClassTable();
}
