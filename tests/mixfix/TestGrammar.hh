// A small front end for building TVRK_Parser grammars in tests: words are
// terminals (numbered in order of first use), named nonterminals are base
// nonterminals, and each production has a label used to print parse trees.
#ifndef QUIVE_TESTS_MIXFIX_TEST_GRAMMAR_HH
#define QUIVE_TESTS_MIXFIX_TEST_GRAMMAR_HH

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Vector.hh"
#include "mixfix/TVRK_Parser.hh"

class TestGrammar
{
public:
  // Words that never occur in the grammar get codes from here on, which are
  // above every terminal of these small grammars.
  static constexpr int UNKNOWN_BASE = 100000;

  TVRK_Parser parser;

  void
  nonTerminal(const std::string& name, int code)
  {
    nonTerminals[name] = code;
  }

  int
  terminal(const std::string& word)
  {
    auto i = terminals.find(word);
    if (i != terminals.end())
      return i->second;
    int code = static_cast<int>(terminals.size());
    terminals[word] = code;
    words.push_back(word);
    return code;
  }

  // rhs: space-separated; names declared with nonTerminal() are nonterminals,
  // everything else is a terminal word.
  void
  production(const std::string& label,
             const std::string& lhs,
             const std::string& rhs,
             int prec = 0,
             const std::vector<int>& gather = {})
  {
    Vector<int> symbols;
    Vector<int> bounds;
    int nrNonTerminals = 0;
    for (const std::string& w : split(rhs))
      {
        auto i = nonTerminals.find(w);
        if (i != nonTerminals.end())
          {
            symbols.append(i->second);
            ++nrNonTerminals;
          }
        else
          symbols.append(terminal(w));
      }
    for (int k = 0; k < nrNonTerminals; ++k)
      bounds.append(k < static_cast<int>(gather.size()) ? gather[k] : 127);
    parser.insertProduction(nonTerminals.at(lhs), symbols, prec, bounds);
    labels.push_back(label);
  }

  void
  bubble(const std::string& label,
         const std::string& nt,
         int lower,
         int upper,
         const std::string& leftParen = "",
         const std::string& rightParen = "",
         const std::string& excludedWords = "")
  {
    Vector<int> excluded;
    for (const std::string& w : split(excludedWords))
      excluded.append(terminal(w));
    parser.insertBubble(nonTerminals.at(nt),
                        lower,
                        upper,
                        leftParen.empty() ? -1 : terminal(leftParen),
                        rightParen.empty() ? -1 : terminal(rightParen),
                        excluded);
    labels.push_back("{" + label + "}");
  }

  Vector<int>
  sentence(const std::string& text)
  {
    Vector<int> codes;
    for (const std::string& w : split(text))
      {
        auto i = terminals.find(w);
        codes.append(i != terminals.end() ? i->second : code(w));
      }
    return codes;
  }

  int
  parse(const std::string& text, const std::string& root)
  {
    tokens = split(text);
    return parser.chartParse(sentence(text), nonTerminals.at(root));
  }

  // The current parse below node, as label(child, ...); a bubble shows its
  // tokens: {label: w1 w2}.
  std::string
  tree(int node) const
  {
    int production = parser.getProductionNumber(node);
    const std::string& label = labels[production];
    if (label[0] == '{')
      {
        std::string text = label.substr(0, label.size() - 1) + ":";
        for (int p = parser.getFirstPosition(node); p < parser.getLastPosition(node); ++p)
          text += " " + tokens[p];
        return text + "}";
      }
    int n = parser.getNumberOfChildren(node);
    if (n == 0)
      return label;
    std::string text = label + "(";
    for (int i = 0; i < n; ++i)
      text += (i > 0 ? ", " : "") + tree(parser.getChild(node, i));
    return text + ")";
  }

  std::string
  rootTree() const
  {
    return tree(parser.getRootNode());
  }

  // The terminals flagged at error entry i, as words in terminal order.
  std::string
  expectedAt(int i) const
  {
    std::string text;
    for (int t : parser.getErrorTerminals(i))
      text += (text.empty() ? "" : " ") + words[t];
    return text;
  }

  int
  nonTerminalCode(const std::string& name) const
  {
    return nonTerminals.at(name);
  }

  static std::vector<std::string>
  split(const std::string& text)
  {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string w; in >> w;)
      result.push_back(w);
    return result;
  }

private:
  int
  code(const std::string& unknownWord)
  {
    auto i = unknown.find(unknownWord);
    if (i != unknown.end())
      return i->second;
    int c = UNKNOWN_BASE + static_cast<int>(unknown.size());
    unknown[unknownWord] = c;
    return c;
  }

  std::map<std::string, int> nonTerminals;
  std::map<std::string, int> terminals;
  std::map<std::string, int> unknown;
  std::vector<std::string> words;
  std::vector<std::string> labels;
  std::vector<std::string> tokens;
};

#endif
