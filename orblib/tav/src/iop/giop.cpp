#include "orblib/tav/src/iop/giop.h"

#include <cstring>

#include "orblib/CORBA/src/cdr/out_buffer.h"

namespace GIOP {
namespace {

constexpr MessageHeader kOwnHeader;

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

}  // namespace

bool MessageHeader::is_supported() const {
  return std::memcmp(magic, kOwnHeader.magic, sizeof magic) == 0 &&
         GIOP_version.major == kOwnHeader.GIOP_version.major &&
         GIOP_version.minor == kOwnHeader.GIOP_version.minor;
}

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

TAVistream& operator>>(TAVistream& in, RequestHeader& header) {
  in >> header.service_context >> header.request_id >> header.response_expected;
  in >> header.object_key >> header.operation;
  if (!header.operation.in()) header.operation = CORBA_String_var();
  header.operation_name = header.operation;
  return in >> header.requesting_principal;
}

}  // namespace GIOP
