/*
 * Copies a marshalled value from one stream to another, guided by its TypeCode, without building
 * the value in memory. `value` dispatches on the kind and calls itself for members, elements and
 * branches, while virtual steps let subclasses check or print parts on the way. A depth and a
 * budget of steps, shared by the whole walk, stop values that nest too far or go on without
 * consuming input.
 */
#include "orblib/CORBA/src/any/walk.h"

#include <algorithm>
#include <memory>

#include "orblib/CORBA/src/any/cell.h"
#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/iop/iop.h"

namespace idl {
namespace {

/// Elements move in runs of this many, so that no count is believed before its elements are seen.
constexpr CORBA::ULong kLongestRun = 16 * 1024;

}  // namespace

ValueWalk::ValueWalk(TAVistream& in, TAVostream& out, int depth)
    : _in(in), _out(out), _depth(depth) {}

// Setting `_block` makes `string` read from the block directly. The step budget starts small here,
// and grows as input is read.
ValueWalk::ValueWalk(BlockReader& block, TAVostream& out) : ValueWalk(block, out, 0) {
  _block = &block;
  _steps_left = kFreeStepsInBlock;
}

void ValueWalk::value(const CORBA_TypeCode& declared) {
  // Each value costs a step and reading earns more. An array of a million empty structs reads
  // nothing, so it uses up its steps and fails instead of looping on.
  if (_depth >= kMaxValueDepth || _steps_left == 0) throw CORBA_MARSHAL();
  --_steps_left;
  // Restores the depth on every way out, exceptions included, so siblings start from the same
  // depth.
  const base::ScopedValue deeper(_depth, _depth + 1);

  const CORBA_TypeCode& type = declared._unaliased();
  if (visit_cell(type.kind(), [this]<class T>(T) { move<T>(); })) return;

  switch (type.kind()) {
    case CORBA::tk_null:
    case CORBA::tk_void:
      return;
    case CORBA::tk_string:
      return string();
    case CORBA::tk_wstring:
      return cells(CORBA::tk_wchar, move<CORBA::ULong>());
    case CORBA::tk_objref:
      return reference();
    case CORBA::tk_TypeCode:
      type_code();
      return credit_input();
    case CORBA::tk_any:
      // Credited before the nested value is walked, which then has steps to spend.
      credit_input();
      return any();
    case CORBA::tk_Principal:
      principal();
      return credit_input();
    case CORBA::tk_except:
      // A marshalled exception begins with its repository id, ahead of the members.
      string();
      return members(type);
    case CORBA::tk_struct:
      return members(type);
    case CORBA::tk_union:
      // The discriminator is moved first, since its value decides which type follows.
      return value(discriminator(type));
    case CORBA::tk_sequence:
      return elements(type._content_type(), move<CORBA::ULong>());
    case CORBA::tk_array:
      return elements(type._content_type(), type.length());
    default:
      throw CORBA_MARSHAL();
  }
}

void ValueWalk::credit_input() {
  // A failed read earns no steps and ends the walk.
  if (_in.has_failed()) throw CORBA_MARSHAL();
  _steps_left += kStepsPerRead;
}

void ValueWalk::type_code() { move<CORBA_TypeCode_var>(); }

void ValueWalk::any() {
  // The holder keeps the TypeCode alive until its value has been walked.
  const auto type = move<CORBA_TypeCode_var>();
  value(*type);
}

void ValueWalk::principal() { cells(CORBA::tk_octet, move<CORBA::ULong>()); }

void ValueWalk::string() {
  if (!_block) {
    move<CORBA_String_var>();
    return;
  }
  const char* const text = _block->getString();
  // A null string is accepted only where `cdr::null_strings` allows it.
  if (!text && !cdr::null_strings) throw CORBA_MARSHAL();
  _out << text;
}

void ValueWalk::reference() { move<IOP::IOR>(); }

void ValueWalk::members(const CORBA_TypeCode& type) {
  const CORBA::ULong count = type.member_count();
  for (CORBA::ULong i = 0; i < count; ++i) value(type._member_type(i));
}

const CORBA_TypeCode& ValueWalk::discriminator(const CORBA_TypeCode& union_type) {
  const CORBA::TCKind kind = union_type._discriminator_type()._unaliased().kind();
  if (!can_discriminate(kind)) throw CORBA_INTERNAL();

  const CORBA_TypeCode* selected = nullptr;
  visit_cell(kind, [&]<class T>(T) {
    const T cell = move<T>();
    // The cell just moved is matched against the union's labels to find the type of the branch.
    selected = &union_type._selected_type(kind, &cell);
  });
  return *selected;
}

void ValueWalk::elements(const CORBA_TypeCode& element, CORBA::ULong count) {
  const CORBA_TypeCode& type = element._unaliased();
  // Cells move in runs, without a step for each. Other elements go through `value` one at a time
  // and count against the budget.
  if (is_cell(type.kind())) return cells(type.kind(), count);
  for (CORBA::ULong i = 0; i < count; ++i) value(type);
}

void ValueWalk::cells(CORBA::TCKind kind, CORBA::ULong count) {
  // An empty run must not be aligned.
  if (count == 0) return;
  visit_cell(kind, [&]<class T>(T) {
    // The buffer is no longer than a run, whatever count was announced: 40000 cells move as 16384,
    // 16384 and 7232.
    const std::unique_ptr<T[]> run(new T[std::min(count, kLongestRun)]);
    while (count > 0) {
      const CORBA::ULong length = std::min(count, kLongestRun);
      _in.get(run.get(), length);
      // Checks the read before the run is written, so a short input does not put unread cells into
      // the output.
      credit_input();
      _out.put(run.get(), length);
      count -= length;
    }
  });
}

}  // namespace idl
