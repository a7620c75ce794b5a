// Terms of the end-to-end tests' modules and of the prelude printed into
// token codes and parsed back with the module's own parser, as the
// meta-level prints and parses: every term comes back as itself, with one
// parse, in every form the meta-level can ask for. The corpus covers mixfix
// operators with precedences and gathers both ways, juxtaposition,
// associative and commutative operators with and without identities,
// iterated operators, numbers, rationals, floats, strings, quoted
// identifiers, SMT numbers, sort tests, variables of sorts, kinds and
// parameterised sorts, constants overloaded across kinds, and user
// constants that look like literals.
#include <string>

#include <gtest/gtest.h>

#include "core/Term.hh"
#include "interpreter/Interpreter.hh"
#include "mixfix/PrintState.hh"
#include "modules/VisibleModule.hh"
#include "support/LexTerm.hh"
#include "LexerInput.hh"

namespace
{
constexpr const char* modules = R"(
fth TRIV is
  sort Elt .
endfth
fmod ELT-LIST is
  sorts Elt List NeList .
  subsorts Elt < NeList < List .
  sort Count .
  op nil : -> List [ctor] .
  op __ : List List -> List [prec 25 gather (e E) format (d s d)] .
  op __ : NeList List -> NeList [ctor prec 25 gather (e E) format (d s d)] .
  ops a b c : -> Elt [ctor] .
  op length : List -> Count .
  op first : NeList -> Elt .
  op zero : -> Count .
  op inc : Count -> Count .
endfm
fmod ACU is
  sort S .
  ops a b c d z : -> S .
  op _+_ : S S -> S [assoc comm id: z] .
  op _*_ : S S -> S [assoc comm] .
  op f : S -> S .
  op g : S S -> S .
endfm
fmod ATTRIBUTES is
  sorts A B .
  subsort A < B .
  op e : -> A [ctor] .
  op _+_ : A A -> A [ctor prec 33 gather (e E)] .
  op _^_ : B B -> B [format (d s d d)] .
  op o : B -> B .
  op _c_ : B B -> B [prec 20 gather (& &)] .
  op d : B -> B .
  op d : A -> A [ditto] .
  op q : A -> A [iter] .
  op _r_ : A Universal -> Universal [poly (2 0) left id: e] .
endfm
fmod QID-ORDER is
  protecting QID .
  sort Set .
  subsort Qid < Set .
  op _;_ : Set Set -> Set [assoc comm] .
endfm
fmod BIT is
  sort Bit .
  ops o i : -> Bit [ctor] .
endfm
fmod LIST{X :: TRIV} is
  pr NAT .
  sort List{X} .
  op nil : -> List{X} [ctor] .
  op _;_ : X$Elt List{X} -> List{X} [ctor] .
  op length : List{X} -> Nat .
endfm
view Nat from TRIV to NAT is
  sort Elt to Nat .
endv
view Bit from TRIV to BIT is
  sort Elt to Bit .
endv
fmod TWO-LISTS is
  pr LIST{Nat} .
  pr LIST{Bit} .
endfm
fmod LOOKALIKES is
  protecting CONVERSION .
  protecting QID .
  sort Thing .
  ops 1.5 "x" 'b 3 -4 1/2 : -> Thing .
  op pair : Thing Thing -> Thing .
  op wrap : Float -> Thing .
endfm
)";

class TokenRoundTripTest : public LexerInput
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

  // The only parse of the tokens, in normal form modulo the operators'
  // axioms, or null; nrParses tells how many there were.
  static Term*
  uniqueParse(VisibleModule* m, const Vector<Token>& tokens, int& nrParses)
  {
    Term* first = nullptr;
    Term* second = nullptr;
    int errorPosition;
    nrParses = m->parseTermQuietly(tokens, nullptr, first, second, errorPosition);
    if (second != nullptr)
      second->deepSelfDestruct();
    if (nrParses != 1)
      {
        if (first != nullptr)
          first->deepSelfDestruct();
        return nullptr;
      }
    bool changed;
    return first->normalize(true, changed);
  }
};
}  // namespace

