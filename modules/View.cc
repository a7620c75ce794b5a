// Collecting a view's declarations, evaluating and checking it, and
// printing it.
#include "modules/View.hh"

#include <ostream>

#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "mixfix/SymbolClass.hh"
#include "modules/ImportModule.hh"
#include "modules/ModuleDatabase.hh"
#include "modules/ModuleExpression.hh"

namespace
{
// The name that stands for a sort's kind: its first user sort's.
int
kindName(const Sort* sort)
{
  // The kind has no mappable name of its own, so the lookup goes through a sort that can appear in
  // a sort mapping.
  return sort->getKind()->getSort(Sort::FIRST_USER_SORT)->id();
}

// Floats, strings and quoted identifiers are constants of classes that
// read tokens of their own: such an operator maps only to one of its class.
bool
hasLiteralTokens(const SymbolClass* c)
{
  // Both null tests are needed: a symbol may have no class on record, and a class may have no
  // literal form.
  return c != nullptr && c->literal != nullptr && hasTokensOfItsOwn(c->literal->form);
}
}

View::View(Token viewName, ModuleDatabase* owner)
  : NamedEntity(viewName.getCode()),
    LineNumber(viewName.getLineNumber()),
    owner(owner)
{
}

// Parsed terms are destroyed before the modules are released, as their symbols belong to those
// modules. Either expression may be null and is then skipped.
View::~View()
{
  deleteParsedMappings();
  releaseModules();
  if (fromExpression != nullptr)
    fromExpression->destroyTree();
  if (targetExpression != nullptr)
    targetExpression->destroyTree();
  // Modules instantiated with the view go with it.
  notifyUsers();
}

// Records the variable as still waiting for a type; addType() settles the last one of the group.
void
View::addVarDecl(Token varName)
{
  varDecls.append({varName, false});
}

// Serves variable declarations and the renaming with one entry point. If the last variable still
// lacks a type, the type closes its group: for X Y : Nat, only Y gets the flag, and varTypes gains
// one entry for both. Otherwise the type belongs to an operator mapping and goes to Renaming.
void
View::addType(bool kind, const Vector<Token>& tokens)
{
  if (!varDecls.empty() && !varDecls[varDecls.length() - 1].lastWithCurrentType)
    {
      varDecls[varDecls.length() - 1].lastWithCurrentType = true;
      varTypes.append({kind, tokens});
    }
  else
    Renaming::addType(kind, tokens);
}

// Keeps both sides as tokens; they cannot be parsed until evaluate() has the theory and the
// target.
void
View::addOpTermMapping(const Vector<Token>& fromTokens, const Vector<Token>& toTokens)
{
  opTermMappings.append({fromTokens, toTokens});
}

void
View::finishView()
{
  completed = true;
  evaluate();
}

// Applies the sort mapping except to sorts that the theory took from a module, which keep their
// name. Needs fromTheory to be set, so it is usable only after that module has been made.
int
View::targetSortName(int fromSortName) const
{
  const Sort* sort = fromTheory->findSort(fromSortName);
  if (sort != nullptr && fromTheory->getSortsFromModules().contains(sort->getIndexWithinModule()))
    return fromSortName;
  return renameSort(fromSortName);
}

// Finds the image of a theory sort in the given module, or null if there is none. An error sort
// cannot be looked up by name, so its kind is found through the image of the kind's first user
// sort, and that kind's error sort is returned.
Sort*
View::targetSort(const ImportModule* module, const Sort* fromSort) const
{
  if (fromSort->getIndexInKind() == Sort::ERROR_SORT)
    {
      Sort* first = module->findSort(targetSortName(kindName(fromSort)));
      return first == nullptr ? nullptr : first->getKind()->getSort(Sort::ERROR_SORT);
    }
  return module->findSort(targetSortName(fromSort->id()));
}

