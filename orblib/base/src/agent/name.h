#pragma once

#include "orblib/base/src/object/strings.h"

enum DSArgType : int { DS_ARG_NAME = 1 };

enum DSServiceType : int {
  /// The text is an object's stringified reference. Such a name is the resource of another.
  DS_SVC_OBJREF = 2,
  DS_SVC_PROVIDER = 4,
  /// Registered through an activation daemon.
  DS_SVC_OAD = 5,
};

/// The name of a service: what is looked up, registered or watched. Its resource travels with it,
/// but takes no part in `hash` and `compare`.
class DSName : public DSResource {
 public:
  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new DSName(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  /// Copies the text, and takes a reference on `attached`, which may be null.
  DSName(const char* text, DSArgType argument, DSServiceType service,
         DSResource* attached = nullptr)
      : name(text), arg_type(argument), service_type(service), resource(attached) {}
  explicit DSName(KSistream& in);

  const char* text() const { return name.c_str(); }

  void write(KSostream& out) const override;
  void prettyPrint(KSostream& out) const override;
  unsigned int hash() const override;
  std::size_t fingerprint() const override;
  int compare(const KSObject& other) const override;

  KSString name;
  DSArgType arg_type;
  DSServiceType service_type;
  /// Of any class, when it came from a peer.
  base::Ref<DSResource> resource;
};
