#include "orblib/tav/src/adapter/iiop_adapter_factory.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <charconv>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

#include "orblib/tav/src/adapter/simple_adapter.h"
#include "orblib/tav/src/giop/arrival_clock.h"
#include "orblib/tav/src/giop/body_budget.h"
#include "orblib/tav/src/giop/connection_factory.h"
#include "orblib/tav/src/iop/iiop.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/settings/global_table.h"
#include "orblib/tav/src/transport/tcp_connection.h"

namespace {

constexpr const char* kKind = "TSingle";
constexpr long kAbsent = LONG_MIN;

struct SocketOption {
  const char* property;
  int level;
  int name;
};

constexpr SocketOption kNumericOptions[] = {
    {"OAsendbufsize", SOL_SOCKET, SO_SNDBUF},
    {"OArcvbufsize", SOL_SOCKET, SO_RCVBUF},
    {"OAtcpnodelay", IPPROTO_TCP, TCP_NODELAY},
};

IIOP::ProfileBody requested_address(TAVAdapter& adapter) {
  IIOP::ProfileBody body;
  body.host = adapter.property_value("OAipaddr");
  if (!body.host.in()) body.host = TAVUtil::reachable_address();
  body.port = static_cast<CORBA::UShort>(adapter.number("OAport", 0));
  return body;
}

/// The status with which the program stops when a limit is given wrongly.
constexpr int kBadLimitStatus = 1;

// The ranges of the limits. A day is far beyond any wait for a message that still comes.
constexpr unsigned long kMostSeconds = 86'400;
constexpr unsigned long kMostOutputMiB = 1UL << 20;
/// Each nested wait takes about 1.6 KiB of stack, and the servants that it runs their own; so
/// a thousand of them take a fifth of a usual 8 MiB stack, and leave the rest to the servants.
constexpr unsigned long kMostDepth = 1'000;
constexpr int kMiB = 20;

/// The value of `property`, when it is set: a whole decimal number from 0 to `most`. Anything else
/// stops the program, since the limit would otherwise be lifted or changed in silence.
std::optional<unsigned long> limit_given(TAVAdapter& adapter, const char* property,
                                         unsigned long most) {
  const CORBA_String_var value = adapter.property_value(property);
  if (!value.in()) return std::nullopt;
  const std::string_view text = value.in();
  unsigned long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error == std::errc() && end == text.data() + text.size() && number <= most) return number;
  std::cerr << "Object adapter initialization error: -" << property
            << " takes a whole number from 0 to " << most << ", not \"" << text << "\""
            << std::endl;
  std::exit(kBadLimitStatus);
}

/// The limits that the adapter's words give. Each that is not given keeps its value.
void set_limits(TAVAdapter& adapter) {
  tav::ArrivalLimits& arrival = tav::ArrivalClock::instance().limits;
  // The budget of bodies is made with the first adapter, before connections take the descriptors
  // that its own descriptor needs.
  tav::BodyBudget& budget = tav::BodyBudget::instance();
  if (const auto given = limit_given(adapter, "OAreadTimeout", kMostSeconds)) {
    arrival.timeout = *given;
    budget.timeout(*given);
  }
  if (const auto given = limit_given(adapter, "OAoutputMax", kMostOutputMiB)) {
    TAVGIOPConn::most_queued_in_process(static_cast<std::size_t>(*given) << kMiB);
  }
  if (const auto given = limit_given(adapter, "OAcallbackDepth", kMostDepth)) {
    TAVGlobalTable::instance()->callback_depth = static_cast<int>(*given);
  }
}

bool is_process_local(const CORBA_OctetSequence& key) {
  const TAV_var<TAVObjectId> id = TAVObjectId::convert(key);
  return id && (id->type() == TAVObjectId::ID_KEY || id->type() == TAVObjectId::ID_TRANSIENT);
}

/// Whether `body` has the address that the adapter listens on, or the one that its references
/// carry: the port that the system chose, or a proxy's address.
bool names_adapter(IIOP::ProfileBody& body, TAVAdapter& adapter) {
  for (CORBA_OctetSequence* key : {&body.object_key, static_cast<CORBA_OctetSequence*>(nullptr)}) {
    const IIOP::ProfileBody own = IIOP::body_of(*IOP::TaggedProfile_var(adapter.profile(key)));
    if (own.port != 0 && own.port == body.port && compare(own.host, body.host) == 0) return true;
  }
  return false;
}

}  // namespace

TAVIIOPAdapterFactory TAVIIOPAdapterFactory::_instance;

TAVIIOPAdapterFactory::TAVIIOPAdapterFactory() : TAVAdapterFactory(kKind) {
  TAVTCPConnFactory::init();
}

CORBA_BOA* TAVIIOPAdapterFactory::init(int& argc, char* const* argv) {
  if (!_adapter) _adapter = new TAVSimpleAdapter(kKind, TAVGlobalTable::default_conn_max());
  _adapter->init(argc, argv, "-OA");
  if (!listening()) listen();
  return _adapter;
}

bool TAVIIOPAdapterFactory::listening() const {
  return _adapter && TAV_var<TAVGIOPConn>(_adapter->listener());
}

void TAVIIOPAdapterFactory::listen() {
  const IOP::TaggedProfile address = IIOP::make_profile(requested_address(*_adapter));
  bool& no_callback = TAVGlobalTable::instance()->no_callback;
  no_callback = static_cast<unsigned char>(_adapter->number("OAnoCallback", no_callback)) != 0;
  set_limits(*_adapter);
  TAVConnFactory* transports = TAVConnFactory::instance(address.tag);
  const TAV_var<TAVConnection> transport = transports ? transports->listener(address) : nullptr;
  if (!transport) throw CORBA_INITIALIZE();
  const TAV_var<TAVGIOPConn> conn =
      TAVGIOPConnFactory::create_instance(address.tag, transport.get());
  set_options(_adapter, conn.get());
  _adapter->listener(conn.get());
}

void TAVIIOPAdapterFactory::set_options(TAVAdapter* adapter, TAVGIOPConn* conn) {
  // The system's own value stays where it refuses an option.
  for (const SocketOption& option : kNumericOptions) {
    if (const long given = adapter->number(option.property, kAbsent); given != kAbsent) {
      const int value = static_cast<int>(given);
      ::setsockopt(conn->fd(), option.level, option.name, &value, sizeof value);
    }
  }
  if (const long seconds = adapter->number("OAsocketlinger", kAbsent); seconds != kAbsent) {
    const linger value{seconds != 0, static_cast<int>(seconds)};
    ::setsockopt(conn->fd(), SOL_SOCKET, SO_LINGER, &value, sizeof value);
  }
}

void TAVIIOPAdapterFactory::shutdown() {
  if (_adapter) _adapter->shutdown();
}

CORBA_Object* TAVIIOPAdapterFactory::object_at(const IOP::TaggedProfile& profile,
                                               unsigned char check_address) {
  if (profile.tag != IOP::TAG_INTERNET_IOP || !listening()) return nullptr;
  IIOP::ProfileBody body = IIOP::body_of(profile);
  if ((check_address || is_process_local(body.object_key)) && !names_adapter(body, *_adapter)) {
    return nullptr;
  }
  return _adapter->object_at(body.object_key);
}

TAVAdapter* TAVIIOPAdapterFactory::get_adapter() { return _adapter; }
