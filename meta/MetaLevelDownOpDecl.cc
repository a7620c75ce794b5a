// Moving down operator declarations with their attributes, and, once the
// signature is closed, the identities and hooks they gave (fix-ups).
#include "meta/MetaLevel.hh"

#include <cstdlib>
#include <cstring>

#include "builtins/QuotedIdentifierSymbol.hh"
#include "builtins/SuccSymbol.hh"
#include "core/BinarySymbol.hh"
#include "core/DagNode.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "meta/MetaModule.hh"
#include "mixfix/PrintState.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
// The code of a word without a leading backquote.
int
withoutBackquote(int code)
{
  // For example `( becomes (, while abc keeps its code. An empty name has the terminating zero as
  // its first character and so is returned unchanged.
  const char* text = Token::name(code);
  return text[0] == '`' ? Token::encode(text + 1) : code;
}

// Whether the term lies in the kind of the declaration's sort at `position`
// (null, or no such position: it does not).
bool
inKindOf(const Term* term, const Vector<Sort*>& domainAndRange, int position)
{
  // The last entry is the range, so it is not counted: with sorts A, B and range C only positions
  // 0 and 1 exist. A null entry is a polymorphic position, which has no kind to compare.
  int nrArgs = domainAndRange.length() - 1;
  if (position >= nrArgs || domainAndRange[position] == nullptr)
    return false;
  return MetaLevel::kindOf(term) == domainAndRange[position]->getKind();
}

// A left identity must lie in the kind of the first argument, a right one in that of the second. A
// two-sided identity carries both flags and must pass both tests; a side without its flag is not
// examined.
bool
identityFits(const Term* identity, SymbolType symbolType, const Vector<Sort*>& domainAndRange)
{
  return (!symbolType.hasFlag(SymbolType::LEFT_ID) || inKindOf(identity, domainAndRange, 0)) &&
         (!symbolType.hasFlag(SymbolType::RIGHT_ID) || inKindOf(identity, domainAndRange, 1));
}

bool
sameTerm(const Term* a, const Term* b)
{
  // The top symbols are compared first, so that compareArguments is asked only about two terms
  // with the same symbol.
  return a->symbol() == b->symbol() && a->compareArguments(b) == 0;
}
}  // namespace

bool
MetaLevel::downOpDecls(DagNode* metaDecls, MetaModule* module)
{
  return downEach(metaDecls, SymbolHook::emptyOpDeclSetSymbol, SymbolHook::opDeclSetSymbol, [&](DagNode* d) { return downOpDecl(d, module); });
}

