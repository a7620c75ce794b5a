// MixfixModule: the hooks the module keeps itself (special constants by
// kind, polymorph hooks, bubble hooks), their listing in printable form,
// and the check that a module can be rewritten modulo SMT.
#include "mixfix/MixfixModule.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/NamedEntity.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "core/SymbolMap.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/NumberText.hh"
#include "mixfix/SymbolClass.hh"

namespace
{
// Looks the kind up by its index within the module. A kind with no entry gives null, and the
// lookup adds nothing to the table.
Symbol*
findByKind(const std::map<int, Symbol*>& table, const ConnectedComponent* kind)
{
  auto i = table.find(kind->getIndexWithinModule());
  return i == table.end() ? nullptr : i->second;
}

// Reads only the first declaration, so the symbol must already have one; copyBubbleSpec therefore
// has to be given a new symbol that is already declared.
ConnectedComponent*
rangeKind(const Symbol* symbol)
{
  return symbol->getOpDeclarations()[0].getRange()->getKind();
}

// Symbols in the copy are translated through map. The line number is set by hand on the top of the
// copy, so a copied hook or identity reports the same line as its source.
Term*
copyTerm(const Term* term, SymbolMap* map)
{
  Term* copy = term->deepCopy(map);
  copy->setLineNumber(term->getLineNumber());
  return copy;
}

// Entry nr of a polymorph's hooks of one kind: its purpose and its value.
template<typename Hook, typename Value>
bool
hookAt(const Vector<Hook>& hooks, int nr, int& purpose, Value& value, Value Hook::*field)
{
  // Past the end, purpose and value stay untouched and the result is false, so a caller can count
  // nr up from 0 until the answer is false.
  if (nr >= hooks.length())
    return false;
  purpose = hooks[nr].purpose;
  value = hooks[nr].*field;
  return true;
}
}

Symbol*
MixfixModule::findQuotedIdentifierSymbol(const ConnectedComponent* kind) const
{
  return findByKind(qidSymbolByKind, kind);
}

Symbol*
MixfixModule::findStringSymbol(const ConnectedComponent* kind) const
{
  return findByKind(stringSymbolByKind, kind);
}

Symbol*
MixfixModule::findFloatSymbol(const ConnectedComponent* kind) const
{
  return findByKind(floatSymbolByKind, kind);
}

Symbol*
MixfixModule::findSMT_NumberSymbol(const ConnectedComponent* kind, int smtType)
{
  Symbol* s = findByKind(smtNumberSymbolByKind, kind);
  // A number symbol whose first declared range sort has another SMT type is treated like a missing
  // one: the caller gets null either way.
  if (s == nullptr || getSMT_Info().getType(s->getOpDeclarations()[0].getRange()) != smtType)
    return nullptr;
  return s;
}

void
MixfixModule::setPolymorphIdentity(int polymorphIndex, Term* identity)
{
  polymorphTable[polymorphIndex].identity = identity;
}

void
MixfixModule::addIdHookToPolymorph(int polymorphIndex, int purpose, const Vector<int>& data)
{
  // Hooks keep the order in which they were added, and that order is the numbering
  // getPolymorphDataAttachment uses.
  polymorphTable[polymorphIndex].idHooks.append(IdHook{purpose, data});
}

void
MixfixModule::addOpHookToPolymorph(int polymorphIndex, int purpose, Symbol* symbol)
{
  polymorphTable[polymorphIndex].opHooks.append(OpHook{purpose, symbol});
}

void
MixfixModule::addTermHookToPolymorph(int polymorphIndex, int purpose, Term* term)
{
  polymorphTable[polymorphIndex].termHooks.append(TermHook{purpose, term});
}

bool
MixfixModule::getPolymorphDataAttachment(int polymorphIndex, int nr, int& purpose, Vector<int>& data) const
{
  return hookAt(polymorphTable[polymorphIndex].idHooks, nr, purpose, data, &IdHook::data);
}

bool
MixfixModule::getPolymorphSymbolAttachment(int polymorphIndex, int nr, int& purpose, Symbol*& symbol) const
{
  return hookAt(polymorphTable[polymorphIndex].opHooks, nr, purpose, symbol, &OpHook::symbol);
}

