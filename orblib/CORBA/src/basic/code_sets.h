// The character sets that a server announces in its references and a client picks for a request.
#pragma once

#include "orblib/CORBA/src/basic/fields.h"
#include "orblib/CORBA/src/basic/sequence.h"

namespace CONV_FRAME {

using ::operator<<;

/// A number from the OSF registry of code sets.
using CodeSetId = CORBA::ULong;

inline constexpr CodeSetId CODESET_ISO_LATIN_1 = 0x00010001;
inline constexpr CodeSetId CODESET_ISO_UTF_16 = 0x00010109;

struct CodeSetComponent {
  class _anon_seq_0_CONV_FRAME_CodeSetId
      : public idl::Sequence<_anon_seq_0_CONV_FRAME_CodeSetId, CodeSetId> {
   public:
    using Sequence::Sequence;
  };
  using _anon_seq_0_CONV_FRAME_CodeSetId_var = idl::Holder<_anon_seq_0_CONV_FRAME_CodeSetId>;

  CodeSetId native_code_set{};
  _anon_seq_0_CONV_FRAME_CodeSetId conversion_code_sets;

  using _fields =
      idl::Fields<&CodeSetComponent::native_code_set, &CodeSetComponent::conversion_code_sets>;
};
using CodeSetComponent_var = idl::Holder<CodeSetComponent>;

struct CodeSetComponentInfo {
  CodeSetComponent ForCharData;
  CodeSetComponent ForWcharData;

  using _fields =
      idl::Fields<&CodeSetComponentInfo::ForCharData, &CodeSetComponentInfo::ForWcharData>;
};
using CodeSetComponentInfo_var = idl::Holder<CodeSetComponentInfo>;

struct CodeSetContext {
  CodeSetId char_data{};
  CodeSetId wchar_data{};

  using _fields = idl::Fields<&CodeSetContext::char_data, &CodeSetContext::wchar_data>;
};
using CodeSetContext_var = idl::Holder<CodeSetContext>;

}  // namespace CONV_FRAME
