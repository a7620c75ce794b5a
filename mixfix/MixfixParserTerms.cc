// Building terms from the current parse.
//
// A phrase's term is made after the terms of its subphrases, so the parse
// tree is walked in post order with explicit stacks: buildStack holds the
// phrases under construction, childStack their subphrases, termStack the
// terms made so far, in order. Nothing here recurses over the depth of the
// term.
#include <gmpxx.h>

#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/MixfixParser.hh"
#include "mixfix/SymbolClass.hh"

namespace
{
// A term that parsed but cannot be built, because the symbol class it
// needs was never made available, is reported where it starts; whatever
// contains it (a statement, a command's subject) is then dropped.
void
missingClass(const Token& token, const char* what)
{
  IssueWarning(LineNumber(token.getLineNumber()) << ": the " << what << " at " << quoted(token)
                                                 << " needs a symbol class that is not available; it cannot be built.");
}

// The literal term of the token, read as the action says, of the symbol's
// class; null when the class makes none.
Term*
makeLiteralTerm(const MixfixModule& module, Symbol* symbol, int action, int code)
{
  const SymbolClass* c = module.getSymbolClass(symbol);
  if (c == nullptr || c->literal == nullptr)
    return nullptr;
  Literal value;
  switch (action)
    {
    case MixfixParser::MAKE_NATURAL:
    case MixfixParser::MAKE_INTEGER:
      mpz_set_str(value.integer.get_mpz_t(), Token::name(code), 10);
      break;
    case MixfixParser::MAKE_RATIONAL:
      Token::splitRational(code, value.integer, value.denominator);
      break;
    case MixfixParser::MAKE_FLOAT:
      value.real = Token::codeToDouble(code);
      break;
    case MixfixParser::MAKE_QUOTED_IDENTIFIER:
      value.code = Token::encode(Token::name(code) + 1);
      break;
    case MixfixParser::MAKE_STRING:
      value.text = Token::stringToRope(code);
      break;
    default:
      {
        // An SMT number, read with the base taken from the text (0x
        // hexadecimal, a leading 0 octal); a text that is no number in that
        // reading, such as 09, is read in decimal.
        mpq_class number;
        const char* text = Token::name(code);
        if (mpq_set_str(number.get_mpq_t(), text, 0) != 0)
          mpq_set_str(number.get_mpq_t(), text, 10);
        number.canonicalize();
        value.integer = number.get_num();
        value.denominator = number.get_den();
        break;
      }
    }
  return c->literal->makeTerm(symbol, value);
}
}

void
MixfixParser::makeTerms(Term*& first, Term*& second)
{
  first = makeTerm(parser.getRootNode());
  second = nullptr;
  if (nrParses >= 2)
    {
      parser.nextAnalysis();
      second = makeTerm(parser.getRootNode());
    }
}

Term*
MixfixParser::makeTerm(int node)
{
  int frameBase = buildStack.length();
  startTerm(node);
  while (buildStack.length() > frameBase)
    {
      BuildFrame& frame = buildStack[buildStack.length() - 1];
      if (frame.nextChild < frame.nrChildren)
        {
          int next = childStack[frame.childStart + frame.nextChild];
          ++frame.nextChild;
          startTerm(next);  // may move buildStack
        }
      else
        {
          BuildFrame finished = frame;
          buildStack.contractTo(buildStack.length() - 1);
          finishTerm(finished);
        }
    }
  int top = termStack.length() - 1;
  Term* term = termStack[top];
  termStack.contractTo(top);
  return term;
}

void
MixfixParser::startTerm(int node)
{
  for (;;)
    {
      const Action& action = actionRecord(node);
      Symbol* symbol = nullptr;
      int childStart = childStack.length();
      switch (action.action)
        {
        case PASS_THRU:
          node = child(node, 0);
          continue;
        case MAKE_TERM:
          {
            symbol = module.getSymbols()[action.data];
            int arity = symbol->getArity();
            if (arity > 0)
              {
                int first = child(node, 0);
                if (actionOf(first) == MAKE_ARG_LIST)
                  {
                    // An associative operator in prefix form: the comma
                    // list nests to the left, so it is read right to left.
                    int list = first;
                    while (actionOf(list) == MAKE_ARG_LIST)
                      {
                        childStack.append(child(list, 1));
                        list = child(list, 0);
                      }
                    childStack.append(list);
                    for (int i = childStart, j = childStack.length() - 1; i < j; ++i, --j)
                      std::swap(childStack[i], childStack[j]);
                  }
                else
                  {
                    for (int i = 0; i < arity; ++i)
                      childStack.append(child(node, i));
                  }
              }
            break;
          }
        case MAKE_SORT_TEST:
          {
            int phrase = child(node, 0);
            symbol = module.instantiateSortTest(getSortOfNode(child(phrase, 1)), action.data != 0);
            childStack.append(child(phrase, 0));
            break;
          }
        case MAKE_POLYMORPH:
          {
            symbol = module.instantiatePolymorph(action.data2, action.data);
            int arity = symbol == nullptr ? 0 : symbol->getArity();
            for (int i = 0; i < arity; ++i)
              childStack.append(child(node, i));
            break;
          }
        case MAKE_ITER:
          {
            symbol = module.getSymbols()[action.data];
            childStack.append(child(node, 1));
            break;
          }
        default:
          termStack.append(makeLeafTerm(node, action));
          return;
        }
      buildStack.append({node, action.action, symbol, childStart, childStack.length() - childStart, 0});
      return;
    }
}

