// The command grammar: what each command hands on (module part, numbers
// and term), the result codes, settings, name lists, what a view and a
// renaming receive, and recovery from syntax errors.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "interpreter/CommandLoop.hh"
#include "interpreter/CommandParser.hh"
#include "interpreter/EngineSwitches.hh"
#include "interpreter/Interpreter.hh"
#include "modules/ModuleExpression.hh"
#include "modules/SyntacticPreModule.hh"
#include "modules/View.hh"
#include "LexerInput.hh"

namespace
{
// Feeds command text to the parser and checks what it leaves behind. parseItem() loads the text,
// runs yyparse() once for one item and keeps the captured stderr in err; the tests then read the
// result code, the numbers and token lists, the interpreter's settings or the parsed view and
// module. The table tests call TearDown() after each parse, while tests that need several items
// from one input, or a parse that fails, call read() and yyparse() themselves.
class CommandGrammarTest : public LexerInput
{
protected:
  // Parses one item of `input`; returns its result code.
  int
  parseItem(const std::string& input)
  {
    read(input);
    // An item that sets no code of its own therefore counts as NORMAL.
    int result = NORMAL;
    testing::internal::CaptureStderr();
    // Zero is expected even for input with a syntax error: the parser must recover and finish the
    // item.
    EXPECT_EQ(yyparse(result), 0) << input;
    err = testing::internal::GetCapturedStderr();
    return result;
  }

  static std::string
  warning(const std::string& text)
  {
    // The line is fixed at 1, so this fits only messages placed on the first line of the input.
    return "Warning: \"input.quive\", line 1: " + text + "\n";
  }

  std::string err;
};

std::int64_t
number(const char* text)
{
  // A null table entry stands for a number that was not given, which the parser reports as NONE.
  return text == nullptr ? Interpreter::NONE : std::stoll(text);
}
}

TEST_F(CommandGrammarTest, TermCommands)
{
  struct Case
  {
    const char* input;
    const char* limit;
    const char* gas;
    const char* module;
    // Tokens are compared joined by blanks, so f(x) is expected as "f ( x )".
    const char* term;
    std::string err;
  };
  // No module has been defined yet: every command stops at its module.
  const std::string modules = warning("no module M.");
  // This message carries no file position, so warning() cannot build it.
  const std::string noModule = "Warning: no module expression provided and no last module.\n";
  // A bracket counts as numbers only when all of it fits: [3, 4] gives limit 3 and gas 4, but [3,
  // x] gives neither and goes whole into the term. In the same way "in a" without a colon is term
  // text and not a module. A period stuck to a name still ends the command, with a warning, while
  // one right after a closing parenthesis needs none.
  const Case cases[] = {
    {"rew [10] in M : f(x) .\n", "10", nullptr, "in M", "f ( x )", modules},
    {"rew [x] .\n", nullptr, nullptr, "", "[ x ]", noModule},
    {"rewrite [10 x] .\n", nullptr, nullptr, "", "[ 10 x ]", noModule},
    {"rew [10] [x] .\n", "10", nullptr, "", "[ x ]", noModule},
    {"frewrite [, 5] t .\n", nullptr, "5", "", "t", noModule},
    {"frew [3, 4] t .\n", "3", "4", "", "t", noModule},
    {"erew [3] t .\n", "3", nullptr, "", "t", noModule},
    {"frew [3, x] .\n", nullptr, nullptr, "", "[ 3 , x ]", noModule},
    {"search [2,3] in M : a =>* b .\n", "2", "3", "in M", "a =>* b", modules},
    {"red f(x).\n", nullptr, nullptr, "", "f ( x )", noModule},
    {"red x.\n", nullptr, nullptr, "", "x",
     warning("missing space between x. and period.") + noModule},
    {"red in M : 1 +\n 2 .\n", nullptr, nullptr, "in M", "1 + 2",
     modules},
    {"red (a . b) .\n", nullptr, nullptr, "", "( a . b )", noModule},
    {"debug red in a .\n", nullptr, nullptr, "", "in a", noModule},
    {"match [1] X <=? a .\n", "1", nullptr, "", "X <=? a", noModule},
    {"get irredundant variants [2] f(X) .\n", "2", nullptr, "", "f ( X )",
     noModule},
    {"variant unify a =? b .\n", nullptr, nullptr, "", "a =? b", noModule},
    {"(a b) c) .\n", nullptr, nullptr, "", "a b", noModule},
  };
  for (const Case& c : cases)
    {
      EXPECT_EQ(parseItem(c.input), NORMAL) << c.input;
      EXPECT_EQ(limitNumber, number(c.limit)) << c.input;
      EXPECT_EQ(gasNumber, number(c.gas)) << c.input;
      EXPECT_EQ(text(moduleTokens), c.module) << c.input;
      EXPECT_EQ(text(lexerBubble), c.term) << c.input;
      EXPECT_EQ(err, c.err) << c.input;
      // The framework calls this only once, after the whole test, so each row calls it by hand
      // before the next read(). It must therefore bear being called more than once.
      TearDown();
    }
}

