// Processing a pre-module into its flat module: imports, sorts and
// subsorts, operators, identities and hooks, statements, with the core
// module's closing stages in between.
#include "modules/SyntacticPreModule.hh"

#include <cstdlib>

#include "core/BinarySymbol.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "modules/ModuleCache.hh"
#include "modules/ModuleDatabase.hh"
#include "modules/ModuleExpression.hh"
#include "modules/VisibleModule.hh"

// Builds a flat module from the stored declarations in a fixed sequence of stages: imports, sorts,
// operators, identities and hooks, then statements. Each stage fills in what a later one reads:
// the sort stages make every named sort findable, computeOpTypes turns type tokens into sort
// pointers, and processOps records a symbol, polymorph index or bubble index for processSpecials.
// All of them work on the shared flatModule, and a stage that marks it bad stops the run at the
// next check. Statements of imported modules are pulled in separately, when getFlatModule is asked
// for the complete module.
VisibleModule*
SyntacticPreModule::getFlatSignature()
{
  // A flat module whose status is still open is under construction further up the call chain, so a
  // request that leads back here gets null rather than a half-built signature. Callers must test
  // for null.
  if (flatModule != nullptr)
    return flatModule->getStatus() == Module::MODULE_OPEN ? nullptr : flatModule;
  IssueAdvisory("reparsing module " << quoted(static_cast<const NamedEntity*>(this))
                                    << " due to changes in imported modules.");
  // process() assigns flatModule before its first stage, so the pointer returned below is set even
  // when processing stopped early; callers tell a failed module by isBad().
  process();
  return flatModule;
}

// Completes the signature with the statements of the imports and closes the theory. A module that
// has already reached THEORY_DONE is returned as it is, so the import happens once for a good
// module.
VisibleModule*
SyntacticPreModule::getFlatModule()
{
  VisibleModule* module = getFlatSignature();
  // Still being built: it cannot be asked for its statements yet.
  if (module == nullptr || module->getStatus() >= Module::THEORY_DONE)
    return module;
  if (module->isBad())
    {
      // Its processing stopped early; its imports have nothing to add.
      badModuleWarning();
      return module;
    }
  // Importing statements can itself turn the module bad, which is why isBad() is tested again
  // below and the theory is closed only for a module that is still good.
  module->importStatements();
  if (module->isBad())
    badModuleWarning();
  else
    module->closeTheory();
  // The import phase is reset on the good and the bad path alike, as process() also does on each
  // of its exits.
  module->resetImportPhase();
  return module;
}

// Reads flatModule without a test, so it may be called only once process() has created the module.
void
SyntacticPreModule::badModuleWarning() const
{
  IssueWarning(*flatModule << ": this module contains one or more errors that could not be patched up and thus it "
                              "cannot be used or imported.");
}

// Runs the stages in an order that matters. Imported sorts and operators go in before the module's
// own, so that own declarations are checked against them; anything that may add a sort comes
// before closeSortSet(), and anything that asks for a kind comes after it. Identities and hooks
// wait for closeSignature(), because they may refer to operators declared later in the source.
void
SyntacticPreModule::process()
{
  // Assigned before any import is evaluated, so that a request for this module from within its own
  // imports finds an open module and gets null from getFlatSignature().
  flatModule = new VisibleModule(id(), moduleType, this);
  flatModule->setLineNumber(getLineNumber());
  // After each stage that can fail: a bad module goes no further.
  auto stopped = [this]() {
    if (!flatModule->isBad())
      return false;
    badModuleWarning();
    flatModule->resetImportPhase();
    return true;
  };
  processImports();
  flatModule->importSorts();
  processSorts();
  // Must precede closeSortSet(): an undeclared sort in an operator's type is added here with a
  // warning, and computeOpTypes() later looks the same names up without a null test.
  checkOpTypes();
  flatModule->closeSortSet();
  if (stopped())
    return;
  flatModule->importOps();
  // Needs the closed sort set, since a type written as a kind is resolved through the connected
  // component of its first sort.
  computeOpTypes();
  processOps();
  if (stopped())
    return;
  flatModule->closeSignature();
  flatModule->insertPotentialLabels(candidateLabels);
  flatModule->importFixUps();
  // Specials come after importFixUps() and before closeFixUps(), so the module's own identities
  // and hooks are attached while fix-ups are still open.
  processSpecials();
  if (stopped())
    return;
  flatModule->closeFixUps();
  parseStatements();
  flatModule->closeOwnStatements();
  flatModule->resetImportPhase();
}

