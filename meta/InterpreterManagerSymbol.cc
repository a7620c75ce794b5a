// The manager of nested interpreters: hooks, the interpreters' lives, the
// dispatch of messages, and showing a module.
#include "meta/InterpreterManagerSymbol.hh"

#include <cstring>

#include "builtins/SuccSymbol.hh"
#include "core/Term.hh"
#include "foundation/PointerMap.hh"
#include "meta/MetaLevel.hh"
#include "modules/ModuleDatabase.hh"
#include "objects/ObjectSystemRewritingContext.hh"
#include "theories/free/FreeDagNode.hh"

// Runs nested interpreters as external objects: each is a module database in a slot of
// interpreters, and its object name carries the slot number. Creation fills a free slot, registers
// the name and replies with it; later messages find the database through liveInterpreter, and
// quitting or releasing the object empties the slot. Message handlers run only after ready() has
// checked the hooks and the maker. Creating, quitting and showing return true once a reply is
// buffered; a name or argument that cannot be resolved gives false without a reply.
InterpreterManagerSymbol::InterpreterMaker InterpreterManagerSymbol::makeInterpreter = nullptr;
// The two pointers have to be set together: ready() looks at makeInterpreter alone, while quitting
// and releasing call through this one.
InterpreterManagerSymbol::InterpreterDeleter InterpreterManagerSymbol::deleteInterpreter = nullptr;

// The hooks in the order they are tried and listed, with the arity each
// operator must have.
const InterpreterManagerSymbol::OpHook InterpreterManagerSymbol::opHooks[21] = {
  {"succSymbol", &InterpreterManagerSymbol::succSymbol, 1},
  {"interpreterOidSymbol", &InterpreterManagerSymbol::interpreterOidSymbol, 1},
  // Arguments after the addressee and the sender are not read.
  {"createInterpreterMsg", &InterpreterManagerSymbol::createInterpreterMsg, ANY_MORE + 2},
  {"createdInterpreterMsg", &InterpreterManagerSymbol::createdInterpreterMsg, 3},
  {"insertModuleMsg", &InterpreterManagerSymbol::insertModuleMsg, 3},
  {"insertedModuleMsg", &InterpreterManagerSymbol::insertedModuleMsg, 2},
  {"showModuleMsg", &InterpreterManagerSymbol::showModuleMsg, 4},
  {"showingModuleMsg", &InterpreterManagerSymbol::showingModuleMsg, 3},
  {"insertViewMsg", &InterpreterManagerSymbol::insertViewMsg, UNCHECKED},
  {"insertedViewMsg", &InterpreterManagerSymbol::insertedViewMsg, UNCHECKED},
  {"showViewMsg", &InterpreterManagerSymbol::showViewMsg, UNCHECKED},
  {"showingViewMsg", &InterpreterManagerSymbol::showingViewMsg, UNCHECKED},
  {"reduceTermMsg", &InterpreterManagerSymbol::reduceTermMsg, 4},
  {"reducedTermMsg", &InterpreterManagerSymbol::reducedTermMsg, 5},
  {"rewriteTermMsg", &InterpreterManagerSymbol::rewriteTermMsg, 5},
  {"rewroteTermMsg", &InterpreterManagerSymbol::rewroteTermMsg, 5},
  {"frewriteTermMsg", &InterpreterManagerSymbol::frewriteTermMsg, 6},
  {"frewroteTermMsg", &InterpreterManagerSymbol::frewroteTermMsg, 5},
  {"continueMsg", &InterpreterManagerSymbol::continueMsg, UNCHECKED},
  {"quitMsg", &InterpreterManagerSymbol::quitMsg, 2},
  {"byeMsg", &InterpreterManagerSymbol::byeMsg, 2},
};

InterpreterManagerSymbol::InterpreterManagerSymbol(int id) : ExternalObjectManagerSymbol(id) {}

InterpreterManagerSymbol::~InterpreterManagerSymbol() = default;

//
// Hooks.
//

bool
InterpreterManagerSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "InterpreterManagerSymbol") == 0 && data.empty())
    return true;
  return ExternalObjectManagerSymbol::attachIdHook(purpose, data);
}

