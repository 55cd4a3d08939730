#pragma once

#include "orblib/base/src/collections/collection.h"
#include "orblib/base/src/collections/probe_table.h"

/// A hash set that goes by its elements' `hash` and `isEqual`. It is walked, written and printed in
/// slot order, and grows fourfold when its last slot is filled.
class DSSet : public DSCollection {
 public:
  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new DSSet(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  /// Has twice as many slots as the smallest power of two that is at least `request`.
  explicit DSSet(unsigned int request = 16) : _table(request) {}
  /// Sized for the elements read, whatever capacity was sent.
  explicit DSSet(KSistream& in) : DSSet(in, read_elements<DSResource>) {}
  /// Copies share the elements. A new copy is sized for them, so its order may differ.
  DSSet(const DSSet& other);
  DSSet& operator=(const DSSet& other);

  /// Gives the element that the set then holds: `object`, or an equal one that was there before,
  /// in which case `object` gets no reference.
  DSResource* add(DSResource& object) override { return insert(object); }
  int remove(const DSResource& object) override;
  void removeAll() override { _table.clear(); }

  /// Leaves the set exactly as `DSSet::add` of each element of `other` in turn would. That takes
  /// quadratic time, since they come in the order of their home slots and pile up; this does not.
  void merge(const DSSet& other);

  /// The element equal to `object`, or null.
  virtual DSResource* findObjectWithKey(const DSResource& object) const;
  unsigned int occurrencesOf(const DSResource& object) const override;

  /// New sets, which the caller owns. Of two equal elements, this set's is taken.
  DSSet* intersectionOf(const DSSet& other) const { return filter(other, true); }
  DSSet* differenceOf(const DSSet& other) const { return filter(other, false); }
  DSSet* unionOf(const DSSet& other) const;

  unsigned int size() const override { return _table.size(); }
  DSResource* doNext(DSIterator& cursor) const override;

  /// The number of slots.
  virtual unsigned int capacity() const { return _table.capacity(); }
  /// Empties the set, sizes it for `request` and gives the number of slots.
  unsigned int setCapacity(unsigned int request);
  /// Rebuilds the table for a request above the number of elements.
  void reSize(unsigned int request) { _table.resize(request); }
  /// The slot at which the search for a hash value begins.
  unsigned int h(unsigned long hash) const { return _table.home(static_cast<unsigned int>(hash)); }
  /// The slot of the element equal to `object`, or the empty one where it would go.
  virtual int findIndexOf(const DSResource& object) const { return slot_of(object); }

  void write(KSostream& out) const override { write_elements(out, capacity()); }
  unsigned int hash() const override { return hash_elements(); }
  /// By size, then slot by slot: equal sets compare 0 only when they are laid out alike.
  int compare(const KSObject& other) const override;

 protected:
  DSSet(KSistream& in, Elements (*read)(KSistream&));

 private:
  using Slot = base::Ref<DSResource>;
  struct HashOfSlot {
    unsigned int operator()(const Slot& slot) const { return slot->hash(); }
  };
  using Table = base::ProbeTable<Slot, HashOfSlot>;

  int slot_of(const DSResource& object) const;
  DSResource* insert(DSResource& object);
  void place(Table::Index slot, DSResource& object);
  DSSet* filter(const DSSet& other, bool keep_shared) const;

  Table _table;
};
