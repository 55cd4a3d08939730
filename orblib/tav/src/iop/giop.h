// The GIOP module: the headers of the messages of GIOP 1.0. Alignment inside a message counts from
// the first byte of its message header.
#pragma once

#include <cstddef>
#include <cstring>

#include "orblib/tav/src/iop/iop.h"

class CORBA_MarshalInBuffer;
class CORBA_MarshalOutBuffer;

namespace GIOP {

enum MsgType : CORBA::ULong {
  Request,
  Reply,
  CancelRequest,
  LocateRequest,
  LocateReply,
  CloseConnection,
  MessageError,
};

enum ReplyStatusType : CORBA::ULong {
  NO_EXCEPTION,
  USER_EXCEPTION,
  SYSTEM_EXCEPTION,
  LOCATION_FORWARD,
};
constexpr ReplyStatusType last_enumerator(ReplyStatusType) { return LOCATION_FORWARD; }

enum LocateStatusType : CORBA::ULong { UNKNOWN_OBJECT, OBJECT_HERE, OBJECT_FORWARD };
constexpr LocateStatusType last_enumerator(LocateStatusType) { return OBJECT_FORWARD; }

struct Version {
  CORBA::Octet major = 1;
  CORBA::Octet minor = 0;
};

/// The first twelve bytes of every message, laid out as on the wire.
struct MessageHeader {
  char magic[4] = {'G', 'I', 'O', 'P'};
  Version GIOP_version;
  CORBA::Boolean byte_order = CORBA::ByteOrder;
  CORBA::Octet message_type = Request;

  /// The number of bytes after the header.
  CORBA::ULong message_size = 0;

  /// Whether the magic is "GIOP" and the version 1.0. Asked of every message, several times.
  bool is_supported() const {
    constexpr Version kOwnVersion;
    return std::memcmp(magic, "GIOP", sizeof magic) == 0 &&
           GIOP_version.major == kOwnVersion.major && GIOP_version.minor == kOwnVersion.minor;
  }
};

inline constexpr std::size_t kHeaderSize = 12;
static_assert(sizeof(MessageHeader) == kHeaderSize);

struct RequestHeader {
  IOP::ServiceContextList service_context;
  CORBA::ULong request_id = 0;
  CORBA::Boolean response_expected = false;
  CORBA_OctetSequence_var object_key;

  /// Holds the name of a header that was read.
  CORBA_String_var operation;

  /// The name that is written. Not owned: the caller's string, or `operation`'s after a read.
  const char* operation_name = nullptr;

  CORBA_OctetSequence_var requesting_principal{new CORBA_OctetSequence};
};

struct ReplyHeader {
  IOP::ServiceContextList service_context;
  CORBA::ULong request_id = 0;
  ReplyStatusType reply_status = NO_EXCEPTION;
  using _fields = idl::Fields<&ReplyHeader::service_context, &ReplyHeader::request_id,
                              &ReplyHeader::reply_status>;
};

struct LocateRequestHeader {
  CORBA::ULong request_id = 0;
  CORBA_OctetSequence object_key;
  using _fields = idl::Fields<&LocateRequestHeader::request_id, &LocateRequestHeader::object_key>;
};

struct LocateReplyHeader {
  CORBA::ULong request_id = 0;
  LocateStatusType locate_status = UNKNOWN_OBJECT;
  using _fields = idl::Fields<&LocateReplyHeader::request_id, &LocateReplyHeader::locate_status>;
};

/// Begins a message in host order. Its size is 0 until the connection sends it.
void write_message_header(TAVostream& out, MsgType type);
/// The same on the CDR encoder, quicker.
void write_message_header(CORBA_MarshalOutBuffer& out, MsgType type);

TAVostream& operator<<(TAVostream& out, const MessageHeader& header);

/// An empty key or principal holder is written as an empty sequence.
TAVostream& operator<<(TAVostream& out, const RequestHeader& header);
CORBA_MarshalOutBuffer& operator<<(CORBA_MarshalOutBuffer& out, const RequestHeader& header);

/// The same bytes as the operator of its fields, into a message's buffer, which a server does for
/// every reply: without a virtual call for each field.
CORBA_MarshalOutBuffer& operator<<(CORBA_MarshalOutBuffer& out, const ReplyHeader& header);

/// `operation_name` is never null afterwards, even when the peer sent a null string.
TAVistream& operator>>(TAVistream& in, RequestHeader& header);

/// The same from a message's buffer, which a server does for every request: its fields are read
/// without a virtual call each.
CORBA_MarshalInBuffer& operator>>(CORBA_MarshalInBuffer& in, RequestHeader& header);

/// The same bytes and failures as the operator of its fields, from a message's buffer, which a
/// client does for every reply. A status past the last raises CORBA_BAD_PARAM.
CORBA_MarshalInBuffer& operator>>(CORBA_MarshalInBuffer& in, ReplyHeader& header);

}  // namespace GIOP
