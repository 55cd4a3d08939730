// Reading a TypeCode, in either form, from a peer that may mean harm.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "orblib/CORBA/src/cdr/encapsulation.h"
#include "orblib/CORBA/src/typecode/predefined.h"
#include "orblib/CORBA/src/typecode/wire_form.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/core/orb_factory.h"

namespace idl {
namespace {

void require(bool sound) {
  if (!sound) throw CORBA_MARSHAL();
}

/// Measures the paths between types that avoid the kinds for which `ends_path` holds.
class PathCheck {
 public:
  explicit PathCheck(bool (*ends_path)(CORBA::TCKind)) : _ends_path(ends_path) {}

  /// The longest such path from `type`. One that is too long, as a cycle is, raises CORBA_MARSHAL.
  int length(const CORBA_TypeCode& type, int depth = 0) {
    if (type.param_count() == 0 || _ends_path(type.kind())) return 0;
    if (const auto known = _lengths.find(&type); known != _lengths.end()) return known->second;

    require(depth < kMaxTypeDepth);
    int below = 0;
    for (CORBA::ULong i = 0; i < type.param_count(); ++i) {
      if (type._type_at(i)) below = std::max(below, length(*type._type_at(i), depth + 1));
    }
    require(below < kMaxTypeDepth);
    return _lengths[&type] = below + 1;
  }

 private:
  bool (*_ends_path)(CORBA::TCKind);
  std::unordered_map<const CORBA_TypeCode*, int> _lengths;
};

}  // namespace

/// Reads one outermost TypeCode with all the types within it.
class TypeCodeReader {
 public:
  /// Fills `type`, whose kind is set and was read at `position`.
  static void read(TAVistream& in, CORBA_TypeCode& type, long position) {
    if (is_simple(type.kind())) return;
    TypeCodeReader reader;
    base::ScopeExit undo([&] { reader.break_cycles(); });
    reader._read(in, type, reader._flat && !in.is_text() ? position : 0);
    reader.check_cycles();
    undo.dismiss();
    // One family even without a cycle: references back can make a chain too long to free by
    // recursion.
    type.unite_family();
  }

 private:
  /// A stream, and the position of its first byte.
  struct Source {
    TAVistream& in;
    long base;
  };

  /// Records `type` at `position` and reads what follows its kind.
  void _read(TAVistream& in, CORBA_TypeCode& type, long position) {
    require(_depth < kMaxTypeDepth);
    const base::ScopedValue deeper(_depth, _depth + 1);
    _types.emplace(position, CORBA_TypeCode::_duplicate(&type));

    if (_flat || !is_encapsulated(type.kind())) {
      read_parameters({in, 0}, type);
    } else if (auto* const buffer = dynamic_cast<CORBA_MarshalInBuffer*>(&in)) {
      const CORBA::ULong length = read_count(in, 1);
      read_encapsulation(buffer->take(length), length, type, position);
    } else {
      CORBA_OctetSequence octets;
      in >> octets;
      read_encapsulation(octets.data(), octets.length(), type, position);
    }
    require(!in.has_failed());
  }

  void read_encapsulation(const void* bytes, std::size_t length, CORBA_TypeCode& type,
                          long position) {
    cdr::EncapsulationReader in(bytes, length);
    read_parameters({in, position + kEncapsulationStart}, type);
  }

  void read_parameters(Source source, CORBA_TypeCode& type) {
    if (is_named(type.kind())) {
      source.in >> type._id;
      read_name(source, type);
    }
    switch (type.kind()) {
      case CORBA::tk_struct:
      case CORBA::tk_except:
      case CORBA::tk_enum:
        return read_members(source, type);
      case CORBA::tk_union:
        return read_union(source, type);
      case CORBA::tk_alias:
        return type.add_type(_read_tc(source));
      case CORBA::tk_sequence:
      case CORBA::tk_array:
        type.add_type(_read_tc(source));
        [[fallthrough]];
      case CORBA::tk_string:
      case CORBA::tk_wstring:
        return type.add_parameter().read_value(source.in, CORBA::_tc_ulong_get());
      default:
        return;
    }
  }

  static void read_name(Source source, CORBA_TypeCode& type) {
    CORBA_String_var name;
    source.in >> name;
    require(!source.in.has_failed());
    CORBA_Any& parameter = type.add_parameter();
    parameter.replace(CORBA::_tc_string_get(), name._retn(), true);
  }

