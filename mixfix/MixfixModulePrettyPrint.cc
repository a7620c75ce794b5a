// MixfixModule: printing terms and dags as text in the module's own
// syntax. The walk (MixfixModulePrinter.hh) makes the layout decisions;
// the text output here writes them: blanks between tokens where neither
// neighbour is special, ", " between prefix arguments, format words and
// colours as terminal text, sort annotations as ")." and the sort.
#include <cstring>
#include <ostream>
#include <string>

#include "core/DagNode.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/sorts/Sort.hh"
#include "foundation/Token.hh"
#include "mixfix/LiteralText.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/MixfixModulePrinter.hh"
#include "mixfix/PrintState.hh"
#include "mixfix/ReductionColoring.hh"

// The text goes to the stream in chunks: it is collected in `text` and
// handed over when the chunk is full, before anything else writes to the
// stream (stream() hands it over first) and when the print ends.
class MixfixModule::TextOutput
{
public:
  // The walk reads this at compile time: a variable whose name and sort match a constant is put in
  // parentheses and followed by its sort.
  static constexpr bool ANNOTATES_VARIABLES = true;

  TextOutput(const MixfixModule& module, std::ostream& s)
    : module(module),
      sink(s)
  {
  }

  // The interpreter's print flags, read afresh at every use.
  static bool flag(unsigned printFlag) { return PrintState::printFlag(printFlag); }
  static bool interrupted() { return PrintState::interrupted(); }

  void open() { put('('); }
  void close() { put(')'); }
  void blank() { put(' '); }
  void separator() { put(", "); }
  void name(int code) { put(Token::name(code)); }
  void syntaxToken(int code) { put(Token::name(code)); }
  // The exponent is written by the stream itself, so the name and "^" still held in `text` go out
  // first through stream(); otherwise the number would come before its operator.
  void
  iteratedName(int code, const mpz_class& exponent)
  {
    put(Token::name(code));
    put('^');
    stream() << exponent;
  }
  bool formatWord(int word) { return applyFormatWord(stream(), word); }
  void escape(const char* sequence) { put(sequence); }
  void concealedArguments() { put("(...)"); }
  // Closes the parenthesis that open() began, so the caller must not call close() as well: a
  // constant 0 of sort Nat comes out as "(0).Nat".
  void
  sortAnnotation(const Sort* sort)
  {
    put(").");
    printSort(stream(), sort);
  }
  // The length is passed along so that a zero character inside the text would not cut it short.
  void
  literal(const Symbol*, LiteralForm, const Literal&, const std::string& literalText)
  {
    put(literalText.data(), literalText.size());
  }
  void variable(int nameCode, const Sort* sort) { module.writeVariableName(stream(), nameCode, sort); }
  // No destructor hands over the rest, so without this call the last chunk would be lost.
  void finish() { flushText(); }

private:
  void
  put(char c)
  {
    if (textLength == TEXT_CHUNK)
      flushText();
    text[textLength++] = c;
  }
  void
  put(const char* chars, std::size_t length)
  {
    // textLength never exceeds TEXT_CHUNK, so the unsigned subtraction cannot wrap. With 1000
    // characters held, 30 more do not fit in the remaining 24: the chunk is flushed and the 30
    // start a new one. A run of 2000 is written directly, after the flush that keeps the order.
    if (length > TEXT_CHUNK - textLength)
      {
        flushText();
        if (length > TEXT_CHUNK)
          {
            sink.write(chars, static_cast<std::streamsize>(length));
            return;
          }
      }
    std::memcpy(text + textLength, chars, length);
    textLength += length;
  }
  // Token names are short: copied as they are scanned.
  void
  put(const char* chars)
  {
    for (; *chars != '\0'; ++chars)
      put(*chars);
  }
  void
  flushText()
  {
    if (textLength > 0)
      sink.write(text, static_cast<std::streamsize>(textLength));
    textLength = 0;
  }
  std::ostream&
  stream()
  {
    flushText();
    return sink;
  }

  static constexpr std::size_t TEXT_CHUNK = 1024;

  const MixfixModule& module;
  std::ostream& sink;
  std::size_t textLength = 0;
  char text[TEXT_CHUNK];
};

Sort*
MixfixModule::representativeSort(const Term* term)
{
  return mixfix_printer::representativeSortOf(term);
}

