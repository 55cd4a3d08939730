// The server's side of an interface. A skeleton class gives servants their constructors, and each
// of its operations is one row of a table:
//
//     class _sk_Account : public idl::Skeleton<Account> {
//      public:
//       using Skeleton::Skeleton;
//       CORBA::Long balance() override = 0;
//       static const CORBA_TypeInfo _skel_info;
//     };
//
//     const CORBA_MethodDescription kMethods[] = {
//         {"balance", idl::serve<&Account::balance>},
//         {"_set_owner", idl::serve<idl::setter(&Account::owner)>},
//         {"split", idl::serve<&Account::split, idl::kIn, idl::kInOut, idl::kOut>},
//     };
//     const CORBA_TypeInfo _sk_Account::_skel_info("Bank::Account", std::size(kMethods), kMethods);
#pragma once

#include <type_traits>

#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/CORBA/src/object/object.h"

namespace idl {

/// Base of the skeleton class of `Interface`.
template <class Interface>
class Skeleton : public virtual Interface {
 public:
  /// A persistent servant when it has a name, else a transient one.
  explicit Skeleton(const char* object_name = nullptr) { this->_object_name(object_name); }
  /// The object `id` of a service.
  Skeleton(const char* service_name, const CORBA_OctetSequence& id) {
    this->_service(service_name, id);
  }
};

enum Direction { kIn, kInOut, kOut };

/// Pick one of an attribute's two accessors, which share their name.
template <class Interface, class Value>
constexpr auto getter(Value (Interface::*accessor)()) {
  return accessor;
}
template <class Interface, class Value>
constexpr auto setter(void (Interface::*accessor)(Value)) {
  return accessor;
}

namespace serving {

/// Holds an argument or the result while a request is served.
template <class T>
struct Slot {
  void read(TAVistream& in) { in >> value; }
  void write(TAVostream& out) const { out << value; }

  T value{};
};

/// The same for what is passed by pointer, which it owns.
template <class T>
struct Slot<T*> {
  using Pointee = std::remove_const_t<T>;

  Slot() = default;
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  ~Slot() {
    if constexpr (std::is_same_v<Pointee, wchar_t>) {
      CORBA::wstring_free(value);
    } else {
      Ownership<Pointee>::release(value);
    }
  }

  void read(TAVistream& in) { in >> value; }
  void write(TAVostream& out) const {
    if constexpr (WrittenByPointer<Pointee>) {
      out << value;
    } else {
      if (!value) throw CORBA_BAD_PARAM();
      out << *value;
    }
  }

  Pointee* value = nullptr;
};

/// Reads the next octets as their stream operator does, but leaves them where they lie in `in`:
/// `octets` borrows them, and is of use only while `in` lives and is not reset. A copy of it owns
/// its own.
inline void borrow_octets(CORBA_MarshalInBuffer& in, CORBA_OctetSequence& octets) {
  const auto count = in.read_number<CORBA::ULong>();
  auto* const bytes = reinterpret_cast<CORBA::Octet*>(in.take(count));
  CORBA_OctetSequence(count, count, bytes, /*release=*/0).swap(octets);
}

template <class Parameter, Direction kDirection>
struct Argument : Slot<std::remove_cvref_t<Parameter>> {
  static constexpr bool kChangeable = std::is_same_v<Parameter, std::remove_cvref_t<Parameter>&>;
  static_assert(kChangeable == (kDirection != kIn),
                "an operation with inout or out parameters lists the direction of each parameter");

  void receive(CORBA_MarshalInBuffer& in) {
    if constexpr (kDirection == kIn && std::is_same_v<Parameter, const CORBA_OctetSequence&>) {
      // The servant only reads them, while the request, and so its body, is being served: a
      // large body is then not copied once more.
      borrow_octets(in, this->value);
    } else if constexpr (kDirection != kOut) {
      this->read(in);
    }
  }
  void send_back(TAVostream& out) const {
    if constexpr (kDirection != kIn) this->write(out);
  }
};

template <class Result, class Interface, class Operation, class... Arguments>
void call(Interface& servant, Operation operation, CORBA_MarshalInBuffer& in, void* context,
          Arguments&&... arguments) {
  (arguments.receive(in), ...);
  CORBA_MarshalOutBuffer* out = nullptr;
  if constexpr (std::is_void_v<Result>) {
    (servant.*operation)(arguments.value...);
    out = servant._prepare_reply(context);
  } else {
    Slot<Result> result;
    result.value = (servant.*operation)(arguments.value...);
    out = servant._prepare_reply(context);
    result.write(*out);
  }
  (arguments.send_back(*out), ...);
}

template <Direction... kDirections, class Result, class Interface, class... Parameters>
void dispatch(Result (Interface::*operation)(Parameters...), void* servant,
              CORBA_MarshalInBuffer& in, void* context) {
  Interface& target = *static_cast<Interface*>(servant);
  if constexpr (sizeof...(kDirections) == 0) {
    call<Result>(target, operation, in, context, Argument<Parameters, kIn>()...);
  } else {
    call<Result>(target, operation, in, context, Argument<Parameters, kDirections>()...);
  }
}

}  // namespace serving

/// The skeleton method of `kOperation`, a member of the interface whose table it is in: reads the
/// arguments, calls the servant, and writes the result and then the inout and out arguments.
/// Without `kDirections` every parameter is an in parameter. A null string, structure or sequence
/// from the servant raises CORBA_BAD_PARAM.
template <auto kOperation, Direction... kDirections>
void serve(void* servant, CORBA_MarshalInBuffer& in, CORBA_OctetSequence* /*principal*/,
           const char* /*operation*/, void* context) {
  serving::dispatch<kDirections...>(kOperation, servant, in, context);
}

}  // namespace idl
