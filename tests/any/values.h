// A value of every kind, with its CDR written by hand.
#pragma once

#include "tests/typecode/samples.h"

namespace samples {

struct Value {
  const char* what;
  Type type;
  Part bytes;

  Any read(Order order = kHostOrder) const {
    const Bytes data = written(bytes, order);
    MarshalInBuffer in(data.data(), data.size());
    in.byte_order(order == Order::little);
    Any any;
    any.read_value(in, type);
    EXPECT_EQ(in.remaining(), 0u) << what;
    return any;
  }
};

/// 1.5 as binary128, whose halves change places with the byte order.
inline void long_double(Writer& out) {
  const bool big = Writer(out).u16(1).bytes().back() == 1;
  const std::uint64_t high = 0x3FFF800000000000;
  out.u64(big ? high : 0).u64(big ? 0 : high);
}

inline std::vector<Value> values_of_every_kind() {
  const Type colours = colour();
  const Type choice =
      union_of(alias("L", _tc_long),
               {{any_of(1), _tc_double}, {any_of(2), _tc_string}, {default_label(), _tc_short}});
  const Type by_colour = union_of(colours, {{Any(colours, new ULong(1), true), _tc_char}});
  const Type two_interfaces =
      structure({{"a", sequence(interface("IDL:A:1.0"))}, {"b", sequence(interface("IDL:B:1.0"))}});
  const Type counted = structure({{"a", _tc_any}, {"t", _tc_TypeCode}, {"p", _tc_Principal}});

  return {
      {"null", _tc_null, [](Writer&) {}},
      {"void", _tc_void, [](Writer&) {}},
      {"short", _tc_short, [](Writer& out) { out.u16(-2); }},
      {"ushort", _tc_ushort, [](Writer& out) { out.u16(0xFF01); }},
      {"long", _tc_long, [](Writer& out) { out.u32(-3); }},
      {"ulong", _tc_ulong, [](Writer& out) { out.u32(0xFF000001); }},
      {"longlong", _tc_longlong, [](Writer& out) { out.u64(-4); }},
      {"ulonglong", _tc_ulonglong, [](Writer& out) { out.u64(0xFF00000000000001); }},
      {"float", _tc_float, [](Writer& out) { out.f32(0.5); }},
      {"double", _tc_double, [](Writer& out) { out.f64(-0.25); }},
      {"longdouble", _tc_longdouble, long_double},
      {"boolean", _tc_boolean, [](Writer& out) { out.u8(1); }},
      {"char", _tc_char, [](Writer& out) { out.u8('c'); }},
      {"octet", _tc_octet, [](Writer& out) { out.u8(200); }},
      {"wchar", _tc_wchar, [](Writer& out) { out.u16(0x20AC); }},
      {"enum", colours, [](Writer& out) { out.u32(1); }},
      {"string", _tc_string, [](Writer& out) { out.string("two words"); }},
      {"alias", _tc_Identifier, [](Writer& out) { out.string(""); }},
      {"wstring", _tc_wstring, [](Writer& out) { out.u32(3).u16(0x20AC).u16('x').u16(0); }},
      {"wide white space", _tc_wstring, [](Writer& out) { out.u32(3).u16(' ').u16('\n').u16(0); }},
      {"wide white space in a member", structure({{"a", _tc_wstring}, {"b", _tc_short}}),
       [](Writer& out) { out.u32(4).u16('a').u16(' ').u16(' ').u16(0).u16(7); }},
      {"any", _tc_any, [](Writer& out) { out.u32(tk_any).u32(tk_double).f64(2); }},
      {"TypeCode", _tc_TypeCode, [](Writer& out) { out.u32(tk_string).u32(8); }},
      {"Principal", _tc_Principal,
       [](Writer& out) {
         out.octets({1, 2, 3});
       }},
      {"nil", _tc_Object, [](Writer& out) { out.string("").u32(0); }},
      {"struct", structure({{"a", _tc_short}, {"b", _tc_long}, {"c", _tc_string}}),
       [](Writer& out) { out.u16(1).u32(2).string("ab"); }},
      {"wide members",
       structure({{"a", _tc_wchar}, {"b", _tc_wstring}, {"c", array(_tc_longdouble, 1)}}),
       [](Writer& out) { long_double(out.u16('w').u32(2).u16('x').u16(0)); }},
      {"counted members", counted,
       [](Writer& out) { out.u32(tk_short).u16(5).u32(tk_void).octets({9}); }},
      {"recursive", tree(), [](Writer& out) { out.u32(2).u32(1).u32(0).u32(0); }},
      {"exception", exception({{"a", _tc_long}}),
       [](Writer& out) { out.string("IDL:E:1.0").u32(4); }},
      {"union", choice, [](Writer& out) { out.u32(2).string("second"); }},
      {"default member", choice, [](Writer& out) { out.u32(0).u16(6); }},
      {"union by enum", by_colour, [](Writer& out) { out.u32(1).u8('g'); }},
      {"octets", sequence(_tc_octet),
       [](Writer& out) {
         out.octets({' ', 0, 255});
       }},
      {"chars", sequence(_tc_char),
       [](Writer& out) {
         out.octets({'a', ' ', 'b'});
       }},
      {"many", sequence(_tc_octet), [](Writer& out) { out.octets(Bytes(40000, 7)); }},
      {"no doubles", structure({{"a", sequence(_tc_double)}, {"b", _tc_long}}),
       [](Writer& out) { out.u32(0).u32(1); }},
      {"doubles", sequence(_tc_double), [](Writer& out) { out.u32(2).f64(1).f64(2); }},
      {"array", array(array(_tc_short, 2), 2),
       [](Writer& out) { out.u16(1).u16(2).u16(3).u16(4); }},
      {"two interfaces", two_interfaces,
       [](Writer& out) {
         out.u32(1).string("IDL:A:1.0").u32(1).u32(77).octets({1, 2}).u32(0);
       }},
  };
}

}  // namespace samples
