// Building the free skeleton of a right-hand side.
#include "theories/free/FreeRhsAutomaton.hh"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "core/stackmachine/StackMachineRhsCompiler.hh"
#include "core/Substitution.hh"
#include "core/VariableInfo.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeNet.hh"
#include "theories/free/FreeRemainder.hh"
#include "theories/free/FreeSymbol.hh"

FreeRhsAutomaton::~FreeRhsAutomaton() = default;

void
FreeRhsAutomaton::addInstruction(Symbol* symbol, int destination, const Vector<int>& sources, bool eager)
{
  instructions.append(Instruction{symbol, destination, sources});
  eagerInstructions.append(eager);
  flat.contractTo(0);
  wideSourceStore.contractTo(0);
  groundDags.clear();
  groundCalls.clear();
  groundResult = nullptr;
  flatLast = nullptr;
}

int
FreeRhsAutomaton::remapIndices(VariableInfo& variableInfo)
{
  // The program is laid out before the remapping: which slots later
  // automata read is told by the construction indices.
  makeFlat(&variableInfo);
  for (Instruction& i : instructions)
    {
      i.destination = variableInfo.remapIndex(i.destination);
      for (int& s : i.sources)
        s = variableInfo.remapIndex(s);
    }
  auto remap = [&](FlatInstruction& f) {
    f.destination = variableInfo.remapIndex(f.destination);
    if (f.nrArgs >= 0 && f.nrArgs <= MAX_FLAT_ARITY)
      {
        for (int j = 0; j < f.nrArgs; ++j)
          f.sources[j] = variableInfo.remapIndex(f.sources[j]);
      }
  };
  for (FlatInstruction& f : flat)
    remap(f);
  for (int& s : wideSourceStore)
    s = variableInfo.remapIndex(s);
  for (std::unique_ptr<GroundDag>& g : groundDags)
    {
      int nrSlots = 0;
      for (FlatInstruction& f : g->program)
        remap(f);
      // The wide records of a ground program point into wideSourceStore,
      // remapped above.
      for (const FlatInstruction& f : g->program)
        {
          nrSlots = std::max(nrSlots, f.destination + 1);
          const int* sources = f.nrArgs > MAX_FLAT_ARITY ? f.wideSources : f.sources;
          for (int j = 0; j < f.nrArgs; ++j)
            nrSlots = std::max(nrSlots, sources[j] + 1);
        }
      g->scratch = Vector<DagNode*>(nrSlots);
    }
  return instructions[instructions.length() - 1].destination;
}

