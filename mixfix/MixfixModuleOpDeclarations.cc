// MixfixModule: operator declarations and variable aliases.
//
// A declaration either joins an existing symbol of its name (same arity,
// domain kinds and range kind: subsort overloading) or starts a new one.
// Every bad declaration is reported and repaired so that the module can
// still be built; only disagreeing attributes make the module bad.
#include "mixfix/MixfixModule.hh"

#include "core/sorts/ConnectedComponent.hh"
#include "core/NamedEntity.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "foundation/Assert.hh"
#include "foundation/Diagnostics.hh"
#include "mixfix/SymbolClass.hh"
#include "theories/free/FreeSymbol.hh"

namespace
{
// The conversion to the base class pointer happens in the return, so quoted() receives a
// NamedEntity and not a Symbol when a message names an existing symbol.
const NamedEntity*
entity(const Symbol* symbol)
{
  return symbol;
}

LineNumber
at(const Token& token)
{
  return LineNumber(token.getLineNumber());
}

// For a symbol this is the line of the declaration that created it: makeDeclaredSymbol sets the
// line number, and addToOverloadedSymbol leaves it alone when a further declaration joins.
LineNumber
at(const Symbol* symbol)
{
  return LineNumber(symbol->getLineNumber());
}

ConnectedComponent*
kindOf(const Sort* sort)
{
  return sort->getKind();
}

// Every sort of sorts[0 .. n-1] lies in kind.
bool
allInKind(const Vector<Sort*>& sorts, int n, const ConnectedComponent* kind)
{
  // With n equal to the arity, the range sort at sorts[n] stays out of the test. For n == 0 the
  // answer is true.
  for (int i = 0; i < n; ++i)
    {
      if (kindOf(sorts[i]) != kind)
        return false;
    }
  return true;
}
}

// The type later declarations of a symbol are compared with.
SymbolType
MixfixModule::comparisonType(int symbolIndex) const
{
  // A symbol that became free because its class was missing has lost its theory flags in
  // symbolInfoTable. Comparing with that entry would make a second, identical assoc declaration
  // look different, so the type kept by makeDeclaredSymbol is used for such symbols instead.
  auto i = declaredTypeOfMissingClass.find(symbolIndex);
  return i == declaredTypeOfMissingClass.end() ? symbolInfoTable[symbolIndex].symbolType : i->second;
}

// A declaration is added in named steps: one more declaration of an
// existing symbol, or a new symbol with its syntax, its place among the
// special symbols and its object attributes.
Symbol*
MixfixModule::addOpDeclaration(const Token& prefixName,
                               const Vector<Sort*>& sorts,
                               SymbolType symbolType,
                               const Vector<int>& strategy,
                               const NatSet& frozen,
                               int prec,
                               const Vector<int>& gather,
                               const Vector<int>& format,
                               int metadata,
                               bool& firstDeclaration)
{
  QUIVE_ASSERT(!sorts.empty());  // the range at least
  // This is a report and nothing more: the flags stay as they are, and the declaration goes on
  // through the steps below.
  if (symbolType.dittoWithOthers())
    {
      IssueWarning(at(prefixName) << ": declaration for " << quoted(prefixName)
                                  << " combines ditto with attributes other than ctor.");
    }
  unsigned collectedFlags = 0;
  // The search has to come before a symbol is made, because it starts from the current head of the
  // name's chain, which makeDeclaredSymbol replaces. On null, collectedFlags holds the relations
  // found on the way and is handed to the new symbol.
  if (Symbol* s = addToOverloadedSymbol(prefixName, sorts, symbolType, metadata, collectedFlags))
    {
      // A joining declaration contributes its sorts, its ctor flag and its metadata. The strategy,
      // frozen, prec, gather and format arguments are not passed to addToOverloadedSymbol, so
      // those of the first declaration stay in force.
      firstDeclaration = false;
      return s;
    }
  // symbolType goes in by reference. The ditto, theory and syntax flags dropped while the symbol
  // is made are therefore also gone for the two checks that follow.
  Symbol* symbol = makeDeclaredSymbol(prefixName, sorts, symbolType, strategy, frozen, prec, gather, format,
                                      metadata, collectedFlags);
  firstDeclaration = true;
  noteSpecialSymbol(prefixName, symbol, sorts, symbolType);
  checkObjectAttributes(prefixName, symbol, sorts.length() - 1, symbolType);
  return symbol;
}

