// An Any on a marshal stream.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>

#include "orblib/CORBA/src/any/any.h"
#include "orblib/CORBA/src/any/cell.h"
#include "orblib/CORBA/src/any/walk.h"
#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/CORBA/src/typecode/predefined.h"

namespace {

// Declared early because the readers are recursive: `read_any` calls `_read_value`, which calls
// `read_nested` for an Any inside an Any, which calls `read_any` again.
void read_any(TAVistream& in, CORBA_Any& any, int depth);

/// Gives `any`, which has its type, a value to own.
void adopt(CORBA_Any& any, void* value, std::size_t size = 0) {
  // Passes the Any's present type back in, so an alias stays the declared type although readers
  // choose by the unaliased kind.
  any._hold(&any._type(), value, static_cast<CORBA::Long>(size), true);
}

/// The next part of the stream.
template <class T>
T next(TAVistream& in) {
  T part{};
  in >> part;
  // The stream reports failure by a flag. Testing it here keeps the zero in `part` from being
  // adopted as if it had been read.
  if (in.has_failed()) throw CORBA_MARSHAL();
  return part;
}

// `_retn` releases the text from its holder, so that the Any alone owns it.
void read_string(TAVistream& in, CORBA_Any& any) {
  char* const text = next<CORBA_String_var>(in)._retn();
  adopt(any, text, text ? std::strlen(text) + 1 : 0);
}

void read_wide_string(TAVistream& in, CORBA_Any& any) {
  const auto count = next<CORBA::ULong>(in);
  std::wstring text;
  // The text grows only as characters arrive, so a huge count fails at the end of the input
  // instead of causing a huge allocation. The count includes the terminator: "abc" arrives as 4,
  // which also becomes the size.
  for (wchar_t character = 0; text.size() < count; text += character) {
    if (in.get(&character, 1).has_failed()) throw CORBA_MARSHAL();
  }
  adopt(any, CORBA::wstring_dup(text.c_str()), count);
}

void read_nested(TAVistream& in, CORBA_Any& any, int depth) {
  // Limits the recursion, and with it the stack that a deeply nested message can use.
  if (depth >= idl::kMaxValueDepth) throw CORBA_MARSHAL();
  // The holder frees the nested Any if reading it throws.
  CORBA_Any_var nested = new CORBA_Any;
  read_any(in, *nested, depth + 1);
  adopt(any, nested._retn());
}

// Constructed values are not decoded. The walk copies them part by part into a buffer of their
// own, and the Any keeps that marshalled block. The depth is passed on, so nesting outside the
// block counts towards the same limit.
void read_block(TAVistream& in, CORBA_Any& any, int depth) {
  CORBA_MarshalOutBuffer block;
  idl::ValueWalk(in, block, depth).value(any._type());
  const CORBA::ULong size = block.length();
  // An Any's size is a signed `Long`, in which a larger block would turn negative.
  if (size > std::numeric_limits<CORBA::Long>::max()) throw CORBA_MARSHAL();
  adopt(any, block.take_storage(), size);
}

/// `any` has its type and no value.
void _read_value(TAVistream& in, CORBA_Any& any, int depth) {
  const CORBA::TCKind kind = any._type()._unaliased().kind();
  if (idl::visit_cell(kind, [&]<class T>(T) { adopt(any, new T(next<T>(in)), sizeof(T)); })) return;

  switch (kind) {
    case CORBA::tk_null:
    case CORBA::tk_void:
      return;
    case CORBA::tk_string:
      return read_string(in, any);
    case CORBA::tk_wstring:
      return read_wide_string(in, any);
    case CORBA::tk_any:
      return read_nested(in, any, depth);
    case CORBA::tk_TypeCode:
      return adopt(any, next<CORBA_TypeCode_var>(in)._retn());
    case CORBA::tk_Principal:
      return adopt(any, next<CORBA_OctetSequence_var>(in)._retn());
    case CORBA::tk_objref:
      return adopt(any, next<CORBA_Object_var>(in)._retn());
    default:
      return read_block(in, any, depth);
  }
}

void read_any(TAVistream& in, CORBA_Any& any, int depth) {
  // Drops the old type and value first, so a failure while reading the TypeCode leaves a null Any
  // and not the old contents.
  any._hold(CORBA::_tc_null_get(), nullptr, 0, true);
  // The type has to be in place before the value, because `_read_value` and `adopt` take it from
  // the Any.
  any._hold(next<CORBA_TypeCode_var>(in), nullptr, 0, true);
  _read_value(in, any, depth);
}

// A null text goes out as an empty one, with count 1 and the terminator. "abc" goes out with count
// 4.
void write_wide_string(TAVostream& out, const wchar_t* text) {
  if (!text) text = L"";
  const auto count = static_cast<CORBA::ULong>(std::wcslen(text) + 1);
  (out << count).put(text, count);
}

/// Blames the caller for a block that announces more numbers than it has.
class BlockWriter : public idl::ValueWalk {
 public:
  using ValueWalk::ValueWalk;

