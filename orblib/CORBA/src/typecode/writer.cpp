// Writing a TypeCode, in either form.
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "orblib/CORBA/src/cdr/encapsulation.h"
#include "orblib/CORBA/src/typecode/comparison.h"
#include "orblib/CORBA/src/typecode/fingerprint.h"
#include "orblib/CORBA/src/typecode/predefined.h"
#include "orblib/CORBA/src/typecode/wire_form.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/core/orb_factory.h"

namespace {

using Type = const CORBA_TypeCode;

/// Writes what follows the kind. `write_nested` writes each type among it.
template <class WriteNested>
void write_parameters(TAVostream& out, Type& type, WriteNested write_nested) {
  const auto write_from = [&](CORBA::ULong first, CORBA::ULong end) {
    for (CORBA::ULong i = first; i < end; ++i) {
      if (Type* const nested = type._type_at(i)) {
        write_nested(*nested);
      } else {
        type._parameter(i).write_value(out);
      }
    }
  };

  if (idl::is_named(type.kind())) out << type.id();
  switch (type.kind()) {
    case CORBA::tk_struct:
    case CORBA::tk_except:
    case CORBA::tk_enum:
      out << type.name() << type.member_count();
      return write_from(1, type.param_count());
    case CORBA::tk_union:
      write_from(0, 2);
      out << type.default_index() << type.member_count();
      return write_from(2, type.param_count());
    case CORBA::tk_sequence:
      write_nested(type._content_type());
      out << type.length();
      return;
    case CORBA::tk_fixed:
      return;
    default:
      return write_from(0, type.param_count());
  }
}

/// Counts one more level of nesting until the end of the scope.
base::ScopedValue<int> descend(int& depth) {
  if (depth >= idl::kMaxTypeDepth) throw CORBA_MARSHAL();
  return {depth, depth + 1};
}

/// Refers back only to the very same object.
class FlatWriter {
 public:
  explicit FlatWriter(TAVostream& out) : _out(out) {}

  void write(Type& type) {
    const auto [earlier, is_new] = _positions.emplace(&type, position());
    if (!is_new) {
      _out << idl::kIndirection;
      _out << earlier->second - (position() + idl::kFieldSize);
      return;
    }
    const auto deeper = descend(_depth);
    _out << CORBA::ULong{type.kind()};
    write_parameters(_out, type, [this](Type& nested) { write(nested); });
  }

 private:
  /// The text form numbers the types instead.
  long position() const {
    return _out.is_text() ? static_cast<long>(_positions.size()) : _out.cur_out_offset();
  }

  TAVostream& _out;
  std::unordered_map<Type*, long> _positions;
  int _depth = 0;
};

/// Refers back to an identical type, and with indirections off only to one that is still open.
class StandardWriter {
 public:
  void write(TAVostream& out, Type& type) { write_whole(out, type, 0); }

 private:
  // A peer's type may name a few parts very many times, or have many that look alike. Beyond this
  // allowance a repeated part is always referred back to, and look-alikes are not compared.
  static constexpr std::size_t kFreeAllowance = std::size_t{64} << 10;
  static constexpr std::size_t kAllowancePerByte = 64;
  // Look-alikes that turn out to differ are paid from a smaller allowance of their own, which the
  // types written and the twins found replenish.
  static constexpr std::size_t kFreeMisses = std::size_t{64} << 10;
  static constexpr std::size_t kMissesPerByte = 1;

  struct Written {
    long position;
    bool is_open;
  };

  /// Aliases and numbers are written out each time.
  static bool is_shared(CORBA::TCKind kind) {
    return idl::is_counted(kind) || (!idl::is_simple(kind) && kind != CORBA::tk_alias);
  }

  /// Roughly the bytes that a type takes without the types within it.
  static std::size_t own_size(Type& type) {
    const auto length = [](const char* text) { return text ? std::strlen(text) : 0; };
    std::size_t size = idl::is_named(type.kind()) ? length(type.id()) : 0;
    for (CORBA::ULong i = 0; i < type.param_count(); ++i) {
      char* name = nullptr;
      type._parameter(i) >>= CORBA_Any::to_string(name, 0);
      size += 2 * idl::kFieldSize + length(name);
    }
    return size;
  }

