// MixfixModule: the symbol factory for declarations.
//
// A special id-hook fixes the class by itself; otherwise the equational
// attributes choose a theory. A declaration that does not fit its class is
// reported and gets nothing here, so that the caller makes a free symbol.
// Classes come from the table of SymbolFactory; one that nobody registered
// is reported as missing and also leaves a free symbol.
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

// The classes the equational attributes choose.
const char AU_CLASS[] = "AU_Symbol";
const char ACU_CLASS[] = "ACU_Symbol";
const char CUI_CLASS[] = "CUI_Symbol";
const char S_CLASS[] = "S_Symbol";
const char CONFIG_CLASS[] = "ConfigSymbol";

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

void
reportMissingClass(const Token& prefixName, const char* className)
{
  IssueWarning(at(prefixName) << ": operator " << quoted(prefixName) << " needs symbol class " << className
                              << ", which is not available.");
}

// Kinds whose class the equational attributes choose, although an id-hook
// names them: the truth constants and bubbles, which are ordinary
// symbols, and the CUI number operators, which are made only with comm,
// identities or idem.
bool
chosenByAttributes(const SymbolClass* c)
{
  return c == nullptr || c->create == nullptr || c->kind == SymbolType::CUI_NUMBER_OP_SYMBOL;
}
}  // namespace

// Whether a special kind's class can take this declaration. A class built
// for a fixed number of arguments refuses any other number, and the module
// is then unusable; a class missing from the table is reported. Either way
// the kind code is cleared, so that no later stage takes the free symbol
// that the caller makes instead for one of that class.
MixfixModule::ClassProblem
MixfixModule::checkSpecialClass(const Token& prefixName, int nrArgs, SymbolType& symbolType)
{
  int kind = symbolType.getKind();
  const char* className = SymbolType::specialName(kind);
  if (className == nullptr)
    return CLASS_FITS;
  const SymbolClass* c = SymbolFactory::findKind(kind);
  if (c == nullptr)
    {
      // Reported when the attributes ask for it.
      if (kind == SymbolType::CUI_NUMBER_OP_SYMBOL)
        return CLASS_FITS;
      reportMissingClass(prefixName, className);
      symbolType.setKind(SymbolType::STANDARD);
      return CLASS_MISSING;
    }
  if (c->arity != SymbolClass::ANY_ARITY && c->arity != nrArgs)
    {
      IssueWarning(at(prefixName) << ": " << className << " operator " << quoted(prefixName) << " has " << nrArgs
                                  << " rather than " << c->arity << " domain sorts.");
      markAsBad();
      symbolType.setKind(SymbolType::STANDARD);
      return CLASS_REFUSED;
    }
  return CLASS_FITS;
}

Symbol*
MixfixModule::createOfClass(const Token& prefixName,
                            const SymbolClass* c,
                            const char* className,
                            int nrArgs,
                            const Vector<int>& strategy,
                            bool memoFlag,
                            int axioms,
                            Made& made)
{
  if (c == nullptr)
    {
      reportMissingClass(prefixName, className);
      made.classMissing = true;
      return nullptr;
    }
  made.symbolClass = c;
  return c->create(SymbolClass::Request{*c, prefixName.getCode(), nrArgs, strategy, memoFlag, axioms});
}