 private:
  void cells(CORBA::TCKind kind, CORBA::ULong count) override {
    // Runs of wide characters or enumerators, and single cells, skip the test and go straight to
    // the plain walk.
    if (count > 1 && kind != CORBA::tk_wchar && kind != CORBA::tk_enum) {
      idl::visit_cell(kind, [&]<class T>(T) {
        const std::size_t alignment = std::min<std::size_t>(sizeof(T), CORBA::size_maxalign);
        const std::size_t padding = cdr::padding(_block->cur_in_offset(), alignment);
        // Tested before anything of the run is written. Three `Long`s at offset 6 need 2 bytes of
        // padding and 12 of data, so fewer than 14 remaining bytes are refused.
        if (padding + count * sizeof(T) > _block->remaining()) throw CORBA_BAD_PARAM();
      });
    }
    ValueWalk::cells(kind, count);
  }
};

/// The value of a kind for which null is none.
template <class T>
T& required(void* value) {
  if (!value) throw CORBA_BAD_PARAM();
  return *static_cast<T*>(value);
}

}  // namespace

void CORBA_Any::read_value(TAVistream& in, CORBA_TypeCode* type) {
  // Emptied first, so a failed read leaves the Any with the new type and no value.
  _hold(type, nullptr, 0, true);
  _read_value(in, *this, 0);
}

void CORBA_Any::write_value(TAVostream& out) const {
  const CORBA::TCKind kind = _type_code->_unaliased().kind();
  if (!idl::has_value_form(kind)) throw CORBA_MARSHAL();
  if (idl::visit_cell(kind, [&]<class T>(T) { out << required<T>(_value); })) return;

  if (idl::is_constructed(kind)) {
    // Refuses a missing block before a reader is set up on it.
    required<char>(_value);
    idl::BlockReader block(*this);
    BlockWriter(block, out).value(*_type_code);
  } else if (kind == CORBA::tk_string) {
    // Strings, wide strings and object references skip `required`: for them a null pointer is
    // passed on or written as an empty text.
    out << static_cast<const char*>(_value);
  } else if (kind == CORBA::tk_wstring) {
    write_wide_string(out, static_cast<const wchar_t*>(_value));
  } else if (kind == CORBA::tk_any) {
    out << required<CORBA_Any>(_value);
  } else if (kind == CORBA::tk_TypeCode) {
    out << &required<CORBA_TypeCode>(_value);
  } else if (kind == CORBA::tk_Principal) {
    out << required<CORBA_OctetSequence>(_value);
  } else if (kind == CORBA::tk_objref) {
    out << static_cast<CORBA_Object*>(_value);
  }
}

// The TypeCode goes first, in the order in which `read_any` expects the two.
TAVostream& operator<<(TAVostream& out, const CORBA_Any& any) {
  any.write_value(out << &any._type());
  return out;
}

TAVostream& operator<<(TAVostream& out, CORBA_Any* any) { return out << required<CORBA_Any>(any); }

TAVistream& operator>>(TAVistream& in, CORBA_Any& any) {
  read_any(in, any, 0);
  return in;
}
