// Modules made from meta-modules: the owner and the fix-up stack.
#include "meta/MetaModule.hh"

#include "foundation/LineNumber.hh"

// Builds a module marked as coming from the meta-level and keeps its stack of fix-ups.
// Declarations push entries with addComplexSymbol while the module is built; removeComplexSymbol
// later hands them back one at a time, last first, until it returns false.
MetaModule::MetaModule(int name, int moduleType, Entity::User* parent, ModuleDatabase* owner)
  : VisibleModule(name, moduleType, parent),
    owner(owner)
{
  setLineNumber(LineNumber::METALEVEL);
}

// For a declaration without sorts, whose entry gets an empty vector.
void
MetaModule::addComplexSymbol(int kind, int index, DagNode* identity, DagNode* hooks)
{
  complexSymbols.append({kind, index, identity, hooks, Vector<Sort*>()});
}

void
MetaModule::addComplexSymbol(int kind,
                             int index,
                             DagNode* identity,
                             DagNode* hooks,
                             const Vector<Sort*>& domainAndRange)
{
  complexSymbols.append({kind, index, identity, hooks, domainAndRange});
}

bool
MetaModule::removeComplexSymbol(int& kind,
                                int& index,
                                DagNode*& identity,
                                DagNode*& hooks,
                                Vector<Sort*>& domainAndRange)
{
  // The output arguments are left untouched when the stack is empty.
  if (complexSymbols.empty())
    return false;
  int last = complexSymbols.length() - 1;
  // A reference into the stack, so every field must be copied out before contractTo drops the
  // entry.
  ComplexSymbol& c = complexSymbols[last];
  kind = c.kind;
  index = c.index;
  identity = c.identity;
  hooks = c.hooks;
  domainAndRange = c.domainAndRange;
  complexSymbols.contractTo(last);
  return true;
}