  void read_members(Source source, CORBA_TypeCode& type) {
    for (auto left = read_count(source.in, kFieldSize); left > 0; --left) {
      read_name(source, type);
      if (type.kind() != CORBA::tk_enum) type.add_type(_read_tc(source));
    }
  }

  void read_union(Source source, CORBA_TypeCode& type) {
    const CORBA_TypeCode_var discriminator = _read_tc(source);
    check_discriminator(discriminator);
    type.add_type(discriminator);

    source.in >> type._default_index;
    const long count = read_count(source.in, kFieldSize);
    require(type._default_index >= -1 && type._default_index < count);
    for (long i = 0; i < count; ++i) {
      const bool is_default = i == type._default_index;
      type.add_parameter().read_value(source.in,
                                      is_default ? CORBA::_tc_octet_get() : discriminator.get());
      read_name(source, type);
      type.add_type(_read_tc(source));
    }
    type.index_labels();
  }

  /// The labels are about to be read as this type, which may be unfinished or circular.
  static void check_discriminator(const CORBA_TypeCode* type) {
    for (int aliases = 0; type->kind() == CORBA::tk_alias; ++aliases) {
      require(aliases < kMaxTypeDepth && type->param_count() > 1);
      type = &type->_content_type();
    }
    require(can_discriminate(type->kind()));
  }

  /// A nested type, or the one referred back to.
  CORBA_TypeCode_var _read_tc(Source source) {
    const long before_padding = position_in(source);
    CORBA::ULong kind = 0;
    source.in >> kind;
    require(!source.in.has_failed());
    if (kind == kIndirection) return CORBA_TypeCode::_duplicate(follow_indirection(source));

    CORBA_TypeCode_var type = new CORBA_TypeCode;
    type->_kind = static_cast<CORBA::TCKind>(kind);
    _read(source.in, *type, _flat ? before_padding : position_in(source) - kFieldSize);
    return type;
  }

  CORBA_TypeCode* follow_indirection(Source source) {
    CORBA::Long offset = 0;
    source.in >> offset;
    long target = position_in(source) + offset;
    if (!_flat) {
      // Some writers aim at the padding in front of the kind.
      target += cdr::padding(target, kFieldSize) - kFieldSize;
    } else if (source.in.is_text()) {
      // The writer allowed for the bytes of the offset, which move no position here.
      target += kFieldSize;
    }
    const auto found = _types.find(target);
    require(found != _types.end());
    return found->second;
  }

  /// The text form numbers the types instead.
  long position_in(Source source) const {
    if (source.in.is_text()) return static_cast<long>(_types.size());
    return source.base + source.in.cur_in_offset();
  }

  /// A cycle must pass through a sequence, which may be empty, and through a structure or union.
  void check_cycles() const {
    PathCheck without_sequence([](CORBA::TCKind kind) { return kind == CORBA::tk_sequence; });
    PathCheck without_structure(
        [](CORBA::TCKind kind) { return kind == CORBA::tk_struct || kind == CORBA::tk_union; });
    for (const auto& [position, type] : _types) {
      without_sequence.length(*type);
      without_structure.length(*type);
    }
  }

  void break_cycles() {
    for (const auto& [position, type] : _types) type->_parameters.clear();
  }

  const bool _flat = TAVORBFactory::dii_compat;
  /// Every type so far, by position.
  std::map<long, CORBA_TypeCode_var> _types;
  int _depth = 0;
};

}  // namespace idl

CORBA_TypeCode::CORBA_TypeCode(TAVistream& in) {
  const long position = in.cur_in_offset();
  CORBA::ULong kind = 0;
  in >> kind;
  idl::require(!in.has_failed() && kind != idl::kIndirection);
  _kind = static_cast<CORBA::TCKind>(kind);
  idl::TypeCodeReader::read(in, *this, position);
}

CORBA_TypeCode::CORBA_TypeCode(TAVistream& in, CORBA::TCKind kind) : _kind(kind) {
  idl::TypeCodeReader::read(in, *this, in.cur_in_offset() - idl::kFieldSize);
}

TAVistream& operator>>(TAVistream& in, CORBA_TypeCode*& type) {
  type = new CORBA_TypeCode(in);
  return in;
}
