#include "orblib/tav/src/settings/property_list.h"

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

// Existing command lines rely on the rows that look wrong: the delay words really are inverted.
constexpr TAVCompatProperty compat[] = {
    {"-OAipaddr", "OAIPADDR"},
    {"-OAport", "OAPORT"},
    {"-OAsendbufsize", "OASENDBUFSIZE"},
    {"-OArcvbufsize", "OARCVBUFSIZE"},
    {"-OAnoshm", "OALOCALIPC", "0"},
    {"-OAshm", "OALOCALIPC", "1"},
    {"-OAnonarrowcheck", "OANARROWCHECK", "0"},
    {"-OAnarrowcheck", "OANARROWCHECK", "1"},
    {"-OAtcpnodelay", "OATCPNODELAY", "0"},
    {"-OAtcpdelay", "OATCPNODELAY", "1"},
    {"-OAnosynch", "OANOSYNCH", "1"},
    {"-OAsynch", "OASYNCH"},
    {"-ORBshmsize", "ORBSHMSIZE"},
    {"-ORBsendbufsize", "ORBSENDBUFSIZE"},
    {"-ORBrcvbufsize", "ORBRCVBUFSIZE"},
    {"-ORBkeepalive", "ORBKEEPALIVE"},
    {"-ORBagentaddr", "ORBAGENTADDR"},
    {"-ORBagentport", "ORBAGENTPORT"},
    {"-ORBcallback", "ORBCALLBACK", "1"},
    {"-ORBnocallback", "ORBCALLBACK", "0"},
    {"-ORBrecursion", "ORBRECURSION", "1"},
    {"-ORBnorecursion", "ORBNORECURSION", "0"},
    {"-ORBtcpnodelay", "ORBTCPNODELAY", "0"},
    {"-ORBtcpdelay", "ORBTCPNODELAY", "1"},
    {"-ORBcallbindunbind", "ORBBINDUNBIND", "1"},
    {"-ORBnobindunbind", "ORBNOBINDUNBIND", "0"},
};

CORBA_String_var stored_form(const char* key) {
  char* copy = CORBA::string_dup(key);
  if (copy) TAVuppercase(copy);
  return copy;
}

[[noreturn]] void exit_for_missing_value(const char* word) {
  std::cout << "Corvane:: " << word << " not followed by value" << std::endl;
  std::exit(EXIT_FAILURE);
}

}  // namespace

const TAVCompatProperty* TAV_get_compatprop(const char* word) {
  for (const TAVCompatProperty& row : compat) {
    if (std::string_view(row.word) == word) return &row;
  }
  return nullptr;
}

void TAVuppercase(char* text) {
  for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

TAVPropertyList::~TAVPropertyList() = default;

void TAVPropertyList::init(int& argc, char* const* argv, const char* prefix) {
  char** const words = const_cast<char**>(argv);
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    char* const word = words[i];
    if (!std::string_view(word).starts_with(prefix)) {
      if (kept != i) words[kept] = word;
      ++kept;
      continue;
    }
    const TAVCompatProperty* row = TAV_get_compatprop(word);
    if (row && row->fixed_value) {
      replace_value(row->key, row->fixed_value);
      continue;
    }
    if (++i == argc) exit_for_missing_value(word);
    replace_value(row ? row->key : word + 1, words[i]);
  }
  argc = kept;
}

char* TAVPropertyList::property_value(const char* key) {
  const CORBA_String_var* value = find(stored_form(key));
  return value ? CORBA::string_dup(*value) : nullptr;
}

void TAVPropertyList::replace_value(const char* key, const char* value) {
  CORBA_String_var name = stored_form(key);
  if (includesKey(name)) {
    replace(name, value);
  } else {
    add(std::move(name), value);
  }
}

void TAVPropertyList::copy(TAVPropertyList& other) {
  for (const Assoc& entry : other) add(entry.key, entry.value);
}

long TAVPropertyList::number(const char* key, long absent) {
  const CORBA_String_var value = property_value(key);
  const char* text = value;
  return text ? std::strtol(text, nullptr, 10) : absent;
}
