#pragma once

class CORBA_ImplementationDef;
class CORBA_Object;

/// Implemented by an application whose servants are built when their first request arrives.
class TAVEXT_Activator {
 public:
  virtual ~TAVEXT_Activator() = default;

  /// A servant with one reference for the caller, or nil. For a service, the reference data of
  /// `impl` are the id of the object asked for; `impl` is lent.
  virtual CORBA_Object* activate(CORBA_ImplementationDef* impl) = 0;
  /// The definition that `obj` served has been withdrawn. `obj` comes with one reference for the
  /// activator; `impl` is lent.
  virtual void deactivate(CORBA_Object* obj, CORBA_ImplementationDef* impl) = 0;
};
