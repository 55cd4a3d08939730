#pragma once

class CORBA_Object;
class TAVistream;

namespace idl {

/// Serves the built-in "_interface" request. Like CORBA_Object::_get_interface it is defined with
/// the Interface Repository's client, whose classes it needs.
void __get_interface(CORBA_Object& servant, TAVistream& arguments, void* context);

}  // namespace idl
