// MixfixModule: polymorphic operators, their instances, and bubble
// specifications with the terms of parsed bubbles.
#include "mixfix/MixfixModule.hh"

#include "core/BinarySymbol.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "foundation/Assert.hh"
#include "foundation/Diagnostics.hh"
#include "mixfix/SymbolClass.hh"
#include "theories/free/FreeSymbol.hh"

namespace
{
// Same length, and at each position both polymorphic or both sorts of one
// kind.
bool
samePolymorphicSorts(const Vector<Sort*>& a, const Vector<Sort*>& b)
{
  int n = a.length();
  if (b.length() != n)
    return false;
  for (int i = 0; i < n; ++i)
    {
      // A null sort marks a polymorphic position. Two nulls match, a null and a real sort do not,
      // and the pointers must be tested before getKind() can be called on them.
      if (a[i] == nullptr || b[i] == nullptr)
        {
          if (a[i] != b[i])
            return false;
        }
      else if (a[i]->getKind() != b[i]->getKind())
        return false;
    }
  return true;
}
}

// Answers the index of the polymorph in polymorphTable, which instantiatePolymorph takes later. No
// symbol is made here: the entry keeps what is needed to make one for a given kind.
int
MixfixModule::addPolymorph(const Token& prefixName,
                           const Vector<Sort*>& sorts,
                           SymbolType symbolType,
                           const Vector<int>& strategy,
                           const NatSet& frozen,
                           int prec,
                           const Vector<int>& gather,
                           const Vector<int>& format,
                           int metadata)
{
  QUIVE_ASSERT(!sorts.empty());  // the range at least
  int existing = findPolymorphIndex(prefixName.getCode(), sorts);
  if (existing != -1)
    {
      // The first declaration wins: the attributes of the duplicate are dropped and the caller
      // gets the index of the existing entry. Sorts of the same kind count as equal, so two
      // declarations differing only within a kind are duplicates.
      IssueWarning(LineNumber(prefixName.getLineNumber())
                   << ": declaration for polymorphic operator " << quoted(prefixName) << " duplicates declaration on "
                   << LineNumber(polymorphTable[existing].name.getLineNumber()) << '.');
      return existing;
    }
  int nrPolymorphs = polymorphTable.length();
  int nrArgs = sorts.length() - 1;
  // A special class that cannot take the declaration is reported once
  // here, not at each instance.
  checkSpecialClass(prefixName, nrArgs, symbolType);
  // So is an assoc polymorph that is not binary: its instances are free
  // symbols, and the default gather of an assoc syntax, made for two
  // arguments, must not be given to it.
  if (symbolType.hasFlag(SymbolType::ASSOC) && !theoryFitsArity(prefixName, nrArgs, symbolType))
    symbolType.clearFlags(SymbolType::THEORY_FLAGS);

  polymorphTable.expandTo(nrPolymorphs + 1);
  Polymorph& p = polymorphTable[nrPolymorphs];
  p.name = prefixName;
  p.sorts = sorts;
  p.strategy = strategy;
  p.frozen = frozen;
  p.metadata = metadata;
  // symbolType is stored after this call because fillInSyntax may clear syntax flags that do not
  // fit the name.
  fillInSyntax(p.info, prefixName, nrArgs, symbolType, prec, gather, format, true);
  p.info.symbolType = symbolType;
  p.info.nextSameName = -1;
  // Instances in different kinds share the name, and these flags say in advance what else they
  // share. With sorts (Bool, null, null, null) neither further flag is set; with (null, null,
  // Bool) the range kind is the same for the instances, so SAME_RANGE_KIND is added.
  unsigned flags = NAME_SHARED;
  bool domainFixed = true;
  for (int i = 0; i < nrArgs; ++i)
    {
      if (sorts[i] == nullptr)
        domainFixed = false;
    }
  if (domainFixed)
    flags |= SAME_DOMAIN_KINDS;
  if (sorts[nrArgs] != nullptr)
    flags |= SAME_RANGE_KIND;
  p.info.internalFlags = flags;
  return nrPolymorphs;
}

