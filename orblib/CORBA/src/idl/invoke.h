// The body of every stub:
//
//     char* Account::close(CORBA::Long code, CORBA::Long& balance, Receipt*& receipt) {
//       return idl::invoke<char*>(*this, "close", code, idl::inout(balance), idl::out(receipt));
//     }
//
// A user exception needs no mention: the reply names it, and its description re-creates it.
#pragma once

#include <string_view>
#include <type_traits>

#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/CORBA/src/idl/attempts.h"
#include "orblib/CORBA/src/idl/interface.h"

namespace idl {

/// An operation's name as it travels, and the hash of its name in IDL, which both accessors of an
/// attribute share. Both are worked out when the stub is compiled, not on every call.
struct Operation {
  consteval Operation(const char* request_name) : name(request_name) {
    std::string_view idl_name = request_name;
    for (const std::string_view accessor : {"_get_", "_set_"}) {
      if (idl_name.starts_with(accessor)) idl_name.remove_prefix(accessor.size());
    }
    for (const char c : idl_name) hash = (hash << 1) ^ static_cast<CORBA::ULong>(c);
  }

  const char* name;
  CORBA::ULong hash = 0;
};

/// What holds a `T` while the rest of a reply may still fail: for a pointer, its owner.
template <class T>
struct Received {
  T value{};
  T take() { return std::move(value); }
};

template <class T>
struct Received<T*> {
  std::conditional_t<std::is_same_v<T, char>, CORBA_String_var, Holder<T>> value;
  T* take() { return value._retn(); }
};

/// An argument that comes back with the reply, and with `kSent` also goes out with the request.
/// A value is read in place.
template <class T, bool kSent>
class Returned {
 public:
  explicit Returned(T& argument) : _argument(argument) {}

  void write([[maybe_unused]] TAVostream& out) const {
    if constexpr (kSent) out << _argument;
  }
  void read(TAVistream& in) { in >> _argument; }
  void commit() {}

 private:
  T& _argument;
};

/// A pointer changes only when the whole reply has been read. What it sent is then released.
template <class T, bool kSent>
class Returned<T*, kSent> {
 public:
  explicit Returned(T*& argument) : _argument(argument) {}

  void write([[maybe_unused]] TAVostream& out) const {
    if constexpr (kSent) out << _argument;
  }
  void read(TAVistream& in) { in >> _received.value; }
  void commit() {
    if constexpr (kSent) Ownership<T>::release(_argument);
    _argument = _received.take();
  }

 private:
  T*& _argument;
  Received<T*> _received;
};

/// Mark the arguments of `invoke` that are not plain in arguments.
template <class T>
Returned<T, false> out(T& argument) {
  return Returned<T, false>(argument);
}
template <class T>
Returned<T, true> inout(T& argument) {
  return Returned<T, true>(argument);
}

namespace detail {

template <class T>
concept IsReturned = requires(T& argument) {
  argument.commit();
};

template <class T>
void write_argument(TAVostream& out, const T& argument) {
  if constexpr (IsReturned<T>) {
    argument.write(out);
  } else {
    out << argument;
  }
}

template <class T>
void read_argument([[maybe_unused]] TAVistream& in, [[maybe_unused]] T& argument) {
  if constexpr (IsReturned<T>) argument.read(in);
}

template <class T>
void commit_argument([[maybe_unused]] T& argument) {
  if constexpr (IsReturned<T>) argument.commit();
}

}  // namespace detail

/// A request for `operation` that holds the in and inout arguments.
template <class... Arguments>
CORBA_MarshalOutBuffer_var build_request(CORBA_Object& target, Operation operation,
                                         bool response_expected, const Arguments&... arguments) {
  CORBA_MarshalOutBuffer_var request =
      target._create_request(operation.name, response_expected, operation.hash);
  (detail::write_argument(*request, arguments), ...);
  return request;
}

/// What `send` makes of the request that `build` gives. Both are repeated, up to kMaxAttempts
/// times, while `send` raises CORBA_TRANSIENT; `build` has already spent attempts of its own on
/// binding, so its failures are final.
template <class Build, class Send>
auto send_with_retry(Build build, Send send) {
  for (Attempts attempts;;) {
    const CORBA_MarshalOutBuffer_var request = build();
    try {
      return send(request.get());
    } catch (const CORBA_TRANSIENT&) {
      if (!attempts.may_retry()) throw;
    }
  }
}

/// The results of the request that `build` gives.
template <class Build>
CORBA_MarshalInBuffer_var await_results(CORBA_Object& target, Build build) {
  return send_with_retry(build,
                         [&](CORBA_MarshalOutBuffer* request) { return target._invoke(request); });
}

/// Calls `operation` on the proxy `target` and runs the dispatcher until it has answered. A pointer
/// result is the caller's: a string, a reference, or a new structure or sequence.
template <class Result = void, class... Arguments>
Result invoke(CORBA_Object& target, Operation operation, Arguments&&... arguments) {
  const CORBA_MarshalInBuffer_var reply =
      await_results(target, [&] { return build_request(target, operation, true, arguments...); });
  TAVistream& results = *reply;
  const auto read_arguments = [&] {
    (detail::read_argument(results, arguments), ...);
    (detail::commit_argument(arguments), ...);
  };

  if constexpr (std::is_void_v<Result>) {
    read_arguments();
  } else {
    Received<Result> result;
    results >> result.value;
    read_arguments();
    return result.take();
  }
}

/// Sends `operation` to the proxy `target`, and expects no reply.
template <class... Arguments>
void send_oneway(CORBA_Object& target, Operation operation, const Arguments&... arguments) {
  send_with_retry([&] { return build_request(target, operation, false, arguments...); },
                  [&](CORBA_MarshalOutBuffer* request) { target._send(request); });
}

}  // namespace idl