// Makes both modules and checks the mapping, then caches the verdict in status. Later calls return
// the stored result until entityDying() sets the view to STALE, so even a bad view is checked
// again once a module it uses has gone.
bool
View::evaluate()
{
  switch (status)
    {
    case GOOD:
      return true;
    case BAD:
      return false;
    case STALE:
      IssueAdvisory("reexamining view " << Token::name(id()) << '.');
      break;
    case INITIAL:
      break;
    }
  // Making the modules can lead back to this same view. Such a nested request gets false instead
  // of recursing without end.
  if (evaluating)
    return false;
  evaluating = true;
  const LineNumber& position = *this;
  bool bad = false;
  fromTheory = owner->makeModule(fromExpression);
  if (fromTheory == nullptr)
    bad = true;
  else
    {
      // Registering as a user is what makes the module tell this view when it dies. It is done
      // even if the module turns out not to be a theory, and releaseModules() undoes it.
      fromTheory->addUser(this);
      if ((fromTheory->getModuleType() & MixfixModule::THEORY) == 0)
        {
          IssueWarning(position << ": from part of a view must be a theory.");
          bad = true;
        }
    }
  // The target is made even when the theory has already failed, so that problems on both sides are
  // reported in one go.
  target = owner->makeModule(targetExpression);
  if (target != nullptr)
    {
      target->addUser(this);
      if (target->getNrParameters() > 0)
        {
          IssueWarning(position << ": target of a view cannot have free parameters.");
          bad = true;
        }
    }
  // The order counts, as each check relies on the ones before it. Sort images must exist before
  // operators are looked up by kind, and operator-to-term mappings must be parsed before
  // checkOps() asks for them. The first failure skips the rest.
  bool good = !bad && target != nullptr && checkSorts() && (opTermMappings.empty() || handleOpTermMappings()) &&
              checkOps() && checkPolymorphs();
  status = good ? GOOD : BAD;
  evaluating = false;
  return good;
}

// Checks that each user sort of the theory has an image in the target and that sorts of one kind
// stay in one kind. Returns false at the first missing image or split kind.
bool
View::checkSorts()
{
  const LineNumber& position = *this;
  const NatSet& fromModules = fromTheory->getSortsFromModules();
  for (const ConnectedComponent* kind : fromTheory->getConnectedComponents())
    {
      int nrSorts = kind->getNrSorts();
      for (int i = Sort::FIRST_USER_SORT; i < nrSorts; ++i)
        {
          const Sort* sort = kind->getSort(i);
          // The plain renaming is computed first just to tell whether a mapping was given for a
          // module's sort, which is ignored with an advisory. The name really used comes from
          // targetSortName() below.
          int name = renameSort(sort->id());
          if (fromModules.contains(sort->getIndexWithinModule()) && name != sort->id())
            {
              IssueAdvisory(position << ": sort mapping not applied to sort " << quoted(sort)
                                     << " as it was declared in a module rather than in a theory.");
            }
          name = targetSortName(sort->id());
          const Sort* image = target->findSort(name);
          if (image == nullptr)
            {
              IssueWarning(position << ": failed to find sort " << quoted(Token::codeToRope(name)) << " in "
                                    << quoted(static_cast<const NamedEntity*>(target)) << " to represent sort "
                                    << quoted(sort) << " from " << quoted(static_cast<const NamedEntity*>(fromTheory))
                                    << '.');
              return false;
            }
          // Comparing with earlier sorts alone covers each pair once. It also means that
          // otherImage cannot be null, since the outer loop returned at once for any earlier sort
          // without an image.
          for (int j = Sort::FIRST_USER_SORT; j < i; ++j)
            {
              const Sort* other = kind->getSort(j);
              const Sort* otherImage = target->findSort(targetSortName(other->id()));
              if (otherImage->getKind() != image->getKind())
                {
                  IssueWarning(position << ": sorts " << quoted(sort) << " and " << quoted(other) << " from "
                                        << quoted(static_cast<const NamedEntity*>(fromTheory))
                                        << " are in the same kind but " << quoted(image) << " and "
                                        << quoted(otherImage) << " from "
                                        << quoted(static_cast<const NamedEntity*>(target))
                                        << " are in different kinds.");
                  return false;
                }
              if (leq(sort, other) && !leq(image, otherImage))
                {
                  IssueWarning(position << ": " << quoted(sort) << " is a subsort of " << quoted(other) << " in "
                                        << quoted(static_cast<const NamedEntity*>(fromTheory)) << " but "
                                        << quoted(image) << " is not a subsort of " << quoted(otherImage) << " in "
                                        << quoted(static_cast<const NamedEntity*>(target)) << '.');
                }
            }
        }
    }
  return true;
}

