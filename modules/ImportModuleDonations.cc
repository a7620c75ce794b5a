// What a module gives the modules that import it: its own sorts and
// subsorts, operator declarations and polymorphs, fix-ups (identities,
// hooks, bubble specifications) and statements.
#include "modules/ImportModule.hh"

#include "core/statements/AssignmentConditionFragment.hh"
#include "core/BinarySymbol.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/Equation.hh"
#include "core/statements/RewriteConditionFragment.hh"
#include "core/statements/Rule.hh"
#include "core/sorts/Sort.hh"
#include "core/statements/SortConstraint.hh"
#include "core/statements/SortTestConditionFragment.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"
#include "mixfix/PrintAttribute.hh"
#include "modules/ImportTranslation.hh"
#include "modules/Renaming.hh"

namespace
{
// A copy in the importer, keeping the original's line number.
Term*
copyTerm(const Term* term, ImportTranslation& translation)
{
  // Goes through the symbol map, which translates the operators and variables met in the term; the
  // original is left untouched and the copy is a separate term.
  Term* copy = term->deepCopy(&translation);
  // When an op-to-term mapping applies, translateTerm() gives its result the line of the mapping's
  // target term, so the line is set again here to that of the term being copied.
  copy->setLineNumber(term->getLineNumber());
  return copy;
}

// The syntax an operator or polymorph takes into the importer: what its op
// mapping gives, when one applies, and nothing of its own then; otherwise
// its own.
struct ImportedSyntax
{
  // Token code of the name in the importer.
  int name;
  // -1 when no precedence is given.
  int prec;
  // Empty when no gather pattern is given.
  Vector<int> gather;
  // Borrowed from the SymbolInfo or the Renaming handed to the constructor, so this object must
  // not outlive either of them.
  const Vector<int>* format;

  // A mapping of -1 means that no op mapping applies. The type is changed in place, so that its
  // PREC, GATHER and FORMAT flags agree with the fields set here. For example, an operator with
  // its own precedence and gather, mapped with only a precedence of 41, ends with prec 41, an
  // empty gather, PREC set and the other two flags clear.
  ImportedSyntax(int ownName, const MixfixModule::SymbolInfo& info, const Renaming* renaming, int mapping, SymbolType& type)
  {
    if (mapping == -1)
      {
        name = ownName;
        // The precedence and gather are read only if their flags say they were given; otherwise
        // the importer gets -1 and an empty gather.
        prec = type.hasFlag(SymbolType::PREC) ? info.prec : -1;
        if (type.hasFlag(SymbolType::GATHER))
          MixfixModule::getGather(info, gather);
        format = &info.format;
        return;
      }
    name = renaming->getOpTo(mapping);
    prec = renaming->getPrec(mapping);
    gather = renaming->getGather(mapping);
    format = &renaming->getFormat(mapping);
    // The flags still describe the operator's own syntax here. All three are dropped first, and
    // each comes back below only if the mapping supplies that attribute.
    type.clearFlags(SymbolType::PREC | SymbolType::GATHER | SymbolType::FORMAT);
    if (prec != -1)
      type.setFlags(SymbolType::PREC);
    if (!gather.empty())
      type.setFlags(SymbolType::GATHER);
    if (!format->empty())
      type.setFlags(SymbolType::FORMAT);
  }
};
}  // namespace

// Finds the importer's counterpart of a sort by its renamed name. The lookup result is used
// without a null check for error sorts, so the sorts must already have been donated and, for error
// sorts, the importer's kinds must be formed.
Sort*
ImportModule::localSort(ImportModule* importer, const Sort* sort, const Renaming* renaming)
{
  auto name = [renaming](const Sort* s) { return renaming == nullptr ? s->id() : renaming->renameSort(s->id()); };
  if (sort->getIndexInKind() == Sort::ERROR_SORT)
    {
      // An error sort is reached through its kind: the first user sort is renamed and looked up,
      // and the error sort of the kind it has in the importer is the answer. The two kinds need
      // not have the same first user sort.
      Sort* first = sort->getKind()->getSort(Sort::FIRST_USER_SORT);
      return importer->findSort(name(first))->getKind()->getSort(Sort::ERROR_SORT);
    }
  return importer->findSort(name(sort));
}

// Keeps positions and length, so a domain-and-range list still ends with its range. Null entries,
// which a polymorph's sort list may hold, stay null.
Vector<Sort*>
ImportModule::localSorts(ImportModule* importer, const Vector<Sort*>& sorts, const Renaming* renaming)
{
  int nrSorts = sorts.length();
  Vector<Sort*> local(nrSorts);
  for (int i = 0; i < nrSorts; ++i)
    local[i] = sorts[i] == nullptr ? nullptr : localSort(importer, sorts[i], renaming);
  return local;
}

