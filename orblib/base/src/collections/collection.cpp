#include "orblib/base/src/collections/collection.h"

#include "orblib/base/src/streams/ostream.h"

DSResource* DSIterator::next() { return current = collection.doNext(*this); }

void DSIterator::reset() { collection.doReset(*this); }

const KSTypeInfo& DSCollection::class_info = *desc();
const KSTypeInfo* DSCollection::desc() {
  return base::describe<DSCollection, DSResource>("DSCollection");
}

void DSCollection::prettyPrint(KSostream& out) const {
  out << "Collection size: " << size() << "\n";
  for (DSResource& element : *this) value(&element)->prettyPrint(out);
  out << "\n";
}

void DSCollection::doReset(DSIterator& cursor) const {
  cursor.position = 0;
  cursor.current = nullptr;
}

DSCollection::Walk DSCollection::begin() const {
  Walk walk{DSIterator(*this)};
  ++walk;
  return walk;
}

DSCollection::Elements DSCollection::elements() const {
  Elements all;
  all.reserve(size());
  for (DSResource& element : *this) all.emplace_back(&element);
  return all;
}

void DSCollection::assign_elements(const DSCollection& other) {
  if (&other == this) return;
  const Elements incoming = other.elements();
  removeAll();
  for (const auto& element : incoming) add(*element);
}

unsigned int DSCollection::hash_elements() const {
  unsigned int hash = size();
  for (const DSResource& element : *this) hash ^= element.hash();
  return hash;
}

void DSCollection::write_elements(KSostream& out, unsigned int capacity) const {
  out << capacity << size();
  for (const DSResource& element : *this) out << &element;
}
