// The grammar side of the parse front end: terminals, productions with their
// actions, bubbles, the pseudo-token terminals of token classes, and the
// translation of a sentence's tokens before the chart parse.
#include "mixfix/MixfixParser.hh"

#include <climits>

// Numbers the token codes of a grammar as terminals, records what its productions build and parses
// sentences against the result. The grammar side hands converted productions and bubbles to the
// engine and appends one action for each. The parse side maps a token to a terminal, first by its
// own code and then through its token class, sort or operator name, and runs the chart parser on
// the sequence. Insertions must come before the first parse.
Vector<int> MixfixParser::conversionBuffer;

MixfixParser::MixfixParser(MixfixModule& module)
  : module(module),
    specialTerminals(NR_TOKEN_CLASSES),
    bubblesExist(false),
    currentTokens(nullptr),
    currentOffset(0),
    nrParses(0)
{
  for (int i = 0; i < NR_TOKEN_CLASSES; ++i)
    specialTerminals[i] = 0;
}

int
MixfixParser::terminalOf(int code)
{
  return terminalSet.insert(code);
}

void
MixfixParser::insertProduction(int lhs,
                               const Vector<int>& rhs,
                               int prec,
                               const Vector<int>& gather,
                               int action,
                               int data,
                               int data2)
{
  int length = rhs.length();
  conversionBuffer.resize(length);
  for (int i = 0; i < length; ++i)
    {
      int symbol = rhs[i];
      // The sign tells tokens from nonterminals: with an empty terminal set, the codes 40, -1, 41
      // become 0, -1, 1.
      conversionBuffer[i] = symbol >= 0 ? terminalOf(symbol) : symbol;
    }
  parser.insertProduction(lhs, conversionBuffer, prec, gather);
  actions.append({data, static_cast<std::int16_t>(action), static_cast<std::int16_t>(data2)});
}

void
MixfixParser::insertBubble(int nonTerminal,
                           int lowerBound,
                           int upperBound,
                           int leftParen,
                           int rightParen,
                           const Vector<int>& excludedTokens,
                           int bubbleSpecIndex)
{
  if (leftParen >= 0)
    leftParen = terminalOf(leftParen);
  if (rightParen >= 0)
    rightParen = terminalOf(rightParen);
  int nrExcluded = excludedTokens.length();
  Vector<int> excluded(nrExcluded);
  // Registering an excluded token gives it a terminal of its own; otherwise it could share the
  // catch-all terminal of unknown tokens and could not be told apart from them.
  for (int i = 0; i < nrExcluded; ++i)
    excluded[i] = terminalOf(excludedTokens[i]);
  parser.insertBubble(nonTerminal, lowerBound, upperBound, leftParen, rightParen, excluded);
  actions.append({bubbleSpecIndex, MAKE_BUBBLE, -1});
  bubblesExist = true;
}

void
MixfixParser::insertSpecialTerminal(int tokenClass, int pseudoToken)
{
  specialTerminals[tokenClass] = terminalOf(pseudoToken);
}

void
MixfixParser::insertVariableTerminal(int sortNameCode, int pseudoToken)
{
  variableTerminals[sortNameCode] = terminalOf(pseudoToken);
}

void
MixfixParser::insertIterSymbolTerminal(int operatorNameCode, int pseudoToken)
{
  iterationTerminals[operatorNameCode] = terminalOf(pseudoToken);
}

int
MixfixParser::translateSpecialToken(int code) const
{
  int terminal = -1;
  int property = Token::specialProperty(code);
  switch (property)
    {
    case Token::NONE:
      break;
    case Token::ITERATION:
      {
        int baseName;
        mpz_class exponent;
        if (Token::splitIteration(code, baseName, exponent))
          {
            // The exponent is not used here: the powers of one operator share the terminal
            // registered for its base name.
            auto i = iterationTerminals.find(baseName);
            if (i != iterationTerminals.end())
              terminal = i->second;
          }
        break;
      }
    case Token::CONTAINS_COLON:
      {
        int prefix;
        int suffix;
        if (Token::split(code, prefix, suffix))
          {
            // X:Nat is looked up by its suffix Nat, whatever the variable's name.
            auto i = variableTerminals.find(suffix);
            if (i != variableTerminals.end())
              terminal = i->second;
          }
        break;
      }
    default:
      terminal = specialTerminals[property];
      break;
    }
  if (terminal == -1 && bubblesExist)
    {
      // A terminal that no production mentions, so that only a bubble can
      // take the token.
      terminal = terminalSet.size();
    }
  return terminal;
}

int
MixfixParser::translateToken(int code) const
{
  if (terminalSet.size() > 0)
    {
      // A code that the grammar mentions literally wins over its token class.
      int terminal = terminalSet.indexOf(code);
      if (terminal != -1)
        return terminal;
    }
  return translateSpecialToken(code);
}

int
MixfixParser::parseSentence(const Vector<Token>& tokens, int root, int& errorPosition, int first, int count)
{
  // Only the address is kept, so the caller's vector must stay alive and unchanged until the
  // building from this parse is done.
  currentTokens = &tokens;
  currentOffset = first;
  currentSentence.resize(count);
  for (int i = 0; i < count; ++i)
    {
      int terminal = translateToken(tokens[first + i].getCode());
      if (terminal == -1)
        {
          errorPosition = first + i;
          nrParses = 0;
          return -1;
        }
      currentSentence[i] = terminal;
    }
  nrParses = parser.chartParse(currentSentence, root, 0);
  // A negative count must not be returned as it is, because -1 already means a token without a
  // terminal.
  if (nrParses < 0)
    nrParses = INT_MAX;
  // The engine's positions are relative to the range: with first 3 and count 5, an engine position
  // of 2 is reported as 5, and with no recorded error the position is 8, just past the range.
  if (nrParses == 0)
    errorPosition = parser.getNumberOfErrors() > 0 ? first + parser.getErrorPosition(1) : first + count;
  return nrParses;
}