// Which instructions build ground subterms (every source is a slot written
// before by a ground instruction of this automaton), and which of those
// must leave their dag in their slot: those read by a non-ground
// instruction or by the last one, and those whose construction index is
// used after every use within this automaton (by a later automaton). A
// ground instruction that must leave its dag becomes a load of its kept
// subterm; the others are left out.
void
FreeRhsAutomaton::makeFlat(const VariableInfo* variableInfo)
{
  flat.contractTo(0);
  wideSourceStore.contractTo(0);
  groundDags.clear();
  groundCalls.clear();
  groundResult = nullptr;
  flatLast = nullptr;
  int nrInstructions = instructions.length();
  if (nrInstructions == 0)
    return;
  for (const Instruction& i : instructions)
    {
      if (i.sources.length() > INT16_MAX)
        return;
    }
  std::vector<char> ground(nrInstructions, 0);
  std::vector<char> groundCall(nrInstructions, 0);
  // For a ground call, the ground instructions that write its arguments.
  std::vector<std::array<int, MAX_FLAT_ARITY>> argumentWriters(nrInstructions);
  std::vector<char> loaded(nrInstructions, 0);
  std::vector<int> lastInnerUse(nrInstructions, -1);
  // The instruction that last wrote each slot, as the instructions run.
  std::unordered_map<int, int> writer;
  auto writerOf = [&](int slot) {
    auto w = writer.find(slot);
    return w == writer.end() ? -1 : w->second;
  };
  int last = nrInstructions - 1;
  bool lastGround = false;
  for (int i = 0; i < nrInstructions; ++i)
    {
      const Instruction& instruction = instructions[i];
      bool allGround = true;
      for (int s : instruction.sources)
        {
          int w = writerOf(s);
          allGround = allGround && w >= 0 && ground[w];
        }
      // Only subterms of symbols whose nodes come out reduced are kept:
      // the first build of one that is not would be wasted. A call over
      // ground arguments in an eager context may have its normal form kept
      // instead.
      int nrSources = instruction.sources.length();
      bool builtReduced = static_cast<FreeSymbol*>(instruction.symbol)->willBeBuiltReduced();
      groundCall[i] = allGround && !builtReduced && i != last && eagerInstructions[i] && nrSources <= MAX_FLAT_ARITY;
      if (groundCall[i])
        {
          for (int j = 0; j < nrSources; ++j)
            argumentWriters[i][j] = writerOf(instruction.sources[j]);
        }
      allGround = allGround && builtReduced;
      if (i == last)
        lastGround = allGround;
      ground[i] = allGround && i != last;
      for (int s : instruction.sources)
        {
          int w = writerOf(s);
          if (w < 0)
            continue;
          lastInnerUse[w] = i;
          if (!ground[i] && !groundCall[i])
            loaded[w] = 1;
        }
      writer[instruction.destination] = i;
    }
  constexpr int FIRST_INDEX = VariableInfo::MAX_NR_PROTECTED_VARIABLES;
  for (int i = 0; i < last; ++i)
    {
      if (!ground[i] || loaded[i])
        continue;
      // A slot that is no construction index (automata made by hand) may
      // be read by anyone.
      int destination = instructions[i].destination;
      if (variableInfo == nullptr || destination < FIRST_INDEX)
        {
          loaded[i] = 1;
          continue;
        }
      int lastUse = variableInfo->getLastUseTime(destination);
      int innerUse = lastInnerUse[i] < 0 ? -1 : instructions[lastInnerUse[i]].destination - FIRST_INDEX;
      if (lastUse > innerUse)
        loaded[i] = 1;
    }

  auto record = [&](const Instruction& i, Vector<FlatInstruction>& to, std::vector<int>& wideAt, bool evaluate) {
    FlatInstruction f;
    f.symbol = i.symbol;
    f.flags = static_cast<FreeSymbol*>(i.symbol)->getBuildFlags();
    f.destination = i.destination;
    f.nrArgs = static_cast<std::int16_t>(i.sources.length());
    f.evaluate = evaluate && f.nrArgs > 0 && f.nrArgs <= MAX_FLAT_ARITY ? FIRST_CREDIT : 0;
    f.sources[0] = f.sources[1] = f.sources[2] = 0;
    if (f.nrArgs > MAX_FLAT_ARITY)
      {
        // The store may move while it grows: the pointer is set once it
        // is complete.
        wideAt.push_back(to.length());
        wideAt.push_back(wideSourceStore.length());
        for (int s : i.sources)
          wideSourceStore.append(s);
      }
    else
      {
        for (int j = 0; j < f.nrArgs; ++j)
          f.sources[j] = i.sources[j];
      }
    to.append(f);
  };
  std::vector<int> wideAt;
  std::vector<std::pair<GroundDag*, std::vector<int>>> groundWideAt;
  // The program of a ground subterm: the ground instructions it depends
  // on, in order.
  auto groundProgram = [&](int i) {
      std::vector<char> needed(i + 1, 0);
      needed[i] = 1;
      writer.clear();
      std::vector<std::vector<int>> sourcesOf(i + 1);
      for (int j = 0; j <= i; ++j)
        {
          for (int s : instructions[j].sources)
            sourcesOf[j].push_back(writerOf(s));
          writer[instructions[j].destination] = j;
        }
      for (int j = i; j >= 0; --j)
        {
          if (needed[j])
            {
              for (int w : sourcesOf[j])
                needed[w] = 1;
            }
        }
      std::unique_ptr<GroundDag> g = std::make_unique<GroundDag>();
      std::vector<int> programWideAt;
      for (int j = 0; j <= i; ++j)
        {
          if (needed[j])
            record(instructions[j], g->program, programWideAt, false);
        }
      GroundDag* made = g.get();
      groundWideAt.emplace_back(made, std::move(programWideAt));
      groundDags.push_back(std::move(g));
      return made;
  };
  for (int i = 0; i < nrInstructions; ++i)
    {
      if (groundCall[i])
        {
          const Instruction& instruction = instructions[i];
          std::unique_ptr<GroundCall> g = std::make_unique<GroundCall>();
          g->symbol = instruction.symbol;
          g->flags = static_cast<FreeSymbol*>(instruction.symbol)->getBuildFlags();
          g->nrArgs = instruction.sources.length();
          for (int j = 0; j < g->nrArgs; ++j)
            g->args[j] = groundProgram(argumentWriters[i][j]);
          FlatInstruction call;
          call.groundCall = g.get();
          // Read by those who ask whether building may walk a net.
          call.flags = g->flags;
          call.evaluate = FIRST_CREDIT;
          call.destination = instruction.destination;
          call.nrArgs = GROUND_CALL;
          call.sources[0] = call.sources[1] = call.sources[2] = 0;
          flat.append(call);
          groundCalls.push_back(std::move(g));
          continue;
        }
      if (!ground[i])
        {
          record(instructions[i], flat, wideAt, eagerInstructions[i] && i != last);
          continue;
        }
      if (!loaded[i])
        continue;
      FlatInstruction load;
      load.ground = groundProgram(i);
      load.flags = nullptr;
      load.destination = instructions[i].destination;
      load.nrArgs = LOAD_GROUND;
      load.evaluate = 0;
      load.sources[0] = load.sources[1] = load.sources[2] = 0;
      flat.append(load);
    }
  if (lastGround)
    groundResult = groundProgram(last);
  for (std::size_t k = 0; k < wideAt.size(); k += 2)
    flat[wideAt[k]].wideSources = wideSourceStore.begin() + wideAt[k + 1];
  for (auto& [g, at] : groundWideAt)
    {
      for (std::size_t k = 0; k < at.size(); k += 2)
        g->program[at[k]].wideSources = wideSourceStore.begin() + at[k + 1];
    }
  flatLast = flat.end() - 1;
}

