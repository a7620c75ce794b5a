// What the rest of the system calls to parse text with a module's grammar:
// terms, statements and the bodies of the match, unify, search, variant and
// strategy-rewriting commands, with the messages about bad tokens, failed
// parses and ambiguity.
#include "core/sorts/ConnectedComponent.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/PrintState.hh"
#include "mixfix/MixfixParser.hh"
#include "strategies/StrategyExpression.hh"

namespace
{
// The position of a token for a message; an empty range has none.
LineNumber
positionOf(const Vector<Token>& tokens, int index)
{
  // The range check also covers an empty token list and an error position one past the end, both
  // of which occur when input stops too early.
  if (index < 0 || index >= tokens.length())
    return LineNumber();
  return LineNumber(tokens[index].getLineNumber());
}

// Tokens separated by single blanks.
struct TokenRange
{
  TokenRange(const Vector<Token>& tokens, int first, int last) : tokens(tokens), first(first), last(last) {}

  const Vector<Token>& tokens;
  int first;
  int last;
};

std::ostream&
operator<<(std::ostream& s, const TokenRange& range)
{
  Token::printTokens(s, range.tokens, range.first, range.last, false);
  return s;
}
}

// Answers the number of parses, 0 when there is none and -1 for a bad token. The bounds are
// inclusive, and last == -1 stands for the final token. Failures are reported here, except an
// interrupted parse with result 0; callers add their own line about what failed to parse.
int
MixfixModule::parseSentence(const Vector<Token>& tokens, int root, int first, int last)
{
  if (last == -1)
    last = tokens.length() - 1;
  int errorPosition = 0;
  int nrParses = mixfixParser->parseSentence(tokens, root, errorPosition, first, last - first + 1);
  if (nrParses >= 1)
    return nrParses;
  // An interrupted parse has nothing to say: the command is abandoned.
  if (nrParses == 0 && PrintState::interrupted())
    return 0;
  if (nrParses == -1)
    {
      IssueWarning(positionOf(tokens, errorPosition) << ": bad token " << quoted(tokens[errorPosition]) << '.');
      return -1;
    }
  // An error position of last + 1 means that all tokens were accepted but more were needed. For
  // tokens 0 to 4, position 5 gives the end-of-tokens message, while position 2 shows tokens 0 to
  // 2 with the marker behind the offending one. With no tokens at all, last is -1 and position 0
  // is again the end.
  if (errorPosition != last + 1)
    {
      IssueWarning(positionOf(tokens, errorPosition) << ": didn't expect token " << quoted(tokens[errorPosition]) << ":\n"
                                                     << TokenRange(tokens, first, errorPosition) << " <---*HERE*");
    }
  else
    IssueWarning(positionOf(tokens, last) << " : unexpected end of tokens.");
  return 0;
}

// Answers one term, which the caller then owns, or null after a failure. A null kind accepts a
// term of whatever kind; otherwise the parse starts at the non-terminal of that kind.
Term*
MixfixModule::parseTerm(const Vector<Token>& tokens, ConnectedComponent* kind, int first, int last)
{
  makeGrammar(false);
  int root = kind == nullptr ? MixfixParser::TERM : kindNonTerminal(kind);
  int nrParses = parseSentence(tokens, root, first, last);
  if (nrParses <= 0)
    {
      if (!PrintState::interrupted())
        IssueWarning(positionOf(tokens, 0) << ": no parse for term.");
      return nullptr;
    }
  Term* parse1;
  Term* parse2;
  mixfixParser->makeTerms(parse1, parse2);
  if (nrParses >= 2)
    {
      // Sorts can be computed once the operators' sort diagrams exist.
      if (getStatus() >= THEORY_DONE)
        {
          if (parse1 != nullptr)
            parse1->symbol()->fillInSortInfo(parse1);
          if (parse2 != nullptr)
            parse2->symbol()->fillInSortInfo(parse2);
        }
      IssueWarning(positionOf(tokens, 0) << ": ambiguous term, two parses are:\n"
                                         << parse1 << "\n-versus-\n"
                                         << parse2 << "\n\nArbitrarily taking the first as correct.");
      // The caller receives the first parse alone, so the second must be released here, after it
      // has been printed.
      if (parse2 != nullptr)
        parse2->deepSelfDestruct();
    }
  return parse1;
}

// Leaves reporting to the caller: the parse count and error position come back raw, and an
// ambiguous result hands over both terms, which the caller must release. On failure both pointers
// are null.
int
MixfixModule::parseTermQuietly(const Vector<Token>& tokens,
                               ConnectedComponent* kind,
                               Term*& first,
                               Term*& second,
                               int& errorPosition)
{
  makeGrammar(false);
  int root = kind == nullptr ? MixfixParser::TERM : kindNonTerminal(kind);
  first = nullptr;
  second = nullptr;
  int nrParses = mixfixParser->parseSentence(tokens, root, errorPosition, 0, tokens.length());
  if (nrParses >= 1)
    mixfixParser->makeTerms(first, second);
  return nrParses;
}

