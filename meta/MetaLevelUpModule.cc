// Moving up modules: header, imports, sorts, subsort declarations,
// operator declarations with their attributes and hooks, membership
// axioms, equations and rules.
//
// The flat selection covers everything the flattened module held when
// each of its tables was closed; the own selection what the module adds
// to its imports, the counts of ImportModule telling the two apart. Items
// made later (variables, sort tests, polymorph instances) never appear.
#include "meta/MetaLevel.hh"

#include <cstring>

#include "builtins/QuotedIdentifierSymbol.hh"
#include "builtins/StringDagNode.hh"
#include "core/BinarySymbol.hh"
#include "core/DagNode.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/OpDeclaration.hh"
#include "core/sorts/Sort.hh"
#include "core/statements/AssignmentConditionFragment.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/Equation.hh"
#include "core/statements/RewriteConditionFragment.hh"
#include "core/statements/Rule.hh"
#include "core/statements/SortConstraint.hh"
#include "core/statements/SortTestConditionFragment.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "mixfix/PrintAttribute.hh"
#include "modules/ImportModule.hh"
#include "modules/PreModule.hh"
#include "modules/VisibleModule.hh"

namespace
{
// The sort an op-hook shows: a kind by its first sort.
const Sort*
hookSort(const Sort* sort)
{
  // upOpHook writes the sort through its plain id(), not through upType, so the entry for the kind
  // itself has to be swapped for a user sort first.
  return sort->getIndexInKind() == Sort::KIND ? sort->getKind()->getSort(Sort::FIRST_USER_SORT) : sort;
}

// The module whose side store keeps a statement's metadata and print
// attribute.
const MixfixModule*
storeOf(const PreEquation* statement, const MixfixModule* fallback)
{
  // The cast gives null when the statement's module is not a MixfixModule, and then the fallback
  // is returned. upStatementAttributes passes a null fallback and so must test the result before
  // each use.
  const MixfixModule* m = dynamic_cast<const MixfixModule*>(statement->getModule());
  return m != nullptr ? m : fallback;
}

// The import mode a mode keyword stands for.
MetaLevel::SymbolHook
importHook(int modeToken)
{
  // Both the short and the long spelling are compared as text. Every other token falls through to
  // including, so a further mode keyword would silently come up as including until it gets a test
  // here.
  const char* mode = Token::name(modeToken);
  if (std::strcmp(mode, "pr") == 0 || std::strcmp(mode, "protecting") == 0)
    return MetaLevel::SymbolHook::protectingSymbol;
  if (std::strcmp(mode, "ex") == 0 || std::strcmp(mode, "extending") == 0)
    return MetaLevel::SymbolHook::extendingSymbol;
  return MetaLevel::SymbolHook::includingSymbol;
}
}  // namespace

// The numbers must not be negative: the cast to an unsigned type would turn -1 into
// 18446744073709551615. The list must also have at least one element, which is why callers with a
// possibly empty vector test it first.
DagNode*
MetaLevel::upNatList(const Vector<int>& numbers)
{
  Vector<DagNode*> elements(0, numbers.length());
  for (int n : numbers)
    elements.append(upNat(static_cast<std::uint64_t>(n)));
  return upNonEmptyCollection(elements, SymbolHook::natListSymbol);
}

// An empty strategy stands for the standard one and is spelled out here, so the strat attribute
// has a list of numbers in either case.
DagNode*
MetaLevel::upStrat(const Vector<int>& strategy, int nrArgs)
{
  if (!strategy.empty())
    return make(SymbolHook::stratSymbol, upNatList(strategy));
  // An explicit strategy that equals the standard one is kept as that.
  Vector<int> standard;
  // For nrArgs 2 the loop gives 1 2 and the 0 appended after it makes 1 2 0. A constant gets just
  // 0, so upNatList never sees an empty vector.
  for (int i = 1; i <= nrArgs; ++i)
    standard.append(i);
  standard.append(0);
  return make(SymbolHook::stratSymbol, upNatList(standard));
}

// Each gather value becomes one word. Only GATHER_E and GATHER_AMP are tested, so every remaining
// value comes up as the small e.
DagNode*
MetaLevel::upGather(const Vector<int>& gather, PointerMap& qidMap)
{
  static const int e = Token::encode("e");
  static const int E = Token::encode("E");
  static const int amp = Token::encode("&");
  Vector<int> words(0, gather.length());
  for (int g : gather)
    words.append(g == MixfixModule::GATHER_E ? E : (g == MixfixModule::GATHER_AMP ? amp : e));
  return make(SymbolHook::gatherSymbol, upQidList(words, qidMap));
}

