#pragma once

#include <vector>

#include "orblib/base/src/object/ds_resource.h"
#include "orblib/base/src/streams/istream.h"

class DSCollection;

/// A cursor over a collection, valid while that is not changed. It takes no references.
struct DSIterator {
  explicit DSIterator(const DSCollection& walked) : collection(walked) {}

  /// Steps to the next element; null when the walk is over.
  DSResource* next();
  void reset();

  const DSCollection& collection;
  /// Where the next step starts; its meaning is the collection's.
  int position = 0;
  DSResource* current = nullptr;
};

/// A serialisable collection. It holds one reference on each element, which is never null, so an
/// element that nobody else references dies when it leaves.
class DSCollection : public DSResource {
 public:
  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  const KSTypeInfo* classInfo() const override { return desc(); }

  DSCollection() = default;
  explicit DSCollection(KSistream& in) : DSResource(in) {}

  void prettyPrint(KSostream& out) const override;

  /// The object that printing shows for an element.
  virtual DSResource* value(DSResource* element) const { return element; }

  virtual DSResource* add(DSResource& object) = 0;
  /// Takes out an element equal to `object`; 0 when there is none.
  virtual int remove(const DSResource& object) = 0;
  virtual void removeAll() = 0;
  virtual unsigned int size() const = 0;
  virtual unsigned int occurrencesOf(const DSResource& object) const = 0;
  virtual int isEmpty() const { return size() == 0; }

  virtual DSResource* doNext(DSIterator& cursor) const = 0;
  virtual void doReset(DSIterator& cursor) const;

  /// For `for (DSResource& element : collection)`.
  struct End {};
  struct Walk {
    DSResource& operator*() const { return *cursor.current; }
    void operator++() { cursor.next(); }
    bool operator==(End) const { return cursor.current == nullptr; }

    DSIterator cursor;
  };
  Walk begin() const;
  End end() const { return {}; }

  using Elements = std::vector<base::Ref<DSResource>>;

  /// References to all elements, which outlast changes to the collection.
  Elements elements() const;

 protected:
  /// Replaces the elements by those of `other`, which may be this collection or live only in it.
  void assign_elements(const DSCollection& other);

  /// The size XOR the hash of every element.
  unsigned int hash_elements() const;

  /// Writes `capacity`, the size and the elements.
  void write_elements(KSostream& out, unsigned int capacity) const;

  /// Reads a count and that many elements, up to the first that is not a `T`. Memory is spent only
  /// on elements that really come.
  template <class T>
  static Elements read_elements(KSistream& in) {
    unsigned int count = 0;
    in >> count;
    Elements read;
    while (read.size() < count) {
      const base::Ref<T> element = in.read_counted<T>();
      if (!element) break;
      read.emplace_back(element);
    }
    return read;
  }
};