// Adds parameters first, then automatic imports, then the written imports. An import that cannot
// be made or that still has free parameters is left out, and the loop goes on with the next one.
void
SyntacticPreModule::processImports()
{
  ModuleDatabase* database = getOwner();
  for (const Parameter& p : parameters)
    {
      // A parameter is a copy of its theory whose sorts and labels carry
      // the parameter's name.
      if (ImportModule* theory = database->makeModule(p.theory))
        {
          // The copy is fetched through the module cache by parameter name and theory, not built
          // here. A bad copy marks this module bad but is still added, so the failure shows at the
          // first check in process().
          ImportModule* copy = database->getModuleCache().cacheParameterCopy(p.name.getCode(), theory);
          if (copy->isBad())
            flatModule->markAsBad();
          flatModule->addParameter(p.name, copy);
        }
    }
  // Theories do not receive the automatic imports; other module types do, each with the mode
  // stored beside its name.
  if ((moduleType & MixfixModule::THEORY) == 0)
    {
      for (const auto& [name, mode] : autoImports)
        {
          if (ImportModule* m = database->getModuleOrIssueWarning(name, *this))
            flatModule->addImport(m, mode, getLineNumber());
        }
    }
  for (const Import& i : imports)
    {
      // The flat module is passed along so that the expression is evaluated in the context of the
      // module being built; a null result skips this import.
      ImportModule* m = database->makeModule(i.expression, flatModule);
      if (m == nullptr)
        continue;
      int code = i.mode.getCode();
      ImportModule::ImportMode mode;
      // Each mode has a short and a long spelling, and both must be tested. Whatever matches none
      // of the six falls to the last branch, which warns and treats the import as including.
      if (code == prToken || code == protectingToken)
        mode = ImportModule::PROTECTING;
      else if (code == exToken || code == extendingToken)
        mode = ImportModule::EXTENDING;
      else if (code == incToken || code == includingToken)
        mode = ImportModule::INCLUDING;
      else
        {
          IssueWarning(LineNumber(i.mode.getLineNumber())
                       << ": importation mode " << quoted("using") << " not supported - treating it like "
                       << quoted("including") << '.');
          mode = ImportModule::INCLUDING;
        }
      // A module with parameters can be imported only once they are bound. Otherwise the import is
      // dropped with a warning, without marking this module bad here.
      if (m->getNrParameters() > 0 && !m->parametersBound())
        {
          IssueWarning(LineNumber(i.mode.getLineNumber())
                       << ": cannot import module " << quoted(static_cast<const NamedEntity*>(m))
                       << " because it has free parameters.");
          continue;
        }
      flatModule->addImport(m, mode, i.mode.getLineNumber());
    }
}

// Enters the declared sorts, then the subsort chains. A chain may name a sort that was not
// declared, because findOrMakeSort() adds it with a warning.
void
SyntacticPreModule::processSorts()
{
  for (const Vector<Token>& decl : sortDecls)
    {
      for (const Token& t : decl)
        {
          // Imported sorts are already present, so this also catches a sort that an import has
          // brought in. The existing sort is kept and no second one is made.
          if (flatModule->findSort(t.getCode()) != nullptr)
            IssueWarning(LineNumber(t.getLineNumber()) << ": redeclaration of sort " << quoted(t) << '.');
          else
            flatModule->addSort(t.getCode())->setLineNumber(t.getLineNumber());
        }
    }
  for (const Vector<Token>& decl : subsortDecls)
    {
      // A chain is read as groups split by the less-than sign. For A B < C D < E the first link
      // only moves A and B to previous; the second puts A and B under both C and D; the call after
      // the loop puts C and D under E.
      Vector<Sort*> previous;
      Vector<Sort*> current;
      auto link = [&previous, &current]() {
        if (!previous.empty())
          {
            for (Sort* larger : current)
              {
                for (Sort* smaller : previous)
                  larger->insertSubsort(smaller);
              }
          }
        // The group just linked becomes the smaller side of the next link, so only neighbouring
        // groups are related directly.
        previous = current;
        current.contractTo(0);
      };
      int nrTokens = decl.length();
      for (int i = 0; i < nrTokens; ++i)
        {
          const Token& t = decl[i];
          if (t.getCode() == lessThan && !current.empty())
            {
              // With a sign at the very end the groups before it are still linked. The current
              // group is then empty, so the call after the loop is not made a second time.
              if (i == nrTokens - 1)
                IssueWarning(LineNumber(t.getLineNumber()) << ": stray " << quoted(t)
                                                           << " at the end of subsort declaration.");
              link();
            }
          else
            current.append(findOrMakeSort(t));
        }
      if (!current.empty())
        link();
    }
}