// The format is already held as token codes, so unlike the gather values it needs no translation.
DagNode*
MetaLevel::upFormat(const Vector<int>& format, PointerMap& qidMap)
{
  return make(SymbolHook::formatSymbol, upQidList(format, qidMap));
}

// Both flags together choose the two-sided attribute and LEFT_ID alone the left one. Everything
// else ends at the right one, so the caller has to check that an identity flag is set before
// calling.
DagNode*
MetaLevel::upIdentity(SymbolType symbolType, const Term* identity, MixfixModule* module, PointerMap& qidMap)
{
  bool left = symbolType.hasFlag(SymbolType::LEFT_ID);
  bool right = symbolType.hasFlag(SymbolType::RIGHT_ID);
  SymbolHook hook = (left && right) ? SymbolHook::idSymbol : (left ? SymbolHook::leftIdSymbol : SymbolHook::rightIdSymbol);
  return make(hook, upTerm(identity, module, qidMap));
}

// The argument is the token code of a string. The value -1 means that there is no metadata, and
// both callers filter it out before they get here.
DagNode*
MetaLevel::upMetadata(int metadata)
{
  return make(SymbolHook::metadataSymbol, new StringDagNode(getStringSymbol(), Token::stringToRope(metadata)));
}

DagNode*
MetaLevel::upIdHook(int purpose, const Vector<int>& data, PointerMap& qidMap)
{
  Vector<DagNode*> args(2);
  args[0] = upQid(purpose, qidMap);
  args[1] = upQidList(data, qidMap);
  return make(SymbolHook::idHookSymbol, args);
}

// The operator is described by its first declaration alone, whatever others it has. The sort
// vector keeps the range after the arguments: with arity 2, sorts[0] and sorts[1] form the domain
// and sorts[2] is the range, hence the index nrArgs below.
DagNode*
MetaLevel::upOpHook(int purpose, const Symbol* op, PointerMap& qidMap)
{
  const Vector<Sort*>& sorts = op->getOpDeclarations()[0].getDomainAndRange();
  int nrArgs = op->getArity();
  Vector<int> domain;
  for (int i = 0; i < nrArgs; ++i)
    domain.append(hookSort(sorts[i])->id());
  Vector<DagNode*> args(4);
  args[0] = upQid(purpose, qidMap);
  args[1] = upQid(op->id(), qidMap);
  args[2] = upQidList(domain, qidMap);
  args[3] = upQid(hookSort(sorts[nrArgs])->id(), qidMap);
  return make(SymbolHook::opHookSymbol, args);
}

DagNode*
MetaLevel::upTermHook(int purpose, const Term* term, MixfixModule* module, PointerMap& qidMap)
{
  Vector<DagNode*> args(2);
  args[0] = upQid(purpose, qidMap);
  args[1] = upTerm(term, module, qidMap);
  return make(SymbolHook::termHookSymbol, args);
}

// Collects the attachments of an ordinary symbol into one special attribute. The purposes and
// words arrive as C strings and are encoded to tokens on the way. The declaration index matters
// only for quoted identifiers, whose data differs from one declaration to the next.
DagNode*
MetaLevel::upSpecial(MixfixModule* module, Symbol* symbol, int declIndex, PointerMap& qidMap)
{
  Vector<const char*> dataPurposes;
  Vector<Vector<const char*>> data;
  Vector<const char*> symbolPurposes;
  Vector<Symbol*> hookedSymbols;
  Vector<const char*> termPurposes;
  Vector<Term*> terms;
  module->getDataAttachments(symbol, dataPurposes, data);
  // The role of a quoted-identifier declaration belongs to that
  // declaration, not to the symbol.
  if (const auto* q = dynamic_cast<const QuotedIdentifierSymbol*>(symbol))
    {
      int nrData = dataPurposes.length();
      for (int i = 0; i < nrData; ++i)
        {
          if (std::strcmp(dataPurposes[i], "QuotedIdentifierSymbol") == 0)
            {
              // The words are dropped before the role is looked up, so a declaration whose range
              // has no role still keeps the hook, with an empty word list. The change is made in
              // the local copy in data.
              data[i].contractTo(0);
              if (const char* role = q->roleOf(symbol->getOpDeclarations()[declIndex].getRange()))
                data[i].append(role);
            }
        }
    }
  module->getSymbolAttachments(symbol, symbolPurposes, hookedSymbols);
  module->getTermAttachments(symbol, termPurposes, terms);
  // Data hooks come first, then operator hooks, then term hooks, the same order as in
  // upPolymorphSpecial.
  Vector<DagNode*> hooks;
  int nrData = dataPurposes.length();
  for (int i = 0; i < nrData; ++i)
    {
      Vector<int> words;
      for (const char* w : data[i])
        words.append(Token::encode(w));
      hooks.append(upIdHook(Token::encode(dataPurposes[i]), words, qidMap));
    }
  int nrSymbols = symbolPurposes.length();
  for (int i = 0; i < nrSymbols; ++i)
    hooks.append(upOpHook(Token::encode(symbolPurposes[i]), hookedSymbols[i], qidMap));
  int nrTerms = termPurposes.length();
  for (int i = 0; i < nrTerms; ++i)
    hooks.append(upTermHook(Token::encode(termPurposes[i]), terms[i], module, qidMap));
  // The null tells upLaterAttributes to add no special attribute. It also keeps an empty vector
  // away from upNonEmptyCollection.
  if (hooks.empty())
    return nullptr;
  return make(SymbolHook::specialSymbol, upNonEmptyCollection(hooks, SymbolHook::hookListSymbol));
}

