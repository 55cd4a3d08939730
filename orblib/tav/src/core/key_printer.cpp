// The readable form of an object key.
#include "orblib/CORBA/src/object/object.h"
#include "orblib/tav/src/adapter/adapter.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/core/corba_orb.h"
#include "orblib/tav/src/iop/object_id.h"
#include "orblib/tav/src/iop/util.h"

namespace {

CORBA_Object* servant_at(const CORBA_OctetSequence& key) {
  // Looking up a servant needs an adapter, so printing a key may start the ORB and its default
  // adapter, with no arguments.
  if (!TAVAdapter::_instance) {
    int argc = 0;
    CORBA::ORB_init(argc, nullptr)->BOA_init(argc, nullptr);
  }
  // Tested again, as the start may have left no adapter; the key is then printed without a
  // servant.
  return TAVAdapter::_instance ? TAVAdapter::_instance->object_at(key) : nullptr;
}

void print_names(TAVostream& out, const char* repository_id, const char* object_name) {
  out << "RepID: " << repository_id;
  // A null name drops the whole label, not just its value.
  if (object_name) out << ", ObjName: " << object_name;
}

void print_id(TAVostream& out, const TAVObjectId& id, const CORBA_Object* servant) {
  const char* servant_name = servant ? servant->_object_name() : nullptr;
  switch (id.type()) {
    // For this kind the names come from the servant alone, so without one nothing is printed.
    case TAVObjectId::ID_KEY:
      if (servant) print_names(out, servant->_repository_id(), servant_name);
      break;
    case TAVObjectId::ID_TRANSIENT:
      print_names(out, static_cast<const TAVTransientId&>(id).repository_id(), servant_name);
      out << ")";
      break;
    case TAVObjectId::ID_PERSISTENT: {
      const auto& persistent = static_cast<const TAVPersistentId&>(id);
      const char* name = persistent.object_name();
      // Both names come from the key, so no servant is needed. An empty object name becomes null
      // to leave out its label.
      print_names(out, persistent.repository_id(), *name ? name : nullptr);
      break;
    }
    case TAVObjectId::ID_SERVICE: {
      const auto& service = static_cast<const TAVServiceId&>(id);
      out << "SerName: " << service.service_name() << ", SerID: " << service.service_id();
      break;
    }
  }
}

}  // namespace

void TAVUtil::pretty_print_objkey(TAVostream& out, const CORBA_OctetSequence& key) {
  // Foreign keys stop here, before any attempt to decode them or start an adapter.
  if (!TAVObjectId::isTAVKey(key)) {
    out << "Not a Merovan Object Key";
    return;
  }
  // Holds the decoded id's reference until the function returns.
  const TAV_var<TAVObjectId> id = TAVObjectId::convert(key);
  if (!id) return;
  try {
    // Runs before any output, so if the lookup raises, nothing is printed, even for ids that carry
    // their own names.
    const CORBA_Object_var servant = servant_at(key);
    print_id(out, *id, servant);
  } catch (const CORBA_Exception&) {
    // What was printed so far stands.
  }
}
