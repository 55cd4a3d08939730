#include "orblib/base/src/agent/agent_message.h"

#include <ctime>

#include "orblib/base/src/agent/fields.h"

const KSTypeInfo& DSAMessage::class_info = *desc();
const KSTypeInfo* DSAMessage::desc() {
  return base::describe<DSAMessage, DSResource>("DSAMessage");
}

unsigned int DSAMessage::_seq_num = static_cast<unsigned int>(std::time(nullptr));

DSAMessage::DSAMessage(AgentMsgType kind, DSResource* carried, void* cookie, int length)
    : version(base::kAgentProtocolVersion),
      type(kind),
      number(_seq_num++),
      object(carried),
      data(base::make_message_data(cookie, length)) {}

DSAMessage::DSAMessage(KSistream& in) : DSResource(in), version(in) {
  if (!base::accept_version(version, in)) return;
  type = base::read_word<AgentMsgType>(in);
  in >> number;
  object = in.read_counted_or_null<DSResource>();
  data = base::read_message_data(in);
}

void DSAMessage::write(KSostream& out) const {
  out << version << type << number << object.get();
  base::write_message_data(out, data);
}

void DSAMessage::prettyPrint(KSostream& out) const {
  base::print_message_head(out, version, type, number);
  if (object) object->prettyPrint(out << "Msg Object\n");
}

int DSAMessage::compare(const KSObject& other) const {
  const auto* that = base::object_cast<DSAMessage>(&other);
  if (!that) return base::kOtherClass;
  if (const int order = version.compare(that->version)) return order;
  return base::difference(number, that->number);
}

const KSTypeInfo& DSAReply::class_info = *desc();
const KSTypeInfo* DSAReply::desc() { return base::describe<DSAReply, DSAMessage>("DSAReply"); }

DSAReply::DSAReply(AgentReplyType kind, const DSAMessage& message, AgentStatusCode outcome,
                   DSResource* carried)
    : DSAMessage(AMSG_REPLY, carried, base::cookie_of(message.data),
                 static_cast<int>(message.data.size())),
      reply_type(kind),
      request_number(message.number),
      status(outcome) {}

DSAReply::DSAReply(KSistream& in)
    : DSAMessage(in),
      reply_type(base::read_word<AgentReplyType>(in)),
      request_number(base::read_word<unsigned int>(in)),
      status(base::read_word<AgentStatusCode>(in)) {}

void DSAReply::write(KSostream& out) const {
  DSAMessage::write(out);
  out << reply_type << request_number << status;
}

void DSAReply::prettyPrint(KSostream& out) const {
  DSAMessage::prettyPrint(out);
  base::print_reply_fields(out, reply_type, request_number, status);
}
