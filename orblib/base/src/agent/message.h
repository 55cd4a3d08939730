// What a logged-in client and its agent say to each other.
#pragma once

#include <string>

#include "orblib/base/src/object/strings.h"

/// What requests and replies begin with. A message read with a foreign version tag has type 0,
/// number 0 and no data. The type of a message from a peer need not agree with its class.
class DSMessage : public DSResource {
 public:
  enum MsgType : int { MSG_REQUEST = 1, MSG_REPLY = 2 };

  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new DSMessage(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  /// The number of the next message that is built. It starts at the time of day, in seconds.
  static unsigned int _seq_num;

  /// The cookie is a 32-bit value, never followed as a pointer. A length of 0 stands for 4.
  DSMessage(MsgType kind, void* cookie, int length);
  explicit DSMessage(KSistream& in);

  void write(KSostream& out) const override;
  void prettyPrint(KSostream& out) const override;
  unsigned int hash() const override { return number; }
  int compare(const KSObject& other) const override;

  KSString version;
  MsgType type{};
  unsigned int number = 0;
  /// Opaque bytes that begin with the sender's cookie, which an answer copies back.
  std::string data;
};

class DSRequest : public DSMessage {
 public:
  enum RequestType : int {
    REQ_LOGIN = 0,
    REQ_ARE_YOU_ALIVE = 2,
    REQ_GET_PROVIDER = 3,
    REQ_REG_TRIGGER = 4,
    REQ_REG_PROVIDER = 5,
    REQ_UNREG_PROVIDER = 6,
    REQ_UNREG_TRIGGER = 7,
    REQ_ALL_AGENTS = 8,
    REQ_ALL_PROVIDERS = 9,
    REQ_CLOSE = 10,
    REQ_ALL_NAMES = 11,
  };

  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new DSRequest(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  /// Takes a reference on `carried`.
  explicit DSRequest(RequestType kind, DSResource* carried = nullptr, void* cookie = nullptr);
  explicit DSRequest(KSistream& in);

  void write(KSostream& out) const override;
  void prettyPrint(KSostream& out) const override;
  unsigned int hash() const override;
  int compare(const KSObject& other) const override;

  RequestType request_type;
  base::Ref<DSResource> payload;
};

class DSReply : public DSMessage {
 public:
  enum ReplyType : int {
    REP_ACK = 1,
    REP_RESULT = 2,
    REP_ALIVE = 4,
    REP_TRIGGER = 6,
    REP_CLOSED = 12,
  };
  enum StatusCode : int {
    ST_OK = 0,
    ST_PROVIDER_DOWN = -95,
    ST_CLIENT_UNKNOWN = -97,
    /// As good as `ST_OK` in the answer to a login.
    kAlreadyLoggedIn = -98,
    ST_VERSION_MISMATCH = -100,
  };

  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new DSReply(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  /// Takes the number, cookie and data length of `request`, and a reference on `carried`.
  DSReply(ReplyType kind, const DSMessage& request, StatusCode outcome = ST_OK,
          DSResource* carried = nullptr);
  explicit DSReply(KSistream& in);

  void write(KSostream& out) const override;
  void prettyPrint(KSostream& out) const override;
  int compare(const KSObject& other) const override;

  ReplyType reply_type;
  unsigned int request_number;
  StatusCode status;
  base::Ref<DSResource> payload;
};
