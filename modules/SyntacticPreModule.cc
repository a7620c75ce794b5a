// Collecting a module's declarations while the grammar reads them, with
// the local checks on single attributes.
#include "modules/SyntacticPreModule.hh"

#include <cerrno>
#include <cstdlib>

#include "foundation/Diagnostics.hh"
#include "mixfix/PrintState.hh"
#include "modules/AttributeLists.hh"
#include "modules/ModuleCache.hh"
#include "modules/ModuleDatabase.hh"
#include "modules/ModuleExpression.hh"
#include "modules/VisibleModule.hh"

namespace
{
// A token whose whole text is a decimal number within [low, high].
bool
readNumber(const Token& token, long low, long high, long& value)
{
  const char* text = Token::name(token.getCode());
  char* end;
  // strtol() sets errno only when the value overflows and never clears it, so an old error left in
  // errno would make a good number look bad.
  errno = 0;
  value = std::strtol(text, &end, 10);
  // An empty text, trailing characters and an overflow are each refused. With the range [1, 3],
  // "2" passes while "2x" and "4" fail. The caller's value is overwritten even on failure, so it
  // may be used only after a true result.
  return *text != '\0' && *end == '\0' && errno == 0 && value >= low && value <= high;
}

// Start keywords not tested here, fmod among them, fall through to the functional module type.
int
moduleTypeOf(int keyword)
{
  if (keyword == SharedTokens::thToken)
    return MixfixModule::SYSTEM_THEORY;
  if (keyword == SharedTokens::fthToken)
    return MixfixModule::FUNCTIONAL_THEORY;
  if (keyword == SharedTokens::modToken || keyword == SharedTokens::omodToken || keyword == SharedTokens::smodToken)
    return MixfixModule::SYSTEM_MODULE;
  return MixfixModule::FUNCTIONAL_MODULE;
}
}

// SharedTokens::initialize() runs inside the initializer of startKeyword, so the shared token
// codes exist before the body compares the keyword with them. The type is computed in the body
// through this->startKeyword because the parameter of the same name is a Token, not a code.
SyntacticPreModule::SyntacticPreModule(Token startKeyword, Token moduleName, ModuleDatabase* owner)
  : PreModule(moduleName.getCode(), owner),
    LineNumber(moduleName.getLineNumber()),
    startKeyword((SharedTokens::initialize(), startKeyword.getCode())),
    lastSawOpDecl(false),
    isComplete(false),
    flatModule(nullptr)
{
  moduleType = moduleTypeOf(this->startKeyword);
}

// The module owns the expression trees of its parameters and imports as well as the flat module
// made from them. The flat module goes first, together with whatever depends on it, while those
// trees still exist.
SyntacticPreModule::~SyntacticPreModule()
{
  if (flatModule != nullptr)
    flatModule->destroyWithDependents();
  for (Parameter& p : parameters)
    p.theory->destroyTree();
  for (Import& i : imports)
    i.expression->destroyTree();
}

LineNumber
SyntacticPreModule::firstTypePosition(const OpDef& def) const
{
  // Warnings about a group point at its first type. Before any type has been read, the last
  // declared name stands in, and without any name the module's own position does.
  if (!def.types.empty() && !def.types[0].tokens.empty())
    return LineNumber(def.types[0].tokens[0].getLineNumber());
  return LineNumber(opDecls.empty() ? getLineNumber() : opDecls[opDecls.length() - 1].prefixName.getLineNumber());
}

void
SyntacticPreModule::addParameter(Token name, ModuleExpression* theory)
{
  // The theory expression belongs to this module from the call on, so a refused parameter has to
  // destroy it here; otherwise it would leak.
  if ((moduleType & MixfixModule::THEORY) != 0)
    {
      IssueWarning(LineNumber(name.getLineNumber())
                   << ": parmaeterized theories are not supported; recovering by ignoring parameter " << quoted(name)
                   << '.');
      theory->destroyTree();
      return;
    }
  parameters.append({name, theory});
}

void
SyntacticPreModule::addImport(Token modeKeyword, ModuleExpression* expression)
{
  imports.append({modeKeyword, expression});
}

void
SyntacticPreModule::addSortDecl(const Vector<Token>& sortDecl)
{
  if (sortDecl.empty())
    {
      IssueWarning("skipped empty sort declaration.");
      return;
    }
  sortDecls.append(sortDecl);
}

void
SyntacticPreModule::addSubsortDecl(const Vector<Token>& subsortDecl)
{
  subsortDecls.append(subsortDecl);
}