// Walks the symbols of the same name, most recent first. A symbol of the
// same arity and kinds takes the declaration and is answered; otherwise the
// relations found are recorded on both sides (into `collectedFlags` for the
// new symbol) and null is answered.
Symbol*
MixfixModule::addToOverloadedSymbol(const Token& prefixName,
                                    const Vector<Sort*>& sorts,
                                    SymbolType symbolType,
                                    int metadata,
                                    unsigned& collectedFlags)
{
  // The range is the last entry of sorts. For f : A B -> C the vector has three entries, so nrArgs
  // is 2 and the range is sorts[2]; a constant has the range alone.
  int nrArgs = sorts.length() - 1;
  Sort* range = sorts[nrArgs];
  auto head = headSymbolByName.find(prefixName.getCode());
  int previousHead = head == headSymbolByName.end() ? -1 : head->second;
  const Vector<Symbol*>& symbols = getSymbols();
  for (int i = previousHead; i != -1; i = symbolInfoTable[i].nextSameName)
    {
      Symbol* s = symbols[i];
      SymbolInfo& info = symbolInfoTable[i];
      int sArity = s->getArity();
      bool assoc = symbolType.hasFlag(SymbolType::ASSOC);
      // Symbols of different arity matter to each other only through associativity. A new assoc f
      // with two arguments is compared with an existing f of three, since a flattened f(a, b, c)
      // could mean either; likewise a new f of three arguments with an existing assoc f. A unary f
      // beside a binary one is skipped and gets no flags from this pair.
      if (!(sArity == nrArgs || (assoc && nrArgs == 2 && sArity > 2) ||
            (info.symbolType.hasFlag(SymbolType::ASSOC) && nrArgs > 2)))
        continue;
      // The first declaration can stand for the whole symbol, because a later one is added here
      // only when its domain kinds and range kind agree with it.
      const Vector<Sort*>& sSorts = s->getOpDeclarations()[0].getDomainAndRange();
      // Two constants have no domain to compare, so this stays true for them and the range kind
      // alone decides whether they are the same symbol.
      bool sameDomainKinds = true;
      if (sArity == nrArgs)
        {
          for (int j = 0; j < nrArgs; ++j)
            {
              if (kindOf(sorts[j]) != kindOf(sSorts[j]))
                {
                  sameDomainKinds = false;
                  break;
                }
            }
        }
      else if (assoc)
        sameDomainKinds = allInKind(sSorts, sArity, kindOf(sorts[0]));
      else
        sameDomainKinds = allInKind(sorts, nrArgs, kindOf(sSorts[0]));
      bool sameRangeKind = kindOf(range) == kindOf(sSorts[sArity]);

      unsigned flags = NAME_SHARED;
      if (sameDomainKinds && sameRangeKind)
        {
          if (sArity == nrArgs)
            {
              // One more declaration of s.
              if (!symbolType.hasFlag(SymbolType::DITTO) && !symbolType.equalIgnoringCtor(comparisonType(i)))
                {
                  // Constructor status is left out of the comparison because it belongs to a
                  // single declaration and is passed to addOpDeclaration below. A ditto
                  // declaration skips the comparison altogether. After the report the declaration
                  // is still added to s, so the module can be completed even though it is now bad.
                  IssueWarning(at(prefixName) << ": declaration for " << quoted(entity(s))
                                              << " has different attributes from declaration on " << at(s) << '.');
                  markAsBad();
                }
              // The metadata index is the number of declarations before this one is added: with
              // two present, the new one gets index 2. Calling addOpDeclaration first would shift
              // the index by one.
              insertOpDeclMetadata(s, s->getOpDeclarations().length(), metadata);
              s->addOpDeclaration(sorts, symbolType.hasFlag(SymbolType::CTOR));
              return s;
            }
          // The clash does not stop the declaration. The walk goes on, and unless an older symbol
          // of equal arity and kinds takes it, a separate symbol is made with these flags on both
          // sides.
          IssueWarning(at(prefixName) << ": declaration for " << quoted(entity(s)) << " clashes with declaration on "
                                      << at(s) << " because of associativity.");
          flags |= SAME_DOMAIN_KINDS | SAME_RANGE_KIND;
        }
      else if (sameDomainKinds)
        {
          // Constants of one name in different kinds are accepted without a message: c : -> A and
          // c : -> B become two symbols, both flagged as having the same (empty) domain kinds.
          // With arguments, a differing range kind is worth a warning, since the arguments no
          // longer settle which symbol is meant.
          if (nrArgs > 0)
            {
              if (sArity == nrArgs)
                {
                  IssueWarning(at(prefixName) << ": declaration for " << quoted(entity(s))
                                              << " has the same domain kinds as the declaration on " << at(s)
                                              << " but a different range kind.");
                }
              else
                {
                  IssueWarning(at(prefixName) << ": declaration for " << quoted(entity(s))
                                              << " clashes with declaration on " << at(s)
                                              << ", which has a different range kind, because of associativity.");
                }
            }
          flags |= SAME_DOMAIN_KINDS;
        }
      else if (sameRangeKind)
        flags |= SAME_RANGE_KIND;
      // The older symbol must learn of the relation too, as its entry was filled before this
      // declaration existed. Using or keeps what earlier declarations found: a symbol that shares
      // its range kind with one namesake and its domain kinds with another ends up with both
      // flags.
      info.internalFlags |= flags;
      collectedFlags |= flags;
    }
  return nullptr;
}

