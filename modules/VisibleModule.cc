// The printers behind the show commands.
#include "modules/VisibleModule.hh"

#include <ostream>

#include "core/BinarySymbol.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/statements/Equation.hh"
#include "core/statements/Rule.hh"
#include "core/sorts/Sort.hh"
#include "core/statements/SortConstraint.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "foundation/TermAttribute.hh"
#include "mixfix/PrintState.hh"
#include "modules/AttributeItems.hh"

namespace
{
// A sort in a hook's op description: a kind is named by its first sort.
const Sort*
hookSort(const Sort* sort)
{
  return sort->getIndexInKind() == Sort::ERROR_SORT ? sort->getKind()->getSort(Sort::FIRST_USER_SORT) : sort;
}

// statements[0 .. end-1], one a line, each written by print; nothing more
// once an interrupt is seen.
template<typename Statement, typename Print>
void
showStatements(std::ostream& s, bool indent, const Vector<Statement*>& statements, int end, Print print)
{
  for (int i = 0; i < end; ++i)
    {
      // Testing before each statement, not within one, means that a statement once begun is
      // written whole with its line end.
      if (PrintState::interrupted())
        return;
      if (indent)
        s << "  ";
      print(statements[i]);
      s << '\n';
    }
}

// The items an op declaration and a polymorph write alike, from the
// evaluation strategy to the hooks; hooks(s) writes the hooks.
struct SharedItems
{
  // Apart from the symbol type and the metadata, the members are references, so what they refer to
  // must outlive the item.write() call that uses them. The callers fill the struct by position, so
  // a change in member order has to be made there too.
  std::ostream& s;
  AttributeItems& item;
  SymbolType st;
  const Vector<int>& strategy;
  const NatSet& frozen;
  const MixfixModule::SymbolInfo& info;
  const Vector<int>& gather;
  int metadata;

  // True means that the item has been dealt with here, even if the operator lacks the attribute
  // and nothing was written. False is kept for items this function does not know, and the callers
  // pass that answer on to AttributeItems::write().
  template<typename Hooks>
  bool
  write(AttributeItems::Item i, Hooks hooks) const
  {
    using A = AttributeItems;
    switch (i)
      {
      case A::STRAT:
        if (!strategy.empty())
          {
            item("strat ");
            A::writeList(s, strategy, [this](int v) { s << v; });
          }
        return true;
      case A::FROZEN:
        if (st.hasFlag(SymbolType::FROZEN))
          {
            item("frozen ");
            // Positions are kept from 0 and shown from 1: a set holding 0 and 2 is written with 1
            // and 3.
            A::writeList(s, frozen, [this](int p) { s << p + 1; });
          }
        return true;
      case A::PREC:
        // The precedence is written even when only a gather pattern is present, so gather always
        // follows a prec value. With the GATHER flag set but an empty pattern, prec stands alone.
        if (st.hasFlag(SymbolType::PREC | SymbolType::GATHER) || !gather.empty())
          {
            item("prec ") << info.prec;
            if (!gather.empty())
              {
                s << " gather ";
                A::writeList(s, gather, [this](int g) { s << A::gatherLetter(g); });
              }
          }
        return true;
      case A::FORMAT:
        if (st.hasFlag(SymbolType::FORMAT))
          {
            item("format ");
            A::writeList(s, info.format, [this](int w) { s << Token::name(w); });
          }
        return true;
      case A::METADATA:
        // -1 marks an operator without metadata; any other value is the code of a token.
        if (metadata != -1)
          item("metadata ") << Token::name(metadata);
        return true;
      case A::SPECIAL:
        // This comparison relies on the order of the symbol kinds: those from SYSTEM_TRUE onwards
        // have their hooks written, so a new kind must be placed on the proper side of it.
        if (st.getKind() >= SymbolType::SYSTEM_TRUE)
          {
            item("special (");
            hooks(s);
            s << ')';
          }
        return true;
      default:
        return false;
      }
  }
};
}

VisibleModule::VisibleModule(int name, int moduleType, Entity::User* firstUser)
  : ImportModule(name, moduleType, FROM_TEXT, firstUser)
{
}

