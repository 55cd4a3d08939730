#include "orblib/CORBA/src/basic/portable.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "orblib/CORBA/src/basic/string_var.h"
#include "orblib/base/src/process/base_util.h"

namespace {

/// The path under which `name` exists; empty when there is none.
std::string find_command(const char* name) {
  if (TAVPortable::vFileExists(name)) return name;
  const char* variable = TAVPortable::get_property("PATH");
  for (std::string_view rest = variable ? variable : ""; !rest.empty();) {
    const std::string_view folder = rest.substr(0, rest.find_first_of(": ;"));
    std::string path = std::string(folder) + '/' + name;
    if (!folder.empty() && TAVPortable::vFileExists(path.c_str())) return path;
    rest.remove_prefix(std::min(folder.size() + 1, rest.size()));
  }
  return {};
}

}  // namespace

unsigned int TAVPortable::vsleep(unsigned long seconds) {
  return ::sleep(static_cast<unsigned int>(seconds));
}

int TAVPortable::vstricmp(const char* a, const char* b) { return ::strcasecmp(a, b); }

int TAVPortable::vgettimeofday(timeval* time) { return ::gettimeofday(time, nullptr); }

void TAVPortable::vkill(long pid) {
  if (::kill(static_cast<pid_t>(pid), SIGKILL) != 0) std::perror("vkill: ");
}

int TAVPortable::vGetErrorNo() { return errno; }

char* TAVPortable::_get_error_str() { return CORBA::string_dup(std::strerror(errno)); }

CORBA::Boolean TAVPortable::vFileExists(const char* path) {
  struct stat status;
  return ::stat(path, &status) == 0;
}

CORBA::Boolean TAVPortable::vwhence(const char* name, char* result, std::size_t size) {
  if (size == 0) return false;
  std::string path = find_command(name);
  if (path.size() >= size) path.clear();
  result[path.copy(result, path.size())] = '\0';
  return !path.empty();
}

const char* TAVPortable::get_property(const char* name) { return BaseUtil::GetProperty(name); }
