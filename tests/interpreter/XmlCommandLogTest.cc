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
#include "mixfix/LiteralReaders.hh"
#include "mixfix/SymbolFactory.hh"
#include "modules/VisibleModule.hh"
#include "theories/free/FreeSymbol.hh"
#include "theories/free/FreeTerm.hh"

namespace
{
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
    for (int i = 0; i < nrItems; ++i)
      {
        int result = 0;
        EXPECT_EQ(yyparse(result), 0);
      }
    testing::internal::GetCapturedStdout();
    warnings = testing::internal::GetCapturedStderr();
  }

  std::string
  logText()
  {
    std::ifstream file(scratch / "log.xml");
    std::ostringstream s;
    s << file.rdbuf();
    return s.str();
  }

  std::string warnings;
};

// Stand-ins for the literal classes: free constants whose readers give
// one fixed value per class.
Symbol*
makeFreeSymbol(const SymbolFactory::Request& request)
{
  return new FreeSymbol(request.nameCode, request.nrArgs, request.strategy, request.memoFlag);
}

// Quoted identifiers keep their id-hook in the symbol.
class StandInQidSymbol : public FreeSymbol
{
public:
  explicit StandInQidSymbol(const SymbolFactory::Request& request)
    : FreeSymbol(request.nameCode, request.nrArgs, request.strategy, request.memoFlag)
  {
  }
  bool attachIdHook(const char*, const Vector<const char*>&) override { return true; }
};

Symbol*
makeQidSymbol(const SymbolFactory::Request& request)
{
  return new StandInQidSymbol(request);
}

Term*
makeConstant(Symbol* symbol)
{
  return new FreeTerm(static_cast<FreeSymbol*>(symbol), Vector<Term*>());
}

const double floatValue = 0.1;
const Rope& stringValue()
{
  static const Rope value("say \"hi\" & go");
  return value;
}
int qidValue() { return Token::encode("id<x>"); }

template<typename Node>
void
setLiteralReaders(LiteralReaders::Readers<Node>& r, bool on)
{
  r.floatValue = on ? +[](Node) { return floatValue; } : nullptr;
  r.stringValue = on ? +[](Node) -> const Rope& { return stringValue(); } : nullptr;
  r.quotedIdentifier = on ? +[](Node) { return qidValue(); } : nullptr;
}

void
registerLiteralStandIns(bool on)
{
  SymbolFactory::registerClass("FloatSymbol", on ? makeFreeSymbol : nullptr);
  SymbolFactory::registerClass("StringSymbol", on ? makeFreeSymbol : nullptr);
  SymbolFactory::registerClass("QuotedIdentifierSymbol", on ? makeQidSymbol : nullptr);
  SymbolFactory::registerFloatTerms(on ? +[](Symbol* s, double) { return makeConstant(s); } : nullptr);
  SymbolFactory::registerStringTerms(on ? +[](Symbol* s, const Rope&) { return makeConstant(s); } : nullptr);
  if (on)
    SymbolFactory::registerQuotedIdentifiers([](const Symbol* s) { return dynamic_cast<const StandInQidSymbol*>(s) != nullptr; },
                                             [](Symbol* s, int) { return makeConstant(s); });
  else
    SymbolFactory::registerQuotedIdentifiers(nullptr, nullptr);
  setLiteralReaders(LiteralReaders::dagReaders, on);
  setLiteralReaders(LiteralReaders::termReaders, on);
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
  while (cpuTime == 0 && realTime < 10000000)
    busy.getTimes(realTime, virtualTime, cpuTime);
  busy.stop();
  ASSERT_TRUE(busy.getTimes(realTime, virtualTime, cpuTime));
  ASSERT_GT(cpuTime, 0);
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
        XmlCommandLog log(s);
        log.logResult(context, c.timer, c.showStats, c.showTiming, c.showBreakdown);
      }
      EXPECT_NE(s.str().find("<result" + c.attributes + ">\n  <term op=\"a\" sort=\"S\"/>\n </result>\n"),
                std::string::npos)
        << s.str();
    }
}
