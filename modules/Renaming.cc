// Filling a renaming from the grammar's tokens, its canonical text and its
// printing.
#include "modules/Renaming.hh"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "mixfix/MixfixModule.hh"
#include "modules/ImportModule.hh"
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
  // The bracket opened here is left for the caller to close, so that it can add further attributes
  // first. Precedence 30 with gather codes for e and E writes " [prec 30 gather (e E)".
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

// The first mapping for a name wins; a later one is reported and dropped. The map serves lookup,
// while the list of its iterators remembers the order of entry for printing. Map iterators survive
// later insertions, so the list stays valid.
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
  addOpMapping(Token::tokensToEscapedNameCode(tokens));
}

// Types, targets and attributes go to the operator mapping added last, and are ignored when there
// is none. Types must arrive in order, the arguments first and the range last, as typesMatch()
// compares them by position.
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

// A bad value leaves the precedence as it was. The bounds are inclusive, and value is read only
// once getInt() has succeeded.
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

// The types must be added before this, as they give the expected length: the list includes the
// range, so f : A B -> C has three types and needs two gather entries. A mapping without types
// fits any arity, and its length is not checked here.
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

// Unlike the token form, this one drops a repeated name silently, keeping the first mapping.
void
Renaming::addMapping(IdMap& map, Vector<IdMap::const_iterator>& list, int from, int to)
{
  auto [position, inserted] = map.emplace(from, to);
  if (inserted)
    list.append(position);
}

void
Renaming::addSortMapping(int from, int to)
{
  addMapping(sortMap, sortMapList, from, to);
}

void
Renaming::addLabelMapping(int from, int to)
{
  addMapping(labelMap, labelMapList, from, to);
}

// Every operator mapping enters through here. Its index is its place in opMapList, set anew even
// when the mapping is copied from another renaming, and it becomes the one that later addType()
// and attribute calls change.
Renaming::OpMapping&
Renaming::appendOpMapping(int from, const OpMapping& mapping)
{
  // Equal keys go after those already there, so mappings of one name keep
  // their insertion order.
  OpMap::iterator position = opMap.emplace(from, mapping);
  position->second.index = opMapList.length();
  opMapList.append(position);
  lastOpMapping = &position->second;
  return position->second;
}

// The target starts out as the operator's own name, so a mapping that only changes attributes
// leaves the name alone. A precedence of -1 means that none was given.
void
Renaming::addOpMapping(int from)
{
  OpMapping mapping;
  mapping.name = from;
  mapping.term = nullptr;
  mapping.prec = -1;
  appendOpMapping(from, mapping);
}

// Stands for the whole kind by collecting the names of all its user sorts, so that naming any one
// of them matches.
void
Renaming::addType(const ConnectedComponent* kind)
{
  if (lastOpMapping == nullptr)
    return;
  TypeSet type;
  int nrSorts = kind->getNrSorts();
  for (int i = Sort::FIRST_USER_SORT; i < nrSorts; ++i)
    type.insert(kind->getSort(i)->id());
  lastOpMapping->types.append(type);
}

void
Renaming::addOpTarget(int to)
{
  if (lastOpMapping == nullptr)
    return;
  lastOpMapping->name = to;
  lastOpMapping->term = nullptr;
}

// The name of -1 marks a mapping whose target is a term; printing tests for it before writing a
// target name.
void
Renaming::addOpTargetTerm(Term* term)
{
  if (lastOpMapping == nullptr)
    return;
  lastOpMapping->name = -1;
  lastOpMapping->term = term;
}

void
Renaming::addSortAndLabelMappings(const Renaming* other)
{
  for (const auto& [from, to] : other->sortMap)
    addSortMapping(from, to);
  for (const auto& [from, to] : other->labelMap)
    addLabelMapping(from, to);
}

// The types are not copied, so the copy is generic until the caller adds types to it, which it can
// do at once because the copy is now the last mapping.
void
Renaming::addOpMappingCopy(const Renaming* other, int i)
{
  const auto& [from, original] = *other->opMapList[i];
  OpMapping copy;
  copy.name = original.name;
  copy.term = nullptr;
  copy.prec = original.prec;
  copy.gather = original.gather;
  copy.format = original.format;
  copy.latexMacro = original.latexMacro;
  appendOpMapping(from, copy);
}