void
VisibleModule::showSummary(std::ostream& s)
{
  int nrNonterminals;
  int nrTerminals;
  int nrProductions;
  getParserStats(nrNonterminals, nrTerminals, nrProductions);
  s << "Grammar:\n\tnonterminals: " << nrNonterminals << "\n\tterminals: " << nrTerminals
    << "\n\tproductions: " << nrProductions << "\n\n";
  int nrKinds = getConnectedComponents().length();
  // The sort list also holds one error sort for each kind, which is taken off here: 7 entries in 2
  // kinds are reported as 5 sorts.
  s << "Term rewriting system:\n\tkinds: " << nrKinds << "\n\tsorts: " << getSorts().length() - nrKinds
    << "\n\tuser symbols: " << getNrUserSymbols() << "\n\ttotal symbols: " << getSymbols().length()
    << "\n\tpolymorphic operators: " << getNrPolymorphs()
    << "\n\tmembership axioms: " << getSortConstraints().length() << "\n\tequations: " << getEquations().length()
    << "\n\trules: " << getRules().length() << '\n';
}

void
VisibleModule::showKinds(std::ostream& s) const
{
  const Vector<ConnectedComponent*>& kinds = getConnectedComponents();
  int nrKinds = kinds.length();
  for (int i = 0; i < nrKinds; ++i)
    {
      if (i > 0)
        s << '\n';
      const ConnectedComponent* kind = kinds[i];
      printSort(s, kind->getSort(Sort::KIND));
      if (kind->isErrorFree())
        s << " (error free)";
      s << ":\n";
      int nrSorts = kind->getNrSorts();
      // Index 0 is left out, as the heading already stands for the kind itself. The number printed
      // is the sort's index in its kind.
      for (int j = 1; j < nrSorts; ++j)
        {
          s << '\t' << j << '\t';
          printSort(s, kind->getSort(j));
          s << '\n';
        }
    }
}

void
VisibleModule::showSortsAndSubsorts(std::ostream& s) const
{
  const Vector<Sort*>& sorts = getSorts();
  int nrUserSorts = getNrUserSorts();
  for (int i = 0; i < nrUserSorts; ++i)
    {
      if (PrintState::interrupted())
        return;
      const Sort* sort = sorts[i];
      s << "sort ";
      printSort(s, sort);
      s << " .";
      const ConnectedComponent* kind = sort->getKind();
      int index = sort->getIndexInKind();
      int nrSorts = kind->getNrSorts();
      int nrSupersorts = 0;
      // Within a kind a sort comes after all its supersorts, so only smaller indices are tested
      // for supersorts and only larger ones for subsorts. For index 3 in a kind of 6, that means 1
      // and 2 above, 4 and 5 below. Not every one of these is related to the sort, hence the leq()
      // tests.
      for (int j = 1; j < index; ++j)
        {
          if (leq(sort, kind->getSort(j)))
            ++nrSupersorts;
        }
      int nrSubsorts = 0;
      for (int j = index + 1; j < nrSorts; ++j)
        {
          if (leq(kind->getSort(j), sort))
            ++nrSubsorts;
        }
      // Both counts are taken before anything is written, because they decide whether there is a
      // subsort part at all and whether its keyword is plural. One subsort and one supersort
      // already make 2, which gives "subsorts".
      if (nrSupersorts + nrSubsorts > 0)
        {
          s << "\tsubsort";
          if (nrSupersorts + nrSubsorts >= 2)
            s << 's';
          if (nrSubsorts > 0)
            {
              // Going down from the highest index puts smaller sorts before larger ones, so the
              // line reads upwards from left to right. The supersort loop below runs in the same
              // direction for the same reason.
              for (int j = nrSorts - 1; j > index; --j)
                {
                  const Sort* other = kind->getSort(j);
                  if (leq(other, sort))
                    {
                      s << ' ';
                      printSort(s, other);
                    }
                }
              s << " <";
            }
          s << ' ' << TermAttribute(TermAttribute::MAGENTA);
          printSort(s, sort);
          s << TermAttribute(TermAttribute::RESET);
          if (nrSupersorts > 0)
            {
              s << " <";
              for (int j = index - 1; j >= 1; --j)
                {
                  const Sort* other = kind->getSort(j);
                  if (leq(sort, other))
                    {
                      s << ' ';
                      printSort(s, other);
                    }
                }
            }
          s << " .";
        }
      s << '\n';
    }
}