// The counterpart of upSpecial for a polymorph, which has no Symbol to ask. Each getter is called
// with an index counting from 0 until it returns false, and the count starts again for the next
// sort of attachment. The purposes are token codes already, so nothing is encoded here.
DagNode*
MetaLevel::upPolymorphSpecial(MixfixModule* module, int polymorphIndex, PointerMap& qidMap)
{
  Vector<DagNode*> hooks;
  int purpose;
  Vector<int> words;
  for (int i = 0; module->getPolymorphDataAttachment(polymorphIndex, i, purpose, words); ++i)
    hooks.append(upIdHook(purpose, words, qidMap));
  Symbol* op;
  for (int i = 0; module->getPolymorphSymbolAttachment(polymorphIndex, i, purpose, op); ++i)
    hooks.append(upOpHook(purpose, op, qidMap));
  Term* term;
  for (int i = 0; module->getPolymorphTermAttachment(polymorphIndex, i, purpose, term); ++i)
    hooks.append(upTermHook(purpose, term, module, qidMap));
  if (hooks.empty())
    return nullptr;
  return make(SymbolHook::specialSymbol, upNonEmptyCollection(hooks, SymbolHook::hookListSymbol));
}

// Handles the attributes that are a bare constant decided by one flag; such an attribute takes one
// more row in the table, and the rows fix the order of the result. The constructor flag is not
// among them because upOpDecl takes it from the declaration and upPolymorphDecl from the symbol
// type.
void
MetaLevel::upAttributeFlags(SymbolType symbolType, Vector<DagNode*>& attributes)
{
  static const struct
  {
    unsigned flag;
    SymbolHook hook;
  } flags[] = {{SymbolType::ASSOC, SymbolHook::assocSymbol},   {SymbolType::COMM, SymbolHook::commSymbol},
               {SymbolType::IDEM, SymbolHook::idemSymbol},     {SymbolType::ITER, SymbolHook::iterSymbol},
               {SymbolType::CONFIG, SymbolHook::configSymbol}, {SymbolType::OBJ, SymbolHook::objectSymbol},
               {SymbolType::MSG, SymbolHook::msgSymbol},       {SymbolType::MEMO, SymbolHook::memoSymbol}};
  for (const auto& f : flags)
    {
      if (symbolType.hasFlag(f.flag))
        attributes.append(makeConstant(f.hook));
    }
}

// The part that upOpDecl and upPolymorphDecl share. Each of them first appends its own leading
// attributes to the same vector, and this method adds the rest behind them. The values that a
// symbol and a polymorph store differently, such as the frozen set, identity and metadata, are
// passed in so that neither source has to be known here.
void
MetaLevel::upLaterAttributes(MixfixModule* module,
                             SymbolType symbolType,
                             const NatSet& frozen,
                             const MixfixModule::SymbolInfo& info,
                             const Term* identity,
                             int metadata,
                             DagNode* special,
                             Vector<DagNode*>& attributes,
                             PointerMap& qidMap)
{
  // The flag alone is not enough: with an empty set there would be nothing to hand to upNatList,
  // which needs at least one number.
  if (symbolType.hasFlag(SymbolType::FROZEN) && !frozen.empty())
    {
      // The set counts argument positions from 0 and the attribute from 1, so the set {0, 2} comes
      // up as 1 3.
      Vector<int> positions;
      for (int p : frozen)
        positions.append(p + 1);
      attributes.append(make(SymbolHook::frozenSymbol, upNatList(positions)));
    }
  // A FORMAT flag without any format words adds no attribute.
  if (symbolType.hasFlag(SymbolType::FORMAT) && !info.format.empty())
    attributes.append(upFormat(info.format, qidMap));
  if (symbolType.hasFlag(SymbolType::PREC))
    attributes.append(make(SymbolHook::precSymbol, upNat(static_cast<std::uint64_t>(info.prec))));
  if (symbolType.hasFlag(SymbolType::GATHER))
    {
      Vector<int> gather;
      MixfixModule::getGather(info, gather);
      attributes.append(upGather(gather, qidMap));
    }
  if (symbolType.hasFlag(SymbolType::LEFT_ID | SymbolType::RIGHT_ID) && identity != nullptr)
    attributes.append(upIdentity(symbolType, identity, module, qidMap));
  if (metadata != -1)
    attributes.append(upMetadata(metadata));
  if (special != nullptr)
    attributes.append(special);
  upAttributeFlags(symbolType, attributes);
}