bool
MixfixModule::getPolymorphTermAttachment(int polymorphIndex, int nr, int& purpose, Term*& term) const
{
  return hookAt(polymorphTable[polymorphIndex].termHooks, nr, purpose, term, &TermHook::term);
}

// Fills in a polymorph that already has its place in this module's table, from one in
// sourceModule. Anything that points to symbols or terms has to pass through map, or this module
// would hold on to the source module's objects; id hooks are plain integers and are copied as they
// stand.
void
MixfixModule::copyFixUpPolymorph(int polymorphIndex, const MixfixModule* sourceModule, int sourceIndex, SymbolMap* map)
{
  Polymorph& p = polymorphTable[polymorphIndex];
  const Polymorph& source = sourceModule->polymorphTable[sourceIndex];
  p.identity = source.identity == nullptr ? nullptr : copyTerm(source.identity, map);
  p.idHooks = source.idHooks;
  int nrOpHooks = source.opHooks.length();
  // The vector is resized and each entry assigned, so hooks already there are replaced rather than
  // added to.
  p.opHooks.resize(nrOpHooks);
  for (int i = 0; i < nrOpHooks; ++i)
    p.opHooks[i] = OpHook{source.opHooks[i].purpose, map->translateSymbol(source.opHooks[i].symbol)};
  int nrTermHooks = source.termHooks.length();
  p.termHooks.resize(nrTermHooks);
  for (int i = 0; i < nrTermHooks; ++i)
    p.termHooks[i] = TermHook{source.termHooks[i].purpose, copyTerm(source.termHooks[i].term, map)};
}

// A linear search by the bubble's top symbol, giving -1 when this module has no spec for it.
int
MixfixModule::findBubbleSpecIndex(Symbol* topSymbol) const
{
  int nrSpecs = bubbleSpecTable.length();
  for (int i = 0; i < nrSpecs; ++i)
    {
      if (bubbleSpecTable[i].topSymbol == topSymbol)
        return i;
    }
  return -1;
}

// First of two steps: the bounds, parentheses and excluded tokens come over now, while the three
// hook symbols stay null until copyFixUpBubbleSpec translates them. The original symbol must have
// a spec in its own module, since the index found is used directly.
void
MixfixModule::copyBubbleSpec(Symbol* originalSymbol, Symbol* newSymbol)
{
  const MixfixModule* source = static_cast<const MixfixModule*>(originalSymbol->getModule());
  int sourceIndex = source->findBubbleSpecIndex(originalSymbol);
  BubbleSpec copy = source->bubbleSpecTable[sourceIndex];
  copy.topSymbol = newSymbol;
  copy.qidSymbol = nullptr;
  copy.nilQidListSymbol = nullptr;
  copy.qidListSymbol = nullptr;
  // Kind indices count within one module, so the source's index would mean nothing here; it is
  // worked out again from the new symbol's range, and bubbleKindSet is kept in step with it.
  copy.kindIndex = rangeKind(newSymbol)->getIndexWithinModule();
  bubbleKindSet.insert(copy.kindIndex);
  bubbleSpecTable.append(copy);
}

// Second step of copying a bubble: finds the spec that copyBubbleSpec made for the translated
// symbol and fills in its hook symbols. If this module has no such spec there is nothing to do.
void
MixfixModule::copyFixUpBubbleSpec(Symbol* originalSymbol, SymbolMap* map)
{
  const MixfixModule* source = static_cast<const MixfixModule*>(originalSymbol->getModule());
  const BubbleSpec& from = source->bubbleSpecTable[source->findBubbleSpecIndex(originalSymbol)];
  int index = findBubbleSpecIndex(map->translateSymbol(originalSymbol));
  if (index == -1)
    return;
  BubbleSpec& to = bubbleSpecTable[index];
  // Only a slot that is still null is filled, so a hook set earlier wins, and a hook the source
  // lacks stays null here too.
  if (to.qidSymbol == nullptr && from.qidSymbol != nullptr)
    to.qidSymbol = map->translateSymbol(from.qidSymbol);
  if (to.nilQidListSymbol == nullptr && from.nilQidListSymbol != nullptr)
    to.nilQidListSymbol = map->translateSymbol(from.nilQidListSymbol);
  if (to.qidListSymbol == nullptr && from.qidListSymbol != nullptr)
    to.qidListSymbol = map->translateSymbol(from.qidListSymbol);
}

