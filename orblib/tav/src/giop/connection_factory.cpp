#include "orblib/tav/src/giop/connection_factory.h"

#include <memory>
#include <vector>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/base/src/process/immortal.h"
#include "orblib/tav/src/iop/util.h"

namespace {

using Connections = TAVDictionary<TAVUniqueId, TAVGIOPConn*>;

TAVDictionary<TAVUniqueId, TAVGIOPConnFactory*>& factories() {
  static base::Immortal<TAVDictionary<TAVUniqueId, TAVGIOPConnFactory*>> registry;
  return *registry;
}

TAVUniqueId key_of(const TAVGIOPConn* conn) { return TAVUniqueId(conn->transport()); }

/// Takes `conn` out of the table, and tells whether it was there.
bool withdraw(Connections& table, const TAVGIOPConn* conn) {
  TAVGIOPConn* entered = nullptr;
  return table.atKey(key_of(conn), entered) && entered == conn && table.removeKey(key_of(conn));
}

template <class Eligible>
TAVGIOPConn* least_recently_used(const Connections& table, Eligible eligible) {
  TAVGIOPConn* oldest = nullptr;
  for (const auto& entry : table) {
    TAVGIOPConn* conn = entry.value;
    if (!eligible(*conn)) continue;
    if (!oldest || TAVUtil::compare_time(conn->last_used(), oldest->last_used()) < 0) oldest = conn;
  }
  return oldest;
}

std::vector<TAVGIOPConn*> unused_for(const Connections& table, unsigned long seconds) {
  timeval now{};
  TAVUtil::gettimeofday(now);
  std::vector<TAVGIOPConn*> aged;
  for (const auto& entry : table) {
    const long age = TAVUtil::elapsed(entry.value->last_used(), now).tv_sec;
    if (seconds == 0 || std::cmp_greater_equal(age, seconds)) aged.push_back(entry.value);
  }
  return aged;
}

}  // namespace

TAVGIOPConnFactory::TAVGIOPConnFactory(CORBA::ULong tag) : _tag(tag) { factories().add(tag, this); }

TAVGIOPConnFactory::~TAVGIOPConnFactory() { factories().removeKey(_tag); }

TAVGIOPConnFactory* TAVGIOPConnFactory::instance(CORBA::ULong tag) {
  if (TAVGIOPConnFactory* factory = nullptr; factories().atKey(tag, factory)) return factory;
  if (!TAVConnFactory::instance(tag)) throw CORBA_INITIALIZE();
  return new TAVGIOPConnFactory(tag);
}

TAVGIOPConn* TAVGIOPConnFactory::create_instance(CORBA::ULong tag, TAVConnection* transport) {
  return instance(tag)->create(transport);
}

TAVGIOPConn* TAVGIOPConnFactory::conn_instance(const IOP::TaggedProfile& profile,
                                               unsigned long timeout) {
  TAVConnFactory* transports = TAVConnFactory::instance(profile.tag);
  if (!transports) return nullptr;
  const TAV_var<TAVConnection> transport = transports->connect(profile, timeout);
  return transport ? create_instance(profile.tag, transport.get()) : nullptr;
}

TAVGIOPConn* TAVGIOPConnFactory::create(TAVConnection* transport) {
  const TAVUniqueId key(transport);
  if (_idle.includesKey(key)) _active.add(key, _idle.removeKey(key));
  if (TAVGIOPConn* known = nullptr; _active.atKey(key, known)) return duplicate(known);

  if (_max_conn != 0 && connection_count() >= _max_conn && !detach_aged_conn()) {
    throw CORBA_NO_RESOURCES();
  }
  auto conn = std::make_unique<TAVGIOPConn>(transport);
  // A transport lent for a component may have another tag; its users still come back here.
  conn->_fac = this;
  if (transport->state() == TAVConnection::CONNECTED) _active.add(key, conn.get());
  return conn.release();
}

void TAVGIOPConnFactory::release(TAVGIOPConn* conn) {
  if (!conn || --conn->_users != 0) return;

  const bool connected = conn->transport()->state() == TAVConnection::CONNECTED;
  if (connected && withdraw(_active, conn)) {
    _idle.add(key_of(conn), conn);
    conn->flush_last_used();
  } else {
    destroy(conn);
  }
  if (connected) garbage_collect();
}

void TAVGIOPConnFactory::destroy(TAVGIOPConn* conn) {
  const std::unique_ptr<TAVGIOPConn> doomed(conn);
  if (!withdraw(_active, conn)) withdraw(_idle, conn);
}

void TAVGIOPConnFactory::garbage_collect() {
  if (_conn_idle != 0 && _idle.count() < _max_cache) return;
  std::vector<TAVGIOPConn*> doomed = unused_for(_idle, _conn_idle);
  if (doomed.empty() && _idle.count() > _max_cache) {
    doomed.push_back(least_recently_used(_idle, [](TAVGIOPConn&) { return true; }));
  }
  for (; !doomed.empty(); doomed.pop_back()) destroy(doomed.back());
}

CORBA::Boolean TAVGIOPConnFactory::detach_aged_conn() {
  const auto awaits_nothing = [](TAVGIOPConn& conn) { return !conn.inUse(); };
  if (_idle.count() != 0) {
    TAVGIOPConn* victim = least_recently_used(_idle, awaits_nothing);
    if (victim) destroy(victim);
    return victim != nullptr;
  }
  // An active connection is only closed: its users still hold it, and the last one destroys it.
  while (TAVGIOPConn* victim = least_recently_used(_active, awaits_nothing)) {
    withdraw(_active, victim);
    if (victim->close()) return true;
  }
  return false;
}
