// The commands on the agent's standard input. Each is a line, and gets one line for an answer:
// "ok", what was asked for, or "?".
//
//   add NAME TYPE HOST PORT [REFERENCE]      hold a provider of that service type
//   remove NAME TYPE HOST PORT [REFERENCE]   let it go
//   add-colliding N NAME TYPE HOST PORT      hold N providers, each named NAME and a text of 30
//                                            letters, whose names all share one hash
//   providers                                the name of each provider held
//   heard EVENT                              how often that was heard (see agent.h)
//   history EVENT                            the names heard with it, each once, oldest first
//   drop N                                   ignore the next N datagrams; 0 ends it
//   repeat N                                 send the next N datagrams twice
//   late MILLISECONDS                        wait that long before each datagram that it sends
//   garble N                                 send rubbish in place of the next N datagrams
//   refuse-agents N                          refuse the next N requests for the other agents
//   login-status N                           answer logins with that status
//   stop-listings                            refuse connections to the client handler
//   forget                                   no longer know any client
//   probe                                    ask every client whether it is alive
//   dismiss                                  tell every client to close
//   mute-handler [N [AFTER]]                 leave N questions for the client handler
//                                            unanswered, or all of them, after answering AFTER
//   flap-handler ANSWERED IGNORED            then answer so many questions for the client
//                                            handler, leave so many unanswered, and again
//   handler-claim ADDRESS                    say that the client handler is at ADDRESS, which
//                                            may be 0.0.0.0, though it listens at its own
//   hold-listings                            take each listing's request, and never answer it
//   trickle-listings MILLISECONDS            send each listing in pieces, with that pause between
//   jam-handler                              no longer accept connections to the client handler,
//                                            and fill its queue, so that the system drops further
//                                            attempts and their connects never complete
//   impostor ADDRESS NAME                    have a stranger at ADDRESS say first where the client
//                                            handler is, naming one of its own that lists NAME
//   foreign-version N                        give the next N results a foreign version tag
//   vanish-at EVENT N                        end at once, as SIGKILL does, when EVENT (see agent.h)
//                                            is heard for the N-th time, before serving it
//   freeze-at EVENT N                        stop then instead, as SIGSTOP does: its ports
//                                            stay open, and silent
#include <csignal>
#include <sstream>

#include "orblib/dispatch/src/dispatcher.h"
#include "tests/support/agent/server.h"
#include "tests/support/collisions.h"

namespace test_agent {
namespace {

Provider read_provider(std::istream& words) {
  std::string name, host, reference;
  int type = 0, port = 0;
  words >> name >> type >> host >> port;
  if (words && !(words >> reference)) words.clear();
  auto* const resource =
      reference.empty() ? nullptr : new DSName(reference.c_str(), DS_ARG_NAME, DS_SVC_OBJREF);
  return base::make_ref<DSProvider>(
      DSName(name.c_str(), DS_ARG_NAME, static_cast<DSServiceType>(type), resource),
      DSAddr(port, host.c_str()));
}

}  // namespace

std::string Server::obey(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  const auto ask_clients = [this](DSRequest::RequestType type) {
    for (const auto& client : _clients) send(client.first, DSRequest(type));
  };

  if (command == "providers") return _registry.summary();
  if (std::string event; command == "heard" && std::getline(words >> std::ws, event)) {
    return std::to_string(_heard[event]);
  }
  if (std::string event; command == "history" && words >> event) return _history[event];
  if (command == "add") {
    if (const Provider provider = read_provider(words); words) add(provider, Registry::kNoOwner);
  } else if (std::size_t count = 0; command == "add-colliding" && words >> count) {
    const Provider model = read_provider(words);
    for (std::size_t n = 0; words && n < count; ++n) {
      const std::string text = model->name.text() + test::colliding_text(n);
      const DSName name(text.c_str(), model->name.arg_type, model->name.service_type);
      add(base::make_ref<DSProvider>(name, model->address), Registry::kNoOwner);
    }
  } else if (command == "remove") {
    announce_gone(_registry.remove(*read_provider(words)));
  } else if (command == "drop") {
    words >> _to_drop;
  } else if (command == "repeat") {
    words >> _to_repeat;
  } else if (command == "late") {
    words >> _late_milliseconds;
  } else if (command == "garble") {
    words >> _to_garble;
  } else if (command == "refuse-agents") {
    words >> _to_refuse;
  } else if (int status = 0; command == "login-status" && words >> status) {
    _login_status = static_cast<DSReply::StatusCode>(status);
  } else if (command == "stop-listings" && _listings.is_open()) {
    dpDispatcher::instance()->unlink(_listings.fd());
    _listings.close();
  } else if (command == "forget") {
    _clients.clear();
  } else if (command == "probe") {
    ask_clients(DSRequest::REQ_ARE_YOU_ALIVE);
  } else if (command == "dismiss") {
    ask_clients(DSRequest::REQ_CLOSE);
  } else if (command == "mute-handler") {
    _handler_answers_first = 0;
    if (!(words >> _handler_questions_to_ignore)) {
      _handler_questions_to_ignore = kForever;
    } else if (words >> _handler_answers_first) {
      return "ok";
    }
    words.clear();
  } else if (command == "flap-handler" && words >> _flap_answered >> _flap_ignored) {
    _flap_position = 0;
  } else if (std::string address; command == "handler-claim" && words >> address) {
    _handler_host = DSAddr(0, address.c_str()).address();
  } else if (command == "hold-listings") {
    _listings_held = true;
  } else if (command == "trickle-listings") {
    words >> _trickle_milliseconds;
  } else if (command == "jam-handler" && _listings.is_open()) {
    jam_handler();
  } else if (std::string address, forged; command == "impostor" && words >> address >> forged) {
    start_impostor(address, forged);
  } else if (command == "foreign-version") {
    words >> _to_misversion;
  } else if (command == "vanish-at" || command == "freeze-at") {
    words >> _halt_event >> _halt_at;
    _halt_signal = command == "vanish-at" ? SIGKILL : SIGSTOP;
  } else {
    return "?";
  }
  return words ? "ok" : "?";
}

}  // namespace test_agent
