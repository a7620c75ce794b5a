// The manager of nested interpreters: the constant to which a program
// rewritten by erewrite sends messages that create interpreters of its
// own, put modules into them, show those modules, reduce and rewrite terms
// in them, and end them.
//
// A nested interpreter is an interpreter like the top-level one with empty
// module and view databases and no prelude, driven synchronously while its
// message is delivered. The interpreter library is above this one, so the
// start-up registration installs the functions that make and delete one
// (installInterpreterFactory); the manager sees each through its module
// database. Interpreter N is named by the operator of the op-hook
// interpreterOidSymbol applied to the natural N: entry N of `interpreters`,
// a null entry being a free slot that the next creation takes. The manager
// owns the interpreters; each is registered as an external object in the
// context whose message created it and ends with its quit message or when
// that context goes (releaseExternalObject). The destructor deletes none:
// every context that registered one has gone before the module that holds
// the manager can.
//
// Modules and terms travel as meta-modules and meta-terms, converted by a
// MetaLevel that the manager owns, or shares with a descent operator
// (op-hook shareWith, before every hook of the meta-level object), exactly
// as a descent operator does.
//
// Every request has its addressee first and its sender second; one that is
// done is answered by one reply, whose first two arguments are the sender
// and the addressee, buffered for the sender in the delivering context. A
// request that cannot be done (no such interpreter or module, an argument
// that does not move down) is refused: false, no reply, and nothing of the
// manager's own printed.
#ifndef QUIVE_META_INTERPRETER_MANAGER_SYMBOL_HH
#define QUIVE_META_INTERPRETER_MANAGER_SYMBOL_HH

#include "foundation/Vector.hh"
#include "meta/MetaLevelHolder.hh"
#include "objects/ExternalObjectManagerSymbol.hh"

class FreeDagNode;
class MetaLevel;
class MetaLevelOpSymbol;
class ModuleDatabase;

class InterpreterManagerSymbol : public ExternalObjectManagerSymbol, public MetaLevelHolder
{
public:
  // A new nested interpreter, seen through its module database, and its
  // end.
  using InterpreterMaker = ModuleDatabase* (*)();
  using InterpreterDeleter = void (*)(ModuleDatabase*);
  static void installInterpreterFactory(InterpreterMaker maker, InterpreterDeleter deleter)
  {
    makeInterpreter = maker;
    deleteInterpreter = deleter;
  }

  explicit InterpreterManagerSymbol(int id);
  ~InterpreterManagerSymbol() override;

  void postInterSymbolPass() override;
  void reset() override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachOpHook(const char* purpose, Symbol* op) override;
  bool attachTermHook(const char* purpose, Term* term) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override;
  void listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms) override;

  bool acceptManagerMessage(DagNode* message, ObjectSystemRewritingContext& context) override;
  bool acceptObjectMessage(DagNode* message, ObjectSystemRewritingContext& context) override;
  void releaseExternalObject(DagNode* objectName) override;

private:
  struct OpHook
  {
    const char* name;
    Symbol* InterpreterManagerSymbol::*member;
    // The arity the operator must have (requests are read and replies
    // built with so many arguments), at least that for ANY_MORE, and no
    // check for UNCHECKED (the operators of messages never served).
    int arity;
  };
  static constexpr int ANY_MORE = 0x40000000;
  static constexpr int UNCHECKED = -1;
  static const OpHook opHooks[21];

  static InterpreterMaker makeInterpreter;
  static InterpreterDeleter deleteInterpreter;

  // Every hook bound and of its class, and the meta-level object ready;
  // the first time that object is not, a warning.
  bool ready();
  // The interpreter a name names, with its number, or null.
  ModuleDatabase* liveInterpreter(DagNode* name, int& number) const;
  ModuleDatabase* liveInterpreter(DagNode* name) const;
  DagNode* interpreterName(int number);

  // The requests.
  bool createInterpreter(FreeDagNode* message, ObjectSystemRewritingContext& context);
  bool insertModule(FreeDagNode* message, ObjectSystemRewritingContext& context);
  bool showModule(FreeDagNode* message, ObjectSystemRewritingContext& context);
  bool reduceTerm(FreeDagNode* message, ObjectSystemRewritingContext& context);
  bool rewriteTerm(FreeDagNode* message, ObjectSystemRewritingContext& context);
  bool frewriteTerm(FreeDagNode* message, ObjectSystemRewritingContext& context);
  // What the three share: the interpreter, the module named by argument
  // `nameIndex` (made again when its imports changed), the meta-term after
  // it moved down into that module and `compute(subcontext)` run on it in
  // a subcontext of the delivering context for a meta-evaluation, the
  // module protected meanwhile; the subcontext's counts go to the
  // delivering context, and the reply tells their sum, the result and its
  // type. Nothing is answered when the user aborted.
  template<typename Compute>
  bool computeInModule(FreeDagNode* message,
                       ObjectSystemRewritingContext& context,
                       int nameIndex,
                       Symbol* replySymbol,
                       Compute compute);
  bool quitInterpreter(FreeDagNode* message, ObjectSystemRewritingContext& context);

  Symbol* succSymbol = nullptr;
  Symbol* interpreterOidSymbol = nullptr;
  Symbol* createInterpreterMsg = nullptr;
  Symbol* createdInterpreterMsg = nullptr;
  Symbol* insertModuleMsg = nullptr;
  Symbol* insertedModuleMsg = nullptr;
  Symbol* showModuleMsg = nullptr;
  Symbol* showingModuleMsg = nullptr;
  Symbol* insertViewMsg = nullptr;
  Symbol* insertedViewMsg = nullptr;
  Symbol* showViewMsg = nullptr;
  Symbol* showingViewMsg = nullptr;
  Symbol* reduceTermMsg = nullptr;
  Symbol* reducedTermMsg = nullptr;
  Symbol* rewriteTermMsg = nullptr;
  Symbol* rewroteTermMsg = nullptr;
  Symbol* frewriteTermMsg = nullptr;
  Symbol* frewroteTermMsg = nullptr;
  Symbol* continueMsg = nullptr;
  Symbol* quitMsg = nullptr;
  Symbol* byeMsg = nullptr;
  Vector<ModuleDatabase*> interpreters;
};

#endif
