#include "orblib/base/src/collections/ordered_collection.h"

#include <algorithm>

#include "orblib/base/src/process/assertion.h"

namespace {

/// The most that a transmitted capacity counts for, unless the elements need more.
constexpr unsigned int kLargestCapacityHint = 4096;

}  // namespace

const KSTypeInfo& DSOrderedCltn::class_info = *desc();
const KSTypeInfo* DSOrderedCltn::desc() {
  return base::describe<DSOrderedCltn, DSCollection>("DSOrderedCltn");
}

DSOrderedCltn::DSOrderedCltn(KSistream& in) : DSCollection(in) {
  in >> _capacity;
  _capacity = std::clamp(_capacity, 1U, kLargestCapacityHint);
  _elements = read_elements<DSResource>(in);
  while (_capacity < _elements.size()) _capacity *= 2;
}

DSOrderedCltn& DSOrderedCltn::operator=(const DSOrderedCltn& other) {
  assign_elements(other);
  return *this;
}

DSResource* DSOrderedCltn::addAtIndex(unsigned int index, DSResource& object) {
  TAV_ASSERT(index <= _elements.size());
  if (_elements.size() >= _capacity) _capacity *= 2;
  _elements.emplace(_elements.begin() + index, &object);
  return &object;
}

DSResource* DSOrderedCltn::addAfter(const DSResource& anchor, DSResource& object) {
  const int i = indexOf(anchor);
  return i < 0 ? nullptr : addAtIndex(i + 1, object);
}

DSResource* DSOrderedCltn::addBefore(const DSResource& anchor, DSResource& object) {
  const int i = indexOf(anchor);
  return i < 0 ? nullptr : addAtIndex(i, object);
}

int DSOrderedCltn::indexOf(const DSResource& object) const {
  for (int i = 0; i <= last_index(); ++i) {
    if (_elements[i]->isEqual(object)) return i;
  }
  return -1;
}

unsigned int DSOrderedCltn::occurrencesOf(const DSResource& object) const {
  unsigned int count = 0;
  for (const auto& element : _elements) count += element->isEqual(object) ? 1 : 0;
  return count;
}

int DSOrderedCltn::removeSame(const DSResource& object) {
  for (int i = 0; i <= last_index(); ++i) {
    if (_elements[i].get() == &object) return removeAtIndex(i);
  }
  return 0;
}

int DSOrderedCltn::removeAtIndex(int i) {
  TAV_ASSERT(has_index(i));
  // Released last, so that its destructor finds the collection whole.
  const base::Ref<DSResource> leaving = std::move(_elements[i]);
  _elements.erase(_elements.begin() + i);
  return 1;
}

DSResource* DSOrderedCltn::doNext(DSIterator& cursor) const {
  return has_index(cursor.position) ? _elements[cursor.position++].get() : nullptr;
}

int DSOrderedCltn::compare(const KSObject& other) const {
  const auto* sequence = base::object_cast<DSOrderedCltn>(&other);
  if (!sequence) return base::kOtherClass;
  int order = base::difference(size(), sequence->size());
  for (int i = 0; order == 0 && i <= last_index(); ++i) {
    order = _elements[i]->compare(*sequence->_elements[i]);
  }
  return order;
}
