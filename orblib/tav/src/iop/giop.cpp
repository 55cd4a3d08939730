#include "orblib/tav/src/iop/giop.h"

#include <type_traits>

#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/cdr/out_buffer.h"

namespace GIOP {
namespace {

template <class Out>
void write_octets(Out& out, const CORBA_OctetSequence* octets) {
  const CORBA::ULong length = octets ? octets->length() : 0;
  out << length;
  if (length > 0) out.put(octets->data(), length);
}

// Each writer is written once, and made both for any stream and for the CDR encoder, whose
// operations are then inline.

template <class Out>
void write_message_header_to(Out& out, MsgType type) {
  MessageHeader header;
  header.message_type = static_cast<CORBA::Octet>(type);
  out.put(reinterpret_cast<const char*>(&header), kHeaderSize);
}

template <class Out>
void write_request_header(Out& out, const RequestHeader& header) {
  out << header.service_context.length();
  for (const IOP::ServiceContext& context : header.service_context) out << context;
  out << header.request_id;
  out << header.response_expected;
  write_octets(out, header.object_key.get());
  out << header.operation_name;
  write_octets(out, header.requesting_principal.get());
}

/// Converts to whatever a member of a structure is, for counting the members. It is only named in
/// braces that are never evaluated, so it needs no body.
struct AnyMember {
  template <class T>
  operator T() const;
};

/// The number of members of an aggregate: the most initialisers that its braces take.
template <class T, class... Members>
constexpr std::size_t member_count() {
  if constexpr (requires { T{Members{}..., AnyMember{}}; }) {
    return member_count<T, Members..., AnyMember>();
  } else {
    return sizeof...(Members);
  }
}

/// Reads the contexts of a request as their stream operator does. Most requests carry none.
void read_contexts(CORBA_MarshalInBuffer& in, IOP::ServiceContextList& contexts) {
  const CORBA::ULong count = in.read_count(idl::smallest_wire_size<IOP::ServiceContext>());
  if (count > contexts.maximum()) IOP::ServiceContextList(count).swap(contexts);
  contexts.length(count);
  for (IOP::ServiceContext& context : contexts) in >> context;
}

/// Reads into the sequence held, which an empty holder is first given.
void read_octets(CORBA_MarshalInBuffer& in, CORBA_OctetSequence_var& holder) {
  if (!holder.get()) holder = new CORBA_OctetSequence;
  in.read_octets(*holder);
}

}  // namespace

void write_message_header(TAVostream& out, MsgType type) { write_message_header_to(out, type); }

void write_message_header(CORBA_MarshalOutBuffer& out, MsgType type) {
  write_message_header_to(out, type);
}

TAVostream& operator<<(TAVostream& out, const MessageHeader& header) {
  out.put(header.magic, sizeof header.magic);
  return out << header.GIOP_version.major << header.GIOP_version.minor << header.byte_order
             << header.message_type << header.message_size;
}

TAVostream& operator<<(TAVostream& out, const RequestHeader& header) {
  write_request_header(out, header);
  return out;
}

CORBA_MarshalOutBuffer& operator<<(CORBA_MarshalOutBuffer& out, const RequestHeader& header) {
  write_request_header(out, header);
  return out;
}

// The direct reader and writer of a reply header below take the fields of its list, in its order,
// as the operators of any stream do through the list.
static_assert(std::is_same_v<ReplyHeader::_fields,
                             idl::Fields<&ReplyHeader::service_context, &ReplyHeader::request_id,
                                         &ReplyHeader::reply_status>>,
              "the direct reader and writer of a reply header must take the fields of its list");

CORBA_MarshalOutBuffer& operator<<(CORBA_MarshalOutBuffer& out, const ReplyHeader& header) {
  out << header.service_context.length();
  for (const IOP::ServiceContext& context : header.service_context) out << context;
  out << header.request_id;
  out << static_cast<CORBA::ULong>(header.reply_status);
  return out;
}

// The writer above and both readers below take each member of a request header: the name that is
// written is read into the string that holds it.
static_assert(member_count<RequestHeader>() == 7,
              "the writer and both readers of a request header must take each of its members");

TAVistream& operator>>(TAVistream& in, RequestHeader& header) {
  in >> header.service_context >> header.request_id >> header.response_expected;
  in >> header.object_key >> header.operation;
  if (!header.operation.in()) header.operation = CORBA_String_var();
  header.operation_name = header.operation;
  return in >> header.requesting_principal;
}

CORBA_MarshalInBuffer& operator>>(CORBA_MarshalInBuffer& in, RequestHeader& header) {
  read_contexts(in, header.service_context);
  header.request_id = in.read_number<CORBA::ULong>();
  header.response_expected = in.read_number<CORBA::Boolean>();
  read_octets(in, header.object_key);
  in.read_string(header.operation);
  if (!header.operation.in()) header.operation = CORBA_String_var();
  header.operation_name = header.operation;
  read_octets(in, header.requesting_principal);
  return in;
}

CORBA_MarshalInBuffer& operator>>(CORBA_MarshalInBuffer& in, ReplyHeader& header) {
  read_contexts(in, header.service_context);
  header.request_id = in.read_number<CORBA::ULong>();
  const auto status = in.read_number<CORBA::ULong>();
  if (status > static_cast<CORBA::ULong>(last_enumerator(ReplyStatusType{}))) {
    throw CORBA_BAD_PARAM();
  }
  header.reply_status = static_cast<ReplyStatusType>(status);
  return in;
}

}  // namespace GIOP