// A new symbol for the declaration: its class from the symbol factory (a
// free symbol when the factory makes none), its syntax and the head of its
// name's chain.
Symbol*
MixfixModule::makeDeclaredSymbol(const Token& prefixName,
                                 const Vector<Sort*>& sorts,
                                 SymbolType& symbolType,
                                 const Vector<int>& strategy,
                                 const NatSet& frozen,
                                 int prec,
                                 const Vector<int>& gather,
                                 const Vector<int>& format,
                                 int metadata,
                                 unsigned collectedFlags)
{
  int name = prefixName.getCode();
  int nrArgs = sorts.length() - 1;
  // Getting here means that no symbol took the declaration, so ditto has nothing to copy from. The
  // flag is dropped before the type is recorded, and the declaration is treated as an ordinary
  // first one.
  if (symbolType.hasFlag(SymbolType::DITTO))
    {
      IssueWarning(at(prefixName) << ": declaration for " << quoted(prefixName)
                                  << " uses ditto without a previous declaration to refer to.");
      symbolType.clearFlags(SymbolType::DITTO);
    }
  // The copy must be taken before the symbol is created and before the theory flags can be
  // cleared, since the end of this method needs the type as it was asked for.
  SymbolType declaredType = symbolType;
  Made made;
  Symbol* symbol = createSymbolForDeclaration(prefixName, sorts, symbolType, strategy, made);
  if (symbol == nullptr)
    {
      symbol = FreeSymbol::createSymbol(name, nrArgs, strategy, symbolType.hasFlag(SymbolType::MEMO));
      // The recorded type has to describe the symbol that was really made. If ASSOC survived on a
      // free symbol, addToOverloadedSymbol would report associativity clashes against it.
      symbolType.clearFlags(SymbolType::THEORY_FLAGS);
    }
  if (symbolType.hasFlag(SymbolType::FROZEN))
    symbol->setFrozen(frozen);
  symbol->setLineNumber(prefixName.getLineNumber());
  // With no arguments, sorts[0] is the range, and the bare name could be read as a literal or a
  // variable. The resulting flag joins those found by the walk over the name's chain.
  if (nrArgs == 0)
    collectedFlags |= classifyLikeConstant(prefixName, sorts[nrArgs]);

  auto head = headSymbolByName.find(name);
  // Symbols and their entries are matched by index, so one new entry goes with one insertSymbol
  // call. The assertion after the insertion checks that both tables have the same length.
  symbolInfoTable.expandTo(symbolInfoTable.length() + 1);
  SymbolInfo& info = symbolInfoTable[symbolInfoTable.length() - 1];
  // fillInSyntax may clear syntax flags in symbolType, so it has to run before the type is copied
  // into the entry.
  fillInSyntax(info, prefixName, nrArgs, symbolType, prec, gather, format, false);
  info.symbolType = symbolType;
  // Constructor status is kept with the individual declaration, through addOpDeclaration below,
  // and not in the type shared by all declarations of the symbol.
  info.symbolType.clearFlags(SymbolType::CTOR);
  info.internalFlags = collectedFlags;
  info.nextSameName = head == headSymbolByName.end() ? -1 : head->second;
  info.symbolClass = made.symbolClass;

  insertSymbol(symbol);
  QUIVE_ASSERT(symbolInfoTable.length() == getSymbols().length());
  int index = symbol->getIndexWithinModule();
  // The new symbol becomes the head and its entry already points to the former one. If f was
  // declared at indices 2 and 5 and is now added at 9, the walk visits 9, 5, 2 and stops at -1.
  // The link had to be read before this assignment overwrites the head.
  headSymbolByName[name] = index;
  if (made.classMissing)
    {
      // As recorded, but with the class the declaration asked for.
      SymbolType asDeclared = info.symbolType;
      asDeclared.setKind(declaredType.getKind());
      asDeclared.setFlags(declaredType.getWord() & SymbolType::THEORY_FLAGS);
      declaredTypeOfMissingClass[index] = asDeclared;
    }
  insertOpDeclMetadata(symbol, 0, metadata);
  symbol->addOpDeclaration(sorts, symbolType.hasFlag(SymbolType::CTOR));
  return symbol;
}

