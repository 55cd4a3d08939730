// Serves a persistent chain link called "link", prints its reference, and passes calls along a
// chain of such servers: each link calls the next, which calls back, as deep as the caller asks.

#include <iostream>

#include "orblib/corba.h"

namespace {

class Link : public idl::Interface<Link> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit Link(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  /// With `left` 0 it answers 0; else it calls `next`'s pass with itself and `left` - 1, and
  /// answers one more than that. So A.pass(B, n) goes n levels deep, back and forth.
  virtual CORBA::ULong pass(Link* next, CORBA::ULong left) {
    return idl::invoke<CORBA::ULong>(*this, "pass", next, left);
  }
  /// Ends the server's impl_is_ready.
  virtual void stop() { idl::invoke(*this, "stop"); }
};

const CORBA_TypeInfo Link::_class_info = _describe("chain::Link", "IDL:chain/Link:1.0");

const CORBA_MethodDescription kLink[] = {
    {"pass", idl::serve<&Link::pass>},
    {"stop", idl::serve<&Link::stop>},
};
const CORBA_TypeInfo kSkeleton{"chain::Link", std::size(kLink), kLink};

class Servant : public idl::Skeleton<Link> {
 public:
  using Skeleton::Skeleton;

  CORBA::ULong pass(Link* next, CORBA::ULong left) override {
    return left == 0 ? 0 : next->pass(this, left - 1) + 1;
  }
  void stop() override { _boa()->exit_impl_ready(); }
};

}  // namespace

int main(int argc, char** argv) {
  CORBA_ORB* orb = CORBA::ORB_init(argc, argv);
  CORBA_BOA* boa = orb->BOA_init(argc, argv);
  const idl::Holder<Servant> link = new Servant("link");
  boa->obj_is_ready(link);
  std::cout << CORBA_String_var(orb->object_to_string(link)).in() << std::endl;
  boa->impl_is_ready();
  std::cout << "stopped" << std::endl;
}
