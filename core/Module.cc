// Module: ownership of sorts, kinds, symbols and statements, the closing
// stages, and the plain printing used when no printer is installed.
#include "core/Module.hh"

#include <ostream>

#include "core/statements/AssignmentConditionFragment.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/Equation.hh"
#include "core/memory/ModuleMemoMap.hh"
#include "core/statements/RewriteConditionFragment.hh"
#include "core/statements/Rule.hh"
#include "core/sorts/Sort.hh"
#include "core/sorts/SortBdds.hh"
#include "core/statements/SortConstraint.hh"
#include "core/statements/SortTestConditionFragment.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/Token.hh"

// Takes a module from an open collection of sorts, symbols and statements to compiled tables, and
// writes its contents as text. Inserted items get their index in the vector that owns them. The
// closing stages then group sorts into kinds, settle the symbols and offer statements to the
// symbols that may apply them, after which each symbol compiles what it accepted. Each stage
// builds on the one before, so they are to run in the order of the status values. A symbol that
// arrives late is brought up to the module's stage on its own.
Module::Module(int id)
  : NamedEntity(id),
    status(MODULE_OPEN),
    sortBdds(nullptr),
    minimumSubstitutionSize(1),
    memoMap(nullptr)
{
}

Module::~Module()
{
  // Either cache may never have been made; deleting a null pointer does nothing.
  delete sortBdds;
  clearMemo();
  // Symbols are reset while the sorts, kinds and statements still exist. No override in a derived
  // class could run here, since the derived part is already destroyed.
  Module::reset();
  for (Sort* s : sorts)
    delete s;
  for (ConnectedComponent* c : connectedComponents)
    delete c;
  for (SortConstraint* sc : sortConstraints)
    delete sc;
  for (Equation* e : equations)
    delete e;
  for (Rule* r : rules)
    delete r;
  for (Symbol* s : symbols)
    delete s;
}

// The index is the length before the append, so the first sort gets 0 and sorts[i] has index i.
// The same holds for symbols, kinds and statements.
void
Module::insertSort(Sort* sort)
{
  sort->setModuleInfo(this, sorts.length());
  sorts.append(sort);
}

void
Module::insertSymbol(Symbol* symbol)
{
  symbol->setModuleInfo(this, symbols.length());
  symbols.append(symbol);
}

void
Module::closeSortSet()
{
  int nrSorts = sorts.length();
  for (int i = 0; i < nrSorts; ++i)
    {
      Sort* s = sorts[i];
      // The kind is looked up afresh for each sort, so a sort that the constructor of an earlier
      // kind has claimed is passed over and does not start a second one.
      if (s->getKind() == nullptr)
        {
          ConnectedComponent* kind = new ConnectedComponent(s);
          kind->setModuleInfo(this, connectedComponents.length());
          connectedComponents.append(kind);
        }
    }
  status = SORTS_DONE;
}

void
Module::closeSignature()
{
  status = SIGNATURE_DONE;
}

void
Module::closeFixUps()
{
  status = FIXUPS_DONE;
  int nrSymbols = symbols.length();
  bool changed;
  // A change made by one symbol may give work to a symbol already visited in this round, so rounds
  // are repeated until one passes without change.
  do
    {
      changed = false;
      for (int i = 0; i < nrSymbols; ++i)
        {
          if (symbols[i]->interSymbolPass())
            changed = true;
        }
    }
  while (changed);
  for (int i = 0; i < nrSymbols; ++i)
    symbols[i]->postInterSymbolPass();
}

