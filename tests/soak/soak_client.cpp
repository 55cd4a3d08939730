// Binds to the probes named by its arguments and calls them in turn, checking every answer. Each
// line of its standard input is "heap", or a number of calls. For those it prints "busy" once they
// are under way, and at the end "done" with how many were right, raised an exception, were wrong.
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "tests/soak/member.h"
#include "tests/support/probe/probe.h"

namespace {

/// One call in so many carries more than a single read takes in.
constexpr unsigned int kLargeEvery = 50;
constexpr std::size_t kLargeSize = 100'000;
constexpr std::size_t kSmallSize = 200;

class Target {
 public:
  explicit Target(const char* name) : _name(name) {}

  /// Whether a call of some kind, with a content that no other has, gets its own answer.
  bool answers_rightly(unsigned int number) {
    if (CORBA::is_nil(_proxy)) _proxy = probe::Probe::_bind(_name.c_str());
    const std::string token = std::to_string(::getpid()) + ":" + std::to_string(number);
    // The cached buffers keep the size of the largest message, so that one goes first.
    if (number == 0) return echoes(token, 2 * kLargeSize);
    switch (_chance() % 4) {
      case 0:
        return probe::text(_proxy->whoami()) == _name + "/";
      case 1:
        return exchanges(token);
      case 2:
        return echoes(token, _chance() % (_chance() % kLargeEvery == 0 ? kLargeSize : kSmallSize));
      default:
        return refuses();
    }
  }

 private:
  bool exchanges(const std::string& token) {
    CORBA_String_var kept = _name.c_str();
    CORBA::ULong size = 0;
    const std::string old = probe::text(_proxy->exchange(token.c_str(), kept.inout(), size));
    return old == _name && kept.in() == token && size == token.size();
  }

  bool echoes(const std::string& token, std::size_t size) {
    std::string bytes;
    while (bytes.size() <= size) bytes += token;
    const CORBA_OctetSequence sent = probe::octets(bytes);
    return compare(*CORBA_OctetSequence_var(_proxy->echo(sent)), sent) == 0;
  }

  bool refuses() {
    try {
      const CORBA_OctetSequence_var result = _proxy->fail(probe::kUser);
      return false;
    } catch (const probe::Refused& refusal) {
      return refusal.why.in() == std::string("because");
    }
  }

  std::string _name;
  probe::Probe_var _proxy;
  std::minstd_rand _chance{std::random_device()()};
};

void call(std::vector<Target>& targets, int calls) {
  static unsigned int number = 0;
  int right = 0;
  int raised = 0;
  int wrong = 0;
  for (int i = 0; i < calls; ++i, ++number) {
    if (i == calls / 10) soak::answers << "busy" << std::endl;
    try {
      ++(targets[number % targets.size()].answers_rightly(number) ? right : wrong);
    } catch (const CORBA_SystemException&) {
      ++raised;
    }
  }
  soak::answers << "done " << right << ' ' << raised << ' ' << wrong << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  soak::hurry();
  CORBA::ORB_init(argc, argv);
  std::vector<Target> targets(argv + 1, argv + argc);
  for (std::string line; std::getline(std::cin, line);) {
    if (line == "heap") {
      soak::print_heap();
    } else {
      call(targets, std::stoi(line));
    }
  }
}