// Decodes the name and attributes first, then the types, and declares either a polymorph or an
// ordinary operator. Identities and hooks stay as meta-terms and are queued for
// fixUpComplexSymbols, because the signature they refer to is still open.
bool
MetaLevel::downOpDecl(DagNode* metaDecl, MetaModule* module)
{
  // Shared by every declaration: the domain and then the range.
  static Vector<Sort*> domainAndRange;
  int name;
  OpDeclAttributes attributes;
  // The name as the module keeps it, which is how meta-terms name the
  // operator (`, stays `, and does not become a comma).
  bool ok = isHook(metaDecl, SymbolHook::opDeclSymbol) && downOpName(argument(metaDecl, 0), name) &&
            downOpAttrSet(argument(metaDecl, 3), attributes);
  if (ok)
    {
      Token prefixName;
      prefixName.tokenize(name, LineNumber::METALEVEL);
      SymbolType type = attributes.symbolType;
      // The attributes had to come down before the types, since polyArgs decides which types are
      // to be looked up and which are only placeholders.
      if (type.hasFlag(SymbolType::POLY))
        {
          // Position 0 in polyArgs stands for the range, which then stays null. With poly (2 3 0)
          // and a first argument Bool, the list ends up as {Bool, null, null, null}.
          Sort* range = nullptr;
          ok = downPolymorphTypeList(argument(metaDecl, 1), module, attributes.polyArgs, domainAndRange) &&
               (attributes.polyArgs.contains(0) || downType(argument(metaDecl, 2), module, range));
          if (ok)
            {
              domainAndRange.append(range);
              int index = module->addPolymorph(prefixName, domainAndRange, type, attributes.strategy,
                                               attributes.frozen, attributes.prec, attributes.gather,
                                               attributes.format, attributes.metadata);
              // Queued even if there is neither identity nor hook; the fix-up accepts null for
              // both. The index here is that of the polymorph, not of a symbol, and the kind
              // passed with it tells the two apart.
              module->addComplexSymbol(MetaModule::POLYMORPH, index, attributes.identity, attributes.hooks,
                                       domainAndRange);
              return true;
            }
        }
      else
        {
          Sort* range;
          ok = downTypeList(argument(metaDecl, 1), module, domainAndRange) &&
               downType(argument(metaDecl, 2), module, range);
          if (ok)
            {
              domainAndRange.append(range);
              bool firstDeclaration;
              Symbol* symbol = module->addOpDeclaration(prefixName, domainAndRange, type, attributes.strategy,
                                                        attributes.frozen, attributes.prec, attributes.gather,
                                                        attributes.format, attributes.metadata, firstDeclaration);
              // Symbols from parameters have the lowest indices: with 5 of them, index 4 belongs
              // to a parameter and index 5 does not. The declaration has already been added to
              // that symbol, but returning false makes downModule discard the whole module.
              if (symbol->getIndexWithinModule() < module->getNrParameterSymbols())
                {
                  IssueWarning("operator declaration for operation " << quoted(prefixName)
                                                                     << " subsort overloads an operator of the same "
                                                                        "name from a parameter.");
                  return false;
                }
              if (type.getKind() == SymbolType::BUBBLE)
                {
                  int bubbleSpecIndex;
                  // The bounds and excluded words need no signature, so they are taken now. The
                  // operators of the bubble wait for fixUpBubble, which finds the spec again by
                  // the index queued here.
                  if (!downBubbleSpec(attributes.hooks, module, symbol, bubbleSpecIndex))
                    return false;
                  module->addComplexSymbol(MetaModule::BUBBLE, bubbleSpecIndex, attributes.identity, attributes.hooks);
                }
              else if (attributes.identity != nullptr || attributes.hooks != nullptr)
                {
                  module->addComplexSymbol(MetaModule::REGULAR_SYMBOL, symbol->getIndexWithinModule(),
                                           attributes.identity, attributes.hooks, domainAndRange);
                }
              return true;
            }
        }
    }
  // Reached when the term is no operator declaration, or its name, attributes or types did not
  // come down. The two failures above return directly and do not add this message.
  IssueAdvisory("bad operator declaration " << quoted(metaDecl) << " in meta-module " << quoted(nameOf(module))
                                            << '.');
  return false;
}

bool
MetaLevel::downOpAttrSet(DagNode* metaAttributes, OpDeclAttributes& attributes)
{
  return downEach(metaAttributes, SymbolHook::emptyAttrSetSymbol, SymbolHook::attrSetSymbol, [&](DagNode* d) { return downOpAttr(d, attributes); });
}

