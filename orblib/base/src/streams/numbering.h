#pragma once

#include "orblib/base/src/collections/probe_table.h"

class KSTransObject;
class KSTypeInfo;

namespace base {

/// The numbers that a stream has given to objects or classes, which it knows by their addresses.
template <class Key>
class Numbering {
 public:
  static constexpr int kNone = -1;

  explicit Numbering(unsigned int request) : _table(request) {}

  /// Enters a new key with `number`. For a known key, gives false and its number in `number`.
  bool add(const Key* key, int& number) {
    const auto slot = findIndexOf(key);
    if (_table[slot]) {
      number = _table[slot].number;
      return false;
    }
    _table.place(slot, {key, number});
    if (_table.full()) _table.grow();
    return true;
  }

  /// `kNone` for an unknown key.
  int numberAt(const Key* key) const { return _table[findIndexOf(key)].number; }

  void removeAll() { _table.clear(); }

 private:
  struct Entry {
    const Key* key = nullptr;
    int number = kNone;

    explicit operator bool() const { return key != nullptr; }
  };
  struct HashOfEntry {
    unsigned int operator()(const Entry& entry) const { return hash_address(entry.key); }
  };

  unsigned int findIndexOf(const Key* key) const {
    return _table.find(hash_address(key), [key](const Entry& entry) { return entry.key == key; });
  }

  ProbeTable<Entry, HashOfEntry> _table;
};

}  // namespace base

using KSTransDict = base::Numbering<KSTransObject>;
using KSClassInfoDict = base::Numbering<KSTypeInfo>;
