// The readable form of an Any.
#include "orblib/CORBA/src/any/any.h"
#include "orblib/CORBA/src/any/cell.h"
#include "orblib/CORBA/src/any/walk.h"
#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/CORBA/src/object/object.h"

namespace {

// Walks a marshalled block with a text stream as its output. The overrides replace the steps whose
// plain copy would be unreadable, and the other parts are written by the inherited walk.
class BlockPrinter : public idl::ValueWalk {
 public:
  using ValueWalk::ValueWalk;

 private:
  void type_code() override { print<CORBA_TypeCode_var>(); }
  void any() override { print<CORBA_Any>(); }
  void principal() override { print<CORBA_OctetSequence>(); }

  const CORBA_TypeCode& discriminator(const CORBA_TypeCode& union_type) override {
    _out << "Discriminator Value: ";
    // The inherited step both writes the discriminator and picks the branch, so the label has to
    // come before it and the line end after it. The branch must be returned for the walk to go on
    // with the right type.
    const CORBA_TypeCode& selected = ValueWalk::discriminator(union_type);
    _out << endl;
    return selected;
  }

  /// One by one, since a run of octets would come out raw.
  void cells(CORBA::TCKind kind, CORBA::ULong count) override {
    idl::visit_cell(kind, [&]<class T>(T) {
      for (CORBA::ULong i = 0; i < count; ++i) move<T>();
    });
  }

  template <class T>
  void print() {
    // Decodes the whole part from the block before printing it, so the block then stands at the
    // next part.
    T part;
    read(part);
    pretty_print(_out, part);
  }
};

void print_block(TAVostream& out, const CORBA_Any& any) {
  const CORBA_TypeCode& type = any._type()._unaliased();
  idl::BlockReader block(any);
  if (type.kind() == CORBA::tk_sequence) {
    // An empty sequence shows its count only as a part of something else.
    CORBA::ULong count = 0;
    block >> count;
    if (count == 0) return;
    // Steps back over the count just read, since the walk reads it again as the start of the
    // sequence.
    block.seek(0);
  }
  BlockPrinter(block, out).value(type);
}

// Expects a held value, which `pretty_print` has made sure of, and so dereferences without a test.
// Cells and strings fall to `write_value`, whose output on a text stream is already readable.
// Kinds without a value form print nothing, as `write_value` would throw for them.
void _print_value(TAVostream& out, const CORBA_Any& any) {
  const CORBA::TCKind kind = any._type()._unaliased().kind();
  if (idl::is_constructed(kind)) {
    print_block(out, any);
  } else if (kind == CORBA::tk_any) {
    pretty_print(out, *static_cast<const CORBA_Any*>(any._held()));
  } else if (kind == CORBA::tk_TypeCode) {
    pretty_print(out, static_cast<CORBA_TypeCode*>(any._held()));
  } else if (kind == CORBA::tk_Principal) {
    pretty_print(out, *static_cast<const CORBA_OctetSequence*>(any._held()));
  } else if (kind == CORBA::tk_objref) {
    _pretty_print(out, static_cast<CORBA_Object*>(any._held()));
  } else if (idl::has_value_form(kind)) {
    any.write_value(out);
  }
}

}  // namespace

void pretty_print(TAVostream& out, const CORBA_Any& any) {
  out << "TypeCode: " << endl;
  pretty_print(out, &any._type());
  // Has to precede `_print_value`, which would follow the null pointer.
  if (!any._held()) {
    out << "Value: (null)" << endl;
    return;
  }
  out << "Value: " << endl;
  _print_value(out, any);
}

std::ostream& operator<<(std::ostream& out, const CORBA_Any& any) {
  return tav::print_or_write(out, any);
}

std::ostream& operator<<(std::ostream& out, const CORBA_Any_var& holder) {
  // An empty holder is an error here, whereas an Any without a value prints as null.
  if (!holder.get()) throw CORBA_BAD_PARAM();
  return out << *holder;
}