void
VisibleModule::showModule(std::ostream& s, bool all)
{
  s << moduleTypeKeyword(getModuleType()) << ' ' << static_cast<const NamedEntity*>(this);
  int nrParameters = getNrParameters();
  if (nrParameters > 0)
    {
      s << '{';
      for (int i = 0; i < nrParameters; ++i)
        {
          if (i > 0)
            s << ", ";
          // A parameter theory that has a base module is shown under the name of that base;
          // otherwise its own name is used.
          const ImportModule* theory = getParameterTheory(i);
          const ImportModule* base = theory->getBaseModule();
          s << Token::name(getParameterName(i)) << " :: "
            << static_cast<const NamedEntity*>(base != nullptr ? base : theory);
        }
      s << '}';
    }
  s << " is\n";
  // The sections run in the order in which declarations depend on each other: sorts first, then
  // operators, then the statements that use them. No interrupt test is needed between them, as
  // each one makes its own and returns early.
  showSorts(s, true, all);
  showSubsorts(s, true, all);
  showPolymorphs(s, true, all);
  showOps(s, true, all);
  showVars(s, true);
  showMbs(s, true, all);
  showEqs(s, true, all);
  showRls(s, true, all);
  // After an interrupt the end keyword is left out, so a listing that was cut short does not look
  // complete.
  if (!PrintState::interrupted())
    s << moduleEndKeyword(getModuleType()) << '\n';
}

void
VisibleModule::showSorts(std::ostream& s, bool indent, bool all) const
{
  if (PrintState::interrupted())
    return;
  // Imported sorts come first in the list, so skipping their count leaves the module's own. The
  // end is the number of user sorts, which keeps the error sorts out. With 4 imported sorts and 6
  // user sorts, indices 4 and 5 are shown.
  int begin = all ? 0 : getNrImportedSorts();
  int end = getNrUserSorts();
  if (begin >= end)
    return;
  const Vector<Sort*>& sorts = getSorts();
  if (indent)
    s << "  ";
  s << "sort";
  if (end - begin >= 2)
    s << 's';
  for (int i = begin; i < end; ++i)
    {
      s << ' ';
      printSort(s, sorts[i]);
    }
  s << " .\n";
}

void
VisibleModule::showSubsorts(std::ostream& s, bool indent, bool all) const
{
  const Vector<Sort*>& sorts = getSorts();
  int nrUserSorts = getNrUserSorts();
  int nrImportedSorts = getNrImportedSorts();
  for (int i = 0; i < nrUserSorts; ++i)
    {
      if (PrintState::interrupted())
        return;
      const Sort* sort = sorts[i];
      const Vector<Sort*>& subsorts = sort->getSubsorts();
      // A module may add subsorts to a sort it imports, so imported sorts are visited even when
      // all is false, but their imported subsorts are skipped. With 3 subsorts, 2 of them
      // imported, only the one at index 2 is written; with none added, the sort gets no line.
      int begin = (all || i >= nrImportedSorts) ? 0 : getNrImportedSubsorts(i);
      int end = subsorts.length();
      if (begin >= end)
        continue;
      if (indent)
        s << "  ";
      s << "subsort";
      if (end - begin > 1)
        s << 's';
      for (int j = begin; j < end; ++j)
        {
          s << ' ';
          printSort(s, subsorts[j]);
        }
      s << " < ";
      printSort(s, sort);
      s << " .\n";
    }
}

void
VisibleModule::showPolymorphs(std::ostream& s, bool indent, bool all)
{
  int nrPolymorphs = getNrPolymorphs();
  // Imported polymorphs come first, as with sorts, so the start index alone separates them from
  // the module's own.
  for (int i = all ? 0 : getNrImportedPolymorphs(); i < nrPolymorphs; ++i)
    {
      if (PrintState::interrupted())
        return;
      showPolymorphDecl(s, indent, i);
    }
}

