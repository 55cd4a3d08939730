// The root of all exceptions, and the descriptions by which they are re-created from the wire.
#pragma once

#include <iosfwd>

#include "orblib/CORBA/src/basic/holder.h"
#include "orblib/CORBA/src/basic/types.h"

class TAVistream;
class TAVostream;

class CORBA_Exception {
 public:
  /// The identity of one exception class. It is registered under its repository id for as long as
  /// it lives; of two with one id the first stays. The texts are not copied.
  class Description {
   public:
    Description(const char* name, const char* repository_id, CORBA_Exception* (*factory)(),
                const Description* parent);
    Description(const Description&) = delete;
    Description& operator=(const Description&) = delete;
    ~Description();

    /// The description registered under `repository_id`, or null.
    static const Description* desc(const char* repository_id);

    /// A default exception of the class registered under `repository_id`, owned by the caller.
    /// Null when there is no such class, or when it is one of the three abstract roots.
    static CORBA_Exception* create(const char* repository_id);

    /// Whether an exception of this class is also one of the class of `other`.
    CORBA::Boolean can_cast(const Description& other) const;

    const char* const name;
    const char* const repository_id;
    /// Null for the abstract roots.
    CORBA_Exception* (*const factory)();
    const Description* const parent;
  };

  static const Description _description;

  CORBA_Exception() = default;
  CORBA_Exception(const CORBA_Exception&) = default;
  CORBA_Exception& operator=(const CORBA_Exception&) = default;
  virtual ~CORBA_Exception();

  virtual const Description* _desc() const { return &_description; }

  /// Writes and reads the body: what follows the repository id on the wire.
  virtual void _write(TAVostream&) const {}
  virtual void _copy(TAVistream&) {}

  virtual void _pretty_print(TAVostream& out) const;

  /// Throws a copy, typed as its own class. A plain `CORBA_Exception` or `CORBA_UserException`
  /// throws nothing.
  virtual void _throw() const {}

  /// A copy of the same class, owned by the caller.
  virtual CORBA_Exception* _deep_copy() const { return new CORBA_Exception; }

  virtual const char* _name() const { return _desc()->name; }
  virtual const char* _repository_id() const { return _desc()->repository_id; }

  static CORBA_Exception* _narrow(CORBA_Exception* exception) { return exception; }
};

using CORBA_Exception_var = idl::Holder<CORBA_Exception>;

/// The wire form: the repository id, then the body.
TAVostream& operator<<(TAVostream& out, const CORBA_Exception& exception);

/// Reads a wire form into a new exception, owned by the caller; `exception` is null when reading
/// fails. An unregistered id gives `CORBA_UNKNOWN` and leaves the body unread.
TAVistream& operator>>(TAVistream& in, CORBA_Exception*& exception);

/// The readable form on `cout`, `cerr` and `clog`; elsewhere the text form of the body.
std::ostream& operator<<(std::ostream& out, const CORBA_Exception& exception);

namespace CORBA {

using Exception = CORBA_Exception;
using Exception_var = CORBA_Exception_var;

inline void release(CORBA_Exception* exception) { delete exception; }

}  // namespace CORBA

namespace idl {

/// `exception` itself when it is of class `Target`, else null.
template <class Target>
Target* narrow_exception(CORBA_Exception* exception) {
  const bool fits = exception && exception->_desc()->can_cast(Target::_description);
  return fits ? static_cast<Target*>(exception) : nullptr;
}

/// What every exception class `Self` under `Parent` says of itself. `Self` declares
/// `static const Description _description;` and defines it as `describe(name, repository_id)`.
template <class Self, class Parent>
class ExceptionClass : public Parent {
 public:
  using Parent::Parent;

  static CORBA_Exception* _factory() { return new Self(); }
  static Self* _narrow(CORBA_Exception* exception) { return narrow_exception<Self>(exception); }

  const CORBA_Exception::Description* _desc() const override { return &Self::_description; }
  void _throw() const override { throw static_cast<const Self&>(*this); }
  CORBA_Exception* _deep_copy() const override { return new Self(static_cast<const Self&>(*this)); }

 protected:
  static CORBA_Exception::Description describe(const char* name, const char* repository_id) {
    return {name, repository_id, &Self::_factory, &Parent::_description};
  }
};

}  // namespace idl
