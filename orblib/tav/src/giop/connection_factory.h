#pragma once

#include "orblib/tav/src/giop/connection.h"

/// Makes the GIOP connections of one profile tag and keeps the outgoing ones: active while they
/// have users, then idle until they are revived, collected or needed for room. There is no timer:
/// connections are collected only by `release` and `create`.
class TAVGIOPConnFactory {
 public:
  /// Registers the factory. A tag that has one already raises CORBA_BAD_PARAM.
  explicit TAVGIOPConnFactory(CORBA::ULong tag);
  TAVGIOPConnFactory(const TAVGIOPConnFactory&) = delete;
  TAVGIOPConnFactory& operator=(const TAVGIOPConnFactory&) = delete;
  virtual ~TAVGIOPConnFactory();

  /// The factory of a tag, made on first use. A tag without a transport raises CORBA_INITIALIZE.
  static TAVGIOPConnFactory* instance(CORBA::ULong tag);

  static TAVGIOPConn* create_instance(CORBA::ULong tag, TAVConnection* transport);

  /// Connects to the profile's address, or shares a connection to it. The result has one user for
  /// the caller; it is null when no transport serves the profile.
  static TAVGIOPConn* conn_instance(const IOP::TaggedProfile& profile, unsigned long timeout);

  /// The GIOP connection over `transport`, with one user for the caller. Raises
  /// CORBA_NO_RESOURCES at the connection limit when no connection can be given up.
  virtual TAVGIOPConn* create(TAVConnection* transport);

  static TAVGIOPConn* duplicate(TAVGIOPConn* conn) { return TAVGIOPConn::_duplicate(conn); }

  /// Drops a user. After the last, an active connection that is still open falls idle and any
  /// other is destroyed.
  void release(TAVGIOPConn* conn);

  /// Once `max_cache` connections are idle, destroys those idle for `conn_idle` seconds, or else
  /// the least recently used one beyond `max_cache`. A `conn_idle` of 0 destroys them all.
  void garbage_collect();

  /// Destroys the least recently used idle connection or, with none idle, closes the least
  /// recently used active one that awaits no reply. False when there is neither.
  virtual CORBA::Boolean detach_aged_conn();

  void conn_idle(unsigned long seconds) { _conn_idle = seconds; }
  unsigned long conn_idle() const { return _conn_idle; }
  void max_cache(unsigned long count) { _max_cache = count; }
  unsigned long max_cache() const { return _max_cache; }

  /// The limit on active and idle connections together; 0 for none.
  void max_conn(unsigned long count) { _max_conn = count; }
  unsigned long max_conn() const { return _max_conn; }

  unsigned long connection_count() const { return _active.count() + _idle.count(); }

 private:
  /// Connections by the address of their transport connection.
  using Table = TAVDictionary<TAVUniqueId, TAVGIOPConn*>;

  static constexpr unsigned long kDefaultIdleSeconds = 300;
  static constexpr unsigned long kDefaultCacheSize = 5;

  void destroy(TAVGIOPConn* conn);

  const CORBA::ULong _tag;
  Table _active;
  Table _idle;
  unsigned long _conn_idle = kDefaultIdleSeconds;
  unsigned long _max_cache = kDefaultCacheSize;
  unsigned long _max_conn = 0;
};
