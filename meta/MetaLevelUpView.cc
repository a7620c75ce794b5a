// Moving up module expressions, renamings and views.
#include "meta/MetaLevel.hh"

#include <string>

#include "core/DagNode.hh"
#include "core/Module.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "modules/ModuleExpression.hh"
#include "modules/Renaming.hh"
#include "modules/View.hh"

// Lifts views, renamings and module expressions into meta-level dags. upView is the widest entry:
// it lifts the view's two module expressions, then its sort mappings and its operator mappings.
// upModuleExpression calls itself on nested expressions and hands a renaming to upRenaming, which
// shares upRenamingType with the operator mappings of views. Arguments are built before the node
// that holds them, and the caller's qidMap is handed down through the recursion to upQid.
DagNode*
MetaLevel::upInstantiationArguments(const Vector<Token>& arguments, PointerMap& qidMap)
{
  Vector<DagNode*> names(0, arguments.length());
  for (const Token& t : arguments)
    names.append(upQid(t.getCode(), qidMap));
  return upNonEmptyCollection(names, SymbolHook::metaArgSymbol);
}

// Follows the structure of the expression, one call per nested expression. A renaming applied to
// the sum of A and B enters RENAMING, then SUMMATION, then NAME twice, and comes back as a
// renamingSymbol node whose first argument is the collected sum. A kind without a case here gives
// null.
DagNode*
MetaLevel::upModuleExpression(const ModuleExpression* expression, PointerMap& qidMap)
{
  // Expressions are as deep as the user wrote them.
  Vector<DagNode*> args(2);
  switch (expression->getKind())
    {
    case ModuleExpression::NAME:
      return upQid(expression->getToken().getCode(), qidMap);
    case ModuleExpression::SUMMATION:
      {
        Vector<DagNode*> summands;
        for (const ModuleExpression* m : expression->getModules())
          summands.append(upModuleExpression(m, qidMap));
        return upNonEmptyCollection(summands, SymbolHook::sumSymbol);
      }
    case ModuleExpression::RENAMING:
      args[0] = upModuleExpression(expression->getModule(), qidMap);
      args[1] = upRenaming(expression->getRenaming(), qidMap);
      return make(SymbolHook::renamingSymbol, args);
    case ModuleExpression::INSTANTIATION:
      args[0] = upModuleExpression(expression->getModule(), qidMap);
      args[1] = upInstantiationArguments(expression->getArguments(), qidMap);
      return make(SymbolHook::instantiationSymbol, args);
    }
  return nullptr;
}

// Lifts one domain or range position of an operator's type, held as a set of sort name codes. The
// set iterates by ascending code, so the order of names in the text follows their codes and not
// the alphabet.
DagNode*
MetaLevel::upRenamingType(const std::set<int>& type, PointerMap& qidMap)
{
  // A single sort stays a plain name; the bracketed form is for the other sizes.
  if (type.size() == 1)
    return upQid(*type.begin(), qidMap);
  // With codes 7 for Nat and 9 for Bool the text grows to `[Nat`,Bool`]. The backquotes keep
  // brackets and commas inside one identifier, which is then encoded as a single token.
  std::string text = "`[";
  // Empty for the first name only, so that no comma follows the opening bracket.
  const char* separator = "";
  for (int name : type)
    {
      text += separator;
      text += Token::name(name);
      separator = "`,";
    }
  text += "`]";
  return upQid(Token::encode(text.c_str()), qidMap);
}

DagNode*
MetaLevel::upRenamingAttributes(const Renaming* renaming, int index, PointerMap& qidMap)
{
  Vector<DagNode*> attributes;
  // A negative precedence means that none was given, while 0 is a real value and is lifted. The
  // sign test also has to come before the cast to unsigned, which would turn -1 into a huge
  // number.
  if (renaming->getPrec(index) >= 0)
    attributes.append(make(SymbolHook::precSymbol, upNat(static_cast<std::uint64_t>(renaming->getPrec(index)))));
  if (!renaming->getGather(index).empty())
    attributes.append(upGather(renaming->getGather(index), qidMap));
  if (!renaming->getFormat(index).empty())
    attributes.append(upFormat(renaming->getFormat(index), qidMap));
  // With no attribute given, the empty set symbol stands in, so the operator renaming still gets
  // its last argument.
  return upCollection(attributes, SymbolHook::emptyAttrSetSymbol, SymbolHook::attrSetSymbol);
}