// Records one attribute in `attributes` without touching the module. An attribute that is not
// recognized, or whose argument is malformed, fails the declaration.
bool
MetaLevel::downOpAttr(DagNode* metaAttribute, OpDeclAttributes& attributes)
{
  // Attributes without an argument: each one does nothing more than set its flag.
  static const struct
  {
    SymbolHook hook;
    unsigned flag;
  } flags[] = {{SymbolHook::assocSymbol, SymbolType::ASSOC},   {SymbolHook::commSymbol, SymbolType::COMM},
               {SymbolHook::idemSymbol, SymbolType::IDEM},     {SymbolHook::iterSymbol, SymbolType::ITER},
               {SymbolHook::memoSymbol, SymbolType::MEMO},     {SymbolHook::ctorSymbol, SymbolType::CTOR},
               {SymbolHook::configSymbol, SymbolType::CONFIG}, {SymbolHook::objectSymbol, SymbolType::OBJ},
               {SymbolHook::msgSymbol, SymbolType::MSG}};
  SymbolType& type = attributes.symbolType;
  Symbol* s = metaAttribute->symbol();
  for (const auto& f : flags)
    {
      if (s == getSymbol(f.hook))
        {
          type.setFlags(f.flag);
          return true;
        }
    }
  if (s == getSymbol(SymbolHook::stratSymbol))
    {
      // The flag carries the strategy into importers and back up.
      type.setFlags(SymbolType::STRAT);
      return downNatList(argument(metaAttribute, 0), attributes.strategy);
    }
  if (s == getSymbol(SymbolHook::precSymbol))
    {
      type.setFlags(SymbolType::PREC);
      return getSuccSymbol()->naturalOfDagAsInt(argument(metaAttribute, 0), attributes.prec);
    }
  if (s == getSymbol(SymbolHook::gatherSymbol))
    {
      Vector<int> words;
      if (!downQidList(argument(metaAttribute, 0), words))
        return false;
      // Clearing first makes a second gather attribute replace the first instead of lengthening
      // it.
      attributes.gather.contractTo(0);
      for (int w : words)
        {
          const char* text = Token::name(w);
          int code;
          if (std::strcmp(text, "e") == 0)
            code = MixfixModule::GATHER_e;
          else if (std::strcmp(text, "E") == 0)
            code = MixfixModule::GATHER_E;
          else if (std::strcmp(text, "&") == 0)
            code = MixfixModule::GATHER_AMP;
          else
            {
              IssueAdvisory("bad value " << quoted(text) << " in gather attribute at metalevel.");
              return false;
            }
          attributes.gather.append(code);
        }
      type.setFlags(SymbolType::GATHER);
      return true;
    }
  if (s == getSymbol(SymbolHook::formatSymbol))
    {
      Vector<int> words;
      if (!downQidList(argument(metaAttribute, 0), words))
        return false;
      // All words are checked before any is stored, so the format and its flag are set together or
      // not at all.
      for (int w : words)
        {
          if (!checkFormatWord(Token::name(w)))
            {
              IssueAdvisory("bad value " << quoted(Token::name(w)) << " in format attribute at metalevel.");
              return false;
            }
        }
      attributes.format = words;
      type.setFlags(SymbolType::FORMAT);
      return true;
    }
  if (s == getSymbol(SymbolHook::frozenSymbol) || s == getSymbol(SymbolHook::polySymbol))
    {
      bool frozen = s == getSymbol(SymbolHook::frozenSymbol);
      Vector<int> positions;
      if (!downNatList(argument(metaAttribute, 0), positions))
        return false;
      for (int n : positions)
        {
          if (frozen)
            {
              // Frozen positions are written from 1 and stored from 0: (1 3) is kept as {0, 2},
              // and 0 is refused. Poly positions are kept as written, because there 0 means the
              // range.
              if (n < 1)
                return false;
              attributes.frozen.insert(n - 1);
            }
          else
            attributes.polyArgs.insert(n);
        }
      type.setFlags(frozen ? SymbolType::FROZEN : SymbolType::POLY);
      return true;
    }
  if (s == getSymbol(SymbolHook::metadataSymbol))
    return downMetadata(argument(metaAttribute, 0), attributes.metadata);
  if (s == getSymbol(SymbolHook::specialSymbol))
    {
      // The hooks are kept as a pointer into the meta-module, which must therefore stay alive
      // until the fix-ups are done. They are scanned at once only because the kind of symbol has
      // to be known when the operator is declared.
      attributes.hooks = argument(metaAttribute, 0);
      scanSpecialHooks(attributes.hooks, attributes);
      return true;
    }
  if (s == getSymbol(SymbolHook::idSymbol) || s == getSymbol(SymbolHook::leftIdSymbol) ||
      s == getSymbol(SymbolHook::rightIdSymbol))
    {
      // Each test leaves out the opposite one-sided attribute, so a plain id passes both and sets
      // both flags.
      if (s != getSymbol(SymbolHook::rightIdSymbol))
        type.setFlags(SymbolType::LEFT_ID);
      if (s != getSymbol(SymbolHook::leftIdSymbol))
        type.setFlags(SymbolType::RIGHT_ID);
      // Kept as a meta-term for now, since the identity may be built from operators not yet
      // declared.
      attributes.identity = argument(metaAttribute, 0);
      return true;
    }
  return false;
}

