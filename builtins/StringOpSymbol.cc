// String operators: hooks, the searches, the number texts and evaluation.
#include "builtins/StringOpSymbol.hh"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "builtins/BuiltInReplacement.hh"
#include "builtins/DivisionSymbol.hh"
#include "builtins/FloatDagNode.hh"
#include "builtins/FloatSymbol.hh"
#include "builtins/MinusSymbol.hh"
#include "builtins/StringDagNode.hh"
#include "builtins/StringSymbol.hh"
#include "builtins/SuccSymbol.hh"
#include "builtins/SymbolHooks.hh"
#include "builtins/TermHooks.hh"
#include "core/RewritingContext.hh"
#include "foundation/NumberText.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
// Evaluates string operators on constant arguments and leaves the remaining cases to the
// operator's equations. The hook methods fill in the operation code, the symbols and the cached
// result terms, which evaluation tests before it uses them. eqRewrite reduces the arguments and
// picks onString, onFloat or onNumber by the kind of the first one. These return false to decline,
// with the subject not yet replaced. A true return with rewritten false means that the step was
// aborted, and then the equations must not be tried.
constexpr int PLUS = operationCode("+");
constexpr int LESS = operationCode("<");
constexpr int LESS_EQUAL = operationCode("<=");
constexpr int GREATER = operationCode(">");
constexpr int GREATER_EQUAL = operationCode(">=");
constexpr int LENGTH = operationCode("length");
constexpr int ASCII = operationCode("ascii");
constexpr int SUBSTR = operationCode("substr");
constexpr int FIND = operationCode("find");
constexpr int RFIND = operationCode("rfind");
constexpr int FLOAT = operationCode("float");
constexpr int RAT = operationCode("rat");
constexpr int STRING = operationCode("string");
constexpr int CHAR = operationCode("char");
constexpr int DEC_FLOAT = operationCode("decFloat");

// The canonical words, in the order they are listed.
constexpr const char* words[] = {"+", "<", ">", "<=", ">=", "rat", "decFloat", "length",
                                 "rfind", "char", "find", "float", "ascii", "string", "substr"};

// The most decimal digits decFloat gives.
constexpr std::uint64_t MAX_DEC_FLOAT_DIGITS = 1074;

// Copies the rope into contiguous storage for the searches and parsers. The string is sized by the
// rope's length, so zero bytes inside the text are kept.
std::string
bytesOf(const Rope& rope)
{
  std::string s(rope.length(), '\0');
  rope.copy(s.data());
  return s;
}

bool
isAlphanumeric(char c)
{
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool
allAlphanumeric(std::string_view s)
{
  for (char c : s)
    {
      if (!isAlphanumeric(c))
        return false;
    }
  return true;
}

// GMP refuses digits that are too large for the base, so "19" fails in base 8. It also ignores
// white space and stops at a zero byte, so parseNumber checks the characters before it calls this.
bool
readInteger(const std::string& text, int base, mpz_class& value)
{
  return mpz_set_str(value.get_mpz_t(), text.c_str(), base) == 0;
}
}  // namespace

// The operation starts as -1, meaning that none is attached; copyHooks and eqRewrite both test for
// that value.
StringOpSymbol::StringOpSymbol(int id, int arity)
  : FreeSymbol(id, arity),
    operation(-1),
    stringSymbol(nullptr),
    divisionSymbol(nullptr),
    floatSymbol(nullptr),
    decFloatSymbol(nullptr)
{
  setReductionKind(ARGUMENTS_THEN_EQREWRITE);
}

//
// Hooks.
//

bool
StringOpSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "StringOpSymbol") != 0)
    return FreeSymbol::attachIdHook(purpose, data);
  return NumberHooks::attachOperation(operation, data);
}

bool
StringOpSymbol::attachOpHook(const char* purpose, Symbol* op)
{
  bool attached;
  // A true return means that the purpose belongs to the number hooks, and attached then tells
  // whether the symbol was accepted. Only other purposes go on to the tests below.
  if (hooks.attachOpHook(purpose, op, true, attached))
    return attached;
  if (std::strcmp(purpose, "stringSymbol") == 0)
    return attachSymbol(stringSymbol, op);
  if (std::strcmp(purpose, "divisionSymbol") == 0)
    return attachSymbol(divisionSymbol, op);
  if (std::strcmp(purpose, "floatSymbol") == 0)
    return attachSymbol(floatSymbol, op);
  if (std::strcmp(purpose, "decFloatSymbol") == 0)
    return attachSymbol(decFloatSymbol, op);
  return FreeSymbol::attachOpHook(purpose, op);
}