DagNode*
MetaLevel::upRenaming(const Renaming* renaming, PointerMap& qidMap)
{
  Vector<DagNode*> items;
  Vector<DagNode*> pair(2);
  int nrSortMappings = renaming->getNrSortMappings();
  for (int i = 0; i < nrSortMappings; ++i)
    {
      pair[0] = upQid(renaming->getSortFrom(i), qidMap);
      pair[1] = upQid(renaming->getSortTo(i), qidMap);
      items.append(make(SymbolHook::sortRenamingSymbol, pair));
    }
  int nrLabelMappings = renaming->getNrLabelMappings();
  for (int i = 0; i < nrLabelMappings; ++i)
    {
      pair[0] = upQid(renaming->getLabelFrom(i), qidMap);
      pair[1] = upQid(renaming->getLabelTo(i), qidMap);
      items.append(make(SymbolHook::labelRenamingSymbol, pair));
    }
  int nrOpMappings = renaming->getNrOpMappings();
  for (int i = 0; i < nrOpMappings; ++i)
    {
      // The types are the domain followed by the range, so 3 types mean two arguments and a range,
      // 1 means a constant, and 0 means that the renaming names no type.
      int nrTypes = renaming->getNrTypes(i);
      // Made afresh for each operator because its length varies: from, to and attributes make 3
      // arguments, and a domain list and a range between them make 5.
      Vector<DagNode*> args;
      args.append(upQid(renaming->getOpFrom(i), qidMap));
      if (nrTypes > 0)
        {
          Vector<DagNode*> domain;
          // Stops before the last type, which is the range. For a constant the loop does not run
          // and the domain becomes the nil list.
          for (int j = 0; j < nrTypes - 1; ++j)
            domain.append(upRenamingType(renaming->getTypeSorts(i, j), qidMap));
          args.append(upCollection(domain, SymbolHook::nilQidListSymbol, SymbolHook::qidListSymbol));
          args.append(upRenamingType(renaming->getTypeSorts(i, nrTypes - 1), qidMap));
        }
      args.append(upQid(renaming->getOpTo(i), qidMap));
      args.append(upRenamingAttributes(renaming, i, qidMap));
      // The symbol has to agree with the number of arguments gathered above: opRenamingSymbol2
      // takes the 5 and opRenamingSymbol the 3.
      items.append(make(nrTypes > 0 ? SymbolHook::opRenamingSymbol2 : SymbolHook::opRenamingSymbol, args));
    }
  return upNonEmptyCollection(items, SymbolHook::renamingSetSymbol);
}

DagNode*
MetaLevel::upSortMappings(const View* view, PointerMap& qidMap)
{
  Vector<DagNode*> mappings;
  Vector<DagNode*> pair(2);
  int nrSortMappings = view->getNrSortMappings();
  for (int i = 0; i < nrSortMappings; ++i)
    {
      pair[0] = upQid(view->getSortFrom(i), qidMap);
      pair[1] = upQid(view->getSortTo(i), qidMap);
      mappings.append(make(SymbolHook::sortMappingSymbol, pair));
    }
  return upCollection(mappings, SymbolHook::emptySortMappingSetSymbol, SymbolHook::sortMappingSetSymbol);
}

DagNode*
MetaLevel::upOpMappings(View* view, PointerMap& qidMap)
{
  Vector<DagNode*> mappings;
  int nrOpMappings = view->getNrOpMappings();
  for (int i = 0; i < nrOpMappings; ++i)
    {
      // Counted as in upRenaming, with the range last. Without attributes the mapping has 2
      // arguments, or 4 when types are given.
      int nrTypes = view->getNrTypes(i);
      Vector<DagNode*> args;
      args.append(upQid(view->getOpFrom(i), qidMap));
      if (nrTypes > 0)
        {
          Vector<DagNode*> domain;
          for (int j = 0; j < nrTypes - 1; ++j)
            domain.append(upRenamingType(view->getTypeSorts(i, j), qidMap));
          args.append(upCollection(domain, SymbolHook::nilQidListSymbol, SymbolHook::qidListSymbol));
          args.append(upRenamingType(view->getTypeSorts(i, nrTypes - 1), qidMap));
        }
      args.append(upQid(view->getOpTo(i), qidMap));
      mappings.append(make(nrTypes > 0 ? SymbolHook::opSpecificMappingSymbol : SymbolHook::opMappingSymbol, args));
    }
  Vector<DagNode*> pair(2);
  for (const auto& [name, terms] : view->getParsedOpTermMappings())
    {
      // Each side is lifted in the module that owns its own top symbol, since the two terms of a
      // mapping need not belong to the same module. The cast is unchecked and relies on that
      // module being a MixfixModule.
      pair[0] = upTerm(terms.first, static_cast<MixfixModule*>(terms.first->symbol()->getModule()), qidMap);
      pair[1] = upTerm(terms.second, static_cast<MixfixModule*>(terms.second->symbol()->getModule()), qidMap);
      mappings.append(make(SymbolHook::opTermMappingSymbol, pair));
    }
  return upCollection(mappings, SymbolHook::emptyOpMappingSetSymbol, SymbolHook::opMappingSetSymbol);
}

DagNode*
MetaLevel::upView(View* view, PointerMap& qidMap)
{
  // The positions are the argument order of viewSymbol: name, source, target, sort mappings,
  // operator mappings.
  Vector<DagNode*> args(5);
  args[0] = upQid(view->id(), qidMap);
  args[1] = upModuleExpression(view->getFromExpression(), qidMap);
  args[2] = upModuleExpression(view->getTargetExpression(), qidMap);
  args[3] = upSortMappings(view, qidMap);
  args[4] = upOpMappings(view, qidMap);
  return make(SymbolHook::viewSymbol, args);
}