bool
InterpreterManagerSymbol::attachOpHook(const char* purpose, Symbol* op)
{
  for (const OpHook& h : opHooks)
    {
      if (std::strcmp(purpose, h.name) != 0)
        continue;
      Symbol*& member = this->*h.member;
      if (member != nullptr)
        return member == op;
      int arity = op->getArity();
      // ANY_MORE + n asks for at least n arguments: createInterpreterMsg has ANY_MORE + 2, so
      // arities 2 and 3 fit and 1 does not. A plain number must match exactly.
      bool fits = h.arity == UNCHECKED || (h.arity >= ANY_MORE ? arity >= h.arity - ANY_MORE : arity == h.arity);
      // Casts elsewhere rest on this test: succSymbol is used as a SuccSymbol, and messages and
      // interpreter names are read as FreeDagNodes.
      bool rightClass = h.member == &InterpreterManagerSymbol::succSymbol ? dynamic_cast<SuccSymbol*>(op) != nullptr
                                                                          : dynamic_cast<FreeSymbol*>(op) != nullptr;
      if (!fits || !rightClass)
        return false;
      member = op;
      return true;
    }
  // The meta-level object's hooks, and sharing another's, as a descent
  // operator takes them.
  HookOutcome outcome = bindMetaLevelOpHook(purpose, op);
  // An outcome of LEFT goes on to the base; REFUSED is final and gives false.
  return outcome == HookOutcome::LEFT ? ExternalObjectManagerSymbol::attachOpHook(purpose, op)
                                      : outcome == HookOutcome::BOUND;
}

bool
InterpreterManagerSymbol::attachTermHook(const char* purpose, Term* term)
{
  switch (bindMetaLevelTermHook(purpose, term))
    {
    case HookOutcome::BOUND:
      return true;
    case HookOutcome::REFUSED:
      return false;
    case HookOutcome::LEFT:
      break;
    }
  // Refused without a word of the manager's own; the term is still ours.
  term->deepSelfDestruct();
  return false;
}

void
InterpreterManagerSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (InterpreterManagerSymbol* o = dynamic_cast<InterpreterManagerSymbol*>(original))
    {
      copyOpHookTable(*this, *o, opHooks, map);
      copyMetaLevel(*o, map);
    }
  ExternalObjectManagerSymbol::copyHooks(original, map);
}

bool
InterpreterManagerSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("InterpreterManagerSymbol");
  // An empty data entry keeps the two vectors in step for a hook without data.
  data.expandTo(data.length() + 1);
  ExternalObjectManagerSymbol::listIdHooks(purposes, data);
  return true;
}

void
InterpreterManagerSymbol::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  listOpHookTable(*this, opHooks, purposes, symbols);
  listMetaLevelOpHooks(purposes, symbols);
  ExternalObjectManagerSymbol::listOpHooks(purposes, symbols);
}

void
InterpreterManagerSymbol::listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms)
{
  listMetaLevelTermHooks(purposes, terms);
  ExternalObjectManagerSymbol::listTermHooks(purposes, terms);
}

void
InterpreterManagerSymbol::postInterSymbolPass()
{
  metaLevelPostInterSymbolPass();
  ExternalObjectManagerSymbol::postInterSymbolPass();
}

void
InterpreterManagerSymbol::reset()
{
  resetMetaLevel();
  ExternalObjectManagerSymbol::reset();
}

bool
InterpreterManagerSymbol::ready()
{
  if (!opHookTableComplete(*this, opHooks))
    return false;
  // The table check above comes first, because succSymbol is null until its hook is bound and is
  // called through here.
  if (!static_cast<SuccSymbol*>(succSymbol)->hasZero() || makeInterpreter == nullptr)
    return false;
  return metaLevelReady(this);
}

//
// The interpreters.
//

ModuleDatabase*
InterpreterManagerSymbol::liveInterpreter(DagNode* name, int& number) const
{
  // The name must have this operator on top before it is cast: attachOpHook accepted only a free
  // symbol with one argument for it, so argument 0 exists.
  if (name->symbol() != interpreterOidSymbol)
    return nullptr;
  DagNode* n = static_cast<FreeDagNode*>(name)->getArgument(0);
  // The order of the tests matters: number is set by the conversion and compared afterwards. A
  // number past the last slot gives null, as an emptied slot does through its own null.
  if (!static_cast<SuccSymbol*>(succSymbol)->naturalOfDagAsInt(n, number) || number >= interpreters.length())
    return nullptr;
  return interpreters[number];
}

ModuleDatabase*
InterpreterManagerSymbol::liveInterpreter(DagNode* name) const
{
  int number;
  return liveInterpreter(name, number);
}

