// Reading a TypeCode, in either form, from a peer that may mean harm.
#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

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

/// Reads one outermost TypeCode with all the types within it. What it builds takes a few times the
/// bytes that it reads, and a peer's type that would take more raises CORBA_MARSHAL.
class TypeCodeReader {
 public:
  /// Fills `type`, whose kind is set and was read at `position`.
  static void read(TAVistream& in, CORBA_TypeCode& type, long position) {
    if (is_simple(type.kind())) return;
    TypeCodeReader reader(in);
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

  // The memory that the types may take: a fixed allowance, and so much for each byte read. The
  // sizes charged are those of the objects made, with what the heap adds to each.
  static constexpr std::size_t kFreeMemory = std::size_t{1} << 20;
  static constexpr std::size_t kMemoryPerByte = 16;
  static constexpr std::size_t kPerAllocation = 16;
  static constexpr std::size_t kPerParameter =
      sizeof(CORBA_Any) + kPerAllocation + sizeof(CORBA_Any_var);
  static constexpr std::size_t kPerCell = sizeof(CORBA::LongDouble) + kPerAllocation;
  /// With its entry in the family, and in the two checks of paths.
  static constexpr std::size_t kPerType =
      sizeof(CORBA_TypeCode) + kPerAllocation + sizeof(std::unique_ptr<CORBA_TypeCode>) +
      2 * (sizeof(std::pair<const CORBA_TypeCode*, int>) + kPerAllocation + sizeof(void*));
  static constexpr std::size_t kPerLabel =
      sizeof(std::pair<const std::string, CORBA::ULong>) + 2 * kPerAllocation + sizeof(void*);

  explicit TypeCodeReader(TAVistream& in) : _outermost(in), _start(in.cur_in_offset()) {}

  /// Books memory that is about to be taken. The text form is unmetered, since its positions number
  /// types rather than characters; what bounds it is that each count must fit in what is left.
  void charge(std::size_t bytes) {
    if (_outermost.is_text()) return;
    _charged += bytes;
    const auto read = static_cast<std::size_t>(_outermost.cur_in_offset() - _start);
    require(_charged <= kFreeMemory + kMemoryPerByte * read);
  }

  void charge_text(const char* text) {
    charge((text ? std::strlen(text) + 1 : 0) + kPerAllocation);
  }

  CORBA_Any& add_parameter(CORBA_TypeCode& type) {
    charge(kPerParameter);
    return type.add_parameter();
  }

  /// Makes room for `count` more parameters at once, as growing would take up to twice as much.
  /// The count has been checked against what is left to read, except on a text stream that cannot
  /// tell, such as a pipe: there the parameters grow as they are read.
  void reserve(CORBA_TypeCode& type, std::size_t count) {
    if (_outermost.is_text() &&
        _outermost.is_available(std::numeric_limits<unsigned long>::max())) {
      return;
    }
    charge(count * sizeof(CORBA_Any_var));
    type._parameters.reserve(type._parameters.size() + count);
  }

  void record(long position, CORBA_TypeCode& type) {
    charge(sizeof(Recorded));
    const auto at = std::lower_bound(_types.begin(), _types.end(), position, before);
    if (at != _types.end() && at->first == position) return;
    _types.emplace(at, position, CORBA_TypeCode::_duplicate(&type));
  }

  /// Records `type` at `position` and reads what follows its kind.
  void _read(TAVistream& in, CORBA_TypeCode& type, long position) {
    require(_depth < kMaxTypeDepth);
    const base::ScopedValue deeper(_depth, _depth + 1);
    record(position, type);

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
      charge_text(type._id);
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
        return add_type(type, _read_tc(source));
      case CORBA::tk_sequence:
      case CORBA::tk_array:
        add_type(type, _read_tc(source));
        [[fallthrough]];
      case CORBA::tk_string:
      case CORBA::tk_wstring:
        charge(kPerCell);
        return add_parameter(type).read_value(source.in, CORBA::_tc_ulong_get());
      default:
        return;
    }
  }

  void read_name(Source source, CORBA_TypeCode& type) {
    CORBA_String_var name;
    source.in >> name;
    require(!source.in.has_failed());
    charge_text(name);
    add_parameter(type).replace(CORBA::_tc_string_get(), name._retn(), true);
  }

  void add_type(CORBA_TypeCode& type, CORBA_TypeCode* nested) {
    charge(kPerParameter);
    type.add_type(nested);
  }

