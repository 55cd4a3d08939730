#pragma once

#include "orblib/base/src/collections/collection.h"

/// A sequence of objects. Searches go by the elements' `isEqual`; an absent object or an index out
/// of range gives null, 0 or -1.
class DSOrderedCltn : public DSCollection {
 public:
  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new DSOrderedCltn(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  explicit DSOrderedCltn(unsigned int capacity = 16) : _capacity(capacity > 0 ? capacity : 1) {}
  explicit DSOrderedCltn(KSistream& in);
  /// Copies share the elements.
  DSOrderedCltn(const DSOrderedCltn& other) = default;
  DSOrderedCltn& operator=(const DSOrderedCltn& other);

  /// Inserts before element `index`, which is at most `size()`, and gives `object`.
  DSResource* addAtIndex(unsigned int index, DSResource& object);
  DSResource* add(DSResource& object) override { return addAtIndex(size(), object); }
  virtual DSResource* addFirst(DSResource& object) { return addAtIndex(0, object); }
  /// Without the anchor, both give null and take no reference.
  virtual DSResource* addAfter(const DSResource& anchor, DSResource& object);
  virtual DSResource* addBefore(const DSResource& anchor, DSResource& object);

  virtual DSResource* at(int i) const { return has_index(i) ? _elements[i].get() : nullptr; }
  virtual DSResource* first() const { return at(0); }
  virtual DSResource* last() const { return at(last_index()); }
  virtual int indexOf(const DSResource& object) const;
  unsigned int occurrencesOf(const DSResource& object) const override;

  /// Takes out the first equal element.
  int remove(const DSResource& object) override { return removeAt(indexOf(object)); }
  /// Takes out the first element that is `object` itself.
  virtual int removeSame(const DSResource& object);
  virtual int removeAt(int i) { return has_index(i) ? removeAtIndex(i) : 0; }
  virtual int removeFirst() { return removeAt(0); }
  virtual int removeLast() { return removeAt(last_index()); }
  /// For an index that is known to be in range.
  int removeAtIndex(int i);
  void removeAll() override { _elements.clear(); }

  unsigned int size() const override { return static_cast<unsigned int>(_elements.size()); }
  /// Doubles whenever the collection outgrows it, and travels with it.
  virtual unsigned int capacity() const { return _capacity; }
  DSResource* doNext(DSIterator& cursor) const override;

  void write(KSostream& out) const override { write_elements(out, _capacity); }
  unsigned int hash() const override { return hash_elements(); }
  /// By size, then element by element.
  int compare(const KSObject& other) const override;

 private:
  int last_index() const { return static_cast<int>(_elements.size()) - 1; }
  bool has_index(int i) const { return i >= 0 && i <= last_index(); }

  unsigned int _capacity = 1;
  Elements _elements;
};
