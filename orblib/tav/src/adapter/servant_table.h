#pragma once

#include <vector>

#include "orblib/tav/src/adapter/id_table.h"
#include "orblib/tav/src/adapter/skel_info.h"

/// The persistent servants of one interface, by object name.
using TAVObjHelper = TAVDictionary<CORBA_String_var, TAVSkelInfo*>;

namespace tav {

/// The servants that are ready in one adapter; none is counted. Each is entered under its short
/// id, a transient one also under its full id, and a persistent one under its name for its
/// interface and every ancestor.
class ServantTable {
 public:
  /// What a servant was entered under. It leaves by this, whatever has become of it since.
  struct Entry {
    TAVSkelInfo::Kind kind = TAVSkelInfo::kPersistent;
    TAV_var<TAVObjectId> full_id;
    CORBA_String_var name;
    std::vector<CORBA_String_var> interfaces;
  };

  /// Raises CORBA_BAD_PARAM, and enters nothing, when the name or the full id is taken.
  void add(TAVSkelInfo& servant);
  /// The servant must be in the table.
  Entry remove(TAVSkelInfo& servant);
  bool contains(const TAVSkelInfo& servant) const { return _entries.includesKey(&servant); }

  /// The servant with this short or transient id, or null.
  TAVSkelInfo* find(TAVObjectId& id) const;
  /// The servant of this interface with this name, or with an empty name any; null when none.
  TAVSkelInfo* find(const char* interface, const char* name) const;

  /// Every servant once, in the slot order of their short ids.
  std::vector<TAVSkelInfo*> servants() const;

 private:
  void _register_type(const Entry& entry, TAVSkelInfo& servant);
  void _unregister_type(const Entry& entry);

  IdTable<TAVSkelInfo*> _objects;
  TAVDictionary<CORBA_String_var, TAVObjHelper> _types;
  TAVDictionary<const TAVSkelInfo*, Entry> _entries;
};

}  // namespace tav
