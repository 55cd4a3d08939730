#pragma once

#include <optional>
#include <unordered_map>

#include "orblib/base/src/collections/collection.h"
#include "orblib/base/src/collections/probe_table.h"

/// A hash set that goes by its elements' `hash` and `isEqual`. It is walked, written and printed in
/// slot order, and grows fourfold when its last slot is filled.
///
/// Elements that share a hash, or whose home slots crowd together, make long runs of slots. In a
/// long run an element is looked for by its `fingerprint`, and the empty slot is reached in leaps,
/// so that each look-up and insertion takes about constant time and the slots are the same. That
/// holds for elements that share their hash and fingerprint with those equal to them.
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
  void removeAll() override;

  /// Leaves the set exactly as `DSSet::add` of each element of `other` in turn would.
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
  using Fingerprints = std::unordered_multimap<std::size_t, DSResource*>;

  /// Beyond this many other elements, a run is searched by fingerprint.
  static constexpr Table::Index kShortSearch = 16;

  /// What a search for an object found: the element equal to it, or null; its slot, or the empty
  /// one where it would go. A slot that a short search did not meet is not known.
  struct Found {
    std::optional<Table::Index> slot;
    DSResource* equal;
  };

  Found search(const DSResource& object) const;
  Found search_long_run(const DSResource& object, unsigned int hash) const;
  const Fingerprints& fingerprints() const;
  void forget_fingerprint(const DSResource& element);
  int slot_of(const DSResource& object) const;
  DSResource* insert(DSResource& object);
  void place(Table::Index slot, DSResource& object);
  DSSet* filter(const DSSet& other, bool keep_shared) const;

  Table _table;
  /// Made by the first long search, and kept while the elements stay.
  mutable std::optional<Fingerprints> _fingerprints;
};
