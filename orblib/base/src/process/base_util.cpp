#include "orblib/base/src/process/base_util.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "orblib/base/src/process/host.h"
#include "orblib/base/src/process/immortal.h"

const char* BaseUtil::GetProperty(const char* name) { return std::getenv(name); }

const char* BaseUtil::user_name() {
  static const base::Immortal<std::string> name([] {
    const char* login = ::getlogin();
    return login ? login : "Unix User";
  }());
  return name->c_str();
}

int BaseUtil::getpid() { return ::getpid(); }

int* BaseUtil::get_sysversion() {
  const auto text = base::system_version();
  if (!text) {
    std::cerr << "Could not obtain OS version information" << std::endl;
    return nullptr;
  }
  auto* version = new int[2]{};
  std::sscanf(text->c_str(), "%9d.%9d", &version[0], &version[1]);
  return version;
}
