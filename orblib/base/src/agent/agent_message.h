// What anyone may say to an agent without logging in, and its answer.
#pragma once

#include <string>

#include "orblib/base/src/object/strings.h"

/// Version tag, cookie and data are as in `DSMessage`.
class DSAMessage : public DSResource {
 public:
  enum AgentMsgType : int {
    AMSG_REPLY = 5,
    AMSG_LOCATE_AGENT = 6,
    AMSG_SUSPECT_PROVIDER = 7,
    AMSG_CLIENT_HANDLER = 9,
  };

  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new DSAMessage(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  /// The number of the next message that is built. It starts at the time of day, in seconds.
  static unsigned int _seq_num;

  /// Takes a reference on `carried`.
  explicit DSAMessage(AgentMsgType kind, DSResource* carried = nullptr, void* cookie = nullptr,
                      int length = 0);
  explicit DSAMessage(KSistream& in);

  void write(KSostream& out) const override;
  void prettyPrint(KSostream& out) const override;
  unsigned int hash() const override { return number; }
  int compare(const KSObject& other) const override;

  KSString version;
  AgentMsgType type{};
  unsigned int number = 0;
  base::Ref<DSResource> object;
  std::string data;
};

class DSAReply : public DSAMessage {
 public:
  enum AgentReplyType : int { AREP_LOCATED = 5 };
  enum AgentStatusCode : int { AST_OK = 0 };

  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new DSAReply(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  /// Takes the number, cookie and data length of `message`, and a reference on `carried`.
  DSAReply(AgentReplyType kind, const DSAMessage& message, AgentStatusCode outcome,
           DSResource* carried);
  explicit DSAReply(KSistream& in);

  void write(KSostream& out) const override;
  void prettyPrint(KSostream& out) const override;

  AgentReplyType reply_type;
  unsigned int request_number;
  AgentStatusCode status;
};
