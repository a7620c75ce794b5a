// MixfixModule: the symbol factory for declarations.
//
// A special id-hook fixes the class by itself; otherwise the equational
// attributes choose a theory. A declaration that does not fit its class is
// reported and gets nothing here, so that the caller makes a free symbol.
// Classes come from the registry of SymbolFactory; one that nobody
// registered is reported as missing and also leaves a free symbol.
#include "mixfix/MixfixModule.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/NamedEntity.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "foundation/Diagnostics.hh"
#include "mixfix/SymbolFactory.hh"

namespace
{
LineNumber
at(const Token& token)
{
  return LineNumber(token.getLineNumber());
}

// The number of arguments a special kind's class is built for, or -1 when
// the declaration chooses it.
int
specialClassArity(int kind)
{
  switch (kind)
    {
    case SymbolType::SYSTEM_TRUE:
    case SymbolType::SYSTEM_FALSE:
    case SymbolType::FLOAT:
    case SymbolType::STRING:
    case SymbolType::QUOTED_IDENTIFIER:
    case SymbolType::COUNTER_SYMBOL:
    case SymbolType::SOCKET_MANAGER_SYMBOL:
    case SymbolType::INTERPRETER_MANAGER_SYMBOL:
    case SymbolType::SMT_NUMBER_SYMBOL:
      return 0;
    case SymbolType::SAT_SOLVER_SYMBOL:
    case SymbolType::SUCC_SYMBOL:
    case SymbolType::MINUS_SYMBOL:
    case SymbolType::RANDOM_OP_SYMBOL:
      return 1;
    case SymbolType::EQUALITY_SYMBOL:
    case SymbolType::MODEL_CHECKER_SYMBOL:
    case SymbolType::ACU_NUMBER_OP_SYMBOL:
    case SymbolType::DIVISION_SYMBOL:
      return 2;
    case SymbolType::LOOP_SYMBOL:
    case SymbolType::MATRIX_OP_SYMBOL:
      return 3;
    default:
      return -1;
    }
}

// The first of the domain sorts that lies in another kind than the range,
// or null.
const Sort*
strayDomainSort(const Vector<Sort*>& sorts, int nrArgs)
{
  const ConnectedComponent* rangeKind = sorts[nrArgs]->getKind();
  for (int i = 0; i < nrArgs; ++i)
    {
      if (sorts[i]->getKind() != rangeKind)
        return sorts[i];
    }
  return nullptr;
}
}

// Whether a special kind's class can take this declaration. A class built
// for a fixed number of arguments refuses any other number, and the module
// is then unusable; a class missing from the registry is reported. Either
// way the kind code is cleared, so that no later stage takes the free
// symbol that the caller makes instead for one of that class.
MixfixModule::ClassProblem
MixfixModule::checkSpecialClass(const Token& prefixName, int nrArgs, SymbolType& symbolType)
{
  int kind = symbolType.getKind();
  if (kind < SymbolType::SYSTEM_TRUE)
    return CLASS_FITS;
  const char* className = SymbolType::specialName(kind);
  int arity = specialClassArity(kind);
  if (arity != -1 && arity != nrArgs)
    {
      IssueWarning(at(prefixName) << ": " << className << " operator " << quoted(prefixName) << " has " << nrArgs
                                  << " rather than " << arity << " domain sorts.");
      markAsBad();
      symbolType.setKind(SymbolType::STANDARD);
      return CLASS_REFUSED;
    }
  if (kind > SymbolType::BUBBLE && kind != SymbolType::CUI_NUMBER_OP_SYMBOL &&
      SymbolFactory::findCreator(className) == nullptr)
    {
      IssueWarning(at(prefixName) << ": operator " << quoted(prefixName) << " needs symbol class " << className
                                  << ", which is not available.");
      symbolType.setKind(SymbolType::STANDARD);
      return CLASS_MISSING;
    }
  return CLASS_FITS;
}

Symbol*
MixfixModule::createFromRegistry(const Token& prefixName,
                                 const char* className,
                                 int nrArgs,
                                 const Vector<int>& strategy,
                                 bool memoFlag,
                                 int axioms,
                                 bool& classMissing)
{
  SymbolFactory::Creator creator = SymbolFactory::findCreator(className);
  if (creator == nullptr)
    {
      IssueWarning(at(prefixName) << ": operator " << quoted(prefixName) << " needs symbol class " << className
                                  << ", which is not available.");
      classMissing = true;
      return nullptr;
    }
  return creator(SymbolFactory::Request{prefixName.getCode(), nrArgs, strategy, memoFlag, axioms});
}