// Statements are offered only after every symbol's declarations are
// compiled and its sort information final; owise equations are offered in a
// second pass, so every symbol's table lists them after all the others.
void
Module::closeTheory()
{
  status = THEORY_DONE;
  for (Symbol* s : symbols)
    s->compileOpDeclarations();
  // Error-free flags only go from true to false, so the passes end.
  bool changed;
  // Clearing a flag may alter what canYieldErrorSort answers for a symbol already visited. Each
  // round that is followed by another has cleared at least one flag, so with three kinds there are
  // at most four rounds.
  do
    {
      changed = false;
      for (Symbol* s : symbols)
        {
          if (s->getOpDeclarations().empty())
            continue;
          ConnectedComponent* kind = s->rangeComponent();
          if (kind->isErrorFree() && s->canYieldErrorSort())
            {
              kind->clearErrorFree();
              changed = true;
            }
        }
    }
  while (changed);
  bool haveSymbols = !symbols.empty();
  if (haveSymbols)
    {
      for (Symbol* s : symbols)
        s->postOpDeclarationPass();
    }
  for (SortConstraint* sc : sortConstraints)
    {
      if (sc->isBad())
        continue;
      // Nonexec constraints are preprocessed as well; they are only kept out of the symbols'
      // tables.
      sc->preprocess();
      if (!sc->isNonexec())
        offerSortConstraint(sc);
    }
  if (haveSymbols)
    {
      // Two separate loops, so that the constraints of all symbols are arranged before the sort
      // information of the first one is finalized.
      for (Symbol* s : symbols)
        s->arrangeSortConstraints();
      for (Symbol* s : symbols)
        s->finalizeSortInfo();
    }
  for (int pass = 0; pass < 2; ++pass)
    {
      bool owisePass = pass == 1;
      for (Equation* e : equations)
        {
          // An equation passes this test in one pass at most, so it is preprocessed and offered no
          // more than once: an owise one waits in pass 0 and is taken in pass 1.
          if (e->isBad() || e->isOwise() != owisePass)
            continue;
          e->preprocess();
          if (!e->isNonexec())
            offerEquation(e);
        }
    }
  for (Rule* r : rules)
    {
      if (r->isBad())
        continue;
      r->preprocess();
      // Unlike equations and sort constraints, a rule is offered even when it is nonexec, so a
      // symbol's rule table may hold such rules if acceptRule lets them in.
      offerRule(r);
    }
  // Compiling waits until nothing more will be offered, so that each symbol works from its full
  // tables.
  for (Symbol* s : symbols)
    {
      s->compileSortConstraints();
      s->compileEquations();
      s->compileRules();
    }
}

// A left-hand side that may collapse can match subjects with another symbol on top, and a bare
// variable is not tied to a top symbol at all. Neither kind can be filed under one symbol, so each
// symbol has to be asked.
bool
Module::offeredToAll(Term* lhs, bool advise)
{
  if (lhs->collapseSymbols().size() > 0)
    {
      if (advise)
        {
          IssueAdvisory(static_cast<const LineNumber&>(*lhs) << ": collapse at top of " << quoted(lhs)
                                                              << " may cause it to match more than you expect.");
        }
      return true;
    }
  return dynamic_cast<VariableSymbol*>(lhs->symbol()) != nullptr;
}

// Being offered a constraint is not yet having it: a symbol adds it only if its own accept test
// agrees. When the top symbol is fixed, as in f(X, a) with an f that cannot collapse, f alone is
// asked.
void
Module::offerSortConstraint(SortConstraint* sortConstraint)
{
  Term* lhs = sortConstraint->getLhs();
  if (offeredToAll(lhs, true))
    {
      for (Symbol* s : symbols)
        {
          if (s->acceptSortConstraint(sortConstraint))
            s->addSortConstraint(sortConstraint);
        }
    }
  else if (lhs->symbol()->acceptSortConstraint(sortConstraint))
    lhs->symbol()->addSortConstraint(sortConstraint);
}

// Within one pass of closeTheory the calls follow the order of insertion, so a symbol receives its
// equations in that order, with the owise ones after the rest.
void
Module::offerEquation(Equation* equation)
{
  Term* lhs = equation->getLhs();
  if (offeredToAll(lhs, true))
    {
      for (Symbol* s : symbols)
        {
          if (s->acceptEquation(equation))
            s->addEquation(equation);
        }
    }
  else if (lhs->symbol()->acceptEquation(equation))
    lhs->symbol()->addEquation(equation);
}

void
Module::offerRule(Rule* rule)
{
  Term* lhs = rule->getLhs();
  if (offeredToAll(lhs, true))
    {
      for (Symbol* s : symbols)
        {
          if (s->acceptRule(rule))
            s->addRule(rule);
        }
    }
  else if (lhs->symbol()->acceptRule(rule))
    lhs->symbol()->addRule(rule);
}

