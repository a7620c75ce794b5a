// A renaming of sorts, labels and operators, as written in a module
// expression M * (...) or as the mappings of a view.
//
// Sort and label mappings map one source name code to one target name
// code; a source keeps its first mapping. Operator mappings may share a
// source name: they are kept in insertion order, and each may be generic
// (no types: it applies to every operator of the name) or specific (one
// type per argument, then one for the range; a type is the set of sort
// names that stands for a kind). Every mapping is also reachable by its
// number, 0-based in insertion order, through the three mapping lists.
// The grammar fills an operator mapping through addOpMapping() and then
// the setters that act on the last one; the module system builds its own
// renamings with the setters that take codes, kinds and terms.
//
// A type agrees with a kind when it names at least one sort of the kind
// other than its error sort; a specific op mapping applies to an operator
// whose argument and range kinds its types agree with, a generic one to
// every operator of its source name.
#ifndef QUIVE_MODULES_RENAMING_HH
#define QUIVE_MODULES_RENAMING_HH

#include <iosfwd>
#include <map>
#include <set>
#include <string>

#include "foundation/Rope.hh"
#include "foundation/Token.hh"
#include "foundation/Vector.hh"
#include "modules/SyntaxContainer.hh"

class ConnectedComponent;
class ImportModule;
class Symbol;
class Term;

class Renaming : public SyntaxContainer
{
public:
  using TypeSet = std::set<int>;

  struct OpMapping
  {
    Vector<TypeSet> types;
    int name;  // -1 when the operator maps to a term
    Term* term;  // not owned
    int prec;  // -1 when not given
    Vector<int> gather;
    Vector<int> format;
    std::string latexMacro;
    int index;  // position in the op mapping list
  };

  Renaming() = default;
  Renaming(const Renaming&) = delete;
  Renaming& operator=(const Renaming&) = delete;

  // A plain renaming has no variables.
  void addVarDecl(Token) override {}
  // A type of the last op mapping; the kind flag is not used.
  void addType(bool kind, const Vector<Token>& tokens) override;
  virtual ~Renaming() = default;

  void addSortMapping(Token from, Token to);
  void addLabelMapping(Token from, Token to);
  void addOpMapping(const Vector<Token>& tokens);
  void addOpTarget(const Vector<Token>& tokens);
  void setPrec(Token precTok);
  void setGather(const Vector<Token>& gather);
  void setFormat(const Vector<Token>& format);
  void setLatexMacro(const std::string& latexMacro);

  // Setters of the module system (a source already mapped keeps its
  // mapping, silently). The op mapping setters act on the last op mapping.
  void addSortMapping(int from, int to);
  void addLabelMapping(int from, int to);
  void addOpMapping(int from);
  // A type holding every sort of the kind but its error sort.
  void addType(const ConnectedComponent* kind);
  void addOpTarget(int to);
  // The operator maps to the term (not owned).
  void addOpTargetTerm(Term* term);
  // Every sort and label mapping of the other renaming whose source is
  // not mapped here yet, in the other's source-code order.
  void addSortAndLabelMappings(const Renaming* other);
  // Op mapping i of the other renaming as a generic one.
  void addOpMappingCopy(const Renaming* other, int i);

  // Lookups: the name a sort or label becomes (itself when unmapped), and
  // the number of the op mapping that applies, -1 for none.
  int renameSort(int from) const;
  int renameLabel(int from) const;
  int renameOp(const Symbol* op) const;
  // For an operator named `from` whose argument and range kinds are those
  // of the sorts named in sortNames, one per argument and then the range.
  int renameOp(int from, const Vector<int>& sortNames) const;
  // The first generic op mapping of the name.
  int renamePolymorph(int from) const;

  // The mappings that apply to the module, specific op mappings widened
  // to whole kinds and mappings of items from its parameters dropped; null
  // when none applies. The caller owns the result.
  Renaming* canonicalForModule(const ImportModule* module) const;

  int getNrSortMappings() const { return sortMapList.length(); }
  int getSortFrom(int i) const { return sortMapList[i]->first; }
  int getSortTo(int i) const { return sortMapList[i]->second; }
  int getNrLabelMappings() const { return labelMapList.length(); }
  int getLabelFrom(int i) const { return labelMapList[i]->first; }
  int getLabelTo(int i) const { return labelMapList[i]->second; }
  int getNrOpMappings() const { return opMapList.length(); }
  int getOpFrom(int i) const { return opMapList[i]->first; }
  int getOpTo(int i) const { return opMapList[i]->second.name; }
  Term* getOpTargetTerm(int i) const { return opMapList[i]->second.term; }
  int getNrTypes(int i) const { return opMapList[i]->second.types.length(); }
  const TypeSet& getTypeSorts(int i, int typeNr) const { return opMapList[i]->second.types[typeNr]; }
  int getPrec(int i) const { return opMapList[i]->second.prec; }
  const Vector<int>& getGather(int i) const { return opMapList[i]->second.gather; }
  const Vector<int>& getFormat(int i) const { return opMapList[i]->second.format; }
  const std::string& getLatexMacro(int i) const { return opMapList[i]->second.latexMacro; }

  // The text from which the name of a module renamed by this renaming is
  // made: sort and label mappings in source-code order, then the op
  // mapping texts in text order, joined by ", ".
  Rope canonicalText() const;
  // Sort, then op, then label mappings, each in insertion order; `first`
  // before the first item and `later` before every other.
  void printRenaming(std::ostream& s, const char* first, const char* later) const;
  // "[" + the sort names of a type + "]".
  static void printType(std::ostream& s, const TypeSet& type);

private:
  using IdMap = std::map<int, int>;
  using OpMap = std::multimap<int, OpMapping>;

  static void addMapping(IdMap& map, Vector<IdMap::const_iterator>& list, Token from, Token to, const char* what);
  static void addMapping(IdMap& map, Vector<IdMap::const_iterator>& list, int from, int to);
  static int lookUp(const IdMap& map, int from);
  static bool typeAgrees(const TypeSet& type, const ConnectedComponent* kind);
  static bool typesMatch(const OpMapping& mapping, const Symbol* op);
  // Appends a copy of the mapping (types included) under the next index.
  OpMapping& appendOpMapping(int from, const OpMapping& mapping);
  // The number of the first op mapping of the name that is generic or
  // that `applies` accepts (a second one is warned about), -1 for none.
  template<typename Applies>
  int firstApplicable(int from, Applies applies) const;
  static void printOpMapping(std::ostream& s, int from, const OpMapping& mapping, bool withLatex);

  IdMap sortMap;
  Vector<IdMap::const_iterator> sortMapList;
  IdMap labelMap;
  Vector<IdMap::const_iterator> labelMapList;
  OpMap opMap;
  Vector<OpMap::const_iterator> opMapList;
  OpMapping* lastOpMapping = nullptr;
};

// The mappings in parentheses, separated by ", ".
std::ostream& operator<<(std::ostream& s, const Renaming* renaming);

#endif