// Brings up one declaration of a symbol, so an operator with three declarations needs three calls.
// The strategy, frozen positions, identity and symbol information are read from the symbol and
// repeat in each result, while the sorts, constructor status, metadata and quoted-identifier role
// depend on declIndex.
DagNode*
MetaLevel::upOpDecl(MixfixModule* module, int symbolIndex, int declIndex, PointerMap& qidMap)
{
  Symbol* symbol = module->getSymbols()[symbolIndex];
  const OpDeclaration& decl = symbol->getOpDeclarations()[declIndex];
  const Vector<Sort*>& sorts = decl.getDomainAndRange();
  int nrArgs = symbol->getArity();
  const MixfixModule::SymbolInfo& info = module->getSymbolInfo(symbol);
  SymbolType st = info.symbolType;

  Vector<DagNode*> attributes;
  if (decl.isConstructor())
    attributes.append(makeConstant(SymbolHook::ctorSymbol));
  if (st.hasFlag(SymbolType::STRAT))
    attributes.append(upStrat(symbol->getStrategy(), nrArgs));
  // The identity is read only from a BinarySymbol. For any other symbol it stays null, and
  // upLaterAttributes then leaves the attribute out whatever the flags say.
  const Term* identity = nullptr;
  if (const BinarySymbol* b = dynamic_cast<const BinarySymbol*>(symbol))
    identity = b->getIdentity();
  // Hooks are looked up only for kinds from SYSTEM_TRUE to SMT_NUMBER_SYMBOL, both included. The
  // test relies on the order of these enumerators, so a new kind with hooks must lie between the
  // two to show them. upPolymorphDecl makes the same test, and the two have to change together.
  int kind = st.getKind();
  DagNode* special =
    (kind >= SymbolType::SYSTEM_TRUE && kind <= SymbolType::SMT_NUMBER_SYMBOL) ? upSpecial(module, symbol, declIndex, qidMap) : nullptr;
  upLaterAttributes(module, st, symbol->getFrozen(), info, identity, module->getOpDeclMetadata(symbol, declIndex),
                    special, attributes, qidMap);

  Vector<DagNode*> args(4);
  args[0] = upQid(symbol->id(), qidMap);
  args[1] = upTypeList(sorts, nrArgs, qidMap);
  args[2] = upType(sorts[nrArgs], qidMap);
  args[3] = upCollection(attributes, SymbolHook::emptyAttrSetSymbol, SymbolHook::attrSetSymbol);
  return make(SymbolHook::opDeclSymbol, args);
}

