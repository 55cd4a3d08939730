#include <algorithm>

#include "orblib/base/src/process/assertion.h"
#include "orblib/tav/src/interceptors/chains.h"

namespace {

template <class Factory>
void remove_first(std::vector<Factory*>& list, Factory* factory) {
  if (const auto found = std::find(list.begin(), list.end(), factory); found != list.end()) {
    list.erase(found);
  }
}

/// What the factories make, in their order. A factory may change the list while it is asked; one
/// removed meanwhile may be gone, and is passed over.
template <class Interceptor, class Factory, class... Arguments>
auto collect(const std::vector<Factory*>& list, const Arguments&... arguments) {
  std::vector<TAV_var<Interceptor>> members;
  for (Factory* factory : std::vector(list)) {
    if (std::find(list.begin(), list.end(), factory) == list.end()) continue;
    if (TAV_var<Interceptor> made = factory->create(arguments...)) {
      members.push_back(std::move(made));
    }
  }
  return members;
}

}  // namespace

TAVChainClientIntercepFactory* TAVChainClientIntercepFactory::_instance = nullptr;

TAVChainClientIntercepFactory::TAVChainClientIntercepFactory() {
  TAVClientInterceptorFactory::_instance = _instance = this;
}

TAVChainClientIntercepFactory::~TAVChainClientIntercepFactory() {
  TAVClientInterceptorFactory::_instance = _instance = nullptr;
}

void TAVChainClientIntercepFactory::add(TAVClientInterceptorFactory* factory) {
  (_instance ? _instance : new TAVChainClientIntercepFactory)->_list.push_back(factory);
}

void TAVChainClientIntercepFactory::remove(TAVClientInterceptorFactory* factory) {
  TAV_ASSERT(_instance != NULL);
  remove_first(_instance->_list, factory);
}

TAVClientInterceptor* TAVChainClientIntercepFactory::create(CORBA_Object* obj) {
  if (_list.empty()) return nullptr;
  return new TAVChainClientInterceptor(obj, collect<TAVClientInterceptor>(_list, obj));
}

TAVChainServerIntercepFactory* TAVChainServerIntercepFactory::_instance = nullptr;

TAVChainServerIntercepFactory::TAVChainServerIntercepFactory() {
  TAVServerInterceptorFactory::_instance = _instance = this;
}

TAVChainServerIntercepFactory::~TAVChainServerIntercepFactory() {
  TAVServerInterceptorFactory::_instance = _instance = nullptr;
}

void TAVChainServerIntercepFactory::add(TAVServerInterceptorFactory* factory) {
  (_instance ? _instance : new TAVChainServerIntercepFactory)->_list.push_back(factory);
}

void TAVChainServerIntercepFactory::remove(TAVServerInterceptorFactory* factory) {
  TAV_ASSERT(_instance != NULL);
  remove_first(_instance->_list, factory);
}

TAVServerInterceptor* TAVChainServerIntercepFactory::create(int fd,
                                                            const IOP::TaggedProfile& profile) {
  if (_list.empty()) return nullptr;
  return new TAVChainServerInterceptor(collect<TAVServerInterceptor>(_list, fd, profile));
}