// Further calls do nothing. The status is set before the loop, so a call that arrives while the
// equations are still being compiled returns at once.
void
Module::compileStackMachine()
{
  if (status == STACK_MACHINE_DONE)
    return;
  status = STACK_MACHINE_DONE;
  for (Equation* e : equations)
    e->compileInstructions();
}

void
Module::reset()
{
  for (Symbol* s : symbols)
    s->reset();
}

// The module is set before checkVariables runs, so the check can already reach it. The statement
// stays in the vector, owned by the module, whatever the check finds; closeTheory passes over
// those marked bad.
void
Module::insertSortConstraint(SortConstraint* sortConstraint)
{
  sortConstraint->setModuleInfo(this, sortConstraints.length());
  sortConstraints.append(sortConstraint);
  sortConstraint->checkVariables();
}

void
Module::insertEquation(Equation* equation)
{
  equation->setModuleInfo(this, equations.length());
  equations.append(equation);
  equation->checkVariables();
}

void
Module::insertRule(Rule* rule)
{
  rule->setModuleInfo(this, rules.length());
  rules.append(rule);
  rule->checkVariables();
}

// A late symbol goes through the stages the module has passed. Of the
// statements it can only take those that are not tied to another top
// symbol (variable or collapsing left-hand sides); they were preprocessed
// when the theory closed, so nothing is preprocessed or advised again.
void
Module::insertLateSymbol(Symbol* symbol)
{
  symbol->setModuleInfo(this, symbols.length());
  symbols.append(symbol);
  // Before the fix-ups nothing is due yet: closeFixUps and closeTheory will take this symbol along
  // with the others.
  if (status < FIXUPS_DONE)
    return;
  // Only the new symbol makes its passes; those already in the module are not gone over again.
  symbol->interSymbolPass();
  symbol->postInterSymbolPass();
  // Past this point the theory is closed, so the per-symbol steps of closeTheory follow in the
  // same order.
  if (status == FIXUPS_DONE)
    return;
  symbol->compileOpDeclarations();
  symbol->postOpDeclarationPass();
  for (SortConstraint* sc : sortConstraints)
    {
      // The accept test comes last, so it is asked only about statements that closeTheory would
      // have offered to all symbols.
      if (!sc->isBad() && !sc->isNonexec() && offeredToAll(sc->getLhs(), false)
          && symbol->acceptSortConstraint(sc))
        symbol->addSortConstraint(sc);
    }
  symbol->arrangeSortConstraints();
  symbol->finalizeSortInfo();
  // Two passes as in closeTheory, so that here too the owise equations come after the others.
  for (int pass = 0; pass < 2; ++pass)
    {
      bool owisePass = pass == 1;
      for (Equation* e : equations)
        {
          if (!e->isBad() && !e->isNonexec() && e->isOwise() == owisePass && offeredToAll(e->getLhs(), false)
              && symbol->acceptEquation(e))
            symbol->addEquation(e);
        }
    }
  for (Rule* r : rules)
    {
      if (!r->isBad() && offeredToAll(r->getLhs(), false) && symbol->acceptRule(r))
        symbol->addRule(r);
    }
  symbol->compileSortConstraints();
  symbol->compileEquations();
  symbol->compileRules();
}

// A plain module keeps no table of its variable symbols: the one made
// before for the sort is found among the symbols.
VariableSymbol*
Module::instantiateVariable(Sort* sort)
{
  // Sorts are compared by address, so a second request for the same sort gets the same symbol, and
  // two sorts that share a name keep separate ones.
  for (Symbol* s : symbols)
    {
      VariableSymbol* v = dynamic_cast<VariableSymbol*>(s);
      if (v != nullptr && v->getSort() == sort)
        return v;
    }
  VariableSymbol* v = new VariableSymbol(sort->id());
  // The range is the last element, so a vector of length 1 declares a symbol without arguments
  // whose range is the sort.
  Vector<Sort*> domainAndRange(1);
  domainAndRange[0] = sort;
  // The declaration has to be there before insertLateSymbol, which compiles declarations at once
  // if the theory is closed.
  v->addOpDeclaration(domainAndRange, true);
  insertLateSymbol(v);
  return v;
}

void
Module::resetRules()
{
  for (Symbol* s : symbols)
    s->resetRules();
}

