#include "orblib/base/src/object/type_dict.h"

#include "orblib/base/src/process/immortal.h"

KSTypeDict* KSTypeDict::instance() {
  constexpr unsigned int kFirstRequest = 16;
  static base::Immortal<KSTypeDict> registry(kFirstRequest);
  return &*registry;
}

KSTypeDict* KSTypeDict::add(const char* name, KSTypeInfo* info) {
  if (!name || !info) return nullptr;
  const unsigned int slot = findIndexOf(name);
  if (_table[slot]) return nullptr;
  _table.place(slot, {name, info});
  if (_table.full()) _table.grow();
  return this;
}

KSTypeInfo* KSTypeDict::typeInfo(const char* name) const {
  return name ? _table[findIndexOf(name)].info : nullptr;
}

unsigned int KSTypeDict::findIndexOf(const char* name) const {
  return _table.find(strHash(name), [name](const Entry& entry) { return entry.name == name; });
}
