#include <cstring>
#include <fstream>

#include "orblib/CORBA/src/typecode/comparison.h"
#include "tests/any/echo.h"
#include "tests/any/values.h"
#include "tests/support/files.h"
#include "tests/support/giop_peer.h"
#include "tests/support/process.h"
#include "tests/typecode/hostile.h"

/// Null unless a sanitizer has replaced the allocator, which then holds far more memory.
extern "C" [[gnu::weak]] std::size_t __sanitizer_get_current_allocated_bytes();  // NOLINT

namespace samples {
namespace {

using Words = std::vector<std::string>;

/// An echo server in a process of its own, which must end in good health.
class Server {
 public:
  explicit Server(const Words& words = {})
      : _process(command(words)),
        _ior(_process.read_line()),
        _echo(Echo::_narrow(Object_var(start_orb(words)->string_to_object(_ior.c_str())))) {}

  Echo* operator->() const { return _echo; }
  pid_t pid() const { return _process.pid(); }
  Echo* get() const { return _echo; }
  wire::Reference reference() const { return wire::from_ior_string(_ior); }

  void stop() {
    idl::send_oneway(*_echo, "stop");
    const test::Outcome outcome = _process.wait();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
  }

 private:
  static test::Command command(Words words) {
    words.insert(words.begin(), {test::built("tests/bin/any_echo_server"), "-ORBagent", "0",
                                 "-OAagent", "0", "-OAipaddr", "127.0.0.1"});
    return words;
  }

  test::Process _process;
  std::string _ior;
  idl::Holder<Echo> _echo;
};

class EveryForm : public testing::TestWithParam<Words> {};

TEST_P(EveryForm, ValuesComeBackWithExactlyTheirType) {
  Server server(GetParam());
  for (const Value& value : values_of_every_kind()) {
    SCOPED_TRACE(value.what);
    const Any_var echoed = server->echo(value.read());
    std::size_t steps = 0;
    EXPECT_TRUE(idl::identical(echoed->_type(), *value.type, steps));
    EXPECT_EQ(compare(*echoed, value.read()), 0);
  }
  server.stop();
}

INSTANTIATE_TEST_SUITE_P(Remote, EveryForm,
                         testing::Values(Words{}, Words{"-ORBbackdii", "1"},
                                         Words{"-ORBtcindirection", "0"}));

TEST(Remote, AReferenceTravelsUnderItsInterfaceAndIsNarrowedOnExtraction) {
  Server server;
  const Any_var echoed = server->echo(any_of(server.get()));
  EXPECT_STREQ(echoed->_type().id(), "IDL:samples/Echo:1.0");
  EXPECT_STREQ(echoed->_type().name(), "Echo");

  idl::Holder<Echo> same;
  ASSERT_TRUE(echoed >>= same.out());
  EXPECT_TRUE(same->_is_equivalent(server.get()));
  EXPECT_FALSE(any_of(5) >>= same.inout());
  EXPECT_NE(same.get(), nullptr);

  CORBA_IDLType_var other;
  EXPECT_FALSE(echoed >>= other.out());
  EXPECT_STREQ(any_of(Echo::_nil())._type().name(), "Object");
  server.stop();
}

/// A type followed by `count` times the same word.
Part followed_by(const Part& type, ULong word, int count = 1) {
  return [=](Writer& out) {
    type(out);
    for (int i = 0; i < count; ++i) out.u32(word);
  };
}

std::vector<Hostile> hostile_values() {
  constexpr ULong kHuge = 0xFFFFFFFF;
  const Part voids = list_of(kind(tk_void), tk_array, 1000);
  return {
      {"a huge string", [](Writer& out) { out.u32(tk_string).u32(0).u32(kHuge); }},
      {"a huge wide string", [](Writer& out) { out.u32(tk_wstring).u32(0).u32(kHuge); }},
      {"a huge principal", followed_by(kind(tk_Principal), kHuge)},
      {"a huge count of doubles", followed_by(list_of(kind(tk_double)), 0x20000000)},
      {"a huge array", list_of(kind(tk_long), tk_array, kHuge)},
      {"billions of voids", followed_by(list_of(kind(tk_void)), kHuge)},
      {"billions of empty structures", followed_by(list_of(record_of({})), kHuge)},
      {"arrays of arrays of voids", list_of(list_of(voids, tk_array, 1000), tk_array, 1000)},
      {"a thousand voids for each word",
       followed_by(list_of(record_of({voids, kind(tk_long)})), 9999, 10000)},
      {"Anys without end", followed_by(kind(tk_any), tk_any, 100000)},
      {"Anys without end in a structure", followed_by(record_of({kind(tk_any)}), tk_any, 100000)},
      {"a tree without end", followed_by(record_of({list_of(back(-56))}), 1, 100000)},
      {"a fixed-point number", kind(tk_fixed)},
      {"a member of an unknown kind", record_of({kind(99)})},
  };
}

TEST(Remote, HostileTypesAndValuesAreRefusedAndTheServerGoesOn) {
  Server server;
  const wire::Reference target = server.reference();
  wire::Peer peer(target.port);
  ULong id = 0;
  for (const auto& table : {hostile_types(), hostile_values()}) {
    for (const auto& [what, bytes] : table) {
      SCOPED_TRACE(what);
      Writer request = wire::request(kHostOrder, ++id, target.key, "echo");
      bytes(request);
      wire::Message reply = peer.call(request);
      ASSERT_EQ(reply.status, wire::kSystemException);
      EXPECT_EQ(reply.body.string(), "IDL:omg.org/CORBA/MARSHAL:1.0");
    }
  }
  EXPECT_EQ(compare(*Any_var(server->echo(any_of(5))), any_of(5)), 0);
  server.stop();
}

/// The most memory that a process has held, from the kernel's account of it.
std::size_t peak_bytes(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6)) << 10;
  }
  ADD_FAILURE() << "no peak for process " << process;
  return 0;
}

TEST(Remote, AStructureOfAMillionMembersTakesAFewTimesItsSizeOrIsRefused) {
  constexpr ULong kMembers = 1000000;
  // Beside the memory for a type read, each of the request, the reply and its encapsulations.
  constexpr std::size_t kBoundPerByte = 16;
  Server server;
  const wire::Reference target = server.reference();
  Writer request = wire::request(kHostOrder, 1, target.key, "echo");
  nameless(tk_struct, [](Writer& out) {
    out.u32(kMembers);
    for (ULong i = 0; i < kMembers; ++i) out.string("abc").u32(tk_long);
  })(request);
  for (ULong i = 0; i < kMembers; ++i) request.u32(i);
  const std::size_t size = request.bytes().size();

  const std::size_t before = peak_bytes(server.pid());
  wire::Peer peer(target.port);
  wire::Message reply = peer.call(request);
  if (reply.status == wire::kSystemException) {
    EXPECT_EQ(reply.body.string(), "IDL:omg.org/CORBA/MARSHAL:1.0");
  } else {
    ASSERT_EQ(reply.status, wire::kNoException);
    ULong last = 0;
    std::memcpy(&last, reply.bytes.data() + reply.bytes.size() - sizeof last, sizeof last);
    EXPECT_EQ(last, kMembers - 1);
  }
  if (!__sanitizer_get_current_allocated_bytes) {
    EXPECT_LT(peak_bytes(server.pid()) - before, kBoundPerByte * size);
  }
  server.stop();
}

}  // namespace
}  // namespace samples
