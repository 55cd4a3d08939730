// The one header that an application includes.
#pragma once

