#pragma once

#include <cstddef>

#include "orblib/tav/src/containers/resource.h"
#include "orblib/tav/src/iop/iop.h"

/// One byte stream of the transport that serves a profile tag. GIOP reads and writes through this
/// interface alone. Time-outs are whole seconds, 0 meaning no limit; no wait here runs the
/// dispatcher.
class TAVConnection : public TAVResource {
 public:
  enum State : CORBA::ULong {
    INITIAL = 0,    ///< No descriptor yet.
    CONNECTED = 1,  ///< An outgoing connection.
    ATTACHED = 2,   ///< An accepted connection.
    CLOSED = 3,     ///< Closed, or broken by a failed transfer.
    LISTEN = 4,     ///< A listening endpoint.
  };

  TAVConnection(const TAVConnection&) = delete;
  TAVConnection& operator=(const TAVConnection&) = delete;

  /// Adds a reference; null is allowed.
  static TAVConnection* _duplicate(TAVConnection* connection);

  virtual void listen(const IOP::TaggedProfile& profile) = 0;

  /// Raises CORBA_COMM_FAILURE, CORBA_NO_RESOURCES or CORBA_NO_RESPONSE.
  virtual void connect(const IOP::TaggedProfile& profile, unsigned long timeout) = 0;

  /// A second connection to the same profile, owned by the caller.
  virtual TAVConnection* clone(unsigned long timeout) = 0;

  /// The connection's profile, or with a key the profile of that object. Owned by the caller.
  virtual IOP::TaggedProfile* profile(CORBA_OctetSequence* key) = 0;

  /// The next incoming connection, owned by the caller. A transport may answer null for none.
  virtual TAVConnection* accept() = 0;

  /// Fills all `length` bytes, waiting at most `timeout` for each stretch of them. Raises
  /// CORBA_NO_RESPONSE or CORBA_COMM_FAILURE with the count transferred left in `length`.
  /// A null `buffer` only waits for data; there a time-out of 0 is a single look.
  virtual void read(char* buffer, unsigned long& length, unsigned long timeout) = 0;

  /// Takes what has arrived, at most `room` bytes, and never waits: 0 means nothing yet. Raises
  /// CORBA_COMM_FAILURE at the end of the stream. The base version goes byte by byte.
  virtual std::size_t read_some(char* buffer, std::size_t room);

  /// Like `read_some`, but is allowed to wait, without limit, for the first byte.
  virtual std::size_t await_some(char* buffer, std::size_t room) { return read_some(buffer, room); }

  /// Whether a read would find data or a failure at once.
  virtual CORBA::Boolean is_data_available();

  /// The bytes that have arrived and wait to be read; 0 also without a descriptor, after the end,
  /// or when the system cannot tell.
  virtual std::size_t unread() const;

  /// Sends all `length` bytes, under the rules of `read`.
  virtual void write(const char* buffer, unsigned long& length, unsigned long timeout) = 0;

  /// Sends what the transport takes at once of `length` bytes, and gives that count; 0 means none
  /// yet. Raises CORBA_COMM_FAILURE when the stream is broken. The base version sends all, waiting
  /// as it must.
  virtual std::size_t write_some(const char* buffer, std::size_t length);

  /// The same two for a length of 32 bits.
  void read(char* buffer, CORBA::ULong& length, unsigned long timeout);
  void write(const char* buffer, CORBA::ULong& length, unsigned long timeout);

  /// -1 when there is no descriptor.
  virtual int fd() { return _fd; }

  /// Does nothing when there is no descriptor.
  virtual void close();

  /// Ends the stream both ways, so that the peer sees its end, but keeps the descriptor until
  /// `close`. Every later transfer fails as on a broken stream.
  void break_off();

  /// Switches the descriptor's mode; costs a system call only when the mode changes.
  virtual void blocking(CORBA::Boolean on);
  virtual CORBA::Boolean blocking() const { return _blocking; }

  virtual State state() const { return _state; }
  virtual CORBA::ULong profile_id() const { return _profile_id; }
  virtual CORBA::Boolean is_peer_alive() const { return true; }

  /// 1 when data is there within `timeout` (0: now), 0 when none is, -1 on a failure.
  int wait_for_read(unsigned long timeout);

  /// 1 when, within `timeout` (0: no limit), a write would take bytes, or with `or_read` a read
  /// would find data or a failure; 0 at the time-out, -1 when the wait fails.
  int wait_for_write(unsigned long timeout, bool or_read);

 protected:
  explicit TAVConnection(CORBA::ULong profile_id) : _profile_id(profile_id) {}

  /// The derived class closes it in its destructor.
  int _fd = -1;
  CORBA::Boolean _blocking = true;
  State _state = INITIAL;

 private:
  const CORBA::ULong _profile_id;
};

/// Makes the connections of one profile tag. A factory is registered for as long as it lives.
class TAVConnFactory {
 public:
  /// Raises CORBA_BAD_PARAM when the tag already has a factory.
  explicit TAVConnFactory(CORBA::ULong tag);
  TAVConnFactory(const TAVConnFactory&) = delete;
  TAVConnFactory& operator=(const TAVConnFactory&) = delete;
  virtual ~TAVConnFactory();

  /// The factory of a tag, or null.
  static TAVConnFactory* instance(CORBA::ULong tag);

  /// Makes sure that the registry exists.
  static void _init();

  /// Tells the factory that one of its connections is closing.
  virtual void destroy(TAVConnection*) {}

  /// A listening connection, owned by the caller.
  virtual TAVConnection* listener(const IOP::TaggedProfile& profile) = 0;

  /// A connection, new or shared, with one reference for the caller; null when none was made.
  virtual TAVConnection* connect(const IOP::TaggedProfile& profile, unsigned long timeout) = 0;

  /// Whether the profile names an endpoint on this host.
  virtual CORBA::Boolean is_local(const IOP::TaggedProfile&) const { return false; }

 private:
  const CORBA::ULong _tag;
};