void
VisibleModule::showOps(std::ostream& s, bool indent, bool all)
{
  int end = getNrUserSymbols();
  for (int i = all ? 0 : getNrImportedSymbols(); i < end; ++i)
    {
      if (PrintState::interrupted())
        return;
      showDecls(s, indent, i, all);
    }
}

void
VisibleModule::showVars(std::ostream& s, bool indent) const
{
  // Aliases are listed in full whatever showModule() was asked for; there is no imported part to
  // skip.
  for (const auto& [name, sort] : getVariableAliases())
    {
      if (PrintState::interrupted())
        return;
      if (indent)
        s << "  ";
      s << "var " << Token::name(name) << " : ";
      printSort(s, sort);
      s << " .\n";
    }
}

void
VisibleModule::showMbs(std::ostream& s, bool indent, bool all) const
{
  const Vector<SortConstraint*>& mbs = getSortConstraints();
  // Here the module's own statements are at the front of the list, the opposite of sorts and
  // operators, so all moves the end and not the beginning. showEqs() and showRls() do the same.
  int end = all ? mbs.length() : getNrOriginalMembershipAxioms();
  showStatements(s, indent, mbs, end, [this, &s](const SortConstraint* mb) { printSortConstraint(s, mb); });
}

void
VisibleModule::showEqs(std::ostream& s, bool indent, bool all) const
{
  const Vector<Equation*>& eqs = getEquations();
  int end = all ? eqs.length() : getNrOriginalEquations();
  showStatements(s, indent, eqs, end, [this, &s](const Equation* eq) { printEquation(s, eq); });
}

void
VisibleModule::showRls(std::ostream& s, bool indent, bool all) const
{
  const Vector<Rule*>& rls = getRules();
  int end = all ? rls.length() : getNrOriginalRules();
  showStatements(s, indent, rls, end, [this, &s](const Rule* rl) { printRule(s, rl); });
}

void
VisibleModule::showPolymorphDecl(std::ostream& s, bool indent, int index)
{
  const Polymorph& p = getPolymorph(index);
  if (indent)
    s << "  ";
  s << "op " << p.name << " :";
  // The last entry of p.sorts is the range, and a null entry marks a polymorphic position.
  int nrArgs = p.sorts.length() - 1;
  for (int i = 0; i < nrArgs; ++i)
    {
      if (p.sorts[i] == nullptr)
        s << " Universal";
      else
        {
          s << ' ';
          printSort(s, p.sorts[i]);
        }
    }
  s << " -> ";
  if (p.sorts[nrArgs] == nullptr)
    s << "Universal";
  else
    printSort(s, p.sorts[nrArgs]);
  // Polymorphic arguments are numbered from 1 and the range is written as 0, after them. For the
  // entries null, Nat, null the declaration reads "Universal Nat -> Universal" and the list is
  // "poly (1 0)". The separator stays empty until a number is out, so a lone 0 gets no blank
  // before it.
  s << " [poly (";
  const char* separator = "";
  for (int i = 0; i < nrArgs; ++i)
    {
      if (p.sorts[i] == nullptr)
        {
          s << separator << i + 1;
          separator = " ";
        }
    }
  if (p.sorts[nrArgs] == nullptr)
    s << separator << '0';
  s << ')';
  showPolymorphAttributes(s, index);
  s << "] .\n";
}