// The first build of a ground subterm; it is kept when it comes out
// reduced.
DagNode*
FreeRhsAutomaton::buildGround(GroundDag* ground)
{
  const FlatInstruction* first = ground->program.begin();
  DagNode* d = constructFlat(first, first + ground->program.length() - 1, ground->scratch.begin());
  if (d->isReduced())
    ground->dag.setNode(d);
  return d;
}

// The first build of a ground call when evaluating, and every build
// otherwise.
DagNode*
FreeRhsAutomaton::buildGroundCall(GroundCall* call, RewritingContext* evaluating)
{
  DagNode* args[MAX_FLAT_ARITY];
  int nrArgs = call->nrArgs;
  bool allReduced = true;
  for (int j = 0; j < nrArgs; ++j)
    {
      args[j] = groundDag(call->args[j]);
      allReduced &= args[j]->isReduced();
    }
  if (evaluating != nullptr && allReduced && call->flags->evaluable && !call->unevaluable)
    {
      std::int64_t before = evaluating->getEqCount();
      DagNode* result = evaluateCall(call->symbol, args, nrArgs, *evaluating);
      if (result != nullptr)
        {
          if (result->isReduced())
            {
              call->normalForm.setNode(result);
              call->rewrites = evaluating->getEqCount() - before;
            }
          return result;
        }
      // A walk over the same arguments that gives nothing is not tried
      // again.
      call->unevaluable = true;
    }
  return FreeSymbol::makeCall(static_cast<FreeSymbol*>(call->symbol), args, nrArgs);
}

