#pragma once

#include <cstring>
#include <string>

#include "orblib/base/src/object/ds_resource.h"

namespace base {

/// What the two serialisable strings share: all but their wire and printed forms. A null text
/// counts as the empty one.
template <class String, class Root>
class TextObject : public Root {
 public:
  const char* c_str() const { return _text.c_str(); }
  unsigned int length() const { return static_cast<unsigned int>(_text.size()); }

  String& operator+=(const char* text) {
    if (text) _text += text;
    return static_cast<String&>(*this);
  }
  String& operator+=(const String& other) { return *this += other.c_str(); }

  /// Concatenation into a new string.
  String operator&(const char* text) const { return String(c_str()) += text; }
  String operator&(const String& other) const { return *this & other.c_str(); }

  unsigned int hash() const override { return strHash(c_str()); }
  std::size_t fingerprint() const override { return base::text_print(_text); }

  int compare(const KSObject& other) const override {
    const String* string = object_cast<String>(&other);
    return string ? std::strcmp(c_str(), string->c_str()) : kOtherClass;
  }

 protected:
  explicit TextObject(const char* text) : _text(text ? text : "") {}
  explicit TextObject(KSistream& in) : Root(in) {}

  String& assign(const char* text) {
    _text = text ? text : "";
    return static_cast<String&>(*this);
  }

 private:
  std::string _text;
};

}  // namespace base

/// The string that records hold by value. It travels as its length and then as a character string.
class KSString : public base::TextObject<KSString, KSObject> {
 public:
  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new KSString(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  KSString(const char* text = nullptr) : TextObject(text) {}
  explicit KSString(KSistream& in);
  KSString& operator=(const char* text) { return assign(text); }

  void write(KSostream& out) const override;
  void prettyPrint(KSostream& out) const override;
};

/// The counted string that collections can hold. It travels as a byte count and then as its bytes,
/// the terminator included in both.
class TAVString : public base::TextObject<TAVString, DSResource> {
 public:
  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new TAVString(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  TAVString(const char* text = nullptr) : TextObject(text) {}
  explicit TAVString(KSistream& in);
  TAVString& operator=(const char* text) { return assign(text); }

  void write(KSostream& out) const override;
  void prettyPrint(KSostream& out) const override;
};