// The special symbols the module keeps itself: the truth constants and the
// literal symbols of each kind.
void
MixfixModule::noteSpecialSymbol(const Token& prefixName,
                                Symbol* symbol,
                                const Vector<Sort*>& sorts,
                                SymbolType symbolType)
{
  // The literal tables below are keyed by the index of the range kind, so sorts of the same kind
  // share one entry.
  int rangeKind = kindOf(sorts[sorts.length() - 1])->getIndexWithinModule();
  // The first truth constant of each polarity is the module's; a later one
  // is reported and stays an ordinary constant.
  auto keepTruthConstant = [&](Symbol*& kept, const char* hookName) {
    if (kept != nullptr)
      {
        IssueWarning(at(prefixName) << ": declaration for " << hookName << " symbol " << quoted(entity(symbol))
                                    << " conflicts with " << hookName << " symbol " << quoted(entity(kept)) << " on "
                                    << at(kept) << '.');
      }
    else
      {
        kept = symbol;
        truthSort = sorts[0];
      }
  };
  switch (symbolType.getKind())
    {
    case SymbolType::SYSTEM_TRUE:
      keepTruthConstant(systemTrue, "SystemTrue");
      break;
    case SymbolType::SYSTEM_FALSE:
      keepTruthConstant(systemFalse, "SystemFalse");
      break;
    default:
      break;
    }
  // The class is looked up from the finished symbol and not from the declared type, so a
  // declaration that fell back to a symbol without literal support enters nothing in the tables.
  const SymbolClass* c = getSymbolClass(symbol);
  if (c == nullptr || c->literal == nullptr)
    return;
  switch (c->literal->form)
    {
    // Unlike the truth constants, a later literal symbol of the same kind silently takes the place
    // of the earlier one.
    case LiteralForm::FLOAT:
      floatSymbolByKind[rangeKind] = symbol;
      break;
    case LiteralForm::STRING:
      stringSymbolByKind[rangeKind] = symbol;
      break;
    case LiteralForm::QUOTED_IDENTIFIER:
      qidSymbolByKind[rangeKind] = symbol;
      break;
    case LiteralForm::SMT_NUMBER:
      smtNumberSymbolByKind[rangeKind] = symbol;
      break;
    default:
      break;
    }
}

