// Moving up names, types, dags, terms and contexts.
//
// The walks keep explicit stacks: a frame per node whose arguments are
// being converted, the arguments themselves on a shared stack of pending
// nodes and the converted arguments on a stack of results, so that the
// depth of the subject costs no machine stack.
#include "meta/MetaLevel.hh"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "builtins/FloatDagNode.hh"
#include "builtins/FloatTerm.hh"
#include "builtins/QuotedIdentifierDagNode.hh"
#include "builtins/QuotedIdentifierSymbol.hh"
#include "builtins/QuotedIdentifierTerm.hh"
#include "builtins/StringDagNode.hh"
#include "builtins/StringTerm.hh"
#include "core/DagNode.hh"
#include "core/RawArgumentIterator.hh"
#include "core/RawDagArgumentIterator.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/unification/FreshVariableGenerator.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "mixfix/MixfixModule.hh"
#include "smt/SMT_NumberDagNode.hh"
#include "smt/SMT_NumberTerm.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/s/S_DagNode.hh"
#include "theories/s/S_Term.hh"

namespace
{
// The qidMap key of a token code: never null, and spread over the
// address bits the map hashes.
void*
codeKey(int code)
{
  return reinterpret_cast<void*>((static_cast<std::uintptr_t>(code) + 1) << 3);
}

bool
isBracketOrComma(char c)
{
  return c != '\0' && std::strchr("()[]{},", c) != nullptr;
}

int
codeOf(const std::string& text)
{
  return Token::encode(text.c_str());
}

// The text of an iterated name.
int
iterName(int nameCode, const mpz_class& exponent)
{
  if (exponent == 1)
    return nameCode;
  std::string text = Token::name(nameCode);
  text += '^';
  text += exponent.get_str();
  return codeOf(text);
}

// An SMT number as the parser reads it back: the numerator, and for a
// number of the real sort "/" and the denominator.
int
smtNumberCode(const mpq_class& value, const Sort* rangeSort, MixfixModule* module)
{
  std::string text = value.get_num().get_str();
  if (module->getSMT_Info().getType(rangeSort) == SMT_Info::REAL)
    {
      text += '/';
      text += value.get_den().get_str();
    }
  return codeOf(text);
}

// The text of a string literal for a string value.
int
stringLiteralCode(const Rope& value)
{
  std::string text;
  Token::ropeToString(value, text);
  return codeOf(text);
}

// A frame of a walk: the node and its arguments pending[first .. end),
// of which those before `next` are up (their meta-terms are the last
// next - first results).
template<typename Node>
struct Frame
{
  Node node;
  int first;
  int next;
  int end;
};

// Appends a dag's arguments to `pending`, in the order its iterator gives
// (an argument of multiplicity m, m times).
void
appendArguments(DagNode* d, Vector<DagNode*>& pending)
{
  if (FreeDagNode::isFreeNode(d))
    {
      int arity = d->symbol()->getArity();
      DagNode* const* args = static_cast<FreeDagNode*>(d)->argumentArray();
      for (int i = 0; i < arity; ++i)
        pending.append(args[i]);
      return;
    }
  std::unique_ptr<RawDagArgumentIterator> i(d->arguments());
  for (; i != nullptr && i->valid(); i->next())
    pending.append(i->argument());
}

void
appendArguments(const Term* t, Vector<const Term*>& pending)
{
  std::unique_ptr<RawArgumentIterator> i(t->arguments());
  for (; i != nullptr && i->valid(); i->next())
    pending.append(i->argument());
}
}  // namespace

DagNode*
MetaLevel::upQid(int code, PointerMap& qidMap)
{
  void* key = codeKey(code);
  if (void* d = qidMap.getMap(key))
    return static_cast<DagNode*>(d);
  int idCode = code;
  const char* text = Token::name(code);
  if (isBracketOrComma(text[0]) && text[1] == '\0')
    {
      char escaped[] = {'`', text[0], '\0'};
      idCode = Token::encode(escaped);
    }
  DagNode* d = new QuotedIdentifierDagNode(getQidSymbol(), idCode);
  qidMap.setMap(key, d);
  return d;
}

int
MetaLevel::kindCode(const ConnectedComponent* kind)
{
  std::string text = "`[";
  int nrMaximal = kind->getNrMaximalSorts();
  for (int i = 1; i <= nrMaximal; ++i)
    {
      if (i > 1)
        text += "`,";
      text += Token::name(kind->getSort(i)->id());
    }
  text += "`]";
  return codeOf(text);
}

