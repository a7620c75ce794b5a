// Interpreter: get variants, get irredundant variants and variant unify.
//
// They list, up to a limit, the most general variants of a term with
// respect to the module's variant equations, or the variant unifiers of a
// system of equations, optionally under irreducibility constraints. Both
// print their statistics lines whatever the stats setting, write nothing
// to the XML log and keep nothing for continue. Control-C stops the
// listing after the answer in hand, or abandons the search for the next
// one, and then nothing more is said.
#include <iostream>

#include "core/memory/DagMemory.hh"
#include "core/DagNode.hh"
#include "core/Term.hh"
#include "core/variable/VariableDagNode.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/IntervalTimer.hh"
#include "interpreter/AbandonedCommand.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/SolutionLoop.hh"
#include "interpreter/UserLevelRewritingContext.hh"
#include "mixfix/MixfixModule.hh"
#include "modules/VisibleModule.hh"
#include "search/FreshVariableSource.hh"
#include "search/VariantSearch.hh"

namespace
{
// " such that t1, t2 irreducible ." or " .".
void
printConstraintEcho(const Vector<Term*>& constraints)
{
  // With an empty list only the closing full stop is printed; the word "irreducible" closes the
  // list once, however many terms it names.
  if (!constraints.empty())
    {
      std::cout << " such that ";
      int nrConstraints = constraints.length();
      for (int i = 0; i < nrConstraints; ++i)
        std::cout << (i == 0 ? "" : ", ") << static_cast<const Term*>(constraints[i]);
      std::cout << " irreducible";
    }
  std::cout << " .\n";
}

// The constraint terms as dags, consuming the terms.
Vector<DagNode*>
constraintDags(Vector<Term*>& constraints)
{
  Vector<DagNode*> dags;
  for (Term* t : constraints)
    {
      bool changed;
      // normalize may hand back a different term, so its result replaces t. The loop variable is a
      // copy, and the vector goes on holding the old pointer.
      t = t->normalize(true, changed);
      dags.append(t->termToDag(false));
      t->deepSelfDestruct();
    }
  // The terms are destroyed by now, so the vector is emptied to keep the caller from reaching them
  // through stale pointers.
  constraints.contractTo(0);
  return dags;
}

// One binding per variable of the searched term, in variable order.
void
printBindings(const VariantSearch& search, const Vector<DagNode*>& variant)
{
  // A variant holds its bindings at the front, indexed like the variables. With two variables,
  // entries 0 and 1 are printed here and whatever follows is left to the caller.
  const NarrowingVariableInfo& variables = search.getVariableInfo();
  int nrVariables = search.getNrVariables();
  for (int i = 0; i < nrVariables; ++i)
    std::cout << static_cast<DagNode*>(variables.index2Variable(i)) << " --> " << variant[i] << '\n';
}
}  // namespace

void
Interpreter::getVariants(const Vector<Token>& subject, std::int64_t limit, bool irredundant, bool debug)
{
  VisibleModule* module = flatModuleOf(currentModule);
  if (module == nullptr)
    return;
  Term* term;
  Vector<Term*> constraints;
  // This return, like the one above, comes before beginRewriting, so it skips the
  // releaseProtection and clearDebugFlags that close the command.
  if (!module->parseGetVariantsCommand(subject, term, constraints))
    return;
  DagNode* d = makeDag(term);
  if (flags & SHOW_COMMAND)
    {
      printCommandSeparator();
      std::cout << "get " << (irredundant ? "irredundant variants " : "variants ");
      // A limit of NONE means that none was given, and the echo leaves out the brackets; a limit
      // of 5 is echoed as "[5] ".
      if (limit != NONE)
        std::cout << '[' << limit << "] ";
      std::cout << "in " << static_cast<const NamedEntity*>(module) << " : " << d;
      // The constraints are echoed as terms, so this must come before constraintDags destroys them
      // and empties the vector.
      printConstraintEcho(constraints);
    }
  beginRewriting(module);
  IntervalTimer timer((flags & SHOW_TIMING) != 0);
  FreshVariableSource* source = new FreshVariableSource(module);
  UserLevelRewritingContext* context = new UserLevelRewritingContext(d);
  // Set before the search is built, so that a debugged command can already stop at a hook during
  // the reduction in the constructor.
  if (debug)
    UserLevelRewritingContext::setDebug();
  // The search's construction reduces the term, and may be abandoned.
  AbandonedCommand abandonedContext(context, module);
  VariantSearch* search = new VariantSearch(context, constraintDags(constraints), source, false, irredundant);
  // The guard passes from the context to the search. From here only the search is deleted, while
  // the callbacks below go on using the context, so they must run before that deletion.
  abandonedContext.finished();
  AbandonedCommand abandoned(search, module);
  bool showTiming = (flags & SHOW_TIMING) != 0;
  // An abort or Control-C during construction skips the whole listing, including the "No
  // variants." line, but still falls through to the cleanup below.
  if (!context->traceAbort() && !interrupted)
    {
      // Irredundant variants get their statistics once, ahead of the listing. Otherwise they are
      // printed with each variant and again after the closing message.
      if (irredundant)
        printStats(timer, *context, showTiming);
      std::cout << '\n';
      int printed = 0;
      printSolutions(
        limit,
        printed,
        [search] {
          int freeVariableCount;
          int parent;
          bool moreInLayer;
          // Only whether there is another variant matters here, so the three outputs are dropped;
          // the printing callback fetches the same variant again through getLastReturnedVariant.
          return search->getNextVariant(freeVariableCount, parent, moreInLayer) != nullptr;
        },
        [&](int m) {
          // Control-C cut the search short: nothing can be said.
          if (interrupted)
            return;
          std::cout << (m == 0 ? "No variants.\n" : "No more variants.\n");
          if (search->isIncomplete())
            {
              // Flushed so that the closing message is out before the warning is issued.
              std::cout.flush();
              IssueWarning("Some variants may have been missed due to incomplete unification algorithm(s).");
            }
          if (!irredundant)
            printStats(timer, *context, showTiming);
        },
        [&](int m) {
          int freeVariableCount;
          int parent;
          bool moreInLayer;
          const Vector<DagNode*>* variant = search->getLastReturnedVariant(freeVariableCount, parent, moreInLayer);
          std::cout << "Variant #" << m << '\n';
          if (!irredundant)
            printStats(timer, *context, showTiming);
          // The variant's term is the last entry, after the bindings. For a length of 3, entry 2
          // is the term and entries 0 and 1 are the bindings of two variables.
          DagNode* variantTerm = (*variant)[variant->length() - 1];
          std::cout << variantTerm->getSort() << ": " << variantTerm << '\n';
          printBindings(*search, *variant);
          std::cout << '\n';
        });
    }
  std::cout.flush();
  // The guard is released before the delete, so that it no longer stands for a search that is
  // gone.
  abandoned.finished();
  delete search;
  module->releaseProtection();
  clearDebugFlags();
  // Asked only once the search is deleted, so that dags kept just for it need not survive the
  // collection.
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
}

