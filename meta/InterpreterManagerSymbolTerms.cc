// The requests of the manager of nested interpreters that bring modules
// and terms down into an interpreter: inserting a module, and reducing,
// rewriting and fairly rewriting a term in one of its modules.
#include <cstdint>

#include "core/RewritingContext.hh"
#include "core/Term.hh"
#include "core/sorts/Sort.hh"
#include "foundation/PointerMap.hh"
#include "meta/InterpreterManagerSymbol.hh"
#include "meta/MetaLevel.hh"
#include "meta/MetaLevelOpSymbol.hh"
#include "meta/MetaModule.hh"
#include "meta/MetaPreModule.hh"
#include "modules/ModuleDatabase.hh"
#include "modules/VisibleModule.hh"
#include "objects/ObjectSystemRewritingContext.hh"
#include "theories/free/FreeDagNode.hh"

// Stores a meta-module in the addressed interpreter. The refusals come before the database is
// changed and before a reply is buffered, so a refused request neither enters a module nor
// answers.
bool
InterpreterManagerSymbol::insertModule(FreeDagNode* message, ObjectSystemRewritingContext& context)
{
  ModuleDatabase* nested = liveInterpreter(message->getArgument(0));
  if (nested == nullptr)
    return false;
  // The names the meta-module uses are the interpreter's own; its modules
  // never meet the main database's cache of meta-modules.
  DagNode* metaModule = message->getArgument(2);
  MetaModule* module = metaLevel->downModule(metaModule, false, nested);
  if (module == nullptr)
    return false;
  // The key is the name the meta-module gives itself; the message has no separate argument for it.
  // Later requests must use this same name to reach the module.
  int name = module->id();
  nested->insertModule(name, new MetaPreModule(name, metaModule, metaLevel, module, nested));
  bufferReply(context, message->getArgument(1), insertedModuleMsg, {message->getArgument(1), message->getArgument(0)});
  return true;
}

// Every refusal returns before the subcontext exists, so those paths have nothing to delete. After
// that point only an abort gives false. The term must directly follow the module name: with
// nameIndex 3 the module is argument 3 and the term argument 4.
template<typename Compute>
bool
InterpreterManagerSymbol::computeInModule(FreeDagNode* message,
                                          ObjectSystemRewritingContext& context,
                                          int nameIndex,
                                          Symbol* replySymbol,
                                          Compute compute)
{
  ModuleDatabase* nested = liveInterpreter(message->getArgument(0));
  int name;
  if (nested == nullptr || !metaLevel->downQid(message->getArgument(nameIndex), name))
    return false;
  PreModule* preModule = nested->getModule(name);
  if (preModule == nullptr)
    return false;
  // A module whose imports changed is made again here.
  VisibleModule* module = preModule->getFlatModule();
  if (module == nullptr || module->isBad())
    return false;
  Term* term = metaLevel->downTerm(message->getArgument(nameIndex + 1), module);
  if (term == nullptr)
    return false;
  // Declared before the subcontext is made and destroyed on return, so it covers the computation,
  // the conversion of the result and the deletion of the subcontext.
  MetaLevelOpSymbol::ModuleProtection protection(module);
  RewritingContext* sub = MetaLevelOpSymbol::makeMetaSubcontext(context, term);
  compute(*sub);
  // Done before the abort test, so the work of an aborted computation still counts in the
  // delivering context.
  context.addCountsFrom(*sub);
  bool answered = !MetaLevelOpSymbol::aborted(context);
  if (answered)
    {
      // Read only after compute() has run, since rewriting can replace the root.
      DagNode* root = sub->root();
      PointerMap qidMap(8);
      PointerMap dagMap(8);
      // The reply tells the subcontext's own total, not that of the delivering context, which also
      // holds earlier work.
      DagNode* count = metaLevel->upNat(static_cast<std::uint64_t>(sub->getTotalCount()));
      DagNode* result = metaLevel->upDagNode(root, module, qidMap, dagMap);
      DagNode* type = metaLevel->upType(root->getSort(), qidMap);
      bufferReply(context,
                  message->getArgument(1),
                  replySymbol,
                  {message->getArgument(1), message->getArgument(0), count, result, type});
    }
  // Reached with or without an answer, and only after the result has been converted from the
  // subcontext's root.
  delete sub;
  return answered;
}

bool
InterpreterManagerSymbol::reduceTerm(FreeDagNode* message, ObjectSystemRewritingContext& context)
{
  return computeInModule(message, context, 2, reducedTermMsg, [](RewritingContext& sub) { sub.reduce(); });
}

bool
InterpreterManagerSymbol::rewriteTerm(FreeDagNode* message, ObjectSystemRewritingContext& context)
{
  // Any bound, 0 (reduction only) included; the rules' choice goes on
  // from where the module's last rewrite left it.
  std::int64_t limit;
  // An unbounded limit comes down as -1 and is accepted.
  if (!metaLevel->downBound64(message->getArgument(2), limit))
    return false;
  return computeInModule(message, context, 3, rewroteTermMsg, [limit](RewritingContext& sub) { sub.rewrite(limit); });
}

bool
InterpreterManagerSymbol::frewriteTerm(FreeDagNode* message, ObjectSystemRewritingContext& context)
{
  std::int64_t limit;
  std::int64_t gas;
  // Unlike rewriteTerm, a zero limit is refused, and so is zero gas. An unbounded limit is -1 and
  // passes the test; unbounded gas becomes the largest 64-bit value.
  if (!metaLevel->downBound64(message->getArgument(2), limit) || limit == 0 ||
      !metaLevel->downSaturate64(message->getArgument(3), gas) || gas == 0)
    return false;
  return computeInModule(message, context, 4, frewroteTermMsg, [limit, gas](RewritingContext& sub) {
    sub.fairRewrite(limit, gas);
    DagNode* root = sub.root();
    // computeInModule reads the root's sort for the type in the reply, so it must be known by
    // then. Computing it in `sub` here also puts any rewrites this takes into the count, which is
    // read afterwards.
    if (root->getSortIndex() == Sort::SORT_UNKNOWN)
      root->symbol()->normalizeAndComputeSort(root, sub);
  });
}
