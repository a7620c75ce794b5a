// The XML command log on the interpreter's own modules: the op texts of
// built-in literals (floats, strings, quoted identifiers, here made by
// stand-in classes, since each literal class has its own reader) and the
// statistics attributes of a result, as the switches choose them.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/RewritingContext.hh"
#include "foundation/IntervalTimer.hh"
#include "foundation/NumberText.hh"
#include "foundation/Rope.hh"
#include "interpreter/CommandParser.hh"
#include "interpreter/Interpreter.hh"
#include "interpreter/XmlCommandLog.hh"
#include "LexerInput.hh"
#include "mixfix/SymbolFactory.hh"
#include "mixfix/SymbolType.hh"
#include "modules/VisibleModule.hh"
#include "theories/free/FreeSymbol.hh"
#include "theories/free/FreeTerm.hh"

namespace
{
// Tests the log in two ways: through the interpreter, which writes it to a file that logText reads
// back, and through an XmlCommandLog built directly on a string stream.
class XmlCommandLogTest : public LexerInput
{
protected:
  // Reads the text and runs its first nrItems items (modules and
  // commands), with their output captured.
  void
  run(const std::string& text, int nrItems)
  {
    read(text);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Each yyparse call is expected to consume one item, so nrItems must match the text: a module
    // and three reductions make 4.
    for (int i = 0; i < nrItems; ++i)
      {
        int result = 0;
        EXPECT_EQ(yyparse(result), 0);
      }
    testing::internal::GetCapturedStdout();
    warnings = testing::internal::GetCapturedStderr();
  }

  // Returns the whole log file as one string; the test calls it only after endXmlLog.
  std::string
  logText()
  {
    std::ifstream file(scratch / "log.xml");
    std::ostringstream s;
    s << file.rdbuf();
    return s.str();
  }

  // Standard error output of the latest run; each run overwrites it.
  std::string warnings;
};

// Stand-ins for the literal classes: free constants whose readers give
// one fixed value per class.
Symbol*
makeFreeSymbol(const SymbolClass::Request& request)
{
  return new FreeSymbol(request.nameCode, request.nrArgs, request.strategy, request.memoFlag);
}

// Quoted identifiers keep their id-hook in the symbol.
class StandInQidSymbol : public FreeSymbol
{
public:
  explicit StandInQidSymbol(const SymbolClass::Request& request)
    : FreeSymbol(request.nameCode, request.nrArgs, request.strategy, request.memoFlag)
  {
  }
  // Accepts the id-hook whatever its arguments and stores nothing.
  bool attachIdHook(const char*, const Vector<const char*>&) override { return true; }
};

Symbol*
makeQidSymbol(const SymbolClass::Request& request)
{
  return new StandInQidSymbol(request);
}

// Ignores the literal it is given, so the value typed in a command is dropped and only readValue
// decides what the log shows. The cast relies on both create functions returning a FreeSymbol or a
// subclass of it, and the empty argument vector on the arity of 0.
Term*
makeConstant(Symbol* symbol, const Literal&)
{
  return new FreeTerm(static_cast<FreeSymbol*>(symbol), Vector<Term*>());
}

const double floatValue = 0.1;
// Holds quotes and an ampersand, so that both string quoting and XML escaping show in the log.
const Rope& stringValue()
{
  static const Rope value("say \"hi\" & go");
  return value;
}
int qidValue() { return Token::encode("id<x>"); }

// One body serves both terms and dag nodes, since the node is never looked at. Only the field
// belonging to the form is set; the last branch takes quoted identifiers.
template<LiteralForm form, typename Node>
bool
readValue(Node, Literal& v)
{
  if constexpr (form == LiteralForm::FLOAT)
    v.real = floatValue;
  else if constexpr (form == LiteralForm::STRING)
    v.text = stringValue();
  else
    v.code = qidValue();
  return true;
}

// A variable template, so each form has its own object with static storage whose address the table
// below can keep.
template<LiteralForm form>
const LiteralSupport standInLiteral{form,
                                    makeConstant,
                                    readValue<form, const Term*>,
                                    readValue<form, const DagNode*>};

// The names are those that the id-hooks of the test's module use.
const SymbolClass standIns[] = {
  {.name = "FloatSymbol",
   .kind = SymbolType::FLOAT,
   .arity = 0,
   .create = makeFreeSymbol,
   .literal = &standInLiteral<LiteralForm::FLOAT>},
  {.name = "StringSymbol",
   .kind = SymbolType::STRING,
   .arity = 0,
   .create = makeFreeSymbol,
   .literal = &standInLiteral<LiteralForm::STRING>},
  {.name = "QuotedIdentifierSymbol",
   .kind = SymbolType::QUOTED_IDENTIFIER,
   .arity = 0,
   .create = makeQidSymbol,
   .literal = &standInLiteral<LiteralForm::QUOTED_IDENTIFIER>},
};

// Swaps the stand-ins for the real classes and back.
void
registerLiteralStandIns(bool on)
{
  // Keeps the replaced classes from the call with true to the call with false, so the two calls
  // must come in that order and in pairs.
  static const SymbolClass* real[std::size(standIns)];
  for (std::size_t i = 0; i < std::size(standIns); ++i)
    {
      if (on)
        real[i] = &SymbolFactory::replace(standIns[i]);
      else
        SymbolFactory::replace(*real[i]);
    }
}
}  // namespace

