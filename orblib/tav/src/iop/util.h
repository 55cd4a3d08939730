#pragma once

#include <sys/time.h>

#include <cstdint>

#include "orblib/tav/src/iop/iiop.h"

class CORBA_Object;
class CORBA_TypeInfo;
struct hostent;
struct sockaddr_in;

struct TAVSysVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
};

/// The ORB's free-standing functions. Strings that they return are the caller's, to be freed with
/// `CORBA::string_free`.
class TAVUtil {
 public:
  // Exit handlers

  /// Has `handler` run when the process exits, before every handler registered earlier.
  static void atexit(void (*handler)());
  /// Runs the exit handlers now. They run only once in a process.
  static void shutdown();

  // Time

  static void gettimeofday(timeval& now);
  /// `to` minus `from`.
  static timeval elapsed(const timeval& from, const timeval& to);
  /// Negative, 0 or positive as `a` is before, at or after `b`.
  static int compare_time(const timeval& a, const timeval& b);
  /// Waits without running the dispatcher. A signal ends the wait early.
  static void sleep(unsigned long milliseconds);

  // The process

  static int process_id();
  static long max_fds();
  /// Whether `fd` is the highest descriptor that the process may have.
  static bool max_fd_reached(int fd);
  /// False, with `version` untouched, when the system won't tell.
  static bool get_sysversion(TAVSysVersion& version);

  // Interface names

  /// "IDL:Mod/Iface:1.0" gives "Mod::Iface"; an id without "IDL:" gives the empty string.
  static char* repid_to_ifname(const char* repid);
  /// "Mod::Iface" gives "IDL:Mod/Iface:1.0".
  static char* ifname_to_repid(const char* name);

  // Object keys. A key that is made is the caller's.

  static CORBA::Boolean is_merovan_key(const CORBA_OctetSequence& key);
  static CORBA::Boolean is_persistent_key(const CORBA_OctetSequence& key);
  static CORBA::Boolean is_service_key(const CORBA_OctetSequence& key);
  /// Whether it is a short key or a service key: those that a server locates without a forward.
  static CORBA::Boolean is_key(const CORBA_OctetSequence* key);
  static CORBA_OctetSequence* make_persistent_key(const char* repid, const char* name);
  static CORBA_OctetSequence* make_service_key(const char* name, const CORBA_OctetSequence& id);
  /// A key of another kind raises CORBA_BAD_PARAM.
  static void extract_persistent_key(const CORBA_OctetSequence& key, char*& repid, char*& name);
  static void extract_service_key(const CORBA_OctetSequence& key, char*& name,
                                  CORBA_OctetSequence& id);

  // Addresses

  /// Looked up once, and not the caller's.
  static const char* host_name();
  /// The dotted address of a host (null: this one); null when its name does not resolve.
  static char* ip_addr(const char* host);
  /// This host's dotted address or, when its name does not resolve, the loopback one, at which its
  /// own processes still reach each other. Not the caller's.
  static const char* reachable_address();
  /// Whether the host is "127.0.0.1" or has this host's address.
  static bool is_this_host(const char* host);
  /// The system's entry, or null. A resolver that says "try again" is asked only a few times.
  static hostent* gethostbyname(const char* name);
  /// Leaves the family 0. No host gives any interface and this host the loopback one; a name that
  /// does not resolve raises CORBA_COMM_FAILURE.
  static void convert(const char* host, unsigned short port, sockaddr_in& address);
  static char* convert(const sockaddr_in& address, unsigned short& port);
  /// Null, with `port` untouched, when the socket has no peer.
  static char* peer_addr(int fd, unsigned short& port);
  /// Whether the first IIOP profiles of both have the same host text and port.
  static CORBA::Boolean is_same_addr(const IOP::IOR& a, const IOP::IOR& b);

  // IIOP profiles and IOR strings. What is malformed or missing raises CORBA_INV_OBJREF.

  static void convert(const CORBA_OctetSequence& data, IIOP::ProfileBody& body);
  static void convert(const CORBA_OctetSequence& data, TAVIPAddr& address);
  /// Decodes the first IIOP or SSL profile.
  static void convert(const IOP::IOR& ior, IIOP::ProfileBody& body);
  /// Encodes `body` into the first IIOP or SSL profile, or else into a new last one.
  static void replace(IOP::IOR& ior, const IIOP::ProfileBody& body);
  /// The IORs returned are the caller's.
  static IOP::IOR* make_iiop_ior(const CORBA_OctetSequence& key, const char* repid,
                                 const char* host, unsigned long port);
  static char* to_string(const IOP::IOR& ior);
  /// "IOR:" without any bytes raises CORBA_MARSHAL.
  static IOP::IOR* to_ior(const char* text);

  // What needs the ORB of a profile's tag, or objects; defined in tav/src/core. Where no ORB serves
  // the profile asked for, CORBA_INV_OBJREF is raised.

  /// The key in the first profile with that tag.
  static void object_key(const IOP::IOR& ior, CORBA::ULong tag, CORBA_OctetSequence& key);
  /// The key in the first profile that an ORB serves.
  static void object_key(const IOP::IOR& ior, CORBA_OctetSequence& key);
  /// Changes every profile that an ORB serves.
  static void replace_key(IOP::IOR& ior, const CORBA_OctetSequence& key);
  /// Copies the profiles of `source` that an ORB serves: with `overwrite` over the first of the
  /// same tag if there is one, and otherwise to the front, or with `append` to the end.
  static void merge_profiles(IOP::IOR& target, const IOP::IOR& source, CORBA::Boolean overwrite,
                             CORBA::Boolean append);
  static void pretty_print(TAVostream& out, const IOP::TaggedProfile& profile);
  /// Starts the adapter if there is none, to find the key's servant. Never raises.
  static void pretty_print_objkey(TAVostream& out, const CORBA_OctetSequence& key);
  /// A copy of the object's reference, owned by the caller. Nil raises CORBA_BAD_PARAM.
  static IOP::IOR* to_ior(CORBA_Object* object);
  /// The object that `ior` names, with one reference for the caller: nil without profiles, the
  /// servant itself when it is of this process and `no_local` is clear, else a proxy of at least
  /// `type` (null: CORBA_Object). `connect` binds it at once; `check_address` has the adapters
  /// compare the profile's address with their own.
  static CORBA_Object* convert(const IOP::IOR& ior, const CORBA_TypeInfo* type,
                               CORBA::Boolean connect, CORBA::Boolean check_address,
                               CORBA::Boolean no_local = false);
};