void
SyntacticPreModule::addOpDecl(const Vector<Token>& opName)
{
  // Names that follow each other without a type between them share one group. For "ops f g : A ->
  // B" the name f opens the group, g joins it, and both entries get the same defIndex; the first
  // type ends the run of names.
  if (!lastSawOpDecl)
    opDefs.append(OpDef());
  Token prefixName;
  // The first token gives the line number, so opName must not be empty.
  prefixName.tokenize(Token::tokensToEscapedNameCode(opName), opName[0].getLineNumber());
  appendOpDecl(prefixName);
}

void
SyntacticPreModule::addVarDecl(Token varName)
{
  if (!lastSawOpDecl)
    {
      opDefs.append(OpDef());
      // The kind belongs to the group, so setting it when the group is opened covers the variables
      // that join it later.
      lastDef().symbolType.setKind(SymbolType::VARIABLE);
    }
  appendOpDecl(varName);
}

// A name of the last group; the group's types come next.
void
SyntacticPreModule::appendOpDecl(const Token& prefixName)
{
  OpDecl decl;
  decl.prefixName = prefixName;
  decl.defIndex = opDefs.length() - 1;
  decl.symbol = nullptr;
  decl.bubbleSpecIndex = -1;
  opDecls.append(decl);
  lastSawOpDecl = true;
}

bool
SyntacticPreModule::alreadyGiven(const OpDef& def, unsigned flag, const char* attributes) const
{
  if (!def.symbolType.hasFlag(flag))
    return false;
  IssueWarning(firstTypePosition(def) << ": multiple " << attributes << '.');
  return true;
}

void
SyntacticPreModule::addType(bool kind, const Vector<Token>& tokens)
{
  Type type;
  type.kind = kind;
  type.tokens = tokens;
  // The range is appended last, after the argument types, and arity() relies on that: "A B -> C"
  // gives three types and arity 2. The setters that call arity() therefore need the complete type
  // list first.
  lastDef().types.append(type);
  lastSawOpDecl = false;
}

// Turns each type of the last group into a kind, so it must run after the group's types were
// added. A type already written in brackets gets a warning and stays a kind.
void
SyntacticPreModule::checkOpTypeBrackets()
{
  for (Type& type : lastDef().types)
    {
      if (type.kind)
        {
          IssueWarning(LineNumber(type.tokens[0].getLineNumber())
                       << ": superfluous [] notation in operation declaration");
        }
      else
        type.kind = true;
    }
}

void
SyntacticPreModule::setFlag(unsigned flag)
{
  OpDef& def = lastDef();
  // Repeating one of these attributes is reported; repeating another flag is silently ignored.
  const unsigned reported = SymbolType::MEMO | SymbolType::CTOR | SymbolType::CONFIG | SymbolType::OBJ |
                            SymbolType::MSG | SymbolType::ASSOC | SymbolType::COMM | SymbolType::IDEM;
  // Only the low 24 bits of the word take part in the test. When flag holds several bits, they are
  // set only if none of them is set yet.
  if ((def.symbolType.getWord() & 0xFFFFFF & flag) == 0)
    def.symbolType.setFlags(flag);
  else if ((flag & reported) != 0)
    IssueWarning(firstTypePosition(def) << ": duplicate attributes.");
}

void
SyntacticPreModule::setPrec(Token precTok)
{
  OpDef& def = lastDef();
  int value;
  // getInt() must come first, since value has no meaning until it succeeds. A bad number is
  // reported without setting the flag, so a later valid prec attribute is still accepted.
  if (!precTok.getInt(value) || value < MixfixModule::MIN_PREC || value > MixfixModule::ANY)
    IssueWarning(LineNumber(precTok.getLineNumber()) << ": bad value " << quoted(precTok) << " for prec attribute.");
  else if (!alreadyGiven(def, SymbolType::PREC, "precedence attributes"))
    {
      def.prec = value;
      def.symbolType.setFlags(SymbolType::PREC);
    }
}

void
SyntacticPreModule::setGather(const Vector<Token>& gather)
{
  OpDef& def = lastDef();
  if (alreadyGiven(def, SymbolType::GATHER, "gather attributes"))
    return;
  // One gather entry is needed per argument: an operator with types A B -> C takes exactly two.
  if (gather.length() != arity(def))
    {
      IssueWarning(firstTypePosition(def) << ": bad gather length.");
      return;
    }
  if (AttributeLists::readGather(gather, def.gather))
    def.symbolType.setFlags(SymbolType::GATHER);
}

void
SyntacticPreModule::setFormat(const Vector<Token>& format)
{
  OpDef& def = lastDef();
  if (alreadyGiven(def, SymbolType::FORMAT, "format attributes"))
    return;
  if (AttributeLists::readFormat(format, def.format))
    def.symbolType.setFlags(SymbolType::FORMAT);
}

