#include "orblib/tav/src/loader/library_loader.h"

#include "orblib/CORBA/src/idl/invoke.h"

namespace {

const CORBA_MethodDescription kMethods[] = {
    {"unload_all_libraries", idl::serve<&TAVLibraryLoader::unload_all_libraries>},
    {"load_library", idl::serve<&TAVLibraryLoader::load_library>},
    {"unload_library", idl::serve<&TAVLibraryLoader::unload_library>},
};

}  // namespace

const CORBA_TypeInfo TAVLibraryLoader::_class_info =
    _describe("TAVLibraryLoader", "IDL:TAVLibraryLoader:1.0");

const CORBA_Exception::Description TAVLibraryLoader::LoadError::_description =
    describe("TAVLibraryLoader::LoadError", "IDL:TAVLibraryLoader/LoadError:1.0");

const CORBA_TypeInfo _sk_TAVLibraryLoader::_skel_info("TAVLibraryLoader", std::size(kMethods),
                                                      kMethods);

void TAVLibraryLoader::unload_all_libraries() { idl::invoke(*this, "unload_all_libraries"); }

void TAVLibraryLoader::load_library(const char* name) { idl::invoke(*this, "load_library", name); }

void TAVLibraryLoader::unload_library(const char* name) {
  idl::invoke(*this, "unload_library", name);
}
