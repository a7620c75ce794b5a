// Moving down names, numbers, truth values, sorts and kinds.
#include "meta/MetaLevel.hh"

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "builtins/QuotedIdentifierDagNode.hh"
#include "builtins/StringDagNode.hh"
#include "builtins/SuccSymbol.hh"
#include "core/DagNode.hh"
#include "core/RawDagArgumentIterator.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "theories/free/FreeDagNode.hh"

// Compares the top symbol by identity; the arguments are not looked at.
bool
MetaLevel::isHook(const DagNode* dag, SymbolHook hook) const
{
  return dag->symbol() == getSymbol(hook);
}

// The cast is unchecked, so the caller must already know that dag is a free node and that i is
// within its arity.
DagNode*
MetaLevel::argument(DagNode* dag, int i)
{
  return static_cast<FreeDagNode*>(dag)->getArgument(i);
}

// Empties the vector first, so one vector can be reused across calls without old arguments leaking
// in.
void
MetaLevel::argumentsOf(DagNode* dag, Vector<DagNode*>& arguments) const
{
  arguments.contractTo(0);
  // A free node holds exactly as many arguments as its symbol's arity, so they can be read
  // straight from its array without an iterator.
  if (FreeDagNode::isFreeNode(dag))
    {
      int arity = dag->symbol()->getArity();
      DagNode* const* args = static_cast<FreeDagNode*>(dag)->argumentArray();
      for (int i = 0; i < arity; ++i)
        arguments.append(args[i]);
      return;
    }
  // Flattened and multiset arguments alike, each as often as it occurs.
  std::unique_ptr<RawDagArgumentIterator> i(dag->arguments());
  // The iterator pointer can be null, in which case the vector stays empty.
  for (; i != nullptr && i->valid(); i->next())
    arguments.append(i->argument());
}

// Gives three shapes of collection one form. A dag topped by the collection symbol yields its
// arguments, the empty constant yields nothing, and any other dag is taken as a collection of one,
// yielding itself.
void
MetaLevel::collectionElements(DagNode* dag, SymbolHook empty, SymbolHook collection, Vector<DagNode*>& elements) const
{
  Symbol* s = dag->symbol();
  if (s == getSymbol(collection))
    argumentsOf(dag, elements);
  else
    {
      elements.contractTo(0);
      if (s != getSymbol(empty))
        elements.append(dag);
    }
}

bool
MetaLevel::downQid(DagNode* metaQid, int& code) const
{
  if (metaQid->symbol() != getSymbol(SymbolHook::qidSymbol))
    return false;
  code = static_cast<QuotedIdentifierDagNode*>(metaQid)->getIdIndex();
  const char* text = Token::name(code);
  // A backquote followed by exactly one special character loses the backquote: "`(" becomes "(",
  // while "`(a" is kept whole. The test on text[1] is needed because strchr also finds the
  // terminating null, so a lone backquote would otherwise match.
  if (text[0] == '`' && text[1] != '\0' && text[2] == '\0' && std::strchr("()[]{},", text[1]) != nullptr)
    code = Token::encode(text + 1);
  return true;
}

// Unlike downQid, keeps a leading backquote, so the code for "`(" is returned unchanged.
bool
MetaLevel::downOpName(DagNode* metaQid, int& code) const
{
  if (metaQid->symbol() != getSymbol(SymbolHook::qidSymbol))
    return false;
  code = static_cast<QuotedIdentifierDagNode*>(metaQid)->getIdIndex();
  return true;
}

bool
MetaLevel::downQidList(DagNode* metaList, Vector<int>& codes) const
{
  codes.contractTo(0);
  return downEach(metaList, SymbolHook::nilQidListSymbol, SymbolHook::qidListSymbol, [&](DagNode* d) {
    int code;
    if (!downQid(d, code))
      return false;
    codes.append(code);
    return true;
  });
}