// Returns a usable sort in every case: an unknown name draws a warning and becomes a new sort. It
// has to run before the sort set is closed.
Sort*
SyntacticPreModule::findOrMakeSort(Token token)
{
  Sort* sort = flatModule->findSort(token.getCode());
  if (sort == nullptr)
    {
      IssueWarning(LineNumber(token.getLineNumber()) << ": undeclared sort " << quoted(token) << '.');
      sort = flatModule->addSort(token.getCode());
      // The automatic line number marks a sort that has no declaration of its own in the source.
      sort->setLineNumber(LineNumber::AUTOMATIC);
    }
  return sort;
}

void
SyntacticPreModule::checkType(const Type& type)
{
  for (const Token& t : type.tokens)
    findOrMakeSort(t);
}

// Makes sure that every sort named in an operator's type exists. Polymorphic positions are
// skipped, since otherwise their placeholder token would be entered as a sort.
void
SyntacticPreModule::checkOpTypes()
{
  for (const OpDef& def : opDefs)
    {
      int nrTypes = def.types.length();
      for (int i = 0; i < nrTypes; ++i)
        {
          // Positions: the range is 0, the arguments 1 to n.
          int position = i == nrTypes - 1 ? 0 : i + 1;
          if (!def.polyArgs.contains(position))
            checkType(def.types[i]);
        }
    }
}

// Turns a written type into a sort pointer: the sort itself, or for a bracketed kind the sort at
// the KIND index of its component. Relies on checkOpTypes() having made every name findable.
Sort*
SyntacticPreModule::computeType(const Type& type)
{
  Sort* first = flatModule->findSort(type.tokens[0].getCode());
  if (!type.kind)
    return first;
  ConnectedComponent* kind = first->getKind();
  int nrTokens = type.tokens.length();
  for (int i = 1; i < nrTokens; ++i)
    {
      const Token& t = type.tokens[i];
      Sort* other = flatModule->findSort(t.getCode());
      // Sorts listed in one kind should share a component. A stray one draws a warning, and the
      // component of the first sort is used regardless.
      if (other->getKind() != kind)
        {
          IssueWarning(LineNumber(t.getLineNumber()) << ": sorts " << quoted(type.tokens[0]) << " and " << quoted(t)
                                                     << " are in different components.");
        }
    }
  return kind->getSort(Sort::KIND);
}

// Fills domainAndRange in step with types. A null entry stands for a polymorphic position, which
// processIdentity() tests for.
void
SyntacticPreModule::computeOpTypes()
{
  for (OpDef& def : opDefs)
    {
      int nrTypes = def.types.length();
      def.domainAndRange.expandTo(nrTypes);
      for (int i = 0; i < nrTypes; ++i)
        {
          int position = i == nrTypes - 1 ? 0 : i + 1;
          def.domainAndRange[i] = def.polyArgs.contains(position) ? nullptr : computeType(def.types[i]);
        }
    }
}

