/*
 * Describes the class to the type system, and has the destructor print a warning when an instance
 * dies with two or more references.
 */
#include "orblib/base/src/object/ds_resource.h"

#include <iostream>

const KSTypeInfo& DSResource::class_info = *desc();
const KSTypeInfo* DSResource::desc() { return base::describe<DSResource, KSObject>("DSResource"); }

DSResource::~DSResource() {
  if (references() <= 1) return;
  std::cout << "DSResource::~DSResource: Deleting instance which has outstanding references\n"
            << "Class name: '" << desc()->name() << "'. Num of references: " << references() << "\n"
            << std::flush;
}
