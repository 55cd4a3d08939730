#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "orblib/base/src/collections/probe_table.h"

/// How a dictionary hashes and matches keys: through the key type's free `hash`, and its free
/// `compare` or, where it has none, its `==`.
template <class K>
struct TAVKeyTraits {
  static std::uint32_t hash_of(const K& key) { return static_cast<std::uint32_t>(hash(key)); }
  static bool equal(const K& a, const K& b) {
    if constexpr (requires { compare(a, b); }) {
      return compare(a, b) == 0;
    } else {
      return a == b;
    }
  }
};

/// Pointer keys match by address, unless their type has a specialisation of its own.
template <class T>
struct TAVKeyTraits<T*> {
  static std::uint32_t hash_of(const T* key) { return base::hash_address(key); }
  static bool equal(const T* a, const T* b) { return a == b; }
};

namespace tav {
[[noreturn]] void raise_duplicate_key();
[[noreturn]] void raise_missing_key();
}  // namespace tav

/// The ORB's hash map. It holds its own copies of keys and values, at addresses that stay put, and
/// never owns what they point to. A walk goes in slot order and is valid until the next change.
template <class K, class V, class Traits = TAVKeyTraits<K>>
class TAVDictionary {
 public:
  struct Assoc {
    K key;
    V value;
  };

  /// Starts before the first entry; `++` gives the next one, or null when none is left.
  class Iterator {
   public:
    explicit Iterator(const TAVDictionary& dictionary) : _dictionary(&dictionary) {}

    void restart() { _next = 0; }
    Assoc* operator++() {
      const Table& table = _dictionary->_table;
      const auto i = table.next_occupied(_next);
      _next = i + 1;
      return _entry = i < table.capacity() ? table[i].get() : nullptr;
    }

    const K& key() const { return _entry->key; }
    V& value() const { return _entry->value; }
    Assoc& operator*() const { return *_entry; }
    bool operator==(std::default_sentinel_t) const { return _entry == nullptr; }

   private:
    const TAVDictionary* _dictionary;
    Assoc* _entry = nullptr;
    std::uint32_t _next = 0;
  };

  Iterator begin() const {
    Iterator first(*this);
    ++first;
    return first;
  }
  std::default_sentinel_t end() const { return {}; }

  std::uint32_t count() const { return _table.size(); }
  std::uint32_t capacity() const { return _table.capacity(); }

  /// The slot that holds `key`, or the empty one at which the search for it ended.
  std::uint32_t findIndexOf(const K& key) const {
    return _table.find(Traits::hash_of(key),
                       [&](const Node& node) { return Traits::equal(node->key, key); });
  }

  /// The value stored under `key`, or null.
  V* find(const K& key) const {
    const Node& node = _table[findIndexOf(key)];
    return node ? &node->value : nullptr;
  }

  bool includesKey(const K& key) const { return find(key) != nullptr; }

  /// Raises CORBA_OBJECT_NOT_EXIST for an absent key.
  V atKey(const K& key) const { return _table[index_of_present(key)]->value; }

  /// Leaves `value` alone and answers false for an absent key.
  bool atKey(const K& key, V& value) const {
    const V* found = find(key);
    if (found) value = *found;
    return found != nullptr;
  }

  /// Raises CORBA_BAD_PARAM for a present key.
  void add(K key, V value) {
    const auto i = findIndexOf(key);
    if (_table[i]) tav::raise_duplicate_key();
    if (_spare) {
      *_spare = Assoc{std::move(key), std::move(value)};
      _table.place(i, std::move(_spare));
    } else {
      _table.place(i, Node(new Assoc{std::move(key), std::move(value)}));
    }
    if (10 * std::uint64_t{count()} > 9 * std::uint64_t{capacity()}) _table.grow();
  }

  /// Gives the value that was there. Raises CORBA_OBJECT_NOT_EXIST for an absent key.
  V replace(const K& key, V value) {
    return std::exchange(_table[index_of_present(key)]->value, std::move(value));
  }

  /// Gives the value that was there. Raises CORBA_OBJECT_NOT_EXIST for an absent key.
  V removeKey(const K& key) { return take(index_of_present(key)); }

  /// Moves the value out into `value` and answers true, or answers false for an absent key.
  bool removeKey(const K& key, V& value) {
    const auto i = findIndexOf(key);
    if (!_table[i]) return false;
    value = take(i);
    return true;
  }

  void removeAll() { _table.clear(); }

  /// Starts afresh, empty and with room for `entries` entries. Gives the number of slots.
  std::uint32_t setCapacity(std::uint32_t entries) {
    _table = Table(entries);
    return capacity();
  }

  /// Makes room for `entries` entries; 0 stands for the size of a new dictionary.
  void reSize(std::uint32_t entries) { _table.resize(entries ? entries : kInitialEntries); }

 private:
  using Node = std::unique_ptr<Assoc>;
  struct HashOfNode {
    std::uint32_t operator()(const Node& node) const { return Traits::hash_of(node->key); }
  };
  using Table = base::ProbeTable<Node, HashOfNode>;

  static constexpr std::uint32_t kInitialEntries = 16;
  /// Only an entry with nothing to release may outlive its removal.
  static constexpr bool kKeepsSpare =
      std::is_trivially_destructible_v<K> && std::is_trivially_destructible_v<V>;

  V take(std::uint32_t i) {
    Node taken = _table.take(i);
    V value = std::move(taken->value);
    // A table whose entries come and go, as the waiters for replies do, then allocates nothing.
    if constexpr (kKeepsSpare) _spare = std::move(taken);
    return value;
  }

  std::uint32_t index_of_present(const K& key) const {
    const auto i = findIndexOf(key);
    if (!_table[i]) tav::raise_missing_key();
    return i;
  }

  Table _table{kInitialEntries};
  Node _spare;
};