// The class of a new symbol, in named steps: a special class named by the
// declaration's hook, or the theory its equational attributes ask for.
Symbol*
MixfixModule::createSymbolForDeclaration(const Token& prefixName,
                                         const Vector<Sort*>& sorts,
                                         SymbolType& symbolType,
                                         const Vector<int>& strategy,
                                         bool& classMissing)
{
  int nrArgs = sorts.length() - 1;
  switch (checkSpecialClass(prefixName, nrArgs, symbolType))
    {
    case CLASS_REFUSED:
      return nullptr;
    case CLASS_MISSING:
      classMissing = true;
      return nullptr;
    case CLASS_FITS:
      break;
    }
  int kind = symbolType.getKind();
  bool memo = symbolType.hasFlag(SymbolType::MEMO);
  if (kind > SymbolType::BUBBLE && kind != SymbolType::CUI_NUMBER_OP_SYMBOL)
    return createSpecialSymbol(prefixName, sorts, kind, strategy, memo, classMissing);
  if (!theoryFitsArity(prefixName, nrArgs, symbolType))
    return nullptr;
  if (symbolType.hasFlag(SymbolType::ASSOC))
    return createAssociativeSymbol(prefixName, sorts, symbolType, strategy, classMissing);
  if (symbolType.hasFlag(SymbolType::ITER))
    return createFromRegistry(prefixName, "S_Symbol", nrArgs, strategy, memo, 0, classMissing);
  if (!symbolType.hasFlag(SymbolType::COMM | SymbolType::LEFT_ID | SymbolType::RIGHT_ID | SymbolType::IDEM))
    return nullptr;
  int axioms = binaryAxioms(prefixName, sorts, symbolType);
  if (axioms == -1)
    return nullptr;
  const char* className = kind == SymbolType::CUI_NUMBER_OP_SYMBOL ? "CUI_NumberOpSymbol" : "CUI_Symbol";
  return createFromRegistry(prefixName, className, nrArgs, strategy, memo, axioms, classMissing);
}

// A symbol of the class that the special name fixes.
Symbol*
MixfixModule::createSpecialSymbol(const Token& prefixName,
                                  const Vector<Sort*>& sorts,
                                  int kind,
                                  const Vector<int>& strategy,
                                  bool memoFlag,
                                  bool& classMissing)
{
  int nrArgs = sorts.length() - 1;
  std::set<int>* kindSet = nullptr;
  const char* kindSetWarning = nullptr;
  if (kind == SymbolType::SUCC_SYMBOL)
    {
      kindSet = &succKindSet;
      kindSetWarning = ": multiple SuccSymbols in same kind will cause pretty printing problems.";
    }
  else if (kind == SymbolType::MINUS_SYMBOL)
    {
      kindSet = &minusKindSet;
      kindSetWarning = ": multiple MinusSymbols in same kind will cause pretty printing problems.";
    }
  else if (kind == SymbolType::DIVISION_SYMBOL)
    {
      kindSet = &divisionKindSet;
      kindSetWarning = ": multiple DivisionSymbols in same kind will cause pretty printing problems.";
    }
  if (kindSet != nullptr && !kindSet->insert(sorts[nrArgs]->getKind()->getIndexWithinModule()).second)
    IssueWarning(at(prefixName) << kindSetWarning);
  return createFromRegistry(prefixName, SymbolType::specialName(kind), nrArgs, strategy, memoFlag, 0, classMissing);
}

// Whether the number of arguments suits the equational attributes: two for
// assoc, comm, identities and idem, one for iter. A misfit is reported.
bool
MixfixModule::theoryFitsArity(const Token& prefixName, int nrArgs, SymbolType symbolType)
{
  if (symbolType.hasFlag(SymbolType::ASSOC))
    {
      if (nrArgs == 2)
        return true;
      IssueWarning(at(prefixName) << ": assoc operator " << quoted(prefixName) << " has " << nrArgs
                                  << " rather than 2 domain sorts.");
      return false;
    }
  if (symbolType.hasFlag(SymbolType::ITER))
    {
      if (nrArgs == 1)
        return true;
      IssueWarning(at(prefixName) << ": iter operator " << quoted(prefixName) << " has " << nrArgs
                                  << " domain sorts rather than 1.");
      return false;
    }
  bool comm = symbolType.hasFlag(SymbolType::COMM);
  bool idem = symbolType.hasFlag(SymbolType::IDEM);
  if (!(comm || idem || symbolType.hasFlag(SymbolType::LEFT_ID | SymbolType::RIGHT_ID)) || nrArgs == 2)
    return true;
  const char* attribute = comm ? "comm" : (idem ? "idem" : "id");
  IssueWarning(at(prefixName) << ": " << attribute << " operator " << quoted(prefixName) << " has " << nrArgs
               << " rather than 2 domain sorts.");
  return false;
}

