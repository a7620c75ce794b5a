// A small module built through the API around one associative operator,
// for the theory's tests: sorts Elt < NeList < List, constants a b c d of
// sort Elt, a free unary g : Elt -> Elt for aliens, the identity nil of
// sort List when the operator has one, and _;_ with the declarations
// NeList NeList -> NeList and List List -> List. Variables are made per
// sort; patterns are compiled directly into automata, and lists are written
// as vectors of terms.
#ifndef QUIVE_TESTS_AU_LIST_MODULE_HH
#define QUIVE_TESTS_AU_LIST_MODULE_HH

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/Module.hh"
#include "core/sorts/Sort.hh"
#include "core/Term.hh"
#include "core/VariableInfo.hh"
#include "theories/au/AU.hh"
#include "theories/free/FreeSymbol.hh"

class AU_LhsAutomaton;
class LhsAutomaton;
class VariableSymbol;

class ListModule
{
public:
  enum Identity
  {
    NO_ID,
    LEFT_ID,
    RIGHT_ID,
    BOTH_IDS
  };

  // A compiled pattern and what its matches are read from.
  struct Pattern
  {
    Term* term = nullptr;
    VariableInfo variables;
    LhsAutomaton* automaton = nullptr;
    ~Pattern();
    AU_LhsAutomaton* au() const;
  };

  // `withEquation` adds an equation at the list operator (so that its dags
  // never take the deque form); `strategy` and `memo` go to the operator;
  // `declare` may add equations before the module is closed.
  explicit ListModule(Identity identity,
                      bool withEquation = false,
                      std::initializer_list<int> strategy = {},
                      bool memo = false,
                      const std::function<void(ListModule&)>& declare = {});
  ~ListModule();
  ListModule(const ListModule&) = delete;
  ListModule& operator=(const ListModule&) = delete;

  Module* module() const { return theModule; }
  AU_Symbol* cat() const { return catSymbol; }

  // Terms (each call makes a fresh term).
  Term* c(int i) const;  // a, b, c, d for 0 .. 3
  Term* nil() const;
  Term* g(Term* argument) const;
  Term* eltVar(const char* name) const;
  Term* neVar(const char* name) const;
  Term* listVar(const char* name) const;
  // The list of the arguments (one argument: that argument itself).
  Term* list(std::vector<Term*> arguments) const;
  // Adds lhs = rhs, with the condition cl = cr when cl is given (terms
  // consumed); only while `declare` runs.
  void addEquation(Term* lhs, Term* rhs, Term* cl = nullptr, Term* cr = nullptr);

  // The dag of a term (consumed), normalised, sorted and flagged reduced,
  // in array form.
  DagNode* subject(Term* term);
  // The dag of a term (consumed) as a command makes it: nested lists stay
  // nested, nothing is reduced. The caller roots it before anything runs.
  DagNode* subjectNested(Term* term);
  // Reduces the term (consumed) in a context kept alive by the module, and
  // answers its normal form (deque form where the operator allows it).
  DagNode* reduced(Term* term);
  // Compiles a pattern (consumed) not at the top, or at the top for
  // matching with extension; `observed` compiles it as search and the
  // match commands do, every variable and the extension observed.
  Pattern* compile(Term* pattern, bool atTop = false, bool observed = false);

  // Every solution of matching the pattern against the subject, one text
  // per solution: the bindings of the pattern's own variables in index
  // order as NAME=elements (elements joined by blanks, nothing for the
  // identity), and with extension the matched run as [first..last].
  std::vector<std::string> matches(Pattern* pattern, DagNode* subject, bool withExtension = false);

  // The elements of a list dag joined by blanks (the dag itself when it is
  // not a list, nothing for the identity), as text.
  std::string render(DagNode* d) const;

private:
  void close();

  Module* theModule;
  Sort* elt;
  Sort* neList;
  Sort* listSort;
  FreeSymbol* constants[4];
  FreeSymbol* nilSymbol;
  FreeSymbol* gSymbol;
  AU_Symbol* catSymbol;
  VariableSymbol* eltVariable;
  VariableSymbol* neVariable;
  VariableSymbol* listVariable;
  std::vector<class RewritingContext*> contexts;
};

#endif
