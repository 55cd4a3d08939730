#pragma once

#include <optional>
#include <string>

#include "orblib/base/src/net/object_socket.h"
#include "orblib/base/src/net/priority_queue.h"

/// Carries objects over one TCP connection, one to a frame; a class is named once and then goes by
/// its number until the connection is closed. Nothing throws: operations give a `Status`.
///
/// In non-blocking mode a frame may be left half read or half written, and the owner calls
/// `receive` or `send()` again when the descriptor is ready. The first write in the process sets
/// SIGPIPE to be ignored.
class KStcpstream : public base::ObjectSocket {
 public:
  enum Status : int {
    kOk = 0,
    kPartlyRead = -1000,
    kNotOpen = -999,
    kAlreadyOpen = -998,
    kNoHost = -997,
    kBroken = -996,
    kBadDescriptor = -995,
    kBadFrame = -994,
    kSystemError = -993,
    kNoData = -992,
    kQueued = -991,
    kQueueFull = -990,
    kNothingToSend = -989,
    kWouldBlock = -987,
    kTimedOut = -986,
  };

  static constexpr int kDefaultBufferSize = 1024;
  static constexpr int kDefaultMaxQueue = 50;
  static constexpr long kNoLimit = -1;

  /// Closed and blocking. Buffers grow as needed; at most `maxQueue` frames wait to be written.
  explicit KStcpstream(int bufferSize = kDefaultBufferSize, int maxQueue = kDefaultMaxQueue)
      : KStcpstream(*new KSipcstream, *new KSipcstream, bufferSize, maxQueue) {}
  /// Takes over two streams made with `new`.
  KStcpstream(KSipcstream& in, KSipcstream& out, int bufferSize, int maxQueue);
  ~KStcpstream() override;

  /// Port 0 is any free port, and a null host any address.
  int listen(int port, const char* host = nullptr);
  /// Gives the caller the descriptor of the next connection.
  int accept(int& fd);
  /// The same as a new blocking stream, which the caller owns; null on failure.
  KStcpstream* acceptConnection();

  /// Both wait for the connection, whatever the mode. `address` is in network byte order.
  int connect(const char* host, int port);
  int connect(unsigned int address, int port);
  /// Takes over a connected descriptor, unless it fails.
  int attach(int fd);

  /// Drops whatever was not yet written or wholly read.
  int close();

  /// Switching blocking on also writes all that waits.
  void blocking(int on);
  /// Only ever raises the limit.
  void maxQueueSize(int n);

  /// The host given to `connect`, or this host after `listen`.
  const char* host_name() const { return _host_name.c_str(); }

  /// Writes a frame, or queues it when others wait; the lowest priority value goes first. After
  /// `kWouldBlock` and `kQueued` the frame is accepted, and `send()` goes on with it.
  int send(const KSTransObject& object, unsigned char priority);
  int send();

  /// Reads one frame. The caller owns the object; null on failure.
  KSTransObject* receive(int& status);
  KSTransObject* receive();
  /// The same after waiting for input, up to `seconds` or with `kNoLimit`.
  KSTransObject* waitForObject(int& status, long seconds);

 private:
  struct QueuedFrame;
  struct ReadMessages;

  /// Whether `errno` says that the connection is gone.
  static bool connection_lost();

  void adopt(base::Descriptor socket, int port, const char* linger_complaint);

  bool has_backlog() const { return _write_pending || _queue.size() != 0; }
  int enqueue(const KSTransObject& object, unsigned char priority);
  std::unique_ptr<QueuedFrame> dequeue();
  void drop_backlog();
  int write_current_frame();
  int write_remaining_bytes();

  int read_frame();
  int fill_read_buffer(std::size_t size, const ReadMessages& messages);
  bool frame_begun() const { return _body_size || !_read_buffer.unread().empty(); }
  void forget_frame();
  int wait_for_input(long seconds);

  std::string _host_name;
  bool _blocking = true;

  KSPriorityQueue _queue;
  /// Whether the frame in the write buffer has yet to go out, after its first `_written` bytes.
  bool _write_pending = false;
  std::size_t _written = 0;

  /// Known once the length word of the frame being read is in.
  std::optional<std::size_t> _body_size;
};
