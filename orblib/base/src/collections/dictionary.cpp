#include "orblib/base/src/collections/dictionary.h"

namespace {

bool is_plain_pair(const DSResource& object) { return object.classInfo() == DSAssoc::desc(); }

bool equal(const DSResource* a, const DSResource* b) { return a && b && a->isEqual(*b); }

bool equal_pairs(const DSResource* a, const DSResource* b) {
  const auto* first = base::object_cast<DSAssoc>(a);
  const auto* second = base::object_cast<DSAssoc>(b);
  return first && second && equal(first->key(), second->key()) &&
         equal(first->value(), second->value());
}

}  // namespace

const KSTypeInfo& DSDictionary::class_info = *desc();
const KSTypeInfo* DSDictionary::desc() {
  return base::describe<DSDictionary, DSSet>("DSDictionary");
}

DSResource* DSDictionary::add(DSResource& object) {
  return is_plain_pair(object) ? DSSet::add(object) : nullptr;
}

int DSDictionary::remove(const DSResource& object) {
  return is_plain_pair(object) ? removeAssoc(static_cast<const DSAssoc&>(object)) : 0;
}

DSAssoc* DSDictionary::addAssoc(DSResource& key, DSResource& value) {
  const auto pair = base::make_ref<DSAssoc>(key, value);
  return DSSet::add(*pair) == pair.get() ? pair.get() : nullptr;
}

DSAssoc* DSDictionary::assocAt(const DSResource& key) const {
  return base::object_cast<DSAssoc>(findObjectWithKey(key));
}

DSResource* DSDictionary::atKey(const DSResource& key) const {
  const DSAssoc* pair = assocAt(key);
  return pair ? pair->value() : nullptr;
}

int DSDictionary::removeKey(const DSResource& key) {
  const DSAssoc* pair = assocAt(key);
  return pair ? removeAssoc(*pair) : 0;
}

unsigned int DSDictionary::occurrencesOf(const DSResource& object) const {
  unsigned int count = 0;
  for (const DSResource& element : *this) {
    const auto* pair = base::object_cast<DSAssoc>(&element);
    if (pair && equal(&object, pair->value())) ++count;
  }
  return count;
}

int DSDictionary::compare(const KSObject& other) const {
  const auto* dictionary = base::object_cast<DSDictionary>(&other);
  if (!dictionary) return base::kOtherClass;
  if (size() != dictionary->size()) return base::difference(size(), dictionary->size());
  DSIterator theirs(*dictionary);
  for (const DSResource& mine : *this) {
    if (!equal_pairs(&mine, theirs.next())) return 1;
  }
  return 0;
}
