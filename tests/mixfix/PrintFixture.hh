// A fixture for the printers: a module built through the API (see
// ModuleFixture), a print flag word and an interrupt switch of the test's
// own installed in place of the interpreter's, term and dag builders, and
// stand-in readers for the literal classes, whose values the tests keep in
// maps keyed by node.
#ifndef QUIVE_TESTS_MIXFIX_PRINT_FIXTURE_HH
#define QUIVE_TESTS_MIXFIX_PRINT_FIXTURE_HH

#include <csignal>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "core/DagNode.hh"
#include "core/Term.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Rope.hh"
#include "mixfix/PrintState.hh"
#include "ModuleFixture.hh"

class PrintFixture : public ModuleFixture
{
protected:
  void
  SetUp() override
  {
    ModuleFixture::SetUp();
    printFlags = PrintState::DEFAULT_PRINT_FLAGS;
    interruptFlag = 0;
    PrintState::installPrintFlags(&printFlags);
    PrintState::installInterruptSwitch(&interruptFlag);
    registerReaders();
  }

  void
  TearDown() override
  {
    for (Term* t : ownedTerms)
      t->deepSelfDestruct();
    ownedTerms.clear();
    PrintState::installPrintFlags(nullptr);
    PrintState::installInterruptSwitch(nullptr);
    PrintState::installConcealedTest(nullptr);
    values.clear();
    ModuleFixture::TearDown();
  }

  void
  setFlag(unsigned flag, bool on)
  {
    printFlags = on ? (printFlags | flag) : (printFlags & ~flag);
  }

  // A term over the arguments; a term made at the top level is deleted at
  // the end of the test.
  Term*
  t(Symbol* s, std::initializer_list<Term*> args = {})
  {
    Vector<Term*> v;
    for (Term* a : args)
      {
        v.append(a);
        forget(a);
      }
    Term* term = s->createTerm(v);
    ownedTerms.push_back(term);
    return term;
  }

  DagNode*
  d(Symbol* s, std::initializer_list<DagNode*> args = {})
  {
    Vector<DagNode*> v;
    for (DagNode* a : args)
      v.append(a);
    return s->createDagNode(v);
  }

  Term*
  var(const char* name, const char* sortName)
  {
    Term* term = new VariableTerm(module->instantiateVariable(sort(sortName)), Token::encode(name));
    ownedTerms.push_back(term);
    return term;
  }

  Term*
  varOfKind(const char* name, const char* sortName)
  {
    Sort* k = kind(sortName)->getSort(Sort::KIND);
    Term* term = new VariableTerm(module->instantiateVariable(k), Token::encode(name));
    ownedTerms.push_back(term);
    return term;
  }

  DagNode*
  varDag(const char* name, const char* sortName)
  {
    return new VariableDagNode(module->instantiateVariable(sort(sortName)), Token::encode(name), 0);
  }

  // The term stops being owned by the test (it became an argument).
  void
  forget(Term* term)
  {
    for (size_t i = 0; i < ownedTerms.size(); ++i)
      {
        if (ownedTerms[i] == term)
          {
            ownedTerms.erase(ownedTerms.begin() + static_cast<long>(i));
            return;
          }
      }
  }

  static std::string
  print(const Term* term)
  {
    std::ostringstream s;
    s << term;
    return s.str();
  }

  static std::string
  print(const DagNode* dagNode)
  {
    std::ostringstream s;
    s << dagNode;
    return s.str();
  }

  // The value a stand-in literal node stands for.
  struct Value
  {
    mpz_class exponent = 1;
    mpz_class integer;
    mpz_class denominator;
    double real = 0;
    Rope text;
    int code = -1;
    mpq_class rational;
    bool isNumber = false;
  };

  template<typename Node>
  static const Value&
  valueOf(Node node)
  {
    static const Value none;
    auto i = values.find(static_cast<const void*>(node));
    return i == values.end() ? none : i->second;
  }

  template<typename Node>
  static Node
  withValue(Node node, const Value& value)
  {
    values[static_cast<const void*>(node)] = value;
    return node;
  }

  // The stand-in literal classes read the values kept for their nodes.
  static bool
  readValue(const void* node, LiteralForm form, Literal& literal)
  {
    const Value& v = valueOf(node);
    switch (form)
      {
      case LiteralForm::NATURAL:
      case LiteralForm::NEGATIVE:
        if (!v.isNumber)
          return false;
        literal.integer = v.integer;
        return true;
      case LiteralForm::RATIONAL:
        if (!v.isNumber)
          return false;
        literal.integer = v.integer;
        literal.denominator = v.denominator;
        return true;
      case LiteralForm::FLOAT:
        literal.real = v.real;
        return true;
      case LiteralForm::STRING:
        literal.text = v.text;
        return true;
      case LiteralForm::QUOTED_IDENTIFIER:
        literal.code = v.code;
        return true;
      case LiteralForm::SMT_NUMBER:
        literal.integer = v.rational.get_num();
        literal.denominator = v.rational.get_den();
        return true;
      }
    return false;
  }

  // Nodes of the stand-in literal classes, with the values they stand for.
  // s_^n (the symbol succ) applied to an argument; a numeral when the
  // argument is of the symbol zero.
  Term*
  iterated(int n, Term* argument)
  {
    Value v;
    v.exponent = n;
    v.integer = n;
    v.isNumber = argument->symbol() == zero;
    return withValue(t(succ, {argument}), v);
  }

  Term*
  number(Symbol* s, std::initializer_list<Term*> args, int numerator, int denominator = 1)
  {
    Value v;
    v.integer = numerator;
    v.denominator = denominator;
    v.isNumber = true;
    return withValue(t(s, args), v);
  }

  template<typename Node>
  static Node
  literal(Node node, double real, const char* text = "", int code = -1)
  {
    Value v;
    v.real = real;
    v.text = Rope(text);
    v.code = code;
    return withValue(node, v);
  }

  Term*
  smt(Symbol* s, int numerator, int denominator)
  {
    Value v;
    v.rational = mpq_class(numerator, denominator);
    return withValue(t(s), v);
  }

  // SMT number constants whose range sort has the type.
  Symbol*
  smtNumbers(const char* range, SMT_Info::SMT_Type type)
  {
    Symbol* s = op("<Numbers>", {range}, Decl{.kind = SymbolType::SMT_NUMBER_SYMBOL});
    static_cast<StandInSMT_Symbol*>(s)->type = type;
    return s;
  }

  static void
  registerReaders()
  {
    literalReader = readValue;
    iteratedExponent = [](const void* node) -> const mpz_class& { return valueOf(node).exponent; };
  }

  // The successor and zero symbols of iterated().
  Symbol* zero = nullptr;
  Symbol* succ = nullptr;
  unsigned printFlags = 0;
  volatile std::sig_atomic_t interruptFlag = 0;
  std::vector<Term*> ownedTerms;
  static inline std::map<const void*, Value> values;
};

#endif
