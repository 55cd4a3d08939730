// The two plain lists that a request carries.
#pragma once

#include <vector>

#include "orblib/CORBA/src/basic/element.h"
#include "orblib/CORBA/src/dii/counted.h"
#include "orblib/CORBA/src/dii/flags.h"
#include "orblib/CORBA/src/typecode/typecode.h"

namespace idl {

/// The list `Self` of entries `T`, which it owns and lends as `View`. A null entry, and an index at
/// or past the count, raise CORBA_BAD_PARAM.
template <class Self, class T, class View>
class EntryList : public Counted<Self> {
  using Owner = typename Element<T*>::Owner;

 public:
  CORBA::ULong count() const { return static_cast<CORBA::ULong>(_entries.size()); }

  /// Appends a copy of `entry`, or a new reference to it.
  void add(View entry) { add_consume(Ownership<T>::duplicate(entry)); }
  /// Appends `adopted` itself.
  void add_consume(T* adopted) {
    if (!adopted) throw CORBA_BAD_PARAM();
    _entries.push_back(Owner(adopted));
  }

  View item(CORBA::ULong index) const { return position(index)->in(); }
  CORBA::Status remove(CORBA::ULong index) {
    _entries.erase(position(index));
    return kDone;
  }

  /// Doubles the room. Appending does so when needed.
  void resize() { _entries.reserve(2 * _entries.capacity()); }

  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

 private:
  auto position(CORBA::ULong index) const {
    if (index >= count()) throw CORBA_BAD_PARAM();
    return begin() + index;
  }

  std::vector<Owner> _entries;
};

}  // namespace idl

/// The TypeCodes of the user exceptions that a caller knows.
class CORBA_ExceptionList
    : public idl::EntryList<CORBA_ExceptionList, CORBA_TypeCode, CORBA_TypeCode*> {};

/// The names, or patterns, of the context properties to send.
class CORBA_ContextList : public idl::EntryList<CORBA_ContextList, char, const char*> {};

using CORBA_ExceptionList_ptr = CORBA_ExceptionList*;
using CORBA_ExceptionList_var = idl::Holder<CORBA_ExceptionList>;
using CORBA_ContextList_ptr = CORBA_ContextList*;
using CORBA_ContextList_var = idl::Holder<CORBA_ContextList>;

namespace CORBA {

using ExceptionList = CORBA_ExceptionList;
using ExceptionList_ptr = CORBA_ExceptionList_ptr;
using ExceptionList_var = CORBA_ExceptionList_var;
using ContextList = CORBA_ContextList;
using ContextList_ptr = CORBA_ContextList_ptr;
using ContextList_var = CORBA_ContextList_var;

inline void release(CORBA_ExceptionList* list) { CORBA_ExceptionList::_release(list); }
inline void release(CORBA_ContextList* list) { CORBA_ContextList::_release(list); }
inline Boolean is_nil(CORBA_ExceptionList* list) { return list == nullptr; }
inline Boolean is_nil(CORBA_ContextList* list) { return list == nullptr; }

}  // namespace CORBA
