// The order and the hash of TypeCodes.
#include "orblib/CORBA/src/typecode/comparison.h"

#include <unordered_map>
#include <vector>

#include "orblib/CORBA/src/any/comparison.h"

namespace {

using Type = const CORBA_TypeCode;

int difference(CORBA::ULong a, CORBA::ULong b) { return static_cast<int>(a - b); }

/// Walks two types side by side. It keeps a stack of its own: two recursive types can run in step
/// for much longer than either nests.
class Comparison {
 public:
  enum Rule { kLenient, kExact };

  explicit Comparison(Rule rule) : _rule(rule) {}

  int _tc_compare(Type& a, Type& b) {
    int order = enter(a, b);
    while (order == 0 && !_open.empty()) order = step();
    return order;
  }

  std::size_t steps() const { return _steps; }

 private:
  struct Pair {
    Type* a;
    Type* b;
    CORBA::ULong next_parameter = 0;
  };

  /// Compares what two types say of themselves, and leaves their parameters to `step`.
  int enter(Type& first, Type& second) {
    Type& a = _rule == kExact ? first : first._unaliased();
    Type& b = _rule == kExact ? second : second._unaliased();
    if (&a == &b) return 0;
    if (a.kind() != b.kind()) return difference(a.kind(), b.kind());
    if (a.param_count() != b.param_count()) return difference(a.param_count(), b.param_count());
    if (_rule == kLenient && (a.kind() == CORBA::tk_objref || a.kind() == CORBA::tk_except))
      return 0;
    if (a.param_count() == 0 || !assume_equal(a, b)) return 0;

    _open.push_back({&a, &b});
    return _rule == kExact ? compare_identities(a, b) : 0;
  }

  static int compare_identities(Type& a, Type& b) {
    if (a.kind() == CORBA::tk_union && a.default_index() != b.default_index()) {
      return difference(a.default_index(), b.default_index());
    }
    return idl::is_named(a.kind()) ? idl::compare_strings(a.id(), b.id()) : 0;
  }

  int step() {
    const auto [a, b, index] = _open.back();
    if (index == a->param_count()) {
      _open.pop_back();
      return 0;
    }
    ++_open.back().next_parameter;
    ++_steps;
    if (a->_type_at(index) && b->_type_at(index))
      return enter(*a->_type_at(index), *b->_type_at(index));
    return compare_plain(a->_parameter(index), b->_parameter(index));
  }

  /// Names, numbers and labels. The types of labels were compared as the discriminators.
  static int compare_plain(const CORBA_Any& a, const CORBA_Any& b) {
    const int by_kind = difference(a._type()._unaliased().kind(), b._type()._unaliased().kind());
    return by_kind != 0 ? by_kind : static_cast<int>(idl::compare_values(a, b));
  }

  /// Takes two types for equal until a difference shows. Answers false when that already follows
  /// from the pairs met before.
  bool assume_equal(Type& a, Type& b) {
    Type* const first = representative(&a);
    Type* const second = representative(&b);
    if (first != second) _equal_to[first] = second;
    return first != second;
  }

  Type* representative(Type* type) {
    Type* last = type;
    while (_equal_to.contains(last)) last = _equal_to[last];
    while (type != last) type = std::exchange(_equal_to[type], last);
    return last;
  }

  Rule _rule;
  std::vector<Pair> _open;
  std::unordered_map<Type*, Type*> _equal_to;
  std::size_t _steps = 1;
};

}  // namespace

int compare(CORBA_TypeCode* a, CORBA_TypeCode* b) {
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  return Comparison(Comparison::kLenient)._tc_compare(*a, *b);
}

CORBA::Boolean CORBA_TypeCode::equal(CORBA_TypeCode* other) const {
  return other && Comparison(Comparison::kLenient)._tc_compare(*this, *other) == 0;
}

bool idl::identical(Type& a, Type& b, std::size_t& steps) {
  Comparison comparison(Comparison::kExact);
  const int order = comparison._tc_compare(a, b);
  steps += comparison.steps();
  return order == 0;
}

CORBA::ULong idl::hash_of(Type& type) {
  CORBA::ULong result = type.kind() ^ type.param_count();
  for (CORBA::ULong i = 0; i < type.param_count(); ++i) result ^= hash(type._parameter(i));
  return result;
}

CORBA::ULong hash(CORBA_TypeCode* type) { return type ? idl::hash_of(*type) : 0; }

CORBA::ULong CORBA_TypeCode::_hash(CORBA::ULong maximum) {
  return maximum != 0 ? hash(this) % maximum : hash(this);
}
