// The interpreter's flag words, the trace-needed switch they keep, and the
// name sets.
#include <gtest/gtest.h>

#include "foundation/Token.hh"
#include "interpreter/EngineSwitches.hh"
#include "interpreter/Interpreter.hh"

namespace
{
// Checks the flag words and name sets of Interpreter objects that each test makes for itself.
// setFlag() also keeps a global switch, read through getTraceNeeded(), in step with the flags in
// TRACE_NEEDED_MASK. Name sets change in two steps: addPendingName() collects names given as
// tokens, then updateNameSet() adds them to a set or removes them from it and empties the list.
Vector<Token>
tokens(std::initializer_list<const char*> texts)
{
  Vector<Token> result;
  for (const char* text : texts)
    {
      Token t;
      t.tokenize(Token::encode(text), 1);
      result.append(t);
    }
  return result;
}

void
setNames(Interpreter& interpreter, Interpreter::NameSet& target, std::initializer_list<const char*> names, bool add)
{
  // Each text goes in as a vector of its own; one vector holding them all would be joined into a
  // single name.
  for (const char* name : names)
    interpreter.addPendingName(tokens({name}));
  interpreter.updateNameSet(target, add);
}
}

TEST(Interpreter, DefaultFlags)
{
  Interpreter interpreter;
  EXPECT_EQ(interpreter.getFlags(), 0xc17ea427u);
  EXPECT_EQ(interpreter.getPrintFlags(), 0xf0cu);
  EXPECT_EQ(Interpreter::TRACE_NEEDED_MASK, 0x801a00u);
  EXPECT_EQ(interpreter.getFlags() & Interpreter::TRACE_NEEDED_MASK, 0u);
}

TEST(Interpreter, TraceNeededFollowsTheMask)
{
  Interpreter interpreter;
  struct Step
  {
    unsigned flag;
    bool polarity;
    bool traceNeeded;
  };
  // The steps build on each other, so their order matters. Clearing TRACE while BREAK is still set
  // leaves the switch on; it goes off only when BREAK is cleared too.
  const Step steps[] = {
    {Interpreter::SHOW_STATS, false, false},
    {Interpreter::TRACE, true, true},
    {Interpreter::BREAK, true, true},
    {Interpreter::TRACE, false, true},
    {Interpreter::BREAK, false, false},
    {Interpreter::PROFILE, true, true},
    {Interpreter::COMPILE_COUNT, false, true},
    {Interpreter::PROFILE, false, false},
    {Interpreter::PRINT_ATTRIBUTE, true, true},
    {Interpreter::PRINT_ATTRIBUTE, false, false},
  };
  // Following the whole word, not just the changed flag, shows up a setFlag() that disturbs other
  // bits.
  unsigned expectedFlags = interpreter.getFlags();
  for (const Step& s : steps)
    {
      interpreter.setFlag(s.flag, s.polarity);
      expectedFlags = s.polarity ? (expectedFlags | s.flag) : (expectedFlags & ~s.flag);
      EXPECT_EQ(interpreter.getFlags(), expectedFlags) << std::hex << s.flag;
      EXPECT_EQ(getTraceNeeded(), s.traceNeeded) << std::hex << s.flag;
    }
  interpreter.setPrintFlag(Interpreter::PRINT_MIXFIX, false);
  interpreter.setPrintFlag(Interpreter::PRINT_COLOR, true);
  // Clearing 0x8 and setting 0x20 turns the default 0xf0c into 0xf24.
  EXPECT_EQ(interpreter.getPrintFlags(), 0xf24u);
  EXPECT_EQ(interpreter.getFlags(), expectedFlags) << "print flags are a word of their own";
}

TEST(Interpreter, NameSets)
{
  Interpreter interpreter;
  Interpreter::NameSet& concealed = interpreter.getConcealed();
  setNames(interpreter, concealed, {"f", "g"}, true);
  setNames(interpreter, concealed, {"f"}, false);
  EXPECT_EQ(concealed, Interpreter::NameSet({Token::encode("g")}));
  EXPECT_TRUE(interpreter.getPendingNames().empty());

  Interpreter::NameSet& selected = interpreter.getTraceSelected();
  // The doubled h, the h added again and the removal of an absent name must all leave exactly one
  // h.
  setNames(interpreter, selected, {"h", "h"}, true);
  setNames(interpreter, selected, {"h"}, true);
  setNames(interpreter, selected, {"absent"}, false);
  EXPECT_EQ(selected, Interpreter::NameSet({Token::encode("h")}));
  EXPECT_TRUE(interpreter.getBreakSelected().empty());
  EXPECT_TRUE(interpreter.getTraceExcluded().empty());

  // Several tokens make one name.
  interpreter.addPendingName(tokens({"_", "+", "_"}));
  interpreter.updateNameSet(interpreter.getBreakSelected(), true);
  EXPECT_EQ(interpreter.getBreakSelected(), Interpreter::NameSet({Token::encode("_+_")}));
}
