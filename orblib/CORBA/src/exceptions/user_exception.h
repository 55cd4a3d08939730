// The exceptions that IDL defines.
#pragma once

#include "orblib/CORBA/src/basic/fields.h"
#include "orblib/CORBA/src/exceptions/exception.h"

class CORBA_UserException : public CORBA_Exception {
 public:
  static const Description _description;

  static CORBA_UserException* _narrow(CORBA_Exception* exception) {
    return idl::narrow_exception<CORBA_UserException>(exception);
  }

  const Description* _desc() const override { return &_description; }
  CORBA_Exception* _deep_copy() const override { return new CORBA_UserException; }
};

namespace CORBA {
using UserException = CORBA_UserException;
}

namespace idl {

/// Base of the ORB's own memberless exceptions, which print as "Exception: " and their name.
template <class Self>
using PlainUserException = ExceptionClass<Self, CORBA_UserException>;

/// Prints the line that opens the readable form of the user exception called `name`.
void print_exception_heading(TAVostream& out, const char* name);

/// Prints the line that stands above the value of the member called `name`.
void print_member_heading(TAVostream& out, const char* name);

/// Base of an exception defined in IDL. One without members has neither list:
///
///     class Fail : public idl::UserException<Fail> {
///      public:
///       static const Description _description;
///       FailReason reason{};
///       using _members = idl::Fields<&Fail::reason>;
///       static constexpr const char* _member_names[] = {"reason"};
///     };
///
///     const Fail::Description Fail::_description = describe("M::Fail", "IDL:M/Fail:1.0");
template <class Self>
class UserException : public ExceptionClass<Self, CORBA_UserException> {
 public:
  using _members = Fields<>;

  void _write(TAVostream& out) const override {
    Self::_members::write(out, static_cast<const Self&>(*this));
  }

  void _copy(TAVistream& in) override { Self::_members::read(in, static_cast<Self&>(*this)); }

  void _pretty_print(TAVostream& out) const override {
    print_exception_heading(out, this->_name());
    if constexpr (requires { Self::_member_names; }) {
      const char* const* name = Self::_member_names;
      Self::_members::visit(static_cast<const Self&>(*this), [&](const auto& member) {
        print_member_heading(out, *name++);
        out << member << endl;
      });
    }
    out << "}" << endl;
  }
};

}  // namespace idl
