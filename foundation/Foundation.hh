// The foundation library's front door: the containers, names, numbers and
// solvers that every other library builds on, and the process-wide
// diagnostics that lower layers report through.
//
// Example (compiled by the front-door test):
//
//   Vector<int> v;
//   v.append(7);
//   NatSet s;
//   s.insert(3);
//   s.insert(100);
//   int f = Token::encode("f");
//   EXPECT_EQ(v[0], 7);
//   EXPECT_EQ(s.max(), 100);
//   EXPECT_STREQ(Token::name(f), "f");
//   EXPECT_EQ(Token::encode("f"), f);
//
// Public: Vector, NatSet, PointerSet, IndexedSet, PointerMap, IntHashSet,
// NameTable, Token, LineNumber, Diagnostics (IssueWarning, IssueAdvisory,
// the colour attributes and switches), TermAttribute, NumberText, Rope,
// IntervalTimer, Indentation, Bdd, BddSession, BddAssignmentIterator,
// AdjacencyGraph, MatrixGraph, UnionFind, DiophantineSystem, IntSystem,
// MpzSystem, CompletionSearch, SequencePartition and Assert
// (QUIVE_ASSERT).
//
// Private to this folder: DenseIndexTable.
#ifndef QUIVE_FOUNDATION_FOUNDATION_HH
#define QUIVE_FOUNDATION_FOUNDATION_HH

#include "foundation/Assert.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "foundation/NatSet.hh"
#include "foundation/Token.hh"
#include "foundation/Vector.hh"

#endif