bool
StringOpSymbol::attachTermHook(const char* purpose, Term* term)
{
  if (std::strcmp(purpose, "trueTerm") == 0)
    return attachCachedTerm(trueTerm, term);
  if (std::strcmp(purpose, "falseTerm") == 0)
    return attachCachedTerm(falseTerm, term);
  if (std::strcmp(purpose, "notFoundTerm") == 0)
    return attachCachedTerm(notFoundTerm, term);
  return FreeSymbol::attachTermHook(purpose, term);
}

void
StringOpSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (StringOpSymbol* o = dynamic_cast<StringOpSymbol*>(original))
    {
      // An operation that was attached already is kept, and the original's is taken only when
      // there is none.
      if (operation == -1)
        operation = o->operation;
      hooks.copy(o->hooks, map);
      copySymbol(stringSymbol, o->stringSymbol, map);
      copySymbol(divisionSymbol, o->divisionSymbol, map);
      copySymbol(floatSymbol, o->floatSymbol, map);
      copySymbol(decFloatSymbol, o->decFloatSymbol, map);
      copyCachedTerm(trueTerm, o->trueTerm, map);
      copyCachedTerm(falseTerm, o->falseTerm, map);
      copyCachedTerm(notFoundTerm, o->notFoundTerm, map);
    }
  FreeSymbol::copyHooks(original, map);
}

bool
StringOpSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("StringOpSymbol");
  // The two lists run in parallel, so data gets an entry even if no word matches the operation,
  // and that entry then stays empty.
  data.expandTo(data.length() + 1);
  for (const char* word : words)
    {
      if (operationCode(word) == operation)
        {
          data[data.length() - 1].append(word);
          break;
        }
    }
  FreeSymbol::listIdHooks(purposes, data);
  return true;
}

void
StringOpSymbol::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  listSymbol("stringSymbol", stringSymbol, purposes, symbols);
  listSymbol("succSymbol", hooks.getSuccSymbol(), purposes, symbols);
  listSymbol("minusSymbol", hooks.getMinusSymbol(), purposes, symbols);
  listSymbol("divisionSymbol", divisionSymbol, purposes, symbols);
  listSymbol("floatSymbol", floatSymbol, purposes, symbols);
  listSymbol("decFloatSymbol", decFloatSymbol, purposes, symbols);
  FreeSymbol::listOpHooks(purposes, symbols);
}

void
StringOpSymbol::listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms)
{
  const char* names[] = {"trueTerm", "falseTerm", "notFoundTerm"};
  // This array must keep the order of names, since one index serves both. Terms that were not
  // attached are left out of the listing.
  const CachedDag* cached[] = {&trueTerm, &falseTerm, &notFoundTerm};
  for (int i = 0; i < 3; ++i)
    {
      if (Term* t = cached[i]->getTerm())
        {
          purposes.append(names[i]);
          terms.append(t);
        }
    }
  FreeSymbol::listTermHooks(purposes, terms);
}

void
StringOpSymbol::postInterSymbolPass()
{
  prepareCachedTerm(trueTerm);
  prepareCachedTerm(falseTerm);
  prepareCachedTerm(notFoundTerm);
  FreeSymbol::postInterSymbolPass();
}

void
StringOpSymbol::reset()
{
  trueTerm.reset();
  falseTerm.reset();
  notFoundTerm.reset();
  FreeSymbol::reset();
}

//
// Searches and number texts.
//

std::int64_t
StringOpSymbol::find(const Rope& text, const Rope& pattern, std::uint32_t start)
{
  Rope::size_type length = text.length();
  Rope::size_type patternLength = pattern.length();
  // An empty pattern occurs at every position, the one just past the last byte included: in "abc"
  // a start of 3 gives 3 and a start of 4 gives -1.
  if (patternLength == 0)
    return start <= length ? static_cast<std::int64_t>(start) : -1;
  if (start >= length || length < start + patternLength)
    return -1;
  std::string haystack = bytesOf(text.substr(start, length - start));
  std::string needle = bytesOf(pattern);
  std::size_t at = std::string_view(haystack).find(needle);
  // The haystack began at start, so start is added back. Looking for "bc" in "abcabc" from 2
  // searches "cabc", finds offset 2 and gives 4.
  return at == std::string_view::npos ? -1 : static_cast<std::int64_t>(start + at);
}

