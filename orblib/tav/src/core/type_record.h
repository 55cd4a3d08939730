#pragma once

#include <vector>

#include "orblib/CORBA/src/basic/string_var.h"
#include "orblib/CORBA/src/object/type_info.h"
#include "orblib/tav/src/containers/dictionary.h"
#include "orblib/tav/src/containers/resource.h"
#include "orblib/tav/src/containers/vlist.h"

/// A skeleton method, with the record of the interface that declares it.
struct TAVMethodDescription {
  const CORBA_MethodDescription* entry;
  const TAVTypeInfo* declared_in;
};

/// All that the process knows of one interface. The record is registered under its name and its
/// repository id for as long as it lives; one that is taken raises CORBA_BAD_PARAM.
class TAVTypeInfo : public TAVResource {
 public:
  /// Begins with the stub side; `owner` is that side's handle.
  TAVTypeInfo(const char* interface_name, const char* repository_id,
              CORBA_ObjectFactory stub_factory, CORBA_TypeInfo* owner);
  /// Begins with the skeleton side, which has no repository id.
  TAVTypeInfo(const char* interface_name, unsigned long method_count,
              const CORBA_MethodDescription* methods);
  ~TAVTypeInfo() override;

  /// The record with this interface name, else with this repository id, and one reference for the
  /// caller; null when there is none.
  static TAVTypeInfo* instance(const char* name);

  /// Supplies the stub side. A failure changes nothing.
  void set(const char* repository_id, CORBA_ObjectFactory stub_factory, CORBA_TypeInfo* owner);
  void set_bases(std::vector<const CORBA_TypeInfo*> bases) { _bases = std::move(bases); }
  void set_methods(unsigned long count, const CORBA_MethodDescription* methods);

  /// Makes every record forget a handle that is being destroyed, and what came with it: its code
  /// and its method table may be about to leave the process.
  static void withdraw(const CORBA_TypeInfo& handle, const CORBA_MethodDescription* methods);

  const char* interface_name() const { return _interface_name; }
  const char* repository_id() const { return _repository_id; }
  /// The stub-side handle, or null.
  CORBA_TypeInfo* owner() const { return _owner; }
  /// The direct bases, in the order of their declaration.
  const std::vector<const CORBA_TypeInfo*>& bases() const { return _bases; }

  /// Whether `type` is an ancestor; with `first_only`, whether it is the first direct base.
  bool has_base(const CORBA_TypeInfo& type, unsigned char first_only = false) const;
  /// Whether this interface or an ancestor has the repository id.
  bool is_a(const char* repository_id) const;

  /// The method that serves `operation`, or null; `owner` becomes the handle of the interface that
  /// declares it. The interface's own table comes first, then its bases', depth first. A table that
  /// begins with "__dynamic" serves every other name through that entry.
  CORBA_SkeletonMethod skeleton(const char* operation, const CORBA_TypeInfo*& owner);

  bool hasStubFactory() const { return _stub_factory || _smart_proxy_factory; }
  /// A new, unbound proxy. There must be a factory.
  CORBA_Object* createStub() const;
  /// Has `factory` make the proxies instead of the stub factory; null ends that.
  void register_smart_proxy(CORBA_ObjectFactory factory) { _smart_proxy_factory = factory; }

  void setChainComposer(CORBA_ChainComposer composer) { _composer = composer; }
  void addObjectFactory(CORBA_ObjectFactory factory, unsigned char remote);
  void removeObjectFactory(CORBA_ObjectFactory factory, unsigned char remote);
  /// `object` itself, or a new reference to the wrapper that the composer makes for it.
  CORBA_Object* createWrappedImpl(CORBA_Object* object);
  /// The same, but the result is always a new reference.
  CORBA_Object* wrap(CORBA_Object* object);

 private:
  using MethodTable = TAVDictionary<TAVStringWrapper, TAVMethodDescription>;

  void forget_stub_side();
  void unregister_id();
  void _add_to_table(MethodTable& table) const;
  TAVList<CORBA_ObjectFactory>& wrappers(bool remote) {
    return remote ? _remote_wrappers : _local_wrappers;
  }

  const CORBA_String_var _interface_name;
  CORBA_String_var _repository_id{nullptr};
  CORBA_TypeInfo* _owner = nullptr;
  std::vector<const CORBA_TypeInfo*> _bases;

  const CORBA_MethodDescription* _methods = nullptr;
  unsigned long _method_count = 0;
  /// The own and the inherited methods, gathered at the first look-up.
  MethodTable _all_methods;
  bool _merged = false;
  /// The entry of `_all_methods` that the last look-up found.
  const TAVMethodDescription* _last_found = nullptr;

  CORBA_ObjectFactory _stub_factory = nullptr;
  CORBA_ObjectFactory _smart_proxy_factory = nullptr;
  CORBA_ChainComposer _composer = nullptr;
  TAVList<CORBA_ObjectFactory> _remote_wrappers;
  TAVList<CORBA_ObjectFactory> _local_wrappers;
};
