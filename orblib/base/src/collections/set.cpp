#include "orblib/base/src/collections/set.h"

#include <algorithm>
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
  _fingerprints.reset();
  return _table.capacity();
}

void DSSet::removeAll() {
  _table.clear();
  _fingerprints.reset();
}

DSSet::Found DSSet::search(const DSResource& object) const {
  const auto equal = [&object](const Slot& slot) { return slot->isEqual(object) != 0; };
  const unsigned int hash = object.hash();
  if (const auto slot = _table.find_near(hash, kShortSearch, equal)) {
    return {slot, _table[*slot].get()};
  }
  return search_long_run(object, hash);
}

DSSet::Found DSSet::search_long_run(const DSResource& object, unsigned int hash) const {
  // An equal element shares the object's hash, so it lies on the object's path.
  DSResource* equal = nullptr;
  const auto [first, last] = fingerprints().equal_range(object.fingerprint());
  for (auto candidate = first; candidate != last; ++candidate) {
    DSResource& element = *candidate->second;
    if (element.hash() != hash || !element.isEqual(object)) continue;
    if (equal) {
      // Of several, the first on the path counts, as a plain walk would find it.
      const Table::Index slot =
          _table.find(hash, [&object](const Slot& slot) { return slot->isEqual(object) != 0; });
      return {slot, _table[slot].get()};
    }
    equal = &element;
  }
  if (equal) return {std::nullopt, equal};
  return {_table.find_empty(hash), nullptr};
}

const DSSet::Fingerprints& DSSet::fingerprints() const {
  if (!_fingerprints) {
    _fingerprints.emplace(_table.size());
    for (DSResource& element : *this) _fingerprints->emplace(element.fingerprint(), &element);
  }
  return *_fingerprints;
}

void DSSet::forget_fingerprint(const DSResource& element) {
  const auto same = [&element](const auto& entry) { return entry.second == &element; };
  const auto [first, last] = _fingerprints->equal_range(element.fingerprint());
  auto entry = std::find_if(first, last, same);
  // An element whose text was changed while it was held is filed under its old fingerprint. Its
  // entry must go with it all the same, or a search would meet the element after it is freed.
  if (entry == last) entry = std::find_if(_fingerprints->begin(), _fingerprints->end(), same);
  if (entry != _fingerprints->end()) _fingerprints->erase(entry);
}

int DSSet::slot_of(const DSResource& object) const {
  const Found found = search(object);
  if (found.slot) return static_cast<int>(*found.slot);
  const auto same = [&found](const Slot& slot) { return slot.get() == found.equal; };
  return static_cast<int>(_table.find(object.hash(), same));
}

DSResource* DSSet::insert(DSResource& object) {
  const Found found = search(object);
  if (found.equal) return found.equal;
  place(*found.slot, object);
  return &object;
}

void DSSet::place(Table::Index slot, DSResource& object) {
  _table.place(slot, Slot(&object));
  if (_fingerprints) _fingerprints->emplace(object.fingerprint(), &object);
  if (_table.full()) _table.grow();
}

void DSSet::merge(const DSSet& other) {
  for (DSResource& element : other) insert(element);
}

int DSSet::remove(const DSResource& object) {
  const int slot = slot_of(object);
  if (!_table[slot]) return 0;
  if (_fingerprints) forget_fingerprint(*_table[slot]);
  _table.take(slot);
  return 1;
}

DSResource* DSSet::findObjectWithKey(const DSResource& object) const {
  return search(object).equal;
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