void
Module::saveHiddenState()
{
  for (Symbol* s : symbols)
    s->saveHiddenState();
}

void
Module::restoreHiddenState()
{
  for (Symbol* s : symbols)
    s->restoreHiddenState();
}

// The pointer is set to null so that getMemoMap makes a fresh map next time and the destructor,
// which also calls this, does not delete the old one twice. Pointers handed out earlier are no
// longer valid.
void
Module::clearMemo()
{
  delete memoMap;
  memoMap = nullptr;
}

ModuleMemoMap*
Module::getMemoMap()
{
  if (memoMap == nullptr)
    memoMap = new ModuleMemoMap;
  return memoMap;
}

// Built on first request and then kept until the module is destroyed. It is not rebuilt if sorts
// are added afterwards, so the sorts should be complete before the first call.
SortBdds*
Module::getSortBdds()
{
  if (sortBdds == nullptr)
    sortBdds = new SortBdds(this);
  return sortBdds;
}

void
Module::printTerm(std::ostream& s, const Term* term) const
{
  printTermPlain(s, term);
}

void
Module::printDag(std::ostream& s, const DagNode* dagNode) const
{
  printDagPlain(s, dagNode);
}

void
Module::printEquation(std::ostream& s, const Equation* equation) const
{
  printEquationPlain(s, equation);
}

void
Module::printRule(std::ostream& s, const Rule* rule) const
{
  printRulePlain(s, rule);
}

void
Module::printSortConstraint(std::ostream& s, const SortConstraint* sortConstraint) const
{
  printSortConstraintPlain(s, sortConstraint);
}

void
Module::printConditionPlain(std::ostream& s, const Vector<ConditionFragment*>& condition)
{
  const char* separator = "";
  for (const ConditionFragment* f : condition)
    {
      s << separator;
      separator = " /\\ ";
      // The casts to const Term* and const Sort* settle which operator<< is used.
      if (auto e = dynamic_cast<const EqualityConditionFragment*>(f))
        s << static_cast<const Term*>(e->getLhs()) << " = " << static_cast<const Term*>(e->getRhs());
      else if (auto t = dynamic_cast<const SortTestConditionFragment*>(f))
        s << static_cast<const Term*>(t->getLhs()) << " : " << static_cast<const Sort*>(t->getSort());
      else if (auto a = dynamic_cast<const AssignmentConditionFragment*>(f))
        s << static_cast<const Term*>(a->getLhs()) << " := " << static_cast<const Term*>(a->getRhs());
      else if (auto r = dynamic_cast<const RewriteConditionFragment*>(f))
        s << static_cast<const Term*>(r->getLhs()) << " => " << static_cast<const Term*>(r->getRhs());
    }
}

namespace
{
void
printCondition(std::ostream& s, const PreEquation* statement)
{
  const Vector<ConditionFragment*>& condition = statement->getCondition();
  if (condition.empty())
    return;
  s << " if ";
  Module::printConditionPlain(s, condition);
}

// The bracketed attributes, in a fixed order whatever the order written.
void
printAttributes(std::ostream& s, const PreEquation* statement, bool isEquation)
{
  bool nonexec = statement->isNonexec();
  // The isEquation test keeps owise and variant out of the output for rules and sort constraints.
  bool owise = isEquation && statement->isOwise();
  bool variant = isEquation && statement->isVariant();
  int label = statement->getLabel();
  // A label of -1 means the statement has none. Without this early return, the closing bracket
  // would be written with no opening one.
  if (!nonexec && !owise && !variant && label == -1)
    return;
  // The first attribute written opens the bracket and later ones take a space: a nonexec statement
  // labelled foo gives " [nonexec label foo]".
  const char* separator = " [";
  if (nonexec)
    {
      s << separator << "nonexec";
      separator = " ";
    }
  if (owise)
    {
      s << separator << "owise";
      separator = " ";
    }
  if (variant)
    {
      s << separator << "variant";
      separator = " ";
    }
  if (label != -1)
    s << separator << "label " << Token::name(label);
  s << ']';
}
}  // namespace