void
Interpreter::variantUnify(const Vector<Token>& subject, std::int64_t limit, bool debug)
{
  VisibleModule* module = flatModuleOf(currentModule);
  if (module == nullptr)
    return;
  Vector<Term*> lhs;
  Vector<Term*> rhs;
  Vector<Term*> constraints;
  if (!module->parseVariantUnifyCommand(subject, lhs, rhs, constraints))
    return;
  // The echo reads lhs and rhs while they are still plain terms, before makeUnificationProblemDag
  // is given them.
  if (flags & SHOW_COMMAND)
    {
      printCommandSeparator();
      std::cout << "variant unify ";
      if (limit != NONE)
        std::cout << '[' << limit << "] ";
      std::cout << "in " << static_cast<const NamedEntity*>(module) << " : ";
      int nrEquations = lhs.length();
      // lhs and rhs run in parallel, entry i of each forming one equation. With two equations, the
      // first is followed by the conjunction sign and the second by a space.
      for (int i = 0; i < nrEquations; ++i)
        {
          std::cout << static_cast<const Term*>(lhs[i]) << " =? " << static_cast<const Term*>(rhs[i])
                    << (i + 1 < nrEquations ? " /\\ " : " ");
        }
      printConstraintEcho(constraints);
    }
  beginRewriting(module);
  IntervalTimer timer((flags & SHOW_TIMING) != 0);
  FreshVariableSource* source = new FreshVariableSource(module);
  if (debug)
    UserLevelRewritingContext::setDebug();
  // The whole system becomes a single dag, so the same kind of search that serves getVariants can
  // work on it.
  DagNode* d = module->makeUnificationProblemDag(lhs, rhs);
  UserLevelRewritingContext* context = new UserLevelRewritingContext(d);
  AbandonedCommand abandonedContext(context, module);
  // The fourth argument is true here and false in getVariants; it goes with asking the search for
  // unifiers instead of variants.
  VariantSearch* search = new VariantSearch(context, constraintDags(constraints), source, true, false);
  abandonedContext.finished();
  AbandonedCommand abandoned(search, module);
  bool showTiming = (flags & SHOW_TIMING) != 0;
  // As in getVariants, a computation stopped during construction prints no answers and no closing
  // message, yet the cleanup still runs.
  if (!context->traceAbort() && !interrupted)
    {
      std::cout << '\n';
      int printed = 0;
      // Shared by two callbacks: the search step stores each answer here and the printing step
      // reads it. It is null before the first search and after one that finds nothing, so printing
      // may only follow a successful step.
      const Vector<DagNode*>* unifier = nullptr;
      printSolutions(
        limit,
        printed,
        [search, &unifier] {
          int freeVariableCount;
          unifier = search->getNextUnifier(freeVariableCount);
          return unifier != nullptr;
        },
        [&](int e) {
          // Control-C cut the search short: nothing can be said.
          if (interrupted)
            return;
          // Zero answers and an exhausted list get different wording; the statistics follow in
          // both cases, after the warning if there is one.
          std::cout << (e == 0 ? "No unifiers.\n" : "No more unifiers.\n");
          if (search->isIncomplete())
            {
              std::cout.flush();
              IssueWarning("Some unifiers may have been missed due to incomplete unification algorithm(s).");
            }
          printStats(timer, *context, showTiming);
        },
        [&](int e) {
          std::cout << "Unifier #" << e << '\n';
          printStats(timer, *context, showTiming);
          // Unlike a variant, a unifier is shown by its bindings alone, with no term or sort line.
          printBindings(*search, *unifier);
          std::cout << '\n';
        });
    }
  std::cout.flush();
  abandoned.finished();
  // The context and the variable source are not deleted here by name; only the search is, after
  // its guard has been released.
  delete search;
  module->releaseProtection();
  clearDebugFlags();
  if (DagMemory::needToCollect())
    DagMemory::collectGarbage();
}