// Fills `sorts` with the domain, null standing for a polymorphic argument. The domain may be a
// list, the empty list, or a single type without a list around it.
bool
MetaLevel::downPolymorphTypeList(DagNode* metaDomain, MetaModule* module, const NatSet& polyArgs, Vector<Sort*>& sorts)
{
  sorts.contractTo(0);
  if (isHook(metaDomain, SymbolHook::qidListSymbol))
    {
      Vector<DagNode*> elements;
      argumentsOf(metaDomain, elements);
      // Counted from 1 to match polyArgs, where 0 is the range.
      int position = 1;
      for (DagNode* d : elements)
        {
          Sort* sort = nullptr;
          // At a polymorphic position the type is not even looked at, so whatever name stands
          // there need not be a sort of the module.
          if (!polyArgs.contains(position) && !downType(d, module, sort))
            return false;
          sorts.append(sort);
          ++position;
        }
    }
  else if (!isHook(metaDomain, SymbolHook::nilQidListSymbol))
    {
      Sort* sort = nullptr;
      if (!polyArgs.contains(1) && !downType(metaDomain, module, sort))
        return false;
      sorts.append(sort);
    }
  // A polymorphic position beyond the arity is an error: 3 fails for two arguments. Position 0
  // passes for a constant as well, and the empty set is tested first so that its maximum is never
  // asked for.
  return polyArgs.empty() || polyArgs.max() <= sorts.length();
}

// Takes the kind of symbol from the purpose of an id-hook, if classifySpecialName knows it; a
// result of 0 leaves the kind as it was. Other hooks, and malformed ones, are passed over without
// an error.
void
MetaLevel::scanSpecialHook(DagNode* metaHook, OpDeclAttributes& attributes)
{
  int purpose;
  if (isHook(metaHook, SymbolHook::idHookSymbol) && downQid(argument(metaHook, 0), purpose))
    {
      if (int kind = classifySpecialName(Token::name(purpose)))
        attributes.symbolType.setKind(kind);
    }
}

void
MetaLevel::scanSpecialHooks(DagNode* metaHooks, OpDeclAttributes& attributes)
{
  // A lone hook comes without the list symbol. In a list, a later hook with a known purpose
  // overrides the kind set by an earlier one.
  if (isHook(metaHooks, SymbolHook::hookListSymbol))
    {
      Vector<DagNode*> elements;
      argumentsOf(metaHooks, elements);
      for (DagNode* d : elements)
        scanSpecialHook(d, attributes);
    }
  else
    scanSpecialHook(metaHooks, attributes);
}

