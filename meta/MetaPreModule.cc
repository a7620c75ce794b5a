// MetaPreModule: holding the module made from a meta-module, and making it
// again.
#include "meta/MetaPreModule.hh"

#include "foundation/Diagnostics.hh"
#include "meta/MetaLevel.hh"
#include "meta/MetaModule.hh"

// Holds a meta-module's dag together with the module made from it, and makes the module again on
// demand. When the module dies, entityDying clears the pointer, and the next getFlatModule call
// descends from the kept dag and registers as a user again.
const LineNumber MetaPreModule::position(LineNumber::METALEVEL);

MetaPreModule::MetaPreModule(int name,
                             DagNode* metaModule,
                             MetaLevel* metaLevel,
                             MetaModule* module,
                             ModuleDatabase* owner)
  : PreModule(name, owner),
    metaModule(metaModule),
    metaLevel(metaLevel),
    module(module),
    moduleType(module->getModuleType())
{
  // Without this registration entityDying would not be called and `module` would dangle.
  module->addUser(this);
}

MetaPreModule::~MetaPreModule()
{
  // The module tells its users, this one included, that it goes.
  if (module != nullptr)
    module->discard();
}

void
MetaPreModule::entityDying(Entity*)
{
  module = nullptr;
}

const PreModule::AutoImportMap&
MetaPreModule::getAutoImports() const
{
  static const AutoImportMap none;
  return none;
}

VisibleModule*
MetaPreModule::getFlatModule()
{
  // During a rebuild `module` is still null, so a nested request returns null here instead of
  // descending again.
  if (module != nullptr || rebuilding)
    return module;
  IssueAdvisory("reparsing meta-module " << quoted(static_cast<const NamedEntity*>(this))
                                         << " due to changes in imported modules.");
  rebuilding = true;
  module = metaLevel->downModule(metaModule.getNode(), false, getOwner());
  rebuilding = false;
  // A failed descent leaves null, and a later call tries again.
  if (module != nullptr)
    module->addUser(this);
  return module;
}
