// MixfixModule: the symbols a module makes for itself on demand, after its
// signature is closed (variables, sort tests, internal tuple symbols), and
// two small term and dag builders over them.
//
// Each is made at most once per key and joins the module as a late symbol,
// its SymbolInfo appended just before so that the two indices agree.
#include "mixfix/MixfixModule.hh"

#include <string>

#include "core/sorts/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/sorts/Sort.hh"
#include "core/Term.hh"
#include "core/variable/VariableSymbol.hh"
#include "foundation/Assert.hh"
#include "mixfix/SymbolFactory.hh"
#include "theories/free/FreeSymbol.hh"

namespace
{
// A SymbolInfo with nothing but a kind code.
MixfixModule::SymbolInfo
plainInfo(int kind)
{
  MixfixModule::SymbolInfo info;
  info.prec = 0;
  info.symbolType.setKind(kind);
  return info;
}

// Grows the table as needed; callers take a null entry to mean that no symbol has been made yet.
// The reference holds only until the table grows again.
template<typename T>
T*&
slot(Vector<T*>& table, int index)
{
  if (index >= table.length())
    table.expandTo(index + 1);
  return table[index];
}
}

VariableSymbol*
MixfixModule::instantiateVariable(Sort* sort)
{
  VariableSymbol*& entry = slot(variablesBySort, sort->getIndexWithinModule());
  if (entry != nullptr)
    return entry;
  VariableSymbol* v = new VariableSymbol(sort->id());
  Vector<Sort*> sorts(1);
  sorts[0] = sort;
  v->addOpDeclaration(sorts, true);
  symbolInfoTable.append(plainInfo(SymbolType::VARIABLE));
  insertLateSymbol(v);
  QUIVE_ASSERT(symbolInfoTable.length() == getSymbols().length());
  // Indexes the table afresh, so the store does not rely on the earlier reference surviving the
  // insertion.
  variablesBySort[sort->getIndexWithinModule()] = v;
  return v;
}

// Gives null if there is no sort test class or a truth constant is not set. The slot then stays
// null, so a later call tries again.
Symbol*
MixfixModule::instantiateSortTest(Sort* sort, bool eager)
{
  Vector<Symbol*>& table = eager ? eagerSortTestsBySort : lazySortTestsBySort;
  int index = sort->getIndexWithinModule();
  if (Symbol* s = slot(table, index))
    return s;
  const SymbolClass* c = SymbolFactory::findKind(SymbolType::SORT_TEST);
  if (c == nullptr || systemTrue == nullptr || systemFalse == nullptr)
    return nullptr;
  // For a sort named Nat the name is _::`Nat when eager and _:::`Nat when lazy, which keeps the
  // two tests of one sort apart.
  std::string name(eager ? "_::`" : "_:::`");
  name += Token::name(sort->id());
  int nameCode = Token::encode(name.c_str());
  static const Vector<int> noStrategy;
  Symbol* test = c->create({.symbolClass = *c,
                            .nameCode = nameCode,
                            .nrArgs = 1,
                            .strategy = noStrategy,
                            .memoFlag = false,
                            .axioms = 0,
                            .testedSort = sort,
                            .trueSymbol = systemTrue,
                            .falseSymbol = systemFalse,
                            .eager = eager});
  Vector<Sort*> sorts(2);
  // The argument is declared at the kind level, so the test can be applied to terms of the kind
  // that lie outside the tested sort.
  sorts[0] = sort->getKind()->getSort(Sort::KIND);
  sorts[1] = truthSort;
  test->addOpDeclaration(sorts, false);

  SymbolInfo info = plainInfo(SymbolType::SORT_TEST);
  info.symbolClass = c;
  Token::splitMixfixName(nameCode, info.syntaxTokens);
  // One gather entry for the single argument, which stands at the left end of the name.
  info.gather.append(ANY);
  info.internalFlags = BARE_LEFT;
  symbolInfoTable.append(info);
  insertLateSymbol(test);
  QUIVE_ASSERT(symbolInfoTable.length() == getSymbols().length());
  table[index] = test;
  return test;
}

