#pragma once

#include <array>
#include <climits>
#include <vector>

#include "orblib/base/src/agent/login.h"
#include "orblib/base/src/agent/message.h"
#include "orblib/base/src/agent/provider.h"
#include "orblib/base/src/agent/silent_agents.h"
#include "orblib/base/src/agent/trigger_handler.h"
#include "orblib/base/src/agent/verify.h"
#include "orblib/base/src/collections/dictionary.h"
#include "orblib/base/src/collections/ordered_collection.h"

enum DSUserState : int {
  DS_UNCONNECTED = 0,
  DS_RECONNECTING = 1,
  /// An agent answered, but the client is not logged in.
  DS_CONNECTED = 2,
  DS_LOGGED_IN = 4,
};

/// The process's client of the location agents. It finds an agent, stays logged in, finds another
/// when that one falls silent, and then registers its providers and triggers again.
///
/// Nothing throws: operations give a `Status`. Each takes a reference on the record that it is
/// given, so a record that nobody else references dies with the call. Results are new, without a
/// reference, and the caller's.
///
/// No operation runs the process dispatcher, but each may call trigger handlers, and one of those
/// may shut the client down. So ask `instance` again in place of keeping the pointer.
class DSUser : public dpIOHandler, public DSVerify {
 public:
  using enum DSUserState;

  enum Status : int {
    kOk = 0,
    kNoAgent = -1000,
    /// The agent refused to list the others, or its client handler could not be reached.
    kAgentFailed = -999,
    kNotLoggedIn = -998,
    /// Another request is in flight.
    kBusy = -997,
    kAlreadyRegistered = -994,
    kNoSuchProvider = -993,
    kNoSuchTrigger = -992,
    kTimedOut = 3,
  };

  static constexpr int kDefaultPort = 14000;
  /// For how many seconds listings pass by an agent whose client handler fell silent, before they
  /// ask it again, unless `_silence_patience` says otherwise. The connected agent, and one that has
  /// answered, are asked again at once after a silence, and passed by only once they have been
  /// silent `base::SilentAgents::kMostSilences` times within that while.
  static constexpr long kSilencePatience = 60;
  /// A patience that outlasts any run.
  static constexpr long kWholeRun = LONG_MAX;

  static DSUser* _instance;
  /// Set for good by `shutdown`.
  static int _isShutdown;
  /// After how many seconds of silence the agent is asked whether it is alive.
  static int _keep_alive_timer;
  /// `kSilencePatience` at first. A program that makes its listings and ends sets `kWholeRun`, so
  /// that it waits once for each agent that stays silent, and at most twice for the connected agent
  /// and for one that answered before it fell silent, however long it runs and however they fall
  /// silent.
  static long _silence_patience;

  // Life

  /// The client, opened first if there is none and `create` is set; its `state` tells whether it
  /// found an agent. Null after `shutdown`.
  static DSUser* instance(int create = 1);
  /// Makes a client and blocks through up to five rounds of discovery and login. The strings go
  /// into the login record. The default port gives way to the ORB's setting and to BEACON_PORT.
  static DSUser* open(const char* loginName, const char* further, int port = kDefaultPort);
  static void shutdown();

  DSUser(const char* loginName, const char* further);
  ~DSUser() override;

  /// Takes leave of the agent and deletes the client, as soon as none of its operations runs.
  void close();

  DSUserState state() const { return _state; }
  /// Where the connected agent serves its clients.
  const DSAddr& agent_address() const { return _agent_address; }
  /// The port at which agents are sought.
  int agent_port() const { return _agent_port; }
  /// Whether an agent that another names is the connected one: at the port at which agents are
  /// sought, at the address that it gave or at the one that it answered from.
  bool is_connected_agent(const DSAddr& agent) const;
  /// Why the connected agent left a request unanswered, once it has: it refused it, or was silent.
  base::Unheard why_unanswered() const;

  // The session

  /// Tries discovery, login and the renewal of all registrations until one try gets through. Then
  /// starts the keep-alive timer, or without an agent the retry timer.
  void repeatConnect(int tries, int port);
  /// One discovery. Without an answer, nothing changes.
  void connect(int port);
  /// 1 when the client is logged in afterwards.
  int login();
  void reconnect();
  void switchAgent(int port);
  /// The hosts that discovery asks by name, as `TAVString`. Read once in the life of the process.
  static DSOrderedCltn* _getAgentList();

  // Providers

  /// One provider of the name, or null. `seconds` above 0 limits the wait.
  DSProvider* getProvider(DSName* name, int& status, long seconds = 0);
  /// Without an agent, the provider is kept and registered when one is found.
  int registerProvider(DSProvider* provider);
  int removeProvider(DSProvider* provider);
  /// Reports a provider that seems dead to the agent that holds it, without waiting.
  void markSuspect(const DSProvider& provider);

  // Triggers

  /// The handler must last until it is removed, and is called at once if a provider is up already.
  /// Without an agent, the trigger is kept and registered when one is found.
  int trigger(DSName* name, DSTriggerHandler& handler);
  /// A known handler is forgotten, and never called again, even when the agent cannot be told. The
  /// agent is told when the name's last handler goes; while another request is in flight, that
  /// handler is kept and -997 returned, so the caller may ask again.
  int removeTrigger(DSName* name, const DSTriggerHandler& handler);

  // Listings. Each gives null on failure, and also with status 0 when no set came back.

