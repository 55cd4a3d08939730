#pragma once

#include <utility>

/// Base of anything that an interceptor leaves in a closure. The closure is its only owner.
class TAVClosureData {
 public:
  virtual ~TAVClosureData() = default;
  virtual void _release() { delete this; }
};

/// Carries an interceptor's own data between the related calls of one bind, request or locate.
class TAVClosure {
 public:
  TAVClosure() = default;
  TAVClosure(const TAVClosure&) = delete;
  TAVClosure& operator=(const TAVClosure&) = delete;
  ~TAVClosure() { reset(); }

  /// Releases the data held and takes `data` in its place.
  void reset(TAVClosureData* data = nullptr) {
    if (TAVClosureData* old = std::exchange(_data, data)) old->_release();
  }

  /// Owned. Interceptors read and set it directly.
  TAVClosureData* _data = nullptr;
};