// A conditional equation comes out as "ceq l = r if c [owise] .", an unconditional one without
// attributes as "eq l = r .".
void
Module::printEquationPlain(std::ostream& s, const Equation* equation)
{
  if (equation->hasCondition())
    s << 'c';
  s << "eq " << static_cast<const Term*>(equation->getLhs()) << " = " << static_cast<const Term*>(equation->getRhs());
  printCondition(s, equation);
  printAttributes(s, equation, true);
  s << " .";
}

void
Module::printRulePlain(std::ostream& s, const Rule* rule)
{
  if (rule->hasCondition())
    s << 'c';
  s << "rl " << static_cast<const Term*>(rule->getLhs()) << " => " << static_cast<const Term*>(rule->getRhs());
  printCondition(s, rule);
  printAttributes(s, rule, false);
  s << " .";
}

void
Module::printSortConstraintPlain(std::ostream& s, const SortConstraint* sortConstraint)
{
  if (sortConstraint->hasCondition())
    s << 'c';
  s << "mb " << static_cast<const Term*>(sortConstraint->getLhs()) << " : "
    << static_cast<const Sort*>(sortConstraint->getSort());
  printCondition(s, sortConstraint);
  printAttributes(s, sortConstraint, false);
  s << " .";
}

// Prefix form: the operator's name, then the arguments in parentheses,
// separated by ", "; variables as name:sort.
namespace
{
// Writes a node's head: the whole of a variable, else the operator name and
// an opening parenthesis when arguments follow, whose iterator is answered.
RawArgumentIterator*
writeHead(std::ostream& s, const Term* term)
{
  if (const VariableTerm* v = dynamic_cast<const VariableTerm*>(term))
    {
      s << Token::name(v->id()) << ':' << v->getSort();
      return nullptr;
    }
  s << static_cast<const NamedEntity*>(term->symbol());
  // A null iterator means there are no arguments, so a constant is written as its bare name,
  // without parentheses.
  RawArgumentIterator* a = term->arguments();
  if (a != nullptr)
    s << '(';
  return a;
}

RawDagArgumentIterator*
writeHead(std::ostream& s, const DagNode* dagNode)
{
  if (const VariableDagNode* v = dynamic_cast<const VariableDagNode*>(dagNode))
    {
      s << Token::name(v->id()) << ':' << v->symbol()->getSort();
      return nullptr;
    }
  s << static_cast<const NamedEntity*>(dagNode->symbol());
  RawDagArgumentIterator* a = const_cast<DagNode*>(dagNode)->arguments();
  if (a != nullptr)
    s << '(';
  return a;
}

// The plain form of a term or dag: prefix syntax with parenthesised
// arguments, variables as name:sort. The walk keeps its own stack of
// argument iterators; a subterm of a module with a printer is printed by
// that module.
template<class Node, class Iterator>
void
printPlain(std::ostream& s, Node root)
{
  // A node whose opening parenthesis is written and whose closing one is still due. The frame owns
  // its iterator until the node is finished.
  struct Frame
  {
    Iterator* arguments;
    bool first;
  };
  Vector<Frame> stack;
  // A variable or constant at the root is complete after writeHead, and the loop below then has
  // nothing to do.
  if (Iterator* a = writeHead(s, root))
    stack.append({a, true});
  while (!stack.empty())
    {
      int top = stack.length() - 1;
      Iterator* a = stack[top].arguments;
      // For f(a, g(b)) the frame of g runs out after b and writes its parenthesis, then the frame
      // of f does the same.
      if (!a->valid())
        {
          s << ')';
          delete a;
          stack.contractTo(top);
          continue;
        }
      Node n = a->argument();
      // Moving on before the argument is written means that, when this frame is on top again, its
      // iterator already stands at the next argument.
      a->next();
      if (!stack[top].first)
        s << ", ";
      stack[top].first = false;
      // The root is not put to this test. A module's own printTerm may have come here for it, and
      // sending it through operator<< again would never end.
      if (n->symbol()->getModule() != nullptr)
        s << n;
      else if (Iterator* b = writeHead(s, n))
        stack.append({b, true});
    }
}
}  // namespace

void
Module::printTermPlain(std::ostream& s, const Term* term)
{
  printPlain<const Term*, RawArgumentIterator>(s, term);
}

void
Module::printDagPlain(std::ostream& s, const DagNode* dagNode)
{
  printPlain<const DagNode*, RawDagArgumentIterator>(s, dagNode);
}
