#pragma once

#include "orblib/base/src/streams/numbering.h"

/// What a writing stream has sent: objects and classes, each numbered from 0 in order of meeting.
class KSOutTbl {
 public:
  /// Puts the object's number in `number`, and gives 1 when it is new.
  int add(const KSTransObject& object, int& number) {
    return enter(_objects, _next_object, &object, number);
  }

  /// Puts the class's number in `number`, and gives 1 when it is new.
  int addClass(const KSTypeInfo* type, int& number) {
    return enter(_classes, _next_class, type, number);
  }

  /// Negative for a class that has not been named.
  int class_number(const KSTypeInfo* type) const { return _classes.numberAt(type); }

  /// Counts one naming of a class. The reader spends a number on each, even on a repeated one.
  void count_naming(const KSTypeInfo* type) {
    int number = _next_class++;
    _classes.add(type, number);
  }

  void clearObjectTable() {
    _objects.removeAll();
    _next_object = 0;
  }

  void clearClassTable() {
    _classes.removeAll();
    _next_class = 0;
  }

  /// A table is emptied when its level returns to 0.
  void incObjectLevel() { ++_object_level; }
  void decObjectLevel() {
    if (--_object_level == 0) clearObjectTable();
  }
  void incClassLevel() { ++_class_level; }
  void decClassLevel() {
    if (--_class_level == 0) clearClassTable();
  }

 private:
  static constexpr unsigned int kFirstRequest = 256;

  template <class Key>
  static bool enter(base::Numbering<Key>& table, int& next, const Key* key, int& number) {
    number = next;
    const bool is_new = table.add(key, number);
    if (is_new) ++next;
    return is_new;
  }

  KSTransDict _objects{kFirstRequest};
  KSClassInfoDict _classes{kFirstRequest};
  int _next_object = 0;
  int _next_class = 0;
  unsigned int _object_level = 0;
  unsigned int _class_level = 0;
};
