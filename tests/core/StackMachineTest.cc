// The stack machine: runs of compiled chains, frames and live slots, and
// the compiler's refusals.
#include <sstream>

#include <gtest/gtest.h>

#include "support/MiniTheory.hh"
#include "core/memory/DagMemory.hh"
#include "core/stackmachine/NonFinalExtor.hh"
#include "core/stackmachine/NullInstruction.hh"
#include "core/stackmachine/ReturnInstruction.hh"
#include "core/stackmachine/StackMachine.hh"
#include "core/stackmachine/StackMachineRhsCompiler.hh"

namespace
{
// Gives each test a theory with one sort, two constants and three operators but no equations, so
// running compiled code builds terms without rewriting them. The sort set is closed before the
// operators are declared, and the signature before the theory.
class StackMachineTest : public testing::Test
{
protected:
  StackMachineTest()
  {
    Sort* s = m.sort("S");
    m.closeSortSet();
    a = m.op("a", {}, s);
    b = m.op("b", {}, s);
    f = m.op("f", {s, s}, s);
    g = m.op("g", {s}, s);
    u = m.op("u", {s}, s);
    // Makes the compiler refuse a term that contains this symbol, which the refusal test relies
    // on.
    u->setStackMachineSupport(false);
    m.closeSignatureAndFixUps();
    m.closeTheory();
  }

  // Uses up the term: it is normalized, compiled and then destroyed, so callers pass a newly built
  // term each time. The result is null when compilation is refused; otherwise the caller deletes
  // it.
  Instruction*
  compile(Term* term)
  {
    bool changed;
    // Normalizing may return a different term, so the pointer must be replaced before it is used
    // again.
    term = term->normalize(true, changed);
    Instruction* code = term->compileInstructionSequence();
    term->deepSelfDestruct();
    return code;
  }

  static Vector<int>
  slots(std::initializer_list<int> list)
  {
    Vector<int> v;
    for (int i : list)
      v.append(i);
    return v;
  }

  MiniModule m;
  MiniSymbol* a;
  MiniSymbol* b;
  MiniSymbol* f;
  MiniSymbol* g;
  MiniSymbol* u;
};

// Forces a collection in the middle of a run and notes which slots of its
// frame survived it.
class CollectNow : public NonFinalInstruction
{
public:
  // The vector belongs to the test and must outlive the run.
  CollectNow(Instruction* next, std::vector<bool>* survivors) : NonFinalInstruction(0, next), survivors(survivors) {}

  void
  execute(StackMachine* machine) const override
  {
    StackMachineFrame* frame = machine->getTopFrame();
    // The collector learns which slots are live from the instruction the frame will resume with,
    // so this must be set before collecting. Here that is the next instruction, whose active slots
    // the test has chosen.
    frame->setResumeInstruction(getNextInstruction());
    DagMemory::collectGarbage();
    // Reads the marks of slots 0 to 2, so the instructions before this one must have filled those
    // three.
    for (int i = 0; i < 3; ++i)
      survivors->push_back(frame->getSlots()[i]->isMarked());
    // Instructions run by calling their successor; without this call the run would end here with
    // no result.
    getNextInstruction()->execute(machine);
  }

private:
  std::vector<bool>* survivors;
};

// An extor that does nothing, for its frame size and live slots.
class IdleExtor : public NonFinalExtor
{
public:
  // It has no next instruction because it is never run; the tests use just the destination and the
  // live slots.
  explicit IdleExtor(int destination) : NonFinalExtor(destination, nullptr) {}
  void execute(StackMachine*) const override {}
};

// Asks for a frame beyond the end of the frame area.
class OpenFrameBeyondTheEnd : public Instruction
{
public:
  void
  execute(StackMachine* machine) const override
  {
    // The area already holds the top frame, so a frame of this many slots above it cannot fit. The
    // instruction then returns without a result, which leaves the run abandoned.
    EXPECT_EQ(machine->frameAbove(machine->getTopFrame(), StackMachine::FRAME_AREA_SIZE), nullptr);
  }
};
}  // namespace

TEST_F(StackMachineTest, RunsCompiledTerms)
{
  struct Case
  {
    Term* term;
    const char* result;
  };
  Case cases[] = {
    {m.term(a), "a"},
    {m.term(f, {m.term(g, {m.term(a)}), m.term(a)}), "f(g(a), a)"},
  };
  // One machine serves both cases, so the second also shows that a finished run leaves it ready
  // for another.
  StackMachine machine;
  for (Case& k : cases)
    {
      Instruction* code = compile(k.term);
      ASSERT_NE(code, nullptr);
      DagNode* d = machine.execute(code);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(MiniModule::text(d), k.result);
      EXPECT_TRUE(d->isReduced());
      // Index 0 is the error sort and S is the kind's one user sort, hence 1.
      EXPECT_EQ(d->getSortIndex(), 1);
      EXPECT_EQ(machine.getTopFrame(), machine.getTopFrame());
      delete code;
    }
  // The theory has no equations, so nothing can be rewritten.
  EXPECT_EQ(machine.getRewriteCount(), 0);
}

