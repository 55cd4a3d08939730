#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "orblib/CORBA/src/basic/string_var.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/iop/giop.h"
#include "orblib/tav/src/iop/iop.h"
#include "orblib/tav/src/iop/object_id.h"

class CORBA_ImplementationDef;
class CORBA_MarshalInBuffer;
class CORBA_MarshalOutBuffer;
class CORBA_Object;
class CORBA_TypeInfo;
class TAVActivatorHelper;
class TAVAdapter;
class TAVGIOPRequest;
class TAVServerInterceptor;

/// A servant's record: its identity, the adapters that it is ready in, its reference, and the
/// dispatch of requests to its skeleton methods.
class TAVSkelInfo {
 public:
  enum Kind : std::uint32_t { kPersistent = 0, kTransient = 1, kService = 2 };

  explicit TAVSkelInfo(CORBA_Object* servant);
  TAVSkelInfo(const TAVSkelInfo&) = delete;
  TAVSkelInfo& operator=(const TAVSkelInfo&) = delete;
  ~TAVSkelInfo();

  /// The record of a servant. Raises CORBA_BAD_PARAM for nil and for a proxy.
  static TAVSkelInfo& of(CORBA_Object* servant);

  // Identity.

  /// The object that the record belongs to; not counted.
  CORBA_Object* servant() const { return _servant; }
  void servant(CORBA_Object* servant) { _servant = servant; }
  /// Null until a name is given. The setter copies.
  const char* object_name() const { return _object_name; }
  void object_name(const char* name) { _object_name = name; }
  Kind kind() const { return _kind; }
  /// A servant that is ready nowhere forgets a full id of another kind.
  void kind(Kind kind);
  /// Null unless the servant is a service object or stands for a definition. The setter adopts.
  CORBA_ImplementationDef* implementation() const { return _implementation.get(); }
  void implementation(CORBA_ImplementationDef* adopted);
  /// The servant's interface as it was when it first became ready; null before.
  const CORBA_TypeInfo* type_info() const { return _type_info; }
  /// The policy with which the activation daemon knows the servant.
  std::uint32_t activation_policy() const { return _activation_policy; }
  void activation_policy(std::uint32_t policy) { _activation_policy = policy; }
  /// Whether the servant's references carry the code-set profile.
  bool uses_wide_characters() const { return _uses_wide_characters; }
  void uses_wide_characters(bool uses) { _uses_wide_characters = uses; }
  /// Whether this process too reaches the servant through a proxy, and so through interceptors.
  bool intercepted() const { return _intercepted; }
  void intercepted(bool intercepted) { _intercepted = intercepted; }

  /// The short id: a number that no other servant of this process has. Lent.
  TAVObjectId* key_id() const { return _key_id.get(); }
  /// The id that references carry, fixed at the first call; one reference for the caller.
  TAVObjectId* full_id();

  // References.

  /// The servant's reference, which the record keeps until its adapters change. A new one gets the
  /// profile of `adapter`; with none, those of all the servant's adapters, and a servant that is
  /// ready nowhere is first readied in the default adapter.
  IOP::IOR* get_ior(TAVAdapter* adapter = nullptr);
  void set_ior(const IOP::IOR& ior);
  /// The profile that declares UTF-16 as the code set of wide characters.
  static const IOP::TaggedProfile& get_unicode_profile();

  // Adapters and activators.

  /// In the order of registration; not counted.
  const std::vector<TAVAdapter*>& adapters() const { return _adapters; }
  void add_adapter(TAVAdapter* adapter);
  /// Deactivates the record when that was its last adapter.
  void remove_adapter(TAVAdapter* adapter);
  /// Takes the servant out of every adapter and activator helper. Never raises.
  void deactivate();
  void addActivatorHelper(TAVActivatorHelper* helper);
  void removeActivatorHelper(TAVActivatorHelper* helper);

  // Dispatch.

  /// Runs the request's skeleton method with `context`, a TAVGIOPServer::PrivData. Raises
  /// CORBA_BAD_OPERATION for an unknown operation, CORBA_TRANSIENT while a synchronised servant is
  /// busy, and whatever the method raises.
  void execute(const GIOP::RequestHeader& header, CORBA_MarshalInBuffer& in,
               TAVServerInterceptor* interceptor, void* context);
  /// Runs a skeleton method for this process itself, and returns the bare results with one
  /// reference, or null. Consumes one reference to the servant, also when it raises.
  CORBA_MarshalOutBuffer* invoke(const char* operation, CORBA_MarshalInBuffer& in);
  /// Shuts every adapter down, unless `request` is for one of the operations of CORBA_Object.
  void shutdown(TAVGIOPRequest* request);

 private:
  struct Method;

  Method find_method(const char* operation) const;
  void run(const Method& method, CORBA_MarshalInBuffer& in, CORBA_OctetSequence* principal,
           const char* operation, void* context);
  TAVObjectId* make_full_id() const;
  std::unique_ptr<IOP::IOR> make_ior(const std::vector<TAVAdapter*>& adapters,
                                     CORBA_OctetSequence& key) const;
  void ready_in_default_adapter();

  CORBA_Object* _servant;
  CORBA_String_var _object_name = nullptr;
  std::uint32_t _creation_time;
  std::uint32_t _activation_policy = 0;
  std::unique_ptr<CORBA_ImplementationDef> _implementation;
  std::vector<TAVAdapter*> _adapters;
  TAV_var<TAVObjectId> _full_id;
  TAV_var<TAVKeyId> _key_id;
  Kind _kind = kPersistent;
  const CORBA_TypeInfo* _type_info = nullptr;
  std::unique_ptr<IOP::IOR> _ior;
  std::vector<TAV_var<TAVActivatorHelper>> _activator_helpers;
  bool _intercepted = false;
  bool _synchronised = false;
  bool _busy = false;
  bool _uses_wide_characters = false;
};