// Sets the three hooks of a bubble and checks them against its bounds. Each failed check issues a
// warning at the top symbol's line and marks the module as bad. The two list hooks are stored
// before their checks, whereas qidSymbol is stored only once it is known to be a quoted identifier
// class.
void
MixfixModule::fixUpBubbleSpec(int bubbleSpecIndex, Symbol* qidSymbol, Symbol* nilQidListSymbol, Symbol* qidListSymbol)
{
  BubbleSpec& b = bubbleSpecTable[bubbleSpecIndex];
  LineNumber where(b.topSymbol->getLineNumber());
  b.nilQidListSymbol = nilQidListSymbol;
  b.qidListSymbol = qidListSymbol;
  if (qidSymbol == nullptr)
    {
      IssueWarning(where << ": qidSymbol hook needed for bubble.");
      markAsBad();
      return;
    }
  const SymbolClass* qidClass = getSymbolClass(qidSymbol);
  if (qidClass == nullptr || qidClass->literal == nullptr ||
      qidClass->literal->form != LiteralForm::QUOTED_IDENTIFIER)
    {
      b.qidSymbol = nullptr;
      IssueWarning(where << ": inappropriate symbol " << quoted(static_cast<const NamedEntity*>(qidSymbol))
                         << " for qidSymbol hook.");
      markAsBad();
      return;
    }
  b.qidSymbol = qidSymbol;
  const ConnectedComponent* qidKind = rangeKind(qidSymbol);
  // Only a bubble that may be empty, with a lower bound below 1, needs a symbol for the empty
  // list. It must be a constant in the kind of the quoted identifiers. A failure here does not
  // return, so the list symbol below is still checked in the same call.
  if (b.lowerBound < 1)
    {
      if (nilQidListSymbol == nullptr)
        {
          IssueWarning(where << ": nilQidListSymbol hook needed for bubble.");
          markAsBad();
        }
      else if (nilQidListSymbol->getArity() != 0 || rangeKind(nilQidListSymbol) != qidKind)
        {
          IssueWarning(where << ": inappropriate symbol " << quoted(static_cast<const NamedEntity*>(nilQidListSymbol))
                             << " for nilQidListSymbol hook.");
          markAsBad();
        }
    }
  // A bubble of at most one token never needs a list, so with an upper bound of 1 qidListSymbol
  // may be null.
  if (b.upperBound >= 2 || b.upperBound == -1)
    {
      if (qidListSymbol == nullptr)
        {
          IssueWarning(where << ": qidListSymbol hook needed for bubble.");
          markAsBad();
          return;
        }
      const NamedEntity* listName = qidListSymbol;
      bool inappropriate = false;
      bool checkDomain = false;
      // An associative symbol can build a list of any length and needs only the right range kind.
      // Any other must take exactly upperBound arguments: bounds 3 to 3 with arity 3 pass on to
      // the domain check, bounds 1 to 2 with arity 2 need the range kind as well, and bounds 1 to
      // 3 are refused. An upper bound of -1 matches no arity, so there only an associative symbol
      // will do.
      if (getSymbolType(qidListSymbol).hasFlag(SymbolType::ASSOC))
        inappropriate = rangeKind(qidListSymbol) != qidKind;
      else if (qidListSymbol->getArity() != b.upperBound)
        inappropriate = true;
      else if (b.lowerBound == b.upperBound)
        checkDomain = true;
      else if (b.upperBound == 2)
        {
          inappropriate = rangeKind(qidListSymbol) != qidKind;
          checkDomain = !inappropriate;
        }
      else
        inappropriate = true;
      if (inappropriate)
        {
          IssueWarning(where << ": inappropriate symbol " << quoted(listName) << " for qidListSymbol hook.");
          markAsBad();
          return;
        }
      if (checkDomain)
        {
          // The vector holds the argument sorts first and the range last; stopping at nrArgs
          // leaves the range out of this check.
          const Vector<Sort*>& sorts = qidListSymbol->getOpDeclarations()[0].getDomainAndRange();
          int nrArgs = qidListSymbol->getArity();
          for (int i = 0; i < nrArgs; ++i)
            {
              if (sorts[i]->getKind() != qidKind)
                {
                  IssueWarning(where << ": bad domain kind in symbol " << quoted(listName)
                                     << " for qidListSymbol hook.");
                  markAsBad();
                  return;
                }
            }
        }
    }
}

