// The reference that a skeleton record builds for its servant.

#include "orblib/CORBA/src/basic/code_sets.h"
#include "orblib/CORBA/src/cdr/encapsulation.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/base/src/process/immortal.h"
#include "orblib/tav/src/adapter/adapter.h"
#include "orblib/tav/src/adapter/skel_info.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/settings/global_table.h"

namespace {

IOP::TaggedProfile make_unicode_profile() {
  CONV_FRAME::CodeSetComponentInfo code_sets;
  code_sets.ForWcharData.native_code_set = CONV_FRAME::CODESET_ISO_UTF_16;
  IOP::MultiComponentProfile components;
  components.append(IOP::TaggedComponent{IOP::TAG_CODE_SETS, cdr::encapsulate(code_sets)});
  return {IOP::TAG_MULTIPLE_COMPONENTS, cdr::encapsulate(components)};
}

/// Appends the profiles of the adapter's "OAfwdIOR", through which clients reach the servant
/// when this process is gone.
void append_forwarding_profiles(IOP::IOR& ior, TAVAdapter& adapter,
                                const CORBA_OctetSequence& key) {
  const CORBA_String_var text = adapter.property_value("OAfwdIOR");
  if (!text.in()) return;
  const IOP::IOR_var forward = TAVUtil::to_ior(text.in());
  TAVUtil::replace_key(*forward, key);
  TAVUtil::merge_profiles(ior, *forward, /*overwrite=*/false, /*append=*/true);
}

}  // namespace

const IOP::TaggedProfile& TAVSkelInfo::get_unicode_profile() {
  static const base::Immortal<IOP::TaggedProfile> profile(make_unicode_profile());
  return *profile;
}

IOP::IOR* TAVSkelInfo::get_ior(TAVAdapter* adapter) {
  // The locator may give the record a reference while the servant becomes ready.
  if (!_ior && !adapter && _adapters.empty()) ready_in_default_adapter();
  if (_ior) return _ior.get();

  const CORBA_OctetSequence_var key = TAV_var<TAVObjectId>(full_id())->convert();
  _ior = make_ior(adapter ? std::vector{adapter} : _adapters, *key);
  if (!adapter && !_adapters.empty() && _kind != kTransient) {
    append_forwarding_profiles(*_ior, *_adapters.front(), *key);
  }
  return _ior.get();
}

void TAVSkelInfo::set_ior(const IOP::IOR& ior) { _ior = std::make_unique<IOP::IOR>(ior); }

std::unique_ptr<IOP::IOR> TAVSkelInfo::make_ior(const std::vector<TAVAdapter*>& adapters,
                                                CORBA_OctetSequence& key) const {
  auto ior = std::make_unique<IOP::IOR>();
  if (!adapters.empty()) ior->type_id = _servant->_repository_id();
  for (TAVAdapter* adapter : adapters) {
    ior->profiles.append(std::move(*IOP::TaggedProfile_var(adapter->profile(&key))));
  }
  if (_uses_wide_characters) ior->profiles.append(get_unicode_profile());
  return ior;
}

void TAVSkelInfo::ready_in_default_adapter() {
  TAVAdapter* adapter = TAVGlobalTable::instance()->adapter;
  if (!adapter) adapter = TAVAdapter::_instance;
  if (adapter) adapter->top_level_adapter()->obj_is_ready(_servant);
}