int
MixfixModule::findPolymorphIndex(int polymorphName, const Vector<Sort*>& sorts) const
{
  int nrPolymorphs = polymorphTable.length();
  for (int i = 0; i < nrPolymorphs; ++i)
    {
      const Polymorph& p = polymorphTable[i];
      if (p.name.getCode() == polymorphName && samePolymorphicSorts(p.sorts, sorts))
        return i;
    }
  return -1;
}

// Answers the instance for one kind, making it on first use and keeping it in p.instances, so
// repeated calls give the same symbol and add no second entry to the symbol table.
Symbol*
MixfixModule::instantiatePolymorph(int polymorphIndex, int kindIndex)
{
  Polymorph& p = polymorphTable[polymorphIndex];
  if (kindIndex >= p.instances.length())
    p.instances.expandTo(kindIndex + 1);
  if (Symbol* s = p.instances[kindIndex])
    return s;

  // The polymorphic positions take the kind's own top sort. For sorts (Bool, null, null, null) the
  // instance in the kind of Nat gets Bool followed by three times that kind sort. The vector is a
  // copy, so the nulls in the table remain for the next kind.
  Sort* kindSort = getConnectedComponents()[kindIndex]->getSort(Sort::KIND);
  Vector<Sort*> sorts(p.sorts);
  int nrSorts = sorts.length();
  for (int i = 0; i < nrSorts; ++i)
    {
      if (sorts[i] == nullptr)
        sorts[i] = kindSort;
    }
  int nrArgs = nrSorts - 1;
  SymbolType symbolType = p.info.symbolType;
  Made made;
  // createSymbolForDeclaration works on a local copy of the type. Falling back to a free symbol in
  // one kind therefore clears the theory flags of this instance and not those of the polymorph.
  Symbol* symbol = createSymbolForDeclaration(p.name, sorts, symbolType, p.strategy, made);
  if (symbol == nullptr)
    {
      symbol = FreeSymbol::createSymbol(p.name.getCode(), nrArgs, p.strategy, symbolType.hasFlag(SymbolType::MEMO));
      symbolType.clearFlags(SymbolType::THEORY_FLAGS);
    }
  symbol->setLineNumber(p.name.getLineNumber());
  symbol->addOpDeclaration(sorts, p.info.symbolType.hasFlag(SymbolType::CTOR));
  if (p.identity != nullptr)
    {
      if (BinarySymbol* b = dynamic_cast<BinarySymbol*>(symbol))
        {
          // The symbol is given a copy, since the polymorph's own term must remain for instances
          // in other kinds. The line number is set on the copy separately so that it still points
          // to the source. Term hooks below are handled alike.
          Term* identity = p.identity->deepCopy();
          identity->setLineNumber(p.identity->getLineNumber());
          b->setIdentity(identity);
        }
    }
  if (p.info.symbolType.takesHooks())
    {
      for (const IdHook& h : p.idHooks)
        {
          Vector<const char*> data;
          for (int d : h.data)
            data.append(Token::name(d));
          symbol->attachIdHook(Token::name(h.purpose), data);
        }
      for (const OpHook& h : p.opHooks)
        symbol->attachOpHook(Token::name(h.purpose), h.symbol);
      for (const TermHook& h : p.termHooks)
        {
          Term* term = h.term->deepCopy();
          term->setLineNumber(h.term->getLineNumber());
          symbol->attachTermHook(Token::name(h.purpose), term);
        }
    }
  // The entry starts as a copy of the polymorph's syntax and flags; type and class are then
  // replaced by what this instance really got. It is appended before the symbol is inserted, and
  // the assertion checks that both tables have grown together.
  symbolInfoTable.append(p.info);
  SymbolInfo& info = symbolInfoTable[symbolInfoTable.length() - 1];
  info.symbolType = symbolType;
  info.symbolClass = made.symbolClass;
  insertLateSymbol(symbol);
  QUIVE_ASSERT(symbolInfoTable.length() == getSymbols().length());
  p.instances[kindIndex] = symbol;
  return symbol;
}