// Whether the literal must carry its sort to be read back as it was: when
// the module has literals of its form in more than one kind, or a constant
// of the same look.
bool
MixfixModule::literalNeedsAnnotation(LiteralForm form,
                                     const Literal& value,
                                     const std::string& text,
                                     bool integerSort) const
{
  // With one kind and no similar constant, a bare literal has a single reading. So 5 is annotated
  // when succKindSet has two entries, or when integerLikeConstants holds 5.
  switch (form)
    {
    case LiteralForm::NATURAL:
      return succKindSet.size() > 1 || integerLikeConstants.count(value.integer) != 0;
    case LiteralForm::NEGATIVE:
      return minusKindSet.size() > 1 || integerLikeConstants.count(value.integer) != 0;
    case LiteralForm::RATIONAL:
      return divisionKindSet.size() > 1 || rationalLikeConstants.count({value.integer, value.denominator}) != 0;
    case LiteralForm::FLOAT:
      return floatSymbolByKind.size() > 1 || floatLikeConstants.count(value.real) != 0;
    case LiteralForm::STRING:
      // Strings are looked up by their written text, not by `value`, so the caller must have built
      // the text first.
      return stringSymbolByKind.size() > 1 || stringLikeConstants.count(text) != 0;
    case LiteralForm::QUOTED_IDENTIFIER:
      return qidSymbolByKind.size() > 1 || qidLikeConstants.count(value.code) != 0;
    case LiteralForm::SMT_NUMBER:
      // An SMT number of integer sort is judged like a natural, any other like a rational, by
      // numerator and denominator.
      if (integerSort)
        return succKindSet.size() > 1 || integerLikeConstants.count(value.integer) != 0;
      return divisionKindSet.size() > 1 || rationalLikeConstants.count({value.integer, value.denominator}) != 0;
    }
  return false;
}

bool
MixfixModule::hasSMT_IntegerRange(const Symbol* symbol) const
{
  const Sort* range = symbol->getOpDeclarations()[0].getRange();
  return const_cast<MixfixModule*>(this)->getSMT_Info().getType(range) == SMT_Info::INTEGER;
}

void
MixfixModule::appendLiteralText(std::string& text, const Symbol* symbol, LiteralForm form, const Literal& value) const
{
  ::appendLiteralText(text, form, value, form == LiteralForm::SMT_NUMBER && hasSMT_IntegerRange(symbol));
}

void
MixfixModule::writeVariableName(std::ostream& s, int nameCode, const Sort* sort) const
{
  // The flag bit is cleared before the code is used, both for the name and for the alias lookup
  // below.
  if (nameCode & FLAGGED_VARIABLE)
    {
      s << "(flagged)";
      nameCode &= ~FLAGGED_VARIABLE;
    }
  s << Token::name(nameCode);
  if (PrintState::printFlag(PrintState::PF_ALIASES))
    {
      // The sort is left out only when the alias gives this very sort. If X is an alias for Nat, a
      // Nat variable is written X, but a Bool variable of that name stays X:Bool.
      auto i = aliasToSort.find(nameCode);
      if (i != aliasToSort.end() && i->second == sort)
        return;
    }
  s << ':';
  printSort(s, sort);
}

void
MixfixModule::prettyPrint(std::ostream& s,
                          const Term* term,
                          int requiredPrec,
                          int leftCapture,
                          const ConnectedComponent* leftCaptureKind,
                          int rightCapture,
                          const ConnectedComponent* rightCaptureKind,
                          bool rangeKnown) const
{
  // The printer keeps a reference to the output, so the output is declared first and outlives it.
  // The null colouring is never followed, as the walk uses it for dags only.
  TextOutput out(*this, s);
  Printer<const Term*, TextOutput> printer(*this, out, nullptr);
  printer.print(term, {requiredPrec, leftCapture, leftCaptureKind, rightCapture, rightCaptureKind, rangeKnown});
}

void
MixfixModule::prettyPrintDag(std::ostream& s,
                             ReductionColoring& coloring,
                             const DagNode* dagNode,
                             int requiredPrec,
                             int leftCapture,
                             const ConnectedComponent* leftCaptureKind,
                             int rightCapture,
                             const ConnectedComponent* rightCaptureKind,
                             bool rangeKnown) const
{
  TextOutput out(*this, s);
  Printer<const DagNode*, TextOutput> printer(*this, out, &coloring);
  printer.print(dagNode, {requiredPrec, leftCapture, leftCaptureKind, rightCapture, rightCaptureKind, rangeKnown});
}

void
MixfixModule::printTerm(std::ostream& s, const Term* term) const
{
  // The indentation level is shared between prints, so what an earlier print left is cleared
  // before a format word can use it.
  PrintState::formatIndentLevel = 0;
  prettyPrint(s, term, NO_BOUND, NO_BOUND, nullptr, NO_BOUND, nullptr, false);
  PrintState::finishTopLevel(s);
}

void
MixfixModule::printDag(std::ostream& s, const DagNode* dagNode) const
{
  if (dagNode == nullptr)
    {
      s << "(null DagNode*)";
      return;
    }
  PrintState::formatIndentLevel = 0;
  if (PrintState::printFlag(PrintState::PF_GRAPH))
    printGraphRepresentation(s, dagNode);
  else
    {
      ReductionColoring coloring;
      if (PrintState::printFlag(PrintState::PF_COLOR))
        {
          // The marks must be set before the walk asks for a node's colour. The root has no
          // ancestors, so both flags start false. With colours off the colouring stays unmarked,
          // and the walk does not consult it.
          coloring.markReductionStatus(const_cast<DagNode*>(dagNode));
          coloring.someAncestorReduced = false;
          coloring.lastEnteredReduced = false;
        }
      prettyPrintDag(s, coloring, dagNode, NO_BOUND, NO_BOUND, nullptr, NO_BOUND, nullptr, false);
    }
  PrintState::finishTopLevel(s);
}
