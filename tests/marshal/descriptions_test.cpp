#include "orblib/CORBA/src/basic/code_sets.h"
#include "orblib/CORBA/src/basic/implementation_def.h"
#include "tests/marshal/samples.h"

namespace sample {
namespace {

TEST(CodeSets, HaveTheirWireForm) {
  Input in("00000000 00000001 00010001 00010109 00000000");
  CONV_FRAME::CodeSetComponentInfo info;
  in >> info;
  EXPECT_EQ(info.ForCharData.conversion_code_sets[0], CONV_FRAME::CODESET_ISO_LATIN_1);
  EXPECT_EQ(info.ForWcharData.native_code_set, CONV_FRAME::CODESET_ISO_UTF_16);
  EXPECT_EQ(cdr_of(info), hex("00000000 01000000 01000100 09010100 00000000"));
  EXPECT_EQ(cdr_of(CONV_FRAME::CodeSetContext{1, 2}), hex("01000000 02000000"));
}

TAVEXT_CreationImplDef creation() {
  return {"IDL", "obj", octets("'data'"), "/sh", 2, strings({"-ab"}), {}};
}

TEST(ImplementationDefs, HaveTheirWireFormAndRefuseACutOne) {
  const test::Bytes plain = hex("04000000 'IDL' 00 04000000 'obj' 00 04000000 'data'");
  const test::Bytes whole =
      plain + hex("04000000 '/sh' 00 02000000 01000000 04000000 '-ab' 00 00000000");
  const auto original = creation();
  EXPECT_EQ(cdr_of(&original), whole);
  EXPECT_EQ(cdr_of(static_cast<const CORBA_ImplementationDef*>(&original)), plain);

  TAVEXT_CreationImplDef_var read;
  for (std::size_t length = 0; length < whole.size(); ++length) {
    Input cut(test::Bytes(whole.begin(), whole.begin() + length), kLittleEndian);
    EXPECT_THROW(cut >> read, CORBA_MARSHAL) << length;
  }
  Input in(whole, kLittleEndian);
  in >> read;
  EXPECT_EQ(cdr_of(read), whole);

  CORBA_ImplementationDef_var first_fields;
  Input again(whole, kLittleEndian);
  again >> first_fields;
  EXPECT_EQ(cdr_of(first_fields), plain);
}

TEST(ImplementationDefs, NarrowToACopyOfTheirExactClass) {
  auto original = creation();
  const TAVEXT_CreationImplDef_var copy = TAVEXT_CreationImplDef::_narrow(&original);
  original.path("changed");
  EXPECT_STREQ(copy->path(), "/sh");
  EXPECT_STREQ(CORBA_ImplementationDef_var(copy)->_type_info(), "extension::CreationImplDef");

  CORBA_ImplementationDef plain;
  TAVEXT_ActivationImplDef activation("*", "service", {}, nullptr);
  EXPECT_EQ(TAVEXT_CreationImplDef::_narrow(nullptr), nullptr);
  EXPECT_EQ(TAVEXT_CreationImplDef::_narrow(&plain), nullptr);
  EXPECT_EQ(TAVEXT_CreationImplDef::_narrow(&activation), nullptr);
  EXPECT_STREQ(
      TAVEXT_ActivationImplDef_var(TAVEXT_ActivationImplDef::_narrow(&activation))->object_name(),
      "service");
}

TEST(ImplementationDefs, PrintOneFieldALine) {
  const auto definition = creation();
  EXPECT_EQ(printed(&definition),
            "Interface Name: IDL\nObject Name: obj\nReference Data: 4 data\nPath: /sh\n"
            "Policy: 2 \nArguments:\n1 -ab\nEnv: \n0 \n");
}

}  // namespace
}  // namespace sample