// Works in two passes: first the sorts this module adds itself, then the subsort relations it
// adds. Sorts below nrImportedSorts are left out; with 3 imported sorts out of 5 user sorts, those
// at indices 3 and 4 are donated.
void
ImportModule::donateSorts(ImportModule* importer, const Renaming* renaming)
{
  // True only for a module imported into a theory. Such sorts, operators and polymorphs are
  // recorded in the importer's sets, so that a theory can tell them from what other theories gave
  // it.
  bool fromModuleIntoTheory = (importer->getModuleType() & THEORY) != 0 && (getModuleType() & THEORY) == 0;
  auto name = [renaming](const Sort* s) { return renaming == nullptr ? s->id() : renaming->renameSort(s->id()); };
  const Vector<Sort*>& sorts = getSorts();
  for (int i = nrImportedSorts; i < nrUserSorts; ++i)
    {
      Sort* original = sorts[i];
      int newName = name(original);
      // The lookup uses the new name, so two different sorts that are renamed alike meet in one
      // sort of the importer.
      Sort* sort = importer->findSort(newName);
      if (sort == nullptr)
        {
          sort = importer->addSort(newName);
          sort->setLineNumber(original->getLineNumber());
        }
      else if ((importer->getModuleType() & THEORY) != 0 &&
               importer->sortsFromModules.contains(sort->getIndexWithinModule()) != fromModuleIntoTheory)
        {
          // A theory can't hold one sort that comes both from a module and from a theory. If the
          // sort came from a theory, the set lacks it, and a module now offering it makes the two
          // sides differ. When both donors are modules, or both are theories, the sides agree and
          // only the advisory below is given.
          IssueWarning(*importer << ": sort " << quoted(sort) << " has been imported from both " << *original
                                 << " and " << *sort
                                 << ". Since it is imported from both a module and a theory, this renders theory "
                                 << quoted(static_cast<NamedEntity*>(importer)) << " unusable.");
          importer->markAsBad();
        }
      else
        {
          IssueAdvisory(*importer << ": sort " << quoted(sort) << " has been imported from both " << *original
                                  << " and " << *sort << '.');
        }
      // Must follow the clash test, which needs the set as earlier donors left it.
      if (fromModuleIntoTheory)
        importer->sortsFromModules.insert(sort->getIndexWithinModule());
    }
  // Runs after all sorts have been donated, because a subsort may stand at a later index than its
  // supersort.
  for (int i : ownSubsortSorts)
    {
      const Vector<Sort*>& subsorts = sorts[i]->getSubsorts();
      int nrSubsorts = subsorts.length();
      // An imported sort may gain subsorts here. Its leading nrImportedSubsorts[i] entries came
      // with the import and are skipped: with 2 imported out of 5, entries 2 to 4 are donated. For
      // the module's own sorts, everything counts from 0.
      int first = i < nrImportedSorts ? nrImportedSubsorts[i] : 0;
      Sort* sort = importer->findSort(name(sorts[i]));
      for (int j = first; j < nrSubsorts; ++j)
        sort->insertSubsort(importer->findSort(name(subsorts[j])));
    }
}

