#include "orblib/base/src/collections/wrapper.h"

#include <array>
#include <cstdint>
#include <vector>

#include "orblib/base/src/process/immortal.h"
#include "orblib/base/src/streams/big_endian.h"
#include "orblib/base/src/streams/istream.h"
#include "orblib/base/src/streams/numbering.h"
#include "orblib/base/src/streams/ostream.h"

namespace {

using HandleBytes = std::array<char, sizeof(std::uint32_t)>;

/// The handles of the addresses that have been written so far. Handle 0 is null.
class Handles {
 public:
  static Handles& instance() {
    static base::Immortal<Handles> handles;
    return *handles;
  }

  std::uint32_t handle_of(void* address) {
    if (!address) return 0;
    int handle = static_cast<int>(_addresses.size());
    if (_handles.add(address, handle)) _addresses.push_back(address);
    return handle;
  }

  void* address_of(std::uint32_t handle) const {
    return handle < _addresses.size() ? _addresses[handle] : nullptr;
  }

 private:
  base::Numbering<void> _handles{0};
  std::vector<void*> _addresses{nullptr};
};

unsigned long long as_number(const void* address) {
  return reinterpret_cast<std::uintptr_t>(address);
}

}  // namespace

const KSTypeInfo& DSWrapper::class_info = *desc();
const KSTypeInfo* DSWrapper::desc() { return base::describe<DSWrapper, DSResource>("DSWrapper"); }

DSWrapper::DSWrapper(KSistream& in) : DSResource(in) {
  HandleBytes bytes{};
  in.get(bytes.data(), bytes.size());
  _address = Handles::instance().address_of(base::load_big_endian<std::uint32_t>(bytes.data()));
}

void DSWrapper::write(KSostream& out) const {
  HandleBytes bytes{};
  base::store_big_endian(bytes.data(), Handles::instance().handle_of(_address));
  out.put(bytes.data(), bytes.size());
}

void DSWrapper::prettyPrint(KSostream& out) const {
  out << "OBJECT ADDRESS: " << as_number(_address);
}

unsigned int DSWrapper::hash() const { return base::hash_address(_address); }

int DSWrapper::compare(const KSObject& other) const {
  const auto* wrapper = base::object_cast<DSWrapper>(&other);
  if (!wrapper) return base::kOtherClass;
  if (_address == wrapper->_address) return 0;
  const int low_halves =
      base::difference(base::hash_address(_address), base::hash_address(wrapper->_address));
  if (low_halves != 0) return low_halves;
  return as_number(_address) < as_number(wrapper->_address) ? -1 : 1;
}
