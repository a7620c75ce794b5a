// Writing a pre-module back as the source text it was read from.
#include "modules/SyntacticPreModule.hh"

#include <ostream>

#include "foundation/Rope.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/PrintState.hh"
#include "modules/AttributeItems.hh"
#include "modules/ModuleExpression.hh"

namespace
{
// The emptiness test matters because the last index passed on is length minus one, which would be
// -1 for an empty sequence.
void
printTokenSequence(std::ostream& s, const Vector<Token>& tokens)
{
  if (!tokens.empty())
    Token::printTokens(s, tokens, 0, tokens.length() - 1, true);
}
}

// Prints from the stored declarations and not from the flat module, so it does not need the module
// to have been processed. An interrupt ends the output between two declarations, without the
// closing keyword.
void
SyntacticPreModule::showModule(std::ostream& s) const
{
  s << MixfixModule::moduleTypeKeyword(moduleType) << ' ' << static_cast<const NamedEntity*>(this);
  if (!parameters.empty())
    {
      s << '{';
      // Starts empty and becomes a comma after the first parameter, so that no separator leads or
      // trails.
      const char* separator = "";
      for (const Parameter& p : parameters)
        {
          s << separator << p.name << " :: " << p.theory;
          separator = ", ";
        }
      s << '}';
    }
  s << " is\n";
  for (const Import& i : imports)
    {
      if (PrintState::interrupted())
        return;
      s << "  " << i.mode << ' ' << i.expression << " .\n";
    }
  for (const Vector<Token>& decl : sortDecls)
    {
      if (PrintState::interrupted())
        return;
      s << "  sorts ";
      printSortNames(s, decl);
      s << " .\n";
    }
  for (const Vector<Token>& decl : subsortDecls)
    {
      if (PrintState::interrupted())
        return;
      s << "  subsorts ";
      printSortNames(s, decl);
      s << " .\n";
    }
  int nrDecls = opDecls.length();
  for (int i = 0; i < nrDecls;)
    {
      int defIndex = opDecls[i].defIndex;
      // Consecutive declarations that share a definition came from one statement and are printed
      // as one. With defIndex values 0 0 1, the first round covers entries 0 and 1 in the plural
      // form and the second covers entry 2 in the singular.
      int end = i + 1;
      while (end < nrDecls && opDecls[end].defIndex == defIndex)
        ++end;
      s << (opDefs[defIndex].symbolType.getKind() == SymbolType::VARIABLE ? "  var" : "  op")
        << (end - i > 1 ? "s " : " ");
      // This loop also moves i on to end, which is what advances the outer loop.
      for (; i < end; ++i)
        s << opDecls[i].prefixName << ' ';
      printOpDef(s, defIndex);
      if (PrintState::interrupted())
        return;
    }
  for (const Vector<Token>& statement : statements)
    {
      if (PrintState::interrupted())
        return;
      s << "  ";
      printTokenSequence(s, statement);
      s << " .\n";
    }
  s << MixfixModule::moduleEndKeyword(moduleType) << '\n';
}

// Goes through codeToRope() for each name instead of printing the raw token. The less-than signs
// of a subsort declaration are among the tokens and come out the same way.
void
SyntacticPreModule::printSortNames(std::ostream& s, const Vector<Token>& tokens)
{
  const char* separator = "";
  for (const Token& t : tokens)
    {
      s << separator << Token::codeToRope(t.getCode());
      separator = " ";
    }
}

// A plain type has its one sort at index 0; a kind lists its sorts in brackets, separated by
// commas, as in [A,B].
void
SyntacticPreModule::printType(std::ostream& s, const Type& type)
{
  if (!type.kind)
    {
      s << Token::codeToRope(type.tokens[0].getCode());
      return;
    }
  s << '[';
  const char* separator = "";
  for (const Token& t : type.tokens)
    {
      s << separator << Token::codeToRope(t.getCode());
      separator = ",";
    }
  s << ']';
}

// Prints what follows the names: colon, type, attributes and full stop. Each part leaves a space
// behind it, so the stop stands apart from the text whichever parts are present.
void
SyntacticPreModule::printOpDef(std::ostream& s, int defIndex) const
{
  const OpDef& def = opDefs[defIndex];
  s << ": ";
  int nrTypes = def.types.length();
  if (def.symbolType.getKind() == SymbolType::VARIABLE)
    {
      if (nrTypes > 0)
        {
          printType(s, def.types[0]);
          s << ' ';
        }
    }
  else
    {
      // The range is the last type, so the arguments end one before it. A constant has just the
      // range, which makes this loop empty and puts the arrow straight after the colon.
      for (int i = 0; i < nrTypes - 1; ++i)
        {
          printType(s, def.types[i]);
          s << ' ';
        }
      s << "-> ";
      if (nrTypes > 0)
        {
          printType(s, def.types[nrTypes - 1]);
          s << ' ';
        }
    }
  printAttributes(s, def);
  s << ".\n";
}

