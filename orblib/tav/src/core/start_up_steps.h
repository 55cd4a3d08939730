// The steps of ORB_init that upper layers define.
#pragma once

namespace tav {

/// Opens the libraries that the "-ORBloadlib" words name. Defined in tav/src/loader.
void load_named_libraries(int& argc, char* const* argv);

/// Completes the recursive TypeCode constants built so far. Defined in CORBA/src/typecode.
void complete_type_constants();

}  // namespace tav