  /// `base` is the position of the first byte of `out`.
  void CORBA_TypeCode_write(Type& type, CORBA_MarshalOutBuffer& out, long base) {
    const long position = base + out.length() + cdr::padding(out.length(), idl::kFieldSize);
    if (const std::optional<long> target = earlier_position(type)) {
      out << idl::kIndirection << *target - (position + idl::kFieldSize);
    } else {
      write_whole(out, type, position);
    }
  }

  void write_whole(TAVostream& out, Type& type, long position) {
    const auto deeper = descend(_depth);
    const base::ScopedValue open(record(type, position).is_open, true);

    out << CORBA::ULong{type.kind()};
    if (!idl::is_encapsulated(type.kind())) return write_parameters(out, type, [](Type&) {});

    cdr::EncapsulationWriter parameters;
    const long base = position + idl::kEncapsulationStart;
    write_parameters(parameters, type,
                     [&](Type& nested) { CORBA_TypeCode_write(nested, parameters, base); });
    out << parameters.finish();
  }

  Written& record(Type& type, long position) {
    const auto [entry, is_new] = _written.insert_or_assign(&type, Written{position, false});
    if (!is_new) {
      _spent += own_size(type);
    } else {
      const std::size_t size = own_size(type);
      _allowance += kAllowancePerByte * size;
      _misses_allowed += kMissesPerByte * size;
      if (shares(type)) _look_alikes[look_alike_key(type)].push_back(&type);
    }
    return entry->second;
  }

  static bool shares(Type& type) { return TAVORBFactory::tc_indirection && is_shared(type.kind()); }

  std::optional<long> earlier_position(Type& type) {
    const auto same = _written.find(&type);
    if (same == _written.end()) return shares(type) ? position_of_twin(type) : std::nullopt;

    const bool recurs = same->second.is_open && is_shared(type.kind());
    if (shares(type) || recurs || _spent > _allowance) return same->second.position;
    return std::nullopt;
  }

  /// Types of the same structure but different hashes are not taken for twins: the hash leaves
  /// out some names, and where it differs, the twin was never sought.
  std::uint64_t look_alike_key(Type& type) { return _fingerprints.of(type) ^ idl::hash_of(type); }

  std::optional<long> position_of_twin(Type& type) {
    const auto look_alikes = _look_alikes.find(look_alike_key(type));
    if (look_alikes == _look_alikes.end()) return std::nullopt;
    for (Type* const candidate : look_alikes->second) {
      if (_spent > _allowance || _missed > _misses_allowed) break;
      std::size_t steps = 0;
      const bool found = idl::identical(type, *candidate, steps);
      _spent += steps;
      if (!found) {
        _missed += steps;
        continue;
      }
      const Written twin = _written.at(candidate);
      _written.emplace(&type, twin);
      _misses_allowed += kMissesPerByte * own_size(type);
      return twin.position;
    }
    return std::nullopt;
  }

  std::unordered_map<Type*, Written> _written;
  idl::Fingerprints _fingerprints;
  /// The types that may serve as twins, in the order written.
  std::unordered_map<std::uint64_t, std::vector<Type*>> _look_alikes;
  std::size_t _allowance = kFreeAllowance;
  std::size_t _spent = 0;
  std::size_t _misses_allowed = kFreeMisses;
  std::size_t _missed = 0;
  int _depth = 0;
};

void write_outermost(TAVostream& out, Type& type) {
  if (idl::is_simple(type.kind())) {
    out << CORBA::ULong{type.kind()};
  } else if (TAVORBFactory::dii_compat) {
    FlatWriter(out).write(type);
  } else {
    StandardWriter().write(out, type);
  }
}

}  // namespace

void CORBA_TypeCode::_write(TAVostream& out) const {
  if (TAVORBFactory::dii_compat || !idl::is_encapsulated(_kind)) return _bcompat_write(out);

  cdr::EncapsulationWriter parameters;
  write_parameters(parameters, *this, [&](Type& nested) { write_outermost(parameters, nested); });
  out << CORBA::ULong{_kind} << parameters.finish();
}

void CORBA_TypeCode::_bcompat_write(TAVostream& out) const {
  out << CORBA::ULong{_kind};
  write_parameters(out, *this, [&](Type& nested) { write_outermost(out, nested); });
}

TAVostream& operator<<(TAVostream& out, CORBA_TypeCode* type) {
  write_outermost(out, type ? *type : *CORBA::_tc_null_get());
  return out;
}
