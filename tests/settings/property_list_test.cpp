/*
 * Feeds command lines to a property list and compares both what it stores and the words it leaves.
 * Each case has a list of its own, so nothing carries over. A missing value ends the process, so
 * that case runs in a child process; lookup and copying start from a value put in directly.
 */
#include "orblib/tav/src/settings/property_list.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"

namespace {

using Words = std::vector<std::string>;
using Properties = std::map<std::string, std::string>;

/// Gives the words that `init` leaves.
Words feed(TAVPropertyList& list, Words words, const char* prefix) {
  // The pointers lead into `words`, a copy, so `init` never alters the caller's row. It lowers
  // argc, and the first argc pointers are then the words left.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  int argc = static_cast<int>(argv.size());
  list.init(argc, argv.data(), prefix);
  return {argv.begin(), argv.begin() + argc};
}

Properties contents(const TAVPropertyList& list) {
  Properties properties;
  for (const auto& [key, value] : list) properties[key.in()] = value.in();
  return properties;
}

TEST(PropertyList, TakesItsWordsOutOfTheCommandLine) {
  // Keys are stored in upper case without the dash, and the later of two values wins. Some words
  // are flags, matched by exact spelling: `-ORBtcpdelay` takes no value and sets ORBTCPNODELAY to
  // 1, while `-ORBTcpDelay` is an ordinary key and takes the next word.
  const struct {
    const char* prefix;
    Words given;
    Words left;
    Properties stored;
  } cases[] = {
      {"-ORB", {"p", "-orbtcpdelay", "x"}, {"p", "-orbtcpdelay", "x"}, {}},
      {"-ORB",
       {"p", "-ORBagentport", "1", "a", "-ORBagentport", "2"},
       {"p", "a"},
       {{"ORBAGENTPORT", "2"}}},
      {"-ORB", {"p", "-ORBagentport", "-ORBtcpdelay"}, {"p"}, {{"ORBAGENTPORT", "-ORBtcpdelay"}}},
      {"-ORB", {"p", "-ORBtcpdelay", "a"}, {"p", "a"}, {{"ORBTCPNODELAY", "1"}}},
      {"-ORB", {"p", "-ORBtcpnodelay"}, {"p"}, {{"ORBTCPNODELAY", "0"}}},
      {"-ORB", {"p", "-ORBTcpDelay", "Mixed"}, {"p"}, {{"ORBTCPDELAY", "Mixed"}}},
      {"-ORB", {"p", "-ORB", "v", "-OAport", "1"}, {"p", "-OAport", "1"}, {{"ORB", "v"}}},
      {"-ORB",
       {"p", "-ORBcallbindunbind", "-ORBnorecursion"},
       {"p"},
       {{"ORBBINDUNBIND", "1"}, {"ORBNORECURSION", "0"}}},
      {"-OA",
       {"p", "-OAsynch", "0", "-OAnosynch", "-ORBid"},
       {"p", "-ORBid"},
       {{"OASYNCH", "0"}, {"OANOSYNCH", "1"}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::PrintToString(row.given));
    TAVPropertyList list;
    EXPECT_EQ(feed(list, row.given, row.prefix), row.left);
    EXPECT_EQ(contents(list), row.stored);
  }
}

TEST(PropertyList, EndsTheProcessWhenAValueIsMissing) {
  for (const std::string word : {"-ORBagentport", "-ORBfoo"}) {
    // The death test matches only standard error, so standard output is sent there as well.
    const auto start = [&] {
      ::dup2(STDERR_FILENO, STDOUT_FILENO);
      TAVPropertyList list;
      feed(list, {"p", word}, "-ORB");
    };
    EXPECT_EXIT(start(), testing::ExitedWithCode(1),
                "^Corvane:: " + word + " not followed by value\n$");
  }
}

TEST(PropertyList, FindsKeysInAnyCaseAndCopiesThemOnce) {
  TAVPropertyList list;
  list.replace_value("ORBagentport", "14000");
  EXPECT_STREQ(CORBA_String_var(list.property_value("orbAgentPort")), "14000");
  EXPECT_EQ(list.property_value("ORBagent"), nullptr);

  TAVPropertyList other;
  other.copy(list);
  EXPECT_EQ(other.number("ORBagentport", 0), 14000);
  // The key is in `other` already, and copying refuses it instead of replacing the value.
  EXPECT_THROW(other.copy(list), CORBA_BAD_PARAM);
}

}  // namespace