void
SyntacticPreModule::setIdentity(const Vector<Token>& identity)
{
  OpDef& def = lastDef();
  // Identity has no flag tested here; a non-empty token list is what marks it as given, and the
  // first one is kept.
  if (!def.identity.empty())
    IssueWarning(firstTypePosition(def) << ": multiple identity declarations.");
  else
    def.identity = identity;
}

void
SyntacticPreModule::setFrozen(const Vector<Token>& frozen)
{
  OpDef& def = lastDef();
  if (alreadyGiven(def, SymbolType::FROZEN, "frozen attributes"))
    return;
  int nrArgs = arity(def);
  // An empty list means that every argument is frozen, which makes no sense for a constant.
  if (frozen.empty())
    {
      if (nrArgs == 0)
        {
          IssueWarning("cannot have frozen attribute for constant.");
          return;
        }
      for (int i = 0; i < nrArgs; ++i)
        def.frozen.insert(i);
      def.symbolType.setFlags(SymbolType::FROZEN);
      return;
    }
  for (const Token& t : frozen)
    {
      long n;
      // Arguments are numbered from 1 in the text and from 0 in the set, so "1 3" is stored as 0
      // and 2. For a constant the range [1, 0] is empty and any number is refused.
      if (!readNumber(t, 1, nrArgs, n))
        {
          AttributeLists::warnBadValue(t, "frozen");
          // One bad number drops the whole attribute: the numbers already stored are removed and
          // the flag stays clear, so no half-read set is left behind.
          def.frozen = NatSet();
          return;
        }
      if (def.frozen.contains(n - 1))
        IssueWarning(LineNumber(t.getLineNumber()) << ": argument " << quoted(t) << " mentioned twice in frozen attribute.");
      def.frozen.insert(n - 1);
    }
  def.symbolType.setFlags(SymbolType::FROZEN);
}

void
SyntacticPreModule::setStrat(const Vector<Token>& strategy)
{
  OpDef& def = lastDef();
  if (alreadyGiven(def, SymbolType::STRAT, "strategy attributes"))
    return;
  long m = def.types.length();
  for (const Token& t : strategy)
    {
      long n;
      if (!readNumber(t, -m, m, n))
        {
          AttributeLists::warnBadValue(t, "strategy");
          // As with frozen, a bad number discards the entries read so far and leaves the flag
          // clear.
          def.strategy.contractTo(0);
          return;
        }
      def.strategy.append(static_cast<int>(n));
    }
  def.symbolType.setFlags(SymbolType::STRAT);
}

void
SyntacticPreModule::setPoly(const Vector<Token>& polyArgs)
{
  OpDef& def = lastDef();
  if (alreadyGiven(def, SymbolType::POLY, "polymorphic attributes"))
    return;
  long m = def.types.length();
  for (const Token& t : polyArgs)
    {
      long n;
      // Unlike in the frozen and strategy attributes, a bad number drops only itself and the
      // others are kept.
      if (readNumber(t, 0, m, n))
        def.polyArgs.insert(n);
      else
        {
          IssueWarning(LineNumber(t.getLineNumber()) << ": bad value " << quoted(t)
                                                     << " in polymorphic attribute. Recovering by ignoring value.");
        }
    }
  def.symbolType.setFlags(SymbolType::POLY);
}

void
SyntacticPreModule::setMetadata(Token metadata)
{
  OpDef& def = lastDef();
  // Only a string literal is accepted. The value -1 means that no metadata was given, so no flag
  // is needed.
  if (Token::specialProperty(metadata.getCode()) != Token::STRING_LITERAL)
    IssueWarning(LineNumber(metadata.getLineNumber()) << ": bad value " << quoted(metadata) << " for metadata attribute.");
  else if (def.metadata != -1)
    IssueWarning(firstTypePosition(def) << ": multiple metadata attributes.");
  else
    def.metadata = metadata.getCode();
}

void
SyntacticPreModule::setLatexMacro(const std::string& latexMacro)
{
  OpDef& def = lastDef();
  if (!alreadyGiven(def, SymbolType::LATEX, "latex attributes"))
    {
      def.latexMacro = latexMacro;
      def.symbolType.setFlags(SymbolType::LATEX);
    }
}

void
SyntacticPreModule::addHook(HookType type, Token name, const Vector<Token>& details)
{
  OpDef& def = lastDef();
  def.hooks.append({type, name.getCode(), details});
  // An identity hook can also decide what kind of symbol the group declares. A result of 0 leaves
  // the kind alone, but the hook itself is recorded in either case.
  if (type == ID_HOOK)
    {
      int kind = classifySpecialName(Token::name(name.getCode()));
      if (kind != 0)
        def.symbolType.setKind(kind);
    }
}

