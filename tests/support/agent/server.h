#pragma once

#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "orblib/base/src/agent/agent_message.h"
#include "orblib/base/src/agent/login.h"
#include "orblib/base/src/agent/message.h"
#include "orblib/base/src/net/tcp_stream.h"
#include "orblib/base/src/net/udp_stream.h"
#include "orblib/base/src/process/descriptor.h"
#include "orblib/dispatch/src/io_handler.h"
#include "tests/support/agent/registry.h"

namespace test_agent {

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;
  std::vector<std::string> peers;
  /// A further address to listen at, such as a broadcast address; empty for none.
  std::string also_at;
  /// The address that it gives those who seek an agent; empty for its own.
  std::string claimed;
};

/// A location agent, served by the process dispatcher. Look-ups and triggers reach across its
/// peers; listings are of its own providers, since clients ask every agent.
class Server : public dpIOHandler {
 public:
  /// Throws when it cannot have its ports.
  explicit Server(const Options& options);

  int inputReady(int fd) override;

  /// Carries out one command and gives the answer, which is one line.
  std::string obey(const std::string& line);

 private:
  /// An address and a port.
  using Endpoint = std::pair<unsigned int, int>;

  /// What agents say only to each other. Each carries a name.
  static constexpr auto kPeerFind = static_cast<DSAMessage::AgentMsgType>(100);
  static constexpr auto kPeerWatch = static_cast<DSAMessage::AgentMsgType>(101);
  static constexpr auto kRefused = static_cast<DSReply::StatusCode>(-99);
  /// A count of faults that outlasts any test.
  static constexpr int kForever = std::numeric_limits<int>::max();

  /// A client's look-up that the peers have yet to answer.
  struct Search {
    Endpoint client;
    base::Ref<DSRequest> request;
    std::size_t silent_peers;
  };

  /// Counts one use of a fault, if any is left.
  static bool spend(int& budget) { return budget > 0 && budget-- > 0; }

  void note(const std::string& event, const DSName* name = nullptr);
  /// Whether the question for the client handler that has just come is left unanswered.
  bool mutes_handler_question();
  void send(const Endpoint& to, const KSTransObject& message);
  void reply(const Endpoint& to, const DSRequest& request, DSReply::StatusCode status,
             DSResource* payload = nullptr);

  /// Answers for the client handler from another address, naming a handler of its own that
  /// lists what it forged.
  struct Impostor {
    unsigned int host;
    KSudpstream datagrams;
    KStcpstream listings;
    Registry registry;
  };

  void serve_datagram(KSudpstream& socket);
  void serve_listing(KStcpstream& listener, const Registry& registry);
  void answer_listing(std::unique_ptr<KStcpstream> client, const DSReply& reply);
  void trickle(KStcpstream& client, const DSReply& reply) const;
  void jam_handler();
  void start_impostor(const std::string& address, const std::string& forged);
  void on_agent_message(const Endpoint& from, const DSAMessage& message);
  void on_reply(const DSReply& reply);

  void on_request(const Endpoint& from, DSRequest& request);
  void on_login(const Endpoint& from, const DSRequest& request, DSLogin& login);
  void on_name_request(const Endpoint& from, DSRequest& request, DSName& name);
  void on_provider_request(const Endpoint& from, const DSRequest& request, DSProvider& provider);

  void find(const Endpoint& client, DSRequest& request, DSName& name);
  void on_peer_answer(const DSAReply& answer);

  void add(const Provider& provider, long owner);
  void announce_gone(const std::vector<Provider>& providers);
  void notify(const Endpoint& to, DSProvider& provider, DSReply::StatusCode status);
  void announce(DSProvider& provider, DSReply::StatusCode status, bool to_peers_too);

  /// Drops the provider's owner, with all that it registered, if its verify port is closed.
  void examine(const DSProvider& suspect);
  void drop_client(Endpoint client);

  DSAddr _address;
  DSAddr _claimed;
  std::set<Endpoint> _peers;
  KSudpstream _datagrams;
  KSudpstream _broadcasts;
  KStcpstream _listings;

  Registry _registry;
  std::map<Endpoint, base::Ref<DSLogin>> _clients;
  std::map<NameKey, std::set<Endpoint>> _watchers;
  /// By the number of the question to the peers.
  std::map<unsigned int, Search> _searches;
  std::map<std::string, int> _heard;
  std::map<std::string, std::string> _history;

  /// How many more datagrams it mistreats in each way.
  int _to_drop = 0;
  int _to_repeat = 0;
  int _to_garble = 0;
  /// How long it waits before each datagram that it sends, answering nothing meanwhile.
  int _late_milliseconds = 0;
  /// How many more requests for the other agents it refuses.
  int _to_refuse = 0;
  DSReply::StatusCode _login_status = DSReply::ST_OK;

  /// How many more questions for the client handler it leaves unanswered, after how many more
  /// answers.
  int _handler_questions_to_ignore = 0;
  int _handler_answers_first = 0;
  /// Once those are spent, a cycle of so many answers and then so many questions unanswered.
  int _flap_answered = 0;
  int _flap_ignored = 0;
  int _flap_position = 0;
  /// The address that it gives for the client handler, which listens only at the agent's own.
  unsigned int _handler_host;
  /// Faults of the client handler and of results, each until the agent ends.
  bool _listings_held = false;
  /// The connections of listings that it holds unanswered.
  std::vector<std::unique_ptr<KStcpstream>> _held;
  /// The pause between the pieces of a listing that it trickles; 0 sends it whole.
  int _trickle_milliseconds = 0;
  std::unique_ptr<Impostor> _impostor;
  /// The connections that fill the client handler's queue, never accepted.
  std::vector<base::Descriptor> _jam;
  /// How many more results it sends with a foreign version tag.
  int _to_misversion = 0;
  /// The event on whose hearing it raises `_halt_signal`, and how often it must have been heard.
  std::string _halt_event;
  int _halt_at = 0;
  int _halt_signal = 0;
};

}  // namespace test_agent
