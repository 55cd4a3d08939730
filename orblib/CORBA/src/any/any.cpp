// How an Any holds, copies and frees its value.
#include "orblib/CORBA/src/any/any.h"

#include <cstring>

#include "orblib/CORBA/src/any/cell.h"
#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/CORBA/src/typecode/predefined.h"
#include "orblib/tav/src/core/orb_factory.h"

namespace {

// Marks a value that came by pointer, whose length nobody stated. A constructed one must be
// encoded before it can be copied.
constexpr CORBA::Long kUnknownSize = -1;

// Looks through aliases, so that storage is chosen by the underlying kind. Copying and freeing
// must both use it, or they would disagree on how a value was allocated.
CORBA::TCKind held_kind(const CORBA_TypeCode* type) {
  if (!type) throw CORBA_BAD_PARAM();
  return type->_unaliased().kind();
}

bool is_empty(CORBA::TCKind kind) { return kind == CORBA::tk_null || kind == CORBA::tk_void; }

void _release_value(CORBA_TypeCode* type, void* value) {
  const CORBA::TCKind kind = held_kind(type);
  if (is_empty(kind)) return;
  // visit_cell answers whether the kind is a cell, and supplies the exact type that `delete`
  // needs.
  if (idl::visit_cell(kind, [&]<class T>(T) { delete static_cast<T*>(value); })) return;

  switch (kind) {
    case CORBA::tk_wstring:
      return CORBA::wstring_free(static_cast<wchar_t*>(value));
    case CORBA::tk_any:
      return CORBA::release(static_cast<CORBA_Any*>(value));
    case CORBA::tk_TypeCode:
      return CORBA::release(static_cast<CORBA_TypeCode*>(value));
    case CORBA::tk_Principal:
      return CORBA::release(static_cast<CORBA_OctetSequence*>(value));
    case CORBA::tk_objref:
      return CORBA::release(static_cast<CORBA_Object*>(value));
    default:
      // Strings and constructed blocks share this branch, since both come from string_alloc.
      return CORBA::string_free(static_cast<char*>(value));
  }
}

char* copy_block(const void* block, std::size_t size) {
  // Copied by length, as CDR may contain zero bytes, and into storage that string_free can
  // release.
  return idl::copy_string({static_cast<const char*>(block), size});
}

/// A value of its own for another Any. `value` is not null, and a block has a known size.
void* copy_value(CORBA::TCKind kind, void* value, CORBA::Long size) {
  void* cell = nullptr;
  if (idl::visit_cell(kind, [&]<class T>(T) { cell = new T(*static_cast<T*>(value)); }))
    return cell;

  switch (kind) {
    case CORBA::tk_string:
      return CORBA::string_dup(static_cast<char*>(value));
    case CORBA::tk_wstring:
      return CORBA::wstring_dup(static_cast<wchar_t*>(value));
    case CORBA::tk_any:
      return new CORBA_Any(*static_cast<CORBA_Any*>(value));
    case CORBA::tk_TypeCode:
      // TypeCodes, principals and references are shared by adding a reference, whereas a nested
      // Any is copied in full.
      return CORBA_TypeCode::_duplicate(static_cast<CORBA_TypeCode*>(value));
    case CORBA::tk_Principal:
      return CORBA_OctetSequence::_duplicate(static_cast<CORBA_OctetSequence*>(value));
    case CORBA::tk_objref:
      return CORBA_Object::_duplicate(static_cast<CORBA_Object*>(value));
    default:
      return idl::is_constructed(kind) ? copy_block(value, size) : nullptr;
  }
}

}  // namespace

CORBA_Any::CORBA_Any() : _type_code(CORBA::_tc_null_get()) {}

// Delegating first gives the assignment valid members to swap out, and lets the destructor run if
// it throws.
CORBA_Any::CORBA_Any(const CORBA_Any& other) : CORBA_Any() { *this = other; }

CORBA_Any::CORBA_Any(CORBA_TypeCode* type, void* value, CORBA::Boolean release) : CORBA_Any() {
  const CORBA::TCKind kind = held_kind(type);
  if (is_empty(kind)) {
    // Kept as it came, though nothing reads or frees it.
    _hold(type, value, 0, release);
  } else if (!value && kind == CORBA::tk_any) {
    replace(type, new CORBA_Any, true);
  } else if (!value && kind == CORBA::tk_TypeCode) {
    // The Any takes over the reference that _tc_null_get() returns, hence the ownership.
    replace(type, CORBA::_tc_null_get(), true);
  } else {
    replace(type, value, release);
  }
}

CORBA_Any::CORBA_Any(CORBA_TypeCode* type, const CORBA_MarshalOutBuffer& encoded) : CORBA_Any() {
  replace(type, encoded);
}

