// The IDL interface through which a client has a server open a library.
#pragma once

#include "orblib/CORBA/src/exceptions/user_exception.h"
#include "orblib/CORBA/src/idl/interface.h"
#include "orblib/CORBA/src/idl/skeleton.h"

/// Every process serves it as the initial reference "TAVLibraryLoader".
class TAVLibraryLoader : public idl::Interface<TAVLibraryLoader> {
 public:
  /// The system's dynamic loader refused a library.
  class LoadError : public idl::UserException<LoadError> {
   public:
    static const Description _description;

    LoadError() = default;
    LoadError(const char* text, CORBA::ULong number)
        : sys_error_string(text), sys_error_no(number) {}

    CORBA_String_var sys_error_string = nullptr;
    CORBA::ULong sys_error_no = 0;

    using _members = idl::Fields<&LoadError::sys_error_string, &LoadError::sys_error_no>;
    static constexpr const char* _member_names[] = {"sys_error_string", "sys_error_no"};
  };

  static const CORBA_TypeInfo _class_info;
  explicit TAVLibraryLoader(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual void unload_all_libraries();
  /// `name` is bare: "dbgi" stands for libdbgi.so.
  virtual void load_library(const char* name);
  virtual void unload_library(const char* name);
};

using TAVLibraryLoader_ptr = TAVLibraryLoader*;
using TAVLibraryLoader_var = idl::Holder<TAVLibraryLoader>;

class _sk_TAVLibraryLoader : public idl::Skeleton<TAVLibraryLoader> {
 public:
  using Skeleton::Skeleton;
  static const CORBA_TypeInfo _skel_info;

  void unload_all_libraries() override = 0;
  void load_library(const char* name) override = 0;
  void unload_library(const char* name) override = 0;
};
