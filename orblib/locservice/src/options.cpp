#include "orblib/locservice/src/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <string_view>

namespace {

constexpr int kWordsPerOption = 2;

[[noreturn]] void refuse(std::string_view option, const char* complaint) {
  std::cerr << "Location Service initialization error:" << std::endl;
  std::cerr << "\t" << option << complaint << std::endl;
  std::exit(1);
}

bool read_flag(std::string_view option, const char* value) {
  if (*value != '0' && *value != '1') refuse(option, " must be followed by a 0 or 1");
  return *value == '1';
}

/// Reads the value as the conversion to a 32-bit unsigned long does: white space and a sign may
/// lead, a minus sign negates modulo 2 to the 32, and a magnitude too large for 32 bits gives the
/// largest value.
CORBA::ULong read_seconds(std::string_view option, const char* value) {
  const char* digits = value;
  while (std::isspace(static_cast<unsigned char>(*digits))) ++digits;
  const bool negative = *digits == '-';
  if (*digits == '-' || *digits == '+') ++digits;
  CORBA::ULong magnitude = 0;
  const auto [end, error] = std::from_chars(digits, digits + std::strlen(digits), magnitude);
  if (end == digits) refuse(option, " must be followed by an unsigned long");
  if (error == std::errc::result_out_of_range) return std::numeric_limits<CORBA::ULong>::max();
  return negative ? 0U - magnitude : magnitude;
}

}  // namespace

LocateInitializer LocateInitializer::_instance;

void LocateInitializer::init(int& argc, char* const* argv, CORBA_ORB*) {
  char** const words = const_cast<char**>(argv);
  for (int i = 0; i < argc;) {
    if (takeArg(argc, argv, i)) {
      std::copy(words + i + kWordsPerOption, words + argc, words + i);
      argc -= kWordsPerOption;
    } else {
      ++i;
    }
  }
}

int LocateInitializer::takeArg(int argc, char* const* argv, int i) {
  const std::string_view option = argv[i];
  const char* const value = i + 1 < argc ? argv[i + 1] : "";
  if (option == "-LOCdebug") {
    _debug = read_flag(option, value);
  } else if (option == "-LOCverify") {
    _verify = read_flag(option, value);
  } else if (option == "-LOCtimeout") {
    _timeout = read_seconds(option, value);
  } else {
    return 0;
  }
  return 1;
}
