#include "orblib/base/src/agent/name.h"

#include "orblib/base/src/agent/fields.h"
#include "orblib/base/src/process/printable.h"

const KSTypeInfo& DSName::class_info = *desc();
const KSTypeInfo* DSName::desc() { return base::describe<DSName, DSResource>("DSName"); }

DSName::DSName(KSistream& in)
    : DSResource(in),
      name(in),
      arg_type(base::read_word<DSArgType>(in)),
      service_type(base::read_word<DSServiceType>(in)),
      resource(in.read_counted_or_null<DSResource>()) {}

void DSName::write(KSostream& out) const {
  out << name << arg_type << service_type << resource.get();
}

void DSName::prettyPrint(KSostream& out) const {
  out << "\nClassName: DSName\n";
  out << "Name:" << base::printable(text()).c_str() << ", Argument Type:" << arg_type
      << ", Service Type:" << service_type << endl;
  if (resource) resource->prettyPrint(out);
}

unsigned int DSName::hash() const { return name.hash() ^ arg_type ^ service_type; }

std::size_t DSName::fingerprint() const {
  return base::fold(base::fold(name.fingerprint(), arg_type), service_type);
}

int DSName::compare(const KSObject& other) const {
  const auto* that = base::object_cast<DSName>(&other);
  if (!that) return base::kOtherClass;
  if (const int order = name.compare(that->name)) return order;
  if (const int order = base::difference(arg_type, that->arg_type)) return order;
  return base::difference(service_type, that->service_type);
}
