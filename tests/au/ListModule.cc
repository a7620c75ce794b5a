// The associative theory's test module.
#include "ListModule.hh"

#include <sstream>

#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/Equation.hh"
#include "core/LhsAutomaton.hh"
#include "core/RewritingContext.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Token.hh"
#include "theories/au/AU_ExtensionInfo.hh"
#include "theories/au/AU_LhsAutomaton.hh"

namespace
{
// The last sort in the list is the range and those before it are the arguments, so {elt} declares
// a constant, {elt, elt} a unary operator and {neList, neList, neList} a binary one.
Vector<Sort*>
sorts(std::initializer_list<Sort*> list)
{
  Vector<Sort*> v;
  for (Sort* s : list)
    v.append(s);
  return v;
}
}  // namespace

// Whoever called compile() owns the pattern and deletes it; the module keeps no record of it. The
// term is used unchecked, so a Pattern must have been filled in by compile().
ListModule::Pattern::~Pattern()
{
  delete automaton;
  term->deepSelfDestruct();
}

// Null when the pattern compiled to some other kind of automaton, so callers test the result
// before asking for a match strategy.
AU_LhsAutomaton*
ListModule::Pattern::au() const
{
  return dynamic_cast<AU_LhsAutomaton*>(automaton);
}

ListModule::ListModule(Identity identity,
                       bool withEquation,
                       std::initializer_list<int> strategy,
                       bool memo,
                       const std::function<void(ListModule&)>& declare)
  : theModule(new Module(Token::encode("LIST")))
{
  elt = new Sort(Token::encode("Elt"));
  neList = new Sort(Token::encode("NeList"));
  listSort = new Sort(Token::encode("List"));
  theModule->insertSort(elt);
  theModule->insertSort(neList);
  theModule->insertSort(listSort);
  neList->insertSubsort(elt);
  listSort->insertSubsort(neList);
  // Sorts and subsorts must all be in place by here, since the operator declarations below build
  // on the closed sort set.
  theModule->closeSortSet();
  const char* names[4] = {"a", "b", "c", "d"};
  for (int i = 0; i < 4; ++i)
    {
      constants[i] = FreeSymbol::createSymbol(Token::encode(names[i]), 0);
      theModule->insertSymbol(constants[i]);
      constants[i]->addOpDeclaration(sorts({elt}), true);
    }
  nilSymbol = FreeSymbol::createSymbol(Token::encode("nil"), 0);
  theModule->insertSymbol(nilSymbol);
  nilSymbol->addOpDeclaration(sorts({listSort}), true);
  gSymbol = FreeSymbol::createSymbol(Token::encode("g"), 1);
  theModule->insertSymbol(gSymbol);
  gSymbol->addOpDeclaration(sorts({elt, elt}), true);
  Vector<int> userStrategy;
  for (int s : strategy)
    userStrategy.append(s);
  // BOTH_IDS sets both flags and NO_ID neither; the identity term itself can only be given further
  // down.
  bool left = identity == LEFT_ID || identity == BOTH_IDS;
  bool right = identity == RIGHT_ID || identity == BOTH_IDS;
  catSymbol = new AU_Symbol(Token::encode("_;_"), userStrategy, memo, left, right);
  theModule->insertSymbol(catSymbol);
  catSymbol->addOpDeclaration(sorts({neList, neList, neList}), true);
  catSymbol->addOpDeclaration(sorts({listSort, listSort, listSort}), true);
  eltVariable = new VariableSymbol(Token::encode("Elt"));
  neVariable = new VariableSymbol(Token::encode("NeList"));
  listVariable = new VariableSymbol(Token::encode("List"));
  theModule->insertSymbol(eltVariable);
  theModule->insertSymbol(neVariable);
  theModule->insertSymbol(listVariable);
  eltVariable->addOpDeclaration(sorts({elt}), false);
  neVariable->addOpDeclaration(sorts({neList}), false);
  listVariable->addOpDeclaration(sorts({listSort}), false);
  theModule->closeSignature();
  // nil() builds a term from nilSymbol, so this waits until the signature is closed, and it comes
  // before closeFixUps().
  if (identity != NO_ID)
    catSymbol->setIdentity(nil());
  theModule->closeFixUps();
  if (withEquation)
    {
      // d ; d = d, which never applies in the tests' lists of a, b, c.
      Vector<ConditionFragment*> none;
      theModule->insertEquation(new Equation(-1, list({c(3), c(3)}), c(3), false, none));
    }
  // An empty function tests false, so the default argument skips the call. The callback gets a
  // module whose symbols are complete but whose equations are still open, which is what
  // addEquation() relies on.
  if (declare)
    declare(*this);
  close();
}

// cr is read only when cl is given, so the two must be passed together; without cl the equation is
// unconditional.
void
ListModule::addEquation(Term* lhs, Term* rhs, Term* cl, Term* cr)
{
  Vector<ConditionFragment*> condition;
  if (cl != nullptr)
    condition.append(new EqualityConditionFragment(cl, cr));
  theModule->insertEquation(new Equation(-1, lhs, rhs, false, condition));
}

// The contexts hold dags built over the module's symbols, so they go before the module does.
ListModule::~ListModule()
{
  for (RewritingContext* c : contexts)
    delete c;
  delete theModule;
}

void
ListModule::close()
{
  theModule->closeTheory();
}

Term*
ListModule::c(int i) const
{
  return constants[i]->createTerm(Vector<Term*>());
}

Term*
ListModule::nil() const
{
  return nilSymbol->createTerm(Vector<Term*>());
}

Term*
ListModule::g(Term* argument) const
{
  Vector<Term*> args;
  args.append(argument);
  return gSymbol->createTerm(args);
}