// A null entry in p.sorts marks a polymorphic place. It is shown as the type name Universal and
// its position is noted for the poly attribute. For three arguments with sorts Bool, null, null
// and a null range, the loop notes 2 and 3 and the range adds 0, giving poly (2 3 0).
DagNode*
MetaLevel::upPolymorphDecl(MixfixModule* module, int polymorphIndex, PointerMap& qidMap)
{
  static const int universal = Token::encode("Universal");
  const MixfixModule::Polymorph& p = module->getPolymorph(polymorphIndex);
  int nrArgs = p.sorts.length() - 1;
  Vector<int> positions;
  Vector<DagNode*> domain;
  for (int i = 0; i < nrArgs; ++i)
    {
      if (p.sorts[i] == nullptr)
        {
          positions.append(i + 1);
          domain.append(upQid(universal, qidMap));
        }
      else
        domain.append(upType(p.sorts[i], qidMap));
    }
  // Arguments are numbered from 1, which leaves 0 free to mean the range. It is appended last,
  // after the argument positions.
  DagNode* range;
  if (p.sorts[nrArgs] == nullptr)
    {
      positions.append(0);
      range = upQid(universal, qidMap);
    }
  else
    range = upType(p.sorts[nrArgs], qidMap);

  SymbolType st = p.info.symbolType;
  Vector<DagNode*> attributes;
  // With no polymorphic place there is no poly attribute, and upNatList is spared an empty vector.
  if (!positions.empty())
    attributes.append(make(SymbolHook::polySymbol, upNatList(positions)));
  if (st.hasFlag(SymbolType::STRAT))
    attributes.append(upStrat(p.strategy, nrArgs));
  // A polymorph has no OpDeclaration to ask, so its constructor status comes from the flag in its
  // symbol type.
  if (st.hasFlag(SymbolType::CTOR))
    attributes.append(makeConstant(SymbolHook::ctorSymbol));
  int kind = st.getKind();
  DagNode* special = (kind >= SymbolType::SYSTEM_TRUE && kind <= SymbolType::SMT_NUMBER_SYMBOL)
                       ? upPolymorphSpecial(module, polymorphIndex, qidMap)
                       : nullptr;
  upLaterAttributes(module, st, p.frozen, p.info, p.identity, p.metadata, special, attributes, qidMap);

  Vector<DagNode*> args(4);
  args[0] = upQid(p.name.getCode(), qidMap);
  // The domain is assembled by hand because upTypeList takes real sorts and could not show the
  // Universal places. With no arguments it becomes the nil list.
  args[1] = upCollection(domain, SymbolHook::nilQidListSymbol, SymbolHook::qidListSymbol);
  args[2] = range;
  args[3] = upCollection(attributes, SymbolHook::emptyAttrSetSymbol, SymbolHook::attrSetSymbol);
  return make(SymbolHook::opDeclSymbol, args);
}

DagNode*
MetaLevel::upSorts(bool flat, ImportModule* module, PointerMap& qidMap)
{
  // Imported sorts come first in the table and the module's own follow, up to getNrUserSorts().
  // With 10 imported sorts out of 14, the flat selection starts at 0 and takes 14, the own
  // selection starts at 10 and takes 4.
  int first = flat ? 0 : module->getNrImportedSorts();
  return upSortSet(module->getSorts(), first, module->getNrUserSorts() - first, qidMap);
}

// Each declaration is found from its larger sort, by walking that sort's list of direct subsorts.
// The own selection visits the imported sorts too, because a module may put a new subsort below a
// sort it imports.
DagNode*
MetaLevel::upSubsortDecls(bool flat, ImportModule* module, PointerMap& qidMap)
{
  const Vector<Sort*>& sorts = module->getSorts();
  int nrUserSorts = module->getNrUserSorts();
  int nrImportedSorts = module->getNrImportedSorts();
  Vector<DagNode*> decls;
  Vector<DagNode*> args(2);
  for (int i = 0; i < nrUserSorts; ++i)
    {
      const Sort* sort = sorts[i];
      const Vector<Sort*>& subsorts = sort->getSubsorts();
      // For an imported sort, the subsorts that came with it stand first in its list. If 3 of 5
      // were imported, the own selection shows those at indices 3 and 4. A sort of the module
      // itself has none to skip and starts at 0.
      int first = (flat || i >= nrImportedSorts) ? 0 : module->getNrImportedSubsorts(i);
      int end = subsorts.length();
      for (int j = first; j < end; ++j)
        {
          args[0] = upType(subsorts[j], qidMap);
          args[1] = upType(sort, qidMap);
          decls.append(make(SymbolHook::subsortSymbol, args));
        }
    }
  return upCollection(decls, SymbolHook::emptySubsortDeclSetSymbol, SymbolHook::subsortDeclSetSymbol);
}

