#pragma once

#include <string>

#include "orblib/base/src/collections/probe_table.h"
#include "orblib/base/src/object/hash.h"

class KSTypeInfo;

/// The registry of serialisable classes by name. It only grows.
class KSTypeDict {
 public:
  /// The process's registry, which exists from its first use to the very end.
  static KSTypeDict* instance();

  explicit KSTypeDict(unsigned int request) : _table(request) {}

  /// Gives the registry, or null when the name is null or taken; the earlier entry then stays.
  KSTypeDict* add(const char* name, KSTypeInfo* info);

  /// Null when the name is not registered.
  KSTypeInfo* typeInfo(const char* name) const;

  /// Entries are never removed, so this always gives 0.
  int remove(const char* /*name*/) { return 0; }

  unsigned int size() const { return _table.size(); }
  unsigned int capacity() const { return _table.capacity(); }

  /// The slot at which the search for a hash value begins.
  unsigned int h(unsigned int key) const { return _table.home(key); }

  /// The slot that holds `name`, or the empty one where it would go.
  unsigned int findIndexOf(const char* name) const;

  /// Rebuilds the table for a request above the number of entries.
  void reSize(unsigned int request) { _table.resize(request); }

 private:
  struct Entry {
    std::string name;
    KSTypeInfo* info = nullptr;

    explicit operator bool() const { return info != nullptr; }
  };
  struct HashOfEntry {
    unsigned int operator()(const Entry& entry) const { return strHash(entry.name.c_str()); }
  };

  base::ProbeTable<Entry, HashOfEntry> _table;
};