void
MixfixModule::parseStatement(const Vector<Token>& tokens)
{
  makeGrammar(false);
  int nrParses = parseSentence(tokens, MixfixParser::STATEMENT, 0, -1);
  if (nrParses <= 0)
    {
      // Interrupted, the statement is lost without a word: the module
      // cannot be used as it was written.
      if (PrintState::interrupted())
        markAsBad();
      else
        IssueWarning(positionOf(tokens, 0) << ": no parse for statement\n" << tokens << " .");
      return;
    }
  // Ambiguity is not fatal: after the warning a statement is inserted all the same. Without a
  // parse the method has already returned, so insertStatement runs only on a successful parse.
  if (nrParses >= 2)
    IssueWarning(positionOf(tokens, 0) << ": multiple distinct parses for statement\n" << tokens << " .");
  mixfixParser->insertStatement();
}

// The common check of the command parsers below. True means that they must stop before asking the
// parser to build anything; an ambiguous command gets a warning and goes on. An interrupted
// command fails without a message from here.
bool
MixfixModule::commandFailed(int nrParses, const Vector<Token>& tokens)
{
  if (nrParses <= 0)
    {
      if (!PrintState::interrupted())
        IssueWarning(positionOf(tokens, 0) << ": no parse for command.");
      return true;
    }
  if (nrParses >= 2)
    IssueWarning(positionOf(tokens, 0) << ": multiple distinct parses for command.");
  return false;
}

// On false the output arguments have not been touched, so the caller must not read them unless it
// set them beforehand. The unify, search and variant commands below follow the same pattern with
// their own start symbol and make call. They ask makeGrammar for the command form with true, where
// terms and statements pass false.
bool
MixfixModule::parseMatchCommand(const Vector<Token>& tokens,
                                Term*& pattern,
                                Term*& subject,
                                Vector<ConditionFragment*>& condition)
{
  makeGrammar(true);
  if (commandFailed(parseSentence(tokens, MixfixParser::MATCH_COMMAND, 0, -1), tokens))
    return false;
  mixfixParser->makeMatchCommand(pattern, subject, condition);
  return true;
}

bool
MixfixModule::parseUnifyCommand(const Vector<Token>& tokens, Vector<Term*>& lhs, Vector<Term*>& rhs)
{
  makeGrammar(true);
  if (commandFailed(parseSentence(tokens, MixfixParser::UNIFY_COMMAND, 0, -1), tokens))
    return false;
  mixfixParser->makeUnifyCommand(lhs, rhs);
  return true;
}

bool
MixfixModule::parseSearchCommand(const Vector<Token>& tokens,
                                 Term*& initial,
                                 int& searchType,
                                 Term*& target,
                                 Vector<ConditionFragment*>& condition)
{
  makeGrammar(true);
  if (commandFailed(parseSentence(tokens, MixfixParser::SEARCH_COMMAND, 0, -1), tokens))
    return false;
  mixfixParser->makeSearchCommand(initial, searchType, target, condition);
  return true;
}

bool
MixfixModule::parseGetVariantsCommand(const Vector<Token>& tokens, Term*& term, Vector<Term*>& constraints)
{
  makeGrammar(true);
  if (commandFailed(parseSentence(tokens, MixfixParser::GET_VARIANTS_COMMAND, 0, -1), tokens))
    return false;
  mixfixParser->makeGetVariantsCommand(term, constraints);
  return true;
}

bool
MixfixModule::parseVariantUnifyCommand(const Vector<Token>& tokens,
                                       Vector<Term*>& lhs,
                                       Vector<Term*>& rhs,
                                       Vector<Term*>& constraints)
{
  makeGrammar(true);
  if (commandFailed(parseSentence(tokens, MixfixParser::VARIANT_UNIFY_COMMAND, 0, -1), tokens))
    return false;
  mixfixParser->makeVariantUnifyCommand(lhs, rhs, constraints);
  return true;
}

bool
MixfixModule::parseStrategyCommand(const Vector<Token>& tokens, Term*& term, StrategyExpression*& strategy)
{
  makeGrammar(true);
  if (commandFailed(parseSentence(tokens, MixfixParser::STRATEGY_COMMAND, 0, -1), tokens))
    return false;
  mixfixParser->makeStrategyCommand(term, strategy);
  // A parse can succeed while one half cannot be built. The other half is then released here, so a
  // false answer leaves the caller nothing to free, and neither pointer may be used afterwards.
  // Deleting a null strategy is harmless.
  if (term != nullptr && strategy != nullptr)
    return true;
  if (term != nullptr)
    term->deepSelfDestruct();
  delete strategy;
  return false;
}

void
MixfixModule::getParserStats(int& nrNonTerminals, int& nrTerminals, int& nrProductions)
{
  // The grammar must exist before the parser can be asked for its counts. Extra non-terminals are
  // numbered with negative values, hence the sign change below.
  makeGrammar(false);
  nrNonTerminals = -nextExtraNonTerminal;
  nrTerminals = mixfixParser->getTerminalSet().size();
  nrProductions = mixfixParser->getNrProductions();
}