// An AU, ACU or configuration symbol for a binary assoc declaration whose
// sorts lie in one kind.
Symbol*
MixfixModule::createAssociativeSymbol(const Token& prefixName,
                                      const Vector<Sort*>& sorts,
                                      SymbolType symbolType,
                                      const Vector<int>& strategy,
                                      bool& classMissing)
{
  const int nrArgs = 2;
  if (const Sort* stray = strayDomainSort(sorts, nrArgs))
    {
      IssueWarning(at(prefixName) << ": assoc operator " << quoted(prefixName) << " has a domain sort "
                                  << quoted(stray) << " in a different connected component from its range sort "
                                  << quoted(static_cast<const Sort*>(sorts[nrArgs])) << '.');
      return nullptr;
    }
  bool memo = symbolType.hasFlag(SymbolType::MEMO);
  if (symbolType.hasFlag(SymbolType::COMM))
    {
      const char* className = symbolType.hasFlag(SymbolType::CONFIG) ? "ConfigSymbol" : "ACU_Symbol";
      return createFromRegistry(prefixName, className, nrArgs, strategy, memo, 0, classMissing);
    }
  int identities = (symbolType.hasFlag(SymbolType::LEFT_ID) ? SymbolFactory::LEFT_ID_AXIOM : 0) |
                   (symbolType.hasFlag(SymbolType::RIGHT_ID) ? SymbolFactory::RIGHT_ID_AXIOM : 0);
  return createFromRegistry(prefixName, "AU_Symbol", nrArgs, strategy, memo, identities, classMissing);
}

// The axiom bits of a binary declaration with comm, identities or idem, its
// sorts checked against each axiom in turn; -1 after the first misfit.
int
MixfixModule::binaryAxioms(const Token& prefixName, const Vector<Sort*>& sorts, SymbolType symbolType)
{
  bool comm = symbolType.hasFlag(SymbolType::COMM);
  bool leftId = symbolType.hasFlag(SymbolType::LEFT_ID);
  bool rightId = symbolType.hasFlag(SymbolType::RIGHT_ID);
  const Sort* first = sorts[0];
  const Sort* second = sorts[1];
  const Sort* range = sorts[2];
  int axioms = 0;
  if (comm)
    {
      if (first->getKind() != second->getKind())
        {
          IssueWarning(at(prefixName) << ": comm operator " << quoted(prefixName) << " has a domain sorts "
                                      << quoted(first) << " and " << quoted(second)
                                      << " in different connected components.");
          return -1;
        }
      axioms |= SymbolFactory::COMM_AXIOM;
    }
  if (symbolType.hasFlag(SymbolType::IDEM))
    {
      if (const Sort* stray = strayDomainSort(sorts, 2))
        {
          IssueWarning(at(prefixName) << ": idem operator " << quoted(prefixName) << " has a domain sort "
                                      << quoted(stray) << " in a different connected component from its range sort "
                                      << quoted(range) << '.');
          return -1;
        }
      axioms |= SymbolFactory::IDEM_AXIOM;
    }
  if (leftId || (rightId && comm))
    {
      if (second->getKind() != range->getKind())
        {
          IssueWarning(at(prefixName) << ": id operator " << quoted(prefixName) << " has a domain sort "
                                      << quoted(second) << " in a different connected component from its range sort "
                                      << quoted(range) << '.');
          return -1;
        }
      axioms |= SymbolFactory::LEFT_ID_AXIOM;
    }
  if (rightId || (leftId && comm))
    {
      if (first->getKind() != range->getKind())
        {
          IssueWarning(at(prefixName) << ": id operator " << quoted(prefixName) << " has a domain sort "
                                      << quoted(first) << " in a different connected component from its range sort "
                                      << quoted(range) << '.');
          return -1;
        }
      axioms |= SymbolFactory::RIGHT_ID_AXIOM;
    }
  return axioms;
}