// A copy for an eager context reads the original slot: every dag in a frame
// is already reduced.
TEST_F(StackMachineTest, CopiesReadTheOriginalSlot)
{
  StackMachineRhsCompiler compiler;
  // A null symbol records a copy. Slot 5 copies slot 0 and slot 6 copies slot 5, so both arguments
  // of f in slot 7 lead back to slot 0 and the result is f(a, a).
  compiler.recordFunctionEval(a, 0, Vector<int>());
  compiler.recordFunctionEval(nullptr, 5, slots({0}));
  compiler.recordFunctionEval(nullptr, 6, slots({5}));
  compiler.recordFunctionEval(f, 7, slots({5, 6}));
  Instruction* code = compiler.compileRhsInstructions();
  ASSERT_NE(code, nullptr);
  StackMachine machine;
  EXPECT_EQ(MiniModule::text(machine.execute(code)), "f(a, a)");
  delete code;

  StackMachineRhsCompiler variable;
  // A right-hand side that is just a variable records one copy to destination -1, which compiles
  // to a lone return of the slot.
  variable.recordFunctionEval(nullptr, -1, slots({3}));
  Instruction* r = variable.compileRhsInstructions();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->getOpCode(), Instruction::RETURN);
  delete r;
}

TEST_F(StackMachineTest, UnsupportedSymbolsAndOversizedChainsAreRefused)
{
  testing::internal::CaptureStderr();
  EXPECT_EQ(compile(m.term(f, {m.term(u, {m.term(a)}), m.term(g, {m.term(b)})})), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: stack machine compilation not supported for u\n");

  struct Case
  {
    int destination;
    int argument;
  };
  // Slot 64 is refused both as a destination and as an argument, and so is the negative argument
  // -1.
  const Case cases[] = {{64, 0}, {1, 64}, {1, -1}};
  for (const Case& k : cases)
    {
      testing::internal::CaptureStderr();
      StackMachineRhsCompiler compiler;
      compiler.recordFunctionEval(a, 0, Vector<int>());
      compiler.recordFunctionEval(g, k.destination, slots({0}));
      compiler.recordFunctionEval(f, 2, slots({k.argument, k.destination}));
      EXPECT_EQ(compiler.compileRhsInstructions(), nullptr);
      // Refusals over slot numbers are silent, unlike the one for an unsupported symbol above.
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
  StackMachineRhsCompiler wide;
  Vector<int> many;
  // The bound is inclusive, so the list gets one argument more than the array can hold.
  for (int i = 0; i <= StackMachine::ARGUMENT_ARRAY_SIZE; ++i)
    many.append(0);
  wide.recordFunctionEval(a, 0, Vector<int>());
  wide.recordFunctionEval(f, 1, many);
  EXPECT_EQ(wide.compileRhsInstructions(), nullptr);
}

TEST_F(StackMachineTest, LiveSlotsAndFrameSize)
{
  NatSet live;
  live.insert(31);
  live.insert(32);
  IdleExtor extor(5);
  extor.setActiveSlots(live);
  // The size is three pointers of header plus the slots up to the highest one needed. Live slot 32
  // exceeds destination 5, so 33 slots are counted.
  EXPECT_EQ(extor.getFrameLift(), static_cast<std::int64_t>(3 * sizeof(void*) + 33 * sizeof(void*)));
  IdleExtor low(40);
  low.setActiveSlots(live);
  // Now destination 40 exceeds live slot 32, so 41 slots are counted.
  EXPECT_EQ(low.getFrameLift(), static_cast<std::int64_t>(3 * sizeof(void*) + 41 * sizeof(void*)));

  // A fake frame: only the live slots are marked, those past the mask's
  // word (a run's first frame can have many) included; setting the live
  // slots again forgets the old ones.
  constexpr int nrSlots = 101;
  // Slots follow the header in memory, so the storage adds room for them and takes the alignment
  // of the frame type.
  alignas(StackMachineFrame) char storage[sizeof(StackMachineFrame) + nrSlots * sizeof(DagNode*)];
  StackMachineFrame* frame = reinterpret_cast<StackMachineFrame*>(storage);
  const int liveSlots[] = {31, 32, 63, 100};
  NatSet wide;
  for (int s : liveSlots)
    wide.insert(s);
  IdleExtor marker(0);
  marker.setActiveSlots(live);
  marker.setActiveSlots(wide);
  // Must include every live slot, since marking reads them and the rest of the storage is
  // uninitialized. Slots 30, 62 and 64 are neighbours that must stay unmarked.
  const int filled[] = {30, 31, 32, 62, 63, 64, 100};
  // Every slot gets a dag of its own; if 30 and 32 shared one, marking 32 would make 30 look
  // marked as well.
  auto fill = [&] {
    for (int s : filled)
      frame->getSlots()[s] = m.dag(m.term(s % 2 == 0 ? a : b));
  };
  fill();
  marker.markActiveSlots(frame);
  for (int s : filled)
    EXPECT_EQ(frame->getSlots()[s]->isMarked(), wide.contains(s)) << "slot " << s;
  DagMemory::collectGarbage();  // tidies the marks again

  NatSet narrow;
  narrow.insert(30);
  marker.setActiveSlots(narrow);
  // Filled again because nothing protects the earlier dags from the collection just made.
  fill();
  marker.markActiveSlots(frame);
  for (int s : filled)
    EXPECT_EQ(frame->getSlots()[s]->isMarked(), s == 30) << "slot " << s;
  DagMemory::collectGarbage();
}

// A command's term has a slot per distinct subterm, far more than an
// equation's frame: it runs in the first frame all the same.
TEST_F(StackMachineTest, ATermWithManyDistinctSubtermsRuns)
{
  Term* t = m.term(a);
  std::string expected = "a";
  for (int i = 0; i < 200; ++i)
    {
      // Each round wraps the previous term once more. The distinct subterms are a, b and 200
      // applications of f, 202 in all.
      t = m.term(f, {m.term(b), t});
      expected = "f(b, " + expected + ")";
    }
  Instruction* code = compile(t);
  ASSERT_NE(code, nullptr);
  StackMachine machine;
  EXPECT_EQ(MiniModule::text(machine.execute(code)), expected);
  delete code;
}

TEST_F(StackMachineTest, ACollectionDuringARunKeepsTheLiveSlots)
{
  std::vector<bool> survivors;
  // The chain is built from its end, because each instruction takes its successor when it is
  // constructed.
  Instruction* last = new MiniCtorFinal(f, slots({0, 1}));
  NatSet live;
  live.insert(0);
  live.insert(1);
  // Slots 0 and 1 are the arguments still to be read after the collection, so they must be
  // declared live here.
  last->setActiveSlots(live);
  Instruction* collect = new CollectNow(last, &survivors);
  Instruction* third = new MiniCtor(g, 2, slots({0}), collect);  // slot 2 is dead afterwards
  Instruction* second = new MiniCtor(b, 1, Vector<int>(), third);
  Instruction* first = new MiniCtor(a, 0, Vector<int>(), second);
  StackMachine machine;
  DagNode* d = machine.execute(first);
  EXPECT_EQ(MiniModule::text(d), "f(a, b)");
  std::vector<bool> expected = {true, true, false};
  EXPECT_EQ(survivors, expected);
  delete first;
}

TEST_F(StackMachineTest, AFrameBeyondTheAreaAbandonsTheRun)
{
  StackMachine machine;
  StackMachineFrame* bottom = machine.getTopFrame();
  // A frame of 1000 slots fits, and asking for it neither moves the top frame nor abandons
  // anything.
  EXPECT_NE(machine.frameAbove(bottom, 1000), nullptr);
  EXPECT_FALSE(machine.runAbandoned());
  OpenFrameBeyondTheEnd beyond;
  // An abandoned run returns null and puts the top frame back at the bottom.
  EXPECT_EQ(machine.execute(&beyond), nullptr);
  EXPECT_EQ(machine.getTopFrame(), bottom);
  // The machine can run again.
  Instruction* code = compile(m.term(a));
  EXPECT_EQ(MiniModule::text(machine.execute(code)), "a");
  delete code;
}

TEST_F(StackMachineTest, CompilerDump)
{
  StackMachineRhsCompiler compiler;
  compiler.recordFunctionEval(a, 0, Vector<int>());
  // Slot 1 is never filled, which does not matter here because the chain is dumped and not
  // compiled.
  compiler.recordFunctionEval(f, 2, slots({0, 1}));
  compiler.recordFunctionEval(nullptr, -1, slots({2}));
  std::ostringstream out;
  // Indent level 1 puts two spaces before the begin and end lines and four before the entries.
  compiler.dump(out, 1);
  EXPECT_EQ(out.str(),
            "  Begin{StackMachineRhsCompiler}\n"
            "    a\tdestination = 0\targs =     f\tdestination = 2\targs = 0 1     (return)\tdestination = -1\targs = 2 "
            "  End{StackMachineRhsCompiler}\n");
}