// Donates the declarations this module adds, including new ones for operators it imported, and
// then its own polymorphs. Sorts are looked up in the importer, so donateSorts() must have run for
// the needed sorts. Identities, hooks and fix-up bubble specifications wait for donateFixUps(),
// since their terms and symbols may need operators donated later.
void
ImportModule::donateOps(ImportModule* importer, const Renaming* renaming)
{
  bool fromModuleIntoTheory = (importer->getModuleType() & THEORY) != 0 && (getModuleType() & THEORY) == 0;
  const Vector<Symbol*>& symbols = getSymbols();
  Vector<int> noStrategy;
  for (int i : ownDeclSymbols)
    {
      Symbol* symbol = symbols[i];
      // Declarations before begin came with the import. An operator imported with 2 declarations
      // and given a third here has begin 2 and end 3, so just the third is passed on.
      int begin = i < nrImportedSymbols ? nrImportedDecls[i] : 0;
      int end = nrUserDecls[i];
      const SymbolInfo& info = getSymbolInfo(symbol);
      // A copy, because both ImportedSyntax and the constructor flag in the loop below change it.
      SymbolType symbolType = info.symbolType;
      ImportedSyntax syntax(symbol->id(), info, renaming, renaming == nullptr ? -1 : renaming->renameOp(symbol), symbolType);
      // The strategy is passed on only if the STRAT flag is set; otherwise the importer gets the
      // empty vector.
      const Vector<int>& strategy = symbolType.hasFlag(SymbolType::STRAT) ? symbol->getStrategy() : noStrategy;
      Token name;
      name.tokenize(syntax.name, symbol->getLineNumber());
      const Vector<OpDeclaration>& decls = symbol->getOpDeclarations();
      for (int j = begin; j < end; ++j)
        {
          Vector<Sort*> sorts = localSorts(importer, decls[j].getDomainAndRange(), renaming);
          // Being a constructor is a property of one declaration, while symbolType is shared by
          // all passes of the loop, so the flag has to be cleared as well as set.
          if (decls[j].isConstructor())
            symbolType.setFlags(SymbolType::CTOR);
          else
            symbolType.clearFlags(SymbolType::CTOR);
          bool firstDeclaration;
          Symbol* newSymbol = importer->addOpDeclaration(name,
                                                         sorts,
                                                         symbolType,
                                                         strategy,
                                                         symbol->getFrozen(),
                                                         syntax.prec,
                                                         syntax.gather,
                                                         *syntax.format,
                                                         getOpDeclMetadata(symbol, j),
                                                         firstDeclaration);
          // The declaring module is recorded just once, when the symbol is new to the importer.
          // The name is passed through from this module's own record, so it may be that of a
          // module further down.
          if (firstDeclaration)
            importer->setDeclaringModuleName(newSymbol, getDeclaringModuleName(symbol));
          // Index 0 is reached only when no earlier declaration was imported, so the operator
          // starts in this module. If the importer already has it then, it came from elsewhere,
          // hence the advisory. A declaration added to an imported operator starts at a higher
          // index and causes no such report.
          if (j == 0)
            {
              if (!firstDeclaration)
                {
                  IssueAdvisory(*importer << ": operator " << quoted(static_cast<NamedEntity*>(newSymbol))
                                          << " has been imported from both " << *newSymbol << " and " << *symbol
                                          << " with no common ancestor.");
                }
              else if (symbolType.getKind() == SymbolType::BUBBLE)
                importer->copyBubbleSpec(symbol, newSymbol);
            }
          // Done for each declaration, as the set holds symbol indices and a repeat changes
          // nothing.
          if (fromModuleIntoTheory)
            importer->symbolsFromModules.insert(newSymbol->getIndexWithinModule());
        }
    }
  int nrPolymorphs = getNrPolymorphs();
  for (int i = nrImportedPolymorphs; i < nrPolymorphs; ++i)
    {
      const Polymorph& p = getPolymorph(i);
      SymbolType symbolType = p.info.symbolType;
      // Polymorphs are mapped by name alone, unlike operators, where the whole symbol is handed to
      // the renaming.
      int mapping = renaming == nullptr ? -1 : renaming->renamePolymorph(p.name.getCode());
      ImportedSyntax syntax(p.name.getCode(), p.info, renaming, mapping, symbolType);
      Token name;
      name.tokenize(syntax.name, p.name.getLineNumber());
      // Taken before the call: an index equal to this old count means that the polymorph was
      // appended, while a smaller one means that an existing polymorph was used and keeps its
      // declaring module.
      int nrImporterPolymorphs = importer->getNrPolymorphs();
      int index = importer->addPolymorph(name,
                                         localSorts(importer, p.sorts, renaming),
                                         symbolType,
                                         symbolType.hasFlag(SymbolType::STRAT) ? p.strategy : noStrategy,
                                         p.frozen,
                                         syntax.prec,
                                         syntax.gather,
                                         *syntax.format,
                                         p.metadata);
      // A declaredIn of -1 stands for this module, which has to be spelled out as an id once the
      // polymorph lives in another module.
      if (index == nrImporterPolymorphs)
        importer->setPolymorphDeclaringModuleName(index, p.info.declaredIn == -1 ? id() : p.info.declaredIn);
      if (fromModuleIntoTheory)
        importer->polymorphsFromModules.insert(index);
    }
}