DagNode*
MetaLevel::upType(const Sort* sort, PointerMap& qidMap)
{
  return upQid(sort->getIndexInKind() != Sort::KIND ? sort->id() : kindCode(sort->getKind()), qidMap);
}

std::unordered_map<std::uint64_t, int> MetaLevel::typedNames;

DagNode*
MetaLevel::upTypedName(int code, char separator, const Sort* sort, PointerMap& qidMap)
{
  int typeCode = sort->getIndexInKind() != Sort::KIND ? sort->id() : kindCode(sort->getKind());
  std::uint64_t key = (static_cast<std::uint64_t>(code) << 32) | static_cast<std::uint32_t>(typeCode) |
                      (separator == ':' ? 0x80000000u : 0);
  auto [i, fresh] = typedNames.try_emplace(key, 0);
  if (fresh)
    {
      std::string text = Token::name(code);
      text += separator;
      text += Token::name(typeCode);
      i->second = codeOf(text);
    }
  return upQid(i->second, qidMap);
}

int
MetaLevel::makeIterName(const DagNode* dag)
{
  const S_DagNode* s = dynamic_cast<const S_DagNode*>(dag);
  int name = dag->symbol()->id();
  if (s == nullptr || s->isSingle())
    return name;
  mpz_class scratch;
  return iterName(name, s->getCount(scratch));
}

int
MetaLevel::makeIterName(const Term* term)
{
  const S_Term* s = dynamic_cast<const S_Term*>(term);
  return s == nullptr ? term->symbol()->id() : iterName(term->symbol()->id(), s->getCount());
}

DagNode*
MetaLevel::makeConstant(SymbolHook hook)
{
  static const Vector<DagNode*> none;
  return getSymbol(hook)->createDagNode(none);
}

DagNode*
MetaLevel::make(SymbolHook hook, DagNode* argument)
{
  static Vector<DagNode*> one(1);
  one[0] = argument;
  return getSymbol(hook)->createDagNode(one);
}

DagNode*
MetaLevel::make(SymbolHook hook, Vector<DagNode*>& arguments)
{
  return getSymbol(hook)->createDagNode(arguments);
}

DagNode*
MetaLevel::upApplication(int nameCode, int arity, Vector<DagNode*>& results, int nrArgs, PointerMap& qidMap)
{
  static Vector<DagNode*> pair(2);
  static Vector<DagNode*> args;
  int base = results.length() - nrArgs;
  DagNode* argument;
  if (arity == 1)
    argument = results[base];
  else
    {
      args.resize(nrArgs);
      for (int i = 0; i < nrArgs; ++i)
        args[i] = results[base + i];
      argument = make(SymbolHook::metaArgSymbol, args);
    }
  results.contractTo(base);
  pair[0] = upQid(nameCode, qidMap);
  pair[1] = argument;
  return make(SymbolHook::metaTermSymbol, pair);
}

DagNode*
MetaLevel::upVariableDag(DagNode* dag, PointerMap& qidMap)
{
  VariableDagNode* v = static_cast<VariableDagNode*>(dag);
  int name = variableGenerator != nullptr ? variableGenerator->makeFreshVariableName(v->getIndex() + variableBase, 0)
                                          : (v->id() & ~FLAGGED_VARIABLE);
  return upTypedName(name, ':', static_cast<VariableSymbol*>(dag->symbol())->getSort(), qidMap);
}

DagNode*
MetaLevel::upConstantDag(DagNode* dag, MixfixModule* module, PointerMap& qidMap)
{
  Symbol* s = dag->symbol();
  int kind = module->getSymbolType(s).getKind();
  if (kind == SymbolType::VARIABLE)
    return upVariableDag(dag, qidMap);
  // The sort the dag has now; one not computed yet shows its base sort and
  // is left as not computed.
  const Sort* sort;
  if (dag->getSortIndex() == Sort::SORT_UNKNOWN)
    {
      s->computeBaseSort(dag);
      sort = dag->getSort();
      dag->setSortIndex(Sort::SORT_UNKNOWN);
    }
  else
    sort = dag->getSort();
  int code;
  switch (kind)
    {
    case SymbolType::FLOAT:
      code = Token::doubleToCode(static_cast<FloatDagNode*>(dag)->getValue());
      break;
    case SymbolType::STRING:
      code = stringLiteralCode(static_cast<StringDagNode*>(dag)->getValue());
      break;
    case SymbolType::QUOTED_IDENTIFIER:
      code = Token::prefixWithQuote(static_cast<QuotedIdentifierDagNode*>(dag)->getIdIndex());
      break;
    case SymbolType::SMT_NUMBER_SYMBOL:
      sort = s->getOpDeclarations()[0].getRange();
      code = smtNumberCode(static_cast<SMT_NumberDagNode*>(dag)->getValue(), sort, module);
      break;
    default:
      code = s->id();
      break;
    }
  return upTypedName(code, '.', sort, qidMap);
}

