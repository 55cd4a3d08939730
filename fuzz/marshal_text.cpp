// The text form of the marshal streams. The input is the settings, a choice of type, and its text.
#include <array>
#include <sstream>

#include "fuzz/support/exercises.h"
#include "fuzz/support/sink.h"
#include "fuzz/support/target.h"

namespace {

void read_any(TAVistream& in) {
  CORBA_Any any;
  in >> any;
  fuzz::exercise(any);
}

template <class T>
void read(TAVistream& in) {
  T value;
  in >> value;
  // Writing the value out again makes the writer go through whatever the reader built from the
  // text.
  CORBA_MarshalOutBuffer out;
  out << value;
}

void read_exception(TAVistream& in) {
  CORBA_Exception_var exception;
  in >> exception.out();
}

void read_strings(TAVistream& in) {
  // Small on purpose of the bound: the size goes along with the buffer, so longer strings in the
  // text meet the limit.
  std::array<char, 8> room{};
  in.getCString(room.data(), room.size());
  wchar_t* wide = nullptr;
  in >> wide;
  CORBA::wstring_free(wide);
}

constexpr void (*kReaders[])(TAVistream&) = {read_any, read<ObjLocation::DescSeqSeq>,
                                             read<Activation::ImplStatusList>, read_exception,
                                             read_strings};

}  // namespace

void fuzz::set_up() { serve_sinks(); }

void fuzz::run(Input input) {
  choose_settings(input);
  // The choice is taken before the rest becomes text. It depends on the table's order, so moving
  // an entry changes which reader a kept input reaches.
  const auto reader = kReaders[input.choice(std::size(kReaders))];
  std::istringstream text{std::string(input.rest())};
  TAVistream in(text);
  attempt([&] { reader(in); });
}
