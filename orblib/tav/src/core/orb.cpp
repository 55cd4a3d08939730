#include "orblib/tav/src/core/orb.h"

#include <cstdlib>

#include "orblib/CORBA/src/exceptions/environment.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/tav/src/core/type_record.h"
#include "orblib/tav/src/giop/connection_factory.h"
#include "orblib/tav/src/iop/iiop.h"
#include "orblib/tav/src/iop/object_id.h"
#include "orblib/tav/src/iop/util.h"

namespace {

/// Besides 0, the port of a profile that stands for no single process.
constexpr CORBA::UShort kBroadcastPort = 255;

/// Null when no transport serves the tag.
TAVGIOPConnFactory* connections_of(CORBA::ULong tag) {
  return TAVConnFactory::instance(tag) ? TAVGIOPConnFactory::instance(tag) : nullptr;
}

TAVTypeInfo& record_of(const char* interface_name) {
  const CORBA_TypeInfo* const type = CORBA_TypeInfo::type_info(interface_name);
  if (!type) throw CORBA_BAD_PARAM();
  return *type->impl();
}

IOP::TaggedProfile profile_of(CORBA::ULong tag, const IIOP::ProfileBody& body) {
  IOP::TaggedProfile profile = IIOP::make_profile(body);
  profile.tag = tag;
  return profile;
}

}  // namespace

TAVORB::TAVORB(const char* name, CORBA::ULong tag) : _name(name), _tag(tag) {
  _last_instance = this;
}

TAVORB::TAVORB(const char* name, CORBA::ULong tag, int& argc, char* const* argv, const char* prefix)
    : TAVORB(name, tag) {
  TAVPropertyList::init(argc, argv, prefix);
  read_agent_switch();
}

TAVORB::~TAVORB() {
  if (_last_instance == this) _last_instance = nullptr;
}

void TAVORB::init(int& argc, char* const* argv, const char* prefix) {
  TAVPropertyList::init(argc, argv, prefix);
  update();
}

void TAVORB::update() {
  if (const CORBA_String_var limit = property_value("ORBConnectionMax"); limit.in()) {
    connection_max(std::atoi(limit));
  }
  if (const CORBA_String_var seconds = property_value("ORBConnectionMaxIdle"); seconds.in()) {
    connection_max_idle(std::atoi(seconds));
  }
  read_agent_switch();
}

void TAVORB::read_agent_switch() {
  _agent_lookup = static_cast<CORBA::Boolean>(number("ORBagent", _agent_lookup));
}

void TAVORB::connection_max(CORBA::ULong limit) {
  if (TAVGIOPConnFactory* const connections = connections_of(_tag)) connections->max_conn(limit);
}

CORBA::ULong TAVORB::connection_max() {
  const TAVGIOPConnFactory* const connections = connections_of(_tag);
  return connections ? connections->max_conn() : 0;
}

CORBA::ULong TAVORB::connection_count() {
  const TAVGIOPConnFactory* const connections = connections_of(_tag);
  return connections ? connections->connection_count() : 0;
}

void TAVORB::connection_max_idle(CORBA::ULong seconds) {
  if (TAVGIOPConnFactory* const connections = connections_of(_tag)) connections->conn_idle(seconds);
}

void TAVORB::create_environment(CORBA_Environment*& environment) {
  environment = new CORBA_Environment;
}

char* TAVORB::object_to_string(CORBA_Object* object) {
  const IOP::IOR_var ior = object ? TAVUtil::to_ior(object) : new IOP::IOR;
  return TAVUtil::to_string(*ior);
}

CORBA_Object* TAVORB::string_to_object(const char* text) {
  const IOP::IOR_var ior = TAVUtil::to_ior(text);
  return TAVUtil::convert(*ior, nullptr, /*connect=*/false, /*check_address=*/false);
}

IOP::IOR* TAVORB::make_ior(const char* repository_id, const char* object_name, const char* host) {
  IIOP::ProfileBody body;
  if (host && *host) {
    body.host = TAVUtil::ip_addr(host);
    if (!body.host.in()) throw CORBA_BAD_PARAM();
  }
  const TAVPersistentId id(repository_id, object_name);
  body.object_key = *CORBA_OctetSequence_var(id.convert());

  IOP::IOR_var ior = new IOP::IOR;
  ior->type_id = id.repository_id();
  ior->profiles.append(profile_of(IOP::TAG_MRVN_LOCATOR, body));
  return ior._retn();
}

IOP::TaggedProfile TAVORB::replace_profile_key(const IOP::TaggedProfile& profile,
                                               const CORBA_OctetSequence& key) {
  IIOP::ProfileBody body = IIOP::body_of(profile);
  body.object_key = key;
  return profile_of(profile.tag, body);
}

CORBA_OctetSequence* TAVORB::object_key(const IOP::TaggedProfile& profile) {
  return new CORBA_OctetSequence(IIOP::body_of(profile).object_key);
}

void TAVORB::pretty_print(TAVostream& out, const IOP::TaggedProfile& profile) {
  if (profile.tag != IOP::TAG_INTERNET_IOP) throw CORBA_INV_OBJREF();
  const IIOP::ProfileBody body = IIOP::body_of(profile);
  const char* const host = body.host;
  if (!host || !*host) return;

  out << "Host: " << host << " "
      << "Port: ";
  if (body.port == 0 || body.port == kBroadcastPort) {
    out << "<BROADCAST>" << endl;
  } else {
    out << body.port;
  }
}

void TAVORB::register_stub_factory(const char* interface_name, CORBA_ObjectFactory factory) {
  record_of(interface_name).register_smart_proxy(factory);
}

void TAVORB::unregister_stub_factory(const char* interface_name) {
  record_of(interface_name).register_smart_proxy(nullptr);
}

void TAVORB::register_objwrap_factory(const char* interface_name, CORBA_ObjectFactory factory,
                                      CORBA::Boolean remote) {
  record_of(interface_name).addObjectFactory(factory, remote);
}

void TAVORB::unregister_objwrap_factory(const char* interface_name, CORBA_ObjectFactory factory,
                                        CORBA::Boolean remote) {
  record_of(interface_name).removeObjectFactory(factory, remote);
}
