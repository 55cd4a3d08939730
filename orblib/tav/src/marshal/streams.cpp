// What the streams keep beside the data: offset tables, nest levels and the wrapped stream.
#include "orblib/tav/src/marshal/streams.h"

#include <iostream>

#include "orblib/base/src/process/assertion.h"

TAVistream::~TAVistream() = default;

void TAVistream::add_offset(long offset, void* object) { _table.add(offset, object); }
void* TAVistream::object_at(long offset) const { return _table.object_at(offset); }
long TAVistream::cur_in_offset() const { return _table.next_offset(); }
void TAVistream::set_in_cleanup(TAVOffsetTable::Cleanup cleanup) { _table.callback(cleanup); }
TAVOffsetTable::Cleanup TAVistream::get_in_cleanup() const { return _table.callback(); }
int TAVistream::in_nest_level() const { return _nest_level; }
void TAVistream::in_nest_level(int level) { _nest_level = level; }

void TAVistream::clear_in_table() {
  _table.clear();
  _nest_level = 0;
}

bool TAVistream::has_failed() const { return _stream && _stream->fail(); }

std::istream& TAVistream::stream() const {
  TAV_ASSERT(_stream != nullptr);
  return *_stream;
}

TAVistream& TAVistream::read_string(CORBA_String_var& text) {
  CORBA_String_var fresh;
  *this >> fresh.out();
  text = std::move(fresh);
  return *this;
}

TAVistream& operator>>(TAVistream& in, CORBA_String_var& text) { return in.read_string(text); }

TAVostream::~TAVostream() = default;

long TAVostream::add_object(void* object) {
  const long offset = cur_out_offset();
  _table.add(offset, object);
  return offset;
}

long TAVostream::offset_of(void* object) const { return _table.offset_of(object); }
long TAVostream::cur_out_offset() const { return _table.next_offset(); }
void TAVostream::set_out_cleanup(TAVOffsetTable::Cleanup cleanup) { _table.callback(cleanup); }
TAVOffsetTable::Cleanup TAVostream::get_out_cleanup() const { return _table.callback(); }
int TAVostream::out_nest_level() const { return _nest_level; }
void TAVostream::out_nest_level(int level) { _nest_level = level; }

void TAVostream::clear_out_table() {
  _table.clear();
  _nest_level = 0;
}

std::ostream& TAVostream::stream() const {
  TAV_ASSERT(_stream != nullptr);
  return *_stream;
}

TAVostream& endl(TAVostream& out) {
  if (!out._stream) return out << "\n";
  *out._stream << std::endl;
  return out;
}

bool tav::is_console(const std::ostream& out) {
  return &out == &std::cout || &out == &std::cerr || &out == &std::clog;
}