// The config, obj and msg attributes: checked, and the object and message
// symbols recorded for the configuration symbols.
void
MixfixModule::checkObjectAttributes(const Token& prefixName, Symbol* symbol, int nrArgs, SymbolType symbolType)
{
  const SymbolClass* c = getSymbolClass(symbol);
  if (symbolType.hasFlag(SymbolType::CONFIG) && (c == nullptr || c->addObjectsAndMessages == nullptr))
    IssueWarning(at(prefixName) << ": operator " << quoted(prefixName) << " cannot take config attribute.");
  int index = symbol->getIndexWithinModule();
  if (symbolType.hasFlag(SymbolType::OBJ))
    {
      // With both attributes the object role wins: after the warning the symbol can be recorded as
      // an object, and the msg branch is not reached.
      if (symbolType.hasFlag(SymbolType::MSG))
        {
          IssueWarning(at(prefixName) << ": operator " << quoted(prefixName)
                                      << " is not allowed to have both object and msg attributes.");
        }
      // A constant is reported and left out of the set, so the indices recorded here belong to
      // symbols with at least one argument. The msg branch keeps the same rule.
      if (nrArgs == 0)
        {
          IssueWarning(at(prefixName) << ": object attribute for operator " << quoted(prefixName)
                                      << " which lacks arguments.");
        }
      else
        objectSymbolIndices.insert(index);
    }
  else if (symbolType.hasFlag(SymbolType::MSG))
    {
      if (nrArgs == 0)
        {
          IssueWarning(at(prefixName) << ": msg attribute for operator " << quoted(prefixName)
                                      << " which lacks arguments.");
        }
      else
        messageSymbolIndices.insert(index);
    }
}

// The internal flag of a constant whose name reads like a built-in literal
// or a variable, entering its value in the matching set.
unsigned
MixfixModule::classifyLikeConstant(const Token& prefixName, Sort* rangeSort)
{
  int name = prefixName.getCode();
  const char* text = Token::name(name);
  switch (Token::specialProperty(name))
    {
    case Token::NONZERO_NAT:
      // The constant is entered by its numeric value and not by its spelling. Zero and negative
      // numbers share this set but return flags of their own.
      integerLikeConstants.insert(mpz_class(text, 10));
      return LIKE_NATURAL;
    case Token::NEGATIVE_INT:
      integerLikeConstants.insert(mpz_class(text, 10));
      return LIKE_NEGATIVE_INTEGER;
    case Token::ZERO:
      integerLikeConstants.insert(mpz_class(0));
      return LIKE_ZERO;
    case Token::QUOTED_IDENTIFIER:
      // The leading quote is skipped and the rest encoded as a name: for 'abc the set holds the
      // code of abc.
      qidLikeConstants.insert(Token::encode(text + 1));
      return LIKE_QUOTED_IDENTIFIER;
    case Token::STRING_LITERAL:
      stringLikeConstants.insert(text);
      return LIKE_STRING;
    case Token::FLOAT_LITERAL:
      floatLikeConstants.insert(Token::codeToDouble(name));
      return LIKE_FLOAT;
    case Token::CONTAINS_COLON:
      {
        int prefix;
        int suffix;
        if (!Token::split(name, prefix, suffix) || suffix == -1)
          return 0;
        // A name counts as variable-like only if its suffix names a sort found now. X:Nat splits
        // into X and Nat and is flagged when Nat exists; otherwise it is a plain constant with
        // flag 0.
        Sort* sort = findSort(suffix);
        if (sort == nullptr)
          return 0;
        // The warning is for the case where the constant and the variable would have the same sort
        // too. With another range sort the name is still entered and flagged, but without a
        // message.
        if (sort == rangeSort)
          {
            IssueWarning(at(prefixName) << ": operator " << quoted(prefixName)
                                        << " is indistinguishable from a variable.");
          }
        variableLikeConstants.insert({prefix, suffix});
        return LIKE_VARIABLE;
      }
    case Token::RATIONAL:
      {
        mpz_class numerator;
        mpz_class denominator;
        Token::splitRational(name, numerator, denominator);
        rationalLikeConstants.insert({numerator, denominator});
        return LIKE_RATIONAL;
      }
    default:
      return 0;
    }
}

