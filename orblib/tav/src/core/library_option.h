// How ORB_init reaches the library loader, which defines this function.
#pragma once

namespace tav {

/// Opens the libraries that the "-ORBloadlib" words name.
void load_named_libraries(int& argc, char* const* argv);

}  // namespace tav