TEST_F(CommandGrammarTest, ResultCodesAndRecovery)
{
  struct Case
  {
    const char* input;
    int result;
    std::string err;
  };
  // End of input gives QUIT just as quit does, and a command with a syntax error gives NORMAL, so
  // a session goes on after it. Only stderr is compared: the show rows do not check what is
  // printed elsewhere.
  const Case cases[] = {
    {"quit\n", QUIT, ""},
    {"q\n", QUIT, ""},
    {"resume .\n", RESUME, ""},
    {"abort .\n", ABORT, ""},
    {"step .\n", STEP, ""},
    {"where .\n", WHERE, ""},
    {"", QUIT, ""},
    {"norm .\n", NORMAL, warning("syntax error")},
    {"time 1 2 3 .\n", NORMAL, warning("syntax error")},
    {"set trace whole whole on .\n", NORMAL, warning("syntax error")},
    {"fmod M is sort S . endfm\n", NORMAL, ""},
    {"view V from T to M is endv\n", NORMAL, warning("module T does not exist.")},
    {"continue 5 .\n", NORMAL, "Warning: can't continue.\n"},
    {"show modules .\n", NORMAL, ""},
    {"show mod .\n", NORMAL, ""},
    {"show all NAT .\n", NORMAL, warning("no module NAT.")},
    {"show path labels 3 .\n", NORMAL, "Warning: no state graph.\n"},
    {"set protect BOOL on .\n", NORMAL, ""},
    {"set protect BOOL off .\n", NORMAL, ""},
    {"set omod include CONF off .\n", NORMAL, ""},
  };
  for (const Case& c : cases)
    {
      EXPECT_EQ(parseItem(c.input), c.result) << c.input;
      EXPECT_EQ(err, c.err) << c.input;
      TearDown();
    }
}

TEST_F(CommandGrammarTest, Settings)
{
  struct Case
  {
    // A printf format whose single %s takes "on" or "off".
    const char* input;
    unsigned flag;
    // Tells which of the interpreter's two flag words holds the bit, and so which defaults apply.
    bool printFlag;
  };
  const Case cases[] = {
    {"set trace %s .\n", Interpreter::TRACE, false},
    {"set trace subst %s .\n", Interpreter::TRACE_SUBSTITUTION, false},
    {"set trace rules %s .\n", Interpreter::TRACE_RL, false},
    {"set show cmd %s .\n", Interpreter::SHOW_COMMAND, false},
    {"set stats %s .\n", Interpreter::SHOW_STATS, false},
    {"set show loop timing %s .\n", Interpreter::SHOW_LOOP_TIMING, false},
    {"set print attribute newline %s .\n", Interpreter::PRINT_ATTRIBUTE_NEWLINE, false},
    {"set clear rls %s .\n", Interpreter::CLEAR_RULES, false},
    {"set compiler count %s .\n", Interpreter::COMPILE_COUNT, false},
    {"set break %s .\n", Interpreter::BREAK, false},
    {"set print with parentheses %s .\n", Interpreter::PRINT_WITH_PARENS, true},
    {"set print flattened %s .\n", Interpreter::PRINT_FLAT, true},
    {"set print rational %s .\n", Interpreter::PRINT_RAT, true},
  };
  for (const Case& c : cases)
    {
      unsigned defaults = c.printFlag ? unsigned{Interpreter::DEFAULT_PRINT_FLAGS} : unsigned{Interpreter::DEFAULT_FLAGS};
      // On, off, and back to the default.
      for (const char* polarity : {"on", "off", (defaults & c.flag) != 0 ? "on" : "off"})
        {
          char input[100];
          std::snprintf(input, sizeof(input), c.input, polarity);
          parseItem(input);
          unsigned word = c.printFlag ? interpreter->getPrintFlags() : interpreter->getFlags();
          // The second letter tells the two apart: 'n' in "on", 'f' in "off".
          EXPECT_EQ((word & c.flag) != 0, polarity[1] == 'n') << input;
          EXPECT_EQ(err, "") << input;
          // Breaking must also switch getTraceNeeded() along with its own bit, in both directions.
          if (!c.printFlag && c.flag == Interpreter::BREAK)
            {
              EXPECT_EQ(getTraceNeeded(), polarity[1] == 'n') << input;
            }
          TearDown();
        }
    }
  // Comparing whole words also catches a command that changed a bit other than its own.
  EXPECT_EQ(interpreter->getFlags(), Interpreter::DEFAULT_FLAGS);
  EXPECT_EQ(interpreter->getPrintFlags(), Interpreter::DEFAULT_PRINT_FLAGS);

  parseItem("set verbose on .\n");
  EXPECT_TRUE(getVerboseFlag());
  // Both word orders, "gc show" and "show gc", must reach the same switch.
  parseItem("set gc show on .\n");
  EXPECT_TRUE(getShowGcReport());
  parseItem("set show gc off .\n");
  EXPECT_FALSE(getShowGcReport());
  // Verbose is put back by hand; the gc report was already turned off by the last command.
  setVerboseFlag(false);
}

