// A view maps a theory (its from theory) into a module or theory (its
// target): each sort to a target sort, each operator to a target operator
// or to a term of the target. The sort and op mappings live in the
// Renaming part; variable declarations and op-to-term mappings are kept as
// tokens until the view is evaluated.
//
// A type handed over while the last declared variable still waits for its
// type ends that variable's group; every other type belongs to the op
// mapping being read.
//
// Evaluation is cached in the status: INITIAL until the first evaluation,
// then GOOD or BAD; when a module the view holds (from theory, target, or
// one of its two private copies, made to parse op-to-term mappings) is
// destroyed, the view drops everything it derived from them and becomes
// STALE, to be examined afresh on its next use. The view is a user of the
// modules it holds, and an Entity whose users (modules instantiated with
// it) are told when it is destroyed.
//
// A sort that the from theory has from a module keeps its own name in the
// target, in every check and in the copies alike; only sorts of the theory
// itself are mapped.
#ifndef QUIVE_MODULES_VIEW_HH
#define QUIVE_MODULES_VIEW_HH

#include <iosfwd>
#include <map>
#include <utility>

#include "core/NamedEntity.hh"
#include "foundation/LineNumber.hh"
#include "foundation/Token.hh"
#include "foundation/Vector.hh"
#include "modules/Entity.hh"
#include "modules/Renaming.hh"

class ImportModule;
class ModuleDatabase;
class ModuleExpression;
class Sort;
class Symbol;
class Term;

class View : public NamedEntity, public LineNumber, public Entity, public Entity::User, public Renaming
{
public:
  enum Status
  {
    INITIAL,
    GOOD,
    BAD,
    STALE
  };

  struct BubblePair
  {
    Vector<Token> fromTokens;
    Vector<Token> toTokens;
  };

  struct VarDecl
  {
    Token varName;
    bool lastWithCurrentType;
  };

  // The database evaluates the view's module expressions.
  View(Token viewName, ModuleDatabase* owner);
  ~View() override;

  void setFromExpression(ModuleExpression* expression) { fromExpression = expression; }
  void setTargetExpression(ModuleExpression* expression) { targetExpression = expression; }
  const ModuleExpression* getFromExpression() const { return fromExpression; }
  const ModuleExpression* getTargetExpression() const { return targetExpression; }

  void addVarDecl(Token varName) override;
  void addType(bool kind, const Vector<Token>& tokens) override;
  void addOpTermMapping(const Vector<Token>& fromTokens, const Vector<Token>& toTokens);
  // Called once the end keyword has been read: evaluates the view.
  void finishView();
  bool isCompleted() const { return completed; }

  // True when the view is good; a view being evaluated counts as not
  // good, so that a view that needs itself fails instead of looping.
  bool evaluate();
  Status getStatus() const { return status; }
  ImportModule* getFromTheory() const { return fromTheory; }
  ImportModule* getTarget() const { return target; }
  // The term that represents an operator of the from theory, or null.
  Term* getOpToTermMapping(const Symbol* op) const;
  void printView(std::ostream& s) const;

  void entityDying(Entity* entity) override;

  const Vector<VarDecl>& getVarDecls() const { return varDecls; }
  const Vector<Type>& getVarTypes() const { return varTypes; }
  const Vector<BubblePair>& getOpTermMappings() const { return opTermMappings; }

  // The op-to-term mappings of a good view as parsed, by the name of the
  // mapped operator: the term of the from theory's copy and the term of
  // the target's copy that it maps to.
  using TermPair = std::pair<Term*, Term*>;
  const std::multimap<int, TermPair>& getParsedOpTermMappings() const { return parsedOpTermMappings; }

private:
  // A variable of an op-to-term mapping: its sort in the target copy and
  // the argument it stands for.
  struct VariableImage
  {
    Sort* sort;
    int argument;
  };
  using VariableMap = std::map<int, VariableImage>;

  // Calls visit(first, last, type) for each group of variable
  // declarations in order (varDecls[first .. last] share the type) while
  // it answers true; false when one answered false.
  template<typename Visit>
  bool
  forEachVarGroup(Visit visit) const
  {
    int nrVarDecls = varDecls.length();
    int typeIndex = 0;
    for (int first = 0; first < nrVarDecls;)
      {
        int last = first;
        while (last < nrVarDecls && !varDecls[last].lastWithCurrentType)
          ++last;
        if (last == nrVarDecls || !visit(first, last, varTypes[typeIndex++]))
          return last == nrVarDecls;
        first = last + 1;
      }
    return true;
  }
  bool checkSorts();
  bool checkOps();
  bool checkPolymorphs();
  bool handleOpTermMappings();
  bool handleVarDecls();
  bool parseOpTermMapping(const BubblePair& mapping);
  static bool checkRhsVariables(Term* term, const VariableMap& variables, int lineNumber);
  static bool kindsMatchByName(const Symbol* fromOp, const Symbol* op);
  ImportModule* makeCopy(ImportModule* original);
  // The name of the target sort that stands for a sort of the from theory.
  int targetSortName(int fromSortName) const;
  // The sort of `module` that stands for a sort of the from theory (a
  // kind's error sort for a kind), or null.
  Sort* targetSort(const ImportModule* module, const Sort* fromSort) const;
  void deleteParsedMappings();
  // Lets go of every module the view holds.
  void releaseModules();

  ModuleDatabase* const owner;
  Status status = INITIAL;
  bool evaluating = false;
  bool completed = false;
  ModuleExpression* fromExpression = nullptr;
  ModuleExpression* targetExpression = nullptr;
  ImportModule* fromTheory = nullptr;
  ImportModule* target = nullptr;
  ImportModule* fromCopy = nullptr;
  ImportModule* targetCopy = nullptr;
  Vector<VarDecl> varDecls;
  Vector<Type> varTypes;
  Vector<BubblePair> opTermMappings;
  // By the name of the from term's top operator, in the order parsed.
  std::multimap<int, TermPair> parsedOpTermMappings;
};

#endif