int
Renaming::lookUp(const IdMap& map, int from)
{
  auto i = map.find(from);
  return i == map.end() ? from : i->second;
}

int
Renaming::renameSort(int from) const
{
  return lookUp(sortMap, from);
}

int
Renaming::renameLabel(int from) const
{
  return lookUp(labelMap, from);
}

// One shared sort is enough, since a type written with a single sort stands for that sort's whole
// kind.
bool
Renaming::typeAgrees(const TypeSet& type, const ConnectedComponent* kind)
{
  int nrSorts = kind->getNrSorts();
  for (int i = Sort::FIRST_USER_SORT; i < nrSorts; ++i)
    {
      if (type.count(kind->getSort(i)->id()) != 0)
        return true;
    }
  return false;
}

// The type list holds the range as well, hence arity + 1 entries: a constant needs exactly one.
bool
Renaming::typesMatch(const OpMapping& mapping, const Symbol* op)
{
  int nrArgs = op->getArity();
  if (mapping.types.length() != nrArgs + 1)
    return false;
  const Vector<Sort*>& sorts = op->getOpDeclarations()[0].getDomainAndRange();
  for (int i = 0; i <= nrArgs; ++i)
    {
      if (!typeAgrees(mapping.types[i], sorts[i]->getKind()))
        return false;
    }
  return true;
}

// Answers an index into opMapList, or -1 when nothing applies. A mapping without types applies to
// every operator of its name. With both "op f to g" and "op f : A -> B to h", an f from A to B
// matches twice: a warning is given and the mapping entered first is used.
template<typename Applies>
int
Renaming::firstApplicable(int from, Applies applies) const
{
  int found = -1;
  for (auto [i, end] = opMap.equal_range(from); i != end; ++i)
    {
      const OpMapping& mapping = i->second;
      if (mapping.types.empty() || applies(mapping))
        {
          if (found != -1)
            {
              IssueWarning("multiple renamings apply to " << quoted(Token::name(from)));
              break;
            }
          found = mapping.index;
        }
    }
  return found;
}

int
Renaming::renameOp(const Symbol* op) const
{
  return firstApplicable(op->id(), [op](const OpMapping& mapping) { return typesMatch(mapping, op); });
}

// The names must cover the arguments and then the range, and each must itself be among the sorts
// of the type in its position; kinds are not consulted here.
int
Renaming::renameOp(int from, const Vector<int>& sortNames) const
{
  return firstApplicable(from, [&sortNames](const OpMapping& mapping) {
    int nrTypes = sortNames.length();
    if (mapping.types.length() != nrTypes)
      return false;
    for (int j = 0; j < nrTypes; ++j)
      {
        if (mapping.types[j].count(sortNames[j]) == 0)
          return false;
      }
    return true;
  });
}

// Mappings with types are passed over, and the first generic one is taken.
int
Renaming::renamePolymorph(int from) const
{
  for (auto [i, end] = opMap.equal_range(from); i != end; ++i)
    {
      if (i->second.types.empty())
        return i->second.index;
    }
  return -1;
}