int
MixfixModule::addBubbleSpec(Symbol* topSymbol,
                            int lowerBound,
                            int upperBound,
                            int leftParenToken,
                            int rightParenToken,
                            const Vector<int>& excludedTokens)
{
  int index = bubbleSpecTable.length();
  bubbleSpecTable.expandTo(index + 1);
  BubbleSpec& b = bubbleSpecTable[index];
  b.topSymbol = topSymbol;
  b.lowerBound = lowerBound;
  b.upperBound = upperBound;
  b.leftParen = leftParenToken;
  b.rightParen = rightParenToken;
  b.excludedTokens = excludedTokens;
  // The kind of the range is stored as an index and also entered in bubbleKindSet. topSymbol must
  // already have a declaration, because its first one is read here.
  b.kindIndex = topSymbol->getOpDeclarations()[0].getRange()->getKind()->getIndexWithinModule();
  bubbleKindSet.insert(b.kindIndex);
  return index;
}

// Builds the term for tokens first to last inclusive; last == first - 1 is an empty bubble.
// Answers null if a needed symbol is absent or a token cannot become a quoted identifier.
Term*
MixfixModule::makeBubbleTerm(int bubbleSpecIndex, const Vector<Token>& tokens, int first, int last)
{
  const BubbleSpec& b = bubbleSpecTable[bubbleSpecIndex];
  int nrTokens = last - first + 1;
  int arity = b.topSymbol->getArity();
  if (b.qidSymbol == nullptr && nrTokens > 0)
    return nullptr;
  Symbol* wrapper = nullptr;
  // When the token count equals the arity, the identifiers become direct arguments of topSymbol.
  // Otherwise they are packed into one list argument: with arity 1, one token is passed as it is,
  // three go under qidListSymbol, and none gives the nil symbol.
  if (nrTokens != arity)
    {
      wrapper = nrTokens == 0 ? b.nilQidListSymbol : b.qidListSymbol;
      if (wrapper == nullptr)
        return nullptr;
    }
  // Only a symbol of the quoted-identifier class passes the fix-up.
  const SymbolClass* qidClass = b.qidSymbol == nullptr ? nullptr : getSymbolClass(b.qidSymbol);
  const LiteralSupport* qidSupport = qidClass == nullptr ? nullptr : qidClass->literal;
  Literal qidLiteral;
  Vector<Term*> qids;
  for (int i = first; i <= last; ++i)
    {
      int code = tokens[i].getCode();
      // Brackets and commas keep a backquote in front inside a name.
      if (code == leftParen || code == rightParen || code == leftBracket || code == rightBracket ||
          code == leftBrace || code == rightBrace || code == comma)
        {
          // A token ( becomes the name `( before it is encoded, as an identifier holding the bare
          // character would not be a valid name.
          char text[3] = {'`', Token::name(code)[0], '\0'};
          code = Token::encode(text);
        }
      qidLiteral.code = code;
      Term* qid = qidSupport == nullptr ? nullptr : qidSupport->makeTerm(b.qidSymbol, qidLiteral);
      if (qid == nullptr)
        {
          // The identifiers made so far belong to no term yet, so they have to be released one by
          // one before giving up.
          for (Term* t : qids)
            t->deepSelfDestruct();
          return nullptr;
        }
      qids.append(qid);
    }
  if (wrapper == nullptr)
    return b.topSymbol->createTerm(qids);
  Vector<Term*> args(1);
  args[0] = wrapper->createTerm(nrTokens == 0 ? Vector<Term*>() : qids);
  return b.topSymbol->createTerm(args);
}
