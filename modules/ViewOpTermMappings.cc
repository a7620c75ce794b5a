// A view's variables and op-to-term mappings: the private copies of the
// from theory and of the target in which both sides are parsed, the checks
// on the two sides, and finding the term that represents an operator.
#include "modules/View.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/RawArgumentIterator.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"
#include "modules/ImportModule.hh"
#include "modules/TermVariables.hh"

namespace
{
// The arguments of a term, in order (none for a constant).
Vector<Term*>
argumentsOf(const Term* term)
{
  Vector<Term*> arguments;
  // A null iterator stands for a term without arguments; any other is this function's to delete
  // once the walk is over.
  if (RawArgumentIterator* a = term->arguments())
    {
      for (; a->valid(); a->next())
        arguments.append(a->argument());
      delete a;
    }
  return arguments;
}

const Sort*
kindSort(const Symbol* op, int position)
{
  // Positions 0 to arity - 1 are the arguments and position arity is the range. The first
  // declaration is enough because the callers go on to use no more than the kind of the sort.
  return op->getOpDeclarations()[0].getDomainAndRange()[position];
}
}

// The signature is left open on return so that handleVarDecls() can still add variable aliases;
// handleOpTermMappings() closes it and resets the import phase. The sort set is closed before the
// operators come in, as their declarations refer to those sorts.
ImportModule*
View::makeCopy(ImportModule* original)
{
  auto* copy = new ImportModule(original->id(), original->getModuleType(), ImportModule::VIEW_COPY, this);
  copy->addImport(original, ImportModule::INCLUDING, LineNumber::AUTOMATIC);
  copy->importSorts();
  copy->closeSortSet();
  copy->importOps();
  return copy;
}

bool
View::handleOpTermMappings()
{
  fromCopy = makeCopy(fromTheory);
  targetCopy = makeCopy(target);
  if (!varDecls.empty() && !handleVarDecls())
    {
      // The import steps of makeCopy() have already run on both copies, so their import phase is
      // reset on this path too.
      fromCopy->resetImportPhase();
      targetCopy->resetImportPhase();
      return false;
    }
  // Each copy is completed only now, after the aliases are in and before the first mapping is
  // parsed.
  for (ImportModule* copy : {fromCopy, targetCopy})
    {
      copy->closeSignature();
      copy->importFixUps();
      copy->closeFixUps();
      copy->closeOwnStatements();
      copy->resetImportPhase();
    }
  for (const BubblePair& mapping : opTermMappings)
    {
      if (!parseOpTermMapping(mapping))
        return false;
    }
  // Rebuilt when next needed.
  fromCopy->deleteParser();
  targetCopy->deleteParser();
  return true;
}

bool
View::handleVarDecls()
{
  return forEachVarGroup([this](int first, int last, const Type& type) {
    auto notFound = [](const Token& t, int name, const ImportModule* module) {
      IssueWarning(LineNumber(t.getLineNumber()) << ": failed to find sort " << quoted(Token::codeToRope(name))
                                                 << " in " << quoted(static_cast<const NamedEntity*>(module)) << '.');
      return false;
    };
    const Token& firstName = type.tokens[0];
    Sort* fromSort = fromCopy->findSort(firstName.getCode());
    if (fromSort == nullptr)
      return notFound(firstName, firstName.getCode(), fromCopy);
    int toName = targetSortName(firstName.getCode());
    Sort* toSort = targetCopy->findSort(toName);
    if (toSort == nullptr)
      return notFound(firstName, toName, targetCopy);
    if (type.kind)
      {
        int nrTokens = type.tokens.length();
        // The first sort picks the kind and the others need only belong to it: for a kind written
        // with sorts A and B, B is looked up and its kind compared with A's.
        for (int i = 1; i < nrTokens; ++i)
          {
            const Token& t = type.tokens[i];
            const Sort* other = fromCopy->findSort(t.getCode());
            if (other == nullptr)
              return notFound(t, t.getCode(), fromCopy);
            if (other->getKind() != fromSort->getKind())
              {
                IssueWarning(LineNumber(t.getLineNumber()) << ": sorts " << quoted(fromSort) << " and "
                                                           << quoted(other) << " are in different components.");
                return false;
              }
          }
        // A variable of a kind gets the error sort in both copies; the target kind is the one that
        // holds the image of the first sort named.
        fromSort = fromSort->getKind()->getSort(Sort::ERROR_SORT);
        toSort = toSort->getKind()->getSort(Sort::ERROR_SORT);
      }
    for (int i = first; i <= last; ++i)
      {
        // One name is declared in both copies with corresponding sorts, so that
        // checkRhsVariables() can pair the two sides by name and sort.
        fromCopy->addVariableAlias(varDecls[i].varName, fromSort);
        targetCopy->addVariableAlias(varDecls[i].varName, toSort);
      }
    return true;
  });
}

