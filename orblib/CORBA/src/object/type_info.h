#pragma once

#include <vector>

class CORBA_MarshalInBuffer;
class CORBA_Object;
class CORBA_OctetSequence;
class TAVTypeInfo;
template <class T>
class TAVList;

/// Serves one operation. `servant` is what `_safe_narrow` gave for the interface that declares the
/// operation; `context` goes back to `_prepare_reply`.
using CORBA_SkeletonMethod = void (*)(void* servant, CORBA_MarshalInBuffer& arguments,
                                      CORBA_OctetSequence* principal, const char* operation,
                                      void* context);

/// One row of a skeleton's method table.
struct CORBA_MethodDescription {
  const char* name;
  CORBA_SkeletonMethod method;
};

/// Makes a proxy or an object wrapper, with one reference for the caller.
using CORBA_ObjectFactory = CORBA_Object* (*)();

/// Wraps an object in what the factories make. Returns the object itself, or a wrapper that has
/// one reference for the caller and holds one of its own on the object.
using CORBA_ChainComposer = CORBA_Object* (*)(TAVList<CORBA_ObjectFactory>&, CORBA_Object*);

/// A handle on the type record of one interface. The stub side and the skeleton side each define a
/// static one, in either order; handles of the same interface name share the record.
class CORBA_TypeInfo {
 public:
  /// The skeleton side: gives the interface its method table, which must outlive the handle.
  CORBA_TypeInfo(const char* name, unsigned long method_count,
                 const CORBA_MethodDescription* methods);

  /// The stub side. The handles of the direct bases follow, ended by `nullptr`. A static base that
  /// is not built yet, in a file whose initialisers come later, is waited for: this handle
  /// registers just after it. Raises CORBA_BAD_PARAM when another interface has the repository id;
  /// after a wait that ends the process, as any failure of a static initialiser does.
  CORBA_TypeInfo(const char* name, const char* repository_id, CORBA_ObjectFactory factory, ...);

  /// The stub side, with wrapper factories for objects of other processes.
  CORBA_TypeInfo(const char* name, const char* repository_id, CORBA_ChainComposer composer,
                 CORBA_ObjectFactory factory, unsigned long count, CORBA_ObjectFactory* factories,
                 ...);

  /// The stub side, with wrapper factories for remote and for local objects.
  CORBA_TypeInfo(const char* name, const char* repository_id, CORBA_ChainComposer composer,
                 CORBA_ObjectFactory factory, CORBA_ObjectFactory* remote_factories,
                 unsigned long remote_count, CORBA_ObjectFactory* local_factories,
                 unsigned long local_count, ...);

  CORBA_TypeInfo(const CORBA_TypeInfo&) = delete;
  CORBA_TypeInfo& operator=(const CORBA_TypeInfo&) = delete;
  ~CORBA_TypeInfo();

  /// The stub-side handle of the interface with this name or repository id; null when none.
  static CORBA_TypeInfo* type_info(const char* name);

  /// Whether both handles stand for the same interface.
  bool operator==(const CORBA_TypeInfo& other) const {
    return this == &other || (_impl && _impl == other._impl);
  }

  const char* interface_name() const;
  /// Null while only the skeleton side has registered.
  const char* repository_id() const;
  TAVTypeInfo* impl() const { return _impl; }

  /// Whether `other` is an ancestor; with `direct`, whether it is the first direct base.
  bool has_base(const CORBA_TypeInfo& other, unsigned char direct = false) const;

  /// `object` itself, or a new reference to its wrapper.
  CORBA_Object* createWrappedObject(CORBA_Object* object) const;

  /// A new, unbound proxy or its wrapper, with one reference for the caller.
  CORBA_Object* createWrappedStub() const;

 private:
  using Bases = std::vector<const CORBA_TypeInfo*>;
  struct Wrappers;
  struct Waiting;

  /// The stub-side handles whose bases have not all registered.
  static std::vector<Waiting>& waiting();
  /// Registers every waiting handle whose bases have now registered.
  static void register_waiting() noexcept;

  void _init(const char* name, const char* repository_id, CORBA_ObjectFactory factory, Bases bases,
             const Wrappers& wrappers);
  void _register(const char* name, const char* repository_id, CORBA_ObjectFactory factory,
                 Bases bases, const Wrappers& wrappers);
  void set_bases(const char* name, const char* repository_id, CORBA_ObjectFactory factory,
                 Bases bases);

  TAVTypeInfo* _impl = nullptr;
  const CORBA_MethodDescription* _methods = nullptr;
};
