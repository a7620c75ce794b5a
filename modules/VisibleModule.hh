// A flattened module read from text (or from a meta-representation) that
// can print itself for the show commands: a summary of sizes, its kinds,
// its sort hierarchy, and its declarations and statements written in the
// module language's own syntax, either all of them or only the module's
// own (the counts of ImportModule tell them apart).
//
// The printers stop at once when the interpreter's interrupt switch is
// set, except showSummary() and showKinds(), which are short.
#ifndef QUIVE_MODULES_VISIBLE_MODULE_HH
#define QUIVE_MODULES_VISIBLE_MODULE_HH

#include <iosfwd>

#include "modules/ImportModule.hh"

class VisibleModule : public ImportModule
{
public:
  VisibleModule(int name, int moduleType, Entity::User* firstUser);

  void showSummary(std::ostream& s);
  void showKinds(std::ostream& s) const;
  void showSortsAndSubsorts(std::ostream& s) const;
  void showModule(std::ostream& s, bool all);
  void showSorts(std::ostream& s, bool indent, bool all) const;
  void showSubsorts(std::ostream& s, bool indent, bool all) const;
  void showPolymorphs(std::ostream& s, bool indent, bool all);
  void showOps(std::ostream& s, bool indent, bool all);
  void showVars(std::ostream& s, bool indent) const;
  void showMbs(std::ostream& s, bool indent, bool all) const;
  void showEqs(std::ostream& s, bool indent, bool all) const;
  void showRls(std::ostream& s, bool indent, bool all) const;

private:
  void showPolymorphDecl(std::ostream& s, bool indent, int index);
  void showPolymorphAttributes(std::ostream& s, int index);
  void showDecls(std::ostream& s, bool indent, int symbolIndex, bool all);
  void showAttributes(std::ostream& s, Symbol* symbol, int declIndex);
  // The hooks of a special operator or polymorph.
  struct Hooks
  {
    Vector<const char*> dataPurposes;
    Vector<Vector<const char*>> data;
    Vector<const char*> symbolPurposes;
    Vector<Symbol*> symbols;
    Vector<const char*> termPurposes;
    Vector<Term*> terms;
  };
  // Each hook on a line of its own.
  static void showHooks(std::ostream& s, const Hooks& hooks);
};

#endif
