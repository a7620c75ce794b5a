// A fixture for the SMT tests: the prelude and a few modules of the tests'
// own, read once through the interpreter, with their flat modules, terms
// parsed from text and their dags.
#ifndef QUIVE_TESTS_SMT_SMT_FIXTURE_HH
#define QUIVE_TESTS_SMT_SMT_FIXTURE_HH

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/DagNode.hh"
#include "core/Term.hh"
#include "interpreter/CommandLoop.hh"
#include "interpreter/CommandParser.hh"
#include "interpreter/Interpreter.hh"
#include "modules/PreModule.hh"
#include "modules/VisibleModule.hh"
#include "LexerInput.hh"

class SmtFixture : public LexerInput
{
protected:
  void
  SetUp() override
  {
    static bool loaded = false;
    if (loaded)
      return;
    loaded = true;
    runAfterFile(QUIVE_PRELUDE, modules);
  }

  static VisibleModule*
  module(const char* name)
  {
    VisibleModule* m = flatModule(name);
    EXPECT_NE(m, nullptr) << name;
    return m;
  }

  // The words of `text`, split at blanks.
  static Vector<Token>
  tokens(const std::string& text)
  {
    Vector<Token> result;
    std::istringstream words(text);
    std::string word;
    while (words >> word)
      {
        Token t;
        t.tokenize(Token::encode(word.c_str()), 1);
        result.append(t);
      }
    return result;
  }

  static Term*
  term(VisibleModule* m, const std::string& text)
  {
    Term* t = m->parseTerm(tokens(text));
    EXPECT_NE(t, nullptr) << text;
    return t;
  }

  // The dag of a term (the term is used up).
  static DagNode*
  dag(VisibleModule* m, const std::string& text)
  {
    Term* t = term(m, text);
    bool changed;
    t = t->normalize(false, changed);
    DagNode* d = t->termToDag(false);
    t->deepSelfDestruct();
    return d;
  }

  // A counter guarded by a linear constraint, and operators hooked in
  // ways the solver cannot take.
  static constexpr const char* modules = R"(
set include BOOL off .
mod COUNTER is
  protecting INTEGER .
  sorts Mode State .
  ops on off : -> Mode [ctor] .
  op <_,_> : Integer Mode -> State [ctor] .
  vars X Y Z : Integer .
  crl [up] : < X, on > => < Y, on > if Y === X + 1 and X < 2 = true [nonexec] .
  crl [down] : < X, on > => < Y, off > if Y === X - Z and Z > 0 = true [nonexec] .
endm
fmod EQUALITIES is
  protecting INTEGER .
  sorts Count Other .
  op <Counts> : -> Count [special (id-hook SMT_NumberSymbol (integers))] .
  op _same_ : Count Count -> Boolean [special (id-hook SMT_Symbol (===))] .
  op _eq_ : Integer Integer -> Boolean [special (id-hook SMT_Symbol (===))] .
endfm
set include BOOL on .
)";
};

#endif
