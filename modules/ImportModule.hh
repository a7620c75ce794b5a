// A flattened module that knows its parameters and imports.
//
// Invariant: importedModules holds first the parameter theories (entry i is
// the theory of parameter i), then the imports in the order they were
// added, and this module is a registered user of each of them, so that it
// is destroyed with anything it was built from. Every table of the module
// (sorts, subsorts of each sort, symbols, declarations of each symbol,
// polymorphs) holds the imported items before the module's own; the counts
// recorded while the module is built say where its own items begin. The
// statement tables are the other way round: the module's own statements
// come first and imported ones are appended when the module is first
// needed for computation.
//
// Flattening walks the import graph once per kind of item; every module of
// the graph gives the importer its own items exactly once, imports before
// importers. Each module keeps, once it is first imported, its import
// closure: the modules of its graph in the order a walk visits them, itself
// last; a walk goes through the closures of the importer's imports and
// marks the modules it visits with a stamp of its own, so a walk costs one
// pass over what it visits and no marks are left to clear afterwards
// (resetImportPhase() has nothing to do). importPhase is PHASE_NONE but for
// a doomed module, which has PHASE_DOOMED.
//
// A module in use by a computation is protected: destroying it then only
// dooms it, and the release that brings the protection count to 0 deletes
// it.
//
// A derived module (a renamed copy, a parameter copy or an instantiation)
// has a base module and a canonical renaming that turns the base module's
// names into its own; it holds no statements of its own: whoever imports
// it receives the statements of the module at the end of its chain of
// base modules, translated through the chain of canonical renamings.
#ifndef QUIVE_MODULES_IMPORT_MODULE_HH
#define QUIVE_MODULES_IMPORT_MODULE_HH

#include <cstdint>
#include <set>

#include "foundation/NatSet.hh"
#include "foundation/Token.hh"
#include "foundation/Vector.hh"
#include "mixfix/MixfixModule.hh"
#include "modules/Entity.hh"

class ConditionFragment;
class ImportTranslation;
class ModuleCache;
class PreEquation;
class Renaming;
class View;

class ImportModule : public MixfixModule, public Entity, public Entity::User
{
public:
  enum ImportMode
  {
    PROTECTING,
    EXTENDING,
    INCLUDING
  };

  enum Origin
  {
    FROM_TEXT,
    SUMMATION,
    RENAMED_COPY,
    PARAMETER_COPY,
    INSTANTIATION,
    VIEW_COPY
  };

  enum ImportPhase
  {
    PHASE_NONE,
    PHASE_SORTS,
    PHASE_OPS,
    PHASE_FIX_UPS,
    PHASE_STATEMENTS,
    PHASE_DOOMED
  };

  ImportModule(int name, int moduleType, Origin origin, Entity::User* firstUser);
  ~ImportModule() override;

  void closeSortSet() override;
  void closeSignature() override;
  virtual void discard();
  void entityDying(Entity* entity) override;

  // Building.
  void addParameter(Token name, ImportModule* theory);
  void addImport(ImportModule* importedModule, ImportMode mode, int lineNumber);
  void importSorts();
  void importOps();
  void importFixUps();
  void importStatements();
  void closeOwnStatements();
  void resetImportPhase();

  // Derived modules, made by the module cache under their canonical name
  // (the cache becomes their first user). Each answers the new module,
  // possibly bad. A renamed copy takes ownership of the renaming; an
  // instantiation has one view per parameter of this module, or null and
  // the name of the enclosing module's parameter that takes its place.
  ImportModule* buildRenamedCopy(int name, Renaming* canonical, ModuleCache* cache);
  ImportModule* buildParameterCopy(int name, int parameterName, ModuleCache* cache);
  ImportModule* buildInstantiation(int name,
                                   const Vector<View*>& views,
                                   const Vector<int>& parameterArgs,
                                   ModuleCache* cache);

  // Destruction and protection.
  void destroyWithDependents();
  void protect() { ++protectCount; }
  // True when this deleted the module.
  bool releaseProtection();

  // Parameters.
  int getNrParameters() const { return parameterNames.length(); }
  int getParameterName(int index) const { return parameterNames[index]; }
  ImportModule* getParameterTheory(int index) const { return importedModules[index]; }
  int findParameterIndex(int name) const;
  bool parametersBound() const;

