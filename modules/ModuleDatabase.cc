// Storing modules by name and evaluating module expressions.
#include "modules/ModuleDatabase.hh"

#include <ostream>

#include "foundation/Diagnostics.hh"
#include "modules/ModuleCache.hh"
#include "modules/ModuleExpression.hh"
#include "modules/View.hh"
#include "modules/ViewDatabase.hh"
#include "modules/VisibleModule.hh"

// Deletes the pre-modules in name-code order. The entries stay in the map while the loop runs, so
// a pre-module's destructor must not erase its own entry here: that would invalidate the iterator
// the loop is standing on.
ModuleDatabase::~ModuleDatabase()
{
  for (auto& [name, module] : moduleMap)
    delete module;
}

// Takes ownership of the module in both cases. When the name is taken, insert() leaves the old
// entry alone and answers its position, which is then used to swap in the new module without a
// second lookup.
bool
ModuleDatabase::insertModule(int name, PreModule* module)
{
  auto [i, inserted] = moduleMap.insert({name, module});
  if (inserted)
    return false;
  IssueAdvisory("redefining module " << quoted(Token::name(name)) << '.');
  PreModule* old = i->second;
  // The new module takes the old one's place before the old one goes, so
  // that modules rebuilt while it is destroyed find the new definition.
  i->second = module;
  delete old;
  return true;
}

PreModule*
ModuleDatabase::getModule(int name) const
{
  auto i = moduleMap.find(name);
  return i == moduleMap.end() ? nullptr : i->second;
}

// The pointer is compared as well as the name, because another module may hold the name by now.
// During a redefinition, for example, insertModule() has already put the new module in the entry
// when the old one is destroyed, and a lookup by name alone would forget the new one.
void
ModuleDatabase::removeModule(PreModule* module)
{
  auto i = moduleMap.find(module->id());
  if (i != moduleMap.end() && i->second == module)
    moduleMap.erase(i);
}

// Switching on a name that is already there replaces its mode; switching off ignores the mode, and
// does nothing for a name that was not set.
void
ModuleDatabase::setAutoImport(ImportModule::ImportMode mode, Token name, bool on)
{
  if (on)
    autoImports[name.getCode()] = mode;
  else
    autoImports.erase(name.getCode());
}

void
ModuleDatabase::setOmodInclude(Token name, bool on)
{
  if (on)
    omodIncludes.insert(name.getCode());
  else
    omodIncludes.erase(name.getCode());
}

void
ModuleDatabase::showNamedModules(std::ostream& s) const
{
  for (const auto& [name, module] : moduleMap)
    s << MixfixModule::moduleTypeKeyword(module->getModuleType()) << ' ' << Token::name(name) << '\n';
}

// The checks go from missing to half built to bad. A null flat signature means that the module is
// still being built further up the call chain, so the import that led here is part of a cycle.
ImportModule*
ModuleDatabase::getModuleOrIssueWarning(int name, const LineNumber& where)
{
  PreModule* preModule = getModule(name);
  if (preModule == nullptr)
    {
      IssueWarning(where << ": module " << quoted(Token::name(name)) << " does not exist.");
      return nullptr;
    }
  VisibleModule* module = preModule->getFlatSignature();
  if (module == nullptr)
    {
      IssueWarning(where << ": mutually recursive import of module " << quoted(Token::name(name)) << " ignored.");
      return nullptr;
    }
  module->deleteParser();
  if (module->isBad())
    {
      IssueWarning(where << ": unable to use module " << quoted(Token::name(name)) << " due to unpatchable errors.");
      return nullptr;
    }
  return module;
}

// Works from the inside out: the operand modules are made first, by recursion, and the cache then
// derives a module from them. A null from the operand of a renaming or instantiation is passed up
// without a further warning, since the inner call has already given one.
ImportModule*
ModuleDatabase::makeModule(const ModuleExpression* expression, ImportModule* enclosing)
{
  switch (expression->getKind())
    {
    case ModuleExpression::NAME:
      {
        Token name = expression->getToken();
        return getModuleOrIssueWarning(name.getCode(), LineNumber(name.getLineNumber()));
      }
    case ModuleExpression::SUMMATION:
      return makeSummation(expression, enclosing);
    case ModuleExpression::RENAMING:
      {
        ImportModule* module = makeModule(expression->getModule(), enclosing);
        return module == nullptr ? nullptr : moduleCache.cacheRenamedCopy(module, expression->getRenaming());
      }
    case ModuleExpression::INSTANTIATION:
      return makeInstantiation(expression, enclosing);
    }
  return nullptr;
}