Symbol*
MixfixModule::instantiateTupleSymbol(const Vector<ConnectedComponent*>& domain, ConnectedComponent* range)
{
  // The key is the domain's kind indices followed by the range's: kinds 2 and 5 with range 2 give
  // 2, 5, 2. Its length also fixes the arity, so tuples of different sizes cannot share a symbol.
  std::vector<int> key;
  for (const ConnectedComponent* k : domain)
    key.push_back(k->getIndexWithinModule());
  key.push_back(range->getIndexWithinModule());
  auto i = tupleSymbolByKinds.find(key);
  if (i != tupleSymbolByKinds.end())
    return i->second;

  int nrArgs = domain.length();
  Symbol* tuple = FreeSymbol::createSymbol(Token::encode("tuple[internal]"), nrArgs, Vector<int>(), false);
  tupleSymbolByKinds.emplace(key, tuple);
  Vector<Sort*> sorts(nrArgs + 1);
  for (int j = 0; j < nrArgs; ++j)
    sorts[j] = domain[j]->getSort(Sort::KIND);
  sorts[nrArgs] = range->getSort(Sort::KIND);
  tuple->addOpDeclaration(sorts, true);
  symbolInfoTable.append(plainInfo(SymbolType::INTERNAL_TUPLE));
  insertLateSymbol(tuple);
  QUIVE_ASSERT(symbolInfoTable.length() == getSymbols().length());
  return tuple;
}

// Turns the equations into one dag, a pair of left and right sides. It consumes the terms: each is
// destroyed after conversion and its place in lhs or rhs set to null. There must be at least one
// equation, and a right side for each left.
DagNode*
MixfixModule::makeUnificationProblemDag(Vector<Term*>& lhs, Vector<Term*>& rhs)
{
  int nrEquations = lhs.length();
  Vector<ConnectedComponent*> kinds(nrEquations);
  Vector<DagNode*> lhsDags(nrEquations);
  Vector<DagNode*> rhsDags(nrEquations);
  for (int i = 0; i < nrEquations; ++i)
    {
      // Must be read before the inner loop, which destroys the left term.
      kinds[i] = lhs[i]->symbol()->getOpDeclarations()[0].getRange()->getKind();
      for (int side = 0; side < 2; ++side)
        {
          // A reference into the caller's vector, so the term that normalize returns, and later
          // the null, are written back there.
          Term*& t = side == 0 ? lhs[i] : rhs[i];
          bool changed;
          t = t->normalize(true, changed);
          (side == 0 ? lhsDags : rhsDags)[i] = t->termToDag(false);
          t->deepSelfDestruct();
          t = nullptr;
        }
    }
  Vector<DagNode*> pair(2);
  // A single equation is paired directly. With several, each side is first wrapped in a tuple
  // whose range is the first equation's kind: for kinds 4 and 7 the inner tuple is 4, 7 to 4 and
  // the outer pair 4, 4 to 4. If both kinds were 4, the two would be the same symbol.
  if (nrEquations == 1)
    {
      pair[0] = lhsDags[0];
      pair[1] = rhsDags[0];
    }
  else
    {
      Symbol* tuple = instantiateTupleSymbol(kinds, kinds[0]);
      pair[0] = tuple->createDagNode(lhsDags);
      pair[1] = tuple->createDagNode(rhsDags);
    }
  Vector<ConnectedComponent*> pairKinds(2);
  pairKinds[0] = kinds[0];
  pairKinds[1] = kinds[0];
  return instantiateTupleSymbol(pairKinds, kinds[0])->createDagNode(pair);
}

// Builds a new term from the constant with no arguments; systemTrue must be set by then.
Term*
MixfixModule::makeTrueTerm()
{
  return systemTrue->createTerm(Vector<Term*>());
}