namespace
{
// A natural that fits the integer, or `tooLarge` for a larger one.
bool
naturalOf(const SuccSymbol* succ, DagNode* d, int& value, int tooLarge)
{
  if (!succ->isNaturalDag(d))
    return false;
  // Too large a natural still counts as success; false is kept for dags that are not naturals, and
  // then value is left alone.
  if (!succ->naturalOfDagAsInt(d, value))
    value = tooLarge;
  return true;
}

bool
naturalOf(const SuccSymbol* succ, DagNode* d, std::int64_t& value, std::int64_t tooLarge)
{
  if (!succ->isNaturalDag(d))
    return false;
  if (!succ->naturalOfDagAsInt64(d, value))
    value = tooLarge;
  return true;
}
}  // namespace

// The unbounded constant and a natural too large for an int both become -1, which no real natural
// can equal. So 5 gives 5, and callers must read -1 as "no limit".
bool
MetaLevel::downBound(DagNode* metaNat, int& value) const
{
  if (isHook(metaNat, SymbolHook::unboundedSymbol))
    {
      value = -1;
      return true;
    }
  return naturalOf(getSuccSymbol(), metaNat, value, -1);
}

// Has no case for the unbounded constant. A natural that does not fit is clamped to INT_MAX, so
// the result is never negative on success.
bool
MetaLevel::downSaturate(DagNode* metaNat, int& value) const
{
  return naturalOf(getSuccSymbol(), metaNat, value, INT_MAX);
}

// Same rules as downBound with a wider range: 3000000000 comes back as itself here, where a 32-bit
// int would give -1.
bool
MetaLevel::downBound64(DagNode* metaNat, std::int64_t& value) const
{
  if (isHook(metaNat, SymbolHook::unboundedSymbol))
    {
      value = -1;
      return true;
    }
  return naturalOf(getSuccSymbol(), metaNat, value, -1);
}

bool
MetaLevel::downSaturate64(DagNode* metaNat, std::int64_t& value) const
{
  return naturalOf(getSuccSymbol(), metaNat, value, INT64_MAX);
}

// Stricter than the bound methods: a number too large for an int fails the whole list instead of
// being replaced.
bool
MetaLevel::downNatList(DagNode* metaList, Vector<int>& numbers) const
{
  numbers.contractTo(0);
  SuccSymbol* succ = getSuccSymbol();
  // A list has no empty form: anything else is one number.
  Vector<DagNode*> elements;
  if (isHook(metaList, SymbolHook::natListSymbol))
    argumentsOf(metaList, elements);
  else
    elements.append(metaList);
  for (DagNode* d : elements)
    {
      int n;
      // On failure, numbers still holds the entries before the bad one, so callers should use it
      // only after true.
      if (!succ->isNaturalDag(d) || !succ->naturalOfDagAsInt(d, n))
        return false;
      numbers.append(n);
    }
  return true;
}

// The string's text is encoded as a token, so metadata is passed on as an int code just as names
// are.
bool
MetaLevel::downMetadata(DagNode* metaString, int& code) const
{
  if (metaString->symbol() != getSymbol(SymbolHook::stringSymbol))
    return false;
  std::string literal;
  Token::ropeToString(static_cast<StringDagNode*>(metaString)->getValue(), literal);
  code = Token::encode(literal.c_str());
  return true;
}

// The return value tells whether the dag is a truth value at all; which one it is goes in value,
// untouched on false.
bool
MetaLevel::downBool(DagNode* metaBool, bool& value) const
{
  for (bool b : {true, false})
    {
      const Term* t = (b ? trueTerm : falseTerm).getTerm();
      // The symbols must be compared first, since compareArgumentsToDag looks only at the
      // arguments below them.
      if (t != nullptr && metaBool->symbol() == t->symbol() && t->compareArgumentsToDag(metaBool) == 0)
        {
          value = b;
          return true;
        }
    }
  return false;
}