// Makes a new renaming, owned by the caller, with only the mappings that matter to this module, or
// null when none is left. Whatever comes from a parameter is kept out. The maps are walked in code
// order, so the order in which the user wrote sort and label mappings leaves no trace in the
// result.
Renaming*
Renaming::canonicalForModule(const ImportModule* module) const
{
  auto* canonical = new Renaming;
  for (const auto& [from, to] : sortMap)
    {
      const Sort* sort = module->findSort(from);
      if (sort == nullptr)
        continue;
      // Parameter sorts hold the lowest indices in the module; parameter operators and polymorphs
      // likewise come first in their lists, which is what the tests on i below rely on.
      if (sort->getIndexWithinModule() < module->getNrParameterSorts())
        {
          IssueAdvisory("Ignoring a sort mapping because sort " << quoted(sort) << " comes from a parameter.");
          continue;
        }
      canonical->addSortMapping(from, to);
    }
  const std::set<int>& labels = module->getLabels();
  for (const auto& [from, to] : labelMap)
    {
      if (labels.count(from) != 0)
        canonical->addLabelMapping(from, to);
    }

  // Generic mappings are copied after the specific ones, by name, once it
  // is known whether a parameter operator bears that name.
  std::set<int> candidates;
  std::set<int> parameterNames;
  const Vector<Symbol*>& symbols = module->getSymbols();
  int nrUserSymbols = module->getNrUserSymbols();
  int nrParameterSymbols = module->getNrParameterSymbols();
  for (int i = 0; i < nrUserSymbols; ++i)
    {
      const Symbol* op = symbols[i];
      int from = op->id();
      for (auto [j, end] = opMap.equal_range(from); j != end; ++j)
        {
          const OpMapping& mapping = j->second;
          if (i < nrParameterSymbols)
            {
              if (mapping.types.empty())
                {
                  // The name enters both sets, so the last loop meets it and reports it once per
                  // generic mapping. A name borne by both a parameter operator and one of the
                  // module's own therefore loses its generic mappings for both.
                  candidates.insert(from);
                  parameterNames.insert(from);
                }
              else
                {
                  IssueAdvisory("Ignoring a specific op mapping because operator "
                                << quoted(static_cast<const NamedEntity*>(op)) << " comes from a parameter.");
                }
            }
          else if (mapping.types.empty())
            candidates.insert(from);
          else if (typesMatch(mapping, op))
            {
              OpMapping& copy = canonical->appendOpMapping(from, mapping);
              copy.term = nullptr;
              const Vector<Sort*>& sorts = op->getOpDeclarations()[0].getDomainAndRange();
              int nrTypes = sorts.length();
              // Replaces the types as written with every user sort of the operator's kinds. If A
              // and B share a kind, mappings written with [A] and with [B] thus end up with equal
              // types. The old types must go first, since addType() appends to this same copy,
              // which appendOpMapping() made the last mapping.
              copy.types.contractTo(0);
              for (int k = 0; k < nrTypes; ++k)
                canonical->addType(sorts[k]->getKind());
            }
        }
    }
  int nrPolymorphs = module->getNrPolymorphs();
  int nrParameterPolymorphs = module->getNrParameterPolymorphs();
  for (int i = 0; i < nrPolymorphs; ++i)
    {
      int from = module->getPolymorph(i).name.getCode();
      candidates.insert(from);
      if (i < nrParameterPolymorphs)
        parameterNames.insert(from);
    }
  for (int from : candidates)
    {
      for (auto [j, end] = opMap.equal_range(from); j != end; ++j)
        {
          const OpMapping& mapping = j->second;
          if (!mapping.types.empty())
            continue;
          if (parameterNames.count(from) != 0)
            {
              IssueAdvisory("Ignoring a generic op mapping because operator " << quoted(Token::name(from))
                                                                               << " comes from a parameter.");
            }
          else
            canonical->appendOpMapping(from, mapping);
        }
    }
  // Null tells the caller that the renaming would change nothing in this module.
  if (canonical->sortMapList.empty() && canonical->labelMapList.empty() && canonical->opMapList.empty())
    {
      delete canonical;
      return nullptr;
    }
  return canonical;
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

// Writes, for instance, "op f : [A] [B] -> [C] to g [prec 30]". The sorts in a bracket follow the
// order of their set, not the order in which they were written.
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

// Equal mappings must give equal text however they were entered. Sorts and labels already come in
// code order from their maps, but operator mappings of one name keep their insertion order, so
// their texts are sorted here. LaTeX macros are included, so renamings that differ only in a macro
// have different texts.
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
  // The test for an empty result avoids a leading comma when there are no sort or label mappings.
  for (const Rope& opText : opTexts)
    result = result.empty() ? opText : result + Rope(", ") + opText;
  return result;
}

// Follows the lists rather than the maps, so each group appears in order of entry: sorts, then
// operators, then labels. The first separator goes before the first item of all, whichever group
// it belongs to, and LaTeX macros are left out.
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
