#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "orblib/CORBA/src/basic/holder.h"
#include "orblib/CORBA/src/basic/types.h"
#include "orblib/CORBA/src/object/type_info.h"
#include "orblib/tav/src/settings/bind_options.h"

class CORBA_BOA;
class CORBA_Context;
class CORBA_ContextList;
class CORBA_Environment;
class CORBA_ExceptionList;
class CORBA_ImplementationDef;
class CORBA_InterfaceDef;
class CORBA_MarshalOutBuffer;
class CORBA_NamedValue;
class CORBA_NVList;
class CORBA_ORB;
class CORBA_Request;
class CORBA_Request_out;
class TAVistream;
class TAVObjectImpl;
class TAVostream;
class TAVSkelInfo;
class TAVStubInfo;

/// An object reference, and the virtual base of every interface. It is either a proxy, whose calls
/// travel as requests, or a servant implemented in this process. A new object has one reference,
/// its creator's, and is deleted with the last.
class CORBA_Object {
 public:
  /// The constructor's second argument for a proxy.
  static constexpr CORBA::Boolean kProxy = true;

  /// A servant, unless `proxy` is set. The name is not kept: a servant takes its own through
  /// `_object_name`. A proxy made before the first ORB_init aborts the process.
  explicit CORBA_Object(const char* name = nullptr, CORBA::Boolean proxy = false);
  CORBA_Object(const CORBA_Object&) = delete;
  CORBA_Object& operator=(const CORBA_Object&) = delete;
  /// Takes a servant out of its adapters.
  virtual ~CORBA_Object();

  // Counting. Null is accepted wherever a pointer is passed.

  static CORBA_Object* _duplicate(CORBA_Object* object);
  static CORBA_Object* _clone(CORBA_Object* object) { return _duplicate(object); }
  static CORBA_Object* __clone(CORBA_Object* object) { return _duplicate(object); }
  static CORBA_Object* _nil() { return nullptr; }
  void _ref();
  void _release();
  CORBA::ULong _ref_count() const;

  // Types.

  static const CORBA_TypeInfo _class_info;
  static const CORBA_TypeInfo* _desc() { return &_class_info; }
  static CORBA_Object* _factory();
  virtual const CORBA_TypeInfo* _type_info() const;

  /// This object as the interface `type`, or null; the caller adds the reference. A proxy of
  /// another class asks its object and answers with a new proxy, which that reference keeps alive.
  virtual void* _safe_narrow(const CORBA_TypeInfo& type) const;

  // Identity.

  CORBA::Boolean _is_local() const;
  CORBA::Boolean _is_bound() const;
  /// Whether the object's key outlives the process that serves it.
  CORBA::Boolean _is_persistent() const;
  const char* _repository_id() const;
  const char* _interface_name() const;

  /// Null when the object has no name.
  const char* _object_name() const;
  /// Names the object. A servant named under the global scope is persistent, any other transient.
  void _object_name(const char* name);

  /// Makes a servant's references announce the wide-character code set.
  void _usesWChar();
  /// Makes a servant the object `id` of an activation service.
  virtual void _service(const char* service_name, const CORBA_OctetSequence& id);

  /// The adapter serving the current request, else the servant's first, else the default one.
  CORBA_BOA* _boa() const;

  /// Takes over the binding or the registration of `other`, which is left without either. The
  /// references held to this object stay valid.
  void _transfer_impl(CORBA_Object& other);

  // What every object answers. On a proxy these may send a request and run the dispatcher.

  /// False also when a proxy cannot be bound.
  CORBA::Boolean _is_a(const char* logical_type_id);
  /// True also when the object cannot be reached.
  CORBA::Boolean _non_existent();
  /// The definition of the object's interface, for the caller to release. Nil when the repository
  /// has none, and when a proxy's request fails. A servant asks the initial reference
  /// "InterfaceRepository", and raises CORBA_INTF_REPOS when that is no repository.
  CORBA_InterfaceDef* _get_interface();
  /// An initial reference of the object's own ORB, for the caller to release. Raises
  /// CORBA_ORB_InvalidName for a name that it does not serve.
  CORBA_Object* _resolve_reference(const char* name);
  /// A hash of the repository id and the name, below `maximum` unless that is 0.
  CORBA::ULong _hash(CORBA::ULong maximum);
  /// True for the same object, and for two proxies bound to equal references.
  CORBA::Boolean _is_equivalent(CORBA_Object* other);
  /// A copy of a servant's definition, the caller's, or null. A proxy raises CORBA_NO_PERMISSION.
  CORBA_ImplementationDef* _get_implementation();

  // Principals and bind options.