// Polymorphs are kept in a table of their own and come up before the ordinary operators. For the
// latter the loop runs over imported symbols even in the own selection, since a module may add a
// declaration to an operator it imports.
DagNode*
MetaLevel::upOpDecls(bool flat, ImportModule* module, PointerMap& qidMap)
{
  Vector<DagNode*> decls;
  int nrPolymorphs = module->getNrPolymorphs();
  for (int i = flat ? 0 : module->getNrImportedPolymorphs(); i < nrPolymorphs; ++i)
    decls.append(upPolymorphDecl(module, i, qidMap));
  const Vector<Symbol*>& symbols = module->getSymbols();
  int nrUserSymbols = module->getNrUserSymbols();
  int nrImportedSymbols = module->getNrImportedSymbols();
  for (int i = 0; i < nrUserSymbols; ++i)
    {
      // A variable symbol is not a declared operator, so it is passed over even when it lies
      // within the counted range.
      if (module->getSymbolType(symbols[i]).getKind() == SymbolType::VARIABLE)
        continue;
      // An imported symbol with 2 imported declarations out of 3 shows only index 2 in the own
      // selection. When the module added none, first equals end and the symbol contributes
      // nothing.
      int first = (flat || i >= nrImportedSymbols) ? 0 : module->getNrImportedDecls(i);
      // The bound is the count of user declarations and not the length of the declaration table,
      // so that declarations beyond that count stay out.
      int end = module->getNrUserDecls(i);
      for (int j = first; j < end; ++j)
        decls.append(upOpDecl(module, i, j, qidMap));
    }
  return upCollection(decls, SymbolHook::emptyOpDeclSetSymbol, SymbolHook::opDeclSetSymbol);
}

// itemType tells the store which kind of statement is meant and has to match the statement's real
// class: upMb, upEq and upRl each pass their own constant. Without a store, the metadata and print
// attribute are left out, while the label and flags still come from the statement itself.
DagNode*
MetaLevel::upStatementAttributes(const PreEquation* statement, int itemType, PointerMap& qidMap)
{
  const MixfixModule* store = storeOf(statement, nullptr);
  Vector<DagNode*> attributes;
  if (statement->getLabel() != -1)
    attributes.append(make(SymbolHook::labelSymbol, upQid(statement->getLabel(), qidMap)));
  int metadata = store == nullptr ? -1 : store->getMetadata(itemType, statement);
  if (metadata != -1)
    attributes.append(upMetadata(metadata));
  if (statement->isNonexec())
    attributes.append(makeConstant(SymbolHook::nonexecSymbol));
  if (const PrintAttribute* print = store == nullptr ? nullptr : store->getPrintAttribute(itemType, statement))
    {
      // A print attribute can only be found when storeOf succeeded in casting this same module to
      // MixfixModule, so the static cast holds here.
      MixfixModule* module = static_cast<MixfixModule*>(statement->getModule());
      Vector<DagNode*> items;
      for (int item : print->getItems())
        {
          // An item of 0 or more is a token code and stands for itself. A negative one names a
          // variable of the statement as -1 minus its index: -1 is variable 0 and -3 is variable
          // 2.
          if (item >= 0)
            items.append(upQid(item, qidMap));
          else
            items.append(upTerm(statement->index2Variable(-1 - item), module, qidMap));
        }
      attributes.append(
        make(SymbolHook::printSymbol, upCollection(items, SymbolHook::nilQidListSymbol, SymbolHook::qidListSymbol)));
    }
  // Owise and variant are attributes of equations only, so membership axioms and rules are not
  // asked for them.
  if (itemType == MixfixModule::EQUATION)
    {
      if (statement->isOwise())
        attributes.append(makeConstant(SymbolHook::owiseSymbol));
      if (statement->isVariant())
        attributes.append(makeConstant(SymbolHook::variantAttrSymbol));
    }
  return upCollection(attributes, SymbolHook::emptyAttrSetSymbol, SymbolHook::attrSetSymbol);
}

// The class of the fragment chooses the constructor. Three classes are tested by dynamic cast and
// what remains is taken to be a rewrite condition.
DagNode*
MetaLevel::upConditionFragment(const ConditionFragment* fragment, MixfixModule* module, PointerMap& qidMap)
{
  Vector<DagNode*> args(2);
  if (auto e = dynamic_cast<const EqualityConditionFragment*>(fragment))
    {
      args[0] = upTerm(e->getLhs(), module, qidMap);
      args[1] = upTerm(e->getRhs(), module, qidMap);
      return make(SymbolHook::equalityConditionSymbol, args);
    }
  if (auto t = dynamic_cast<const SortTestConditionFragment*>(fragment))
    {
      args[0] = upTerm(t->getLhs(), module, qidMap);
      args[1] = upType(t->getSort(), qidMap);
      return make(SymbolHook::sortTestConditionSymbol, args);
    }
  if (auto a = dynamic_cast<const AssignmentConditionFragment*>(fragment))
    {
      args[0] = upTerm(a->getLhs(), module, qidMap);
      args[1] = upTerm(a->getRhs(), module, qidMap);
      return make(SymbolHook::matchConditionSymbol, args);
    }
  // This cast is unchecked, so another class of fragment would need its own test above this line,
  // or it would be read as a rewrite condition.
  auto r = static_cast<const RewriteConditionFragment*>(fragment);
  args[0] = upTerm(r->getLhs(), module, qidMap);
  args[1] = upTerm(r->getRhs(), module, qidMap);
  return make(SymbolHook::rewriteConditionSymbol, args);
}