// Writes the attribute list in brackets. The local function prints the items whose values live in
// the OpDef, and AttributeItems receives the flags for the rest.
void
SyntacticPreModule::printAttributes(std::ostream& s, const OpDef& def)
{
  SymbolType st = def.symbolType;
  // Nothing is printed, not even brackets, when no flag under the mask is set and there are
  // neither hooks nor metadata. Those two are tested apart because they are read from the
  // definition and not from the flag word.
  if ((st.getWord() & 0xC3F7FF) == 0 && def.hooks.empty() && def.metadata == -1)
    return;
  s << '[';
  AttributeItems item(s, "");
  using A = AttributeItems;
  // Returns true for each item it is responsible for, even if the operator lacks it and nothing
  // was printed. False leaves the item to write().
  auto own = [&](A::Item i) {
    switch (i)
      {
      case A::POLY:
        if (st.hasFlag(SymbolType::POLY))
          {
            item("poly (");
            const char* inner = "";
            // Position 0, the range, is held back and written last, matching the order of a
            // declaration. The set 0 2 gives poly (2 0), and the set 0 alone gives poly (0).
            for (int p : def.polyArgs)
              {
                if (p != 0)
                  {
                    s << inner << p;
                    inner = " ";
                  }
              }
            if (def.polyArgs.contains(0))
              s << inner << '0';
            s << ')';
          }
        return true;
      case A::IDENTITY:
        if (st.hasFlag(SymbolType::LEFT_ID | SymbolType::RIGHT_ID))
          {
            bool left = st.hasFlag(SymbolType::LEFT_ID);
            bool right = st.hasFlag(SymbolType::RIGHT_ID);
            // With both flags the side is left out and the text is id: alone; with one flag it is
            // left id: or right id:.
            item(left && right ? "" : (left ? "left " : "right ")) << "id: ";
            printTokenSequence(s, def.identity);
          }
        return true;
      case A::STRAT:
        if (st.hasFlag(SymbolType::STRAT))
          {
            item("strat ");
            A::writeList(s, def.strategy, [&s](int v) { s << v; });
          }
        return true;
      case A::FROZEN:
        if (st.hasFlag(SymbolType::FROZEN))
          {
            item("frozen");
            // An empty list prints the bare word frozen, without a list after it.
            if (!def.frozen.empty())
              {
                s << ' ';
                // Frozen positions are stored from 0 but written from 1, so stored 0 and 2 appear
                // as 1 and 3.
                A::writeList(s, def.frozen, [&s](int p) { s << p + 1; });
              }
          }
        return true;
      case A::PREC:
        if (st.hasFlag(SymbolType::PREC))
          item("prec ") << def.prec;
        return true;
      case A::GATHER:
        if (st.hasFlag(SymbolType::GATHER))
          {
            item("");
            printGather(s, def.gather);
          }
        return true;
      case A::FORMAT:
        if (st.hasFlag(SymbolType::FORMAT))
          {
            item("");
            printFormat(s, def.format);
          }
        return true;
      case A::METADATA:
        if (def.metadata != -1)
          item("metadata ") << Token::name(def.metadata);
        return true;
      case A::SPECIAL:
        if (!def.hooks.empty())
          {
            // Indexed by hookType, so the words must stay in the order of the HookType values; a
            // new hook type needs an entry here.
            static const char* const hookWords[] = {"id-hook", "op-hook", "term-hook"};
            item("special (");
            for (const Hook& hook : def.hooks)
              {
                s << "\n    " << hookWords[hook.hookType] << ' ' << Token::name(hook.name) << " (";
                printTokenSequence(s, hook.details);
                s << ')';
              }
            s << ')';
          }
        return true;
      default:
        return false;
      }
  };
  // The order of this list is the order in which attributes are printed.
  item.write({A::POLY, A::ASSOC, A::COMM, A::ITER, A::MSG, A::OBJ, A::CONFIG, A::IDENTITY, A::IDEM, A::STRAT,
              A::MEMO, A::FROZEN, A::CTOR, A::PREC, A::GATHER, A::FORMAT, A::METADATA, A::SPECIAL, A::DITTO},
             st, own);
  s << "] ";
}

// Writes each stored gather value as its letter, through the same table that AttributeItems
// provides to others.
void
SyntacticPreModule::printGather(std::ostream& s, const Vector<int>& gather)
{
  s << "gather ";
  AttributeItems::writeList(s, gather, [&s](int g) { s << AttributeItems::gatherLetter(g); });
}

// The format words are stored as token codes and turned back into their names here.
void
SyntacticPreModule::printFormat(std::ostream& s, const Vector<int>& format)
{
  s << "format ";
  AttributeItems::writeList(s, format, [&s](int w) { s << Token::name(w); });
}