// Reads the first declaration only, which is enough because all declarations of one operator have
// ranges in the same kind.
ConnectedComponent*
MetaLevel::kindOf(const Term* term)
{
  return term->symbol()->getOpDeclarations()[0].getRange()->getKind();
}

// Issues the advisory itself, so callers only need to pass the failure on when they get null.
Sort*
MetaLevel::findSort(int code, MixfixModule* module)
{
  Sort* sort = module->findSort(code);
  if (sort == nullptr)
    IssueAdvisory("could not find sort " << quoted(Token::name(code)) << " in meta-module " << quoted(nameOf(module)) << '.');
  return sort;
}

bool
MetaLevel::downTypeName(int code, MixfixModule* module, Sort*& sort) const
{
  int property = Token::auxProperty(code);
  if (property == Token::AUX_KIND)
    {
      Vector<int> names;
      Token::splitKind(code, names);
      ConnectedComponent* kind = nullptr;
      // Every sort named in the kind must exist and lie in one component. For a kind naming A and
      // B, A sets kind and B is checked against it.
      for (int name : names)
        {
          Sort* s = findSort(name, module);
          if (s == nullptr)
            return false;
          if (kind != nullptr && s->getKind() != kind)
            {
              IssueAdvisory("component clash in kind " << quoted(Token::name(code)) << " in meta-module "
                                                       << quoted(nameOf(module)) << '.');
              return false;
            }
          kind = s->getKind();
        }
      if (kind == nullptr)
        return false;
      // A kind is returned as the sort at its KIND index, so callers handle sorts and kinds
      // through the same Sort pointer.
      sort = kind->getSort(Sort::KIND);
      return true;
    }
  if (property != Token::AUX_SORT && property != Token::AUX_PARAMETERIZED_SORT)
    {
      IssueAdvisory("expected sort or kind, not " << quoted(Token::name(code)) << " in meta-module "
                                                  << quoted(nameOf(module)) << '.');
      return false;
    }
  sort = findSort(code, module);
  return sort != nullptr;
}

bool
MetaLevel::downType(DagNode* metaType, MixfixModule* module, Sort*& sort) const
{
  int code;
  // The order matters: code is only set once downQid succeeds.
  return downQid(metaType, code) && downTypeName(code, module, sort);
}

// Looks the whole name up as a sort without checking its token property, so a kind's name is not
// split into its sorts as in downTypeName.
bool
MetaLevel::downSimpleSort(DagNode* metaSort, MixfixModule* module, Sort*& sort) const
{
  int code;
  if (!downQid(metaSort, code))
    return false;
  sort = findSort(code, module);
  return sort != nullptr;
}

bool
MetaLevel::downSortList(DagNode* metaList, MixfixModule* module, Vector<Sort*>& sorts, bool simple) const
{
  sorts.contractTo(0);
  return downEach(metaList, SymbolHook::nilQidListSymbol, SymbolHook::qidListSymbol, [&](DagNode* d) {
    Sort* s;
    // The simple flag picks the element rule: plain sorts only, or kinds as well.
    if (!(simple ? downSimpleSort(d, module, s) : downType(d, module, s)))
      return false;
    sorts.append(s);
    return true;
  });
}

bool
MetaLevel::downTypeList(DagNode* metaList, MixfixModule* module, Vector<Sort*>& sorts) const
{
  return downSortList(metaList, module, sorts, false);
}

bool
MetaLevel::downSimpleSortList(DagNode* metaList, MixfixModule* module, Vector<Sort*>& sorts) const
{
  return downSortList(metaList, module, sorts, true);
}

// True with a null kind means any type is accepted, so callers must check the return value before
// reading null that way.
bool
MetaLevel::downComponent(DagNode* metaType, MixfixModule* module, ConnectedComponent*& kind) const
{
  if (isHook(metaType, SymbolHook::anyTypeSymbol))
    {
      kind = nullptr;
      return true;
    }
  Sort* sort;
  if (!downType(metaType, module, sort))
    return false;
  kind = sort->getKind();
  return true;
}