std::int64_t
StringOpSymbol::rfind(const Rope& text, const Rope& pattern, std::uint32_t start)
{
  Rope::size_type length = text.length();
  Rope::size_type patternLength = pattern.length();
  // An empty pattern is always found, at start or at the end of the text if start lies beyond it:
  // in "abc" a start of 9 gives 3.
  if (patternLength == 0)
    return static_cast<std::int64_t>(start < length ? start : length);
  if (length < patternLength)
    return -1;
  // This is the rightmost position where the pattern still fits, and the test above keeps the
  // subtraction from going below zero. For "bc" in "abcabc" it is 4; a start of 3 lowers it to 3,
  // the haystack becomes "abcab" and the answer is 1.
  Rope::size_type last = length - patternLength;
  if (start < last)
    last = start;
  // Only the bytes up to the end of an occurrence at `last` matter.
  std::string haystack = bytesOf(text.substr(0, last + patternLength));
  std::string needle = bytesOf(pattern);
  std::size_t at = std::string_view(haystack).rfind(needle);
  return at == std::string_view::npos ? -1 : static_cast<std::int64_t>(at);
}

bool
StringOpSymbol::parseNumber(const Rope& text, int base, mpz_class& numerator, mpz_class& denominator)
{
  std::string s = bytesOf(text);
  // The minus is stepped over so that the digit tests apply to what follows. An empty text and a
  // lone minus both fail the next test.
  std::size_t first = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (first >= s.size())
    return false;
  // A zero digit first only as the whole text.
  if (!isAlphanumeric(s[first]) || (s[first] == '0' && s.size() != 1))
    return false;
  // The scan stops at the first byte that is no letter or digit. In "-3/4" first is 1 and end is
  // 2, which gives the numerator "-3" and the denominator "4". Letters pass here in any base, and
  // readInteger later refuses those the base does not have.
  std::size_t end = first;
  while (end < s.size() && isAlphanumeric(s[end]))
    ++end;
  if (end == s.size())
    {
      denominator = 1;
      return readInteger(s, base, numerator);
    }
  // The denominator takes no sign, and refusing a zero as its first digit also rules out zero
  // itself.
  if (s[end] != '/' || end + 1 == s.size() || s[end + 1] == '0' ||
      !allAlphanumeric(std::string_view(s).substr(end + 1)))
    return false;
  // The fraction is not reduced, so "2/4" gives 2 and 4. If the denominator cannot be read, the
  // numerator has been set already, so the results count only after a true return.
  return readInteger(s.substr(0, end), base, numerator) && readInteger(s.substr(end + 1), base, denominator);
}

//
// Evaluation.
//

bool
StringOpSymbol::isString(const DagNode* dag) const
{
  // A missing hook matches no node, so without the string symbol even a string argument is handed
  // to onNumber, which then declines.
  return stringSymbol != nullptr && dag->symbol() == stringSymbol;
}

bool
StringOpSymbol::isFloat(const DagNode* dag) const
{
  return floatSymbol != nullptr && dag->symbol() == floatSymbol;
}

bool
StringOpSymbol::index(const DagNode* dag, std::uint32_t& value) const
{
  SuccSymbol* succ = hooks.getSuccSymbol();
  if (succ == nullptr || !succ->isNaturalDag(dag))
    return false;
  std::uint64_t n;
  // The order of the tests matters, as n is read only after the call has succeeded. 5000000000
  // becomes 4294967295, which still fails upper limits such as 36 for a base and 255 for a
  // character code.
  value = succ->smallNaturalOfDag(dag, n) && n <= UINT32_MAX ? static_cast<std::uint32_t>(n) : UINT32_MAX;
  return true;
}

bool
StringOpSymbol::rewriteToTruth(DagNode* subject, RewritingContext& context, bool value)
{
  // Both result terms must be attached, so callers test canMakeTruth first.
  return builtInReplace(subject, context, (value ? trueTerm : falseTerm).getDag());
}

bool
StringOpSymbol::rewriteToNatural(DagNode* subject, RewritingContext& context, std::uint64_t value)
{
  // The successor symbol is used without a test, so callers check hooks.ready() first.
  return hooks.getSuccSymbol()->rewriteToNatural(subject, context, value);
}

