#include "orblib/oad/src/exceptions.h"

#include "orblib/CORBA/src/basic/repository_id.h"

namespace Activation {

const DuplicateEntry::Description DuplicateEntry::_description =
    describe("Activation::DuplicateEntry", TAV_REPOSITORY_ID("Activation/DuplicateEntry"));
const InvalidPath::Description InvalidPath::_description =
    describe("Activation::InvalidPath", TAV_REPOSITORY_ID("Activation/InvalidPath"));
const NotRegistered::Description NotRegistered::_description =
    describe("Activation::NotRegistered", TAV_REPOSITORY_ID("Activation/NotRegistered"));
const FailedToExecute::Description FailedToExecute::_description =
    describe("Activation::FailedToExecute", TAV_REPOSITORY_ID("Activation/FailedToExecute"));
const NotResponding::Description NotResponding::_description =
    describe("Activation::NotResponding", TAV_REPOSITORY_ID("Activation/NotResponding"));
const IsActive::Description IsActive::_description =
    describe("Activation::IsActive", TAV_REPOSITORY_ID("Activation/IsActive"));
const Busy::Description Busy::_description =
    describe("Activation::Busy", TAV_REPOSITORY_ID("Activation/Busy"));

}  // namespace Activation
