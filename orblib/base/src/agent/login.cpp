#include "orblib/base/src/agent/login.h"

#include "orblib/base/src/agent/fields.h"
#include "orblib/base/src/process/base_util.h"
#include "orblib/base/src/process/host.h"
#include "orblib/base/src/process/printable.h"

const KSTypeInfo& DSLogin::class_info = *desc();
const KSTypeInfo* DSLogin::desc() { return base::describe<DSLogin, DSResource>("DSLogin"); }

DSLogin::DSLogin(const char* loginName, const char* further)
    : host_name(base::own_host_name().value_or("Unknown").c_str()),
      login_name(loginName),
      further_string(further),
      user_name(BaseUtil::user_name()),
      process_id(BaseUtil::getpid()),
      machine_type(machine()) {}

DSLogin::DSLogin(KSistream& in)
    : DSResource(in), host_name(in), login_name(in), further_string(in), user_name(in) {
  in >> process_id >> machine_type >> verify_port;
}

void DSLogin::write(KSostream& out) const {
  out << host_name << login_name << further_string << user_name;
  out << process_id << machine_type << verify_port;
}

void DSLogin::prettyPrint(KSostream& out) const {
  out << "Host Name: " << base::printable(host_name.c_str()).c_str() << endl;
  out << "Login Name: " << base::printable(login_name.c_str()).c_str() << endl;
  out << "User Name: " << base::printable(user_name.c_str()).c_str() << endl;
  out << "Process id:" << process_id << endl;
  out << "Machine Type: " << machine_type << endl;
  out << "Verify Port: " << verify_port << endl;
}

unsigned int DSLogin::hash() const {
  return host_name.hash() ^ login_name.hash() ^ further_string.hash();
}

int DSLogin::compare(const KSObject& other) const {
  const auto* that = base::object_cast<DSLogin>(&other);
  if (!that) return base::kOtherClass;
  if (const int order = host_name.compare(that->host_name)) return order;
  if (const int order = login_name.compare(that->login_name)) return order;
  return further_string.compare(that->further_string);
}