bool
StringOpSymbol::onString(DagNode* subject, DagNode** args, RewritingContext& context, bool& rewritten)
{
  const Rope& s = static_cast<StringDagNode*>(args[0])->getValue();
  // Operations that produce numbers need this. Concatenation and the comparisons do not, and work
  // without number hooks.
  bool naturals = hooks.ready();
  // The number of arguments is part of the choice: an operation attached to an operator of another
  // arity finds no match and declines.
  switch (getArity())
    {
    case 3:
      {
        std::uint32_t i;
        if (operation == SUBSTR)
          {
            std::uint32_t k;
            if (!index(args[1], i) || !index(args[2], k))
              return false;
            rewritten = stringSymbol->rewriteToString(subject, context, s.substr(i, k));
            return true;
          }
        if ((operation == FIND || operation == RFIND) && isString(args[1]) && index(args[2], i) && naturals)
          {
            const Rope& t = static_cast<StringDagNode*>(args[1])->getValue();
            std::int64_t at = operation == FIND ? find(s, t, i) : rfind(s, t, i);
            // Position 0 is a real match, so only a negative answer counts as not found. In that
            // case, without a notFoundTerm, the operation declines and equations can cover it.
            if (at >= 0)
              rewritten = rewriteToNatural(subject, context, static_cast<std::uint64_t>(at));
            else if (notFoundTerm.getTerm() != nullptr)
              rewritten = builtInReplace(subject, context, notFoundTerm.getDag());
            else
              return false;
            return true;
          }
        return false;
      }
    case 2:
      {
        if (isString(args[1]))
          {
            const Rope& t = static_cast<StringDagNode*>(args[1])->getValue();
            if (operation == PLUS)
              {
                rewritten = stringSymbol->rewriteToString(subject, context, s + t);
                return true;
              }
            int order = 0;
            // One comparison serves all four operators, and any other operation on two strings
            // leaves here before it is made.
            switch (operation)
              {
              case LESS:
              case LESS_EQUAL:
              case GREATER:
              case GREATER_EQUAL:
                order = s.compare(t);
                break;
              default:
                return false;
              }
            // Both constants are required whatever the outcome, so whether the operator computes
            // does not depend on the strings compared.
            if (!canMakeTruth())
              return false;
            bool value = operation == LESS ? order < 0
              : operation == LESS_EQUAL   ? order <= 0
              : operation == GREATER      ? order > 0
                                          : order >= 0;
            rewritten = rewriteToTruth(subject, context, value);
            return true;
          }
        std::uint32_t base;
        if (operation == RAT && naturals && index(args[1], base) && base >= 2 && base <= 36)
          {
            mpz_class numerator;
            mpz_class denominator;
            if (!parseNumber(s, static_cast<int>(base), numerator, denominator))
              return false;
            // Whole numbers take this path, a text such as "5/1" included, and need no division
            // symbol.
            if (denominator == 1)
              {
                // The argument tells whether the result is negative, and the operation declines if
                // the attached hooks cannot build such a number.
                if (!hooks.canMake(numerator < 0))
                  return false;
                rewritten = hooks.rewriteToInteger(subject, context, std::move(numerator));
                return true;
              }
            DagNode* r = divisionSymbol == nullptr ? nullptr : divisionSymbol->makeRationalDag(numerator, denominator);
            if (r == nullptr)
              return false;
            rewritten = builtInReplace(subject, context, r);
            return true;
          }
        return false;
      }
    case 1:
      switch (operation)
        {
        case LENGTH:
          if (!naturals)
            return false;
          rewritten = rewriteToNatural(subject, context, s.length());
          return true;
        case ASCII:
          if (!naturals || s.length() != 1)
            return false;
          // Going through unsigned char makes a byte of 0xFF come out as 255. A signed char would
          // give -1, a huge value once widened to 64 unsigned bits.
          rewritten = rewriteToNatural(subject, context, static_cast<unsigned char>(s[0]));
          return true;
        case FLOAT:
          {
            if (floatSymbol == nullptr)
              return false;
            std::string text = bytesOf(s);
            // A zero byte would end the text early.
            if (text.find('\0') != std::string::npos)
              return false;
            bool error;
            double value = parseDouble(text.c_str(), error);
            if (error)
              return false;
            rewritten = floatSymbol->rewriteToFloat(subject, context, value);
            return true;
          }
        }
      return false;
    }
  return false;
}

