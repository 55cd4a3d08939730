#pragma once

#include <list>
#include <memory>
#include <string>

#include "orblib/corba.h"
#include "tests/support/process.h"

namespace test {

/// An activation daemon with the operations that the runtime calls; any other is answered with
/// BAD_OPERATION. It advertises implementations at its own address, starts a server when a client
/// comes, and forwards the client there. Each event is a line on standard output.
class Daemon : public idl::Skeleton<Activation::OAD> {
 public:
  using Definition = TAVEXT_CreationImplDef;

  /// Makes itself ready in `adapter`. `kind` is the service kind of what it advertises for others.
  Daemon(CORBA_ORB& orb, TAVAdapter& adapter, DSServiceType kind);

  const char* reference() const { return _reference; }

  CORBA_Object* reg_implementation(Definition* impl) override;
  void change_implementation(Definition* old_impl, Definition* new_impl) override;
  void unreg_implementation(const char* id, const char* name) override;
  CORBA_Object* lookup_interface(const char* id, CORBA::Long) override;
  CORBA_Object* lookup_implementation(const char* id, const char* name, CORBA::Long) override;
  Definition* boa_activate_obj(CORBA_Object* obj, const char* id, CORBA::Long uid) override;
  void boa_deactivate_obj(CORBA_Object* obj, const char* id, CORBA::Long uid) override;

  /// Where the object of a key runs, after starting its server if need be; null when it cannot.
  IOP::IOR* forward(const CORBA_OctetSequence& key);

 private:
  struct Entry {
    Definition definition;
    /// What the server last said of itself; null while none runs.
    IOP::IOR_var running = nullptr;
    std::unique_ptr<Process> server = nullptr;
  };
  /// Shared, since a request nested in a wait may unregister the entry waited for.
  using EntryPtr = std::shared_ptr<Entry>;

  /// An empty name stands for any. Raises Activation::NotRegistered.
  EntryPtr find(const std::string& id, const std::string& name) const;
  bool holds(const Definition& impl) const;
  IOP::IOR_var stand_in(const Definition& impl);
  void advertise(const Definition& impl, bool present);
  void start(Entry& entry);

  DSServiceType _kind;
  TAVLocation _locator{nullptr};
  CORBA_String_var _reference;
  IIOP::ProfileBody _endpoint;
  std::list<EntryPtr> _entries;
};

}  // namespace test
