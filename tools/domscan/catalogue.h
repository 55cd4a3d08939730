// A catalogue of implementations: a dictionary from host to a dictionary from repository id to an
// ordered collection of instance names. Its order, which is that of the hashes, is the report's.
#pragma once

#include "orblib/base/src/collections/dictionary.h"

namespace domscan {

/// `instance` may be null or empty, and may be added more than once.
void add_strings_to_dict(const char* repository_id, const char* instance, const char* host,
                         DSDictionary& dict);

/// Prints, under `header`, the entries whose repository id holds a match of `pattern`; without any,
/// not even the header. An invalid pattern ends the process with a message and status 1.
void print_dict(const DSDictionary& dict, const char* pattern, const char* header, bool names);

}  // namespace domscan