  void read_members(Source source, CORBA_TypeCode& type) {
    const CORBA::ULong count = read_count(source.in, kFieldSize);
    const bool typed = type.kind() != CORBA::tk_enum;
    reserve(type, std::size_t{count} * (typed ? 2 : 1));
    for (auto left = count; left > 0; --left) {
      read_name(source, type);
      if (typed) add_type(type, _read_tc(source));
    }
  }

  void read_union(Source source, CORBA_TypeCode& type) {
    const CORBA_TypeCode_var discriminator = _read_tc(source);
    check_discriminator(discriminator);
    add_type(type, discriminator);

    source.in >> type._default_index;
    const long count = read_count(source.in, kFieldSize);
    require(type._default_index >= -1 && type._default_index < count);
    reserve(type, 3 * static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
      const bool is_default = i == type._default_index;
      charge(kPerCell);
      add_parameter(type).read_value(source.in,
                                     is_default ? CORBA::_tc_octet_get() : discriminator.get());
      read_name(source, type);
      add_type(type, _read_tc(source));
    }
    charge(static_cast<std::size_t>(count) * kPerLabel);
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

    const long position = _flat ? before_padding : position_in(source) - kFieldSize;
    if (CORBA_TypeCode* const basic = predefined(static_cast<CORBA::TCKind>(kind))) {
      // Shared, not copied: a peer's type may name basic types a great many times.
      require(_depth < kMaxTypeDepth);
      record(position, *basic);
      return CORBA_TypeCode::_duplicate(basic);
    }
    if (kind == CORBA::tk_string || kind == CORBA::tk_wstring) {
      return read_string_type(source, kind == CORBA::tk_wstring, position);
    }
    const std::size_t charged_before = _charged;
    charge(kPerType);
    CORBA_TypeCode_var type = new CORBA_TypeCode;
    type->_kind = static_cast<CORBA::TCKind>(kind);
    _read(source.in, *type, position);
    if (kind == CORBA::tk_sequence || kind == CORBA::tk_array) {
      return shared_list(std::move(type), position, charged_before);
    }
    return type;
  }

  /// One sequence or array for each kind, element and bound, shared like the strings. Nothing but
  /// its own element can refer to the one just read yet, and then it is the first of its key.
  CORBA_TypeCode_var shared_list(CORBA_TypeCode_var type, long position,
                                 std::size_t charged_before) {
    CORBA::ULong bound = 0;
    type->_parameter(1) >>= bound;
    CORBA_TypeCode_var& shared = _lists[{type->kind(), bound, type->_type_at(0)}];
    if (!shared) {
      shared = CORBA_TypeCode::_duplicate(type.get());
      return type;
    }
    _charged = charged_before + sizeof(Recorded);
    const auto recorded = std::lower_bound(_types.begin(), _types.end(), position, before);
    if (recorded != _types.end() && recorded->second.get() == type.get()) {
      recorded->second = CORBA_TypeCode::_duplicate(shared.get());
    }
    return CORBA_TypeCode::_duplicate(shared.get());
  }

  /// One type for each bound, shared by all the strings of the type read.
  CORBA_TypeCode_var read_string_type(Source source, bool wide, long position) {
    require(_depth < kMaxTypeDepth);
    CORBA::ULong bound = 0;
    source.in >> bound;
    require(!source.in.has_failed());

    CORBA_TypeCode_var& shared = _strings[{wide, bound}];
    if (!shared) {
      charge(kPerType + kPerParameter + kPerCell);
      if (bound == 0) {
        shared =
            CORBA_TypeCode::_duplicate(wide ? CORBA::_tc_wstring_get() : CORBA::_tc_string_get());
      } else {
        shared = new CORBA_TypeCode(bound, CORBA::Boolean{false}, CORBA::Boolean{wide});
      }
    }
    record(position, *shared);
    return CORBA_TypeCode::_duplicate(shared.get());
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
    const auto found = std::lower_bound(_types.begin(), _types.end(), target, before);
    require(found != _types.end() && found->first == target);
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
    for (const auto& [position, type] : _types) {
      if (!type->_constant) type->_parameters.clear();
    }
  }

  using Recorded = std::pair<long, CORBA_TypeCode_var>;

  static bool before(const Recorded& recorded, long position) { return recorded.first < position; }

  const bool _flat = TAVORBFactory::dii_compat;
  TAVistream& _outermost;
  const long _start;
  std::size_t _charged = 0;
  /// Every type so far, in the order of their positions, which is nearly always the order read.
  std::vector<Recorded> _types;
  std::map<std::pair<bool, CORBA::ULong>, CORBA_TypeCode_var> _strings;
  std::map<std::tuple<CORBA::TCKind, CORBA::ULong, const CORBA_TypeCode*>, CORBA_TypeCode_var>
      _lists;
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
