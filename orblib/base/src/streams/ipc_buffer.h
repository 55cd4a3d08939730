#pragma once

#include <cstddef>
#include <memory>
#include <span>

/// The bytes under a `KSipcstream`: one growable area to read from and one to write into.
class KSipcbuf {
 public:
  /// Ends the process when the storage cannot be had.
  KSipcbuf(int writeSize, int readSize);

  /// Uses the given storage, and frees it with `delete[]` if `owns` is set. The read area starts
  /// out empty: announce its bytes with `received`.
  KSipcbuf(char* writeStorage, int writeSize, char* readStorage, int readSize, int owns);
  void set_buffer(char* writeStorage, int writeSize, char* readStorage, int readSize, int owns);

  virtual ~KSipcbuf();

  /// Moves the unread bytes to the start of a new read area of `size` bytes. Gives 0, with nothing
  /// changed, when they don't fit or there is no memory.
  virtual int expand_read(int size);

  /// Enlarges the write area by at least `need` bytes; 0 when it cannot.
  virtual int expand_write(int need);

  /// Called when an item does not fit. Makes room and gives 1, or gives -1.
  virtual int overflow(int need);

  /// Called when an item is missing. Says so on standard output and gives -1.
  virtual int underflow();

  // Reading

  std::size_t read_size() const { return _read.bytes.size(); }
  std::span<const char> unread() const {
    return _read.bytes.subspan(_read_position, _read_end - _read_position);
  }

  /// Consumes `count` bytes and gives their start; null, after `underflow`, when there are fewer.
  const char* take(std::size_t count);

  /// Where further input goes, and how much of it has been put there.
  std::span<char> read_space() { return _read.bytes.subspan(_read_end); }
  void received(std::size_t count);

  void reset_read() { _read_position = _read_end = 0; }

  // Writing

  std::size_t write_size() const { return _write.bytes.size(); }
  std::span<char> written() { return _write.bytes.first(_write_position); }

  /// Appends `count` zero bytes and gives their start; null when `overflow` finds no room.
  char* claim(std::size_t count);

  void reset_write() { _write_position = 0; }

 private:
  struct Area {
    std::span<char> bytes;
    std::unique_ptr<char[]> owner;
  };

  static Area adopt(char* storage, int size, bool owns);
  static Area allocate_or_exit(int size);
  static bool reallocate(Area& area, std::size_t size, std::span<const char> kept);

  Area _read;
  Area _write;
  std::size_t _read_position = 0;
  std::size_t _read_end = 0;
  std::size_t _write_position = 0;
};
