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
#include "mixfix/LiteralReaders.hh"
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
  const LiteralReaders::Readers<const DagNode*>& readers = LiteralReaders::dagReaders;
  for (int i = 0; i < nrNodes; ++i)
    {
      if (PrintState::interrupted())
        return;
      DagNode* d = static_cast<DagNode*>(visited.member(i));
      Symbol* symbol = d->symbol();
      const SymbolInfo& si = getSymbolInfo(symbol);
      s << '#' << i << " = ";
      switch (si.symbolType.getKind())
        {
        case SymbolType::VARIABLE:
          {
            const VariableDagNode* v = static_cast<const VariableDagNode*>(d);
            writeVariableName(s, v->id(), v->symbol()->getSort());
            s << '\n';
            continue;
          }
        case SymbolType::SMT_NUMBER_SYMBOL:
          if (readers.smtNumber != nullptr)
            {
              const mpq_class& value = readers.smtNumber(d);
              s << value.get_num();
              const Sort* range = symbol->getOpDeclarations()[0].getRange();
              if (const_cast<MixfixModule*>(this)->getSMT_Info().getType(range) == SMT_Info::REAL)
                s << '/' << value.get_den();
              s << '\n';
              continue;
            }
          break;
        case SymbolType::FLOAT:
          if (readers.floatValue != nullptr)
            {
              s << formatDouble(readers.floatValue(d)) << '\n';
              continue;
            }
          break;
        case SymbolType::STRING:
          if (readers.stringValue != nullptr)
            {
              std::string text;
              Token::ropeToString(readers.stringValue(d), text);
              s << text << '\n';
              continue;
            }
          break;
        case SymbolType::QUOTED_IDENTIFIER:
          if (readers.quotedIdentifier != nullptr)
            {
              s << '\'' << Token::name(readers.quotedIdentifier(d)) << '\n';
              continue;
            }
          break;
        default:
          break;
        }
      s << Token::name(symbol->id());
      if (si.symbolType.hasFlag(SymbolType::ITER) && readers.exponent != nullptr)
        {
          const mpz_class& exponent = readers.exponent(d);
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
