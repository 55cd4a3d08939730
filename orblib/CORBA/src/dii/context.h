#pragma once

#include <vector>

#include "orblib/CORBA/src/dii/nv_list.h"
#include "orblib/CORBA/src/dii/request_lists.h"

/// A named set of string properties that can travel with a request, within a tree of such sets.
/// A child keeps its parent alive.
///
/// A pattern that ends in "*" matches the names that begin as it does; any other matches only
/// itself. A null name, pattern or list raises CORBA_BAD_PARAM.
class CORBA_Context : public idl::Counted<CORBA_Context> {
 public:
  /// A root. Without a name it is called "".
  explicit CORBA_Context(const char* name = nullptr);
  ~CORBA_Context() override;

  const char* context_name() const { return _name; }
  /// Lent; nil for a root.
  CORBA_Context* parent() const { return _parent.get(); }

  /// Stores a new context, the caller's, in `child`.
  CORBA::Status create_child(const char* name, CORBA_Context*& child);
  /// Forgets a child that is being destroyed.
  void _remove_child(CORBA_Context* child);

  /// Both append copies, also of names that are already there.
  CORBA::Status set_one_value(const char* prop_name, const CORBA_Any& value);
  CORBA::Status set_values(CORBA_NVList* values);

  /// Appends the matches to `values`, which when nil becomes a new list for the caller, and tells
  /// whether there were any. The search goes up to the root, unless `op_flags` is
  /// CTX_RESTRICT_SCOPE; an exact name ends it at the first match. With a `start_scope`, only
  /// contexts of that name are examined.
  CORBA::Boolean get_values(const char* start_scope, CORBA::Flags op_flags, const char* pattern,
                            CORBA_NVList*& values) const;

  /// Removes the matches among its own properties, and tells whether there were any.
  CORBA::Boolean delete_values(const char* pattern);

  /// Writes what `get_values` finds for each pattern: the number of pairs, then each name and
  /// value. A value that is no string raises CORBA_BAD_PARAM.
  void _write(TAVostream& out, CORBA_ContextList* patterns) const;
  /// The same for patterns that end with `nullptr`.
  void _write(TAVostream& out, const char* first_pattern, ...) const;

  /// Its own properties, in the same form. Nil raises CORBA_BAD_PARAM.
  friend TAVostream& operator<<(TAVostream& out, CORBA_Context* context);
  /// Stores a new root called "" in `context`, without releasing what that held.
  friend TAVistream& operator>>(TAVistream& in, CORBA_Context*& context);

 private:
  CORBA_String_var _name;
  idl::Holder<CORBA_Context> _parent;
  std::vector<CORBA_Context*> _children;
  CORBA_NVList _values;
};

using CORBA_Context_ptr = CORBA_Context*;

class CORBA_Context_var : public idl::Holder<CORBA_Context> {
 public:
  using Holder::Holder;
  using Holder::operator=;

  void reset(CORBA_Context* adopted) { *this = adopted; }
};

namespace CORBA {

using Context = CORBA_Context;
using Context_ptr = CORBA_Context_ptr;
using Context_var = CORBA_Context_var;

inline void release(CORBA_Context* context) { CORBA_Context::_release(context); }
inline Boolean is_nil(CORBA_Context* context) { return context == nullptr; }

}  // namespace CORBA