// The fragments keep their order, which carries meaning: a later fragment may use variables that
// an earlier one binds.
DagNode*
MetaLevel::upCondition(const Vector<ConditionFragment*>& condition, MixfixModule* module, PointerMap& qidMap)
{
  Vector<DagNode*> fragments(0, condition.length());
  for (const ConditionFragment* f : condition)
    fragments.append(upConditionFragment(f, module, qidMap));
  return upCollection(fragments, SymbolHook::noConditionSymbol, SymbolHook::conjunctionSymbol);
}

// An unconditional axiom has three arguments, the term, sort and attributes; a condition goes in
// before the attributes and makes four. The choice of constructor at the end repeats the
// hasCondition() test, and the two must agree or the argument count would not fit. upEq and upRl
// are built the same way, with a right-hand side in place of the sort.
DagNode*
MetaLevel::upMb(const SortConstraint* mb, MixfixModule* module, PointerMap& qidMap)
{
  Vector<DagNode*> args;
  args.append(upTerm(mb->getLhs(), module, qidMap));
  args.append(upType(mb->getSort(), qidMap));
  if (mb->hasCondition())
    args.append(upCondition(mb->getCondition(), module, qidMap));
  args.append(upStatementAttributes(mb, MixfixModule::MEMB_AX, qidMap));
  return make(mb->hasCondition() ? SymbolHook::cmbSymbol : SymbolHook::mbSymbol, args);
}

DagNode*
MetaLevel::upEq(const Equation* equation, MixfixModule* module, PointerMap& qidMap)
{
  Vector<DagNode*> args;
  args.append(upTerm(equation->getLhs(), module, qidMap));
  args.append(upTerm(equation->getRhs(), module, qidMap));
  if (equation->hasCondition())
    args.append(upCondition(equation->getCondition(), module, qidMap));
  args.append(upStatementAttributes(equation, MixfixModule::EQUATION, qidMap));
  return make(equation->hasCondition() ? SymbolHook::ceqSymbol : SymbolHook::eqSymbol, args);
}

DagNode*
MetaLevel::upRl(const Rule* rule, MixfixModule* module, PointerMap& qidMap)
{
  Vector<DagNode*> args;
  args.append(upTerm(rule->getLhs(), module, qidMap));
  args.append(upTerm(rule->getRhs(), module, qidMap));
  if (rule->hasCondition())
    args.append(upCondition(rule->getCondition(), module, qidMap));
  args.append(upStatementAttributes(rule, MixfixModule::RULE, qidMap));
  return make(rule->hasCondition() ? SymbolHook::crlSymbol : SymbolHook::rlSymbol, args);
}

namespace
{
// The statements to show, good ones only: all of them, or the module's own.
template<typename Statement, typename Up>
void
upStatements(const Vector<Statement*>& statements, int nrOwn, bool flat, Vector<DagNode*>& result, Up up)
{
  // Here the module's own statements stand first in the table, the reverse of the sorts, so the
  // own selection cuts the end and not the start. With 5 own statements out of 20, it visits
  // indices 0 to 4 and the flat selection 0 to 19.
  int end = flat ? statements.length() : nrOwn;
  for (int i = 0; i < end; ++i)
    {
      // Bad statements still hold an index and count towards nrOwn, so fewer than nrOwn may come
      // up.
      if (!statements[i]->isBad())
        result.append(up(statements[i]));
    }
}
}  // namespace

DagNode*
MetaLevel::upMbs(bool flat, ImportModule* module, PointerMap& qidMap)
{
  Vector<DagNode*> mbs;
  upStatements(module->getSortConstraints(), module->getNrOriginalMembershipAxioms(), flat, mbs,
               [&](const SortConstraint* mb) { return upMb(mb, module, qidMap); });
  return upCollection(mbs, SymbolHook::emptyMembAxSetSymbol, SymbolHook::membAxSetSymbol);
}

DagNode*
MetaLevel::upEqs(bool flat, ImportModule* module, PointerMap& qidMap)
{
  Vector<DagNode*> eqs;
  upStatements(module->getEquations(), module->getNrOriginalEquations(), flat, eqs,
               [&](const Equation* eq) { return upEq(eq, module, qidMap); });
  return upCollection(eqs, SymbolHook::emptyEquationSetSymbol, SymbolHook::equationSetSymbol);
}