  /// What a proxy sends, or what a servant's current request carried: a new reference, or null.
  CORBA_OctetSequence* _principal();
  void _principal(const CORBA_OctetSequence& principal);
  /// A copy of the principal that new proxies start with, the caller's, or null.
  static CORBA_OctetSequence* _default_principal();
  static void _default_principal(const CORBA_OctetSequence& principal);

  /// A copy of a proxy's options, for the caller to delete; null for a servant.
  CORBA_BindOptions* _bind_options();
  void _bind_options(const CORBA_BindOptions& options);
  /// A copy of the options that new proxies start with, for the caller to delete.
  static CORBA_BindOptions* _default_bind_options();
  static void _default_bind_options(const CORBA_BindOptions& options);

  /// `bind` of `orb`, or of the latest ORB; CORBA_INITIALIZE when there is none.
  static CORBA_Object* _bind_to_object(const char* repository_id, const char* object_name = nullptr,
                                       const char* host_name = nullptr,
                                       const CORBA_BindOptions* options = nullptr,
                                       CORBA_ORB* orb = nullptr);

  // Dynamic invocation (CORBA/src/dii), on a proxy or a servant. The caller releases the request.

  /// A request without arguments, result type or context yet.
  CORBA_Request* _request(const char* operation);
  /// A request that shares the parts given, of which any may be nil. Both answer 1.
  long _create_request(CORBA_Context* ctx, const char* operation, CORBA_NVList* arg_list,
                       CORBA_NamedValue* result, CORBA_Request_out request, long req_flags);
  long _create_request(CORBA_Context* ctx, const char* operation, CORBA_NVList* arg_list,
                       CORBA_NamedValue* result, CORBA_ExceptionList* exceptions,
                       CORBA_ContextList* context_names, CORBA_Request_out request, long req_flags);

  // For stubs. A servant raises CORBA_NO_IMPLEMENT: it has nowhere to send a request.

  /// A buffer for the arguments, the caller's to release. Binds first where needed, and raises
  /// CORBA_NO_IMPLEMENT when that finds nobody. `operation` must stay valid until the call ends.
  virtual CORBA_MarshalOutBuffer* _create_request(const char* operation,
                                                  CORBA::Boolean response_expected = true,
                                                  CORBA::ULong name_hash = 0);
  /// Sends a request that has no reply.
  virtual void _send(CORBA_MarshalOutBuffer* request);
  /// Sends a request and runs the dispatcher until its results arrive, which the caller releases.
  /// Raises the reply's exception, or CORBA_TRANSIENT when the request is to be built again.
  virtual CORBA_MarshalInBuffer* _invoke(CORBA_MarshalOutBuffer* request);

  // For skeletons and readers.

  /// The buffer for the results of the request `context`, which owns it.
  virtual CORBA_MarshalOutBuffer* _prepare_reply(void* context);

  /// Reads a reference: nil, the servant that it names, or an unconnected proxy of `type` or of
  /// an interface derived from it. The caller releases it.
  static CORBA_Object* _read(TAVistream& in, const CORBA_TypeInfo* type);

  // For the runtime.

  /// Null after the state went to another object.
  TAVObjectImpl* _object_impl() const { return _impl; }
  /// A proxy's record, else null.
  TAVStubInfo* _stub() const;
  /// A servant's record, else null.
  TAVSkelInfo* _skel() const;

 private:
  void _withdraw();

  TAVObjectImpl* _impl;
};

using CORBA_Object_ptr = CORBA_Object*;
using CORBA_Object_var = idl::Holder<CORBA_Object>;

namespace CORBA {

using Object = CORBA_Object;
using Object_ptr = CORBA_Object_ptr;
using Object_var = CORBA_Object_var;

inline void release(CORBA_Object* object) {
  if (object) object->_release();
}
inline Boolean is_nil(CORBA_Object* object) { return object == nullptr; }

/// The process's one environment.
CORBA_Environment* current_environment();

}  // namespace CORBA

/// Writes the object's IOR. A servant that is ready on no adapter is made ready first.
TAVostream& operator<<(TAVostream& out, CORBA_Object* object);

/// Stores a new reference in `object` without releasing what it held.
TAVistream& operator>>(TAVistream& in, CORBA_Object*& object);

/// The readable form on cout, cerr and clog, the "IOR:" string on any other stream.
std::ostream& operator<<(std::ostream& out, CORBA_Object* object);

/// Writes the repository id and the object name, a line each.
void _pretty_print(TAVostream& out, CORBA_Object* object);

/// Hash and order by identity, for tables keyed by object.
inline std::uintptr_t hash(CORBA_Object* object) {
  return reinterpret_cast<std::uintptr_t>(object);
}
inline std::ptrdiff_t compare(CORBA_Object* a, CORBA_Object* b) {
  return static_cast<std::ptrdiff_t>(hash(a) - hash(b)) / std::ptrdiff_t{sizeof(CORBA_Object)};
}
