// The module a meta-module comes down into: a flattened module like one
// read from text, which also knows the module database its names are
// looked up in (imports, parameter theories, views) and keeps, while it is
// built, the stack of declarations whose identities and hooks can only be
// attached once its signature is closed.
//
// A fix-up records what kind of declaration it is (an operator, a
// polymorph or a bubble), the index of the symbol, polymorph or bubble
// declaration, the meta-terms of its identity and of its hook list (not
// converted yet; held by the meta-module dag the module comes from) and
// the declaration's domain sorts followed by its range (a null entry for
// a polymorphic position; none for a bubble). Fix-ups are taken back last
// first.
//
// It also keeps the suspended states of the enumerating descent operations
// asked about it (MetaOpCache). The bases are destroyed in reverse order,
// so those states, whose dags belong to this module, go before the module.
#ifndef QUIVE_META_META_MODULE_HH
#define QUIVE_META_META_MODULE_HH

#include "foundation/Vector.hh"
#include "meta/MetaOpCache.hh"
#include "modules/VisibleModule.hh"

class DagNode;
class ModuleDatabase;
class Sort;

class MetaModule : public VisibleModule, public MetaOpCache
{
public:
  enum ComplexSymbolKind
  {
    REGULAR_SYMBOL,
    POLYMORPH,
    BUBBLE
  };

  // `parent`, when given, becomes the module's first user (the cache that
  // will hold it); `owner` is the database whose names the module uses.
  MetaModule(int name, int moduleType, Entity::User* parent, ModuleDatabase* owner);

  ModuleDatabase* getOwner() const { return owner; }

  void addComplexSymbol(int kind, int index, DagNode* identity, DagNode* hooks);
  void addComplexSymbol(int kind, int index, DagNode* identity, DagNode* hooks, const Vector<Sort*>& domainAndRange);
  // The last fix-up, removed; false when there is none.
  bool removeComplexSymbol(int& kind, int& index, DagNode*& identity, DagNode*& hooks, Vector<Sort*>& domainAndRange);
  int getNrComplexSymbols() const { return complexSymbols.length(); }

private:
  struct ComplexSymbol
  {
    int kind;
    int index;
    DagNode* identity;
    DagNode* hooks;
    Vector<Sort*> domainAndRange;
  };

  ModuleDatabase* const owner;
  Vector<ComplexSymbol> complexSymbols;
};

#endif