// The class of a new symbol, in named steps: a special class named by the
// declaration's hook, or the theory its equational attributes ask for.
Symbol*
MixfixModule::createSymbolForDeclaration(const Token& prefixName,
                                         const Vector<Sort*>& sorts,
                                         SymbolType& symbolType,
                                         const Vector<int>& strategy,
                                         Made& made)
{
  int nrArgs = sorts.length() - 1;
  switch (checkSpecialClass(prefixName, nrArgs, symbolType))
    {
    case CLASS_REFUSED:
      return nullptr;
    case CLASS_MISSING:
      made.classMissing = true;
      return nullptr;
    case CLASS_FITS:
      break;
    }
  int kind = symbolType.getKind();
  bool memo = symbolType.hasFlag(SymbolType::MEMO);
  const SymbolClass* special = SymbolType::specialName(kind) == nullptr ? nullptr : SymbolFactory::findKind(kind);
  if (!chosenByAttributes(special))
    return createSpecialSymbol(prefixName, sorts, *special, strategy, memo, made);
  if (!theoryFitsArity(prefixName, nrArgs, symbolType))
    return nullptr;
  if (symbolType.hasFlag(SymbolType::ASSOC))
    return createAssociativeSymbol(prefixName, sorts, symbolType, strategy, made);
  if (symbolType.hasFlag(SymbolType::ITER))
    return createOfClass(prefixName, SymbolFactory::find(S_CLASS), S_CLASS, nrArgs, strategy, memo, 0, made);
  if (!symbolType.hasFlag(SymbolType::COMM | SymbolType::LEFT_ID | SymbolType::RIGHT_ID | SymbolType::IDEM))
    return nullptr;
  int axioms = binaryAxioms(prefixName, sorts, symbolType);
  if (axioms == -1)
    return nullptr;
  if (kind == SymbolType::CUI_NUMBER_OP_SYMBOL)
    return createOfClass(prefixName, special, SymbolType::specialName(kind), nrArgs, strategy, memo, axioms, made);
  return createOfClass(prefixName, SymbolFactory::find(CUI_CLASS), CUI_CLASS, nrArgs, strategy, memo, axioms, made);
}

// A symbol of the class that the special name fixes. A class of numerals,
// negative numbers or rationals claims the kind of its range for the
// printer, which can tell only one such symbol per kind from the others.
Symbol*
MixfixModule::createSpecialSymbol(const Token& prefixName,
                                  const Vector<Sort*>& sorts,
                                  const SymbolClass& c,
                                  const Vector<int>& strategy,
                                  bool memoFlag,
                                  Made& made)
{
  int nrArgs = sorts.length() - 1;
  if (c.literal != nullptr)
    {
      std::set<int>* kindSet = nullptr;
      switch (c.literal->form)
        {
        case LiteralForm::NATURAL:
          kindSet = &succKindSet;
          break;
        case LiteralForm::NEGATIVE:
          kindSet = &minusKindSet;
          break;
        case LiteralForm::RATIONAL:
          kindSet = &divisionKindSet;
          break;
        default:
          break;
        }
      if (kindSet != nullptr && !kindSet->insert(sorts[nrArgs]->getKind()->getIndexWithinModule()).second)
        {
          IssueWarning(at(prefixName) << ": multiple " << c.name
                                      << "s in same kind will cause pretty printing problems.");
        }
    }
  return createOfClass(prefixName, &c, c.name, nrArgs, strategy, memoFlag, 0, made);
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
                                      Made& made)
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
      const char* className = symbolType.hasFlag(SymbolType::CONFIG) ? CONFIG_CLASS : ACU_CLASS;
      return createOfClass(prefixName, SymbolFactory::find(className), className, nrArgs, strategy, memo, 0, made);
    }
  int identities = (symbolType.hasFlag(SymbolType::LEFT_ID) ? SymbolClass::LEFT_ID_AXIOM : 0) |
                   (symbolType.hasFlag(SymbolType::RIGHT_ID) ? SymbolClass::RIGHT_ID_AXIOM : 0);
  return createOfClass(prefixName, SymbolFactory::find(AU_CLASS), AU_CLASS, nrArgs, strategy, memo, identities, made);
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
      axioms |= SymbolClass::COMM_AXIOM;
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
      axioms |= SymbolClass::IDEM_AXIOM;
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
      axioms |= SymbolClass::LEFT_ID_AXIOM;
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
      axioms |= SymbolClass::RIGHT_ID_AXIOM;
    }
  return axioms;
}
