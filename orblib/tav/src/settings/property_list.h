#pragma once

#include "orblib/CORBA/src/basic/string_var.h"
#include "orblib/tav/src/containers/dictionary.h"

/// Named settings taken from the command line. Keys are stored in upper case, so readers may spell
/// them in any case; values are stored as given and mean nothing to the list.
class TAVPropertyList : public TAVDictionary<CORBA_String_var, CORBA_String_var> {
 public:
  virtual ~TAVPropertyList();

  /// Stores every word that begins with `prefix`, with its value, and leaves the other words in
  /// their order in the first `argc` slots of `argv`. A word whose value is missing ends the
  /// process with a message and status 1.
  virtual void init(int& argc, char* const* argv, const char* prefix);

  /// A copy of the value, which the caller frees with `CORBA::string_free`; null for an absent key.
  virtual char* property_value(const char* key);

  /// Stores a copy of `value`, in place of any earlier one.
  virtual void replace_value(const char* key, const char* value);

  /// Adds the entries of `other`. Raises CORBA_BAD_PARAM at the first key that both lists have.
  virtual void copy(TAVPropertyList& other);

  /// The value as `atol` reads it, or `absent` when the key has none.
  long number(const char* key, long absent);
};

/// An older option word, which stands for a key that its spelling may not tell.
struct TAVCompatProperty {
  const char* word;
  const char* key;
  /// The value that the word stands for; null when the next word is the value.
  const char* fixed_value = nullptr;
};

/// The row for exactly this word, or null.
const TAVCompatProperty* TAV_get_compatprop(const char* word);

void TAVuppercase(char* text);