TEST_F(TokenRoundTripTest, CorpusParsesBackToItself)
{
  const struct
  {
    const char* module;
    const char* term;
  } corpus[] = {
    {"ELT-LIST", "a b c"},
    {"ELT-LIST", "(a b) c"},
    {"ELT-LIST", "length(a (b nil))"},
    {"ELT-LIST", "inc(length(L:List E:Elt))"},
    {"ELT-LIST", "first(a b)"},
    {"ACU", "b + a + z + a"},
    {"ACU", "f(a + z + b) + f(b + a)"},
    {"ACU", "g(a + b, c) * d * (c + d)"},
    {"ACU", "X:S + Y:S * a"},
    {"ATTRIBUTES", "(e + e) + e + e"},
    {"ATTRIBUTES", "(e c e) c (e c (e + e))"},
    {"ATTRIBUTES", "d(e) ^ o(e ^ e)"},
    {"ATTRIBUTES", "q(q(q(e))) + q(e)"},
    {"ATTRIBUTES", "e r (e c e)"},
    {"RAT", "-7"},
    {"RAT", "1/2 + -3/4 * X:Rat"},
    {"RAT", "s_^3(X:Nat) + s 0"},
    {"RAT", "X:Int - 3 * 4 - 5"},
    {"RAT", "(2/3) ^ 3 + - (2/3)"},
    {"RAT", "abs(-2/3) quo 0 / 5"},
    {"RAT", "123456789012345678901234567890/987654321098765432109876543210"},
    {"RAT", "X:[Rat]"},
    {"RAT", "X:Int :: NzNat and 0 < 1"},
    {"RAT", "if X:Bool then 1 else -1 fi"},
    {"FLOAT", "1.5 + -0.25 * X:Float"},
    {"FLOAT", "Infinity - Infinity + -Infinity"},
    {"FLOAT", "-1.0e308 * 10.0"},
    {"FLOAT", "sqrt(2.0) < 1.0e-10"},
    {"STRING", "\"a\\\"b\" + \"c (d), e\""},
    {"STRING", "substr(\"hello\", 1, 3)"},
    {"STRING", "length(\"\") + 1"},
    {"QID-LIST", "'a 'b 'List`{Nat`} '`( nil"},
    {"QID-ORDER", "'b ; 'c ; 'a ; 'B ; 'ab"},
    {"QID-CONVERSION", "string('abc) + string(qid(\"a b\"))"},
    {"BOOL", "not (true and X:Bool) or false xor Y:Bool implies true"},
    {"INTEGER", "3 + -4 * X:Integer"},
    {"INTEGER", "X:Integer < 0 and (true).Boolean"},
    {"REAL-INTEGER", "1/2 + -3/4 * X:Real < toReal(3)"},
    {"TWO-LISTS", "length(s 0 ; 0 ; nil)"},
    {"TWO-LISTS", "length(o ; i ; o ; nil)"},
    {"TWO-LISTS", "(nil).List{Bit}"},
    {"TWO-LISTS", "L:List{Nat}"},
    {"LOOKALIKES", "(1.5).Float"},
    {"LOOKALIKES", "pair((1.5).Thing, wrap(1.5))"},
    {"LOOKALIKES", "pair((\"x\").Thing, ('b).Thing)"},
    {"LOOKALIKES", "pair((-4).Thing, (1/2).Thing)"},
    {"LOOKALIKES", "(3).Nat + (-4).Int + (1/2).PosRat"},
    {"LOOKALIKES", "(3).Thing"},
  };
  using P = PrintState;
  const struct
  {
    const char* what;
    int flags;
    // Whether the interpreter prints in mixfix form (which decides how
    // parameterised sort names are written).
    bool interpreterMixfix;
  } forms[] = {
    {"mixfix", P::PF_MIXFIX | P::PF_NUMBER | P::PF_RAT, true},
    {"every parenthesis", P::PF_MIXFIX | P::PF_PARENS | P::PF_NUMBER | P::PF_RAT, true},
    {"formatted", P::PF_MIXFIX | P::PF_FORMAT | P::PF_NUMBER | P::PF_RAT, true},
    {"numbers as operators", P::PF_MIXFIX, true},
    {"prefix", 0, true},
    {"prefix with numbers", P::PF_NUMBER | P::PF_RAT, true},
    {"sort names whole", P::PF_MIXFIX | P::PF_NUMBER | P::PF_RAT, false},
  };
  for (const auto& entry : corpus)
    {
      VisibleModule* m = flatModule(entry.module);
      ASSERT_NE(m, nullptr) << entry.module;
      int nrParses;
      Term* original = uniqueParse(m, lexTerm(entry.term), nrParses);
      ASSERT_NE(original, nullptr) << entry.term << " has " << nrParses << " parses in " << entry.module;
      for (const auto& form : forms)
        {
          interpreter->setPrintFlag(Interpreter::PRINT_MIXFIX, form.interpreterMixfix);
          Vector<int> codes;
          m->printToTokens(codes, original, form.flags);
          std::string printed;
          Term* back = uniqueParse(m, parserTokens(codes, printed), nrParses);
          interpreter->setPrintFlag(Interpreter::PRINT_MIXFIX, true);
          EXPECT_TRUE(back != nullptr && back->equal(original))
            << entry.module << ": " << entry.term << ", " << form.what << ": " << printed << "has " << nrParses
            << " parses";
          if (back != nullptr)
            back->deepSelfDestruct();
        }
      original->deepSelfDestruct();
    }
}
