// Building the free skeleton of a right-hand side.
#include "theories/free/FreeRhsAutomaton.hh"

#include "core/StackMachineRhsCompiler.hh"
#include "core/Substitution.hh"
#include "core/VariableInfo.hh"
#include "theories/free/FreeDagNode.hh"

void
FreeRhsAutomaton::addInstruction(Symbol* symbol, int destination, const Vector<int>& sources)
{
  instructions.append(Instruction{symbol, destination, sources});
  flat.contractTo(0);
  flatLast = nullptr;
}

int
FreeRhsAutomaton::remapIndices(VariableInfo& variableInfo)
{
  for (Instruction& i : instructions)
    {
      i.destination = variableInfo.remapIndex(i.destination);
      for (int& s : i.sources)
        s = variableInfo.remapIndex(s);
    }
  makeFlat();
  return instructions[instructions.length() - 1].destination;
}

void
FreeRhsAutomaton::makeFlat()
{
  flat.contractTo(0);
  flatLast = nullptr;
  for (const Instruction& i : instructions)
    {
      if (i.sources.length() > MAX_FLAT_ARITY)
        {
          flat.contractTo(0);
          return;
        }
      FlatInstruction f{i.symbol, i.destination, i.sources.length(), {0, 0, 0}};
      for (int j = 0; j < f.nrArgs; ++j)
        f.sources[j] = i.sources[j];
      flat.append(f);
    }
  if (!flat.empty())
    flatLast = flat.end() - 1;
}

namespace
{
inline void
fillInline(DagNode** args, const int* sources, int nrArgs, const Substitution& matcher)
{
  switch (nrArgs)
    {
    case 3:
      args[2] = matcher.value(sources[2]);
      [[fallthrough]];
    case 2:
      args[1] = matcher.value(sources[1]);
      [[fallthrough]];
    case 1:
      args[0] = matcher.value(sources[0]);
      [[fallthrough]];
    default:
      break;
    }
}
}  // namespace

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
    {
      for (const FlatInstruction* i = flat.begin();; ++i)
        {
          FreeDagNode* d = new FreeDagNode(i->symbol, FreeDagNode::InlineArity());
          fillInline(d->inlineArguments(), i->sources, i->nrArgs, matcher);
          matcher.bind(i->destination, d);
          if (i == last)
            return d;
        }
    }
  DagNode* d = nullptr;
  for (const Instruction& i : instructions)
    {
      d = build(i, matcher);
      matcher.bind(i.destination, d);
    }
  return d;
}

// Builds the flat instructions from `first` up to, not including, `end`.
inline void
FreeRhsAutomaton::buildFlat(const FlatInstruction* first, const FlatInstruction* end, Substitution& matcher)
{
  for (const FlatInstruction* i = first; i != end; ++i)
    {
      FreeDagNode* d = new FreeDagNode(i->symbol, FreeDagNode::InlineArity());
      fillInline(d->inlineArguments(), i->sources, i->nrArgs, matcher);
      matcher.bind(i->destination, d);
    }
}

// The usual right-hand side is one free node over bound subterms: that
// case, over a redex without a destructor to run, only rewrites the
// redex's cell and calls nothing, so it needs no frame.
void
FreeRhsAutomaton::replace(DagNode* old, Substitution& matcher)
{
  const FlatInstruction* last = flatLast;
  if (last != nullptr && last == flat.begin() && !old->needsDestruction())
    {
      FreeDagNode* d = FreeDagNode::overwriteInline(old, last->symbol);
      fillInline(d->inlineArguments(), last->sources, last->nrArgs, matcher);
      return;
    }
  replaceGeneral(old, matcher);
}

void
FreeRhsAutomaton::replaceGeneral(DagNode* old, Substitution& matcher)
{
  if (const FlatInstruction* last = flatLast)
    {
      buildFlat(flat.begin(), last, matcher);
      FreeDagNode* d = FreeDagNode::overwriteInline(old, last->symbol);
      fillInline(d->inlineArguments(), last->sources, last->nrArgs, matcher);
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
