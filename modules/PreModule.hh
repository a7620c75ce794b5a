// The face of a module's source that the interpreter, the import machinery
// and the meta-level see: its name, parameters and imports, and the flat
// module made from it. A pre-module is the user of its flat module, so it
// hears when that module is destroyed and can build it again on request.
#ifndef QUIVE_MODULES_PRE_MODULE_HH
#define QUIVE_MODULES_PRE_MODULE_HH

#include <map>

#include "core/NamedEntity.hh"
#include "foundation/LineNumber.hh"
#include "modules/Entity.hh"
#include "modules/ImportModule.hh"

class ModuleDatabase;
class ModuleExpression;
class VisibleModule;

class PreModule : public Entity::User, public NamedEntity
{
public:
  using AutoImportMap = std::map<int, ImportModule::ImportMode>;

  PreModule(int name, ModuleDatabase* owner) : NamedEntity(name), owner(owner) {}
  virtual ~PreModule() {}

  virtual int getParameterCount() const = 0;
  virtual int getParameterName(int index) const = 0;
  virtual const ModuleExpression* getParameterTheory(int index) const = 0;
  virtual const AutoImportMap& getAutoImports() const = 0;
  virtual int getImportCount() const = 0;
  virtual int getImportModeToken(int index) const = 0;
  virtual const ModuleExpression* getImportExpression(int index) const = 0;
  // Null while the flat module is being built.
  virtual VisibleModule* getFlatSignature() = 0;
  // Null while the flat module is being built; otherwise the flat module
  // with its imported statements and its theory closed (unless it is bad).
  virtual VisibleModule* getFlatModule() = 0;

  // The module's keyword type, position and whether its text was read to
  // its end keyword.
  virtual int getModuleType() const = 0;
  virtual const LineNumber& getPosition() const = 0;
  virtual bool isCompleted() const = 0;

  ModuleDatabase* getOwner() const { return owner; }

private:
  ModuleDatabase* const owner;
};

#endif
