// What the agent client, the locator and the location service make of an agent's answers. The input
// is the settings, a choice of task, and then one part for each answer: a frame without its length.
#include <string>

#include "fuzz/support/exercises.h"
#include "fuzz/support/network.h"
#include "fuzz/support/sink.h"
#include "fuzz/support/target.h"
#include "orblib/base/src/agent/agent_message.h"
#include "orblib/base/src/agent/user.h"
#include "orblib/base/src/streams/big_endian.h"
#include "tests/support/probe/serving.h"

namespace {

constexpr int kHandlerPort = 14001;
/// In a part, stands for the number of the request that it answers.
constexpr std::string_view kRequestNumber = "REQ#";

std::string word(unsigned int value) {
  std::string bytes(sizeof value, '\0');
  base::store_big_endian(bytes.data(), value);
  return bytes;
}

std::string frame(std::string_view body) { return word(body.size() + sizeof(int)).append(body); }

/// Answers with the parts of the input; soundly for an empty part, and when there are no more.
class Agent : public fuzz::Peer {
 public:
  explicit Agent(fuzz::Input parts) : _parts(parts) {}

  std::optional<std::string> answer(std::string_view datagram) override {
    const auto message = fuzz::decoded(datagram.substr(sizeof(int)));
    if (const auto* request = base::object_cast<DSRequest>(message.get())) {
      const DSReply sound(DSReply::REP_RESULT, *request);
      // The wrong answer to a login is meant to end the process.
      if (request->request_type == DSRequest::REQ_LOGIN) return frame(fuzz::encoded(sound));
      return next_part(request->number, sound);
    }
    const auto* question = base::object_cast<DSAMessage>(message.get());
    if (!question || question->type == DSAMessage::AMSG_SUSPECT_PROVIDER) return std::nullopt;
    return next_part(question->number, DSAReply(DSAReply::AREP_LOCATED, *question, DSAReply::AST_OK,
                                                new DSAddr(kHandlerPort, "127.0.0.1")));
  }

  std::optional<std::string> accept(int port) override {
    if (port != kHandlerPort) return std::nullopt;
    return frame(_parts.part());
  }

 private:
  std::string next_part(unsigned int number, const KSTransObject& sound) {
    std::string body(_parts.part());
    if (const auto at = body.find(kRequestNumber); at != body.npos) {
      body.replace(at, kRequestNumber.size(), word(number));
    }
    return frame(body.empty() ? fuzz::encoded(sound) : body);
  }

  fuzz::Input _parts;
};

struct Watcher : DSTriggerHandler {
  void trigger(const DSProvider& provider) override { fuzz::exercise(provider); }
  void lostProvider(const DSProvider& provider) override { fuzz::exercise(provider); }
};

DSUser& user() { return *DSUser::instance(1); }

DSName* name() { return new DSName("IDL:Sink:1.0", DS_ARG_NAME, DS_SVC_PROVIDER); }

void exercise_result(DSResource* result) {
  if (const base::Ref<DSResource> held{result}) fuzz::exercise(*held);
}

void look_up() {
  int status = 0;
  exercise_result(user().getProvider(name(), status));
}

void list() {
  int status = 0;
  exercise_result(user().allNames(status, /*all=*/true));
  exercise_result(user().allProviders(name(), status, /*all=*/false));
}

void watch_and_advertise() {
  Watcher watcher;
  const auto provider = base::make_ref<DSProvider>(*base::Ref(name()), DSAddr(1000));
  user().trigger(name(), watcher);
  user().registerProvider(provider.get());
  user().removeProvider(provider.get());
  user().removeTrigger(name(), watcher);
}

void bind_by_name() { const fuzz::Sink_var sink = fuzz::Sink::_bind("sink"); }

ObjLocation::Agent_var location_service() {
  return ObjLocation::Agent::_narrow(
      CORBA_Object_var(probe::orb().resolve_initial_references("LocationService")));
}

void describe_objects() {
  const ObjLocation::DescSeqSeq_var all = location_service()->all_available_descs();
}

void list_agents() {
  const ObjLocation::HostnameSeq_var all = location_service()->all_agent_locations();
}

struct Subscriber : _sk_ObjLocation::_sk_TriggerHandler {
  void impl_is_ready(const ObjLocation::Desc&) override {}
  void impl_is_down(const ObjLocation::Desc&) override {}
};

void subscribe() {
  const ObjLocation::TriggerHandler_var subscriber = new Subscriber;
  const ObjLocation::TriggerDesc desc{"IDL:Sink:1.0", "", ""};
  // Each takes effect in the next cycle.
  for (const auto step : {&ObjLocation::Agent::reg_trigger, &ObjLocation::Agent::unreg_trigger}) {
    (location_service().in()->*step)(desc, subscriber);
    dpDispatcher::instance()->dispatch();
  }
}

constexpr void (*kTasks[])() = {
    look_up, list, watch_and_advertise, bind_by_name, list_agents, describe_objects, subscribe};

}  // namespace

void fuzz::set_up() { probe::start_adapter({"-ORBagent", "1"}); }

void fuzz::run(Input input) {
  choose_settings(input);
  const auto task = kTasks[input.choice(std::size(kTasks))];
  DSMessage::_seq_num = DSAMessage::_seq_num = 0;
  const Agent agent(input);
  attempt(task);
  if (DSUser* const client = DSUser::instance(0)) client->close();
}