// Each argument is resolved to a parameter of the enclosing module or else to a view. Both vectors
// get one slot per parameter: in M{X, V}, with X a parameter of the enclosing module and V a view,
// views becomes {null, V} and parameterArgs {code of X, 0}. The first argument that fails ends the
// evaluation.
ImportModule*
ModuleDatabase::makeInstantiation(const ModuleExpression* expression, ImportModule* enclosing)
{
  ImportModule* module = makeModule(expression->getModule(), enclosing);
  if (module == nullptr)
    return nullptr;
  const Vector<Token>& arguments = expression->getArguments();
  int nrParameters = module->getNrParameters();
  if (arguments.length() != nrParameters)
    {
      IssueWarning("wrong number of parameters in module instantiation " << quoted(expression) << "; "
                                                                         << nrParameters << " expected.");
      return nullptr;
    }
  Vector<View*> views(nrParameters);
  Vector<int> parameterArgs(nrParameters);
  bool usesParameter = false;
  bool usesTheoryView = false;
  for (int i = 0; i < nrParameters; ++i)
    {
      views[i] = nullptr;
      parameterArgs[i] = 0;
      const Token& argument = arguments[i];
      int name = argument.getCode();
      // Parameter theories are copies made for their parameter; the
      // theory they copy is what an argument must match.
      const ImportModule* required = module->getParameterTheory(i)->getBaseModule();
      // Enclosing parameters are tried before views, so a parameter hides a view of the same name.
      // Without an enclosing module, the index of -1 sends every argument to the view database.
      int index = enclosing == nullptr ? -1 : enclosing->findParameterIndex(name);
      if (index != -1)
        {
          const ImportModule* theory = enclosing->getParameterTheory(index)->getBaseModule();
          // Theories are compared by address, so two theories with the same content but different
          // modules do not match.
          if (theory != required)
            {
              IssueWarning("In argument " << i + 1 << " of module instantiation " << quoted(expression)
                                          << ", parameter " << quoted(argument) << " from enclosing module "
                                          << quoted(static_cast<const NamedEntity*>(enclosing)) << " has theory "
                                          << quoted(static_cast<const NamedEntity*>(theory)) << " whereas theory "
                                          << quoted(static_cast<const NamedEntity*>(required)) << " is required.");
              return nullptr;
            }
          parameterArgs[i] = name;
          usesParameter = true;
          continue;
        }
      View* view = viewDatabase.getView(name);
      if (view == nullptr)
        {
          IssueWarning("In argument " << i + 1 << " of module instantiation " << quoted(expression)
                                      << " could not find a parameter or view " << quoted(argument) << '.');
          return nullptr;
        }
      // The view has to be evaluated before its source theory and target are used below.
      if (!view->evaluate())
        {
          IssueWarning("unusable view " << quoted(argument) << " while evaluating module instantiation "
                                        << quoted(expression) << '.');
          return nullptr;
        }
      if (view->getFromTheory() != required)
        {
          IssueWarning("In argument " << i + 1 << " of module instantiation " << quoted(expression) << ", view "
                                      << quoted(static_cast<const NamedEntity*>(view)) << " is from theory "
                                      << quoted(static_cast<const NamedEntity*>(view->getFromTheory()))
                                      << " whereas theory " << quoted(static_cast<const NamedEntity*>(required))
                                      << " is required.");
          return nullptr;
        }
      views[i] = view;
      if ((view->getTarget()->getModuleType() & MixfixModule::THEORY) != 0)
        usesTheoryView = true;
    }
  // This can only be decided after the loop, as the two kinds of argument may come in either
  // order. Views to modules that are not theories mix freely with enclosing parameters.
  if (usesParameter && usesTheoryView)
    {
      IssueWarning("Instantiation " << quoted(expression) << " uses both a theory-view and a parameter from enclosing module "
                                    << quoted(static_cast<const NamedEntity*>(enclosing)) << '.');
      return nullptr;
    }
  return moduleCache.cacheInstantiation(module, views, parameterArgs);
}

// A summand that cannot be made is skipped after its own warning, so A + B + C with B missing
// still gives the sum of A and C. A summand with parameters, by contrast, gives up the whole
// summation. Null also comes back when no summand is left.
ImportModule*
ModuleDatabase::makeSummation(const ModuleExpression* expression, ImportModule* enclosing)
{
  Vector<ImportModule*> summands;
  for (const ModuleExpression* e : expression->getModules())
    {
      ImportModule* m = makeModule(e, enclosing);
      if (m == nullptr)
        continue;
      if (m->getNrParameters() > 0)
        {
          IssueWarning("summand module " << quoted(static_cast<const NamedEntity*>(m)) << " has parameters.");
          return nullptr;
        }
      summands.append(m);
    }
  return summands.empty() ? nullptr : moduleCache.cacheSummation(summands);
}
