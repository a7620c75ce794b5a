// Building the free skeleton of a right-hand side.
#include "theories/free/FreeRhsAutomaton.hh"

#include "core/stackmachine/StackMachineRhsCompiler.hh"
#include "core/Substitution.hh"
#include "core/VariableInfo.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeSymbol.hh"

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
      FlatInstruction f{i.symbol,
                        static_cast<FreeSymbol*>(i.symbol)->builtReducedFlag(),
                        i.destination,
                        i.sources.length(),
                        {0, 0, 0}};
      for (int j = 0; j < f.nrArgs; ++j)
        f.sources[j] = i.sources[j];
      flat.append(f);
    }
  if (!flat.empty())
    flatLast = flat.end() - 1;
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
    {
      for (const FlatInstruction* i = flat.begin();; ++i)
        {
          FreeDagNode* d = new FreeDagNode(i->symbol, FreeDagNode::InlineArity());
          DagNode** bindings = matcher.bindingArray();
          fillFlatInner(d, i, bindings);
          bindings[i->destination] = d;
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

void
FreeRhsAutomaton::replace(DagNode* old, Substitution& matcher)
{
  if (flatLast != nullptr)
    replaceFlat(old, matcher);
  else
    replaceGeneral(old, matcher);
}

void
FreeRhsAutomaton::replaceGeneral(DagNode* old, Substitution& matcher)
{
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
