/*
 * Builds and prints catalogues of three nested levels: host, repository id, instance names.
 * `add_strings_to_dict` creates the missing levels through `entry_for`, and `print_dict` walks the
 * same levels through `key_of` and `value_of`. The casts between them are unchecked, so the
 * writing and the reading side must agree on the type held at each level.
 */
#include "tools/domscan/catalogue.h"

#include <regex.h>

#include <cstdlib>
#include <iostream>
#include <string_view>
#include <utility>

#include "tools/domscan/domain.h"
#include "tools/domscan/ending.h"

namespace domscan {
namespace {

/// The repository id under which service activators are registered.
constexpr std::string_view kAnyInterface = "*";

/// A POSIX basic regular expression, searched for anywhere in a text.
class Pattern {
 public:
  explicit Pattern(const char* text) {
    // On failure `finish` does not return, so no `Pattern` exists without a compiled expression
    // for the destructor to free.
    if (::regcomp(&_compiled, text, REG_NOSUB) == 0) return;
    std::cout << "domscan: Invalid regular expression: \n" << text << std::endl;
    finish(EXIT_FAILURE);
  }
  // A copy would share the compiled expression's memory, and both destructors would free it.
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;
  ~Pattern() { ::regfree(&_compiled); }

  bool found_in(const char* text) const { return ::regexec(&_compiled, text, 0, nullptr, 0) == 0; }

 private:
  regex_t _compiled;
};

/// The collection under `key`, added if there is none.
template <class Collection>
Collection& entry_for(DSDictionary& dict, const char* key) {
  const auto text = base::make_ref<TAVString>(key);
  DSResource* value = dict.atKey(*text);
  if (!value) value = dict.addAssoc(*text, *base::make_ref<Collection>())->value();
  return static_cast<Collection&>(*value);
}

const char* text_of(const DSResource& string) {
  return static_cast<const TAVString&>(string).c_str();
}

const char* key_of(const DSResource& entry) {
  return text_of(*static_cast<const DSAssoc&>(entry).key());
}

const DSCollection& value_of(const DSResource& entry) {
  return static_cast<const DSCollection&>(*static_cast<const DSAssoc&>(entry).value());
}

/// Even a host without a name gets its line, or its objects would pass for the previous host's.
void print_heading(const char* host, bool names) { print_host(host_text(DSAddr(0, host), names)); }

void print_instances(const char* repository_id, const DSCollection& instances) {
  // The view makes this a comparison of text, not of pointers.
  const bool services = repository_id == kAnyInterface;
  if (services) {
    std::cout << "\n\t\tSERVICE ACTIVATORS: \n";
  } else {
    std::cout << "\n\t\tREPOSITORY ID: " << repository_id << '\n';
  }
  const char* const kind = services ? "SERVICE" : "OBJECT";
  for (const DSResource& instance : instances) {
    const std::string_view name = text_of(instance);
    // An instance without a name gets no line, though the heading above it has been printed.
    if (!name.empty()) std::cout << "\t\t\t" << kind << " NAME: " << name << '\n';
  }
}

}  // namespace

void add_strings_to_dict(const char* repository_id, const char* instance, const char* host,
                         DSDictionary& dict) {
  auto& interfaces = entry_for<DSDictionary>(dict, host);
  // A second call with the same host and repository id finds both levels in place and only adds to
  // the innermost collection.
  entry_for<DSOrderedCltn>(interfaces, repository_id).add(*base::make_ref<TAVString>(instance));
}

void print_dict(const DSDictionary& dict, const char* pattern, const char* header, bool names) {
  // Compiled before the walk, so an invalid pattern ends the run before any entry is printed.
  const Pattern wanted(pattern);
  bool header_due = true;
  for (const DSResource& host : dict) {
    bool host_due = true;
    for (const DSResource& interface : value_of(host)) {
      if (!wanted.found_in(key_of(interface))) continue;
      // `exchange` yields true at the first match only. The report is marked as holding objects
      // here because a catalogue without a match prints none.
      if (std::exchange(header_due, false)) {
        objects_reported();
        std::cout << header << '\n';
      }
      if (std::exchange(host_due, false)) print_heading(key_of(host), names);
      print_instances(key_of(interface), value_of(interface));
    }
  }
  std::cout.flush();
}

}  // namespace domscan
