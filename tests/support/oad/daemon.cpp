#include "tests/support/oad/daemon.h"

#include <algorithm>
#include <iostream>

namespace test {
namespace {

using Activation::OAD;

const CORBA_MethodDescription kMethods[] = {
    {"reg_implementation", idl::serve<&OAD::reg_implementation>},
    {"change_implementation", idl::serve<&OAD::change_implementation>},
    {"unreg_implementation", idl::serve<&OAD::unreg_implementation>},
    {"lookup_interface", idl::serve<&OAD::lookup_interface>},
    {"lookup_implementation", idl::serve<&OAD::lookup_implementation>},
    {"boa_activate_obj", idl::serve<&OAD::boa_activate_obj>},
    {"boa_deactivate_obj", idl::serve<&OAD::boa_deactivate_obj>},
};
const CORBA_TypeInfo kSkeleton(OAD::kInterfaceName, std::size(kMethods), kMethods);

template <class... Details>
void report(const char* event, const Details&... details) {
  ((std::cout << event) << ... << (std::string(" ") + details)) << std::endl;
}

std::string name_of(CORBA_Object* obj) {
  if (!obj) throw CORBA_BAD_PARAM();
  return obj->_object_name() ? obj->_object_name() : "";
}

CORBA_Object* proxy_for(const IOP::IOR& ior) {
  return TAVUtil::convert(ior, nullptr, /*connect=*/false, /*check_address=*/true);
}

}  // namespace

Daemon::Daemon(CORBA_ORB& orb, TAVAdapter& adapter, DSServiceType kind)
    : Skeleton("oad"), _kind(kind) {
  adapter.obj_is_ready(this);
  _reference = orb.object_to_string(this);
  TAVUtil::convert(*_skel()->get_ior(), _endpoint);

  // Servers ask for the daemon at their host's address, also when it listens only on loopback.
  DSUser* const user = _locator.agent_lookup() ? DSUser::instance(1) : nullptr;
  const std::string host = TAVUtil::reachable_address();
  if (!user || host == _endpoint.host.in()) return;
  const auto payload = base::make_ref<DSName>(reference(), DS_ARG_NAME, DS_SVC_OBJREF);
  const std::string name =
      host + "_" + (TAVORBFactory::back_compat ? kInterfaceName : kRepositoryId);
  user->registerProvider(
      new DSProvider(DSName(name.c_str(), DS_ARG_NAME, DS_SVC_PROVIDER, payload.get()),
                     DSAddr(_endpoint.port, _endpoint.host.in())));
}

CORBA_Object* Daemon::reg_implementation(Definition* impl) {
  if (holds(*impl)) throw Activation::DuplicateEntry();
  _entries.push_back(std::make_shared<Entry>(Entry{*impl}));
  advertise(*impl, true);
  report("registered", impl->interface_name(), impl->object_name(), impl->path());
  return proxy_for(*stand_in(*impl));
}

void Daemon::change_implementation(Definition* old_impl, Definition* new_impl) {
  const EntryPtr entry = find(old_impl->interface_name(), old_impl->object_name());
  advertise(entry->definition, false);
  entry->definition = *new_impl;
  advertise(*new_impl, true);
  report("changed", new_impl->interface_name(), new_impl->object_name(), new_impl->path());
}

void Daemon::unreg_implementation(const char* id, const char* name) {
  const EntryPtr entry = find(id, name);
  _entries.remove(entry);
  advertise(entry->definition, false);
  report("unregistered", id, name);
}

CORBA_Object* Daemon::lookup_interface(const char* id, CORBA::Long limit) {
  return lookup_implementation(id, "", limit);
}

CORBA_Object* Daemon::lookup_implementation(const char* id, const char* name, CORBA::Long) {
  const EntryPtr entry = find(id, name);
  start(*entry);
  return proxy_for(*entry->running);
}

Daemon::Definition* Daemon::boa_activate_obj(CORBA_Object* obj, const char* id, CORBA::Long uid) {
  const EntryPtr entry = find(id, name_of(obj));
  entry->running = TAVUtil::to_ior(obj);
  report("activated", id, name_of(obj), std::to_string(uid));
  return entry->definition._copy();
}

void Daemon::boa_deactivate_obj(CORBA_Object* obj, const char* id, CORBA::Long uid) {
  find(id, name_of(obj))->running = nullptr;
  report("deactivated", id, name_of(obj), std::to_string(uid));
}

IOP::IOR* Daemon::forward(const CORBA_OctetSequence& key) {
  try {
    CORBA_String_var id;
    CORBA_String_var name;
    TAVUtil::extract_persistent_key(key, id.out(), name.out());
    const EntryPtr entry = find(id.in(), name.in());
    start(*entry);
    return new IOP::IOR(*entry->running);
  } catch (const CORBA_Exception&) {
    return nullptr;
  }
}

Daemon::EntryPtr Daemon::find(const std::string& id, const std::string& name) const {
  for (const EntryPtr& entry : _entries) {
    const Definition& impl = entry->definition;
    if (id == impl.interface_name() && (name.empty() || name == impl.object_name())) return entry;
  }
  throw Activation::NotRegistered();
}

bool Daemon::holds(const Definition& impl) const {
  return std::any_of(_entries.begin(), _entries.end(), [&](const EntryPtr& entry) {
    return std::string_view(impl.interface_name()) == entry->definition.interface_name() &&
           std::string_view(impl.object_name()) == entry->definition.object_name();
  });
}

// The reference that leads to the daemon in place of the implementation.
IOP::IOR_var Daemon::stand_in(const Definition& impl) {
  const CORBA_OctetSequence_var key =
      TAVImplHelper::id_of(*TAVEXT_CreationImplDef_var(impl._copy()))->convert();
  return TAVUtil::make_iiop_ior(*key, impl.interface_name(), _endpoint.host, _endpoint.port);
}

void Daemon::advertise(const Definition& impl, bool present) {
  const CORBA_String_var text = TAVUtil::to_string(*stand_in(impl));
  const auto payload = base::make_ref<DSName>(text.in(), DS_ARG_NAME, DS_SVC_OBJREF);
  const auto tell = present ? &TAVLocation::_register_impl : &TAVLocation::_unregister_impl;
  (_locator.*tell)(impl.interface_name(), impl.object_name(), _kind,
                   DSAddr(_endpoint.port, _endpoint.host.in()), payload.get(), "_");
}

// Leaves `entry.running` set, or raises.
void Daemon::start(Entry& entry) {
  const bool died = entry.server && !entry.server->running();
  if (died || (entry.running.get() && !_locator.is_alive(*entry.running))) {
    entry.running = nullptr;
    entry.server.reset();
  }
  if (!entry.running.get() && !entry.server) {
    const Definition& impl = entry.definition;
    Command command{impl.path()};
    command.insert(command.end(), impl.arguments().begin(), impl.arguments().end());
    command.insert(command.end(),
                   {"-OAactivateIOR", reference(), "-OAipaddr", _endpoint.host.in()});
    entry.server = std::make_unique<Process>(
        command, Environment(impl.environment().begin(), impl.environment().end()));
    report("started", impl.interface_name(), impl.object_name(),
           std::to_string(entry.server->pid()));
  }

  for (const auto deadline = Clock::now() + kPatience; !entry.running.get();) {
    if (!entry.server || !entry.server->running()) throw Activation::FailedToExecute();
    if (Clock::now() > deadline) throw Activation::NotResponding();
    timeval slice{0, 10000};
    dpDispatcher::instance()->dispatch(&slice);
  }
}

}  // namespace test