void
SyntacticPreModule::dropUntypedOpDecls()
{
  if (opDefs.empty() || !lastDef().types.empty())
    return;
  int last = opDefs.length() - 1;
  int n = opDecls.length();
  // The names of the last group are at the end of opDecls, so cutting the tail removes exactly
  // those. The empty group stays in opDefs, which keeps every other defIndex valid, and clearing
  // lastSawOpDecl makes the next name open a new group.
  while (n > 0 && opDecls[n - 1].defIndex == last)
    --n;
  opDecls.contractTo(n);
  lastSawOpDecl = false;
}

void
SyntacticPreModule::addStatement(const Vector<Token>& statement)
{
  int keyword = statement[0].getCode();
  // A misplaced rule only causes a warning; the statement is still stored below.
  if (keyword == rlToken || keyword == crlToken)
    {
      if (moduleType == MixfixModule::FUNCTIONAL_MODULE)
        IssueWarning(LineNumber(statement[0].getLineNumber()) << ": rule not allowed in a functional module.");
      else if (moduleType == MixfixModule::FUNCTIONAL_THEORY)
        IssueWarning(LineNumber(statement[0].getLineNumber()) << ": rule not allowed in a functional theory.");
    }
  int length = statement.length();
  // Finds a label written right after the keyword: in "eq [ foo ] : a = b" the tokens at 1, 3 and
  // 4 match and foo, at 2, is recorded.
  if (length >= 5 && statement[1].getCode() == leftBracket && statement[3].getCode() == rightBracket &&
      statement[4].getCode() == colon)
    candidateLabels.insert(statement[2].getCode());
  if (length >= 7 && statement[length - 1].getCode() == rightBracket)
    {
      int depth = 1;
      // Walks back from the closing bracket to its opening one. In "eq a = b [ label foo ]" the
      // scan starts at token 5, records foo, and stops at the bracket at 4. Starting two tokens
      // before the end guarantees that a label keyword has a token after it inside the brackets.
      // Going by tokens alone, the scan can also pick up names from brackets within a term, so the
      // set holds candidates, not confirmed labels.
      for (int i = length - 3; i >= 4; --i)
        {
          int code = statement[i].getCode();
          if (code == leftBracket)
            {
              if (--depth == 0)
                break;
            }
          else if (code == labelToken)
            candidateLabels.insert(statement[i + 1].getCode());
          else if (code == rightBracket)
            ++depth;
        }
    }
  statements.append(statement);
}

bool
SyntacticPreModule::matchesEndKeyword(Token endKeyword) const
{
  int e = endKeyword.getCode();
  if (startKeyword == thToken)
    return e == endthToken;
  if (startKeyword == fthToken)
    return e == endfthToken;
  if (startKeyword == modToken)
    return e == endmToken;
  if (startKeyword == fmodToken)
    return e == endfmToken;
  if (startKeyword == smodToken)
    return e == endsmToken;
  if (startKeyword == omodToken)
    return e == endomToken;
  // Any start keyword not tested above may end with either endo or jbo.
  return e == endoToken || e == jboToken;
}

void
SyntacticPreModule::finishModule(Token endKeyword)
{
  // A wrong end keyword is reported but does not stop the module from being finished.
  if (!matchesEndKeyword(endKeyword))
    {
      IssueWarning(LineNumber(endKeyword.getLineNumber())
                   << ": module started with " << quoted(Token::name(startKeyword)) << " ends with "
                   << quoted(endKeyword) << '.');
    }
  // The automatic imports are taken when the module ends, not when it starts, and must be in place
  // before process() builds the flat module.
  autoImports = getOwner()->getAutoImports();
  isComplete = true;
  getOwner()->insertModule(id(), this);
  process();
  // A redefinition or a changed import may have left derived modules that
  // nothing uses any more.
  getOwner()->getModuleCache().purgeUnusedModules();
}

void
SyntacticPreModule::entityDying(Entity*)
{
  // The flat module is already being destroyed, so the pointer is only forgotten, not deleted.
  // Keeping it would leave the destructor and releaseFlatModuleCaches() with a dangling pointer.
  flatModule = nullptr;
}

void
SyntacticPreModule::releaseFlatModuleCaches()
{
  // There may be no flat module at this point. If there is one, it stays in place and only its
  // memo table, run state and parser are given up.
  if (flatModule != nullptr)
    {
      flatModule->clearMemo();
      flatModule->reset();
      flatModule->deleteParser();
    }
}