TEST_F(XmlCommandLogTest, LiteralsAreWrittenAsTheirTexts)
{
  registerLiteralStandIns(true);
  interpreter->setFlag(Interpreter::SHOW_TIMING, false);
  interpreter->beginXmlLog((scratch / "log.xml").c_str());
  run("fmod XML-LITERALS is\n"
      "  sorts Float String Qid .\n"
      "  op <Floats> : -> Float [special (id-hook FloatSymbol)] .\n"
      "  op <Strings> : -> String [special (id-hook StringSymbol)] .\n"
      "  op <Qids> : -> Qid [special (id-hook QuotedIdentifierSymbol)] .\n"
      "endfm\n"
      "red 1.5 .\n"
      "red \"text\" .\n"
      "red 'name .\n",
      4);
  interpreter->endXmlLog();
  interpreter->setFlag(Interpreter::SHOW_TIMING, true);
  registerLiteralStandIns(false);
  EXPECT_EQ(warnings, "");

  std::string log = logText();
  // The commands typed 1.5, "text" and 'name, but the fixed values are expected. The string is
  // escaped twice: its inner quotes first get a backslash, then every quote becomes an entity.
  std::string floatText = formatDouble(floatValue);
  // The result of each command, whose sort is known.
  for (const std::string& op : {"op=\"" + floatText + "\" sort=\"Float\"",
                                std::string("op=\"&quot;say \\&quot;hi\\&quot; &amp; go&quot;\" sort=\"String\""),
                                std::string("op=\"'id&lt;x>\" sort=\"Qid\"")})
    EXPECT_NE(log.find(op), std::string::npos) << op << " in\n" << log;
}

TEST_F(XmlCommandLogTest, StatisticsAttributesFollowTheSwitches)
{
  run("fmod XML-STATS is sort S . op a : -> S . endfm\nselect XML-STATS .\n", 2);
  VisibleModule* module = Interpreter::flatModuleOf(interpreter->getCurrentModule());
  ASSERT_NE(module, nullptr);
  Vector<Token> subject;
  Token a;
  a.tokenize(Token::encode("a"), 1);
  subject.append(a);
  RewritingContext context(Interpreter::makeDag(module->parseTerm(subject)));
  context.reduce();
  // Each counter fills its own decimal digit, 1 + 20 + 300 + 4000 + 50000 = 54321, so a counter
  // left out of the total would show. The two narrowing counts appear in the total but not in the
  // breakdown.
  context.incrementMembershipCount(1);
  context.incrementEqCount(20);
  context.incrementRlCount(300);
  context.incrementNarrowingCount(4000);
  context.incrementVariantNarrowingCount(50000);

  // A timer that has measured some processor time.
  IntervalTimer busy(true);
  std::int64_t realTime = 0;
  std::int64_t virtualTime;
  std::int64_t cpuTime = 0;
  // Spins until some processor time is measured, because it is the divisor of the rewrite rate.
  // The limit on real time, ten seconds in microseconds, keeps the loop from running forever.
  while (cpuTime == 0 && realTime < 10000000)
    busy.getTimes(realTime, virtualTime, cpuTime);
  busy.stop();
  // Read again after the stop, so that the expected text and the log work from the same final
  // times.
  ASSERT_TRUE(busy.getTimes(realTime, virtualTime, cpuTime));
  ASSERT_GT(cpuTime, 0);
  // Times are in microseconds: a cpuTime of 2000 gives 2 ms and 54321 * 1000000 / 2000 = 27160500
  // rewrites per second. The product exceeds 32 bits, hence the 64-bit operand.
  std::string timing = " real-time-ms=\"" + std::to_string(realTime / 1000) + "\" cpu-time-ms=\"" +
    std::to_string(cpuTime / 1000) + "\" rewrites-per-second=\"" + std::to_string(std::int64_t{54321} * 1000000 / cpuTime) + "\"";

  struct Case
  {
    const IntervalTimer& timer;
    bool showStats;
    bool showTiming;
    bool showBreakdown;
    std::string attributes;
  };
  // The first row shows that showStats governs the other two switches: without it no attribute is
  // written, even with both on.
  const Case cases[] = {
    {busy, false, true, true, ""},
    {busy, true, false, false, " total-rewrites=\"54321\""},
    {busy, true, false, true, " total-rewrites=\"54321\" mb-rewrites=\"1\" eq-rewrites=\"20\" rl-rewrites=\"300\""},
    {busy, true, true, false, " total-rewrites=\"54321\"" + timing},
    {busy, true, true, true,
     " total-rewrites=\"54321\" mb-rewrites=\"1\" eq-rewrites=\"20\" rl-rewrites=\"300\"" + timing},
  };
  for (const Case& c : cases)
    {
      std::ostringstream s;
      {
        // The inner scope destroys the log before the stream's text is examined.
        XmlCommandLog log(s);
        log.logResult(context, c.timer, c.showStats, c.showTiming, c.showBreakdown);
      }
      // The closing bracket directly after the attributes makes the match exact, so an unexpected
      // extra attribute fails too.
      EXPECT_NE(s.str().find("<result" + c.attributes + ">\n  <term op=\"a\" sort=\"S\"/>\n </result>\n"),
                std::string::npos)
        << s.str();
    }
}