// The net's walk over the arguments needs no node. Only symbols some leaf
// of whose net starts with a remainder that gives its result without
// bindings, or forwards the call, are walked (FreeBuildFlags::evaluable);
// otherwise, or when the walk reaches another leaf, the node is made as
// usual, for the reduction loop.
// No equation applies: the node is made reduced.
DagNode*
FreeRhsAutomaton::evaluateUnmatched(Symbol* symbol, DagNode* const* args, int nrArgs)
{
  if (symbol->getUniqueSortIndex() == Symbol::SORT_NEEDS_MEMBERSHIPS)
    return nullptr;
  FreeDagNode* d = new FreeDagNode(symbol, FreeDagNode::InlineArity());
  DagNode** to = d->inlineArguments();
  for (int j = 0; j < nrArgs; ++j)
    to[j] = args[j];
  setReducedOver(d, symbol, nrArgs, to);
  return d;
}

DagNode*
FreeRhsAutomaton::buildWide(const FlatInstruction* i, DagNode* const* bindings)
{
  FreeDagNode* d = new FreeDagNode(i->symbol);
  fillWide(d, i, bindings);
  return d;
}

// Fills a node of a record beyond MAX_FLAT_ARITY arguments as fillFlat
// does.
bool
FreeRhsAutomaton::fillWide(FreeDagNode* d, const FlatInstruction* i, DagNode* const* bindings)
{
  int nrArgs = i->nrArgs;
  DagNode** args = d->argumentArray(nrArgs);
  const int* sources = i->wideSources;
  bool allReduced = true;
#pragma GCC unroll 4
  for (int j = 0; j < nrArgs; ++j)
    {
      DagNode* a = bindings[sources[j]];
      args[j] = a;
      allReduced &= a->isReduced();
    }
  if (allReduced && i->flags->builtReduced)
    setReducedFromFlat(d, i, args);
  return allReduced;
}

inline DagNode*
FreeRhsAutomaton::build(const Instruction& instruction, const Substitution& matcher)
{
  Symbol* symbol = instruction.symbol;
  FreeDagNode* d = new FreeDagNode(symbol);
  int nrArgs = instruction.sources.length();
  DagNode** args = d->argumentArray(nrArgs);
  const int* sources = instruction.sources.begin();
  for (int j = 0; j < nrArgs; ++j)
    args[j] = matcher.value(sources[j]);
  return d;
}

DagNode*
FreeRhsAutomaton::construct(Substitution& matcher)
{
  if (const FlatInstruction* last = flatLast)
    return constructFlat(flat.begin(), last, matcher.bindingArray());
  // Only an automaton whose indices were never remapped has no program.
  DagNode* d = nullptr;
  for (const Instruction& i : instructions)
    {
      d = build(i, matcher);
      matcher.bind(i.destination, d);
    }
  return d;
}

void
FreeRhsAutomaton::replace(DagNode* old, Substitution& matcher)
{
  if (const FlatInstruction* last = flatLast)
    {
      replaceFlat(flat.begin(), last, old, matcher.bindingArray());
      return;
    }
  int last = instructions.length() - 1;
  for (int k = 0; k < last; ++k)
    {
      const Instruction& i = instructions[k];
      matcher.bind(i.destination, build(i, matcher));
    }
  const Instruction& i = instructions[last];
  FreeDagNode* d = FreeDagNode::overwrite(old, i.symbol);
  int nrArgs = i.sources.length();
  DagNode** args = d->argumentArray(nrArgs);
  const int* sources = i.sources.begin();
  for (int j = 0; j < nrArgs; ++j)
    args[j] = matcher.value(sources[j]);
}

bool
FreeRhsAutomaton::recordInfo(StackMachineRhsCompiler& compiler)
{
  for (const Instruction& i : instructions)
    compiler.recordFunctionEval(i.symbol, i.destination, i.sources);
  return true;
}
