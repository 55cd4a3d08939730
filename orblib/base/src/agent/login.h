#pragma once

#include "orblib/base/src/object/strings.h"

/// How a process introduces itself to an agent. Only its first three strings tell it from others.
class DSLogin : public DSResource {
 public:
  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new DSLogin(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  /// Describes this process. Either string may be null.
  DSLogin(const char* loginName, const char* further);
  explicit DSLogin(KSistream& in);

  static int machine() { return 1; }

  void write(KSostream& out) const override;
  void prettyPrint(KSostream& out) const override;
  unsigned int hash() const override;
  int compare(const KSObject& other) const override;

  KSString host_name;
  KSString login_name;
  /// Sent, but never printed.
  KSString further_string;
  KSString user_name;
  long process_id = 0;
  int machine_type = 0;
  /// The UDP port at which the process shows that it is alive.
  int verify_port = 0;
};