DagNode*
InterpreterManagerSymbol::interpreterName(int number)
{
  Vector<DagNode*> args(1);
  // The inverse of liveInterpreter: slot 2 is named by the operator applied to the natural 2.
  args[0] = static_cast<SuccSymbol*>(succSymbol)->makeNaturalDag(static_cast<std::uint64_t>(number));
  return interpreterOidSymbol->createDagNode(args);
}

void
InterpreterManagerSymbol::releaseExternalObject(DagNode* objectName)
{
  int number;
  // This path does not ask ready() as the message handlers do, and liveInterpreter uses both
  // symbols without a null test.
  if (succSymbol == nullptr || interpreterOidSymbol == nullptr)
    return;
  if (ModuleDatabase* d = liveInterpreter(objectName, number))
    {
      // The slot is emptied before the deletion, so it keeps no dangling pointer and
      // createInterpreter can take it again. No message is sent on this path.
      interpreters[number] = nullptr;
      deleteInterpreter(d);
    }
}

//
// Messages.
//

bool
InterpreterManagerSymbol::acceptManagerMessage(DagNode* message, ObjectSystemRewritingContext& context)
{
  if (message->symbol() != createInterpreterMsg || !ready())
    return false;
  return createInterpreter(static_cast<FreeDagNode*>(message), context);
}

bool
InterpreterManagerSymbol::acceptObjectMessage(DagNode* message, ObjectSystemRewritingContext& context)
{
  // The handlers use succSymbol and metaLevel without a null test, so an incomplete manager turns
  // down every object message here.
  if (!ready())
    return false;
  Symbol* s = message->symbol();
  FreeDagNode* m = static_cast<FreeDagNode*>(message);
  if (s == insertModuleMsg)
    return insertModule(m, context);
  if (s == showModuleMsg)
    return showModule(m, context);
  if (s == reduceTermMsg)
    return reduceTerm(m, context);
  if (s == rewriteTermMsg)
    return rewriteTerm(m, context);
  if (s == frewriteTermMsg)
    return frewriteTerm(m, context);
  if (s == quitMsg)
    return quitInterpreter(m, context);
  // Views and continue are not served.
  return false;
}

bool
InterpreterManagerSymbol::createInterpreter(FreeDagNode* message, ObjectSystemRewritingContext& context)
{
  int number = 0;
  int nrSlots = interpreters.length();
  // The lowest free slot is taken, or a new one at the end: with slots 0 and 2 of three live the
  // number is 1, with all three live it is 3. A name whose interpreter has quit can thus come to
  // mean a later one.
  while (number < nrSlots && interpreters[number] != nullptr)
    ++number;
  if (number == nrSlots)
    interpreters.append(nullptr);
  interpreters[number] = makeInterpreter();
  DagNode* name = interpreterName(number);
  context.addExternalObject(name, this);
  // The reply swaps the first two arguments: the sender becomes the addressee, and the addressee
  // the sender.
  bufferReply(context,
              message->getArgument(1),
              createdInterpreterMsg,
              {message->getArgument(1), message->getArgument(0), name});
  return true;
}

bool
InterpreterManagerSymbol::quitInterpreter(FreeDagNode* message, ObjectSystemRewritingContext& context)
{
  int number;
  DagNode* name = message->getArgument(0);
  ModuleDatabase* d = liveInterpreter(name, number);
  if (d == nullptr)
    return false;
  // The name is a dag apart from the database, so it still serves for the removal and the reply
  // after the deletion.
  interpreters[number] = nullptr;
  deleteInterpreter(d);
  context.deleteExternalObject(name);
  bufferReply(context, message->getArgument(1), byeMsg, {message->getArgument(1), name});
  return true;
}

bool
InterpreterManagerSymbol::showModule(FreeDagNode* message, ObjectSystemRewritingContext& context)
{
  ModuleDatabase* d = liveInterpreter(message->getArgument(0));
  int name;
  bool flat;
  // Short-circuiting keeps name and flat from being used unless both conversions succeeded.
  if (d == nullptr || !metaLevel->downQid(message->getArgument(2), name) ||
      !metaLevel->downBool(message->getArgument(3), flat))
    return false;
  PreModule* preModule = d->getModule(name);
  if (preModule == nullptr)
    return false;
  PointerMap qidMap(8);
  // Nothing is buffered before the module is translated, so a failure here leaves no reply to take
  // back.
  DagNode* metaModule = metaLevel->upModule(flat, preModule, qidMap);
  if (metaModule == nullptr)
    return false;
  bufferReply(context,
              message->getArgument(1),
              showingModuleMsg,
              {message->getArgument(1), message->getArgument(0), metaModule});
  return true;
}