// Declares each operator in the flat module and stores in its OpDecl what processSpecials() needs
// later. Several declarations can share one OpDef through defIndex, so per-name results must go
// into the declaration and not into the definition.
void
SyntacticPreModule::processOps()
{
  for (OpDecl& decl : opDecls)
    {
      OpDef& def = opDefs[decl.defIndex];
      if (def.symbolType.hasFlag(SymbolType::POLY))
        {
          // A polymorph has no symbol of its own here; its index in the flat module is the handle
          // by which identity and hooks are added later.
          decl.polymorphIndex = flatModule->addPolymorph(decl.prefixName,
                                                         def.domainAndRange,
                                                         def.symbolType,
                                                         def.strategy,
                                                         def.frozen,
                                                         def.prec,
                                                         def.gather,
                                                         def.format,
                                                         def.metadata);
          continue;
        }
      if (def.symbolType.getKind() == SymbolType::VARIABLE)
        {
          // A variable becomes an alias for its single type, found at index 0. No symbol exists
          // for it, hence the null below.
          flatModule->addVariableAlias(decl.prefixName, def.domainAndRange[0]);
          decl.symbol = nullptr;
          continue;
        }
      bool firstDeclaration;
      decl.symbol = flatModule->addOpDeclaration(decl.prefixName,
                                                 def.domainAndRange,
                                                 def.symbolType,
                                                 def.strategy,
                                                 def.frozen,
                                                 def.prec,
                                                 def.gather,
                                                 def.format,
                                                 def.metadata,
                                                 firstDeclaration);
      // Symbols from parameters hold the lowest indices, so an index below their count means that
      // this declaration was merged into a parameter's operator. That is not allowed, and
      // processing of operators ends here.
      if (decl.symbol->getIndexWithinModule() < flatModule->getNrParameterSymbols())
        {
          IssueWarning(LineNumber(decl.prefixName.getLineNumber())
                       << ": operator declaration for operation " << quoted(decl.prefixName)
                       << " subsort overloads an operator of the same name from a parameter.");
          flatModule->markAsBad();
          return;
        }
      if (def.symbolType.getKind() == SymbolType::BUBBLE)
        {
          // These values stand when the hook gives fewer details. Details 2 5 followed by two
          // tokens set lower to 2, upper to 5 and the last two codes as left and right; a third
          // detail without a fourth is ignored.
          int lower = 1;
          int upper = -1;
          int left = -1;
          int right = -1;
          int h = findHook(def.hooks, ID_HOOK, bubbleToken);
          if (h != -1)
            {
              const Vector<Token>& details = def.hooks[h].details;
              int nrDetails = details.length();
              if (nrDetails >= 1)
                lower = std::atoi(Token::name(details[0].getCode()));
              if (nrDetails >= 2)
                upper = std::atoi(Token::name(details[1].getCode()));
              if (nrDetails >= 4)
                {
                  left = details[2].getCode();
                  right = details[3].getCode();
                }
            }
          Vector<int> excluded;
          int e = findHook(def.hooks, ID_HOOK, excludeToken);
          if (e != -1)
            {
              for (const Token& t : def.hooks[e].details)
                excluded.append(t.getCode());
            }
          // The index is kept because the symbols the bubble refers to may not be declared yet;
          // processSpecials() supplies them through fixUpBubbleSpec().
          decl.bubbleSpecIndex = flatModule->addBubbleSpec(decl.symbol, lower, upper, left, right, excluded);
        }
    }
}