CORBA_Any::~CORBA_Any() {
  // The value goes before the TypeCode, which says how to free it.
  if (_value && _owned) _release_value(_type_code, _value);
  CORBA::release(_type_code);
}

CORBA_Any& CORBA_Any::operator=(const CORBA_Any& other) {
  if (this == &other) return *this;
  const CORBA::TCKind kind = held_kind(other._type_code);
  if (!idl::has_value_form(kind)) {
    // This failure still changes the target: it takes the type, without a value. Errors further
    // down leave it as it was, because they occur before the swap.
    _hold(other._type_code, nullptr, 0, true);
    throw CORBA_INTERNAL();
  }

  // `other` may be part of the old value, so that goes last.
  CORBA_Any copy;
  if (!other._value) {
    copy._hold(other._type_code, nullptr, other._size, true);
  } else if (idl::is_constructed(kind) && other._size == kUnknownSize) {
    // A block of unknown length cannot be copied byte by byte, so it is encoded anew and the copy
    // gets a known size.
    CORBA_MarshalOutBuffer measured;
    other.write_value(measured);
    copy.replace(other._type_code, measured);
  } else {
    copy._hold(other._type_code, copy_value(kind, other._value, other._size), other._size, true);
    // _hold has just recorded the present form, but the bytes were copied as they stood and keep
    // the form of the source.
    copy._flat_types = other._flat_types;
  }
  swap(copy);
  return *this;
}

void CORBA_Any::swap(CORBA_Any& other) noexcept {
  std::swap(_type_code, other._type_code);
  std::swap(_value, other._value);
  std::swap(_size, other._size);
  std::swap(_owned, other._owned);
  std::swap(_flat_types, other._flat_types);
}

CORBA_Any* CORBA_Any::_duplicate(CORBA_Any* any) {
  if (any) ++any->_ref_count;
  return any;
}

void CORBA_Any::_release(CORBA_Any* any) {
  if (any && --any->_ref_count == 0) delete any;
}

void CORBA_Any::_hold(CORBA_TypeCode* type, void* value, CORBA::Long size, bool owned) {
  if (!type) throw CORBA_BAD_PARAM();
  // `old` takes the previous contents and frees them on return. By then `type` has a new
  // reference, so it may be the very TypeCode that this Any held.
  CORBA_Any old;
  swap(old);
  _type_code = CORBA_TypeCode::_duplicate(type);
  _value = value;
  _size = size;
  _owned = owned;
  _flat_types = value && value == old._value ? old._flat_types : TAVORBFactory::dii_compat;

  // A counted value that is handed over again comes with a reference of its own. Any other is
  // still the one that this Any has to free.
  if (value && value == old._value && !(owned && idl::is_counted(held_kind(type)))) {
    // If an Any owns block p and p is passed again unowned, ownership moves here from `old`, which
    // then frees nothing; p is neither lost nor freed twice. A counted value passed as owned is
    // excluded, so `old` drops its earlier reference.
    _owned |= std::exchange(old._owned, false);
  }
}

void CORBA_Any::replace(CORBA_TypeCode* type, void* value, CORBA::Boolean release) {
  const CORBA::TCKind kind = held_kind(type);
  if (is_empty(kind)) return _hold(type, nullptr, 0, false);

  const bool is_cell = idl::visit_cell(kind, [&]<class T>(T) {
    // A cell made here is owned even when `release` is false, since nobody else knows of it. Kinds
    // that are not cells keep a null value as null.
    _hold(type, value ? value : new T(), sizeof(T), release || !value);
  });
  if (!is_cell) _hold(type, value, kUnknownSize, release);
}

void CORBA_Any::replace(CORBA_TypeCode* type, const CORBA_MarshalOutBuffer& encoded) {
  const CORBA::TCKind kind = held_kind(type);
  const auto size = static_cast<CORBA::Long>(encoded.length());
  // When the buffer will not free its storage, this holder must. A constructed value takes it over
  // through _retn(); for other kinds it is freed on return, after read_value has decoded from it.
  CORBA_String_var taken = encoded.frees_storage() ? nullptr : encoded.buffer();

  if (idl::is_constructed(kind)) {
    _hold(type, taken.in() ? taken._retn() : copy_block(encoded.buffer(), size), size, true);
  } else {
    CORBA_MarshalInBuffer in(encoded.buffer(), encoded.length());
    read_value(in, type);
  }
}

CORBA_TypeCode* CORBA_Any::type() const { return CORBA_TypeCode::_duplicate(_type_code); }

void* CORBA_Any::value() const {
  // Asks the type itself, not the kind under its aliases, so an alias of a string yields the
  // characters directly. The extra level applies to a plain tk_string alone.
  return _type_code->kind() == CORBA::tk_string ? const_cast<void**>(&_value) : _value;
}
