// A module that a nested interpreter was sent as a meta-module: what its
// module database holds under the module's name. It keeps the meta-module
// dag, so that when an imported module changes (which destroys the module
// made from it) it can make the module again by descent against the same
// database; the meta-module says everything, so it reports no parameters
// and no imports of its own (the imports are in the module).
//
// Invariant: `module` is the module made from the meta-module, with this
// pre-module among its users, or null after that module went; while a new
// one is being made `rebuilding` is set and the pre-module has no flat
// module, so that a meta-module importing itself fails instead of looping.
#ifndef QUIVE_META_META_PRE_MODULE_HH
#define QUIVE_META_META_PRE_MODULE_HH

#include "core/memory/DagRoot.hh"
#include "modules/PreModule.hh"

class DagNode;
class MetaLevel;
class MetaModule;

class MetaPreModule : public PreModule
{
public:
  // The pre-module becomes a user of `module`, which `metaModule` came down
  // into with `metaLevel` and `owner`, the database that will hold it.
  MetaPreModule(int name, DagNode* metaModule, MetaLevel* metaLevel, MetaModule* module, ModuleDatabase* owner);
  MetaPreModule(const MetaPreModule&) = delete;
  MetaPreModule& operator=(const MetaPreModule&) = delete;
  ~MetaPreModule() override;

  void entityDying(Entity* entity) override;
  int getParameterCount() const override { return 0; }
  int getParameterName(int) const override { return 0; }
  const ModuleExpression* getParameterTheory(int) const override { return nullptr; }
  const AutoImportMap& getAutoImports() const override;
  int getImportCount() const override { return 0; }
  int getImportModeToken(int) const override { return 0; }
  const ModuleExpression* getImportExpression(int) const override { return nullptr; }
  VisibleModule* getFlatSignature() override { return getFlatModule(); }
  // The module, made again from the meta-module (with an advisory) when
  // the last one went; null when it no longer comes down.
  VisibleModule* getFlatModule() override;
  int getModuleType() const override { return moduleType; }
  const LineNumber& getPosition() const override { return position; }
  bool isCompleted() const override { return true; }

private:
  static const LineNumber position;

  DagRoot metaModule;
  MetaLevel* const metaLevel;
  MetaModule* module;
  int moduleType;
  bool rebuilding = false;
};

#endif