// The mixfix syntax of a declaration or polymorph, checked against its
// arity and its prec, gather and format attributes; what does not fit is
// reported and dropped from the symbol type.
void
MixfixModule::fillInSyntax(SymbolInfo& info,
                           const Token& prefixName,
                           int nrArgs,
                           SymbolType& symbolType,
                           int prec,
                           const Vector<int>& gather,
                           const Vector<int>& format,
                           bool polymorph)
{
  int nrUnderscores = Token::splitMixfixName(prefixName.getCode(), info.syntaxTokens);
  if (nrUnderscores == 1 && info.syntaxTokens.empty())
    info.syntaxTokens.append(underscore);  // the name is a lone underscore
  int nrTokens = info.syntaxTokens.length();
  if (nrTokens > 0)
    {
      bool emptied = false;
      // A single underscore as the whole syntax would make f(x) print and parse as just x. The
      // syntax is removed, leaving prefix form, and `emptied` keeps the step below from putting
      // prec and gather back.
      if (!polymorph && nrTokens == 1 && nrUnderscores == 1)
        {
          IssueWarning(at(prefixName) << ": empty syntax not allowed for single argument operators.");
          info.syntaxTokens.contractTo(0);
          info.prec = MIN_PREC;
          symbolType.clearFlags(SymbolType::SYNTAX_FLAGS);
          emptied = true;
        }
      if (nrUnderscores == nrArgs)
        {
          if (!emptied)
            {
              info.prec = prec;
              info.gather = gather;
            }
          if (symbolType.hasFlag(SymbolType::FORMAT))
            {
              // A format has one entry more than the syntax has tokens: a name that splits into
              // three tokens needs four. With another length the format is dropped, while the
              // mixfix syntax stays.
              if (format.length() == nrTokens + 1)
                info.format = format;
              else
                {
                  IssueWarning(at(prefixName) << ": bad format length of " << format.length() << ", should be "
                                              << nrTokens + 1 << '.');
                  symbolType.clearFlags(SymbolType::FORMAT);
                }
            }
        }
      else
        {
          if (polymorph)
            {
              IssueWarning(at(prefixName) << ": number of underscores does not match (" << nrUnderscores
                                          << ") number of arguments (" << nrArgs << ") for operator "
                                          << quoted(prefixName) << '.');
            }
          else
            {
              IssueWarning(at(prefixName) << ": number of underscores (" << nrUnderscores
                                          << ") does not match number of arguments (" << nrArgs
                                          << ") for operator " << quoted(prefixName) << '.');
            }
          // Without matching underscores the arguments cannot be placed, so the operator falls
          // back to prefix form: no tokens, minimum precedence, no gather, and no syntax flags
          // claiming otherwise.
          info.syntaxTokens.contractTo(0);
          info.prec = MIN_PREC;
          info.gather.contractTo(0);
          symbolType.clearFlags(SymbolType::SYNTAX_FLAGS);
        }
    }
  else
    {
      info.prec = MIN_PREC;
      if (symbolType.hasFlag(SymbolType::PREC))
        {
          IssueWarning(at(prefixName) << ": prec attribute without mixfix syntax for operator " << quoted(prefixName)
                                      << '.');
        }
      if (symbolType.hasFlag(SymbolType::GATHER))
        {
          IssueWarning(at(prefixName) << ": gather attribute without mixfix syntax for operator "
                                      << quoted(prefixName) << '.');
        }
      symbolType.clearFlags(SymbolType::PREC | SymbolType::GATHER);
      if (symbolType.hasFlag(SymbolType::FORMAT))
        {
          // A plain prefix name counts as one token, so the rule of one entry more than the tokens
          // gives two here.
          if (format.length() == 2)
            info.format = format;
          else
            {
              IssueWarning(at(prefixName) << ": bad format length of " << format.length() << ", should be 2.");
              symbolType.clearFlags(SymbolType::FORMAT);
            }
        }
    }
}

void
MixfixModule::addVariableAlias(const Token& name, Sort* sort)
{
  // emplace leaves an existing entry untouched, so after the warning the alias keeps the sort of
  // its first declaration.
  if (!aliasToSort.emplace(name.getCode(), sort).second)
    IssueWarning(at(name) << ": redeclaration of variable alias " << quoted(name) << '.');
}