bool
View::parseOpTermMapping(const BubblePair& mapping)
{
  Term* from = fromCopy->parseTerm(mapping.fromTokens);
  if (from == nullptr)
    return false;
  LineNumber fromPosition(mapping.fromTokens[0].getLineNumber());
  VariableMap variables;
  Vector<Term*> arguments = argumentsOf(from);
  int nrArgs = arguments.length();
  for (int i = 0; i < nrArgs; ++i)
    {
      auto* v = dynamic_cast<VariableTerm*>(arguments[i]);
      if (v == nullptr)
        {
          IssueWarning(fromPosition << ": lhs of operator mapping has non-variable argument " << quoted(arguments[i])
                                    << '.');
          from->deepSelfDestruct();
          return false;
        }
      Sort* image = targetSort(targetCopy, v->getSort());
      // The key is the name alone, so f(X:A, X:B) is refused although the sorts differ: the right
      // side finds its argument by that name.
      if (!variables.insert({v->id(), {image, i}}).second)
        {
          IssueWarning(fromPosition << ": using the same variable base name "
                                    << quoted(static_cast<const NamedEntity*>(v))
                                    << " for two left hand side variables in an operator mapping is not allowed.");
          from->deepSelfDestruct();
          return false;
        }
    }
  Symbol* op = from->symbol();
  // If a term of a binary f holds three arguments, 3 differs from arity 2 and the mapping is
  // refused, as each argument position needs exactly one variable.
  if (nrArgs != op->getArity())
    {
      IssueWarning(fromPosition << ": lhs of operator mapping has too many arguments.");
      from->deepSelfDestruct();
      return false;
    }
  // The right side is parsed for the kind that stands for the operator's range.
  const Sort* range = targetSort(targetCopy, kindSort(op, nrArgs));
  Term* to = targetCopy->parseTerm(mapping.toTokens, range == nullptr ? nullptr : range->getKind(), 1);
  if (to == nullptr)
    {
      from->deepSelfDestruct();
      return false;
    }
  int toLine = mapping.toTokens.length() > 1 ? mapping.toTokens[1].getLineNumber() : fromPosition.getLineNumber();
  if (!checkRhsVariables(to, variables, toLine))
    {
      from->deepSelfDestruct();
      to->deepSelfDestruct();
      return false;
    }
  // From here on the map holds both terms; each failure above destroys what had been parsed so
  // far.
  parsedOpTermMappings.insert({op->id(), {from, to}});
  return true;
}

bool
View::checkRhsVariables(Term* term, const VariableMap& variables, int lineNumber)
{
  return forEachVariable(term, [&variables, lineNumber](VariableTerm* v) {
    auto i = variables.find(v->id());
    if (i == variables.end() || i->second.sort != v->getSort())
      {
        IssueWarning(LineNumber(lineNumber) << ": rhs of operator mapping contains a variable "
                                            << quoted(static_cast<Term*>(v))
                                            << " which is not the mapping of a lhs variable.");
        return false;
      }
    // The index is the argument position on the left: with f(X, Y) mapped to g(Y, X), Y gets 1 and
    // X gets 0, wherever they stand in g.
    v->setIndex(i->second.argument);
    return true;
  });
}

Term*
View::getOpToTermMapping(const Symbol* op) const
{
  // Overloaded operators share a key, and equal_range gives them in the order parsed, so the first
  // mapping whose kinds match wins.
  for (auto [i, end] = parsedOpTermMappings.equal_range(op->id()); i != end; ++i)
    {
      if (kindsMatchByName(i->second.first->symbol(), op))
        return i->second.second;
    }
  return nullptr;
}

bool
View::kindsMatchByName(const Symbol* fromOp, const Symbol* op)
{
  int nrArgs = op->getArity();
  if (fromOp->getArity() != nrArgs)
    return false;
  for (int i = 0; i <= nrArgs; ++i)
    {
      // The symbols may belong to different modules, where kinds cannot be compared by pointer.
      // One sort name of op's kind is looked up among all the sorts of the other kind, since their
      // order may differ: Elt from a kind listed as Elt, Nat is also found in one listed as Nat,
      // Elt. The loop runs to nrArgs inclusive, so the range is compared too.
      int name = kindSort(op, i)->getKind()->getSort(Sort::FIRST_USER_SORT)->id();
      const ConnectedComponent* kind = kindSort(fromOp, i)->getKind();
      int nrSorts = kind->getNrSorts();
      bool found = false;
      for (int j = Sort::FIRST_USER_SORT; j < nrSorts && !found; ++j)
        found = kind->getSort(j)->id() == name;
      if (!found)
        return false;
    }
  return true;
}
