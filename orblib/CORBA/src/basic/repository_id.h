#pragma once

/// What the repository ids of the ORB's own modules begin with. The build may choose another.
#ifndef TAV_REPOSITORY_PREFIX
#define TAV_REPOSITORY_PREFIX "merovan.example"
#endif

/// The repository id of one of the ORB's own definitions, such as "ObjLocation/Fail", as a literal.
#define TAV_REPOSITORY_ID(path) "IDL:" TAV_REPOSITORY_PREFIX "/" path ":1.0"