// Looks for an operator in the target for each user operator of the theory, under its mapped name
// and with the mapped kinds. Operators with a declaration in a module keep their name, and the
// first one without a counterpart fails the view.
bool
View::checkOps()
{
  const LineNumber& position = *this;
  const Vector<Symbol*>& symbols = fromTheory->getSymbols();
  const NatSet& fromModules = fromTheory->getSymbolsFromModules();
  int nrUserSymbols = fromTheory->getNrUserSymbols();
  for (int i = 0; i < nrUserSymbols; ++i)
    {
      const Symbol* op = symbols[i];
      Term* term = getOpToTermMapping(op);
      int name = op->id();
      if (!fromModules.contains(i))
        {
          // An operator mapped to a term needs no counterpart in the target, so the lookup is
          // skipped.
          if (term != nullptr)
            continue;
          int mapping = renameOp(op);
          if (mapping != -1)
            name = getOpTo(mapping);
        }
      else if (term != nullptr || renameOp(op) != -1)
        {
          // Only an advisory: name still holds the operator's own id, and the lookup below goes on
          // with that.
          IssueAdvisory(position << ": op mapping not applied to operator "
                                 << quoted(static_cast<const NamedEntity*>(op))
                                 << " as it has at least one declaration in a module.");
        }
      // One declaration is enough, because the declarations of a symbol agree in their kinds and
      // the search below uses kinds only.
      const Vector<Sort*>& sorts = op->getOpDeclarations()[0].getDomainAndRange();
      int nrArgs = sorts.length() - 1;
      Vector<ConnectedComponent*> domainKinds(nrArgs);
      ConnectedComponent* rangeKind = nullptr;
      bool found = true;
      // The last entry is the range. For a binary operator sorts has three entries, so nrArgs is
      // 2, j of 0 and 1 fill the domain and j of 2 sets rangeKind. A sort without an image ends
      // the loop.
      for (int j = 0; j <= nrArgs && found; ++j)
        {
          const Sort* image = targetSort(target, sorts[j]);
          if (image == nullptr)
            found = false;
          else if (j < nrArgs)
            domainKinds[j] = image->getKind();
          else
            rangeKind = image->getKind();
        }
      // A sort without an image skips the search, since the kinds would be incomplete, and ends in
      // the same warning as an operator that was not found.
      Symbol* image = found ? target->findSymbol(name, domainKinds, rangeKind) : nullptr;
      if (image == nullptr)
        {
          IssueWarning(position << ": failed to find suitable operator " << quoted(Token::name(name)) << " in "
                                << quoted(static_cast<const NamedEntity*>(target)) << " to represent operator "
                                << quoted(static_cast<const NamedEntity*>(op)) << " from "
                                << quoted(static_cast<const NamedEntity*>(fromTheory)) << '.');
          return false;
        }
      const SymbolClass* fromClass = fromTheory->getSymbolClass(op);
      const SymbolClass* toClass = target->getSymbolClass(image);
      // If either side reads tokens of its own, both must be of the same class. A constant mapped
      // from a string class to an ordinary operator, for instance, is refused although names and
      // kinds fit.
      if ((hasLiteralTokens(fromClass) || hasLiteralTokens(toClass)) && fromClass != toClass)
        {
          IssueWarning(position << ": operator " << quoted(static_cast<const NamedEntity*>(op)) << " from "
                                << quoted(static_cast<const NamedEntity*>(fromTheory))
                                << " maps to incompatible operator " << quoted(static_cast<const NamedEntity*>(image))
                                << " in " << quoted(static_cast<const NamedEntity*>(target)) << '.');
          return false;
        }
    }
  return true;
}

