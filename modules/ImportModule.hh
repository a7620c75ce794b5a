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
// importers. A walk marks the modules it visits with its phase and
// resetImportPhase() clears the marks again, so between two builders every
// module of the graph has phase 0 (a doomed module keeps PHASE_DOOMED).
//
// A module in use by a computation is protected: destroying it then only
// dooms it, and the release that brings the protection count to 0 deletes
// it.
#ifndef QUIVE_MODULES_IMPORT_MODULE_HH
#define QUIVE_MODULES_IMPORT_MODULE_HH

#include <set>

#include "foundation/NatSet.hh"
#include "foundation/Token.hh"
#include "foundation/Vector.hh"
#include "mixfix/MixfixModule.hh"
#include "modules/Entity.hh"

class ConditionFragment;
class ImportTranslation;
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
  using Donation = void (ImportModule::*)(ImportModule* importer);

  // One step of an import walk: the module and, first, everything below
  // it give the importer their items, unless the walk has been here.
  void visit(ImportModule* importer, ImportPhase phase, Donation donation);

  // What this module gives an importer.
  void donateSorts(ImportModule* importer);
  void donateOps(ImportModule* importer);
  void donateFixUps(ImportModule* importer);
  void donateStatements(ImportModule* importer);
  void copyStatementMetadata(ImportModule* importer,
                             ImportTranslation& translation,
                             int itemType,
                             const PreEquation* oldStatement,
                             const PreEquation* newStatement);
  static Vector<ConditionFragment*> translateCondition(ImportTranslation& translation,
                                                       const Vector<ConditionFragment*>& condition);
  // The importer's sort named like a sort of this module (for an error
  // sort, the error sort of the corresponding kind).
  static Sort* localSort(ImportModule* importer, const Sort* sort);
  // The importer's sorts for a declaration's; a null (polymorphic) entry
  // stays null.
  static Vector<Sort*> localSorts(ImportModule* importer, const Vector<Sort*>& sorts);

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
};

#endif
