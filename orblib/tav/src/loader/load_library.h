#pragma once

#include <vector>

#include "orblib/tav/src/containers/dictionary.h"
#include "orblib/tav/src/core/resolver.h"
#include "orblib/tav/src/loader/library_loader.h"

/// Opens shared objects into this process: any that the process itself names, and for other
/// processes those of a permission list, which starts with "dbgi". A library extends the runtime
/// through its static objects, such as TAVInit hooks.
class TAVLoadLibrary : public _sk_TAVLibraryLoader, public TAVResolver {
 public:
  /// The one loader, made on first use and never destroyed. Lent.
  static TAVLoadLibrary* instance();

  /// Loads the word after each "-ORBloadlib", in any case of letters, and leaves the words as they
  /// are. Ends the process with status 1 when that option is the last word.
  static void init(int& argc, char* const* argv);

  // For this process.

  /// Opens the wrapped name or, failing that, the name itself. A failure is only reported on
  /// standard error.
  void Load(const char* name);
  /// Closes the library, if any, that was opened under exactly this name.
  void Unload(const char* name) { _unload(name); }
  void _unload(const char* name);
  void UnloadAll();

  void allow_for_remote_load(const char* name);
  void disallow_for_remote_load(const char* name);
  /// The name's index in the permission list, or the list's length.
  CORBA::ULong _find_remotable_lib(const char* name) const;

  // For clients.

  /// A new reference to the loader, which the first call makes reachable.
  CORBA_Object* resolve(CORBA_ORB* orb) override;
  /// Opens the wrapped name, and no other, then runs the start-up hooks again. Raises
  /// CORBA_NO_PERMISSION for a name that is not in the permission list, or LoadError.
  void load_library(const char* name) override;
  /// Both raise CORBA_NO_PERMISSION.
  void unload_library(const char* name) override;
  void unload_all_libraries() override;

  // Files.

  /// The handle of the library `name`, which is opened only once. A failure raises LoadError when
  /// `raise` is set, and else gives null.
  void* _loadHelper(const char* name, unsigned char raise);
  static void _closeLibrary(void* handle);

  static const char* _prefix() { return "lib"; }
  static const char* _suffix() { return ".so"; }
  /// Writes the wrapped name into `buffer`, which has room for the name, prefix and suffix, and
  /// returns it. A name that holds a "/" is a path, and stays as it is.
  static char* _wrap_libname(char* buffer, const char* name);

  static inline TAVLoadLibrary* _instance = nullptr;
  static inline unsigned char _inited = false;

 private:
  TAVLoadLibrary();

  /// By the name that was handed to dlopen.
  TAVDictionary<CORBA_String_var, void*> _libraries;
  std::vector<CORBA_String_var> _remotable_libs;
  bool _ready = false;
};