DagNode*
MetaLevel::upRls(bool flat, ImportModule* module, PointerMap& qidMap)
{
  Vector<DagNode*> rls;
  upStatements(module->getRules(), module->getNrOriginalRules(), flat, rls,
               [&](const Rule* rl) { return upRl(rl, module, qidMap); });
  return upCollection(rls, SymbolHook::emptyRuleSetSymbol, SymbolHook::ruleSetSymbol);
}

// The module must have at least one parameter, since the list is built by upNonEmptyCollection.
// upHeader tests the count before it calls.
DagNode*
MetaLevel::upParameterDeclList(PreModule* preModule, PointerMap& qidMap)
{
  Vector<DagNode*> decls;
  Vector<DagNode*> args(2);
  int nrParameters = preModule->getParameterCount();
  for (int i = 0; i < nrParameters; ++i)
    {
      args[0] = upQid(preModule->getParameterName(i), qidMap);
      args[1] = upModuleExpression(preModule->getParameterTheory(i), qidMap);
      decls.append(make(SymbolHook::parameterDeclSymbol, args));
    }
  return upNonEmptyCollection(decls, SymbolHook::parameterDeclListSymbol);
}

// A bare name serves as the header when there are no parameters, and also for the flat selection,
// which drops them.
DagNode*
MetaLevel::upHeader(bool flat, PreModule* preModule, PointerMap& qidMap)
{
  DagNode* name = upQid(preModule->id(), qidMap);
  if (flat || preModule->getParameterCount() == 0)
    return name;
  Vector<DagNode*> args(2);
  args[0] = name;
  args[1] = upParameterDeclList(preModule, qidMap);
  return make(SymbolHook::headerSymbol, args);
}

// Works from the pre-module alone, so metaUpImports can call it without asking for a flat module.
// The automatic imports come first, each with a plain module name and a mode value; the written
// ones follow in order, with a module expression and a mode keyword that importHook translates. In
// both loops, a mode that is neither protecting nor extending becomes including.
DagNode*
MetaLevel::upImports(PreModule* preModule, PointerMap& qidMap)
{
  Vector<DagNode*> imports;
  for (const auto& [name, mode] : preModule->getAutoImports())
    {
      SymbolHook hook = mode == ImportModule::PROTECTING
                          ? SymbolHook::protectingSymbol
                          : (mode == ImportModule::EXTENDING ? SymbolHook::extendingSymbol : SymbolHook::includingSymbol);
      imports.append(make(hook, upQid(name, qidMap)));
    }
  int nrImports = preModule->getImportCount();
  for (int i = 0; i < nrImports; ++i)
    {
      SymbolHook hook = importHook(preModule->getImportModeToken(i));
      imports.append(make(hook, upModuleExpression(preModule->getImportExpression(i), qidMap)));
    }
  return upCollection(imports, SymbolHook::nilImportListSymbol, SymbolHook::importListSymbol);
}

// Returns null when there is no flat module or it is bad, and metaUpModule then leaves its subject
// unreplaced. The tables are read from the flat module in both selections, while the header and
// imports come from the pre-module.
DagNode*
MetaLevel::upModule(bool flat, PreModule* preModule, PointerMap& qidMap)
{
  VisibleModule* module = preModule->getFlatModule();
  if (module == nullptr || module->isBad())
    return nullptr;
  // The arguments are positional, so the order of these calls is the order the module constructor
  // expects.
  Vector<DagNode*> args;
  args.append(upHeader(flat, preModule, qidMap));
  // The flat selection shows an empty import list because the imported items already appear in the
  // parts that follow.
  args.append(flat ? makeConstant(SymbolHook::nilImportListSymbol) : upImports(preModule, qidMap));
  args.append(upSorts(flat, module, qidMap));
  args.append(upSubsortDecls(flat, module, qidMap));
  args.append(upOpDecls(flat, module, qidMap));
  args.append(upMbs(flat, module, qidMap));
  args.append(upEqs(flat, module, qidMap));
  int type = module->getModuleType();
  // Only a module type with the SYSTEM bit takes a rule set, which makes eight arguments where the
  // others have seven.
  if (type & MixfixModule::SYSTEM)
    args.append(upRls(flat, module, qidMap));
  // The table is indexed by the module type itself, which must therefore stay within 0 to 3 and
  // keep this order. The system entries, mod and th, have to sit where the SYSTEM bit is set, or
  // the number of arguments gathered above would not fit the constructor.
  static const SymbolHook moduleHooks[] = {
    SymbolHook::fmodSymbol, SymbolHook::modSymbol, SymbolHook::fthSymbol, SymbolHook::thSymbol};
  return make(moduleHooks[type], args);
}
