#include "orblib/tav/src/adapter/servant_table.h"

#include "orblib/CORBA/src/object/object.h"
#include "orblib/tav/src/core/orb_factory.h"
#include "orblib/tav/src/core/type_record.h"

namespace tav {
namespace {

void add_once(std::vector<CORBA_String_var>& names, const char* name) {
  for (const CORBA_String_var& known : names) {
    if (idl::compare_strings(known, name) == 0) return;
  }
  names.emplace_back(name);
}

/// Collects what `type` and its ancestors below CORBA::Object go by, each once.
void collect_interfaces(const CORBA_TypeInfo& type, std::vector<CORBA_String_var>& names) {
  if (type == *CORBA_Object::_desc()) return;
  add_once(names, type.repository_id());
  if (TAVORBFactory::back_compat) add_once(names, type.interface_name());
  for (const CORBA_TypeInfo* base : type.impl()->bases()) collect_interfaces(*base, names);
}

}  // namespace

void ServantTable::add(TAVSkelInfo& servant) {
  Entry entry;
  entry.kind = servant.kind();
  if (entry.kind == TAVSkelInfo::kPersistent) {
    if (servant.object_name()) entry.name = servant.object_name();
    collect_interfaces(*servant.servant()->_type_info(), entry.interfaces);
    _register_type(entry, servant);
  } else {
    entry.full_id = servant.full_id();
    if (entry.kind == TAVSkelInfo::kTransient) _objects.add(*entry.full_id, &servant);
  }
  _objects.add(*servant.key_id(), &servant);
  _entries.add(&servant, std::move(entry));
}

ServantTable::Entry ServantTable::remove(TAVSkelInfo& servant) {
  Entry entry = _entries.removeKey(&servant);
  _objects.removeKey(*servant.key_id());
  if (entry.kind == TAVSkelInfo::kTransient) _objects.removeKey(*entry.full_id);
  _unregister_type(entry);
  return entry;
}

void ServantTable::_register_type(const Entry& entry, TAVSkelInfo& servant) {
  for (const CORBA_String_var& interface : entry.interfaces) {
    const TAVObjHelper* names = _types.find(interface);
    if (names && names->includesKey(entry.name)) throw CORBA_BAD_PARAM();
  }
  for (const CORBA_String_var& interface : entry.interfaces) {
    if (!_types.includesKey(interface)) _types.add(interface, {});
    _types.find(interface)->add(entry.name, &servant);
  }
}

void ServantTable::_unregister_type(const Entry& entry) {
  for (const CORBA_String_var& interface : entry.interfaces) {
    TAVObjHelper& names = *_types.find(interface);
    names.removeKey(entry.name);
    if (names.count() == 0) _types.removeKey(interface);
  }
}

TAVSkelInfo* ServantTable::find(TAVObjectId& id) const {
  TAVSkelInfo* const* found = _objects.find(id);
  return found ? *found : nullptr;
}

TAVSkelInfo* ServantTable::find(const char* interface, const char* name) const {
  const TAVObjHelper* names = _types.find(interface);
  if (!names) return nullptr;
  if (*name == '\0') return names->begin().value();
  TAVSkelInfo* const* found = names->find(name);
  return found ? *found : nullptr;
}

std::vector<TAVSkelInfo*> ServantTable::servants() const {
  std::vector<TAVSkelInfo*> all;
  for (const auto& [key, servant] : _objects) {
    if (key.id().type() == TAVObjectId::ID_KEY) all.push_back(servant);
  }
  return all;
}

}  // namespace tav