void
VisibleModule::showPolymorphAttributes(std::ostream& s, int index)
{
  const Polymorph& p = getPolymorph(index);
  SymbolType st = p.info.symbolType;
  // Every item follows the poly item, so every one starts with a blank.
  AttributeItems item(s, " ");
  Vector<int> gather;
  getGather(p.info, gather);
  SharedItems shared{s, item, st, p.strategy, p.frozen, p.info, gather, p.metadata};
  auto hooks = [this, index](std::ostream& s) {
    Hooks h;
    int purpose;
    Vector<int> words;
    Symbol* symbol;
    Term* term;
    // The attachments have no count: each of the three loops asks for the next index until the
    // getter answers false. Purpose and value are appended together, which keeps the paired lists
    // in Hooks at equal length, as showHooks() needs.
    for (int i = 0; getPolymorphDataAttachment(index, i, purpose, words); ++i)
      {
        h.dataPurposes.append(Token::name(purpose));
        Vector<const char*> texts;
        for (int w : words)
          texts.append(Token::name(w));
        h.data.append(texts);
      }
    for (int i = 0; getPolymorphSymbolAttachment(index, i, purpose, symbol); ++i)
      {
        h.symbolPurposes.append(Token::name(purpose));
        h.symbols.append(symbol);
      }
    for (int i = 0; getPolymorphTermAttachment(index, i, purpose, term); ++i)
      {
        h.termPurposes.append(Token::name(purpose));
        h.terms.append(term);
      }
    showHooks(s, h);
  };
  using A = AttributeItems;
  item.write({A::CTOR, A::ASSOC, A::COMM, A::IDENTITY, A::IDEM, A::ITER, A::OBJ, A::MSG, A::CONFIG, A::STRAT,
              A::MEMO, A::FROZEN, A::PREC, A::FORMAT, A::METADATA, A::SPECIAL},
             st,
             [&](A::Item i) {
               if (i != A::IDENTITY)
                 return shared.write(i, hooks);
               if (st.hasFlag(SymbolType::LEFT_ID | SymbolType::RIGHT_ID))
                 {
                   item(st.hasFlag(SymbolType::LEFT_ID) ? "left" : "right") << " id: ";
                   if (p.identity != nullptr)
                     s << p.identity;
                 }
               return true;
             });
}

void
VisibleModule::showDecls(std::ostream& s, bool indent, int symbolIndex, bool all)
{
  Symbol* symbol = getSymbols()[symbolIndex];
  // For an imported symbol with all false, only the declarations added to it by this module are
  // shown: with 3 declarations, 2 of them imported, the loop starts at 2. A symbol of the module
  // itself starts at 0.
  int begin = (all || symbolIndex >= getNrImportedSymbols()) ? 0 : getNrImportedDecls(symbolIndex);
  int end = getNrUserDecls(symbolIndex);
  const Vector<OpDeclaration>& decls = symbol->getOpDeclarations();
  for (int i = begin; i < end; ++i)
    {
      if (PrintState::interrupted())
        return;
      if (indent)
        s << "  ";
      s << "op " << static_cast<const NamedEntity*>(symbol) << " :";
      const Vector<Sort*>& sorts = decls[i].getDomainAndRange();
      int nrArgs = sorts.length() - 1;
      for (int j = 0; j < nrArgs; ++j)
        {
          s << ' ';
          printSort(s, sorts[j]);
        }
      s << " -> ";
      printSort(s, sorts[nrArgs]);
      showAttributes(s, symbol, i);
      s << " .\n";
    }
}