// Completes in the importer what donateOps() declared there. Identities and hooks refer to symbols
// and terms, so the importer's signature must be complete before this runs.
void
ImportModule::donateFixUps(ImportModule* importer, const Renaming* renaming)
{
  int nrPolymorphs = getNrPolymorphs();
  // With no symbols to fix up and no polymorphs of its own, the module has nothing to donate, and
  // no translation is set up.
  if (ownFixUpSymbols.empty() && nrImportedPolymorphs == nrPolymorphs)
    return;
  // One translation serves the whole call, so symbols shared by several hooks or identities are
  // looked up once.
  ImportTranslation translation(importer, renaming);
  const Vector<Symbol*>& symbols = getSymbols();
  for (int i : ownFixUpSymbols)
    {
      Symbol* symbol = symbols[i];
      SymbolType symbolType = getSymbolType(symbol);
      // With neither an identity nor hooks, just the bubble specification can be left to copy, and
      // that call takes the original symbol and needs no image.
      if (!symbolType.hasFlag(SymbolType::LEFT_ID | SymbolType::RIGHT_ID) && !symbolType.takesHooks())
        {
          importer->copyFixUpBubbleSpec(symbol, &translation);
          continue;
        }
      // A module's own operators are never mapped to terms: their images
      // were declared in the importer by donateOps().
      Symbol* image = translation.translateSymbol(symbol);
      if (image == nullptr)
        fatalInternalError("an imported operator is missing from the importing module");
      if (symbolType.hasFlag(SymbolType::LEFT_ID | SymbolType::RIGHT_ID))
        {
          BinarySymbol* original = dynamic_cast<BinarySymbol*>(symbol);
          BinarySymbol* translated = dynamic_cast<BinarySymbol*>(image);
          // An identity already present in the importer is kept, so the first donor to supply one
          // decides. The identity term is copied, not shared, because its symbols belong to this
          // module.
          if (original != nullptr && translated != nullptr && original->getIdentity() != nullptr &&
              translated->getIdentity() == nullptr)
            {
              translated->setIdentity(copyTerm(original->getIdentity(), translation));
            }
        }
      if (symbolType.takesHooks())
        image->copyHooks(symbol, &translation);
      else if (symbolType.getKind() == SymbolType::BUBBLE)
        importer->copyFixUpBubbleSpec(symbol, &translation);
    }
  for (int i = nrImportedPolymorphs; i < nrPolymorphs; ++i)
    {
      // The index in this module says nothing about the one in the importer, so the polymorph is
      // found again by its name and sorts. Both must be derived just as in donateOps(), or the
      // search would look for something that was never added.
      const Polymorph& p = getPolymorph(i);
      int name = p.name.getCode();
      if (renaming != nullptr)
        {
          int mapping = renaming->renamePolymorph(name);
          if (mapping != -1)
            name = renaming->getOpTo(mapping);
        }
      int index = importer->findPolymorphIndex(name, localSorts(importer, p.sorts, renaming));
      importer->copyFixUpPolymorph(index, this, i, &translation);
    }
}

// Builds new fragments in the same order, since a later fragment may use variables bound by an
// earlier one. An empty condition gives an empty vector.
Vector<ConditionFragment*>
ImportModule::translateCondition(ImportTranslation& translation, const Vector<ConditionFragment*>& condition)
{
  auto copy = [&translation](const Term* t) { return copyTerm(t, translation); };
  int nrFragments = condition.length();
  Vector<ConditionFragment*> result(nrFragments);
  for (int i = 0; i < nrFragments; ++i)
    {
      ConditionFragment* f = condition[i];
      if (auto* e = dynamic_cast<EqualityConditionFragment*>(f))
        result[i] = new EqualityConditionFragment(copy(e->getLhs()), copy(e->getRhs()));
      else if (auto* s = dynamic_cast<SortTestConditionFragment*>(f))
        result[i] = new SortTestConditionFragment(copy(s->getLhs()), translation.translateSort(s->getSort()));
      else if (auto* a = dynamic_cast<AssignmentConditionFragment*>(f))
        result[i] = new AssignmentConditionFragment(copy(a->getLhs()), copy(a->getRhs()));
      else
        {
          // Whatever is not one of the three kinds tested above is taken for a rewrite fragment
          // without a check, so a new kind of fragment needs its own branch before this one.
          auto* r = static_cast<RewriteConditionFragment*>(f);
          result[i] = new RewriteConditionFragment(copy(r->getLhs()), copy(r->getRhs()));
        }
    }
  return result;
}