  // What the module was made from, and the counts that tell its own items.
  Origin getOrigin() const { return origin; }
  ImportModule* getBaseModule() const { return baseModule; }
  Renaming* getCanonicalRenaming() const { return canonicalRenaming; }
  const Vector<View*>& getViewArgs() const { return viewArgs; }
  const Vector<int>& getParamArgs() const { return paramArgs; }
  const Vector<ImportModule*>& getImportedModules() const { return importedModules; }
  const std::set<int>& getLabels() const { return labels; }
  bool isDoomed() const { return importPhase == PHASE_DOOMED; }
  int getNrUserSorts() const { return nrUserSorts; }
  int getNrImportedSorts() const { return nrImportedSorts; }
  int getNrImportedSubsorts(int sortIndex) const { return nrImportedSubsorts[sortIndex]; }
  int getNrUserSymbols() const { return nrUserSymbols; }
  int getNrUserDecls(int symbolIndex) const { return nrUserDecls[symbolIndex]; }
  int getNrImportedSymbols() const { return nrImportedSymbols; }
  int getNrImportedDecls(int symbolIndex) const { return nrImportedDecls[symbolIndex]; }
  int getNrImportedPolymorphs() const { return nrImportedPolymorphs; }
  int getNrParameterSorts() const { return nrParameterSorts; }
  int getNrParameterSymbols() const { return nrParameterSymbols; }
  int getNrParameterPolymorphs() const { return nrParameterPolymorphs; }
  int getNrOriginalMembershipAxioms() const { return nrOriginalMembershipAxioms; }
  int getNrOriginalEquations() const { return nrOriginalEquations; }
  int getNrOriginalRules() const { return nrOriginalRules; }
  const NatSet& getSortsFromModules() const { return sortsFromModules; }
  const NatSet& getSymbolsFromModules() const { return symbolsFromModules; }
  const NatSet& getPolymorphsFromModules() const { return polymorphsFromModules; }

private:
  using Donation = void (ImportModule::*)(ImportModule* importer, const Renaming* renaming);
  class Instantiation;

  // The modules of this one's import graph in walk order, itself last.
  const Vector<ImportModule*>& importClosure();
  // One step of an import walk of this module, the importer: the import
  // and, first, everything below it that the walk (whose stamp is mark)
  // has not visited give their items.
  void visit(ImportModule* import, std::uint64_t mark, Donation donation);

  // What this module gives an importer: its own items, renamed when a
  // renaming is given (the importer is then derived from this module).
  void donateSorts(ImportModule* importer, const Renaming* renaming);
  void donateOps(ImportModule* importer, const Renaming* renaming);
  void donateFixUps(ImportModule* importer, const Renaming* renaming);
  void donateStatements(ImportModule* importer, const Renaming* renaming);
  // The signature of a module derived from this one: its own imports
  // donate, then this module its own items through the renaming, which
  // the derived module takes over.
  void buildDerivedSignature(ImportModule* derived, Renaming* renaming);
  void copyStatementMetadata(ImportModule* importer,
                             ImportTranslation& translation,
                             int itemType,
                             const PreEquation* oldStatement,
                             const PreEquation* newStatement);
  static Vector<ConditionFragment*> translateCondition(ImportTranslation& translation,
                                                       const Vector<ConditionFragment*>& condition);
  // The importer's sort named like a sort of this module, renamed (for an
  // error sort, the error sort of the corresponding kind).
  static Sort* localSort(ImportModule* importer, const Sort* sort, const Renaming* renaming);
  // The importer's sorts for a declaration's; a null (polymorphic) entry
  // stays null.
  static Vector<Sort*> localSorts(ImportModule* importer, const Vector<Sort*>& sorts, const Renaming* renaming);

  const Origin origin;
  ImportPhase importPhase;
  Vector<int> parameterNames;
  Vector<ImportModule*> importedModules;
  int nrParameterSorts;
  int nrParameterSymbols;
  int nrParameterPolymorphs;
  Renaming* canonicalRenaming;
  ImportModule* baseModule;
  Vector<View*> viewArgs;
  Vector<int> paramArgs;
  NatSet sortsFromModules;
  NatSet symbolsFromModules;
  NatSet polymorphsFromModules;
  int nrUserSorts;
  int nrImportedSorts;
  Vector<int> nrImportedSubsorts;
  int nrUserSymbols;
  Vector<int> nrUserDecls;
  int nrImportedSymbols;
  Vector<int> nrImportedDecls;
  int nrImportedPolymorphs;
  int nrOriginalMembershipAxioms;
  int nrOriginalEquations;
  int nrOriginalRules;
  std::set<int> labels;
  int protectCount;
  // The indices of the sorts with own subsorts and of the symbols with own
  // declarations, in index order, recorded when the sort set and the
  // signature are closed, so that a donation costs what the module
  // declared itself and not what it imported.
  Vector<int> ownSubsortSorts;
  Vector<int> ownDeclSymbols;
  // Those of them with an identity, hooks or a declared bubble.
  Vector<int> ownFixUpSymbols;
  Vector<ImportModule*> closure;
  // For an instantiation with a theory-view that maps operators to terms:
  // those terms in the names of the parameter that the view leaves open,
  // which the canonical renaming maps the operators to (owned).
  Vector<Term*> viewTermCopies;
  // The stamp of the last walk that visited this module.
  std::uint64_t walkMark = 0;
  static std::uint64_t walkCounter;
};

#endif
