#pragma once

#include <concepts>
#include <utility>

/// An intrusive reference count that starts at 0. An object that nobody has referenced dies at its
/// first `unref`, and one referenced once dies when that reference goes.
class KSResource {
 public:
  KSResource() = default;
  /// References belong to an object, not to its value: copying never carries or changes a count.
  KSResource(const KSResource&) {}
  KSResource& operator=(const KSResource&) { return *this; }
  virtual ~KSResource() = default;

  /// Both ignore null.
  static void ref(KSResource* resource);
  static void unref(KSResource* resource);
  void unref();

  unsigned int references() const { return _references; }

 private:
  unsigned int _references = 0;
};

namespace base {

/// Holds one reference on a `KSResource`, or nothing. Given a fresh object, it becomes its owner.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* object) : _object(object) { KSResource::ref(_object); }
  Ref(const Ref& other) : Ref(other._object) {}
  template <std::derived_from<T> Derived>
  Ref(const Ref<Derived>& other) : Ref(other.get()) {}
  Ref(Ref&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(_object, other._object);
    return *this;
  }
  ~Ref() { KSResource::unref(_object); }

  T* get() const { return _object; }
  T& operator*() const { return *_object; }
  T* operator->() const { return _object; }
  explicit operator bool() const { return _object != nullptr; }

  void reset(T* object = nullptr) { *this = Ref(object); }

 private:
  T* _object = nullptr;
};

template <class T, class... Arguments>
Ref<T> make_ref(Arguments&&... arguments) {
  return Ref<T>(new T(std::forward<Arguments>(arguments)...));
}

}  // namespace base