// Reads the part of a bubble that does not depend on operators. The hooks must form a list whose
// first element is an id-hook holding the bounds: lower, upper, left and right delimiter, each
// group optional.
bool
MetaLevel::downBubbleSpec(DagNode* metaHooks, MetaModule* module, Symbol* topSymbol, int& bubbleSpecIndex)
{
  if (metaHooks == nullptr || !isHook(metaHooks, SymbolHook::hookListSymbol))
    return false;
  Vector<DagNode*> hooks;
  argumentsOf(metaHooks, hooks);
  if (!isHook(hooks[0], SymbolHook::idHookSymbol))
    return false;
  Vector<int> bounds;
  if (!downQidList(argument(hooks[0], 1), bounds))
    return false;
  int lower = 1;
  int upper = -1;
  int left = -1;
  int right = -1;
  int nrBounds = bounds.length();
  // Words 1 5 `( `) give lower 1, upper 5 and the delimiters ( and ). Delimiters count only as a
  // pair, so with three words the third is ignored. A bound that is not a number is read by atoi
  // as 0.
  if (nrBounds >= 1)
    {
      lower = std::atoi(Token::name(bounds[0]));
      if (nrBounds >= 2)
        upper = std::atoi(Token::name(bounds[1]));
      if (nrBounds >= 4)
        {
          left = withoutBackquote(bounds[2]);
          right = withoutBackquote(bounds[3]);
        }
    }
  Vector<int> excluded;
  int nrHooks = hooks.length();
  // Hook 0 held the bounds and is done. Hooks that are not id-hooks are left to fixUpBubble.
  for (int i = 1; i < nrHooks; ++i)
    {
      DagNode* h = hooks[i];
      if (!isHook(h, SymbolHook::idHookSymbol))
        continue;
      int purpose;
      Vector<int> data;
      if (!downQid(argument(h, 0), purpose) || !downQidList(argument(h, 1), data))
        return false;
      if (std::strcmp(Token::name(purpose), "Exclude") == 0)
        {
          // A later Exclude hook replaces the words of an earlier one.
          excluded.contractTo(0);
          for (int code : data)
            excluded.append(withoutBackquote(code));
        }
    }
  bubbleSpecIndex = module->addBubbleSpec(topSymbol, lower, upper, left, right, excluded);
  return true;
}

// Empties the queue filled by downOpDecl, so it must run after closeSignature. It stops at the
// first entry that fails and leaves the rest in the queue, which is no loss as downModule then
// discards the module.
bool
MetaLevel::fixUpComplexSymbols(MetaModule* module)
{
  int kind;
  int index;
  DagNode* identity;
  DagNode* hooks;
  Vector<Sort*> domainAndRange;
  while (module->removeComplexSymbol(kind, index, identity, hooks, domainAndRange))
    {
      switch (kind)
        {
        case MetaModule::REGULAR_SYMBOL:
          {
            // The index was taken when the operator was declared, so it relies on the symbols
            // having kept their places since then.
            Symbol* symbol = module->getSymbols()[index];
            SymbolType type = module->getSymbolType(symbol);
            if (identity != nullptr && !downIdentity(identity, module, symbol, type))
              return false;
            // Only kinds from BRANCH_SYMBOL up to END_OF_KINDS take hooks. On a symbol of another
            // kind the hooks are dropped without failing the module.
            int k = type.getKind();
            if (hooks != nullptr && k >= SymbolType::BRANCH_SYMBOL && k < SymbolType::END_OF_KINDS &&
                !downHookList(hooks, module, symbol, domainAndRange))
              return false;
            break;
          }
        case MetaModule::POLYMORPH:
          {
            SymbolType type = module->getPolymorph(index).info.symbolType;
            if (identity != nullptr && !downPolymorphIdentity(identity, module, index, type))
              return false;
            int k = type.getKind();
            if (hooks != nullptr && k >= SymbolType::BRANCH_SYMBOL && k < SymbolType::END_OF_KINDS &&
                !downPolymorphHookList(hooks, module, index))
              return false;
            break;
          }
        case MetaModule::BUBBLE:
          // The index is that of the bubble spec, and only the hooks are used here; an identity
          // given for a bubble is not brought down.
          if (!fixUpBubble(hooks, module, index))
            return false;
          break;
        }
    }
  return true;
}