bool
StringOpSymbol::onNumber(DagNode* subject, DagNode** args, RewritingContext& context, bool& rewritten)
{
  // Any first argument that is neither a string nor a float arrives here, so each branch below
  // must check for itself that it has a number.
  if (stringSymbol == nullptr || !hooks.ready())
    return false;
  int arity = getArity();
  if (arity == 2 && operation == STRING)
    {
      std::uint32_t base;
      if (!index(args[1], base) || base < 2 || base > 36)
        return false;
      int b = static_cast<int>(base);
      DagNode* x = args[0];
      std::string text;
      mpz_class value;
      // Integers are tried first, and a rational is written as two numbers around a slash. In base
      // 2, a numerator of -3 and a denominator of 4 give "-11/100"; in base 16, 255 gives "ff".
      if (hooks.integerOfDag(x, value))
        text = value.get_str(b);
      else if (divisionSymbol != nullptr && x->symbol() == divisionSymbol && divisionSymbol->isRationalDag(x))
        {
          mpz_class denominator;
          divisionSymbol->rationalOfDag(x, value, denominator);
          text = value.get_str(b) + '/' + denominator.get_str(b);
        }
      else
        return false;
      rewritten = stringSymbol->rewriteToString(subject, context, Rope(text.data(), text.size()));
      return true;
    }
  if (arity == 1 && operation == CHAR)
    {
      std::uint32_t code;
      if (!index(args[0], code) || code > 255)
        return false;
      char c = static_cast<char>(code);
      // The length is passed explicitly because code 0 is a valid character, and its zero byte
      // must become a string of length 1.
      rewritten = stringSymbol->rewriteToString(subject, context, Rope(&c, 1));
      return true;
    }
  return false;
}

bool
StringOpSymbol::onFloat(DagNode* subject, DagNode** args, RewritingContext& context, bool& rewritten)
{
  if (stringSymbol == nullptr)
    return false;
  double value = static_cast<FloatDagNode*>(args[0])->getValue();
  int arity = getArity();
  if (arity == 1 && operation == STRING)
    {
      rewritten = stringSymbol->rewriteToString(subject, context, Rope(formatDouble(value)));
      return true;
    }
  if (arity == 2 && operation == DEC_FLOAT)
    {
      std::uint32_t n;
      // The result is built from exactly three parts, hence the arity test on the symbol that will
      // hold them. The number hooks are needed for the count of digits as well as for the sign and
      // the position.
      if (decFloatSymbol == nullptr || decFloatSymbol->getArity() != 3 || !hooks.ready() ||
          !index(args[1], n))
        return false;
      // A request for 5000 digits becomes 1074, which also keeps the conversion to int in range.
      int nrDigits = static_cast<int>(n < MAX_DEC_FLOAT_DIGITS ? n : MAX_DEC_FLOAT_DIGITS);
      std::string digits(decimalDigitsBufferSize(nrDigits), '\0');
      int position;
      int sign;
      doubleToDecimalDigits(nrDigits, digits.data(), digits.size(), position, sign, value);
      // Either number may be negative, so this is settled before any node of the result is made.
      if (!hooks.canMake(sign < 0 || position < 0))
        return false;
      Vector<DagNode*> parts(3);
      parts[0] = hooks.makeIntegerDag(sign);
      // Reading the buffer as a C string ends the rope at the first zero byte, so the unused tail
      // of the zero-filled buffer stays out of the result.
      parts[1] = new StringDagNode(stringSymbol, Rope(digits.c_str()));
      parts[2] = hooks.makeIntegerDag(position);
      rewritten = builtInReplace(subject, context, decFloatSymbol->createDagNode(parts));
      return true;
    }
  return false;
}

bool
StringOpSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  int arity = getArity();
  DagNode** args = static_cast<FreeDagNode*>(subject)->argumentArray(arity);
  // This happens even if no operation is attached, so the operator's own equations also get
  // reduced arguments.
  for (int i = 0; i < arity; ++i)
    reduceArgument(args[i], context);
  // An operator without arguments has no args[0] to look at, so it goes straight to its equations.
  if (arity >= 1 && operation != -1)
    {
      bool rewritten = false;
      bool stepped = isString(args[0]) ? onString(subject, args, context, rewritten)
        : isFloat(args[0])             ? onFloat(subject, args, context, rewritten)
                                       : onNumber(subject, args, context, rewritten);
      if (stepped)
        return rewritten;
    }
  return FreeSymbol::eqRewrite(subject, context);
}