void
MixfixParser::finishTerm(const BuildFrame& frame)
{
  int nrArgs = frame.nrChildren;
  int first = termStack.length() - nrArgs;
  bool complete = true;
  argumentBuffer.resize(nrArgs);
  for (int i = 0; i < nrArgs; ++i)
    {
      Term* t = termStack[first + i];
      argumentBuffer[i] = t;
      if (t == nullptr)
        complete = false;
    }
  termStack.contractTo(first);
  childStack.contractTo(frame.childStart);

  Term* term = nullptr;
  if (complete && frame.symbol == nullptr)
    {
      // Only a sort test can lack its symbol: the module could not make it.
      missingClass(firstToken(frame.node), "sort test");
      for (Term* t : argumentBuffer)
        t->deepSelfDestruct();
    }
  else if (complete)
    {
      if (frame.action == MAKE_ITER)
        {
          int baseName;
          mpz_class exponent;
          Token::splitIteration(firstToken(frame.node).getCode(), baseName, exponent);
          const SymbolClass* c = module.getSymbolClass(frame.symbol);
          if (c != nullptr && c->iterated != nullptr)
            term = c->iterated->makeTerm(frame.symbol, exponent, argumentBuffer[0]);
          if (term == nullptr)
            {
              missingClass(firstToken(frame.node), "iterated operator");
              argumentBuffer[0]->deepSelfDestruct();
            }
        }
      else
        term = frame.symbol->createTerm(argumentBuffer);
    }
  else
    {
      // Something below could not be built; so neither can this.
      for (Term* t : argumentBuffer)
        {
          if (t != nullptr)
            t->deepSelfDestruct();
        }
    }
  if (term != nullptr)
    term->setLineNumber(firstToken(frame.node).getLineNumber());
  termStack.append(term);
}

Term*
MixfixParser::makeLeafTerm(int node, const Action& action)
{
  const Token& token = firstToken(node);
  int code = token.getCode();
  Term* term = nullptr;
  switch (action.action)
    {
    case MAKE_VARIABLE:
      {
        int prefix;
        int suffix;
        if (!Token::split(code, prefix, suffix))
          prefix = code;
        term = new VariableTerm(module.instantiateVariable(getSortOfNode(node)), prefix);
        break;
      }
    case MAKE_ALIAS_VARIABLE:
      term = new VariableTerm(module.instantiateVariable(getSortOfNode(node)), code);
      break;
    case MAKE_NATURAL:
    case MAKE_INTEGER:
    case MAKE_RATIONAL:
    case MAKE_FLOAT:
    case MAKE_QUOTED_IDENTIFIER:
    case MAKE_STRING:
    case MAKE_SMT_NUMBER:
      term = makeLiteralTerm(module, module.getSymbols()[action.data], action.action, code);
      break;
    case MAKE_BUBBLE:
      {
        int start = currentOffset + parser.getFirstPosition(node);
        int end = currentOffset + parser.getLastPosition(node) - 1;
        Term* bubble = module.makeBubbleTerm(action.data, *currentTokens, start, end);
        if (bubble == nullptr)
          {
            // An empty bubble is placed at the token before it.
            int at = start <= end || start == 0 ? start : start - 1;
            IssueWarning(LineNumber((*currentTokens)[at].getLineNumber())
                         << ": a bubble cannot be built for want of its quoted identifier symbols.");
          }
        return bubble;
      }
    default:
      return nullptr;
    }
  if (term == nullptr)
    missingClass(token, "literal");
  else
    term->setLineNumber(token.getLineNumber());
  return term;
}

Sort*
MixfixParser::getSortOfNode(int node) const
{
  return module.getSorts()[actionRecord(node).data];
}