// Owns the new identity term until it is handed to the symbol: every other way out destroys it.
bool
MetaLevel::downIdentity(DagNode* metaIdentity, MetaModule* module, Symbol* symbol, SymbolType symbolType)
{
  Term* identity = downTerm(metaIdentity, module);
  if (identity == nullptr)
    return false;
  BinarySymbol* binary = dynamic_cast<BinarySymbol*>(symbol);
  // Only a binary symbol can have an identity. The cast is tested first, and the sorts are
  // compared by kind with those of the first declaration.
  if (binary == nullptr ||
      !identityFits(identity, symbolType, symbol->getOpDeclarations()[0].getDomainAndRange()))
    {
      identity->deepSelfDestruct();
      return false;
    }
  // Several declarations can share one symbol, and each may repeat the identity. The first one
  // sets it; a later one must be the same term, so nil after nil passes and 0 after nil fails.
  if (Term* old = binary->getIdentity())
    {
      bool same = sameTerm(old, identity);
      identity->deepSelfDestruct();
      return same;
    }
  binary->setIdentity(identity);
  return true;
}

bool
MetaLevel::downPolymorphIdentity(DagNode* metaIdentity, MetaModule* module, int polymorphIndex, SymbolType symbolType)
{
  Term* identity = downTerm(metaIdentity, module);
  if (identity == nullptr)
    return false;
  const MixfixModule::Polymorph& p = module->getPolymorph(polymorphIndex);
  // Polymorphic positions hold null sorts, which inKindOf rejects, so an identity is accepted only
  // on a side whose argument has a fixed type.
  if (!identityFits(identity, symbolType, p.sorts))
    {
      identity->deepSelfDestruct();
      return false;
    }
  if (p.identity != nullptr)
    {
      bool same = sameTerm(p.identity, identity);
      identity->deepSelfDestruct();
      return same;
    }
  module->setPolymorphIdentity(polymorphIndex, identity);
  return true;
}

bool
MetaLevel::downHookList(DagNode* metaHooks, MetaModule* module, Symbol* symbol, const Vector<Sort*>& domainAndRange)
{
  return downEach(metaHooks, SymbolHook::hookListSymbol,
                  [&](DagNode* d) { return downHook(d, module, symbol, domainAndRange); });
}

// Attaches one hook to a finished symbol. The hook is an id-hook with words, a term-hook with a
// term, or an op-hook with an operator, and the symbol itself decides through its result whether
// it accepts the purpose.
bool
MetaLevel::downHook(DagNode* metaHook, MetaModule* module, Symbol* symbol, const Vector<Sort*>& domainAndRange)
{
  int purpose;
  if (isHook(metaHook, SymbolHook::idHookSymbol))
    {
      Vector<int> data;
      if (!downQid(argument(metaHook, 0), purpose) || !downQidList(argument(metaHook, 1), data))
        return false;
      Vector<const char*> texts;
      for (int d : data)
        texts.append(Token::name(d));
      // A quoted-identifier role belongs to the declaration that carries
      // it, whatever order the fix-ups come in.
      if (auto* q = dynamic_cast<QuotedIdentifierSymbol*>(symbol))
        return q->attachIdHook(Token::name(purpose), texts, domainAndRange[domainAndRange.length() - 1]);
      return symbol->attachIdHook(Token::name(purpose), texts);
    }
  if (isHook(metaHook, SymbolHook::termHookSymbol))
    {
      if (!downQid(argument(metaHook, 0), purpose))
        return false;
      Term* term = downTerm(argument(metaHook, 1), module);
      return term != nullptr && symbol->attachTermHook(Token::name(purpose), term);
    }
  Symbol* op;
  return isHook(metaHook, SymbolHook::opHookSymbol) && downOpHook(metaHook, module, purpose, op) &&
         symbol->attachOpHook(Token::name(purpose), op);
}

bool
MetaLevel::downPolymorphHookList(DagNode* metaHooks, MetaModule* module, int polymorphIndex)
{
  return downEach(metaHooks, SymbolHook::hookListSymbol,
                  [&](DagNode* d) { return downPolymorphHook(d, module, polymorphIndex); });
}