// Parses the identity in the kind of the argument it replaces and hands it to the polymorph or
// symbol. Returns false when the module was marked bad, which makes the caller skip this
// operator's hooks; a clash with an earlier identity only warns and returns true.
bool
SyntacticPreModule::processIdentity(const OpDecl& decl, OpDef& def)
{
  bool left = def.symbolType.hasFlag(SymbolType::LEFT_ID);
  // With both side flags set the left one decides, so the identity is parsed in the kind of
  // argument 0; a right identity alone uses argument 1.
  int side = left ? 0 : 1;
  const char* sideName = left ? "left" : "right";
  LineNumber position(decl.prefixName.getLineNumber());
  if (def.symbolType.hasFlag(SymbolType::POLY))
    {
      // A constant or unary operator has no second argument to be the
      // identity's side; it counts as having no type there.
      if (side >= arity(def) || def.domainAndRange[side] == nullptr)
        {
          IssueWarning(position << ": polymorphic operator " << quoted(decl.prefixName) << " cannot have a "
                                << sideName << " identity.");
          flatModule->markAsBad();
          return false;
        }
      Term* identity = flatModule->parseTerm(def.identity, def.domainAndRange[side]->getKind(), 0, -1);
      if (identity == nullptr)
        {
          flatModule->markAsBad();
          return false;
        }
      Term* old = flatModule->getPolymorph(decl.polymorphIndex).identity;
      // The first identity is handed over and kept. A later one is only compared with it, so the
      // new term must be destroyed here whether or not it agrees.
      if (old == nullptr)
        flatModule->setPolymorphIdentity(decl.polymorphIndex, identity);
      else
        {
          if (old->symbol() != identity->symbol() || old->compare(identity) != 0)
            {
              IssueWarning(*identity << ": declaration of identity " << quoted(identity)
                                     << " for polymorphic operator " << quoted(decl.prefixName)
                                     << " clashes with previously declared identity " << quoted(old) << " in "
                                     << *old << '.');
            }
          identity->deepSelfDestruct();
        }
      return true;
    }
  BinarySymbol* symbol = dynamic_cast<BinarySymbol*>(decl.symbol);
  // A symbol that is not binary has nowhere to hold an identity. The term is not even parsed, and
  // the hooks are still processed.
  if (symbol == nullptr)
    return true;
  Term* identity = flatModule->parseTerm(def.identity, def.domainAndRange[side]->getKind(), 0, -1);
  if (identity == nullptr)
    {
      flatModule->markAsBad();
      return false;
    }
  Term* old = symbol->getIdentity();
  if (old == nullptr)
    symbol->setIdentity(identity);
  else
    {
      // Repeating the same identity for an overloaded operator is accepted silently; only a
      // different term draws the warning. The earlier identity stays in force either way.
      if (old->symbol() != identity->symbol() || old->compare(identity) != 0)
        {
          IssueWarning(*identity << ": declaration of identity " << quoted(identity) << " for operator "
                                 << quoted(static_cast<const NamedEntity*>(symbol))
                                 << " clashes with previously declared identity " << quoted(old) << " in " << *old
                                 << '.');
        }
      identity->deepSelfDestruct();
    }
  return true;
}

// Second pass over the operators, for what can refer to other operators. A failure marks the
// module bad but the loop continues, so that one run reports the faults of several operators.
void
SyntacticPreModule::processSpecials()
{
  for (OpDecl& decl : opDecls)
    {
      OpDef& def = opDefs[decl.defIndex];
      LineNumber position(decl.prefixName.getLineNumber());
      if (!def.identity.empty())
        {
          if (!processIdentity(decl, def))
            continue;
        }
      else if (def.symbolType.hasFlag(SymbolType::LEFT_ID | SymbolType::RIGHT_ID))
        {
          // An identity flag without a term is an error, because the operator would otherwise be
          // left with an identity property and no identity.
          IssueWarning(position << ": missing identity for operator " << quoted(decl.prefixName) << '.');
          flatModule->markAsBad();
          continue;
        }
      int kind = def.symbolType.getKind();
      if (def.symbolType.takesHooks())
        {
          if (def.symbolType.hasFlag(SymbolType::POLY))
            {
              if (!attachPolymorphHooks(def, decl.polymorphIndex))
                {
                  IssueWarning(position << ": bad special for polymorphic operator " << quoted(decl.prefixName)
                                        << '.');
                  flatModule->markAsBad();
                }
            }
          else if (!attachHooks(def, decl.symbol))
            {
              IssueWarning(position << ": bad special for operator " << quoted(decl.prefixName) << '.');
              flatModule->markAsBad();
            }
        }
      else if (kind == SymbolType::BUBBLE && decl.bubbleSpecIndex != -1)
        {
          // Resolves one named operator hook. Null results both from an absent hook and from one
          // whose operator is not found, and is passed on as it is.
          auto hookSymbol = [this, &def](int name) -> Symbol* {
            int h = findHook(def.hooks, OP_HOOK, name);
            return h == -1 ? nullptr : findHookSymbol(def.hooks[h].details);
          };
          flatModule->fixUpBubbleSpec(decl.bubbleSpecIndex,
                                      hookSymbol(qidSymbolToken),
                                      hookSymbol(nilQidListSymbolToken),
                                      hookSymbol(qidListSymbolToken));
        }
    }
}