Term*
ListModule::eltVar(const char* name) const
{
  return new VariableTerm(eltVariable, Token::encode(name));
}

Term*
ListModule::neVar(const char* name) const
{
  return new VariableTerm(neVariable, Token::encode(name));
}

Term*
ListModule::listVar(const char* name) const
{
  return new VariableTerm(listVariable, Token::encode(name));
}

// A lone argument comes back unwrapped because the operator takes two or more. An empty list is
// the caller's business: nil() stands for it.
Term*
ListModule::list(std::vector<Term*> arguments) const
{
  if (arguments.size() == 1)
    return arguments[0];
  Vector<Term*> args;
  for (Term* t : arguments)
    args.append(t);
  return catSymbol->createTerm(args);
}

DagNode*
ListModule::subject(Term* term)
{
  bool changed;
  // Normalising may answer a different term, so the result replaces the old pointer.
  term = term->normalize(true, changed);
  // Sorts are filled in on the term first because termToDag(true) carries them over to the dag;
  // subjectNested() and reduced() pass false and skip this step.
  term->symbol()->fillInSortInfo(term);
  DagNode* d = term->termToDag(true);
  term->deepSelfDestruct();
  // Kept alive while the module is.
  contexts.push_back(new RewritingContext(d));
  return d;
}

DagNode*
ListModule::subjectNested(Term* term)
{
  bool changed;
  term = term->normalize(false, changed);
  DagNode* d = term->termToDag(false);
  term->deepSelfDestruct();
  return d;
}

DagNode*
ListModule::reduced(Term* term)
{
  bool changed;
  term = term->normalize(false, changed);
  RewritingContext* context = new RewritingContext(term->termToDag(false));
  term->deepSelfDestruct();
  context->reduce();
  contexts.push_back(context);
  // Reduction can replace the root, so it is read from the context afterwards rather than
  // remembered from before.
  return context->root();
}

ListModule::Pattern*
ListModule::compile(Term* term, bool atTop, bool observed)
{
  Pattern* p = new Pattern;
  bool changed;
  term = term->normalize(true, changed);
  p->term = term;
  // Indices are given to the normalised term, and the later steps, from occursBelow() to
  // compileLhs(), work with them.
  term->indexVariables(p->variables);
  if (observed)
    {
      // Marking every variable as used outside the pattern keeps the compiler from settling for
      // one arbitrary match, as it may when nobody looks at the bindings.
      p->variables.addConditionVariables(term->occursBelow());
      p->variables.observeExtension();
    }
  term->symbol()->fillInSortInfo(term);
  term->analyseCollapses();
  term->computeContextVariables();
  term->computeGroundOutFlags(p->variables);
  // Starts empty: no variable has a value before matching begins. `likely` is only an output that
  // compileLhs() demands, and is ignored.
  NatSet bound;
  bool likely;
  p->automaton = term->compileLhs(atTop, p->variables, bound, likely);
  return p;
}

std::string
ListModule::render(DagNode* d) const
{
  if (d->symbol() == catSymbol)
    {
      std::string s;
      RawDagArgumentIterator* a = d->arguments();
      for (; a->valid(); a->next())
        {
          if (!s.empty())
            s += ' ';
          std::ostringstream element;
          element << a->argument();
          s += element.str();
        }
      delete a;
      return s;
    }
  // Without an identity, nil is an ordinary constant and is printed as itself.
  if (catSymbol->hasIdentity() && catSymbol->isIdentity(d))
    return "";
  std::ostringstream s;
  s << d;
  return s.str();
}

std::vector<std::string>
ListModule::matches(Pattern* pattern, DagNode* subject, bool withExtension)
{
  int nrSlots = pattern->variables.getNrProtectedVariables();
  // At least one slot is asked for, so that a pattern without variables still gets a usable
  // context.
  RewritingContext context(nrSlots > 0 ? nrSlots : 1);
  context.clear(nrSlots > 0 ? nrSlots : 1);
  AU_ExtensionInfo* extension = nullptr;
  if (withExtension)
    extension = static_cast<AU_ExtensionInfo*>(AU_DagNode::toArrayForm(subject)->makeExtensionInfo());
  std::vector<std::string> result;
  // Reads the bindings as they stand in the context, so it must run after each solution and before
  // the next solve() changes them. A solution may read "X=a, Y=b c [0..2]".
  auto record = [&]() {
    std::string s;
    int nrReal = pattern->variables.getNrRealVariables();
    // Slots beyond the real variables belong to the compiled pattern, not to its text, and are
    // left out.
    for (int i = 0; i < nrReal; ++i)
      {
        VariableTerm* v = static_cast<VariableTerm*>(pattern->variables.index2Variable(i));
        if (i > 0)
          s += ", ";
        s += Token::name(v->id());
        s += '=';
        s += render(context.value(i));
      }
    if (extension != nullptr)
      {
        int first = extension->getFirst();
        int last = extension->getLast();
        // A whole match is written out as the full run, so three arguments give [0..2], the same
        // text the brute force makes for that run.
        if (extension->isWholeMatched())
          {
            first = 0;
            last = extension->getSubject()->nrArgs() - 1;
          }
        s += " [" + std::to_string(first) + ".." + std::to_string(last) + "]";
      }
    result.push_back(s);
  };
  Subproblem* subproblem = nullptr;
  if (pattern->automaton->match(subject, context, subproblem, extension))
    {
      // With no subproblem the match has a single solution, already bound in the context.
      // Otherwise solve() is called with true once and then with false until it fails, each
      // success being one solution.
      if (subproblem == nullptr)
        record();
      else
        {
          for (bool first = true; subproblem->solve(first, context); first = false)
            record();
        }
    }
  delete subproblem;
  delete extension;
  return result;
}
