// The modules the user has defined, by name, and the modules imported
// automatically into every new module. The interpreter is one; pre-modules
// and views reach it to store themselves and to evaluate module
// expressions, and through it the module cache that makes the derived
// modules those expressions name and the views that instantiations name.
//
// Invariant: the map owns its pre-modules; replacing or forgetting one
// deletes it, which destroys its flat module and every module that
// depends on it.
#ifndef QUIVE_MODULES_MODULE_DATABASE_HH
#define QUIVE_MODULES_MODULE_DATABASE_HH

#include <iosfwd>
#include <map>
#include <set>

#include "foundation/LineNumber.hh"
#include "foundation/Token.hh"
#include "modules/PreModule.hh"

class ImportModule;
class ModuleCache;
class ModuleExpression;
class View;
class ViewDatabase;

class ModuleDatabase
{
public:
  // The cache and the views are only referred to here; they must outlive
  // the database's use of them.
  ModuleDatabase(ModuleCache& moduleCache, ViewDatabase& viewDatabase)
    : moduleCache(moduleCache),
      viewDatabase(viewDatabase)
  {
  }
  ModuleDatabase(const ModuleDatabase&) = delete;
  ModuleDatabase& operator=(const ModuleDatabase&) = delete;
  ~ModuleDatabase();

  // True when a module of that name was replaced (and deleted).
  bool insertModule(int name, PreModule* module);
  PreModule* getModule(int name) const;
  // Forgets a module without deleting it (an incomplete module that is
  // being discarded is not stored yet, so this finds nothing then).
  void removeModule(PreModule* module);
  void setAutoImport(ImportModule::ImportMode mode, Token name, bool on);
  void setOmodInclude(Token name, bool on);
  const PreModule::AutoImportMap& getAutoImports() const { return autoImports; }
  const std::set<int>& getOmodIncludes() const { return omodIncludes; }
  void showNamedModules(std::ostream& s) const;
  ModuleCache& getModuleCache() const { return moduleCache; }
  ViewDatabase& getViewDatabase() const { return viewDatabase; }

  // The flat signature of a named module, or null with a warning at
  // `where` when it does not exist, is still being built or is bad.
  ImportModule* getModuleOrIssueWarning(int name, const LineNumber& where);
  // Evaluates a module expression; null after its own warnings. enclosing
  // is the module whose imports are being evaluated.
  ImportModule* makeModule(const ModuleExpression* expression, ImportModule* enclosing = nullptr);

private:
  ImportModule* makeSummation(const ModuleExpression* expression, ImportModule* enclosing);
  ImportModule* makeInstantiation(const ModuleExpression* expression, ImportModule* enclosing);

  std::map<int, PreModule*> moduleMap;
  PreModule::AutoImportMap autoImports;
  std::set<int> omodIncludes;
  ModuleCache& moduleCache;
  ViewDatabase& viewDatabase;
};

#endif
