#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "orblib/base/src/object/resource.h"
#include "orblib/base/src/object/trans_object.h"
#include "orblib/base/src/streams/numbering.h"

/// What a reading stream has met: objects and classes by number.
///
/// It also keeps the budget of the graph being read. Hashing, comparing, printing and destroying
/// all walk a graph as if it were a tree, so a back-reference costs as much depth and size as a
/// copy of its target would.
class KSInTbl {
 public:
  /// The longest chain of objects that hold one another.
  static constexpr unsigned int kMaxDepth = 256;

  struct Entry {
    KSTransObject* object = nullptr;
    /// Set for a finished object with an allocation of its own. A member held by value, or an
    /// object still being read, must not gain a counted holder.
    bool shareable = false;
    unsigned int height = 0;
    std::size_t weight = 0;
  };

  /// The state of the table before an object is read.
  struct Mark {
    std::size_t number;
    std::size_t weight;
    unsigned int depth;
  };

  /// Gives the object the next number; -1 when it has one already.
  int add(KSTransObject* object);

  /// Makes the object being read as much heavier as a text of that size does.
  void add_text(std::size_t size);

  /// The entry of a back-reference; null when there is none or the budget cannot bear it.
  const Entry* refer_to(int number);

  bool can_nest() const { return _object_level < kMaxDepth; }

  /// These two enclose the reading of an object, one level down.
  Mark begin_object();
  void finish_object(const Mark& mark, KSTransObject* object);

  /// Takes a share in a newly read object until the outermost read ends, so that back-references
  /// to it stay valid even when no holder keeps it.
  void retain(KSTransObject* object);

  void add_class(const KSTypeInfo* type) { _classes.push_back(type); }
  /// Null when no class has that number.
  const KSTypeInfo* class_at(int number) const;

  void clearObjectTable();
  void clearClassTable() { _classes.clear(); }

  /// A table is emptied when its level returns to 0.
  void incObjectLevel() { ++_object_level; }
  void decObjectLevel();
  void incClassLevel() { ++_class_level; }
  void decClassLevel();

 private:
  static constexpr unsigned int kFirstRequest = 16;

  KSTransDict _seen{kFirstRequest};
  std::vector<Entry> _objects;
  std::vector<const KSTypeInfo*> _classes;
  std::vector<base::Ref<KSResource>> _retained;
  std::vector<std::unique_ptr<KSTransObject>> _retained_uncounted;
  unsigned int _object_level = 0;
  unsigned int _class_level = 0;
  /// The objects, back-references and stretches of text that were really sent.
  std::size_t _items = 0;
  /// The objects and stretches of text so far, with back-references unfolded.
  std::size_t _weight = 0;
  /// The deepest level reached within the object being read.
  unsigned int _depth = 0;
};