// Offers each hook to the symbol under its purpose name and stops at the first that cannot be
// resolved or is refused. Hooks attached before that stay attached; the caller then marks the
// module bad.
bool
SyntacticPreModule::attachHooks(const OpDef& def, Symbol* symbol)
{
  for (const Hook& hook : def.hooks)
    {
      const char* purpose = Token::name(hook.name);
      switch (hook.hookType)
        {
        case ID_HOOK:
          {
            Vector<const char*> data;
            for (const Token& t : hook.details)
              data.append(Token::name(t.getCode()));
            if (!symbol->attachIdHook(purpose, data))
              return false;
            break;
          }
        case OP_HOOK:
          {
            Symbol* op = findHookSymbol(hook.details);
            if (op == nullptr || !symbol->attachOpHook(purpose, op))
              return false;
            break;
          }
        case TERM_HOOK:
          {
            // The null kind leaves the term's kind open, as the hook's text does not state one.
            Term* term = flatModule->parseTerm(hook.details, nullptr, 0, -1);
            if (term == nullptr || !symbol->attachTermHook(purpose, term))
              return false;
            break;
          }
        }
    }
  return true;
}

// Counterpart of attachHooks() for polymorphs. Hooks are recorded in the flat module under token
// codes instead of being offered to a symbol, so false means here that an operator or term could
// not be resolved.
bool
SyntacticPreModule::attachPolymorphHooks(const OpDef& def, int polymorphIndex)
{
  for (const Hook& hook : def.hooks)
    {
      switch (hook.hookType)
        {
        case ID_HOOK:
          {
            Vector<int> data;
            for (const Token& t : hook.details)
              data.append(t.getCode());
            flatModule->addIdHookToPolymorph(polymorphIndex, hook.name, data);
            break;
          }
        case OP_HOOK:
          {
            Symbol* op = findHookSymbol(hook.details);
            if (op == nullptr)
              return false;
            flatModule->addOpHookToPolymorph(polymorphIndex, hook.name, op);
            break;
          }
        case TERM_HOOK:
          {
            Term* term = flatModule->parseTerm(hook.details, nullptr, 0, -1);
            if (term == nullptr)
              return false;
            flatModule->addTermHookToPolymorph(polymorphIndex, hook.name, term);
            break;
          }
        }
    }
  return true;
}

// Resolves an operator written as name, colon, argument sorts, arrow, range sort. For the tokens f
// : A B -> C the colon is at 1, A and B give the domain kinds, and C at index 5 gives the range. A
// missing part or unknown sort yields null.
Symbol*
SyntacticPreModule::findHookSymbol(const Vector<Token>& details)
{
  int nrDetails = details.length();
  int colonIndex = -1;
  for (int i = 0; i < nrDetails; ++i)
    {
      if (details[i].getCode() == colon)
        {
          colonIndex = i;
          break;
        }
    }
  if (colonIndex == -1)
    return nullptr;
  // The name may span several tokens; everything before the first colon is joined into one escaped
  // name for the lookup.
  Vector<Token> nameTokens;
  for (int i = 0; i < colonIndex; ++i)
    nameTokens.append(details[i]);
  if (nameTokens.empty())
    return nullptr;
  Vector<ConnectedComponent*> domainKinds;
  int i = colonIndex + 1;
  for (; i < nrDetails && details[i].getCode() != hookArrow; ++i)
    {
      Sort* sort = flatModule->findSort(details[i].getCode());
      if (sort == nullptr)
        return nullptr;
      domainKinds.append(sort->getKind());
    }
  // True when the arrow is missing, as i then equals nrDetails, and also when nothing follows the
  // arrow.
  if (i + 1 >= nrDetails)
    return nullptr;
  Sort* range = flatModule->findSort(details[i + 1].getCode());
  if (range == nullptr)
    return nullptr;
  // The lookup goes by kinds, so the sorts written in the hook need only lie in the right
  // components, not match a declaration exactly.
  return flatModule->findSymbol(Token::tokensToEscapedNameCode(nameTokens), domainKinds, range->getKind());
}

// Gives the index of the first hook with both this type and this name, or -1; a later duplicate is
// not seen.
int
SyntacticPreModule::findHook(const Vector<Hook>& hooks, HookType type, int name)
{
  int nrHooks = hooks.length();
  for (int i = 0; i < nrHooks; ++i)
    {
      if (hooks[i].hookType == type && hooks[i].name == name)
        return i;
    }
  return -1;
}

// Hands over the statements in source order, once the signature and fix-ups are closed and can be
// used for parsing.
void
SyntacticPreModule::parseStatements()
{
  for (const Vector<Token>& statement : statements)
    flatModule->parseStatement(statement);
}
