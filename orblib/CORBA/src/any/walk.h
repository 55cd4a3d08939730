#pragma once

#include <cstddef>

#include "orblib/CORBA/src/any/any.h"
#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/typecode/typecode.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/core/orb_factory.h"

namespace idl {

/// How many levels deep a value may nest.
inline constexpr int kMaxValueDepth = 512;

/// Reads the block that an Any holds.
class BlockReader : public CORBA_MarshalInBuffer {
 public:
  /// A block of unknown size, given as -1, is trusted to hold its whole value.
  explicit BlockReader(const CORBA_Any& any)
      : CORBA_MarshalInBuffer(any._held(), static_cast<CORBA::ULong>(any.size())),
        _flat_types(any._has_flat_types()) {}

  /// The form of the TypeCodes within the block, which the process may no longer write.
  CORBA::Boolean flat_types() const { return _flat_types; }

 private:
  CORBA::Boolean _flat_types;
};

/// Takes a value from one stream and puts it on another, part by part as its TypeCode dictates.
/// Reading, writing, copying and printing are all this walk, with a block at one end or at both.
///
/// The value may be a peer's. One that is cut short, nests too deeply, or has a part of a kind
/// without values raises CORBA_MARSHAL. So does one with too many parts that take no bytes.
class ValueWalk {
 public:
  /// `depth` is that of the Any whose value is walked.
  ValueWalk(TAVistream& in, TAVostream& out, int depth);
  ValueWalk(BlockReader& block, TAVostream& out);
  virtual ~ValueWalk() = default;

  void value(const CORBA_TypeCode& type);

 protected:
  // The parts that a writer or a printer treats in its own way.

  virtual void type_code();
  virtual void any();
  virtual void principal();
  /// Returns the type of the member selected.
  virtual const CORBA_TypeCode& discriminator(const CORBA_TypeCode& union_type);
  /// Elements of a kind that is held in cells.
  virtual void cells(CORBA::TCKind kind, CORBA::ULong count);

  /// One part of a type that has stream operators.
  template <class T>
  T move() {
    T part{};
    read(part);
    credit_input();
    _out << part;
    return part;
  }

  /// Reads one part of the input, the TypeCodes of a block in the form in which it was made.
  template <class T>
  void read(T& part) {
    if (!_block) {
      _in >> part;
      return;
    }
    const base::ScopedValue form(TAVORBFactory::dii_compat, _block->flat_types());
    _in >> part;
  }

  TAVistream& _in;
  TAVostream& _out;
  /// `_in`, where that is a block.
  BlockReader* _block = nullptr;

 private:
  /// Steps are paid for by input, so that the work stays in proportion to the message.
  static constexpr std::size_t kFreeSteps = 4096;
  static constexpr std::size_t kStepsPerRead = 64;
  /// A block is the program's own or was paid for when it arrived, but is not trusted without end:
  /// an application may hand over one that does not fit its type.
  static constexpr std::size_t kFreeStepsInBlock = std::size_t{1} << 20;

  void credit_input();
  void string();
  void reference();
  void members(const CORBA_TypeCode& type);
  void elements(const CORBA_TypeCode& type, CORBA::ULong count);

  int _depth;
  std::size_t _steps_left = kFreeSteps;
};

}  // namespace idl