TEST_F(CommandGrammarTest, AdvisoriesStayOnWhenAlwaysAdvised)
{
  parseItem("set show advisories off .\n");
  EXPECT_FALSE(advisoryEnabled);
  alwaysAdvise = true;
  // Advisories are off at this point, so with alwaysAdvise set the "off" command must turn them
  // on, not merely leave them alone.
  parseItem("set show advise off .\n");
  EXPECT_TRUE(advisoryEnabled);
  alwaysAdvise = false;
  parseItem("set show advise on .\n");
  EXPECT_TRUE(advisoryEnabled);
}

TEST_F(CommandGrammarTest, NameLists)
{
  // Held by reference, so the checks below see what each later command does to the set.
  Interpreter::NameSet& selected = interpreter->getTraceSelected();
  parseItem("trace select f (_+_) [ g.\n");
  EXPECT_EQ(err, warning("missing space between g. and period."));
  // The parentheses around _+_ are dropped, the bare bracket is stored in its backquoted form, and
  // "g." loses its period: four names in all.
  EXPECT_EQ(selected, Interpreter::NameSet({Token::encode("f"), Token::encode("_+_"), Token::encode("`["),
                                            Token::encode("g")}));
  parseItem("trace deselect f g .\n");
  EXPECT_EQ(selected.size(), 2u);
  // The backquoted spelling must name the same entry that the bare bracket made above.
  parseItem("trace deselect _+_ `[ .\n");
  EXPECT_TRUE(selected.empty());

  parseItem("print conceal a b .\n");
  parseItem("print reveal a .\n");
  EXPECT_EQ(interpreter->getConcealed(), Interpreter::NameSet({Token::encode("b")}));
  parseItem("print reveal b .\n");
  parseItem("trace exclude M .\n");
  EXPECT_EQ(interpreter->getTraceExcluded().size(), 1u);
  parseItem("trace include M .\n");
  parseItem("break select s .\n");
  parseItem("break deselect s .\n");
  EXPECT_TRUE(interpreter->getTraceExcluded().empty());
  EXPECT_TRUE(interpreter->getBreakSelected().empty());
  // No list command may leave names behind in the pending set.
  EXPECT_TRUE(interpreter->getPendingNames().empty());
}

TEST_F(CommandGrammarTest, SeveralItemsInOneFile)
{
  // One read serves four calls of yyparse(), each of which must stop after a single item and leave
  // the rest of the text for the next.
  read("fmod N is endfm\nnorm .\ncontinue .\n\nquit\n");
  testing::internal::CaptureStderr();
  int result = NORMAL;
  EXPECT_EQ(yyparse(result), 0);
  EXPECT_EQ(result, NORMAL);
  EXPECT_EQ(yyparse(result), 0);
  EXPECT_EQ(result, NORMAL);
  EXPECT_EQ(yyparse(result), 0);
  EXPECT_EQ(result, NORMAL);
  EXPECT_EQ(yyparse(result), 0);
  EXPECT_EQ(result, QUIT);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: \"input.quive\", line 2: syntax error\n"
            "Warning: can't continue.\n");
}