// Does for polymorphs what checkOps() does for symbols, but compares sorts and not kinds, and has
// no mapping to terms.
bool
View::checkPolymorphs()
{
  const LineNumber& position = *this;
  const NatSet& fromModules = fromTheory->getPolymorphsFromModules();
  int nrPolymorphs = fromTheory->getNrPolymorphs();
  for (int i = 0; i < nrPolymorphs; ++i)
    {
      const MixfixModule::Polymorph& p = fromTheory->getPolymorph(i);
      int name = p.name.getCode();
      int mapping = renamePolymorph(name);
      if (mapping != -1)
        {
          if (!fromModules.contains(i))
            name = getOpTo(mapping);
          else
            {
              IssueAdvisory(position << ": op mapping not applied to polymorphic operator " << quoted(p.name)
                                     << " as it was declared in a module.");
            }
        }
      int nrSorts = p.sorts.length();
      Vector<Sort*> sorts(nrSorts);
      // A null entry marks a polymorphic position and stays null, so that it can match the same
      // position in the target's polymorph.
      for (int j = 0; j < nrSorts; ++j)
        sorts[j] = p.sorts[j] == nullptr ? nullptr : targetSort(target, p.sorts[j]);
      if (target->findPolymorphIndex(name, sorts) == -1)
        {
          IssueWarning(position << ": failed to find suitable polymorphic operator " << quoted(Token::name(name))
                                << " in " << quoted(static_cast<const NamedEntity*>(target))
                                << " to represent polymorphic operator " << quoted(p.name) << " from "
                                << quoted(static_cast<const NamedEntity*>(fromTheory)) << '.');
          return false;
        }
    }
  return true;
}

// The view owns both terms of each pair. Clearing the map afterwards makes a repeated call
// harmless, which matters because releasing modules can bring control back here.
void
View::deleteParsedMappings()
{
  for (auto& [name, terms] : parsedOpTermMappings)
    {
      terms.first->deepSelfDestruct();
      terms.second->deepSelfDestruct();
    }
  parsedOpTermMappings.clear();
}

// Gives up all four modules and may be entered again while it runs. Parsed terms must be gone
// before this is called.
void
View::releaseModules()
{
  // Each reference is forgotten before its module is let go of: the view
  // uses its copies, so destroying one tells the view again, and that
  // call must find nothing left to release.
  if (ImportModule* m = fromTheory)
    {
      fromTheory = nullptr;
      m->removeUser(this);
    }
  if (ImportModule* m = target)
    {
      target = nullptr;
      m->removeUser(this);
    }
  // The copies are destroyed along with whatever depends on them, while the theory and target
  // above merely lose this view as a user and may live on for others.
  for (ImportModule** copy : {&fromCopy, &targetCopy})
    {
      if (ImportModule* m = *copy)
        {
          *copy = nullptr;
          m->destroyWithDependents();
        }
    }
}

// Called when an entity this view uses is being destroyed. The view drops everything derived from
// its modules and becomes STALE, so the next evaluate() makes them anew.
void
View::entityDying(Entity* entity)
{
  // The dying module is forgotten first, so that releaseModules() does not call back into it while
  // it is being destroyed.
  for (ImportModule** held : {&fromTheory, &target, &fromCopy, &targetCopy})
    {
      if (*held != nullptr && static_cast<Entity*>(*held) == entity)
        *held = nullptr;
    }
  deleteParsedMappings();
  releaseModules();
  status = STALE;
}

// Writes the view as source text: the sort and operator mappings, then variables, then
// operator-to-term mappings.
void
View::printView(std::ostream& s) const
{
  s << "view " << static_cast<const NamedEntity*>(this) << " from " << fromExpression << " to " << targetExpression
    << " is\n";
  printRenaming(s, "  ", " .\n  ");
  // The separator goes between mappings, not after the last one, so the final stop is added here,
  // and only if there was a mapping at all.
  if (getNrSortMappings() > 0 || getNrOpMappings() > 0)
    s << " .\n";
  // Each call covers the variables first to last that share one type, so X Y : Nat comes back as
  // one vars line. Returning true lets the walk go on to the next group.
  forEachVarGroup([this, &s](int first, int last, const Type& type) {
    s << "  var" << (last > first ? "s" : "");
    for (int i = first; i <= last; ++i)
      s << ' ' << varDecls[i].varName;
    s << " : ";
    if (type.kind)
      {
        // The first sort is written ahead of the loop so that each later one can bring its own
        // comma; the token list must not be empty.
        s << '[' << type.tokens[0];
        int nrTokens = type.tokens.length();
        for (int j = 1; j < nrTokens; ++j)
          s << ',' << Token::codeToRope(type.tokens[j].getCode());
        s << ']';
      }
    else
      s << Token::codeToRope(type.tokens[0].getCode());
    s << " .\n";
    return true;
  });
  // These lines come from the parsed terms and not from the tokens as entered, and follow the
  // order of the map.
  for (const auto& [name, terms] : parsedOpTermMappings)
    s << "  op " << terms.first << " to term " << terms.second << " .\n";
  s << "endv\n";
}
