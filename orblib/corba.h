// The one header that an application includes.
#pragma once

#include "orblib/dispatch/src/dispatcher.h"
