#include "orblib/base/src/collections/set.h"

#include <memory>

const KSTypeInfo& DSSet::class_info = *desc();
const KSTypeInfo* DSSet::desc() { return base::describe<DSSet, DSCollection>("DSSet"); }

DSSet::DSSet(KSistream& in, Elements (*read)(KSistream&)) : DSCollection(in), _table(0) {
  unsigned int senders_capacity = 0;
  in >> senders_capacity;
  const Elements incoming = read(in);
  setCapacity(static_cast<unsigned int>(incoming.size()));
  for (const Slot& element : incoming) insert(*element);
}

DSSet::DSSet(const DSSet& other) : DSCollection(other), _table(other.size()) {
  for (DSResource& element : other) insert(element);
}

DSSet& DSSet::operator=(const DSSet& other) {
  assign_elements(other);
  return *this;
}

unsigned int DSSet::setCapacity(unsigned int request) {
  _table = Table(request);
  return _table.capacity();
}

int DSSet::slot_of(const DSResource& object) const {
  const auto equal = [&object](const Slot& slot) { return slot->isEqual(object) != 0; };
  return static_cast<int>(_table.find(object.hash(), equal));
}

DSResource* DSSet::insert(DSResource& object) {
  const int slot = slot_of(object);
  if (_table[slot]) return _table[slot].get();
  place(slot, object);
  return &object;
}

void DSSet::place(Table::Index slot, DSResource& object) {
  _table.place(slot, Slot(&object));
  if (_table.full()) _table.grow();
}

void DSSet::merge(const DSSet& other) {
  // A copy is at most half full, so duplicates are quickly told there.
  const DSSet before(*this);
  std::vector<Table::Index> leaps;
  for (DSResource& element : other) {
    if (before.findObjectWithKey(element)) continue;
    place(_table.find_empty(element.hash(), leaps), element);
  }
}

int DSSet::remove(const DSResource& object) {
  const int slot = slot_of(object);
  if (!_table[slot]) return 0;
  _table.take(slot);
  return 1;
}

DSResource* DSSet::findObjectWithKey(const DSResource& object) const {
  return _table[slot_of(object)].get();
}

unsigned int DSSet::occurrencesOf(const DSResource& object) const {
  return findObjectWithKey(object) ? 1 : 0;
}

DSSet* DSSet::filter(const DSSet& other, bool keep_shared) const {
  auto result = std::make_unique<DSSet>(capacity());
  for (DSResource& element : *this) {
    if ((other.occurrencesOf(element) != 0) == keep_shared) result->add(element);
  }
  return result.release();
}

DSSet* DSSet::unionOf(const DSSet& other) const {
  auto result = std::make_unique<DSSet>(capacity() + other.capacity());
  for (DSResource& element : *this) result->add(element);
  for (DSResource& element : other) result->add(element);
  return result.release();
}

DSResource* DSSet::doNext(DSIterator& cursor) const {
  const Table::Index slot = _table.next_occupied(cursor.position);
  const bool found = slot < _table.capacity();
  cursor.position = static_cast<int>(found ? slot + 1 : slot);
  return found ? _table[slot].get() : nullptr;
}

int DSSet::compare(const KSObject& other) const {
  const auto* set = base::object_cast<DSSet>(&other);
  if (!set) return base::kOtherClass;
  int order = base::difference(size(), set->size());
  for (Table::Index i = 0; order == 0 && i < _table.capacity(); ++i) {
    if (!_table[i]) continue;
    const bool has_counterpart = i < set->_table.capacity() && set->_table[i];
    order = has_counterpart ? _table[i]->compare(*set->_table[i]) : 1;
  }
  return order;
}
