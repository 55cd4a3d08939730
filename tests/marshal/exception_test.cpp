#include "orblib/CORBA/src/exceptions/environment.h"
#include "tests/marshal/samples.h"

namespace sample {
namespace {

using Description = CORBA_Exception::Description;

class Fail : public idl::UserException<Fail> {
 public:
  static const Description _description;
  Colour reason{};
  CORBA_String_var detail;
  using _members = idl::Fields<&Fail::reason, &Fail::detail>;
  static constexpr const char* _member_names[] = {"reason", "detail"};
};
const Description Fail::_description = describe("Sample::Fail", "IDL:S/Fail:1.0");

class Nested : public idl::UserException<Nested> {
 public:
  static const Description _description;
};
const Description Nested::_description = describe("CORBA::Outer::Nested", "IDL:Nested:1.0");

/// The big-endian wire form of `repository_id` with minor code 5 and COMPLETED_MAYBE.
test::Bytes wire_form(const std::string& repository_id) {
  test::Bytes bytes = hex("00000000") + test::bytes_of(repository_id) + hex("00");
  bytes[3] = repository_id.size() + 1;
  bytes.resize((bytes.size() + 3) / 4 * 4);
  return bytes + hex("00000005 00000002");
}

CORBA_Exception_var read_exception(TAVistream&& in) {
  CORBA_Exception_var exception;
  in >> exception.out();
  return exception;
}

template <class Class>
void expect_recreated(const std::string& name) {
  SCOPED_TRACE(name);
  const auto exception = read_exception(Input(wire_form("IDL:omg.org/CORBA/" + name + ":1.0")));
  EXPECT_EQ(exception->_name(), "CORBA::" + name);
  EXPECT_EQ(exception->_desc()->factory, &Class::_factory);
  EXPECT_EQ(Class::_narrow(exception), exception.get());
  EXPECT_EQ(CORBA_SystemException::_narrow(exception), exception.get());
  EXPECT_EQ(CORBA_UserException::_narrow(exception), nullptr);
  try {
    CORBA_Exception_var(exception)->_throw();
    ADD_FAILURE() << "nothing thrown";
  } catch (const Class& thrown) {
    EXPECT_EQ(thrown.minor, 5U);
    EXPECT_EQ(thrown.completed, CORBA::COMPLETED_MAYBE);
  }
}

TEST(Exceptions, EveryStandardOneIsRecreatedFromItsWireForm) {
#define EXPECT_RECREATED(Class, Name) expect_recreated<Class>(#Name);
  TAV_SYSTEM_EXCEPTIONS(EXPECT_RECREATED)
#undef EXPECT_RECREATED
  EXPECT_EQ(cdr_of(CORBA_UNKNOWN(7, CORBA::COMPLETED_NO)),
            hex("1e000000 'IDL:omg.org/CORBA/UNKNOWN:1.0' 00 2020 07000000 01000000"));
  CORBA_MARSHAL sibling;
  EXPECT_EQ(CORBA_BAD_PARAM::_narrow(&sibling), nullptr);
  EXPECT_EQ(CORBA_BAD_PARAM::_narrow(nullptr), nullptr);
}

TEST(Exceptions, UnregisteredAndAbstractOnesBecomeUnknown) {
  for (const char* id :
       {"IDL:Stranger:1.0", "IDL:omg.org/CORBA/Exception:1.0",
        "IDL:omg.org/CORBA/SystemException:1.0", "IDL:omg.org/CORBA/UserException:1.0"}) {
    const test::Bytes bytes = wire_form(id);
    Input in(bytes);
    CORBA_Exception_var exception;
    in >> exception.out();
    const CORBA_UNKNOWN* unknown = CORBA_UNKNOWN::_narrow(exception);
    ASSERT_NE(unknown, nullptr) << id;
    EXPECT_EQ(unknown->minor, 0U);
    EXPECT_EQ(unknown->completed, CORBA::COMPLETED_NO);
    EXPECT_GE(in.remaining(), 8U);
  }
}

TEST(Exceptions, ACutBodyLeavesNoException) {
  test::Bytes bytes = wire_form("IDL:omg.org/CORBA/TRANSIENT:1.0");
  bytes.pop_back();
  Input in(bytes);
  CORBA_Exception* exception = nullptr;
  EXPECT_THROW(in >> exception, CORBA_MARSHAL);
  EXPECT_EQ(exception, nullptr);
}

TEST(Exceptions, TheFirstDescriptionOfAnIdStays) {
  const Description first("First", "IDL:Twice:1.0", nullptr, &CORBA_UserException::_description);
  {
    const Description second("Second", "IDL:Twice:1.0", nullptr, nullptr);
    EXPECT_EQ(Description::desc("IDL:Twice:1.0"), &first);
  }
  EXPECT_EQ(Description::desc("IDL:Twice:1.0"), nullptr);
  EXPECT_TRUE(first.can_cast(CORBA_Exception::_description));
  EXPECT_FALSE(CORBA_Exception::_description.can_cast(first));
}

TEST(Exceptions, UserExceptionsCarryTheirMembers) {
  const auto exception =
      read_exception(Input("0000000f 'IDL:S/Fail:1.0' 00 00 00000001 00000003 'no' 00"));
  EXPECT_THROW(exception->_throw(), Fail);
  EXPECT_EQ(cdr_of(*exception), hex("0f000000 'IDL:S/Fail:1.0' 00 20 01000000 03000000 'no' 00"));
  EXPECT_EQ(printed(*exception), "EXCEPTION Sample::Fail {\n\treason:\n1 \n\tdetail:\nno\n}\n");
  EXPECT_EQ(printed(Nested()), "EXCEPTION CORBA_Outer_Nested {\n}\n");

  Input beyond_the_enumeration("00000002");
  EXPECT_THROW(exception->_copy(beyond_the_enumeration), CORBA_BAD_PARAM);
  EXPECT_EQ(Fail::_narrow(exception)->reason, GREEN);
}

TEST(Exceptions, OnlyTheConsoleGetsTheReadableForm) {
  EXPECT_EQ(printed(CORBA_BAD_PARAM()),
            "Exception: CORBA::BAD_PARAM\n\tMinor: 0 \n\tCompletion Status: NO\n");
  EXPECT_TRUE(printed(CORBA_UNKNOWN(0, CORBA::COMPLETED_YES)).ends_with(": YES\n"));
  EXPECT_TRUE(printed(CORBA_UNKNOWN(0, CORBA::COMPLETED_MAYBE)).ends_with(": MAYBE\n"));
  const CORBA_INTERNAL odd(3, CORBA::CompletionStatus{7});
  EXPECT_EQ(printed(odd),
            "Exception: CORBA::INTERNAL\n\tMinor: 3 \n\tCompletion Status: Invalid status\n");
  EXPECT_EQ((std::ostringstream() << odd).str(), "3 7 ");
}

TEST(Exceptions, AnEnvironmentOwnsItsException) {
  CORBA_Environment environment;
  environment.exception(new CORBA_TRANSIENT);
  environment.exception(new Fail);
  environment.exception(environment.exception());
  const CORBA_Environment copy = environment;
  environment.clear();
  EXPECT_EQ(environment.exception(), nullptr);
  EXPECT_STREQ(copy.exception()->_name(), "Sample::Fail");
}

}  // namespace
}  // namespace sample
