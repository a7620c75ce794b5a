// MixfixModule: the graph form of a dag, which shows its sharing: the size
// of the term as a tree, then one numbered line per distinct node, each
// naming its operator and referring to its arguments by number.
//
// Nodes are numbered from 0 in order of first visit (the root first, then
// depth first, left to right, each node before its arguments); the count
// of a node is the number of operator occurrences of its subterm unfolded
// into a tree, kept as a big integer since sharing makes it exponential in
// the number of nodes. The walk keeps its own stack.
#include <ostream>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "core/DagNode.hh"
#include "core/Symbol.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableSymbol.hh"
#include "foundation/NumberText.hh"
#include "foundation/PointerSet.hh"
#include "foundation/Token.hh"
#include "foundation/Vector.hh"
#include "mixfix/LiteralText.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/PrintState.hh"

namespace
{
void
countTreeSize(DagNode* root, PointerSet& visited, Vector<mpz_class>& counts)
{
  struct Frame
  {
    int index;
    RawDagArgumentIterator* args;
  };
  std::vector<Frame> stack;
  auto open = [&](DagNode* d) {
    int index = visited.insert(d, visited.hash(d));
    if (index >= counts.length())
      counts.expandTo(index + 1);
    counts[index] = 1;
    stack.push_back({index, d->arguments()});
  };
  open(root);
  while (!stack.empty())
    {
      Frame& f = stack.back();
      if (f.args != nullptr && f.args->valid())
        {
          DagNode* a = f.args->argument();
          f.args->next();
          int index = visited.indexOf(a, visited.hash(a));
          if (index == -1)
            open(a);
          else
            counts[f.index] += counts[index];
          continue;
        }
      int finished = f.index;
      delete f.args;
      stack.pop_back();
      if (!stack.empty())
        counts[stack.back().index] += counts[finished];
    }
}
}  // namespace

void
MixfixModule::printGraphRepresentation(std::ostream& s, const DagNode* dagNode) const
{
  PointerSet visited;
  Vector<mpz_class> counts;
  countTreeSize(const_cast<DagNode*>(dagNode), visited, counts);
  int nrNodes = visited.size();
  s << "Begin{Graph Representation}\n[Term has " << counts[0] << " operator symbol" << (counts[0] == 1 ? "" : "s")
    << " while graph has " << nrNodes << " node" << (nrNodes == 1 ? "" : "s") << ".]\n";
  std::string text;
  Literal value;
  for (int i = 0; i < nrNodes; ++i)
    {
      if (PrintState::interrupted())
        return;
      DagNode* d = static_cast<DagNode*>(visited.member(i));
      Symbol* symbol = d->symbol();
      const SymbolInfo& si = getSymbolInfo(symbol);
      s << '#' << i << " = ";
      if (si.symbolType.getKind() == SymbolType::VARIABLE)
        {
          const VariableDagNode* v = static_cast<const VariableDagNode*>(d);
          writeVariableName(s, v->id(), v->symbol()->getSort());
          s << '\n';
          continue;
        }
      const SymbolClass* c = si.symbolClass;
      // A constant literal is its value; numerals and the like are their
      // operators.
      if (c != nullptr && c->literal != nullptr && isConstantLiteral(c->literal->form) &&
          readLiteral(*c->literal, d, value))
        {
          text.clear();
          appendLiteralText(text, symbol, c->literal->form, value);
          s << text << '\n';
          continue;
        }
      s << Token::name(symbol->id());
      if (c != nullptr && c->iterated != nullptr && si.symbolType.hasFlag(SymbolType::ITER))
        {
          const mpz_class& exponent = iteratedExponent(*c->iterated, d);
          if (exponent > 1)
            s << '^' << exponent;
        }
      if (RawDagArgumentIterator* args = d->arguments())
        {
          const char* separator = "(";
          for (; args->valid(); args->next())
            {
              void* a = args->argument();
              s << separator << '#' << visited.indexOf(a, visited.hash(a));
              separator = ", ";
            }
          if (*separator != '(')
            s << ')';
          delete args;
        }
      s << '\n';
    }
  s << "End{Graph Representation}";
}
