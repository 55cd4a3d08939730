#include "orblib/tav/src/loader/load_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "orblib/CORBA/src/basic/portable.h"
#include "orblib/tav/src/adapter/boa.h"
#include "orblib/tav/src/core/corba_orb.h"
#include "orblib/tav/src/core/start_up_steps.h"

namespace {

CORBA_String_var wrapped(const char* name) {
  CORBA_String_var buffer =
      CORBA::string_alloc(std::strlen(TAVLoadLibrary::_prefix()) + std::strlen(name) +
                          std::strlen(TAVLoadLibrary::_suffix()));
  TAVLoadLibrary::_wrap_libname(buffer.inout(), name);
  return buffer;
}

}  // namespace

void tav::load_named_libraries(int& argc, char* const* argv) { TAVLoadLibrary::init(argc, argv); }

TAVLoadLibrary::TAVLoadLibrary() : TAVResolver("TAVLibraryLoader") {
  allow_for_remote_load("dbgi");
}

TAVLoadLibrary* TAVLoadLibrary::instance() {
  if (!_inited) {
    _instance = new TAVLoadLibrary;
    _inited = true;
  }
  return _instance;
}

void TAVLoadLibrary::init(int& argc, char* const* argv) {
  if (argc < 1) return;
  TAVLoadLibrary& loader = *instance();
  for (int i = 0; i < argc; ++i) {
    if (TAVPortable::vstricmp(argv[i], "-ORBloadlib") != 0) continue;
    if (++i == argc) {
      std::cerr << "Argument -ORBloadlib must be followed by the name of a shared object\n";
      std::exit(EXIT_FAILURE);
    }
    loader.Load(argv[i]);
  }
}

void TAVLoadLibrary::Load(const char* name) {
  if (!name) throw CORBA_BAD_PARAM();
  if (_loadHelper(wrapped(name), /*raise=*/false)) return;
  try {
    _loadHelper(name, /*raise=*/true);
  } catch (const LoadError& error) {
    std::cerr << "LoadLibrary failed for [" << name << "]: " << error << '\n';
  }
}

void TAVLoadLibrary::_unload(const char* name) {
  if (_libraries.includesKey(name)) _closeLibrary(_libraries.removeKey(name));
}

void TAVLoadLibrary::UnloadAll() {
  // One at a time, since a library's finalisers may unload others.
  while (_libraries.count() > 0) _unload(_libraries.begin().key());
}

void TAVLoadLibrary::allow_for_remote_load(const char* name) {
  if (_find_remotable_lib(name) == _remotable_libs.size()) _remotable_libs.emplace_back(name);
}

void TAVLoadLibrary::disallow_for_remote_load(const char* name) {
  if (const CORBA::ULong index = _find_remotable_lib(name); index < _remotable_libs.size()) {
    _remotable_libs.erase(_remotable_libs.begin() + index);
  }
}

CORBA::ULong TAVLoadLibrary::_find_remotable_lib(const char* name) const {
  CORBA::ULong index = 0;
  for (const CORBA_String_var& permitted : _remotable_libs) {
    if (idl::compare_strings(permitted, name) == 0) break;
    ++index;
  }
  return index;
}

CORBA_Object* TAVLoadLibrary::resolve(CORBA_ORB* orb) {
  if (!_ready) {
    int no_words = 0;
    orb->BOA_init(no_words, nullptr)->obj_is_ready(this);
    _ready = true;
  }
  return _this();
}

void TAVLoadLibrary::load_library(const char* name) {
  if (!name || _find_remotable_lib(name) == _remotable_libs.size()) throw CORBA_NO_PERMISSION();
  _loadHelper(wrapped(name), /*raise=*/true);
  int no_words = 0;
  CORBA::ORB_init(no_words, nullptr)->BOA_init(no_words, nullptr);
}

void TAVLoadLibrary::unload_library(const char*) { throw CORBA_NO_PERMISSION(); }

void TAVLoadLibrary::unload_all_libraries() { throw CORBA_NO_PERMISSION(); }

void* TAVLoadLibrary::_loadHelper(const char* name, unsigned char raise) {
  if (void* const* known = _libraries.find(name)) return *known;
  void* const handle = dlopen(name, RTLD_LAZY);
  if (!handle) {
    const char* const reason = dlerror();
    if (raise) throw LoadError(reason, 0);
  } else if (_libraries.includesKey(name)) {
    // The library's initialisers called ORB_init, which has opened it meanwhile.
    _closeLibrary(handle);
  } else {
    _libraries.add(name, handle);
  }
  return handle;
}

void TAVLoadLibrary::_closeLibrary(void* handle) {
  if (dlclose(handle) != 0) std::cerr << "dlclose failed: " << dlerror() << '\n';
}

char* TAVLoadLibrary::_wrap_libname(char* buffer, const char* name) {
  const std::string file =
      std::strchr(name, '/') ? name : _prefix() + std::string(name) + _suffix();
  return std::strcpy(buffer, file.c_str());
}