void
VisibleModule::showAttributes(std::ostream& s, Symbol* symbol, int declIndex)
{
  const SymbolInfo& info = getSymbolInfo(symbol);
  SymbolType st = info.symbolType;
  Vector<int> gather;
  getGather(info, gather);
  // Metadata and the constructor mark belong to a single declaration, while the other attributes
  // belong to the symbol and are repeated on each of its declarations.
  int metadata = getOpDeclMetadata(symbol, declIndex);
  bool ctor = symbol->getOpDeclarations()[declIndex].isConstructor();
  const unsigned shown = SymbolType::PREC | SymbolType::GATHER | SymbolType::FORMAT | SymbolType::LATEX |
                         SymbolType::STRAT | SymbolType::MEMO | SymbolType::FROZEN | SymbolType::CONFIG |
                         SymbolType::OBJ | SymbolType::MSG | SymbolType::ASSOC | SymbolType::COMM |
                         SymbolType::LEFT_ID | SymbolType::RIGHT_ID | SymbolType::IDEM | SymbolType::ITER;
  // The decision must fall before the bracket is opened, so that a plain declaration gets no empty
  // pair. A new attribute flag that is to be printed has to join the mask above, or an operator
  // with no other attribute would return here without showing it.
  if (st.getKind() == SymbolType::STANDARD && gather.empty() && metadata == -1 && !ctor && !st.hasFlag(shown))
    return;
  s << " [";
  AttributeItems item(s, "");
  SharedItems shared{s, item, st, symbol->getStrategy(), symbol->getFrozen(), info, gather, metadata};
  // The attachments are fetched only if the SPECIAL item is really written, since
  // SharedItems::write() calls this for special symbols alone.
  auto hooks = [this, symbol](std::ostream& s) {
    Hooks h;
    getDataAttachments(symbol, h.dataPurposes, h.data);
    getSymbolAttachments(symbol, h.symbolPurposes, h.symbols);
    getTermAttachments(symbol, h.termPurposes, h.terms);
    showHooks(s, h);
  };
  using A = AttributeItems;
  item.write({A::CTOR, A::ASSOC, A::COMM, A::ITER, A::IDENTITY, A::IDEM, A::MSG, A::OBJ, A::CONFIG, A::STRAT,
              A::MEMO, A::FROZEN, A::PREC, A::FORMAT, A::METADATA, A::SPECIAL},
             st,
             [&](A::Item i) {
               switch (i)
                 {
                 case A::CTOR:
                   // The constructor mark belongs to the declaration.
                   if (ctor)
                     item("ctor");
                   return true;
                 case A::IDENTITY:
                   if (st.hasFlag(SymbolType::LEFT_ID | SymbolType::RIGHT_ID))
                     {
                       bool comm = st.hasFlag(SymbolType::COMM);
                       // A side is named only for a one-sided identity of an operator that is not
                       // commutative: RIGHT_ID alone gives "right id:", whereas RIGHT_ID with COMM
                       // gives "id:". The empty item in the last branch still goes through item,
                       // so that the identity is set off from the attribute before it.
                       if (!st.hasFlag(SymbolType::LEFT_ID) && !comm)
                         item("right ");
                       else if (!st.hasFlag(SymbolType::RIGHT_ID) && !comm)
                         item("left ");
                       else
                         item("");
                       s << "id: ";
                       // The identity term is kept by BinarySymbol, not by Symbol, so it can be
                       // reached only through this cast.
                       const BinarySymbol* binary = dynamic_cast<const BinarySymbol*>(symbol);
                       if (binary != nullptr && binary->getIdentity() != nullptr)
                         s << binary->getIdentity();
                     }
                   return true;
                 default:
                   return shared.write(i, hooks);
                 }
             });
  s << ']';
}

void
VisibleModule::showHooks(std::ostream& s, const Hooks& hooks)
{
  // The names are bound by position, so they must follow the order of the members of Hooks.
  // Swapping two members of the same type there would still compile and would print the wrong
  // lists.
  const auto& [dataPurposes, data, symbolPurposes, symbols, termPurposes, terms] = hooks;
  int nrData = dataPurposes.length();
  for (int i = 0; i < nrData; ++i)
    {
      s << "\n    id-hook " << dataPurposes[i];
      // A data hook without words ends after its purpose, with neither a blank nor an empty list.
      if (!data[i].empty())
        {
          s << ' ';
          AttributeItems::writeList(s, data[i], [&s](const char* word) { s << word; });
        }
    }
  int nrSymbols = symbolPurposes.length();
  for (int i = 0; i < nrSymbols; ++i)
    {
      const Symbol* op = symbols[i];
      s << "\n    op-hook " << symbolPurposes[i] << " (" << static_cast<const NamedEntity*>(op) << " : ";
      // The first declaration describes the operator. The arrow is "~>" and hookSort() replaces
      // error sorts, so an operator declared on kinds can be written with ordinary sort names.
      const Vector<Sort*>& sorts = op->getOpDeclarations()[0].getDomainAndRange();
      int nrArgs = sorts.length() - 1;
      // Each argument brings its own trailing blank, so a constant goes straight from the colon to
      // the arrow: "(c : ~> Nat)".
      for (int j = 0; j < nrArgs; ++j)
        s << static_cast<const NamedEntity*>(hookSort(sorts[j])) << ' ';
      s << "~> " << static_cast<const NamedEntity*>(hookSort(sorts[nrArgs])) << ')';
    }
  int nrTerms = termPurposes.length();
  for (int i = 0; i < nrTerms; ++i)
    s << "\n    term-hook " << termPurposes[i] << " (" << terms[i] << ')';
}
