// Filling a renaming from the grammar's tokens, its canonical text and its
// printing.
#include "modules/Renaming.hh"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/PrintState.hh"
#include "modules/AttributeLists.hh"

namespace
{
// The letters of gather codes -1, 0 and 1.
const char*
gatherLetter(int code)
{
  return code == MixfixModule::GATHER_e ? "e" : (code == MixfixModule::GATHER_E ? "E" : "&");
}

// Prec, gather and format in the form of operator attributes, each
// preceded by " [" when it is the first and " " otherwise; true when any
// was written.
bool
printSyntaxAttributes(std::ostream& s, const Renaming::OpMapping& mapping)
{
  bool any = false;
  auto start = [&s, &any]() {
    s << (any ? " " : " [");
    any = true;
  };
  if (mapping.prec >= 0)
    {
      start();
      s << "prec " << mapping.prec;
    }
  if (!mapping.gather.empty())
    {
      start();
      s << "gather (";
      const char* between = "";
      for (int code : mapping.gather)
        {
          s << between << gatherLetter(code);
          between = " ";
        }
      s << ')';
    }
  if (!mapping.format.empty())
    {
      start();
      s << "format (";
      const char* between = "";
      for (int code : mapping.format)
        {
          s << between << Token::name(code);
          between = " ";
        }
      s << ')';
    }
  return any;
}
}

void
Renaming::addMapping(IdMap& map, Vector<IdMap::const_iterator>& list, Token from, Token to, const char* what)
{
  auto [position, inserted] = map.emplace(from.getCode(), to.getCode());
  if (inserted)
    list.append(position);
  else
    {
      IssueWarning(LineNumber(from.getLineNumber())
                   << ": multiple mapping for " << what << ' ' << quoted(from) << " in renaming.");
    }
}

void
Renaming::addSortMapping(Token from, Token to)
{
  addMapping(sortMap, sortMapList, from, to, "sort");
}

void
Renaming::addLabelMapping(Token from, Token to)
{
  addMapping(labelMap, labelMapList, from, to, "label");
}

void
Renaming::addOpMapping(const Vector<Token>& tokens)
{
  int name = Token::tokensToEscapedNameCode(tokens);
  OpMapping mapping;
  mapping.name = name;
  mapping.term = nullptr;
  mapping.prec = -1;
  mapping.index = opMapList.length();
  // Equal keys go after those already there, so mappings of one name keep
  // their insertion order.
  OpMap::iterator position = opMap.emplace(name, mapping);
  opMapList.append(position);
  lastOpMapping = &position->second;
}

void
Renaming::addType(bool, const Vector<Token>& tokens)
{
  if (lastOpMapping == nullptr)
    return;
  TypeSet type;
  for (const Token& t : tokens)
    type.insert(t.getCode());
  lastOpMapping->types.append(type);
}

void
Renaming::addOpTarget(const Vector<Token>& tokens)
{
  if (lastOpMapping == nullptr)
    return;
  lastOpMapping->name = Token::tokensToEscapedNameCode(tokens);
  lastOpMapping->term = nullptr;
}

void
Renaming::setPrec(Token precTok)
{
  if (lastOpMapping == nullptr)
    return;
  int value;
  if (!precTok.getInt(value) || value < MixfixModule::MIN_PREC || value > MixfixModule::ANY)
    IssueWarning(LineNumber(precTok.getLineNumber()) << ": bad value " << quoted(precTok) << " for prec attribute.");
  else
    lastOpMapping->prec = value;
}

void
Renaming::setGather(const Vector<Token>& gather)
{
  if (lastOpMapping == nullptr)
    return;
  OpMapping& mapping = *lastOpMapping;
  int nrTypes = mapping.types.length();
  if (nrTypes > 0 && gather.length() != nrTypes - 1)
    {
      // An empty list has no token to point at.
      if (gather.empty())
        IssueWarning("bad gather length.");
      else
        IssueWarning(LineNumber(gather[0].getLineNumber()) << ": bad gather length.");
      return;
    }
  AttributeLists::readGather(gather, mapping.gather);
}

void
Renaming::setFormat(const Vector<Token>& format)
{
  if (lastOpMapping == nullptr)
    return;
  AttributeLists::readFormat(format, lastOpMapping->format);
}

void
Renaming::setLatexMacro(const std::string& latexMacro)
{
  if (lastOpMapping != nullptr)
    lastOpMapping->latexMacro = latexMacro;
}

void
Renaming::printType(std::ostream& s, const TypeSet& type)
{
  s << '[';
  const char* separator = "";
  for (int sort : type)
    {
      s << separator << Token::codeToRope(sort);
      separator = ",";
    }
  s << ']';
}

void
Renaming::printOpMapping(std::ostream& s, int from, const OpMapping& mapping, bool withLatex)
{
  s << "op " << Token::name(from);
  int nrTypes = mapping.types.length();
  if (nrTypes > 0)
    {
      s << " :";
      for (int i = 0; i < nrTypes - 1; ++i)
        {
          s << ' ';
          printType(s, mapping.types[i]);
        }
      s << " -> ";
      printType(s, mapping.types[nrTypes - 1]);
    }
  // Mappings to terms come only from instantiations and are never shown.
  if (mapping.name >= 0)
    s << " to " << Token::name(mapping.name);
  bool attributes = printSyntaxAttributes(s, mapping);
  if (withLatex && !mapping.latexMacro.empty())
    {
      s << (attributes ? " " : " [") << "latex \"" << mapping.latexMacro << '"';
      attributes = true;
    }
  if (attributes)
    s << ']';
}

Rope
Renaming::canonicalText() const
{
  std::string text;
  auto item = [&text](const std::string& piece) {
    if (!text.empty())
      text += ", ";
    text += piece;
  };
  for (const auto& [from, to] : sortMap)
    {
      std::ostringstream s;
      s << "sort " << Token::codeToRope(from) << " to " << Token::codeToRope(to);
      item(s.str());
    }
  for (const auto& [from, to] : labelMap)
    item(std::string("label ") + Token::name(from) + " to " + Token::name(to));

  Vector<Rope> opTexts;
  for (const auto& [from, mapping] : opMap)
    {
      std::ostringstream s;
      printOpMapping(s, from, mapping, true);
      std::string piece = s.str();
      opTexts.append(Rope(piece.data(), piece.size()));
    }
  std::sort(opTexts.begin(), opTexts.end());

  Rope result(text.data(), text.size());
  for (const Rope& opText : opTexts)
    result = result.empty() ? opText : result + Rope(", ") + opText;
  return result;
}

void
Renaming::printRenaming(std::ostream& s, const char* first, const char* later) const
{
  const char* separator = first;
  for (const auto& mapping : sortMapList)
    {
      s << separator << "sort " << Token::codeToRope(mapping->first) << " to " << Token::codeToRope(mapping->second);
      separator = later;
    }
  for (const auto& mapping : opMapList)
    {
      s << separator;
      printOpMapping(s, mapping->first, mapping->second, false);
      separator = later;
    }
  for (const auto& mapping : labelMapList)
    {
      s << separator << "label " << Token::name(mapping->first) << " to " << Token::name(mapping->second);
      separator = later;
    }
}

std::ostream&
operator<<(std::ostream& s, const Renaming* renaming)
{
  s << '(';
  renaming->printRenaming(s, "", ", ");
  return s << ')';
}