void
ImportModule::donateStatements(ImportModule* importer, const Renaming*)
{
  // Statements live in the module that declared them; a derived module
  // hands over those of its base module, renamed along the chain.
  ImportTranslation translation(importer, nullptr);
  // Walks down to the module that holds the statements. If M is renamed by r1 and the result by
  // r2, the walk meets r2 first and then r1. Prepending gives the chain r1, r2, importer, so names
  // pass through the renamings in the order in which they were applied.
  ImportModule* p = this;
  while (p->canonicalRenaming != nullptr)
    {
      translation.prepend(p->canonicalRenaming, p);
      p = p->baseModule;
    }
  auto copy = [&translation](const Term* t) { return copyTerm(t, translation); };

  const Vector<SortConstraint*>& mbs = p->getSortConstraints();
  // The bound is p's count of original axioms, not the length of the vector, so that entries p
  // holds beyond its originals are not passed on. The same holds for equations and rules below.
  for (int i = 0; i < p->nrOriginalMembershipAxioms; ++i)
    {
      SortConstraint* mb = mbs[i];
      // A bad statement is left out before anything of it is translated.
      if (mb->isBad())
        continue;
      SortConstraint* n = new SortConstraint(translation.translateLabel(mb->getLabel()),
                                             copy(mb->getLhs()),
                                             translation.translateSort(mb->getSort()),
                                             translateCondition(translation, mb->getCondition()));
      // This attribute is not among the constructor's arguments and would be lost if it were not
      // set before the statement is inserted.
      if (mb->isNonexec())
        n->setNonexec();
      n->setLineNumber(mb->getLineNumber());
      importer->insertSortConstraint(n);
      // Called on p, not on this: the metadata and print attributes are looked up by the old
      // statement, in the module whose statements are being copied.
      p->copyStatementMetadata(importer, translation, MEMB_AX, mb, n);
    }
  const Vector<Equation*>& eqs = p->getEquations();
  for (int i = 0; i < p->nrOriginalEquations; ++i)
    {
      Equation* eq = eqs[i];
      if (eq->isBad())
        continue;
      // The owise property goes through the constructor, whereas nonexec and variant are set
      // afterwards.
      Equation* n = new Equation(translation.translateLabel(eq->getLabel()),
                                 copy(eq->getLhs()),
                                 copy(eq->getRhs()),
                                 eq->isOwise(),
                                 translateCondition(translation, eq->getCondition()));
      if (eq->isNonexec())
        n->setNonexec();
      if (eq->isVariant())
        n->setVariant();
      n->setLineNumber(eq->getLineNumber());
      importer->insertEquation(n);
      p->copyStatementMetadata(importer, translation, EQUATION, eq, n);
    }
  const Vector<Rule*>& rls = p->getRules();
  for (int i = 0; i < p->nrOriginalRules; ++i)
    {
      Rule* rl = rls[i];
      if (rl->isBad())
        continue;
      Rule* n = new Rule(translation.translateLabel(rl->getLabel()),
                         copy(rl->getLhs()),
                         copy(rl->getRhs()),
                         translateCondition(translation, rl->getCondition()));
      if (rl->isNonexec())
        n->setNonexec();
      n->setLineNumber(rl->getLineNumber());
      importer->insertRule(n);
      p->copyStatementMetadata(importer, translation, RULE, rl, n);
    }
}

// Must be called on the module that holds the old statement, with the translation used for copying
// it, so that the sorts of print variables agree with those in the new statement.
void
ImportModule::copyStatementMetadata(ImportModule* importer,
                                    ImportTranslation& translation,
                                    int itemType,
                                    const PreEquation* oldStatement,
                                    const PreEquation* newStatement)
{
  importer->insertMetadata(itemType, newStatement, getMetadata(itemType, oldStatement));
  const PrintAttribute* printAttribute = getPrintAttribute(itemType, oldStatement);
  if (printAttribute == nullptr)
    return;
  // Two parallel vectors: a null sort marks a string literal, a non-null one a variable of that
  // sort.
  Vector<int> names;
  Vector<Sort*> sorts;
  for (int item : printAttribute->getItems())
    {
      if (item >= 0)
        {
          // A string literal; token code 0 is a string too.
          names.append(item);
          sorts.append(nullptr);
        }
      else
        {
          // Negative items encode variable indices as -1 - index, so -1 is variable 0 and -3 is
          // variable 2. The index belongs to the old statement, which is why the variable is
          // passed on by name and sort instead.
          const VariableTerm* v = static_cast<const VariableTerm*>(oldStatement->index2Variable(-1 - item));
          names.append(v->id());
          // The variable's name stays as it is; only its sort goes through the renamings.
          sorts.append(translation.translateSort(v->getSort()));
        }
    }
  importer->insertPrintAttribute(itemType, newStatement, names, sorts);
}
