// The descent operations that move up: a term of the operator's own
// module, and the modules and views the interpreter holds.
#include "meta/MetaLevelOpSymbol.hh"

#include "builtins/BuiltInReplacement.hh"
#include "meta/MetaLevel.hh"
#include "mixfix/MixfixModule.hh"
#include "modules/ModuleDatabase.hh"
#include "modules/PreModule.hh"
#include "modules/View.hh"
#include "modules/ViewDatabase.hh"
#include "modules/VisibleModule.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
// The stored pre-module that a meta-level name names, or null.
PreModule*
storedModule(const MetaLevel* meta, DagNode* metaName)
{
  int name;
  ModuleDatabase* database = MetaLevel::mainDatabase();
  if (database == nullptr || !meta->downQid(metaName, name))
    return nullptr;
  return database->getModule(name);
}

// The flat module of a stored pre-module, when there is a good one.
ImportModule*
storedFlatModule(const MetaLevel* meta, DagNode* metaName)
{
  PreModule* preModule = storedModule(meta, metaName);
  if (preModule == nullptr)
    return nullptr;
  VisibleModule* module = preModule->getFlatModule();
  return (module == nullptr || module->isBad()) ? nullptr : module;
}
}  // namespace

bool
MetaLevelOpSymbol::metaUpTerm(FreeDagNode* subject, RewritingContext& context)
{
  PointerMap qidMap(8);
  PointerMap dagMap(8);
  DagNode* result =
    metaLevel->upDagNode(subject->getArgument(0), static_cast<MixfixModule*>(getModule()), qidMap, dagMap);
  return builtInReplace(subject, context, result);
}

bool
MetaLevelOpSymbol::metaUpModule(FreeDagNode* subject, RewritingContext& context)
{
  bool flat;
  PreModule* preModule = storedModule(metaLevel, subject->getArgument(0));
  if (preModule == nullptr || !metaLevel->downBool(subject->getArgument(1), flat))
    return false;
  PointerMap qidMap(8);
  DagNode* result = metaLevel->upModule(flat, preModule, qidMap);
  return result != nullptr && builtInReplace(subject, context, result);
}

bool
MetaLevelOpSymbol::metaUpImports(FreeDagNode* subject, RewritingContext& context)
{
  PreModule* preModule = storedModule(metaLevel, subject->getArgument(0));
  if (preModule == nullptr)
    return false;
  PointerMap qidMap(8);
  return builtInReplace(subject, context, metaLevel->upImports(preModule, qidMap));
}

namespace
{
// The shape of metaUpSorts and its kin: the module's name, the flat flag,
// and one part of the module.
template<typename Part>
bool
upPart(MetaLevel* meta, FreeDagNode* subject, RewritingContext& context, Part part)
{
  bool flat;
  ImportModule* module = storedFlatModule(meta, subject->getArgument(0));
  if (module == nullptr || !meta->downBool(subject->getArgument(1), flat))
    return false;
  PointerMap qidMap(8);
  return builtInReplace(subject, context, (meta->*part)(flat, module, qidMap));
}
}  // namespace

bool
MetaLevelOpSymbol::metaUpSorts(FreeDagNode* subject, RewritingContext& context)
{
  return upPart(metaLevel, subject, context, &MetaLevel::upSorts);
}

bool
MetaLevelOpSymbol::metaUpSubsortDecls(FreeDagNode* subject, RewritingContext& context)
{
  return upPart(metaLevel, subject, context, &MetaLevel::upSubsortDecls);
}

bool
MetaLevelOpSymbol::metaUpOpDecls(FreeDagNode* subject, RewritingContext& context)
{
  return upPart(metaLevel, subject, context, &MetaLevel::upOpDecls);
}

bool
MetaLevelOpSymbol::metaUpMbs(FreeDagNode* subject, RewritingContext& context)
{
  return upPart(metaLevel, subject, context, &MetaLevel::upMbs);
}

bool
MetaLevelOpSymbol::metaUpEqs(FreeDagNode* subject, RewritingContext& context)
{
  return upPart(metaLevel, subject, context, &MetaLevel::upEqs);
}

bool
MetaLevelOpSymbol::metaUpRls(FreeDagNode* subject, RewritingContext& context)
{
  return upPart(metaLevel, subject, context, &MetaLevel::upRls);
}

bool
MetaLevelOpSymbol::metaUpView(FreeDagNode* subject, RewritingContext& context)
{
  int name;
  ModuleDatabase* database = MetaLevel::mainDatabase();
  if (database == nullptr || !metaLevel->downQid(subject->getArgument(0), name))
    return false;
  View* view = database->getViewDatabase().getView(name);
  // A view that does not evaluate has no parsed op-to-term mappings to show.
  if (view == nullptr || !view->evaluate())
    return false;
  PointerMap qidMap(8);
  return builtInReplace(subject, context, metaLevel->upView(view, qidMap));
}