// A view that never reaches its end keyword stays current until the
// command loop discards it, so what the grammar handed it can be seen.
TEST_F(CommandGrammarTest, AViewReceivesItsMappings)
{
  read("view V from T * (sort A to B) to M + N is\n"
       "  sort Elt to Nat .\n"
       "  vars X Y : Elt .\n"
       "  op f : Elt Elt -> [Elt] to (_+_) .\n"
       "  op (g) to h .\n"
       "  op k(X) to term X + 1 .\n"
       "  sort A B to C .\n"
       "  var Z : .\n"
       "  op c : -> Elt to d .\n"
       "  sort S to T.\n");
  testing::internal::CaptureStderr();
  int result = NORMAL;
  // Unlike the other tests this expects failure, because the text stops before endv.
  EXPECT_NE(yyparse(result), 0);
  err = testing::internal::GetCapturedStderr();
  // The end of input comes where no view can end.
  EXPECT_EQ(err,
            "Warning: \"input.quive\", line 7 (view V): syntax error\n"
            "Warning: \"input.quive\", line 8 (view V): syntax error\n"
            "Warning: \"input.quive\", line 10 (view V): missing space between T. and period.\n"
            "Warning: <standard input>, line 1 (view V): syntax error\n");

  View* view = interpreter->getCurrentView();
  ASSERT_TRUE(view != nullptr);
  EXPECT_FALSE(view->isCompleted());
  std::ostringstream s;
  s << view->getFromExpression() << " | " << view->getTargetExpression() << " | ";
  view->printRenaming(s, "", ", ");
  // Sorts are printed ahead of operators, so S to T moves up although it was read last. The typed
  // mappings show their argument and range sorts as kinds, Elt as [Elt], while g was given no type
  // and prints none. The mapping of k is absent because it goes to a term and is kept in a list of
  // its own.
  EXPECT_EQ(s.str(), "T * (sort A to B) | M + N | sort Elt to Nat, sort S to T, "
                     "op f : [Elt] [Elt] -> [Elt] to _+_, op g to h, op c : -> [Elt] to d");
  // The variables of the declaration that went wrong were never handed over.
  ASSERT_EQ(view->getVarDecls().length(), 2);
  // X and Y come from one declaration, so two variables share a single type entry.
  EXPECT_EQ(view->getVarTypes().length(), 1);
  ASSERT_EQ(view->getOpTermMappings().length(), 1);
  EXPECT_EQ(text(view->getOpTermMappings()[0].fromTokens), "k ( X )");
  // The keyword "term" is kept as the first token of the target.
  EXPECT_EQ(text(view->getOpTermMappings()[0].toTokens), "term X + 1");

  // Advisories are on only around the discard, whose message is looked for below.
  advisoryEnabled = true;
  testing::internal::CaptureStderr();
  interpreter->discardIncomplete(20);
  err = testing::internal::GetCapturedStderr();
  advisoryEnabled = false;
  // Only the end of the message is compared, so the position in front of it is left open.
  EXPECT_NE(err.find(": discarding incomplete view.\n"), std::string::npos) << err;
  EXPECT_TRUE(interpreter->getCurrentView() == nullptr);
}

TEST_F(CommandGrammarTest, RenamingsInImports)
{
  struct Case
  {
    const char* import;
    const char* printed;
    bool syntaxError;
  };
  // The renaming binds tighter than +, so A + B * (...) prints without parentheses and (A + B) *
  // (...) keeps them. Plain argument sorts print as kinds, and the latex attribute is not printed.
  // In the broken list the item before the error survives, while the bad one and op h to k after
  // it are lost.
  const Case cases[] = {
    {"pr N * (sort A to B, op f to g [prec 20]) .", "N * (sort A to B, op f to g [prec 20])", false},
    {"pr N * (op _+_ : A [B,C] -> A to (_plus_) [gather (e E) format (d d)], label l to m) .",
     "N * (op _+_ : [A] [B,C] -> [A] to _plus_ [gather (e E) format (d d)], label l to m)", false},
    {"pr A + B * (op f to g) * (sort S to T) + C .", "A + B * (op f to g) * (sort S to T) + C", false},
    {"pr (A + B) * (op f to g [latex (\\f{#1})]) .", "(A + B) * (op f to g)", false},
    // The item list is recovered at its closing parenthesis.
    {"pr N * (op f to g, sort A B to C, op h to k) .", "N * (op f to g)", true},
  };
  for (const Case& c : cases)
    {
      // The import sits on the second line, which is the line the expected syntax error names.
      std::string input = std::string("fmod R is\n  ") + c.import + "\n  sort S .\nendfm\n";
      read(input);
      int result = NORMAL;
      testing::internal::CaptureStderr();
      EXPECT_EQ(yyparse(result), 0) << input;
      err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(err.find("line 2 (fmod R): syntax error") != std::string::npos, c.syntaxError) << err;
      // The cast gives null both for a missing module and for one of another class; the assertion
      // stops the test before it is used.
      auto* module = dynamic_cast<SyntacticPreModule*>(interpreter->getModule(Token::encode("R")));
      ASSERT_NE(module, nullptr);
      // The broken row must keep its import too: the error costs it items of the renaming, not the
      // whole statement.
      ASSERT_EQ(module->getImportCount(), 1) << input;
      std::ostringstream s;
      s << module->getImportExpression(0);
      EXPECT_EQ(s.str(), c.printed);
      TearDown();
    }
}
