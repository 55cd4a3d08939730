#pragma once

#include "orblib/base/src/process/descriptor.h"
#include "orblib/tav/src/containers/dictionary.h"
#include "orblib/tav/src/containers/unique_id.h"
#include "orblib/tav/src/iop/iiop.h"
#include "orblib/tav/src/transport/connection.h"

struct sockaddr_in;

/// The IIOP transport: one TCP socket. The first one made sets SIGPIPE to ignored. A failed system
/// call raises CORBA_COMM_FAILURE, or CORBA_NO_RESOURCES, with errno as the minor code.
class TAVTCPConn : public TAVConnection {
 public:
  TAVTCPConn();
  ~TAVTCPConn() override;

  /// Listens on every interface when the profile names this host. With port 0 the system chooses,
  /// and `profile(key)` tells its choice.
  void listen(const IOP::TaggedProfile& profile) override;
  void connect(const IOP::TaggedProfile& profile, unsigned long timeout) override;
  TAVConnection* clone(unsigned long timeout) override;

  /// The profile for a key honours the "OAproxyPort" and "OAproxyIPaddr" settings.
  IOP::TaggedProfile* profile(CORBA_OctetSequence* key) override;

  /// Raises CORBA_COMM_FAILURE when no connection is pending.
  TAVConnection* accept() override;

  using TAVConnection::read;
  using TAVConnection::write;

  /// A failed transfer leaves the connection CLOSED, with its descriptor open until `close`.
  void read(char* buffer, unsigned long& length, unsigned long timeout) override;
  void write(const char* buffer, unsigned long& length, unsigned long timeout) override;
  std::size_t read_some(char* buffer, std::size_t room) override;
  std::size_t await_some(char* buffer, std::size_t room) override;
  std::size_t write_some(const char* buffer, std::size_t length) override;

  void close() override;

  /// Raises CORBA_INTERNAL for another tag than IIOP's, CORBA_INV_OBJREF for malformed data.
  virtual void set_profile(const IOP::TaggedProfile& profile);

  /// A refusal is tried again at once and then, while the time-out allows, after 2, 4, 8...
  /// seconds of sleep.
  virtual void connect(const sockaddr_in* address, unsigned long timeout);

  /// Accepts one pending connection; the caller owns `fd`.
  virtual void accept(int& fd);

  /// Takes over an accepted descriptor.
  virtual void attach(int fd);

  /// Raises CORBA_NO_RESPONSE unless the socket is readable within `timeout` (0: now).
  void wait_data_available(unsigned long timeout);

  /// The far end; for a listener, its own address.
  TAVIPAddr address() const { return {_body.host, _body.port}; }

  /// Connects a fresh socket. Returns 0 or the errno of the failure.
  int _attempt_one_connect(const sockaddr_in* address, unsigned long timeout);

  /// When `from` is the loopback address, gives `to` this host's own address and the same port.
  CORBA::Boolean _reset_local_addr(const sockaddr_in* from, sockaddr_in* to);

 private:
  int connect_with_retries(sockaddr_in address, unsigned long timeout);
  void adopt(base::Descriptor socket);
  void require_open() const;
  template <class Step>
  void transfer(unsigned long& length, short event, unsigned long timeout, Step step);
  std::size_t receive_once(char* buffer, std::size_t room, int flags);
  std::size_t send_once(const char* buffer, std::size_t length, int flags);
  [[noreturn]] void fail(int error);

  IIOP::ProfileBody _body;
  IOP::TaggedProfile _profile;
  int _last_error = 0;
};

/// The factory of the IIOP tag. It shares one outgoing connection per host and port.
class TAVTCPConnFactory : public TAVConnFactory {
 public:
  TAVTCPConnFactory() : TAVConnFactory(IOP::TAG_INTERNET_IOP) {}
  ~TAVTCPConnFactory() override;

  /// The process's factory, made on first use.
  static TAVTCPConnFactory* init();
  /// Null until then.
  static TAVTCPConnFactory* _instance;

  void destroy(TAVConnection* conn) override;
  TAVConnection* listener(const IOP::TaggedProfile& profile) override;
  TAVConnection* connect(const IOP::TaggedProfile& profile, unsigned long timeout) override;
  CORBA::Boolean is_local(const IOP::TaggedProfile& profile) const override;

  /// Offers `factory`, which stays the caller's, the connects of profiles with that component.
  /// A tag already present raises CORBA_BAD_PARAM.
  void add_component(CORBA::ULong tag, TAVConnFactory* factory);

  /// An absent tag raises CORBA_OBJECT_NOT_EXIST.
  void remove_component(CORBA::ULong tag);

 private:
  TAVConnection* connect_by_component(const IOP::TaggedProfile& profile,
                                      const IIOP::ProfileBody& body, unsigned long timeout);

  TAVDictionary<TAVIPAddr, TAVTCPConn*> _connections;  // Holds no references.
  TAVDictionary<TAVUniqueId, TAVConnFactory*> _components;
};