  /// The other agents. A sound agent sends only `DSAddr` elements.
  DSSet* allAgentAddresses(int& status);
  /// Only `DSName` elements, from the connected agent or from `all` agents that answer.
  DSSet* allNames(int& status, int all);
  /// The same with only `DSProvider` elements.
  DSSet* allProviders(DSName* name, int& status, int all);
  /// Each agent of which a listing could not be had, in the order in which the first could not. A
  /// listing of every agent that could not learn the others counts as not had from the connected
  /// agent.
  std::vector<base::AgentTally> unheard_agents() const { return _silent_agents.unheard(); }

  // For the dispatcher

  int inputReady(int fd) override;
  void timerExpired(long sec, long usec) override;

  /// Diagnostics on standard output, when "ORBagentDebug" asks for them.
  void error(const char* text) const;
  void syserror(const char* text) const;

 private:
  /// How often the client looks for an agent before it gives up.
  static constexpr int kTries = 5;

  enum class Wait { kIdle, kWaiting, kAnswered };
  /// Each kind of exchange has a round-trip estimator of its own.
  enum Traffic { kSession, kLookUp, kRemoval, kRegistration, kKindsOfTraffic };

  /// Keeps the client from being deleted until the end of the scope.
  class InUse {
   public:
    explicit InUse(DSUser& user) : _user(user) { ++_user._uses; }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;
    ~InUse();

   private:
    DSUser& _user;
  };

  struct Answer {
    /// The exchange's failure; else `refused` when the agent's own status is not 0; else 0.
    int status_or(int refused) const {
      return status == kOk && reply->status != DSReply::ST_OK ? refused : status;
    }

    int status;
    /// Set when the status is 0.
    base::Ref<DSReply> reply;
  };
  class Exchange;

  bool ended() const { return _isShutdown || _closed; }
  bool connected() const { return _state >= DS_CONNECTED; }
  /// Why a request that needs a login cannot start now, or 0.
  int refusal() const;
  /// Both give null, after a diagnostic, for a payload of another class.
  const DSProvider* provider_in(const DSReply& reply) const;
  DSSet* copy_set_in(const DSReply& reply) const;
  void complain(const char* text, const DSReply& reply) const;

  void open_socket();
  void close_socket();
  void start_timer(long seconds);
  void stop_timer();
  bool register_again();

  Answer ask(DSRequest::RequestType type, DSResource* payload, Traffic traffic, long seconds = 0);
  int sendAndWaitForReply(DSRequest* request, KSrtt& rtt, long seconds);

  bool next_datagram_is_from_agent();
  /// Each gives whether the message was served or answered the pending request; false when it
  /// was dropped.
  bool receive(DSMessage& message);
  bool receiveReq(DSRequest* request);
  bool receiveReply(DSReply* reply);
  /// Sends an answer and keeps it, in case the agent asks again. Gives the socket's status.
  int answer(DSReply::ReplyType type, const DSMessage& message);

  void triggerService(DSReply* notification);
  DSSet* handlers_of(const DSName& name) const;

  DSSet* _requestSets(int& status, const DSRequest& request, int all);
  DSSet* _requestAllSets(int& status, const DSRequest& request);
  /// Counts the listing as had from the agent or not. An agent that falls silent is asked again at
  /// once when `base::SilentAgents` allows it.
  DSSet* _requestSetRemote(int& status, const DSAddr& agent, const DSRequest& request);
  /// One try of the listing with the agent. On failure `_unheard` tells why: an agent counts as
  /// silent when it does not answer, or refuses the question, or the connection to its client
  /// handler is not made in time, or nothing comes on it in time.
  DSSet* ask_for_set(int& status, const DSAddr& agent, const DSRequest& request);
  DSAddr* _getClientHandlerAddr(int& status, const DSAddr& agent);

  DSUserState _state = DS_UNCONNECTED;
  DSAddr _agent_address{0};
  /// The host that the locate answer came from. An agent with several may also speak from there.
  unsigned int _agent_source = 0;
  int _agent_port = kDefaultPort;
  base::Ref<DSLogin> _login;
  KSudpstream _socket;
  std::array<KSrtt, kKindsOfTraffic> _estimators;
  bool _timer_armed = false;
  /// Set during discovery, login and the registrations that follow.
  bool _connecting = false;

  DSSet _providers;
  /// From each watched `DSName` to a `DSSet` of `DSTrigWrapper`.
  DSDictionary _triggers;

  Wait _wait = Wait::kIdle;
  base::Ref<DSRequest> _pending;
  base::Ref<DSReply> _last_reply;
  /// Tell a running exchange what its last dispatcher cycle did.
  bool _reconnected = false;
  bool _agent_spoke = false;

  /// In seconds of `base::agent_clock`.
  long _last_heard = 0;
  /// Whether the agent has refused a datagram since it was last heard; and whether the agent before
  /// it had, when the client turned to this one.
  bool _refused = false;
  bool _former_refused = false;
  /// None before the first message of a connection.
  std::optional<unsigned int> _last_number;
  base::Ref<DSReply> _last_answer;
  base::Ref<DSReply> _last_notification;

  /// The agents that listings pass by: to its end in a run of the tool, and for a while in a
  /// process that lives on. And what the listings could not have from each.
  base::SilentAgents _silent_agents;
  /// Why the last try of a listing failed, and whether the agent was silent.
  struct {
    base::Unheard why = base::Unheard::kNoAnswer;
    bool silent = false;
  } _unheard;

  int _uses = 0;
  bool _closed = false;
};
