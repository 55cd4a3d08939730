// Fingerprints that identical types share.
#include "orblib/CORBA/src/typecode/fingerprint.h"

#include <cstring>
#include <string_view>

#include "orblib/CORBA/src/any/cell.h"

namespace {

std::uint64_t mixed(std::uint64_t seed, std::uint64_t value) {
  std::uint64_t h = seed ^ (value + 0x9e3779b97f4a7c15 + (seed << 6) + (seed >> 2));
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9;
  h = (h ^ (h >> 27)) * 0x94d049bb133111eb;
  return h ^ (h >> 31);
}

std::uint64_t of_text(std::string_view text) { return std::hash<std::string_view>{}(text); }

std::uint64_t of_text(const char* text) { return text ? of_text(std::string_view(text)) : 1; }

/// Agrees with the comparison of names, numbers and labels: equal ones give equal fingerprints.
std::uint64_t of_plain(const CORBA_Any& parameter) {
  const CORBA::TCKind kind = parameter._type()._unaliased().kind();
  if (!idl::has_value_form(kind)) return mixed(kind, 0);
  if (!parameter._held()) return mixed(kind, 1);
  if (idl::is_cell(kind)) return mixed(kind, of_text(idl::cell_bytes(kind, parameter._held())));
  if (kind == CORBA::tk_string) return mixed(kind, of_text(static_cast<char*>(parameter._held())));
  return mixed(kind, 2);
}

}  // namespace

std::uint64_t idl::Fingerprints::of(Type& type) {
  Entry& root = enter(type);
  while (!_open.empty()) {
    Visit& visit = _open.back();
    if (visit.next_parameter == visit.type->param_count()) {
      visit.entry->done = true;
      const Entry& finished = *visit.entry;
      _open.pop_back();
      if (!_open.empty()) {
        _open.back().entry->whole = mixed(_open.back().entry->whole, share_of(finished));
        _open.back().entry->finite &= finished.finite;
      }
      continue;
    }
    Type* const nested = visit.type->_type_at(visit.next_parameter++);
    if (!nested) continue;
    const auto known = _entries.find(nested);
    if (known == _entries.end()) {
      enter(*nested);
    } else {
      // One still open lies on a cycle through this type.
      visit.entry->whole = mixed(visit.entry->whole, share_of(known->second));
      visit.entry->finite &= known->second.done && known->second.finite;
    }
  }
  return root.whole;
}

idl::Fingerprints::Entry& idl::Fingerprints::enter(Type& type) {
  const auto [found, is_new] = _entries.try_emplace(&type);
  Entry& entry = found->second;
  if (!is_new) return entry;

  std::uint64_t own = mixed(type.kind(), type.param_count());
  if (type.param_count() > 0) {
    if (type.kind() == CORBA::tk_union)
      own = mixed(own, static_cast<CORBA::ULong>(type.default_index()));
    if (is_named(type.kind())) own = mixed(own, of_text(type.id()));
  }
  for (CORBA::ULong i = 0; i < type.param_count(); ++i) {
    own = mixed(own, type._type_at(i) ? 3 : of_plain(type._parameter(i)));
  }
  entry.own = entry.whole = own;
  _open.push_back({&type, &entry});
  return entry;
}
