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
void
printTokenSequence(std::ostream& s, const Vector<Token>& tokens)
{
  if (!tokens.empty())
    Token::printTokens(s, tokens, 0, tokens.length() - 1, true);
}
}

void
SyntacticPreModule::showModule(std::ostream& s) const
{
  s << MixfixModule::moduleTypeKeyword(moduleType) << ' ' << static_cast<const NamedEntity*>(this);
  if (!parameters.empty())
    {
      s << '{';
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
      int end = i + 1;
      while (end < nrDecls && opDecls[end].defIndex == defIndex)
        ++end;
      s << (opDefs[defIndex].symbolType.getKind() == SymbolType::VARIABLE ? "  var" : "  op")
        << (end - i > 1 ? "s " : " ");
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

void
SyntacticPreModule::printAttributes(std::ostream& s, const OpDef& def)
{
  SymbolType st = def.symbolType;
  if ((st.getWord() & 0xC3F7FF) == 0 && def.hooks.empty() && def.metadata == -1)
    return;
  s << '[';
  AttributeItems item(s, "");
  if (st.hasFlag(SymbolType::POLY))
    {
      item("poly (");
      const char* inner = "";
      for (int i : def.polyArgs)
        {
          if (i != 0)
            {
              s << inner << i;
              inner = " ";
            }
        }
      if (def.polyArgs.contains(0))
        s << inner << '0';
      s << ')';
    }
  if (st.hasFlag(SymbolType::ASSOC))
    item("assoc");
  if (st.hasFlag(SymbolType::COMM))
    item("comm");
  if (st.hasFlag(SymbolType::ITER))
    item("iter");
  if (st.hasFlag(SymbolType::MSG))
    item("msg");
  if (st.hasFlag(SymbolType::OBJ))
    item("obj");
  if (st.hasFlag(SymbolType::CONFIG))
    item("config");
  if (st.hasFlag(SymbolType::LEFT_ID | SymbolType::RIGHT_ID))
    {
      bool left = st.hasFlag(SymbolType::LEFT_ID);
      bool right = st.hasFlag(SymbolType::RIGHT_ID);
      item(left && right ? "" : (left ? "left " : "right ")) << "id: ";
      printTokenSequence(s, def.identity);
    }
  if (st.hasFlag(SymbolType::IDEM))
    item("idem");
  if (st.hasFlag(SymbolType::STRAT))
    {
      item("strat ");
      AttributeItems::writeList(s, def.strategy, [&s](int v) { s << v; });
    }
  if (st.hasFlag(SymbolType::MEMO))
    item("memo");
  if (st.hasFlag(SymbolType::FROZEN))
    {
      item("frozen");
      if (!def.frozen.empty())
        {
          s << ' ';
          AttributeItems::writeList(s, def.frozen, [&s](int i) { s << i + 1; });
        }
    }
  if (st.hasFlag(SymbolType::CTOR))
    item("ctor");
  if (st.hasFlag(SymbolType::PREC))
    item("prec ") << def.prec;
  if (st.hasFlag(SymbolType::GATHER))
    {
      item("");
      printGather(s, def.gather);
    }
  if (st.hasFlag(SymbolType::FORMAT))
    {
      item("");
      printFormat(s, def.format);
    }
  if (def.metadata != -1)
    item("metadata ") << Token::name(def.metadata);
  if (!def.hooks.empty())
    {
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
  if (st.hasFlag(SymbolType::DITTO))
    item("ditto");
  s << "] ";
}

void
SyntacticPreModule::printGather(std::ostream& s, const Vector<int>& gather)
{
  s << "gather ";
  AttributeItems::writeList(s, gather, [&s](int g) { s << AttributeItems::gatherLetter(g); });
}

void
SyntacticPreModule::printFormat(std::ostream& s, const Vector<int>& format)
{
  s << "format ";
  AttributeItems::writeList(s, format, [&s](int w) { s << Token::name(w); });
}