// Appends to both lists without clearing them. The truth constants are tested first, then classes
// without hooks, then bubbles, whose data lives in the module's spec; any other symbol lists its
// own.
void
MixfixModule::getDataAttachments(Symbol* symbol, Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  // The two lists grow together, one data entry per purpose.
  int nrData = data.length();
  if (symbol == systemTrue || symbol == systemFalse)
    {
      purposes.append(symbol == systemTrue ? "SystemTrue" : "SystemFalse");
      // The purpose has no words, but data still gets an empty entry so that both lists stay the
      // same length.
      data.expandTo(nrData + 1);
      return;
    }
  int kind = getSymbolType(symbol).getKind();
  // A special class whose symbols keep no hooks is named by the module.
  const SymbolClass* c = getSymbolClass(symbol);
  if (c != nullptr && SymbolType::specialName(c->kind) != nullptr && !SymbolType::kindTakesHooks(c->kind))
    {
      purposes.append(c->name);
      data.expandTo(nrData + 1);
      return;
    }
  if (kind == SymbolType::BUBBLE)
    {
      const BubbleSpec& b = bubbleSpecTable[findBubbleSpecIndex(symbol)];
      purposes.append("Bubble");
      data.expandTo(nrData + 1);
      // This reference points into data, so it must not be used after data grows again for the
      // excluded tokens.
      Vector<const char*>& words = data[nrData];
      words.append(Token::name(Token::int64ToCode(b.lowerBound)));
      words.append(Token::name(Token::int64ToCode(b.upperBound)));
      if (b.leftParen != -1)
        {
          words.append(Token::name(b.leftParen));
          words.append(Token::name(b.rightParen));
        }
      // Excluded tokens form a second purpose with its own entry: if data was empty before, Bubble
      // has entry 0 and Exclude entry 1.
      if (!b.excludedTokens.empty())
        {
          purposes.append("Exclude");
          data.expandTo(nrData + 2);
          Vector<const char*>& excluded = data[nrData + 1];
          for (int t : b.excludedTokens)
            excluded.append(Token::name(t));
        }
      return;
    }
  symbol->listIdHooks(purposes, data);
}

// A bubble's hook symbols are read from the module's spec, and those still null are left out.
void
MixfixModule::getSymbolAttachments(Symbol* symbol, Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  if (getSymbolType(symbol).getKind() != SymbolType::BUBBLE)
    {
      symbol->listOpHooks(purposes, symbols);
      return;
    }
  const BubbleSpec& b = bubbleSpecTable[findBubbleSpecIndex(symbol)];
  if (b.qidSymbol != nullptr)
    {
      purposes.append("qidSymbol");
      symbols.append(b.qidSymbol);
    }
  if (b.nilQidListSymbol != nullptr)
    {
      purposes.append("nilQidListSymbol");
      symbols.append(b.nilQidListSymbol);
    }
  if (b.qidListSymbol != nullptr)
    {
      purposes.append("qidListSymbol");
      symbols.append(b.qidListSymbol);
    }
}

void
MixfixModule::getTermAttachments(Symbol* symbol, Vector<const char*>& purposes, Vector<Term*>& terms)
{
  symbol->listTermHooks(purposes, terms);
}

// Runs all four tests instead of stopping at the first failure, so one call warns of every reason
// found. It does not mark the module as bad.
bool
MixfixModule::validForSMT_Rewriting()
{
  const NamedEntity* name = this;
  bool valid = true;
  if (!getEquations().empty())
    {
      IssueWarning("Can't rewrite modulo SMT in module " << quoted(name) << " because it has equations.");
      valid = false;
    }
  if (!getSortConstraints().empty())
    {
      IssueWarning("Can't rewrite modulo SMT in module " << quoted(name) << " because it has membership axioms.");
      valid = false;
    }
  if (getRules().empty())
    {
      IssueWarning("Can't rewrite modulo SMT in module " << quoted(name) << " because it has no rules.");
      valid = false;
    }
  if (getSMT_Info().getConjunctionOperator() == nullptr)
    {
      IssueWarning("Can't rewrite modulo SMT in module " << quoted(name)
                                                         << " because SMT conjunction operator could not be found.");
      valid = false;
    }
  return valid;
}
