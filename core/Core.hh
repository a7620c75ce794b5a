// The core rewriting engine's front door: what a theory implements (the
// theory contract in Symbol.hh, Term.hh and DagNode.hh, and the automaton
// and subproblem protocols) and what every caller of the engine uses:
// sorts and kinds, modules and statements, dags in collected memory and
// the rewriting loops.
//
// Example (compiled by the front-door test):
//
//   Module* module = new Module(Token::encode("NUMBERS"));
//   Sort* nat = new Sort(Token::encode("Nat"));
//   Sort* zero = new Sort(Token::encode("Zero"));
//   module->insertSort(nat);
//   module->insertSort(zero);
//   nat->insertSubsort(zero);
//   module->closeSortSet();
//   EXPECT_TRUE(leq(zero, nat));
//   EXPECT_FALSE(leq(nat, zero));
//   EXPECT_EQ(zero->getKind(), nat->getKind());
//   delete module;
//
// Public: every header of this folder not named below. The ones a theory
// starts from: Symbol, Term, DagNode, LhsAutomaton, RhsAutomaton,
// Subproblem, ExtensionInfo, UnificationSubproblem, BinarySymbol and
// AssociativeSymbol, with RawArgumentIterator, RawDagArgumentIterator,
// VariableInfo, TermBag, RhsBuilder, Substitution and RewritingContext.
// Built-in constants start from the NA theory (NA_Symbol, NA_Term,
// NA_DagNode).
//
// Private to this folder: AssignmentConditionState, BindingLhsAutomaton,
// CompoundCycleSubproblem, CopyRhsAutomaton, ModuleMemoMap, NullInstruction,
// TrivialRhsAutomaton, UnificationSubproblemDisjunction,
// VariableLhsAutomaton.
#ifndef QUIVE_CORE_CORE_HH
#define QUIVE_CORE_CORE_HH

#include "core/sorts/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/statements/Equation.hh"
#include "core/Module.hh"
#include "core/RewritingContext.hh"
#include "core/statements/Rule.hh"
#include "core/sorts/Sort.hh"
#include "core/statements/SortConstraint.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"

#endif