// Unlike downHook, this stores the hook with the polymorph instead of attaching it to a symbol.
// The purpose and the words therefore stay codes and are not turned into text.
bool
MetaLevel::downPolymorphHook(DagNode* metaHook, MetaModule* module, int polymorphIndex)
{
  int purpose;
  if (isHook(metaHook, SymbolHook::idHookSymbol))
    {
      Vector<int> data;
      if (!downQid(argument(metaHook, 0), purpose) || !downQidList(argument(metaHook, 1), data))
        return false;
      module->addIdHookToPolymorph(polymorphIndex, purpose, data);
      return true;
    }
  if (isHook(metaHook, SymbolHook::termHookSymbol))
    {
      if (!downQid(argument(metaHook, 0), purpose))
        return false;
      Term* term = downTerm(argument(metaHook, 1), module);
      if (term == nullptr)
        return false;
      module->addTermHookToPolymorph(polymorphIndex, purpose, term);
      return true;
    }
  Symbol* op;
  if (!isHook(metaHook, SymbolHook::opHookSymbol) || !downOpHook(metaHook, module, purpose, op))
    return false;
  module->addOpHookToPolymorph(polymorphIndex, purpose, op);
  return true;
}

// Resolves an op-hook, whose arguments are the purpose, operator name, domain and range. It finds
// only operators the module already has, and `op` is usable only when true is returned.
bool
MetaLevel::downOpHook(DagNode* metaHook, MetaModule* module, int& purpose, Symbol*& op)
{
  int name;
  Vector<Sort*> domain;
  Sort* range;
  if (!downQid(argument(metaHook, 0), purpose) || !downOpName(argument(metaHook, 1), name) ||
      !downSimpleSortList(argument(metaHook, 2), module, domain) ||
      !downSimpleSort(argument(metaHook, 3), module, range))
    return false;
  // The search goes by kinds, not sorts, so the hook may name any sort of the right kind and need
  // not repeat the declaration exactly.
  Vector<ConnectedComponent*> kinds;
  for (Sort* s : domain)
    kinds.append(s->getKind());
  op = module->findSymbol(name, kinds, range->getKind());
  if (op == nullptr)
    {
      IssueAdvisory("couldn't find an operator " << quoted(Token::name(name))
                                                 << " which was mentioned in an op-hook in meta-module "
                                                 << quoted(nameOf(module)) << '.');
      return false;
    }
  return true;
}

// Completes a spec made by downBubbleSpec with the operators its op-hooks name. An operator that
// cannot be found fails the module, whereas an unknown role only draws an advisory.
bool
MetaLevel::fixUpBubble(DagNode* metaHooks, MetaModule* module, int bubbleSpecIndex)
{
  if (metaHooks == nullptr || !isHook(metaHooks, SymbolHook::hookListSymbol))
    return false;
  Symbol* qid = nullptr;
  Symbol* nilQidList = nullptr;
  Symbol* qidList = nullptr;
  Vector<DagNode*> hooks;
  argumentsOf(metaHooks, hooks);
  for (DagNode* h : hooks)
    {
      // The id-hooks were read by downBubbleSpec when the operator was declared.
      if (!isHook(h, SymbolHook::opHookSymbol))
        continue;
      int purpose;
      Symbol* op;
      if (!downOpHook(h, module, purpose, op))
        return false;
      const char* role = Token::name(purpose);
      if (std::strcmp(role, "qidSymbol") == 0)
        qid = op;
      else if (std::strcmp(role, "nilQidListSymbol") == 0)
        nilQidList = op;
      else if (std::strcmp(role, "qidListSymbol") == 0)
        qidList = op;
      else
        {
          IssueAdvisory("bad bubble op-hook " << quoted(role) << " in meta-module " << quoted(nameOf(module))
                                              << '.');
        }
    }
  // A role that no hook filled is passed on as null.
  module->fixUpBubbleSpec(bubbleSpecIndex, qid, nilQidList, qidList);
  return true;
}
