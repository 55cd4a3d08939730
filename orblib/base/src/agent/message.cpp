#include "orblib/base/src/agent/message.h"

#include <ctime>

#include "orblib/base/src/agent/fields.h"

namespace {

void print_payload(KSostream& out, const base::Ref<DSResource>& payload) {
  if (payload) {
    payload->prettyPrint(out);
  } else {
    out << "(nil)";
  }
}

}  // namespace

const KSTypeInfo& DSMessage::class_info = *desc();
const KSTypeInfo* DSMessage::desc() { return base::describe<DSMessage, DSResource>("DSMessage"); }

unsigned int DSMessage::_seq_num = static_cast<unsigned int>(std::time(nullptr));

DSMessage::DSMessage(MsgType kind, void* cookie, int length)
    : version(base::kAgentProtocolVersion),
      type(kind),
      number(_seq_num++),
      data(base::make_message_data(cookie, length)) {}

DSMessage::DSMessage(KSistream& in) : DSResource(in), version(in) {
  if (!base::accept_version(version, in)) return;
  type = base::read_word<MsgType>(in);
  in >> number;
  data = base::read_message_data(in);
}

void DSMessage::write(KSostream& out) const {
  out << version << type << number;
  base::write_message_data(out, data);
}

void DSMessage::prettyPrint(KSostream& out) const {
  base::print_message_head(out, version, type, number);
}

int DSMessage::compare(const KSObject& other) const {
  const auto* that = base::object_cast<DSMessage>(&other);
  if (!that) return base::kOtherClass;
  if (const int order = version.compare(that->version)) return order;
  return base::difference(type, that->type);
}

const KSTypeInfo& DSRequest::class_info = *desc();
const KSTypeInfo* DSRequest::desc() { return base::describe<DSRequest, DSMessage>("DSRequest"); }

DSRequest::DSRequest(RequestType kind, DSResource* carried, void* cookie)
    : DSMessage(MSG_REQUEST, cookie, 0), request_type(kind), payload(carried) {}

DSRequest::DSRequest(KSistream& in)
    : DSMessage(in),
      request_type(base::read_word<RequestType>(in)),
      payload(in.read_counted_or_null<DSResource>()) {}

void DSRequest::write(KSostream& out) const {
  DSMessage::write(out);
  out << request_type << payload.get();
}

void DSRequest::prettyPrint(KSostream& out) const {
  DSMessage::prettyPrint(out);
  out << "Request Type:" << request_type << endl;
  print_payload(out << "Request:", payload);
}

unsigned int DSRequest::hash() const { return payload ? number ^ payload->hash() : number; }

int DSRequest::compare(const KSObject& other) const {
  const auto* that = base::object_cast<DSRequest>(&other);
  if (!that) return base::kOtherClass;
  if (const int order = DSMessage::compare(other)) return order;
  if (const int order = base::difference(request_type, that->request_type)) return order;
  return base::compare_optional(payload, that->payload, 1);
}

const KSTypeInfo& DSReply::class_info = *desc();
const KSTypeInfo* DSReply::desc() { return base::describe<DSReply, DSMessage>("DSReply"); }

DSReply::DSReply(ReplyType kind, const DSMessage& request, StatusCode outcome, DSResource* carried)
    : DSMessage(MSG_REPLY, base::cookie_of(request.data), static_cast<int>(request.data.size())),
      reply_type(kind),
      request_number(request.number),
      status(outcome),
      payload(carried) {}

DSReply::DSReply(KSistream& in)
    : DSMessage(in),
      reply_type(base::read_word<ReplyType>(in)),
      request_number(base::read_word<unsigned int>(in)),
      status(base::read_word<StatusCode>(in)),
      payload(in.read_counted_or_null<DSResource>()) {}

void DSReply::write(KSostream& out) const {
  DSMessage::write(out);
  out << reply_type << request_number << status << payload.get();
}

void DSReply::prettyPrint(KSostream& out) const {
  DSMessage::prettyPrint(out);
  base::print_reply_fields(out, reply_type, request_number, status);
  print_payload(out << "Reply:", payload);
}

int DSReply::compare(const KSObject& other) const {
  const auto* that = base::object_cast<DSReply>(&other);
  if (!that) return base::kOtherClass;
  if (const int order = DSMessage::compare(other)) return order;
  if (const int order = base::difference(reply_type, that->reply_type)) return order;
  if (const int order = base::difference(request_number, that->request_number)) return order;
  if (const int order = base::difference(status, that->status)) return order;
  return base::compare_optional(payload, that->payload, 1);
}
