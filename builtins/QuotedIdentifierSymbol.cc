// Quoted identifiers: their sorts by shape and their hooks.
#include "builtins/QuotedIdentifierSymbol.hh"

#include <cstring>

#include "builtins/QuotedIdentifierDagNode.hh"
#include "builtins/QuotedIdentifierTerm.hh"
#include "core/sorts/Sort.hh"
#include "core/SymbolMap.hh"
#include "foundation/Token.hh"

// The order must match enum Role, because one index serves both roleNames and roleSorts: index 2
// is "sortQid" here and SORT_QID there.
const char* const QuotedIdentifierSymbol::roleNames[NR_ROLES] = {"constantQid", "variableQid", "sortQid", "kindQid"};

QuotedIdentifierSymbol::QuotedIdentifierSymbol(int id)
  : NA_Symbol(id),
    roleSorts{nullptr, nullptr, nullptr, nullptr},
    baseSort(nullptr),
    nrIdHooks(0)
{
}

Sort*
QuotedIdentifierSymbol::sortOf(int idCode) const
{
  // A null role covers two cases alike: a text of no special shape, and a shape for which no hook
  // named a sort. Both end at the base sort. computeBaseSort and fillInSortInfo dereference the
  // result, so compileOpDeclarations must have set baseSort from at least one declaration before
  // they meet such an identifier.
  Sort* role = nullptr;
  switch (Token::auxProperty(idCode))
    {
    case Token::AUX_VARIABLE:
      role = roleSorts[VARIABLE_QID];
      break;
    case Token::AUX_CONSTANT:
      role = roleSorts[CONSTANT_QID];
      break;
    case Token::AUX_KIND:
      role = roleSorts[KIND_QID];
      break;
    case Token::AUX_SORT:
    case Token::AUX_PARAMETERIZED_SORT:
      role = roleSorts[SORT_QID];
      break;
    default:
      break;
    }
  return role != nullptr ? role : baseSort;
}

void
QuotedIdentifierSymbol::computeBaseSort(DagNode* subject)
{
  subject->setSortIndex(sortOf(static_cast<QuotedIdentifierDagNode*>(subject)->getIdIndex())->getIndexInKind());
}

void
QuotedIdentifierSymbol::fillInSortInfo(Term* subject)
{
  Sort* s = sortOf(static_cast<QuotedIdentifierTerm*>(subject)->getIdIndex());
  subject->setSortInfo(s->getKind(), s->getIndexInKind());
}

Term*
QuotedIdentifierSymbol::dagToTerm(DagNode* dagNode)
{
  return new QuotedIdentifierTerm(this, static_cast<QuotedIdentifierDagNode*>(dagNode)->getIdIndex());
}

void
QuotedIdentifierSymbol::compileOpDeclarations()
{
  // The sort of a constant is its value's, so the declarations make no
  // sort diagram (which would warn that they have no least sort).
  compileKinds();
  for (const OpDeclaration& d : getOpDeclarations())
    {
      Sort* range = d.getRange();
      // Ranges with indices 3, 1 and 2 leave the one with index 1. On equal indices the earlier
      // declaration stays.
      if (baseSort == nullptr || range->getIndexInKind() < baseSort->getIndexInKind())
        baseSort = range;
    }
}

bool
QuotedIdentifierSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "QuotedIdentifierSymbol") != 0)
    return NA_Symbol::attachIdHook(purpose, data);
  const Vector<OpDeclaration>& declarations = getOpDeclarations();
  int rank = nrIdHooks;
  int nrDeclarations = declarations.length();
  // Hooks beyond the last declaration share its range: with two declarations, ranks 0, 1 and 2
  // pick declarations 0, 1 and 1. Without declarations the range is null, which the overload below
  // refuses only if the hook has a word.
  Sort* range = nrDeclarations == 0 ? nullptr : declarations[rank < nrDeclarations ? rank : nrDeclarations - 1].getRange();
  return attachIdHook(purpose, data, range);
}

bool
QuotedIdentifierSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data, Sort* range)
{
  if (std::strcmp(purpose, "QuotedIdentifierSymbol") != 0)
    return NA_Symbol::attachIdHook(purpose, data);
  // Hooks without a word are counted too, because each uses up a rank. If the first hook is empty
  // and the second says "sortQid", the second declaration's range becomes the sort role.
  ++nrIdHooks;
  if (data.empty())
    return true;
  if (data.length() != 1 || range == nullptr)
    return false;
  for (int r = 0; r < NR_ROLES; ++r)
    {
      if (std::strcmp(data[0], roleNames[r]) == 0)
        {
          // A later hook with the same word replaces the earlier sort.
          roleSorts[r] = range;
          return true;
        }
    }
  return false;
}

const char*
QuotedIdentifierSymbol::roleOf(const Sort* range) const
{
  for (int r = 0; r < NR_ROLES; ++r)
    {
      // If one sort has several roles, the first in enum order is reported.
      if (roleSorts[r] == range)
        return roleNames[r];
    }
  return nullptr;
}

void
QuotedIdentifierSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (QuotedIdentifierSymbol* o = dynamic_cast<QuotedIdentifierSymbol*>(original))
    {
      // The copy's first declarations are the original's; its own come
      // after them.
      if (nrIdHooks < o->nrIdHooks)
        nrIdHooks = o->nrIdHooks;
      // A role sort is the range of one of the original's declarations;
      // the copy's declaration of the same rank has its image.
      const Vector<OpDeclaration>& from = o->getOpDeclarations();
      const Vector<OpDeclaration>& to = getOpDeclarations();
      for (int r = 0; r < NR_ROLES; ++r)
        {
          // A role already named on this symbol wins over the original's.
          if (roleSorts[r] != nullptr || o->roleSorts[r] == nullptr)
            continue;
          // Ranks are compared only as far as both symbols have declarations, so neither vector is
          // read past its end.
          int nrDeclarations = from.length() < to.length() ? from.length() : to.length();
          for (int i = 0; i < nrDeclarations; ++i)
            {
              // Sorts of the original cannot be used directly, so the rank carries the role over:
              // if it is the range of from[1], the copy takes the range of to[1]. The first
              // matching rank decides, and without a match the role stays unset.
              if (from[i].getRange() == o->roleSorts[r])
                {
                  roleSorts[r] = to[i].getRange();
                  break;
                }
            }
        }
    }
  NA_Symbol::copyHooks(original, map);
}

bool
QuotedIdentifierSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("QuotedIdentifierSymbol");
  Vector<const char*> words;
  const Vector<OpDeclaration>& declarations = getOpDeclarations();
  if (!declarations.empty())
    {
      Sort* first = declarations[0].getRange();
      for (int r = 0; r < NR_ROLES; ++r)
        {
          // Only the first declaration's role is listed here. If it has none, words stays empty, a
          // form that attachIdHook accepts as a hook naming no role.
          if (roleSorts[r] == first)
            {
              words.append(roleNames[r]);
              break;
            }
        }
    }
  data.append(words);
  NA_Symbol::listIdHooks(purposes, data);
  return true;
}

bool
QuotedIdentifierSymbol::isConstructor(DagNode* /* subject */)
{
  return true;
}

// The sort of a dag is its value's, never one for them all.
void
QuotedIdentifierSymbol::finalizeSortInfo()
{
  NA_Symbol::finalizeSortInfo();
  sortsFromValues();
}
