/*
 * Ties static interface handles to type records that are shared by name. A stub-side constructor
 * gathers its bases and goes through _init, which either registers the handle at once or parks it
 * in the waiting list; each registration made from _init then releases the parked handles whose
 * bases are now complete. A skeleton-side handle has no bases and takes its record directly. Until
 * a handle has a record, `_impl` is null and the name, id and base queries answer null or false.
 */
#include "orblib/CORBA/src/object/type_info.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <span>
#include <string>

#include "orblib/CORBA/src/object/object.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/base/src/process/immortal.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/core/type_record.h"

namespace {

bool tracing() {
  // Handles are built by static initialisers, which may run before the one that sets up std::cout.
  static const std::ios_base::Init streams;
  // Only the variable's presence counts, so DEBUG_STATIC=0 turns the trace on too. It is read
  // once, so later changes to the environment have no effect.
  static const bool debug_flag = std::getenv("DEBUG_STATIC") != nullptr;
  return debug_flag;
}

void trace_class(const char* name) {
  if (name) {
    std::cout << "Static initializating class: " << name << std::endl;
  } else {
    std::cout << "Static initializing class: (null)" << std::endl;
  }
}

void trace_bases(const std::vector<const CORBA_TypeInfo*>& bases) {
  std::cout << "The class has the following base:" << std::endl;
  for (const CORBA_TypeInfo* base : bases) {
    if (const char* name = base->interface_name()) {
      std::cout << '\'' << name << '\'' << std::endl;
    } else {
      std::cout << "(null)" << std::endl;
    }
  }
  std::cout << std::endl;
}

// Reads up to the first null pointer, so a constructor call that lacks the closing `nullptr` reads
// past its arguments. The caller still has to call va_end.
std::vector<const CORBA_TypeInfo*> bases_in(std::va_list list) {
  std::vector<const CORBA_TypeInfo*> bases;
  while (const auto* base = va_arg(list, const CORBA_TypeInfo*)) bases.push_back(base);
  return bases;
}

/// Whether every base has registered. A static handle of a file whose initialisers have not run
/// yet is still all zeros.
bool all_registered(const std::vector<const CORBA_TypeInfo*>& bases) {
  // An empty list counts as registered, so an interface without bases never waits.
  return std::ranges::all_of(bases, [](const CORBA_TypeInfo* base) { return base->impl(); });
}

// Keeps a null text apart from an empty one, so that text_of can give null back after a wait.
std::optional<std::string> copy_of(const char* text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

// The pointer is good only while the optional lives unchanged.
const char* text_of(const std::optional<std::string>& text) {
  return text ? text->c_str() : nullptr;
}

}  // namespace

// The spans only view the caller's arrays. For a handle that waits, those arrays must still be
// there when it registers.
struct CORBA_TypeInfo::Wrappers {
  CORBA_ChainComposer composer = nullptr;
  std::span<CORBA_ObjectFactory> remote{};
  std::span<CORBA_ObjectFactory> local{};
};

/// A stub-side handle that registers once its bases have, with what it registers.
struct CORBA_TypeInfo::Waiting {
  CORBA_TypeInfo* handle;
  std::optional<std::string> name;
  std::optional<std::string> repository_id;
  CORBA_ObjectFactory factory;
  Bases bases;
  Wrappers wrappers;
};

// Made on first use, because a handle in another file may ask for the list before this file's
// initialisers run. Destructors of static handles use it as well.
std::vector<CORBA_TypeInfo::Waiting>& CORBA_TypeInfo::waiting() {
  static const base::Immortal<std::vector<Waiting>> handles;
  return *handles;
}

CORBA_TypeInfo::CORBA_TypeInfo(const char* name, unsigned long method_count,
                               const CORBA_MethodDescription* methods)
    : _impl(TAVTypeInfo::instance(name)), _methods(methods) {
  // A record is already there when another handle of this name came first; it then just gains the
  // method table. Either way `_impl` holds a reference that the destructor releases.
  if (_impl) {
    _impl->set_methods(method_count, methods);
  } else {
    _impl = new TAVTypeInfo(name, method_count, methods);
  }
}

CORBA_TypeInfo::CORBA_TypeInfo(const char* name, const char* repository_id,
                               CORBA_ObjectFactory factory, ...) {
  std::va_list list;
  va_start(list, factory);
  Bases bases = bases_in(list);
  va_end(list);
  _init(name, repository_id, factory, std::move(bases), {});
}

// The one set of factories becomes the remote span, and the local span stays empty. The count
// comes before the array here, but after it in the next constructor.
CORBA_TypeInfo::CORBA_TypeInfo(const char* name, const char* repository_id,
                               CORBA_ChainComposer composer, CORBA_ObjectFactory factory,
                               unsigned long count, CORBA_ObjectFactory* factories, ...) {
  std::va_list list;
  va_start(list, factories);
  Bases bases = bases_in(list);
  va_end(list);
  _init(name, repository_id, factory, std::move(bases), {composer, {factories, count}});
}

CORBA_TypeInfo::CORBA_TypeInfo(const char* name, const char* repository_id,
                               CORBA_ChainComposer composer, CORBA_ObjectFactory factory,
                               CORBA_ObjectFactory* remote_factories, unsigned long remote_count,
                               CORBA_ObjectFactory* local_factories, unsigned long local_count,
                               ...) {
  std::va_list list;
  va_start(list, local_count);
  Bases bases = bases_in(list);
  va_end(list);
  _init(name, repository_id, factory, std::move(bases),
        {composer, {remote_factories, remote_count}, {local_factories, local_count}});
}

CORBA_TypeInfo::~CORBA_TypeInfo() {
  // A handle destroyed while it waits must leave the list, or a later registration would call
  // _register on a dead object.
  std::erase_if(waiting(), [this](const Waiting& entry) { return entry.handle == this; });
  if (!_impl) return;
  // Withdrawn before the release, which may drop the last reference to the record.
  TAVTypeInfo::withdraw(*this, _methods);
  TAVResource::_release(_impl);
}

void CORBA_TypeInfo::_init(const char* name, const char* repository_id, CORBA_ObjectFactory factory,
                           Bases bases, const Wrappers& wrappers) {
  // The handle of a base in another file may come later, whatever the order of the files. This
  // one then waits for it, so that its trace can name it.
  if (!all_registered(bases)) {
    // Name and id are copied, as the caller's strings need not outlive the constructor. `_impl`
    // stays null, which also holds back the handles that have this one as a base.
    waiting().push_back(
        {this, copy_of(name), copy_of(repository_id), factory, std::move(bases), wrappers});
    return;
  }
  _register(name, repository_id, factory, std::move(bases), wrappers);
  // Runs after `_impl` is set, since this handle may be the base that others wait for.
  register_waiting();
}

// If C waits for B and B for A, the registration of A finds B ready but not C. Once B has
// registered, the search starts again at the front and finds C.
void CORBA_TypeInfo::register_waiting() noexcept {
  std::vector<Waiting>& handles = waiting();
  const auto ready = [](const Waiting& entry) { return all_registered(entry.bases); };
  // In the order in which they came, since each may let an earlier one go.
  for (auto next = std::ranges::find_if(handles, ready); next != handles.end();
       next = std::ranges::find_if(handles, ready)) {
    // Moved out before the erase, which destroys the element; the texts passed to _register point
    // into this local entry.
    Waiting entry = std::move(*next);
    handles.erase(next);
    entry.handle->_register(text_of(entry.name), text_of(entry.repository_id), entry.factory,
                            std::move(entry.bases), entry.wrappers);
  }
}

void CORBA_TypeInfo::_register(const char* name, const char* repository_id,
                               CORBA_ObjectFactory factory, Bases bases, const Wrappers& wrappers) {
  if (tracing()) trace_class(name);
  // Must come first: it sets `_impl`, which the lines below use.
  set_bases(name, repository_id, factory, std::move(bases));
  _impl->setChainComposer(wrappers.composer);
  for (const CORBA_ObjectFactory local : wrappers.local) _impl->addObjectFactory(local, false);
  for (const CORBA_ObjectFactory remote : wrappers.remote) _impl->addObjectFactory(remote, true);
}

void CORBA_TypeInfo::set_bases(const char* name, const char* repository_id,
                               CORBA_ObjectFactory factory, Bases bases) {
  TAV_var<TAVTypeInfo> record = TAVTypeInfo::instance(name);
  // The record may exist already, made by the skeleton side. If `set` raises, the TAV_var drops
  // the reference and `_impl` stays null.
  if (record) {
    record->set(repository_id, factory, this);
  } else {
    record = new TAVTypeInfo(name, repository_id, factory, this);
  }
  // Hands the reference over without dropping it; the destructor releases it.
  _impl = record.release();
  // Traced before the move below empties `bases`.
  if (tracing() && !bases.empty()) trace_bases(bases);
  _impl->set_bases(std::move(bases));
}

CORBA_TypeInfo* CORBA_TypeInfo::type_info(const char* name) {
  const TAV_var<TAVTypeInfo> record = TAVTypeInfo::instance(name);
  // The reference to the record ends on return, so the result is a plain pointer to a handle that
  // its definer owns.
  return record ? record->owner() : nullptr;
}

const char* CORBA_TypeInfo::interface_name() const {
  return _impl ? _impl->interface_name() : nullptr;
}

const char* CORBA_TypeInfo::repository_id() const {
  return _impl ? _impl->repository_id() : nullptr;
}

bool CORBA_TypeInfo::has_base(const CORBA_TypeInfo& other, unsigned char direct) const {
  return _impl && _impl->has_base(other, direct);
}

CORBA_Object* CORBA_TypeInfo::createWrappedObject(CORBA_Object* object) const {
  // A handle that still waits for its bases has no record and cannot wrap.
  TAV_ASSERT(_impl != NULL);
  return _impl->createWrappedImpl(object);
}

CORBA_Object* CORBA_TypeInfo::createWrappedStub() const {
  TAV_ASSERT(_impl != NULL);
  // Holds the factory's reference and drops it on return, so what `wrap` gives back must carry its
  // own.
  const CORBA_Object_var stub = _impl->createStub();
  return _impl->wrap(stub);
}