template<typename Node, typename Leaf, typename Done>
DagNode*
MetaLevel::upWalk(Node root, MixfixModule* module, PointerMap& qidMap, Leaf leaf, Done done)
{
  if (DagNode* meta = leaf(root))
    return meta;
  Vector<Frame<Node>> stack;
  Vector<Node> pending;
  Vector<DagNode*> results;
  auto push = [&](Node n) {
    int first = pending.length();
    appendArguments(n, pending);
    stack.append({n, first, first, pending.length()});
  };
  push(root);
  for (;;)
    {
      Frame<Node>& f = stack[stack.length() - 1];
      if (f.next < f.end)
        {
          Node a = pending[f.next++];
          if (DagNode* meta = leaf(a))
            results.append(meta);
          else
            push(a);
          continue;
        }
      Node n = f.node;
      Symbol* s = n->symbol();
      int name = module->getSymbolType(s).hasFlag(SymbolType::ITER) ? makeIterName(n) : s->id();
      DagNode* meta = upApplication(name, s->getArity(), results, f.end - f.first, qidMap);
      pending.contractTo(f.first);
      stack.contractTo(stack.length() - 1);
      done(n, meta);
      if (stack.empty())
        return meta;
      results.append(meta);
    }
}

DagNode*
MetaLevel::upDagNode(DagNode* dag, MixfixModule* module, PointerMap& qidMap, PointerMap& dagMap)
{
  return upContext(dag, module, nullptr, qidMap, dagMap);
}

DagNode*
MetaLevel::upContext(DagNode* dag, MixfixModule* module, DagNode* hole, PointerMap& qidMap, PointerMap& dagMap)
{
  // A leaf or a node seen before goes up at once; any other node gets a
  // frame, and its meta-term is made once all its arguments are up. A
  // leaf's meta-term is an identifier, which qidMap shares already: leaves
  // stay out of dagMap, which then holds only the nodes with arguments.
  auto leaf = [&](DagNode* d) -> DagNode* {
    if (d == hole)
      return makeConstant(SymbolHook::holeSymbol);
    if (d->symbol()->getArity() == 0)
      return upConstantDag(d, module, qidMap);
    return static_cast<DagNode*>(dagMap.getMap(d));
  };
  return upWalk(dag, module, qidMap, leaf, [&](DagNode* d, DagNode* meta) { dagMap.setMap(d, meta); });
}

DagNode*
MetaLevel::upTermLeaf(const Term* term, MixfixModule* module, PointerMap& qidMap)
{
  Symbol* s = term->symbol();
  int kind = module->getSymbolType(s).getKind();
  if (kind == SymbolType::VARIABLE)
    {
      const VariableTerm* v = static_cast<const VariableTerm*>(term);
      return upTypedName(v->id() & ~FLAGGED_VARIABLE, ':', v->getSort(), qidMap);
    }
  const Sort* sort = MixfixModule::representativeSort(term);
  int code;
  switch (kind)
    {
    case SymbolType::FLOAT:
      code = Token::doubleToCode(static_cast<const FloatTerm*>(term)->getValue());
      break;
    case SymbolType::STRING:
      code = stringLiteralCode(static_cast<const StringTerm*>(term)->getValue());
      break;
    case SymbolType::QUOTED_IDENTIFIER:
      code = Token::prefixWithQuote(static_cast<const QuotedIdentifierTerm*>(term)->getIdIndex());
      break;
    case SymbolType::SMT_NUMBER_SYMBOL:
      sort = s->getOpDeclarations()[0].getRange();
      code = smtNumberCode(static_cast<const SMT_NumberTerm*>(term)->getValue(), sort, module);
      break;
    default:
      code = s->id();
      break;
    }
  return upTypedName(code, '.', sort, qidMap);
}

DagNode*
MetaLevel::upTerm(const Term* term, MixfixModule* module, PointerMap& qidMap)
{
  auto leaf = [&](const Term* t) { return t->symbol()->getArity() == 0 ? upTermLeaf(t, module, qidMap) : nullptr; };
  return upWalk(term, module, qidMap, leaf, [](const Term*, DagNode*) {});
}
